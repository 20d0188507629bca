#include "core/servers/masters_setting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnel {
namespace {

std::vector<std::string> Shown(const MastersSetting& setting) {
    std::vector<std::string> shown;
    for (const MasterAddress& master : setting.masters) {
        shown.push_back(std::string(MasterKindName(master.kind)) + " " + master.host + ":" +
                        std::to_string(master.port));
    }
    return shown;
}

TEST(MastersSettingTest, AbsentKeysAskThePublicMastersAndEmptyOnesNone) {
    const MastersSetting defaults = ReadMastersSetting(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(
        Shown(defaults),
        (std::vector<std::string>{
            "QuakeWorld master.quakeworld.nu:27000", "QuakeWorld master.quakeservers.net:27000",
            "QuakeWorld qwmaster.ocrana.de:27000", "QuakeWorld qwmaster.fodquake.net:27000",
            "DarkPlaces dpmaster.deathmask.net:27950", "DarkPlaces dpmaster.tchr.no:27950",
            "DarkPlaces master.frag-net.com:27950"}));
    EXPECT_EQ(defaults.games, (std::vector<std::string>{"DarkPlaces-Quake", "FTE-Quake"}));
    for (const LeftOutEntries& leftOut : defaults.leftOut) {
        EXPECT_EQ(leftOut.count, 0u);
    }

    const MastersSetting none = ReadMastersSetting(std::string(), std::string(" "), std::nullopt);
    EXPECT_TRUE(none.masters.empty());

    const MastersSetting dpOnly =
        ReadMastersSetting(std::string(), std::string("127.0.0.1:27950"), std::string("Nexuiz"));
    EXPECT_EQ(Shown(dpOnly), (std::vector<std::string>{"DarkPlaces 127.0.0.1:27950"}));
    EXPECT_EQ(dpOnly.games, (std::vector<std::string>{"Nexuiz"}));
}

TEST(MastersSettingTest, MalformedEntriesAreNamedAndSkipped) {
    const MastersSetting setting = ReadMastersSetting(
        std::string("  127.0.0.1:27000\tqw.example.net:27001 nohost :27000 qw.example.net "
                    "qw.example.net:0 qw.example.net:65536 qw.example.net:027000 "
                    "bad_name.example:27000 1.2.3:27000 QW.EXAMPLE.NET:27001 [::1]:27000 "
                    "qw.example.net:27x"),
        std::string("dp.example:27950;"),
        std::string("DarkPlaces-Quake bad\"game FTE-Quake "
                    "DarkPlaces-Quake"));
    EXPECT_EQ(Shown(setting), (std::vector<std::string>{"QuakeWorld 127.0.0.1:27000",
                                                        "QuakeWorld qw.example.net:27001"}));
    EXPECT_EQ(setting.games, (std::vector<std::string>{"DarkPlaces-Quake", "FTE-Quake"}));
    // The first few are named, the rest counted.
    const LeftOutEntries& bad = setting.LeftOut(LeftOutReason::NotAnEntry);
    EXPECT_EQ(bad.named, (std::vector<std::string>{
                             "QuakeWorld=nohost", "QuakeWorld=:27000", "QuakeWorld=qw.example.net",
                             "QuakeWorld=qw.example.net:0", "QuakeWorld=qw.example.net:65536"}));
    EXPECT_EQ(bad.count, 12u);
    EXPECT_EQ(setting.LeftOut(LeftOutReason::PastMasters).count, 0u);
}

TEST(MastersSettingTest, ASettingCannotAskWithoutBound) {
    std::string many;
    for (int i = 1; i <= 40; ++i) {
        many += "10.0.0." + std::to_string(i) + ":27000 ";
    }
    std::string games;
    for (int i = 1; i <= 10; ++i) {
        games += "game" + std::to_string(i) + " ";
    }
    const MastersSetting setting = ReadMastersSetting(many, std::string("10.0.1.1:27950"), games);
    EXPECT_EQ(setting.masters.size(), kMaxMasters);
    EXPECT_EQ(setting.games.size(), kMaxGames);
    // What is past a bound is named with that bound, the DarkPlaces master among the masters.
    const LeftOutEntries& masters = setting.LeftOut(LeftOutReason::PastMasters);
    EXPECT_EQ(masters.count, 40 - kMaxMasters + 1);
    EXPECT_EQ(masters.named.front(), "QuakeWorld=10.0.0.33:27000");
    const LeftOutEntries& pastGames = setting.LeftOut(LeftOutReason::PastGames);
    EXPECT_EQ(pastGames.named,
              (std::vector<std::string>{"DarkPlacesGames=game9", "DarkPlacesGames=game10"}));
    EXPECT_EQ(setting.LeftOut(LeftOutReason::NotAnEntry).count, 0u);
    // A repeated master is no new one, past the bound or not.
    const MastersSetting again = ReadMastersSetting(many + "10.0.0.1:27000", std::string(), games);
    EXPECT_EQ(again.LeftOut(LeftOutReason::PastMasters).count, 40 - kMaxMasters);
}

TEST(MastersSettingTest, AHugeSettingKeepsAFewNamesAndItsCount) {
    std::string words;
    for (int i = 0; i < 300000; ++i) {
        words += "x" + std::to_string(i) + " ";
    }
    const MastersSetting setting = ReadMastersSetting(std::string(), words, std::nullopt);
    const LeftOutEntries& bad = setting.LeftOut(LeftOutReason::NotAnEntry);
    EXPECT_EQ(bad.count, 300000u);
    EXPECT_EQ(bad.named.size(), kNamedLeftOut);
    EXPECT_EQ(bad.named.back(), "DarkPlaces=x4");
}

}  // namespace
}  // namespace tarnel
