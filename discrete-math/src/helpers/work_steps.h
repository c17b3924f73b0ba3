// Work-budget accounting for loops that run on machine integers.
//
// The runtime's + - * / and ordering comparisons each count one step of the
// thread's work budget. Number-theory helpers that take a 64-bit fast path
// count the operations their algorithm performs in the same way, so that a
// work limit stops them exactly as it stops the runtime, but they charge the
// steps in batches instead of one call per operation.
#pragma once

#include <cstdint>

#include "runtime/py.h"

namespace dm {

// k steps at once, as k calls of work_tick: fails with "work limit" when the
// counter passes the limit.
inline ze::PyStatus charge_steps(uint64_t k) {
    ze::WorkBudget& b = ze::work_budget();
    b.steps += k;
    if (b.steps <= b.limit) [[likely]]
        return ze::py_ok();
    b.exhausted = true;
    return ze::unsupported("work limit");
}

// k steps at once, as charge_steps, but a refusal leaves the counter one
// past the limit, where k single steps would have stopped: for closed forms
// that charge a long loop's rounds in one go without running them.
inline ze::PyStatus charge_steps_stopping_at_limit(uint64_t k) {
    ze::WorkBudget& b = ze::work_budget();
    if (b.steps <= b.limit && k <= b.limit - b.steps) [[likely]] {
        b.steps += k;
        return ze::py_ok();
    }
    b.steps = b.steps <= b.limit ? b.limit + 1 : b.steps + k;
    b.exhausted = true;
    return ze::unsupported("work limit");
}

// Steps of one computation, charged when flushed or once a batch is full.
class StepMeter {
public:
    void add(uint64_t k) { pending_ += k; }
    // The steps gathered and not yet charged.
    uint64_t pending() const { return pending_; }
    // Charges the pending steps once a batch has gathered; long loops call it
    // every round so a work limit ends them promptly.
    ze::PyStatus poll() {
        if (pending_ < kBatch) [[likely]]
            return ze::py_ok();
        return flush();
    }
    // As `rounds` rounds of add(1) then poll(), a batch at a time: the same
    // charges, so a work limit fails on the same round.
    ze::PyStatus add_rounds(uint64_t rounds) {
        while (rounds != 0) {
            const uint64_t room = pending_ >= kBatch ? 1 : kBatch - pending_;
            const uint64_t take = rounds < room ? rounds : room;
            pending_ += take;
            rounds -= take;
            if (pending_ >= kBatch) {
                const ze::PyStatus s = flush();
                if (!s.ok()) return s;
            }
        }
        return ze::py_ok();
    }
    ze::PyStatus flush() {
        const uint64_t k = pending_;
        pending_ = 0;
        return k == 0 ? ze::py_ok() : charge_steps(k);
    }

private:
    static constexpr uint64_t kBatch = 4096;
    uint64_t pending_ = 0;
};

}  // namespace dm
