/*
 * Checks the isolation of real roots: a polynomial goes in as ascending rational coefficients and
 * comes back as sorted roots, exact ones as a single rational and the others as intervals with
 * rational ends. An interval can then be narrowed by root_compare or turned into a double by
 * root_float_value, both of which are handed the coefficients again. Hand-written tables pin the
 * interval ends, the size limits with their error, and the charge to the shared work budget. A
 * fixture file of sympy results covers random polynomials.
 */
#include "sym/realroots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sym/poly_text.h"

namespace ze {
namespace {

using symtest::px;
using symtest::q;

// "1/2" for Exact(1/2), "(lo, hi)" for an interval.
std::string describe(const RealRoot& r) {
    // An exact root has its value in lo, so hi is not printed.
    if (r.is_exact()) return r.lo.get_str();
    return "(" + r.lo.get_str() + ", " + r.hi.get_str() + ")";
}

// A refused polynomial gives an empty list, which would equal the expected list of a polynomial
// without real roots; the EXPECT_TRUE is what makes that case fail.
std::vector<std::string> isolate(const Poly& p) {
    PyResultOf<std::vector<RealRoot>> roots = isolate_real_roots(p);
    EXPECT_TRUE(roots.ok());
    std::vector<std::string> out;
    if (roots.ok())
        for (const RealRoot& r : roots.value()) out.push_back(describe(r));
    return out;
}

TEST(RealRoots, HornerEvaluatesAscendingCoefficients) {
    EXPECT_EQ(horner_eval({}, q("5")), 0);
    // Index i holds the coefficient of x^i: 1 + 0 * 1/2 + 1 * 1/4 = 5/4, and on the next line -2 +
    // 9/4 = 1/4.
    EXPECT_EQ(horner_eval(px({"1", "0", "1"}).coeffs, q("1/2")), q("5/4"));
    EXPECT_EQ(horner_eval(px({"-2", "0", "1"}).coeffs, q("-3/2")), q("1/4"));
}

TEST(RealRoots, IsolatesAsDocumented) {
    struct Case {
        std::vector<std::string> poly;
        std::vector<std::string> roots;
    };
    // Roots must come in ascending order and the text must match exactly, so a change in how
    // intervals are chosen shows up here even if the new ends still enclose the root. For x^2 - 2
    // the ends 9/8 = 1.125 and 3/2 enclose 1.41421; for x^2 - 10 the ends 99/32 = 3.09375 and
    // 55/16 = 3.4375 enclose 3.16228. Rational roots are expected exactly even when, like 1/3,
    // they are not binary fractions.
    const Case cases[] = {
        {{}, {}},
        {{"7"}, {}},
        {{"1", "0", "1"}, {}},
        {{"0", "-1", "0", "1"}, {"-1", "0", "1"}},
        {{"1", "-1", "-1", "1"}, {"-1", "1"}},  // (x - 1)^2 (x + 1): the double root once
        {{"0", "0", "1"}, {"0"}},
        {{"-1", "2"}, {"1/2"}},
        {{"-1/3", "1"}, {"1/3"}},
        {{"-1", "0", "4"}, {"-1/2", "1/2"}},
        {{"-2", "0", "1"}, {"(-3/2, -9/8)", "(9/8, 3/2)"}},
        {{"-10", "0", "1"}, {"(-55/16, -99/32)", "(99/32, 55/16)"}},
        {{"0", "-2", "0", "1"}, {"(-1539/1024, -4623/4096)", "0", "(4623/4096, 1539/1024)"}},
        // A root within (hi - lo)/1024 of a root found at a midpoint.
        {{"0", "-1/1000", "1"}, {"0", "1/1000"}},
        {{"0", "-1", "0", "1000000"}, {"-1/1000", "0", "1/1000"}},
        {{"0", "1/100000", "1"}, {"-1/100000", "0"}},
    };
    for (const Case& c : cases) EXPECT_EQ(isolate(px(c.poly)), c.roots) << ::testing::PrintToString(c.poly);
}

TEST(RealRoots, FloatValuesAreNearest) {
    const Poly p = px({"-2", "0", "1"});
    const PyResultOf<std::vector<RealRoot>> roots = isolate_real_roots(p);
    ASSERT_TRUE(roots.ok());
    ASSERT_EQ(roots.value().size(), 2u);
    // The square-free part has the same roots, each of them simple, so its sign changes across
    // every root; at a double root of the input it would not.
    const Coeffs c = poly_sqf_part(p).coeffs;
    EXPECT_EQ(root_float_value(roots.value()[0], c), -1.4142135623730951);
    EXPECT_EQ(root_float_value(roots.value()[1], c), 1.4142135623730951);
}

TEST(RealRoots, CompareNarrowsTheInterval) {
    const Coeffs c = px({"-2", "0", "1"}).coeffs;
    struct Case {
        std::string x;
        int sign;
        std::string after;
    };
    // The sign is that of the root minus x, and an x inside the interval replaces one end. At 7/5
    // the polynomial is 49/25 - 2 = -1/25, so sqrt(2) lies above and lo moves up; at 10/7 it is
    // 100/49 - 2 = 2/49, so hi moves down. An x equal to an end leaves the interval as it was.
    const Case cases[] = {
        {"3/2", -1, "(9/8, 3/2)"},
        {"9/8", 1, "(9/8, 3/2)"},
        {"7/5", 1, "(7/5, 3/2)"},
        {"10/7", -1, "(9/8, 10/7)"},
    };
    for (const Case& k : cases) {
        // root_compare changes its argument, so each row starts from a fresh interval.
        RealRoot r = RealRoot::interval(q("9/8"), q("3/2"));
        EXPECT_EQ(root_compare(r, c, q(k.x)), k.sign) << k.x;
        EXPECT_EQ(describe(r), k.after) << k.x;
    }
    // When x is the root itself the interval collapses: 2x - 1 is zero at 1/2, and the root
    // becomes exact.
    RealRoot half = RealRoot::interval(q("0"), q("1"));
    EXPECT_EQ(root_compare(half, px({"-1", "2"}).coeffs, q("1/2")), 0);
    EXPECT_EQ(describe(half), "1/2");
    RealRoot exact = RealRoot::exact(q("1/3"));
    // An exact root is compared by value alone, so the coefficient list may be empty.
    EXPECT_EQ(root_compare(exact, {}, q("1/2")), -1);
    EXPECT_EQ(root_compare(exact, {}, q("1/3")), 0);
    EXPECT_EQ(root_compare(exact, {}, q("0")), 1);
}

TEST(RealRoots, LimitDenominator) {
    // With a denominator of at most 1 the result is the nearest integer: -1541/2048 is about
    // -0.752, which gives -1. A fraction that already fits, like 1/3 with limit 3, is returned
    // unchanged.
    EXPECT_EQ(limit_denominator(q("-1541/2048"), BigInt(1)).value(), -1);
    EXPECT_EQ(limit_denominator(q("3141592653589793/1000000000000000"), BigInt(1000)).value(), q("355/113"));
    EXPECT_EQ(limit_denominator(q("1/3"), BigInt(3)).value(), q("1/3"));
    const PyResultOf<Rational> bad = limit_denominator(q("1/2"), BigInt(0));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), value_error("max_denominator should be at least 1"));
}

