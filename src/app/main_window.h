// The main window: the two settings, the editor for one server, and the program's start-up, which
// runs while the window is being created.
#pragma once
#include <string>
#include <vector>

#include "core/server_file.h"
#include "core/server_request.h"
#include "platform/browser.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "ui/form.h"

namespace tarnel {

struct Services {
    Profile& profile;
    Files& files;
    Browser& browser;
};

class TForm1 : public ui::Form {
public:
    TForm1(Services services, std::vector<std::string> arguments);

    // The server directory lives in this field for the whole run.
    std::string ServerDirectory() const { return Text("defdir"); }

protected:
    void OnCreate() override { FormCreate(); }
    bool OnCloseQuery() override;
    void OnShow() override;
    void OnExit(const char* control) override;

private:
    void FormCreate();
    void LoadSettings();
    void AskForMissingSettings();
    void TakeOneShotRoad();
    void TakeInteractiveRoad();
    void FormCloseQuery(bool& canClose);
    void defdirExit();

    Services services_;
    std::vector<std::string> arguments_;
    // Read from the command line once, during start-up, and only read afterwards.
    ServerRequest request_;
    ServerEntry entry_;
};

}  // namespace tarnel
