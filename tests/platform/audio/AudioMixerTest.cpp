// Mixing voices into a device buffer, and moving them on without sound.
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace engine {
namespace {

// Runs the mixing functions on hand-built voices, with no device or audio thread involved. A test
// makes voices, mixes or advances them, then reads the output and each voice's position and
// finished flag. Positions count clip samples, not seconds. Clips and output both default to 100
// Hz, so one output frame uses up one sample unless a test changes a rate.
AudioClipRef Clip(std::vector<float> samples, int rate = 100) {
    return std::make_shared<const AudioClip>("test", rate, std::move(samples));
}

Voice VoiceOf(AudioClipRef clip, float sourceVolume = 1, float volumeScale = 1, bool loop = false) {
    Voice v;
    v.clip = std::move(clip);
    v.sourceVolume = sourceVolume;
    v.volumeScale = volumeScale;
    v.loop = loop;
    return v;
}

// Mono output at the clips' own rate unless a test says otherwise.
std::vector<float> Mix(std::vector<Voice>& voices, std::size_t frames, int channels = 1, int rate = 100,
                       float master = 1) {
    // Filled with 99, far outside the output range, so a sample that the mixer skips or adds onto
    // instead of overwriting shows up.
    std::vector<float> out(frames * static_cast<std::size_t>(channels), 99.0f);
    MixVoices(voices, out, channels, rate, master);
    return out;
}

TEST(MixVoices, SumsVoicesAtVolumeTimesScaleTimesMasterOnEveryChannel) {
    std::vector<Voice> voices{VoiceOf(Clip({0.25f, 0.25f}), 0.8f), VoiceOf(Clip({0.5f, 0.5f}), 0.5f, 0.5f)};
    const std::vector<float> out = Mix(voices, 2, 2, 100, 0.5f);
    // Each sample is (0.2 + 0.125) * 0.5 = 0.1625, in all four places of two frames by two
    // channels.
    for (float s : out) EXPECT_FLOAT_EQ(s, (0.25f * 0.8f + 0.5f * 0.5f * 0.5f) * 0.5f);
}

TEST(MixVoices, ClampsTheSumToPlusMinusOne) {
    std::vector<Voice> voices{VoiceOf(Clip({0.9f, -0.9f})), VoiceOf(Clip({0.9f, -0.9f}))};
    // The sums are 1.8 and -1.8 before the clamp.
    EXPECT_EQ(Mix(voices, 2), (std::vector<float>{1.0f, -1.0f}));
}

TEST(MixVoices, AVoiceThatEndsLeavesSilenceAndIsFinished) {
    std::vector<Voice> voices{VoiceOf(Clip({0.1f, 0.2f, 0.3f}))};
    // Three samples for five frames: the last two must be written as zeros.
    const std::vector<float> out = Mix(voices, 5);
    EXPECT_FLOAT_EQ(out[2], 0.3f);
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_EQ(out[4], 0.0f);
    EXPECT_TRUE(voices[0].finished);
    // A finished voice may stay in the list; mixing it again adds nothing.
    EXPECT_EQ(Mix(voices, 2), (std::vector<float>{0.0f, 0.0f}));
}

TEST(MixVoices, ALoopWrapsAndGoesOn) {
    std::vector<Voice> voices{VoiceOf(Clip({0.1f, 0.2f, 0.3f}), 1, 1, true)};
    const std::vector<float> out = Mix(voices, 7);
    const std::vector<float> expected{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    EXPECT_FALSE(voices[0].finished);
    // Seven frames over three samples are two full passes and one more, so the position is 7 - 6 =
    // 1 and stays within the clip.
    EXPECT_DOUBLE_EQ(voices[0].position, 1.0);
}

TEST(MixVoices, ResamplesASlowerClipLinearly) {
    // A 50 Hz clip moves half a sample per 100 Hz frame. Frame 1 reads position 0.5, halfway
    // between 0 and 0.2, and five frames end at 2.5.
    std::vector<Voice> voices{VoiceOf(Clip({0.0f, 0.2f, 0.4f}, 50))};
    const std::vector<float> out = Mix(voices, 5);
    const std::vector<float> expected{0.0f, 0.1f, 0.2f, 0.3f, 0.4f};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    EXPECT_DOUBLE_EQ(voices[0].position, 2.5);
}

TEST(MixVoices, PausedVoicesAreSilentAndHoldTheirPlace) {
    std::vector<Voice> voices{VoiceOf(Clip({0.5f, 0.5f, 0.5f}))};
    voices[0].paused = true;
    EXPECT_EQ(Mix(voices, 2), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(voices[0].position, 0.0);
}

TEST(AdvanceVoices, MovesVoicesOnByTimeWithTheSameEndingRules) {
    std::vector<Voice> voices{VoiceOf(Clip({0, 0, 0, 0})), VoiceOf(Clip({0, 0, 0, 0}), 1, 1, true),
                              VoiceOf(Clip({0, 0, 0, 0}))};
    voices[2].paused = true;
    AdvanceVoices(voices, 0.03);  // 3 of 4 samples at 100 Hz
    EXPECT_NEAR(voices[0].position, 3.0, 1e-9);
    EXPECT_FALSE(voices[0].finished);
    // Another 2 samples make 5 of 4: the plain voice ends, the loop wraps to 1 and the paused one
    // has not moved.
    AdvanceVoices(voices, 0.02);
    EXPECT_TRUE(voices[0].finished);
    EXPECT_NEAR(voices[1].position, 1.0, 1e-9);
    EXPECT_FALSE(voices[1].finished);
    EXPECT_EQ(voices[2].position, 0.0);
}

TEST(VoiceTable, GivesFreshIdsAndEndsEmptyClipsAtOnce) {
    VoiceTable table;
    const VoiceId a = table.Add(VoiceOf(Clip({0.1f})));
    // With no samples to play, this voice counts as finished without ever being mixed or advanced,
    // so RemoveFinished drops it and keeps the other.
    const VoiceId b = table.Add(VoiceOf(Clip({})));
    EXPECT_NE(a, b);
    table.RemoveFinished();
    EXPECT_NE(table.Find(a), nullptr);
    EXPECT_EQ(table.Find(b), nullptr);
    table.Remove(a);
    EXPECT_EQ(table.Find(a), nullptr);
}

}  // namespace
}  // namespace engine
