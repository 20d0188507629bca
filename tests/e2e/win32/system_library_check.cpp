// system_library_check: loads one system library through the program's loader, with a stand-in for
// the system's LoadLibraryExA that refuses the search flags as an older Windows does. Prints one
// JSON line: every load asked for (name and flags) and the file of the module loaded, or "".
//     system_library_check LIBRARY REFUSAL   (REFUSAL: 0 accepts, else the error code to refuse
//     with)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "json_writer.h"
#include "platform/win32/system_library.h"

using namespace tndriver;

namespace {

DWORD refusal = 0;
std::vector<std::string> calls;

HMODULE WINAPI StandInLoader(LPCSTR name, HANDLE file, DWORD flags) {
    calls.push_back(JsonObject().Text("name", std::string(name)).Number("flags", flags).Str());
    if (refusal != 0 && (flags & LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        SetLastError(refusal);
        return nullptr;
    }
    return LoadLibraryExA(name, file, flags);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: system_library_check LIBRARY REFUSAL\n", stderr);
        return 2;
    }
    refusal = DWORD(std::strtoul(argv[2], nullptr, 10));
    HMODULE module = tarnel::LoadSystemLibrary(argv[1], StandInLoader);
    std::string loaded;
    if (module) {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(module, path, MAX_PATH);
        loaded = path;
    }
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    std::printf("%s\n", JsonObject()
                            .Raw("calls", JsonArray(calls))
                            .Text("loaded", loaded)
                            .Text("system", std::string(system))
                            .Str()
                            .c_str());
    return 0;
}
