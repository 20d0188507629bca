// Start-up: the settings, the request from the command line, and the road it takes.
#include <windows.h>

#include "app/main_window.h"
#include "app/server_request_reader.h"
#include "core/settings.h"
#include "core/startup_rules.h"
#include "core/text.h"
#include "ui/application.h"
#include "ui/input_prompt.h"
#include "ui/message_box.h"

namespace tarnel {

namespace {
constexpr DWORD kOneShotPauseMs = 5000;
}

void TForm1::FormCreate() {
    LoadSettings();
    AskForMissingSettings();
    RequestOutcome outcome =
        ReadServerRequest(arguments_, ServerDirectory(), services_.files, services_.profile);
    request_ = outcome.request;
    entry_ = outcome.entry;
    if (!outcome.warning.empty()) {
        ui::ShowWarning(outcome.warning);
    }
    if (ChooseRoad(request_, outcome.valid) == Road::OneShot) {
        TakeOneShotRoad();
    } else {
        TakeInteractiveRoad();
    }
}

void TForm1::LoadSettings() {
    SetText("Edit1", services_.profile.Read(kSettingsFile, kSettingsSection, kCommandLineKey));
    SetText("defdir", services_.profile.Read(kSettingsFile, kSettingsSection, kServerDirKey));
}

// A cancelled prompt gives its default; an empty server directory is asked for again, since the
// copies of opened files and the favourites page need a place.
void TForm1::AskForMissingSettings() {
    if (Text("Edit1").empty()) {
        const PromptText& p = kCommandLinePrompt;
        SetText("Edit1", ui::InputPrompt(p.caption, p.prompt, p.defaultText));
    }
    while (Text("defdir").empty()) {
        const PromptText& p = kServerDirPrompt;
        SetText("defdir", ui::InputPrompt(p.caption, p.prompt, p.defaultText));
    }
    SetText("defdir", WithTrailingBackslash(Text("defdir")));
}

void TForm1::TakeOneShotRoad() {
    ui::Application& app = ui::Application::Instance();
    Hide();
    if (request_.CheckFlag && !request_.StartFlag) {
        services_.browser.Navigate(StatusPageAddress(entry_.Ip, entry_.Port));
    }
    // The pause leaves the status window up while Quake starts; nothing is processed meanwhile.
    Sleep(kOneShotPauseMs);
    app.ProcessMessages();
    app.Terminate();
}

void TForm1::TakeInteractiveRoad() {
    const std::string& path = request_.FilePath;
    bool exists = services_.files.FileExists(path);
    SetText("Label2", EditorHeading(exists, path));
    if (!exists) {
        SetText("Edit2", DerivedName(FileNameOf(path)));
        return;
    }
    SetText("Edit2", entry_.Name.empty() ? DerivedName(FileNameOf(path)) : entry_.Name);
    if (!entry_.Ip.empty()) {
        SetText("Edit3", entry_.Ip);
    }
    if (!entry_.Port.empty()) {
        SetText("Edit4", entry_.Port);
    }
}

}  // namespace tarnel
