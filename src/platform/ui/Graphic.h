// The base of every drawn UI widget (labels and images): a colour, whether it takes pointer
// input, and the alpha multiplier that cross-fades tween.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    // Whether the pointer can hit this widget (a hit widget hides those beneath it).
    bool raycastTarget = true;

    // The RectTransform beside this widget, or none.
    Ref<RectTransform> rectTransform() const;
    // The nearest canvas above (or on) this object, or none.
    Ref<Canvas> canvas() const;

    // The alpha multiplier applied on top of color.a when drawn (1 unless faded).
    float GetAlpha() const { return fadeAlpha; }
    // Sets the multiplier at once, stopping a running cross-fade.
    void SetAlpha(float alpha);
    // Tweens the multiplier to `alpha` over `duration` seconds of scaled time, or of unscaled
    // time with `ignoreTimeScale` (then it also runs while the game is paused). A new fade
    // replaces a running one. A duration of 0 or less, or an inactive object, sets it at once.
    // Making the object inactive stops a fade where it stands.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool IsFading() const;
    // The colour as drawn: color with its alpha times GetAlpha().
    Color displayedColor() const;

protected:
    Graphic() = default;

private:
    Coroutine FadeAlpha(float from, float to, float duration, bool unscaled);

    float fadeAlpha = 1.0f;
    CoroutineHandle fade;
};

}  // namespace engine
