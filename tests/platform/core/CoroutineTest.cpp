// Timed sequences and delayed calls by name: what a pause holds, and when a sequence ends.
#include <gtest/gtest.h>

#include "platform/core/Coroutine.h"
#include "support/SceneFixture.h"

namespace {

using engine::Coroutine;
using engine::CoroutineHandle;
using engine::Ref;

// Sets a flag when the sequence's frame goes, however the sequence ended.
struct FrameGuard {
    // Points into the Waiter, so that object has to outlive the frame of its own sequence.
    bool* freed;
    ~FrameGuard() { *freed = true; }
};

class Waiter : public engine::Behaviour {
  public:
    int ticks = 0;
    bool scaledDone = false;
    bool realtimeDone = false;
    bool fadedOut = false;
    bool frameFreed = false;

    Coroutine Tick() {
        // Lives in the coroutine's frame, so it is destroyed with the frame even while the loop is
        // suspended. The loop never ends by itself, so the flag can be set only by an ending from
        // outside.
        FrameGuard guard{&frameFreed};
        for (;;) {
            // Waits before counting, so the start adds no tick and two steps give two ticks.
            co_await engine::NextFrame();
            ++ticks;
        }
    }
    Coroutine Scaled(float seconds) {
        co_await engine::WaitForSeconds(seconds);
        scaledDone = true;
    }
    Coroutine Realtime(float seconds) {
        co_await engine::WaitForSecondsRealtime(seconds);
        realtimeDone = true;
    }
    Coroutine Outer() {
        // The outer sequence stays suspended until the inner one has run to its end.
        co_await Scaled(0.1f);
        ++ticks;  // only once the inner sequence is over
    }
};

class CoroutineTest : public SceneFixture {
  protected:
    Ref<Waiter> MakeWaiter() { return MakeObject("Waiter")->AddComponent<Waiter>(); }
};

TEST_F(CoroutineTest, APauseHoldsScaledWaitsAndDelayedCallsButNotUnscaledWaits) {
    Ref<Waiter> w = MakeWaiter();
    w->RegisterInvoke("FadeOut", [&] { w->fadedOut = true; });
    w->StartCoroutine(w->Scaled(0.5f));
    w->StartCoroutine(w->Realtime(0.5f));
    w->Invoke("FadeOut", 0.5f);
    engine::Time::SetTimeScale(0.0f);
    // At scale 0 these frames add one second of real time and none of game time, so only the
    // real-time wait of 0.5 s can finish.
    StepSeconds(1.0f);
    EXPECT_TRUE(w->realtimeDone);
    EXPECT_FALSE(w->scaledDone);
    EXPECT_FALSE(w->fadedOut);
    EXPECT_TRUE(w->IsInvoking("FadeOut"));
    engine::Time::SetTimeScale(1.0f);
    // The scaled wait and the delayed call still have their full 0.5 s to go. After 0.45 s they
    // are pending, and after 0.55 s both are done.
    StepSeconds(0.45f);
    EXPECT_FALSE(w->scaledDone) << "the paused second did not count";
    StepSeconds(0.1f);
    EXPECT_TRUE(w->scaledDone);
    EXPECT_TRUE(w->fadedOut);
    EXPECT_FALSE(w->IsInvoking());
}

TEST_F(CoroutineTest, ASequenceEndsWithItsObjectsDestructionOrDeactivation) {
    struct Case {
        const char* what;
        std::function<void(Waiter&, CoroutineHandle)> act;
        bool keepsRunning;
        int ticksAtEnd;  // a destroy waits for the end of the frame, so it ticks once more
    };
    // The tick counts follow from two steps before the act and three after. An immediate end
    // leaves 2, a destroy leaves 3, and a disabled behaviour keeps going to 2 + 3 = 5.
    const Case cases[] = {
        {"object destroyed", [](Waiter& w, CoroutineHandle) { engine::Destroy(w.gameObject()); },
         false, 3},
        {"object made inactive",
         [](Waiter& w, CoroutineHandle) { w.gameObject()->SetActive(false); }, false, 2},
        {"parent made inactive",
         [](Waiter& w, CoroutineHandle) {
             // Just the parent is switched off; the child becomes inactive through it, and that
             // alone must end the sequence.
             w.transform()->parent()->gameObject()->SetActive(false);
         },
         false, 2},
        {"stopped by handle", [](Waiter& w, CoroutineHandle h) { w.StopCoroutine(h); }, false, 2},
        {"all stopped", [](Waiter& w, CoroutineHandle) { w.StopAllCoroutines(); }, false, 2},
        {"behaviour disabled", [](Waiter& w, CoroutineHandle) { w.SetEnabled(false); }, true, 5},
    };
    for (const Case& c : cases) {
        Ref<engine::GameObject> parent = MakeObject("Parent");
        Ref<Waiter> w = MakeObject("Waiter", parent->transform())->AddComponent<Waiter>();
        const CoroutineHandle h = w->StartCoroutine(w->Tick());
        Step(2);
        ASSERT_EQ(w->ticks, 2) << c.what;
        c.act(*w, h);
        Step(3);
        EXPECT_EQ(h.IsRunning(), c.keepsRunning) << c.what;
        EXPECT_EQ(w->ticks, c.ticksAtEnd) << c.what;
        EXPECT_EQ(w->frameFreed, !c.keepsRunning) << c.what << ": the sequence's frame is freed";
        // Switches both objects back on, to show that activation does not revive a sequence that
        // has ended.
        w->gameObject()->SetActive(true);
        parent->SetActive(true);
        Step(2);
        // The disabled behaviour was never enabled again, yet its sequence goes from 5 to 7.
        EXPECT_EQ(w->ticks, c.ticksAtEnd + (c.keepsRunning ? 2 : 0))
            << c.what << ": an ended sequence stays ended";
        engine::Destroy(parent);
        // Lets the destroy take effect before the next case builds its objects.
        Step();
    }
}

TEST_F(CoroutineTest, AnInactiveObjectCannotStartASequence) {
    Ref<Waiter> w = MakeWaiter();
    w->gameObject()->SetActive(false);
    const CoroutineHandle h = w->StartCoroutine(w->Tick());
    // The refused start gives an empty handle, on which IsRunning may still be called and answers
    // false.
    EXPECT_FALSE(h);
    EXPECT_TRUE(log.Contains("\"Waiter\" is inactive"));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(CoroutineTest, WaitingOnAnInnerSequenceResumesWhenItEnds) {
    Ref<Waiter> w = MakeWaiter();
    w->StartCoroutine(w->Outer());
    // The inner wait is 0.1 s: at 0.05 s neither sequence has moved on, and by 0.15 s both have.
    StepSeconds(0.05f);
    EXPECT_EQ(w->ticks, 0);
    StepSeconds(0.1f);
    EXPECT_TRUE(w->scaledDone);
    EXPECT_EQ(w->ticks, 1);
}

TEST_F(CoroutineTest, ADelayedCallNeedsARegisteredName) {
    Ref<Waiter> w = MakeWaiter();
    w->Invoke("Missing", 0.1f);
    EXPECT_TRUE(log.Contains("\"Waiter\" has no operation named \"Missing\""));
    // The unknown name is logged at the call, and nothing is left pending.
    EXPECT_FALSE(w->IsInvoking());
}

TEST_F(CoroutineTest, CancelledAndOrphanedDelayedCallsNeverRun) {
    Ref<Waiter> w = MakeWaiter();
    int calls = 0;
    w->RegisterInvoke("Count", [&] { ++calls; });
    w->InvokeRepeating("Count", 0.1f, 0.1f);
    // Calls fall due at 0.1, 0.2 and 0.3 s. Stopping midway between two of them keeps the count at
    // 3 even if frames do not land exactly on those times.
    StepSeconds(0.35f);
    EXPECT_EQ(calls, 3);
    w->CancelInvoke("Count");
    StepSeconds(0.3f);
    EXPECT_EQ(calls, 3);
    w->Invoke("Count", 0.1f);
    // The owner is destroyed with a call still pending. The counter is a local of the test, so a
    // call that ran anyway would still be counted.
    engine::Destroy(w->gameObject());
    StepSeconds(0.3f);
    EXPECT_EQ(calls, 3) << "the owner went before the call was due";
}

}  // namespace
