// The common controls at their first use; see common_controls.h.
#include "ui/common_controls.h"

#include "platform/win32/system_library.h"

namespace tarnel::ui {

namespace {

constexpr const char* kLibrary = "comctl32.dll";

}  // namespace

bool SubclassControl(HWND hwnd, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data) {
    static const auto subclass =
        SystemFunction<decltype(::SetWindowSubclass)>(kLibrary, "SetWindowSubclass");
    return subclass && subclass(hwnd, procedure, id, data);
}

// Only a window that SubclassControl subclassed calls this, so the library is there.
LRESULT DefaultSubclassProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    static const auto original =
        SystemFunction<decltype(::DefSubclassProc)>(kLibrary, "DefSubclassProc");
    return original ? original(hwnd, message, wParam, lParam)
                    : DefWindowProcW(hwnd, message, wParam, lParam);
}

bool InitializeCommonControls(DWORD classes) {
    static const auto initialize =
        SystemFunction<decltype(::InitCommonControlsEx)>(kLibrary, "InitCommonControlsEx");
    INITCOMMONCONTROLSEX controls = {sizeof controls, classes};
    return initialize && initialize(&controls);
}

}  // namespace tarnel::ui
