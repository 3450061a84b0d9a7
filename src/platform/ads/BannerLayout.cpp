// Banner placement: dp sizes scaled to pixels, anchored at the screen's edges and centre.
#include "platform/ads/BannerLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/PrimaryAds.h"

namespace engine {

// Turns banner sizes in dp into pixel rectangles and finds the visible banner under a point.
// WidthDp and Place both scale through DpScale, and BannerAt runs Place over the primary network's
// banners, so a touch is tested against the rectangle Place gives.
float BannerLayout::DpScale(float width, float height) {
    return std::max(1.0f, std::min(height / 360.0f, width / 640.0f));
}

int BannerLayout::WidthDp(float width, float height) {
    return std::max(1, static_cast<int>(std::lround(width / DpScale(width, height))));
}

// On a 1280 x 720 screen the scale is 2, so a 320 x 50 banner at Bottom covers 640 x 100 pixels
// from x 320, y 620.
BannerRect BannerLayout::Place(AdSize size, AdPosition position, float width, float height) {
    const float scale = DpScale(width, height);
    BannerRect r;
    // The caps keep the offsets below from going negative when a banner is larger than the screen.
    r.width = std::min(width, static_cast<float>(size.width) * scale);
    r.height = std::min(height, static_cast<float>(size.height) * scale);
    const float left = 0, centre = (width - r.width) / 2, right = width - r.width;
    const float top = 0, middle = (height - r.height) / 2, bottom = height - r.height;
    switch (position) {
        case AdPosition::Top: r.x = centre, r.y = top; break;
        case AdPosition::Bottom: r.x = centre, r.y = bottom; break;
        case AdPosition::TopLeft: r.x = left, r.y = top; break;
        case AdPosition::TopRight: r.x = right, r.y = top; break;
        case AdPosition::BottomLeft: r.x = left, r.y = bottom; break;
        case AdPosition::BottomRight: r.x = right, r.y = bottom; break;
        case AdPosition::Center: r.x = centre, r.y = middle; break;
    }
    return r;
}

std::string BannerLayout::BannerAt(float x, float y, float width, float height) {
    for (const auto& view : PrimaryAds::Banners()) {
        if (!view->isVisible()) continue;
        const BannerRect r = Place(view->size(), view->position(), width, height);
        // The right and bottom edges are exclusive. Where banners overlap, the one created first
        // wins.
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
            return "Test Ad " + std::to_string(view->size().width) + "x" + std::to_string(view->size().height);
    }
    return "";
}

}  // namespace engine
