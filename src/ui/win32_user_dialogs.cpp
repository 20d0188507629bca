// The prompts and message boxes; see win32_user_dialogs.h.
#include "ui/win32_user_dialogs.h"

#include "ui/input_prompt.h"
#include "ui/message_box.h"

namespace tarnel::ui {

std::string Win32UserDialogs::Prompt(const std::string& caption, const std::string& prompt,
                                     const std::string& defaultText) {
    return InputPrompt(caption, prompt, defaultText);
}

void Win32UserDialogs::Warning(const std::string& text) {
    ShowWarning(text);
}

void Win32UserDialogs::Information(const std::string& text) {
    ShowInformation(text);
}

}  // namespace tarnel::ui
