// Bezout coefficients: the pairs the iterative algorithm produces and their
// normalised form, refusals, the check on wrong outputs, the solver's bounds,
// the work limit, and 2,000 random pairs (fixture).
#include <gtest/gtest.h>

#include <string>

#include "euclid_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Runs extended_gcd through the hook, the solver and its check on its own. Rows come back as one
// line of text, with a refusal shown as "error: " and its message, so values and refusals are
// compared the same way. The expected pairs satisfy a*x + b*y = gcd, and x_min is x moved into 0
// up to b/gcd - 1: for 240 and 46, x = -9 gains 46/2 = 23 to give 14, while y = 47 loses 240/2 =
// 120 to give -73.
TEST(ExtendedGcd, KnownValues) {
    const struct {
        int64_t a, b;
        const char* rows;
    } rows[] = {
        {240, 46, "gcd=2 x=-9 y=47 x_min=14 y_min=-73"},
        {3, 7, "gcd=1 x=-2 y=1 x_min=5 y_min=-2"},
        {4, 7, "gcd=1 x=2 y=-1 x_min=2 y_min=-1"},
        {241, 46, "gcd=1 x=21 y=-110 x_min=21 y_min=-110"},
        {6, 9, "gcd=3 x=-1 y=1 x_min=2 y_min=-1"},
        {46, 240, "gcd=2 x=47 y=-9 x_min=47 y_min=-9"},
        {7, 7, "gcd=7 x=0 y=1 x_min=0 y_min=1"},
        {12, 4, "gcd=4 x=0 y=1 x_min=0 y_min=1"},
        {4, 12, "gcd=4 x=1 y=0 x_min=1 y_min=0"},
        {1, kLimit, "gcd=1 x=1 y=0 x_min=1 y_min=0"},
        {kLimit, 1, "gcd=1 x=0 y=1 x_min=0 y_min=1"},
        {kLimit, kLimit - 1, "gcd=1 x=1 y=-1 x_min=1 y_min=-1"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("extended_gcd", {{"a", row.a}, {"b", row.b}});
        EXPECT_EQ(rows_text(r), row.rows) << row.a << ", " << row.b;
        EXPECT_EQ(r.rows.residual, 0.0) << row.a << ", " << row.b;
    }
}

// Rows with two bad inputs pin the order: a is judged before b, so 0, 0 and kLimit + 1, -1 both
// report a.
TEST(ExtendedGcd, Refusals) {
    const struct {
        int64_t a, b;
        const char* message;
    } rows[] = {
        {-3, 7, "a must be at least 1"},
        {0, 7, "a must be at least 1"},
        {0, 0, "a must be at least 1"},
        {5, 0, "b must be at least 1"},
        {3, kLimit + 1, "b must be at most 1000000000000000 in size"},
        {kLimit + 1, -1, "a must be at most 1000000000000000 in size"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(rows_text(hook("extended_gcd", {{"a", row.a}, {"b", row.b}})), std::string("error: ") + row.message);
    // The solver refuses the same input in its own wording, which names the field and the value it
    // got.
    const ze::Outcome o = solve_json("extended_gcd", R"({"a": -3, "b": 7})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_NE(o.message.find("a: must be at least 1, got -3"), std::string::npos) << o.message;
}

// x and x_min are taken as PyValue so that a row can put a float or a bool there; the other three
// are plain integers.
PyValue outputs(int64_t g, PyValue x, int64_t y, PyValue x_min, int64_t y_min) {
    return outputs_dict({{"gcd", i(g)}, {"x", x}, {"y", i(y)}, {"x_min", x_min}, {"y_min", i(y_min)}});
}

// A residual of 0.0 accepts and 1.0 rejects. The float -9.0 fails although it equals the right x,
// and the last row fails for want of y_min.
TEST(ExtendedGcd, CheckJudgesOutputs) {
    const PyValue in = outputs_dict({{"a", i(240)}, {"b", i(46)}});
    const struct {
        PyValue out;
        double residual;
    } rows[] = {
        {outputs(2, i(-9), 47, i(14), -73), 0.0},
        {outputs(2, i(-8), 47, i(14), -73), 1.0},   // a Bezout pair off by one
        {outputs(2, i(-9), 47, i(37), -193), 1.0},  // x_min = b/g + 14 is no longer the least
        {outputs(2, i(-9), 47, i(-9), 47), 1.0},    // a pair, but x below 0
        {outputs(1, i(-9), 47, i(14), -73), 1.0},   // not the gcd
        {outputs(2, PyValue(-9.0), 47, i(14), -73), 1.0},
        {outputs(2, i(-9), 47, PyValue::boolean(true), -73), 1.0},
        {outputs_dict({{"gcd", i(2)}, {"x", i(-9)}, {"y", i(47)}, {"x_min", i(14)}}), 1.0},
    };
    for (const auto& row : rows) EXPECT_EQ(residual_of("extended_gcd", in, row.out), row.residual) << ze::py_repr(row.out);
    // With the inputs swapped, x = 47 already lies between 0 and 240/2 - 1 = 119, so both pairs
    // are the same.
    EXPECT_EQ(residual_of("extended_gcd", outputs_dict({{"a", i(46)}, {"b", i(240)}}), outputs(2, i(47), -9, i(47), -9)), 0.0);
}

TEST(ExtendedGcd, UnderAWorkLimit) {
    const LimitedSolve s = solve_json_with_work_limit("extended_gcd", R"({"a": 240, "b": 46})", 3);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    const LimitedFinish f = finish_under_work_limit("extended_gcd", {{"a", num(240)}, {"b", num(46)}});
    // NaN compares unequal even to itself, so EXPECT_EQ could not test for it.
    EXPECT_TRUE(std::isnan(f.residual));
    EXPECT_EQ(f.stderr_text, "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n");
}

TEST(ExtendedGcd, AgreesWithTheAlgorithmOnRandomPairs) {
    const EuclidFixture f = read_euclid_fixture("extended_gcd");
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        // The fixture gives a seed and the answers, so the pairs are drawn again here. One
        // generator runs through the whole loop: a changed or skipped draw would pair later
        // answers with the wrong inputs.
        const auto [a, b] = draw_extended_gcd(rng);
        const std::vector<std::string> w = words(f.answers[k]);
        // Five words are the gcd and the two pairs; any other answer goes through expected_text.
        const std::string expected = w.size() == 5 ? "gcd=" + w[0] + " x=" + w[1] + " y=" + w[2] + " x_min=" + w[3] +
                                                         " y_min=" + w[4]
                                                   : expected_text(f.answers[k]);
        const ze::ProcedureResult r = hook("extended_gcd", {{"a", a}, {"b", b}});
        ASSERT_EQ(rows_text(r), expected) << "case " << k << ": " << a << ", " << b;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "case " << k; }
    }
}

}  // namespace
}  // namespace dm
