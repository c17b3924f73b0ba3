// mp_eval_in_n: terms in n evaluated by the logarithms of their magnitudes.
#include <gtest/gtest.h>

#include <cmath>

#include "mp/log_eval.h"
#include "mp/precision.h"
#include "mp_support.h"

namespace ze {
namespace {

// Checks evaluation of expressions in n whose results are held as a sign and the natural logarithm
// of the magnitude, which keeps values far beyond a double's range comparable. A tree text is
// parsed and evaluated at a decimal n with p bits, then flattened to a status, a sign or failure
// code, and a double. The working precision is shared state, so one test confirms that evaluation
// leaves it unchanged after success and after failure.
Mpf number(const char* decimal, uint64_t p) { return mpf_from_decimal(decimal, p); }

// sign_or_code is the sign (-1, 0 or 1) when ok is true and the numeric failure code otherwise, so
// read ok first. On failure log_magnitude is just a 0.0 filler.
struct Outcome {
    bool ok;
    int sign_or_code;
    double log_magnitude;
};

Outcome eval(const std::string& tree, const char* n, uint64_t p) {
    const EvalOf<LogValue> r = mp_eval_in_n(TreeReader(tree).read(), number(n, p), p, 0);
    if (!r.ok()) return {false, static_cast<int>(r.failure()), 0.0};
    return {true, r.value().sign, mpf_to_f64(r.value().log_magnitude)};
}

TEST(MpEvalInN, EdgeCases) {
    // n**n at 10^100: L = 10^100 ln(10^100), far beyond any float value.
    const EvalOf<LogValue> big = mp_eval_in_n(TreeReader("(pow n n)").read(), number("1e100", 200), 200);
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(big.value().sign, 1);
    // Dividing by the expected size makes the tolerance relative; an absolute 1e-15 would mean
    // nothing near 2.3e102, where neighbouring doubles lie much further apart.
    EXPECT_NEAR(mpf_to_f64(big.value().log_magnitude) / 2.302585092994046e102, 1.0, 1e-15);

    // The sign of a negative base follows the parity of n: (-2)^4 gives sign 1 and ln 16, (-1)^3
    // gives -1, and 2.5 fails with code 3. For exp(exp(n)) at 200000 the inner value is fine, as
    // its logarithm is 200000, but the outer logarithm would be e^200000 itself, hence code 1.
    const struct {
        const char* tree;
        const char* n;
        uint64_t p;
        Outcome expected;
    } rows[] = {
        {"(add n -3)", "3", 100, {true, 0, 0.0}},
        {"(add n 1/10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000)",
         "1", 100, {true, 1, 0.0}},
        {"(pow -1 n)", "2.5", 100, {false, 3, 0}},
        {"(pow -1 n)", "3", 100, {true, -1, 0.0}},
        {"(pow -2 n)", "4", 100, {true, 1, std::log(16.0)}},
        {"(log (add n -3))", "3", 100, {false, 0, 0}},
        {"(log (mul -1 n))", "2", 100, {false, 3, 0}},
        {"(exp n)", "200000", 100, {true, 1, 200000.0}},
        {"(exp (exp n))", "200000", 100, {false, 1, 0}},
        {"(pow (add n -3) -1)", "3", 100, {false, 0, 0}},
        {"(pow (add n -3) 0)", "3", 100, {true, 1, 0.0}},
        {"(pow (add n -3) 2)", "3", 100, {true, 0, 0.0}},
        {"(mul 2 n)", "5", 100, {true, 1, std::log(10.0)}},
        {"(mul -2 n (add n -5))", "5", 100, {true, 0, 0.0}},
        {"(Abs (mul -2 n))", "5", 100, {true, 1, std::log(10.0)}},
        {"(add n m)", "5", 100, {false, 2, 0}},
        {"(add (mul 2 n) (mul -1 n))", "5", 100, {true, 1, std::log(5.0)}},
        {"E", "5", 100, {true, 1, 1.0}},
    };
    for (const auto& r : rows) {
        const Outcome got = eval(r.tree, r.n, r.p);
        EXPECT_EQ(got.ok, r.expected.ok) << r.tree;
        EXPECT_EQ(got.sign_or_code, r.expected.sign_or_code) << r.tree;
        // A zero result has no finite logarithm, so only its sign is compared.
        if (got.ok && got.sign_or_code != 0) {
            EXPECT_NEAR(got.log_magnitude, r.expected.log_magnitude, 1e-14) << r.tree;
        }
    }
}

TEST(MpEvalInN, FunctionsRunAtPAndRestoreThePrecision) {
    // 77 differs from both the default 53 and the 120 bits used below, so a precision left behind
    // or reset to the default would show.
    PrecisionBlock at(77);
    const Outcome s = eval("(sin n)", "1e6", 120);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.sign_or_code, -1);  // sin(10^6) = -0.3499...
    EXPECT_NEAR(s.log_magnitude, std::log(std::fabs(std::sin(1e6))), 1e-12);
    EXPECT_EQ(working_precision(), 77u);
    EXPECT_FALSE(eval("(asin n)", "2", 120).ok);  // NotReal from mp_eval
    EXPECT_EQ(working_precision(), 77u);
}

TEST(MpEvalInN, DepthLimit) {
    // 64 nested Abs levels below the top evaluate; 65 give Overflow.
    std::string deep = "n", deeper = "n";
    // Each pass wraps one more Abs around the text, so n ends up 64 levels down here and 65 in the
    // other string. With n = 2 the value stays 2, leaving depth as the only reason to fail.
    for (int i = 0; i < 64; ++i) deep = "(Abs " + deep + ")";
    for (int i = 0; i < 65; ++i) deeper = "(Abs " + deeper + ")";
    EXPECT_TRUE(eval(deep, "2", 64).ok);
    const Outcome o = eval(deeper, "2", 64);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.sign_or_code, 1);
}

}  // namespace
}  // namespace ze
