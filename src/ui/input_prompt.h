// The input prompt: a modal dialog, centred on the screen, with a prompt, a one-line field of at
// most 255 characters that starts with the default text selected, and "OK" and "Cancel".
#pragma once
#include <string>

namespace tarnel::ui {

// The edited text, or the default text when the prompt is cancelled.
std::string InputPrompt(const std::string& caption, const std::string& prompt,
                        const std::string& defaultText);

}  // namespace tarnel::ui
