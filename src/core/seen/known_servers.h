// What the program last heard of each server it asked or launched, kept between runs in one text
// file: a line per server, merged with what another run wrote meanwhile, and bounded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

inline constexpr const char* kKnownServersFile = "tnseen.txt";
// The latest servers only, and the file within 2 MB.
inline constexpr std::size_t kMaxKnownServers = 8192;
inline constexpr std::size_t kMaxKnownBytes = 2 * 1024 * 1024;
// One server's texts are cut to these, so that no server takes the room of hundreds of others.
inline constexpr std::size_t kMaxKnownText = 256;
inline constexpr std::size_t kMaxKnownPlayers = 256;

struct KnownServer {
    std::string server;           // "address:port": the server, and the key of its line
    std::int64_t answeredAt = 0;  // seconds since 1970 (UTC); 0: never answered
    std::int64_t launchedAt = 0;  // the same; 0: never launched
    std::string name;             // the texts as the server sent them, the game's 8-bit bytes
    std::string map;
    std::string mod;
    std::string mode;
    int players = 0;
    int maxPlayers = 0;
    std::vector<std::string> playerNames;
};

// The later of its answer and its launch.
std::int64_t LastHeardOf(const KnownServer& known);

// The whole file's text. Servers heard of last come first; past kMaxKnownServers, or where the
// text would pass kMaxKnownBytes, the ones heard of longest ago are left out. Texts are cut to
// the bounds above.
std::string KnownServersText(std::vector<KnownServer> servers);

// The servers of a file's text. A line that is not one of ours (a file edited by hand, cut short
// by a full disk) is skipped, and the others are kept.
std::vector<KnownServer> ReadKnownServers(std::string_view text);

// Adds what a run learnt to what is kept: for each server the later answer and the later launch
// win, whichever run they came from (a tie goes to `fresh`); a server only one side knows is kept.
void MergeKnownServers(std::vector<KnownServer>& kept, const std::vector<KnownServer>& fresh);

// "just now", "12 min ago", "5 h ago", "3 days ago"; "just now" for a time after `now` too.
std::string AgeText(std::int64_t now, std::int64_t then);

}  // namespace tarnel
