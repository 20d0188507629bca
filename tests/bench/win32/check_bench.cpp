// Times the check road under the real system against a live server whose port is given: when the
// summary reaches the status line against the server's own answer time, and when status.html is
// written against the last answer. Runs a few checks, a second apart for the server's flood rule.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/servers/check_server.h"
#include "bench_clock.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_query_network.h"

namespace {

constexpr double kSummaryGoalMs = 50;  // after the server's answer time
constexpr double kPageGoalMs = 100;    // after the last answer
constexpr int kRuns = 5;
constexpr unsigned kBudgetMs = 5000;

// The real network, noting when the first packet was sent and when each answer came.
class TimedNetwork : public tarnel::QueryNetwork {
public:
    class Socket : public tarnel::QuerySocket {
    public:
        Socket(std::unique_ptr<tarnel::QuerySocket> inner, TimedNetwork& net)
            : inner_(std::move(inner)), net_(net) {}
        tarnel::NetStatus Send(std::string_view packet) override {
            if (net_.firstSend == 0) {
                net_.firstSend = PreciseMs();
            }
            return inner_->Send(packet);
        }
        tarnel::Datagram Receive(unsigned timeoutMs) override {
            tarnel::Datagram got = inner_->Receive(timeoutMs);
            if (got.status == tarnel::NetStatus::Ok) {
                net_.lastAnswer = PreciseMs();
                if (net_.firstAnswer == 0) {
                    net_.firstAnswer = net_.lastAnswer;
                }
            }
            return got;
        }

    private:
        std::unique_ptr<tarnel::QuerySocket> inner_;
        TimedNetwork& net_;
    };

    tarnel::QueryConnection Connect(const std::string& host, std::uint16_t port,
                                    unsigned timeoutMs) override {
        tarnel::QueryConnection connection = real.Connect(host, port, timeoutMs);
        if (connection.socket) {
            connection.socket = std::make_unique<Socket>(std::move(connection.socket), *this);
        }
        return connection;
    }
    std::uint64_t NowMs() override { return real.NowMs(); }

    tarnel::Win32QueryNetwork real;
    double firstSend = 0;
    double firstAnswer = 0;
    double lastAnswer = 0;
};

class TimedStatus : public tarnel::StatusDisplay {
public:
    void SetStatus(const std::string& text) override {
        if (text.rfind("Checking", 0) != 0 && summaryAt == 0) {
            summaryAt = PreciseMs();
            summary = text;
        }
    }
    void SetProgress(const std::string&) override {}
    void ProcessMessages() override {}
    double summaryAt = 0;
    std::string summary;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_bench PORT SERVER_DIR\\\n");
        return 2;
    }
    const tarnel::ServerEntry entry{"bench", "127.0.0.1", argv[1]};
    tarnel::Win32Files files;
    tarnel::Win32Clock clock;
    double worstSummary = 0;
    double worstPage = 0;
    for (int run = 0; run < kRuns; ++run) {
        TimedNetwork network;
        TimedStatus status;
        NoBrowser browser;
        tarnel::CheckServer(entry, {argv[2], argv[2]}, {network, files, browser, status, clock},
                            kBudgetMs);
        if (network.firstAnswer == 0) {
            std::printf("run %d: no answer (%s)\n", run + 1, status.summary.c_str());
            return 1;
        }
        // The page is written just before it is opened.
        const double answerTime = network.firstAnswer - network.firstSend;
        const double summaryLate = status.summaryAt - network.firstAnswer;
        const double pageLate = browser.openedAt - network.lastAnswer;
        std::printf(
            "run %d: \"%s\"; answer %.1f ms, summary %.1f ms after it, page %.1f ms after "
            "the last answer\n",
            run + 1, status.summary.c_str(), answerTime, summaryLate, pageLate);
        worstSummary = summaryLate > worstSummary ? summaryLate : worstSummary;
        worstPage = pageLate > worstPage ? pageLate : worstPage;
        Sleep(1100);
    }
    std::printf("summary within the answer time + %.1f ms (goal %.0f): %s\n", worstSummary,
                kSummaryGoalMs, worstSummary <= kSummaryGoalMs ? "met" : "NOT met");
    std::printf("page written %.1f ms after the last answer (goal %.0f): %s\n", worstPage,
                kPageGoalMs, worstPage <= kPageGoalMs ? "met" : "NOT met");
    return 0;
}