TEST(RealRoots, RefusesBeyondTheCaps) {
    // x^(cap+1) - x - 1 is square-free.
    Coeffs big(kMaxIsolationDegree + 2);
    big[0] = -1;
    big[1] = -1;
    big.back() = 1;
    const PyResultOf<std::vector<RealRoot>> refused = isolate_real_roots(poly_new(big, "x"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), isolation_caps_error());
    EXPECT_EQ(refused.error().kind, PyErrorKind::Value);

    // Repeated roots: the input may pass the degree cap, its square-free part not.
    Coeffs power(kMaxIsolationInputDegree + 1);
    power.back() = 1;
    EXPECT_EQ(isolate(poly_new(power, "x")), std::vector<std::string>{"0"});
    // This adds a leading term, giving x^(n+1) + x^n with n the input degree cap. It is refused
    // although its square-free part x^2 + x has degree 2.
    power.push_back(1);
    EXPECT_FALSE(isolate_real_roots(poly_new(power, "x")).ok());

    // Degree times coefficient length past 4,096, however low the degree.
    for (const unsigned k : {4096u, 2048u, 2049u}) {
        // The three rows just miss the limit: x - 2^4096 gives 1 x 4,097 bits, x^2 - 2^2048 gives
        // 2 x 2,049 = 4,098, and x^2 - 2^2049 gives 2 x 2,050 = 4,100.
        Coeffs c(k == 4096 ? 2 : 3);
        // Only the numerator is written; the denominator keeps its initial 1, so the fraction
        // stays in lowest terms.
        mpz_ui_pow_ui(c[0].get_num_mpz_t(), 2, k);
        c[0] = -c[0];
        c.back() = 1;
        const PyResultOf<std::vector<RealRoot>> r = isolate_real_roots(poly_new(c, "x"));
        ASSERT_FALSE(r.ok()) << k;
        EXPECT_EQ(r.error(), isolation_caps_error());
    }
    // A million-bit coefficient is refused before any arithmetic on it.
    Coeffs wide{Rational(-1), Rational(0), Rational(1)};
    mpz_ui_pow_ui(wide[0].get_num_mpz_t(), 3, 1000000);
    EXPECT_FALSE(isolate_real_roots(poly_new(wide, "x")).ok());
    // Degree times coefficient length: x^32 - 2(a x - 1)^2 with a = 2^63 + 1
    // passes, with a = 2^64 + 1 not.
    for (unsigned bits : {63u, 64u}) {
        BigInt a = 1;
        a <<= bits;
        a += 1;
        // Expanded, the polynomial is x^32 - 2a^2 x^2 + 4a x - 2, and 2a^2 is the longest
        // coefficient. For a = 2^63 + 1 it has 128 bits and 32 x 128 = 4,096 is just allowed; for
        // a = 2^64 + 1 it has 130 bits and 32 x 130 = 4,160 is not.
        Coeffs m(33);
        m[0] = -2;
        m[1] = Rational(4 * a);
        m[2] = Rational(-2 * a * a);
        m[32] = 1;
        EXPECT_EQ(isolate_real_roots(poly_new(m, "x")).ok(), bits == 63) << bits;
    }
}

