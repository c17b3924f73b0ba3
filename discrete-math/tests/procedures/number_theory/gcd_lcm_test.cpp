// The gcd and lcm of a list: worked values, refusals in their order, the
// check on wrong outputs, the solver's view of the input, the work limit,
// and 2,000 random lists against sympy (fixture).
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <string>
#include <vector>

#include "euclid_support.h"
#include "procedures/number_theory/euclid.h"

namespace dm {
namespace {

using ze::PyValue;

TEST(GcdLcm, KnownValues) {
    const struct {
        ze::CoercedInput numbers;
        const char* rows;
    } rows[] = {
        {vec({84, 36}), "gcd=12 lcm=252"},
        {vec({4, 6, 10}), "gcd=2 lcm=60"},
        {vec({252, 105}), "gcd=21 lcm=1260"},
        {vec({85, 36}), "gcd=1 lcm=3060"},
        {vec({5, 6, 10}), "gcd=1 lcm=30"},
        {vec({12, 18, 30}), "gcd=6 lcm=180"},
        {vec({7, 7}), "gcd=7 lcm=7"},
        {vec_ints(std::vector<int64_t>(20, 1)), "gcd=1 lcm=1"},
        {vec({1e15, 1e15}), "gcd=1000000000000000 lcm=1000000000000000"},
        {vec({1e15, 1e15 - 1}), "gcd=1 lcm=999999999999999000000000000000"},
        {vec({999999999999989, 999999999999947, 999999999999883}),
         "gcd=1 lcm=999999999999819000000000008070999999999931789"},
        {vec({4.0, 6.0}), "gcd=2 lcm=12"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook_with("gcd_lcm", {{"numbers", row.numbers}});
        EXPECT_EQ(rows_text(r), row.rows);
        EXPECT_EQ(r.rows.residual, 0.0) << row.rows;
    }
}

// The run also reads a list written by hand (the solver hands it a vector).
TEST(GcdLcm, RunReadsAHandWrittenList) {
    const RunFn run = find_procedure_spec("gcd_lcm")->run;
    for (const char* written : {"84, 36", "[84, 36]", "84;36", "  84   36 ", "[84,, 36]"}) {
        const PyValue arg = ze::py_str_from(written);
        EXPECT_EQ(outcome(run(std::span<const PyValue>(&arg, 1))), "{'gcd': 12, 'lcm': 252}") << written;
    }
    const PyValue decimal_point = ze::py_str_from("4.0, 6");
    EXPECT_EQ(outcome(run(std::span<const PyValue>(&decimal_point, 1))), "Value: each number must be a whole number");
}

TEST(GcdLcm, RefusesEntriesBeforeTheirCount) {
    std::vector<int64_t> twenty_one(21, 2);
    std::vector<int64_t> twenty_one_with_zero = twenty_one;
    twenty_one_with_zero[20] = 0;
    const struct {
        ze::CoercedInput numbers;
        const char* message;
    } rows[] = {
        {vec({0, 12}), "each number must be at least 1"},
        {vec({-4, 6}), "each number must be at least 1"},
        {vec({1e15 + 1, 2}), "each number must be at most 10¹⁵"},
        {vec({2.5, 4}), "each number must be a whole number"},
        {vec({7}), "numbers: needs at least 2 entries, got 1"},
        {vec_ints(twenty_one), "numbers: allows at most 20 entries, got 21"},
        {vec_ints(twenty_one_with_zero), "each number must be at least 1"},
        {vec({4, -1, 1e16}), "each number must be at least 1"},  // the first bad entry
    };
    for (const auto& row : rows)
        EXPECT_EQ(rows_text(hook_with("gcd_lcm", {{"numbers", row.numbers}})), std::string("error: ") + row.message);
}

TEST(GcdLcm, EuclidGcd) {
    const struct {
        int64_t a, b, g;
    } rows[] = {{84, 36, 12}, {0, 12, 12}, {12, 0, 12}, {0, 0, 0}, {-84, 36, 12}, {84, -36, 12}, {832040, 514229, 1}};
    for (const auto& row : rows) EXPECT_EQ(outcome(euclid_gcd(i(row.a), i(row.b))), std::to_string(row.g));
    EXPECT_EQ(outcome(euclid_gcd(big("1000000000000000000000000"), big("15000000000000000000"))), "5000000000000000000");
}

TEST(GcdLcm, CheckJudgesOutputs) {
    const PyValue in = outputs_dict({{"numbers", ze::py_list_from_vec({PyValue(4.0), PyValue(6.0)})}});
    const struct {
        PyValue gcd, lcm;
        double residual;
    } rows[] = {
        {i(2), i(12), 0.0},
        {i(2), i(24), 1.0},  // a common multiple, not the least
        {i(2), i(6), 1.0},   // no common multiple
        {i(2), big("18446744073709551628"), 1.0},  // 2^64 + 12, a big int that agrees with 12 in a word
        {i(1), i(12), 1.0},  // a common divisor, not the greatest
        {PyValue::boolean(true), i(12), 1.0},
        {i(2), PyValue(12.0), 1.0},
        {i(0), i(12), 1.0},
        {i(-2), i(-12), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of("gcd_lcm", in, outputs_dict({{"gcd", row.gcd}, {"lcm", row.lcm}})), row.residual)
            << ze::py_repr(row.gcd) << " " << ze::py_repr(row.lcm);
    EXPECT_EQ(residual_of("gcd_lcm", in, outputs_dict({{"gcd", i(2)}})), 1.0);  // lcm missing
}

// Twenty numbers near 10^15 with an lcm of about 1000 bits: the check
// accepts only the least common multiple, not a multiple of it (by a
// prime, by 2, or by a factor one number already has), nor a value one
// number does not divide.
TEST(GcdLcm, CheckJudgesLargeLcms) {
    std::vector<PyValue> numbers;
    mpz_class lcm = 1;
    for (int64_t k = 0; k < 20; ++k) {
        const int64_t x = 999999999999999 - 7 * k;
        numbers.push_back(i(x));
        mpz_lcm(lcm.get_mpz_t(), lcm.get_mpz_t(), mpz_class(std::to_string(x)).get_mpz_t());
    }
    const PyValue in = outputs_dict({{"numbers", ze::py_list_from_vec(numbers)}});
    const auto lcm_of = [](const mpz_class& v) { return big(v.get_str()); };
    const struct {
        const char* what;
        mpz_class lcm;
        int64_t gcd;
        double residual;
    } rows[] = {
        {"the lcm", lcm, 1, 0.0},
        {"twice the lcm", lcm * 2, 1, 1.0},
        {"the lcm times a prime", lcm * 1000000007, 1, 1.0},
        {"the lcm times the first number", lcm * 999999999999999, 1, 1.0},
        {"the lcm over 3", lcm / 3, 1, 1.0},
        {"the lcm plus one", lcm + 1, 1, 1.0},
        {"the lcm with a gcd of 7", lcm, 7, 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of("gcd_lcm", in, outputs_dict({{"gcd", i(row.gcd)}, {"lcm", lcm_of(row.lcm)}})),
                  row.residual)
            << row.what;
    // Two equal numbers and one dividing another: the lcm is the largest.
    const PyValue nested = outputs_dict({{"numbers", ze::py_list_from_vec({i(999999999999990), i(999999999999990),
                                                                             i(333333333333330)})}});
    EXPECT_EQ(residual_of("gcd_lcm", nested, outputs_dict({{"gcd", i(333333333333330)}, {"lcm", i(999999999999990)}})),
              0.0);
    EXPECT_EQ(residual_of("gcd_lcm", nested,
                          outputs_dict({{"gcd", i(333333333333330)}, {"lcm", lcm_of(mpz_class("1999999999999980"))}})),
              1.0);
}

// The solver coerces the vector first, with its own wording for the count;
// the entries have no declared bounds, so the run's messages decide them.
TEST(GcdLcm, ThroughTheSolver) {
    const ze::Outcome lcm = solve_json("gcd_lcm", R"({"numbers": [999999999999989, 999999999999947, 999999999999883]})");
    EXPECT_EQ(lcm.outcome, "SOLVED");
    EXPECT_EQ(values_text(lcm), "gcd=1 lcm=999999999999819000000000008070999999999931789");
    EXPECT_EQ(values_text(solve_json("gcd_lcm", R"({"numbers": "84, 36"})")), "gcd=12 lcm=252");
    const ze::Outcome zero = solve_json("gcd_lcm", R"({"numbers": [0, 12]})");
    EXPECT_EQ(zero.outcome, "INVALID_INPUT");
    EXPECT_NE(zero.message.find("each number must be at least 1"), std::string::npos) << zero.message;
    const ze::Outcome one = solve_json("gcd_lcm", R"({"numbers": [12]})");
    EXPECT_EQ(one.outcome, "INVALID_INPUT");
    EXPECT_NE(one.message.find("numbers: needs at least 2 entries, got 1"), std::string::npos) << one.message;
    EXPECT_EQ(solve_json("gcd_lcm", R"({})").outcome, "NEEDS_INPUT");
}

TEST(GcdLcm, UnderAWorkLimit) {
    const LimitedSolve s = solve_json_with_work_limit("gcd_lcm", R"({"numbers": [84, 36, 60]})", 3);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    const LimitedFinish f = finish_under_work_limit("gcd_lcm", {{"numbers", vec({84, 36})}});
    EXPECT_TRUE(std::isnan(f.residual));
    EXPECT_EQ(f.stderr_text, "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n");
}

TEST(GcdLcm, AgreesWithSympyOnRandomLists) {
    const EuclidFixture f = read_euclid_fixture("gcd_lcm");
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        const std::vector<int64_t> nums = draw_gcd_lcm(rng);
        const std::vector<std::string> w = words(f.answers[k]);
        const std::string expected = w.size() == 2 ? "gcd=" + w[0] + " lcm=" + w[1] : expected_text(f.answers[k]);
        const ze::ProcedureResult r = hook_with("gcd_lcm", {{"numbers", vec_ints(nums)}});
        ASSERT_EQ(rows_text(r), expected) << "case " << k;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "case " << k; }
    }
}

// The check on machine words and GMP for positive numbers: twenty numbers
// near 10^15 with their 300-digit lcm pass, and so do a shared factor and
// repeats; a multiple of the lcm, a proper divisor of it, a common divisor
// below the gcd and one above it fail.
TEST(GcdLcm, CheckJudgesLargeListsExactly) {
    std::vector<PyValue> near, shared;
    mpz_class l_near = 1, l_shared = 1;
    for (int64_t k = 0; k < 20; ++k) {
        const int64_t x = 999999999999999 - 7 * k, y = 6 * (999999999 - k % 5);
        near.push_back(i(x));
        shared.push_back(i(y));
        mpz_lcm_ui(l_near.get_mpz_t(), l_near.get_mpz_t(), static_cast<unsigned long>(x));
        mpz_lcm_ui(l_shared.get_mpz_t(), l_shared.get_mpz_t(), static_cast<unsigned long>(y));
    }
    const auto judge = [](const std::vector<PyValue>& xs, int64_t g, const mpz_class& l) {
        return residual_of("gcd_lcm", outputs_dict({{"numbers", ze::py_list_from_vec(xs)}}),
                           outputs_dict({{"gcd", i(g)}, {"lcm", big(l.get_str())}}));
    };
    EXPECT_EQ(judge(near, 1, l_near), 0.0);
    EXPECT_EQ(judge(near, 1, 2 * l_near), 1.0);
    EXPECT_EQ(judge(near, 1, l_near / 999999999999999), 1.0);
    EXPECT_EQ(judge(shared, 6, l_shared), 0.0);
    EXPECT_EQ(judge(shared, 3, l_shared), 1.0);
    EXPECT_EQ(judge(shared, 12, l_shared), 1.0);
    EXPECT_EQ(judge(shared, 6, l_shared * 7), 1.0);
    EXPECT_EQ(judge(shared, 6, l_shared / 999999999), 1.0);
}

}  // namespace
}  // namespace dm

namespace dm {
namespace {

// The twenty largest primes below 10^15: an lcm of 300 digits. A hang guard:
// make bench (WorstInput/gcd_lcm) measures about 0.06 ms through the bridge.
TEST(GcdLcmScale, TwentyLargestPrimesSolveQuickly) {
    const char* primes =
        "999999999999989, 999999999999947, 999999999999883, 999999999999877, 999999999999827, 999999999999809, "
        "999999999999659, 999999999999643, 999999999999577, 999999999999571, 999999999999521, 999999999999491, "
        "999999999999409, 999999999999389, 999999999999353, 999999999999283, 999999999999199, 999999999999163, "
        "999999999999109, 999999999999103";
    ze::Outcome o;
    const double ms = best_solve_ms("gcd_lcm", std::string(R"({"numbers": ")") + primes + "\"}", o);
    EXPECT_EQ(o.outcome, "SOLVED");
    ASSERT_EQ(o.values.size(), 2u);
    EXPECT_EQ(ze::json::write(o.values[1].value).size(), 300u);
    EXPECT_LT(ms, 50.0);
    std::printf("gcd_lcm of the 20 largest primes below 10^15: %.3f ms\n", ms);
}

}  // namespace
}  // namespace dm
