// The recipes of the game's sounds: two music loops, a siren loop, effects and a jingle.
#include "platform/audio/AudioClips.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>

#include "platform/audio/Synth.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

using namespace synth;
using Samples = std::vector<float>;

// Builds each sound by adding tones and filtered noise into a silent buffer, or by writing samples
// directly, then scales the result to a chosen peak. A table pairs every name with the function
// that makes its samples. Make runs that function afresh on each call, while Get stores the first
// result in a map and hands out the same handle afterwards. Names follows the table's order, and
// MakeAll passes those names through Get to fill the map. The map has no lock, so Get and MakeAll
// must stay on one thread.
struct Chord {
    int root, third, fifth;  // MIDI notes
};

// Four bars of four beats; every note starts and ends inside the loop, so it repeats seamlessly.
struct MusicPlan {
    float bpm;
    std::array<Chord, 4> chords;
    int bassPerBeat;
    int arpPerBeat;
};

void AddPad(Samples& out, double start, double length, const Chord& c) {
    for (int note : {c.root, c.third, c.fifth}) {
        // The zero end frequency makes AddTone hold the pitch instead of gliding.
        AddTone(out, start, length, {NoteHz(note), 0, 0.12f, Wave::Sine, 0.08f, 0.15f, 0.3f});
    }
}

void AddBass(Samples& out, double start, double beat, const Chord& c, int perBeat) {
    const double step = beat / perBeat;
    for (int i = 0; i < 4 * perBeat; ++i) {
        // The bass sits two octaves below the root, and every fourth note rises seven semitones, a
        // fifth. For kC that gives 36, 36, 36, 43.
        const int note = c.root - 24 + (i % 4 == 3 ? 7 : 0);
        // Sounding for 0.9 of the step leaves a short gap between notes and keeps the last one
        // inside its bar.
        AddTone(out, start + i * step, step * 0.9, {NoteHz(note), 0, 0.45f, Wave::Triangle, 0.005f, 0.03f, 3});
    }
}

void AddArpeggio(Samples& out, double start, double beat, const Chord& c, int perBeat) {
    // The chord moves up an octave and is topped by the root one octave higher still: kC gives 72,
    // 76, 79, 84, then starts over.
    const std::array<int, 4> notes{c.root + 12, c.third + 12, c.fifth + 12, c.root + 24};
    const double step = beat / perBeat;
    for (int i = 0; i < 4 * perBeat; ++i) {
        const int note = notes[static_cast<std::size_t>(i % 4)];
        AddTone(out, start + i * step, step * 0.95, {NoteHz(note), 0, 0.22f, Wave::Pluck, 0.003f, 0.02f, 6});
    }
}

Samples Music(const MusicPlan& plan) {
    const double beat = 60.0 / plan.bpm;
    // The length is fixed at 16 beats, which matches four chords of four beats. At 100 bpm a beat
    // is 0.6 s and the loop 9.6 s; at 128 bpm the loop is 7.5 s. Notes beyond the buffer's end
    // would be cut, so a change to the bar count must change this too.
    Samples out = Silence(16 * beat);
    for (std::size_t bar = 0; bar < plan.chords.size(); ++bar) {
        const double start = static_cast<double>(bar) * 4 * beat;
        AddPad(out, start, 4 * beat, plan.chords[bar]);
        AddBass(out, start, beat, plan.chords[bar], plan.bassPerBeat);
        AddArpeggio(out, start, beat, plan.chords[bar], plan.arpPerBeat);
    }
    // Pad, bass and arpeggio add up without a limit, so the peak is set only once all are in. The
    // mixer clamps at 1, and staying below that leaves some room for other voices.
    Normalise(out, 0.8f);
    return out;
}

constexpr Chord kC{60, 64, 67}, kAm{57, 60, 64}, kF{53, 57, 60}, kG{55, 59, 62};

