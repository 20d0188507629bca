#include "core/query_result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

TEST(ParsePort, TakesOnlyNumbersFrom1To65535) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"26000", 26000}, {"1", 1},      {"65535", 65535}, {"00080", 80},  {"0", -1},
        {"65536", -1},    {"", -1},      {" 26000", -1},   {"26000 ", -1}, {"+1", -1},
        {"-1", -1},       {"2600a", -1}, {"999999", -1},   {"0x10", -1},
    };
    for (const auto& [text, port] : cases) {
        const auto parsed = ParsePort(text);
        EXPECT_EQ(parsed ? int(*parsed) : -1, port) << text;
    }
}

TEST(SummaryStatus, SaysWhatTheCheckFoundInOneLine) {
    QueryResult answered;
    answered.outcome = QueryOutcome::Answered;
    answered.server.map = "\xE5\x31m1";  // a coloured "e"
    answered.server.players = 3;
    answered.server.maxPlayers = 16;
    answered.pingMs = 42;
    const std::vector<std::pair<QueryOutcome, std::string>> failures = {
        {QueryOutcome::NoAnswer, "No answer from q.example:26000"},
        {QueryOutcome::PortClosed, "Port closed on q.example:26000"},
        {QueryOutcome::UnknownHost, "Unknown host q.example"},
        {QueryOutcome::NetworkUnreachable, "Network unreachable for q.example:26000"},
        {QueryOutcome::NetworkFailed, "Could not ask q.example:26000"},
        {QueryOutcome::Unreadable, "Unreadable reply from q.example:26000"},
        {QueryOutcome::BadPort, "Bad port 26000"},
    };
    EXPECT_EQ(SummaryStatus(answered, "q.example", "26000"), "e1m1, 3/16 players, 42 ms");
    EXPECT_EQ(CheckingStatus("q.example", "26000"), "Checking q.example:26000..");
    for (const auto& [outcome, line] : failures) {
        QueryResult result;
        result.outcome = outcome;
        EXPECT_EQ(SummaryStatus(result, "q.example", "26000"), line);
        EXPECT_FALSE(FailureSentence(result, "q.example", "26000").empty());
    }
    EXPECT_EQ(FailureSentence(answered, "q.example", "26000"), "");
}

}  // namespace
}  // namespace tarnel
