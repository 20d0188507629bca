// The program's windows: the main window and the help window when the road needs them, every
// status window made so far, and the one reference to the newest status window. Start-up's roads
// act on them through here.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/windows/help_window.h"
#include "app/windows/main_window.h"
#include "app/startup/startup_windows.h"
#include "core/startup/settings.h"
#include "app/windows/status_window.h"

namespace tarnel {

class ProgramWindows : public StartupWindows, public AboutAndHelp {
public:
    explicit ProgramWindows(MainWindowServices services) : services_(services) {}

    // The main window with the settings and the editor's texts, then the help window, hidden.
    void OpenMainWindow(const Settings& settings, const EditorTexts& editor,
                        const std::string& filePath);

    // The About command: a new status window with no status text.
    void ShowAbout() override;
    // The Help! command: the help window as it was left, in front.
    void ShowHelp() override;

    void ShowStatusWindow() override;
    void SetStatus(const std::string& text) override;
    void SetProgress(const std::string& text) override;
    void ProcessMessages() override;
    void Pause(unsigned milliseconds) override;
    void RequestEnd() override;
    void ReportError(const std::exception& error) override;

private:
    StatusWindow& NewStatusWindow();

    MainWindowServices services_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<HelpWindow> help_;
    // Every status window lives until the program ends; closing one only hides it.
    std::vector<std::unique_ptr<StatusWindow>> statusWindows_;
    StatusWindow* status_ = nullptr;
};

}  // namespace tarnel
