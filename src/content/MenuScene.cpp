// Building the menu scene: the shared helpers, the main menu with its map and buttons, and the
// scene's sound, light and camera. The other panels are built in MenuScene<Panel>.cpp.
#include "content/MenuScene.h"

#include "content/MenuCameraPanels.h"
#include "content/Build.h"
#include "content/LoadingScene.h"
#include "content/MenuSceneParts.h"
#include "gameplay/GameManager.h"
#include "menu/EnvSettings.h"
#include "menu/Menu_UI_Manager.h"
#include "menu/SoundManager.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/ui/IconAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/MenuCamera.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace menu_scene {


void Wire(engine::Button& button, Ref<engine::Object> target, const std::string& operation,
          std::function<void()> call) {
    button.onClick.AddCall(std::move(target), operation, std::move(call));
}

void Opens(engine::Button& button, const Ref<GameObject>& panel) {
    Wire(button, panel, "SetActive(true)", [p = panel.Get()] { p->SetActive(true); });
}

void Closes(engine::Button& button, const Ref<GameObject>& panel) {
    Wire(button, panel, "SetActive(false)", [p = panel.Get()] { p->SetActive(false); });
}

Ref<GameObject> OverlayPanel(const std::string& name, Transform* parent, const std::string& title,
                             const std::string& closeName) {
    Ref<GameObject> panel = ui::Panel(name, parent, Color(0.05f, 0.08f, 0.15f, 0.95f), true);
    // Title and close button keep to the left half: the menu's banners take the top centre and the
    // top right.
    ui::Label("Title", panel->transform(), title, {{370, -50}, {500, 70}, Vector2(0, 1)}, 52);
    Ref<engine::Button> close =
        ui::Button(closeName, panel->transform(), "", {{50, -50}, {80, 80}, Vector2(0, 1)});
    ui::AddIcon(*close, "back");
    Closes(*close, panel);
    panel->SetActive(false);
    return panel;
}

engine::SpriteRef RoundSprite(const std::string& name, Color color) {
    engine::Sprite face = engine::Sprite::Procedural(name, 96, 96, engine::IconAtlas::kRound, color);
    face.border = 20;
    return engine::Sprites::Register(std::move(face));
}

