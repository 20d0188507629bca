// File operations through kernel32.
#pragma once
#include "platform/files.h"

namespace tarnel {

class Win32Files : public Files {
public:
    bool FileExists(const std::string& path) override;
    void ReadPieces(const std::string& path,
                    const std::function<bool(std::string_view)>& sink) override;
    bool Copy(const std::string& from, const std::string& to) override;
    std::unique_ptr<FileWriter> Create(const std::string& path) override;
    std::unique_ptr<FileWriter> CreateNew(const std::string& path) override;
    std::unique_ptr<CopyLock> Lock(const std::string& path) override;
    std::vector<DirectoryEntry> List(const std::string& pattern) override;
    void Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
};

}  // namespace tarnel
