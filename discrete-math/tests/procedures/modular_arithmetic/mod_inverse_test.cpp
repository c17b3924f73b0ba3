// Modular inverses: worked values, refusals with the gcd, the check on wrong
// outputs, the work limit, and 2,000 random cases against Python's
// pow(a, -1, m) (fixture).
#include <gtest/gtest.h>

#include <string>

#include "euclid_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Exercises mod_inverse, which finds the x in 0..m-1 with a·x ≡ 1 (mod m) and refuses when gcd(a,
// m) is not 1. Fixed tables cover answers, the order of refusals and hand-made outputs given to
// the check; a work limit and seeded random cases follow. Results are compared as text, so a
// refusal has to match its full message, gcd included.
TEST(ModInverse, KnownValuesAndRefusals) {
    // Negative and large a act through their residue: -3 is 8 modulo 11 and 8·7 = 56 ≡ 1, so the
    // inverse is 7. kLimit - 1 is -1 modulo kLimit and hence its own inverse, at the top of the
    // allowed range.
    const struct {
        int64_t a, m;
        const char* rows;
    } rows[] = {
        {3, 11, "inverse=4"},
        {17, 3120, "inverse=2753"},
        {-3, 11, "inverse=7"},
        {1, 2, "inverse=1"},
        {4, 11, "inverse=3"},
        {17, 3121, "inverse=918"},
        {-kLimit, 7, "inverse=1"},
        {kLimit - 1, kLimit, "inverse=999999999999999"},
        {0, 2, "error: 0 has no inverse modulo 2 (gcd is 2)"},
        {18, 3120, "error: 18 has no inverse modulo 3120 (gcd is 6)"},
        {4, 10, "error: 4 has no inverse modulo 10 (gcd is 2)"},
        {-4, 10, "error: -4 has no inverse modulo 10 (gcd is 2)"},  // a as given, not reduced
        {kLimit + 1, 7, "error: a must be at most 1000000000000000 in size"},
        {3, 1, "error: m must be at least 2"},
        {kLimit + 1, 1, "error: a must be at most 1000000000000000 in size"},  // a before m
        {3, kLimit + 1, "error: m must be at most 1000000000000000 in size"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("mod_inverse", {{"a", row.a}, {"m", row.m}});
        EXPECT_EQ(rows_text(r), row.rows) << row.a << " mod " << row.m;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { EXPECT_EQ(r.rows.residual, 0.0); }
    }
    const ze::Outcome o = solve_json("mod_inverse", R"({"a": 4, "m": 10})");
    // Searched for as a part of the message, so text around it does not matter.
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_NE(o.message.find("4 has no inverse modulo 10 (gcd is 2)"), std::string::npos) << o.message;
}

TEST(ModInverse, CheckJudgesOutputs) {
    const PyValue in = outputs_dict({{"a", i(3)}, {"m", i(11)}});
    // 15 = 4 + 11 and -7 = 4 - 11 are inverses of 3 as well, but only the one within 0..10 passes.
    // The float 4.0 and the boolean fail for their type.
    const struct {
        PyValue inverse;
        double residual;
    } rows[] = {
        {i(4), 0.0}, {i(15), 1.0}, {i(-7), 1.0}, {i(5), 1.0}, {PyValue(4.0), 1.0}, {PyValue::boolean(true), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of("mod_inverse", in, outputs_dict({{"inverse", row.inverse}})), row.residual)
            << ze::py_repr(row.inverse);
    // An output without the inverse field has to be judged wrong, not raise an error.
    EXPECT_EQ(residual_of("mod_inverse", in, outputs_dict({})), 1.0);
}

TEST(ModInverse, UnderAWorkLimit) {
    const LimitedSolve s = solve_json_with_work_limit("mod_inverse", R"({"a": 17, "m": 3120})", 2);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    // The check has a work limit of its own to respect; cut short, it yields NaN instead of a
    // verdict.
    EXPECT_TRUE(std::isnan(finish_under_work_limit("mod_inverse", {{"a", num(17)}, {"m", num(3120)}}).residual));
}

TEST(ModInverse, AgreesWithPythonOnRandomCases) {
    const EuclidFixture f = read_euclid_fixture("mod_inverse");
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        // Draws must follow the fixture's order, one per answer, or a and m would be compared with
        // another case's result.
        const auto [a, m] = draw_mod_inverse(rng);
        const std::string& answer = f.answers[k];
        // A stored line is either the bare inverse or, after '!', a refusal to be expanded to its
        // message.
        const std::string expected = answer[0] == '!' ? expected_text(answer) : "inverse=" + answer;
        const ze::ProcedureResult r = hook("mod_inverse", {{"a", a}, {"m", m}});
        ASSERT_EQ(rows_text(r), expected) << "case " << k << ": " << a << " mod " << m;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "case " << k; }
    }
}

}  // namespace
}  // namespace dm
