// Clip storage.
#include "platform/audio/AudioClip.h"

#include <utility>

namespace engine {

// Keeps a clip's samples with their rate; a rate of zero or less becomes 1, so length() never
// divides by zero.
AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : clipName(std::move(name)), rate(sampleRate > 0 ? sampleRate : 1), data(std::move(samples)) {}

float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(data.size()) / rate);
}

}  // namespace engine
