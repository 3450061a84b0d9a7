// The kind of value (integer, float or string) that the game stores under each of its keys.
#pragma once

#include <optional>
#include <string_view>

#include "platform/store/PrefsStore.h"

// The kind the game stores under `key`: every key of GlobalData and PrefKeys, a numbered key
// with any number ("Health3", "Car-1"), and the kill counters (name + "Killed"). Nothing for a
// key the game does not use.
std::optional<engine::PrefsStore::Kind> StoredKind(std::string_view key);
