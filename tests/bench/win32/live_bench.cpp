// Times the check of a server together with every favourite of the server directory under the
// real system: from the call (the status window has just appeared) to the page opened with its
// table complete, the checked server's summary, the progress lines and the peak memory.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "app/servers/check_server.h"
#include "app/servers/favourites_check.h"
#include "bench_clock.h"
#include "platform/win32/code_page.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_query_network.h"
#include "platform/win32/win32_query_port.h"

namespace {

constexpr unsigned kBudgetMs = 5000;

class TimedStatus : public tarnel::StatusDisplay {
public:
    explicit TimedStatus(double start) : start_(start) {}
    void SetStatus(const std::string& text) override {
        if (text.rfind("Checking", 0) != 0 && summaryAt == 0) {
            summaryAt = PreciseMs() - start_;
            summary = text;
        }
    }
    void SetProgress(const std::string& text) override {
        ++progressLines;
        lastProgress = text;
    }
    void ProcessMessages() override {}
    double summaryAt = 0;
    std::string summary;
    int progressLines = 0;
    std::string lastProgress;

private:
    double start_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: live_bench CHECKED_PORT SERVER_DIR\\\n");
        return 2;
    }
    const tarnel::ServerEntry entry{"checked", "127.0.0.1", argv[1]};
    tarnel::Win32Files files;
    tarnel::Win32Clock clock;
    tarnel::Win32QueryNetwork network;
    tarnel::Win32ServerPorts ports(tarnel::kFavouriteLookupThreads);
    const tarnel::Win32CodePage codePage;
    NoBrowser browser;
    const double start = PreciseMs();
    TimedStatus status(start);
    tarnel::CheckServer(entry, {argv[2], argv[2]},
                        {network, files, browser, status, clock, &ports, &codePage}, kBudgetMs);
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    // One line the benchmark script reads.
    std::printf(
        "page_ms=%.1f summary_ms=%.1f progress_lines=%d peak_private_kib=%lu "
        "peak_working_set_kib=%lu progress=\"%s\" summary=\"%s\"\n",
        browser.openedAt - start, status.summaryAt, status.progressLines,
        (unsigned long)(memory.PeakPagefileUsage / 1024),
        (unsigned long)(memory.PeakWorkingSetSize / 1024), status.lastProgress.c_str(),
        status.summary.c_str());
    return 0;
}
