// A gameplay scene in miniature for the level-flow and HUD tests: an in-memory preferences
// store, small level templates registered under "Levels/Level" + n, bare car templates, a HUD
// with every panel and label the flow touches, and the overlay.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gameplay/DropLocation.h"
#include "gameplay/GameManager.h"
#include "gameplay/Gameplay_Ui_Manager.h"
#include "gameplay/Level.h"
#include "gameplay/PassengerController.h"
#include "hud/Quest.h"
#include "hud/UIManager.h"
#include "menu/MenuFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

struct LevelShape {
    int zones = 0;
    bool trophy = false;
    bool bonus = false;
    int bonusTotal = 0;
    int activePassengers = 0;
    int inactivePassengers = 0;
    engine::Vector3 start{};
};

class FlowFixture : public MenuFixture {
protected:
    // Registers "Levels/Level" + number: a root named "Level" + number with Level and Quest, a
    // start point, a "Zones" container of zones (walk point and marker children) and passengers.
    static void RegisterLevel(int number, LevelShape shape = {}) {
        engine::Resources::Register(
            "Levels/Level" + std::to_string(number),
            engine::Prefab("Level" + std::to_string(number),
                           [shape](engine::GameObject& root) { BuildLevel(root, shape); }));
    }

    // A car root tagged "Player" and nothing else: the flow only places it.
    static engine::Prefab CarTemplate(const std::string& name) {
        return engine::Prefab(name, [](engine::GameObject& root) { root.SetTag("Player"); });
    }

    engine::Ref<GameManager> MakeGameManager(
        const std::function<void(GameManager&)>& configure = {}) {
        return MakeConfigured<GameManager>("GameManager", [&](GameManager& m) {
            m.players = {CarTemplate("Car0"), CarTemplate("Car1")};
            if (configure) configure(m);
        });
    }

    // The HUD with its panels shut, the controls and badge shown, and five instructions.
    engine::Ref<UIManager> MakeHud(const std::function<void(UIManager&)>& configure = {}) {
        hudRoot = MakeObject("Hud");
        return MakeConfigured<UIManager>("UIManager", [&](UIManager& h) {
            WireHud(h);
            if (configure) configure(h);
        });
    }

    // The overlay with a fade image and a timer image whose child 1 is the filler and which
    // carries the seconds label.
    engine::Ref<Gameplay_Ui_Manager> MakeOverlay() {
        fadeImage = MakeObject("Fade")->AddComponent<engine::Image>();
        engine::Ref<engine::GameObject> timer = MakeObject("Timer");
        timerLabel = timer->AddComponent<engine::Text>();
        MakeObject("TimerBack", timer->transform())->AddComponent<engine::Image>();
        timerFiller = MakeObject("TimerFill", timer->transform())->AddComponent<engine::Image>();
        engine::Ref<engine::Image> timerImage = timer->AddComponent<engine::Image>();
        timer->SetActive(false);
        return MakeConfigured<Gameplay_Ui_Manager>("Overlay", [&](Gameplay_Ui_Manager& o) {
            o.SetFadeImage(fadeImage);
            o.timer_img = timerImage;
        });
    }

    // The whole scene: HUD, overlay and level flow (also usable as a scene's builder).
    engine::Ref<GameManager> BuildScene(const std::function<void(GameManager&)>& configure = {}) {
        hud = MakeHud();
        overlay = MakeOverlay();
        return MakeGameManager(configure);
    }
    // BuildScene, then one frame so that every first frame has run.
    engine::Ref<GameManager> MakeScene(const std::function<void(GameManager&)>& configure = {}) {
        engine::Ref<GameManager> manager = BuildScene(configure);
        Step();
        return manager;
    }

