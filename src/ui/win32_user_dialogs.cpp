// The prompts and message boxes; see win32_user_dialogs.h.
#include "ui/win32_user_dialogs.h"

#include "ui/application.h"
#include "ui/input_prompt.h"
#include "ui/message_box.h"

namespace tarnel::ui {

std::string Win32UserDialogs::Prompt(const std::string& caption, const std::string& prompt,
                                     const std::string& defaultText) {
    return InputPrompt(caption, prompt, defaultText);
}

// The caption names the kind of box, as for the program's own checks.
void Win32UserDialogs::Warning(const std::string& text) {
    ShowMessageBox(Application::Instance().ModalOwner(), text, "Warning", MessageIcon::Warning);
}

void Win32UserDialogs::Information(const std::string& text) {
    ShowMessageBox(Application::Instance().ModalOwner(), text, "Information",
                   MessageIcon::Information);
}

bool Win32UserDialogs::Confirm(const std::string& text) {
    return AskYesNo(Application::Instance().ModalOwner(), text, "Question");
}

}  // namespace tarnel::ui
