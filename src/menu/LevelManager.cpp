// Building, locking and clicking the level-select buttons.
#include "menu/LevelManager.h"

#include <string>

#include "data/GlobalData.h"
#include "menu/SceneFields.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"

// Builds the level buttons, opens those the stored counter reaches and turns a press into a
// recorded level. Awake makes the buttons, so levelButtons is filled before Start sets their lock
// state and adds their listeners. Both steps work by position in that list, and the same 0-based
// position is what a press stores in GlobalData before the wired actions run.
engine::Ref<LevelManager> LevelManager::instance;

void LevelManager::Awake() {
    if (!instance) instance = this;
    GenerateLevels();
}

void LevelManager::Start() {
    CheckLevelLocked();
    GetButtonsListeners();
}

void LevelManager::OnDestroy() {
    // Each button's listener holds this screen; dropping our hold on the buttons lets both go.
    levelButtons.clear();
}

void LevelManager::GenerateLevels() {
    // With totalLevel at 0 or below the loop makes nothing, so a missing parent is not reported
    // then.
    if (totalLevel >= 1) scene_fields::Require(levelParent, *this, "LevelManager", "levelParent");
    for (int i = 1; i <= totalLevel; ++i) AddButton(i);
}

// One button from the template; a template without the expected parts is reported and skipped.
void LevelManager::AddButton(int levelNumber) {
    engine::Ref<engine::GameObject> made = engine::Instantiate(generalLevel);
    if (!made) {
        scene_fields::Report(*this, "LevelManager", "generalLevel does not make a level button");
        return;
    }
    engine::Transform* labelObject = made->transform()->GetChild(0);
    engine::Ref<engine::Text> label =
        labelObject ? labelObject->GetComponent<engine::Text>() : engine::Ref<engine::Text>();
    if (label) {
        label->SetText("Level " + std::to_string(levelNumber));
    } else {
        scene_fields::Report(*this, "LevelManager", "generalLevel has no label on child 0");
    }
    made->transform()->SetParent(levelParent.Get(), true);
    // Set after the parenting, so the button ends at local scale one whatever the move to the new
    // parent did to it.
    made->transform()->SetLocalScale(engine::Vector3::one());
    engine::Ref<engine::Button> button = made->GetComponent<engine::Button>();
    if (!button) {
        scene_fields::Report(*this, "LevelManager", "generalLevel has no button on its root");
        return;
    }
    levelButtons.push_back(button);
}

void LevelManager::CheckLevelLocked() {
    for (std::size_t i = 0; i < levelButtons.size(); ++i) {
        const engine::Ref<engine::Button>& button = levelButtons[i];
        if (!button) continue;
        // The counter is compared with a 0-based index: a counter of 2 opens entries 0, 1 and 2,
        // labelled "Level 1" to "Level 3", and a counter of 0 still opens the first.
        if (static_cast<int>(i) <= GlobalData::UnlockedLevels()) {
            if (engine::Transform* overlay = button->transform()->GetChild(1)) {
                overlay->gameObject()->SetActive(false);
            }
            button->SetInteractable(true);
        } else {
            button->SetInteractable(false);
        }
    }
}

void LevelManager::GetButtonsListeners() {
    engine::Ref<LevelManager> self(this);
    for (std::size_t i = 0; i < levelButtons.size(); ++i) {
        if (!levelButtons[i]) continue;
        const int index = static_cast<int>(i);
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        levelButtons[i]->onClick.AddListener([self, index] {
            if (self) self->OnButtonClick(index);
        });
    }
}

void LevelManager::OnButtonClick(int n) {
    // Stored before the actions run, so an action that reads the current level gets the one just
    // pressed.
    GlobalData::CurrentLevel(n);
    onButtonClick.Invoke();
}

void LevelManager::ActionOnButtonClick() { onButtonClick.Invoke(); }

void LevelManager::Back() { engine::SceneManager::LoadScene("Menu"); }

void LevelManager::UnlockNextLevel() {
    // With 5 buttons a counter of 4 already opens the last one; one more call raises it to 5,
    // where it stays.
    if (GlobalData::UnlockedLevels() < static_cast<int>(levelButtons.size())) {
        GlobalData::UnlockedLevels(GlobalData::UnlockedLevels() + 1);
    }
    CheckLevelLocked();
}

void LevelManager::UnlockSpecificLevel(int levelNo) { (void)levelNo; }

