// Euclidean division: remainders that are never negative, refusals, the
// check on wrong outputs, the work limit, and 2,000 random cases against
// Python's divmod (fixture).
#include <gtest/gtest.h>

#include <string>

#include "euclid_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Tests mod_reduce, which splits a into q·m + r with 0 <= r < m, by direct calls through hook and
// by JSON through the solver. The row text is compared whole, so the remainder, the quotient and
// their order are all fixed. The check is also tried alone on hand-made pairs, and the random test
// replays the fixture's draws in step with its answers.
TEST(ModReduce, KnownValuesAndRefusals) {
    // The quotient rounds down, not towards zero: -17 = -4·5 + 3 gives remainder 3 and quotient
    // -4, where truncation would give -2 and -3. In the same way -1 modulo 10^15 is 10^15 - 1 with
    // quotient -1. Both ends of a's range are accepted, and one step past either is refused.
    const struct {
        int64_t a, m;
        const char* rows;
    } rows[] = {
        {17, 5, "remainder=2 quotient=3"},
        {-17, 5, "remainder=3 quotient=-4"},
        {-18, 5, "remainder=2 quotient=-4"},
        {18, 5, "remainder=3 quotient=3"},
        {17, 6, "remainder=5 quotient=2"},
        {123, 1, "remainder=0 quotient=123"},
        {0, 7, "remainder=0 quotient=0"},
        {-kLimit, kLimit, "remainder=0 quotient=-1"},
        {-1, kLimit, "remainder=999999999999999 quotient=-1"},
        {kLimit + 1, 5, "error: a must be at most 1000000000000000 in size"},
        {-kLimit - 1, 5, "error: a must be at most 1000000000000000 in size"},
        {17, 0, "error: m must be at least 1"},
        {17, -5, "error: m must be at least 1"},
        {17, kLimit + 1, "error: m must be at most 1000000000000000 in size"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("mod_reduce", {{"a", row.a}, {"m", row.m}});
        EXPECT_EQ(rows_text(r), row.rows) << row.a << " mod " << row.m;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { EXPECT_EQ(r.rows.residual, 0.0); }
    }
    const ze::Outcome o = solve_json("mod_reduce", R"({"a": 17, "m": 0})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_NE(o.message.find("m: must be at least 1, got 0"), std::string::npos) << o.message;
}

TEST(ModReduce, CheckJudgesOutputs) {
    const PyValue in = outputs_dict({{"a", i(-17)}, {"m", i(5)}});
    // A pair has to satisfy the equation and the range together. 8 and -5 give -25 + 8 = -17 but 8
    // is not below 5, while 3 and -3 are in range but give -12. The 3.0 row has the right value in
    // the wrong type.
    const struct {
        PyValue remainder, quotient;
        double residual;
    } rows[] = {
        {i(3), i(-4), 0.0},
        {i(-2), i(-3), 1.0},  // truncating division: a = q m + r holds, r < 0
        {i(8), i(-5), 1.0},   // r not below m
        {i(3), i(-3), 1.0},
        {PyValue(3.0), i(-4), 1.0},
        {i(3), PyValue::boolean(false), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of("mod_reduce", in, outputs_dict({{"remainder", row.remainder}, {"quotient", row.quotient}})),
                  row.residual)
            << ze::py_repr(row.remainder) << " " << ze::py_repr(row.quotient);
}

TEST(ModReduce, UnderAWorkLimit) {
    const LimitedSolve s = solve_json_with_work_limit("mod_reduce", R"({"a": -17, "m": 5})", 2);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    // With the budget spent this check reaches no verdict and gives NaN, unlike that of mod_pow.
    // NaN equals nothing, itself included, so isnan is needed.
    EXPECT_TRUE(std::isnan(finish_under_work_limit("mod_reduce", {{"a", num(-17)}, {"m", num(5)}}).residual));
}

TEST(ModReduce, AgreesWithPythonOnRandomCases) {
    const EuclidFixture f = read_euclid_fixture("mod_reduce");
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        const auto [a, m] = draw_mod_reduce(rng);
        const std::vector<std::string> w = words(f.answers[k]);
        // Two words are the remainder and then the quotient, the reverse of the order in which
        // divmod returns them. Another count of words is read as a refusal, so a refusal entry
        // must not split into exactly two words.
        const std::string expected = w.size() == 2 ? "remainder=" + w[0] + " quotient=" + w[1] : expected_text(f.answers[k]);
        const ze::ProcedureResult r = hook("mod_reduce", {{"a", a}, {"m", m}});
        // ASSERT ends the test at the first mismatch, so a generator out of step does not report
        // thousands of failures.
        ASSERT_EQ(rows_text(r), expected) << "case " << k << ": " << a << " mod " << m;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "case " << k; }
    }
}

}  // namespace
}  // namespace dm
