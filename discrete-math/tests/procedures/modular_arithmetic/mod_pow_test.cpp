// Modular powers: worked values, the edge exponents and moduli, refusals,
// the check on wrong outputs, the work limit, and 2,000 random cases
// against Python's pow (fixture).
#include <gtest/gtest.h>

#include <string>

#include "euclid_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Runs the mod_pow procedure by two routes: hook, which is handed the integers by name, and the
// solver, which is handed JSON text. A solved case has to show the exact row text and a residual
// of 0; a refused one has to show the exact message. Hand-made outputs then go to the check alone,
// which answers 0 for right and 1 for wrong. The random test depends on drawing its cases in the
// order of the fixture's answers.
TEST(ModPow, KnownValuesAndRefusals) {
    // The answer is the remainder in 0..modulus-1, so -3 cubed is -27 = -4·7 + 1 and gives 1, and
    // modulus 1 gives 0 even for 0^0. kLimit - 1 is -1 modulo kLimit, and the even exponent turns
    // that into 1. The last rows fix the order of refusals: the size of the base is reported
    // before a bad exponent, and the size of the exponent before a zero modulus.
    const struct {
        int64_t base, exponent, modulus;
        const char* rows;
    } rows[] = {
        {3, 200, 13, "result=9"},
        {7, 222, 1000, "result=49"},
        {2, 100, 7, "result=2"},
        {2, 100, 8, "result=0"},
        {7, 222, 10000, "result=8049"},
        {4, 200, 13, "result=3"},
        {0, 0, 7, "result=1"},
        {5, 0, 2, "result=1"},
        {0, 0, 1, "result=0"},
        {-7, 123, 1, "result=0"},
        {-3, 3, 7, "result=1"},
        {kLimit, kLimit, kLimit, "result=0"},
        {kLimit - 1, kLimit, kLimit, "result=1"},
        {-kLimit, kLimit - 1, 999999999999989, "result=999714688329378"},
        {3, -1, 7, "error: exponent must be at least 0"},
        {3, 2, 0, "error: modulus must be at least 1"},
        {kLimit + 1, -1, 0, "error: base must be at most 1000000000000000 in size"},
        {3, kLimit + 1, 0, "error: exponent must be at most 1000000000000000 in size"},
        {3, 2, kLimit + 1, "error: modulus must be at most 1000000000000000 in size"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r =
            hook("mod_pow", {{"base", row.base}, {"exponent", row.exponent}, {"modulus", row.modulus}});
        EXPECT_EQ(rows_text(r), row.rows) << row.base << "^" << row.exponent << " mod " << row.modulus;
        // A refusal has no rows to judge, so the residual is read for solved cases alone.
        if (r.kind == ze::ProcedureResult::Kind::Rows) { EXPECT_EQ(r.rows.residual, 0.0); }
    }
    // Through JSON a zero modulus is refused in other words than through hook: the message names
    // the field and the value it got.
    const ze::Outcome o = solve_json("mod_pow", R"({"base": 3, "exponent": 200, "modulus": 0})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_NE(o.message.find("modulus: must be at least 1, got 0"), std::string::npos) << o.message;
}

TEST(ModPow, CheckJudgesOutputs) {
    const PyValue in = outputs_dict({{"base", i(-3)}, {"exponent", i(3)}, {"modulus", i(7)}});
    // 8 and -6 are congruent to 1 modulo 7 but lie outside 0..6. 1.0 and True equal 1 in Python
    // and still fail, because the result has to be an integer.
    const struct {
        PyValue result;
        double residual;
    } rows[] = {{i(1), 0.0}, {i(8), 1.0}, {i(-6), 1.0}, {PyValue(1.0), 1.0}, {PyValue::boolean(true), 1.0}};
    for (const auto& row : rows)
        EXPECT_EQ(residual_of("mod_pow", in, outputs_dict({{"result", row.result}})), row.residual) << ze::py_repr(row.result);
    // Modulo 1 the answer is 0, so a shortcut that returns 1 for exponent 0 is caught here.
    const PyValue one = outputs_dict({{"base", i(5)}, {"exponent", i(0)}, {"modulus", i(1)}});
    EXPECT_EQ(residual_of("mod_pow", one, outputs_dict({{"result", i(0)}})), 0.0);
    EXPECT_EQ(residual_of("mod_pow", one, outputs_dict({{"result", i(1)}})), 1.0);
}

TEST(ModPow, UnderAWorkLimit) {
    const LimitedSolve s = solve_json_with_work_limit("mod_pow", R"({"base": 3, "exponent": 200, "modulus": 13})", 10);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    // The check compares with the three-argument pow, which counts no steps:
    // a spent budget does not stop it.
    EXPECT_EQ(finish_under_work_limit("mod_pow", {{"base", num(3)}, {"exponent", num(200)}, {"modulus", num(13)}}).residual,
              0.0);
}

TEST(ModPow, AgreesWithPythonOnRandomCases) {
    const EuclidFixture f = read_euclid_fixture("mod_pow");
    // The seed comes from the fixture, so draw k matches answer k as long as each pass draws
    // exactly one case.
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        const Triple t = draw_mod_pow(rng);
        const std::string& answer = f.answers[k];
        // A leading '!' marks a refusal, which expected_text turns into the message; other answers
        // are the bare result.
        const std::string expected = answer[0] == '!' ? expected_text(answer) : "result=" + answer;
        const ze::ProcedureResult r = hook("mod_pow", {{"base", t.a}, {"exponent", t.b}, {"modulus", t.c}});
        ASSERT_EQ(rows_text(r), expected) << "case " << k << ": " << t.a << "^" << t.b << " mod " << t.c;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "case " << k; }
    }
}

}  // namespace
}  // namespace dm

namespace dm {
namespace {

// A hang guard: make bench (WorstInput/mod_pow) measures about 0.02 ms.
TEST(ModPowScale, LargestInputsSolveQuickly) {
    ze::Outcome o;
    const double ms = best_solve_ms(
        "mod_pow", R"({"base": 1000000000000000, "exponent": 1000000000000000, "modulus": 1000000000000000})", o);
    // The base equals the modulus, so the power leaves remainder 0.
    EXPECT_EQ(values_text(o), "result=0");
    EXPECT_LT(ms, 50.0);
    std::printf("mod_pow(10^15, 10^15, 10^15): %.3f ms\n", ms);
}

}  // namespace
}  // namespace dm
