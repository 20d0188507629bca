// Start-up; see startup.h.
#include "app/startup.h"

#include "app/check_server.h"
#include "app/favourites_page.h"
#include "app/file_type_registration.h"
#include "app/launch.h"
#include "app/quake_scripts.h"
#include "app/server_request_reader.h"
#include "core/settings.h"
#include "core/startup_rules.h"
#include "core/text.h"

namespace tarnel {

namespace {
// The status window stays up this long while Quake starts.
constexpr unsigned kOneShotPauseMs = 5000;
constexpr const char* kClosingStatus = "Closing tarnel..";
}  // namespace

void Startup::Run(const std::vector<std::string>& arguments) {
    LoadSettings();
    AskForMissingSettings();
    RequestOutcome outcome = ReadServerRequest(
        arguments, fields_.Text(EditorField::ServerDirectory), services_.files, services_.profile);
    request_ = outcome.request;
    entry_ = outcome.entry;
    if (!outcome.warning.empty()) {
        services_.dialogs.Warning(outcome.warning);
    }
    if (ChooseRoad(request_, outcome.valid) == Road::OneShot) {
        TakeOneShotRoad();
    } else {
        TakeInteractiveRoad();
    }
    // Every run writes the registration again, so its commands name the program that ran last.
    RegisterFileType(services_.registry, services_.programPath);
}

void Startup::LoadSettings() {
    Profile& profile = services_.profile;
    fields_.SetText(EditorField::CommandLine,
                    profile.Read(kSettingsFile, kSettingsSection, kCommandLineKey));
    fields_.SetText(EditorField::ServerDirectory,
                    profile.Read(kSettingsFile, kSettingsSection, kServerDirKey));
}

// A cancelled prompt gives its default; an empty server directory is asked for again, since the
// copies of opened files and the favourites page need a place.
void Startup::AskForMissingSettings() {
    UserDialogs& dialogs = services_.dialogs;
    if (fields_.Text(EditorField::CommandLine).empty()) {
        const PromptText& p = kCommandLinePrompt;
        fields_.SetText(EditorField::CommandLine,
                        dialogs.Prompt(p.caption, p.prompt, p.defaultText));
    }
    while (fields_.Text(EditorField::ServerDirectory).empty()) {
        const PromptText& p = kServerDirPrompt;
        fields_.SetText(EditorField::ServerDirectory,
                        dialogs.Prompt(p.caption, p.prompt, p.defaultText));
    }
    fields_.SetText(EditorField::ServerDirectory,
                    WithTrailingBackslash(fields_.Text(EditorField::ServerDirectory)));
}

void Startup::TakeOneShotRoad() {
    StartupWindows& windows = services_.windows;
    windows.ShowStatusWindow();
    // The check asks the server during the pause and leaves the rest of it to wait.
    unsigned pauseMs = kOneShotPauseMs;
    if (request_.checkFlag && !request_.startFlag) {
        pauseMs = CheckServer(
            entry_,
            {fields_.Text(EditorField::ServerDirectory), DirectoryOf(services_.programPath)},
            {*services_.network, services_.files, services_.browser, windows, services_.clock},
            kOneShotPauseMs);
    } else {
        LaunchQuake(request_.startFlag, entry_, fields_.Text(EditorField::CommandLine),
                    {windows, services_.files, services_.profile, services_.process});
    }
    // After the launch, so that the page already counts it.
    WriteFavourites();
    windows.Pause(pauseMs);
    windows.SetStatus(kClosingStatus);
    windows.ProcessMessages();
    windows.RequestEnd();
}

void Startup::TakeInteractiveRoad() {
    WriteFavourites();
    const std::string& path = request_.filePath;
    bool exists = services_.files.FileExists(path);
    fields_.SetText(EditorField::Heading, EditorHeading(exists, path));
    if (!exists) {
        fields_.SetText(EditorField::ServerName, DerivedName(FileNameOf(path)));
        return;
    }
    fields_.SetText(EditorField::ServerName,
                    entry_.name.empty() ? DerivedName(FileNameOf(path)) : entry_.name);
    if (!entry_.ip.empty()) {
        fields_.SetText(EditorField::ServerIp, entry_.ip);
    }
    if (!entry_.port.empty()) {
        fields_.SetText(EditorField::ServerPort, entry_.port);
    }
    if (request_.bindKey > 0) {
        Bind();
    }
}

void Startup::WriteFavourites() {
    WriteFavouritesPage(fields_.Text(EditorField::ServerDirectory),
                        DirectoryOf(services_.programPath), services_.files, services_.profile,
                        services_.statistics, services_.clock);
}

// The end is only requested: the server list is still rewritten before the program ends.
// Each write takes the scripts' lock, as a launch does; the message box waits outside it.
void Startup::Bind() {
    const std::string commandLine = fields_.Text(EditorField::CommandLine);
    Files& files = services_.files;
    {
        const auto scripts = LockScripts(commandLine, files);
        WriteKeyScript(request_.bindKey, entry_, commandLine, files);
    }
    services_.dialogs.Information(BindMessage(entry_.name, request_.bindKey));
    services_.windows.RequestEnd();
    const auto scripts = LockScripts(commandLine, files);
    WriteServerListScript(commandLine, files);
}

}  // namespace tarnel
