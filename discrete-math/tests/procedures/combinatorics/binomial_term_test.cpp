// The coefficient of x^k in (a x + b)^n: signs, k beyond n, 0^0, the exact
// limit 10^300 on its magnitude, the order of the input checks, and the
// check's factorial relation on right and wrong outputs.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <string>

#include "combinatorics_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Calls the hook directly with the four integers, so the run's own messages show in place of the
// coercion's.
ze::ProcedureResult term(int64_t a, int64_t b, int64_t n, int64_t k) {
    return hook("binomial_term", {{"a", a}, {"b", b}, {"n", n}, {"k", k}});
}

// Compares the printed coefficient, sign included, and for accepted rows also the residual that
// the result carries.
TEST(BinomialTerm, GivesTheSignedCoefficient) {
    // The value is C(n, k) · a^k · b^(n - k): the first row is 10 · 8 · 9 = 720, and -4 with n =
    // 3, k = 1 gives 3 · 16 = 48. With b = 0, k = 4 of 4 leaves 0^0 = 1 and so 81, while k = 2
    // gives 0. A magnitude of exactly 10^300 is accepted, and k = 51 makes 10^306, refused for
    // either sign of a.
    const struct {
        int64_t a, b, n, k;
        std::string answer;
    } rows[] = {
        {2, 3, 5, 3, "coefficient=720"},
        {-2, 1, 6, 2, "coefficient=60"},
        {1, -4, 3, 1, "coefficient=48"},
        {-1, 1, 3, 3, "coefficient=-1"},
        {2, 3, 3, 5, "coefficient=0"},  // no x^5 in a cubic: 0, not an error
        {0, 0, 0, 0, "coefficient=1"},  // 0^0 = 1
        {7, -9, 0, 0, "coefficient=1"},
        {0, 5, 4, 1, "coefficient=0"},
        {3, 0, 4, 2, "coefficient=0"},
        {3, 0, 4, 4, "coefficient=81"},
        {1000000, 1, 50, 50, "coefficient=1" + std::string(300, '0')},
        {-1000000, 1, 50, 50, "coefficient=1" + std::string(300, '0')},
        {-1000000, 1, 49, 49, "coefficient=-1" + std::string(294, '0')},
        {1000000, 1, 51, 51, "error: the coefficient exceeds 10³⁰⁰"},
        {-1000000, 1, 51, 51, "error: the coefficient exceeds 10³⁰⁰"},
        {1000000, 1000000, 1000, 500, "error: the coefficient exceeds 10³⁰⁰"},  // ~10^6300, formed exactly
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = term(row.a, row.b, row.n, row.k);
        EXPECT_EQ(rows_text(r), row.answer) << row.a << " " << row.b << " " << row.n << " " << row.k;
        // A refusal has no rows, so the residual is read for answers alone.
        if (r.kind == ze::ProcedureResult::Kind::Rows) {
            EXPECT_EQ(r.rows.residual, 0.0);
        }
    }
    EXPECT_EQ(solved("binomial_term", R"({"a": 2, "b": 3, "n": 5, "k": 3})"), "SOLVED coefficient=720");
}

// The order is a, b, n, k. The row with a = 2000000 and n = -1 reports a, and the one with n and k
// both -1 reports n. The limit on a and b applies to their size, so -1000001 is refused like
// 1000001.
TEST(BinomialTerm, ChecksInputsInOrder) {
    const struct {
        int64_t a, b, n, k;
        const char* message;
    } rows[] = {
        {-1000001, 1, 2, 1, "a must be at most 1000000 in size"},
        {1000001, 1, 2, 1, "a must be at most 1000000 in size"},
        {2000000, 1, -1, 1, "a must be at most 1000000 in size"},
        {1, -1000001, 2, 1, "b must be at most 1000000 in size"},
        {1, 1, 1001, 1, "n must be at most 1000 in size"},
        {1, 1, -1, -1, "n must be at least 0"},
        {1, 1, 2, -1, "k must be at least 0"},
    };
    for (const auto& row : rows) EXPECT_EQ(rows_text(term(row.a, row.b, row.n, row.k)), std::string("error: ") + row.message);
    // The limits themselves are allowed: C(1, 1) · (-1000000)^1 · 1000000^0 = -1000000.
    EXPECT_EQ(rows_text(term(-1000000, 1000000, 1, 1)), "coefficient=-1000000");
    EXPECT_EQ(solved("binomial_term", R"({"a": 2000000, "b": 3, "n": 5, "k": 3})"),
              "INVALID_INPUT: a: must be at most 1000000, got 2000000.");
}

