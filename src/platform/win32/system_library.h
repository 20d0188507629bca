// Functions of the system libraries that only some commands use, loaded at their first call: a
// double-clicked server file starts Quake without waiting for the browser's, the shell's or the
// common dialogs' libraries to load.
#pragma once
#include <windows.h>

namespace tarnel {

// The function, or nullptr when the library or the function is missing. Only the system directory
// is searched, never the folder of a file that came from the web. The library stays loaded until
// the program ends.
template <class Function>
Function* SystemFunction(const char* library, const char* name) {
    HMODULE module = LoadLibraryExA(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) {
        return nullptr;
    }
    // Through void*: FARPROC and the function's own type are unrelated to the compiler.
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace tarnel
