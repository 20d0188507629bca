// The prompts and message boxes the program shows the user, through the Win32 dialogs.
#pragma once
#include "platform/user_dialogs.h"

namespace tarnel::ui {

class Win32UserDialogs : public UserDialogs {
public:
    std::string Prompt(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override;
    void Warning(const std::string& text) override;
    void Information(const std::string& text) override;
    bool Confirm(const std::string& text) override;
};

}  // namespace tarnel::ui
