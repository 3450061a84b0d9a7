// Play scripts: what the parser accepts and refuses, and a script played against a small UI.
#include "app/Script.h"

#include <gtest/gtest.h>

#include "app/App.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "support/SceneFixture.h"
#include "support/WasmSkip.h"

using app::ParseScript;
using Kind = app::ScriptStep::Kind;

// Covers six step kinds in one script. The ASSERTs on the error and the step count come first
// because the indexed checks below would read past the end of a short list.
TEST(ScriptParseTest, ReadsEveryStepAndSkipsCommentsAndBlankLines) {
    app::ParsedScript script = ParseScript(
        "# start\n\nclick Play Button  \nwait 2.5 # settle\nscene Menu\nprint Coins\ndump\nquit\n",
        "s.txt");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.steps.size(), 6u);
    EXPECT_EQ(script.steps[0].kind, Kind::Click);
    // The two spaces after the name are trimmed, while the space inside it stays, so a click name
    // may hold several words.
    EXPECT_EQ(script.steps[0].name, "Play Button");
    EXPECT_EQ(script.steps[0].line, 3);
    EXPECT_EQ(script.steps[1].kind, Kind::Wait);
    // The trailing "# settle" has to be cut before the number is read, since extra characters
    // after a number are refused, as in "wait 2s".
    EXPECT_FLOAT_EQ(script.steps[1].seconds, 2.5f);
    EXPECT_EQ(script.steps[2].name, "Menu");
    EXPECT_EQ(script.steps[3].kind, Kind::Print);
    EXPECT_EQ(script.steps[4].kind, Kind::Dump);
    EXPECT_EQ(script.steps[5].kind, Kind::Quit);
}

TEST(ScriptParseTest, ABadLineIsNamedAndNothingIsKept) {
    struct Case {
        // A std::string rather than a C string, because one case holds a NUL byte. That case
        // passes its length of 12, counting the NUL and the newline; without it the text would end
        // at "click Pl".
        std::string text;
        const char* error;
    };
    // Two different refusals apply to wait: 1e30 is a finite number and fails on the 600 second
    // limit, while inf, nan, negative values and trailing letters fail as not being a number of
    // seconds.
    const Case cases[] = {
        {"dump\njump Play\n", "s.txt:2: unknown step \"jump\""},
        {"wait abc\n", "s.txt:1: wait needs a number of seconds, not \"abc\""},
        {"wait -1\n", "s.txt:1: wait needs a number of seconds"},
        {"wait 2s\n", "s.txt:1: wait needs a number of seconds"},
        {"wait\n", "s.txt:1: wait needs a number of seconds"},
        {"click\n", "s.txt:1: click needs a name"},
        {"\n\nquit now\n", "s.txt:3: quit takes nothing after it"},
        {"type Name\n", "s.txt:1: type needs an object name and a text"},
        {"wait 1e30\n", "s.txt:1: wait takes at most 600 seconds, not 1e30"},
        {"dump\nwait 600.5\n", "s.txt:2: wait takes at most 600 seconds"},
        {"wait inf\n", "s.txt:1: wait needs a number of seconds"},
        {"wait nan\n", "s.txt:1: wait needs a number of seconds"},
        {std::string("click Pl\0ay\n", 12), "s.txt:1: the line holds a control character"},
        {"print Coins\x1b[2J\n", "s.txt:1: the line holds a control character"},
    };
    for (const Case& c : cases) {
        app::ParsedScript script = ParseScript(c.text, "s.txt");
        // rfind with position 0 can match only at the start, so this is a prefix test. The table
        // may therefore leave out the tail of a message.
        EXPECT_EQ(script.error.rfind(c.error, 0), 0u) << c.text << " gave " << script.error;
        EXPECT_TRUE(script.steps.empty()) << c.text;
    }
    // The limit is inclusive: 600 passes here, while 600.5 is refused in the table above.
    EXPECT_EQ(ParseScript("wait 600\n", "s.txt").error, "") << "the longest wait is allowed";
}

