// The frame loop, scene loading and unloading, destruction at the end of the frame, and the
// engine's construction and teardown.
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

// Drives a single engine instance from construction through its frames to teardown. Step advances
// the shared clock first and then runs the phases in a fixed order over lists held in Impl. New
// behaviours wait in `joining` until MergeJoining sorts them into the walk lists, and destruction
// and scene loads are queued and carried out at fixed points, so callbacks do not pull objects out
// from under a running walk. The lists hold raw pointers, so Compact must drop destroyed
// behaviours before FlushGraveyard frees them.
Engine* current = nullptr;

// A scene whose OnDestroy callbacks keep making objects is given up on after this many rounds.
constexpr int kMaxUnloadRounds = 8;

}  // namespace

Engine::Impl& RequireEngine(const char* what) {
    if (!current) {
        Log::Write(std::string(what) + ": no engine is running");
        std::abort();
    }
    return current->impl();
}

Engine::Engine() : state(std::make_unique<Impl>()) {
    if (current) {
        Log::Write("Engine: only one engine may run at a time");
        std::abort();
    }
    current = this;
    // The clock lives outside the engine's state, so time, accumulator and time scale left by an
    // earlier engine are wiped here.
    detail::TheClock() = detail::Clock{};
    Random::InitState(0);
    state->active = std::make_unique<Scene>("Untitled", -1);
    state->persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    // LoadedScenes leaves this scene out, so searches, Animate and FixedStep pass over whatever is
    // set aside in it.
    state->keptScene = std::make_unique<Scene>("Kept", -1);
}

Engine::~Engine() {
    Impl& s = *state;
    s.tearingDown = true;
    s.UnloadScene(*s.active);
    s.UnloadScene(*s.persistent);
    s.keepOnUnload.clear();
    s.kept.clear();
    s.UnloadScene(*s.keptScene);
    // From here on, the records, raw pointers and handles that refer to objects are dropped,
    // before PurgeAll frees the objects themselves.
    s.sequences.Clear();
    s.invokes.clear();
    s.contactCalls.clear();
    s.awaitingAwake.clear();
    s.destroyQueue.clear();
    s.delayedDestroys.clear();
    for (auto& list : s.walks) list.clear();
    s.joining.clear();
    s.unstarted.clear();
    s.active.reset();
    s.persistent.reset();
    s.keptScene.reset();
    detail::FlushGraveyard();
    detail::PurgeAll();
    // Cleared last, because OnDestroy callbacks run by the unloads above may still reach the
    // engine, and RequireEngine aborts once this is null.
    current = nullptr;
}

Engine* Engine::Current() { return current; }

// A NaN also becomes 0, since it compares false and max then returns its first argument. Infinity
// is stored, but Step counts it as 0.
void Engine::SetFrameDelta(float seconds) { state->frameDelta = std::max(0.0f, seconds); }
float Engine::frameDelta() const { return state->frameDelta; }
void Engine::Step() { Step(state->frameDelta); }

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Step();
}

void Engine::Step(float realDelta) {
    detail::Clock& clock = detail::TheClock();
    clock.frameCount++;
    clock.unscaledDeltaTime = std::isfinite(realDelta) ? std::max(0.0f, realDelta) : 0.0f;
    // The cap applies to scaled time only. With a maximum of 0.1 and a time scale of 0.5, a 0.4 s
    // frame advances `time` by 0.05 and `unscaledTime` by the full 0.4.
    clock.deltaTime = std::min(clock.unscaledDeltaTime, Time::maximumDeltaTime()) * clock.timeScale;
    clock.time += clock.deltaTime;
    clock.unscaledTime += clock.unscaledDeltaTime;

    Impl& s = *state;
    s.ApplySceneLoad();
    // Merging after the load lets the new scene's behaviours start and update in the very frame
    // that loads them.
    s.MergeJoining();
    s.RunStarts();
    s.RunFixedSteps();
    s.RunWalk(detail::WalkUpdate);
    s.sequences.ResumeDue();
    s.RunInvokes();
    s.RunWalk(detail::WalkLateUpdate);
    s.ForEachSystem([&](EngineSystem& system) {
        for (Scene* scene : LoadedScenes()) system.Animate(*scene, clock.deltaTime);
    });
    s.ForEachSystem([&](EngineSystem& system) { system.Render(*s.active); });
    s.EndOfFrame();
    s.ForEachSystem([](EngineSystem& system) { system.FrameEnd(); });
}

