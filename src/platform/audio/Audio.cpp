// Backend selection, the master volume and the hold on everything.
#include "platform/audio/Audio.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/core/Time.h"

namespace engine {
namespace {

struct Output {
    std::unique_ptr<AudioBackend> backend;
    NullAudioBackend* recorder = nullptr;
    float master = 1;
    bool held = false;
};

Output& Current() {
    static Output output;
    return output;
}

void Install(std::unique_ptr<AudioBackend> backend, NullAudioBackend* recorder) {
    Output& out = Current();
    out.backend = std::move(backend);
    out.recorder = recorder;
    out.backend->SetMasterVolume(out.master);
    out.backend->SetHeld(out.held);
}

}  // namespace

void Audio::UseNullBackend() {
    // Audio runs on unscaled time: a paused game (time scale 0) keeps its music going.
    auto backend = std::make_unique<NullAudioBackend>([] { return Time::unscaledTimeAsDouble(); });
    NullAudioBackend* recorder = backend.get();
    Install(std::move(backend), recorder);
}

bool Audio::UseSdlBackend() {
    Current().backend.reset();  // lets go of the device before opening it again
    std::unique_ptr<AudioBackend> device = OpenSdlAudioBackend();
    if (!device) {
        UseNullBackend();
        return false;
    }
    Install(std::move(device), nullptr);
    return true;
}

AudioBackend& Audio::Backend() {
    if (!Current().backend) UseNullBackend();
    return *Current().backend;
}

NullAudioBackend* Audio::Recorder() {
    Backend();
    return Current().recorder;
}

void Audio::SetMasterVolume(float volume) {
    Current().master = std::clamp(volume, 0.0f, 1.0f);
    Backend().SetMasterVolume(Current().master);
}

float Audio::masterVolume() { return Current().master; }

void Audio::PauseAll() {
    Current().held = true;
    Backend().SetHeld(true);
}

void Audio::ResumeAll() {
    Current().held = false;
    Backend().SetHeld(false);
}

bool Audio::allPaused() { return Current().held; }

}  // namespace engine
