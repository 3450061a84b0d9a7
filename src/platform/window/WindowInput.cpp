// SDL event translation.
#include "platform/window/WindowInput.h"

#include <SDL.h>

#include <optional>

#include "platform/ads/AdScreen.h"
#include "platform/input/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UI.h"
#include "platform/window/BrowserPage.h"
#include "platform/window/FrameLoop.h"

namespace engine {
namespace {

// The match is on the keycode, the letter the current keyboard layout gives, not the key's place
// on the board. A key not listed here gives nullopt and Key drops its event, so a new game key
// needs a case here before Input can see it.
std::optional<engine::Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_UP: return engine::Key::UpArrow;
        case SDLK_DOWN: return engine::Key::DownArrow;
        case SDLK_LEFT: return engine::Key::LeftArrow;
        case SDLK_RIGHT: return engine::Key::RightArrow;
        case SDLK_w: return engine::Key::W;
        case SDLK_a: return engine::Key::A;
        case SDLK_s: return engine::Key::S;
        case SDLK_d: return engine::Key::D;
        case SDLK_SPACE: return engine::Key::Space;
        case SDLK_b: return engine::Key::B;
        case SDLK_p: return engine::Key::P;
        case SDLK_ESCAPE: return engine::Key::Escape;
        // Both Enter keys become the one engine key, so either can end the editing of a field.
        case SDLK_RETURN: case SDLK_KP_ENTER: return engine::Key::Return;
        case SDLK_BACKSPACE: return engine::Key::Backspace;
        case SDLK_TAB: return engine::Key::Tab;
        case SDLK_F11: return engine::Key::F11;
        default: return std::nullopt;
    }
}

// Buttons without a case, such as the stick clicks, give nullopt, and Controller leaves the input
// state as it was.
std::optional<ControllerButton> ButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return ControllerButton::A;
        case SDL_CONTROLLER_BUTTON_B: return ControllerButton::B;
        case SDL_CONTROLLER_BUTTON_X: return ControllerButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return ControllerButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return ControllerButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return ControllerButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return ControllerButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return ControllerButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return ControllerButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return ControllerButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return ControllerButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return ControllerButton::DPadRight;
        default: return std::nullopt;
    }
}

std::optional<ControllerAxis> AxisOf(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return ControllerAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return ControllerAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return ControllerAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return ControllerAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return ControllerAxis::TriggerLeft;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return ControllerAxis::TriggerRight;
        default: return std::nullopt;
    }
}

// Fingers get ids clear of the mouse's 0.
int FingerId(SDL_FingerID finger) { return 1 + static_cast<int>(static_cast<Uint64>(finger) % 1000000u); }

// Events without a case become None, which PumpEvents strips from its result. The size case is
// SIZE_CHANGED because SDL sends it for changes made by the program as well, such as the
// SDL_SetWindowSize call when full screen ends; RESIZED would miss those.
WindowRequest WindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
        // A hidden window (a browser tab in the background, a phone's home screen) is treated as
        // one without the focus.
        case SDL_WINDOWEVENT_FOCUS_LOST: case SDL_WINDOWEVENT_HIDDEN: return WindowRequest::FocusLost;
        // Shown pairs with hidden above. One switch away can raise both a hidden and a focus
        // event, so the receiver must bear the same request twice in a row.
        case SDL_WINDOWEVENT_FOCUS_GAINED: case SDL_WINDOWEVENT_SHOWN: return WindowRequest::FocusGained;
        case SDL_WINDOWEVENT_MINIMIZED: return WindowRequest::Minimised;
        case SDL_WINDOWEVENT_RESTORED: return WindowRequest::Restored;
        case SDL_WINDOWEVENT_SIZE_CHANGED: return WindowRequest::Resized;
        default: return WindowRequest::None;
    }
}

// Seconds an advert is on screen before a press can close it: the app-open advert comes up a
// moment after the menu does, just as the player's first click is on its way to a button.
constexpr double kAdvertSettle = 0.4;

}  // namespace

// The controller handle is owned here: Controller opens it, and it is null when no pad is open.
WindowInput::~WindowInput() {
    if (controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
}

// Used for the mouse only, as touches are placed by the UI's screen size. With a window 1280 wide
// and a drawable of 2560, x is 2 and a click at 300 reaches the UI at 600.
void WindowInput::SetPointerScale(float x, float y) {
    scaleX = x;
    scaleY = y;
}

// Only quit, window and key events can return a request; the rest change Input or the UI and end
// as None. Controller gets every type not named here and ignores those it does not know.
WindowRequest WindowInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: return WindowRequest::Quit;
        case SDL_WINDOWEVENT: return WindowEvent(event.window);
        case SDL_KEYDOWN: case SDL_KEYUP: return Key(event);
        // Typed characters come as text events, apart from their key events, so Key passes on only
        // the editing keys that produce no text.
        case SDL_TEXTINPUT: UI::TypeText(event.text.text); break;
        case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEMOTION: Mouse(event); break;
        case SDL_FINGERDOWN: case SDL_FINGERUP: case SDL_FINGERMOTION: Finger(event); break;
        default: Controller(event); break;
    }
    return WindowRequest::None;
}

// Return belongs to a focused input field when there is one (it ends the editing); the game
// sees it only otherwise.
WindowRequest WindowInput::Key(const SDL_Event& event) {
    bool down = event.type == SDL_KEYDOWN;
    std::optional<engine::Key> key = KeyOf(event.key.keysym.sym);
    if (!key) return WindowRequest::None;
    // Repeats count here, so holding the key goes on deleting.
    if (down && *key == engine::Key::Backspace) UI::Backspace();
    if (down && *key == engine::Key::Return && UI::focusedInputField()) {
        // A held Return submits once; its repeats are swallowed while a field has the focus, so
        // they do not reach the game.
        if (!event.key.repeat) UI::Submit();
        return WindowRequest::None;
    }
    Input::SetKey(*key, down);
    // Without the repeat test, holding F11 would flip full screen over and over.
    if (down && !event.key.repeat && *key == engine::Key::F11) return WindowRequest::ToggleFullscreen;
    return WindowRequest::None;
}

