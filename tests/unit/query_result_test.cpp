#include "core/servers/query_result.h"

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
        {QueryOutcome::NotResolved, "Host q.example not resolved in time"},
        {QueryOutcome::ResolveTryLater, "Host q.example cannot be resolved now"},
    };
    answered.dialect = Dialect::QuakeWorld;
    EXPECT_EQ(SummaryStatus(answered, "q.example", "26000"),
              "e1m1, 3/16 players, 42 ms (QuakeWorld)");
    // A time that may belong to either of two requests is not shown as the shorter one.
    answered.pingFromFirstMs = 542;
    EXPECT_EQ(SummaryStatus(answered, "q.example", "26000"),
              "e1m1, 3/16 players, ping unsure (QuakeWorld)");
    EXPECT_EQ(CheckingStatus("q.example", "26000"), "Checking q.example:26000..");
    for (const auto& [outcome, line] : failures) {
        QueryResult result;
        result.outcome = outcome;
        EXPECT_EQ(SummaryStatus(result, "q.example", "26000"), line);
        EXPECT_FALSE(FailureSentence(result, "q.example", "26000").empty());
    }
    EXPECT_EQ(FailureSentence(answered, "q.example", "26000"), "");
    QueryResult unresolved;
    unresolved.outcome = QueryOutcome::NotResolved;
    EXPECT_EQ(FailureSentence(unresolved, "q.example", "26000"),
              "The host name q.example could not be resolved in time, so nothing was sent.");
}

// However many and however long the details a server sends, what is kept stays within the bounds.
TEST(AddPlayerAndRule, CutTextsAndKeepWithinTheBounds) {
    QueryResult result;
    EXPECT_TRUE(AddRule(result, {std::string(65000, 'n'), std::string(65000, '<')}));
    ASSERT_EQ(result.rules.size(), 1u);
    EXPECT_EQ(result.rules[0].name.size(), kMaxDetailText);
    EXPECT_EQ(result.rules[0].value.size(), kMaxDetailText);
    PlayerInfo big;
    big.name = std::string(5000, 'p');
    while (AddPlayer(result, big)) {
    }
    EXPECT_TRUE(result.detailsCut);
    EXPECT_LE(result.detailBytes, kMaxDetailBytes);
    EXPECT_GT(result.detailBytes, kMaxDetailBytes - kMaxDetailText - kDetailOverhead);
    // Once reached, nothing more is kept, however small.
    const std::size_t players = result.players.size();
    EXPECT_FALSE(AddPlayer(result, PlayerInfo()));
    EXPECT_FALSE(AddRule(result, {"a", "b"}));
    EXPECT_EQ(result.players.size(), players);

    // Empty entries count too: a flood of them ends.
    QueryResult empty;
    std::size_t added = 0;
    while (AddRule(empty, {"", ""})) {
        ++added;
    }
    EXPECT_EQ(added, kMaxDetailBytes / kDetailOverhead);
}

}  // namespace
}  // namespace tarnel
