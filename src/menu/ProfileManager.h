// The profile panel: the player's name and avatar (both stored), a player level and progress bar
// derived from the unlocked-levels counter, and lifetime statistics.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class ProfileManager : public engine::Behaviour {
public:
    // Entry i belongs to playerLevelTxt entry i.
    engine::RefVector<engine::Image> progressBar;
    engine::RefVector<engine::Image> profileImg;
    // The index of a button is its avatar's id; the button's own image holds the avatar.
    engine::RefVector<engine::Button> avatarsSprites;
    engine::RefVector<engine::Text> nameTxt;
    engine::RefVector<engine::Text> playerLevelTxt;
    engine::Ref<engine::RectTransform> highlighter;
    engine::Ref<engine::Text> progressTxt;
    engine::Ref<engine::InputField> inputFeild;
    engine::Ref<engine::Text> winsTxt;
    engine::Ref<engine::Text> winStreakTxt;
    engine::Ref<engine::Text> killsTxt;
    engine::Ref<engine::Text> storePurchasesTxt;
    engine::Ref<engine::Text> upgradesTxt;

    // The stored avatar id (default 0) and name (default "Player").
    static int ProfileID();
    static void ProfileID(int value);
    static std::string ProfileName();
    static void ProfileName(const std::string& value);

    // Draws name, avatar, level and statistics once; only later changes are reported.
    void Start() override;
    // Once disabled, the panel stops reporting changes for good.
    void OnDisable() override;

    // Shows avatar `avatarID` in every avatar image, frames its button and stores it.
    void SetAvatar(int avatarID);
    // Stores the typed name unless the field is empty, then shows the stored name everywhere.
    void ApplyName();

private:
    void SetLevelProgress();
    int UsableUnlocked() const;
    void SetStats();
    void Report(bool nameChanged) const;

    bool callAnalytics = false;
};
