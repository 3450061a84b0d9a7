// A tiny synthesiser: tones, noise bursts and envelopes written into a mono buffer. Everything is
// computed from fixed numbers (a table-driven sine, a seeded noise generator), so every run makes
// the same samples.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::synth {

constexpr int kRate = 22050;

enum class Wave { Sine, Triangle, Square, Pluck };

// A note or a sweep. The envelope rises from 0 over `attack`, falls back to 0 over the last
// `release` seconds of the note, and decays by exp(-decay * t) in between, so a note begins and
// ends silent.
struct Tone {
    float hz = 440;
    float endHz = 0;  // glides linearly to this pitch; 0 keeps `hz`
    float amp = 0.5f;
    Wave wave = Wave::Sine;
    float attack = 0.005f;
    float release = 0.02f;
    float decay = 0;
};

// Low-passed white noise under the same kind of envelope.
struct Noise {
    float amp = 0.5f;
    float cutoffHz = 1000;
    float attack = 0.002f;
    float release = 0.02f;
    float decay = 0;
    std::uint32_t seed = 1;
};

// A buffer of `seconds` of silence.
std::vector<float> Silence(double seconds);
// The pitch of a MIDI note number (69 is A 440 Hz).
float NoteHz(int midi);
// Adds the tone from `start` for `duration` seconds; parts outside the buffer are dropped.
void AddTone(std::vector<float>& buffer, double start, double duration, const Tone& tone);
void AddNoise(std::vector<float>& buffer, double start, double duration, const Noise& noise);
// Scales the buffer so that its largest magnitude is `peak` (a silent buffer stays silent).
void Normalise(std::vector<float>& buffer, float peak);
// sin(2 pi * cycles) from a table, with linear interpolation.
float SineCycles(double cycles);

}  // namespace engine::synth
