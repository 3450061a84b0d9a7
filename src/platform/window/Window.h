// The game's window: an SDL2 window with an OpenGL ES 3.0 context (the API phones have), shown
// on a display or made offscreen for screenshots and render tests. Only the window command and
// the screenshot path open one; headless runs never touch SDL video.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "City Taxi";
    int width = 1280;  // landscape by default
    int height = 720;
    // Hidden, drawn into by the renderer and read back; uses SDL's offscreen video driver unless
    // SDL_VIDEODRIVER names another.
    bool offscreen = false;
};

class Window {
public:
    // Opens the window and its context; returns null and sets `error` to why not (no video
    // driver, no OpenGL ES 3.0).
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The size of what is drawn, in pixels (may differ from the window's size on high-density
    // screens).
    int drawableWidth() const;
    int drawableHeight() const;
    // The window's size in the units of its pointer events.
    int width() const;
    int height() const;
    void ToggleFullscreen();
    bool fullscreen() const { return isFullscreen; }
    void Swap();
    // Frames per second of the display the window is on (60 when the display does not say).
    double refreshRate() const;
    // The SDL window, for event routing (an SDL_Window*).
    void* handle() const { return window; }

private:
    Window() = default;
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool isFullscreen = false;
    int windowedWidth = 0, windowedHeight = 0;  // the size to go back to from full screen
};

}  // namespace engine
