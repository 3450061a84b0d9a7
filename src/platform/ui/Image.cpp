// Image fill and native sizing.
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/ui/RectTransform.h"

namespace engine {

// Limits the fill and copies the sprite's size into sizeDelta, which is the whole size once the
// anchors coincide; a later SetSprite does not resize.
void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) return;
    fill = Mathf::Clamp01(amount);
}

void Image::SetNativeSize() {
    Ref<RectTransform> rt = rectTransform();
    if (!picture || !rt) return;
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = picture->size();
}

}  // namespace engine
