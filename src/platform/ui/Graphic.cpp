// The shared parts of drawn widgets: their layout and canvas, and alpha cross-fades run as timed
// sequences of the widget itself (so they end with its object, as any sequence does).
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine {

Ref<RectTransform> Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Ref<Canvas> Graphic::canvas() const { return GetComponentInParent<Canvas>(true); }

void Graphic::SetAlpha(float alpha) {
    if (fade.IsRunning()) StopCoroutine(fade);
    fade = {};
    fadeAlpha = alpha;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    if (duration <= 0.0f || IsDestroyed() || !gameObject()->activeInHierarchy()) {
        SetAlpha(alpha);
        return;
    }
    if (fade.IsRunning()) StopCoroutine(fade);
    fade = StartCoroutine(FadeAlpha(fadeAlpha, alpha, duration, ignoreTimeScale));
    if (!fade) fadeAlpha = alpha;  // refused by the engine: end where the fade would have
}

bool Graphic::IsFading() const { return fade.IsRunning(); }

Color Graphic::displayedColor() const { return {color.r, color.g, color.b, color.a * fadeAlpha}; }

// The frame that starts the fade counts its own delta, so a fade of d seconds ends within d
// seconds of its start at any frame rate. The fade ends in the frame that reaches its target,
// so IsFading turns false with the last step.
Coroutine Graphic::FadeAlpha(float from, float to, float duration, bool unscaled) {
    float elapsed = unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    while (elapsed < duration) {
        fadeAlpha = Mathf::Lerp(from, to, elapsed / duration);
        co_await NextFrame();
        elapsed += unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    }
    fadeAlpha = to;
}

}  // namespace engine