namespace {

const Vector2 kTopLeft{0, 1}, kCentre{0.5f, 0.5f};
// Where the more-games link leads: the store's taxi games.
const char* const kMoreGamesUrl = "https://play.google.com/store/search?q=taxi&c=apps";

struct Location {
    const char* name;
    Vector2 at;
};

// The route of the map, one location per ten levels.
const Location kLocations[] = {
    {"Harbour District", {-330, -40}}, {"Old Town", {-165, 60}}, {"Downtown", {0, -20}},
    {"Airport Road", {165, 70}},       {"Hillside", {330, -30}},
};

// The path between two locations: round stepping stones from `from` to `to`, as one image
// object holding them, each with a dark rim so that the path reads over the pale sky.
Ref<engine::Image> DottedLine(const std::string& name, Transform* parent, Vector2 from, Vector2 to) {
    Ref<engine::Image> line = ui::Picture(name, parent, {from, {4, 4}, kCentre}, Color(1, 1, 1, 0));
    line->raycastTarget = false;
    const int dots = 8;
    for (int i = 1; i < dots; ++i) {
        float t = static_cast<float>(i) / dots;
        Vector2 at((to.x - from.x) * t, (to.y - from.y) * t);
        ui::Icon("Dot", line->transform(), {at, {18, 18}, kCentre}, "dot");
    }
    return line;
}

void BuildMap(MenuParts& parts) {
    Menu_UI_Manager& m = *parts.manager;
    Ref<GameObject> map = ui::Group("Map", parts.mainPanel->transform(), {{0, 20}, {1000, 300}, kCentre});
    // Pins: grey with a lock ahead, gold with a star where the player is, green once passed.
    m.lockMarker = engine::Sprites::Register(engine::Sprite::Procedural("MarkerLocked", 56, 56, "pin-locked", Color(0.62f, 0.64f, 0.7f)));
    m.unlockMarker = engine::Sprites::Register(engine::Sprite::Procedural("MarkerReached", 76, 76, "pin", Color(1.0f, 0.78f, 0.12f)));
    m.completedColor = Color(0.3f, 1.0f, 0.45f);
    Vector2 previous = kLocations[0].at + Vector2(-70, -60);
    int number = 1;
    for (const Location& location : kLocations) {
        Menu_UI_Manager::Map entry;
        entry.dotedLine = DottedLine("DottedLine" + std::to_string(number), map->transform(), previous, location.at);
        entry.marker = ui::Picture("Marker" + std::to_string(number), map->transform(), {location.at, {56, 56}, kCentre},
                                   Color::white());
        entry.marker->SetSprite(m.lockMarker);
        ui::Label("MarkerName" + std::to_string(number), map->transform(), location.name,
                  {location.at + Vector2(0, -50), {200, 36}, kCentre}, 22);
        entry.locationName = location.name;
        m.mapData.push_back(entry);
        previous = location.at;
        ++number;
    }
    m.locationTxt = ui::Label("LocationText", map->transform(), "", {{0, 170}, {500, 50}, kCentre}, 36);
    m.mapProgressTxt = ui::Label("MapProgressText", map->transform(), "", {{0, 125}, {200, 40}, kCentre}, 28);
}

void BuildTopBar(MenuParts& parts) {
    Transform* p = parts.mainPanel->transform();
    // The standard banner holds the top right corner (640 x 100 units at 720).
    ui::Icon("CoinIcon", p, {{380, -45}, {56, 56}, kTopLeft}, "coin");
    parts.manager->coinsTxt.push_back(ui::Label("CoinsText", p, "", {{510, -45}, {200, 50}, kTopLeft}, 34));
}

// A side button of the main menu: column 0 left, 1 right; rows from the top.
ui::Place SideButton(int column, int row) { return ui::At(column == 0 ? 120 : 1150, 170 + 94.0f * row, 220, 80); }

// The caption of `button` at `size`, for captions longer than the height's size allows.
void CaptionSize(engine::Button& button, int size) {
    button.transform()->Find("Text")->gameObject()->GetComponent<engine::Text>()->fontSize = size;
}

// The buttons that go somewhere: a level, the level select, the profile and the settings.
void BuildWayButtons(MenuParts& parts) {
    Transform* p = parts.mainPanel->transform();
    Ref<engine::Button> play = ui::Button("PlayButton", p, "PLAY", ui::At(640, 630, 300, 110));
    Wire(*play, {}, "PlayProgressLevel", [] {
        GameManager::chosenLevel = -1;  // the play button plays the progress counter's level
        LoadThroughLoadingScreen("MainScene");
    });
    ui::AddIcon(*play, "next");
    Opens(*ui::Button("LevelSelectButton", p, "LEVELS", ui::At(360, 640, 200, 80)), parts.levelSelect);
    Opens(*ui::Button("ProfileButton", p, "PROFILE", SideButton(0, 0)), parts.profile);
    Ref<engine::Button> settings = ui::Button("SettingsButton", p, "SETTINGS", SideButton(1, 0));
    ui::AddIcon(*settings, "settings");
    CaptionSize(*settings, 28);
    Opens(*settings, parts.settings);
}

// The menu manager's small actions: free coins, more games, day and night.
void BuildActionButtons(MenuParts& parts) {
    Transform* p = parts.mainPanel->transform();
    Ref<Menu_UI_Manager> m = parts.manager;
    Menu_UI_Manager* menu = m.Get();
    Ref<engine::Button> coins = ui::Button("FreeCoinsButton", p, "FREE COINS", SideButton(1, 1));
    CaptionSize(*coins, 30);
    Wire(*coins, m, "ShowRewardedAd", [menu] { menu->ShowRewardedAd(); });
    Ref<engine::Button> more = ui::Button("MoreGamesButton", p, "MORE GAMES", SideButton(1, 2));
    CaptionSize(*more, 28);
    Wire(*more, m, "OpenUrl", [menu] { menu->OpenUrl(kMoreGamesUrl); });
    EnvSettings* look = parts.look.Get();
    Ref<engine::Button> day = ui::Button("DayButton", p, "DAY", SideButton(0, 1));
    Wire(*day, m, "SetDayNight(1)", [menu, look] { menu->SetDayNight(1); look->SetSettings(); });
    Ref<engine::Button> night = ui::Button("NightButton", p, "NIGHT", SideButton(0, 2));
    Wire(*night, m, "SetDayNight(0)", [menu, look] { menu->SetDayNight(0); look->SetSettings(); });
}

// The garage button hides the menu and opens the garage's canvas, as the tasks' way there does.
void BuildGarageButton(MenuParts& parts) {
    Ref<engine::Button> open =
        ui::Button("GarageButton", parts.mainPanel->transform(), "GARAGE", ui::At(130, 640, 200, 80));
    ui::AddIcon(*open, "car");
    CaptionSize(*open, 30);
    Ref<GameObject> garage = parts.garage, menu = parts.mainPanel;
    Wire(*open, garage, "Open", [g = garage.Get(), m = menu.Get()] {
        m->SetActive(false);
        g->GetComponent<engine::Canvas>()->SetEnabled(true);
    });
}

// The camera looks at the car on show in the garage's stage at the origin; it turns, without
// moving, to a pose of its own for each panel: along the car in the garage, aside for the
// tasks and the profile, up at the sky for the settings, down the road for the level select.
void AddCamera(const MenuParts& parts) {
    const Vector3 eye(4.5f, 2.2f, 6.5f);
    Ref<GameObject> camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition(eye);
    camera->transform()->LookAt(Vector3(0, 0.5f, 0));
    camera->AddComponent<engine::Camera>()->farClipPlane = 200;
    Ref<MenuCamera> turn = camera->AddComponent<MenuCamera>();
    const Vector3 looks[] = {{0, 0.5f, 0}, {-1.5f, 0.3f, 0}, {-4, 1, 1}, {3, 1.5f, -1}, {0, 6, 0}, {-3, 0.2f, 4}};
    Ref<GameObject> poses = GameObject::Create("CameraPoses");
    for (const Vector3& at : looks) {
        Ref<GameObject> pose = content::Child("Pose", poses->transform(), eye);
        pose->transform()->LookAt(at);
        turn->camPos.push_back(pose->transform());
    }
    Ref<MenuCameraPanels> panels = camera->AddComponent<MenuCameraPanels>();
    panels->menuCamera = turn;
    panels->panels = {{parts.garage, 1}, {parts.dailyTasks, 2}, {parts.profile, 3}, {parts.settings, 4},
                      {parts.levelSelect, 5}};
}

MenuParts MakeParts() {
    MenuParts parts;
    parts.canvas = ui::Canvas("MenuCanvas", nullptr, 0);
    // A clear panel: laid out as the 1280 x 720 frame at the centre of every screen shape.
    parts.mainPanel = ui::Panel("MainMenuPanel", parts.canvas->transform(), Color(0, 0, 0, 0));
    Ref<engine::RectTransform> frame = parts.mainPanel->GetComponent<engine::RectTransform>();
    frame->anchorMin = frame->anchorMax = Vector2(0.5f, 0.5f);
    frame->sizeDelta = ui::kCanvasSize;
    parts.dailyTasks = OverlayPanel("DailyTasksPanel", parts.canvas->transform(), "Daily Tasks", "TasksCloseButton");
    parts.profile = OverlayPanel("ProfilePanel", parts.canvas->transform(), "Profile", "ProfileCloseButton");
    parts.settings = OverlayPanel("SettingsPanel", parts.canvas->transform(), "Settings", "SettingsCloseButton");
    parts.levelSelect = ui::Panel("LevelSelectPanel", parts.canvas->transform(), Color(0.05f, 0.08f, 0.15f, 0.95f), false);
    parts.garage = ui::Canvas("GarageCanvas", nullptr, 1);
    parts.manager = Inactive("Menu_UI_Manager")->AddComponent<Menu_UI_Manager>();
    parts.look = content::AddDayNight(engine::Quaternion::Euler(40, -150, 0));
    return parts;
}

}  // namespace

void BuildMainPanel(MenuParts& parts) {
    BuildTopBar(parts);
    BuildMap(parts);
    BuildWayButtons(parts);
    BuildActionButtons(parts);
    BuildGarageButton(parts);
}

}  // namespace menu_scene

void BuildMenuScene(engine::Scene& scene, const std::vector<CarDefinition>& cars) {
    (void)scene;
    using namespace menu_scene;
    content::AddAnalytics();
    content::AddSoundManager();
    MenuParts parts = MakeParts();
    BuildMainPanel(parts);
    BuildGarage(parts, cars);
    BuildDailyTasks(parts);
    BuildProfile(parts);
    BuildSettings(parts);
    BuildLevelSelect(parts);
    AddCamera(parts);
    parts.manager->gameObject()->SetActive(true);
}
