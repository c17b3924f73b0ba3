// a·x ≡ b (mod m): worked values with and without solutions, refusals, the
// check on wrong outputs, the work limit, and 2,000 random congruences
// against Python's integers (fixture).
#include <gtest/gtest.h>

#include <string>

#include "euclid_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Exercises linear_congruence, which describes all solutions of a·x ≡ b (mod m) by the smallest
// one, their count within one modulus and the step between them. With g = gcd(a, m), solutions
// exist only if g divides b; then count is g, step is m / g and smallest lies below step. A
// congruence without solutions is a normal answer with nulls and count 0, while a bad input is a
// refusal. The tests take the procedure through direct calls, JSON solves, its output check, a
// work limit and seeded random draws matched one by one with fixture lines.
TEST(LinearCongruence, KnownValues) {
    // For 6x ≡ 4 (mod 10), g = 2 leaves 3x ≡ 2 (mod 5), so smallest is 4, step 5 and the two
    // solutions are 4 and 9. With a = 0, g is m itself: b = 0 admits all 5 residues modulo 5, and
    // b = 3 none. In the last row a ≡ -1, so x = m - 1; the product a·x there is near 10^30, far
    // beyond 64 bits.
    const struct {
        int64_t a, b, m;
        const char* rows;
    } rows[] = {
        {3, 4, 7, "smallest=6 count=1 step=7"},
        {6, 4, 10, "smallest=4 count=2 step=5"},
        {4, 4, 6, "smallest=1 count=2 step=3"},
        {4, 3, 6, "smallest=null count=0 step=null"},
        {5, 3, 6, "smallest=3 count=1 step=6"},
        {7, 4, 10, "smallest=2 count=1 step=10"},
        {6, 5, 10, "smallest=null count=0 step=null"},
        {123, 456, 1, "smallest=0 count=1 step=1"},
        {0, 0, 5, "smallest=0 count=5 step=1"},
        {0, 3, 5, "smallest=null count=0 step=null"},
        {-3, 4, 7, "smallest=1 count=1 step=7"},
        {3, -4, 7, "smallest=1 count=1 step=7"},
        {kLimit, -kLimit, kLimit, "smallest=0 count=1000000000000000 step=1"},
        {999999999999999, 1, kLimit, "smallest=999999999999999 count=1 step=1000000000000000"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("linear_congruence", {{"a", row.a}, {"b", row.b}, {"m", row.m}});
        EXPECT_EQ(rows_text(r), row.rows) << row.a << "x = " << row.b << " mod " << row.m;
        // Read without looking at the kind first, because each row of this table, including those
        // without solutions, expects an answer and not a refusal.
        EXPECT_EQ(r.rows.residual, 0.0) << row.a << "x = " << row.b << " mod " << row.m;
    }
}

TEST(LinearCongruence, Refusals) {
    // The order of the checks is part of what is tested: with m = 0 as well, an oversized a or b
    // is the one reported.
    const struct {
        int64_t a, b, m;
        const char* message;
    } rows[] = {
        {3, 4, 0, "m must be at least 1"},
        {3, 4, -7, "m must be at least 1"},
        {kLimit + 1, 4, 0, "a must be at most 1000000000000000 in size"},
        {3, -kLimit - 1, 0, "b must be at most 1000000000000000 in size"},
        {3, 4, kLimit + 1, "m must be at most 1000000000000000 in size"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(rows_text(hook("linear_congruence", {{"a", row.a}, {"b", row.b}, {"m", row.m}})),
                  std::string("error: ") + row.message);
    const ze::Outcome o = solve_json("linear_congruence", R"({"a": 3, "b": 4, "m": 0})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_NE(o.message.find("m: must be at least 1, got 0"), std::string::npos) << o.message;
}

// Takes PyValue and not integers, so that a test can also pass None or a float in any of the three
// places.
PyValue answer(PyValue smallest, PyValue count, PyValue step) {
    return outputs_dict({{"smallest", smallest}, {"count", count}, {"step", step}});
}

TEST(LinearCongruence, CheckJudgesOutputs) {
    const PyValue none = PyValue::none();
    const PyValue six = outputs_dict({{"a", i(6)}, {"b", i(4)}, {"m", i(10)}});
    const PyValue none_in = outputs_dict({{"a", i(4)}, {"b", i(3)}, {"m", i(6)}});
    const struct {
        // A reference to six or none_in, so both must be declared before the table and outlive it.
        const PyValue& in;
        PyValue out;
        // A rejected answer scores 1.0 whatever is wrong with it. Without solutions the three
        // fields must agree: smallest 0 or step 3 beside count 0 fails, just as claiming no
        // solution fails for a congruence that has two.
        double residual;
    } rows[] = {
        {six, answer(i(4), i(2), i(5)), 0.0},
        {six, answer(i(9), i(2), i(5)), 1.0},   // a solution, but not below the step
        {six, answer(i(4), i(1), i(10)), 1.0},  // the count disagrees with gcd(a, m)
        {six, answer(i(3), i(2), i(5)), 1.0},   // no solution
        {six, answer(PyValue(4.0), i(2), i(5)), 1.0},
        {six, answer(none, i(0), none), 1.0},
        {none_in, answer(none, i(0), none), 0.0},
        {none_in, answer(i(0), i(0), none), 1.0},
        {none_in, answer(none, i(0), i(3)), 1.0},
        {six, outputs_dict({{"count", i(2)}, {"step", i(5)}}), 1.0},  // smallest missing
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of("linear_congruence", row.in, row.out), row.residual) << ze::py_repr(row.out);
}

TEST(LinearCongruence, UnderAWorkLimit) {
    // Running out of work steps is expected to surface as an internal error and not as a refusal
    // of the input, which is valid here.
    const LimitedSolve s = solve_json_with_work_limit("linear_congruence", R"({"a": 6, "b": 4, "m": 10})", 3);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    EXPECT_TRUE(std::isnan(
        finish_under_work_limit("linear_congruence", {{"a", num(6)}, {"b", num(4)}, {"m", num(10)}}).residual));
}

TEST(LinearCongruence, AgreesWithPythonOnRandomCongruences) {
    const EuclidFixture f = read_euclid_fixture("linear_congruence");
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        // One draw per fixture line, in order, since the stored answers hold no inputs to match
        // against; t.c is the modulus.
        const Triple t = draw_linear_congruence(rng);
        const std::vector<std::string> w = words(f.answers[k]);
        std::string expected = expected_text(f.answers[k]);
        // Three words are an answer: "4 2 5" becomes "smallest=4 count=2 step=5", and a leading
        // "-" means no solution. Any other line keeps the text from expected_text.
        if (w.size() == 3)
            expected = w[0] == "-" ? "smallest=null count=0 step=null"
                                   : "smallest=" + w[0] + " count=" + w[1] + " step=" + w[2];
        const ze::ProcedureResult r = hook("linear_congruence", {{"a", t.a}, {"b", t.b}, {"m", t.c}});
        ASSERT_EQ(rows_text(r), expected) << "case " << k << ": " << t.a << "x = " << t.b << " mod " << t.c;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "case " << k; }
    }
}

}  // namespace
}  // namespace dm
