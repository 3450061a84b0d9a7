// Mixing, resampling and the voice table.
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace engine {
namespace {

std::atomic<VoiceId> nextVoiceId{1};

bool Sounds(const Voice& v) { return v.clip && !v.paused && !v.finished && v.clip->sampleCount() > 0; }

// The clip's value at a fractional position; past the end it fades to the first sample of the
// next pass (looping) or to silence.
float SampleAt(const Voice& v, double position) {
    const std::vector<float>& s = v.clip->samples();
    const auto i = static_cast<std::size_t>(position);
    const float frac = static_cast<float>(position - static_cast<double>(i));
    const float next = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
    return s[i] + (next - s[i]) * frac;
}

// Moves the voice on by `samples` clip samples; wraps a loop, finishes anything else.
void Step(Voice& v, double samples) {
    const auto n = static_cast<double>(v.clip->sampleCount());
    v.position += samples;
    if (v.position < n) return;
    if (v.loop) {
        v.position = std::fmod(v.position, n);
    } else {
        v.position = n;
        v.finished = true;
    }
}

void MixOne(Voice& v, std::span<float> out, int channels, double step, float gain) {
    const std::size_t frames = out.size() / static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < frames && !v.finished; ++f) {
        const float value = SampleAt(v, v.position) * gain;
        float* frame = &out[f * static_cast<std::size_t>(channels)];
        for (int c = 0; c < channels; ++c) frame[c] += value;
        Step(v, step);
    }
}

}  // namespace

void MixVoices(std::span<Voice> voices, std::span<float> out, int channels, int outputRate,
               float masterVolume) {
    std::fill(out.begin(), out.end(), 0.0f);
    if (channels <= 0 || outputRate <= 0) return;
    for (Voice& v : voices) {
        if (!Sounds(v)) continue;
        const double step = static_cast<double>(v.clip->frequency()) / outputRate;
        MixOne(v, out, channels, step, v.sourceVolume * v.volumeScale * masterVolume);
    }
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

void AdvanceVoices(std::span<Voice> voices, double seconds) {
    if (seconds <= 0) return;
    for (Voice& v : voices) {
        if (Sounds(v)) Step(v, seconds * v.clip->frequency());
    }
}

VoiceId VoiceTable::Add(Voice voice) {
    voice.id = nextVoiceId.fetch_add(1);
    // An empty clip has nothing to play, so it ends at once rather than never.
    if (!voice.clip || voice.clip->sampleCount() == 0) voice.finished = true;
    list.push_back(std::move(voice));
    return list.back().id;
}

Voice* VoiceTable::Find(VoiceId id) {
    auto it = std::find_if(list.begin(), list.end(), [id](const Voice& v) { return v.id == id; });
    return it == list.end() ? nullptr : &*it;
}

void VoiceTable::Remove(VoiceId id) {
    std::erase_if(list, [id](const Voice& v) { return v.id == id; });
}

void VoiceTable::RemoveFinished() {
    std::erase_if(list, [](const Voice& v) { return v.finished || !v.clip; });
}

}  // namespace engine
