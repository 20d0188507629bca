// The running program's own file; see program_file.h.
#include "platform/win32/program_file.h"

#include <windows.h>

namespace tarnel {

// The call cuts the path to its buffer and then reports the buffer's full size: grow the buffer
// until the whole path fits.
std::string ProgramPath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD got = GetModuleFileNameA(nullptr, &path[0], DWORD(path.size()));
        if (got < path.size()) {
            path.resize(got);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace tarnel