TEST(BinomialTerm, CheckJudgesOutputs) {
    // Three cases for the check: a plain coefficient of 720, a k beyond n whose coefficient must
    // be 0, and a negative one, (-1)^3 = -1.
    const PyValue in = outputs_dict({{"a", i(2)}, {"b", i(3)}, {"n", i(5)}, {"k", i(3)}});
    const PyValue past = outputs_dict({{"a", i(2)}, {"b", i(3)}, {"n", i(3)}, {"k", i(5)}});
    const PyValue negative = outputs_dict({{"a", i(-1)}, {"b", i(1)}, {"n", i(3)}, {"k", i(3)}});
    const struct {
        const char* what;
        PyValue inputs;
        // Held as a PyValue so that a float or a bool can stand where an int is due: 720.0 and
        // False equal the right numbers but must still fail.
        PyValue c;
        double residual;
    } rows[] = {
        {"right", in, i(720), 0.0},
        {"off by one", in, i(721), 1.0},
        {"a float", in, PyValue(720.0), 1.0},
        {"the binomial coefficient alone", in, i(10), 1.0},
        {"k > n, zero", past, i(0), 0.0},
        {"k > n, not zero", past, i(1), 1.0},
        {"k > n, False", past, PyValue::boolean(false), 1.0},
        {"negative, right", negative, i(-1), 0.0},
        {"negative, flipped sign", negative, i(1), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(judged("binomial_term", row.inputs, outputs_dict({{"coefficient", row.c}})), row.residual) << row.what;
}

// The check cancels the larger of k! and (n − k)! before it compares; the
// coefficient's sign and size must still decide, at the largest powers too.
TEST(BinomialTerm, CheckAcceptsOnlyTheExactSignedCoefficient) {
    // Builds the expected coefficient on GMP, apart from the run. It needs k ≤ n, since n - k is
    // unsigned and would wrap; the rows below keep to that.
    const auto term = [](long a, long b, unsigned long n, unsigned long k) {
        mpz_class c, p;
        mpz_bin_uiui(c.get_mpz_t(), n, k);
        mpz_pow_ui(p.get_mpz_t(), mpz_class(a).get_mpz_t(), k);
        c *= p;
        mpz_pow_ui(p.get_mpz_t(), mpz_class(b).get_mpz_t(), n - k);
        // The product is turned into an mpz_class here because c * p alone is an expression that
        // refers to the locals c and p, which are gone once the lambda returns.
        return mpz_class(c * p);
    };
    // 2^62 fits a signed 64-bit word and 2^63 does not, while (-2)^63 is exactly the lowest value
    // that does. The row with a = 0 and k = 2 has the coefficient 0, and the one with b = 0 and n
    // = k needs 0^0 = 1.
    const struct {
        long a, b;
        int64_t n, k;
    } rows[] = {
        {1, -1, 1000, 500}, {3, -2, 40, 17}, {-1000000, 999999, 49, 24}, {10, 1, 300, 300},
        {0, 5, 7, 2},       {-3, 0, 7, 7},   {2, 3, 5, 0},               {7, -7, 1, 1},
        // Around the machine words: sides that fit 128 bits, answers that
        // fit 64 bits with sides that do not, and answers past 64 bits.
        {1, 1, 40, 20},     {-1, 1, 64, 31}, {1, 1, 64, 32},             {2, 1, 62, 62},
        {2, 1, 63, 63},     {-2, 1, 63, 63}, {-2, 1, 64, 64},            {1000000, -3, 3, 3},
        {-1000000, 1000000, 64, 1}, {5, 7, 21, 10},
    };
    for (const auto& row : rows) {
        const PyValue in = outputs_dict({{"a", i(row.a)}, {"b", i(row.b)}, {"n", i(row.n)}, {"k", i(row.k)}});
        const mpz_class c = term(row.a, row.b, static_cast<unsigned long>(row.n), static_cast<unsigned long>(row.k));
        const auto with = [](const mpz_class& v) { return outputs_dict({{"coefficient", big(v.get_str())}}); };
        const std::string what = ze::py_repr(in);
        EXPECT_EQ(judged("binomial_term", in, with(c)), 0.0) << what;
        EXPECT_EQ(judged("binomial_term", in, with(c + 1)), 1.0) << what;
        // 2c + 1 and not 2c, because doubling a coefficient of 0 would give the right answer
        // again. It equals c just for c = -1, which no row produces.
        EXPECT_EQ(judged("binomial_term", in, with(2 * c + 1)), 1.0) << what;
        // For c = 0 both -c and 0 are the right answer, so these two wrong values exist for
        // nonzero coefficients alone.
        if (c != 0) {
            EXPECT_EQ(judged("binomial_term", in, with(-c)), 1.0) << what;
            EXPECT_EQ(judged("binomial_term", in, with(0)), 1.0) << what;
        }
    }
}

}  // namespace
}  // namespace dm
