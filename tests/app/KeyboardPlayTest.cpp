// Level 0 played with the keyboard alone, as a new player in the window would: Enter on the menu
// plays, Enter dismisses the instructions, B fastens the belt, and the arrow keys and Space drive
// to the passenger and on to the zone until the complete panel opens. The driving decisions come
// from the autopilot, but they reach the car only as key presses through the window's input code.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/KeyboardShortcuts.h"
#include "content/AutoDriver.h"
#include "content/City.h"
#include "content/Content.h"
#include "gameplay/GameManager.h"
#include "hud/UIManager.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UI.h"
#include "platform/window/WindowInput.h"
#include "support/SceneFixture.h"

namespace {

class KeyboardPlayTest : public SceneFixture {
protected:
    KeyboardPlayTest() {
        static bool registered = (RegisterContent(), true);
        (void)registered;
        engine::PlayerPrefs::Use(store.get());
        engine::Input::Reset();
        KeyboardShortcuts::Install();
    }
    ~KeyboardPlayTest() override { engine::PlayerPrefs::Use(nullptr); }

    void Key(SDL_Keycode key, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = key;
        input.Handle(event);
    }
    void Tap(SDL_Keycode key) {
        Key(key, true);
        Step();
        Key(key, false);
        Step();
    }
    // Holds `key` while `want`, releasing it otherwise; sends only the changes, as a keyboard does.
    void Hold(SDL_Keycode key, bool want, bool& held) {
        if (want != held) Key(key, want);
        held = want;
    }
    // One frame of driving: the autopilot's controls as the four keys a player would hold.
    void DriveByKeys(AutoDriver& brain) {
        brain.Think([](const LevelOutcome&) {});
        engine::VehicleInput wanted = brain.Read();
        Hold(SDLK_LEFT, wanted.steer < -0.2f, left);
        Hold(SDLK_RIGHT, wanted.steer > 0.2f, right);
        Hold(SDLK_UP, wanted.throttle > 0.3f, up);
        Hold(SDLK_SPACE, wanted.handbrake || wanted.brake > 0.3f, space);
        Step();
    }

    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::InMemory();
    engine::WindowInput input;
    bool left = false, right = false, up = false, space = false;
};

}  // namespace

TEST_F(KeyboardPlayTest, LevelZeroFromThePlayButtonToTheCompletePanel) {
    engine::SceneManager::LoadScene("Menu");
    Step(60);
    Tap(SDLK_RETURN);  // the menu's play button
    for (int i = 0; i < 900 && !engine::UI::FindButton("StartButton"); ++i) Step();
    ASSERT_TRUE(engine::UI::FindButton("StartButton")) << "the level's instructions never showed";
    Tap(SDLK_RETURN);  // the instructions' start button
    Tap(SDLK_b);       // the seat belt
    ASSERT_TRUE(GameManager::instace && GameManager::instace->seatbelt);
    AutoDriver brain(LoadCity(CityFile()), true);
    for (int frame = 0; frame < 60 * 120 && !GameManager::instace->levelEnded(); ++frame) DriveByKeys(brain);
    ASSERT_TRUE(GameManager::instace->levelEnded()) << "level 0 was not over after two minutes";
    StepSeconds(2.0f);
    EXPECT_TRUE(UIManager::instance->questCompletePanel->activeSelf());
    EXPECT_TRUE(engine::UI::FindButton("NextButton"));
}
