// Playing with the keyboard, mouse and touches, headless, up to a whole level by keyboard: SDL
// events made here go through the window's own input code (WindowInput) into the engine's input
// state, the UI and the game.
#include "app/KeyboardShortcuts.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

#include <utility>

#include "ads/AdsManager_new.h"
#include "app/App.h"
#include "content/AutoDriver.h"
#include "content/City.h"
#include "content/Content.h"
#include "content/UiBuild.h"
#include "data/GlobalData.h"
#include "gameplay/GameManager.h"
#include "hud/UIManager.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/PrimaryAds.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/window/WindowInput.h"
#include "support/SceneFixture.h"

namespace {

class KeyboardShortcutsTest : public SceneFixture {
protected:
    KeyboardShortcutsTest() {
        static bool registered = (RegisterContent(), true);
        (void)registered;
        engine::PlayerPrefs::Use(store.get());
        engine::Input::Reset();  // key edges are frame numbers, which start again with each engine
        KeyboardShortcuts::Install();
    }
    ~KeyboardShortcutsTest() override { engine::PlayerPrefs::Use(nullptr); }

    // The gameplay scene past its opening fade, with the instructions up.
    void StartLevel() {
        engine::SceneManager::LoadScene("MainScene");
        Step(150);
        ASSERT_TRUE(engine::UI::FindButton("StartButton"));
    }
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
    engine::Vector2 CentreOf(std::string_view button) {
        return engine::UI::FindButton(button)->GetComponent<engine::RectTransform>()->ScreenRect().center();
    }

    // A left click, pressed and released at `at` (window pixels).
    void ClickAt(engine::Vector2 at) {
        SDL_Event click{};
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = static_cast<int>(at.x);
        click.button.y = static_cast<int>(at.y);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            click.type = type;
            input.Handle(click);
        }
    }

    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::InMemory();
    engine::WindowInput input;
};

TEST_F(KeyboardShortcutsTest, ArrowKeysAndWasdDriveTheTaxi) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    Tap(SDLK_RETURN);
    engine::Transform* car = GameManager::instace->currentPlayer.Get();
    ASSERT_TRUE(car);
    auto vehicle = car->GetComponent<engine::VehicleController>();
    ASSERT_TRUE(vehicle);
    engine::Vector3 start = car->position(), heading = car->forward();
    Key(SDLK_UP, true);
    StepSeconds(2.0f);
    EXPECT_GT(vehicle->CurrentSpeed(), 10.0f);
    Key(SDLK_a, true);
    StepSeconds(1.0f);
    Key(SDLK_a, false);
    Key(SDLK_UP, false);
    EXPECT_GT(engine::Vector3::Dot(car->position() - start, heading), 5.0f);
    EXPECT_LT(engine::Vector3::Dot(car->forward(), heading), 0.99f) << "A did not steer";
    Key(SDLK_SPACE, true);
    StepSeconds(4.0f);
    EXPECT_LT(vehicle->CurrentSpeed(), 1.0f);
}

TEST_F(KeyboardShortcutsTest, ATapPressesAButtonOnceAndItsMouseEchoIsIgnored) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    engine::Vector2 at = CentreOf("StartButton");
    engine::Vector2 screen = engine::UI::screenSize();
    SDL_Event echo{};
    echo.type = SDL_MOUSEBUTTONDOWN;
    echo.button.which = SDL_TOUCH_MOUSEID;
    echo.button.button = SDL_BUTTON_LEFT;
    echo.button.x = static_cast<int>(at.x);
    echo.button.y = static_cast<int>(at.y);
    input.Handle(echo);
    echo.type = SDL_MOUSEBUTTONUP;
    input.Handle(echo);
    Step();
    EXPECT_TRUE(engine::UI::FindButton("StartButton")) << "the mouse echo of a touch pressed the button";
    SDL_Event finger{};
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = at.x / screen.x;
    finger.tfinger.y = at.y / screen.y;
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        finger.type = type;
        input.Handle(finger);
    }
    Step();
    EXPECT_FALSE(engine::UI::FindButton("StartButton"));
}

TEST_F(KeyboardShortcutsTest, AMouseClickPressesTheButtonUnderIt) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    ClickAt(CentreOf("StartButton"));
    Step();
    EXPECT_FALSE(engine::UI::FindButton("StartButton"));
}

