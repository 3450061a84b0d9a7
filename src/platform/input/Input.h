// The input state that the platform layer (window, script runner) feeds and behaviours read:
// keys, one game controller, and pointers (the mouse and touches).
//
// Edge flags (GetKeyDown, GetKeyUp, pressedThisFrame...) belong to the frame that begins after
// the change was fed in, and to that frame only. They are kept as frame numbers rather than
// cleared by a hook, so they hold through every callback of that frame (fixed steps included)
// and need no registration with the engine.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Vector.h"

namespace engine {

enum class Key : std::uint8_t {
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    W,
    A,
    S,
    D,
    Space,
    B,
    P,
    Escape,
    Return,
    Backspace,
    Tab,
    F11,
    Count
};

// Stick axes run -1..1 (x right, y up); triggers run 0..1.
enum class ControllerAxis : std::uint8_t {
    LeftX,
    LeftY,
    RightX,
    RightY,
    TriggerLeft,
    TriggerRight,
    Count
};

enum class ControllerButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// One pointer: the mouse (id 0 by convention) or a finger (the platform's touch id).
struct PointerState {
    int id = 0;
    Vector2 position;  // screen pixels, origin at the top left
    bool down = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

class Input {
public:
    // Fed by the platform layer. Repeats of the same state are ignored (no new edge).
    static void SetKey(Key key, bool down);
    static bool GetKey(Key key);
    // True during the one frame after the key went down (or up).
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // Any key held.
    static bool anyKey();

    // Values are clamped to the axis range; non-finite values read as 0.
    static void SetControllerAxis(ControllerAxis axis, float value);
    static float GetControllerAxis(ControllerAxis axis);
    static void SetControllerButton(ControllerButton button, bool down);
    static bool GetControllerButton(ControllerButton button);
    static bool GetControllerButtonDown(ControllerButton button);
    static bool GetControllerButtonUp(ControllerButton button);

    // A pointer moved, went down or came up. A pointer that came up stays listed for the frame
    // in which that shows, then leaves the list.
    static void SetPointer(int id, Vector2 position, bool down);
    // Pointers that are down, or came up during this frame, in the order they first appeared.
    static std::vector<PointerState> pointers();
    // The pointer with this id, if listed.
    static std::optional<PointerState> GetPointer(int id);

    // Forgets every key, axis, button and pointer (a new engine, a lost window focus).
    static void Reset();
};

// Key names as written in scripts and logs ("UpArrow", "Space", "F11"...).
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine
