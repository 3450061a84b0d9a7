// The menu's garage: its own canvas (off until opened) with one button per car, the car on show
// with its labels and information card, the buy, video, upgrade and play buttons, and a stage
// of car models in front of the menu camera.
#include "content/Animators.h"
#include "content/Build.h"
#include "content/CarModel.h"
#include "content/LoadingScene.h"
#include "content/MenuSceneParts.h"
#include "data/GlobalData.h"
#include "gameplay/GameManager.h"
#include "menu/Album.h"
#include "menu/Menu_UI_Manager.h"
#include "menu/Player.h"
#include "menu/PlayerSelection.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace menu_scene {
namespace {

const Vector2 kCentre{0.5f, 0.5f};

// Shows the stage of car models only while the garage's canvas is on, however it was opened
// (its own button or a daily task), so that no car stands on the main menu's map. On opening,
// an information card that no car has filled yet shows the chosen car's, rather than a blank.
class StageFollowsGarage : public engine::Behaviour {
public:
    engine::Ref<engine::Canvas> garage;
    engine::Ref<GameObject> stage;
    void LateUpdate() override {
        const bool open = garage && garage->isActiveAndEnabled();
        if (!stage || stage->activeSelf() == open) return;
        stage->SetActive(open);
        if (open) FillEmptyCard();
    }

private:
    static void FillEmptyCard() {
        Menu_UI_Manager* menu = Menu_UI_Manager::ins.Get();
        PlayerSelection* cars = PlayerSelection::ins.Get();
        if (!menu || !cars || !menu->albumImage || menu->albumImage->sprite()) return;
        const int chosen = GlobalData::PlayerID();
        if (chosen < 0 || chosen >= static_cast<int>(cars->playerBtn.size()) || !cars->playerBtn[chosen]) return;
        if (engine::Ref<Album> album = cars->playerBtn[chosen]->GetComponent<Album>()) album->SetAlbum();
    }
};

// The right-hand column: the car on show, its specs and its buttons.
constexpr float kColumn = 1065, kColumnWidth = 370;
// The two button rows at the foot of the column.
constexpr float kRowA = 560, kRowB = 654;

Ref<engine::Text> Stat(const std::string& name, Transform* parent, const std::string& caption, float y) {
    ui::Label(name + "Caption", parent, caption, ui::At(975, y, 180, 34), 22);
    return ui::Label(name, parent, "", ui::At(1110, y, 80, 34), 26);
}

// The shared labels of the car on show, which the garage writes through the menu manager.
void BuildCarLabels(Menu_UI_Manager& m, Transform* p) {
    // The menu's standard banner holds the top right corner (640 x 100 units at 720): the
    // coins sit beside BACK, the title and the model's name under the banner's edge.
    ui::Icon("GarageCoinIcon", p, ui::At(260, 55, 44, 44), "coin");
    m.coinsTxt.push_back(ui::Label("GarageCoinsText", p, "", ui::At(380, 55, 180, 50), 32));
    m.menuPlayerNameTxt = ui::Label("ModelNameText", p, "", ui::At(640, 182, 400, 36), 26);
    m.playerNameTxt = ui::Label("CarNameText", p, "", ui::At(kColumn, 135, kColumnWidth, 50), 36);
    m.qualityTxt = ui::Label("QualityText", p, "", ui::At(kColumn, 178, kColumnWidth, 32), 22);
    m.healthTxt = Stat("HealthText", p, kStatCaptions[0], 225);
    m.damageTxt = Stat("DamageText", p, kStatCaptions[1], 262);
    m.attackSpeedTxt = Stat("AttackSpeedText", p, kStatCaptions[2], 299);
    m.rangeTxt = Stat("RangeText", p, kStatCaptions[3], 336);
    m.upgradeFectorTxt.push_back(ui::Label("UpgradeStepText", p, "", ui::At(1205, 280, 70, 40), 24));
}

// A wide button whose caption sits on its left half and a figure (price, views) on its right.
Ref<engine::Text> PricedButton(Ref<engine::Button> button, const std::string& figureName) {
    Transform* b = button->transform();
    Ref<engine::RectTransform> caption = b->Find("Text")->gameObject()->GetComponent<engine::RectTransform>();
    caption->anchoredPosition = {-85, 0};
    caption->sizeDelta = {180, 60};
    caption->GetComponent<engine::Text>()->fontSize = 32;
    return ui::Label(figureName, b, "", {{95, 0}, {160, 60}, kCentre}, 30);
}

// Buy with coins or with rewarded views while the car is locked; upgrade or play once it is
// not. Both pairs take the same two rows: only one pair is ever shown.
void BuildCarButtons(Menu_UI_Manager& m, Transform* p, const Ref<PlayerSelection>& garage) {
    PlayerSelection* g = garage.Get();
    m.buyButtons = ui::Group("BuyButtons", p, {{0, 0}, {0, 0}, {0, 0}});
    m.buyButtons->GetComponent<engine::RectTransform>()->StretchToParent();
    Transform* buy = m.buyButtons->transform();
    Ref<engine::Button> coins = ui::Button("BuyCoinsButton", buy, "BUY", ui::At(kColumn, kRowA, kColumnWidth, 80));
    Wire(*coins, garage, "BuyUsing_Coins", [g] { g->BuyUsing_Coins(); });
    m.priceTxt = PricedButton(coins, "PriceText");
    Ref<engine::Button> video = ui::Button("WatchVideoButton", buy, "WATCH", ui::At(kColumn, kRowB, kColumnWidth, 80));
    Menu_UI_Manager* menu = &m;
    Wire(*video, Ref<engine::Object>(menu), "ShowRewardedCarAd", [menu] { menu->ShowRewardedCarAd(); });
    m.adsTxt = PricedButton(video, "AdsText");
    Ref<engine::Button> upgrade = ui::Button("UpgradeButton", p, "UPGRADE", ui::At(kColumn, kRowA, kColumnWidth, 80));
    Wire(*upgrade, garage, "UpgradePlayer", [g] { g->UpgradePlayer(); });
    m.upgradePriceTxt = PricedButton(upgrade, "UpgradePriceText");
    m.upgradeBtn = upgrade->gameObject();
    Ref<engine::Button> play = ui::Button("GaragePlayButton", p, "PLAY", ui::At(kColumn, kRowB, kColumnWidth, 80));
    Wire(*play, garage, "SelectPlayer", [g] {
        g->SelectPlayer();
        GameManager::chosenLevel = -1;  // the garage's play button plays the progress level
        LoadThroughLoadingScreen("MainScene");
    });
    m.playButton = play->gameObject();
}

// The information card of the chosen car, under the car on show: its picture and eight facts
// in two columns.
void BuildAlbumCard(Menu_UI_Manager& m, Transform* p) {
    Ref<engine::Image> card = ui::Picture("AlbumCard", p, ui::At(610, 610, 520, 170), Color(0, 0, 0, 0.35f));
    Transform* c = card->transform();
    m.albumImage = ui::Picture("AlbumImage", c, ui::At(85, 85, 150, 88), Color::white());
    const std::pair<const char*, Ref<engine::Text> Menu_UI_Manager::*> rows[] = {
        {"PeriodText", &Menu_UI_Manager::periodTxt}, {"WhenText", &Menu_UI_Manager::whenTxt},
        {"WhereText", &Menu_UI_Manager::whereTxt},   {"LengthText", &Menu_UI_Manager::lengthTxt},
        {"HeightText", &Menu_UI_Manager::heightTxt}, {"WeightText", &Menu_UI_Manager::weightTxt},
        {"DietText", &Menu_UI_Manager::dietTxt},     {"PostureText", &Menu_UI_Manager::postureTxt},
    };
    int row = 0;
    for (const auto& [name, field] : rows) {
        const float x = row < 4 ? 260 : 420, y = 28 + 38.0f * (row % 4);
        m.*field = ui::Label(name, c, "", ui::At(x, y, 150, 32), 20);
        ++row;
    }
}

Album& AddAlbum(GameObject& button, const CarDefinition& car, int id) {
    Album& album = *button.AddComponent<Album>();
    album.playerSprite = engine::Sprites::Register(engine::Sprite::Procedural("CarPicture" + std::to_string(id), 150, 88, "car", car.color));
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
// children the Player looks up. The lock sits at the button's left end, clear of the name.
void AddCarButton(Transform* list, const CarDefinition& car, int id) {
    Ref<engine::Button> button = ui::Button("CarButton" + std::to_string(id), list, car.name,
                                            ui::At(150, 40 + 94.0f * id, 300, 80));
    GameObject& object = *button->gameObject();
    Ref<engine::RectTransform> caption = object.transform()->Find("Text")->gameObject()->GetComponent<engine::RectTransform>();
    caption->anchoredPosition = {22, 0};
    caption->sizeDelta = {244, 60};
    caption->GetComponent<engine::Text>()->fontSize = 28;
    Ref<engine::Image> highlight = ui::Picture("Highlighter", object.transform(), {{0, 0}, {312, 88}, kCentre}, Color(1, 1, 1, 0.35f));
    highlight->raycastTarget = false;
    highlight->gameObject()->SetActive(false);
    Ref<engine::Image> lock = ui::Icon("Lock", object.transform(), {{-122, 0}, {40, 40}, kCentre}, "lock");
    lock->gameObject()->SetActive(false);
    Player& player = *object.AddComponent<Player>();
    Album& album = AddAlbum(object, car, id);
    Wire(*button, Ref<engine::Object>(&album), "SetAlbum", [a = &album] { a->SetAlbum(); });
    player.name = car.name;
    player.playerID = id;
    player.price_Coins = car.price_Coins;
    player.price_Ads = car.price_Ads;
    player.price_upgrade = car.price_upgrade;
    player.minSpecs = car.minSpecs;
    player.maxSpecs = car.maxSpecs;
    player.quality = car.quality;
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
    Ref<engine::Button> back = ui::Button("GarageBackButton", p, "BACK", ui::At(110, 55, 180, 80));
    ui::AddIcon(*back, "back");
    Wire(*back, parts.garage, "Close", [g = parts.garage.Get(), m = parts.mainPanel.Get()] {
        g->GetComponent<engine::Canvas>()->SetEnabled(false);
        m->SetActive(true);
    });
}

}  // namespace

void BuildGarage(MenuParts& parts, const std::vector<CarDefinition>& cars) {
    Transform* p = ui::Frame("GarageFrame", parts.garage->transform())->transform();
    parts.garage->GetComponent<engine::Canvas>()->SetEnabled(false);
    parts.garage->AddComponent<engine::Animator>(PopupAnimator());
    ui::Label("Title", p, "Garage", ui::At(640, 135, 300, 56), 44);
    BuildBackButton(parts, p);
    Ref<GameObject> list = ui::Group("CarList", p, ui::At(190, 360, 300, 480));
    for (std::size_t i = 0; i < cars.size(); ++i) AddCarButton(list->transform(), cars[i], static_cast<int>(i));
    Ref<GameObject> stage = content::Child("CarStage", nullptr);
    stage->SetActive(false);
    Ref<StageFollowsGarage> follow = content::Child("CarStageSwitch", nullptr)->AddComponent<StageFollowsGarage>();
    follow->garage = parts.garage->GetComponent<engine::Canvas>();
    follow->stage = stage;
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
