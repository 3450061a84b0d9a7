// The engine system that commits the current store's writes at the end of every frame, so that
// what one frame changed (a level's whole result, say) lands together or not at all.
#pragma once

#include "platform/core/Engine.h"
#include "platform/store/PrefsStore.h"

namespace engine {

class FrameCommit final : public EngineSystem {
public:
    void FrameEnd() override { PlayerPrefs::Current().Commit(); }
};

}  // namespace engine
