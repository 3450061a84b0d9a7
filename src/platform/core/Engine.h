// The engine: owns the scenes and runs the frame loop. One Engine exists at a time; the program
// or a test fixture constructs it, and its destruction tears every scene down and frees every
// object that is left.
//
// Each frame (Step), in this order:
//  1. a scene load requested earlier takes effect;
//  2. Start for every enabled behaviour that has not had one (objects created during the
//     previous frame join the per-frame lists here);
//  3. while the accumulator holds a fixed step (0.02 s of scaled time): FixedUpdate, every
//     system's FixedStep, then the queued contact calls;
//  4. Update;  5. timed sequences, then delayed calls that are due;  6. LateUpdate;
//  7. every system's Animate;  8. every system's Render;
//  9. end of frame: destruction takes effect, objects without handles are freed;
// 10. every system's FrameEnd (the preferences store commits the frame's writes here).
// Objects created during a frame get Awake and OnEnable at once and join the walks from the
// next frame on. Scene loads requested during a frame take effect at step 1 of the next.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Scene.h"

namespace engine {

// A subsystem's hooks into the frame. Each is called for every loaded scene (the active one,
// then the surviving one), except Render, called once with the active scene.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Step 3, after FixedUpdate; `dt` is the fixed step.
    virtual void FixedStep(Scene& scene, float dt) { (void)scene, (void)dt; }
    // Step 7; `dt` is the scaled frame delta.
    virtual void Animate(Scene& scene, float dt) { (void)scene, (void)dt; }
    // Step 8.
    virtual void Render(Scene& scene) { (void)scene; }
    // Step 10, once per frame.
    virtual void FrameEnd() {}
    // A scene is about to go (a load, or teardown): its objects are destroyed already and its
    // extensions are about to be.
    virtual void SceneUnloading(Scene& scene) { (void)scene; }
    // The program's focus and pause changes, after the behaviours have had theirs.
    virtual void ApplicationFocus(bool hasFocus) { (void)hasFocus; }
    virtual void ApplicationPause(bool paused) { (void)paused; }
};

class Engine {
public:
    // Makes the current engine with an empty start-up scene ("Untitled", index -1). Resets time
    // and the time scale and reseeds Random with 0. Aborts if another Engine is alive.
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine, or null.
    static Engine* Current();

    // The delta that Step() uses (headless runs repeat exactly); default 1/60 s.
    void SetFrameDelta(float seconds);
    float frameDelta() const;
    // Runs one frame with the fixed frame delta.
    void Step();
    // Runs one frame that took `realDelta` seconds (negative values count as 0).
    void Step(float realDelta);
    void RunFrames(int count);

    // Requests build-list scene 0, as LoadScene(0).
    void LoadFirstScene();
    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }
    // Deliver OnApplicationFocus / OnApplicationPause to every active-and-enabled overrider.
    void SetApplicationFocus(bool hasFocus);
    void SetApplicationPause(bool paused);

    // Systems are not owned; they are called in the order added.
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    // For the physics subsystem: a call made after this fixed step's system steps (the trigger
    // and collision messages of the step), in the order queued.
    void QueueContactCall(std::function<void()> call);

    Scene& ActiveScene();
    // The scene of objects that survive scene loads.
    Scene& PersistentScene();
    // The active scene, then the surviving one.
    std::array<Scene*, 2> LoadedScenes();

    // The engine's own state (its .cpp files only).
    struct Impl;
    Impl& impl() { return *state; }

private:
    std::unique_ptr<Impl> state;
    bool quitRequested = false;
};

}  // namespace engine
