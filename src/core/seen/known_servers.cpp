// The known servers' file: one header line, then a line per server of tab-separated fields, every
// byte that could end a field or a line written as "\xHH".
#include "core/seen/known_servers.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <utility>

namespace tarnel {

namespace {

constexpr std::string_view kHeader = "tarnel known servers 1";
constexpr const char* kLineEnd = "\r\n";
constexpr char kFieldEnd = '\t';
// server, answered, launched, players, max, name, map, mod, mode; then the players' names.
constexpr std::size_t kFixedFields = 9;

bool Escaped(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == '\\';
}

void AddEscaped(std::string& line, std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    for (const char c : text.substr(0, kMaxKnownText)) {
        const auto byte = static_cast<unsigned char>(c);
        if (Escaped(byte)) {
            line += "\\x";
            line += kHex[byte >> 4];
            line += kHex[byte & 15];
        } else {
            line += c;
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool Unescape(std::string_view field, std::string& text) {
    text.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        if (i + 3 >= field.size()) {
            return false;
        }
        const int high = HexDigit(field[i + 2]);
        const int low = HexDigit(field[i + 3]);
        if (field[i + 1] != 'x' || high < 0 || low < 0) {
            return false;
        }
        text += char(high * 16 + low);
        i += 3;
    }
    return true;
}

template <class Number>
bool ReadNumber(std::string_view field, Number& number) {
    const char* end = field.data() + field.size();
    const auto got = std::from_chars(field.data(), end, number);
    return !field.empty() && got.ec == std::errc() && got.ptr == end && number >= 0;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t end = line.find(kFieldEnd);
        fields.push_back(line.substr(0, end));
        if (end == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(end + 1);
    }
}

bool ReadLine(std::string_view line, KnownServer& known) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() < kFixedFields || fields[0].empty() ||
        !ReadNumber(fields[1], known.answeredAt) || !ReadNumber(fields[2], known.launchedAt) ||
        !ReadNumber(fields[3], known.players) || !ReadNumber(fields[4], known.maxPlayers)) {
        return false;
    }
    std::string* texts[] = {&known.server, &known.name, &known.map, &known.mod, &known.mode};
    const std::size_t at[] = {0, 5, 6, 7, 8};
    for (std::size_t i = 0; i < 5; ++i) {
        if (!Unescape(fields[at[i]], *texts[i])) {
            return false;
        }
    }
    for (std::size_t i = kFixedFields; i < fields.size(); ++i) {
        std::string name;
        if (!Unescape(fields[i], name)) {
            return false;
        }
        known.playerNames.push_back(std::move(name));
    }
    return true;
}

std::string Line(const KnownServer& known) {
    std::string line;
    AddEscaped(line, known.server);
    for (const std::int64_t number :
         {known.answeredAt, known.launchedAt, std::int64_t(known.players),
          std::int64_t(known.maxPlayers)}) {
        line += kFieldEnd;
        line += std::to_string(std::max<std::int64_t>(number, 0));
    }
    for (const std::string* text : {&known.name, &known.map, &known.mod, &known.mode}) {
        line += kFieldEnd;
        AddEscaped(line, *text);
    }
    const std::size_t names = std::min(known.playerNames.size(), kMaxKnownPlayers);
    for (std::size_t i = 0; i < names; ++i) {
        line += kFieldEnd;
        AddEscaped(line, known.playerNames[i]);
    }
    line += kLineEnd;
    return line;
}

void TakeAnswer(KnownServer& to, const KnownServer& from) {
    const std::int64_t launchedAt = to.launchedAt;
    to = from;
    to.launchedAt = launchedAt;
}

}  // namespace

std::int64_t LastHeardOf(const KnownServer& known) {
    return std::max(known.answeredAt, known.launchedAt);
}

std::string KnownServersText(std::vector<KnownServer> servers) {
    std::stable_sort(
        servers.begin(), servers.end(),
        [](const KnownServer& a, const KnownServer& b) { return LastHeardOf(a) > LastHeardOf(b); });
    std::string text(kHeader);
    text += kLineEnd;
    std::size_t kept = 0;
    for (const KnownServer& known : servers) {
        if (kept == kMaxKnownServers) {
            break;
        }
        const std::string line = Line(known);
        if (text.size() + line.size() > kMaxKnownBytes) {
            break;
        }
        text += line;
        ++kept;
    }
    return text;
}

std::vector<KnownServer> ReadKnownServers(std::string_view text) {
    std::vector<KnownServer> servers;
    bool first = true;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (std::exchange(first, false) && line == kHeader) {
            continue;
        }
        KnownServer known;
        if (servers.size() < kMaxKnownServers && ReadLine(line, known)) {
            servers.push_back(std::move(known));
        }
    }
    return servers;
}

void MergeKnownServers(std::vector<KnownServer>& kept, const std::vector<KnownServer>& fresh) {
    std::unordered_map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        at.emplace(kept[i].server, i);
    }
    for (const KnownServer& known : fresh) {
        const auto found = at.find(known.server);
        if (found == at.end()) {
            at.emplace(known.server, kept.size());
            kept.push_back(known);
            continue;
        }
        KnownServer& old = kept[found->second];
        if (known.answeredAt >= old.answeredAt && known.answeredAt > 0) {
            TakeAnswer(old, known);
        }
        old.launchedAt = std::max(old.launchedAt, known.launchedAt);
    }
}

std::string AgeText(std::int64_t now, std::int64_t then) {
    const std::int64_t seconds = now - then;
    if (seconds < 60) {
        return "just now";
    }
    if (seconds < 3600) {
        return std::to_string(seconds / 60) + " min ago";
    }
    if (seconds < 48 * 3600) {
        return std::to_string(seconds / 3600) + " h ago";
    }
    return std::to_string(seconds / 86400) + " days ago";
}

}  // namespace tarnel
