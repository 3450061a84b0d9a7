// The frame loop: the order of the callbacks within one frame, objects that join mid-frame,
// fixed steps and destruction at the end of the frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "Journal.h"
#include "platform/core/Engine.h"
#include "support/SceneFixture.h"

namespace {

using engine::Coroutine;
using engine::Ref;

// A recorder that also runs a timed sequence and a repeating delayed call, noting each turn.
class Sequenced : public Recorder {
  public:
    // The base call writes the "Awake" line, which this override would otherwise drop from the
    // journal. The repeating call and the sequence are both set up here, so they exist before the
    // first frame.
    void Awake() override {
        Recorder::Awake();
        RegisterInvoke("Ping", [this] { Note("Invoke"); });
        // Zero delay and zero interval bring the call round once per frame, which is the single
        // "Invoke" line the expected journals hold.
        InvokeRepeating("Ping", 0.0f, 0.0f);
        StartCoroutine(EveryFrame());
    }

  private:
    Coroutine EveryFrame() {
        for (;;) {
            // Waiting before the note means that starting the sequence writes nothing, so creation
            // leaves only "Awake" and "OnEnable". The wait also hands control back on each turn of
            // a loop that has no end.
            co_await engine::NextFrame();
            Note("Sequence");
        }
    }
};

// Runs a test's code inside its per-frame callback; writes nothing itself.
class Hook : public engine::Behaviour {
  public:
    std::function<void()> onUpdate;
    void Update() override {
        // Calling an empty std::function throws, so a hook whose callback is unset or already
        // cleared has to skip the call.
        if (onUpdate) onUpdate();
    }
};

class EngineTest : public SceneFixture {
  protected:
    EngineTest() {
        Recorder::sink = &journal;
        // One fixed step in every frame keeps each frame's journal the same shape.
        engine->SetFrameDelta(0.02f);
        engine->AddSystem(&system);
    }
    // The journal dies with this class, before the base fixture's members do. With the sink
    // cleared, a Recorder called during that later teardown writes nothing instead of reaching a
    // dead vector.
    ~EngineTest() override { Recorder::sink = nullptr; }

    // The lines written during the next frame.
    Journal NextFrame() {
        // Lines from object creation or earlier frames go first. The result is a copy, so lines
        // written later do not change a frame already taken.
        journal.clear();
        Step();
        return journal;
    }

    // A fresh engine: the clock and its fixed-step accumulator start from zero.
    void Restart() {
        // The old engine must be gone before the new one is built; assigning alone would construct
        // the second while the first still lived. The frame delta from the constructor is not set
        // again, so a caller has to choose its own.
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        engine->AddSystem(&system);
    }

