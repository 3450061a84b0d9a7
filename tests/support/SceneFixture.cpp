// The scene fixture's engine set-up and stepping.
#include "SceneFixture.h"

#include <cmath>

SceneFixture::SceneFixture() : engine(std::make_unique<engine::Engine>()) {
    engine->SetFrameDelta(1.0f / 60.0f);
}

SceneFixture::~SceneFixture() = default;

// Leaves engine null, so Step, MakeObject and scene must not be used afterwards.
void SceneFixture::TearDown() { engine.reset(); }

void SceneFixture::Step(int frames) { engine->RunFrames(frames); }

void SceneFixture::StepSeconds(float seconds) {
    // The microsecond taken off absorbs rounding in the summed frame times, so one second takes 60
    // frames and not a 61st.
    const double end = engine::Time::unscaledTimeAsDouble() + seconds - 1e-6;
    while (engine::Time::unscaledTimeAsDouble() < end) engine->Step();
}

engine::Ref<engine::GameObject> SceneFixture::MakeObject(const std::string& name,
                                                         engine::Transform* parent) {
    return engine::GameObject::Create(name, parent);
}
