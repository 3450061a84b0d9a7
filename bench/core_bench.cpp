// Cost of the engine's frame loop against the bare work it drives, measured side by side in the
// same run: one frame of N behaviours beside a plain loop over the same step, and one frame
// resuming N waiting timed sequences beside bare coroutine resumes of that step, for N from
// 1,000 to 40,000 (the growth reads as a curve). `vs_plain` is the engine's overhead factor;
// for the frame of behaviours, `goal_ratio` under 1 meets its goal of at most 2.5x. A sequence costs more than a bare resume by nature (its record,
// its owner's liveness and its wait are read each frame), so that one has no goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <memory>
#include <vector>

#include "CpuClock.h"
#include "platform/core/Core.h"

namespace {

using Clock = bench::CpuClock;

constexpr double kGoalFactor = 2.5;

// The trivial per-frame work every measurement repeats.
struct Work {
    float value = 0.0f;
    void Advance() { value = value * 0.999f + 1.0f; }
};

class Stepper : public engine::Behaviour {
  public:
    Work work;
    void Update() override { work.Advance(); }
};

class Sequencer : public engine::Behaviour {
  public:
    Work work;
    engine::Coroutine Loop() {
        for (;;) {
            work.Advance();
            co_await engine::NextFrame();
        }
    }
};

// The least a resumable step can be: a coroutine that suspends after each step.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    std::coroutine_handle<promise_type> handle;
};

BareTask BareLoop(Work& work) {
    for (;;) {
        work.Advance();
        co_await std::suspend_always{};
    }
}

template <class Op>
double Nanoseconds(Op op) {
    const Clock::time_point start = Clock::now();
    op();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void Report(benchmark::State& state, double engineNs, double plainNs) {
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = engineNs / n / 1000.0;
    state.counters["plain_us"] = plainNs / n / 1000.0;
    state.counters["vs_plain"] = engineNs / plainNs;
}

void BM_FrameOfBehaviours(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    std::vector<Stepper*> steppers;
    for (int i = 0; i < count; ++i) {
        steppers.push_back(engine::GameObject::Create("Stepper")->AddComponent<Stepper>().Get());
    }
    engine.Step();  // the first frame delivers Start
    std::vector<Work*> plain;
    for (Stepper* s : steppers) plain.push_back(&s->work);
    double engineNs = 0, plainNs = 0;
    for (auto _ : state) {
        engineNs += Nanoseconds([&] { engine.Step(); });
        plainNs += Nanoseconds([&] {
            for (Work* w : plain) w->Advance();
            benchmark::ClobberMemory();
        });
    }
    if (steppers.front()->work.value <= 1.0f) state.SkipWithError("the behaviours did not run");
    Report(state, engineNs, plainNs);
    state.counters["goal_ratio"] = engineNs / plainNs / kGoalFactor;
}
BENCHMARK(BM_FrameOfBehaviours)->Arg(1000)->Arg(10000)->Arg(40000)->Repetitions(3);

void BM_ResumeSequences(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    std::vector<Sequencer*> owners;
    for (int i = 0; i < count; ++i) {
        Sequencer* s = engine::GameObject::Create("Sequencer")->AddComponent<Sequencer>().Get();
        s->StartCoroutine(s->Loop());
        owners.push_back(s);
    }
    engine.Step();
    std::vector<std::unique_ptr<Work>> works;
    std::vector<BareTask> tasks;
    for (int i = 0; i < count; ++i) {
        works.push_back(std::make_unique<Work>());
        tasks.push_back(BareLoop(*works.back()));
    }
    double engineNs = 0, plainNs = 0;
    for (auto _ : state) {
        engineNs += Nanoseconds([&] { engine.Step(); });
        plainNs += Nanoseconds([&] {
            for (BareTask& t : tasks) t.handle.resume();
            benchmark::ClobberMemory();
        });
    }
    for (BareTask& t : tasks) t.handle.destroy();
    if (owners.front()->work.value <= 1.0f) state.SkipWithError("the sequences did not run");
    Report(state, engineNs, plainNs);
    state.counters["resume_ns"] = engineNs / static_cast<double>(state.iterations()) / count;
}
BENCHMARK(BM_ResumeSequences)->Arg(1000)->Arg(10000)->Arg(40000)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
