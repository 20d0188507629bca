// The whole text of a window or control, however long.
#pragma once
#include <windows.h>

#include <string>

namespace tarnel::ui {

std::string WindowText(HWND hwnd);

}  // namespace tarnel::ui
