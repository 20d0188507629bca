// The program's process through kernel32: SetCurrentDirectoryW, and CreateProcessW for a start
// that nothing waits for.
#include "platform/win32/win32_process.h"

#include <windows.h>

#include "core/text/errors.h"
#include "platform/win32/code_page.h"
#include "platform/win32/owners.h"
#include "platform/win32/system_message.h"

namespace tarnel {

void Win32Process::ChangeDirectory(const std::string& directory) {
    if (!SetCurrentDirectoryW(Wide(directory).c_str())) {
        throw IoError(GetLastError());
    }
}

// Not WinExec: it waits until the new program is ready for input, up to half a minute. The system
// may write into the command line, so it gets a copy of its own.
void Win32Process::Start(const std::string& commandLine) {
    std::wstring command = Wide(commandLine);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_RESTORE;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        throw StartError(commandLine, SystemMessage(GetLastError()));
    }
    // Nothing waits for the program, so its handles go at once.
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
}

}  // namespace tarnel
