// ParseArgs over good and bad command lines, and the value conversions of `prefs`.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>

#include "platform/core/StdCompat.h"

using app::Command;
using app::ParseArgs;
using app::PrefsAction;
using engine::PrefsStore;

namespace {

// Cuts at whitespace, so no word can be empty or contain a space. Tests that need such an argument
// pass ParseArgs a braced list instead.
std::vector<std::string> Split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

TEST(CommandLineTest, HeadlessOptionsAreParsed) {
    // The seed is the largest that fits 32 bits; one more is refused in the bad arguments below.
    app::Options o = ParseArgs(Split(
        "--headless --frames 10 --seed 4294967295 --prefs /p/x.sqlite --log run.log --demo")).options;
    EXPECT_EQ(o.command, Command::Headless);
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.prefsPath, "/p/x.sqlite");
    EXPECT_EQ(o.logFile, "run.log");
    EXPECT_TRUE(o.demo);

    app::Options plain = ParseArgs({"--headless"}).options;
    EXPECT_EQ(plain.frames, 600);
    // The seed is optional, so a run without one can be told from a run given seed 0.
    EXPECT_FALSE(plain.seed.has_value());
    EXPECT_EQ(plain.prefsPath, "");
    EXPECT_FALSE(plain.demo);
}

TEST(CommandLineTest, TheWindowTakesAStoreTheAdvertsAndALogAndNothingElse) {
    app::ParseResult window = ParseArgs(Split("--prefs /p/w.sqlite --ads off --log /p/w.log"));
    EXPECT_EQ(window.error, "");
    EXPECT_EQ(window.options.command, Command::Window);
    EXPECT_EQ(window.options.prefsPath, "/p/w.sqlite");
    EXPECT_EQ(window.options.ads, app::AdsMode::Off);
    EXPECT_EQ(window.options.logFile, "/p/w.log");
    EXPECT_EQ(ParseArgs(Split("--ads test")).options.ads, app::AdsMode::Test);
    // The first three lines hold an option the window does not take, and the last two an option
    // without its value.
    for (const char* line : {"--prefs /p --frames 3", "--ads off --seed 2", "--script s.txt", "--ads", "--log"}) {
        app::ParseResult refused = ParseArgs(Split(line));
        EXPECT_NE(refused.error, "") << line;
        EXPECT_TRUE(refused.showUsage) << line;
    }
}

TEST(CommandLineTest, CommandsAreRecognised) {
    EXPECT_EQ(ParseArgs({}).options.command, Command::Window);
    EXPECT_TRUE(ParseArgs({}).options.frameLimit);
    // Pacing is on and the frame counter off by default, so each of these options flips its own
    // flag while the command stays Window.
    app::ParseResult unpaced = ParseArgs({"--no-frame-limit"});
    EXPECT_EQ(unpaced.error, "");
    EXPECT_EQ(unpaced.options.command, Command::Window);
    EXPECT_FALSE(unpaced.options.frameLimit);
    EXPECT_FALSE(ParseArgs({}).options.showFps);
    app::ParseResult counted = ParseArgs(Split("--prefs /tmp/p --fps"));
    EXPECT_EQ(counted.error, "");
    EXPECT_EQ(counted.options.command, Command::Window);
    EXPECT_TRUE(counted.options.showFps);
    EXPECT_EQ(ParseArgs({"--help"}).options.command, Command::Help);

    app::Options shot = ParseArgs(Split("--screenshot a.png --size 844x390")).options;
    EXPECT_EQ(shot.command, Command::Screenshot);
    EXPECT_EQ(shot.width, 844);
    EXPECT_EQ(shot.height, 390);

    // The store option may stand between the command word and its action. Without it the path
    // stays empty, as the get case below shows.
    app::ParseResult list = ParseArgs(Split("prefs --prefs /tmp/p list"));
    EXPECT_EQ(list.error, "");
    EXPECT_EQ(list.options.command, Command::Prefs);
    EXPECT_EQ(list.options.prefsAction, PrefsAction::List);
    EXPECT_EQ(list.options.prefsPath, "/tmp/p");

    app::Options get = ParseArgs(Split("prefs get GameCoins")).options;
    EXPECT_EQ(get.prefsAction, PrefsAction::Get);
    EXPECT_EQ(get.key, "GameCoins");
    EXPECT_EQ(get.prefsPath, "");

    // Split would cut "Ana Lu" into two words, one argument too many for set.
    app::Options set = ParseArgs({"prefs", "set", "ProfileName", "string", "Ana Lu"}).options;
    EXPECT_EQ(set.prefsAction, PrefsAction::Set);
    EXPECT_EQ(set.key, "ProfileName");
    // Comparing whole values checks the kind as well as the text.
    EXPECT_EQ(set.value, PrefsStore::Value(std::string("Ana Lu")));
}

