// The menu's garage: its own canvas (off until opened) with one button per car, the car on show
// with its labels and information card, the buy, video, upgrade and play buttons, and a stage
// of car models in front of the menu camera.
#include "content/Animators.h"
#include "content/Build.h"
#include "content/CarModel.h"
#include "content/LoadingScene.h"
#include "content/MenuSceneParts.h"
#include "menu/Album.h"
#include "menu/Menu_UI_Manager.h"
#include "menu/Player.h"
#include "menu/PlayerSelection.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace menu_scene {
namespace {

const Vector2 kTopLeft{0, 1}, kTopRight{1, 1}, kLeft{0, 0.5f}, kBottomRight{1, 0};

Ref<engine::Text> Stat(const std::string& name, Transform* parent, const std::string& caption, float y) {
    ui::Label(name + "Caption", parent, caption, {{-260, y}, {200, 40}, kTopRight}, 24);
    return ui::Label(name, parent, "", {{-110, y}, {100, 40}, kTopRight}, 28);
}

// The shared labels of the car on show, which the garage writes through the menu manager.
void BuildCarLabels(Menu_UI_Manager& m, Transform* p) {
    // The menu's standard banner holds the top right corner (640 x 100 units at 720).
    m.coinsTxt.push_back(ui::Label("GarageCoinsText", p, "", {{470, -150}, {200, 50}, kTopLeft}, 34));
    m.playerNameTxt = ui::Label("CarNameText", p, "", {{-200, -130}, {360, 50}, kTopRight}, 38);
    m.menuPlayerNameTxt = ui::Label("ModelNameText", p, "", {{-150, -60}, {300, 40}, Vector2(0.5f, 1)}, 26);
    m.qualityTxt = ui::Label("QualityText", p, "", {{-200, -172}, {360, 36}, kTopRight}, 24);
    m.healthTxt = Stat("HealthText", p, kStatCaptions[0], -215);
    m.damageTxt = Stat("DamageText", p, kStatCaptions[1], -255);
    m.attackSpeedTxt = Stat("AttackSpeedText", p, kStatCaptions[2], -295);
    m.rangeTxt = Stat("RangeText", p, kStatCaptions[3], -335);
    m.upgradeFectorTxt.push_back(ui::Label("UpgradeStepText", p, "", {{-40, -275}, {80, 40}, kTopRight}, 26));
}

// Buy with coins or with rewarded views while the car is locked; play or upgrade once it is not.
void BuildCarButtons(Menu_UI_Manager& m, Transform* p, const Ref<PlayerSelection>& garage) {
    PlayerSelection* g = garage.Get();
    m.buyButtons = ui::Group("BuyButtons", p, {{-200, 160}, {360, 200}, kBottomRight});
    Transform* buy = m.buyButtons->transform();
    Ref<engine::Button> coins = ui::Button("BuyCoinsButton", buy, "BUY", {{0, 50}, {340, 80}, {0.5f, 0.5f}});
    Wire(*coins, garage, "BuyUsing_Coins", [g] { g->BuyUsing_Coins(); });
    m.priceTxt = ui::Label("PriceText", coins->transform(), "", {{100, 0}, {120, 60}, {0.5f, 0.5f}}, 30);
    Ref<engine::Button> video = ui::Button("WatchVideoButton", buy, "WATCH", {{0, -50}, {340, 80}, {0.5f, 0.5f}});
    Menu_UI_Manager* menu = &m;
    Wire(*video, Ref<engine::Object>(menu), "ShowRewardedCarAd", [menu] { menu->ShowRewardedCarAd(); });
    m.adsTxt = ui::Label("AdsText", video->transform(), "", {{100, 0}, {120, 60}, {0.5f, 0.5f}}, 30);
    Ref<engine::Button> play = ui::Button("GaragePlayButton", p, "PLAY", {{-200, 90}, {340, 100}, kBottomRight});
    Wire(*play, garage, "SelectPlayer", [g] {
        g->SelectPlayer();
        LoadThroughLoadingScreen("MainScene");
    });
    m.playButton = play->gameObject();
    Ref<engine::Button> upgrade = ui::Button("UpgradeButton", p, "UPGRADE", {{-200, 210}, {340, 80}, kBottomRight});
    Wire(*upgrade, garage, "UpgradePlayer", [g] { g->UpgradePlayer(); });
    m.upgradeBtn = upgrade->gameObject();
}

// The information card, filled by the chosen car's album.
void BuildAlbumCard(Menu_UI_Manager& m, Transform* p) {
    Ref<GameObject> card = ui::Group("AlbumCard", p, {{190, -200}, {340, 420}, kTopLeft});
    Transform* c = card->transform();
    m.albumImage = ui::Picture("AlbumImage", c, {{0, 140}, {240, 140}, {0.5f, 0.5f}}, Color::white());
    const std::pair<const char*, Ref<engine::Text> Menu_UI_Manager::*> rows[] = {
        {"PeriodText", &Menu_UI_Manager::periodTxt}, {"WhenText", &Menu_UI_Manager::whenTxt},
        {"WhereText", &Menu_UI_Manager::whereTxt},   {"LengthText", &Menu_UI_Manager::lengthTxt},
        {"HeightText", &Menu_UI_Manager::heightTxt}, {"WeightText", &Menu_UI_Manager::weightTxt},
        {"DietText", &Menu_UI_Manager::dietTxt},     {"PostureText", &Menu_UI_Manager::postureTxt},
    };
    float y = 40;
    for (const auto& [name, field] : rows) {
        m.*field = ui::Label(name, c, "", {{0, y}, {340, 32}, {0.5f, 0.5f}}, 22);
        y -= 34;
    }
}

Album& AddAlbum(GameObject& button, const CarDefinition& car, int id) {
    Album& album = *button.AddComponent<Album>();
    album.playerSprite = SolidSprite("CarPicture" + std::to_string(id), 240, 140, car.color);
    album.name = car.name;
    album.period = car.album.period;
    album.when = car.album.when;
    album.where = car.album.where;
    album.length = car.album.length;
    album.height = car.album.height;
    album.weight = car.album.weight;
    album.diet = car.album.diet;
    album.posture = car.album.posture;
    return album;
}

// One car's button: its Player and Album beside the button, and the "Highlighter" and "Lock"
// children the Player looks up.
void AddCarButton(Transform* list, const CarDefinition& car, int id) {
    Ref<engine::Button> button =
        ui::Button("CarButton" + std::to_string(id), list, car.name, {{0, 200.0f - 95.0f * id}, {260, 80}, {0.5f, 0.5f}});
    GameObject& object = *button->gameObject();
    ui::Picture("Highlighter", object.transform(), {{0, 0}, {280, 96}, {0.5f, 0.5f}}, Color(1, 1, 1, 0.35f))
        ->gameObject()->SetActive(false);
    ui::Picture("Lock", object.transform(), {{105, 0}, {40, 40}, {0.5f, 0.5f}}, Color(0.2f, 0.2f, 0.2f, 0.9f))
        ->gameObject()->SetActive(false);
    Player& player = *object.AddComponent<Player>();
    player.name = car.name;
    player.playerID = id;
    player.price_Coins = car.price_Coins;
    player.price_Ads = car.price_Ads;
    player.price_upgrade = car.price_upgrade;
    player.minSpecs = car.minSpecs;
    player.maxSpecs = car.maxSpecs;
    player.quality = car.quality;
    AddAlbum(object, car, id);
}

// A model of the car, named after it (the garage shows the model's name), hidden until shown.
Ref<GameObject> AddModel(Transform* stage, const CarDefinition& car) {
    Ref<GameObject> model = content::Child(car.name, stage);
    BuildCarModel(car, model->transform(), 0);
    model->SetActive(false);
    return model;
}

std::shared_ptr<const engine::AnimatorController> SelectionAnimator() {
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("Selection");
        c->AddState("Idle", 1.0f, true);
        engine::AnimatorState& upgrade = c->AddState("Upgrade", 0.6f);
        upgrade.AddTransition("Idle").ExitTime();
        return c;
    }();
    return controller;
}

