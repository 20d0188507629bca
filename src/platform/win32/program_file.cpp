// The running program's own file; see program_file.h.
#include "platform/win32/program_file.h"

#include <windows.h>

#include "platform/win32/code_page.h"

namespace tarnel {

// The call cuts the path to its buffer and then reports the buffer's full size: grow the buffer
// until the whole path fits.
std::string ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD got = GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
        if (got < path.size()) {
            path.resize(got);
            return Utf8(path);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace tarnel
