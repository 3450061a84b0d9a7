// The engine-wide hold on sound: PauseAll outlasts a switch of backend, so a device opened during
// an advert stays silent until ResumeAll.
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "support/SceneFixture.h"

namespace engine {
namespace {

class AudioTest : public SceneFixture {
protected:
    AudioTest() { Audio::UseNullBackend(); }
    ~AudioTest() override { Audio::ResumeAll(); }  // the hold is engine-wide

    Ref<AudioSource> Playing() {
        Ref<AudioSource> source = MakeObject("Music")->AddComponent<AudioSource>();
        source->SetClip(
            std::make_shared<const AudioClip>("music", 1000, std::vector<float>(5000, 0.2f)));
        source->Play();
        return source;
    }
};

TEST_F(AudioTest, TheHoldOfPauseAllOutlastsASwitchOfBackendUntilResumeAll) {
    Audio::PauseAll();
    Audio::UseNullBackend();
    EXPECT_TRUE(Audio::allPaused());
    Ref<AudioSource> music = Playing();
    StepSeconds(1.0f);
    EXPECT_NEAR(music->time(), 0.0f, 1e-3f);
    EXPECT_TRUE(music->isPlaying());  // the source itself is not paused

    Audio::ResumeAll();
    EXPECT_FALSE(Audio::allPaused());
    StepSeconds(1.0f);
    EXPECT_NEAR(music->time(), 1.0f, 0.02f);
    Audio::PauseAll();
    Audio::PauseAll();  // calls do not nest: one ResumeAll ends the hold
    Audio::ResumeAll();
    StepSeconds(0.5f);
    EXPECT_NEAR(music->time(), 1.5f, 0.02f);
}

}  // namespace
}  // namespace engine
