// The menu played headless from scripts that press controls by position as a player would,
// each from a fresh store: the first start, buying and driving a car, upgrading to the cap,
// claiming a task, profile and settings changes that outlive a restart, and the kinds of the
// keys written.
#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "data/StoredKind.h"
#include "support/Program.h"
#include "support/TempFolder.h"
#include "support/WasmSkip.h"

namespace {

using testsupport::Outcome;

class MenuFlowTest : public testing::Test {
protected:
    void SetUp() override { TAXI_SKIP_IN_WASM("other processes: the test runs the program"); }
    // Runs the program with `args`, standard output and error captured.
    Outcome Taxi(const std::vector<std::string>& args) {
        return testsupport::RunProgram(TAXI_BINARY, args, folder.Path());
    }
    // Plays tests/e2e/scripts/`name` on this test's store; the script must finish.
    Outcome Script(const std::string& name) {
        std::string file = std::string(TAXI_SOURCE_DIR) + "/tests/e2e/scripts/" + name;
        Outcome run = Taxi({"--headless", "--script", file, "--seed", "1", "--prefs", prefs, "--log", folder.File("log")});
        EXPECT_EQ(run.status, 0) << name << "\n" << run.err << run.out;
        return run;
    }
    void Seed(const std::string& key, const std::string& value) {
        ASSERT_EQ(Taxi({"prefs", "--prefs", prefs, "set", key, "int", value}).status, 0) << key;
    }
    std::string Stored(const std::string& key) {
        return Taxi({"prefs", "--prefs", prefs, "get", key}).out;
    }

    testsupport::TempFolder folder;
    std::string prefs = folder.File("data/prefs.sqlite");
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    return lines;
}

// The printed lines before the first dump line (a dump's lines start with a canvas).
std::vector<std::string> Printed(const std::string& out, std::size_t count) {
    std::vector<std::string> lines = Lines(out);
    if (lines.size() > count) lines.resize(count);
    return lines;
}

bool HasLineStarting(const std::string& out, const std::string& start) {
    for (const std::string& line : Lines(out)) {
        if (line.find_first_not_of(' ') != std::string::npos && line.substr(line.find_first_not_of(' ')).rfind(start, 0) == 0)
            return true;
    }
    return false;
}

// The names of the objects right under the first dump line that starts with `name`.
std::vector<std::string> ChildrenInDump(const std::string& out, const std::string& name) {
    std::vector<std::string> lines = Lines(out), children;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t depth = lines[i].find_first_not_of(' ');
        if (depth == std::string::npos || lines[i].compare(depth, name.size() + 1, name + " ") != 0) continue;
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            std::size_t at = lines[j].find_first_not_of(' ');
            if (at == std::string::npos || at <= depth) break;
            if (at == depth + 2) children.push_back(lines[j].substr(at, lines[j].find(' ', at) - at));
        }
        break;
    }
    return children;
}

}  // namespace

TEST_F(MenuFlowTest, AFirstStartShowsTheLoadingScreenThenNoCoinsAndTheFirstCarReady) {
    Outcome run = Script("first_start.txt");
    EXPECT_EQ(Printed(run.out, 5),
              (std::vector<std::string>{"v0.1.0", "0", "Harbour District", "Yellow Cab", "Yellow Cab"}));
    EXPECT_TRUE(HasLineStarting(run.out, "GaragePlayButton [Image] [Button]")) << run.out;
    EXPECT_FALSE(HasLineStarting(run.out, "BuyButtons"));
    EXPECT_EQ(Stored("Car0"), "1\n");
}

TEST_F(MenuFlowTest, ACarBoughtWithCoinsAndChosenIsTheCarOfTheLevel) {
    Seed("GameCoins", "3000");
    Outcome run = Script("buy_and_play.txt");
    EXPECT_EQ(Printed(run.out, 4), (std::vector<std::string>{"1,500", "1,500", "City Hatch", "1,500"}));
    EXPECT_EQ(Stored("Car1"), "1\n");
    EXPECT_EQ(Stored("PlayerID"), "1\n");
    EXPECT_EQ(Stored("Health1"), "40\n");
}

