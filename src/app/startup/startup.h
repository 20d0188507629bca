// Start-up: the request from the command line and the road it takes, run over the settings before
// any window of the program exists. It reaches the windows and the user only through the
// interfaces below, so every road runs without Win32.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/startup/server_request_reader.h"
#include "app/startup/startup_windows.h"
#include "core/text/ansi_code_page.h"
#include "core/startup/server_file.h"
#include "core/startup/server_link.h"
#include "core/startup/server_request.h"
#include "core/startup/settings.h"
#include "platform/browser.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/query_network.h"
#include "platform/query_port.h"
#include "platform/registry.h"
#include "platform/statistics_file.h"
#include "platform/user_dialogs.h"

namespace tarnel {

struct StartupServices {
    Profile& profile;
    Files& files;
    Browser& browser;
    UserDialogs& dialogs;
    StartupWindows& windows;
    Process& process;
    Registry& registry;
    StatisticsFile& statistics;
    Clock& clock;
    std::string programPath;           // the program's own file, as the system reports it
    const AnsiCodePage& codePage;      // for server files and Quake's scripts
    QueryNetwork* network = nullptr;   // the check road's; no other road sends a packet
    ServerPorts* ports = nullptr;      // the check road's, for every favourite at once
    ServerPorts* findPorts = nullptr;  // the find road's: its names looked up all at once
    // Where what the program heard of servers is kept between runs; nothing is kept when empty.
    std::string knownServersFile = {};
};

class Startup {
public:
    explicit Startup(StartupServices services) : services_(services) {}

    // Runs start-up to its end, or to the first error. On a road that ends the program (a link,
    // the one-shot launch or check, a bind) the error is reported and the end requested; on the
    // others it escapes to the caller, which leaves the main window to the user. Missing
    // settings are asked for and filled in `settings`, so an error leaves what was filled so far.
    void Run(Settings& settings, const std::vector<std::string>& arguments);

    // Set once the command line is read; empty before.
    const ServerRequest& Request() const { return request_; }
    const EditorTexts& Editor() const { return editor_; }
    // True until a road shows a status window or is to end the program: the run, finished or
    // stopped by an error, leaves the program to the main window.
    bool LeavesMainWindow() const { return leavesMainWindow_; }
    // The program's exit code as far as start-up decides it: 1 when "/register" or "/unregister"
    // failed, so that a setup that ran it silently learns of it; else 0.
    int ExitCode() const { return registrationFailed_ ? 1 : 0; }

private:
    void RunRequest(Settings& settings, const std::vector<std::string>& arguments);
    void AskForMissingSettings(Settings& settings);
    void RefuseLink(const std::string& address);
    void ChangeFriend(const FriendLink& link);
    void ChangeRegistration(const ServerRequest& asked);
    void TakeOneShotRoad(const Settings& settings);
    void TakeFindRoad(const Settings& settings);
    void Launch(const Settings& settings);
    void FileServer(const Settings& settings);
    void TakeInteractiveRoad(const Settings& settings);
    void Bind(const Settings& settings);
    void WriteFavourites(const Settings& settings);
    void ShowStatusWindow();
    void AfterRequest(const std::function<void()>& step);
    void EndAfterRun();

    StartupServices services_;
    ServerRequest request_;
    ServerEntry entry_;
    RequestOutcome outcome_;
    EditorTexts editor_;
    bool leavesMainWindow_ = true;
    bool requestCarriedOut_ = false;
    bool ends_ = false;
    bool endsOnFailure_ = false;  // a failure is reported here and the program ends
    bool registrationFailed_ = false;
};

}  // namespace tarnel
