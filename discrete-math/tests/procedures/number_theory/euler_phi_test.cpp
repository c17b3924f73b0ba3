// Euler's totient end to end: through the solver, through the hook against
// sympy.totient over stored random cases, run_euler_phi as other procedures
// call it, and the check on both of its routes (counting up to 3000, the
// product formula above).
#include <gtest/gtest.h>

#include <string>

#include "procedures/number_theory/arithmetic_functions.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyValue;

TEST(EulerPhi, SolvesThroughTheModel) {
    const struct {
        const char* n;
        const char* phi;
    } rows[] = {
        {"1", "1"},
        {"2", "1"},
        {"36", "12"},
        {"100", "40"},
        {"3000", "800"},                          // the last n the check counts
        {"3001", "3000"},                         // a prime, past the counting
        {"1000000000000000", "400000000000000"},  // 2^15 5^15
        {"999999999999989", "999999999999988"},   // the largest prime not above 10^15
        {"999998950017311", "999998886771792"},   // 31622743 * 31622777
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_n("euler_phi", row.n);
        EXPECT_EQ(o.outcome, "SOLVED") << row.n << ": " << o.message;
        EXPECT_EQ(values_text(o), std::string("phi=") + row.phi) << row.n;
    }
}

TEST(EulerPhi, RefusesInputsOutsideOneToTenToTheFifteen) {
    const struct {
        ze::CoercedInput n;
        const char* message;
    } rows[] = {
        {ze::CoercedInput::from_integer(0), "n must be at least 1"},
        {ze::CoercedInput::from_integer(-5), "n must be at least 1"},
        {ze::CoercedInput::from_integer(1000000000000001), "n must be at most 1000000000000000 in size"},
        {ze::CoercedInput::from_float(2.5), "n must be a whole number"},
        {ze::CoercedInput::from_bool(false), "n must be a whole number"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("euler_phi", row.n);
        EXPECT_EQ(r.kind, ze::ProcedureResult::Kind::Error) << row.message;
        EXPECT_EQ(r.message, row.message);
    }
    // A whole float and a text of digits are the numbers they show.
    EXPECT_EQ(rows_text(hook("euler_phi", ze::CoercedInput::from_float(36.0))), "phi=12");
    EXPECT_EQ(rows_text(hook("euler_phi", ze::CoercedInput::from_text(" 36 "))), "phi=12");
}

// The dict that callers outside the dispatcher read "phi" from.
TEST(EulerPhi, RunGivesTheDictOtherProceduresRead) {
    const ze::PyResult r = run_euler_phi(PyValue::small_int(12));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(ze::py_repr(r.value()), "{'phi': 4}");
    ASSERT_FALSE(run_euler_phi(PyValue::small_int(0)).ok());
    EXPECT_EQ(run_euler_phi(PyValue::small_int(0)).error().message, "n must be at least 1");
}

TEST(EulerPhi, AgreesWithSympyOnRandomInputs) {
    const auto lines = read_fixture("totient_random.txt");
    ASSERT_GE(lines.size(), 2000u);
    for (const auto& f : lines) {
        const ze::ProcedureResult r = hook("euler_phi", std::stoll(f[0]));
        ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << f[0];
        EXPECT_EQ(rows_text(r), "phi=" + f[1]) << f[0];
        EXPECT_EQ(r.rows.residual, 0.0) << f[0];
    }
}

TEST(EulerPhi, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("euler_phi")->check;
    const struct {
        const char* what;
        int64_t n;
        PyValue phi;
        double residual;
    } rows[] = {
        {"right, counted", 36, i(12), 0.0},
        {"a float", 36, PyValue(12.0), 1.0},
        {"a bool", 2, PyValue::boolean(true), 1.0},
        {"wrong, counted", 36, i(13), 1.0},
        {"n itself", 3000, i(3000), 1.0},
        {"right, by the product formula", 3001, i(3000), 0.0},
        {"wrong, by the product formula", 3001, i(3001), 1.0},
        {"right at the top", 1000000000000000, i(400000000000000), 0.0},
        {"wrong at the top", 1000000000000000, i(400000000000001), 1.0},
    };
    for (const auto& row : rows) {
        const ze::PyResult r =
            check_residual(check, outputs_dict({{"n", i(row.n)}}), outputs_dict({{"phi", row.phi}}));
        ASSERT_TRUE(r.ok()) << row.what;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.what;
    }
}

}  // namespace
}  // namespace dm
