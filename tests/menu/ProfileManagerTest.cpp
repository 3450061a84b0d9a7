// The profile panel: stored name and avatar, the player level drawn from the unlocked-levels
// counter, and the statistics labels.
#include "menu/ProfileManager.h"

#include <gtest/gtest.h>

#include "data/GlobalData.h"
#include "menu/MenuFixture.h"
#include "platform/render/Sprite.h"

namespace {

class ProfileManagerTest : public MenuFixture {
protected:
    // A panel with two of each shown figure and four avatar buttons, after its first frame.
    engine::Ref<ProfileManager> MakePanel() {
        std::vector<engine::Ref<engine::Button>> buttons;
        for (int i = 0; i < 4; ++i) {
            engine::Ref<engine::GameObject> b = MakeObject("Avatar" + std::to_string(i));
            b->AddComponent<engine::RectTransform>();
            b->transform()->SetLocalScale(engine::Vector3(2.0f, 2.0f, 2.0f));
            b->AddComponent<engine::Image>()->SetSprite(std::make_shared<engine::Sprite>(
                engine::Sprite::Solid("avatar" + std::to_string(i), 10 + i, 20 + i, engine::Color::white())));
            buttons.push_back(b->AddComponent<engine::Button>());
        }
        highlight = MakeObject("Frame")->AddComponent<engine::RectTransform>();
        highlight->anchoredPosition = engine::Vector2(7.0f, -3.0f);
        field = MakeWidget<engine::InputField>("NameField");
        for (int i = 0; i < 2; ++i) {
            engine::Ref<engine::GameObject> img = MakeObject("Shown" + std::to_string(i));
            img->AddComponent<engine::RectTransform>();
            shown.push_back(img->AddComponent<engine::Image>());
            names.push_back(MakeWidget<engine::Text>("Name" + std::to_string(i)));
            levels.push_back(MakeWidget<engine::Text>("Level" + std::to_string(i)));
            bars.push_back(MakeWidget<engine::Image>("Bar" + std::to_string(i)));
        }
        for (int i = 0; i < 6; ++i) labels.push_back(MakeWidget<engine::Text>("Stat" + std::to_string(i)));
        engine::Ref<ProfileManager> panel = MakeConfigured<ProfileManager>("Profile", [&](ProfileManager& p) {
            p.progressBar = bars;
            p.profileImg = shown;
            p.avatarsSprites = buttons;
            p.nameTxt = names;
            p.playerLevelTxt = levels;
            p.highlighter = highlight;
            p.progressTxt = labels[0];
            p.inputFeild = field;
            p.winsTxt = labels[1];
            p.winStreakTxt = labels[2];
            p.killsTxt = labels[3];
            p.storePurchasesTxt = labels[4];
            p.upgradesTxt = labels[5];
        });
        Step();
        return panel;
    }
    void ExpectAvatarShown(const ProfileManager& panel, int id) {
        const engine::Ref<engine::Button>& button = panel.avatarsSprites[static_cast<std::size_t>(id)];
        for (const engine::Ref<engine::Image>& img : shown) {
            ASSERT_TRUE(img->sprite());
            EXPECT_EQ(img->sprite()->name, "avatar" + std::to_string(id));
            EXPECT_EQ(img->rectTransform()->sizeDelta, engine::Vector2(10.0f + id, 20.0f + id));
        }
        EXPECT_EQ(highlight->transform()->parent(), button->transform());
        EXPECT_EQ(highlight->transform()->localScale(), engine::Vector3::one());
        EXPECT_EQ(highlight->anchoredPosition, engine::Vector2(0.0f, 0.0f));
    }
    void ExpectNames(const std::string& name) {
        for (const engine::Ref<engine::Text>& label : names) EXPECT_EQ(label->text(), name);
    }

