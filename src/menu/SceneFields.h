// Checks for the fields that a menu behaviour expects its scene object to have set, so that a
// scene wired wrongly says what is missing in the log instead of crashing.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace scene_fields {

// Writes "<Behaviour> on '<object>': <message>" to the log.
inline void Report(const engine::Component& owner, std::string_view behaviour,
                   std::string_view message) {
    engine::Log::Write(std::string(behaviour) + " on '" + owner.name() + "': " + std::string(message));
}

// True when `field` holds a live object; otherwise reports it as not set and returns false.
template <class T>
bool Require(const engine::Ref<T>& field, const engine::Component& owner,
             std::string_view behaviour, std::string_view fieldName) {
    if (field) return true;
    Report(owner, behaviour, std::string(fieldName) + " is not set");
    return false;
}

}  // namespace scene_fields
