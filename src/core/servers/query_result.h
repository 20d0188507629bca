// What a query of a server found out, and the one-line summary and the sentences that tell it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/servers/query_protocol.h"

namespace tarnel {

// The three families of servers, told apart by their answers.
enum class Dialect {
    Unknown,
    NetQuake,    // connection-control queries
    DarkPlaces,  // "getstatus", as DarkPlaces and FTE answer it
    QuakeWorld,  // the connectionless "status"
};

// "NetQuake", "DarkPlaces", "QuakeWorld"; empty for Unknown.
const char* DialectName(Dialect dialect);

// Whatever a server sends: each name or value is cut at kMaxDetailText bytes, and players and
// rules are kept while all of them together (each counted with kDetailOverhead more, for the page
// around it) stay within kMaxDetailBytes; then the check stops asking.
inline constexpr std::size_t kMaxDetailText = 1024;
inline constexpr std::size_t kMaxDetailBytes = 256 * 1024;
inline constexpr std::size_t kDetailOverhead = 64;

enum class QueryOutcome {
    Answered,
    NoAnswer,
    PortClosed,
    UnknownHost,
    NetworkUnreachable,
    NetworkFailed,
    Unreadable,       // replies came, but none could be read
    BadPort,          // nothing was sent
    NotResolved,      // the host name was still being resolved when the time was up
    ResolveTryLater,  // the name service could not be asked now (offline)
};

// What an answer tells of the game on the server, beside its summary.
struct ServerFacts {
    std::string mod;     // the game dir or mod, as reported
    std::string mode;    // "duel", "4on4", "ffa"...; empty where the server does not say
    std::string engine;  // "FTE", "darkplaces", "mvdsv"; empty where not known
    int humans = 0;
    int bots = 0;
    int spectators = 0;
};

struct QueryResult {
    QueryOutcome outcome = QueryOutcome::NoAnswer;
    std::string address;                 // the numeric address asked, once the host is resolved
    Dialect dialect = Dialect::Unknown;  // with Answered
    ServerInfo server;                   // with Answered
    unsigned pingMs = 0;                 // from the request last sent before the answer
    // The answer came after the request was repeated: it may answer the first one, sent this
    // long before it.
    std::optional<unsigned> pingFromFirstMs;
    std::vector<PlayerInfo> players;
    bool playersComplete = false;  // as many players listed as the server reported
    bool playersNotSent = false;   // the answer counts the players without listing them
    std::vector<RuleInfo> rules;
    ServerFacts facts;           // with Answered; see server_facts.h
    bool rulesComplete = false;  // the server ended the list
    std::size_t detailBytes = 0;
    bool detailsCut = false;  // the bounds above were reached
};

// Cuts a text from a server at kMaxDetailText bytes; true when it was longer.
bool CutDetailText(std::string& text);

// Adds a player or rule within the bounds, its texts cut; false (and detailsCut) when the bounds
// are reached and it was left out.
bool AddPlayer(QueryResult& result, PlayerInfo player);
bool AddRule(QueryResult& result, RuleInfo rule);

// The port of a server file: digits only, 1 to 65535.
std::optional<std::uint16_t> ParsePort(std::string_view text);

// "Checking <host>:<port>.."
std::string CheckingStatus(std::string_view host, std::string_view port);

// "<map>, <players>/<max> players, <ping> ms" when answered, else the failure's short form
// ("No answer from <host>:<port>").
std::string SummaryStatus(const QueryResult& result, std::string_view host, std::string_view port);

// One sentence for a failed check, plain text (the page escapes it).
std::string FailureSentence(const QueryResult& result, std::string_view host,
                            std::string_view port);

}  // namespace tarnel
