// A police pursuit car: body, four wheel colliders with their visuals, the three ray sensors,
// the steering helper and the flashing lights, driven by AIDriving.
#pragma once

#include "platform/core/Core.h"

engine::Ref<engine::GameObject> MakePursuitCar(engine::Transform* parent, engine::Vector3 local,
                                               float heading);
