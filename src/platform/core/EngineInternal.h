// The engine core's own state and private entry points, shared by its .cpp files only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

namespace engine::detail {

// The game clock behind Time.
struct Clock {
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double accumulator = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    int frameCount = 0;
    bool inFixedStep = false;
};
Clock& TheClock();

// Frees destroyed objects whose last handle has gone.
void FlushGraveyard();
// Frees every object left and makes every existing handle stale.
void PurgeAll();
// The builder registered for a build-list scene, or null.
const std::function<void(Scene&)>* SceneBuilder(int index);
// Destruction has taken effect: handles test false from now on.
void MarkDestroyed(Object& o);
// Lets go of the handles by which destroyed objects hold each other when nothing else holds
// them (a cycle, or a behaviour holding its own object), so that the graveyard frees them.
void ReleaseUnreachableDestroyed();

struct SequenceRecord {
    std::uint64_t id = 0;
    Ref<Behaviour> owner;
    Coroutine::Handle frame;
    std::uint32_t epoch = 0;
    bool running = false;
    bool finished = false;
};

// The timed sequences of the engine, in start order.
class Sequences {
public:
    CoroutineHandle Start(Behaviour& owner, Coroutine::Handle frame);
    void ResumeDue();
    void Stop(std::uint64_t id, const Behaviour& owner);
    bool IsRunning(std::uint64_t id) const;
    // Frees the frames of ended, stopped and orphaned sequences; a walk over every record, so
    // it runs only after something may have ended.
    void Sweep();
    void NoteEnded() { sweepNeeded = true; }
    void Clear();
    std::size_t size() const { return records.size(); }

private:
    bool Ended(const SequenceRecord& r) const;
    bool Due(Coroutine::promise_type& p) const;
    void Resume(SequenceRecord& r);

    std::vector<std::unique_ptr<SequenceRecord>> records;
    std::unordered_map<std::uint64_t, SequenceRecord*> byId;
    std::uint64_t nextId = 1;
    bool sweepNeeded = false;
};

struct InvokeEntry {
    Ref<Behaviour> owner;
    std::string name;
    double due = 0.0;
    float rate = 0.0f;
    bool repeating = false;
    bool cancelled = false;
};

// The per-frame walk lists, indexed by these.
enum Walk { WalkFixedUpdate, WalkUpdate, WalkLateUpdate, WalkFocus, WalkPause, WalkCount };

// Reaches the private parts of the core's classes.
struct EngineAccess {
    // Brings a component's enabled state in line with its object and switch: Awake the first
    // time the object is active, then OnEnable / OnDisable with their engine hooks.
    static void Refresh(Component& c);
    // Recomputes active-in-hierarchy for `go` and below, delivering the callbacks.
    static void RefreshTree(GameObject& go);
    // Sets activeInTree over the subtree; appends the objects whose state changed, in tree order.
    static void MarkTree(GameObject& go, std::vector<GameObject*>& changed);
    static void DestroyObjects(const std::vector<GameObject*>& roots);
    static void DestroyComponent(Component& c);
    static void MoveToScene(GameObject& root, Scene& to);
    static std::vector<Ref<GameObject>>& SceneObjects(Scene& s) { return s.allObjects; }
    // Ends every sequence `b` runs (their frames go at the next sweep).
    static void EndSequences(Behaviour& b);
    static void ClearAwaiting(Component& c) { c.awaitingAwake = false; }
    // Shows `visitor` every handle that the components of `o` (if a game object) hold.
    static void VisitOwnHandles(Object& o, HandleVisitor& visitor);
    static std::uint32_t SequenceEpoch(const Behaviour& b) { return b.sequenceEpoch; }
    static bool Started(const Behaviour& b) { return b.started; }
    static void SetStarted(Behaviour& b) { b.started = true; }
    static bool Joined(const Behaviour& b) { return b.joined; }
    static void SetJoined(Behaviour& b) { b.joined = true; }
    static bool Overrides(const Behaviour& b, Walk w);
    static const std::function<void()>* FindInvoke(const Behaviour& b, std::string_view name);
    static Scene* ActivePlaceholder();

private:
    static void GatherForDestroy(GameObject& go, std::vector<GameObject*>& out);
    static void DisableForDestroy(GameObject& go);
    static void DeliverOnDestroy(GameObject& go);
    static void FinishDestroy(GameObject& go);
};

}  // namespace engine::detail

namespace engine {

struct Engine::Impl {
    float frameDelta = 1.0f / 60.0f;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> keptScene;  // what KeepOnUnload set aside, in no loaded scene
    std::vector<std::pair<std::string, Ref<GameObject>>> keepOnUnload, kept;
    std::vector<EngineSystem*> systems;
    // Calls `call` on each system of a snapshot, as a system may join or leave during a call;
    // a few systems are the rule, and the snapshot then stays off the heap (several per frame).
    template <class F>
    void ForEachSystem(F call) {
        constexpr std::size_t kOnStack = 16;
        if (systems.size() > kOnStack) {
            for (EngineSystem* system : std::vector<EngineSystem*>(systems)) call(*system);
            return;
        }
        std::array<EngineSystem*, kOnStack> snapshot;  // only the first `count` are read
        const std::size_t count = systems.size();
        std::copy(systems.begin(), systems.end(), snapshot.begin());
        for (std::size_t i = 0; i < count; ++i) call(*snapshot[i]);
    }

    std::vector<Behaviour*> walks[detail::WalkCount];
    std::vector<Behaviour*> joining;
    std::vector<Behaviour*> unstarted;

    int buildDepth = 0;
    std::vector<Ref<Component>> awaitingAwake;

    std::vector<Ref<Object>> destroyQueue;
    std::vector<std::pair<double, Ref<Object>>> delayedDestroys;
    std::vector<std::function<void()>> contactCalls;
    int pendingLoad = -1;
    bool sceneUnloaded = false;  // this frame: what the old scene left is looked over at its end
    bool tearingDown = false;
    // Something was destroyed since the walk lists were last cleaned: only then are they.
    bool destroyedSinceCompact = false;

    detail::Sequences sequences;
    std::vector<detail::InvokeEntry> invokes;

    void Join(Behaviour& b) { joining.push_back(&b); }
    // A joined behaviour that has not started went live: it waits for its first-frame call
    // again (only live ones wait in `unstarted`, so hidden panels cost nothing per frame).
    void Wake(Behaviour& b) { unstarted.push_back(&b); }
    void MergeJoining();
    void RunStarts();
    void RunWalk(detail::Walk walk);
    template <class Call>
    void RunWalk(detail::Walk walk, Call call);
    void RunFixedSteps();
    void RunContactCalls();
    void RunInvokes();
    void ApplySceneLoad();
    // Sets aside the active scene's roots marked to be kept.
    void SetAsideKept();
    void UnloadScene(Scene& scene);
    void ProcessDestroys();
    void Compact();
    void EndOfFrame();
    // Opens a deferral of Awake/OnEnable (templates and scene builders); the outermost close
    // delivers them in creation order.
    void BeginBuild() { ++buildDepth; }
    void EndBuild();
};

// The live engine's state; aborts with a log line naming `what` if there is no engine.
Engine::Impl& RequireEngine(const char* what);

}  // namespace engine
