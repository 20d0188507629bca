// Starting Quake for a request: the scripts, the launch count, the Quake directory and the
// command, with the status line telling the user each step.
#pragma once
#include <string>

#include "core/startup/server_file.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/status_display.h"

namespace tarnel {

struct LaunchServices {
    StatusDisplay& status;
    Files& files;
    Profile& profile;
    Process& process;
};

// Writes the scripts Quake reads at its start, changes to the Quake directory and starts
// "<command line> +exec tnrun.cfg" without waiting. An error ends it where it happens: a script
// that cannot be written starts nothing. The launch script comes last; a start request shows the
// server list at once, so its list is written first. A connection reads the list only when the
// player presses its key: WriteListAfterStart writes it once Quake runs.
void StartQuake(bool startFlag, const ServerEntry& entry, const std::string& quakeCommandLine,
                LaunchServices services);

// The server list of a launch that connects, written after StartQuake; nothing for a start
// request, whose list StartQuake wrote.
void WriteListAfterStart(bool startFlag, const std::string& quakeCommandLine, Files& files);

// Counts a launch for the server; only a started Quake is counted, so it follows StartQuake.
void CountLaunch(const ServerEntry& entry, Profile& profile);

}  // namespace tarnel
