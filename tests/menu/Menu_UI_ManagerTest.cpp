// The main menu: coin labels, the map stages, the test switch, the start (time scale, music),
// the upgrade-step labels and the small button actions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/GA_Analytics.h"
#include "data/GlobalData.h"
#include "menu/MenuFixture.h"
#include "menu/Menu_UI_Manager.h"
#include "menu/SoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace {

const engine::Color kOwnColor = engine::Color::yellow();
const engine::Color kCompleted = engine::Color::gray();

class Menu_UI_ManagerTest : public MenuFixture {
  protected:
    Menu_UI_ManagerTest() { engine::Audio::UseNullBackend(); }

    // A menu with two coin labels and a five-location map, after its first frame.
    engine::Ref<Menu_UI_Manager> MakeMenu(bool testCoins = false, int coins = 0) {
        markers.clear();
        coinLabels = {MakeWidget<engine::Text>("Coins"), MakeWidget<engine::Text>("ShopCoins")};
        location = MakeWidget<engine::Text>("Location");
        progress = MakeWidget<engine::Text>("Progress");
        std::vector<Menu_UI_Manager::Map> map;
        for (int i = 0; i < 5; ++i) {
            markers.push_back(engine::CreateUIObject("Marker" + std::to_string(i), nullptr)
                                  ->AddComponent<engine::Image>());
            markers.back()->color = kOwnColor;
            map.push_back(
                {markers.back(), MakeWidget<engine::Image>("Line"), "Place" + std::to_string(i)});
        }
        engine::Ref<Menu_UI_Manager> menu =
            MakeConfigured<Menu_UI_Manager>("Menu", [&](Menu_UI_Manager& m) {
                m.testCoins = testCoins;
                m.coins = coins;
                m.coinsTxt = coinLabels;
                m.locationTxt = location;
                m.mapProgressTxt = progress;
                m.lockMarker = lock;
                m.unlockMarker = unlock;
                m.completedColor = kCompleted;
                m.mapData = map;
            });
        Step();
        return menu;
    }
    // Each marker as L (locked), U (reached, own colour) or T (reached, tinted).
    std::string Markers() const {
        std::string out;
        for (const auto& m : markers) {
            if (m->sprite() == lock) {
                out += m->color == kOwnColor ? 'L' : '?';
            } else if (m->sprite() == unlock) {
                out += m->color == kOwnColor ? 'U' : m->color == kCompleted ? 'T' : '?';
            } else {
                out += '?';
            }
        }
        return out;
    }

    engine::SpriteRef lock = std::make_shared<const engine::Sprite>(
        engine::Sprite::Solid("Lock", 40, 50, engine::Color::gray()));
    engine::SpriteRef unlock = std::make_shared<const engine::Sprite>(
        engine::Sprite::Solid("Unlock", 60, 70, engine::Color::green()));
    std::vector<engine::Ref<engine::Text>> coinLabels;
    engine::Ref<engine::Text> location;
    engine::Ref<engine::Text> progress;
    std::vector<engine::Ref<engine::Image>> markers;
};

TEST_F(Menu_UI_ManagerTest, MapShowsTheStageOfTenLevelsAndItsProgress) {
    struct Case {
        int counter;
        const char* location;
        const char* progress;
        const char* markers;
    };
    for (Case c : {Case{0, "Place0", "(0/10)", "ULLLL"}, Case{25, "Place2", "(5/10)", "TTULL"},
                   Case{47, "Place4", "(7/10)", "TTTTU"}, Case{63, "Place4", "(3/10)", "TTTTU"},
                   Case{10, "Place1", "(0/10)", "TULLL"}, Case{-5, "Place0", "(0/10)", "ULLLL"},
                   Case{2147483647, "Place4", "(7/10)", "TTTTU"}}) {
        GlobalData::UnlockedLevels(c.counter);
        MakeMenu();
        EXPECT_EQ(location->text(), c.location) << c.counter;
        EXPECT_EQ(progress->text(), c.progress) << c.counter;
        EXPECT_EQ(Markers(), c.markers) << c.counter;
        // Every marker takes its sprite's own size.
        EXPECT_EQ(markers[0]->rectTransform()->sizeDelta, engine::Vector2(60.0f, 70.0f));
        EXPECT_EQ(markers[4]->rectTransform()->sizeDelta,
                  c.counter >= 40 ? engine::Vector2(60.0f, 70.0f) : engine::Vector2(40.0f, 50.0f));
    }
}

TEST_F(Menu_UI_ManagerTest, ATintOnceGivenStaysWhenTheMapIsRedrawnLower) {
    GlobalData::UnlockedLevels(25);
    engine::Ref<Menu_UI_Manager> menu = MakeMenu();
    GlobalData::UnlockedLevels(3);
    menu->SetMap();
    EXPECT_EQ(location->text(), "Place0");
    EXPECT_EQ(progress->text(), "(3/10)");
    EXPECT_EQ(markers[0]->color, kCompleted);
    EXPECT_EQ(markers[1]->sprite(), lock);
    EXPECT_EQ(markers[1]->color, kCompleted);
}

