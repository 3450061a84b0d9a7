// A garage in a menu, as the menu scene wires it: the menu manager with the shared garage
// labels and buttons, a sound manager, car buttons (Player, Button, Album, "Highlighter" and
// "Lock" children) under one container, one model per car, and the garage controller.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "menu/Album.h"
#include "menu/MenuFixture.h"
#include "menu/Menu_UI_Manager.h"
#include "menu/Player.h"
#include "menu/PlayerSelection.h"
#include "menu/SoundManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

// What one car is configured with on its button.
struct CarSpec {
    // A test names only the figures it cares about and gets these for the rest; MakeCar copies
    // them all to the car's Player.
    int priceCoins = 500;
    int priceAds = 3;
    int priceUpgrade = 100;
    int minSpecs = 40;
    int maxSpecs = 100;
};

// MakeGarage builds the whole scene from a list of CarSpec and leaves it after its first frame;
// the helpers then read the result through the garage and the menu manager. They are usable only
// after that call, and it is meant to be made once in a test, because models is added to and never
// emptied.
class GarageFixture : public MenuFixture {
  protected:
    // The null backend lets sounds be played without a device, and PlaysOf reads its recorder. It
    // is chosen here so that it is in place before MakeSound adds a source.
    GarageFixture() { engine::Audio::UseNullBackend(); }

    // Builds the menu and the garage for `cars` and runs the first frame.
    void MakeGarage(const std::vector<CarSpec>& cars) {
        // The order counts: MakeSound also makes the selection animator, and the cars fill models
        // and the container, all of which the garage is given when it is configured.
        MakeMenu();
        MakeSound();
        container = MakeObject("Cars")->transform();
        // A car's number is its place in the list, so car i, its button and its model share one
        // index.
        for (std::size_t i = 0; i < cars.size(); ++i) MakeCar(static_cast<int>(i), cars[i]);
        garage = MakeConfigured<PlayerSelection>("Garage", [&](PlayerSelection& g) {
            g.btnContainer = container;
            g.selectionAnim = anim;
            g.playerGo = models;
        });
        Step();
    }

    Menu_UI_Manager& ui() { return *Menu_UI_Manager::ins; }
    // The list read here belongs to the garage, so the index is the garage's own order of buttons.
    Player& car(int i) { return *garage->playerBtn[static_cast<std::size_t>(i)]; }
    bool Shown(const char* child, int i) {
        // This reads the child's own switch, whatever the state of the objects above it.
        return car(i).transform()->Find(child)->gameObject()->activeSelf();
    }
    bool LockShown(int i) { return Shown("Lock", i); }
    bool HighlightShown(int i) { return Shown("Highlighter", i); }
    int PlaysOf(const std::string& clip) {
        int count = 0;
        for (const engine::PlayRecord& r : engine::Audio::Recorder()->Plays())
            count += r.clip == clip;
        return count;
    }
    // The state of the shared buttons: buy, play and upgrade, each "+" shown or "-" hidden.
    std::string Buttons() {
        // For example, "+-+" means that buy and upgrade are shown and play is hidden, and "-+-"
        // that only play is shown.
        std::string out;
        for (const auto& b : {ui().buyButtons, ui().playButton, ui().upgradeBtn}) {
            out += b->activeSelf() ? '+' : '-';
        }
        return out;
    }

    engine::Ref<engine::Transform> container;
    std::vector<engine::Ref<engine::GameObject>> models;
    engine::Ref<engine::Animator> anim;
    engine::Ref<PlayerSelection> garage;

  private:
    void MakeMenu() {
        MakeConfigured<Menu_UI_Manager>("Menu", [&](Menu_UI_Manager& m) {
            m.buyButtons = MakeObject("Buy");
            m.playButton = MakeObject("Play");
            m.upgradeBtn = MakeObject("Upgrade");
            m.priceTxt = MakeWidget<engine::Text>("Price");
            m.upgradePriceTxt = MakeWidget<engine::Text>("UpgradePrice");
            m.adsTxt = MakeWidget<engine::Text>("Ads");
            m.playerNameTxt = MakeWidget<engine::Text>("CarName");
            m.upgradeFectorTxt = {MakeWidget<engine::Text>("Step"),
                                  MakeWidget<engine::Text>("Step2")};
            m.healthTxt = MakeWidget<engine::Text>("Health");
            m.damageTxt = MakeWidget<engine::Text>("Damage");
            m.attackSpeedTxt = MakeWidget<engine::Text>("AttackSpeed");
            m.rangeTxt = MakeWidget<engine::Text>("Range");
            m.coinsTxt = {MakeWidget<engine::Text>("Coins")};
            m.menuPlayerNameTxt = MakeWidget<engine::Text>("ModelName");
            m.qualityTxt = MakeWidget<engine::Text>("Quality");
            m.periodTxt = MakeWidget<engine::Text>("Period");
        });
    }
    void MakeSound() {
        engine::Ref<engine::GameObject> sound = MakeObject("Sound");
        sound->AddComponent<engine::AudioSource>();
        engine::Ref<SoundManager> manager = sound->AddComponent<SoundManager>();
        manager->click_clip = Clip("click");
        manager->unlock_clip = Clip("unlock");
        manager->upgrade_clip = Clip("upgrade");
        // No transition leads out of Idle, so the animator gets to Upgrade only when the code asks
        // for that state.
        auto controller = std::make_shared<engine::AnimatorController>("Selection");
        controller->AddState("Idle", 1.0f, true);
        controller->AddState("Upgrade", 0.5f);
        anim = MakeObject("Selection")->AddComponent<engine::Animator>(controller);
    }
    void MakeCar(int id, const CarSpec& spec) {
        engine::Ref<engine::GameObject> button =
            MakeObject("CarButton" + std::to_string(id), container.Get());
        // Both marks start hidden, so one that a test finds showing was turned on by the garage or
        // the car.
        MakeObject("Highlighter", button->transform())->SetActive(false);
        MakeObject("Lock", button->transform())->SetActive(false);
        // The button stays inactive while its components are added and filled in, and is switched
        // on at the end, so that they start with their final values.
        button->SetActive(false);
        button->AddComponent<engine::Button>();
        engine::Ref<Player> player = button->AddComponent<Player>();
        player->name = "Cab " + std::to_string(id);
        player->playerID = id;
        player->price_Coins = spec.priceCoins;
        player->price_Ads = spec.priceAds;
        player->price_upgrade = spec.priceUpgrade;
        player->minSpecs = spec.minSpecs;
        player->maxSpecs = spec.maxSpecs;
        player->quality = "Q" + std::to_string(id);
        engine::Ref<Album> album = button->AddComponent<Album>();
        // The text carries the car's number, so a test can tell whose card is shown.
        album->period = "period of " + std::to_string(id);
        button->SetActive(true);
        models.push_back(MakeObject("Model" + std::to_string(id)));
        // Models start hidden as well, which leaves it to the garage to show the selected one.
        models.back()->SetActive(false);
    }
    static engine::AudioClipRef Clip(const char* name) {
        // The name is what the recorder keeps for a play, so clips that are to be counted apart
        // need different names.
        return std::make_shared<const engine::AudioClip>(name, 1000, std::vector<float>(50, 0.2f));
    }
};
