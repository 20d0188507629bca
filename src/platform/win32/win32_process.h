// The program's process through kernel32: current directory and the start of other programs.
#pragma once
#include "platform/process.h"

namespace tarnel {

class Win32Process : public Process {
public:
    void ChangeDirectory(const std::string& directory) override;
    void Start(const std::string& commandLine) override;
};

}  // namespace tarnel
