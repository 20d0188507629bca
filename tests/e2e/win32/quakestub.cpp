// quakestub: stands in for Quake in the end-to-end tests. Each run appends one JSON line with its
// whole command line and its current directory to the file named by QUAKESTUB_LOG, or else to
// quakestub.log beside itself, and exits at once.
#include <windows.h>

#include <string>

#include "json_writer.h"

using namespace tndriver;

namespace {

std::wstring LogPath() {
    wchar_t buffer[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"QUAKESTUB_LOG", buffer, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
        return buffer;
    }
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, &path[0], MAX_PATH));
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"quakestub.log";
}

}  // namespace

int main() {
    std::wstring directory(GetCurrentDirectoryW(0, nullptr), L'\0');
    directory.resize(GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), &directory[0]));
    JsonObject json;
    json.Text("command_line", std::wstring(GetCommandLineW()))
        .Text("directory", directory)
        .Number("pid", GetCurrentProcessId());
    std::string line = json.Str() + "\n";

    HANDLE log =
        CreateFileW(LogPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(log);
    return 0;
}