    engine::Ref<engine::GameObject> Panel(const std::string& name, bool active = false) {
        engine::Ref<engine::GameObject> panel = MakeObject(name, hudRoot->transform());
        panel->SetActive(active);
        return panel;
    }
    engine::Ref<engine::Text> Label(const std::string& name) {
        return MakeObject(name, hudRoot->transform())->AddComponent<engine::Text>();
    }
    static bool Shown(const engine::Ref<engine::GameObject>& object) {
        return object->activeSelf();
    }

    engine::Ref<engine::GameObject> hudRoot;
    engine::Ref<UIManager> hud;
    engine::Ref<Gameplay_Ui_Manager> overlay;
    engine::Ref<engine::Image> fadeImage;
    engine::Ref<engine::Text> timerLabel;
    engine::Ref<engine::Image> timerFiller;

private:
    static void BuildLevel(engine::GameObject& root, const LevelShape& shape) {
        engine::Ref<Level> level = root.AddComponent<Level>();
        engine::Ref<Quest> quest = root.AddComponent<Quest>();
        quest->isBonusLevel = shape.bonus;
        quest->bonusLevelTotalCoins = shape.bonusTotal;
        level->trophyLevel = shape.trophy;
        engine::Ref<engine::GameObject> start =
            engine::GameObject::Create("Start", root.transform());
        start->transform()->SetPosition(shape.start);
        level->startPosition = start->transform();
        engine::Ref<engine::GameObject> zones =
            engine::GameObject::Create("Zones", root.transform());
        level->dropLocationsContainer = zones->transform();
        for (int i = 0; i < shape.zones; ++i) AddZone(*zones->transform(), i);
        for (int i = 0; i < shape.activePassengers + shape.inactivePassengers; ++i) {
            engine::Ref<engine::GameObject> p =
                engine::GameObject::Create("Passenger", root.transform());
            p->AddComponent<PassengerController>();
            p->SetActive(i < shape.activePassengers);
        }
    }
    static void AddZone(engine::Transform& container, int index) {
        engine::Ref<engine::GameObject> zone =
            engine::GameObject::Create("Zone" + std::to_string(index), &container);
        zone->AddComponent<DropLocation>();
        engine::GameObject::Create("WalkPoint", zone->transform());
        engine::GameObject::Create("Marker", zone->transform());
    }

    void WireHud(UIManager& h) {
        h.instructionPanel = Panel("InstructionPanel");
        h.bonusInstructionPanel = Panel("BonusInstructionPanel");
        h.mainControls = Panel("MainControls", true);
        h.questCompletePanel = Panel("QuestCompletePanel");
        h.questFailPanel = Panel("QuestFailPanel");
        h.questPausePanel = Panel("QuestPausePanel");
        h.fadeQuestCompletePanel = Panel("FadeQuestCompletePanel");
        h.fadeQuestFailPanel = Panel("FadeQuestFailPanel");
        h.rateUsPanel = Panel("RateUsPanel");
        h.bonusBg = Panel("BonusBg");
        h.winStreak = Panel("WinStreak", true);
        h.statUpgradeFailGO = Panel("StatUpgradeFail");
        h.instruction_box = Label("InstructionBox");
        h.instructions_text = {"Drive safe", "Find the passenger", "Mind the clock", "Chase A",
                               "Chase B"};
        h.gameCoinsTxt = Label("GameCoins");
        h.winStreakTxt = Label("WinStreakText");
        h.goldenCoinsTxt = Label("GoldenCoins");
        h.silverCoinsTxt = Label("SilverCoins");
        h.xpTxt = Label("Xp");
        h.bonusCurrentCoinsText = Label("BonusCoins");
        h.healthStatTxt = Label("HealthStat");
        h.damageStatTxt = Label("DamageStat");
        h.attackSpeedStatTxt = Label("AttackSpeedStat");
        h.rangeStatTxt = Label("RangeStat");
        h.statUpgradeFailMessage = Label("StatUpgradeFailMessage");
        h.coinTarget = MakeObject("CoinTarget", hudRoot->transform())->transform();
        h.coinTarget->SetPosition({10.0f, 5.0f, 0.0f});
    }
};
