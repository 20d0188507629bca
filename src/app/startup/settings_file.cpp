// The settings file; see settings_file.h.
#include "app/startup/settings_file.h"

#include "core/servers/line_rate.h"

namespace tarnel {

Settings ReadSettings(Profile& profile) {
    const bool rateSet = profile.Has(kSettingsFile, kSettingsSection, kDownloadKey);
    return {profile.Read(kSettingsFile, kSettingsSection, kCommandLineKey),
            profile.Read(kSettingsFile, kSettingsSection, kServerDirKey),
            LineBytesPerSecond(rateSet ? std::optional<std::string>(profile.Read(
                                             kSettingsFile, kSettingsSection, kDownloadKey))
                                       : std::nullopt)};
}

void WriteSettings(Profile& profile, const Settings& settings) {
    profile.Write(kSettingsFile, kSettingsSection, kCommandLineKey, settings.commandLine);
    profile.Write(kSettingsFile, kSettingsSection, kServerDirKey, settings.serverDirectory);
}

}  // namespace tarnel
