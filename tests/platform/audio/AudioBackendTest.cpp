// The silent backend's clock and record, and the device backend (opened on SDL's dummy driver,
// or refused by a driver that does not exist).
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Log.h"

namespace engine {
namespace {

// Two backends are exercised here. The silent one takes its clock as a lambda over a local
// variable, so time moves just when a test assigns that variable, and the tests compare voice
// positions and the play record with it. The device one is switched on through Audio, after
// SDL_AUDIODRIVER has been set to choose the driver. Helper clips hold 100 samples at 100 Hz, one
// second, so a position in seconds is also the fraction played.
AudioClipRef SecondLong(const char* name) {
    return std::make_shared<const AudioClip>(name, 100, std::vector<float>(100, 0.5f));
}

TEST(NullAudioBackend, MovesVoicesWithItsClockAndRecordsEachStart) {
    double now = 10;
    NullAudioBackend backend([&now] { return now; });
    const VoiceId music = backend.Start({SecondLong("music"), 0.7f, 1, true, false, false});
    now = 10.25;
    const VoiceId shot = backend.Start({SecondLong("shot"), 0.7f, 0.4f, false, true, false});
    now = 10.75;
    // The music began at 10 and the shot at 10.25, so at 10.75 they stand at 0.75 s and 0.5 s.
    EXPECT_NEAR(backend.State(music).seconds, 0.75, 1e-9);
    EXPECT_NEAR(backend.State(shot).seconds, 0.5, 1e-9);
    now = 11.5;
    // The music is 1.5 s into a one-second clip and wraps to 0.5; the shot, at 1.25 s, has run
    // out.
    EXPECT_NEAR(backend.State(music).seconds, 0.5, 1e-9);  // looped
    EXPECT_FALSE(backend.State(shot).active);

    ASSERT_EQ(backend.Plays().size(), 2u);
    const PlayRecord& r = backend.Plays()[1];
    EXPECT_EQ(r.clip, "shot");
    EXPECT_FLOAT_EQ(r.volumeScale, 0.4f);
    EXPECT_FLOAT_EQ(r.sourceVolume, 0.7f);
    EXPECT_TRUE(r.oneShot);
    EXPECT_FALSE(r.loop);
    // The record keeps the clock as it was at the start, not as it is when read.
    EXPECT_DOUBLE_EQ(r.time, 10.25);
}

TEST(NullAudioBackend, TreatsAClockThatRestartsAsNoTimePassing) {
    double now = 5;
    NullAudioBackend backend([&now] { return now; });
    const VoiceId id = backend.Start({SecondLong("music"), 1, 1, false, false, false});
    now = 0.5;  // a new engine started since
    // A plain difference would be 0.5 - 5 = -4.5 s. The step counts as zero and 0.5 becomes the
    // new base, so 0.75 then gives 0.25.
    EXPECT_NEAR(backend.State(id).seconds, 0.0, 1e-9);
    now = 0.75;
    EXPECT_NEAR(backend.State(id).seconds, 0.25, 1e-9);
}

TEST(NullAudioBackend, PausedVoicesHoldAndUnknownIdsAreIgnored) {
    double now = 0;
    NullAudioBackend backend([&now] { return now; });
    const VoiceId id = backend.Start({SecondLong("music"), 1, 1, false, false, false});
    now = 0.25;
    // No call touched the backend since the start, so pausing must first credit the 0.25 s already
    // played.
    backend.SetPaused(id, true);
    now = 5;
    EXPECT_TRUE(backend.State(id).active);
    EXPECT_NEAR(backend.State(id).seconds, 0.25, 1e-9);
    backend.SetPaused(id + 1000, false);
    backend.Stop(id + 1000);
    EXPECT_FALSE(backend.State(id + 1000).active);
    EXPECT_EQ(backend.Voices().size(), 1u);
}

class SdlAudio : public ::testing::Test {
protected:
    // Backend and environment variable are process-wide, so later tests would otherwise inherit
    // them.
    void TearDown() override {
        Audio::UseNullBackend();
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(SdlAudio, FallsBackToTheSilentBackendWhenNoDeviceOpens) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    LogCapture log;
    EXPECT_FALSE(Audio::UseSdlBackend());
    EXPECT_TRUE(log.Contains("playing silently"));
    EXPECT_STREQ(Audio::Backend().Name(), "null");
    EXPECT_NE(Audio::Recorder(), nullptr);
}

// The dummy driver runs a real audio thread that pulls frames, so voice changes here race the
// callback unless the backend locks.
TEST_F(SdlAudio, PlaysOnADeviceWhileTheMainThreadChangesVoices) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!Audio::UseSdlBackend()) GTEST_SKIP() << "this SDL has no dummy audio driver";
    EXPECT_STREQ(Audio::Backend().Name(), "sdl");
    EXPECT_EQ(Audio::Recorder(), nullptr);
    AudioBackend& device = Audio::Backend();
    for (int i = 0; i < 200; ++i) {
        const VoiceId id = device.Start({SecondLong("loop"), 1, 1, true, false, false});
        device.SetSourceVolume(id, 0.5f);
        // The clip loops, so it cannot run out between Start and this check, however far the audio
        // thread has got.
        EXPECT_TRUE(device.State(id).active);
        device.Stop(id);
        EXPECT_FALSE(device.State(id).active);
    }
}

}  // namespace
}  // namespace engine
