// Every sound the game uses, made by our own synthesiser (nothing is read from disk).
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

class AudioClips {
public:
    // The named clip, made on first request and shared afterwards. A name we do not make gives
    // an empty handle and a log line naming it.
    static AudioClipRef Get(std::string_view name);
    // Every name Get knows, in a fixed order.
    static const std::vector<std::string>& Names();
    // Makes every clip now, so that none is made in the middle of play.
    static void MakeAll();
    // Makes the named clip afresh, bypassing the shared copy; nullptr for an unknown name.
    static AudioClipRef Make(std::string_view name);
};

}  // namespace engine
