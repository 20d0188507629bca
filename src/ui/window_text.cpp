// The whole text of a window; see window_text.h.
#include "ui/window_text.h"

namespace tarnel::ui {

std::string WindowText(HWND hwnd) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(hwnd, &text[0], int(text.size()))));
    return text;
}

}  // namespace tarnel::ui
