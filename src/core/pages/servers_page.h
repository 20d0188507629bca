// The page of every server the master servers list: what each master answered, then one table of
// the servers, each with what it answered or why it did not, and links to join or check it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/pages/favourites_table.h"
#include "core/servers/found_servers.h"
#include "core/servers/masters_setting.h"

namespace tarnel {

inline constexpr const char* kServersPageName = "servers.html";
inline constexpr const char* kFindLink = "tarnel://find";

enum class MasterState {
    Listed,      // at least one list packet came
    NoAnswer,    // nothing came within the time
    Unreadable,  // packets came, none of them a list
    UnknownHost,
    NotResolved,      // the name was still being looked up when the time was up
    NameServiceDown,  // the name service could not be reached
    PortClosed,
    NetworkUnreachable,
    Failed,      // the system refused otherwise
    SameMaster,  // found at the address and port of another master of the setting
};

struct MasterRow {
    MasterAddress master;
    std::string address;  // the numeric address asked, when the name was found
    std::string sameAs;   // with SameMaster: the other master, as the setting names it
    MasterState state = MasterState::NoAnswer;
    MasterCounts counts;
};

struct FoundRow {
    MasterEntry where;
    MasterKind kind = MasterKind::QuakeWorld;  // of the master that listed it first
    bool saved = false;                        // a server file of the server directory names it
    FavouriteStatus status;
};

// "Asking 6 master servers.."
std::string AskingMastersStatus(std::size_t masters);
// "Servers: 412 of 980 answered"
std::string FindProgress(std::size_t answered, std::size_t total);

// Servers with players first, then the other servers that answered, each by ping; then the rest
// in the masters' order.
void SortFound(std::vector<FoundRow>& rows);

struct ServersPageInput {
    std::vector<MasterRow> masters;
    std::array<LeftOutEntries, kLeftOutReasons> leftOut;  // of the setting, by LeftOutReason
    std::vector<FoundRow> servers;                        // in the page's order
    std::string_view date;
    std::string_view time;
    std::string_view top = {};  // the friends playing now and the filter bar
};

// Every line ends in CR LF; every text from the settings, a master or a server is HTML-escaped,
// a server's through the game text mapping first. Rows that would take the page past `maxBytes`
// are left out, and the page says how many.
std::string ServersPageText(const ServersPageInput& input, std::size_t maxBytes);

}  // namespace tarnel
