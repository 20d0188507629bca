// quakestub: stands in for Quake in the end-to-end tests. Each run appends one JSON line with its
// whole command line, its current directory, what the program that started it shows at that
// moment (its status windows with their texts and places, whether a main window is visible) and
// the scripts in id1 as Quake would find them at its start (each file's bytes in hex, null when
// missing) to the file named by QUAKESTUB_LOG, or else to quakestub.log beside itself, and exits
// at once.
#include <windows.h>

#include <string>
#include <vector>

#include "json_writer.h"
#include "resources.h"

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

struct Seen {
    std::vector<std::string> statusWindows;
    bool mainVisible = false;
};

// Read without a message: the program may still be busy with the page and not answer one yet.
std::wstring StoredText(HWND hwnd) {
    wchar_t text[512] = {};
    InternalGetWindowText(hwnd, text, 512);
    return text;
}

BOOL CALLBACK Look(HWND hwnd, LPARAM param) {
    auto* seen = reinterpret_cast<Seen*>(param);
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    std::wstring cls = name;
    if (cls == L"TForm1" && IsWindowVisible(hwnd)) {
        seen->mainVisible = true;
    }
    if (cls == L"TForm2" && IsWindowVisible(hwnd)) {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        JsonObject window;
        window.Text("text", StoredText(GetDlgItem(hwnd, tarnel::kStatusText)))
            .Number("left", rect.left)
            .Number("top", rect.top)
            .Number("width", rect.right - rect.left)
            .Number("height", rect.bottom - rect.top)
            .Number("style", static_cast<unsigned long>(GetWindowLongW(hwnd, GWL_STYLE)))
            .Number("exstyle", static_cast<unsigned long>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
        seen->statusWindows.push_back(window.Str());
    }
    return TRUE;
}

// The bytes of a file under the current directory in hex, or null when it cannot be read.
std::string FileHex(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "null";
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string hex = "\"";
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        for (DWORD i = 0; i < got; ++i) {
            const unsigned char byte = static_cast<unsigned char>(buffer[i]);
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 15];
        }
    }
    CloseHandle(file);
    return hex + "\"";
}

std::string Scripts() {
    JsonObject scripts;
    for (const char* name :
         {"tnrun.cfg", "slist.cfg", "f1.cfg", "f2.cfg", "f3.cfg", "f4.cfg", "f5.cfg"}) {
        const std::string narrow = name;
        scripts.Raw(name, FileHex(L"id1\\" + std::wstring(narrow.begin(), narrow.end())));
    }
    return scripts.Str();
}

std::string JsonList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items) {
        out += (out.size() > 1 ? "," : "") + item;
    }
    return out + "]";
}

}  // namespace

int main() {
    Seen seen;
    EnumWindows(Look, reinterpret_cast<LPARAM>(&seen));
    std::wstring directory(GetCurrentDirectoryW(0, nullptr), L'\0');
    directory.resize(GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), &directory[0]));
    JsonObject json;
    json.Text("command_line", std::wstring(GetCommandLineW()))
        .Text("directory", directory)
        .Number("pid", GetCurrentProcessId())
        .Raw("status_windows", JsonList(seen.statusWindows))
        .Bool("main_visible", seen.mainVisible)
        .Raw("scripts", Scripts());
    std::string line = json.Str() + "\n";

    // Copies started together append to one log, and appends of two processes can overlap under
    // Wine: one at a time.
    HANDLE turn = CreateMutexW(nullptr, FALSE, L"tarnel-quakestub-log");
    if (turn) {
        WaitForSingleObject(turn, 10000);
    }
    HANDLE log =
        CreateFileW(LogPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (log != INVALID_HANDLE_VALUE) {
        WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(log);
    }
    if (turn) {
        ReleaseMutex(turn);
        CloseHandle(turn);
    }
    return log == INVALID_HANDLE_VALUE ? 1 : 0;
}
