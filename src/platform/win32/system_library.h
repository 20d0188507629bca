// Functions of the system libraries that only some commands use, loaded at their first call: a
// double-clicked server file starts Quake without waiting for the browser's, the shell's or the
// common dialogs' libraries to load.
#pragma once
#include <windows.h>

namespace tarnel {

// The signature of LoadLibraryExA, so that a check can stand in for the system's loader.
using LibraryLoader = HMODULE(WINAPI*)(LPCSTR, HANDLE, DWORD);

// The library from the system directory, never from the folder of a file that came from the web;
// nullptr when it is missing. It stays loaded until the program ends.
HMODULE LoadSystemLibrary(const char* library, LibraryLoader load = LoadLibraryExA);

// The function, or nullptr when the library or the function is missing.
template <class Function>
Function* SystemFunction(const char* library, const char* name) {
    HMODULE module = LoadSystemLibrary(library);
    if (!module) {
        return nullptr;
    }
    // Through void*: FARPROC and the function's own type are unrelated to the compiler.
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace tarnel
