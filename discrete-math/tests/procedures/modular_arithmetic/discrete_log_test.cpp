// Discrete logarithms: worked values, refusals in order, the check on wrong
// outputs, the work limit, moduli near 10^12, and 2,000 random cases
// against PARI/GP's znlog (fixture).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "euclid2_draws.h"

namespace dm {
namespace {

using ze::PyValue;

// Exercises discrete_log, which finds the smallest x ≥ 0 with base^x ≡ target (mod modulus),
// through direct calls, whole JSON solves and its output check fed with hand-made answers. Answers
// and refusals are both rendered as text, a refusal as "error: ...", so one comparison per case
// covers either result. The random cases replay draws from the seed stored in the fixture, so
// draws and stored answers must stay in step. The last test bounds the time of two solves with a
// modulus near 10^12.
ze::ProcedureResult log_of(int64_t g, int64_t h, int64_t m) {
    return hook("discrete_log", {{"base", g}, {"target", h}, {"modulus", m}});
}

// Base and target matter only modulo the modulus: 30 and -4 are both 13 modulo 17, so they give
// x=4 as well. Messages still quote them as given, such as -4 or 8. Sizes of base and target are
// judged before the modulus, which is why the rows with modulus 0 expect the complaint about the
// oversized value.
TEST(DiscreteLog, KnownValuesAndRefusals) {
    const struct {
        int64_t g, h, m;
        const char* rows;
    } rows[] = {
        {3, 13, 17, "x=4"},
        {4, 13, 17, "x=3"},
        {3, 14, 17, "x=9"},
        {3, 13, 18, "error: base and modulus must be coprime"},
        {2, 3, 7, "error: no exponent x satisfies 2ˣ ≡ 3 (mod 7)"},
        {5, 1, 17, "x=0"},
        {5, 18, 17, "x=0"},
        {1, 1, 2, "x=0"},
        {3, 5, 2, "x=0"},
        {1, 0, 2, "error: no exponent x satisfies 1ˣ ≡ 0 (mod 2)"},
        {3, 30, 17, "x=4"},
        {3, -4, 17, "x=4"},
        {2, -4, 7, "error: no exponent x satisfies 2ˣ ≡ -4 (mod 7)"},
        {20, 13, 17, "x=4"},
        {-1, 1, 7, "x=0"},
        {-1, 6, 7, "x=1"},
        {0, 1, 7, "error: base and modulus must be coprime"},
        {14, 1, 7, "error: base and modulus must be coprime"},
        {8, 5, 7, "error: no exponent x satisfies 8ˣ ≡ 5 (mod 7)"},
        {3, 1, 1000000000000, "x=0"},
        {3, 81, 1000000000000, "x=4"},
        {-kLimit, 1, 7, "x=0"},
        {3, kLimit, 17, "x=13"},
        {3, 13, 1000000000001, "error: modulus must be at most 1000000000000 in size"},
        {3, 13, 1, "error: modulus must be at least 2"},
        {3, 13, -5, "error: modulus must be at least 2"},
        {-kLimit - 1, 13, 0, "error: base must be at most 1000000000000000 in size"},
        {3, -kLimit - 1, 0, "error: target must be at most 1000000000000000 in size"},
        {2, 130595106793, 999999999989, "x=999999999000"},
        {4, 3, 999999999989, "error: no exponent x satisfies 4ˣ ≡ 3 (mod 999999999989)"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = log_of(row.g, row.h, row.m);
        EXPECT_EQ(rows_text(r), row.rows) << row.g << "^x = " << row.h << " mod " << row.m;
        // A refusal has no rows to judge, so the residual is read for answers only.
        if (r.kind == ze::ProcedureResult::Kind::Rows) { EXPECT_EQ(r.rows.residual, 0.0) << row.g << " " << row.h; }
    }
    // The JSON route words the same refusal with the field name and the value received, so it
    // needs its own expectation.
    const ze::Outcome o = solve_json("discrete_log", R"({"base": 3, "target": 13, "modulus": 1})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_NE(o.message.find("modulus: must be at least 2, got 1"), std::string::npos) << o.message;
    EXPECT_EQ(values_text(solve_json("discrete_log", R"({"base": 3, "target": 13, "modulus": 17})")), "x=4");
}

TEST(DiscreteLog, CheckJudgesOutputs) {
    const PyValue in = outputs_dict({{"base", i(3)}, {"target", i(13)}, {"modulus", i(17)}});
    // 3 has order 16 modulo 17, so 20, 36 and -12 solve 3^x ≡ 13 too, yet only the smallest
    // non-negative exponent, 4, may pass. The float 4.0 fails for its type, not its value.
    const struct {
        PyValue x;
        double residual;
    } rows[] = {
        {i(4), 0.0},  {i(20), 1.0},  // x + ord(3) = 4 + 16
        {i(36), 1.0}, {i(-12), 1.0}, {i(5), 1.0}, {PyValue(4.0), 1.0}, {PyValue::boolean(true), 1.0},
        {PyValue::none(), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of("discrete_log", in, outputs_dict({{"x", row.x}})), row.residual) << ze::py_repr(row.x);
    // The smallest solution near 10^12, and one order (999999999988) more.
    const PyValue big_in = outputs_dict({{"base", i(2)}, {"target", i(130595106793)}, {"modulus", i(999999999989)}});
    EXPECT_EQ(residual_of("discrete_log", big_in, outputs_dict({{"x", i(999999999000)}})), 0.0);
    // 999999999000 + 999999999988 = 1999999998988, which gives the same power and must fail only
    // for not being the smallest.
    EXPECT_EQ(residual_of("discrete_log", big_in, outputs_dict({{"x", i(1999999998988)}})), 1.0);
    // An order below m − 1: 4 has order 8 modulo 17 (4^3 = 13).
    const PyValue four = outputs_dict({{"base", i(4)}, {"target", i(13)}, {"modulus", i(17)}});
    EXPECT_EQ(residual_of("discrete_log", four, outputs_dict({{"x", i(3)}})), 0.0);
    // 4^4 = 256 ≡ 1 (mod 17), so 4^11 ≡ 4^3 ≡ 13: a true solution that is still rejected, because
    // 3 is smaller.
    EXPECT_EQ(residual_of("discrete_log", four, outputs_dict({{"x", i(11)}})), 1.0);
}

TEST(DiscreteLog, UnderAWorkLimit) {
    const LimitedSolve s =
        solve_json_with_work_limit("discrete_log", R"({"base": 2, "target": 130595106793, "modulus": 999999999989})", 150000);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    const LimitedFinish f =
        finish_under_work_limit("discrete_log", {{"base", num(3)}, {"target", num(13)}, {"modulus", num(17)}});
    // NaN compares unequal even to itself, so an equality check could not pass here. It tells a
    // check that was cut short from one that judged the answer wrong (1.0).
    EXPECT_TRUE(std::isnan(f.residual));
    EXPECT_NE(f.stderr_text.find("check error: "), std::string::npos) << f.stderr_text;
}

TEST(DiscreteLog, AgreesWithPariOnRandomCases) {
    const EuclidFixture f = read_euclid_fixture("discrete_log");
    // Without a minimum count, an empty or shortened fixture would let the loop below pass while
    // checking little or nothing.
    ASSERT_GE(f.answers.size(), 2000u);
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        // Exactly one draw per stored answer, in fixture order. A skipped or extra draw would pair
        // every later case with the wrong answer.
        const LogCase c = draw_discrete_log(rng);
        const std::string& answer = f.answers[k];
        // A leading '!' marks a refusal, which expected_text turns into the message; anything else
        // is the bare exponent.
        std::string expected = answer[0] == '!' ? expected_text(answer) : "x=" + answer;
        // The fixture writes the power as g^x; the message raises x and
        // brackets a negative base: (-7)ˣ.
        if (const size_t power = expected.find("^x ≡"); power != std::string::npos) {
            // "^x" and the UTF-8 form of "ˣ" are both two bytes long, so power still points at the
            // end of the base afterwards.
            expected.replace(power, 2, "ˣ");
            // The base starts just after the last space before the power.
            const size_t base = expected.rfind(' ', power) + 1;
            // The closing bracket goes in first: inserting at base would shift the text and leave
            // power one byte short. "-7ˣ" becomes "-7)ˣ" and then "(-7)ˣ".
            if (expected[base] == '-') expected.insert(power, ")").insert(base, "(");
        }
        const ze::ProcedureResult r = log_of(c.g, c.h, c.m);
        ASSERT_EQ(rows_text(r), expected) << "case " << k << ": " << c.g << "^x = " << c.h << " mod " << c.m;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "case " << k; }
    }
}

// Hang guards: make bench (Euclid2/discrete_log_*) measures these solves.
TEST(DiscreteLogScale, ModuliNearTenToTheTwelve) {
    ze::Outcome o;
    // The answer lies only 988 below the order of 2, 999999999988, so it sits at the far end of
    // the exponent range.
    double ms = best_solve_ms("discrete_log", R"({"base": 2, "target": 130595106793, "modulus": 999999999989})", o);
    EXPECT_EQ(values_text(o), "x=999999999000");
    EXPECT_LT(ms, 20000.0);
    std::printf("discrete_log(2, 130595106793, 999999999989): %.1f ms\n", ms);
    // The second solve has no answer, so it times the path that must rule out every exponent
    // before refusing.
    ms = best_solve_ms("discrete_log", R"({"base": 4, "target": 3, "modulus": 999999999989})", o);
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_NE(o.message.find("no exponent x satisfies 4ˣ ≡ 3 (mod 999999999989)"), std::string::npos) << o.message;
    EXPECT_LT(ms, 20000.0);
    std::printf("discrete_log(4, 3, 999999999989): %.1f ms\n", ms);
}

}  // namespace
}  // namespace dm
