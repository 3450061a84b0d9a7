// The screen check: what a player's finger and eye would find wrong with the UI on screen now.
// It lays text out with the renderer's own font and layout, so it needs no window or context.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/RectTransform.h"

namespace engine {

struct ScreenCheckRules {
    // The smallest control, each way, and the least room between two controls, in screen pixels.
    float minTarget = 0;
    float minGap = 0;
};

// What lies under the topmost full-screen panel (half opaque or more) is hidden by it and is not
// checked. One line per fault among what is seen, naming the widgets by object name:
// - an interactable control whose centre is off the screen or covered by another widget (one
//   with a graphic of its own that is seen; a control without one is not on the screen), or
//   that lies partly off the screen;
// - a control smaller than rules.minTarget either way, or closer than rules.minGap to another
//   (a control inside another counts as one);
// - two visible labels whose laid-out text overlaps;
// - a label whose text does not fit its rectangle, or whose text lies partly off the screen;
// - a visible image with no picture in plain white (a blank box), or one whose icon the icon
//   atlas has not got.
// Empty when the screen is sound.
std::vector<std::string> CheckScreen(const ScreenCheckRules& rules);
// The names of the controls the check looks at now (those seen and interactable), in the order
// it finds them, so that a caller can tell a sound screen from one hidden under a panel.
std::vector<std::string> ControlsSeen();

// A control or a label as the player sees it now, for a page or tool that lays the screen out
// against its own viewport: the object's name, its rectangle in screen pixels (for a label,
// where its glyphs land) and, for a control, why a finger at its centre would miss it (empty
// when it would not).
struct SeenWidget {
    std::string name;
    bool control = false;
    Rect rect;
    std::string miss;
};
// The controls (as ControlsSeen) and the labels with text that are seen now.
std::vector<SeenWidget> SeenWidgets();

}  // namespace engine
