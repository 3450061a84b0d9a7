// Behaviour lives with Component; this header is here so behaviours can include it by name.
#pragma once

#include "platform/core/Component.h"
