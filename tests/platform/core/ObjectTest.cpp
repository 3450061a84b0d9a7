// Handles: a destroyed object counts as none, calls through its handle stay harmless, and the
// memory lives as long as a handle does, even past the engine.
#include <gtest/gtest.h>

#include "platform/core/Object.h"
#include "support/SceneFixture.h"

namespace {

using engine::Ref;

class Counter : public engine::Behaviour {
  public:
    int hits = 0;
    void Hit() { ++hits; }
    engine::Coroutine Forever() {
        for (;;) co_await engine::NextFrame();
    }
};

class ObjectTest : public SceneFixture {
  protected:
    // A counter whose object has been destroyed (the frame is over).
    Ref<Counter> DestroyedCounter() {
        Ref<Counter> c = MakeObject("Gone")->AddComponent<Counter>();
        engine::Destroy(c->gameObject());
        Step();
        return c;
    }
};

TEST_F(ObjectTest, ADestroyedObjectsHandlesCountAsNone) {
    Ref<Counter> c = DestroyedCounter();
    Ref<engine::GameObject> go = c->gameObject();
    for (bool live : {bool(c), bool(go), c != nullptr, go != nullptr}) EXPECT_FALSE(live);
    EXPECT_TRUE(c == nullptr);
    EXPECT_NE(c.Get(), nullptr) << "the memory is still there";
    EXPECT_TRUE(c->IsDestroyed());
}

TEST_F(ObjectTest, CallsThroughADestroyedHandleAreHarmless) {
    Ref<Counter> c = DestroyedCounter();
    Step(3);  // frees would have happened by now if the handle did not hold the memory
    c->Hit();
    EXPECT_EQ(c->hits, 1);
    EXPECT_EQ(c->name(), "Gone");
    EXPECT_FALSE(c->StartCoroutine(c->Forever()));
    c->Invoke("Nothing", 0.0f);
    c->gameObject()->SetActive(true);
    c->transform()->SetPosition({1, 2, 3});
    EXPECT_FALSE(c->GetComponent<Counter>());
    EXPECT_FALSE(c->gameObject()->AddComponent<Counter>()) << "an add to a destroyed object";
    engine::Destroy(c);
    Step(2);
    EXPECT_FALSE(engine::FindObjectOfType<Counter>(true));
}

TEST_F(ObjectTest, HandlesCompareByIdentityAndCast) {
    Ref<engine::GameObject> go = MakeObject("One");
    Ref<Counter> c = go->AddComponent<Counter>();
    Ref<engine::Behaviour> asBehaviour = c;
    EXPECT_TRUE(asBehaviour == c);
    EXPECT_TRUE(engine::RefCast<Counter>(asBehaviour) == c);
    EXPECT_FALSE(engine::RefCast<engine::Transform>(asBehaviour));
    EXPECT_FALSE(Ref<Counter>() == c);
    EXPECT_NE(c->GetInstanceID(), go->GetInstanceID());
}

TEST_F(ObjectTest, AHandleThatOutlivesTheEngineReadsAsNoneAndDropsSafely) {
    Ref<Counter> kept = MakeObject("Kept")->AddComponent<Counter>();
    Ref<Counter> copy = kept;
    engine.reset();
    EXPECT_FALSE(kept);
    EXPECT_EQ(kept.Get(), nullptr);
    kept = copy;  // copying and dropping stale handles touch nothing
    copy = nullptr;
    EXPECT_FALSE(kept);
}

}  // namespace
