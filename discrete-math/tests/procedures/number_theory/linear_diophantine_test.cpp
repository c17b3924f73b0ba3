// a·x + b·y = c: solvable and unsolvable equations with the general
// solution, refusals, the check on wrong outputs, the work limit, and 2,000
// random equations (fixture).
#include <gtest/gtest.h>

#include <string>

#include "euclid_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Drives linear_diophantine through the hook, the solver and its check, with and without a work
// limit. With g the gcd of a and b, a solvable equation gives x0 as the least non-negative x, and
// the steps b/g and -a/g with their signs kept: 12x + 18y = 30 has g = 6, hence steps 3 and -2.
// When g does not divide c the result is still a row, with solvable false and nulls, not an error.
// The random test rebuilds its equations from the fixture's seed, so each answer must meet exactly
// one draw.
TEST(LinearDiophantine, KnownValues) {
    const struct {
        int64_t a, b, c;
        const char* rows;
    } rows[] = {
        {12, 18, 30, "solvable=true x0=1 y0=1 x_step=3 y_step=-2"},
        {3, -5, 7, "solvable=true x0=4 y0=1 x_step=-5 y_step=-3"},
        {4, -5, 7, "solvable=true x0=3 y0=1 x_step=-5 y_step=-4"},
        {13, 18, 30, "solvable=true x0=12 y0=-7 x_step=18 y_step=-13"},
        {12, 19, 30, "solvable=true x0=12 y0=-6 x_step=19 y_step=-12"},
        {7, 9, 4, "solvable=true x0=7 y0=-5 x_step=9 y_step=-7"},
        {6, 10, 4, "solvable=true x0=4 y0=-2 x_step=5 y_step=-3"},
        {6, 9, 4, "solvable=false x0=null y0=null x_step=null y_step=null"},
        {6, 9, 5, "solvable=false x0=null y0=null x_step=null y_step=null"},
        {3, -6, 7, "solvable=false x0=null y0=null x_step=null y_step=null"},
        {2, 4, 7, "solvable=false x0=null y0=null x_step=null y_step=null"},
        {-12, 18, 30, "solvable=true x0=2 y0=3 x_step=3 y_step=2"},
        {-12, -18, -30, "solvable=true x0=1 y0=1 x_step=-3 y_step=2"},
        {-3, 5, 7, "solvable=true x0=1 y0=2 x_step=5 y_step=3"},
        {12, 18, 0, "solvable=true x0=0 y0=0 x_step=3 y_step=-2"},
        {5, 5, 5, "solvable=true x0=0 y0=1 x_step=1 y_step=-1"},
        {1, 1, kLimit, "solvable=true x0=0 y0=1000000000000000 x_step=1 y_step=-1"},
        {kLimit, -kLimit, kLimit, "solvable=true x0=0 y0=-1 x_step=-1 y_step=-1"},
        {-kLimit, 999999999999999, 1, "solvable=true x0=999999999999998 y0=999999999999999 x_step=999999999999999 y_step=1000000000000000"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("linear_diophantine", {{"a", row.a}, {"b", row.b}, {"c", row.c}});
        EXPECT_EQ(rows_text(r), row.rows) << row.a << " " << row.b << " " << row.c;
        EXPECT_EQ(r.rows.residual, 0.0) << row.a << " " << row.b << " " << row.c;
    }
}

// The messages also pin the order: sizes of a, b and c are tested before the rule on zeros, so 0,
// 0 with a c past the limit reports c.
TEST(LinearDiophantine, Refusals) {
    const struct {
        int64_t a, b, c;
        const char* message;
    } rows[] = {
        {0, 5, 5, "a and b must both be non-zero"},
        {5, 0, 5, "a and b must both be non-zero"},
        {0, 0, kLimit + 1, "c must be at most 1000000000000000 in size"},  // all three inputs first
        {5, 5, kLimit + 1, "c must be at most 1000000000000000 in size"},
        {-kLimit - 1, 5, 5, "a must be at most 1000000000000000 in size"},
        {5, kLimit + 1, 5, "b must be at most 1000000000000000 in size"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(rows_text(hook("linear_diophantine", {{"a", row.a}, {"b", row.b}, {"c", row.c}})),
                  std::string("error: ") + row.message);
}

// Takes the steps as PyValue so that a row can pass none, or an int beside a none, for an
// unsolvable equation.
PyValue answer(PyValue solvable, PyValue x0, PyValue y0, PyValue x_step, PyValue y_step) {
    return outputs_dict({{"solvable", solvable}, {"x0", x0}, {"y0", y0}, {"x_step", x_step}, {"y_step", y_step}});
}
// Shorthand for rows with two whole-number steps; plain integers as the last two arguments select
// this overload.
PyValue answer(PyValue solvable, PyValue x0, PyValue y0, int64_t x_step, int64_t y_step) {
    return answer(solvable, x0, y0, i(x_step), i(y_step));
}

// The check wants more than a solution. x0 = 4, y0 = -1 solves 12x + 18y = 30, since 48 - 18 = 30,
// but x0 must lie below 18/6 = 3. The steps -3 and 2 also lead from solution to solution, as -36 +
// 36 = 0, yet they are rejected for their sign.
TEST(LinearDiophantine, CheckJudgesOutputs) {
    const PyValue yes = PyValue::boolean(true), no = PyValue::boolean(false), none = PyValue::none();
    const PyValue solvable_in = outputs_dict({{"a", i(12)}, {"b", i(18)}, {"c", i(30)}});
    const PyValue unsolvable_in = outputs_dict({{"a", i(6)}, {"b", i(9)}, {"c", i(4)}});
    const struct {
        // A reference, so the two input dicts above must outlive the table.
        const PyValue& in;
        PyValue out;
        double residual;
    } rows[] = {
        {solvable_in, answer(yes, i(1), i(1), 3, -2), 0.0},
        {solvable_in, answer(i(1), i(1), i(1), 3, -2), 1.0},  // solvable as the int 1
        {solvable_in, answer(yes, i(4), i(-1), 3, -2), 1.0},  // a solution, x0 not the least (x0 >= b/g)
        {solvable_in, answer(yes, i(2), i(1), 3, -2), 1.0},   // no solution
        {solvable_in, answer(yes, i(1), i(1), -3, 2), 1.0},   // steps of the wrong sign
        {solvable_in, answer(no, none, none, 3, -2), 1.0},
        {solvable_in, answer(yes, PyValue(1.0), i(1), 3, -2), 1.0},
        {unsolvable_in, answer(no, none, none, none, none), 0.0},
        {unsolvable_in, answer(no, none, none, 3, -2), 1.0},  // steps between solutions that do not exist
        {unsolvable_in, answer(no, none, none, none, i(-2)), 1.0},
        {unsolvable_in, answer(no, i(0), none, none, none), 1.0},  // x0 0 when unsolvable
        {unsolvable_in, answer(no, none, i(0), none, none), 1.0},
        {unsolvable_in, answer(yes, none, none, none, none), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of("linear_diophantine", row.in, row.out), row.residual) << ze::py_repr(row.out);
}

TEST(LinearDiophantine, ThroughTheSolver) {
    const ze::Outcome o = solve_json("linear_diophantine", R"({"a": 6, "b": 9, "c": 4})");
    EXPECT_EQ(o.outcome, "SOLVED");
    EXPECT_EQ(values_text(o), "solvable=false x0=null y0=null x_step=null y_step=null");
    // The solver applies the bound itself and words it differently from the hook: the name with a
    // colon, then the value it got.
    const ze::Outcome big_c = solve_json("linear_diophantine", R"({"a": 6, "b": 9, "c": 1000000000000001})");
    EXPECT_EQ(big_c.outcome, "INVALID_INPUT");
    EXPECT_NE(big_c.message.find("c: must be at most 1000000000000000, got 1000000000000001"), std::string::npos) << big_c.message;
}

// Three steps are too few for this equation. Running out is reported as an internal error, not as
// an unsolvable equation or a refused input.
TEST(LinearDiophantine, UnderAWorkLimit) {
    const LimitedSolve s = solve_json_with_work_limit("linear_diophantine", R"({"a": 12, "b": 18, "c": 30})", 3);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    const LimitedFinish f = finish_under_work_limit("linear_diophantine", {{"a", num(12)}, {"b", num(18)}, {"c", num(30)}});
    // NaN equals nothing, not even itself, so it needs isnan rather than a comparison.
    EXPECT_TRUE(std::isnan(f.residual));
}

TEST(LinearDiophantine, AgreesWithPythonOnRandomEquations) {
    const EuclidFixture f = read_euclid_fixture("linear_diophantine");
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        // Draw on every pass, also for equations that are refused, or later answers would be
        // compared with the wrong equation.
        const Triple t = draw_linear_diophantine(rng);
        const std::vector<std::string> w = words(f.answers[k]);
        // Kept as it is when the answer has neither five nor three words; the two lines below
        // replace it for solvable and unsolvable equations.
        std::string expected = expected_text(f.answers[k]);
        // w[0] is skipped: the four numbers start at the second word.
        if (w.size() == 5) expected = "solvable=true x0=" + w[1] + " y0=" + w[2] + " x_step=" + w[3] + " y_step=" + w[4];
        if (w.size() == 3) expected = "solvable=false x0=null y0=null x_step=null y_step=null";
        const ze::ProcedureResult r = hook("linear_diophantine", {{"a", t.a}, {"b", t.b}, {"c", t.c}});
        ASSERT_EQ(rows_text(r), expected) << "case " << k << ": " << t.a << " " << t.b << " " << t.c;
        // Only a result of kind Rows carries a residual to judge; a refusal is covered by its
        // text.
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "case " << k; }
    }
}

}  // namespace
}  // namespace dm
