// Starting Quake for a request: the scripts, the launch count, the Quake directory and the
// command, with the status line telling the user each step.
#pragma once
#include <string>

#include "core/server_file.h"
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

// Writes the server list and launch scripts, changes to the Quake directory and starts
// "<command line> +exec tnrun.cfg" without waiting. An error ends it where it happens: a script
// that cannot be written starts nothing.
void StartQuake(bool startFlag, const ServerEntry& entry, const std::string& quakeCommandLine,
                LaunchServices services);

// Counts a launch for the server; only a started Quake is counted, so it follows StartQuake.
void CountLaunch(const ServerEntry& entry, Profile& profile);

}  // namespace tarnel
