// Times the favourites page under the real system: 100, 1,000 and 10,000 server files, first with
// no statistics file (every count seeded), then again with every count present. Each time is the
// best of a few runs, since the machine may be busy with other work. The best run of each is
// broken down by where its time went, read through timing wrappers of the file services.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/pages/favourites_page.h"
#include "core/seen/known_servers.h"
#include "core/stats/launch_count.h"
#include "core/pages/favourites_page.h"
#include "platform/win32/code_page.h"
#include "platform/win32/program_file.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_profile.h"
#include "platform/win32/win32_statistics_file.h"

namespace {

constexpr double kGoalSeconds = 1.0;  // for 10,000 servers
constexpr double kGoalRatio = 12.0;   // 10,000 servers against 1,000
// Where the user waits for the page: 1,000 servers seeded afresh, and 10,000 either way.
constexpr double kGoalThousandFresh = 0.25;
constexpr double kGoalTenThousand = 2.0;
constexpr int kRuns = 3;
// 1,000 favourites with what earlier runs heard of each, statistics fresh.
constexpr int kKnownFavourites = 1000;
constexpr double kGoalKnown = 0.3;

double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

// Seconds spent in each kind of work during one page.
struct Breakdown {
    double total = 0;
    double listing = 0;     // the directory search
    double reading = 0;     // opening, reading and decoding the server files, closing them
    double statistics = 0;  // loading and storing the statistics file
    double writing = 0;     // the page's file: created, written, flushed, renamed
    double flushing = 0;    // of writing: the page's flush to the disk
    double Building() const { return total - listing - reading - statistics - writing; }
};

// Adds the time of each call to one of the breakdown's figures.
class Timed {
public:
    Timed(double& sum) : sum_(sum), start_(Now()) {}
    ~Timed() { sum_ += Now() - start_; }

private:
    double& sum_;
    double start_;
};

class TimedWriter : public tarnel::FileWriter {
public:
    TimedWriter(std::unique_ptr<tarnel::FileWriter> inner, Breakdown& times)
        : inner_(std::move(inner)), times_(times) {}
    void Write(std::string_view bytes) override {
        Timed t(times_.writing);
        inner_->Write(bytes);
    }
    void Flush() override {
        Timed t(times_.writing);
        Timed f(times_.flushing);
        inner_->Flush();
    }
    void Close() override {
        Timed t(times_.writing);
        inner_->Close();
    }

private:
    std::unique_ptr<tarnel::FileWriter> inner_;
    Breakdown& times_;
};

class TimedFiles : public tarnel::Files {
public:
    explicit TimedFiles(Breakdown& times) : times_(times) {}
    bool FileExists(const std::string& path) override {
        Timed t(times_.reading);
        return files_.FileExists(path);
    }
    void ReadPieces(const std::string& path,
                    const std::function<bool(std::string_view)>& sink) override {
        Timed t(times_.reading);
        files_.ReadPieces(path, sink);
    }
    bool Copy(const std::string& from, const std::string& to) override {
        return files_.Copy(from, to);
    }
    std::unique_ptr<tarnel::FileWriter> Create(const std::string& path) override {
        Timed t(times_.writing);
        return std::make_unique<TimedWriter>(files_.Create(path), times_);
    }
    std::unique_ptr<tarnel::FileWriter> CreateNew(const std::string& path) override {
        Timed t(times_.writing);
        return std::make_unique<TimedWriter>(files_.CreateNew(path), times_);
    }
    std::unique_ptr<tarnel::CopyLock> Lock(const std::string& path) override {
        return files_.Lock(path);
    }
    std::vector<tarnel::DirectoryEntry> List(const std::string& pattern) override {
        Timed t(times_.listing);
        return files_.List(pattern);
    }
    void Rename(const std::string& from, const std::string& to) override {
        Timed t(times_.writing);
        files_.Rename(from, to);
    }
    bool Remove(const std::string& path) override { return files_.Remove(path); }

private:
    tarnel::Win32Files files_;
    Breakdown& times_;
};

class TimedStatistics : public tarnel::StatisticsFile {
public:
    explicit TimedStatistics(Breakdown& times) : times_(times) {}
    std::optional<std::string> Load() override {
        Timed t(times_.statistics);
        return file_.Load();
    }
    void Store(const std::string& text) override {
        Timed t(times_.statistics);
        file_.Store(text);
    }

private:
    tarnel::Win32StatisticsFile file_;
    Breakdown& times_;
};

struct Timing {
    int servers;
    Breakdown fresh;    // every count seeded
    Breakdown present;  // every count already there
    double bare = 0;    // the yardstick: only opening, reading and closing each server file
};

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

// What earlier runs kept of every server of WriteServerFiles: an answer with eight players, and a
// launch for every tenth.
std::string KnownText(int count) {
    std::vector<tarnel::KnownServer> known;
    for (int i = 0; i < count; ++i) {
        tarnel::KnownServer server;
        server.server = "10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) +
                        "." + std::to_string(i % 256) + ":26000";
        server.answeredAt = 1700000000 + i;
        server.launchedAt = i % 10 == 0 ? 1700000000 + i : 0;
        server.name = "Server number " + std::to_string(i);
        server.map = "dm4";
        server.mod = "ktx";
        server.mode = "4on4";
        server.players = 8;
        server.maxPlayers = 16;
        for (int p = 0; p < 8; ++p) {
            server.playerNames.push_back("player " + std::to_string(i * 8 + p));
        }
        known.push_back(server);
    }
    return tarnel::KnownServersText(known);
}

Breakdown TimePage(const std::string& dir, const std::string& programDir,
                   const std::string& knownFile = {}) {
    Breakdown times;
    TimedFiles files(times);
    tarnel::Win32Profile profile;
    TimedStatistics statistics(times);
    tarnel::Win32Clock clock;
    const double start = Now();
    tarnel::WriteFavouritesPage(dir, programDir, files, profile, statistics, clock,
                                tarnel::Win32CodePage(), knownFile);
    times.total = Now() - start;
    return times;
}

void RemoveDirectoryTree(tarnel::Files& files, const std::string& dir) {
    for (const auto& entry : files.List(dir + "*")) {
        if (!entry.directory) {
            files.Remove(dir + entry.name);
        }
    }
    RemoveDirectoryA(dir.c_str());
}

// What the system itself takes to open, read and close every server file once, with nothing
// done with the bytes: the floor under the page's reading.
double TimeBareReads(const std::string& dir) {
    std::vector<std::wstring> paths;
    for (const auto& entry : tarnel::Win32Files().List(dir + tarnel::kServerFilePattern)) {
        paths.push_back(tarnel::Wide(dir + entry.name));
    }
    const double start = Now();
    char buffer[4096];
    for (const std::wstring& path : paths) {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD got = 0;
        ReadFile(file, buffer, sizeof buffer, &got, nullptr);
        CloseHandle(file);
    }
    return Now() - start;
}

void KeepBest(Breakdown& best, const Breakdown& run) {
    if (best.total == 0 || run.total < best.total) {
        best = run;
    }
}

Timing Measure(int servers, const std::string& programDir) {
    tarnel::Win32Files files;
    const std::string dir = TemporaryDirectory();
    CreateDirectoryA(dir.c_str(), nullptr);
    WriteServerFiles(files, dir, servers);
    Timing timing{servers, {}, {}};
    for (int run = 0; run < kRuns; ++run) {
        DeleteFileA(StatisticsPath().c_str());
        KeepBest(timing.fresh, TimePage(dir, programDir));
    }
    for (int run = 0; run < kRuns; ++run) {
        KeepBest(timing.present, TimePage(dir, programDir));
    }
    timing.bare = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        timing.bare = std::min(timing.bare, TimeBareReads(dir));
    }
    RemoveDirectoryTree(files, dir);
    return timing;
}

