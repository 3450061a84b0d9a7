// The game's window at the sizes the player gives it: after full screen on and off, the window
// and what is drawn into it are the window's own size again, not the size it first opened at.
#include "platform/window/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "RenderFixture.h"

namespace {

class WindowTest : public RenderFixture {
protected:
    // Sets the window's size and lets SDL hear of it, as a player's resize does.
    void Resize(int width, int height) {
        SDL_SetWindowSize(static_cast<SDL_Window*>(window().handle()), width, height);
        SDL_PumpEvents();
    }
    void TearDown() override {
        if (window().fullscreen()) window().ToggleFullscreen();
        Resize(1280, 720);
        RenderFixture::TearDown();
    }
};

TEST_F(WindowTest, LeavingFullScreenGoesBackToTheSizeTheWindowHadBefore) {
    struct Case { int width, height; };
    for (Case size : {Case{800, 600}, Case{1000, 500}, Case{1280, 720}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        Resize(size.width, size.height);
        window().ToggleFullscreen();
        SDL_PumpEvents();
        window().ToggleFullscreen();
        SDL_PumpEvents();
        EXPECT_FALSE(window().fullscreen());
        EXPECT_EQ(window().width(), size.width);
        EXPECT_EQ(window().height(), size.height);
        EXPECT_EQ(window().drawableWidth(), size.width);
        EXPECT_EQ(window().drawableHeight(), size.height);
    }
}

}  // namespace
