// Opening a web address the way the platform does: the desktop's opener program, or a new tab
// of the browser the game runs in.
#pragma once

#include <string>

namespace engine {

// False (with the reason in the log) when the address could not be handed on.
bool OpenWithSystem(const std::string& address);

}  // namespace engine
