// The Möbius function end to end: through the solver, straight through the
// hook, and its check judging outputs right and wrong. Expected values from
// sympy.mobius.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/diagnostics.h"
#include "framework/dispatch.h"
#include "runtime/pydict.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyValue;

TEST(Mobius, SolvesThroughTheModel) {
    const struct {
        const char* n;
        const char* values;
    } rows[] = {
        {"30", "mu=-1 squarefree=true"},
        {"12", "mu=0 squarefree=false"},
        {"1", "mu=1 squarefree=true"},
        {"210", "mu=1 squarefree=true"},
        {"1000000000000000", "mu=0 squarefree=false"},          // 2^15 5^15
        {"999999999999989", "mu=-1 squarefree=true"},           // the largest prime below 10^15
        {"999997811598563", "mu=1 squarefree=true"},            // 31622743 * 31622741, split by rho
        {"999710027899109", "mu=0 squarefree=false"},           // 99991^2 * 99989
        {"304250263527210", "mu=-1 squarefree=true"},           // the primes 2 .. 41
        {"99999820000081", "mu=0 squarefree=false"},            // 9999991^2
        {"9999999999", "mu=0 squarefree=false"},                // just below the check's switch of method
        {"10000000001", "mu=-1 squarefree=true"},               // just above it: 101 * 3541 * 27961
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_n("mobius", row.n);
        EXPECT_EQ(o.outcome, "SOLVED") << row.n << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.n;
    }
}

TEST(Mobius, RefusesOutOfRangeInputs) {
    // The solver's coercion refuses these before the hook; the run refuses
    // them itself when the hook is called directly.
    const struct {
        int64_t n;
        const char* hook;
    } rows[] = {
        {0, "n must be at least 1"},
        {-7, "n must be at least 1"},
        {1000000000000001, "n must be at most 1000000000000000 in size"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("mobius", row.n);
        EXPECT_EQ(r.kind, ze::ProcedureResult::Kind::Error) << row.n;
        EXPECT_EQ(r.message, row.hook) << row.n;
        const ze::Outcome o = solve_n("mobius", row.n);
        EXPECT_EQ(o.outcome, "INVALID_INPUT") << row.n;
    }
}

TEST(Mobius, TheWorkLimitEndsAsAnInternalError) {
    const LimitedSolve s = solve_json_with_work_limit("mobius", R"({"n": 999999999999989})", 3);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
}

PyValue outputs(PyValue mu, PyValue squarefree) { return outputs_dict({{"mu", mu}, {"squarefree", squarefree}}); }

TEST(Mobius, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("mobius")->check;
    const PyValue t = PyValue::boolean(true), f = PyValue::boolean(false);
    const struct {
        int64_t n;
        PyValue outputs;
        double residual;
    } rows[] = {
        {30, outputs(i(-1), t), 0.0},
        {30, outputs(i(1), t), 1.0},
        {30, outputs(i(-1), f), 1.0},
        {12, outputs(i(0), f), 0.0},
        {12, outputs(i(0), i(0)), 1.0},           // squarefree must be the bool itself
        {1, outputs(t, t), 1.0},                  // mu must be an int, not a bool
        {1, outputs(PyValue(1.0), t), 1.0},       // ... nor a float
        {1, outputs_dict({{"mu", i(1)}}), 1.0},   // an output missing
        {1000000000000000, outputs(i(0), f), 0.0},
        {999997811598563, outputs(i(1), t), 0.0},
        {999997811598563, outputs(i(-1), t), 1.0},
    };
    for (const auto& row : rows) {
        const PyValue in = outputs_dict({{"n", i(row.n)}});
        const ze::PyResult r = check_residual(check, in, row.outputs);
        ASSERT_TRUE(r.ok()) << row.n;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.n;
    }
}

}  // namespace
}  // namespace dm
