// The day or night look chosen by the stored day/night setting.
#include "menu/EnvSettings.h"

#include <gtest/gtest.h>

#include "data/GlobalData.h"
#include "menu/MenuFixture.h"
#include "platform/render/RenderSettings.h"

namespace {

// Each test stores a day or night choice, lets EnvSettings apply it and compares the sky, ambient
// light and sun colour with the set expected. Sky and ambient light are global render settings, so
// every look overwrites the one before, and the day and night values differ so that a mix-up
// shows.
class EnvSettingsTest : public MenuFixture {
protected:
    engine::Ref<EnvSettings> MakeLook() {
        // Every call makes a new light and points sun at it, so ExpectLook checks the light of the
        // latest look.
        sun = MakeObject("Sun")->AddComponent<engine::Light>();
        engine::Ref<EnvSettings> look = MakeConfigured<EnvSettings>("Env", [&](EnvSettings& e) {
            e.dLight = sun;
            e.daySky = daySky;
            e.dayAmbientColor = dayAmbient;
            e.dayDLColor = daySun;
            e.nightSky = nightSky;
            e.nightAmbientColor = nightAmbient;
            e.nightDLColor = nightSun;
        });
        Step();
        return look;
    }
    void ExpectLook(bool day, const std::string& what) {
        EXPECT_EQ(engine::RenderSettings::skybox(), day ? daySky : nightSky) << what;
        EXPECT_EQ(engine::RenderSettings::ambientLight(), day ? dayAmbient : nightAmbient) << what;
        EXPECT_EQ(sun->color, day ? daySun : nightSun) << what;
    }

    engine::MaterialRef daySky = engine::Material::SkyGradient("Day", engine::Color::cyan(), engine::Color::white());
    engine::MaterialRef nightSky = engine::Material::SkyGradient("Night", engine::Color::black(), engine::Color::blue());
    engine::Color dayAmbient{0.9f, 0.9f, 0.8f, 1.0f};
    engine::Color nightAmbient{0.1f, 0.1f, 0.3f, 1.0f};
    engine::Color daySun{1.0f, 0.95f, 0.8f, 1.0f};
    engine::Color nightSun{0.3f, 0.3f, 0.6f, 1.0f};
    engine::Ref<engine::Light> sun;
};

TEST_F(EnvSettingsTest, OnlyAStoredOneGivesTheDayLook) {
    MakeLook();
    ExpectLook(false, "absent");
    // Only 1 means day. As 2 comes right after 1, it also shows that the day look is replaced and
    // not merely left alone.
    for (int choice : {0, 1, 2, -1}) {
        GlobalData::IsDayTime(choice);
        MakeLook();
        ExpectLook(choice == 1, "IsDayTime " + std::to_string(choice));
    }
}

TEST_F(EnvSettingsTest, SetSettingsAgainFollowsANewChoice) {
    engine::Ref<EnvSettings> look = MakeLook();
    GlobalData::IsDayTime(1);
    // No frame is run between the call and the check, so SetSettings has to take effect at once.
    look->SetSettings();
    ExpectLook(true, "after choosing day");
    GlobalData::IsDayTime(0);
    look->SetSettings();
    ExpectLook(false, "after choosing night");
}

}  // namespace
