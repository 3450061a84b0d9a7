// Handles: a destroyed object counts as none, calls through its handle stay harmless, and the
// memory lives as long as a handle does, even past the engine; destroyed objects that hold only
// each other are freed after a scene load.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/ui/ActionList.h"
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

// ---- destroyed objects that hold each other ----

// Counts its instances that are still in memory, and holds handles in each way a field can.
class Held : public engine::Behaviour {
  public:
    static inline int inMemory = 0;
    Held() { ++inMemory; }
    ~Held() override { --inMemory; }
    Ref<engine::Component> part;
    Ref<engine::GameObject> object;
    engine::RefVector<engine::Transform> children;
    engine::ActionList clicks;
    std::function<void()> capture;  // a handle in here is held from a place the engine cannot see
};

// How the objects of one scene hold each other.
struct Wiring {
    const char* name;
    void (*wire)(Held& parent, Held& child);
    bool parentHoldsChild;
    bool childHoldsParent;
};

void PrintTo(const Wiring& wiring, std::ostream* out) { *out << wiring.name; }

const Wiring kCycles[] = {
    {"a behaviour holding its own object's component",
     [](Held& parent, Held& child) { parent.part = parent.transform(), child.part = &child; }, false, false},
    {"a parent and child holding each other",
     [](Held& parent, Held& child) { parent.object = child.gameObject(), child.object = parent.gameObject(); },
     true, true},
    {"a list of its own transform and its child's",
     [](Held& parent, Held& child) { parent.children = {parent.transform(), child.transform()}; }, true, false},
    {"an action list aimed at its own object",
     [](Held& parent, Held& child) {
         parent.clicks.AddCall(parent.gameObject(), "Self", [] {});
         child.clicks.AddCall(parent.gameObject(), "Parent", [] {});
     },
     false, true},
};

// Every scene holds a parent and its child wired as `wiring` says.
class CycleFixture : public SceneFixture {
  protected:
    explicit CycleFixture(const Wiring& wiring) : wiring(wiring) {
        Held::inMemory = 0;
        for (const std::string& name : engine::SceneManager::BuildList()) {
            engine::SceneManager::RegisterScene(name, [this](engine::Scene&) { Build(); });
        }
    }
    ~CycleFixture() override {
        for (const std::string& name : engine::SceneManager::BuildList())
            engine::SceneManager::RegisterScene(name, {});
    }
    void Build() {
        Ref<engine::GameObject> parent = engine::GameObject::Create("Parent");
        Ref<engine::GameObject> child = engine::GameObject::Create("Child", parent->transform());
        lastParent = parent->AddComponent<Held>().Get();
        wiring.wire(*lastParent, *child->AddComponent<Held>());
    }
    // Loads a scene and runs the load's frame and one more.
    void Reload() {
        engine::SceneManager::LoadScene(load++ % 2);
        Step(2);
    }

    const Wiring& wiring;
    Held* lastParent = nullptr;
    int load = 0;
};

class DestroyedCycleTest : public CycleFixture, public ::testing::WithParamInterface<Wiring> {
  protected:
    DestroyedCycleTest() : CycleFixture(GetParam()) {}
};

TEST_P(DestroyedCycleTest, TheOldScenesObjectsAreFreedAfterEachLoad) {
    for (int i = 0; i < 5; ++i) {
        Reload();
        EXPECT_EQ(Held::inMemory, 2) << "after load " << i + 1 << ": only the new scene's pair is left";
    }
}

// The parent kept from outside keeps the child too where it holds it.
TEST_P(DestroyedCycleTest, AHandleFromOutsideKeepsWhatItsObjectHolds) {
    Reload();
    Ref<Held> kept = lastParent;
    const int keptCount = GetParam().parentHoldsChild ? 2 : 1;
    Reload();
    Reload();
    EXPECT_EQ(Held::inMemory, 2 + keptCount) << "what is kept and the new pair";
    EXPECT_FALSE(kept);
    EXPECT_EQ(kept->transform()->childCount(), 0) << "the memory is intact";
    kept = nullptr;
    Reload();
    EXPECT_EQ(Held::inMemory, 2);
}

INSTANTIATE_TEST_SUITE_P(Wirings, DestroyedCycleTest, ::testing::ValuesIn(kCycles),
                         [](const ::testing::TestParamInfo<Wiring>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// The parent holds its child only through a capture, a place the engine cannot see; the
// child holds the parent. Nothing may be freed: the capture's handle is real.
const Wiring kThroughACapture = {"a capture",
                                 [](Held& parent, Held& child) {
                                     parent.capture = [held = Ref<Held>(&child)] { (void)held; };
                                     child.object = parent.gameObject();
                                 },
                                 true, true};

class UnseenHandleTest : public CycleFixture {
  protected:
    UnseenHandleTest() : CycleFixture(kThroughACapture) {}
};

TEST_F(UnseenHandleTest, AHandleInACaptureKeepsItsTargetAndAllThatHolds) {
    Reload();
    Held* oldParent = lastParent;
    Reload();
    Reload();
    EXPECT_EQ(Held::inMemory, 6) << "both old pairs stay, each held through its capture";
    ASSERT_TRUE(oldParent->capture);
    oldParent->capture();  // reaches the child through the capture: under ASan, a free would show
}

}  // namespace
