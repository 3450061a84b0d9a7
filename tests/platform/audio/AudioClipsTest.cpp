// The synthesised clips: present, audible, bounded, click-free and the same on every run.
#include "platform/audio/AudioClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace engine {
namespace {

// A table of expected clips, each with its name, loop flag and length bounds in seconds, drives
// the checks on AudioClips. Samples are judged by peak, by RMS and by how the end of a loop meets
// its beginning. Get must hand out one shared clip per name, while Make must build a separate one
// with identical samples. A new clip therefore needs a row in the table as well, or the count
// check fails.
struct ClipKind {
    const char* name;
    bool loop;
    float minSeconds;
    float maxSeconds;
};

// What the game needs: two music loops, a siren loop and short effects.
const ClipKind kClips[] = {
    {"menu_music", true, 4, 12},    {"gameplay_music", true, 4, 12}, {"siren", true, 1, 4},
    {"click", false, 0.02f, 0.2f},  {"unlock", false, 0.2f, 1.5f},   {"coin", false, 0.1f, 1},
    {"upgrade", false, 0.2f, 1.5f}, {"impact_light", false, 0.1f, 1}, {"impact_heavy", false, 0.2f, 1.5f},
    {"footstep", false, 0.05f, 0.4f}, {"here_we_go", false, 0.5f, 2.5f},
};

float Peak(const std::vector<float>& s) {
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::abs(x));
    return peak;
}

// Sums in double, so that many small squares are not lost to float rounding. The clip must not be
// empty: 0/0 gives NaN, which fails a greater-than check.
float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// Largest first and second difference of the clip read as a circle, split into the steps
// inside the clip and the steps across the loop point.
struct Steps {
    // A first difference is a jump in level, a second difference a sudden change of slope.
    float inside1 = 0, inside2 = 0, wrap1 = 0, wrap2 = 0;
};

// For {0, 1, 0, -1} the inside values are 1 and 2. The wrap from -1 back to 0 gives wrap1 = 1, and
// the bend around the last sample, |0 + 2 + 0|, gives wrap2 = 2.
Steps LoopSteps(const std::vector<float>& s) {
    const std::size_t n = s.size();
    // The modulo closes the circle: at(n) is the first sample and at(n + 1) the second.
    auto at = [&](std::size_t i) { return s[i % n]; };
    Steps steps;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        steps.inside1 = std::max(steps.inside1, std::abs(at(i) - at(i - 1)));
        steps.inside2 = std::max(steps.inside2, std::abs(at(i + 1) - 2 * at(i) + at(i - 1)));
    }
    steps.wrap1 = std::abs(at(n) - at(n - 1));
    // Two triples of samples straddle the join, one centred on the last sample and one on the
    // first.
    for (std::size_t i : {n - 1, n}) {
        steps.wrap2 = std::max(steps.wrap2, std::abs(at(i + 1) - 2 * at(i) + at(i - 1)));
    }
    return steps;
}

TEST(AudioClips, MakesEveryClipTheGameNamesAudibleAndWithinRange) {
    ASSERT_EQ(AudioClips::Names().size(), std::size(kClips));
    for (const ClipKind& kind : kClips) {
        SCOPED_TRACE(kind.name);
        AudioClipRef clip = AudioClips::Get(kind.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), kind.name);
        EXPECT_GE(clip->length(), kind.minSeconds);
        EXPECT_LE(clip->length(), kind.maxSeconds);
        const auto& s = clip->samples();
        // Peak cannot stand in for this check, because std::max(peak, NaN) returns peak and the
        // bad sample would go unnoticed.
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float x) { return std::isfinite(x); }));
        EXPECT_LE(Peak(s), 1.0f);
        EXPECT_GT(Peak(s), 0.3f);
        // A lone spike in a silent clip could pass the peak check, but its RMS would stay low.
        EXPECT_GT(Rms(s), 0.05f);
    }
}

TEST(AudioClips, SharesOneCopyAndRefusesUnknownNamesWithALogLine) {
    EXPECT_EQ(AudioClips::Get("coin"), AudioClips::Get("coin"));
    LogCapture log;
    EXPECT_FALSE(AudioClips::Get("trumpet"));
    EXPECT_FALSE(AudioClips::Make("trumpet"));
    EXPECT_TRUE(log.Contains("trumpet"));
}

TEST(AudioClips, MakingAClipAgainGivesTheSameSamples) {
    for (const std::string& name : AudioClips::Names()) {
        AudioClipRef again = AudioClips::Make(name);
        ASSERT_TRUE(again) << name;
        // Make must return a new object, or the next comparison would set a clip against itself.
        EXPECT_NE(again, AudioClips::Get(name));
        EXPECT_EQ(again->samples(), AudioClips::Get(name)->samples()) << name;
    }
}

TEST(AudioClips, NotesAndEffectsStartAndEndInSilence) {
    for (const ClipKind& kind : kClips) {
        if (std::string(kind.name) == "siren") continue;  // a continuous tone, checked as a loop
        const auto& s = AudioClips::Get(kind.name)->samples();
        // A voice starts from silence, so a first sample far from zero would be heard as a click.
        EXPECT_LT(std::abs(s.front()), 0.01f) << kind.name;
        EXPECT_LT(std::abs(s.back()), 0.02f) << kind.name;
    }
}

TEST(AudioClips, LoopsJoinWithoutAStepOrAKink) {
    for (const ClipKind& kind : kClips) {
        if (!kind.loop) continue;
        const Steps steps = LoopSteps(AudioClips::Get(kind.name)->samples());
        // The limit is the clip's own steepest step, so the join may be as rough as the sound
        // around it but no rougher.
        EXPECT_LE(steps.wrap1, steps.inside1) << kind.name;
        EXPECT_LE(steps.wrap2, steps.inside2 * 1.01f) << kind.name;
    }
}

}  // namespace
}  // namespace engine
