// Modal message boxes with one "OK" button.
#pragma once
#include <windows.h>

#include <string>

namespace tarnel::ui {

enum class MessageIcon { Warning, Information, Stop };

void ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                    MessageIcon icon);

// The program's own checks: caption "Warning" or "Information" after the kind.
void ShowWarning(const std::string& text);
void ShowInformation(const std::string& text);

}  // namespace tarnel::ui
