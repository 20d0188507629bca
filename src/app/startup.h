// Start-up: the settings, the request from the command line, and the road it takes. It reaches
// the windows and the user only through the interfaces below, so every road runs without Win32.
#pragma once
#include <string>
#include <vector>

#include "core/server_file.h"
#include "core/server_request.h"
#include "platform/browser.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/query_network.h"
#include "platform/registry.h"
#include "platform/statistics_file.h"
#include "platform/status_display.h"
#include "platform/user_dialogs.h"

namespace tarnel {

// The main window's fields that start-up reads and fills. The two settings live in the first two
// for the whole run.
enum class EditorField { CommandLine, ServerDirectory, Heading, ServerName, ServerIp, ServerPort };

class EditorFields {
public:
    virtual ~EditorFields() = default;
    virtual std::string Text(EditorField field) const = 0;
    virtual void SetText(EditorField field, const std::string& text) = 0;
};

// What the roads do with the windows and the program's run; the status line is the newest status
// window's.
class StartupWindows : public StatusDisplay {
public:
    // A new status window, shown in place of the main window and painted.
    virtual void ShowStatusWindow() = 0;
    // Blocks for the pause; nothing is painted meanwhile.
    virtual void Pause(unsigned milliseconds) = 0;
    // Only posts the end: whatever follows still runs.
    virtual void RequestEnd() = 0;
};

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
    std::string programPath;          // the program's own file, as the system reports it
    QueryNetwork* network = nullptr;  // the check road's; no other road sends a packet
};

class Startup {
public:
    Startup(StartupServices services, EditorFields& fields)
        : services_(services), fields_(fields) {}

    // Runs start-up to its end, or to the first error, which escapes to the caller.
    void Run(const std::vector<std::string>& arguments);

    // Set once the command line is read; empty before.
    const ServerRequest& Request() const { return request_; }

private:
    void LoadSettings();
    void AskForMissingSettings();
    void TakeOneShotRoad();
    void TakeInteractiveRoad();
    void Bind();
    void WriteFavourites();

    StartupServices services_;
    EditorFields& fields_;
    ServerRequest request_;
    ServerEntry entry_;
};

}  // namespace tarnel
