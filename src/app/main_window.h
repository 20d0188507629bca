// The main window: the two settings, the editor for one server, and the commands of its footer.
// The program's start-up runs while the window is being created.
#pragma once
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/dde.h"
#include "platform/save_dialog.h"
#include "resources.h"
#include "ui/form.h"

namespace tarnel {

class ProgramWindows;

struct Services {
    Profile& profile;
    Files& files;
    Browser& browser;
    UserDialogs& dialogs;
    SaveDialog& saveDialog;
    Process& process;
    Registry& registry;
    StatisticsFile& statistics;
    Clock& clock;
    DdeConversation& programManager;
    std::string programPath;
    QueryNetwork* network = nullptr;
};

class MainWindow : public ui::Window<MainControl>, public EditorFields {
public:
    MainWindow(Services services, ProgramWindows& windows, std::vector<std::string> arguments);

    std::string Text(EditorField field) const override;
    void SetText(EditorField field, const std::string& text) override;
    using Window::SetText;
    using Window::Text;

protected:
    void OnCreate() override;
    bool OnCloseQuery() override;
    void OnShow() override;
    void OnClick(MainControl id) override;
    void OnExit(MainControl id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void SaveSettings();
    void AddTrailingBackslash();

    Services services_;
    ProgramWindows& windows_;
    std::vector<std::string> arguments_;
    Startup startup_;
};

}  // namespace tarnel