void Engine::LoadFirstScene() { SceneManager::LoadScene(0); }

namespace {
// Merges newcomers first, so that behaviours made since the last frame hear of the change too.
// Unlike RunWalk it does not ask for Started, so a behaviour can get this call before its Start.
void DeliverAppState(Engine::Impl& s, detail::Walk walk, bool value) {
    s.MergeJoining();
    auto& list = s.walks[walk];
    for (std::size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!b->isLive()) continue;
        if (walk == detail::WalkFocus) b->OnApplicationFocus(value);
        else b->OnApplicationPause(value);
    }
}
}  // namespace

void Engine::SetApplicationFocus(bool hasFocus) {
    DeliverAppState(*state, detail::WalkFocus, hasFocus);
    state->ForEachSystem([&](EngineSystem& system) { system.ApplicationFocus(hasFocus); });
}

void Engine::SetApplicationPause(bool paused) {
    DeliverAppState(*state, detail::WalkPause, paused);
    state->ForEachSystem([&](EngineSystem& system) { system.ApplicationPause(paused); });
}

void Engine::AddSystem(EngineSystem* system) {
    // Null and repeated systems are ignored, so each hook reaches a system once per pass.
    if (system && std::find(state->systems.begin(), state->systems.end(), system) ==
                      state->systems.end()) {
        state->systems.push_back(system);
    }
}

void Engine::RemoveSystem(EngineSystem* system) { std::erase(state->systems, system); }

void Engine::QueueContactCall(std::function<void()> call) {
    state->contactCalls.push_back(std::move(call));
}

Scene& Engine::ActiveScene() { return *state->active; }
Scene& Engine::PersistentScene() { return *state->persistent; }
std::array<Scene*, 2> Engine::LoadedScenes() { return {state->active.get(), state->persistent.get()}; }

// ---- the steps ----

void Engine::Impl::MergeJoining() {
    for (Behaviour* b : joining) {
        // The Joined flag keeps a behaviour from entering the walk lists twice, which would call
        // it twice per frame.
        if (b->IsDestroyed() || detail::EngineAccess::Joined(*b)) continue;
        detail::EngineAccess::SetJoined(*b);
        // Queued even if it has no Start of its own, because RunWalk passes over behaviours that
        // are not marked started.
        unstarted.push_back(b);
        for (int w = 0; w < detail::WalkCount; ++w) {
            if (detail::EngineAccess::Overrides(*b, static_cast<detail::Walk>(w))) {
                walks[w].push_back(b);
            }
        }
    }
    joining.clear();
}

void Engine::Impl::RunStarts() {
    // Indexed because a Start may switch on another behaviour, and Wake then appends to this list.
    // That one still starts in this pass.
    for (std::size_t i = 0; i < unstarted.size(); ++i) {
        Behaviour* b = unstarted[i];
        if (b->IsDestroyed() || detail::EngineAccess::Started(*b) || !b->isLive()) continue;
        // Marked before the call, so a Start that switches its own behaviour off and on, or a
        // second entry in the list, cannot run Start again.
        detail::EngineAccess::SetStarted(*b);
        b->Start();
    }
    // Behaviours that are not live leave too; Refresh wakes them when they go live.
    std::erase_if(unstarted, [](Behaviour* b) {
        return b->IsDestroyed() || detail::EngineAccess::Started(*b) || !b->isLive();
    });
}

template <class Call>
void Engine::Impl::RunWalk(detail::Walk walk, Call call) {
    auto& list = walks[walk];
    // Indexing, not iterators: an application-state call may merge newcomers mid-walk.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        // A behaviour that went live after this frame's RunStarts is passed over until a later
        // RunStarts has started it.
        if (b->isLive() && detail::EngineAccess::Started(*b)) call(*b);
    }
}

