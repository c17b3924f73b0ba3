#include "helpers/work_steps.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/py.h"

namespace dm {
namespace {

struct Charged {
    bool ok = false;
    uint64_t steps = 0;  // counted, including those past the limit
    uint64_t rounds_ok = 0;  // rounds before the failing one (all when ok)
    bool operator==(const Charged&) const = default;
};

// A fresh budget of `limit` steps for `run`, restored afterwards.
template <class Run>
Charged under_limit(uint64_t limit, Run run) {
    ze::WorkBudget& b = ze::work_budget();
    const ze::WorkBudget saved = b;
    b = ze::WorkBudget{};
    b.limit = limit;
    Charged c = run();
    c.steps = b.steps;
    b = saved;
    return c;
}

// `pending` steps added, then `rounds` rounds of add(1) and poll(), then a
// flush, or the same with add_rounds: the same steps are charged and a
// limit fails at the same round.
TEST(StepMeter, AddRoundsChargesAsRoundByRound) {
    const uint64_t limits[] = {0, 1, 4095, 4096, 4097, 8191, 8192, 10000, 12287, 1000000};
    const uint64_t pendings[] = {0, 1, 4095, 4096, 5000, 9000};
    const uint64_t rounds[] = {0, 1, 4095, 4096, 4097, 8192, 10001};
    for (const uint64_t limit : limits)
        for (const uint64_t pending : pendings)
            for (const uint64_t n : rounds) {
                const Charged one_by_one = under_limit(limit, [&] {
                    StepMeter meter;
                    meter.add(pending);
                    Charged c;
                    for (; c.rounds_ok < n; ++c.rounds_ok) {
                        meter.add(1);
                        if (!meter.poll().ok()) return c;
                    }
                    c.ok = meter.flush().ok();
                    return c;
                });
                const Charged batched = under_limit(limit, [&] {
                    StepMeter meter;
                    meter.add(pending);
                    Charged c;
                    if (!meter.add_rounds(n).ok()) return c;
                    c.rounds_ok = n;
                    c.ok = meter.flush().ok();
                    return c;
                });
                EXPECT_EQ(batched.ok, one_by_one.ok) << limit << " " << pending << " " << n;
                EXPECT_EQ(batched.steps, one_by_one.steps) << limit << " " << pending << " " << n;
            }
}

}  // namespace
}  // namespace dm
