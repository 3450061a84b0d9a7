// Hides the object a set time after each showing.
#include "hud/DisableScript.h"

#include "platform/core/GameObject.h"

void DisableScript::Awake() {
    RegisterInvoke("Disable", [this] { Disable(); });
}

void DisableScript::OnEnable() { Invoke("Disable", delay); }

void DisableScript::Disable() { gameObject()->SetActive(false); }
