// Canvas scaling and the engine-wide list of live canvases.
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/ui/UI.h"

namespace engine {
namespace {

// Canvases join on becoming active and enabled and leave when they stop (the engine pairs the
// two, teardown included), so the list never holds a freed canvas.
std::vector<Canvas*>& LiveCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

float Canvas::scaleFactor() const {
    const Vector2 screen = UI::screenSize();
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    if (expand) return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    return std::exp2(Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight));
}

Vector2 Canvas::size() const { return UI::screenSize() / scaleFactor(); }

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<Canvas*> sorted = LiveCanvases();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return sorted;
}

void Canvas::OnComponentEnable() { LiveCanvases().push_back(this); }

void Canvas::OnComponentDisable() { std::erase(LiveCanvases(), this); }

}  // namespace engine
