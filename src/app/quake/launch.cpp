// Starting Quake for a request. Messages are processed after each status text so that the
// status window paints; on a start request the first text shows only once the server list is
// written.
#include "app/quake/launch.h"

#include "app/stats/launch_stats.h"
#include "app/quake/quake_scripts.h"
#include "app/quake/step_marks.h"
#include "core/stats/launch_count.h"
#include "core/quake/quake_scripts.h"

namespace tarnel {

namespace {

constexpr const char* kWritingScripts = "Writing config-file..";
constexpr const char* kUpdatingStatistics = "Updating statistics..";
constexpr const char* kLaunching = "Launching quake..";

void ShowStatus(StatusDisplay& status, const char* text) {
    status.SetStatus(text);
    status.ProcessMessages();
}

}  // namespace

void StartQuake(bool startFlag, const ServerEntry& entry, const std::string& quakeCommandLine,
                LaunchServices services) {
    services.status.SetStatus(kWritingScripts);
    {
        const auto scripts = LockScripts(quakeCommandLine, services.files);
        if (startFlag) {
            WriteServerListScript(quakeCommandLine, services.files);
        }
        services.status.ProcessMessages();
        WriteLaunchScript(startFlag, entry, quakeCommandLine, services.files);
    }
    MarkStep("scripts written");

    // The texts keep their order, but the count is left until Quake has started: a launch that
    // did not happen is not counted.
    ShowStatus(services.status, kUpdatingStatistics);
    ShowStatus(services.status, kLaunching);
    // A command line without a directory runs Quake from where the program already is.
    const std::string directory = QuakeDirectory(quakeCommandLine);
    if (!directory.empty()) {
        services.process.ChangeDirectory(directory);
    }
    services.process.Start(QuakeCommand(quakeCommandLine));
    MarkStep("Quake started");
}

void WriteListAfterStart(bool startFlag, const std::string& quakeCommandLine, Files& files) {
    if (!startFlag) {
        const auto scripts = LockScripts(quakeCommandLine, files);
        WriteServerListScript(quakeCommandLine, files);
    }
}

void CountLaunch(const ServerEntry& entry, Profile& profile) {
    IncrementLaunchCount(profile, StatisticsKey(entry.ip, entry.port));
}

}  // namespace tarnel
