// From SDL events to the engine's input state and the UI: keys, the game controller, the mouse
// and touches, typed text. Touches and the mouse both reach the UI, but never the same press
// twice: SDL's mouse events made from touches are left out. Needs no video: tests hand it
// events they made themselves.
#pragma once

#include <vector>

union SDL_Event;

namespace engine {

// What an event asks of the program beyond the input state.
enum class WindowRequest { None, Quit, ToggleFullscreen, FocusLost, FocusGained, Minimised, Restored,
                           Resized };

class WindowInput {
public:
    WindowInput() = default;
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    // Drawable pixels per window unit, for pointer positions on high-density screens.
    void SetPointerScale(float x, float y);
    WindowRequest Handle(const SDL_Event& event);
    // Handles every pending event, first waiting up to `waitMs` milliseconds for one; returns
    // the requests among them, in order.
    std::vector<WindowRequest> PumpEvents(int waitMs);
    // Whether the last PumpEvents found any event at all (input, or the window's own).
    bool eventsArrived() const { return arrived; }
    // Opens text input while an input field has the focus (the on-screen keyboard on phones).
    void UpdateTextInput();

private:
    WindowRequest Key(const SDL_Event& event);
    void Mouse(const SDL_Event& event);
    void Finger(const SDL_Event& event);
    void Controller(const SDL_Event& event);
    bool AdvertTakes(bool pressed, bool released);
    float scaleX = 1, scaleY = 1;
    bool mouseDown = false;
    bool advertPressed = false;  // the press now held began on a settled advert
    bool typing = false;
    bool arrived = false;
    void* controller = nullptr;  // SDL_GameController*
};

}  // namespace engine
