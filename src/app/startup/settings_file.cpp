// The settings file; see settings_file.h.
#include "app/startup/settings_file.h"

namespace tarnel {

Settings ReadSettings(Profile& profile) {
    return {profile.Read(kSettingsFile, kSettingsSection, kCommandLineKey),
            profile.Read(kSettingsFile, kSettingsSection, kServerDirKey)};
}

void WriteSettings(Profile& profile, const Settings& settings) {
    profile.Write(kSettingsFile, kSettingsSection, kCommandLineKey, settings.commandLine);
    profile.Write(kSettingsFile, kSettingsSection, kServerDirKey, settings.serverDirectory);
}

}  // namespace tarnel