TEST(CommandLineTest, BadArgumentsAreRefusedWithTheUsage) {
    // Each line carries one fault, so a failure points at one rule. Among those without a note,
    // 99999999999 is past a 32-bit int, 9000 is too tall, bool is not a kind the store takes, and
    // set needs a key, a kind and a value.
    const char* lines[] = {
        "--headles",                    // unknown option
        "--headless --frames",          // missing value
        "--headless --frames --demo",   // an option is not a value
        "--headless --frames ten",      // not a number
        "--headless --frames -1",       // negative
        "--headless --frames 10x",      // trailing characters
        "--headless --frames 99999999999",
        "--headless --seed -3",
        "--headless --seed 4294967296",  // past 32 bits
        "--headless --prefs",
        "--screenshot a.png --size 800",      // no height
        "--screenshot a.png --size 800x",
        "--screenshot a.png --size 20x360",   // too small to draw a screen
        "--screenshot a.png --size 800x9000",
        "--screenshot a.png --size -800x360",
        "--headless --size 800x360",          // the size is the picture's
        "--headless --no-frame-limit",   // pacing is the window's
        "--no-frame-limit --prefs p",
        "--headless --fps",              // counting frames is the window's
        "--screenshot s.png --fps",
        "--frames 10",                   // options of the headless run without it
        "--help --headless",
        "prefs",
        "prefs list extra",
        "prefs get",
        "prefs set GameCoins int",
        "prefs set GameCoins bool 1",
        "prefs remove GameCoins",
        "prefs --prefs",
    };
    for (const char* line : lines) {
        app::ParseResult r = ParseArgs(Split(line));
        EXPECT_NE(r.error, "") << line;
        // A malformed command line brings the usage with the error, unlike a well-formed prefs set
        // with a bad value, which brings the error alone.
        EXPECT_TRUE(r.showUsage) << line;
    }
}

TEST(CommandLineTest, RunsHaveTestAdvertsUnlessTheyAreTurnedOffOrGivenAScenario) {
    EXPECT_EQ(ParseArgs({"--headless"}).options.ads, app::AdsMode::Test);
    EXPECT_EQ(ParseArgs(Split("--headless --ads off")).options.ads, app::AdsMode::Off);
    EXPECT_EQ(ParseArgs(Split("--headless --ads test --frames 3")).options.ads, app::AdsMode::Test);
    // An argument that is neither off nor test is taken here as a scenario's path and kept as
    // written.
    app::Options scenario = ParseArgs(Split("--headless --ads ads/no-fill.json")).options;
    EXPECT_EQ(scenario.ads, app::AdsMode::Scenario);
    EXPECT_EQ(scenario.adsFile, "ads/no-fill.json");
    EXPECT_EQ(ParseArgs(Split("--headless --analytics events.jsonl")).options.analyticsFile,
              "events.jsonl");
    EXPECT_EQ(ParseArgs({"--headless"}).options.analyticsFile, "") << "off unless asked for";
    // Although --ads accepts a path, a following option such as --demo is not swallowed as one.
    for (const char* line : {"--headless --ads", "--headless --ads --demo", "--headless --analytics"}) {
        app::ParseResult r = ParseArgs(Split(line));
        EXPECT_NE(r.error, "") << line;
        EXPECT_TRUE(r.showUsage) << line;
    }
}

