// The on-screen notice that progress cannot be saved: shown once, for a few seconds, over
// everything else, the first time the store says so.
#pragma once

#include "platform/core/Engine.h"

namespace app {

class SaveNotice final : public engine::EngineSystem {
public:
    // Called after the store's commit of the frame, which is when saving can first fail.
    void FrameEnd() override;
};

}  // namespace app
