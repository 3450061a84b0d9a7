// Timed sequences: C++20 coroutines owned by a behaviour and resumed by the engine once per
// frame, after the per-frame callbacks.
//
//   Coroutine Blink() {
//       for (;;) { Toggle(); co_await WaitForSeconds(0.5f); }
//   }
//   CoroutineHandle h = StartCoroutine(Blink());
//
// Awaitables: NextFrame(), WaitForSeconds(s) (scaled time), WaitForSecondsRealtime(s),
// WaitUntil(pred), WaitWhile(pred), a CoroutineHandle (until that sequence ends) and a
// Coroutine (started on the same behaviour, waited for until it ends). Every wait lasts at
// least until the next frame.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/StdCompat.h"

namespace engine {

class Behaviour;

namespace detail {
enum class WaitKind : std::uint8_t { None, Frame, ScaledTime, RealTime, Sequence, Until, While };
struct CoroutineWait {
    WaitKind kind = WaitKind::None;
    int frame = 0;
    double until = 0.0;
    std::uint64_t sequence = 0;
    std::function<bool()> condition;
};
}  // namespace detail

// Identifies a started sequence; empty (id 0) when starting failed.
struct CoroutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
    // True until the sequence ends, is stopped or its owner goes.
    bool IsRunning() const;
};

class Coroutine {
public:
    struct promise_type {
        detail::CoroutineWait wait;
        Behaviour* owner = nullptr;

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Logs the exception; the sequence ends.
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine(Coroutine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Coroutine& operator=(Coroutine&& o) noexcept;
    Coroutine(const Coroutine&) = delete;
    ~Coroutine();

    // Hands the frame over (to the scheduler); the Coroutine is empty afterwards.
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

    // co_await on a Coroutine starts it on the awaiting sequence's behaviour and waits for it.
    struct Awaiter {
        Handle inner;
        bool await_ready() const noexcept { return !inner; }
        bool await_suspend(Handle outer);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{Release()}; }

private:
    explicit Coroutine(Handle h) : handle(h) {}
    Handle handle;
};

namespace detail {
// Shared by the awaitables below: they suspend always and write their condition into the
// awaiting sequence's promise.
struct WaitAwaitable {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame : detail::WaitAwaitable {
    void await_suspend(Coroutine::Handle h) const;
};
struct WaitForSeconds : detail::WaitAwaitable {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(Coroutine::Handle h) const;
};
struct WaitForSecondsRealtime : detail::WaitAwaitable {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void await_suspend(Coroutine::Handle h) const;
};
// Resumes on the first frame (after this one) on which `condition` returns true.
struct WaitUntil : detail::WaitAwaitable {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    void await_suspend(Coroutine::Handle h) const;
};
// Resumes on the first frame (after this one) on which `condition` returns false.
struct WaitWhile : detail::WaitAwaitable {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    void await_suspend(Coroutine::Handle h) const;
};

// co_await on a handle waits until that sequence ends (at once if it already has).
struct CoroutineHandleAwaiter : detail::WaitAwaitable {
    CoroutineHandle target;
    bool await_ready() const noexcept { return !target.IsRunning(); }
    void await_suspend(Coroutine::Handle h) const;
};
inline CoroutineHandleAwaiter operator co_await(CoroutineHandle h) { return {{}, h}; }

}  // namespace engine
