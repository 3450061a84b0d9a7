// The analytics facade: who holds the singleton, the one-shot menu-exit flag, and hooks that
// stay silent and harmless even on a facade whose object has gone.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "analytics/GA_Analytics.h"
#include "support/SceneFixture.h"

namespace {

using engine::Ref;
using Event = GA_Analytics::EventClick;

// MakeFacade gives each facade an object of its own, so a test can destroy one and leave another
// alive. GA_Analytics::ins is static and outlives a single test. The tests therefore rely on a
// facade left by an earlier one counting as none.
class GA_AnalyticsTest : public SceneFixture {
  protected:
    Ref<GA_Analytics> MakeFacade(const std::string& name = "Analytics") {
        return MakeObject(name)->AddComponent<GA_Analytics>();
    }

    // Every hook once, as the game's callers make them.
    static void CallEveryHook(GA_Analytics& a) {
        // The recorder test spells out these calls line by line, so a new argument or order here
        // must be carried into its expected list. MenuProgress is left out because it is the call
        // that moves canCall, and tests make it themselves.
        a.LevelStart(3);
        a.LevelUp(4);
        a.LevelFailed(3);
        a.GameRestart(3);
        a.DailyReward(2);
        a.ButtonClick(Event::avatartChange);
        a.ButtonClick(Event::nameChange);
        a.ButtonClick(Event::taskClaim);
        a.SoftPurchase("Coins", 100.0f, "Upgrades", "Taxi");
    }
};

TEST_F(GA_AnalyticsTest, TheEventsKeepTheirValues) {
    // The numbers are written out, so an enumerator inserted or moved in the middle fails here
    // instead of silently shifting those after it.
    const std::pair<Event, int> values[] = {{Event::winStreak, 0},  {Event::avatartChange, 1},
                                            {Event::nameChange, 2}, {Event::taskClaim, 3},
                                            {Event::menuEnter, 4},  {Event::menuExit, 5}};
    for (auto [e, v] : values) EXPECT_EQ(static_cast<int>(e), v);
}

TEST_F(GA_AnalyticsTest, TheFirstFacadeToWakeIsTheOneCallersReach) {
    EXPECT_FALSE(GA_Analytics::ins) << "empty until a facade wakes";
    Ref<GA_Analytics> first = MakeFacade("First");
    Ref<GA_Analytics> second = MakeFacade("Second");
    EXPECT_TRUE(GA_Analytics::ins == first);
}

TEST_F(GA_AnalyticsTest, ADestroyedFacadeStaysInPlaceUntilANewOneWakes) {
    Ref<GA_Analytics> old = MakeFacade("Old");
    engine::Destroy(old->gameObject());
    // The frame lets the destruction take effect before the field is looked at.
    Step();
    EXPECT_FALSE(GA_Analytics::ins) << "a destroyed facade counts as none";
    // Raw pointers are compared because the Ref already tests false while the pointer inside it is
    // unchanged.
    EXPECT_EQ(GA_Analytics::ins.Get(), old.Get()) << "but the field is not cleared";
    // A caller that does not test the field reaches the destroyed facade harmlessly.
    CallEveryHook(*GA_Analytics::ins.Get());
    GA_Analytics::ins.Get()->MenuProgress(Event::menuExit);
    // The new facade takes the field because the old one counts as none; a live one would have
    // kept it, as First does above.
    Ref<GA_Analytics> fresh = MakeFacade("Fresh");
    EXPECT_TRUE(GA_Analytics::ins == fresh);
}

TEST_F(GA_AnalyticsTest, OnlyTheFirstMenuExitIsLetThrough) {
    Ref<GA_Analytics> a = MakeFacade();
    EXPECT_TRUE(a->canCall);
    for (Event other : {Event::winStreak, Event::menuEnter, Event::taskClaim})
        a->MenuProgress(other);
    EXPECT_TRUE(a->canCall) << "other events leave the flag";
    a->MenuProgress(Event::menuExit);
    EXPECT_FALSE(a->canCall);
    a->MenuProgress(Event::menuExit);
    EXPECT_FALSE(a->canCall) << "a second exit changes nothing";
    CallEveryHook(*a);
    EXPECT_FALSE(a->canCall) << "no other hook touches it";
}

TEST_F(GA_AnalyticsTest, DestructionResetsTheMenuExitFlag) {
    Ref<GA_Analytics> a = MakeFacade();
    a->MenuProgress(Event::menuExit);
    engine::Destroy(a->gameObject());
    Step();
    // Get() reaches the object although its Ref now tests false. The menu exit had set the flag to
    // false, so true here can only come from the destruction.
    EXPECT_TRUE(a.Get()->canCall);
}

TEST_F(GA_AnalyticsTest, HooksRecordAndSendNothing) {
    Ref<GA_Analytics> a = MakeFacade();
    // Lines logged while the facade was being made do not count.
    log.Clear();
    CallEveryHook(*a);
    a->MenuProgress(Event::menuExit);
    // A frame gives work put off by a hook the chance to show up in the log.
    Step();
    EXPECT_TRUE(log.Lines().empty());
}

// What the program's event log hears: each hook by name with its arguments, the menu exit once.
TEST_F(GA_AnalyticsTest, TheRecorderHearsEachHookWithItsFieldsAndTheMenuExitOnce) {
    std::vector<std::string> heard;
    // The recorder is set before the facade wakes, so an event sent on waking would be heard too
    // and break the expected list.
    GA_Analytics::SetRecorder([&](const GA_Analytics::Event& e) {
        std::string line = e.name;
        for (const auto& [key, value] : e.fields) {
            line += " " + key + "=";
            std::visit([&](const auto& v) {
                // The choice must be made at compile time, since std::to_string does not accept a
                // std::string. It prints floats with six decimals, which is why 100.0f is expected
                // as 100.000000.
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                    line += v;
                else
                    line += std::to_string(v);
            }, value);
        }
        heard.push_back(line);
    });
    Ref<GA_Analytics> a = MakeFacade();
    CallEveryHook(*a);
    a->MenuProgress(Event::menuExit);
    a->MenuProgress(Event::menuExit);
    a->MenuProgress(Event::menuEnter);
    // The lambda holds a reference to the local heard, so it must be removed before the test
    // returns. LevelStart(9) then checks that a hook without a recorder works and adds no line.
    GA_Analytics::SetRecorder(nullptr);
    a->LevelStart(9);
    const std::vector<std::string> expected = {
        "LevelStart levelID=3", "LevelUp levelID=4", "LevelFailed levelID=3",
        "GameRestart levelID=3", "DailyReward DayNumber=2", "ButtonClick eventClick=avatartChange",
        "ButtonClick eventClick=nameChange", "ButtonClick eventClick=taskClaim",
        "SoftPurchase currency=Coins amount=100.000000 itemType=Upgrades itemId=Taxi",
        "MenuProgress eventClick=menuExit"};
    EXPECT_EQ(heard, expected);
}

}  // namespace
