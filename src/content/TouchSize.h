// The phone the UI is laid out for, and what that makes of a fingertip in canvas units: a
// 6-inch 1920 x 1080 screen held in landscape, measured in density-independent points (dp, 160
// to the inch). Every canvas is 1280 x 720 units on it; a control a finger presses is at least
// 48 dp each way, with at least 8 dp between neighbours.
#pragma once

#include "platform/core/Vector.h"

namespace ui {

namespace phone {
constexpr float kWidthPixels = 1920, kHeightPixels = 1080, kDiagonalInches = 6, kDpPerInch = 160;
// sqrt by Newton's steps, so that the figures below stay compile-time constants.
constexpr float Root(float x) {
    float r = x;
    for (int i = 0; i < 40; ++i) r = 0.5f * (r + x / r);
    return r;
}
constexpr float kPixelsPerInch = Root(kWidthPixels * kWidthPixels + kHeightPixels * kHeightPixels) / kDiagonalInches;
constexpr float kPixelsPerDp = kPixelsPerInch / kDpPerInch;
}  // namespace phone

// The canvas every screen is laid out on.
constexpr engine::Vector2 kCanvasSize{1280, 720};
// Canvas units per dp on the phone (the canvas spans the phone's width).
constexpr float kUnitsPerDp = kCanvasSize.x / phone::kWidthPixels * phone::kPixelsPerDp;
// The smallest control a finger presses reliably, and the least room between two of them.
constexpr float kTouchTarget = 48 * kUnitsPerDp;
constexpr float kTouchGap = 8 * kUnitsPerDp;

}  // namespace ui