// Long coefficients of a low degree: degree times coefficient length is what
// the caps measure, not the length alone.
TEST(RealRoots, LongCoefficientsOfALowDegree) {
    auto pow2 = [](unsigned k) {
        Rational r;
        mpz_ui_pow_ui(r.get_num_mpz_t(), 2, k);
        return r;
    };
    const Rational ten155(BigInt("1" + std::string(155, '0')));
    const Rational ten200(BigInt("1" + std::string(200, '0')));
    // The roots column counts real roots only: x^4 - 2^1022 has two, its other two being
    // imaginary.
    const struct {
        Coeffs c;
        std::size_t roots;
    } rows[] = {
        {{Rational(-1), ten155}, 1},                        // 10^155 x - 1: 515 bits
        {{Rational(-2), Rational(0), ten200}, 2},                 // 10^200 x^2 - 2: 665 bits, degree 2
        {{-pow2(4095), Rational(1)}, 1},                          // x - 2^4095: 4,096 bits
        {{-pow2(2047), Rational(0), Rational(1)}, 2},             // x^2 - 2^2047: 2 x 2,048 bits
        {{-pow2(1022), Rational(0), Rational(0), Rational(0), Rational(1)}, 2},  // x^4 - 2^1022: 4 x 1,023
    };
    for (const auto& row : rows) {
        const PyResultOf<std::vector<RealRoot>> r = isolate_real_roots(poly_new(row.c, "x"));
        ASSERT_TRUE(r.ok()) << row.c.back().get_str() << " " << row.c.front().get_str().size();
        EXPECT_EQ(r.value().size(), row.roots);
    }
    // 10^155 x - 1 has the exact root 10^-155.
    EXPECT_EQ(isolate(poly_new({Rational(-1), ten155}, "x")), std::vector<std::string>{"1/" + ten155.get_str()});
    // The input with repeated roots counts degree times length before its
    // square-free part is taken: (10^155 x - 1)^64 is far past it.
    Poly power = poly_new({Rational(-1), ten155}, "x");
    // The cube has degree 3 and leading coefficient 10^465 of 1,545 bits. The product 4,635
    // exceeds 4,096 and is still accepted, so the bound on the input is looser than the one on the
    // square-free part.
    power = poly_pow(power, 3);
    EXPECT_TRUE(isolation_input_within_caps(power));
    EXPECT_EQ(isolate(power), std::vector<std::string>{"1/" + ten155.get_str()});
    EXPECT_FALSE(isolation_input_within_caps(poly_pow(poly_new({Rational(-1), ten155}, "x"), 64)));
}