    engine::Ref<engine::RectTransform> highlight;
    engine::Ref<engine::InputField> field;
    std::vector<engine::Ref<engine::Image>> shown, bars;
    std::vector<engine::Ref<engine::Text>> names, levels, labels;
};

TEST_F(ProfileManagerTest, FreshInstallShowsPlayerAvatarZeroAndLevelZero) {
    engine::Ref<ProfileManager> panel = MakePanel();
    ExpectNames("Player");
    ExpectAvatarShown(*panel, 0);
    for (const auto& label : levels) EXPECT_EQ(label->text(), "0");
    for (const auto& bar : bars) EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
    EXPECT_EQ(labels[0]->text(), "0/100");
    for (int i = 1; i < 6; ++i) EXPECT_EQ(labels[static_cast<std::size_t>(i)]->text(), "0");
}

TEST_F(ProfileManagerTest, LevelAndProgressComeFromTheUnlockedCounter) {
    struct Case {
        int counter;
        const char* level;
        float fill;
        const char* progress;
        const char* wins;
    };
    // A stored counter below 0 (an old or edited store) shows as 0.
    for (Case c : {Case{7, "1", 0.2f, "20/100", "7"}, Case{14, "2", 0.4f, "40/100", "14"},
                   Case{15, "3", 0.0f, "0/100", "15"}, Case{4, "0", 0.4f, "40/100", "4"},
                   Case{-5, "0", 0.0f, "0/100", "0"}, Case{2147483647, "429496729", 0.2f, "20/100", "2147483647"}}) {
        GlobalData::UnlockedLevels(c.counter);
        shown.clear(), names.clear(), levels.clear(), bars.clear(), labels.clear();
        MakePanel();
        for (const auto& label : levels) EXPECT_EQ(label->text(), c.level) << c.counter;
        for (const auto& bar : bars) EXPECT_FLOAT_EQ(bar->fillAmount(), c.fill) << c.counter;
        EXPECT_EQ(labels[0]->text(), c.progress) << c.counter;
        EXPECT_EQ(labels[1]->text(), c.wins);
    }
}

TEST_F(ProfileManagerTest, StatisticsShowTheirCounters) {
    GlobalData::WinStreak_Global(4);
    GlobalData::KillCount_Global(5);
    GlobalData::TotalPlayerPurchased(6);
    GlobalData::TotalUpgrades(-7);
    MakePanel();
    EXPECT_EQ(labels[2]->text(), "4");
    EXPECT_EQ(labels[3]->text(), "5");
    EXPECT_EQ(labels[4]->text(), "6");
    EXPECT_EQ(labels[5]->text(), "-7");
}

TEST_F(ProfileManagerTest, TypedNameIsStoredAndAnEmptyFieldKeepsIt) {
    engine::Ref<ProfileManager> panel = MakePanel();
    field->SetText("Ana");
    panel->ApplyName();
    EXPECT_EQ(engine::PlayerPrefs::GetString("ProfileName"), "Ana");
    ExpectNames("Ana");

    field->SetText("");
    names[1]->SetText("stale");
    panel->ApplyName();
    EXPECT_EQ(ProfileManager::ProfileName(), "Ana");
    ExpectNames("Ana");
}

TEST_F(ProfileManagerTest, ChosenAvatarIsFramedStoredAndRestoredByTheNextPanel) {
    engine::Ref<ProfileManager> panel = MakePanel();
    panel->SetAvatar(3);
    ExpectAvatarShown(*panel, 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ProfileID"), 3);

    field->SetText("Bo");
    panel->ApplyName();
    shown.clear(), names.clear(), levels.clear(), bars.clear(), labels.clear();
    engine::Ref<ProfileManager> next = MakePanel();
    ExpectAvatarShown(*next, 3);
    ExpectNames("Bo");
}

TEST_F(ProfileManagerTest, StoredAvatarOutsideTheButtonsIsReportedAndKept) {
    ProfileManager::ProfileID(9);
    MakePanel();
    EXPECT_EQ(log.Count("avatar 9 is not in avatarsSprites (4 buttons)"), 1);
    EXPECT_EQ(ProfileManager::ProfileID(), 9);
    ExpectNames("Player");
}

}  // namespace
