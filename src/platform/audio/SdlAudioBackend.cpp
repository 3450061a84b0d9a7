// The sound device: SDL's audio thread pulls mixed float frames; the main thread changes
// voices with the device locked.
#include <SDL.h>

#include <algorithm>
#include <span>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kFramesPerBuffer = 1024;

// Owns one reference to SDL's audio subsystem from construction on.
class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend() = default;
    ~SdlAudioBackend() override {
        // Closing joins the audio thread, so the table outlives the last callback.
        if (device != 0) SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    const char* Name() const override { return "sdl"; }

    // Opens the default device in our float format (SDL converts if the device differs) and
    // starts it; false if there is none.
    bool Open() {
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_F32SYS;
        want.channels = kChannels;
        want.samples = kFramesPerBuffer;
        want.callback = &SdlAudioBackend::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) return false;
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

protected:
    void Lock() override { SDL_LockAudioDevice(device); }
    void Unlock() override { SDL_UnlockAudioDevice(device); }

private:
    // Runs on the audio thread; SDL holds the device lock around it.
    static void Callback(void* self, Uint8* stream, int bytes) {
        auto* backend = static_cast<SdlAudioBackend*>(self);
        const auto count = static_cast<std::size_t>(bytes) / sizeof(float);
        std::span<float> out(reinterpret_cast<float*>(stream), count);
        if (backend->held) {
            std::fill(out.begin(), out.end(), 0.0f);
            return;
        }
        MixVoices(backend->table.voices(), out, kChannels, kRate, backend->master);
    }

    SDL_AudioDeviceID device = 0;
};

void LogFailure(const char* what) {
    Log::Write(std::string("Audio: ") + what + " (" + SDL_GetError() + "), playing silently");
}

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogFailure("no audio driver");
        return nullptr;
    }
    auto backend = std::make_unique<SdlAudioBackend>();
    if (!backend->Open()) {
        LogFailure("no audio device");
        return nullptr;
    }
    Log::Write(std::string("Audio: playing on ") + SDL_GetCurrentAudioDriver());
    return backend;
}

}  // namespace engine
