// A form's tool tips: one tool-tip window, made with the first hint, showing each control's hint
// under the mouse.
#pragma once
#include <windows.h>

namespace tarnel::ui {

class ToolTips {
public:
    // `form` owns the tool-tip window, which goes with it.
    void Add(HWND form, HWND control, const char* hint);

private:
    HWND window_ = nullptr;
};

}  // namespace tarnel::ui