void BuildBackButton(MenuParts& parts, Transform* p) {
    Ref<engine::Button> back = ui::Button("GarageBackButton", p, "BACK", {{110, -50}, {180, 70}, kTopLeft});
    Wire(*back, parts.garage, "Close", [g = parts.garage.Get(), m = parts.mainPanel.Get()] {
        g->GetComponent<engine::Canvas>()->SetEnabled(false);
        m->SetActive(true);
    });
}

}  // namespace

void BuildGarage(MenuParts& parts, const std::vector<CarDefinition>& cars) {
    Transform* p = parts.garage->transform();
    parts.garage->GetComponent<engine::Canvas>()->SetEnabled(false);
    parts.garage->AddComponent<engine::Animator>(PopupAnimator());
    ui::Label("Title", p, "Garage", {{0, -130}, {400, 60}, Vector2(0.5f, 1)}, 48);
    BuildBackButton(parts, p);
    Ref<GameObject> list = ui::Group("CarList", p, {{180, -60}, {300, 500}, kLeft});
    for (std::size_t i = 0; i < cars.size(); ++i) AddCarButton(list->transform(), cars[i], static_cast<int>(i));
    Ref<GameObject> stage = content::Child("CarStage", nullptr);
    Ref<GameObject> object = Inactive("PlayerSelection");
    Ref<PlayerSelection> garage = object->AddComponent<PlayerSelection>();
    garage->btnContainer = list->transform();
    garage->selectionAnim = stage->AddComponent<engine::Animator>(SelectionAnimator());
    for (const CarDefinition& car : cars) garage->playerGo.push_back(AddModel(stage->transform(), car));
    Menu_UI_Manager& m = *parts.manager;
    BuildCarLabels(m, p);
    BuildCarButtons(m, p, garage);
    BuildAlbumCard(m, p);
    object->SetActive(true);
}

}  // namespace menu_scene
