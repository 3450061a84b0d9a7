// A scene fixture that also draws: one offscreen window with its GL context for the whole test
// program, the renderer as an engine system (off until a test asks for a picture), the game's
// content and a store in memory. Without offscreen OpenGL ES 3.0 every test using it is skipped
// with the reason, never passed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/store/PrefsStore.h"
#include "platform/window/GlRenderer.h"
#include "platform/window/Window.h"
#include "support/SceneFixture.h"

class RenderFixture : public SceneFixture {
protected:
    struct Picture {
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;
        // The pixel at (x, y), top-left origin, as 0..1 colour.
        engine::Color At(int x, int y) const;
        // Distinct colours among a grid of samples (a blank picture has one).
        int DistinctColours() const;
    };

    RenderFixture();
    ~RenderFixture() override;
    void SetUp() override;

    // Draws one frame (stepping the engine once) and reads it back.
    Picture Shoot();
    engine::GlRenderer& renderer() { return *shared->renderer; }
    engine::Window& window() { return *shared->window; }

    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::InMemory();

private:
    struct Shared {
        std::unique_ptr<engine::Window> window;
        std::unique_ptr<engine::GlRenderer> renderer;
        std::string error;
    };
    static Shared* shared;
    static Shared& Open();
};
