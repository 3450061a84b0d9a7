// Particle systems: sparks, smoke and money effects. The system emits particles from its object
// in a cone around the object's forward axis, at a steady rate and in bursts, and moves them each
// frame in world space; the renderer draws particles() later. Headless runs keep the same state,
// so a test can read what is playing and how many particles live.
//
// Each system draws its particles' spread from its own generator, seeded from `randomSeed` at
// every Play from the start, so an effect never shifts the game's random draws and a run repeats.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/LiveList.h"
#include "platform/core/Color.h"
#include "platform/core/Vector.h"

namespace engine {

// A number of particles emitted at once, `time` seconds into each cycle of the system.
struct ParticleBurst {
    float time = 0.0f;
    int count = 30;
};

struct Particle {
    Vector3 position;  // world space
    Vector3 velocity;  // world units per second
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color color = Color::white();
};

enum class ParticleSystemStopBehavior {
    StopEmitting,         // particles already out live their lifetime
    StopEmittingAndClear  // they vanish at once
};

// Live() lists every active and enabled system, in scene order.
class ParticleSystem : public Listed<ParticleSystem> {
public:
    // Seconds of one cycle; a looping system starts its next cycle at the end of one.
    float duration = 5.0f;
    bool loop = true;
    // Starts playing each time the system becomes active and enabled.
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white();
    // Emission stops while this many particles live.
    int maxParticles = 1000;
    // Multiplies the earth's gravity (9.81 downwards) acting on every particle.
    float gravityModifier = 0.0f;
    // Particles per second while emitting, and the bursts of each cycle.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    // Half-angle in degrees of the emission cone around the object's forward axis.
    float coneAngle = 25.0f;
    // Real frame time instead of scaled time, for effects that play while the game is paused.
    bool useUnscaledTime = false;
    std::uint32_t randomSeed = 1;

    // Starts emitting from the start of a cycle; a playing system goes on as it is. A paused
    // one resumes. An inactive or disabled system refuses with a log line.
    void Play();
    // Ends emission; by default the particles out live on until their lifetime ends.
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Holds emission and every particle where they are until Play.
    void Pause();
    // Removes every particle; emission goes on if playing.
    void Clear();
    // Emits `count` particles now (up to maxParticles), playing or not.
    void Emit(int count);

    // From Play until the system stops: by Stop, or for a system that does not loop once its
    // cycle has ended and its last particle has died. Pausing keeps it playing.
    bool isPlaying() const { return playing; }
    bool isPaused() const { return paused; }
    // Playing, not paused and within a cycle.
    bool isEmitting() const { return playing && !paused && !cycleDone; }
    // Neither playing nor showing a particle.
    bool isStopped() const { return !playing && live.empty(); }
    // Seconds into the current cycle.
    float time() const { return cycleTime; }
    int particleCount() const { return static_cast<int>(live.size()); }
    const std::vector<Particle>& particles() const { return live; }

    void Update() override;

protected:
    void OnComponentEnable() override;
    // Going inactive, disabled or destroyed stops the system and clears its particles.
    void OnComponentDisable() override;

private:
    void Advance(float dt);
    void EmitDue(float from, float to);
    void EmitOne();
    void MoveParticles(float dt);
    float NextUnit();
    Vector3 ConeDirection();

    std::vector<Particle> live;
    float cycleTime = 0.0f;
    double emittedByRate = 0.0;  // particles the rate has emitted this cycle
    std::uint32_t generator = 1;
    bool playing = false;
    bool paused = false;
    bool cycleDone = false;
};

}  // namespace engine
