// The settings, their file and the first-run prompts that fill a missing setting.
#pragma once
#include <cstddef>
#include <string>

namespace tarnel {

struct Settings {
    std::string commandLine;      // starts Quake; its directory holds the Quake scripts
    std::string serverDirectory;  // copies of opened servers and the favourites page
    // The rate answers come down the user's line at (LineBytesPerSecond); 0 where not read.
    std::size_t lineBytesPerSecond = 0;
};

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
