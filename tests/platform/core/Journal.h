// A behaviour that writes each callback it receives into a shared journal, and a system that
// writes its frame hooks there too, so a test can compare one frame against the frame order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Core.h"

using Journal = std::vector<std::string>;

// Lines are "<object name>:<callback>", written to `sink` (set by the test's fixture).
class Recorder : public engine::Behaviour {
  public:
    static inline Journal* sink = nullptr;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnTriggerEnter(engine::Collider&) override { Note("TriggerEnter"); }
    void OnTriggerExit(engine::Collider&) override { Note("TriggerExit"); }

    void Note(const std::string& what) {
        if (sink) sink->push_back(name() + ":" + what);
    }
};

// Notes the engine's per-scene hooks for the active scene only (the surviving scene gets
// them too, which would only double every line).
class RecordingSystem : public engine::EngineSystem {
  public:
    explicit RecordingSystem(Journal& j) : journal(j) {}

    void FixedStep(engine::Scene& scene, float) override {
        if (!IsActive(scene)) return;
        journal.push_back("system:FixedStep");
        if (onFixedStep) onFixedStep();
    }
    void Animate(engine::Scene& scene, float) override {
        if (IsActive(scene)) journal.push_back("system:Animate");
    }
    void Render(engine::Scene&) override { journal.push_back("system:Render"); }

    // Runs inside each fixed step, after the system's line: where physics queues contacts.
    std::function<void()> onFixedStep;

  private:
    static bool IsActive(engine::Scene& scene) {
        return &scene == &engine::Engine::Current()->ActiveScene();
    }
    Journal& journal;
};
