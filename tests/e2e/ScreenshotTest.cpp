// `taxi --screenshot`: the program draws the game offscreen and writes a PNG of the last frame,
// on a store of its own unless told otherwise, and refuses what it cannot do with the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Program.h"
#include "support/TempFolder.h"
#include "support/WasmSkip.h"

using testsupport::Outcome;
using testsupport::ReadFile;

// Judges the program from outside, by exit status, captured output and the files it leaves. Each
// test builds an argument list, passes it to Taxi, and then looks at the returned Outcome or reads
// the PNG back from the temporary folder. PngSize reads a picture's dimensions straight from its
// bytes, so no image library is needed. Tests that depend on stored state pass --prefs with a file
// in that folder and read it through later runs of the program.
class ScreenshotTest : public testing::Test {
protected:
    void SetUp() override { TAXI_SKIP_IN_WASM("other processes: the test runs the program"); }
    Outcome Taxi(const std::vector<std::string>& args) {
        return testsupport::RunProgram(TAXI_BINARY, args, folder.Path());
    }
    // Skips the test, naming the reason, on a machine without offscreen OpenGL ES 3.0.
    void SkipWithoutGl(const Outcome& run) {
        if (run.status != 0 && run.err.find("OpenGL ES") != std::string::npos)
            GTEST_SKIP() << "offscreen OpenGL ES 3.0 is not available here: " << run.err;
    }
    // Width and height from a PNG's header, or 0 x 0 when the file is no PNG.
    static std::pair<int, int> PngSize(const std::string& bytes) {
        // The length is tested first because word(20) reads up to byte 23. The comparison starts
        // at 1 because a PNG's first byte is not a letter; "PNG" follows it.
        if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
        // PNG stores numbers with the high byte first: 00 00 05 00 gives 5 << 8 = 1280. Without
        // the unsigned casts a byte such as D0 could turn negative and spoil the sum.
        auto word = [&](size_t at) {
            return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
                   (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
        };
        // The 8-byte signature and the header chunk's 8 bytes of length and type come first, so
        // the width is at 16 and the height at 20.
        return {word(16), word(20)};
    }

    testsupport::TempFolder folder;
};

TEST_F(ScreenshotTest, TheMenuAndARideAreWrittenAsLandscapePngs) {
    const std::vector<std::vector<std::string>> shots = {
        {"--frames", "240"},
        {"--scene", "MainScene", "--autoplay", "--frames", "900", "--quality", "1"},
        {"--scene", "MainScene", "--level", "7", "--frames", "60"}};
    for (size_t i = 0; i < shots.size(); ++i) {
        std::string file = folder.File("shot" + std::to_string(i) + ".png");
        std::vector<std::string> args = {"--screenshot", file, "--ads", "off"};
        // The shot's own options follow the shared ones, and the index in the file name keeps each
        // picture apart.
        args.insert(args.end(), shots[i].begin(), shots[i].end());
        Outcome run = Taxi(args);
        SkipWithoutGl(run);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("wrote " + file), std::string::npos) << run.out;
        // One size is expected for each shot, so --quality 1 must not change the picture's
        // dimensions.
        EXPECT_EQ(PngSize(ReadFile(file)), std::make_pair(1280, 720));
    }
}

TEST_F(ScreenshotTest, TheCompletePanelIsAwaitedWhileTheAutopilotPlays) {
    std::string file = folder.File("complete.png");
    Outcome run = Taxi({"--screenshot", file, "--ads", "off", "--scene", "MainScene", "--autoplay",
                        "--when", "QuestCompletePanel", "--frames", "30"});
    SkipWithoutGl(run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(PngSize(ReadFile(file)).first, 1280);
}

TEST_F(ScreenshotTest, WithAStoreGivenTheLevelAskedForIsStoredThere) {
    std::string prefs = folder.File("prefs.sqlite");
    // Writing an unrelated key first makes the screenshot run open an existing store instead of
    // creating one.
    ASSERT_EQ(Taxi({"prefs", "--prefs", prefs, "set", "IsDayTime", "int", "0"}).status, 0);
    Outcome run = Taxi({"--screenshot", folder.File("a.png"), "--ads", "off", "--prefs", prefs, "--level", "3"});
    SkipWithoutGl(run);
    ASSERT_EQ(run.status, 0) << run.err;
    Outcome level = Taxi({"prefs", "--prefs", prefs, "get", "UnlockedLevels"});
    EXPECT_EQ(level.out, "3\n");
}

TEST_F(ScreenshotTest, TheShaderProgramsKeptBesideTheStoreDrawTheSamePictureNextTime) {
    // Both runs share the seed and frame count; otherwise the pictures could differ for reasons
    // unrelated to the shaders.
    std::vector<std::string> shot = {"--ads", "off", "--scene", "MainScene", "--frames", "30", "--seed", "1"};
    // Each name gets its own picture and store, but all in one folder, which is how the second run
    // finds the first one's shader-cache.bin.
    auto args = [&](const std::string& name) {
        std::vector<std::string> a = {"--screenshot", folder.File(name + ".png"), "--prefs", folder.File(name + ".sqlite")};
        a.insert(a.end(), shot.begin(), shot.end());
        return a;
    };
    Outcome first = Taxi(args("first"));
    SkipWithoutGl(first);
    ASSERT_EQ(first.status, 0) << first.err;
    if (first.err.find("shader cache") == std::string::npos) GTEST_SKIP() << "this driver gives out no program binaries";
    EXPECT_NE(first.err.find("shader cache " + folder.File("shader-cache.bin") + " is not there yet"), std::string::npos) << first.err;
    // A fresh store in the same folder: the same picture, from the programs kept by the first run.
    Outcome later = Taxi(args("later"));
    ASSERT_EQ(later.status, 0) << later.err;
    // Silence is the sign that the cache was found and accepted, since the first run did report it
    // as absent.
    EXPECT_EQ(later.err.find("shader cache"), std::string::npos) << later.err;
    // Two empty strings would compare equal below, so the first picture must be shown to have
    // content.
    EXPECT_FALSE(ReadFile(folder.File("first.png")).empty());
    EXPECT_TRUE(ReadFile(folder.File("first.png")) == ReadFile(folder.File("later.png")));
}

TEST_F(ScreenshotTest, BadRequestsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    // Status 2 marks a request refused from its arguments, status 1 one that fails while being
    // carried out, such as an output folder that does not exist.
    const std::vector<Case> cases = {
        {{"--screenshot"}, 2, "--screenshot needs a value"},
        {{"--screenshot", "x.png", "--quality", "3"}, 2, "--quality needs 0, 1 or 2"},
        {{"--headless", "--scene", "Menu"}, 2, "go with --screenshot"},
        {{"--screenshot", "x.png", "--levels", "2"}, 2, "go with --headless"},
        {{"--screenshot", "x.png", "--scene", "Nowhere"}, 2, "\"Nowhere\""},
        {{"--screenshot", folder.File("missing/dir/x.png"), "--frames", "1"}, 1, "cannot write the screenshot"},
        {{"--headless", "--close-up", "Body"}, 2, "go with --screenshot"},
        {{"--screenshot", folder.File("y.png"), "--frames", "1", "--close-up", "Nobody"}, 1, "no active object \"Nobody\""},
        {{"--frames", "10"}, 2, "need --headless or --screenshot"}};
    for (const Case& c : cases) {
        Outcome run = Taxi(c.args);
        if (c.status == 1) SkipWithoutGl(run);
        EXPECT_EQ(run.status, c.status) << c.args.back() << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}
