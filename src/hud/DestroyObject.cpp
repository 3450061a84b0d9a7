// Destroys the object a set time after it is shown.
#include "hud/DestroyObject.h"

#include "platform/core/GameObject.h"

void DestroyObject::OnEnable() { engine::Destroy(gameObject(), duration); }
