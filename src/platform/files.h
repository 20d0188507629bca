// The file operations the program needs, reporting the system's error codes as IoError.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tarnel {

// A file open for writing. Each step throws IoError when the system refuses it; a writer dropped
// without Close (on an error path) closes its file quietly.
class FileWriter {
public:
    virtual ~FileWriter() = default;
    virtual void Write(std::string_view bytes) = 0;
    virtual void Close() = 0;
};

class Files {
public:
    virtual ~Files() = default;
    // True only for an existing file; a directory does not count.
    virtual bool FileExists(const std::string& path) = 0;
    // Hands the file's bytes to the sink piece by piece until the sink returns false or the file
    // ends. Throws IoError when the file cannot be opened, read or closed; pieces already handed
    // over stay handed over.
    virtual void ReadPieces(const std::string& path,
                            const std::function<bool(std::string_view)>& sink) = 0;
    // Copies a file, replacing an existing one; false when the system refuses. (Not "CopyFile":
    // the Windows headers make that name a macro.)
    virtual bool Copy(const std::string& from, const std::string& to) = 0;
    // Creates the file, or empties an existing one, and opens it for writing from its start.
    // Throws IoError when the system refuses.
    virtual std::unique_ptr<FileWriter> Create(const std::string& path) = 0;
};

}  // namespace tarnel
