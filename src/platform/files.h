// The file operations the program needs, reporting the system's error codes as IoError.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/copy_lock.h"

namespace tarnel {

// A file open for writing. Each step throws IoError when the system refuses it; a writer dropped
// without Close (on an error path) closes its file quietly.
class FileWriter {
public:
    virtual ~FileWriter() = default;
    virtual void Write(std::string_view bytes) = 0;
    // Hands everything written so far to the disk, so that a rename after it never names a file
    // whose bytes are still on their way.
    virtual void Flush() = 0;
    virtual void Close() = 0;
};

// One entry of a directory search.
struct DirectoryEntry {
    std::string name;  // the long name, without the directory
    bool directory = false;
};

class Files {
public:
    virtual ~Files() = default;
    // True only for an existing file; a directory does not count.
    virtual bool FileExists(const std::string& path) = 0;
    // Hands the file's bytes to the sink piece by piece until the sink returns false or the file
    // ends. Throws IoError when the file cannot be opened, read or closed; pieces already handed
    // over stay handed over. A device's name is never opened, and whatever opens as no disk file
    // is closed unread: both throw kNotADiskFileCode.
    virtual void ReadPieces(const std::string& path,
                            const std::function<bool(std::string_view)>& sink) = 0;
    // Copies a file, replacing an existing one; false when the system refuses. (Not "CopyFile":
    // the Windows headers make that name a macro.)
    virtual bool Copy(const std::string& from, const std::string& to) = 0;
    // Creates the file, or empties an existing one, and opens it for writing from its start.
    // Throws IoError when the system refuses.
    virtual std::unique_ptr<FileWriter> Create(const std::string& path) = 0;
    // Creates a file that does not exist yet and opens it for writing. The system decides what
    // "exists" means (letter case, a short alias, whatever the volume does) and refuses with
    // kFileExistsCode; a name that leads to a device rather than a disk file is refused with
    // kNotADiskFileCode, nothing written. Other refusals throw their IoError.
    virtual std::unique_ptr<FileWriter> CreateNew(const std::string& path) = 0;
    // Waits until no other copy of the program holds the lock of this path, then holds it, so
    // that copies started together write a set of files one after the other.
    virtual std::unique_ptr<CopyLock> Lock(const std::string& path) = 0;
    // The entries that match the pattern (a directory and a name with wildcards), whatever their
    // attributes (hidden, system, directories too), in the order the system finds them. Nothing
    // matching is an empty list; a search the system refuses throws IoError.
    virtual std::vector<DirectoryEntry> List(const std::string& pattern) = 0;
    // Gives a file a new name, replacing any file of that name in one step: the old name leads to
    // the old file or the new one, never to neither, and the change is on the disk before the call
    // returns. Throws IoError when the system refuses.
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    // Removes a file; false when the system refuses. For clean-up on paths that already fail.
    virtual bool Remove(const std::string& path) = 0;
};

}  // namespace tarnel
