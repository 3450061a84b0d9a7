// The information card: a car's album fills the menu's card labels and picture.
#include <gtest/gtest.h>

#include <memory>

#include "menu/Album.h"
#include "menu/MenuFixture.h"
#include "menu/Menu_UI_Manager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace {

// Album::SetAlbum takes the texts and sprite held on a car and writes them to the widgets wired
// into the menu manager. The first test builds the menu, then the album, runs a frame and fills
// the card; the second leaves the menu out and expects a log entry instead of a crash.
class AlbumTest : public MenuFixture {};

TEST_F(AlbumTest, SetAlbumFillsTheCardInOrder) {
    std::vector<engine::Ref<engine::Text>> labels;
    for (int i = 0; i < 8; ++i)
        labels.push_back(MakeWidget<engine::Text>("Card" + std::to_string(i)));
    engine::Ref<engine::Image> picture =
        engine::CreateUIObject("Picture", nullptr)->AddComponent<engine::Image>();
    MakeConfigured<Menu_UI_Manager>("Menu", [&](Menu_UI_Manager& m) {
        m.albumImage = picture;
        m.periodTxt = labels[0];
        m.whenTxt = labels[1];
        m.whereTxt = labels[2];
        m.lengthTxt = labels[3];
        m.heightTxt = labels[4];
        m.weightTxt = labels[5];
        m.dietTxt = labels[6];
        m.postureTxt = labels[7];
    });
    auto sprite = std::make_shared<const engine::Sprite>(
        engine::Sprite::Solid("Cab", 120, 80, engine::Color::yellow()));
    engine::Ref<Album> album = MakeConfigured<Album>("Car", [&](Album& a) {
        a.playerSprite = sprite;
        // The name has no label on the card, so this text must not turn up among the eight.
        a.name = "not shown";
        a.period = "p";
        a.when = "w1";
        a.where = "w2";
        a.length = "l";
        a.height = "h";
        a.weight = "w3";
        a.diet = "d";
        a.posture = "s";
    });
    Step();
    album->SetAlbum();
    std::vector<std::string> shown;
    for (const auto& label : labels) shown.push_back(label->text());
    // Every value is different, so two swapped labels would show; w1, w2 and w3 keep when, where
    // and weight apart.
    EXPECT_EQ(shown, (std::vector<std::string>{"p", "w1", "w2", "l", "h", "w3", "d", "s"}));
    EXPECT_EQ(picture->sprite(), sprite);
    // The picture also takes the sprite's size, 120 by 80, instead of keeping its own.
    EXPECT_EQ(picture->rectTransform()->sizeDelta, engine::Vector2(120.0f, 80.0f));
}

TEST_F(AlbumTest, WithoutAMenuTheCardIsReportedAndSkipped) {
    engine::Ref<Album> album = MakeObject("Car")->AddComponent<Album>();
    Step();
    album->SetAlbum();
    EXPECT_EQ(log.Count("Album on 'Car': the menu manager is not set"), 1);
}

}  // namespace
