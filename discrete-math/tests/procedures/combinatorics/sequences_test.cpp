// Fibonacci, Lucas, Catalan and Bernoulli numbers: the stated values, where
// each leaves 64 bits, the largest indices, refusals, and checks by fast
// doubling, the product recurrence and the Akiyama–Tanigawa table judged on
// wrong outputs, the Bernoulli value bit for bit.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <bit>
#include <cmath>
#include <string>

#include "combinatorics_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Runs a procedure directly, without its check, and hands back the output value itself so that a
// test can look at its representation and not just its printed text. The key both finds the
// procedure and picks the output, which suits fibonacci and lucas but not bernoulli, whose outputs
// have other names. A failed run, or a failed lookup of the output, comes back as none.
PyValue run_output(std::string_view key, int64_t n) {
    const PyValue args[] = {i(n)};
    const ze::PyResult r = find_procedure_spec(key)->run(std::span<const PyValue>(args, 1));
    if (!r.ok()) return PyValue::none();
    const ze::PyResult v = item(r.value(), key);
    return v.ok() ? v.value() : PyValue::none();
}

// F_92 and L_90 are the last values up to 2^63 − 1 = 9223372036854775807. F_93 and L_91 lie above
// it but still below 2^64, so the rows catch arithmetic that confuses signed and unsigned words.
TEST(FibonacciAndLucas, Values) {
    const struct {
        const char* key;
        int64_t n;
        const char* value;
    } rows[] = {
        {"fibonacci", 0, "0"},
        {"fibonacci", 1, "1"},
        {"fibonacci", 30, "832040"},
        {"fibonacci", 100, "354224848179261915075"},
        {"fibonacci", 92, "7540113804746346429"},
        {"fibonacci", 93, "12200160415121876738"},
        {"lucas", 0, "2"},
        {"lucas", 1, "1"},
        {"lucas", 10, "123"},
        {"lucas", 20, "15127"},
        {"lucas", 90, "6440026026380244498"},
        {"lucas", 91, "10420180999117162549"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook(row.key, row.n);
        EXPECT_EQ(rows_text(r), std::string(row.key) + "=" + row.value) << row.key << " " << row.n;
        EXPECT_EQ(r.rows.residual, 0.0) << row.key << " " << row.n;
    }
    // The printed digits do not tell how the integer is stored, so the switch away from the small
    // form is pinned separately on both sides of the boundary.
    EXPECT_TRUE(run_output("fibonacci", 92).is_small_int());
    EXPECT_FALSE(run_output("fibonacci", 93).is_small_int());
    EXPECT_TRUE(run_output("lucas", 90).is_small_int());
    EXPECT_FALSE(run_output("lucas", 91).is_small_int());
    for (const char* key : {"fibonacci", "lucas"}) {
        const ze::ProcedureResult top = hook(key, 1000);
        // F_1000 is about 4.3 · 10^208 and L_1000 about 9.7 · 10^208, hence 209 digits for both;
        // the exact digits are left to the residual.
        EXPECT_EQ(row_value(top, key).size(), 209u) << key;
        EXPECT_EQ(top.rows.residual, 0.0) << key;
        EXPECT_EQ(rows_text(hook(key, 5000)), "error: n must be at most 1000 in size") << key;
        EXPECT_EQ(rows_text(hook(key, -1)), "error: n must be at least 0") << key;
    }
}

// C_35 = 3116285494907301262 fits a signed 64-bit integer and C_36 = 11959798385860453492 does
// not, so the last two rows hold that crossing.
TEST(Catalan, Values) {
    const struct {
        int64_t n;
        const char* value;
    } rows[] = {{0, "1"},       {1, "1"}, {2, "2"}, {3, "5"}, {4, "14"}, {6, "132"}, {10, "16796"},
                {35, "3116285494907301262"}, {36, "11959798385860453492"}};
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("catalan", row.n);
        EXPECT_EQ(rows_text(r), std::string("catalan=") + row.value) << row.n;
        EXPECT_EQ(r.rows.residual, 0.0) << row.n;
    }
    const ze::ProcedureResult top = hook("catalan", 500);
    EXPECT_EQ(row_value(top, "catalan").size(), 297u);
    EXPECT_EQ(top.rows.residual, 0.0);
    EXPECT_EQ(rows_text(hook("catalan", 501)), "error: n must be at most 500 in size");
    EXPECT_EQ(rows_text(hook("catalan", -1)), "error: n must be at least 0");
}

