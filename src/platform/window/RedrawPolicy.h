// Which frames of a calm screen (a menu, the pause) are drawn. A calm screen that neither moves
// nor hears from the player looks the same frame after frame: drawing it again would only burn
// the battery, so the window keeps showing the last picture. Input draws at once and for a short
// while after (what it changes may take a frame or two to show); motion draws as long as it
// lasts; a still screen is drawn again now and then all the same, so a picture the window system
// lost comes back. Anywhere else every frame is drawn.
#pragma once

namespace engine {

class RedrawPolicy {
public:
    // Frames drawn after the last input.
    static constexpr int kGraceFrames = 30;
    // Frames at most between two pictures of a still screen.
    static constexpr int kStillFrames = 15;

    // What a frame brings: a calm screen or not, input from the player, something on screen
    // moving or changed since the last picture.
    struct Frame {
        bool calm = false;
        bool input = false;
        bool changed = false;
    };

    // Whether this frame is drawn; called once a frame.
    bool ShouldDraw(const Frame& frame);

private:
    int sinceInput = kGraceFrames + 1;
    int sinceDrawn = 0;
};

}  // namespace engine
