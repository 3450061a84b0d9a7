// The sound manager on the silent backend: effects at the stored volume, the music clip, the
// singleton claim and a scene object without an audio source.
#include "menu/SoundManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/SceneFixture.h"
#include "data/GlobalData.h"
#include "platform/audio/Audio.h"
#include "platform/store/PrefsStore.h"

using engine::AudioClip;
using engine::AudioClipRef;
using engine::AudioSource;
using engine::PlayRecord;
using engine::Ref;

namespace {

// A clip of constant samples, so that what a mix hears is easy to predict.
AudioClipRef Steady(const char* name, float seconds) {
    const auto count = static_cast<std::size_t>(seconds * 1000);
    return std::make_shared<const AudioClip>(name, 1000, std::vector<float>(count, 0.5f));
}

class SoundManagerTest : public SceneFixture {
protected:
    SoundManagerTest() {
        engine::PlayerPrefs::Use(store.get());
        engine::Audio::UseNullBackend();
        manager = MakeManager("Sound");
        speaker = manager->GetComponentInChildren<AudioSource>();
    }
    ~SoundManagerTest() override { engine::PlayerPrefs::Use(nullptr); }

    // A sound manager whose audio source sits on a child object, as the scenes have it.
    Ref<SoundManager> MakeManager(const std::string& name) {
        Ref<engine::GameObject> root = MakeObject(name);
        MakeObject("Speaker", root->transform())->AddComponent<AudioSource>();
        return root->AddComponent<SoundManager>();
    }
    const std::deque<PlayRecord>& Plays() { return engine::Audio::Recorder()->Plays(); }
    int PlaysOf(const std::string& clip) {
        int count = 0;
        for (const PlayRecord& r : Plays()) count += r.clip == clip ? 1 : 0;
        return count;
    }

    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::InMemory();
    AudioClipRef music = Steady("music", 4);
    AudioClipRef click = Steady("click", 0.1f);
    Ref<SoundManager> manager;
    Ref<AudioSource> speaker;
};

TEST_F(SoundManagerTest, EffectsPlayOnceOverTheMusicAtTheEffectsVolumeStoredAtThatMoment) {
    manager->SetBGSound(music);
    StepSeconds(0.5f);
    manager->PlaySFX(click);  // nothing stored yet
    GlobalData::sfxVolume(0.25f);
    manager->PlaySFX(click);
    manager->PlaySFX(click, 0.9f);
    ASSERT_EQ(Plays().size(), 4u);
    const float scales[] = {0.5f, 0.25f, 0.9f};
    for (std::size_t i = 0; i < std::size(scales); ++i) {
        const PlayRecord& r = Plays()[i + 1];
        EXPECT_EQ(r.clip, "click");
        EXPECT_TRUE(r.oneShot);
        EXPECT_FLOAT_EQ(r.volumeScale, scales[i]) << i;
    }
    EXPECT_EQ(PlaysOf("music"), 1);
    EXPECT_EQ(speaker->clip(), music);
    EXPECT_NEAR(speaker->time(), 0.5f, 0.02f);
}

// The settings panel sets the shared source's volume from the stored music volume.
TEST_F(SoundManagerTest, AnEffectIsHeardAtTheMusicVolumeTimesTheEffectsVolume) {
    GlobalData::musicVolume(0.8f);
    GlobalData::sfxVolume(0.25f);
    speaker->SetVolume(GlobalData::musicVolume());
    manager->PlaySFX(click);
    std::vector<engine::Voice> voices = engine::Audio::Backend().Voices();
    std::vector<float> out(4);
    engine::MixVoices(voices, out, 1, 1000, 1);
    for (float s : out) EXPECT_FLOAT_EQ(s, 0.5f * 0.8f * 0.25f);
}

TEST_F(SoundManagerTest, SetBGSoundStartsTheClipOverEvenWhenItPlaysOrIsPaused) {
    for (bool pausedFirst : {false, true}) {
        SCOPED_TRACE(pausedFirst);
        manager->SetBGSound(music);
        StepSeconds(1);
        if (pausedFirst) speaker->Pause();
        manager->SetBGSound(music);
        EXPECT_NEAR(speaker->time(), 0.0f, 1e-6f);
        EXPECT_TRUE(speaker->isPlaying());
        StepSeconds(0.5f);
        EXPECT_NEAR(speaker->time(), 0.5f, 0.02f);
    }
    AudioClipRef other = Steady("other", 2);
    manager->SetBGSound(other);
    EXPECT_EQ(speaker->clip(), other);
    EXPECT_EQ(engine::Audio::Backend().Voices().size(), 1u);  // the old music stopped
}

TEST_F(SoundManagerTest, TheFirstLiveManagerKeepsTheFieldUntilDestroyedThenTheNextNewOneTakesIt) {
    EXPECT_EQ(SoundManager::ins, manager);  // the previous test's manager went with its engine
    Ref<SoundManager> second = MakeManager("Second");
    EXPECT_EQ(SoundManager::ins, manager);
    engine::Destroy(manager->gameObject());
    Step();
    EXPECT_TRUE(SoundManager::ins == nullptr);  // never cleared, and the second does not step in
    EXPECT_EQ(SoundManager::ins.Get(), manager.Get());
    Ref<SoundManager> third = MakeManager("Third");
    EXPECT_EQ(SoundManager::ins, third);
    second->PlaySFX(click);  // a manager that is not the singleton still plays
    EXPECT_EQ(PlaysOf("click"), 1);
}

TEST_F(SoundManagerTest, WithoutAnAudioSourceItSaysSoAndSkipsItsSounds) {
    Ref<SoundManager> bare = MakeObject("Bare")->AddComponent<SoundManager>();
    EXPECT_TRUE(log.Contains("SoundManager on 'Bare'"));
    bare->PlaySFX(click);
    bare->PlaySFX(click, 1);
    bare->SetBGSound(music);
    EXPECT_TRUE(Plays().empty());
}

}  // namespace
