// The masters setting; see masters_setting.h.
#include "core/servers/masters_setting.h"

#include <algorithm>

#include "core/startup/server_link.h"
#include "core/text/text.h"

namespace tarnel {

namespace {

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) <= ' ') {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < text.size() && static_cast<unsigned char>(text[end]) > ' ') {
            ++end;
        }
        words.emplace_back(text.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

std::optional<MasterAddress> ReadMaster(std::string_view word, MasterKind kind) {
    const std::size_t colon = word.rfind(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::string> host = LinkHost(word.substr(0, colon));
    const std::string_view port = word.substr(colon + 1);
    // Plain decimal, as a link writes it.
    const std::optional<std::uint16_t> number =
        port.empty() || port[0] == '0' ? std::nullopt : LinkPort(port);
    if (!host || !number) {
        return std::nullopt;
    }
    return MasterAddress{kind, *host, *number};
}

bool IsGameName(std::string_view name) {
    if (name.empty() || name.size() > kMaxGameName) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == '_';
    });
}

void LeaveOut(MastersSetting& setting, LeftOutReason reason, const char* key,
              const std::string& word) {
    LeftOutEntries& entries = setting.leftOut[std::size_t(reason)];
    if (entries.named.size() < kNamedLeftOut) {
        entries.named.push_back(std::string(key) + "=" + word);
    }
    ++entries.count;
}

bool SameMaster(const MasterAddress& a, const MasterAddress& b) {
    return a.kind == b.kind && a.port == b.port && UpcaseText(a.host) == UpcaseText(b.host);
}

void ReadMasters(const std::optional<std::string>& value, const char* fallback, MasterKind kind,
                 const char* key, MastersSetting& setting) {
    for (const std::string& word : Words(value ? *value : fallback)) {
        const std::optional<MasterAddress> master = ReadMaster(word, kind);
        if (!master) {
            LeaveOut(setting, LeftOutReason::NotAnEntry, key, word);
            continue;
        }
        const auto same = [&](const MasterAddress& known) { return SameMaster(known, *master); };
        if (std::any_of(setting.masters.begin(), setting.masters.end(), same)) {
            continue;
        }
        if (setting.masters.size() == kMaxMasters) {
            LeaveOut(setting, LeftOutReason::PastMasters, key, word);
            continue;
        }
        setting.masters.push_back(*master);
    }
}

}  // namespace

const char* MasterKindName(MasterKind kind) {
    return kind == MasterKind::QuakeWorld ? "QuakeWorld" : "DarkPlaces";
}

MastersSetting ReadMastersSetting(const std::optional<std::string>& quakeWorld,
                                  const std::optional<std::string>& darkPlaces,
                                  const std::optional<std::string>& games) {
    MastersSetting setting;
    ReadMasters(quakeWorld, kDefaultQuakeWorldMasters, MasterKind::QuakeWorld,
                kQuakeWorldMastersKey, setting);
    ReadMasters(darkPlaces, kDefaultDarkPlacesMasters, MasterKind::DarkPlaces,
                kDarkPlacesMastersKey, setting);
    for (const std::string& game : Words(games ? *games : kDefaultDarkPlacesGames)) {
        if (!IsGameName(game)) {
            LeaveOut(setting, LeftOutReason::NotAnEntry, kDarkPlacesGamesKey, game);
        } else if (std::find(setting.games.begin(), setting.games.end(), game) !=
                   setting.games.end()) {
            continue;
        } else if (setting.games.size() == kMaxGames) {
            LeaveOut(setting, LeftOutReason::PastGames, kDarkPlacesGamesKey, game);
        } else {
            setting.games.push_back(game);
        }
    }
    return setting;
}

}  // namespace tarnel
