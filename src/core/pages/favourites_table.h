// The status page's table of every favourite: what each server of the server directory answered
// to a check, or in words why it did not, with the line that sums it up.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/servers/query_protocol.h"
#include "core/servers/query_result.h"
#include "core/startup/server_file.h"
#include "core/startup/server_link.h"

namespace tarnel {

// A check asks at most this many server files of the directory, the first ones found.
inline constexpr std::size_t kMaxFavouritesAsked = 4096;

enum class FavouriteState {
    Answered,
    NoAnswer,
    PortClosed,
    UnknownHost,
    NotResolved,  // the name was still being looked up when the time was up
    NetworkUnreachable,
    NetworkFailed,
    UnreadableReply,
    BadPort,
    UnreadableFile,
    NotAsked,  // the time was up before its turn
};

struct FavouriteStatus {
    FavouriteState state = FavouriteState::NotAsked;
    ServerInfo server;    // with Answered
    std::string dialect;  // with Answered
    unsigned pingMs = 0;  // with Answered
    // The answer came after a repeat and cannot tell which request it answers.
    bool pingUnsure = false;
    // Without an answer now: when the server last answered, as the page says it, or empty.
    std::string lastAnswered = {};
    ServerFacts facts;                // with Answered
    std::vector<PlayerInfo> players;  // with Answered: the first kMaxKeptPlayers listed
};

// A table row lists at most this many players; the rest are counted.
inline constexpr std::size_t kMaxKeptPlayers = 64;

// The summary of an answer as a table row tells it, its players kept within kMaxKeptPlayers.
FavouriteStatus AnsweredStatus(const QueryResult& result, std::string dialect);

struct FavouriteRow {
    std::string fileName;  // the server file's name in the server directory
    ServerEntry entry;
    FavouriteStatus status;
    // "address:port" once known: rows naming one server share it, and count as one.
    std::string server;
    bool checked = false;  // the server file the check was asked for
};

// The checked server's own query, told as a favourite's state.
FavouriteState StateOf(QueryOutcome outcome);

// "no answer", "port closed"...
const char* StateWords(FavouriteState state);

// ", last answered 12 min ago" after a state of a server that answered before; else empty.
std::string LastAnsweredText(const FavouriteStatus& status);

// The order of every table of servers: servers where humans play, then those with bots only, then
// the other servers that answered, in each the joinable before the full, each by ping; then the
// rest in their order (for a stable sort).
bool ListedBefore(const FavouriteStatus& a, const FavouriteStatus& b);

void SortFavourites(std::vector<FavouriteRow>& rows);

// For each row naming a server another row names too, the row that holds the answer: the checked
// server's own, or else the first.
std::vector<std::optional<std::size_t>> RowsHoldingAnswers(const std::vector<FavouriteRow>& rows);

// "N of M servers answered, P players": each server (address and port) and its players (humans)
// once.
std::string AnsweredLine(const std::vector<FavouriteRow>& rows);

// "Favourites: N of M answered", for the status window while the check runs.
std::string FavouritesProgress(std::size_t answered, std::size_t total);

// Every line ends in CR LF; every text from a file or a server is HTML-escaped, and a server's
// through the game text mapping first. Long texts are cut for the table.
class FavouritesTableText {
public:
    // The server directory ends in a backslash.
    FavouritesTableText(std::string_view serverDir, TextConversion ansiToUtf8);

    // The summing-up line and the table of the rows in their order. `leftOut` server files were
    // not asked at all. Rows that would take the text past `maxBytes` are left out, and the text
    // says how many.
    std::string Text(const std::vector<FavouriteRow>& rows, std::size_t leftOut,
                     std::size_t maxBytes) const;

private:
    // The row numbered `number` (from 1); with `holder`, the row numbered `holderNumber` that
    // holds its server's answer.
    std::string Row(const FavouriteRow& row, std::size_t number, const FavouriteRow* holder,
                    std::size_t holderNumber) const;

    std::string serverDir_;  // escaped
    TextConversion ansiToUtf8_;
};

}  // namespace tarnel
