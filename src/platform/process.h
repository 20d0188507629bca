// The program's own process: its current directory, and the start of other programs.
#pragma once
#include <string>

namespace tarnel {

class Process {
public:
    virtual ~Process() = default;
    // Makes `directory` the current directory, which started programs inherit. Throws IoError
    // with the system's code when refused.
    virtual void ChangeDirectory(const std::string& directory) = 0;
    // Starts the whole command line as a program of its own, its window restored, and returns at
    // once, without waiting for it. Throws StartError with the system's reason when no program
    // started.
    virtual void Start(const std::string& commandLine) = 0;
};

}  // namespace tarnel
