// The program's windows: the main window, the help window and every status window made so far,
// with the one reference to the newest status window. Start-up's roads act on them through here.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/help_window.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/status_window.h"

namespace tarnel {

class ProgramWindows : public StartupWindows {
public:
    ProgramWindows(Services services, std::vector<std::string> arguments);

    MainWindow& Main() { return main_; }
    HelpWindow& Help() { return help_; }

    // The About command: a new status window with no status text.
    void ShowAbout();
    // The Help! command: the help window as it was left, in front.
    void ShowHelp();

    void ShowStatusWindow() override;
    void SetStatus(const std::string& text) override;
    void ProcessMessages() override;
    void Pause(unsigned milliseconds) override;
    void RequestEnd() override;

private:
    StatusWindow& NewStatusWindow();

    MainWindow main_;
    HelpWindow help_;
    // Every status window lives until the program ends; closing one only hides it.
    std::vector<std::unique_ptr<StatusWindow>> statusWindows_;
    StatusWindow* status_ = nullptr;
};

}  // namespace tarnel
