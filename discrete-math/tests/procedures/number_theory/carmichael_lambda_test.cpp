// Carmichael's function end to end: through the solver, through the hook
// against sympy.reduced_totient over stored random cases, carmichael() as
// other procedures call it, and the check judging outputs right and wrong.
#include <gtest/gtest.h>

#include <string>

#include "procedures/number_theory/arithmetic_functions.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Pins λ(n) from four sides: whole solves from text input, the hook's refusals and stored cases,
// carmichael() on factorizations built by hand, and the check run on outputs made up for it.
// Inputs sit where the rule changes: powers of two from 8 on, where λ is half of φ, and around
// 10^10, where the rows mark the check's switch. The tests share no state and need no order.
TEST(CarmichaelLambda, SolvesThroughTheModel) {
    const struct {
        const char* n;
        const char* lambda;
    } rows[] = {
        {"1", "1"},
        {"2", "1"},
        {"4", "2"},
        {"8", "2"},
        {"16", "4"},
        {"24", "2"},
        {"15", "4"},
        {"100", "20"},
        {"561", "80"},
        {"65536", "16384"},
        {"9999999999", "109080"},  // 3^2 11 41 271 9091, below the check's switch
        {"10000000000", "500000000"},
        {"1000000000000000", "50000000000000"},
        {"999999999999989", "999999999999988"},
        {"999998950017311", "499999443385896"},  // lcm(31622742, 31622776)
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_n("carmichael_lambda", row.n);
        EXPECT_EQ(o.outcome, "SOLVED") << row.n << ": " << o.message;
        EXPECT_EQ(values_text(o), std::string("lambda=") + row.lambda) << row.n;
    }
}

// Both bounds are inclusive: 0 and 10^15 + 1 are the nearest integers refused, while 1 and 10^15
// are solved above. A bool is refused although Python counts true as 1, so the type matters and
// not just the value.
TEST(CarmichaelLambda, RefusesInputsOutsideOneToTenToTheFifteen) {
    const struct {
        ze::CoercedInput n;
        const char* message;
    } rows[] = {
        {ze::CoercedInput::from_integer(0), "n must be at least 1"},
        {ze::CoercedInput::from_integer(-5), "n must be at least 1"},
        {ze::CoercedInput::from_integer(1000000000000001), "n must be at most 1000000000000000 in size"},
        {ze::CoercedInput::from_float(2.5), "n must be a whole number"},
        {ze::CoercedInput::from_bool(true), "n must be a whole number"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("carmichael_lambda", row.n);
        EXPECT_EQ(r.kind, ze::ProcedureResult::Kind::Error) << row.message;
        EXPECT_EQ(r.message, row.message);
    }
}

// λ is the lcm over the prime powers, so no factors give the empty lcm, 1. From 8 on, 2^e
// contributes 2^(e-2): for 2^5 · 3 that is lcm(8, 2) = 8, where φ(32) = 16 would wrongly give 16.
TEST(CarmichaelLambda, OfAFactorization) {
    const struct {
        PyValue factors;
        int64_t lambda;
    } rows[] = {
        {factorization({}), 1},
        {factorization({{i(2), i(1)}}), 1},
        {factorization({{i(2), i(2)}}), 2},
        {factorization({{i(2), i(3)}}), 2},
        {factorization({{i(2), i(16)}}), 16384},
        {factorization({{i(2), i(5)}, {i(3), i(1)}}), 8},
        {factorization({{i(3), i(1)}, {i(11), i(1)}, {i(17), i(1)}}), 80},  // 561, a Carmichael number: 80 divides 560
        {factorization({{i(3), i(4)}, {i(7), i(2)}}), 378},  // lcm(54, 42)
    };
    for (const auto& row : rows) {
        const ze::PyResult r = carmichael(row.factors);
        // value() needs a successful result, so a failure ends the test here.
        ASSERT_TRUE(r.ok()) << ze::py_repr(row.factors);
        EXPECT_EQ(ze::py_repr(r.value()), std::to_string(row.lambda)) << ze::py_repr(row.factors);
    }
}

TEST(CarmichaelLambda, AgreesWithSympyOnRandomInputs) {
    const auto lines = read_fixture("totient_random.txt");
    // A truncated fixture would otherwise let the loop pass while testing little or nothing.
    ASSERT_GE(lines.size(), 2000u);
    for (const auto& f : lines) {
        const ze::ProcedureResult r = hook("carmichael_lambda", std::stoll(f[0]));
        ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << f[0];
        // Field 0 of a stored line is n and field 2 is λ(n).
        EXPECT_EQ(rows_text(r), "lambda=" + f[2]) << f[0];
        EXPECT_EQ(r.rows.residual, 0.0) << f[0];
    }
}

// A multiple of λ still sends every unit to 1, so the check must also prove the exponent is the
// least: 8 for n = 15 and φ(561) = 320 = 4 · 80 both fail. Zero is refused too, though a^0 = 1.
// The float 4.0 and the bool true equal the right values and fail by type alone.
TEST(CarmichaelLambda, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("carmichael_lambda")->check;
    const struct {
        const char* what;
        int64_t n;
        PyValue lambda;
        double residual;
    } rows[] = {
        {"right", 15, i(4), 0.0},
        {"a multiple of lambda", 15, i(8), 1.0},
        {"phi instead of lambda", 561, i(320), 1.0},
        {"zero", 15, i(0), 1.0},
        {"a float", 15, PyValue(4.0), 1.0},
        {"a bool", 2, PyValue::boolean(true), 1.0},
        {"n = 1", 1, i(1), 0.0},
        {"2^e halved", 65536, i(16384), 0.0},
        {"2^e not halved", 65536, i(32768), 1.0},
        {"below the switch", 9999999999, i(109080), 0.0},
        {"at the switch", 10000000000, i(500000000), 0.0},
        {"a divisor of lambda", 10000000000, i(250000000), 1.0},
    };
    for (const auto& row : rows) {
        const ze::PyResult r =
            check_residual(check, outputs_dict({{"n", i(row.n)}}), outputs_dict({{"lambda", row.lambda}}));
        ASSERT_TRUE(r.ok()) << row.what;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.what;
    }
}

}  // namespace
}  // namespace dm
