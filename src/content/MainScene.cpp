// Building the gameplay scene. Behaviours whose fields a scene sets are added to inactive
// objects, filled in, and then activated, as a scene file would load them.
#include "content/MainScene.h"

#include "platform/audio/AudioSource.h"

#include "content/Animators.h"
#include "content/Build.h"
#include "content/CarTemplates.h"
#include "content/CityBuilder.h"
#include "content/Driving.h"
#include "content/DrivingHud.h"
#include "content/SceneParts.h"
#include "content/UiBuild.h"
#include "gameplay/CameraShake.h"
#include "gameplay/GameManager.h"
#include "gameplay/Gameplay_Ui_Manager.h"
#include "hud/CoinMover.h"
#include "hud/DisableScript.h"
#include "hud/QuestComplete.h"
#include "hud/QuestFail.h"
#include "platform/audio/AudioSource.h"
#include "hud/UIManager.h"
#include "menu/EnvSettings.h"
#include "menu/SoundManager.h"
#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/CameraClearance.h"
#include "scene/CameraFollow.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

const Color kPanel(0.05f, 0.08f, 0.15f, 0.85f);

// The scene objects the HUD's wiring needs from each other.
struct Hud {
    Ref<GameObject> canvas;
    Ref<UIManager> ui;
    Ref<GameManager> game;
};

using content::Inactive;

// Level flow first: its creation makes the level and the car, which the rest then points at.
Ref<GameManager> AddGameManager(const std::vector<CarDefinition>& cars, Ref<GameObject> seatbeltUi) {
    Ref<GameObject> object = Inactive("GameManager");
    Ref<GameManager> game = object->AddComponent<GameManager>();
    game->players = MakeCarTemplates(cars);
    game->seatbeltUi = std::move(seatbeltUi);
    game->gameCoins = 0;
    game->silverCoins = 0;
    game->xp = 0;
    object->SetActive(true);
    return game;
}

// Points the chase camera at the car the level flow placed. The flow's objects wake only once
// the scene is built, so the car does not exist yet when the rig is made.
class ChaseTheChosenCar : public engine::Behaviour {
public:
    Ref<CameraFollow> follow;
    void Start() override {
        GameManager* game = GameManager::instace.Get();
        if (follow && !follow->target && game && game->currentPlayer) follow->target = game->currentPlayer;
    }
};

// The rig follows the car; under it the shake, the clearance that keeps the camera out of walls
// and ground, and under that the main camera whose first child is the guidance arrow.
void AddCameraRig(Transform* car) {
    Ref<GameObject> rig = Inactive("CameraRig");
    Ref<CameraFollow> follow = rig->AddComponent<CameraFollow>();
    follow->target = car;
    rig->AddComponent<ChaseTheChosenCar>()->follow = follow;
    follow->distance = 9;
    follow->height = 4.5f;
    rig->SetActive(true);
    Ref<GameObject> shake = GameObject::Create("CameraShake", rig->transform());
    shake->AddComponent<CameraShake>();
    Ref<GameObject> clearance = GameObject::Create("CameraClearance", shake->transform());
    Ref<CameraClearance> clear = clearance->AddComponent<CameraClearance>();
    Ref<GameObject> camera = GameObject::Create("Main Camera", clearance->transform());
    clear->follow = follow;
    clear->shot = camera->transform();
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>()->farClipPlane = 600;
    // Above the taxi and below the guidance line, where the eye goes; not behind the car.
    Ref<GameObject> arrow = content::Child("Arrow", camera->transform(), Vector3(0, 0.9f, 5));
    arrow->AddComponent<engine::MeshFilter>(engine::Mesh::Arrow());
    // The arrow glows a little, so that it reads by night and in the shade as well as by day.
    engine::MaterialRef glow = content::SharedMaterial("Arrow", Color(0.1f, 0.9f, 0.2f));
    glow->emission = Color(0.04f, 0.3f, 0.07f);
    glow->nightEmission = Color(0.05f, 0.45f, 0.1f);
    arrow->AddComponent<engine::MeshRenderer>(glow);
    arrow->SetActive(false);
}

}  // namespace