TEST_F(KeyboardShortcutsTest, EnterStartsTheLevelBFastensTheBeltAndEscPausesAndResumes) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    Tap(SDLK_RETURN);
    EXPECT_FALSE(engine::UI::FindButton("StartButton"));
    ASSERT_TRUE(GameManager::instace);
    Tap(SDLK_b);
    EXPECT_TRUE(GameManager::instace->seatbelt);
    Tap(SDLK_b);
    EXPECT_FALSE(GameManager::instace->seatbelt);
    Tap(SDLK_ESCAPE);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(engine::UI::FindButton("ResumeButton"));
    if (engine::AdScreen::Current()) {
        Tap(SDLK_ESCAPE);  // the pause's interstitial goes first
        EXPECT_FALSE(engine::AdScreen::Current());
    }
    Tap(SDLK_ESCAPE);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Key(SDLK_w, true);
    StepSeconds(2.0f);
    EXPECT_GT(GameManager::instace->currentPlayer->GetComponent<engine::VehicleController>()->CurrentSpeed(), 10.0f)
        << "the taxi does not drive after the pause";
}

TEST_F(KeyboardShortcutsTest, LosingTheFocusPausesALevelInPlay) {
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    Tap(SDLK_RETURN);
    KeyboardShortcuts::PauseForFocusLoss();
    Step();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(engine::UI::FindButton("ResumeButton"));
}

TEST_F(KeyboardShortcutsTest, EnterOnTheMenuPressesPlayAndTheLevelLoads) {
    engine::SceneManager::LoadScene("Menu");
    Step(60);
    Tap(SDLK_RETURN);
    for (int i = 0; i < 600 && engine->ActiveScene().name() != "MainScene"; ++i) Step();
    EXPECT_EQ(engine->ActiveScene().name(), "MainScene");
}

// On the menu a panel opened by a click closes on Esc, back to the main menu.
TEST_F(KeyboardShortcutsTest, EscClosesTheOpenMenuPanel) {
    engine::SceneManager::LoadScene("Menu");
    Step(60);
    if (engine::AdScreen::Current()) Tap(SDLK_ESCAPE);  // the app-open advert goes first
    struct Case {
        const char* opener;
        const char* panel;
    };
    for (const Case c : {Case{"SettingsButton", "SettingsPanel"}, Case{"ProfileButton", "ProfilePanel"},
                         Case{"DailyTasksButton", "DailyTasksPanel"}}) {
        SCOPED_TRACE(c.panel);
        ASSERT_TRUE(engine::UI::FindButton(c.opener));
        ClickAt(CentreOf(c.opener));
        Step(30);
        engine::Ref<engine::GameObject> panel = engine::GameObject::Find(c.panel);
        ASSERT_TRUE(panel && panel->activeInHierarchy()) << "the click did not open it";
        Tap(SDLK_ESCAPE);
        Step(30);
        EXPECT_FALSE(panel->activeInHierarchy());
        EXPECT_TRUE(engine::UI::FindButton(c.opener)) << "not back on the main menu";
    }
}

// The app-open advert comes up seconds after the menu. A click meant for PLAY as it appears
// (pressed before it, or in its first moment) leaves it up rather than closing it unseen; a
// click on the settled advert closes it and no more; the next click on PLAY plays.
TEST_F(KeyboardShortcutsTest, AClickMeantForTheMenuDoesNotCloseTheAdvertThatComesUpUnderIt) {
    const engine::AdNetworkSettings before = engine::PrimaryAds::settings();
    app::StartAds(app::Options{});
    engine::PrimaryAds::settings().autoClose = -1.0;  // as in the window: up until the player closes it
    engine::SceneManager::LoadScene("Menu");
    Step(60);
    ASSERT_FALSE(engine::AdScreen::Current()) << "the app-open advert is up before the menu has been seen";
    const engine::Vector2 play = CentreOf("PlayButton");
    auto mouse = [&](Uint32 type) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<int>(play.x);
        event.button.y = static_cast<int>(play.y);
        input.Handle(event);
    };
    mouse(SDL_MOUSEBUTTONDOWN);
    for (int i = 0; i < 600 && !engine::AdScreen::Current(); ++i) Step();
    ASSERT_TRUE(engine::AdScreen::Current()) << "no app-open advert came";
    mouse(SDL_MOUSEBUTTONUP);
    Step();
    EXPECT_TRUE(engine::AdScreen::Current()) << "a press made before the advert closed it";
    mouse(SDL_MOUSEBUTTONDOWN);
    mouse(SDL_MOUSEBUTTONUP);
    Step();
    EXPECT_TRUE(engine::AdScreen::Current()) << "a click in the advert's first moment closed it";
    StepSeconds(0.5f);
    mouse(SDL_MOUSEBUTTONDOWN);
    mouse(SDL_MOUSEBUTTONUP);
    Step(30);
    EXPECT_FALSE(engine::AdScreen::Current()) << "a click on the settled advert did not close it";
    EXPECT_EQ(engine->ActiveScene().name(), "Menu") << "the click that closed the advert also pressed PLAY";
    mouse(SDL_MOUSEBUTTONDOWN);
    mouse(SDL_MOUSEBUTTONUP);
    for (int i = 0; i < 600 && engine->ActiveScene().name() != "MainScene"; ++i) Step();
    EXPECT_EQ(engine->ActiveScene().name(), "MainScene");
    engine::PrimaryAds::settings() = before;
}

