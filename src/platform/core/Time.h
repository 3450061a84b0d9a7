// Game time, read the way the behaviours expect: static and always available (zero before the
// first frame or without an Engine).
#pragma once

namespace engine {

class Time {
public:
    // Scaled frame delta, capped at maximumDeltaTime() before scaling; inside FixedUpdate and
    // the physics step it is the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float maximumDeltaTime() { return 1.0f / 3.0f; }
    // Scaled game time since the engine started, this frame's delta included (inside a fixed
    // step: the time of that step).
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float timeScale();
    // 0 pauses: no fixed steps, scaled waits and delayed calls hold. Negative or non-finite
    // values are refused with a log line.
    static void SetTimeScale(float scale);
    // Frames begun since the engine started (1 during the first frame).
    static int frameCount();
};

}  // namespace engine