void Engine::Impl::RunWalk(detail::Walk walk) {
    switch (walk) {
        case detail::WalkFixedUpdate: return RunWalk(walk, [](Behaviour& b) { b.FixedUpdate(); });
        case detail::WalkUpdate: return RunWalk(walk, [](Behaviour& b) { b.Update(); });
        default: return RunWalk(walk, [](Behaviour& b) { b.LateUpdate(); });
    }
}

// Turns scaled time into whole fixed steps and carries the rest over. With a 0.02 step and 0.05 s
// frames, the first frame runs two steps and keeps 0.01; the next has 0.06 and runs three. At time
// scale 0 nothing is added, so no step runs.
void Engine::Impl::RunFixedSteps() {
    detail::Clock& clock = detail::TheClock();
    clock.accumulator += clock.deltaTime;
    const double step = clock.fixedDeltaTime;
    // The tolerance keeps float frame deltas that sum to a whole step from losing it.
    while (clock.accumulator >= step - 1e-6) {
        // Thanks to the tolerance this can end a hair below zero; the next frame's time makes up
        // for it.
        clock.accumulator -= step;
        clock.fixedTime += step;
        clock.inFixedStep = true;
        RunWalk(detail::WalkFixedUpdate);
        ForEachSystem([&](EngineSystem& system) {
            for (Scene* scene : current->LoadedScenes()) system.FixedStep(*scene, clock.fixedDeltaTime);
        });
        // Runs while inFixedStep is still set, so contact callbacks count as part of the step that
        // caused them.
        RunContactCalls();
        clock.inFixedStep = false;
    }
}

void Engine::Impl::RunContactCalls() {
    // Calls queued by a contact call run in the same step, after the ones already queued.
    for (std::size_t i = 0; i < contactCalls.size(); ++i) {
        // Moved to a local first, because the call may queue another one and the vector may then
        // reallocate under the running function.
        std::function<void()> call = std::move(contactCalls[i]);
        call();
    }
    contactCalls.clear();
}

void Engine::Impl::RunInvokes() {
    const double now = Time::timeAsDouble();
    // Entries added by a call lie beyond this count and wait for the next frame.
    const std::size_t count = invokes.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::InvokeEntry& e = invokes[i];
        if (e.cancelled || now < e.due) continue;
        if (!e.owner) {
            e.cancelled = true;
            continue;
        }
        const std::function<void()>* op = detail::EngineAccess::FindInvoke(*e.owner, e.name);
        // Advances from the due time, not from now, so the schedule does not drift. An entry runs
        // at most once per frame: with a rate of 0.1, due at 1.0 and run at 1.25, it is next due
        // at 1.1 and catches up one call per frame. The entry is updated before the call, which
        // may reallocate the list.
        if (e.repeating) e.due += std::max(0.0f, e.rate);
        else e.cancelled = true;
        if (!op) continue;
        std::function<void()> call = *op;  // the table may change during the call
        call();
    }
    std::erase_if(invokes, [](const detail::InvokeEntry& e) { return e.cancelled || !e.owner; });
}

void Engine::Impl::EndBuild() {
    // Closing an inner build delivers nothing; its components wait for the outermost close.
    if (--buildDepth > 0) return;
    // Creation order, one component at a time: a newcomer made by an Awake joins the list end.
    for (std::size_t i = 0; i < awaitingAwake.size(); ++i) {
        Component* c = awaitingAwake[i].Get();
        detail::EngineAccess::ClearAwaiting(*c);
        detail::EngineAccess::Refresh(*c);
    }
    awaitingAwake.clear();
}

void Engine::Impl::ApplySceneLoad() {
    if (pendingLoad < 0) return;
    const int index = pendingLoad;
    // Cleared before any callback runs, so a load requested during this one is kept for the next
    // frame.
    pendingLoad = -1;
    // Must come before the unload, which destroys everything still in the active scene.
    SetAsideKept();
    UnloadScene(*active);
    sceneUnloaded = true;
    // The new scene has to be in place before the builder runs, because GameObject::Create puts
    // objects without a parent into `active`.
    active = std::make_unique<Scene>(SceneManager::BuildList()[static_cast<std::size_t>(index)],
                                     index);
    if (const auto* build = detail::SceneBuilder(index)) {
        // Awake is held back until the whole scene is built, so an Awake can find objects the
        // builder makes after its own.
        BeginBuild();
        (*build)(*active);
        EndBuild();
    }
}

