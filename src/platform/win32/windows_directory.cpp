// The Windows directory; see windows_directory.h.
#include "platform/win32/windows_directory.h"

#include <windows.h>

#include "platform/win32/code_page.h"

namespace tarnel {

std::string WindowsDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const UINT got = GetWindowsDirectoryW(&path[0], UINT(path.size()));
        if (got < path.size()) {
            path.resize(got);
            return Utf8(path);
        }
        path.resize(got);
    }
}

}  // namespace tarnel
