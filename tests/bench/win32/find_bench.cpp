// Times the find road under the real system: from the call (the status window has just appeared)
// to the servers page opened, the progress lines and the peak memory. The masters come from the
// settings file's [Masters] section, as the program reads them.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "app/servers/find_servers.h"
#include "bench_clock.h"
#include "platform/win32/code_page.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_files.h"
#include "core/servers/masters_setting.h"
#include "platform/win32/win32_query_port.h"
#include "platform/win32/win32_profile.h"
#include "platform/win32/win32_query_network.h"

namespace {

constexpr unsigned kBudgetMs = 5000;

// Notes when the progress line last changed: every answer in, though a list without an end mark
// keeps the road reading until its time is up.
class CountedStatus : public tarnel::StatusDisplay {
public:
    void SetStatus(const std::string& text) override { status = text; }
    void SetProgress(const std::string& text) override {
        ++progressLines;
        if (text != lastProgress) {
            changedAt = PreciseMs();
        }
        lastProgress = text;
    }
    void ProcessMessages() override {}
    std::string status;
    int progressLines = 0;
    std::string lastProgress;
    double changedAt = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: find_bench SERVER_DIR\\\n");
        return 2;
    }
    tarnel::Win32Files files;
    tarnel::Win32Clock clock;
    tarnel::Win32QueryNetwork network;
    tarnel::Win32ServerPorts ports(tarnel::kMaxMasters);
    tarnel::Win32Profile profile;
    const tarnel::Win32CodePage codePage;
    NoBrowser browser;
    CountedStatus status;
    const double start = PreciseMs();
    tarnel::FindServers({argv[1], argv[1]},
                        {ports, network, files, browser, status, clock, profile, codePage},
                        kBudgetMs);
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    // One line the benchmark script reads.
    std::printf(
        "page_ms=%.1f last_change_ms=%.1f progress_lines=%d peak_private_kib=%lu "
        "peak_working_set_kib=%lu progress=\"%s\" status=\"%s\"\n",
        browser.openedAt - start, status.changedAt - start, status.progressLines,
        (unsigned long)(memory.PeakPagefileUsage / 1024),
        (unsigned long)(memory.PeakWorkingSetSize / 1024), status.lastProgress.c_str(),
        status.status.c_str());
    return 0;
}