// While a text field has the focus the keyboard types into it, and Enter ends the editing
// instead of pressing the screen's main button.
TEST_F(KeyboardShortcutsTest, TypingGoesToTheFocusedFieldAndEnterEndsItsEditing) {
    engine::Ref<engine::GameObject> canvas = ui::Canvas("Canvas", nullptr);
    int plays = 0;
    ui::Button("PlayButton", canvas->transform(), "PLAY", {{0, -200}, {300, 100}}, nullptr, "Play",
               [&plays] { ++plays; });
    engine::Ref<engine::GameObject> box = engine::CreateUIObject("NameField", canvas->transform());
    box->AddComponent<engine::Image>();
    engine::Ref<engine::InputField> field = box->AddComponent<engine::InputField>();
    std::string ended;
    field->onEndEdit.AddListener([&ended](std::string text) { ended = text; });
    Step();
    field->ActivateInputField();
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "Ann");
    input.Handle(typed);
    Tap(SDLK_BACKSPACE);
    Tap(SDLK_RETURN);
    EXPECT_EQ(field->text(), "An");
    EXPECT_EQ(ended, "An");
    EXPECT_EQ(plays, 0) << "Enter pressed the button while the field was being edited";
    Tap(SDLK_RETURN);
    EXPECT_EQ(plays, 1);
}

// The controller's events reach the input state (sticks read y up), and F11 asks for full
// screen once per press, not for each key repeat.
TEST_F(KeyboardShortcutsTest, ControllerEventsAndF11ReachTheGame) {
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = -32767;  // pushed up
    input.Handle(axis);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    axis.caxis.value = 32767;
    input.Handle(axis);
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    input.Handle(button);
    EXPECT_FLOAT_EQ(engine::Input::GetControllerAxis(engine::ControllerAxis::LeftY), 1.0f);
    EXPECT_FLOAT_EQ(engine::Input::GetControllerAxis(engine::ControllerAxis::TriggerRight), 1.0f);
    EXPECT_TRUE(engine::Input::GetControllerButton(engine::ControllerButton::A));

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    EXPECT_EQ(input.Handle(f11), engine::WindowRequest::ToggleFullscreen);
    f11.key.repeat = 1;
    EXPECT_EQ(input.Handle(f11), engine::WindowRequest::None);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(input.Handle(quit), engine::WindowRequest::Quit);
}

// A window that loses the focus or is hidden (a browser tab put in the background) asks for the
// same pause; getting the focus back or being shown again asks to go on. Minimising is its own.
TEST_F(KeyboardShortcutsTest, HidingTheWindowCountsAsLosingTheFocus) {
    const std::pair<Uint8, engine::WindowRequest> cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, engine::WindowRequest::FocusLost},
        {SDL_WINDOWEVENT_HIDDEN, engine::WindowRequest::FocusLost},
        {SDL_WINDOWEVENT_FOCUS_GAINED, engine::WindowRequest::FocusGained},
        {SDL_WINDOWEVENT_SHOWN, engine::WindowRequest::FocusGained},
        {SDL_WINDOWEVENT_MINIMIZED, engine::WindowRequest::Minimised},
        {SDL_WINDOWEVENT_RESTORED, engine::WindowRequest::Restored},
        {SDL_WINDOWEVENT_MOVED, engine::WindowRequest::None},
    };
    for (auto [sdl, request] : cases) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = sdl;
        EXPECT_EQ(input.Handle(event), request) << "window event " << int(sdl);
    }
}

}  // namespace

// Level 0 with the keyboard alone, as a new player in the window would: Enter on the menu plays,
// Enter dismisses the instructions, B fastens the belt, and the arrow keys and Space drive to
// the passenger and on to the zone until the complete panel opens. The driving decisions come
// from the autopilot, but they reach the car only as key presses through the window's input.
TEST_F(KeyboardShortcutsTest, LevelZeroByKeyboardFromThePlayButtonToTheCompletePanel) {
    engine::SceneManager::LoadScene("Menu");
    Step(60);
    Tap(SDLK_RETURN);  // the menu's play button
    for (int i = 0; i < 900 && !engine::UI::FindButton("StartButton"); ++i) Step();
    ASSERT_TRUE(engine::UI::FindButton("StartButton")) << "the level's instructions never showed";
    Tap(SDLK_RETURN);  // the instructions' start button
    Tap(SDLK_b);       // the seat belt
    ASSERT_TRUE(GameManager::instace && GameManager::instace->seatbelt);
    AutoDriver brain(LoadCity(CityFile()), true);
    bool left = false, right = false, up = false, space = false;
    for (int frame = 0; frame < 60 * 120 && !GameManager::instace->levelEnded(); ++frame) {
        brain.Think([](const LevelOutcome&) {});
        engine::VehicleInput wanted = brain.Read();
        Hold(SDLK_LEFT, wanted.steer < -0.2f, left);
        Hold(SDLK_RIGHT, wanted.steer > 0.2f, right);
        Hold(SDLK_UP, wanted.throttle > 0.3f, up);
        Hold(SDLK_SPACE, wanted.handbrake || wanted.brake > 0.3f, space);
        Step();
    }
    ASSERT_TRUE(GameManager::instace->levelEnded()) << "level 0 was not over after two minutes";
    StepSeconds(2.0f);
    EXPECT_TRUE(UIManager::instance->questCompletePanel->activeSelf());
    EXPECT_TRUE(engine::UI::FindButton("NextButton"));
}

