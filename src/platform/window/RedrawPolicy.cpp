// Drawing calm screens only when they change, and now and then.
#include "platform/window/RedrawPolicy.h"

namespace engine {

bool RedrawPolicy::ShouldDraw(const Frame& frame) {
    sinceInput = frame.input ? 0 : sinceInput + (sinceInput <= kGraceFrames ? 1 : 0);
    const bool draw = !frame.calm || frame.changed || sinceInput <= kGraceFrames || sinceDrawn + 1 >= kStillFrames;
    sinceDrawn = draw ? 0 : sinceDrawn + 1;
    return draw;
}

}  // namespace engine
