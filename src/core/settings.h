// The settings file and the first-run prompts that fill a missing setting.
#pragma once

namespace tarnel {

inline constexpr const char* kSettingsFile = "tarnel.ini";
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kCommandLineKey = "Command Line";
inline constexpr const char* kServerDirKey = "Tn-dir";

struct PromptText {
    const char* caption;
    const char* prompt;
    const char* defaultText;
};

inline constexpr PromptText kCommandLinePrompt = {
    "Exe-file does not exists!", "Enter quake command line:", "c:\\quake\\q95.bat"};
inline constexpr PromptText kServerDirPrompt = {
    "Please enter your default server-directory.",
    "Enter server-directory:", "c:\\program\\tarnel\\servers\\"};

}  // namespace tarnel
