// The settings panel: sliders that store the volumes and sensitivity, the music volume on the
// sound manager's source, percentage labels and the quality indicators.
#include "menu/Settings.h"

#include <gtest/gtest.h>

#include "data/GlobalData.h"
#include "menu/MenuFixture.h"
#include "menu/SoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"

namespace {

// Drives the settings panel through its sliders and reads the outcome in three places: the
// preference store, the volume of the audio source and the label texts. MakePanel builds the
// scene, keeps the widgets in fixture fields and runs the panel's first frame. Tests that start
// from stored values therefore write them before calling it. After that a slider change passes
// through the slider's listener to the matching setter of the panel, which stores the value.
class SettingsTest : public MenuFixture {
protected:
    // Runs before a test creates its audio source, so that effects end up in the Recorder the
    // tests read.
    SettingsTest() { engine::Audio::UseNullBackend(); }

    // A sound manager (its source on a child), and a panel wired as the scene wires it, after
    // the panel's first frame.
    engine::Ref<Settings> MakePanel(int indicators = 3) {
        engine::Ref<engine::GameObject> sound = MakeObject("Sound");
        // The source must be on the child before SoundManager is added, because that component
        // looks for it while being added and reports a missing one at once.
        source = MakeObject("Speaker", sound->transform())->AddComponent<engine::AudioSource>();
        soundManager = sound->AddComponent<SoundManager>();
        // The list grows with each call: five calls in one test leave 15 entries, so comparisons
        // with three entries hold only after a single call.
        for (int i = 0; i < indicators; ++i) indicator.push_back(MakeObject("Quality" + std::to_string(i)));
        music = MakeWidget<engine::Slider>("Music");
        sfx = MakeWidget<engine::Slider>("Sfx");
        sens = MakeWidget<engine::Slider>("Sens");
        musicLabel = MakeWidget<engine::Text>("MusicTxt");
        sfxLabel = MakeWidget<engine::Text>("SfxTxt");
        sensLabel = MakeWidget<engine::Text>("SensTxt");
        engine::Ref<Settings> panel = MakeConfigured<Settings>("Settings", [&](Settings& s) {
            s.graphicImages = indicator;
            s.musicSlider = music;
            s.sfxSlider = sfx;
            s.sensitivitySlider = sens;
            s.musicTxt = musicLabel;
            s.sfxTxt = sfxLabel;
            s.sensTxt = sensLabel;
        });
        // The callbacks below drop the slider's float because the panel's setters take no argument
        // and read the slider themselves. They hold a plain pointer, so the panel has to be alive
        // when a slider moves.
        Settings* p = panel.Get();
        music->onValueChanged.AddCall(panel, "SetMusic", [p](float) { p->SetMusic(); });
        sfx->onValueChanged.AddCall(panel, "SetSFX", [p](float) { p->SetSFX(); });
        sens->onValueChanged.AddCall(panel, "SetSensitivity", [p](float) { p->SetSensitivity(); });
        // The listeners are attached before this frame, so a slider change made by the panel in
        // its first frame can reach the setters too.
        Step();
        return panel;
    }
    // The position in the result is the quality level the indicator stands for. activeSelf reads
    // the object's own flag and leaves its parents out.
    std::vector<bool> IndicatorsShown() const {
        std::vector<bool> out;
        for (const auto& go : indicator) out.push_back(go->activeSelf());
        return out;
    }

    engine::Ref<engine::AudioSource> source;
    engine::Ref<SoundManager> soundManager;
    std::vector<engine::Ref<engine::GameObject>> indicator;
    engine::Ref<engine::Slider> music, sfx, sens;
    engine::Ref<engine::Text> musicLabel, sfxLabel, sensLabel;
};

TEST_F(SettingsTest, FreshInstallStandsAtFiftyPercentWithQualityZero) {
    MakePanel();
    for (const auto& slider : {music, sfx, sens}) EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    for (const auto& label : {musicLabel, sfxLabel, sensLabel}) EXPECT_EQ(label->text(), "50%");
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_EQ(IndicatorsShown(), (std::vector<bool>{true, false, false}));
}

TEST_F(SettingsTest, StoredValuesAreShownOnTheFirstFrame) {
    // The three values differ, so a slider or label wired to the wrong setting fails the checks.
    GlobalData::musicVolume(0.3f);
    GlobalData::sfxVolume(0.7f);
    GlobalData::sensitivity(1.0f);
    GlobalData::qualityLevel(1);
    MakePanel();
    EXPECT_FLOAT_EQ(music->value(), 0.3f);
    EXPECT_FLOAT_EQ(source->volume(), 0.3f);
    EXPECT_EQ(musicLabel->text(), "30%");
    EXPECT_EQ(sfxLabel->text(), "70%");
    EXPECT_EQ(sensLabel->text(), "100%");
    EXPECT_EQ(IndicatorsShown(), (std::vector<bool>{false, true, false}));
}

TEST_F(SettingsTest, MusicSliderSetsTheSourceVolumeAndStoresIt) {
    MakePanel();
    music->SetValue(0.8f);
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
    // Read by its key rather than through GlobalData, so a changed key name fails here instead of
    // quietly losing players' stored volumes.
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("musicVolume"), 0.8f);
    EXPECT_EQ(musicLabel->text(), "80%");
}

