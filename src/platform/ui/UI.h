// The UI's way in and out: the screen size, pointer and keyboard input from the window, the
// drawing order for the renderer, and the finders and text dump that tests and the headless
// script runner use.
//
// Pointer positions are screen pixels, origin top-left, y down. A pointer hits the topmost
// raycast-target graphic under it (later siblings and later children over earlier ones, higher
// canvas sorting orders over lower ones); the event goes to the first active and enabled
// button, slider or input field on that graphic's object or above it. A hit graphic with no
// such widget above it swallows the event, as a panel hides the buttons under it.
#pragma once

#include <functional>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Button;
class Canvas;
class Graphic;
class InputField;
class Selectable;
class Text;

// A graphic with its rectangle, in drawing order.
struct DrawItem {
    Graphic* graphic;
    Rect screenRect;
};

class UI {
public:
    // The screen in pixels (1280 x 720 until the window says otherwise). Sizes below 1 are
    // raised to 1.
    static void SetScreenSize(int width, int height);
    static Vector2 screenSize();

    // Pointer input. A click is a down and an up on the same interactable button with the same
    // pointer id; a slider follows the pointer that went down on it; a down on an input field
    // gives it the focus, a down anywhere else takes the focus away.
    static void PointerDown(float x, float y, int pointerId = 0);
    static void PointerMove(float x, float y, int pointerId = 0);
    static void PointerUp(float x, float y, int pointerId = 0);
    // The topmost raycast-target graphic at the point, or none.
    static Ref<Graphic> Raycast(float x, float y);
    // The widget a pointer down at the point goes to (interactable or not), or none.
    static Ref<Selectable> SelectableAt(float x, float y);
    // What is drawn over every canvas and takes the touches where it lies (a banner advert):
    // `coverAt` names it at a point, or gives "" where nothing covers the canvases. A covered
    // point reaches no widget. None by default.
    static void SetCover(std::function<std::string(float x, float y)> coverAt);
    static std::string CoverAt(float x, float y);
    // A finger's tap: a down and an up at the same point.
    static void Tap(float x, float y, int pointerId = 0);
    // Why a tap at the centre of `control` would not reach it, or empty when it would: the
    // centre lies off the screen, or another widget (named) or nothing takes the touch there.
    // Points are given in canvas units from the top-left corner.
    static std::string WhyAFingerMisses(const Selectable& control);

    // Keyboard input for the focused input field (ignored without one).
    static void TypeText(std::string_view text);
    static void Backspace();
    static void Submit();
    static Ref<InputField> focusedInputField();

    // Every active and enabled graphic of the active canvases, bottom first.
    static std::vector<DrawItem> DrawList();

    // The first active, enabled and interactable button on an object of that name, in the
    // order of Dump(); or none.
    static Ref<Button> FindButton(std::string_view name);
    // Presses that button; false if there is none.
    static bool ClickButton(std::string_view name);
    // The first active and enabled button, slider or input field on an object of that name, in
    // the order of Dump(), interactable or not; or none.
    static Ref<Selectable> FindControl(std::string_view name);
    // The first active and enabled label on an object of that name, in the order of Dump().
    static Ref<Text> FindText(std::string_view name);
    // The active UI, one line per active object: two spaces of indent per level, the object's
    // name, then its widgets in brackets, e.g.
    //   Canvas [Canvas 0]
    //     Play [Button] [Image]
    //       Label [Text "Play"]
    // Buttons read [Button] or [Button off] when not interactable; sliders [Slider 0.5];
    // input fields [InputField "text"]; labels show their plain text.
    static std::vector<std::string> Dump();

    // Forgets pointers, hover and focus and restores the default screen size (for test
    // fixtures and a fresh engine).
    static void Reset();

private:
    friend class InputField;
    // Moves the keyboard focus; the field losing it gets onEndEdit when `endEdit` is set.
    static void SetFocus(InputField* field, bool endEdit);
};

// Creates a UI object (a GameObject with a RectTransform) under `parent`.
Ref<GameObject> CreateUIObject(std::string name, Transform* parent);

}  // namespace engine
