#include "figures/sampler.h"

#include <gtest/gtest.h>

#include <limits>

#include "figure_support.h"

namespace ze {
namespace {

using figtest::FigurePack;
using figtest::inputs_of;

constexpr int64_t kUs = 1000;  // nanoseconds

FigureSampler sampler_for(const FigurePack& pack, std::string_view key, std::optional<uint64_t> budget = std::nullopt,
                          std::optional<double> ms = std::nullopt) {
    return make_sampler(pack.model, std::string(key), std::nullopt, budget, ms, pack.clock());
}

const char* const kCaesar = R"({"message": "Hello, World", "shift": 3, "mode": "encrypt"})";

TEST(FigureSampler, CapFromBudget) {
    FigurePack pack;
    struct Row {
        std::optional<uint64_t> budget;
        uint64_t cap;
    } rows[] = {{std::nullopt, 400}, {0, 1}, {1000, 400}, {7, 7}, {400, 400}};
    for (const Row& r : rows) EXPECT_EQ(sampler_for(pack, "caesar", r.budget).cap, r.cap);
    EXPECT_FALSE(sampler_for(pack, "caesar", std::nullopt, -1.0).time_hint_ms);
    EXPECT_FALSE(sampler_for(pack, "caesar", std::nullopt, std::numeric_limits<double>::infinity()).time_hint_ms);
}

TEST(FigureSampler, StepAllowance) {
    FigurePack pack;
    FigureSampler a = sampler_for(pack, "caesar", std::nullopt, 9.0);
    a.step_budget = 3000;
    EXPECT_EQ(a.step_allowance(), 150'000u);
    EXPECT_EQ(a.count_limit(), 400u);
    FigureSampler b = sampler_for(pack, "caesar", 7, 0.5);
    b.step_budget = 30'000;
    EXPECT_EQ(b.step_allowance(), 12'000'000u);
    EXPECT_EQ(b.count_limit(), 400u);  // whatever the cap
    b.step_budget = 19'999;
    EXPECT_EQ(b.count_limit(), 7u);
    FigureSampler c = sampler_for(pack, "caesar");
    c.step_budget = 2000;
    EXPECT_EQ(c.step_allowance(), 1'200'000u);
    c.step_budget = std::numeric_limits<uint64_t>::max();
    EXPECT_EQ(c.step_allowance(), std::numeric_limits<uint64_t>::max() / 2);
    FigureSampler d = sampler_for(pack, "caesar", std::nullopt, 1e-300);
    d.step_budget = 1'000'000;
    EXPECT_EQ(d.step_allowance(), 400'000'000u);
}

TEST(FigureSampler, FirstSolveSetsTheStepBudget) {
    for (const auto& [steps, budget] : {std::pair<uint64_t, uint64_t>{500, 2000}, {30'000, 30'000}}) {
        FigurePack pack;
        pack.cells->steps_per_solve = steps;
        FigureSampler s = sampler_for(pack, "caesar");
        ASSERT_TRUE(sample_solve(s, inputs_of(kCaesar)));
        EXPECT_EQ(s.step_budget, budget);
        EXPECT_EQ(s.used_steps, budget);
        EXPECT_EQ(s.total_steps, 0u);
        EXPECT_EQ(s.runs, 0u);
        EXPECT_EQ(s.count, 1u);
    }
}

TEST(FigureSampler, CountAndStepLimits) {
    FigurePack pack;
    FigureSampler s = sampler_for(pack, "caesar", 0);
    ASSERT_TRUE(sample_solve(s, inputs_of(kCaesar)));
    EXPECT_EQ(samples_left(s), 0u);
    EXPECT_FALSE(sample_solve(s, inputs_of(kCaesar)));  // a cap of 1 leaves nothing after the first
    EXPECT_EQ(s.count, 1u);

    FigureSampler t = sampler_for(pack, "caesar");
    t.step_budget = 2000;
    t.used_steps = t.step_allowance();
    EXPECT_FALSE(sample_solve(t, inputs_of(kCaesar)));
    EXPECT_EQ(t.count, 0u);
    EXPECT_EQ(samples_left(t), 0u);
}

TEST(FigureSampler, FailedSampleStillCounts) {
    FigurePack pack;
    pack.cells->steps_per_solve = 10;
    FigureSampler s = sampler_for(pack, "caesar");
    s.step_budget = 2000;
    EXPECT_FALSE(sample_solve(s, inputs_of(R"({"message": "a", "shift": 30, "mode": "encrypt"})")));
    EXPECT_FALSE(sample_solve(s, inputs_of(R"({"message": "a", "shift": 3, "mode": "sideways"})")));
    EXPECT_EQ(s.count, 2u);
    EXPECT_EQ(s.runs, 2u);
    ASSERT_TRUE(sample_solve(s, inputs_of(kCaesar)));
    EXPECT_EQ(s.count, 3u);
    EXPECT_EQ(s.used_steps, 10u);
    EXPECT_EQ(s.total_steps, 10u);
}

TEST(FigureSampler, TimeLimitByTheClock) {
    FigurePack pack;
    FigureSampler s = sampler_for(pack, "caesar");
    s.step_budget = 2000;
    pack.cells->clock.now_ns += 249'999 * kUs;
    EXPECT_TRUE(sample_solve(s, inputs_of(kCaesar)));
    EXPECT_EQ(s.count, 1u);
    const uint64_t planned = samples_left(s);
    EXPECT_EQ(s.clock_stops, 0u);
    pack.cells->clock.now_ns += 1 * kUs;
    EXPECT_FALSE(sample_solve(s, inputs_of(kCaesar)));
    EXPECT_EQ(s.count, 1u);
    EXPECT_EQ(s.limited, 1u);
    // The refusal is counted as the clock's, and the plan stays as it was.
    EXPECT_EQ(s.clock_stops, 1u);
    EXPECT_EQ(samples_left(s), planned);
    EXPECT_GT(planned, 0u);

    // A clock that reads earlier than the start counts as no time at all.
    FigureSampler early = sampler_for(pack, "caesar");
    pack.cells->clock.now_ns -= 10'000'000 * kUs;
    EXPECT_EQ(early.elapsed_us(), 0u);
    EXPECT_TRUE(sample_solve(early, inputs_of(kCaesar)));
}

// How many samples are left is planned from the work, never from the time
// the samples took: five slow samples leave what five quick ones leave.
TEST(FigureSampler, SamplesLeftNeverReadTheClock) {
    uint64_t left[2] = {};
    for (const int64_t per_solve : {int64_t{0}, 20'000 * kUs}) {
        FigurePack pack;
        pack.cells->clock.per_solve_ns = per_solve;
        FigureSampler s = sampler_for(pack, "caesar");
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(sample_solve(s, inputs_of(kCaesar)));
        EXPECT_EQ(s.elapsed_us(), static_cast<uint64_t>(5 * per_solve / kUs));
        left[per_solve != 0] = samples_left(s);
    }
    EXPECT_EQ(left[0], left[1]);
    EXPECT_EQ(left[1], 395u);  // the cap's 400 less the 5 taken
    FigurePack pack;
    FigureSampler fresh = sampler_for(pack, "caesar", 12);
    EXPECT_EQ(samples_left(fresh), 12u);
}

// Heavy samples plan fewer: each counts its steps, at least
// kPlanSampleSteps, against kPlanSteps; the plan refuses the sample that
// would pass it, and the clock plays no part.
TEST(FigureSampler, PlannedWorkBoundsHeavySamples) {
    FigurePack pack;
    pack.cells->steps_per_solve = kPlanSteps / 4 - 1;
    FigureSampler s = sampler_for(pack, "caesar");
    ASSERT_TRUE(sample_solve(s, inputs_of(kCaesar)));  // the request's own solve, a quarter of the plan
    EXPECT_EQ(samples_left(s), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(s.work_allows());
        ASSERT_TRUE(sample_solve(s, inputs_of(kCaesar)));
    }
    EXPECT_EQ(samples_left(s), 0u);
    EXPECT_FALSE(s.work_allows());
    EXPECT_FALSE(sample_solve(s, inputs_of(kCaesar)));
    EXPECT_EQ(s.count, 4u);
    EXPECT_EQ(s.clock_stops, 0u);

    // Light samples count kPlanSampleSteps each: the cap binds first.
    FigurePack light;
    light.cells->steps_per_solve = 10;
    FigureSampler t = sampler_for(light, "caesar");
    ASSERT_TRUE(sample_solve(t, inputs_of(kCaesar)));
    EXPECT_EQ(samples_left(t), 399u);
    static_assert(kMaxSamples * kPlanSampleSteps <= kPlanSteps);
}

TEST(FigureSampler, SamplesLeftBySteps) {
    FigurePack pack;
    FigureSampler s = sampler_for(pack, "caesar", 10);
    s.step_budget = 1000;  // allowance 15,000
    s.used_steps = 1000;
    EXPECT_EQ(samples_left(s), 10u);
    s.runs = 2;
    s.total_steps = 6000;  // 3,000 a sample
    EXPECT_EQ(samples_left(s), 4u);
}

// The caller's limit is in force again after every sample, and a sample is
// never allowed more than it.
TEST(FigureSampler, CallersLimitHolds) {
    FigurePack pack;
    pack.cells->steps_per_solve = 100;
    WorkBudget& wb = work_budget();
    const uint64_t saved = wb.limit;
    wb.limit = wb.steps + 50'000;
    const uint64_t callers = wb.limit;
    wb.exhausted = true;
    FigureSampler s = sampler_for(pack, "caesar");
    ASSERT_TRUE(sample_solve(s, inputs_of(kCaesar)));  // the first solve leaves the limit alone
    EXPECT_EQ(pack.cells->limits_seen.back(), callers);
    ASSERT_TRUE(sample_solve(s, inputs_of(kCaesar)));
    EXPECT_LE(pack.cells->limits_seen.back(), callers);
    EXPECT_EQ(wb.limit, callers);
    EXPECT_TRUE(wb.exhausted);
    wb.exhausted = false;
    wb.limit = saved;
}

TEST(FigureSampler, RunawaySampleStopsAlone) {
    FigurePack pack;
    pack.cells->steps_per_solve = 100;
    FigureSampler s = sampler_for(pack, "caesar");
    ASSERT_TRUE(sample_solve(s, inputs_of(kCaesar)));  // step budget 2,000; allowance 1,200,000
    pack.cells->steps_per_solve = 1'000'000;
    EXPECT_FALSE(sample_solve(s, inputs_of(kCaesar)));
    EXPECT_TRUE(s.exhausted);
    EXPECT_FALSE(work_budget().exhausted);
    EXPECT_EQ(work_budget().limit, std::numeric_limits<uint64_t>::max());
    // At most an eighth of the allowance (150,000) and one step past it.
    EXPECT_EQ(s.used_steps, 2000u + 150'001u);
    pack.cells->steps_per_solve = 100;
    EXPECT_TRUE(sample_solve(s, inputs_of(kCaesar)));
    EXPECT_FALSE(s.exhausted);
}

// A sample that the inputs refuse is no sample cut short; one refused by
// the count, the steps or the clock, or stopped at its step limit, is.
TEST(FigureSampler, LimitedCountsWhatTheLimitsStopped) {
    FigurePack pack;
    pack.cells->steps_per_solve = 100;
    FigureSampler s = sampler_for(pack, "caesar", 4);
    ASSERT_TRUE(sample_solve(s, inputs_of(kCaesar)));
    EXPECT_FALSE(sample_solve(s, inputs_of(R"({"message": "a", "shift": 30, "mode": "encrypt"})")));
    EXPECT_EQ(s.limited, 0u);
    pack.cells->steps_per_solve = 1'000'000;
    EXPECT_FALSE(sample_solve(s, inputs_of(kCaesar)));
    EXPECT_EQ(s.limited, 1u);  // stopped at its step limit
    pack.cells->steps_per_solve = 100;
    ASSERT_TRUE(sample_solve(s, inputs_of(kCaesar)));
    EXPECT_FALSE(sample_solve(s, inputs_of(kCaesar)));
    EXPECT_EQ(s.limited, 2u);  // the cap of 4
    FigureSampler t = sampler_for(pack, "caesar");
    t.step_budget = 2000;
    pack.cells->clock.now_ns += 250'000 * kUs;
    EXPECT_FALSE(sample_solve(t, inputs_of(kCaesar)));
    EXPECT_EQ(t.limited, 1u);  // the clock
    EXPECT_EQ(t.count, 0u);
}

TEST(FigureSampler, OutcomeValues) {
    FigurePack pack;
    Outcome o;
    o.outcome = "SOLVED";
    o.values.push_back({"result", json::Value::string("X"), ""});
    o.values.push_back({"extra", json::Value::from_int(2), "m"});
    const std::vector<SampleValue> values = outcome_values(pack.model, "caesar", o);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].label, "the transformed text");
    EXPECT_EQ(values[1].label, "");
    EXPECT_EQ(values[1].unit, "m");
    o.values.clear();
    EXPECT_TRUE(outcome_values(pack.model, "caesar", o).empty());
    EXPECT_TRUE(outcome_values(pack.model, "no_such_key", o).empty());
    o.value = 2.5;
    o.target = "t";
    const std::vector<SampleValue> relation = outcome_values(pack.model, "no_such_key", o);
    ASSERT_EQ(relation.size(), 1u);
    EXPECT_EQ(relation[0].name, "t");
    EXPECT_EQ(json::write(relation[0].value), "2.5");
}

}  // namespace
}  // namespace ze
