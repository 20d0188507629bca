// Loading a system library by its name; see system_library.h.
#include "platform/win32/system_library.h"

#include <string>

namespace tarnel {

// A Windows 7 without its loader update knows no search flags and refuses them as an invalid
// parameter; the full path in the system directory then names the same library without a search.
HMODULE LoadSystemLibrary(const char* library, LibraryLoader load) {
    if (HMODULE module = load(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        return module;
    }
    if (GetLastError() != ERROR_INVALID_PARAMETER) {
        return nullptr;
    }
    const UINT length = GetSystemDirectoryA(nullptr, 0);
    if (length == 0) {
        return nullptr;
    }
    std::string path(length, '\0');
    path.resize(GetSystemDirectoryA(&path[0], length));
    path += '\\';
    path += library;
    return load(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace tarnel
