// Slider values, the fill and handle placement, and dragging.
#include "platform/ui/Slider.h"

#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

void SetAxis(Vector2& v, bool vertical, float value) { (vertical ? v.y : v.x) = value; }

// The track a drag maps onto: the parent of the handle (or of the fill), else the slider.
const GameObject& TrackOf(const Slider& slider) {
    // The handle is tried before the fill, and a part that is unset or has no parent is passed
    // over.
    for (const Ref<RectTransform>& part : {slider.handleRect, slider.fillRect}) {
        if (part && part->transform()->parent()) return *part->transform()->parent()->gameObject();
    }
    return *slider.gameObject();
}

}  // namespace

void Slider::SetDirection(Direction d) {
    dir = d;
    UpdateVisuals();
}

void Slider::SetRange(float min, float max) {
    if (min > max) std::swap(min, max);
    lowest = min;
    highest = max;
    Set(current, true);
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero, so an empty range reads as 0.
    return highest > lowest ? (current - lowest) / (highest - lowest) : 0.0f;
}

// Set clamps the result, so with a range of 0..10 a `t` of 1.2 ends at 10.
void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(lowest, highest, t)); }

void Slider::Set(float value, bool notify) {
    // NaN equals nothing, itself included, so the comparison with `current` below could not stop
    // it from being stored.
    if (std::isnan(value)) return;
    const float clamped = Mathf::Clamp(value, lowest, highest);
    // Comparing after the clamp keeps pushes beyond the end silent: at 1 in a range of 0..1,
    // setting 5 changes and fires nothing.
    if (clamped == current) return;
    current = clamped;
    // The anchors are brought up to date before the event, so listeners find the slider already
    // showing the new value.
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(current);
}

// Writes the value as anchors, which are fractions of the parent rectangle. At t = 0.25 a
// LeftToRight fill spans 0..0.25 and a RightToLeft one 0.75..1.
void Slider::UpdateVisuals() {
    const bool vertical = dir == Direction::BottomToTop || dir == Direction::TopToBottom;
    const bool reversed = dir == Direction::RightToLeft || dir == Direction::TopToBottom;
    const float t = normalizedValue();
    if (fillRect) {
        Ref<Image> fillImage = fillRect->GetComponent<Image>();
        Vector2 low = Vector2::zero(), high = Vector2::one();
        // A Filled image shows the value through its fill amount, so its rectangle keeps the whole
        // track; narrowing it as well would apply the value twice.
        if (fillImage && fillImage->type == Image::Type::Filled) {
            fillImage->SetFillAmount(t);
        } else if (reversed) {
            SetAxis(low, vertical, 1.0f - t);
        } else {
            SetAxis(high, vertical, t);
        }
        fillRect->anchorMin = low;
        fillRect->anchorMax = high;
    }
    if (handleRect) {
        Vector2 low = Vector2::zero(), high = Vector2::one();
        // Both anchors get the same fraction along the slider's axis, which pins the handle to a
        // point there, while across the axis it spans the whole track.
        SetAxis(low, vertical, reversed ? 1.0f - t : t);
        SetAxis(high, vertical, reversed ? 1.0f - t : t);
        handleRect->anchorMin = low;
        handleRect->anchorMax = high;
    }
}

void Slider::DragTo(Vector2 p) {
    const GameObject& track = TrackOf(*this);
    Ref<Canvas> canvas = track.GetComponentInParent<Canvas>(true);
    const Rect r = ui_detail::CanvasToScreen(ui_detail::PlacementOf(track).CanvasRect(),
                                             canvas ? canvas->scaleFactor() : 1.0f);
    const bool vertical = dir == Direction::BottomToTop || dir == Direction::TopToBottom;
    const bool reversed = dir == Direction::RightToLeft || dir == Direction::TopToBottom;
    const float span = vertical ? r.height : r.width;
    if (span <= 0.0f) return;
    // Screen y grows downwards, slider values upwards.
    float t = vertical ? (r.yMax() - p.y) / span : (p.x - r.x) / span;
    // For a track starting at x = 100 and 200 pixels wide, a pointer at 150 gives t = 0.25, or
    // 0.75 when reversed.
    SetNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::OnPointerDown(int pointerId, Vector2 screenPosition) {
    // The base records the hold, without which UI::PointerMove would send this slider no drags.
    Selectable::OnPointerDown(pointerId, screenPosition);
    DragTo(screenPosition);
}

void Slider::OnPointerDrag(int pointerId, Vector2 screenPosition) {
    (void)pointerId;
    if (IsInteractable()) DragTo(screenPosition);
}

}  // namespace engine
