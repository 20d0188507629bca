// The master servers a find asks: the [Masters] section of the settings file, read only, with the
// public masters where a key is absent.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

inline constexpr const char* kMastersSection = "Masters";
inline constexpr const char* kQuakeWorldMastersKey = "QuakeWorld";
inline constexpr const char* kDarkPlacesMastersKey = "DarkPlaces";
inline constexpr const char* kDarkPlacesGamesKey = "DarkPlacesGames";

inline constexpr const char* kDefaultQuakeWorldMasters =
    "master.quakeworld.nu:27000 master.quakeservers.net:27000 qwmaster.ocrana.de:27000 "
    "qwmaster.fodquake.net:27000";
inline constexpr const char* kDefaultDarkPlacesMasters =
    "dpmaster.deathmask.net:27950 dpmaster.tchr.no:27950 master.frag-net.com:27950";
inline constexpr const char* kDefaultDarkPlacesGames = "DarkPlaces-Quake FTE-Quake";

// Beyond these a setting is a mistake, not a wish: the rest is named and left out.
inline constexpr std::size_t kMaxMasters = 32;
inline constexpr std::size_t kMaxGames = 8;
inline constexpr std::size_t kMaxGameName = 64;

enum class MasterKind { QuakeWorld, DarkPlaces };

// "QuakeWorld", "DarkPlaces".
const char* MasterKindName(MasterKind kind);

struct MasterAddress {
    MasterKind kind = MasterKind::QuakeWorld;
    std::string host;  // a host name or a dotted IPv4 address
    std::uint16_t port = 0;
};

// Why an entry of the setting was left out.
enum class LeftOutReason { NotAnEntry, PastMasters, PastGames };
inline constexpr std::size_t kLeftOutReasons = 3;
// A setting of any length is named in a few words: the first entries, and how many in all.
inline constexpr std::size_t kNamedLeftOut = 5;

struct LeftOutEntries {
    std::vector<std::string> named;  // "Key=entry", as written, at most kNamedLeftOut
    std::size_t count = 0;
};

struct MastersSetting {
    std::vector<MasterAddress> masters;                   // QuakeWorld ones first, each once
    std::vector<std::string> games;                       // asked of every DarkPlaces master
    std::array<LeftOutEntries, kLeftOutReasons> leftOut;  // by LeftOutReason

    const LeftOutEntries& LeftOut(LeftOutReason reason) const {
        return leftOut[std::size_t(reason)];
    }
};

// Each value is blank-separated; nothing for a key that is absent. A master is HOST:PORT (HOST as a
// server link takes it, PORT 1 to 65535); a game name letters, digits and ".-_".
MastersSetting ReadMastersSetting(const std::optional<std::string>& quakeWorld,
                                  const std::optional<std::string>& darkPlaces,
                                  const std::optional<std::string>& games);

}  // namespace tarnel
