// Modal message boxes with one "OK" button, or with Yes and No for a question.
#pragma once
#include <windows.h>

#include <string>

namespace tarnel::ui {

enum class MessageIcon { Warning, Information, Stop };

void ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                    MessageIcon icon);

// A box with the question icon and Yes and No; true only for Yes.
bool AskYesNo(HWND owner, const std::string& text, const std::string& caption);

}  // namespace tarnel::ui
