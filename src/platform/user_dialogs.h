// What the program asks of the user and tells the user: the input prompt and the modal message
// boxes of its own checks. Portable code reaches the user only through this.
#pragma once
#include <string>

namespace tarnel {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // The edited text, or the default text when the prompt is cancelled.
    virtual std::string Prompt(const std::string& caption, const std::string& prompt,
                               const std::string& defaultText) = 0;
    // A message box with the warning icon and the caption "Warning".
    virtual void Warning(const std::string& text) = 0;
    // A message box with the information icon and the caption "Information".
    virtual void Information(const std::string& text) = 0;
    // A message box with the question icon, the caption "Question" and the buttons Yes and No;
    // true only for Yes (a box closed otherwise is a No).
    virtual bool Confirm(const std::string& text) = 0;
};

}  // namespace tarnel