TEST_F(SettingsTest, EffectsAndSensitivitySlidersStoreTheirValueAsAWholePercentage) {
    MakePanel();
    struct Case {
        float value;
        const char* label;
    };
    // The label rounds to the nearest whole: 0.333 gives 33.3 and shows 33%, 0.996 gives 99.6 and
    // shows 100%. The float 0.29f lies slightly below 0.29, so cutting off the exact product would
    // show 28%.
    for (Case c : {Case{0.25f, "25%"}, Case{0.333f, "33%"}, Case{0.29f, "29%"}, Case{0.0f, "0%"},
                   Case{0.996f, "100%"}}) {
        sfx->SetValue(c.value);
        sens->SetValue(c.value);
        // The default of -1 tells a missing key from a stored zero; with a default of 0 the 0.0f
        // case would pass even if nothing had been stored.
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("sfxVolume", -1.0f), c.value);
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("sensitivity", -1.0f), c.value);
        EXPECT_EQ(sfxLabel->text(), c.label) << c.value;
        EXPECT_EQ(sensLabel->text(), c.label) << c.value;
    }
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);  // only the music slider moves the source
}

TEST_F(SettingsTest, NextEffectPlaysAtTheNewEffectsVolume) {
    MakePanel();
    sfx->SetValue(0.25f);
    engine::Audio::Recorder()->ClearPlays();
    soundManager->PlaySFX(engine::AudioClips::Get("click"));
    ASSERT_EQ(engine::Audio::Recorder()->Plays().size(), 1u);
    EXPECT_FLOAT_EQ(engine::Audio::Recorder()->Plays().back().volumeScale, 0.25f);
}

// An old or edited store may hold volumes outside 0..1 or not numbers at all: the panel and the
// effects use the nearest usable value.
TEST_F(SettingsTest, StoredSettingsOutsideZeroToOneAreUsedAsTheNearest) {
    struct Case {
        float stored;
        const char* shown;
        float effectVolume;
    };
    // NAN is no nearer to one end than to the other, so it falls back to the default of 0.5. The
    // last number is also the expected slider position.
    const Case cases[] = {{1e30f, "100%", 1.0f}, {-5.0f, "0%", 0.0f}, {INFINITY, "100%", 1.0f},
                          {-INFINITY, "0%", 0.0f}, {NAN, "50%", 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GlobalData::sfxVolume(c.stored);
        GlobalData::sensitivity(c.stored);
        MakePanel();
        EXPECT_EQ(sfxLabel->text(), c.shown);
        EXPECT_EQ(sensLabel->text(), c.shown);
        EXPECT_FLOAT_EQ(sfx->value(), c.effectVolume);
        // The log is cleared at the end of each pass, so a message from the previous value cannot
        // satisfy this check.
        EXPECT_GE(log.Count("Settings: stored sfxVolume"), 1);
        // With the raw value back in the store, PlaySFX has to limit it by itself and cannot lean
        // on the panel's correction.
        GlobalData::sfxVolume(c.stored);  // as stored, whatever the slider wrote back
        engine::Audio::Recorder()->ClearPlays();
        soundManager->PlaySFX(engine::AudioClips::Get("click"));
        ASSERT_EQ(engine::Audio::Recorder()->Plays().size(), 1u);
        EXPECT_FLOAT_EQ(engine::Audio::Recorder()->Plays().back().volumeScale, c.effectVolume);
        log.Clear();
    }
}

TEST_F(SettingsTest, QualityShowsOnlyItsIndicatorAndIsStored) {
    engine::Ref<Settings> panel = MakePanel();
    panel->SetQuality(2);
    EXPECT_EQ(GlobalData::qualityLevel(), 2);
    EXPECT_EQ(IndicatorsShown(), (std::vector<bool>{false, false, true}));
    // A level past the three indicators is stored unchanged and switches all of them off, without
    // reaching beyond the list.
    panel->SetQuality(5);
    EXPECT_EQ(GlobalData::qualityLevel(), 5);
    EXPECT_EQ(IndicatorsShown(), (std::vector<bool>{false, false, false}));
}

TEST_F(SettingsTest, MissingSoundManagerIsReportedAndTheSlidersStillStore) {
    // MakePanel is avoided because it would create a sound manager. The other sliders and the
    // labels stay unset, so the panel has to cope without them as well.
    music = MakeWidget<engine::Slider>("Music");
    engine::Ref<Settings> panel = MakeConfigured<Settings>("Settings", [&](Settings& s) { s.musicSlider = music; });
    Step();
    EXPECT_EQ(log.Count("the sound manager's audio source is not set"), 1);
    music->SetValue(0.6f);
    // This slider has no listener attached, so the setter is called by hand.
    panel->SetMusic();
    EXPECT_FLOAT_EQ(GlobalData::musicVolume(), 0.6f);
}

}  // namespace
