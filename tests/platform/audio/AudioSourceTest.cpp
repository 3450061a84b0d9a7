// Audio sources on the silent backend: what plays, from where, for how long, and what silences it.
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

// Plays sounds through AudioSource components and checks the result from both ends: what the
// source reports, and which voices and play records the silent backend holds. The fixture runs an
// engine in frames of 0.1 s, and voices move on as those frames pass. Clips made here have 1000
// samples a second, and the usual pair is a one-second tone and a 0.25 s blip, so a test can
// outlast one but not the other. The hold set by PauseAll is shared by all sources, which is why
// the fixture lifts it at the end.
AudioClipRef ClipOf(const char* name, float seconds) {
    const auto count = static_cast<std::size_t>(std::lround(seconds * 1000));
    return std::make_shared<const AudioClip>(name, 1000, std::vector<float>(count, 0.5f));
}

// An engine stepping 0.1 s frames, a fresh silent backend and one source on an active object.
class AudioSourceTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the engine and the clips exist before the object is
    // created. Switching the backend also empties the voices and the record left by an earlier
    // test.
    AudioSourceTest() {
        Audio::UseNullBackend();
        engine.SetFrameDelta(0.1f);
        object = GameObject::Create("speaker");
        source = object->AddComponent<AudioSource>();
        source->SetClip(tone);
    }
    ~AudioSourceTest() override { Audio::ResumeAll(); }  // the hold outlives a backend switch

    // Rounds to whole frames of 0.1 s, so pass multiples of that: 0.3 runs 3 frames, but 0.25
    // would also run 3.
    void Seconds(float s) { engine.RunFrames(static_cast<int>(std::lround(s * 10))); }
    // Needs the silent backend, since Recorder returns null while a device is in use. Entries add
    // up over a test, so an index counts from its first start.
    const std::deque<PlayRecord>& Plays() { return Audio::Recorder()->Plays(); }
    std::size_t VoiceCount() { return Audio::Backend().Voices().size(); }

    // Declared first so that it is built before the references below and destroyed after them.
    Engine engine;
    AudioClipRef tone = ClipOf("tone", 1);
    AudioClipRef blip = ClipOf("blip", 0.25f);
    Ref<GameObject> object;
    Ref<AudioSource> source;
};

TEST_F(AudioSourceTest, PlayAndPlayOneShotAreRecordedWithTheirScales) {
    source->SetVolume(0.6f);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(blip, 0.3f);
    ASSERT_EQ(Plays().size(), 2u);
    EXPECT_EQ(Plays()[0].clip, "tone");
    EXPECT_FLOAT_EQ(Plays()[0].volumeScale, 1);
    EXPECT_FLOAT_EQ(Plays()[0].sourceVolume, 0.6f);
    EXPECT_FALSE(Plays()[0].oneShot);
    EXPECT_TRUE(Plays()[0].loop);
    EXPECT_EQ(Plays()[1].clip, "blip");
    EXPECT_FLOAT_EQ(Plays()[1].volumeScale, 0.3f);
    EXPECT_FLOAT_EQ(Plays()[1].sourceVolume, 0.6f);
    EXPECT_TRUE(Plays()[1].oneShot);
    // The one-shot's clip does not replace the source's own.
    EXPECT_EQ(source->clip(), tone);
    EXPECT_EQ(VoiceCount(), 2u);
}

TEST_F(AudioSourceTest, PlayRestartsTheClipFromTheBeginning) {
    source->Play();
    Seconds(0.3f);
    EXPECT_NEAR(source->time(), 0.3f, 1e-3f);
    // A second Play takes the first one's place instead of layering over it, hence the single
    // voice below.
    source->Play();
    EXPECT_NEAR(source->time(), 0.0f, 1e-6f);
    Seconds(0.1f);
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
    EXPECT_EQ(VoiceCount(), 1u);
}

TEST_F(AudioSourceTest, PauseHoldsTheClipAndItsOneShotsUntilResumed) {
    source->Play();
    source->PlayOneShot(blip);
    Seconds(0.2f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // The blip was 0.2 s into its 0.25 s when paused, so these two seconds would end it if only
    // the main clip were held.
    Seconds(2);
    EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
    EXPECT_EQ(VoiceCount(), 2u);  // the 0.25 s one-shot is held too
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Seconds(0.3f);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    EXPECT_EQ(VoiceCount(), 1u);
}

TEST_F(AudioSourceTest, PlayOnAPausedSourceResumesWhereItWas) {
    source->Play();
    Seconds(0.4f);
    source->Pause();
    Seconds(1);
    // Unlike Play on a sounding source, which starts over, this one carries on from 0.4 s.
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.4f, 1e-3f);
}

TEST_F(AudioSourceTest, ANonLoopingClipEndsAtItsLengthAndALoopGoesOn) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        source->SetLoop(loop);
        source->Play();
        Seconds(0.9f);
        EXPECT_TRUE(source->isPlaying());
        Seconds(0.3f);
        EXPECT_EQ(source->isPlaying(), loop);
        // After 1.2 s of a one-second clip the loop has wrapped to 0.2, while the plain clip has
        // ended and reports 0.
        EXPECT_NEAR(source->time(), loop ? 0.2f : 0.0f, 1e-3f);
        source->Stop();
    }
}