// A full-screen advert takes every press: letting go anywhere closes it, as its close button,
// when the press was made on the advert once it had settled, never by a click meant for the game.
bool WindowInput::AdvertTakes(bool pressed, bool released) {
    // With no advert up, the remembered press is dropped, so one begun on an advert that has since
    // gone cannot close the next.
    if (!AdScreen::Current()) {
        advertPressed = false;
        return false;
    }
    // A press at 0.3 s is under the 0.4 s limit, so its release closes nothing; a press at 0.5 s
    // closes the advert when let go. The closing release also returns true, so it never reaches
    // the UI beneath.
    if (pressed) advertPressed = AdScreen::Elapsed() >= kAdvertSettle;
    if (released && advertPressed) {
        advertPressed = false;
        AdScreen::Close();
    }
    return true;
}

void WindowInput::Mouse(const SDL_Event& event) {
    // The field can be read before the type is known, as SDL keeps it at the same place in motion
    // and button events.
    if (event.button.which == SDL_TOUCH_MOUSEID) return;  // the finger events carry it
    // Asked before the left-button test, so any mouse button can close an advert. Motion skips it
    // and keeps the pointer position current.
    if (event.type != SDL_MOUSEMOTION &&
        AdvertTakes(event.type == SDL_MOUSEBUTTONDOWN, event.type == SDL_MOUSEBUTTONUP))
        return;
    if (event.type != SDL_MOUSEMOTION && event.button.button != SDL_BUTTON_LEFT) return;
    bool motion = event.type == SDL_MOUSEMOTION;
    float x = static_cast<float>(motion ? event.motion.x : event.button.x) * scaleX;
    float y = static_cast<float>(motion ? event.motion.y : event.button.y) * scaleY;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        mouseDown = true;
        UI::PointerDown(x, y, 0);
    } else if (event.type == SDL_MOUSEBUTTONUP) {
        mouseDown = false;
        UI::PointerUp(x, y, 0);
    } else {
        UI::PointerMove(x, y, 0);
    }
    // Motion repeats the stored button state, so a drag stays pressed between its down and up
    // events.
    Input::SetPointer(0, Vector2(x, y), mouseDown);
}

void WindowInput::Finger(const SDL_Event& event) {
    Vector2 screen = UI::screenSize();
    // SDL gives touch positions as fractions of the window, so 0.5 on a screen 1280 wide is 640,
    // with no pointer scale applied.
    float x = event.tfinger.x * screen.x, y = event.tfinger.y * screen.y;
    int id = FingerId(event.tfinger.fingerId);
    if (event.type != SDL_FINGERMOTION && AdvertTakes(event.type == SDL_FINGERDOWN, event.type == SDL_FINGERUP))
        return;
    if (event.type == SDL_FINGERDOWN) UI::PointerDown(x, y, id);
    else if (event.type == SDL_FINGERUP) UI::PointerUp(x, y, id);
    else UI::PointerMove(x, y, id);
    Input::SetPointer(id, Vector2(x, y), event.type != SDL_FINGERUP);
}

void WindowInput::Controller(const SDL_Event& event) {
    auto* pad = static_cast<SDL_GameController*>(controller);
    // One pad is used at a time; others are ignored while it is open. In an added event the number
    // is a device index, in a removed one an instance id, hence the lookup below.
    if (event.type == SDL_CONTROLLERDEVICEADDED && !pad) {
        controller = SDL_GameControllerOpen(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED && pad &&
               SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == event.cdevice.which) {
        SDL_GameControllerClose(pad);
        controller = nullptr;
    } else if (event.type == SDL_CONTROLLERAXISMOTION) {
        std::optional<ControllerAxis> axis = AxisOf(event.caxis.axis);
        // Sticks run from -32768 to 32767, so the far negative end comes out a hair below -1.
        float value = static_cast<float>(event.caxis.value) / 32767.0f;
        // SDL's sticks point y down; ours point up.
        if (axis == ControllerAxis::LeftY || axis == ControllerAxis::RightY) value = -value;
        if (axis) Input::SetControllerAxis(*axis, value);
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONUP) {
        std::optional<ControllerButton> button = ButtonOf(event.cbutton.button);
        if (button) Input::SetControllerButton(*button, event.type == SDL_CONTROLLERBUTTONDOWN);
    }
}

std::vector<WindowRequest> WindowInput::PumpEvents(int waitMs) {
    std::vector<WindowRequest> requests;
    SDL_Event event;
    arrived = false;
    // The wait takes its event off the queue, so it must be handled here, ahead of the loop that
    // drains the rest.
    if (waitMs > 0 && FramesMayWait() && SDL_WaitEventTimeout(&event, waitMs)) requests.push_back(Handle(event));
    while (SDL_PollEvent(&event)) requests.push_back(Handle(event));
    // Set before the None entries go: three mouse moves and a resize return one request, and moves
    // alone return none but still count as arrived.
    arrived = !requests.empty();
    std::erase(requests, WindowRequest::None);
    return requests;
}

void WindowInput::UpdateTextInput() {
    bool want = static_cast<bool>(UI::focusedInputField());
    // Acts only when the wish changes, so it can be called every frame; moving from one field
    // straight to another does nothing.
    if (want == typing) return;
    typing = want;
    if (want) SDL_StartTextInput();
    else SDL_StopTextInput();
    ShowBrowserKeyboard(want);
}

}  // namespace engine
