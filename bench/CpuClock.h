// The clock the side-by-side benches time with.
#pragma once

#include <time.h>

#include <chrono>

namespace bench {

// The thread's own CPU time: on a shared machine, time spent waiting for a core is nobody's work.
struct CpuClock {
    using time_point = std::chrono::nanoseconds;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }
};

}  // namespace bench
