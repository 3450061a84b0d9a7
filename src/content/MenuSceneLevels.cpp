// The menu's level select: eighteen level buttons made from one template under a grid, locked
// by the stored progress; a chosen level goes to the gameplay scene through the loading screen,
// and the back button returns to the menu.
#include <memory>

#include "content/LoadingScene.h"
#include "content/MenuSceneParts.h"
#include "data/GlobalData.h"
#include "gameplay/GameManager.h"
#include "menu/LevelManager.h"
#include "platform/core/Prefab.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;

namespace menu_scene {
namespace {

const Vector2 kCentre{0.5f, 0.5f};
constexpr int kLevels = 18;
constexpr int kColumns = 6;

// Root: button with its image; child 0 the label; child 1 the lock overlay. Each button made
// gets the next number in its name and the next place in the grid.
engine::Prefab LevelButtonTemplate() {
    auto made = std::make_shared<int>(0);
    return engine::Prefab("LevelButton", [made](GameObject& root) {
        const int index = (*made)++;
        root.SetName("LevelButton" + std::to_string(index + 1));
        Ref<engine::RectTransform> rect = root.AddComponent<engine::RectTransform>();
        rect->sizeDelta = Vector2(150, 110);
        rect->anchoredPosition = Vector2(-450.0f + 180.0f * (index % kColumns), 140.0f - 140.0f * (index / kColumns));
        Ref<engine::Image> face = root.AddComponent<engine::Image>();
        face->color = Color(0.95f, 0.75f, 0.1f);
        ui::RoundFace(*face);
        root.AddComponent<engine::Button>();
        ui::Label("Text", root.transform(), "", {{0, 0}, {150, 110}, kCentre}, 30);
        // A locked level is greyed over its rounded face, with a padlock in its corner.
        Ref<GameObject> lock = ui::Group("Lock", root.transform(), {{0, 0}, {150, 110}, kCentre});
        Ref<engine::Image> shade = lock->AddComponent<engine::Image>();
        shade->color = Color(0.1f, 0.1f, 0.1f, 0.7f);
        ui::RoundFace(*shade);
        shade->raycastTarget = false;
        ui::Icon("Padlock", lock->transform(), {{52, 32}, {44, 44}, kCentre}, "lock");
    });
}

}  // namespace

void BuildLevelSelect(MenuParts& parts) {
    engine::Transform* panel = ui::Frame("LevelSelectFrame", parts.levelSelect->transform())->transform();
    // Between BACK and the banner that holds the top right corner.
    ui::Label("Title", panel, "Choose a Level", {{420, -55}, {420, 70}, Vector2(0, 1)}, 52);
    Ref<GameObject> grid = ui::Group("LevelGrid", panel, {{0, -20}, {1100, 440}, kCentre});
    Ref<GameObject> object = Inactive("LevelManager");
    Ref<LevelManager> levels = object->AddComponent<LevelManager>();
    levels->totalLevel = kLevels;
    levels->levelParent = grid->transform();
    levels->generalLevel = LevelButtonTemplate();
    // The level stored as chosen is the one the level flow plays next (until one is completed).
    levels->onButtonClick.AddCall({}, "PlayChosenLevel", [] {
        GameManager::chosenLevel = GlobalData::CurrentLevel();
        LoadThroughLoadingScreen("MainScene");
    });
    LevelManager* l = levels.Get();
    Ref<engine::Button> back = ui::Button("LevelBackButton", panel, "BACK", {{110, -55}, {180, 80}, Vector2(0, 1)});
    ui::AddIcon(*back, "back");
    Wire(*back, levels, "Back", [l] { l->Back(); });
    object->SetActive(true);
}

}  // namespace menu_scene
