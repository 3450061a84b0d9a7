// What a frame would show, in brief: the cameras, the lights and sky, the adverts and every
// widget of the UI as it would be drawn. Comparing it with the last picture's tells whether a
// calm screen needs drawing again. What moves by itself (particles, a blinking caret) counts as
// a change every frame.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Color.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace engine {

class Scene;

namespace gl {

class FrameSignature {
public:
    // Takes this frame's look at a surface of `width` x `height`; true when it differs from the
    // look taken before (the first look always does).
    bool Take(Scene& scene, int width, int height);

private:
    struct Widget {
        const Graphic* graphic = nullptr;
        Rect rect;
        Color color, tint;
        float fill = 0;
        int style = 0;  // a label's size and alignment
        const void* sprite = nullptr;
        std::string text;
    };
    static Widget Look(const DrawItem& item, const std::unordered_map<const Graphic*, Color>& tints);
    static bool Same(const Widget& a, const Widget& b);
    bool SceneChanged(Scene& scene, int width, int height);
    bool WidgetsChanged();
    bool Moving() const;

    std::vector<float> numbers, previous;  // the cameras, lights, sky and adverts
    std::vector<Widget> widgets;
    bool taken = false;
};

}  // namespace gl
}  // namespace engine