// A canvas with one button and one label, plus Play to run a script against them. Button clicks
// are counted through a listener, so tests judge a script by its effects as well as by its return
// value.
class ScriptPlayTest : public SceneFixture {
protected:
    ScriptPlayTest() {
        // The canvas is made first because the button and the label are parented to its transform.
        canvas = MakeObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        play = engine::CreateUIObject("Play", canvas->transform())->AddComponent<engine::Button>();
        play->onClick.AddListener([this] { ++clicks; });
        label = engine::CreateUIObject("Coins", canvas->transform())->AddComponent<engine::Text>();
        // The colour tag is there so that printing can be checked to give the plain "120".
        label->SetText("<#FFA313>120");
    }
    // Parses and then plays, returning PlayScript's result: 0 for a finished script, 1 for a
    // failed step. A parse error is recorded with EXPECT because gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    int Play(const std::string& text) {
        app::ParsedScript script = ParseScript(text, "s.txt");
        EXPECT_EQ(script.error, "");
        return app::PlayScript(*engine, script.steps, "s.txt");
    }

    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::Button> play;
    engine::Ref<engine::Text> label;
    int clicks = 0;
};

TEST_F(ScriptPlayTest, ClicksWaitsAndPrintsTheLabelsPlainText) {
    TAXI_SKIP_IN_WASM("redirectable standard streams to capture the output from");
    // Capture has to begin before the script runs, and GetCapturedStdout ends it.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Play("click Play\nwait 1\nprint Coins\n"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "120\n");
    EXPECT_EQ(clicks, 1);
    EXPECT_GE(engine::Time::unscaledTime(), 1.0f);
}

TEST_F(ScriptPlayTest, WaitsRunOnWhileTheGameIsPaused) {
    // At scale 0 scaled time stands still, so a wait that counted it would never finish. The check
    // below reads the unscaled clock for the same reason.
    engine::Time::SetTimeScale(0);
    EXPECT_EQ(Play("wait 2\n"), 0);
    EXPECT_GE(engine::Time::unscaledTime(), 2.0f);
}

TEST_F(ScriptPlayTest, StepsThatFindNothingFailWithTheirLine) {
    TAXI_SKIP_IN_WASM("redirectable standard streams to capture the output from");
    play->SetInteractable(false);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play("wait 0\nclick Play\nclick Play\n"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("s.txt:2: no active, interactable button"),
              std::string::npos);
    EXPECT_EQ(clicks, 0);
    // A fresh capture is needed because reading the first one closed it, and gtest allows only one
    // per stream at a time.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play("print Nothing\n"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("s.txt:1: no active label"),
              std::string::npos);
}

TEST_F(ScriptPlayTest, AnotherSceneThatNeverComesTimesOutAfter120Seconds) {
    TAXI_SKIP_IN_WASM("redirectable standard streams to capture the output from");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play("scene Menu\n"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("s.txt:1: scene \"Menu\""),
              std::string::npos);
    EXPECT_GE(engine::Time::unscaledTime(), 120.0f);
    // With the check above, this pins the timeout between 120 and 121 seconds on the engine's
    // clock. It compares absolute time, so it also needs the clock to start near zero.
    EXPECT_LT(engine::Time::unscaledTime(), 121.0f);
}

TEST_F(ScriptPlayTest, QuitEndsTheScriptAtOnce) {
    // Quit counts as success, hence 0, and the click after it is not played.
    EXPECT_EQ(Play("quit\nclick Play\n"), 0);
    EXPECT_EQ(clicks, 0);
}