// The rows fix the conventions: B_1 is −1/2 and not +1/2, a zero is written 0/1, the sign sits on
// the numerator and the fraction is in lowest terms. The value is compared as text, down to its
// last digit.
TEST(Bernoulli, ExactFractionsAndTheirDoubles) {
    const struct {
        int64_t n;
        const char* rows;
    } rows[] = {
        {0, "numerator=1 denominator=1 value=1.0"},
        {1, "numerator=-1 denominator=2 value=-0.5"},
        {2, "numerator=1 denominator=6 value=0.16666666666666666"},
        {3, "numerator=0 denominator=1 value=0.0"},
        {4, "numerator=-1 denominator=30 value=-0.03333333333333333"},
        {10, "numerator=5 denominator=66 value=0.07575757575757576"},
        {12, "numerator=-691 denominator=2730 value=-0.2531135531135531"},
        {13, "numerator=0 denominator=1 value=0.0"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("bernoulli", row.n);
        EXPECT_EQ(rows_text(r), row.rows) << row.n;
        EXPECT_EQ(r.rows.residual, 0.0) << row.n;
    }
    const ze::ProcedureResult top = hook("bernoulli", 200);
    const std::string numerator = row_value(top, "numerator");
    EXPECT_EQ(numerator.size(), 223u);  // a minus sign and 222 digits
    EXPECT_EQ(numerator[0], '-');
    EXPECT_EQ(row_value(top, "denominator"), "1366530");
    // The quotient is about 5 · 10^221 over 1.4 · 10^6, well inside the range of a double, so even
    // the largest index allowed has a finite value.
    EXPECT_EQ(row_value(top, "value"), "-3.647077264519136e+215");
    EXPECT_EQ(top.rows.residual, 0.0);
    EXPECT_EQ(rows_text(hook("bernoulli", 201)), "error: n must be at most 200 in size");
    EXPECT_EQ(rows_text(hook("bernoulli", -1)), "error: n must be at least 0");
    EXPECT_EQ(solved("bernoulli", R"({"n": 10})"),
              "SOLVED numerator=5 denominator=66 value=0.07575757575757576");
}

// The check gets outputs written by hand, with no run before it, so a wrong output can be put to
// it on purpose.
TEST(Sequences, ChecksJudgeOutputs) {
    const PyValue n0 = outputs_dict({{"n", i(0)}});
    const PyValue n1 = outputs_dict({{"n", i(1)}});
    const PyValue n10 = outputs_dict({{"n", i(10)}});
    const PyValue n30 = outputs_dict({{"n", i(30)}});
    const auto one = [](const char* key, PyValue v) { return outputs_dict({{key, v}}); };
    const auto b = [](PyValue num, PyValue den, PyValue value) {
        return outputs_dict({{"numerator", num}, {"denominator", den}, {"value", value}});
    };
    // Both 5 and 66 are exact doubles and IEEE division rounds to nearest, so this is the double
    // closest to 5/66 and the nextafter rows below use its direct neighbours.
    const double b10 = 5.0 / 66.0;
    // Some refused outputs equal the right answer as numbers: 832040.0 for 832040, True for 1 and
    // −5/−66 for 5/66. The check must therefore hold the type and the sign of the denominator too.
    // A zero denominator must end in the verdict 1.0, not in an error.
    const struct {
        const char* what;
        const char* key;
        PyValue in, out;
        double residual;
    } rows[] = {
        {"F_30 right", "fibonacci", n30, one("fibonacci", i(832040)), 0.0},
        {"F_30 off by one", "fibonacci", n30, one("fibonacci", i(832041)), 1.0},
        {"F_30 as a float", "fibonacci", n30, one("fibonacci", PyValue(832040.0)), 1.0},
        {"F_1 as True", "fibonacci", n1, one("fibonacci", PyValue::boolean(true)), 1.0},
        {"F_0 right", "fibonacci", n0, one("fibonacci", i(0)), 0.0},
        {"L_10 right", "lucas", n10, one("lucas", i(123)), 0.0},
        {"L_10 off by one", "lucas", n10, one("lucas", i(122)), 1.0},
        {"L_10 as a float", "lucas", n10, one("lucas", PyValue(123.0)), 1.0},
        {"L_10 as F_10", "lucas", n10, one("lucas", i(55)), 1.0},
        {"L_0 right", "lucas", n0, one("lucas", i(2)), 0.0},
        {"C_10 right", "catalan", n10, one("catalan", i(16796)), 0.0},
        {"C_10 off by one", "catalan", n10, one("catalan", i(16797)), 1.0},
        {"C_10 as a float", "catalan", n10, one("catalan", PyValue(16796.0)), 1.0},
        {"C_0 as True", "catalan", n0, one("catalan", PyValue::boolean(true)), 1.0},
        {"B_10 right", "bernoulli", n10, b(i(5), i(66), PyValue(b10)), 0.0},
        {"B_10 value an ulp up", "bernoulli", n10, b(i(5), i(66), PyValue(std::nextafter(b10, 1.0))), 1.0},
        {"B_10 value an ulp down", "bernoulli", n10, b(i(5), i(66), PyValue(std::nextafter(b10, 0.0))), 1.0},
        {"B_10 both signs flipped", "bernoulli", n10, b(i(-5), i(-66), PyValue(b10)), 1.0},
        {"B_10 numerator off by one", "bernoulli", n10, b(i(6), i(66), PyValue(b10)), 1.0},
        {"B_10 numerator as a float", "bernoulli", n10, b(PyValue(5.0), i(66), PyValue(b10)), 1.0},
        {"B_10 zero denominator", "bernoulli", n10, b(i(5), i(0), PyValue(b10)), 1.0},
        {"B_1 with +1/2", "bernoulli", n1, b(i(1), i(2), PyValue(0.5)), 1.0},
        {"B_1 right", "bernoulli", n1, b(i(-1), i(2), PyValue(-0.5)), 0.0},
        {"B_0 numerator True", "bernoulli", n0, b(PyValue::boolean(true), i(1), PyValue(1.0)), 1.0},
    };
    for (const auto& row : rows) EXPECT_EQ(judged(row.key, row.in, row.out), row.residual) << row.what;
}

// The checks double on GMP for a machine-size n: every n up to 1000 (and
// the word boundaries F_93, L_91 among them) passes with its exact value
// only, at the step charge of the doubling: 6 per bit of n and 1 per set
// bit, and 2 more for the Lucas number's 2·F_(n+1) − F_n.
TEST(FibonacciAndLucas, ChecksHoldEveryIndexExactly) {
    for (int64_t n = 0; n <= 1000; ++n) {
        mpz_class f, l;
        // GMP's own Fibonacci and Lucas functions give the reference, so the expected values do
        // not come from the code under test.
        mpz_fib_ui(f.get_mpz_t(), static_cast<unsigned long>(n));
        mpz_lucnum_ui(l.get_mpz_t(), static_cast<unsigned long>(n));
        const PyValue in = outputs_dict({{"n", i(n)}});
        const auto with = [](const char* key, const mpz_class& v) { return outputs_dict({{key, big(v.get_str())}}); };
        const auto u = static_cast<uint64_t>(n);
        // n = 10 is 1010 in binary, four bits with two set, so the charge is 6 · 4 + 2 = 26, and
        // 28 for Lucas. bit_width(0) is 0, so n = 0 costs nothing for Fibonacci and 2 for Lucas.
        const uint64_t doubling =
            6 * static_cast<uint64_t>(std::bit_width(u)) + static_cast<uint64_t>(std::popcount(u));
        // The step counter runs on from one check to the next, so only the difference around a
        // single call is its charge; it is read again before the Lucas check.
        uint64_t before = ze::work_budget().steps;
        EXPECT_EQ(judged("fibonacci", in, with("fibonacci", f)), 0.0) << n;
        EXPECT_EQ(ze::work_budget().steps - before, doubling) << n;
        before = ze::work_budget().steps;
        EXPECT_EQ(judged("lucas", in, with("lucas", l)), 0.0) << n;
        EXPECT_EQ(ze::work_budget().steps - before, doubling + 2) << n;
        EXPECT_EQ(judged("fibonacci", in, with("fibonacci", f + 1)), 1.0) << n;
        EXPECT_EQ(judged("lucas", in, with("lucas", l - 1)), 1.0) << n;
    }
}

// Beyond the indices the doubling on GMP takes, the runtime's doubling runs
// into its integer size limit and the check ends in that error: the
// residual is NaN, not a verdict, and it comes quickly.
TEST(FibonacciAndLucas, ChecksOfHugeIndicesEndInTheSizeError) {
    // The 1 must be 64 bits wide, since an int cannot be shifted by 40. F_(2^40) would have about
    // 7.6 · 10^11 bits, roughly 95 gigabytes, so computing it in full is out of the question.
    const PyValue in = outputs_dict({{"n", i(int64_t{1} << 40)}});
    // judged gives −1.0 for the NaN residual, which keeps an error apart from 0.0 for accepted and
    // 1.0 for refused.
    EXPECT_EQ(judged("fibonacci", in, outputs_dict({{"fibonacci", i(1)}})), -1.0);
    EXPECT_EQ(judged("lucas", in, outputs_dict({{"lucas", i(1)}})), -1.0);
}

}  // namespace
}  // namespace dm