// The analytics event log of the same flow: the purchase with its price and car, the menu's
// exit once for each of its two visits (before the level and after it, each its own screen),
// and the level started with the car just bought.
TEST_F(MenuFlowTest, TheEventLogRecordsThePurchaseTheMenuExitAndTheLevelWithItsCar) {
    Seed("GameCoins", "3000");
    const std::string events = folder.File("events.jsonl");
    const std::string file = std::string(TAXI_SOURCE_DIR) + "/tests/e2e/scripts/buy_and_play.txt";
    Outcome run = Taxi({"--headless", "--script", file, "--seed", "1", "--prefs", prefs, "--analytics", events});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(testsupport::ReadFile(events));
    auto count = [&](const std::string& part) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_EQ(count("\"event\":\"SoftPurchase\",\"fields\":{\"amount\":1500.0,\"currency\":\"Coins\","
                    "\"itemId\":\"City Hatch\",\"itemType\":\"Players\"}"),
              1)
        << testsupport::ReadFile(events);
    EXPECT_EQ(count("\"event\":\"MenuProgress\",\"fields\":{\"eventClick\":\"menuExit\"}"), 2);
    EXPECT_EQ(count("{\"car\":\"City Hatch\",\"event\":\"LevelStart\",\"fields\":{\"levelID\":0}"), 1);
    EXPECT_EQ(count("\"event\":"), static_cast<long>(lines.size())) << "one event a line";
}

TEST_F(MenuFlowTest, MusicSlidToNothingByAFingerStaysSilentInTheLevel) {
    Outcome run = Script("mute_music.txt");
    EXPECT_EQ(Printed(run.out, 1), (std::vector<std::string>{"0%"}));
    EXPECT_EQ(Stored("musicVolume"), "0\n");
}

