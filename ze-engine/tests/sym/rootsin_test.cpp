/*
 * Checks the listing of a polynomial's real roots between two double bounds, with the ends either
 * excluded or included. Rational roots come back as Expr numbers and irrational ones as floats, in
 * one ascending list. The tables cover the treatment of roots at a bound, unordered bounds, and
 * the errors for a zero polynomial, bounds that are not finite and a degree past the isolation
 * cap. Random cases are compared with sympy through the fixture file that the isolation tests also
 * read.
 */
#include "sym/rootsin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/pyexpr.h"
#include "sym/poly_text.h"
#include "sym/realroots.h"

namespace ze {
namespace {

using symtest::px;
using symtest::q;

// "q1/10" for an exact root (an Expr number), "f1.4142135623730951" for a float.
std::vector<std::string> items(const PyResult& r) {
    // Anything that is neither a number expression nor a float becomes "?", which matches no
    // expected entry.
    std::vector<std::string> out;
    EXPECT_TRUE(r.ok());
    if (!r.ok()) return out;
    for (const PyValue& v : r.value().as_list().items) {
        if (v.is_expr() && v.as_expr().is_number()) out.push_back("q" + v.as_expr().number_value().get_str());
        else if (v.is_float()) out.push_back("f" + std::to_string(v.as_float()));
        else out.push_back("?");
    }
    return out;
}

// Uses the same std::to_string as items, so both sides are rounded alike: 1.4142135623730951
// becomes "f1.414214". Table rows therefore compare floats to six decimals only.
std::string flt(double d) { return "f" + std::to_string(d); }

TEST(RealRootsIn, ListsTheRootsInsideTheBounds) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<std::string> poly;
        double a, b;
        bool open;
        std::vector<std::string> want;
    };
    // The double 0.1 is slightly larger than 1/10, yet the closed interval from 0.1 must contain
    // the root 1/10 and the open one must not. Comparing the root with the exact binary value of
    // the bound would break the closed row. The constant 3 with infinite bounds gives an empty
    // list, not the error that infinite bounds cause for x^2 - 1.
    const Case cases[] = {
        {{"-1", "0", "1"}, -2, 2, true, {"q-1", "q1"}},
        {{"-1", "0", "1"}, -1, 1, true, {}},
        {{"-1", "0", "1"}, -1, 1, false, {"q-1", "q1"}},
        {{"-2", "0", "1"}, 0, 2, true, {flt(1.4142135623730951)}},
        {{"-2", "0", "1"}, -2, 2, true, {flt(-1.4142135623730951), flt(1.4142135623730951)}},
        {{"-1", "10"}, 0.1, 1, true, {}},
        {{"-1", "10"}, 0.1, 1, false, {"q1/10"}},
        {{"-1", "10"}, 0, 1, true, {"q1/10"}},
        {{"0", "-1", "0", "1"}, -5, 5, true, {"q-1", "q0", "q1"}},
        {{"1", "0", "1"}, -5, 5, true, {}},
        {{"3"}, -inf, inf, true, {}},
        {{"-1", "0", "1"}, 2, -2, true, {}},  // unordered bounds
        // 1/1000 lies within the window around the midpoint root 0.
        {{"0", "-1/1000", "1"}, -1, 1, true, {"q0", "q1/1000"}},
        {{"0", "-1/1000", "1"}, 0.0005, 1, true, {"q1/1000"}},
        // Long coefficients of a low degree are within the isolation caps.
        {{"-1", "1" + std::string(155, '0')}, 0, 1, true, {"q1/1" + std::string(155, '0')}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(items(real_roots_in_interval(px(c.poly), c.a, c.b, c.open)), c.want)
            << ::testing::PrintToString(c.poly) << " " << c.a << " " << c.b;
}

TEST(RealRootsIn, LongCoefficientsOfALowDegree) {
    // 10^200 x^2 - 2: the roots +-sqrt(2)/10^100 as the nearest floats.
    const PyResult r = real_roots_in_interval(px({"-2", "0", "1" + std::string(200, '0')}), -1, 1, true);
    ASSERT_TRUE(r.ok());
    const std::vector<PyValue>& roots = r.value().as_list().items;
    ASSERT_EQ(roots.size(), 2u);
    // Compared as doubles because the six decimals of flt would show values near 1e-100 as zero.
    EXPECT_EQ(roots[0].as_float(), -1.414213562373095e-100);
    EXPECT_EQ(roots[1].as_float(), 1.414213562373095e-100);
}

TEST(RealRootsIn, Errors) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<std::string> poly;
        double a, b;
        PyError want;
    };
    // The first row also has infinite bounds, so it fixes which error wins: the zero polynomial is
    // reported before the bounds are.
    const Case cases[] = {
        {{}, -inf, inf, value_error("the polynomial is identically zero")},
        {{"-1", "0", "1"}, nan, 1, value_error("not a finite number")},
        {{"-1", "0", "1"}, 0, inf, value_error("not a finite number")},
    };
    for (const Case& c : cases) {
        const PyResult r = real_roots_in_interval(px(c.poly), c.a, c.b, true);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
    // x^(cap+1) - 3x + 1 is one degree too high. The bounds are ordinary, so the refusal has to
    // come from the isolation step and reach the caller as the same error.
    Coeffs big(kMaxIsolationDegree + 2);
    big[0] = 1;
    big[1] = -3;
    big.back() = 1;
    const PyResult r = real_roots_in_interval(poly_new(big, "x"), -1, 1, true);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), isolation_caps_error());
    EXPECT_EQ(r.error().kind, PyErrorKind::Value);
}

// sympy's real roots strictly between random bounds (fixtures/realroots_gen.py).
TEST(RealRootsIn, MatchesSympy) {
    const std::string here(__FILE__);
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/realroots.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag, coeffs, a, b;
        fields >> tag;
        // An "I" line holds the coefficients, the two bounds and then the expected roots. Blank
        // and "#" lines need no test of their own, since their first word cannot be "I".
        if (tag != "I") continue;
        fields >> coeffs >> a >> b;
        Coeffs c;
        std::istringstream cs(coeffs);
        for (std::string t; std::getline(cs, t, ',');) c.push_back(q(t));
        // The fixture lists roots strictly between the bounds, hence the open interval.
        const PyResult r = real_roots_in_interval(poly_new(c, "x"), std::stod(a), std::stod(b), true);
        ASSERT_TRUE(r.ok()) << line;
        const std::vector<PyValue>& got = r.value().as_list().items;
        std::vector<std::string> want;
        for (std::string t; fields >> t;) want.push_back(t);
        ASSERT_EQ(got.size(), want.size()) << line;
        for (std::size_t i = 0; i < want.size(); ++i) {
            // The kind of value is checked as well as its size: a rational root returned as a
            // float fails here even if it is numerically right.
            if (want[i][0] == 'q') {
                ASSERT_TRUE(got[i].is_expr()) << line;
                EXPECT_EQ(got[i].as_expr().number_value(), q(want[i].substr(1))) << line;
            } else {
                ASSERT_TRUE(got[i].is_float()) << line;
                const double w = std::stod(want[i].substr(1));
                const double g = got[i].as_float();
                const double inf = std::numeric_limits<double>::infinity();
                EXPECT_TRUE(g == w || g == std::nextafter(w, inf) || g == std::nextafter(w, -inf)) << line;
            }
        }
        ++cases;
    }
    // Without a minimum count, a fixture file lacking "I" lines would let the test pass unchecked.
    EXPECT_GE(cases, 300);
}

}  // namespace
}  // namespace ze
