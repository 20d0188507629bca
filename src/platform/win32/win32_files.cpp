// File operations; see win32_files.h.
#include "platform/win32/win32_files.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "core/startup/device_names.h"
#include "core/text/errors.h"
#include "platform/win32/code_page.h"
#include "platform/win32/copy_lock_mutex.h"
#include "platform/win32/owners.h"

namespace tarnel {

namespace {

constexpr DWORD kPieceSize = 64 * 1024;

HANDLE OpenForReading(const std::string& path) {
    return CreateFileW(Wide(path).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Both names lead to the same file, whatever their spelling: same volume, same file index.
bool SameFile(const std::string& a, const std::string& b) {
    UniqueHandle first(OpenForReading(a));
    UniqueHandle second(OpenForReading(b));
    BY_HANDLE_FILE_INFORMATION x, y;
    if (!first.Valid() || !second.Valid() || !GetFileInformationByHandle(first.Get(), &x) ||
        !GetFileInformationByHandle(second.Get(), &y)) {
        return false;
    }
    return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

class Win32FileWriter : public FileWriter {
public:
    explicit Win32FileWriter(UniqueHandle file) : file_(std::move(file)) {}

    void Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            DWORD piece = DWORD(std::min<std::size_t>(bytes.size(), kPieceSize));
            DWORD written = 0;
            if (!WriteFile(file_.Get(), bytes.data(), piece, &written, nullptr)) {
                throw IoError(GetLastError());
            }
            if (written == 0) {
                throw IoError(kDiskFullCode);
            }
            bytes.remove_prefix(written);
        }
    }

    void Flush() override {
        if (!FlushFileBuffers(file_.Get())) {
            throw IoError(GetLastError());
        }
    }

    void Close() override {
        if (!file_.Close()) {
            throw IoError(GetLastError());
        }
    }

private:
    UniqueHandle file_;
};

}  // namespace

bool Win32Files::FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A device's name is never opened: reading a port may wait for ever. Whatever else opens as no
// disk file (a pipe, a device reached another way) is closed unread.
void Win32Files::ReadPieces(const std::string& path,
                            const std::function<bool(std::string_view)>& sink) {
    if (IsDevicePath(path)) {
        throw IoError(kNotADiskFileCode);
    }
    UniqueHandle file(OpenForReading(path));
    if (!file.Valid()) {
        throw IoError(GetLastError());
    }
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
        throw IoError(kNotADiskFileCode);
    }
    std::vector<char> buffer(kPieceSize);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer.data(), kPieceSize, &got, nullptr)) {
            throw IoError(GetLastError());
        }
        if (got == 0 || !sink(std::string_view(buffer.data(), got))) {
            break;
        }
    }
    if (!file.Close()) {
        throw IoError(GetLastError());
    }
}

// Copying a file onto itself would leave it empty on some systems; it is already where it should
// be.
bool Win32Files::Copy(const std::string& from, const std::string& to) {
    if (SameFile(from, to)) {
        return true;
    }
    return CopyFileW(Wide(from).c_str(), Wide(to).c_str(), FALSE) != FALSE;
}

std::unique_ptr<FileWriter> Win32Files::Create(const std::string& path) {
    UniqueHandle file(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        throw IoError(GetLastError());
    }
    return std::make_unique<Win32FileWriter>(std::move(file));
}

std::unique_ptr<FileWriter> Win32Files::CreateNew(const std::string& path) {
    UniqueHandle file(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        throw IoError(error == ERROR_ALREADY_EXISTS ? DWORD(kFileExistsCode) : error);
    }
    // A device name opens the device; nothing may be written to it.
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
        throw IoError(kNotADiskFileCode);
    }
    return std::make_unique<Win32FileWriter>(std::move(file));
}

std::vector<DirectoryEntry> Win32Files::List(const std::string& pattern) {
    std::vector<DirectoryEntry> entries;
    WIN32_FIND_DATAW found;
    FindHandle search(FindFirstFileW(Wide(pattern).c_str(), &found));
    if (!search.Valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) {
            return entries;
        }
        throw IoError(error);
    }
    do {
        entries.push_back(
            {Utf8(found.cFileName), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(search.Get(), &found));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) {
        throw IoError(error);
    }
    return entries;
}

// Another program may hold the file open for a moment (the shell handing a page to the browser, a
// virus scanner, an indexer); the rename is refused until it lets go, so it is tried again for a
// little while before the refusal counts.
void Win32Files::Rename(const std::string& from, const std::string& to) {
    constexpr int kTries = 40;
    constexpr DWORD kPauseMs = 25;
    const std::wstring source = Wide(from);
    const std::wstring target = Wide(to);
    for (int tries = 1;; ++tries) {
        if (MoveFileExW(source.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return;
        }
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || tries == kTries) {
            throw IoError(error);
        }
        Sleep(kPauseMs);
    }
}

bool Win32Files::Remove(const std::string& path) {
    return DeleteFileW(Wide(path).c_str()) != FALSE;
}

std::unique_ptr<CopyLock> Win32Files::Lock(const std::string& path) {
    return LockBetweenCopies("file", path);
}

}  // namespace tarnel