TEST_F(MenuFlowTest, AnEarlierLevelChosenIsPlayedAndTheProgressStays) {
    Seed("UnlockedLevels", "5");
    Script("replay_level.txt");
    const std::string log = testsupport::ReadFile(folder.File("log"));
    EXPECT_NE(log.find("Level Id: 1\n"), std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(log.find("Level Id: 5"), std::string::npos);
    EXPECT_EQ(Stored("UnlockedLevels"), "5\n");
}

TEST_F(MenuFlowTest, ATaskOfEveryKindTheSlotsOfferIsDoneAndClaimed) {
    struct Case {
        const char* task;           // the stored task index that puts the kind in the first slot
        const char* counterKey;     // a counter the level flow raises, seeded; or none
        const char* counter;
        const char* garage;         // the garage visit that does the task by finger; or none
        const char* coins;          // what the visit spends
        std::vector<std::string> printed;
    };
    const Case cases[] = {
        {"0", "WinStreak_Local", "4", nullptr, "0", {"Complete 3 Quests without lossing ", "4/3", "300", "300"}},
        {"1", "QuestCoins", "1001", nullptr, "0", {"Earn 1000 Coins by completing quests", "1001/1000", "400", "400"}},
        {"2", nullptr, nullptr, "buy_two_cars.txt", "4500", {"Purchase any player in dino park", "2/1", "500", "500"}},
        {"3", nullptr, nullptr, "three_upgrades.txt", "450", {"Upgrade any player in dino park", "3/2", "300", "300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed[0]);
        prefs = folder.File(std::string("task") + c.task + "/prefs.sqlite");
        Seed("currentTask", c.task);
        Seed("GameCoins", c.coins);
        if (c.counterKey) Seed(c.counterKey, c.counter);
        if (c.garage) Script(c.garage);
        EXPECT_EQ(Printed(Script("claim_task.txt").out, 4), c.printed);
    }
}

TEST_F(MenuFlowTest, UpgradesRaiseEverySpecToTheCapAndThenTheButtonIsGone) {
    Seed("GameCoins", "1000");
    Outcome run = Script("upgrade_to_cap.txt");
    // The price shows before the first step, and the step costs it.
    EXPECT_EQ(Printed(run.out, 6), (std::vector<std::string>{"150", "1,000", "850", "100", "100", "100"}));
    EXPECT_FALSE(HasLineStarting(run.out, "UpgradeButton")) << run.out;
    EXPECT_EQ(Stored("health_pref0"), "100\n");
}

TEST_F(MenuFlowTest, AClaimedTaskPaysItsRewardThroughTheRewardPanel) {
    Seed("WinStreak_Local", "4");
    Outcome run = Script("claim_task.txt");
    EXPECT_EQ(Printed(run.out, 4),
              (std::vector<std::string>{"Complete 3 Quests without lossing ", "4/3", "300", "300"}));
    EXPECT_EQ(Stored("GameCoins"), "300\n");
    EXPECT_EQ(Stored("WinStreak_Local"), "1\n");
}

TEST_F(MenuFlowTest, ProfileAndSettingsChangesAreKeptAfterARestart) {
    Outcome changed = Script("change_profile_and_settings.txt");
    EXPECT_EQ(changed.out, "Alice Cab\n");
    Outcome kept = Script("check_kept.txt");
    std::vector<std::string> printed = Printed(kept.out, 2);
    EXPECT_EQ(printed, (std::vector<std::string>{"Alice Cab", "Alice Cab"}));
    EXPECT_EQ(ChildrenInDump(kept.out, "Avatar3"), (std::vector<std::string>{"Text", "AvatarFrame"})) << kept.out;
    EXPECT_EQ(ChildrenInDump(kept.out, "Avatar0"), std::vector<std::string>{"Text"});
    for (const char* percent : {"\n60%\n", "\n30%\n", "\n80%\n"})
        EXPECT_NE(kept.out.find(percent), std::string::npos) << percent << kept.out;
    EXPECT_TRUE(HasLineStarting(kept.out, "QualityIndicator2"));
    EXPECT_FALSE(HasLineStarting(kept.out, "QualityIndicator0"));
    EXPECT_EQ(Stored("qualityLevel"), "2\n");
}

TEST_F(MenuFlowTest, TypingIntoAFieldThatIsNotThereStopsTheScriptAtItsLine) {
    std::string file = folder.File("type.txt");
    ASSERT_TRUE(testsupport::WriteFile(file, "scene Menu\ntype NameInput Bob\n"));
    Outcome run = Taxi({"--headless", "--script", file, "--prefs", prefs});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("type.txt:2: no active input field named \"NameInput\""), std::string::npos) << run.err;
    EXPECT_EQ(Stored("ProfileName"), "") << "nothing was typed";
}

// `prefs set` refuses a kind other than the one the game keeps under a key it knows; every key
// that the menu and a level write must therefore be known with the kind it was written with.
TEST_F(MenuFlowTest, EveryKeyTheGameWritesIsKnownWithItsKind) {
    Seed("GameCoins", "3000");
    Seed("WinStreak_Local", "4");
    for (const char* script : {"buy_and_play.txt", "upgrade_to_cap.txt", "claim_task.txt",
                               "change_profile_and_settings.txt"})
        Script(script);
    Outcome level = Taxi({"--headless", "--autoplay", "--seed", "1", "--prefs", prefs, "--log", folder.File("log")});
    EXPECT_EQ(level.status, 0) << level.err;
    std::vector<std::string> listed = Lines(Taxi({"prefs", "--prefs", prefs, "list"}).out);
    EXPECT_GT(listed.size(), 20u);
    for (const std::string& line : listed) {
        std::string key = line.substr(0, line.find(' '));
        std::string kind = line.substr(key.size() + 1, line.find(' ', key.size() + 1) - key.size() - 1);
        std::optional<engine::PrefsStore::Kind> known = StoredKind(key);
        ASSERT_TRUE(known.has_value()) << key << " is not known";
        EXPECT_EQ(app::KindName(*known), kind) << key;
    }
}
