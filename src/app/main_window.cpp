// The main window's layout and its own handlers; start-up is in startup.cpp.
#include "app/main_window.h"

#include <cstring>

#include "core/settings.h"
#include "core/text.h"
#include "ui/layout.h"

namespace tarnel {

namespace {

using ui::ControlKind;
using ui::ControlSpec;

// clang-format off
constexpr ui::FormSpec kMainWindow = {
    "TForm1", "Tarnel - Configure", 142, 108, 204, 234, true, ui::Border::SingleFixed, false, 2};
// clang-format on

// name, kind, left, top, width, height, text, font, colour, tab order, hint
constexpr ControlSpec kControls[] = {
    {"Label2", ControlKind::Label, 16, 5, 177, 28, "New server", ui::kSansSerif8Bold, ui::kWhite},
    {"Edit1", ControlKind::Edit, 8, 140, 121, 21, "", ui::kSansSerif8, ui::kWindowText, 4,
     "Enter the commandline for quake (ie. c:\\quake\\q95.bat)"},
    {"Edit2", ControlKind::Edit, 48, 40, 145, 21, "", ui::kSansSerif8, ui::kWindowText, 0,
     "Enter name of the server"},
    {"Edit3", ControlKind::Edit, 48, 64, 145, 21, "", ui::kSansSerif8, ui::kWindowText, 1,
     "Enter IP adress to server"},
    {"Edit4", ControlKind::Edit, 48, 88, 49, 21, "26000", ui::kSansSerif8, ui::kWindowText, 2,
     "Enter portnumber to server (ie. 26000)"},
    {"defdir", ControlKind::Edit, 8, 180, 137, 21, "", ui::kSansSerif8, ui::kWindowText, 8,
     "Enter the default server-directory (ex. c:\\tarnel\\servers\\)"},
};

}  // namespace

TForm1::TForm1(Services services, std::vector<std::string> arguments)
    : ui::Form(kMainWindow, kControls, std::size(kControls)),
      services_(services),
      arguments_(std::move(arguments)) {}

void TForm1::OnShow() {
    FocusControl("Edit2");
}

void TForm1::OnExit(const char* control) {
    if (std::strcmp(control, "defdir") == 0) {
        defdirExit();
    }
}

// An empty field stays empty: a lone backslash would put every file at the root of the drive.
void TForm1::defdirExit() {
    std::string dir = Text("defdir");
    std::string withBackslash = WithTrailingBackslash(dir);
    if (withBackslash != dir) {
        SetText("defdir", withBackslash);
    }
}

bool TForm1::OnCloseQuery() {
    bool canClose = true;
    FormCloseQuery(canClose);
    return canClose;
}

// Saving stops at the first refused write; the error keeps the window open.
void TForm1::FormCloseQuery(bool& canClose) {
    services_.profile.Write(kSettingsFile, kSettingsSection, kCommandLineKey, Text("Edit1"));
    services_.profile.Write(kSettingsFile, kSettingsSection, kServerDirKey, Text("defdir"));
    canClose = true;
}

}  // namespace tarnel
