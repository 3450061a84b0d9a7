// Sliders: a value between a minimum and a maximum, set from code or by dragging, with the fill
// and handle rectangles the renderer draws.
#pragma once

#include "platform/ui/ActionList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Slider final : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // Fired with the new value whenever the value changes (not when it is set to what it was).
    ActionEvent<float> onValueChanged;
    // Stretched from the start of the track to the value; may be none.
    Ref<RectTransform> fillRect;
    // Placed at the value; its parent's rectangle is the track that drags map onto.
    Ref<RectTransform> handleRect;

    Direction direction() const { return dir; }
    void SetDirection(Direction d);
    float minValue() const { return lowest; }
    float maxValue() const { return highest; }
    // Sets the range (swapped if given backwards) and clamps the value into it, notifying if
    // that changes it.
    void SetRange(float min, float max);

    float value() const { return current; }
    // Clamps to the range; notifies onValueChanged only when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as 0..1 of the range (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float t);

protected:
    void OnPointerDown(int pointerId, Vector2 screenPosition) override;
    void OnPointerDrag(int pointerId, Vector2 screenPosition) override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void DragTo(Vector2 screenPosition);

    float lowest = 0.0f;
    float highest = 1.0f;
    float current = 0.0f;
    Direction dir = Direction::LeftToRight;
};

}  // namespace engine
