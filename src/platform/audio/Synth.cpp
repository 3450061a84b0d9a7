// Oscillators, noise and envelopes for the synthesiser.
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine::synth {
namespace {

constexpr int kTableSize = 4096;
constexpr double kSeconds = 1.0 / kRate;  // one sample

const std::array<float, kTableSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) {
            t[static_cast<std::size_t>(i)] =
                static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
        }
        return t;
    }();
    return table;
}

// Band-limited shapes from a few harmonics (so that high notes do not alias), built from the sine
// and cosine of the phase with the multiple-angle identities.
float Shape(Wave wave, double sin1, double cos1) {
    const double sin2 = 2 * sin1 * cos1, cos2 = 1 - 2 * sin1 * sin1;
    const double sin3 = sin1 * (3 - 4 * sin1 * sin1);
    switch (wave) {
    case Wave::Sine: return static_cast<float>(sin1);
    case Wave::Pluck: return static_cast<float>(0.6 * (sin1 + sin2 / 2 + sin3 / 4));
    case Wave::Triangle:
    case Wave::Square: break;
    }
    const double sin5 = 2 * sin2 * cos2 * cos1 + (1 - 2 * sin2 * sin2) * sin1;
    if (wave == Wave::Triangle) return static_cast<float>(0.81 * (sin1 - sin3 / 9 + sin5 / 25));
    return static_cast<float>(0.8 * (sin1 + sin3 / 3 + sin5 / 5));
}

// A sine oscillator that turns a unit phasor by a fixed angle each sample: exact enough in double
// precision over any note we make, and far cheaper than a sine per sample.
class Phasor {
public:
    void SetHz(double hz) {
        const double angle = 2 * std::numbers::pi * hz / kRate;
        stepCos = std::cos(angle);
        stepSin = std::sin(angle);
    }
    void Advance() {
        const double c = cosValue * stepCos - sinValue * stepSin;
        sinValue = sinValue * stepCos + cosValue * stepSin;
        cosValue = c;
    }
    double sinValue = 0, cosValue = 1;

private:
    double stepCos = 1, stepSin = 0;
};

// The attack and release ramps of a note; the exponential decay is applied step by step by the
// caller. Reciprocals are taken once, since this runs for every sample of every note.
class Ramps {
public:
    Ramps(double duration, float attack, float release)
        : length(duration), invAttack(attack > 0 ? 1.0 / attack : 0), invRelease(release > 0 ? 1.0 / release : 0) {}
    float At(double t) const {
        const double rise = invAttack > 0 ? std::min(1.0, t * invAttack) : 1.0;
        const double fall = invRelease > 0 ? std::clamp((length - t) * invRelease, 0.0, 1.0) : 1.0;
        return static_cast<float>(rise * fall);
    }

private:
    double length, invAttack, invRelease;
};

// The per-sample factor of an exponential decay at `rate` per second.
double DecayStep(float rate) { return std::exp(-static_cast<double>(rate) / kRate); }

// The sample range [first, last) that a span of time covers inside the buffer.
struct Span {
    std::size_t first;
    std::size_t last;
};

Span Cover(const std::vector<float>& buffer, double start, double duration) {
    const auto first = static_cast<std::size_t>(std::max(0.0, std::round(start * kRate)));
    const auto count = static_cast<std::size_t>(std::max(0.0, std::round(duration * kRate)));
    return {std::min(first, buffer.size()), std::min(first + count, buffer.size())};
}

// xorshift32: small, fast and the same everywhere.
float NextNoise(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

}  // namespace

std::vector<float> Silence(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(std::round(seconds * kRate)), 0.0f);
}

float NoteHz(int midi) { return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f); }

float SineCycles(double cycles) {
    const double frac = cycles - std::floor(cycles);
    const double pos = frac * kTableSize;
    const auto i = static_cast<std::size_t>(pos);
    const auto& t = SineTable();
    return t[i] + (t[i + 1] - t[i]) * static_cast<float>(pos - static_cast<double>(i));
}

void AddTone(std::vector<float>& buffer, double start, double duration, const Tone& tone) {
    const Span span = Cover(buffer, start, duration);
    const double endHz = tone.endHz > 0 ? tone.endHz : tone.hz;
    const bool glides = endHz != tone.hz;
    const Ramps ramps(duration, tone.attack, tone.release);
    const double step = DecayStep(tone.decay);
    Phasor osc;
    osc.SetHz(tone.hz);
    double fade = 1;
    for (std::size_t i = span.first; i < span.last; ++i) {
        const double t = static_cast<double>(i - span.first) * kSeconds;
        const float env = ramps.At(t) * static_cast<float>(fade);
        buffer[i] += tone.amp * env * Shape(tone.wave, osc.sinValue, osc.cosValue);
        if (glides) osc.SetHz(tone.hz + (endHz - tone.hz) * (t / duration));
        osc.Advance();
        fade *= step;
    }
}

void AddNoise(std::vector<float>& buffer, double start, double duration, const Noise& noise) {
    const Span span = Cover(buffer, start, duration);
    const float k = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * noise.cutoffHz / kRate);
    std::uint32_t state = noise.seed == 0 ? 1 : noise.seed;
    const Ramps ramps(duration, noise.attack, noise.release);
    const double step = DecayStep(noise.decay);
    float low = 0;
    double fade = 1;
    for (std::size_t i = span.first; i < span.last; ++i) {
        const double t = static_cast<double>(i - span.first) * kSeconds;
        low += k * (NextNoise(state) - low);
        const float env = ramps.At(t) * static_cast<float>(fade);
        buffer[i] += noise.amp * env * low;
        fade *= step;
    }
}

void Normalise(std::vector<float>& buffer, float peak) {
    float largest = 0;
    for (float s : buffer) largest = std::max(largest, std::abs(s));
    if (largest <= 0) return;
    const float gain = peak / largest;
    for (float& s : buffer) s *= gain;
}

}  // namespace engine::synth
