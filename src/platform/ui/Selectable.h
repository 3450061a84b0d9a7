// The base of the widgets the player operates (buttons, sliders, input fields): the interactable
// switch, the pointers holding the widget, and the visual state the renderer tints it by.
#pragma once

#include <vector>

#include "platform/core/LiveList.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Image;

namespace ui_detail {
struct PointerAccess;
}

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// The tints of the widget's target graphic in each state.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// Live() lists every active and enabled widget, in scene order.
class Selectable : public Listed<Selectable> {
public:
    // The graphic that shows the widget's state (usually the image on the same object).
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    bool interactable() const { return interactableFlag; }
    // Turning it off also lets go of every pointer holding the widget.
    void SetInteractable(bool value);
    // Interactable, and active and enabled: the pointer can operate it.
    bool IsInteractable() const { return interactableFlag && isActiveAndEnabled(); }

    // True while a pointer that went down on the widget has not come up.
    bool isHeld() const { return !holders.empty(); }
    bool isHovered() const { return !hoverers.empty(); }
    SelectionState state() const;
    Color stateColor() const;

    // targetGraphic as an image, or else the image on this object, or none.
    Ref<Image> image() const;

protected:
    Selectable() = default;

    // Pointer hooks, called by the pointer dispatch with screen pixels.
    virtual void OnPointerDown(int pointerId, Vector2 screenPosition);
    virtual void OnPointerDrag(int pointerId, Vector2 screenPosition) { (void)pointerId, (void)screenPosition; }
    // `over`: the pointer came up over this widget. `held`: it still held the widget.
    virtual void OnPointerUp(int pointerId, Vector2 screenPosition, bool over, bool held) {
        (void)pointerId, (void)screenPosition, (void)over, (void)held;
    }
    // Lets go of every pointer (on disabling, deactivation and losing interactability).
    virtual void ReleaseAll();

    void OnComponentDisable() override {
        Listed::OnComponentDisable();
        ReleaseAll();
    }

private:
    friend struct ui_detail::PointerAccess;
    bool Release(int pointerId);
    void SetHover(int pointerId, bool over);

    std::vector<int> holders;
    std::vector<int> hoverers;
    bool interactableFlag = true;
};

}  // namespace engine
