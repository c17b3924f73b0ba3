// Pell's equation: worked values, refusals, the check on wrong outputs, the
// work limit, and every d from −5 to 1005 against sympy's diop_DN (fixture).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "euclid2_draws.h"

namespace dm {
namespace {

using ze::PyValue;

// Drives pell_equation through the hook, the solver and its check. For a d from 2 to 1000 that is
// no perfect square, the answer is the smallest positive x and y with x² - d·y² = 1; other d are
// refused. The lower bound is tested before squareness, so 1 and 0, squares themselves, report the
// bound. Answers can far exceed 64 bits, as d = 661 shows with an x of 38 digits, so results are
// compared as text.
TEST(PellEquation, KnownValuesAndRefusals) {
    const struct {
        int64_t d;
        const char* rows;
    } rows[] = {
        {61, "x=1766319049 y=226153980"},
        {7, "x=8 y=3"},
        {62, "x=63 y=8"},
        {2, "x=3 y=2"},
        {3, "x=2 y=1"},
        {5, "x=9 y=4"},
        {13, "x=649 y=180"},
        {1000, "x=39480499 y=1248483"},
        {661, "x=16421658242965910275055840472270471049 y=638728478116949861246791167518480580"},
        {4, "error: d must not be a perfect square (its square root is an integer)"},
        {9, "error: d must not be a perfect square (its square root is an integer)"},
        {1, "error: d must be at least 2"},
        {0, "error: d must be at least 2"},
        {-3, "error: d must be at least 2"},
        {1001, "error: d must be at most 1000 in size"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("pell_equation", {{"d", row.d}});
        EXPECT_EQ(rows_text(r), row.rows) << row.d;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { EXPECT_EQ(r.rows.residual, 0.0) << row.d; }
    }
    const ze::Outcome o = solve_json("pell_equation", R"({"d": 1001})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_NE(o.message.find("d: must be at most 1000, got 1001"), std::string::npos) << o.message;
    // 9 lies within the solver's bounds, so the refusal carries the same text as the hook's.
    const ze::Outcome sq = solve_json("pell_equation", R"({"d": 9})");
    EXPECT_EQ(sq.outcome, "INVALID_INPUT");
    EXPECT_NE(sq.message.find("d must not be a perfect square (its square root is an integer)"), std::string::npos) << sq.message;
}

// Solving the equation is not enough: 17² - 2·12² = 289 - 288 = 1, but 3, 2 is smaller. The pair
// 1, 0 solves it for every d and is rejected as trivial, and negative x or y are rejected although
// their squares fit.
TEST(PellEquation, CheckJudgesOutputs) {
    const struct {
        int64_t d;
        PyValue x, y;
        double residual;
    } rows[] = {
        {2, i(3), i(2), 0.0},
        {2, i(17), i(12), 1.0},  // a solution, but not the smallest
        {2, i(1), i(0), 1.0},
        {2, i(-3), i(2), 1.0},
        {2, i(3), i(-2), 1.0},
        {2, i(1), i(1), 1.0},  // x² − 2y² = −1
        {7, i(8), i(3), 0.0},
        {7, i(-8), i(3), 1.0},
        {7, PyValue(8.0), i(3), 1.0},
        {7, i(8), PyValue::boolean(true), 1.0},
        {61, i(1766319049), i(226153980), 0.0},
        {61, i(29718), i(3805), 1.0},  // x² − 61y² = −1
        {661, big("16421658242965910275055840472270471049"), big("638728478116949861246791167518480580"), 0.0},
        {9, i(1), i(1), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of("pell_equation", outputs_dict({{"d", i(row.d)}}), outputs_dict({{"x", row.x}, {"y", row.y}})),
                  row.residual)
            << row.d << ": " << ze::py_repr(row.x) << ", " << ze::py_repr(row.y);
}

TEST(PellEquation, UnderAWorkLimit) {
    const LimitedSolve s = solve_json_with_work_limit("pell_equation", R"({"d": 61})", 20);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    // The check runs out of work here too: it leaves a NaN residual and a check error on stderr,
    // not a verdict of 0.0 or 1.0.
    const LimitedFinish f = finish_under_work_limit("pell_equation", {{"d", num(61)}});
    EXPECT_TRUE(std::isnan(f.residual));
    EXPECT_NE(f.stderr_text.find("check error: "), std::string::npos) << f.stderr_text;
}

TEST(PellEquation, AgreesWithSympyForEveryD) {
    const EuclidFixture f = read_euclid_fixture("pell_equation");
    // From -5 to 1005 inclusive is 1011 values. The answers carry no d, only their position, so a
    // lost line would shift all that follow.
    ASSERT_EQ(f.answers.size(), 1011u);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        // The cast keeps the sum signed, as the first values of d are negative.
        const int64_t d = -5 + static_cast<int64_t>(k);
        const std::string& answer = f.answers[k];
        std::string expected = expected_text(answer);
        // A leading '!' marks a refusal, whose text expected_text has already given; other answers
        // hold x and y.
        if (answer[0] != '!') {
            const std::vector<std::string> w = words(answer);
            // The words stay text, so no answer has to fit a machine integer.
            expected = "x=" + w[0] + " y=" + w[1];
        }
        const ze::ProcedureResult r = hook("pell_equation", {{"d", d}});
        ASSERT_EQ(rows_text(r), expected) << "d = " << d;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "d = " << d; }
    }
}

}  // namespace
}  // namespace dm
