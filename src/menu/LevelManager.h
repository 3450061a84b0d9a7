// The level-select screen: one button per level built from a template, unlocked by the stored
// unlocked-levels counter; a pressed button records its level and runs the wired actions.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Prefab.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/Button.h"

class LevelManager : public engine::Behaviour {
public:
    // The first live level-select screen; a later one does not replace it.
    static engine::Ref<LevelManager> instance;

    int totalLevel = 0;
    engine::Ref<engine::Transform> levelParent;
    // Root: a button; child 0: the label; child 1: the lock overlay.
    engine::Prefab generalLevel;
    // Entry i is the button of level i + 1.
    engine::RefVector<engine::Button> levelButtons;
    engine::ActionList onButtonClick;

    // Takes the singleton if it is free, then builds the buttons.
    void Awake() override;
    // Applies the lock state and hooks every button to OnButtonClick.
    void Start() override;
    void OnDestroy() override;

    // Appends totalLevel buttons labelled "Level 1" onwards under levelParent.
    void GenerateLevels();
    // Button i is interactable (and its overlay hidden) exactly when i <= the stored counter.
    void CheckLevelLocked();
    // Runs the wired actions without recording a level.
    void ActionOnButtonClick();
    // Returns to the menu scene.
    void Back();
    // Raises the stored counter by one while it is below the number of buttons, then re-locks.
    void UnlockNextLevel();
    // Kept for the buttons that call it; it changes nothing.
    void UnlockSpecificLevel(int levelNo);

private:
    void GetButtonsListeners();
    // Stores n (the 0-based button index) as the current level, then runs the wired actions.
    void OnButtonClick(int n);
    void AddButton(int levelNumber);
};
