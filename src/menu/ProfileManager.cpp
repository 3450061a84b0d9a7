// The profile panel's name, avatar, level progress and statistics.
#include "menu/ProfileManager.h"

#include "analytics/GA_Analytics.h"
#include "data/GlobalData.h"
#include "menu/SceneFields.h"
#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"

namespace {
// Shows the stored profile and writes changes back to the preferences store. Start draws
// everything by calling the same ApplyName and SetAvatar that later edits go through, so both the
// first drawing and an edit end in Report. The callAnalytics flag tells the two apart: it is
// raised only after the first drawing. Level, progress bar and wins all derive from one
// unlocked-levels counter, read through UsableUnlocked.
constexpr int kLevelsPerPlayerLevel = 5;

void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

int ProfileManager::ProfileID() { return engine::PlayerPrefs::GetInt(PrefKeys::ProfileID, 0); }
void ProfileManager::ProfileID(int value) { engine::PlayerPrefs::SetInt(PrefKeys::ProfileID, value); }
std::string ProfileManager::ProfileName() {
    return engine::PlayerPrefs::GetString(PrefKeys::ProfileName, "Player");
}
void ProfileManager::ProfileName(const std::string& value) {
    engine::PlayerPrefs::SetString(PrefKeys::ProfileName, value);
}

void ProfileManager::Start() {
    ApplyName();
    // Feeds the stored id back through SetAvatar, which stores it again unchanged if it is usable.
    // An id without a button leaves the images and the store as they were.
    SetAvatar(ProfileID());
    SetLevelProgress();
    SetStats();
    // Must stay last: ApplyName and SetAvatar both call Report, and with the flag raised earlier,
    // opening the panel would count as a name change and an avatar change.
    callAnalytics = true;
}

void ProfileManager::OnDisable() { callAnalytics = false; }

void ProfileManager::SetAvatar(int avatarID) {
    // The range tests come before the element is read, and the negative test comes before the cast
    // to an unsigned index. With 6 buttons, ids 0 to 5 pass if their entry is set.
    if (avatarID < 0 || avatarID >= static_cast<int>(avatarsSprites.size()) ||
        !avatarsSprites[static_cast<std::size_t>(avatarID)]) {
        scene_fields::Report(*this, "ProfileManager",
                             "avatar " + std::to_string(avatarID) + " is not in avatarsSprites (" +
                                 std::to_string(avatarsSprites.size()) + " buttons)");
        return;
    }
    const engine::Ref<engine::Button>& choice = avatarsSprites[static_cast<std::size_t>(avatarID)];
    const engine::Ref<engine::Image> choiceImage = choice->GetComponent<engine::Image>();
    // A button without an Image gives an empty sprite, which is then shown like any other.
    const engine::SpriteRef sprite = choiceImage ? choiceImage->sprite() : engine::SpriteRef();
    const bool framed = scene_fields::Require(highlighter, *this, "ProfileManager", "highlighter");
    for (const engine::Ref<engine::Image>& image : profileImg) {
        if (!image) continue;
        image->SetSprite(sprite);
        if (framed) {
            highlighter->transform()->SetParent(choice->transform(), true);
            highlighter->transform()->SetLocalScale(engine::Vector3::one());
        }
        // Follows SetSprite because the native size is taken from the sprite now assigned.
        image->SetNativeSize();
    }
    // Centred on the chosen button.
    if (framed) highlighter->anchoredPosition = engine::Vector2(0.0f, 0.0f);
    ProfileID(avatarID);
    Report(false);
}

void ProfileManager::ApplyName() {
    if (inputFeild && !inputFeild->text().empty()) ProfileName(inputFeild->text());
    for (const engine::Ref<engine::Text>& label : nameTxt) SetLabel(label, ProfileName());
    Report(true);
}

// The stored level progress, or 0 for a value below it (an old or edited store), with a log line.
int ProfileManager::UsableUnlocked() const {
    const int stored = GlobalData::UnlockedLevels();
    if (stored >= 0) return stored;
    engine::Log::Write("ProfileManager: stored level " + std::to_string(stored) + " is below 0; 0 is shown");
    return 0;
}

// Five unlocked levels make one player level; the bar shows the remainder in tenths.
void ProfileManager::SetLevelProgress() {
    const int unlocked = UsableUnlocked();
    // For 13 unlocked levels the player level is 13 / 5 = 2 and the step is 3, giving a fill of
    // 0.3 and the text "30/100". UsableUnlocked rules out negative counts, for which % would give
    // a negative step.
    const int step = unlocked % kLevelsPerPlayerLevel;
    for (const engine::Ref<engine::Text>& label : playerLevelTxt) {
        SetLabel(label, std::to_string(unlocked / kLevelsPerPlayerLevel));
    }
    if (progressBar.size() < playerLevelTxt.size()) {
        scene_fields::Report(*this, "ProfileManager",
                             "progressBar has fewer entries than playerLevelTxt");
    }
    // Stops at the shorter list, so a label without a bar has been reported above but is never
    // used as an index.
    for (std::size_t i = 0; i < playerLevelTxt.size() && i < progressBar.size(); ++i) {
        if (progressBar[i]) progressBar[i]->SetFillAmount(static_cast<float>(step) / 10.0f);
    }
    SetLabel(progressTxt, std::to_string(step * 10) + "/100");
}

void ProfileManager::SetStats() {
    SetLabel(winsTxt, std::to_string(UsableUnlocked()));
    SetLabel(winStreakTxt, std::to_string(GlobalData::WinStreak_Global()));
    SetLabel(killsTxt, std::to_string(GlobalData::KillCount_Global()));
    SetLabel(storePurchasesTxt, std::to_string(GlobalData::TotalPlayerPurchased()));
    SetLabel(upgradesTxt, std::to_string(GlobalData::TotalUpgrades()));
}

void ProfileManager::Report(bool nameChanged) const {
    // Without an analytics object the change is still shown and stored; only the event is dropped.
    if (!callAnalytics || !GA_Analytics::ins) return;
    GA_Analytics::ins->ButtonClick(nameChanged ? GA_Analytics::EventClick::nameChange
                                               : GA_Analytics::EventClick::avatartChange);
}
