// The program's entry: the title, the main window (whose creation runs start-up), the loop.
#include <windows.h>
#include <objbase.h>

#include "app/main_window.h"
#include "core/command_line.h"
#include "platform/win32/win32_browser.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_profile.h"
#include "ui/application.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace tarnel;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ui::Application& app = ui::Application::Instance();
    app.Initialize(instance);
    app.SetTitle("Tarnel");

    Win32Profile profile;
    Win32Files files;
    Win32Browser browser;
    std::vector<std::string> arguments = SplitCommandLine(GetCommandLineA());
    if (!arguments.empty()) {
        arguments.erase(arguments.begin());
    }
    TForm1 form1({profile, files, browser}, std::move(arguments));
    app.Guard([&] { form1.Create(); });
    int result = app.Run();
    CoUninitialize();
    return result;
}
