// Input state: held flags plus the frame numbers at which each edge shows.
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/core/Time.h"

namespace engine {
namespace {

// A switch with the frame in which its last press and release show (0: never).
struct Switch {
    // down is the latest state fed in, while the frame numbers say when its edges show, so the two
    // can disagree. A press and release both fed in during frame 10 leave down false yet set both
    // numbers to 11, and the quick tap still shows in frame 11.
    bool down = false;
    int pressFrame = 0;
    int releaseFrame = 0;
};

struct Pointer {
    // The two ThisFrame flags inside stay false here; Snapshot fills them in on the copies it
    // hands out.
    PointerState state;
    int pressFrame = 0;
    int releaseFrame = 0;
};

struct State {
    std::array<Switch, static_cast<std::size_t>(Key::Count)> keys{};
    std::array<Switch, static_cast<std::size_t>(ControllerButton::Count)> buttons{};
    std::array<float, static_cast<std::size_t>(ControllerAxis::Count)> axes{};
    std::vector<Pointer> pointers;
};

State& state() {
    // Built on the first call, so input can be fed or read before anything has set it up.
    static State s;
    return s;
}

// A change fed in now shows in the next frame to begin, whether or not a frame is running.
int EdgeFrame() { return Time::frameCount() + 1; }

void Feed(Switch& s, bool down) {
    // A key that repeats while held would otherwise move pressFrame forward and show a fresh press
    // each time.
    if (s.down == down) return;
    s.down = down;
    (down ? s.pressFrame : s.releaseFrame) = EdgeFrame();
}

// The exact match makes an edge lapse by itself once the frame count moves on; nothing has to
// clear it.
bool PressedNow(const Switch& s) { return s.pressFrame == Time::frameCount(); }
bool ReleasedNow(const Switch& s) { return s.releaseFrame == Time::frameCount(); }

template <class E>
std::size_t Index(E e) {
    // The cast checks no range, so callers compare the result with the array's size before
    // indexing.
    return static_cast<std::size_t>(e);
}

// Keys and buttons outside the enum (a bad cast) read as released and are not stored.
template <class E, class Array>
Switch* Find(Array& array, E e) {
    return Index(e) < array.size() ? &array[Index(e)] : nullptr;
}

// A pointer that came up in an earlier frame than the current one is gone.
bool Expired(const Pointer& p) { return !p.state.down && p.releaseFrame < Time::frameCount(); }

PointerState Snapshot(const Pointer& p) {
    PointerState s = p.state;
    s.pressedThisFrame = p.pressFrame == Time::frameCount();
    s.releasedThisFrame = p.releaseFrame == Time::frameCount();
    return s;
}

// The order must follow the Key enum, because KeyName indexes by the key and KeyFromName casts the
// position back. A name left out still compiles and leaves an empty entry at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "W",         "A",   "S",  "D",
    "Space",   "B",         "P",         "Escape",     "Return",    "Backspace", "Tab", "F11"};

}  // namespace

void Input::SetKey(Key key, bool down) {
    if (Switch* s = Find(state().keys, key)) Feed(*s, down);
}

bool Input::GetKey(Key key) {
    const Switch* s = Find(state().keys, key);
    return s && s->down;
}

bool Input::GetKeyDown(Key key) {
    const Switch* s = Find(state().keys, key);
    return s && PressedNow(*s);
}

bool Input::GetKeyUp(Key key) {
    const Switch* s = Find(state().keys, key);
    return s && ReleasedNow(*s);
}

// Looks at held state only, so a key pressed and released before the frame began is missed here
// although GetKeyDown reports it.
bool Input::anyKey() {
    const auto& keys = state().keys;
    return std::any_of(keys.begin(), keys.end(), [](const Switch& s) { return s.down; });
}

void Input::SetControllerAxis(ControllerAxis axis, float value) {
    if (Index(axis) >= state().axes.size()) return;
    bool trigger = axis == ControllerAxis::TriggerLeft || axis == ControllerAxis::TriggerRight;
    // This has to come before the clamp, whose comparisons would let a NaN through.
    if (!std::isfinite(value)) value = 0.0f;
    // An input of -0.4 is kept for a stick axis but becomes 0 for a trigger.
    state().axes[Index(axis)] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

float Input::GetControllerAxis(ControllerAxis axis) {
    return Index(axis) < state().axes.size() ? state().axes[Index(axis)] : 0.0f;
}

void Input::SetControllerButton(ControllerButton button, bool down) {
    if (Switch* s = Find(state().buttons, button)) Feed(*s, down);
}

bool Input::GetControllerButton(ControllerButton button) {
    const Switch* s = Find(state().buttons, button);
    return s && s->down;
}

bool Input::GetControllerButtonDown(ControllerButton button) {
    const Switch* s = Find(state().buttons, button);
    return s && PressedNow(*s);
}

bool Input::GetControllerButtonUp(ControllerButton button) {
    const Switch* s = Find(state().buttons, button);
    return s && ReleasedNow(*s);
}

void Input::SetPointer(int id, Vector2 position, bool down) {
    auto& list = state().pointers;
    // Old entries are removed only here; the readers skip them instead. The entry for this id is
    // spared so that a returning pointer reuses it, and erasing comes before the search because it
    // invalidates iterators.
    std::erase_if(list, [id](const Pointer& p) { return Expired(p) && p.state.id != id; });
    auto it = std::find_if(list.begin(), list.end(), [id](const Pointer& p) { return p.state.id == id; });
    if (it == list.end()) {
        if (!down) return;  // a pointer that is neither down nor known has nothing to report
        it = list.insert(list.end(), Pointer{});
        it->state.id = id;
    }
    it->state.position = position;
    // Compared before down is overwritten, or no edge would be found; a new entry starts with down
    // false, so its press counts. A touch that lands and lifts during frame 10 gets 11 for both
    // numbers, is listed in frame 11 with both flags set, and is gone in frame 12.
    if (it->state.down != down) (down ? it->pressFrame : it->releaseFrame) = EdgeFrame();
    it->state.down = down;
}

std::vector<PointerState> Input::pointers() {
    std::vector<PointerState> out;
    for (const Pointer& p : state().pointers) {
        if (!Expired(p)) out.push_back(Snapshot(p));
    }
    return out;
}

std::optional<PointerState> Input::GetPointer(int id) {
    for (const Pointer& p : state().pointers) {
        if (p.state.id == id && !Expired(p)) return Snapshot(p);
    }
    return std::nullopt;
}

// Held keys go up without recording a release edge, so GetKeyUp does not report them. One that is
// fed in as down again counts as a new press.
void Input::Reset() { state() = State{}; }

std::string_view KeyName(Key key) {
    return Index(key) < kKeyNames.size() ? kKeyNames[Index(key)] : std::string_view("None");
}

// The match is exact, case included. "None", which KeyName gives for a key outside the table,
// finds nothing here.
std::optional<Key> KeyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    }
    return std::nullopt;
}

}  // namespace engine
