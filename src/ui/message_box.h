// Modal message boxes with one "OK" button.
#pragma once
#include <windows.h>

#include <string>

namespace tarnel::ui {

enum class MessageIcon { Warning, Information, Stop };

void ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                    MessageIcon icon);

}  // namespace tarnel::ui
