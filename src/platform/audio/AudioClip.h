// A piece of sound in memory: mono float samples at one sample rate, shared by handle.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Takes the samples as they are; `sampleRate` must be positive.
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

    const std::string& name() const { return clipName; }
    int frequency() const { return rate; }
    int sampleCount() const { return static_cast<int>(data.size()); }
    const std::vector<float>& samples() const { return data; }
    // Length in seconds.
    float length() const;

private:
    std::string clipName;
    int rate;
    std::vector<float> data;
};

// Clips are immutable once made, so every source may share one.
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