void Engine::Impl::SetAsideKept() {
    for (auto& entry : keepOnUnload) {
        // Named rather than bound: clang 14 (the browser build's) cannot capture a binding.
        auto& key = entry.first;
        auto& root = entry.second;
        if (!root || root->scene() != active.get() || root->transform()->parent()) continue;
        root->SetActive(false);
        if (!root || root->scene() != active.get()) continue;  // its OnDisable destroyed it
        detail::EngineAccess::MoveToScene(*root, *keptScene);
        // Leaves at most one entry per key, the latest. It must run before `key` is moved from
        // below.
        std::erase_if(kept, [&](const auto& held) { return held.first == key; });
        kept.emplace_back(std::move(key), std::move(root));
    }
    keepOnUnload.clear();
}

void Engine::Impl::UnloadScene(Scene& scene) {
    auto& objects = detail::EngineAccess::SceneObjects(scene);
    // `objects` is the scene's own list and shrinks as DestroyObjects works. Another round is
    // needed only when an OnDestroy made new objects in this scene.
    for (int round = 0; round < kMaxUnloadRounds && !objects.empty(); ++round) {
        std::vector<GameObject*> roots;
        for (const Ref<GameObject>& go : objects) {
            if (!go->transform()->parent()) roots.push_back(go.Get());
        }
        detail::EngineAccess::DestroyObjects(roots);
    }
    if (!objects.empty()) Log::Write("Scene \"" + scene.name() + "\": objects kept being made while it unloaded");
    ForEachSystem([&](EngineSystem& system) { system.SceneUnloading(scene); });
    Compact();
    sequences.Sweep();
}

void Engine::Impl::ProcessDestroys() {
    const double now = Time::timeAsDouble();
    for (auto& [due, object] : delayedDestroys) {
        if (now >= due) destroyQueue.push_back(std::move(object));
    }
    // Relies on a moved-from handle testing false; entries whose object has already been destroyed
    // go the same way.
    std::erase_if(delayedDestroys, [](const auto& d) { return !d.second; });
    // OnDestroy may ask for more destruction: it happens in this frame too.
    while (!destroyQueue.empty()) {
        // The batch is taken out first, so requests made by OnDestroy land in an empty queue and
        // form the next round.
        std::vector<Ref<Object>> batch = std::move(destroyQueue);
        destroyQueue.clear();
        std::vector<GameObject*> objects;
        for (const Ref<Object>& r : batch) {
            // An object destroyed since it was queued, for example by an earlier round, is passed
            // over.
            if (!r) continue;
            if (auto* go = dynamic_cast<GameObject*>(r.Get())) objects.push_back(go);
            else if (auto* c = dynamic_cast<Component*>(r.Get())) detail::EngineAccess::DestroyComponent(*c);
            else detail::MarkDestroyed(*r.Get());
        }
        // Objects go together after the batch's single components, so all of them are disabled
        // before the first OnDestroy among them.
        detail::EngineAccess::DestroyObjects(objects);
    }
}

void Engine::Impl::Compact() {
    if (!destroyedSinceCompact) return;
    destroyedSinceCompact = false;
    auto gone = [](Behaviour* b) { return b->IsDestroyed(); };
    for (auto& list : walks) std::erase_if(list, gone);
    std::erase_if(joining, gone);
    std::erase_if(unstarted, gone);
}

void Engine::Impl::EndOfFrame() {
    ProcessDestroys();
    Compact();
    sequences.Sweep();
    std::erase_if(invokes, [](const detail::InvokeEntry& e) { return e.cancelled || !e.owner; });
    // After the new scene's first frame, singletons point at its objects, not the old ones.
    if (sceneUnloaded) detail::ReleaseUnreachableDestroyed();
    sceneUnloaded = false;
    detail::FlushGraveyard();
}

}  // namespace engine
