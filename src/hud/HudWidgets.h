// Small helpers for HUD fields that a scene may leave unset: an unset widget is skipped.
#pragma once

#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace hud_widgets {

inline void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
    if (label.Get()) label->SetText(std::move(text));
}

inline void Show(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object.Get()) object->SetActive(active);
}

}  // namespace hud_widgets