namespace {

// A new player who knows nothing of the city: they read the guidance line, the distance to the
// goal and the speedometer, follow the trail of marks painted on the road ahead, and press only
// keys. No road graph and no autopilot.
class HudReader {
public:
    struct Keys {
        bool left = false, right = false, up = false, space = false;
    };

    Keys Decide() const {
        Keys keys;
        const int speed = Number("Speedometer");
        const int distance = Number("GoalDistance");
        engine::Ref<engine::Text> turn = engine::UI::FindText("NextTurn");
        if (distance < 0 || !turn) {  // no guidance: a passenger is getting in or out
            keys.space = true;
            return keys;
        }
        float target = 30.0f;
        if (turn->text().rfind("Turn", 0) == 0 && Number("NextTurn") < 30) target = 14.0f;
        target = std::min(target, 3.6f * std::sqrt(2.0f * 2.0f * std::max(distance - 2.0f, 0.0f)));
        keys.up = speed < target - 1.0f;
        keys.space = speed > target + 4.0f || distance <= 2;
        const float aim = AimAtTrail();
        keys.left = aim < -4.0f;
        keys.right = aim > 4.0f;
        return keys;
    }

private:
    // The first whole number in a label, or -1 when the label is not on screen.
    static int Number(const char* label) {
        engine::Ref<engine::Text> text = engine::UI::FindText(label);
        if (!text) return -1;
        const std::string& s = text->text();
        const size_t at = s.find_first_of("0123456789");
        return at == std::string::npos ? -1 : std::atoi(s.c_str() + at);
    }

    // Degrees from straight ahead to the second mark of the trail (about 10 m on), as the
    // player sees it over the bonnet; positive to the right.
    static float AimAtTrail() {
        engine::Ref<engine::GameObject> trail = engine::GameObject::Find("RouteTrail");
        if (!trail || !GameManager::instace || !GameManager::instace->currentPlayer) return 0.0f;
        const engine::Transform& car = *GameManager::instace->currentPlayer;
        engine::Transform* mark = nullptr;
        for (int i = 0, seen = 0; i < trail->transform()->childCount() && seen < 2; ++i) {
            engine::Transform* child = trail->transform()->GetChild(i);
            if (child->gameObject()->activeSelf()) mark = child, ++seen;
        }
        if (!mark) return 0.0f;
        engine::Vector3 to = mark->position() - car.position(), ahead = car.forward();
        to.y = ahead.y = 0;
        return engine::Vector3::SignedAngle(ahead, to, engine::Vector3::up());
    }
};

}  // namespace

// Levels 0 and 1 with only what the HUD shows and only keys: the guidance is enough to find
// every passenger and every zone.
TEST_F(KeyboardShortcutsTest, ADriverWhoReadsOnlyTheHudCompletesLevelsZeroAndOne) {
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        engine::SceneManager::LoadScene("MainScene");
        Step(150);
        ASSERT_TRUE(engine::UI::FindButton("StartButton"));
        Tap(SDLK_RETURN);
        if (engine::UI::FindButton("SeatbeltButton")->GetComponentInChildren<engine::Text>()->text() == "BELT OFF")
            Tap(SDLK_b);
        HudReader reader;
        HudReader::Keys held;
        for (int frame = 0; frame < 60 * 200 && !GameManager::instace->levelEnded(); ++frame) {
            const HudReader::Keys keys = reader.Decide();
            Hold(SDLK_LEFT, keys.left, held.left);
            Hold(SDLK_RIGHT, keys.right, held.right);
            Hold(SDLK_UP, keys.up, held.up);
            Hold(SDLK_SPACE, keys.space, held.space);
            Step();
        }
        for (SDL_Keycode key : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_SPACE}) Key(key, false);
        held = HudReader::Keys{};
        ASSERT_TRUE(GameManager::instace->levelEnded()) << "level " << level << " was not over";
        StepSeconds(2.0f);
        EXPECT_TRUE(UIManager::instance->questCompletePanel->activeSelf()) << "level " << level << " failed";
        EXPECT_EQ(GlobalData::UnlockedLevels(), level + 1);
    }
}
