// The Stirling, Bell, partition, necklace, stars-and-bars, Fibonacci,
// Lucas, Catalan and Bernoulli keys under the shared finish: each worked
// example solves with residual 0, and under a work limit, as the figure
// sampler sets one, each run ends in INTERNAL_ERROR and each check in a NaN
// residual with the rows kept.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combinatorics_support.h"

namespace dm {
namespace {

const struct {
    const char* key;
    const char* inputs;
} kExamples[] = {
    {"stirling2", R"({"n": 7, "k": 3})"},
    {"stirling1", R"({"n": 5, "k": 2})"},
    {"bell", R"({"n": 5})"},
    {"partitions_k", R"({"n": 10, "k": 3})"},
    {"partitions_distinct", R"({"n": 10})"},
    {"integer_partitions", R"({"n": 10})"},
    {"necklaces", R"({"beads": 6, "colours": 2})"},
    {"bracelets", R"({"beads": 6, "colours": 2})"},
    {"stars_and_bars", R"({"total": 10, "variables": 3, "lower": 0})"},
    {"stars_and_bars", R"({"total": 12, "variables": 4, "lower": 0, "upper": 5})"},
    {"fibonacci", R"({"n": 30})"},
    {"lucas", R"({"n": 10})"},
    {"catalan", R"({"n": 10})"},
    {"bernoulli", R"({"n": 10})"},
};

TEST(CountingFinish2, WorkedExamplesSolveWithResidualZero) {
    for (const auto& ex : kExamples) {
        const ze::Outcome o = solve_json(ex.key, ex.inputs);
        EXPECT_EQ(o.outcome, "SOLVED") << ex.key << ": " << o.message;
        const ze::ProcedureResult r = run_procedure(ex.key, coerced(ex.key, ex.inputs));
        ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << ex.key;
        EXPECT_EQ(r.rows.residual, 0.0) << ex.key;
    }
}

TEST(CountingFinish2, WorkLimitStopsRunsAndChecks) {
    for (const auto& ex : kExamples) {
        const LimitedSolve stopped = solve_json_with_work_limit(ex.key, ex.inputs, 0);
        EXPECT_EQ(stopped.outcome.outcome, "INTERNAL_ERROR") << ex.key;
        EXPECT_EQ(stopped.stderr_text, "internal error: Unsupported(\"work limit\")\n") << ex.key;

        const ze::CoercedInputs in = coerced(ex.key, ex.inputs);
        const Finished f = finish_with_limit(ex.key, run_of(ex.key, in), in, 0);
        ASSERT_EQ(f.result.kind, ze::ProcedureResult::Kind::Rows) << ex.key;
        EXPECT_TRUE(std::isnan(f.result.rows.residual)) << ex.key;
        EXPECT_EQ(f.stderr_text, "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n") << ex.key;
    }
    // The partition check's two million additions at n = 2000 stop part way.
    const ze::CoercedInputs in = coerced("integer_partitions", R"({"n": 2000})");
    const Finished f = finish_with_limit("integer_partitions", run_of("integer_partitions", in), in, 1000000);
    EXPECT_TRUE(std::isnan(f.result.rows.residual));
}

}  // namespace
}  // namespace dm
