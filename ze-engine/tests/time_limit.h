// A call run on a thread of its own under a limit of CPU seconds: a call
// that passes the limit (a hang) fails the test and ends the test program at
// once, instead of blocking the suite for minutes. The limit is on the
// thread's CPU time, so a loaded machine does not trip it. The call makes and
// reads its runtime values on its own thread and hands back only text, and
// the thread frees MPFR's caches before it ends.
#pragma once

#include <gtest/gtest.h>
#include <mpfr.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ze {
inline namespace time_limit_test {

struct TimedText {
    std::string text;
    double cpu_seconds = 0.0;
};

inline double cpu_seconds_of(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// call() on a new thread; `what` names it in the failure.
inline TimedText run_within(double limit_seconds, const std::string& what, std::function<std::string()> call) {
    struct State {
        std::mutex mutex;
        std::condition_variable done_cv;
        bool done = false;
        TimedText out;
    };
    auto state = std::make_shared<State>();
    std::thread worker([state, call = std::move(call)] {
        const double start = cpu_seconds_of(CLOCK_THREAD_CPUTIME_ID);
        std::string text = call();
        const double spent = cpu_seconds_of(CLOCK_THREAD_CPUTIME_ID) - start;
        // MPFR keeps its constants per thread until asked to let them go.
        mpfr_free_cache();
        std::lock_guard<std::mutex> lock(state->mutex);
        state->out = TimedText{std::move(text), spent};
        state->done = true;
        state->done_cv.notify_one();
    });
    clockid_t worker_clock{};
    const bool have_clock = pthread_getcpuclockid(worker.native_handle(), &worker_clock) == 0;
    const double start = have_clock ? cpu_seconds_of(worker_clock) : 0.0;
    std::unique_lock<std::mutex> lock(state->mutex);
    while (!state->done_cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return state->done; })) {
        if (have_clock && cpu_seconds_of(worker_clock) - start > limit_seconds) {
            ADD_FAILURE() << what << ": still running after " << limit_seconds << " s of CPU time";
            std::fprintf(stderr, "%s: still running after %g s of CPU time; ending the tests\n", what.c_str(),
                         limit_seconds);
            std::fflush(nullptr);
            std::_Exit(1);
        }
    }
    lock.unlock();
    worker.join();
    return state->out;
}

}  // namespace time_limit_test
}  // namespace ze
