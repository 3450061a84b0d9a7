// Tests that need what the wasm build under node does not have (other processes, a GL context,
// file size limits, redirected standard streams) skip there, naming what is missing.
#pragma once

#include <gtest/gtest.h>

#ifdef __EMSCRIPTEN__
#define TAXI_SKIP_IN_WASM(needs) GTEST_SKIP() << "the wasm build under node has no " << (needs)
#else
#define TAXI_SKIP_IN_WASM(needs) static_cast<void>(0)
#endif