TEST(RealRoots, SquareFreePartAgreesWithEuclid) {
    const Poly cases[] = {
        px({"1", "-1", "-1", "1"}),
        px({"0", "0", "1"}),
        px({"-1/3", "1"}),
        poly_mul(poly_pow(px({"-1", "2"}), 3), poly_pow(px({"2", "0", "3"}), 2).coeffs),
        px({"7"}),
        px({}),
    };
    // Comparing coefficients also requires both routes to scale the result alike, not just to
    // agree on the roots.
    for (const Poly& p : cases) EXPECT_EQ(square_free_part(p).coeffs, poly_sqf_part(p).coeffs);
}

TEST(RealRoots, ChargesTheWorkBudget) {
    WorkBudget& b = work_budget();
    const WorkBudget saved = b;
    // The budget is shared state. It is restored before the assertions, because a failing ASSERT
    // returns at once and would leave later tests with the lowered limit.
    b.limit = b.steps + 5;
    const PyResultOf<std::vector<RealRoot>> r = isolate_real_roots(px({"0", "-2", "0", "1"}));
    b = saved;
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), unsupported("work limit"));
}

// sympy's real_roots of random integer polynomials (fixtures/realroots_gen.py):
// the distinct real roots in order, rational ones exactly, the others as the
// nearest double.
TEST(RealRoots, MatchesSympy) {
    const std::string here(__FILE__);
    // The fixture is found relative to this source file, so the working directory of the test run
    // does not matter.
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/realroots.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        // A "P" line holds comma-separated ascending coefficients, then the expected roots: "q"
        // before a rational, another letter before a double. Lines with other tags are passed
        // over.
        if (tag != "P") continue;
        std::string coeffs;
        fields >> coeffs;
        Coeffs c;
        std::istringstream cs(coeffs);
        for (std::string t; std::getline(cs, t, ',');) c.push_back(q(t));
        const Poly p = poly_new(c, "x");
        const PyResultOf<std::vector<RealRoot>> roots = isolate_real_roots(p);
        ASSERT_TRUE(roots.ok()) << line;
        const Coeffs s = poly_sqf_part(p).coeffs;
        std::vector<std::string> want;
        for (std::string t; fields >> t;) want.push_back(t);
        ASSERT_EQ(roots.value().size(), want.size()) << line;
        for (std::size_t i = 0; i < want.size(); ++i) {
            const RealRoot& r = roots.value()[i];
            if (want[i][0] == 'q') {
                ASSERT_TRUE(r.is_exact()) << line << " root " << i;
                EXPECT_EQ(r.lo, q(want[i].substr(1))) << line;
            } else {
                EXPECT_FALSE(r.is_exact()) << line << " root " << i;
                const double g = root_float_value(r, s), w = std::stod(want[i].substr(1));
                const double inf = std::numeric_limits<double>::infinity();
                // One double to either side of the fixture value is accepted.
                EXPECT_TRUE(g == w || g == std::nextafter(w, inf) || g == std::nextafter(w, -inf))
                    << line << " root " << i << ": " << g;
            }
        }
        ++cases;
    }
    // Guards against a truncated fixture file, with which the loop would pass having checked
    // little or nothing.
    EXPECT_GE(cases, 300);
}

}  // namespace
}  // namespace ze
