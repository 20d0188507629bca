// Tool tips; see tool_tips.h.
#include "ui/tool_tips.h"

#include <commctrl.h>

#include "ui/application.h"

namespace tarnel::ui {

namespace {

// Once per process, before the first tool-tip window: the class is registered by this call.
void InitializeToolTipClass() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)done;
}

}  // namespace

void ToolTips::Add(HWND form, HWND control, const char* hint) {
    if (!window_) {
        InitializeToolTipClass();
        window_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form,
                                  nullptr, Application::Instance().Module(), nullptr);
    }
    TOOLINFOA info = {};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = form;
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = const_cast<char*>(hint);
    SendMessageA(window_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace tarnel::ui
