// The common controls' functions, loaded at their first use: the status window on the road to
// Quake needs none of them, so comctl32 is not loaded before Quake starts.
#pragma once
#include <windows.h>
#include <commctrl.h>

namespace tarnel::ui {

// SetWindowSubclass; false when the library is missing.
bool SubclassControl(HWND hwnd, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data);

// DefSubclassProc, for a window that SubclassControl subclassed.
LRESULT DefaultSubclassProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// InitCommonControlsEx; false when the library is missing or refuses.
bool InitializeCommonControls(DWORD classes);

}  // namespace tarnel::ui