// Whether "anything sounds" includes one-shots matters to callers that re-arm an effect only
// once the source has gone quiet.
TEST_F(AudioSourceTest, AOneShotCountsAsPlayingUntilItEnds) {
    // Play is never called here, so isPlaying can be true through the one-shot alone. It lasts
    // past 0.2 s and is over by 0.3 s.
    source->PlayOneShot(blip);
    EXPECT_TRUE(source->isPlaying());
    Seconds(0.2f);
    EXPECT_TRUE(source->isPlaying());
    Seconds(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SoundRunsOnWhileTheGameIsPaused) {
    // A time scale of 0 stops game time, but voices follow unscaled time.
    Time::SetTimeScale(0);
    source->Play();
    Seconds(0.3f);
    EXPECT_NEAR(source->time(), 0.3f, 1e-3f);
}

TEST_F(AudioSourceTest, VolumeMuteAndLoopReachSoundsAlreadyPlaying) {
    source->Play();
    source->PlayOneShot(blip, 0.5f);
    source->SetVolume(0.2f);
    // Both voices carry the source's volume; the one-shot's scale of 0.5 is kept apart and does
    // not show here.
    for (const Voice& v : Audio::Backend().Voices()) EXPECT_FLOAT_EQ(v.sourceVolume, 0.2f);
    source->SetMute(true);
    for (const Voice& v : Audio::Backend().Voices()) EXPECT_EQ(v.sourceVolume, 0.0f);
    source->SetMute(false);
    // Volumes above 1 are clamped to 1.
    source->SetVolume(3);
    EXPECT_FLOAT_EQ(source->volume(), 1);
    // Loop is set on a clip already under way, which must then survive 1.5 s, longer than its
    // length.
    source->SetLoop(true);
    Seconds(1.5f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, ANewClipStopsTheOldOneButTheSameClipDoesNot) {
    source->Play();
    source->SetClip(tone);
    EXPECT_TRUE(source->isPlaying());
    source->SetClip(blip);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->clip(), blip);
}

TEST_F(AudioSourceTest, DestroyingOrSwitchingOffTheSourceSilencesIt) {
    // The lambdas read object and source when called, not when made, so each acts on the pair
    // built in its own round.
    const std::function<void()> silencers[] = {
        [&] { Destroy(object); },
        [&] { Destroy(source); },
        [&] { object->SetActive(false); },
        [&] { source->SetEnabled(false); },
    };
    for (std::size_t i = 0; i < std::size(silencers); ++i) {
        SCOPED_TRACE(i);
        object = GameObject::Create("speaker");
        source = object->AddComponent<AudioSource>();
        source->SetClip(tone);
        source->SetLoop(true);
        source->Play();
        source->PlayOneShot(blip);
        silencers[i]();
        // Destroy takes effect at the end of a frame, so one frame must pass before the voices are
        // counted.
        Seconds(0.1f);
        EXPECT_EQ(VoiceCount(), 0u);
        // In the destroy rounds this calls into a component already destroyed, so the reference
        // must still answer, with false.
        EXPECT_FALSE(source->isPlaying());
    }
}

TEST_F(AudioSourceTest, PauseAllHoldsEverySoundUntilResumeAllAndKeepsTheGamesOwnPause) {
    Ref<AudioSource> paused = GameObject::Create("radio")->AddComponent<AudioSource>();
    paused->SetClip(tone);
    paused->Play();
    source->Play();
    Seconds(0.2f);
    // This source is now held twice, by its own pause and then by PauseAll. Lifting the second
    // must leave the first.
    paused->Pause();
    Audio::PauseAll();
    source->PlayOneShot(blip);  // started during the hold, so held too
    Seconds(2);
    EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
    // The hold stops the position but not the playing state, so game code waiting for a sound to
    // end does not take the hold for its end.
    EXPECT_TRUE(source->isPlaying());
    // Held voices still count: the tone, the radio's tone and the blip.
    EXPECT_EQ(VoiceCount(), 3u);
    Audio::ResumeAll();
    Seconds(0.3f);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    EXPECT_EQ(VoiceCount(), 2u);  // the 0.25 s one-shot has ended
    EXPECT_TRUE(paused->isPaused());
    EXPECT_NEAR(paused->time(), 0.2f, 1e-3f);
}

TEST_F(AudioSourceTest, AnInactiveSourceRefusesToPlayWithALogLine) {
    object->SetActive(false);
    LogCapture log;
    source->Play();
    source->PlayOneShot(blip);
    EXPECT_TRUE(Plays().empty());
    // One line for each refused call, naming the object.
    EXPECT_EQ(log.Count("speaker"), 2);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenTheSourceComesOn) {
    // Switched off first, so that coming on happens with the flag already set. Exactly one start
    // is expected, so setting the flag must not play anything itself.
    object->SetActive(false);
    source->SetPlayOnAwake(true);
    object->SetActive(true);
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].clip, "tone");
}

TEST_F(AudioSourceTest, AllListsEveryActiveEnabledSource) {
    Ref<GameObject> other = GameObject::Create("radio");
    Ref<AudioSource> second = other->AddComponent<AudioSource>();
    Ref<GameObject> off = GameObject::Create("off");
    off->AddComponent<AudioSource>();
    off->SetActive(false);
    // The vectors are compared in order, so the sources must come in the order they were added.
    EXPECT_EQ(AudioSource::All(), (std::vector<Ref<AudioSource>>{source, second}));
}

}  // namespace
}  // namespace engine