TEST(ScriptParseTest, TypeTakesTheFirstWordAsTheFieldAndTheRestAsTheText) {
    // Spacing is uneven on purpose: the runs of spaces around the field name are skipped, the
    // double space within the text is kept, and the trailing space is trimmed.
    app::ParsedScript script = ParseScript("type  NameInput   Alice  Cab \n", "s.txt");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.steps.size(), 1u);
    EXPECT_EQ(script.steps[0].kind, Kind::Type);
    EXPECT_EQ(script.steps[0].name, "NameInput");
    EXPECT_EQ(script.steps[0].text, "Alice  Cab");
}

TEST_F(ScriptPlayTest, TypeReplacesTheFieldsTextKeyByKeyAndSubmitsIt) {
    engine::Ref<engine::InputField> field =
        engine::CreateUIObject("Name", canvas->transform())->AddComponent<engine::InputField>();
    field->SetText("Old name");
    // The limit equals the length of "Old name". The ten characters of "Alice Cabs" are therefore
    // cut to the eight of "Alice Ca".
    field->SetCharacterLimit(8);
    std::vector<std::string> changes, submitted;
    // Both listeners are added after the field is set up, so they record only what the script
    // causes.
    field->onValueChanged.AddListener([&](std::string text) { changes.push_back(text); });
    field->onEndEdit.AddListener([&](std::string text) { submitted.push_back(text); });
    EXPECT_EQ(Play("type Name Alice Cabs\n"), 0);
    EXPECT_EQ(field->text(), "Alice Ca");
    EXPECT_EQ(submitted, std::vector<std::string>{"Alice Ca"});
    // Eight deletions, then the typed text.
    ASSERT_EQ(changes.size(), 9u);
    // Index 7 is the eighth deletion, which leaves the field empty. The typed text adds a single
    // further change, giving 8 + 1 = 9.
    EXPECT_EQ(changes[7], "");
    EXPECT_FALSE(field->isFocused());
}

TEST_F(ScriptPlayTest, TypeIntoAFieldAPlayerCannotReachFailsWithItsLine) {
    TAXI_SKIP_IN_WASM("redirectable standard streams to capture the output from");
    engine::Ref<engine::InputField> field =
        engine::CreateUIObject("Name", canvas->transform())->AddComponent<engine::InputField>();
    field->SetText("kept");
    field->SetInteractable(false);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play("wait 0\ntype Name Bob\n"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("s.txt:2: no active input field named \"Name\""),
              std::string::npos);
    EXPECT_EQ(field->text(), "kept");
    // Made interactable again so that the disabled canvas is the only cause left for the second
    // failure.
    field->SetInteractable(true);
    canvas->GetComponent<engine::Canvas>()->SetEnabled(false);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play("type Name Bob\n"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no active input field"), std::string::npos);
    EXPECT_EQ(field->text(), "kept");
}

TEST(ScriptParseTest, TapTakesTwoCanvasCoordinatesAndPressAName) {
    app::ParsedScript script = ParseScript("tap 640 360.5\npress Play\n", "s.txt");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.steps.size(), 2u);
    EXPECT_EQ(script.steps[0].kind, Kind::Tap);
    EXPECT_FLOAT_EQ(script.steps[0].x, 640.0f);
    EXPECT_FLOAT_EQ(script.steps[0].y, 360.5f);
    EXPECT_EQ(script.steps[1].kind, Kind::Press);
    EXPECT_EQ(script.steps[1].name, "Play");
    // Covers missing, non-numeric, negative and surplus coordinates, and a press without a name.
    // Only the presence of an error is checked, not its wording.
    const char* bad[] = {"tap\n", "tap 10\n", "tap 10 y\n", "tap -1 5\n", "tap 1 2 3\n", "press\n"};
    for (const char* text : bad) EXPECT_NE(ParseScript(text, "s.txt").error, "") << text;
}