TEST(CommandLineTest, PrefsSetRefusesValuesThatDoNotFitTheKind) {
    // The two long integers lie one past either end of the 32-bit range, and 1e39 is above the
    // largest float, about 3.4e38. The C library's strtol and strtof would accept a leading space,
    // a plus sign, hexadecimal, nan and inf, so a parser built on them must refuse these itself.
    const std::pair<const char*, const char*> bad[] = {
        {"int", "abc"}, {"int", "2147483648"}, {"int", "-2147483649"}, {"int", "1.5"},
        {"int", ""},    {"int", " 1"},         {"int", "+1"},          {"float", "1.5x"},
        {"float", "1e39"}, {"float", ""},       {"float", "0x10"},         {"float", "nan"},
        {"float", "inf"},  {"float", "-inf"},   {"float", "-NaN"},         {"float", "infinity"},
    };
    for (const auto& [kind, text] : bad) {
        // The arguments are given as a list because Split would lose the empty text and the space
        // in " 1".
        app::ParseResult r = ParseArgs({"prefs", "set", "k", kind, text});
        EXPECT_FALSE(r.showUsage) << kind << " " << text;
        // The message must quote the refused text exactly, even when it is empty, and also name
        // the kind.
        EXPECT_NE(r.error.find(std::string("\"") + text + "\""), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(kind), std::string::npos) << r.error;
    }
}

// A value of another kind than the game keeps under a known key would read as absent (the
// coins as 0); other keys take any kind.
TEST(CommandLineTest, PrefsSetRefusesAKindTheGameDoesNotKeepUnderTheKey) {
    struct Case {
        const char* key;
        const char* kind;
        bool refused;
    };
    // Known keys match exactly, including case, so Gamecoins is free. Numbered keys need a plain
    // number at the end: Health3 is known, while Health03, Health3x and Car without a number take
    // any kind.
    const Case cases[] = {
        {"GameCoins", "string", true},  {"GameCoins", "float", true},  {"GameCoins", "int", false},
        {"sfxVolume", "int", true},     {"sfxVolume", "float", false}, {"ProfileName", "int", true},
        {"ProfileName", "string", false}, {"Health3", "float", true},  {"health_pref-1", "string", true},
        {"Car12", "string", true},      {"CarVideos_watched0", "float", true},
        {"RaptorKilled", "string", true}, {"Killed", "float", true},   {"currentTask", "string", true},
        {"Health03", "string", false},  {"Car", "string", false},      {"Gamecoins", "string", false},
        {"MyOwnKey", "float", false},   {"Health3x", "string", false},
    };
    for (const Case& c : cases) {
        // The text is valid for its kind, "1" being both an int and a float, so a refusal can only
        // come from the key.
        const char* text = std::string(c.kind) == "string" ? "abc" : "1";
        app::ParseResult r = ParseArgs({"prefs", "set", c.key, c.kind, text});
        EXPECT_EQ(!r.error.empty(), c.refused) << c.key << " " << c.kind << ": " << r.error;
        EXPECT_FALSE(r.showUsage) << c.key;
        if (c.refused) {
            EXPECT_NE(r.error.find(std::string(c.key) + " as "), std::string::npos) << r.error;
        }
    }
}

TEST(CommandLineTest, PrefsValuesConvertAndPrintBackToTheSameValue) {
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, and
    // negating it would give a wider type.
    EXPECT_EQ(app::ParseValue("int", "-2147483648"), PrefsStore::Value(-2147483647 - 1));
    EXPECT_EQ(app::ParseValue("int", "2147483647"), PrefsStore::Value(2147483647));
    // Quotes and SQL in a string are plain text to the conversion and come back unchanged.
    EXPECT_EQ(app::ParseValue("string", "x'); DROP TABLE prefs;--"),
              PrefsStore::Value(std::string("x'); DROP TABLE prefs;--")));
    // These are floats that are easy to lose in text: two without a short exact decimal, negative
    // zero, the largest float and the smallest above zero. 16777217 is 2^24 + 1, which a float
    // cannot hold, so the literal is already 16777216.
    for (float f : {0.1f, 1.0f / 3.0f, -0.0f, 3.4028235e38f, 1.4e-45f, 16777217.0f}) {
        std::string text = app::FormatValue(f);
        std::optional<PrefsStore::Value> back = app::ParseValue("float", text);
        // The assertion ends the test before an empty optional would be dereferenced.
        ASSERT_TRUE(back.has_value()) << text;
        // The bits are compared because -0.0f == 0.0f is true, and a lost sign would otherwise
        // pass.
        EXPECT_EQ(engine::BitCast<std::uint32_t>(std::get<float>(*back)), engine::BitCast<std::uint32_t>(f))
            << text;
    }
    EXPECT_EQ(app::FormatValue(-7), "-7");
    // Strings are printed bare, without quotes around them.
    EXPECT_EQ(app::FormatValue(std::string("a b")), "a b");
}
