// Posing characters at draw time: a body part under an object with an animator is drawn bent,
// lowered or bobbing by the animator's state (idle, wave, walk, run, sit, panic), and turned
// towards its look-at goal.
#pragma once

#include "platform/core/Matrix4x4.h"

namespace engine {

class Transform;

namespace gl {

// The matrix to draw `part` with: its world matrix, posed when its parent carries an animator.
Matrix4x4 PosedWorld(const Transform& part);

}  // namespace gl
}  // namespace engine
