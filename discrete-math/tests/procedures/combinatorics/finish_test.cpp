// What the counting procedures share: FACTORIAL_LIMIT per thread, the finish
// with its residual and ZE_DEBUG lines, and the work budget, which ends a
// run in INTERNAL_ERROR and a check in a NaN residual for every key.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "combinatorics_support.h"
#include "helpers/validate.h"
#include "runtime/pyjson.h"

namespace dm {
namespace {

using ze::PyValue;

// The worked example of every key, as a request.
const struct {
    const char* key;
    const char* inputs;
} kExamples[] = {
    {"permutations", R"({"n": 10, "k": 3})"},
    {"combinations", R"({"n": 10, "k": 3})"},
    {"multisets", R"({"n": 5, "k": 3})"},
    {"lattice_paths", R"({"right": 5, "up": 3})"},
    {"sequences_with_repetition", R"({"n": 10, "k": 4})"},
    {"binomial_term", R"({"a": 2, "b": 3, "n": 5, "k": 3})"},
    {"derangements", R"({"n": 5})"},
    {"word_arrangements", R"({"word": "MISSISSIPPI"})"},
    {"multinomial", R"({"counts": [2, 3, 5], "total": 10})"},
    {"pigeonhole_needed", R"({"boxes": 4, "at_least": 3})"},
    {"pigeonhole_max", R"({"items": 25, "boxes": 7})"},
    {"inclusion_exclusion", R"({"n": 1000, "divisors": [3, 5, 7]})"},
};

TEST(CountingFinish, FactorialLimitIsOneValuePerThread) {
    EXPECT_EQ(outcome(factorial_limit()), "170");
    EXPECT_EQ(outcome(factorial_limit()), "170");
    std::string other;
    std::thread([&other] { other = outcome(factorial_limit()); }).join();
    EXPECT_EQ(other, "170");
}

TEST(CountingFinish, WorkedExamplesSolveWithResidualZero) {
    for (const auto& ex : kExamples) {
        const ze::Outcome o = solve_json(ex.key, ex.inputs);
        EXPECT_EQ(o.outcome, "SOLVED") << ex.key << ": " << o.message;
        const ze::ProcedureResult r = run_procedure(ex.key, coerced(ex.key, ex.inputs));
        ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << ex.key;
        EXPECT_EQ(r.rows.residual, 0.0) << ex.key;
    }
}

// A refusal is the run's message, with nothing on standard error; a wrong
// output fails its check with "check failed: residual 1", ZE_DEBUG empty.
TEST(CountingFinish, RefusalsAreQuietAndFailedChecksAreReported) {
    const ze::CoercedInputs in = coerced("permutations", R"({"n": 10, "k": 3})");
    const Finished refused = finish_with_limit("permutations", ze::value_error("k must not exceed n"), in, 1000000);
    EXPECT_EQ(rows_text(refused.result), "error: k must not exceed n");
    EXPECT_EQ(refused.stderr_text, "");

    const Finished wrong = finish_with_limit("permutations", outputs_dict({{"permutations", i(721)}}), in, 1000000);
    EXPECT_EQ(rows_text(wrong.result), "permutations=721");
    EXPECT_EQ(wrong.result.rows.residual, 1.0);
    EXPECT_EQ(wrong.stderr_text, "check failed: residual 1\n");

    const Finished right = finish_with_limit("permutations", outputs_dict({{"permutations", i(720)}}), in, 1000000);
    EXPECT_EQ(right.result.rows.residual, 0.0);
    EXPECT_EQ(right.stderr_text, "");
}

// Under a work limit, as the figure sampler sets one, every run ends in
// INTERNAL_ERROR and every check in a NaN residual, with the rows kept.
TEST(CountingFinish, WorkLimitStopsRunsAndChecks) {
    for (const auto& ex : kExamples) {
        const LimitedSolve stopped = solve_json_with_work_limit(ex.key, ex.inputs, 0);
        EXPECT_EQ(stopped.outcome.outcome, "INTERNAL_ERROR") << ex.key;
        EXPECT_EQ(stopped.stderr_text, "internal error: Unsupported(\"work limit\")\n") << ex.key;

        const ze::CoercedInputs in = coerced(ex.key, ex.inputs);
        const Finished f = finish_with_limit(ex.key, run_of(ex.key, in), in, 0);
        ASSERT_EQ(f.result.kind, ze::ProcedureResult::Kind::Rows) << ex.key;
        EXPECT_TRUE(std::isnan(f.result.rows.residual)) << ex.key;
        EXPECT_EQ(f.stderr_text,
                  "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n")
            << ex.key;
    }
    // The direct count of the check charges its additions too: enough steps
    // for the run, too few for the check.
    const LimitedSolve counted = solve_json_with_work_limit(
        "inclusion_exclusion", R"({"n": 300000, "divisors": [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37]})", 100000);
    EXPECT_EQ(counted.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(counted.stderr_text, "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n");
}

}  // namespace
}  // namespace dm
