// The built taxi program run as a player or a script would: the prefs command, bad arguments,
// headless runs and scripts, the autopilot through every level, and broken asset files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Program.h"
#include "support/TempFolder.h"
#include "support/WasmSkip.h"

using testsupport::Outcome;
using testsupport::ReadFile;

class ProgramTest : public testing::Test {
protected:
    void SetUp() override { TAXI_SKIP_IN_WASM("other processes: the test runs the program"); }
    // Runs the program with `args`, standard output and error captured.
    Outcome Taxi(const std::vector<std::string>& args) {
        return testsupport::RunProgram(TAXI_BINARY, args, folder.Path());
    }
    Outcome Prefs(std::vector<std::string> args) {
        args.insert(args.begin(), {"prefs", "--prefs", prefs});
        return Taxi(args);
    }

    testsupport::TempFolder folder;
    std::string prefs = folder.File("data/prefs.sqlite");
};

const std::string kSqlText = "x'); DROP TABLE prefs;--";

TEST_F(ProgramTest, PrefsSetGetAndListRoundTrip) {
    EXPECT_EQ(Prefs({"set", "GameCoins", "int", "-50"}).status, 0);
    EXPECT_EQ(Prefs({"set", "sfxVolume", "float", "0.1"}).status, 0);
    EXPECT_EQ(Prefs({"set", "ProfileName", "string", kSqlText}).status, 0);
    EXPECT_EQ(Prefs({"set", "GameCoins", "int", "150"}).status, 0);

    Outcome get = Prefs({"get", "ProfileName"});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, kSqlText + "\n");
    Outcome list = Prefs({"list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "GameCoins int 150\nProfileName string " + kSqlText +
                            "\nsfxVolume float 0.100000001\n");
    EXPECT_EQ(list.err, "");

    Outcome absent = Prefs({"get", "Gamecoins"});
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.out, "");
    EXPECT_NE(absent.err.find("Gamecoins"), std::string::npos) << absent.err;
}

TEST_F(ProgramTest, PrefsSetRefusesBadValuesAndWritesNothing) {
    ASSERT_EQ(Prefs({"set", "GameCoins", "int", "5"}).status, 0);
    const std::pair<const char*, const char*> bad[] = {
        {"int", "abc"}, {"int", "2147483648"}, {"float", "1.5x"}, {"float", "nan"}, {"float", "inf"}};
    for (const auto& [kind, value] : bad) {
        Outcome run = Prefs({"set", "sfxVolume", kind, value});
        EXPECT_EQ(run.status, 2) << kind << " " << value;
        EXPECT_NE(run.err.find(std::string("\"") + value + "\""), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(kind), std::string::npos) << run.err;
    }
    // The kind the game keeps under a key it knows: another would read as absent (0 coins).
    const std::pair<const char*, const char*> otherKind[] = {
        {"GameCoins", "string"}, {"GameCoins", "float"}, {"ProfileName", "int"}};
    for (const auto& [key, kind] : otherKind) {
        Outcome run = Prefs({"set", key, kind, "1"});
        EXPECT_EQ(run.status, 2) << key << " " << kind;
        EXPECT_NE(run.err.find(std::string("the game keeps ") + key), std::string::npos) << run.err;
    }
    EXPECT_EQ(Prefs({"list"}).out, "GameCoins int 5\n");
}

