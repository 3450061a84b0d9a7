// Particle systems as the game uses them headless: playing, emitting at a rate and in bursts,
// stopping, particles that die after their lifetime, and a pause of the game holding them.
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "support/SceneFixture.h"

using engine::ParticleSystem;
using engine::ParticleSystemStopBehavior;
using engine::Ref;
using engine::Vector3;

namespace {

class ParticleSystemTest : public SceneFixture {
protected:
    // A system on an inactive object, so that the test sets it up before it plays on awake.
    Ref<ParticleSystem> MakeSystem(const char* name) {
        Ref<engine::GameObject> object = MakeObject(name);
        object->SetActive(false);
        return object->AddComponent<ParticleSystem>();
    }
};

TEST_F(ParticleSystemTest, ALoopingSystemEmitsAtItsRateUntilStoppedAndItsParticlesThenDieOut) {
    Ref<ParticleSystem> smoke = MakeSystem("smokeParticles");
    smoke->rateOverTime = 30.0f;
    smoke->startLifetime = 0.5f;
    smoke->duration = 0.4f;  // cycles wrap within the second
    smoke->gameObject()->SetActive(true);
    EXPECT_TRUE(smoke->isPlaying());
    StepSeconds(0.25f);
    EXPECT_EQ(smoke->particleCount(), 7);  // floor(30 x 0.25)
    StepSeconds(1.0f);
    EXPECT_NEAR(smoke->particleCount(), 15, 1);  // rate x lifetime, as old ones die
    EXPECT_TRUE(smoke->isEmitting());

    smoke->Stop();
    EXPECT_FALSE(smoke->isPlaying());
    EXPECT_FALSE(smoke->isEmitting());
    EXPECT_FALSE(smoke->isStopped());  // its particles are still out
    const int left = smoke->particleCount();
    Step();
    EXPECT_LE(smoke->particleCount(), left);
    StepSeconds(0.5f);
    EXPECT_EQ(smoke->particleCount(), 0);
    EXPECT_TRUE(smoke->isStopped());
}

TEST_F(ParticleSystemTest, ABurstOfSparksPlaysOnceAtTheImpactPointAndEndsByItself) {
    Ref<ParticleSystem> sparks = MakeSystem("hitSpark");
    sparks->loop = false;
    sparks->playOnAwake = false;
    sparks->duration = 0.5f;
    sparks->rateOverTime = 0.0f;
    sparks->startLifetime = 0.3f;
    sparks->startSpeed = 4.0f;
    sparks->bursts = {{0.0f, 25}};
    sparks->gameObject()->SetActive(true);
    Step();
    EXPECT_FALSE(sparks->isPlaying());
    EXPECT_EQ(sparks->particleCount(), 0);

    const Vector3 impact(3, 1, -2);
    sparks->transform()->SetPosition(impact);
    sparks->Play();
    Step();
    EXPECT_EQ(sparks->particleCount(), 25);
    sparks->Play();  // already playing: no second burst
    Step();
    ASSERT_EQ(sparks->particleCount(), 25);
    for (const engine::Particle& p : sparks->particles()) {
        EXPECT_NEAR((p.position - impact).magnitude(), 4.0f / 60.0f, 1e-3f);  // flying outwards
        EXPECT_GT(p.velocity.z, 0.0f);  // within the cone around the object's forward axis
    }
    StepSeconds(0.3f);
    EXPECT_EQ(sparks->particleCount(), 0);
    EXPECT_TRUE(sparks->isPlaying());  // until its cycle has run out
    StepSeconds(0.2f);
    EXPECT_FALSE(sparks->isPlaying());
    EXPECT_TRUE(sparks->isStopped());

    // Played again, it bursts again, the same way.
    sparks->Play();
    Step();
    EXPECT_EQ(sparks->particleCount(), 25);
}

TEST_F(ParticleSystemTest, ThePausedGameHoldsParticlesAndHidingTheObjectClearsThem) {
    Ref<ParticleSystem> money = MakeSystem("moneyParticles");
    money->rateOverTime = 0.0f;
    money->maxParticles = 10;
    money->gameObject()->SetActive(true);
    money->Emit(50);
    EXPECT_EQ(money->particleCount(), 10);
    Step();
    const Vector3 before = money->particles().front().position;
    engine::Time::SetTimeScale(0.0f);
    Step(30);
    EXPECT_TRUE(money->particles().front().position == before);
    engine::Time::SetTimeScale(1.0f);

    money->gameObject()->SetActive(false);
    EXPECT_EQ(money->particleCount(), 0);
    EXPECT_FALSE(money->isPlaying());
    money->Play();
    EXPECT_FALSE(money->isPlaying());
    EXPECT_TRUE(log.Contains("ParticleSystem 'moneyParticles': Play on an inactive system"));
    money->gameObject()->SetActive(true);  // plays on awake again
    EXPECT_TRUE(money->isPlaying());
}

}  // namespace