namespace {

using ui::Place;

const Vector2 kTopLeft{0, 1}, kTopRight{1, 1}, kBottomLeft{0, 0}, kBottomRight{1, 0}, kCentre{0.5f, 0.5f};

Ref<HoldButton> HoldControl(const std::string& name, Transform* parent, const std::string& caption, Place place) {
    Ref<engine::Image> look = ui::Picture(name, parent, place, Color(1, 1, 1, 0.6f));
    ui::RoundFace(*look);
    ui::Label("Text", look->transform(), caption, {{0, 0}, place.size, kCentre}, 40);
    return look->gameObject()->AddComponent<HoldButton>();
}

// A full-screen panel with a title, hidden until the HUD shows it.
Ref<GameObject> TitledPanel(const std::string& name, Transform* parent, const std::string& title) {
    Ref<GameObject> panel = ui::Panel(name, parent, kPanel, false);
    // Below the standard banner of the top right corner.
    ui::Label("Title", panel->transform(), title, {{0, 200}, {900, 90}, kCentre}, 64);
    return panel;
}

// Every HUD widget, made before the behaviours that point at them.
struct HudWidgets {
    Ref<GameObject> canvas, mainControls, instructionPanel, bonusInstructionPanel, completePanel, failPanel,
        pausePanel, fadeComplete, fadeFail, ratePanel, winStreak, bonusBg, seatbelt, statUpgradeFail;
    Ref<engine::Text> coins, winStreakTxt, bonusCoins, instruction, golden, silver, xp, health, damage,
        attackSpeed, range, upgradeFailMessage;
    Ref<engine::Button> start, bonusStart, next, homeOnComplete, retry, homeOnFail, resume, homeOnPause, pause,
        seatbeltButton, rate, closeRate, upgrade;
    Ref<HoldButton> left, right, throttle, brake;
    Ref<Transform> coinTarget;
};

void AddDrivingControls(HudWidgets& w) {
    // Over the whole canvas, so that the controls sit in the screen's corners at every shape.
    w.mainControls = ui::Group("MainControls", w.canvas->transform(), {{0, 0}, {0, 0}, kCentre});
    w.mainControls->GetComponent<engine::RectTransform>()->StretchToParent();
    Transform* c = w.mainControls->transform();
    w.left = HoldControl("SteerLeft", c, "", {{110, 110}, {150, 150}, kBottomLeft});
    ui::Icon("Icon", w.left->transform(), {{0, 0}, {84, 84}, kCentre}, "back");
    w.right = HoldControl("SteerRight", c, "", {{290, 110}, {150, 150}, kBottomLeft});
    ui::Icon("Icon", w.right->transform(), {{0, 0}, {84, 84}, kCentre}, "next");
    w.throttle = HoldControl("Throttle", c, "GO", {{-110, 130}, {150, 190}, kBottomRight});
    w.brake = HoldControl("Brake", c, "STOP", {{-290, 100}, {150, 130}, kBottomRight});
    w.seatbeltButton = ui::Button("SeatbeltButton", c, "BELT", {{-110, 330}, {150, 90}, kBottomRight});
    w.seatbelt = w.seatbeltButton->gameObject();
    w.seatbelt->AddComponent<engine::Animator>(SeatbeltAnimator());
    // The top right corner belongs to the level's standard banner (100 units tall at 720).
    w.pause = ui::Button("PauseButton", c, "", {{-60, -170}, {90, 90}, kTopRight});
    ui::AddIcon(*w.pause, "pause");
}

void AddStatusLabels(HudWidgets& w) {
    Transform* c = w.canvas->transform();
    Ref<engine::Image> coinIcon = ui::Icon("CoinIcon", c, {{50, -50}, {64, 64}, kTopLeft}, "coin");
    w.coinTarget = coinIcon->transform();
    w.coins = ui::Label("GameCoins", c, "", {{220, -50}, {280, 60}, kTopLeft}, 34);
    w.winStreak = ui::Group("WinStreak", c, {{220, -115}, {280, 50}, kTopLeft});
    w.winStreakTxt = ui::Label("WinStreakText", w.winStreak->transform(), "", {{0, 0}, {280, 50}, kCentre}, 28);
    w.winStreak->SetActive(false);
    w.bonusBg = ui::Group("BonusBg", c, {{0, -60}, {360, 70}, Vector2(0.5f, 1)});
    w.bonusCoins = ui::Label("BonusCoins", w.bonusBg->transform(), "", {{0, 0}, {360, 70}, kCentre}, 40);
    w.bonusBg->SetActive(false);
}

void AddInstructionPanels(HudWidgets& w) {
    Transform* c = w.canvas->transform();
    w.instructionPanel = TitledPanel("InstructionPanel", c, "Your Ride");
    w.instruction = ui::Label("Instruction", w.instructionPanel->transform(), "", {{0, 40}, {1000, 160}, kCentre}, 40);
    w.start = ui::Button("StartButton", w.instructionPanel->transform(), "START", {{0, -200}, {320, 100}, kCentre});
    w.bonusInstructionPanel = TitledPanel("BonusInstructionPanel", c, "Bonus Level");
    ui::Label("Instruction", w.bonusInstructionPanel->transform(), "Collect every coin on the road!",
              {{0, 40}, {1000, 160}, kCentre}, 40);
    w.bonusStart = ui::Button("StartButton", w.bonusInstructionPanel->transform(), "START", {{0, -200}, {320, 100}, kCentre});
}

// The complete, fail and pause panels come with the medium-rectangle banner at the bottom left
// (about 600 x 500 units at 720): their controls keep to the right of it.
void AddResultPanels(HudWidgets& w) {
    Transform* c = w.canvas->transform();
    w.completePanel = TitledPanel("QuestCompletePanel", c, "Level Complete!");
    Transform* done = w.completePanel->transform();
    // Each figure under its caption: the fare with the level's reward, the bonus, experience.
    const std::pair<const char*, const char*> figures[] = {{"GoldenCoins", "Coins"}, {"SilverCoins", "Bonus"}, {"XP", "XP"}};
    Ref<engine::Text>* labels[] = {&w.golden, &w.silver, &w.xp};
    for (int i = 0; i < 3; ++i) {
        const float x = 130.0f + 200.0f * static_cast<float>(i);
        ui::Label(std::string(figures[i].first) + "Caption", done, figures[i].second, {{x, 95}, {190, 40}, kCentre}, 28);
        *labels[i] = ui::Label(figures[i].first, done, "", {{x, 40}, {190, 70}, kCentre}, 44);
    }
    w.next = ui::Button("NextButton", done, "NEXT", {{480, -200}, {260, 100}, kCentre});
    w.homeOnComplete = ui::Button("HomeButton", done, "HOME", {{180, -200}, {260, 100}, kCentre});
    ui::AddIcon(*w.next, "next");
    ui::AddIcon(*w.homeOnComplete, "home");
    w.failPanel = TitledPanel("QuestFailPanel", c, "Level Failed");
    Transform* fail = w.failPanel->transform();
    // Two rows of two stats, each value under its caption, in the column right of the banner.
    const float statX[4] = {200, 460, 200, 460}, statY[4] = {100, 100, 10, 10};  // clear of the title
    engine::Ref<engine::Text>* stats[4] = {&w.health, &w.damage, &w.attackSpeed, &w.range};
    const char* statNames[4] = {"HealthStat", "DamageStat", "AttackSpeedStat", "RangeStat"};
    for (int i = 0; i < 4; ++i) {
        *stats[i] = ui::Label(statNames[i], fail, "", {{statX[i], statY[i]}, {250, 44}, kCentre});
        ui::Label("StatCaption", fail, kStatCaptions[i], {{statX[i], statY[i] + 40}, {250, 36}, kCentre}, 24);
    }
    w.upgrade = ui::Button("UpgradeButton", fail, "UPGRADE 100", {{330, -70}, {360, 90}, kCentre});
    w.statUpgradeFail = ui::Group("UpgradeFail", fail, {{330, -148}, {560, 40}, kCentre});
    w.upgradeFailMessage = ui::Label("UpgradeFailMessage", w.statUpgradeFail->transform(), "", {{0, 0}, {560, 40}, kCentre});
    w.statUpgradeFail->AddComponent<engine::Animator>(PopupAnimator());
    w.statUpgradeFail->AddComponent<DisableScript>()->delay = 2.0f;
    w.statUpgradeFail->SetActive(false);
    w.retry = ui::Button("RetryButton", fail, "RETRY", {{480, -220}, {260, 100}, kCentre});
    w.homeOnFail = ui::Button("HomeButton", fail, "HOME", {{180, -220}, {260, 100}, kCentre});
    ui::AddIcon(*w.retry, "retry");
    ui::AddIcon(*w.homeOnFail, "home");
}

Ref<GameObject> FadePanel(const std::string& name, Transform* parent, std::shared_ptr<engine::StateMachineHook> hook) {
    Ref<GameObject> fade = ui::Panel(name, parent, Color(0, 0, 0, 0.6f), false);
    fade->AddComponent<engine::Animator>(FadeAnimator(std::move(hook), 1.0f));
    return fade;
}

void AddPauseFadeAndRate(HudWidgets& w) {
    Transform* c = w.canvas->transform();
    w.pausePanel = TitledPanel("QuestPausePanel", c, "Paused");
    w.resume = ui::Button("ResumeButton", w.pausePanel->transform(), "RESUME", {{480, -100}, {260, 100}, kCentre});
    w.homeOnPause = ui::Button("HomeButton", w.pausePanel->transform(), "HOME", {{180, -100}, {260, 100}, kCentre});
    ui::AddIcon(*w.resume, "next", 38);
    ui::AddIcon(*w.homeOnPause, "home");
    w.fadeComplete = FadePanel("FadeQuestComplete", c, std::make_shared<QuestComplete>());
    w.fadeFail = FadePanel("FadeQuestFail", c, std::make_shared<QuestFail>());
    w.ratePanel = TitledPanel("RateUsPanel", c, "Enjoying the ride?");
    // It opens over the complete panel, so it keeps to the same column right of the banner.
    ui::Label("Ask", w.ratePanel->transform(), "Rate us in the store!", {{330, 40}, {560, 80}, kCentre}, 40);
    w.rate = ui::Button("RateButton", w.ratePanel->transform(), "RATE", {{480, -150}, {260, 100}, kCentre});
    w.closeRate = ui::Button("CloseRateButton", w.ratePanel->transform(), "LATER", {{180, -150}, {260, 100}, kCentre});
}

HudWidgets MakeHudWidgets() {
    HudWidgets w;
    w.canvas = ui::Canvas("HUD", nullptr, 1);
    AddDrivingControls(w);
    AddStatusLabels(w);
    AddInstructionPanels(w);
    AddResultPanels(w);
    AddPauseFadeAndRate(w);
    return w;
}

}  // namespace

