// Tool tips; see tool_tips.h.
#include "ui/tool_tips.h"

#include <commctrl.h>

#include "platform/win32/code_page.h"
#include "ui/application.h"
#include "ui/common_controls.h"

namespace tarnel::ui {

namespace {

// Once per process, before the first tool-tip window: the class is registered by this call.
void InitializeToolTipClass() {
    static const bool done = InitializeCommonControls(ICC_BAR_CLASSES);
    (void)done;
}

}  // namespace

void ToolTips::Add(HWND form, HWND control, const char* hint) {
    if (!window_) {
        InitializeToolTipClass();
        window_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form,
                                  nullptr, Application::Instance().Module(), nullptr);
    }
    std::wstring text = Wide(hint);
    TOOLINFOW info = {};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = form;
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = &text[0];
    SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace tarnel::ui
