// Buttons: a click from code or the pointer fires the wired calls and then the listeners, and
// only on a button the player could press (interactable, active and enabled).
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "platform/ui/Image.h"

using engine::Button;
using engine::Ref;

namespace {

// Checks which clicks reach a button's wired calls and listeners, and in what order. The fixture
// places one button with an image and adds a listener that appends to a shared log, calls. The
// tests click through Click() or Tap(), then compare that log, clearing it wherever a later round
// must be counted on its own.
class ButtonTest : public UIFixture {
protected:
    ButtonTest() {
        object = Place("Play", {100, 100, 200, 80});
        object->AddComponent<engine::Image>();
        button = object->AddComponent<Button>();
        button->onClick.AddListener([this] { calls.push_back("listener"); });
    }

    Ref<engine::GameObject> object;
    Ref<Button> button;
    std::vector<std::string> calls;
};

TEST_F(ButtonTest, AButtonThePlayerCouldNotPressIgnoresClicksFromCodeAndPointer) {
    // Passing true applies a blocker and passing false lifts it, so the lambdas negate the flag
    // for the setters.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> blockers = {
        {"not interactable", [this](bool on) { button->SetInteractable(!on); }},
        {"inactive object", [this](bool on) { object->SetActive(!on); }},
        {"inactive parent", [this](bool on) { canvasObject->SetActive(!on); }},
        {"disabled button", [this](bool on) { button->SetEnabled(!on); }},
    };
    for (const auto& [what, block] : blockers) {
        calls.clear();
        block(true);
        EXPECT_FALSE(button->Click()) << what;
        Tap(*object);
        EXPECT_TRUE(calls.empty()) << what;
        // Lifting the blocker before the next round keeps blockers from piling up, so a refused
        // click is down to the one named in what.
        block(false);
        EXPECT_TRUE(button->Click()) << what;
        Tap(*object);
        // One entry comes from Click() and one from Tap(), both through the fixture's single
        // listener.
        EXPECT_EQ(calls.size(), 2u) << what;
    }
}

TEST_F(ButtonTest, WiredCallsRunBeforeListenersAndOnesOnDestroyedTargetsAreSkipped) {
    Ref<engine::GameObject> manager = MakeObject("GameManager");
    Ref<engine::GameObject> gone = MakeObject("Gone");
    button->onClick.AddCall(manager, "Home", [this] { calls.push_back("Home"); });
    button->onClick.AddCall(gone, "Next", [this] { calls.push_back("Next"); });
    // An empty target is not taken for a destroyed one: this call still runs.
    button->onClick.AddCall({}, "Static", [this] { calls.push_back("Static"); });
    engine::Destroy(gone);
    Step();
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"Home", "Static", "listener"}));
    // The description keeps the skipped call and marks it destroyed, while listeners appear just
    // as a number.
    EXPECT_EQ(button->onClick.Describe(),
              (std::vector<std::string>{"GameManager.Home", "Gone.Next (destroyed)", ".Static",
                                        "+1 listeners"}));
}

TEST_F(ButtonTest, ListenersComeAndGoByIdAndChangesDuringAClickApplyFromTheNextOne) {
    // Declared ahead of the first listener because that lambda captures it by reference; it holds
    // the real id by the time of the click.
    engine::ListenerId second = 0;
    const engine::ListenerId first = button->onClick.AddListener([&] {
        calls.push_back("first");
        button->onClick.RemoveListener(second);
        button->onClick.AddListener([&] { calls.push_back("added"); });
    });
    second = button->onClick.AddListener([&] { calls.push_back("second"); });
    button->Click();
    // "second" still runs although "first" has just removed it, and "added" has to wait for the
    // next click.
    EXPECT_EQ(calls, (std::vector<std::string>{"listener", "first", "second"}));

    calls.clear();
    EXPECT_TRUE(button->onClick.RemoveListener(first));
    EXPECT_FALSE(button->onClick.RemoveListener(first));
    button->Click();
    // "first" is gone before this click, so it cannot add another listener and "added" appears
    // once.
    EXPECT_EQ(calls, (std::vector<std::string>{"listener", "added"}));

    calls.clear();
    button->onClick.RemoveAllListeners();
    button->Click();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
