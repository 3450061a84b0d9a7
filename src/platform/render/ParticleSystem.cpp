// Particle emission and motion, advanced each frame with the behaviours' per-frame callbacks.
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

const Vector3 kGravity{0.0f, -9.81f, 0.0f};
// A shorter cycle would wrap many times a frame without looking any different.
constexpr float kShortestCycle = 0.05f;

}  // namespace

void ParticleSystem::Play() {
    if (!isActiveAndEnabled()) {
        Log::Write("ParticleSystem '" + gameObject()->name() +
                   "': Play on an inactive system is ignored");
        return;
    }
    paused = false;
    if (playing) return;
    playing = true;
    cycleDone = false;
    cycleTime = 0.0f;
    emittedByRate = 0.0;
    generator = randomSeed != 0 ? randomSeed : 1u;  // xorshift never leaves 0
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    playing = false;
    paused = false;
    cycleDone = true;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) live.clear();
}

void ParticleSystem::Pause() {
    if (playing || !live.empty()) paused = true;
}

void ParticleSystem::Clear() { live.clear(); }

void ParticleSystem::Emit(int count) {
    const int room = maxParticles - static_cast<int>(live.size());
    for (int i = 0; i < std::min(count, room); ++i) EmitOne();
}

void ParticleSystem::Update() {
    Advance(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::OnComponentEnable() {
    Listed::OnComponentEnable();
    if (playOnAwake) Play();
}

void ParticleSystem::OnComponentDisable() {
    Listed::OnComponentDisable();
    Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Advance(float dt) {
    if (paused || dt <= 0.0f) return;
    MoveParticles(dt);
    const float length = std::max(duration, kShortestCycle);
    float remaining = dt;
    while (playing && !cycleDone && remaining > 0.0f) {
        const float to = cycleTime + remaining;
        if (to < length) {
            EmitDue(cycleTime, to);
            cycleTime = to;
            break;
        }
        EmitDue(cycleTime, length);
        remaining = to - length;
        if (!loop) {
            cycleTime = length;
            cycleDone = true;
            break;
        }
        cycleTime = 0.0f;
        emittedByRate = 0.0;
    }
    if (playing && cycleDone && live.empty()) playing = false;
}

// Emits what falls due in [from, to) seconds of the cycle. The rate counts from the cycle's
// start, so frame-sized steps add up to exactly rate x time.
void ParticleSystem::EmitDue(float from, float to) {
    for (const ParticleBurst& burst : bursts) {
        if (burst.time >= from && burst.time < to) Emit(burst.count);
    }
    const double due = std::floor(static_cast<double>(std::max(0.0f, rateOverTime)) * to + 1e-4);
    const int count = static_cast<int>(due - emittedByRate);
    if (count > 0) Emit(count);
    emittedByRate = std::max(emittedByRate, due);
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(live.size()) >= maxParticles) return;
    Particle p;
    p.position = transform()->position();
    p.velocity = ConeDirection() * startSpeed;
    p.lifetime = startLifetime;
    p.size = startSize;
    p.color = startColor;
    live.push_back(p);
}

// Ages and moves every particle, then drops the dead (keeping the order of the rest) if any
// died: on most frames none does, and the plain loop is the whole cost.
void ParticleSystem::MoveParticles(float dt) {
    const Vector3 pull = kGravity * (gravityModifier * dt);
    bool died = false;
    for (Particle& p : live) {
        p.age += dt;
        died = died || p.age >= p.lifetime;
        p.velocity = p.velocity + pull;
        p.position = p.position + p.velocity * dt;
    }
    if (died) std::erase_if(live, [](const Particle& p) { return p.age >= p.lifetime; });
}

float ParticleSystem::NextUnit() {
    generator ^= generator << 13;
    generator ^= generator >> 17;
    generator ^= generator << 5;
    return static_cast<float>(generator >> 8) / static_cast<float>(1u << 24);
}

Vector3 ParticleSystem::ConeDirection() {
    const float polar = Mathf::Clamp(coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad * NextUnit();
    const float azimuth = 2.0f * Mathf::PI * NextUnit();
    const Vector3 local(std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth),
                        std::cos(polar));
    return transform()->rotation() * local;
}

}  // namespace engine