TEST_F(Menu_UI_ManagerTest, TestSwitchGrantsCoinsQuestCoinsAndLevelsOnEveryCreation) {
    GlobalData::Coins(7);
    GlobalData::UnlockedLevels(3);
    MakeMenu(true, 5000);
    EXPECT_EQ(GlobalData::Coins(), 5007);
    EXPECT_EQ(GlobalData::QuestCoins(), 2200);
    EXPECT_EQ(GlobalData::UnlockedLevels(), 20);
    EXPECT_EQ(location->text(), "Place2");
    EXPECT_EQ(progress->text(), "(0/10)");
    MakeMenu(true, 5000);
    EXPECT_EQ(GlobalData::Coins(), 10007);
    EXPECT_EQ(GlobalData::QuestCoins(), 4400);
    for (const auto& label : coinLabels) EXPECT_EQ(label->text(), "10,007");

    MakeMenu(false, 5000);
    EXPECT_EQ(GlobalData::Coins(), 10007);
}

TEST_F(Menu_UI_ManagerTest, StartShowsEveryCoinLabelRestoresTimeAndStartsTheMenuMusic) {
    engine::Ref<engine::GameObject> sound = MakeObject("Sound");
    engine::Ref<engine::AudioSource> source = sound->AddComponent<engine::AudioSource>();
    engine::Ref<SoundManager> manager = sound->AddComponent<SoundManager>();
    manager->clipMenu =
        std::make_shared<const engine::AudioClip>("menuMusic", 1000, std::vector<float>(500, 0.1f));
    GlobalData::Coins(-50);
    engine::Time::SetTimeScale(0.0f);
    MakeMenu();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    for (const auto& label : coinLabels) EXPECT_EQ(label->text(), "-50");
    EXPECT_EQ(source->clip(), manager->clipMenu);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(Menu_UI_ManagerTest, UpdateCoinsTxtReadsTheBalanceAgain) {
    engine::Ref<Menu_UI_Manager> menu = MakeMenu();
    EXPECT_EQ(coinLabels[1]->text(), "0");
    GlobalData::Coins(1234);
    menu->UpdateCoinsTxt();
    for (const auto& label : coinLabels) EXPECT_EQ(label->text(), "1,234");
}

TEST_F(Menu_UI_ManagerTest, ShowUpgradeWritesEveryStepLabelAndTheEmptyStringClearsThem) {
    engine::Ref<Menu_UI_Manager> menu = MakeMenu();
    menu->upgradeFectorTxt = {MakeWidget<engine::Text>("Step"), MakeWidget<engine::Text>("Step2")};
    menu->ShowUpgrade("+10");
    for (const auto& label : menu->upgradeFectorTxt) EXPECT_EQ(label->text(), "+10");
    menu->ShowUpgrade("");
    for (const auto& label : menu->upgradeFectorTxt) EXPECT_EQ(label->text(), "");
}

TEST_F(Menu_UI_ManagerTest, ButtonActions) {
    engine::Ref<Menu_UI_Manager> menu = MakeMenu();
    menu->SetDayNight(1);
    EXPECT_EQ(GlobalData::IsDayTime(), 1);
    menu->SetDayNight(2);
    EXPECT_EQ(GlobalData::IsDayTime(), 2);

    log.Clear();
    menu->ShowInterstitial();  // no ad manager: the line and nothing else
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"inter call"});
    menu->ShowRewardedAd();
    EXPECT_EQ(GlobalData::Coins(), 0);

    std::vector<std::string> opened;
    engine::Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    menu->OpenUrl("https://example.org/privacy");
    engine::Application::SetUrlOpener({});
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
}

TEST_F(Menu_UI_ManagerTest, LeavingTheMenuReportsTheMenuExit) {
    engine::Ref<GA_Analytics> facade = MakeObject("Analytics")->AddComponent<GA_Analytics>();
    engine::Ref<Menu_UI_Manager> menu = MakeMenu();
    EXPECT_TRUE(facade->canCall);
    menu->gameObject()->SetActive(false);
    EXPECT_FALSE(facade->canCall);
}

TEST_F(Menu_UI_ManagerTest, FirstLiveMenuIsTheInstanceUntilDestroyed) {
    engine::Ref<Menu_UI_Manager> first = MakeMenu();
    engine::Ref<Menu_UI_Manager> second = MakeMenu();
    EXPECT_EQ(Menu_UI_Manager::ins, first);
    engine::Destroy(first->gameObject());
    Step();
    EXPECT_TRUE(Menu_UI_Manager::ins == nullptr);
    engine::Ref<Menu_UI_Manager> third = MakeMenu();
    EXPECT_EQ(Menu_UI_Manager::ins, third);
}

TEST_F(Menu_UI_ManagerTest, AMapShortOfItsStageIsReported) {
    GlobalData::UnlockedLevels(30);
    MakeConfigured<Menu_UI_Manager>("Menu", [&](Menu_UI_Manager& m) {
        m.mapData.resize(2);
        m.locationTxt = MakeWidget<engine::Text>("Location");
    });
    Step();
    EXPECT_EQ(log.Count("mapData holds 2 locations; stage 3 needs more"), 1);
}

}  // namespace