    Journal journal;
    RecordingSystem system{journal};
};

TEST_F(EngineTest, OneFrameRunsTheCallbacksInTheFixedOrder) {
    Ref<Sequenced> a = MakeObject("A")->AddComponent<Sequenced>();
    EXPECT_EQ(journal, (Journal{"A:Awake", "A:OnEnable"})) << "on creation, at once";
    // The contact is queued from inside the fixed step, yet its line must come after the system's
    // and before Update.
    system.onFixedStep = [&] { engine->QueueContactCall([&] { a->Note("Contact"); }); };

    EXPECT_EQ(NextFrame(), (Journal{"A:Start", "A:FixedUpdate", "system:FixedStep", "A:Contact",
                                    "A:Update", "A:Sequence", "A:Invoke", "A:LateUpdate",
                                    "system:Animate", "system:Render"}));
    // Without this the second frame would queue another contact and gain an "A:Contact" line.
    system.onFixedStep = nullptr;
    EXPECT_EQ(NextFrame(), (Journal{"A:FixedUpdate", "system:FixedStep", "A:Update", "A:Sequence",
                                    "A:Invoke", "A:LateUpdate", "system:Animate", "system:Render"}))
        << "Start only once";
}

TEST_F(EngineTest, AnObjectMadeMidFrameStartsBeforeItsFirstUpdateNextFrame) {
    Ref<Hook> spawner = MakeObject("Spawner")->AddComponent<Hook>();
    spawner->onUpdate = [&] {
        MakeObject("B")->AddComponent<Recorder>();
        // The hook spawns once only; left set, it would make another B in the second frame and
        // spoil that journal.
        spawner->onUpdate = nullptr;
    };
    EXPECT_EQ(NextFrame(), (Journal{"system:FixedStep", "B:Awake", "B:OnEnable", "system:Animate",
                                    "system:Render"}))
        << "created in Update: on-creation at once, no per-frame callback this frame";
    EXPECT_EQ(NextFrame(), (Journal{"B:Start", "B:FixedUpdate", "system:FixedStep", "B:Update",
                                    "B:LateUpdate", "system:Animate", "system:Render"}));
}

TEST_F(EngineTest, AnInactiveObjectWakesAndStartsOnlyOnceShown) {
    Ref<engine::GameObject> go = MakeObject("C");
    go->SetActive(false);
    // Adding to an inactive object holds back even Awake, so the next frame shows the system's
    // lines alone.
    go->AddComponent<Recorder>();
    EXPECT_EQ(NextFrame(), (Journal{"system:FixedStep", "system:Animate", "system:Render"}));
    go->SetActive(true);
    // Activation delivers its callbacks at once, with no frame in between; only Start waits for
    // the next frame.
    EXPECT_EQ(journal.back(), "C:OnEnable");
    EXPECT_EQ(NextFrame().front(), "C:Start");
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Ref<Sequenced> a = MakeObject("A")->AddComponent<Sequenced>();
    // This frame uses up Start, so the journal compared below holds only the recurring lines and
    // the destruction.
    Step();
    system.onFixedStep = [&] {
        engine::Destroy(a->gameObject());
        EXPECT_TRUE(a) << "still live for the rest of the frame";
    };
    EXPECT_EQ(NextFrame(), (Journal{"A:FixedUpdate", "system:FixedStep", "A:Update", "A:Sequence",
                                    "A:Invoke", "A:LateUpdate", "system:Animate", "system:Render",
                                    "A:OnDisable", "A:OnDestroy"}));
    EXPECT_FALSE(a);
    // The callback would run again in the next frame, where its check that `a` is live must fail.
    system.onFixedStep = nullptr;
    EXPECT_EQ(NextFrame(), (Journal{"system:FixedStep", "system:Animate", "system:Render"}))
        << "neither callbacks, nor its sequence, nor its delayed call";
}

// The preferences store commits a frame's writes in FrameEnd: it must see what the frame's
// destruction wrote too.
class FrameEndNote : public engine::EngineSystem {
  public:
    explicit FrameEndNote(Journal& j) : journal(j) {}
    void FrameEnd() override { journal.push_back("system:FrameEnd"); }
    Journal& journal;
};

TEST_F(EngineTest, FrameEndComesLastAfterTheFramesDestruction) {
    Ref<Recorder> a = MakeObject("A")->AddComponent<Recorder>();
    Step();
    FrameEndNote last(journal);
    engine->AddSystem(&last);
    engine::Destroy(a->gameObject());
    Journal frame = NextFrame();
    // The engine was given a pointer to a local, so it has to let go before the test returns.
    // Doing it ahead of the ASSERT matters, because a failed ASSERT leaves the function at once.
    engine->RemoveSystem(&last);
    ASSERT_GE(frame.size(), 2u);
    EXPECT_EQ(frame.back(), "system:FrameEnd");
    EXPECT_EQ(frame[frame.size() - 2], "A:OnDestroy");
    // The hook takes no scene: it must run once per frame, not once for the active scene and again
    // for the surviving one.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "system:FrameEnd"), 1);
}

TEST_F(EngineTest, ADestroyedParentTakesItsChildrenDisablingAllBeforeDestroyingAny) {
    Ref<engine::GameObject> parent = MakeObject("P");
    parent->AddComponent<Recorder>();
    Ref<engine::GameObject> child = MakeObject("K", parent->transform());
    child->AddComponent<Recorder>();
    engine::Destroy(parent);
    const Journal frame = NextFrame();
    // Start and the update lines come earlier in this same frame, so only the last four lines are
    // compared. Parent comes before child in both passes.
    const Journal tail(frame.end() - 4, frame.end());
    EXPECT_EQ(tail, (Journal{"P:OnDisable", "K:OnDisable", "P:OnDestroy", "K:OnDestroy"}));
    EXPECT_FALSE(child);
}

TEST_F(EngineTest, ADelayedDestroyWaitsForItsScaledTime) {
    Ref<engine::GameObject> go = MakeObject("D");
    // The delay falls between two frame ends, so rounding cannot decide the outcome: four frames
    // reach 0.08 s and the fifth reaches 0.10 s. The ten paused frames add nothing; counted in
    // unscaled time they would have brought the clock to 0.28 s.
    engine::Destroy(go, 0.09f);
    Step(4);  // 0.08 s
    EXPECT_TRUE(go);
    engine::Time::SetTimeScale(0.0f);
    Step(10);
    EXPECT_TRUE(go) << "a pause holds it";
    engine::Time::SetTimeScale(1.0f);
    Step(1);
    EXPECT_FALSE(go);
}

TEST_F(EngineTest, DestroyingAComponentLeavesItsObject) {
    Ref<engine::GameObject> go = MakeObject("E");
    Ref<Recorder> r = go->AddComponent<Recorder>();
    engine::Destroy(r);
    Step();
    EXPECT_FALSE(r);
    EXPECT_TRUE(go);
    EXPECT_FALSE(go->GetComponent<Recorder>());
    EXPECT_EQ(journal.back(), "E:OnDestroy");
    EXPECT_EQ(NextFrame(), (Journal{"system:FixedStep", "system:Animate", "system:Render"}))
        << "no callbacks after its destruction";
}

// A long frame is cut to 1/3 s of game time, so it runs 16 fixed steps of 0.02 s, not 50.
TEST_F(EngineTest, FixedStepsFollowTheCappedScaledDelta) {
    struct Case {
        float frame;
        int frames;
        float scale;
        int steps;
    };
    // Three frames of 1/60 s make 0.05 s: two steps, with 0.01 s left over. Ten frames of 0.02 s
    // at half scale make 0.1 s, hence five steps, and at scale zero no game time passes.
    const Case cases[] = {{1.0f / 60.0f, 3, 1.0f, 2},
                          {0.02f, 5, 1.0f, 5},
                          {1.0f, 1, 1.0f, 16},
                          {0.02f, 10, 0.5f, 5},
                          {0.02f, 10, 0.0f, 0}};
    for (const Case& c : cases) {
        // Leftover time would otherwise leak between cases: the 0.01 s from the first would lift
        // the third from 0.333 s to 0.343 s, giving 17 steps instead of 16. Recorders from earlier
        // cases would be counted too.
        Restart();
        Ref<engine::GameObject> go = MakeObject("F");
        go->AddComponent<Recorder>();
        engine->SetFrameDelta(c.frame);
        engine::Time::SetTimeScale(c.scale);
        journal.clear();
        Step(c.frames);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "F:FixedUpdate"), c.steps)
            << "frame " << c.frame << " x" << c.frames << " at scale " << c.scale;
    }
}

TEST_F(EngineTest, OnlyOverridersOfACallbackAreWalkedForIt) {
    struct UpdateOnly : engine::Behaviour {
        // Declaring the override is what counts, even with an empty body.
        void Update() override {}
    };
    Ref<UpdateOnly> u = MakeObject("U")->AddComponent<UpdateOnly>();
    EXPECT_TRUE(u->Overrides(engine::Callback::Update));
    EXPECT_FALSE(u->Overrides(engine::Callback::LateUpdate));
    EXPECT_FALSE(u->Overrides(engine::Callback::FixedUpdate));
    Ref<Recorder> r = MakeObject("R")->AddComponent<Recorder>();
    EXPECT_TRUE(r->Overrides(engine::Callback::TriggerEnter));
    EXPECT_FALSE(r->Overrides(engine::Callback::CollisionEnter));
}

}  // namespace
