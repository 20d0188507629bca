// minimal_launcher: the yardstick of the launch benchmark. It does the least any program on the
// launch road must do: show one window, read the Quake command line from tarnel.ini, write the
// launch script into Quake's id1 folder, start Quake on it, and end.
#include <windows.h>

#include <string>

namespace {

constexpr const char* kClassName = "MinimalLauncher";

// Enough for the benchmark's command line; the real program takes texts of any length.
constexpr DWORD kValueSize = 1024;

std::string ReadCommandLine() {
    std::string value(kValueSize, '\0');
    value.resize(GetPrivateProfileStringA("Settings", "Command Line", "", &value[0], kValueSize,
                                          "tarnel.ini"));
    return value;
}

std::string QuakeDirectory(const std::string& commandLine) {
    const std::size_t backslash = commandLine.rfind('\\');
    return backslash == std::string::npos ? std::string() : commandLine.substr(0, backslash + 1);
}

// A launch script of the real one's size: a few binds and the connect.
bool WriteLaunchScript(const std::string& path) {
    const std::string text =
        "bind F1 \"exec f1.cfg\"\r\nbind F2 \"exec f2.cfg\"\r\nbind F6 \"exec slist.cfg\"\r\n"
        "connect 192.168.0.10:26000\r\n";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == text.size();
}

// As the real program starts Quake: from Quake's folder, a copy of the command it may write to.
bool StartQuake(const std::string& commandLine, const std::string& directory) {
    if (!directory.empty() && !SetCurrentDirectoryA(directory.c_str())) {
        return false;
    }
    std::string command = commandLine + " +exec tnrun.cfg";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_RESTORE;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        return false;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}

void ShowWindowPainted(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, kClassName, "Minimal launcher", WS_POPUP | WS_BORDER, 300, 300,
                                  270, 99, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ShowWindowPainted(instance);
    const std::string commandLine = ReadCommandLine();
    const std::string directory = QuakeDirectory(commandLine);
    if (commandLine.empty() || !WriteLaunchScript(directory + "id1\\tnrun.cfg")) {
        return 1;
    }
    return StartQuake(commandLine, directory) ? 0 : 2;
}