// A finger on the fixture's canvas: the play button in the middle of the screen, with an image
// so that touches land on it.
class ScriptTapTest : public ScriptPlayTest {
protected:
    ScriptTapTest() {
        play->gameObject()->AddComponent<engine::Image>();
        Place(*play->gameObject(), {640, 360}, {100, 100});
        Place(*label->gameObject(), {100, 50}, {100, 40});
    }
    // Centres `object` at the canvas point `at` (from the top-left corner) with `size`.
    static void Place(engine::GameObject& object, engine::Vector2 at, engine::Vector2 size) {
        engine::Ref<engine::RectTransform> rect = object.GetComponent<engine::RectTransform>();
        // Both anchors sit on the parent's top-left corner, so the position is an offset from
        // there. UI y grows upwards while `at` counts downwards, hence the sign change: (640, 360)
        // becomes (640, -360).
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->anchoredPosition = {at.x, -at.y};
        // With the two anchors at one point, sizeDelta is the size itself.
        rect->sizeDelta = size;
    }
    // Adds an image that takes touches. It is created after the button under the same canvas, so
    // it lies on top of it.
    engine::Ref<engine::GameObject> Cover(const std::string& name, engine::Vector2 at, engine::Vector2 size) {
        engine::Ref<engine::GameObject> card = engine::CreateUIObject(name, canvas->transform());
        card->AddComponent<engine::Image>();
        Place(*card, at, size);
        return card;
    }
    std::string Failing(const std::string& text) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Play(text), 1) << text;
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(ScriptTapTest, ATapPressesTheTopmostWidgetAtThePointOnly) {
    struct Case {
        engine::Vector2 at;
        int clicks;
    };
    // The button spans 590 to 690 across and 310 to 410 down. (595, 315) is just inside its corner
    // and (700, 360) is 10 past its right edge. A tap that hits nothing still returns 0.
    const Case cases[] = {{{640, 360}, 1}, {{595, 315}, 1}, {{700, 360}, 0}, {{0, 0}, 0}};
    for (const Case& c : cases) {
        clicks = 0;
        EXPECT_EQ(Play("tap " + std::to_string(c.at.x) + " " + std::to_string(c.at.y) + "\n"), 0);
        EXPECT_EQ(clicks, c.clicks) << c.at.x << ", " << c.at.y;
    }
    // The card spans 350 to 410 down, so a touch at 380 falls on both widgets and one at 320 only
    // on the button.
    Cover("Card", {640, 380}, {200, 60});
    clicks = 0;
    EXPECT_EQ(Play("tap 640 380\ntap 640 320\n"), 0);
    EXPECT_EQ(clicks, 1);  // the card takes the lower touch; the upper one reaches the button
}

TEST_F(ScriptTapTest, PressTapsTheCentreOfAControlAFingerCanReach) {
    EXPECT_EQ(Play("press Play\npress Play\n"), 0);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScriptTapTest, PressFailsNamingWhatStopsTheFinger) {
    TAXI_SKIP_IN_WASM("redirectable standard streams to capture the output from");
    // Only 20 by 20, so most of the button stays uncovered; the press still fails because it aims
    // at the centre.
    Cover("Card", {640, 360}, {20, 20});
    EXPECT_NE(Failing("wait 0\npress Play\n").find("s.txt:2: cannot press \"Play\": its centre (640, 360) is covered by \"Card\""),
              std::string::npos);
    // Each obstacle is removed before the next is set up, so every message has one possible cause.
    canvas->transform()->Find("Card")->gameObject()->SetActive(false);
    Place(*play->gameObject(), {1400, 360}, {100, 100});
    EXPECT_NE(Failing("press Play\n").find("its centre (1400, 360) is off the screen"), std::string::npos);
    Place(*play->gameObject(), {640, 360}, {100, 100});
    play->SetInteractable(false);
    EXPECT_NE(Failing("press Play\n").find("\"Play\" is not interactable"), std::string::npos);
    EXPECT_NE(Failing("press Nobody\n").find("no active control named \"Nobody\""), std::string::npos);
    EXPECT_EQ(clicks, 0);
}
