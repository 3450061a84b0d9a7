// The timed-sequence scheduler: start, resume in start order, stop, and free the frames of
// sequences that have ended.
#include "platform/core/Coroutine.h"

#include <exception>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

// The bare rethrow recovers the exception's type, which is possible because the language calls
// this from within a handler. Afterwards the coroutine reaches its final suspend, and Resume sees
// it as done.
void Coroutine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Write(std::string("Timed sequence ended by an exception: ") + e.what());
    } catch (...) {
        Log::Write("Timed sequence ended by an exception");
    }
}

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle) handle.destroy();
}

namespace {

detail::Sequences* Scheduler() {
    Engine* engine = Engine::Current();
    return engine ? &engine->impl().sequences : nullptr;
}

void WaitFor(Coroutine::Handle h, detail::WaitKind kind, double until = 0.0) {
    detail::CoroutineWait& w = h.promise().wait;
    w.kind = kind;
    // Due compares this with the current frame, which keeps frame, time and condition waits from
    // completing in the frame they began.
    w.frame = Time::frameCount();
    w.until = until;
}

}  // namespace

bool CoroutineHandle::IsRunning() const {
    detail::Sequences* s = Scheduler();
    return s && id != 0 && s->IsRunning(id);
}

bool Coroutine::Awaiter::await_suspend(Handle outer) {
    Behaviour* owner = outer.promise().owner;
    // Ownership of the inner frame passes to the temporary Coroutine, and clearing `inner` keeps
    // it from being destroyed twice. A null owner starts nothing, and the temporary is never made.
    const CoroutineHandle started = owner ? owner->StartCoroutine(Coroutine(inner)) : CoroutineHandle{};
    inner = {};
    if (!started.IsRunning()) return false;  // it ended (or never began): carry straight on
    WaitFor(outer, detail::WaitKind::Sequence);
    outer.promise().wait.sequence = started.id;
    return true;
}

void NextFrame::await_suspend(Coroutine::Handle h) const { WaitFor(h, detail::WaitKind::Frame); }

void WaitForSeconds::await_suspend(Coroutine::Handle h) const {
    // The deadline is absolute: waiting 1.5 seconds from 4.0 ends in the first pass of a later
    // frame at or after 5.5.
    WaitFor(h, detail::WaitKind::ScaledTime, Time::timeAsDouble() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Coroutine::Handle h) const {
    WaitFor(h, detail::WaitKind::RealTime, Time::unscaledTimeAsDouble() + seconds);
}

void WaitUntil::await_suspend(Coroutine::Handle h) const {
    WaitFor(h, detail::WaitKind::Until);
    h.promise().wait.condition = condition;
}

void WaitWhile::await_suspend(Coroutine::Handle h) const {
    WaitFor(h, detail::WaitKind::While);
    h.promise().wait.condition = condition;
}

void CoroutineHandleAwaiter::await_suspend(Coroutine::Handle h) const {
    WaitFor(h, detail::WaitKind::Sequence);
    h.promise().wait.sequence = target.id;
}

namespace detail {

void EngineAccess::EndSequences(Behaviour& b) {
    // Every record holding the old epoch counts as ended at once, without a walk through the list;
    // sequences started afterwards take the new number. Frames are freed later by Sweep.
    ++b.sequenceEpoch;
    if (Engine* engine = Engine::Current()) engine->impl().sequences.NoteEnded();
}

CoroutineHandle Sequences::Start(Behaviour& owner, Coroutine::Handle frame) {
    auto record = std::make_unique<SequenceRecord>();
    record->id = nextId++;
    record->owner = Ref<Behaviour>(&owner);
    record->frame = frame;
    record->epoch = EngineAccess::SequenceEpoch(owner);
    frame.promise().owner = &owner;
    SequenceRecord& r = *record;
    // Registered before the first Resume, because the routine runs at once and may start or stop
    // sequences. The record lives on the heap, so this pointer and `r` survive growth of the
    // vector.
    byId[r.id] = &r;
    records.push_back(std::move(record));
    Resume(r);
    return {r.id};
}

bool Sequences::Ended(const SequenceRecord& r) const {
    // The owner test must precede the epoch test, which dereferences the owner.
    return r.finished || !r.owner || EngineAccess::SequenceEpoch(*r.owner) != r.epoch;
}

bool Sequences::IsRunning(std::uint64_t id) const {
    auto it = byId.find(id);
    return it != byId.end() && !Ended(*it->second);
}

bool Sequences::Due(Coroutine::promise_type& p) const {
    CoroutineWait& w = p.wait;
    const bool nextFrame = Time::frameCount() > w.frame;
    switch (w.kind) {
        case WaitKind::None: return true;
        case WaitKind::Frame: return nextFrame;
        case WaitKind::ScaledTime: return nextFrame && Time::timeAsDouble() >= w.until;
        case WaitKind::RealTime: return nextFrame && Time::unscaledTimeAsDouble() >= w.until;
        // There is no frame test here: a target earlier in the list that ends during this pass
        // releases its waiter in the same pass, a later one in the next.
        case WaitKind::Sequence: return !IsRunning(w.sequence);
        case WaitKind::Until: return nextFrame && w.condition();
        case WaitKind::While: return nextFrame && !w.condition();
    }
    return true;
}

void Sequences::Resume(SequenceRecord& r) {
    CoroutineWait& wait = r.frame.promise().wait;
    // The old wait is cleared before resuming, since the routine writes its next wait during the
    // call and clearing afterwards would lose it.
    wait.kind = WaitKind::None;
    if (wait.condition) wait.condition = nullptr;
    r.running = true;
    r.frame.resume();
    r.running = false;
    if (r.frame.done()) {
        r.finished = true;
        sweepNeeded = true;
    }
}

void Sequences::ResumeDue() {
    // Sequences started during this pass ran up to their first wait already.
    const std::size_t count = records.size();
    // Walks by index because a resumed routine may append records and reallocate the vector.
    for (std::size_t i = 0; i < count; ++i) {
        SequenceRecord& r = *records[i];
        // Ended is asked before Due, so the condition of a sequence whose owner is gone is not
        // called.
        if (r.running || Ended(r) || !Due(r.frame.promise())) continue;
        Resume(r);
    }
}

void Sequences::Stop(std::uint64_t id, const Behaviour& owner) {
    auto it = byId.find(id);
    if (it == byId.end() || it->second->owner.Get() != &owner) return;
    // Only marked, since a sequence may stop itself while it runs and a frame may be destroyed
    // only when suspended.
    it->second->finished = true;
    sweepNeeded = true;
}

void Sequences::Sweep() {
    if (!sweepNeeded) return;
    // Reset before the walk, so that a running record or a destructor below can ask for another
    // sweep.
    sweepNeeded = false;
    std::vector<Coroutine::Handle> frames;
    std::erase_if(records, [&](const std::unique_ptr<SequenceRecord>& r) {
        if (!Ended(*r)) return false;
        if (r->running) {  // it goes once it has suspended
            sweepNeeded = true;
            return false;
        }
        frames.push_back(r->frame);
        byId.erase(r->id);
        return true;
    });
    // Destroying a frame runs its locals' destructors, which may start or stop sequences.
    for (Coroutine::Handle f : frames) f.destroy();
}

void Sequences::Clear() {
    // Loops because destructors run by destroying frames may start new sequences, which land in
    // the emptied list and need freeing too.
    while (!records.empty()) {
        std::vector<std::unique_ptr<SequenceRecord>> all = std::move(records);
        records.clear();
        byId.clear();
        for (auto& r : all) r->frame.destroy();
    }
}

}  // namespace detail
}  // namespace engine