TEST_F(ProgramTest, BadArgumentsPrintTheUsageAndExitWith2) {
    const std::vector<std::vector<std::string>> lines = {
        {"--bogus"}, {"--headless", "--frames"}, {"--headless", "--seed", "x"}, {"prefs", "frob"}};
    for (const std::vector<std::string>& line : lines) {
        Outcome run = Taxi(line);
        EXPECT_EQ(run.status, 2) << line[0];
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    Outcome help = Taxi({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage:"), std::string::npos);
}

TEST_F(ProgramTest, HeadlessRunsTheFramesAndExits) {
    Outcome run = Taxi({"--headless", "--frames", "10", "--seed", "7", "--prefs", prefs, "--log",
                    folder.File("run.log"), "--demo"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("ran 10 frames"), std::string::npos) << run.out;
}

TEST_F(ProgramTest, ABadScriptIsRefusedBeforeAnythingRuns) {
    std::string script = folder.File("bad.txt");
    ASSERT_TRUE(testsupport::WriteFile(script, "wait 1\nwait soon\n"));
    Outcome bad = Taxi({"--headless", "--script", script, "--prefs", prefs});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find(script + ":2: wait needs a number"), std::string::npos) << bad.err;
    Outcome missing = Taxi({"--headless", "--script", folder.File("none.txt"), "--prefs", prefs});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.txt"), std::string::npos) << missing.err;
    std::string huge = folder.File("huge.txt");
    ASSERT_TRUE(testsupport::WriteFile(huge, std::string(3 << 20, '#')));
    Outcome big = Taxi({"--headless", "--script", huge, "--prefs", prefs});
    EXPECT_EQ(big.status, 2);
    EXPECT_NE(big.err.find(huge + ": a script may hold at most 1048576 bytes"), std::string::npos) << big.err;
    EXPECT_FALSE(std::filesystem::exists(folder.File("data"))) << "a bad script created a store";
}

namespace {

int CountLines(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

TEST_F(ProgramTest, TheAutopilotCompletesAllEighteenLevelsFromAFreshStore) {
    Outcome run = Taxi({"--headless", "--autoplay", "--levels", "18", "--seed", "1", "--prefs", prefs,
                        "--log", folder.File("autoplay.log"), "--analytics", folder.File("events.jsonl")});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(CountLines(run.out, ": completed,"), 18) << run.out;
    EXPECT_NE(run.out.find("level 0: completed, coins 0 -> "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("level 17: completed"), std::string::npos) << run.out;
    // Every interstitial the levels showed reports its close to the ad manager, also the one
    // the manager replaced right after showing it.
    const std::string adLog = testsupport::ReadFile(folder.File("autoplay.log"));
    const int opened = CountLines(adLog, "HandleOnAdOpened_int event received");
    EXPECT_GE(opened, 18) << "one interstitial per completed level at least";
    EXPECT_EQ(CountLines(adLog, "HandleOnAdClosed_int event received"), opened);
    // The event log holds each level's start and completion with its number, and no failure
    // (level 4 starts twice: the first time it opens the cut-scene and is loaded again after).
    const std::string events = testsupport::ReadFile(folder.File("events.jsonl"));
    for (int level = 0; level < 18; ++level) {
        const std::string n = std::to_string(level), next = std::to_string(level + 1);
        EXPECT_EQ(CountLines(events, "\"event\":\"LevelStart\",\"fields\":{\"levelID\":" + n + "}"),
                  level == 4 ? 2 : 1) << n;
        EXPECT_EQ(CountLines(events, "\"event\":\"LevelUp\",\"fields\":{\"levelID\":" + next + "}"), 1) << next;
    }
    EXPECT_EQ(CountLines(events, "LevelFailed"), 0);
    EXPECT_EQ(CountLines(events, "\n"), CountLines(events, "{\"car\":\"Yellow Cab\""))
        << "one JSON object a line, each with the car\n" << events;
    std::string list = Prefs({"list"}).out;
    for (const char* line : {"UnlockedLevels int 6\n", "QuestOverAllId int 18\n", "WinStreak_Global int 18\n",
                             "FirstsceneCheck int 1\n"})
        EXPECT_NE(list.find(line), std::string::npos) << line << " missing from\n" << list;
}

TEST_F(ProgramTest, UnbeltedThroughATrophyCheckpointThePursuitWrecksTheTaxi) {
    ASSERT_EQ(Prefs({"set", "UnlockedLevels", "int", "3"}).status, 0);
    std::string log = folder.File("unbelted.log");
    Outcome run = Taxi({"--headless", "--autoplay", "--unbelted", "--seed", "1", "--prefs", prefs, "--log", log});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    // The fine, and no completion reward: the third ram ends the run.
    EXPECT_NE(run.out.find("level 3: failed, coins 0 -> -200"), std::string::npos) << run.out;
    std::string lines = ReadFile(log);
    EXPECT_NE(lines.find("Level Failed Car Destroyed"), std::string::npos);
    EXPECT_EQ(Prefs({"get", "UnlockedLevels"}).out, "3\n");
    EXPECT_EQ(Prefs({"get", "WinStreak_Global"}).out, "0\n");
}

TEST_F(ProgramTest, ABrokenAssetFileStopsTheProgramWithItsNameAndField) {
    const std::string assets = std::string(TAXI_SOURCE_DIR) + "/assets";
    const std::string bad = std::string(TAXI_SOURCE_DIR) + "/tests/content/bad";
    struct Case {
        const char* file;     // replaced in a copy of the assets
        const char* brokenBy;  // from tests/content/bad; none: the file is removed
        const char* message;
    };
    const Case cases[] = {
        {"levels/Level2.json", "level_zone_short.json", "Level2.json: passengers[1]: has no drop-off zone left"},
        {"levels/Level2.json", "level_syntax.json", "Level2.json: dropZones[1].walkPoint.side: not valid JSON"},
        {"cars.json", "cars_missing_tuning.json", "cars.json: cars[0].tuning: missing"},
        {"levels/Level17.json", nullptr, "Level17.json: cannot be read"},
        {"city.json", "city_road_overflow.json", "city.json: roadWidth: number overflow parsing '1e999'"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string copy = folder.File("assets" + std::to_string(n++));
        ASSERT_EQ(std::system(("cp -r '" + assets + "' '" + copy + "'").c_str()), 0);
        std::string target = copy + "/" + c.file;
        if (c.brokenBy) ASSERT_EQ(std::system(("cp '" + bad + "/" + c.brokenBy + "' '" + target + "'").c_str()), 0);
        else ASSERT_EQ(std::remove(target.c_str()), 0);
        Outcome run = Taxi({"--headless", "--autoplay", "--assets", copy, "--prefs", prefs});
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder.File("data"))) << "a bad asset created a store";
    }
}

// Values an old or edited store may hold that the game cannot use as they are: each level is
// still played, with the nearest usable level or car and a log line, and sums stop at the
// int limits instead of overflowing. A stored value changes only when the game writes it.
TEST_F(ProgramTest, StoredValuesOutsideWhatTheGameUsesArePlayedAsTheNearestUsable) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> stored;
        const char* played;   // the summary line's start
        const char* logLine;  // "" when no mend is logged
        std::vector<std::pair<const char*, const char*>> after;
    };
    const char* kMax = "2147483647";
    const Case cases[] = {
        {{{"UnlockedLevels", "-5"}}, "level 0: completed", "stored level -5 is outside 0 to 17; level 0 is played",
         {{"UnlockedLevels", "1"}}},
        {{{"UnlockedLevels", kMax}}, "level 17: completed", "stored level 2147483647 is outside 0 to 17; level 17 is played",
         {{"UnlockedLevels", "6"}}},
        {{{"UnlockedLevels", "20"}}, "level 17: completed", "stored level 20 is outside", {{"UnlockedLevels", "6"}}},
        {{{"PlayerID", kMax}}, "level 0: completed", "stored car 2147483647 is outside players 0 to 4; car 4 is placed",
         {{"PlayerID", kMax}}},
        {{{"PlayerID", "-1"}}, "level 0: completed", "stored car -1 is outside players 0 to 4; car 0 is placed",
         {{"PlayerID", "-1"}}},
        // Level 1 has a checkpoint: belted it pays 200, unbelted it fines 200.
        {{{"UnlockedLevels", "1"}, {"GameCoins", "2147483600"}}, "level 1: completed", "", {{"GameCoins", kMax}}},
        {{{"UnlockedLevels", "1"}, {"QuestOverAllId", kMax}, {"WinStreak_Global", kMax}, {"WinStreak_Local", kMax},
          {"XP", kMax}, {"QuestCoins", kMax}},
         "level 1: completed", "",
         {{"QuestOverAllId", kMax}, {"WinStreak_Global", kMax}, {"WinStreak_Local", kMax}, {"XP", kMax}, {"QuestCoins", kMax}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        prefs = folder.File("store" + std::to_string(n++) + "/prefs.sqlite");
        for (const auto& [key, value] : c.stored) ASSERT_EQ(Prefs({"set", key, "int", value}).status, 0) << key;
        std::vector<std::string> args = {"--headless", "--autoplay", "--seed", "1", "--ads", "off",
                                         "--prefs", prefs, "--log", prefs + ".log"};
        Outcome run = Taxi(args);
        SCOPED_TRACE(c.stored[0].first + std::string(" ") + c.stored[0].second);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.out.rfind(c.played, 0), 0u) << run.out;
        const std::string log = ReadFile(prefs + ".log");
        if (*c.logLine) {  // once for each level load that reads the value
            EXPECT_GE(CountLines(log, c.logLine), 1) << log.substr(0, 2000);
            EXPECT_LE(CountLines(log, c.logLine), CountLines(log, "Level Id: "));
        }
        for (const auto& [key, value] : c.after) EXPECT_EQ(Prefs({"get", key}).out, value + std::string("\n")) << key;
    }
}

// A fine near the lower int limit stops at it: the balance after is the limit plus what the
// level paid (a fare of 200 and golden coins of 900 to 1199), where an overflowing fine would
// have wrapped to a large balance.
TEST_F(ProgramTest, AFineNearTheLowerIntLimitStopsAtIt) {
    ASSERT_EQ(Prefs({"set", "UnlockedLevels", "int", "1"}).status, 0);
    ASSERT_EQ(Prefs({"set", "GameCoins", "int", "-2147483600"}).status, 0);
    Outcome run = Taxi({"--headless", "--autoplay", "--unbelted", "--seed", "1", "--ads", "off", "--prefs", prefs,
                        "--log", folder.File("log")});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const long long coins = std::stoll(Prefs({"get", "GameCoins"}).out);
    EXPECT_GE(coins, -2147483648LL + 200 + 900);
    EXPECT_LE(coins, -2147483648LL + 200 + 1199);
}
