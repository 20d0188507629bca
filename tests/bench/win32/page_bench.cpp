// Times the favourites page under the real system: 100, 1,000 and 10,000 server files, first with
// no statistics file (every count seeded), then again with every count present. Each time is the
// best of a few runs, since the machine may be busy with other work.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/favourites_page.h"
#include "core/launch_count.h"
#include "platform/win32/code_page.h"
#include "platform/win32/program_file.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_profile.h"
#include "platform/win32/win32_statistics_file.h"

namespace {

constexpr double kGoalSeconds = 1.0;  // for 10,000 servers
constexpr double kGoalRatio = 12.0;   // 10,000 servers against 1,000
constexpr int kRuns = 3;

struct Timing {
    int servers;
    double fresh;    // seconds, every count seeded
    double present;  // seconds, every count already there
};

double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

std::string DirectoryOf(const std::string& path) {
    return path.substr(0, path.rfind('\\') + 1);
}

std::string TemporaryDirectory() {
    std::string path(MAX_PATH + 1, '\0');
    path.resize(GetTempPathA(DWORD(path.size()), &path[0]));
    return path + "tarnel-page-bench-" + std::to_string(GetCurrentProcessId()) + "\\";
}

std::string StatisticsPath() {
    std::string path(MAX_PATH + 1, '\0');
    path.resize(GetWindowsDirectoryA(&path[0], UINT(path.size())));
    return path + "\\" + tarnel::kStatisticsFile;
}

void WriteServerFiles(tarnel::Files& files, const std::string& dir, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string ip = "10." + std::to_string(i / 65536) + "." +
                               std::to_string(i / 256 % 256) + "." + std::to_string(i % 256);
        const auto file = files.Create(dir + "server " + std::to_string(i) + ".tn");
        file->Write("Server number " + std::to_string(i) + "\r\n" + ip + "\r\n26000\r\n");
        file->Close();
    }
}

double TimePage(const std::string& dir, const std::string& programDir) {
    tarnel::Win32Files files;
    tarnel::Win32Profile profile;
    tarnel::Win32StatisticsFile statistics;
    tarnel::Win32Clock clock;
    const double start = Now();
    tarnel::WriteFavouritesPage(dir, programDir, files, profile, statistics, clock,
                                tarnel::Win32CodePage());
    return Now() - start;
}

void RemoveDirectoryTree(tarnel::Files& files, const std::string& dir) {
    for (const auto& entry : files.List(dir + "*")) {
        if (!entry.directory) {
            files.Remove(dir + entry.name);
        }
    }
    RemoveDirectoryA(dir.c_str());
}

Timing Measure(int servers, const std::string& programDir) {
    tarnel::Win32Files files;
    const std::string dir = TemporaryDirectory();
    CreateDirectoryA(dir.c_str(), nullptr);
    WriteServerFiles(files, dir, servers);
    Timing timing{servers, 1e9, 1e9};
    for (int run = 0; run < kRuns; ++run) {
        DeleteFileA(StatisticsPath().c_str());
        timing.fresh = std::min(timing.fresh, TimePage(dir, programDir));
    }
    for (int run = 0; run < kRuns; ++run) {
        timing.present = std::min(timing.present, TimePage(dir, programDir));
    }
    RemoveDirectoryTree(files, dir);
    return timing;
}

}  // namespace

int main() {
    const std::string programDir = DirectoryOf(tarnel::ProgramPath());
    std::vector<Timing> timings;
    try {
        for (const int servers : {100, 1000, 10000}) {
            timings.push_back(Measure(servers, programDir));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "page_bench: %s\n", error.what());
        return 1;
    }
    DeleteFileA(StatisticsPath().c_str());

    std::printf("favourites page, best of %d runs\n", kRuns);
    std::printf("                  fresh statistics        counts present\n");
    std::printf("servers           seconds    x previous   seconds    x previous\n");
    for (std::size_t i = 0; i < timings.size(); ++i) {
        const Timing& t = timings[i];
        if (i == 0) {
            std::printf("%7d           %7.3f                 %7.3f\n", t.servers, t.fresh,
                        t.present);
        } else {
            const Timing& p = timings[i - 1];
            std::printf("%7d           %7.3f    %6.1f       %7.3f    %6.1f\n", t.servers, t.fresh,
                        t.fresh / p.fresh, t.present, t.present / p.present);
        }
    }
    const Timing& large = timings.back();
    const Timing& middle = timings[1];
    const bool met = large.fresh < kGoalSeconds && large.present < kGoalSeconds &&
                     large.fresh <= kGoalRatio * middle.fresh &&
                     large.present <= kGoalRatio * middle.present;
    std::printf("goal (10,000 under %.0f s, at most %.0fx 1,000): %s\n", kGoalSeconds, kGoalRatio,
                met ? "met" : "MISSED");
    return 0;
}
