// The menu camera's easing towards the selected pose.
#include "scene/MenuCamera.h"

#include "platform/core/Math.h"
#include "platform/core/Time.h"

// ChangePos only stores the index; Update checks it each frame before turning the camera.
void MenuCamera::ChangePos(int newIndex) { index = newIndex; }

void MenuCamera::Update() {
    if (index < 0 || index >= static_cast<int>(camPos.size())) return;
    const engine::Ref<engine::Transform>& pose = camPos[static_cast<std::size_t>(index)];
    if (!pose) return;
    engine::Transform& self = *transform();
    // At 0.02 s a frame the factor is 0.2: a fifth of the remaining turn.
    self.SetRotation(engine::Quaternion::Lerp(self.rotation(), pose->rotation(),
                                              engine::Time::deltaTime() * 10.0f));
}
