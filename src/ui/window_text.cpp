// The whole text of a window; see window_text.h.
#include "ui/window_text.h"

#include "platform/win32/code_page.h"

namespace tarnel::ui {

std::string WindowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, &text[0], int(text.size()))));
    return Utf8(text);
}

}  // namespace tarnel::ui
