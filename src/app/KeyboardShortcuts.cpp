// Keys that press the game's buttons.
#include "app/KeyboardShortcuts.h"

#include "gameplay/GameManager.h"
#include "platform/ads/AdScreen.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UI.h"

namespace {

// Stops at the first name whose click succeeds, so the order of the list is the order of
// preference and one key press clicks at most one button.
bool ClickFirst(const std::vector<std::string_view>& names) {
    for (std::string_view name : names)
        if (engine::UI::ClickButton(name)) return true;
    return false;
}

// The button the mouse is over, as a player pointing at it and pressing Enter means.
bool ClickHovered() {
    // A hovered button that is not interactable is passed over. A false result lets Update fall
    // back to the list of main buttons.
    for (const engine::Ref<engine::Button>& button : engine::FindObjectsOfType<engine::Button>())
        if (button->isHovered() && button->IsInteractable()) return button->Click();
    return false;
}

}  // namespace

// The list is built on the first call and then shared. Its views point at string literals, so they
// stay valid for the whole run.
const std::vector<std::string_view>& KeyboardShortcuts::EnterButtons() {
    static const std::vector<std::string_view> names = {
        "StartButton", "NextButton", "ResumeButton", "RetryButton", "RewardClaimButton",
        "ApplyNameButton", "GaragePlayButton", "PlayButton", "SkipButton"};
    return names;
}

// ResumeButton stands before PauseButton, so Esc resumes when both can be clicked.
const std::vector<std::string_view>& KeyboardShortcuts::EscapeButtons() {
    static const std::vector<std::string_view> names = {
        "ResumeButton", "CloseRateButton", "RewardCloseButton", "PauseButton", "SettingsCloseButton",
        "ProfileCloseButton", "TasksCloseButton", "GarageBackButton", "LevelBackButton"};
    return names;
}

// Does nothing unless a game manager exists and a PauseButton is found.
void KeyboardShortcuts::PauseForFocusLoss() {
    if (GameManager::instace && engine::UI::FindButton("PauseButton"))
        GameManager::instace->PauseWithoutAdverts();
}

// Each call makes another object, and two of them would both answer the same key press, so call it
// once per engine.
void KeyboardShortcuts::Install() {
    engine::Ref<engine::GameObject> object = engine::GameObject::Create("KeyboardShortcuts");
    object->AddComponent<KeyboardShortcuts>();
    engine::DontDestroyOnLoad(object);
}

void KeyboardShortcuts::Update() {
    using engine::Input;
    using engine::Key;
    // An advert on screen covers the game: Esc and Enter close it, as its close button.
    if (engine::AdScreen::Current()) {
        // The return below is taken whether or not a key was pressed, so the press that closes an
        // advert does not also click a button of the game underneath.
        if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Return)) engine::AdScreen::Close();
        return;
    }
    if (Input::GetKeyDown(Key::B)) engine::UI::ClickButton("SeatbeltButton");
    if (Input::GetKeyDown(Key::Escape)) ClickFirst(EscapeButtons());
    // The hovered button gets Enter first; the list is tried only if that clicked nothing.
    if (Input::GetKeyDown(Key::Return) && !ClickHovered()) ClickFirst(EnterButtons());
}
