// The driving HUD: the guidance read off a route (next turn, distance, arrival), and in the
// gameplay scene the guidance to the first passenger with its beacon, the speedometer, and the
// belt's state on the BELT control as a finger presses it.
#include "content/DrivingHud.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "content/Content.h"
#include "data/GlobalData.h"
#include "gameplay/GameManager.h"
#include "gameplay/PassengerController.h"
#include "platform/core/Core.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "support/SceneFixture.h"

using engine::Vector3;

// Route guidance is checked twice over: first on bare point lists with no scene, then in
// MainScene, where the texts are read back from the widgets by name. Here a table of routes and
// car positions goes through Measure, and the words, the icon and the metres left are compared
// with it. The scene tests share a fixture that keeps preferences in memory, and both load the
// scene, tap StartButton and let time run before they read the HUD.
TEST(GuidanceRouteTest, TellsTheNextTurnAndTheDistanceLeftInWordsAndAsAnArrow) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        Vector3 car;
        const char* text;
        int remaining;
        const char* icon;
    };
    // In the second case the car is at z 10 and the corner at z 50, so the turn is 40 m off and 40
    // + 50 = 90 m are left. The bend's second leg is about 50.99 m long, so that route is 100.99 m
    // and still passes as 100 within the 1 m tolerance.
    const Case cases[] = {
        {"straight", {{0, 0, 0}, {0, 0, 100}}, {0, 0, 10}, "Straight on for 90 m", 90, "arrow-straight"},
        {"right at the corner", {{0, 0, 0}, {0, 0, 50}, {50, 0, 50}}, {0.5f, 0, 10}, "Turn right in 40 m", 90, "arrow-right"},
        {"left at the corner", {{0, 0, 0}, {0, 0, 50}, {-50, 0, 50}}, {0, 0, 10}, "Turn left in 40 m", 90, "arrow-left"},
        {"past the corner", {{0, 0, 0}, {0, 0, 50}, {50, 0, 50}}, {20, 0, 50}, "Straight on for 30 m", 30, "arrow-straight"},
        {"a bend is no turn", {{0, 0, 0}, {0, 0, 50}, {10, 0, 100}}, {0, 0, 0}, "Straight on for 100 m", 100, "arrow-straight"},
        {"back the way it came", {{0, 0, 0}, {0, 0, 50}, {0.5f, 0, 0}}, {0, 0, 10}, "Turn right in 40 m", 90, "arrow-uturn"},
        {"nearly there", {{0, 0, 0}, {0, 0, 20}}, {0, 0, 10}, "Arriving", 10, "pin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuidanceRoute route;
        route.points = c.points;
        // Has to come after the points are set and before the checks, which depend on this car
        // position.
        route.Measure(c.car);
        char room[64];
        EXPECT_EQ(GuidanceText(route, room), c.text);
        EXPECT_EQ(TurnIcon(route), c.icon);
        EXPECT_NEAR(route.remaining, static_cast<float>(c.remaining), 1.0f);
    }
}

namespace {

class DrivingHudTest : public SceneFixture {
protected:
    DrivingHudTest() {
        // A static initialiser runs once per process, so the content is registered a single time
        // however many tests build this fixture.
        static bool registered = (RegisterContent(), true);
        (void)registered;
        engine::PlayerPrefs::Use(store.get());
    }
    // The destructor body runs before the store member is destroyed, so the preferences let go of
    // the pointer while it is still valid.
    ~DrivingHudTest() override { engine::PlayerPrefs::Use(nullptr); }

    // Presses the topmost control at the middle of the widget called `name`, as a finger does.
    void Tap(const std::string& name) {
        for (const engine::DrawItem& item : engine::UI::DrawList()) {
            if (item.graphic->gameObject()->name() != name) continue;
            const float x = item.screenRect.x + item.screenRect.width / 2;
            const float y = item.screenRect.y + item.screenRect.height / 2;
            // A fatal assert in a helper leaves only the helper; the calling test goes on after
            // it.
            ASSERT_EQ(engine::UI::Raycast(x, y)->gameObject()->name(), name) << name << " is covered";
            // Press and release each get a frame of their own, so the scene runs once with the
            // finger down and once after it lifts.
            engine::UI::PointerDown(x, y);
            Step();
            engine::UI::PointerUp(x, y);
            Step();
            return;
        }
        ADD_FAILURE() << "no " << name << " on screen";
    }

    std::string TextOf(const char* name) {
        engine::Ref<engine::Text> text = engine::UI::FindText(name);
        return text ? text->text() : "(none)";
    }

    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::InMemory();
};

}  // namespace

TEST_F(DrivingHudTest, TheFirstPassengerIsShownWithItsDistanceAndTheBeltOnItsControl) {
    engine::SceneManager::LoadScene("MainScene");
    Step(2);
    Tap("StartButton");
    StepSeconds(2.0f);  // the car settles on its springs
    EXPECT_EQ(TextOf("Speedometer"), "0 km/h");
    const std::string distance = TextOf("GoalDistance");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(distance.rfind("Passenger ", 0), 0u) << distance;
    EXPECT_GT(std::atoi(distance.c_str() + 10), 10);
    EXPECT_NE(TextOf("NextTurn"), "(none)");
    engine::Ref<engine::GameObject> beacon = engine::GameObject::Find("PassengerBeacon");
    auto passengers = engine::FindObjectsOfType<PassengerController>();
    ASSERT_TRUE(beacon && !passengers.empty());
    const Vector3 over = beacon->transform()->position(), at = passengers.front()->transform()->position();
    // Only x and z are compared, so the beacon may hang at any height above or below the
    // passenger.
    EXPECT_NEAR(over.x, at.x, 0.01f);
    EXPECT_NEAR(over.z, at.z, 0.01f);

    const bool before = GameManager::instace->seatbelt;
    // The first tap flips the belt and the second flips it back, so the loop works from either
    // starting state: from false it expects true, then false.
    for (bool fastened : {!before, before}) {
        Tap("SeatbeltButton");
        EXPECT_EQ(GameManager::instace->seatbelt, fastened);
        EXPECT_EQ(engine::UI::FindButton("SeatbeltButton")->GetComponentInChildren<engine::Text>()->text(),
                  fastened ? "BELT ON" : "BELT OFF");
        engine::Ref<engine::GameObject> strap = engine::GameObject::Find("Strap");
        // A strap that is not found counts the same as an inactive one: both mean the belt is
        // undone.
        EXPECT_EQ(strap && strap->activeInHierarchy(), fastened) << "the driver's strap";
    }
}

TEST_F(DrivingHudTest, ABonusLevelLeadsToTheNearestCoin) {
    // Set before the scene loads, because the level is made during the load.
    GlobalData::UnlockedLevels(6);
    engine::SceneManager::LoadScene("MainScene");
    Step(2);
    Tap("StartButton");
    StepSeconds(1.0f);
    const std::string distance = TextOf("GoalDistance");
    EXPECT_EQ(distance.rfind("Coin ", 0), 0u) << distance;
    engine::Ref<engine::GameObject> beacon = engine::GameObject::Find("ZoneBeacon");
    EXPECT_FALSE(beacon && beacon->activeInHierarchy()) << "a coin needs no beacon";
}