// The favourites page with its part of what is known, statistics fresh each run.
Breakdown MeasureKnown(const std::string& programDir) {
    tarnel::Win32Files files;
    const std::string dir = TemporaryDirectory();
    CreateDirectoryA(dir.c_str(), nullptr);
    WriteServerFiles(files, dir, kKnownFavourites);
    const std::string knownFile = dir + tarnel::kKnownServersFile;
    const auto file = files.Create(knownFile);
    file->Write(KnownText(kKnownFavourites));
    file->Close();
    Breakdown best;
    for (int run = 0; run < kRuns; ++run) {
        DeleteFileA(StatisticsPath().c_str());
        KeepBest(best, TimePage(dir, programDir, knownFile));
    }
    RemoveDirectoryTree(files, dir);
    return best;
}

void PrintBreakdown(const char* label, const Timing& t, const Breakdown& b) {
    std::printf("%7d %-8s %7.3f   %7.3f  %7.3f  %7.3f  %7.3f (%5.3f)  %7.3f\n", t.servers, label,
                b.total, b.listing, b.reading, b.statistics, b.writing, b.flushing, b.Building());
}

}  // namespace

int main() {
    const std::string programDir = DirectoryOf(tarnel::ProgramPath());
    std::vector<Timing> timings;
    Breakdown known;
    try {
        for (const int servers : {100, 1000, 10000}) {
            timings.push_back(Measure(servers, programDir));
        }
        known = MeasureKnown(programDir);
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
            std::printf("%7d           %7.3f                 %7.3f\n", t.servers, t.fresh.total,
                        t.present.total);
        } else {
            const Timing& p = timings[i - 1];
            std::printf("%7d           %7.3f    %6.1f       %7.3f    %6.1f\n", t.servers,
                        t.fresh.total, t.fresh.total / p.fresh.total, t.present.total,
                        t.present.total / p.present.total);
        }
    }
    std::printf(
        "\nwhere the best run's time went, in seconds (reading = opening, reading, decoding\n"
        "and closing the server files; writing = the page's file, its flush in brackets;\n"
        "building = the rest: the rows, the counts in memory, the lock)\n");
    std::printf(
        "servers counts     total   listing  reading  statist  writing (flush)  "
        "building\n");
    for (const Timing& t : timings) {
        PrintBreakdown("fresh", t, t.fresh);
        PrintBreakdown("present", t, t.present);
        std::printf("%7d bare reads                 %7.3f   (open, read and close alone)\n",
                    t.servers, t.bare);
    }
    const Timing& large = timings.back();
    const Timing& middle = timings[1];
    const bool met = large.fresh.total < kGoalSeconds && large.present.total < kGoalSeconds &&
                     large.fresh.total <= kGoalRatio * middle.fresh.total &&
                     large.present.total <= kGoalRatio * middle.present.total;
    std::printf("goal (10,000 under %.0f s, at most %.0fx 1,000): %s\n", kGoalSeconds, kGoalRatio,
                met ? "met" : "MISSED");
    const bool waitMet = middle.fresh.total <= kGoalThousandFresh &&
                         large.fresh.total <= kGoalTenThousand &&
                         large.present.total <= kGoalTenThousand;
    std::printf("goal (1,000 fresh within %.2f s, 10,000 within %.1f s): %s\n", kGoalThousandFresh,
                kGoalTenThousand, waitMet ? "met" : "MISSED");
    std::printf(
        "%d favourites with their last known state, fresh statistics: %.3f s (goal %.1f s): "
        "%s\n",
        kKnownFavourites, known.total, kGoalKnown, known.total <= kGoalKnown ? "met" : "MISSED");
    std::printf(
        "  listing %.3f, reading %.3f (the known servers' file among them), statistics %.3f, "
        "writing %.3f, building %.3f\n",
        known.listing, known.reading, known.statistics, known.writing, known.Building());
    return 0;
}
