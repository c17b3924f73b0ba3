// Questions asked on worker threads under a deadline of processor time:
//
//     const WatchResult r = ask_each_within(questions, 2.0, check);
//     r.hung     the questions that ran longer than 2 s of one core's time
//
// Each worker's time is its own thread's processor time, so a busy machine
// slows no question past its deadline. A thread that does not return cannot
// be stopped: it is left running, a new worker takes its place, and the
// caller reports the questions and ends the process (end_after_hang), so no
// test waits for ever on a question that never returns.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dm {

struct WatchResult {
    std::vector<std::string> hung;    // each "question (n.n s)"
    std::vector<std::string> faults;  // what `check` found
    size_t asked = 0;
};

namespace watch_detail {

// The question with every character beyond printable ASCII written as its
// \u escape, so that the blanks of a hung question can be told apart.
inline std::string shown(const std::string& q) {
    std::string out;
    for (size_t i = 0; i < q.size();) {
        const unsigned char b = static_cast<unsigned char>(q[i]);
        char32_t c = b;
        size_t len = 1;
        if (b >= 0xF0) c = b & 0x07, len = 4;
        else if (b >= 0xE0) c = b & 0x0F, len = 3;
        else if (b >= 0xC0) c = b & 0x1F, len = 2;
        for (size_t k = 1; k < len && i + k < q.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(q[i + k]) & 0x3F);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[16];
            std::snprintf(buf, sizeof buf, c > 0xFFFF ? "\\U%08X" : "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        }
        i += len;
    }
    return out;
}

inline int64_t cpu_ns(clockid_t clock) {
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0) return 0;
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

inline int64_t wall_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr size_t kIdle = static_cast<size_t>(-1);

struct Worker {
    std::atomic<size_t> current{kIdle};
    std::atomic<int64_t> started_cpu{0};
    std::atomic<int64_t> started_wall{0};
    std::atomic<bool> ready{false};
    std::atomic<bool> finished{false};
    clockid_t clock{};
    std::thread thread;
    std::vector<std::string> faults;
    size_t asked = 0;
};

}  // namespace watch_detail

// Runs `check(question, faults)` on every question, on one thread per core
// (four at least); a question still running after `deadline_s` of its
// thread's processor time (or ten times that of the clock on the wall) is
// hung. At most `max_hung` hung questions are waited for.
template <class Check>
WatchResult ask_each_within(const std::vector<std::string>& questions, double deadline_s, Check check,
                            size_t max_hung = 8) {
    using namespace watch_detail;
    const size_t threads = std::max<size_t>(std::thread::hardware_concurrency(), 4);
    const auto deadline_cpu = static_cast<int64_t>(deadline_s * 1e9);
    const int64_t deadline_wall = deadline_cpu * 10;
    // The counter outlives this call: a hung worker may still take from it
    // until the process ends.
    const auto next_ptr = std::make_shared<std::atomic<size_t>>(0);
    std::vector<char> lost;
    // Workers are never destroyed while one may still run: a hung one keeps
    // its object for as long as the process lives.
    std::vector<std::shared_ptr<Worker>> workers;
    const auto start = [&] {
        auto w = std::make_shared<Worker>();
        Worker* raw = w.get();
        w->thread = std::thread([raw, next_ptr, &questions, &check] {
            std::atomic<size_t>& next = *next_ptr;
            pthread_getcpuclockid(pthread_self(), &raw->clock);
            raw->ready.store(true, std::memory_order_release);
            for (size_t i = next.fetch_add(1); i < questions.size(); i = next.fetch_add(1)) {
                raw->started_cpu.store(cpu_ns(raw->clock), std::memory_order_relaxed);
                raw->started_wall.store(wall_ns(), std::memory_order_relaxed);
                raw->current.store(i, std::memory_order_release);
                check(questions[i], raw->faults);
                ++raw->asked;
                raw->current.store(kIdle, std::memory_order_release);
            }
            raw->finished.store(true, std::memory_order_release);
        });
        workers.push_back(std::move(w));
        lost.push_back(0);
    };
    for (size_t k = 0; k < threads; ++k) start();
    WatchResult result;
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bool running = false;
        for (size_t k = 0; k < workers.size(); ++k) {
            Worker& w = *workers[k];
            if (lost[k] != 0 || w.finished.load(std::memory_order_acquire)) continue;
            running = true;
            if (!w.ready.load(std::memory_order_acquire)) continue;
            const size_t i = w.current.load(std::memory_order_acquire);
            if (i == kIdle) continue;
            const int64_t cpu = cpu_ns(w.clock) - w.started_cpu.load(std::memory_order_relaxed);
            const int64_t wall = wall_ns() - w.started_wall.load(std::memory_order_relaxed);
            if (w.current.load(std::memory_order_acquire) != i) continue;  // it moved on meanwhile
            if (cpu < deadline_cpu && wall < deadline_wall) continue;
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f s", static_cast<double>(cpu) / 1e9);
            result.hung.push_back(shown(questions[i]) + " (" + seconds + " of processor time, not returned)");
            lost[k] = 1;
            w.thread.detach();
            if (result.hung.size() < max_hung) start();
        }
        if (result.hung.size() >= max_hung || !running) break;
    }
    for (size_t k = 0; k < workers.size(); ++k) {
        Worker& w = *workers[k];
        if (lost[k] != 0) continue;
        if (w.thread.joinable()) {
            if (result.hung.size() >= max_hung) w.thread.detach();
            else w.thread.join();
        }
        if (w.finished.load()) {
            result.faults.insert(result.faults.end(), w.faults.begin(), w.faults.end());
            result.asked += w.asked;
        }
    }
    // The hung workers' objects stay alive with their threads.
    if (!result.hung.empty()) new std::vector<std::shared_ptr<Worker>>(std::move(workers));
    return result;
}

// Names each hung question as a failure and ends the process: a thread that
// never returns cannot be joined, and no later test may wait on it.
inline void end_after_hang(const WatchResult& r) {
    if (r.hung.empty()) return;
    for (const std::string& q : r.hung) ADD_FAILURE() << "did not return within its deadline: " << q;
    std::fprintf(stderr, "%zu question(s) did not return; the process ends here, as their threads cannot be stopped\n",
                 r.hung.size());
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace dm
