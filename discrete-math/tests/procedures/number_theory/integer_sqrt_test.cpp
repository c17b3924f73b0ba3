// Integer square roots end to end: through the solver and the hook, the
// check judging outputs right and wrong, and agreement with sympy on random
// inputs, a quarter of them at a perfect square or next to one.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "framework/dispatch.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Tests integer_sqrt by solving from text, calling the hook, and calling the run and the check
// from its procedure spec directly. The results tie together as n = isqrt^2 + remainder, with
// is_square true just when the remainder is 0. The outputs helper builds the dict that the check
// judges and that the random test expects from the run.
TEST(IntegerSqrt, SolvesThroughTheModel) {
    // The remainder lies between 0 and 2 * isqrt, since one more would reach the next square. 1000
    // gives 31 and 1000 - 961 = 39, while 3 gives 1 and 2, the largest remainder for that root.
    const struct {
        const char* n;
        const char* values;
    } rows[] = {
        {"0", "isqrt=0 remainder=0 is_square=true"},
        {"1", "isqrt=1 remainder=0 is_square=true"},
        {"2", "isqrt=1 remainder=1 is_square=false"},
        {"3", "isqrt=1 remainder=2 is_square=false"},
        {"4", "isqrt=2 remainder=0 is_square=true"},
        {"1000", "isqrt=31 remainder=39 is_square=false"},
        {"144", "isqrt=12 remainder=0 is_square=true"},
        {"145", "isqrt=12 remainder=1 is_square=false"},
        {"1000000000000000", "isqrt=31622776 remainder=38053824 is_square=false"},
        {"999999961946176", "isqrt=31622776 remainder=0 is_square=true"},          // 31622776^2
        {"999999961946175", "isqrt=31622775 remainder=63245550 is_square=false"},  // one less: 2 (r - 1)
        {"999999999999999", "isqrt=31622776 remainder=38053823 is_square=false"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_n("integer_sqrt", row.n);
        EXPECT_EQ(o.outcome, "SOLVED") << row.n << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.n;
    }
}

TEST(IntegerSqrt, RefusesOutOfRangeInputs) {
    const struct {
        int64_t n;
        const char* message;
    } rows[] = {
        {-1, "n must be at least 0"},
        {1000000000000001, "n must be at most 1000000000000000 in size"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("integer_sqrt", row.n);
        EXPECT_EQ(r.kind, ze::ProcedureResult::Kind::Error) << row.n;
        EXPECT_EQ(r.message, row.message) << row.n;
        // The same number must be refused by the solver as well as by the hook.
        const ze::Outcome o = solve_n("integer_sqrt", row.n);
        EXPECT_EQ(o.outcome, "INVALID_INPUT") << row.n;
    }
    // 12.5 goes straight to the run, so the refusal tested here is the run's own.
    const std::array<PyValue, 1> args{PyValue(12.5)};
    const ze::PyResult r = find_procedure_spec("integer_sqrt")->run(args);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "n must be a whole number");
}

// All three are PyValue so that rows can pass the wrong type, such as 31.0 for the root or 1 for
// true.
PyValue outputs(PyValue r, PyValue remainder, PyValue is_square) {
    return outputs_dict({{"isqrt", r}, {"remainder", remainder}, {"is_square", is_square}});
}

// Several wrong rows still add up to n, so the sum alone cannot decide: 32^2 - 24 and 30^2 + 100
// are both 1000, and (-12)^2 is 144. With root 31622775 the remainder 63245551 is 2r + 1, one past
// the largest allowed.
TEST(IntegerSqrt, CheckJudgesOutputs) {
    const PyValue t = PyValue::boolean(true), f = PyValue::boolean(false);
    const struct {
        int64_t n;
        PyValue outputs;
        double residual;
    } rows[] = {
        {1000, outputs(i(31), i(39), f), 0.0},
        {1000, outputs(i(32), i(-24), f), 1.0},        // 32^2 > 1000
        {1000, outputs(i(30), i(100), f), 1.0},        // 31^2 <= 1000 too
        {1000, outputs(i(31), i(40), f), 1.0},
        {1000, outputs(i(31), i(39), i(0)), 1.0},      // the int 0 is no False
        {1000, outputs(i(31), i(39), t), 1.0},
        {1000, outputs(PyValue(31.0), i(39), f), 1.0},
        {1000, outputs(PyValue::boolean(true), i(39), f), 1.0},
        {144, outputs(i(12), i(0), t), 0.0},
        {144, outputs(i(12), i(0), i(1)), 1.0},
        {144, outputs(i(-12), i(0), t), 1.0},          // a root is not negative
        {0, outputs(i(0), i(0), t), 0.0},
        {999999961946176, outputs(i(31622776), i(0), t), 0.0},
        {999999961946176, outputs(i(31622775), i(63245551), f), 1.0},
        {1000, outputs_dict({{"isqrt", i(31)}, {"remainder", i(39)}}), 1.0},
    };
    const CheckFn check = find_procedure_spec("integer_sqrt")->check;
    for (const auto& row : rows) {
        const ze::PyResult r = check_residual(check, outputs_dict({{"n", i(row.n)}}), row.outputs);
        // A wrong output must yield a residual of 1.0, not an error.
        ASSERT_TRUE(r.ok()) << row.n << " " << ze::py_repr(row.outputs);
        EXPECT_EQ(r.value().as_float(), row.residual) << row.n << " " << ze::py_repr(row.outputs);
    }
}

TEST(IntegerSqrt, AgreesWithTheOracleOnRandomInputs) {
    const RandomFixture f = read_random_fixture("integer_sqrt");
    ASSERT_GE(f.inputs.size(), 2000u);
    const ProcedureSpec* spec = find_procedure_spec("integer_sqrt");
    int squares = 0;
    for (std::size_t k = 0; k < f.inputs.size(); ++k) {
        const int64_t n = f.inputs[k];
        const std::array<PyValue, 1> args{i(n)};
        const ze::PyResult r = spec->run(args);
        ASSERT_TRUE(r.ok()) << n;
        // The fixture stores just the root; the remainder and the flag are worked out from it
        // below.
        const int64_t root = std::stoll(f.answers[k]);
        const PyValue expected = outputs(i(root), i(n - root * root), PyValue::boolean(n == root * root));
        // Comparing the printed dicts also compares types, as True and 1 or 31 and 31.0 print
        // differently.
        EXPECT_EQ(ze::py_repr(r.value()), ze::py_repr(expected)) << n;
        // The check is given the run's own dict, so this also shows that the two agree on its keys
        // and types.
        const ze::PyResult residual = check_residual(spec->check, outputs_dict({{"n", i(n)}}), r.value());
        EXPECT_TRUE(residual.ok() && residual.value().as_float() == 0.0) << n;
        // The comparison adds 1 for a perfect square and 0 otherwise.
        squares += n == root * root;
    }
    EXPECT_GT(squares, 100);  // the fixture reaches the perfect squares
}

}  // namespace
}  // namespace dm