// The last two numbers are bass notes and arpeggio notes per beat, so a bar here has 4 and 8,
// against 8 and 16 in the gameplay loop.
Samples MenuMusic() { return Music({100, {kC, kAm, kF, kG}, 1, 2}); }
Samples GameplayMusic() { return Music({128, {kAm, kF, kC, kG}, 2, 4}); }

Samples Click() {
    Samples out = Silence(0.05);
    AddTone(out, 0, 0.04, {2200, 0, 0.6f, Wave::Sine, 0.001f, 0.01f, 60});
    // The last value seeds the noise generator; a fixed seed gives the same samples every time the
    // clip is made.
    AddNoise(out, 0, 0.02, {0.2f, 4000, 0.001f, 0.01f, 80, 3});
    Normalise(out, 0.85f);
    return out;
}

Samples Coin() {
    Samples out = Silence(0.4);
    AddTone(out, 0, 0.08, {NoteHz(83), 0, 0.5f, Wave::Square, 0.002f, 0.01f, 0});
    // Starts exactly where the first note ends, so the pitch jumps five semitones without overlap.
    AddTone(out, 0.08, 0.3, {NoteHz(88), 0, 0.5f, Wave::Square, 0.002f, 0.15f, 6});
    Normalise(out, 0.85f);
    return out;
}

Samples Unlock() {
    Samples out = Silence(0.65);
    const std::array<int, 4> notes{72, 76, 79, 84};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // Notes start 0.07 s apart but last longer, so they ring over each other. The last starts
        // at 0.21 s and ends at 0.61 s, inside the 0.65 s buffer.
        const double length = i + 1 == notes.size() ? 0.4 : 0.25;
        AddTone(out, 0.07 * static_cast<double>(i), length, {NoteHz(notes[i]), 0, 0.4f, Wave::Pluck, 0.003f, 0.05f, 8});
    }
    Normalise(out, 0.85f);
    return out;
}

Samples Upgrade() {
    Samples out = Silence(0.7);
    // A non-zero second frequency makes the tone glide, here from 300 up to 900 Hz, before the two
    // plucked notes follow end to end.
    AddTone(out, 0, 0.25, {300, 900, 0.4f, Wave::Triangle, 0.01f, 0.03f, 0});
    AddTone(out, 0.25, 0.12, {NoteHz(79), 0, 0.45f, Wave::Pluck, 0.003f, 0.02f, 5});
    AddTone(out, 0.37, 0.3, {NoteHz(84), 0, 0.45f, Wave::Pluck, 0.003f, 0.1f, 5});
    Normalise(out, 0.85f);
    return out;
}

Samples ImpactLight() {
    Samples out = Silence(0.3);
    AddNoise(out, 0, 0.25, {0.6f, 1800, 0.001f, 0.05f, 18, 7});
    // The pitch falls an octave, from 140 to 70 Hz, beneath the noise burst.
    AddTone(out, 0, 0.25, {140, 70, 0.6f, Wave::Sine, 0.002f, 0.05f, 14});
    Normalise(out, 0.85f);
    return out;
}

Samples ImpactHeavy() {
    Samples out = Silence(0.6);
    AddNoise(out, 0, 0.55, {0.7f, 700, 0.002f, 0.08f, 8, 11});
    // A short, brighter burst on top of the long, dull one; its different seed keeps the two from
    // following the same random sequence.
    AddNoise(out, 0, 0.1, {0.3f, 3000, 0.001f, 0.03f, 40, 13});
    AddTone(out, 0, 0.55, {90, 40, 0.9f, Wave::Sine, 0.003f, 0.08f, 6});
    Normalise(out, 0.9f);
    return out;
}

Samples Footstep() {
    Samples out = Silence(0.14);
    AddNoise(out, 0, 0.12, {0.6f, 900, 0.002f, 0.03f, 35, 5});
    AddTone(out, 0, 0.1, {110, 80, 0.4f, Wave::Sine, 0.002f, 0.03f, 30});
    Normalise(out, 0.8f);
    return out;
}

