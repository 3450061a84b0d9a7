// What the menu scene's panel builders share: the canvas and panels they hang from, the menu
// manager whose labels several panels fill, and small helpers. Used only by MenuScene*.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/CarCatalog.h"
#include "content/SceneParts.h"
#include "content/UiBuild.h"
#include "platform/core/Core.h"

class EnvSettings;
class Menu_UI_Manager;

namespace menu_scene {

// The shared parts, made first by BuildMenuScene. The manager stays inactive until every
// panel has filled its fields.
struct MenuParts {
    engine::Ref<engine::GameObject> canvas;     // the main canvas, under which the panels sit
    engine::Ref<engine::GameObject> mainPanel;  // the main menu with the map
    engine::Ref<engine::GameObject> garage;     // the garage's own canvas, off until opened
    engine::Ref<engine::GameObject> dailyTasks;
    engine::Ref<engine::GameObject> profile;
    engine::Ref<engine::GameObject> settings;
    engine::Ref<engine::GameObject> levelSelect;
    engine::Ref<Menu_UI_Manager> manager;
    engine::Ref<EnvSettings> look;
};

using content::Inactive;
// A call wired on a button's click, named for dumps.
void Wire(engine::Button& button, engine::Ref<engine::Object> target, const std::string& operation,
          std::function<void()> call);
// A button that shows `panel` when clicked, and one that hides it.
void Opens(engine::Button& button, const engine::Ref<engine::GameObject>& panel);
void Closes(engine::Button& button, const engine::Ref<engine::GameObject>& panel);
// A full-screen panel with a title and a close button named `closeName`, hidden at first.
engine::Ref<engine::GameObject> OverlayPanel(const std::string& name, engine::Transform* parent,
                                             const std::string& title, const std::string& closeName);
// The sprite of that name, registered as the rounded button face in `color`.
engine::SpriteRef RoundSprite(const std::string& name, engine::Color color);

// The panel builders, in the order BuildMenuScene calls them.
void BuildMainPanel(MenuParts& parts);
void BuildGarage(MenuParts& parts, const std::vector<CarDefinition>& cars);
void BuildDailyTasks(MenuParts& parts);
void BuildProfile(MenuParts& parts);
void BuildSettings(MenuParts& parts);
void BuildLevelSelect(MenuParts& parts);

}  // namespace menu_scene
