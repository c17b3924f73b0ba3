// Division, gcd and square-free decomposition of rational polynomials:
// the worked cases, then sympy's answers on random polynomials.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "symbolic/poly.h"

namespace ze {
namespace {

// "[c0,c1,...]" in ascending degree; "[]" is the zero polynomial.
Poly parse_poly(const std::string& text) {
    Coeffs c;
    // Dropping the brackets from "[]" leaves an empty body, so the loop never runs and the result
    // is the zero polynomial.
    std::string body = text.substr(1, text.size() - 2);
    std::istringstream in(body);
    for (std::string item; std::getline(in, item, ',');) {
        Rational q(item);
        // A fraction read from text need not be in lowest terms. Reducing it lets 2/4 compare
        // equal to a computed 1/2.
        q.canonicalize();
        c.push_back(q);
    }
    return poly_new(std::move(c), "x");
}

Rational parse_rational(const std::string& text) {
    Rational q(text);
    q.canonicalize();
    return q;
}

Poly px(std::initializer_list<Rational> ascending) { return poly_new(Coeffs(ascending), "x"); }

TEST(PolyDivide, WorkedCases) {
    // Trailing zeros are dropped, so {1, 2, 0, 0} keeps two coefficients and zero has none. Each
    // polynomial then has one representation, and the tests can compare coefficient vectors
    // directly.
    EXPECT_EQ(poly_new({1, 2, 0, 0}, "x").coeffs.size(), 2u);
    EXPECT_TRUE(poly_new({0, 0}, "x").coeffs.empty());
    EXPECT_TRUE(poly_constant("x", 0).coeffs.empty());
    EXPECT_EQ(poly_constant("t", Rational(3, 2)).coeffs, Coeffs{Rational(3, 2)});
    EXPECT_EQ(poly_constant("t", 1).generator, "t");
    // The x terms cancel in (x + 1) + (-x), so the sum must shrink to one coefficient instead of
    // keeping a leading 0.
    EXPECT_EQ(poly_add(px({1, 1}), px({0, -1}).coeffs).coeffs, Coeffs{1});

    struct Row {
        Poly p, d, quotient, remainder;
    };
    // The second row has a divisor of higher degree than the dividend, so the quotient is zero and
    // the dividend is the remainder. The third needs a fraction: x^2 + 1 = 2x * (x/2) + 1.
    const Row rows[] = {
        {px({-1, 0, 1}), px({-1, 1}), px({1, 1}), px({})},             // x^2 - 1 = (x + 1)(x - 1)
        {px({2}), px({0, 1}), px({}), px({2})},                        // 2 by x
        {px({1, 0, 1}), px({0, 2}), px({0, Rational(1, 2)}), px({1})},  // x^2 + 1 by 2x
    };
    for (const Row& r : rows) {
        const auto [q, rem] = poly_divmod(r.p, r.d.coeffs);
        EXPECT_EQ(q.coeffs, r.quotient.coeffs);
        EXPECT_EQ(rem.coeffs, r.remainder.coeffs);
    }
    // The gcd is monic: 2x^2 - 2 and 4x - 4 give x - 1, and the constants 3 and 6 give 1. With one
    // zero operand the other comes back made monic, 4x + 2 as x + 1/2, and two zeros give zero.
    EXPECT_EQ(poly_gcd(px({-2, 0, 2}), px({-4, 4})).coeffs, px({-1, 1}).coeffs);
    EXPECT_EQ(poly_gcd(px({3}), px({6})).coeffs, px({1}).coeffs);
    EXPECT_EQ(poly_gcd(px({2, 4}), px({})).coeffs, px({Rational(1, 2), 1}).coeffs);
    EXPECT_EQ(poly_gcd(px({}), px({2, 4})).coeffs, px({Rational(1, 2), 1}).coeffs);
    EXPECT_TRUE(poly_gcd(px({}), px({})).coeffs.empty());

    // 2x^3 - 2x^2 - 2x + 2 = 2 (x - 1)^2 (x + 1)
    const SqfList s = poly_sqf_list(px({2, -2, -2, 2}));
    // The constant takes the leading coefficient 2, which leaves the factors monic. They are
    // ordered by rising multiplicity, so x + 1 comes before the double x - 1.
    EXPECT_EQ(s.constant, 2);
    ASSERT_EQ(s.factors.size(), 2u);
    EXPECT_EQ(s.factors[0].first.coeffs, px({1, 1}).coeffs);
    EXPECT_EQ(s.factors[0].second, 1u);
    EXPECT_EQ(s.factors[1].first.coeffs, px({-1, 1}).coeffs);
    EXPECT_EQ(s.factors[1].second, 2u);
    // x^2 has no simple factor, and the list holds no placeholder for multiplicity 1: its one
    // entry is x with multiplicity 2.
    const SqfList square = poly_sqf_list(px({0, 0, 1}));
    ASSERT_EQ(square.factors.size(), 1u);
    EXPECT_EQ(square.factors[0].first.coeffs, px({0, 1}).coeffs);
    EXPECT_EQ(square.factors[0].second, 2u);
    EXPECT_EQ(poly_sqf_part(px({1, -2, 1})).coeffs, px({-1, 1}).coeffs);
    EXPECT_EQ(poly_sqf_part(px({5})).coeffs, px({1}).coeffs);
    EXPECT_TRUE(poly_sqf_part(px({})).coeffs.empty());
    EXPECT_EQ(poly_antiderivative(px({2, 0, 3})).coeffs, px({0, 2, 0, 1}).coeffs);
}

TEST(PolyDivide, KeepsSymbolicCoefficientsWhereACopyIsReturned) {
    Poly p = px({1, 2});
    p.expr_coeffs = std::vector<Expr>{Expr::integer(1), Expr::integer(2)};
    // The dividend has degree 1 and the divisor degree 2, so no division step is needed and the
    // symbolic coefficients survive in the remainder. Dividing by 1 does compute, and its
    // remainder carries none.
    EXPECT_TRUE(poly_divmod(p, px({0, 0, 1}).coeffs).second.expr_coeffs);  // the dividend itself
    EXPECT_FALSE(poly_divmod(p, px({1}).coeffs).second.expr_coeffs);
    Poly zero = px({});
    // An empty vector still counts as set, so the check on poly_monic below is about presence, not
    // content.
    zero.expr_coeffs = std::vector<Expr>{};
    EXPECT_TRUE(poly_monic(zero).expr_coeffs);
}

// sympy's div, gcd and sqf_list over QQ (fixtures/poly_gen.py).
TEST(PolyDivide, MatchesSympy) {
    const std::string here(__FILE__);
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/poly.txt");
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string t; fields >> t;) f.push_back(t);
        // The six fixed fields are p, q, quotient, remainder, gcd and square-free constant. Factor
        // and multiplicity pairs of p follow.
        ASSERT_GE(f.size(), 6u);
        const Poly p = parse_poly(f[0]), q = parse_poly(f[1]);
        const auto [quotient, remainder] = poly_divmod(p, q.coeffs);
        EXPECT_EQ(quotient.coeffs, parse_poly(f[2]).coeffs) << line;
        EXPECT_EQ(remainder.coeffs, parse_poly(f[3]).coeffs) << line;
        EXPECT_EQ(poly_gcd(p, q).coeffs, parse_poly(f[4]).coeffs) << line;
        const SqfList s = poly_sqf_list(p);
        EXPECT_EQ(s.constant, parse_rational(f[5])) << line;
        // Two factors need 10 fields, since 10 - 6 = 2 * 2. A mismatch ends the test here, before
        // the loop indexes past either list.
        ASSERT_EQ(s.factors.size() * 2, f.size() - 6) << line;
        for (std::size_t i = 0; i < s.factors.size(); ++i) {
            EXPECT_EQ(s.factors[i].first.coeffs, parse_poly(f[6 + 2 * i]).coeffs) << line;
            EXPECT_EQ(s.factors[i].second, std::stoul(f[7 + 2 * i])) << line;
        }
        ++cases;
    }
    // A fixture that cannot be opened gives no lines and no failed comparison, so only this count
    // reveals it.
    EXPECT_GE(cases, 300);
}

}  // namespace
}  // namespace ze
