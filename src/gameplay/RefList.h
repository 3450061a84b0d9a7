// Bounds-checked reads of lists of handles set on scene objects: an index outside the list
// reads as an empty handle, which the caller tests like a destroyed one.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Object.h"

template <class T>
engine::Ref<T> RefAt(const std::vector<engine::Ref<T>>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return {};
    return list[static_cast<std::size_t>(index)];
}
