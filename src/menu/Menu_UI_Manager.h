// The main menu's manager: coin labels, the map of five locations that fills with the unlocked
// levels, the shared labels and buttons of the garage panel and of the car information card,
// and the small actions the menu's buttons call.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/render/Sprite.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class Menu_UI_Manager : public engine::Behaviour {
  public:
    // One location of the map, in route order.
    struct Map {
        engine::Ref<engine::Image> marker;
        // Left as placed on the scene object.
        engine::Ref<engine::Image> dotedLine;
        std::string locationName;
    };

    // Test switch: every creation of the menu adds `coins` coins and 2200 quest coins and
    // sets the unlocked-levels counter to 20.
    bool testCoins = false;
    int coins = 0;

    // The first live menu manager; never cleared, so it may hold a destroyed one.
    static engine::Ref<Menu_UI_Manager> ins;

    // Garage panel, filled by the garage for the car on show.
    engine::Ref<engine::GameObject> buyButtons;
    engine::Ref<engine::GameObject> playButton;
    engine::Ref<engine::GameObject> upgradeBtn;
    engine::Ref<engine::Text> priceTxt;
    // The coin price of one upgrade step of the car on show (may be none).
    engine::Ref<engine::Text> upgradePriceTxt;
    engine::Ref<engine::Text> adsTxt;
    engine::Ref<engine::Text> playerNameTxt;
    engine::RefVector<engine::Text> upgradeFectorTxt;
    engine::Ref<engine::Text> healthTxt;
    engine::Ref<engine::Text> damageTxt;
    engine::Ref<engine::Text> attackSpeedTxt;
    engine::Ref<engine::Text> rangeTxt;

    engine::RefVector<engine::Text> coinsTxt;

    // The map.
    engine::Ref<engine::Text> mapProgressTxt;
    engine::Ref<engine::Text> locationTxt;
    engine::SpriteRef lockMarker;
    engine::SpriteRef unlockMarker;
    engine::Color completedColor = engine::Color::white();
    // At least five entries: ten levels make one stage and the fifth stage is the last.
    std::vector<Map> mapData;

    // The information card, filled by Album::SetAlbum.
    engine::Ref<engine::Image> albumImage;
    engine::Ref<engine::Text> periodTxt;
    engine::Ref<engine::Text> whenTxt;
    engine::Ref<engine::Text> whereTxt;
    engine::Ref<engine::Text> lengthTxt;
    engine::Ref<engine::Text> heightTxt;
    engine::Ref<engine::Text> weightTxt;
    engine::Ref<engine::Text> dietTxt;
    engine::Ref<engine::Text> postureTxt;

    // The car model on show and its quality text.
    engine::Ref<engine::Text> menuPlayerNameTxt;
    engine::Ref<engine::Text> qualityTxt;

    Menu_UI_Manager();
    ~Menu_UI_Manager() override;

    // Claims `ins` when it holds no live manager, then applies the test switch.
    void Awake() override;
    // Top banner, time scale 1, coins, map and the menu music.
    void Start() override;
    // Leaving the menu reports the menu exit to the analytics facade.
    void OnDisable() override;

    // Every coin label shows the stored balance.
    void UpdateCoinsTxt();
    // Redraws the map's location name, stage progress and markers from the unlocked levels.
    void SetMap();
    // Every upgrade-step label shows `upgradeFector` ("+10", or "" once fully upgraded).
    void ShowUpgrade(const std::string& upgradeFector);
    // Stores the day/night choice: 1 is day, anything else night.
    void SetDayNight(int index);
    void ShowInterstitial();
    // A rewarded video whose reward is free coins.
    void ShowRewardedAd();
    // The garage's watch-a-video button: a rewarded video that counts one view towards the car
    // on show (PlayerSelection::OnVideo_Watched).
    void ShowRewardedCarAd();
    void OpenUrl(const std::string& url);
};
