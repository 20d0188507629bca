// File operations; see win32_files.h.
#include "platform/win32/win32_files.h"

#include <windows.h>

#include <vector>

#include "core/errors.h"

namespace tarnel {

namespace {

constexpr DWORD kPieceSize = 64 * 1024;

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (Valid()) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    // Closes now, so that a failing close can be reported.
    bool Close() {
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != FALSE;
    }

private:
    HANDLE handle_;
};

HANDLE OpenForReading(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Both names lead to the same file, whatever their spelling: same volume, same file index.
bool SameFile(const std::string& a, const std::string& b) {
    Handle first(OpenForReading(a));
    Handle second(OpenForReading(b));
    BY_HANDLE_FILE_INFORMATION x, y;
    if (!first.Valid() || !second.Valid() || !GetFileInformationByHandle(first.Get(), &x) ||
        !GetFileInformationByHandle(second.Get(), &y)) {
        return false;
    }
    return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

}  // namespace

bool Win32Files::FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Win32Files::ReadPieces(const std::string& path,
                            const std::function<bool(std::string_view)>& sink) {
    Handle file(OpenForReading(path));
    if (!file.Valid()) {
        throw IoError(GetLastError());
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
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

}  // namespace tarnel