// A two-second wail between 600 and 1300 Hz. The phase is integrated exactly: over one period
// of the sweep it gains a whole number of cycles, so the loop point is seamless.
Samples Siren() {
    constexpr double kPeriod = 2.0, kCentre = 950, kSwing = 350;
    Samples out = Silence(kPeriod);
    const double w = 2 * std::numbers::pi / kPeriod;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // This is the integral of 950 + 350 * sin(w * t). At t = 2 the cosine term is back to zero
        // and 950 * 2 = 1900 cycles have passed. A new period or centre must keep that product
        // whole, or the loop will click.
        const double cycles = kCentre * t + kSwing / w * (1 - std::cos(w * t));
        // The harmonics use whole multiples of the same phase, so they also meet at the loop
        // point.
        out[i] = SineCycles(cycles) + 0.3f * SineCycles(2 * cycles) + 0.15f * SineCycles(3 * cycles);
    }
    Normalise(out, 0.7f);
    return out;
}

Samples HereWeGo() {
    Samples out = Silence(1.25);
    const std::array<int, 4> lead{67, 72, 76, 79};
    for (std::size_t i = 0; i < lead.size(); ++i) {
        AddTone(out, 0.15 * static_cast<double>(i), 0.14, {NoteHz(lead[i]), 0, 0.4f, Wave::Square, 0.003f, 0.03f, 4});
    }
    // The chord enters at 0.6 s, just after the last lead note ends at 0.59 s, and stops at 1.2 s.
    for (int note : {72, 76, 79, 84}) {
        AddTone(out, 0.6, 0.6, {NoteHz(note), 0, 0.2f, Wave::Pluck, 0.005f, 0.2f, 3});
    }
    AddTone(out, 0.6, 0.6, {NoteHz(48), 0, 0.4f, Wave::Triangle, 0.005f, 0.2f, 3});
    Normalise(out, 0.85f);
    return out;
}

using Recipe = std::function<Samples()>;

const std::vector<std::pair<std::string, Recipe>>& Recipes() {
    static const std::vector<std::pair<std::string, Recipe>> recipes{
        {"menu_music", MenuMusic},     {"gameplay_music", GameplayMusic},
        {"click", Click},              {"unlock", Unlock},
        {"coin", Coin},                {"upgrade", Upgrade},
        {"impact_light", ImpactLight}, {"impact_heavy", ImpactHeavy},
        {"footstep", Footstep},        {"siren", Siren},
        {"here_we_go", HereWeGo},
    };
    return recipes;
}

// The transparent comparator lets Get search with a string_view without building a string first.
std::map<std::string, AudioClipRef, std::less<>>& Made() {
    static std::map<std::string, AudioClipRef, std::less<>> made;
    return made;
}

}  // namespace

AudioClipRef AudioClips::Make(std::string_view name) {
    for (const auto& [recipeName, recipe] : Recipes()) {
        // The recipe runs only once its name matches, so a failed search synthesises nothing.
        if (recipeName == name) return std::make_shared<const AudioClip>(recipeName, kRate, recipe());
    }
    return nullptr;
}

AudioClipRef AudioClips::Get(std::string_view name) {
    auto& made = Made();
    if (auto it = made.find(name); it != made.end()) return it->second;
    AudioClipRef clip = Make(name);
    // A failed name is not stored, so each further request searches and logs again.
    if (!clip) {
        Log::Write("Audio: no clip named \"" + std::string(name) + "\"");
        return nullptr;
    }
    // The map keeps its own handle, so the clip stays in memory even after every source has
    // dropped it.
    made.emplace(std::string(name), clip);
    return clip;
}

const std::vector<std::string>& AudioClips::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const auto& recipe : Recipes()) list.push_back(recipe.first);
        return list;
    }();
    return names;
}

void AudioClips::MakeAll() {
    // The returned handles can be dropped because the map holds them; clips already made are only
    // looked up.
    for (const std::string& name : Names()) Get(name);
}

}  // namespace engine
