// The program's entry: the title, the main window (whose creation runs start-up), the help window,
// the loop.
#include <windows.h>

#include "app/program_windows.h"
#include "core/command_line.h"
#include "platform/win32/program_file.h"
#include "platform/win32/win32_browser.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_dde.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_profile.h"
#include "platform/win32/win32_query_network.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_statistics_file.h"
#include "ui/application.h"
#include "ui/win32_save_dialog.h"
#include "ui/win32_user_dialogs.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace tarnel;
    ui::Application& app = ui::Application::Instance();
    app.Initialize(instance);
    app.SetTitle("Tarnel");

    Win32Profile profile;
    Win32Files files;
    Win32Browser browser;
    ui::Win32UserDialogs dialogs;
    ui::Win32SaveDialog saveDialog;
    Win32Process process;
    Win32Registry registry;
    Win32StatisticsFile statistics;
    Win32Clock clock;
    Win32DdeConversation programManager;
    Win32QueryNetwork network;
    std::vector<std::string> arguments = SplitCommandLine(GetCommandLineA());
    if (!arguments.empty()) {
        arguments.erase(arguments.begin());
    }
    ProgramWindows windows({profile, files, browser, dialogs, saveDialog, process, registry,
                            statistics, clock, programManager, ProgramPath(), &network},
                           std::move(arguments));
    app.Guard([&] { windows.Main().Create(); });
    app.Guard([&] { windows.Help().Create(); });
    return app.Run();
}