namespace {

void Hide(engine::Button& button, Ref<GameObject> panel) {
    button.onClick.AddCall(panel, "SetActive(false)", [p = panel.Get()] { p->SetActive(false); });
}

// The buttons' calls into the level flow and the HUD, as a scene file would wire them.
void WireButtons(const HudWidgets& w, const Ref<GameManager>& game, const Ref<UIManager>& hud) {
    GameManager* gm = game.Get();
    for (const Ref<engine::Button>& start : {w.start, w.bonusStart}) {
        Hide(*start, start->transform()->parent()->gameObject());
        start->onClick.AddCall(game, "EnableEnemies", [gm] { gm->EnableEnemies(); });
    }
    w.next->onClick.AddCall(game, "Next", [gm] { gm->Next(); });
    w.retry->onClick.AddCall(game, "Next", [gm] { gm->Next(); });
    for (const Ref<engine::Button>& home : {w.homeOnComplete, w.homeOnFail, w.homeOnPause})
        home->onClick.AddCall(game, "Home", [gm] { gm->Home(); });
    w.pause->onClick.AddCall(game, "QuestPause", [gm] { gm->QuestPause(); });
    w.resume->onClick.AddCall(game, "QuestResume", [gm] { gm->QuestResume(); });
    w.seatbeltButton->onClick.AddCall(game, "Seatbelt", [gm] { gm->Seatbelt(!gm->seatbelt); });
    UIManager* ui = hud.Get();
    w.upgrade->onClick.AddCall(hud, "UpgradePlayer", [ui] { ui->UpgradePlayer(); });
    w.rate->onClick.AddCall(hud, "RateUs", [ui] { ui->RateUs(); });
    Hide(*w.rate, w.ratePanel);
    Hide(*w.closeRate, w.ratePanel);
}

engine::Prefab FlyingCoin() {
    return engine::Prefab("FlyingCoin", [](GameObject& root) {
        root.AddComponent<engine::RectTransform>()->sizeDelta = Vector2(50, 50);
        Ref<engine::Image> coin = root.AddComponent<engine::Image>();
        coin->SetSprite(ui::IconSprite("coin"));
        Ref<CoinMover> mover = root.AddComponent<CoinMover>();
        mover->speed = 4;
        mover->destroyTime = 0.8f;
    });
}

void SetPanels(UIManager& ui, const HudWidgets& w) {
    ui.instructionPanel = w.instructionPanel;
    ui.bonusInstructionPanel = w.bonusInstructionPanel;
    ui.mainControls = w.mainControls;
    ui.questCompletePanel = w.completePanel;
    ui.questFailPanel = w.failPanel;
    ui.questPausePanel = w.pausePanel;
    ui.fadeQuestCompletePanel = w.fadeComplete;
    ui.fadeQuestFailPanel = w.fadeFail;
    ui.rateUsPanel = w.ratePanel;
    ui.pauseButton = w.pause->gameObject();
}

void SetLabels(UIManager& ui, const HudWidgets& w) {
    ui.instruction_box = w.instruction;
    ui.instructions_text = InstructionTexts();
    ui.gameCoinsTxt = w.coins;
    ui.coinTemplate = FlyingCoin();
    ui.coinTarget = w.coinTarget;
    ui.healthStatTxt = w.health;
    ui.damageStatTxt = w.damage;
    ui.attackSpeedStatTxt = w.attackSpeed;
    ui.rangeStatTxt = w.range;
    ui.statUpgradeFailGO = w.statUpgradeFail;
    ui.statUpgradeFailMessage = w.upgradeFailMessage;
    ui.goldenCoinsTxt = w.golden;
    ui.silverCoinsTxt = w.silver;
    ui.xpTxt = w.xp;
    ui.winStreak = w.winStreak;
    ui.winStreakTxt = w.winStreakTxt;
    ui.bonusBg = w.bonusBg;
    ui.bonusCurrentCoinsText = w.bonusCoins;
}

Ref<UIManager> AddUIManager(const HudWidgets& w) {
    Ref<GameObject> object = Inactive("UIManager");
    Ref<UIManager> ui = object->AddComponent<UIManager>();
    SetPanels(*ui, w);
    SetLabels(*ui, w);
    object->SetActive(true);
    return ui;
}

// The overlay: the fade over everything and the ride countdown (frame, fill, seconds).
void AddOverlay() {
    Ref<GameObject> canvas = ui::Canvas("Overlay", nullptr, 2);
    canvas->SetActive(false);
    Ref<Gameplay_Ui_Manager> overlay = canvas->AddComponent<Gameplay_Ui_Manager>();
    Ref<engine::Image> timer = ui::Picture("Timer", canvas->transform(), {{-150, -70}, {220, 90}, Vector2(0.5f, 1)}, Color(0, 0, 0, 0.5f));
    ui::RoundFace(*timer);
    ui::RoundFace(*ui::Picture("Frame", timer->transform(), {{0, 0}, {220, 90}, kCentre}, Color(1, 1, 1, 0.2f)));
    Ref<engine::Image> fill = ui::Picture("Fill", timer->transform(), {{0, -35}, {200, 14}, kCentre}, Color(0.2f, 0.9f, 0.3f));
    fill->type = engine::Image::Type::Filled;
    ui::Label("Seconds", timer->transform(), "", {{0, 8}, {200, 60}, kCentre}, 48);
    ui::Label("TimeCaption", timer->transform(), "Time", {{-80, 8}, {56, 30}, kCentre}, 20);
    timer->gameObject()->SetActive(false);
    overlay->timer_img = timer;
    overlay->score_text = ui::Label("Score", canvas->transform(), "", {{0, -160}, {300, 50}, Vector2(0.5f, 1)});
    Ref<GameObject> fade = ui::Panel("Fade", canvas->transform(), Color(0, 0, 0, 1));
    fade->GetComponent<engine::Image>()->raycastTarget = false;
    overlay->SetFadeImage(fade->GetComponent<engine::Image>());
    canvas->SetActive(true);
}

// Names the car the level flow placed (the garage's chosen car) at the top of the HUD.
class ChosenCarLabel : public engine::Behaviour {
public:
    Ref<engine::Text> label;
    void Start() override {
        GameManager* game = GameManager::instace.Get();
        if (label && game && game->currentPlayer) label->SetText(game->currentPlayer->name());
    }
};

void AddCarName(const HudWidgets& w) {
    Ref<engine::Text> label = ui::Label("CarNameText", w.canvas->transform(), "", {{-290, -130}, {300, 40}, kTopRight}, 24);
    label->gameObject()->AddComponent<ChosenCarLabel>()->label = label;
    // Under the panels, as the rest of the HUD: a panel's title is not to be drawn over.
    label->transform()->SetAsFirstSibling();
}

void AddDriverSeat(const HudWidgets& w) {
    Ref<GameObject> object = Inactive("DriverSeat");
    Ref<DriverSeat> seat = object->AddComponent<DriverSeat>();
    seat->steerLeft = w.left;
    seat->steerRight = w.right;
    seat->throttle = w.throttle;
    seat->brake = w.brake;
    object->SetActive(true);
}

}  // namespace

