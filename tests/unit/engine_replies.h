// Summary answers built the way each engine builds them, packet by packet, for the tests of the
// check and of the sweep: given a request, the packets the engine sends back.
#pragma once
#include <string>
#include <vector>

namespace tarnel {

inline const std::string kFourFF = "\xFF\xFF\xFF\xFF";

// mvdsv answers "status" through a buffer it sends as a packet whenever the next line would not
// fit: each packet is "n" and whole lines, at most 1,340 bytes with its header.
inline std::vector<std::string> MvdsvStatus(int players) {
    constexpr std::size_t kMaxPacket = 1340;
    std::vector<std::string> lines = {
        "\\maxfps\\77\\pm_ktjump\\1\\*version\\MVDSV 0.36\\*z_ext\\511\\maxclients\\32"
        "\\maxspectators\\8\\deathmatch\\1\\teamplay\\0\\timelimit\\20\\fraglimit\\0"
        "\\watervis\\0\\sv_antilag\\2\\hostname\\Stand-in mvdsv\\map\\dm3\n"};
    for (int i = 0; i < players; ++i) {
        lines.push_back(std::to_string(i + 1) + " " + std::to_string(3 * i) + " 12 " +
                        std::to_string(25 + i) + " \"a rather long player name " +
                        std::to_string(i) + "\" \"base\" 4 13\n");
    }
    std::vector<std::string> packets;
    std::string buffer;
    for (const std::string& line : lines) {
        if (kFourFF.size() + 1 + buffer.size() + line.size() > kMaxPacket) {
            packets.push_back(kFourFF + "n" + buffer);
            buffer.clear();
        }
        buffer += line;
    }
    packets.push_back(kFourFF + "n" + buffer);
    return packets;
}

// The challenge a "getstatus" request carries.
inline std::string ChallengeOf(const std::string& request) {
    const std::size_t at = request.find("getstatus ");
    return at == std::string::npos ? std::string() : request.substr(at + 10);
}

// darkplaces, when its players do not fit: the summary alone, the players counted.
inline std::string DarkPlacesInfoResponse(const std::string& challenge) {
    return kFourFF +
           "infoResponse\n\\gamename\\DarkPlaces-Quake\\modname\\id1\\protocol\\3\\clients\\32"
           "\\bots\\0\\sv_maxclients\\32\\mapname\\e1m1\\hostname\\Full house\\challenge\\" +
           challenge;
}

// FTE: no challenge echoed, and player lines of frags, ping, team and name.
inline std::string FteStatusResponse() {
    return kFourFF +
           "statusResponse\n\\hostname\\FTE stand-in\\mapname\\e2m3\\sv_maxclients\\16"
           "\\deathmatch\\1\n12 40 \"red\" \"Ranger\"\n5 80 \"blue\" \"Wizard\"\n";
}

// darkplaces running a game that writes its own status text where the frags would be.
inline std::string DarkPlacesQcStatusResponse(const std::string& challenge) {
    return kFourFF +
           "statusResponse\n\\gamename\\Xonotic\\qcstatus\\dm:0.8.2:P0:M\\hostname\\DP qc"
           "\\mapname\\dm6\\sv_maxclients\\8\\challenge\\" +
           challenge + "\n7:1:ready 33 \"Ranger\" 1\n-666:spectator 0 \"Watcher\" 0\n";
}

}  // namespace tarnel
