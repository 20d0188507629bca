// The flat tool button; see tool_button.h.
#include "ui/tool_button.h"

#include <commctrl.h>

#include <string>

#include "platform/win32/code_page.h"
#include "ui/common_controls.h"
#include "ui/window_text.h"

namespace tarnel::ui {

namespace {

constexpr UINT_PTR kToolButtonSubclassId = 2;

// A click hands the focus straight back to the control that had it, so the focus never leaves
// that control. The subclass data says whether the mouse was over the button, so that it redraws
// only when that changes.
LRESULT CALLBACK ToolButtonWatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR mouseOver) {
    switch (message) {
        case WM_SETFOCUS:
            if (HWND previous = reinterpret_cast<HWND>(wParam); previous && IsWindow(previous)) {
                SetFocus(previous);
                return 0;
            }
            break;
        case WM_MOUSEMOVE:
            if (!mouseOver) {
                TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd, 0};
                TrackMouseEvent(&track);
                SubclassControl(hwnd, ToolButtonWatch, id, 1);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            break;
        case WM_MOUSELEAVE:
            SubclassControl(hwnd, ToolButtonWatch, id, 0);
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        default:
            break;
    }
    return DefaultSubclassProcedure(hwnd, message, wParam, lParam);
}

bool UnderMouse(HWND hwnd) {
    POINT cursor{};
    return GetCursorPos(&cursor) && WindowFromPoint(cursor) == hwnd;
}

}  // namespace

void MakeToolButton(HWND button) {
    SubclassControl(button, ToolButtonWatch, kToolButtonSubclassId, 0);
}

void DrawToolButton(const DRAWITEMSTRUCT& item, COLORREF textColor) {
    RECT rect = item.rcItem;
    FillRect(item.hDC, &rect, GetSysColorBrush(COLOR_BTNFACE));
    bool pressed = (item.itemState & ODS_SELECTED) != 0;
    if (pressed || UnderMouse(item.hwndItem)) {
        DrawEdge(item.hDC, &rect, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    if (pressed) {
        OffsetRect(&rect, 1, 1);
    }
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, textColor);
    const std::wstring text = Wide(WindowText(item.hwndItem));
    DrawTextW(item.hDC, text.c_str(), int(text.size()), &rect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace tarnel::ui