const std::vector<std::string>& InstructionTexts() {
    // The HUD draws the opening instruction from all but the last two, and the instruction of
    // levels 10 to 12 from the fourth on.
    static const std::vector<std::string> texts = {
        "Pick up the passenger and drive to the green zone",
        "Stop next to the waiting passenger to let them in",
        "Fasten your seat belt before the police checkpoint",
        "Deliver every passenger before the timer runs out",
        "Carry the briefcase to the zone, and keep away from the police",
        "Three rams from a police car wreck the taxi",
    };
    return texts;
}

void BuildMainScene(engine::Scene& scene, const CityLayout& city, const std::vector<CarDefinition>& cars) {
    (void)scene;
    content::AddAnalytics();
    KeptCity(city);
    content::AddDayNight(engine::Quaternion::Euler(50, -30, 0));
    Ref<SoundManager> sound = content::AddSoundManager();
    // The scene wakes after it is built, so the music starts with the source, not by a call now.
    Ref<engine::AudioSource> music = sound->GetComponent<engine::AudioSource>();
    music->SetClip(sound->clip_Gameplay);
    music->SetPlayOnAwake(true);
    HudWidgets widgets = MakeHudWidgets();
    Ref<GameManager> game = AddGameManager(cars, widgets.seatbelt);
    Ref<UIManager> hud = AddUIManager(widgets);
    WireButtons(widgets, game, hud);
    AddOverlay();
    AddCameraRig(game->currentPlayer.Get());
    AddDriverSeat(widgets);
    AddCarName(widgets);
    AddDrivingHud(widgets.mainControls->transform(), widgets.seatbeltButton->GetComponent<engine::Image>(), city);
}
