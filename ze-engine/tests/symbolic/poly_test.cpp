// Polynomial arithmetic of the exact layer.
#include <gtest/gtest.h>

#include "symbolic/poly.h"

namespace ze {
namespace {

// Fills the coefficients by hand and trims them itself, so expected values obey the same rule as
// results: px({0, 0, -3}) keeps its inner zeros, and px({}) is zero.
Poly px(std::initializer_list<long> ascending) {
    Poly p;
    p.generator = "x";
    for (long c : ascending) p.coeffs.emplace_back(c);
    poly_trim(p.coeffs);
    return p;
}

TEST(PolyOps, ArithmeticTrimsTrailingZeros) {
    const Poly a = px({1, 2, 3});  // 3x^2 + 2x + 1
    EXPECT_EQ(poly_add(a, px({0, 0, -3}).coeffs).coeffs, px({1, 2}).coeffs);
    // All three coefficients cancel here, so trimming must go down to the empty vector, not stop
    // at a single 0.
    EXPECT_TRUE(poly_add(a, poly_neg(a).coeffs).coeffs.empty());
    EXPECT_EQ(poly_mul(px({-1, 1}), px({1, 1}).coeffs).coeffs, px({-1, 0, 1}).coeffs);
    EXPECT_TRUE(poly_mul(a, {}).coeffs.empty());
    EXPECT_EQ(poly_pow(px({1, 1}), 3).coeffs, px({1, 3, 3, 1}).coeffs);
    EXPECT_EQ(poly_pow(a, 0).coeffs, px({1}).coeffs);
    EXPECT_EQ(poly_pow(a, 2).generator, "x");
}

TEST(PolyOps, CalculusAndMonic) {
    EXPECT_EQ(poly_diff(px({5, 2, 3})).coeffs, px({2, 6}).coeffs);
    EXPECT_TRUE(poly_diff(px({7})).coeffs.empty());
    // The constant of integration is 0, so integrating the derivative of 3x^2 + 2x + 5 gives back
    // 3x^2 + 2x without the 5.
    const Poly anti = poly_antiderivative(px({2, 6}));
    EXPECT_EQ(anti.coeffs, px({0, 2, 3}).coeffs);
    // 4x^2 + 1 is divided by its leading 4, giving x^2 + 1/4. Zero has no leading coefficient to
    // divide by and stays zero.
    const Poly m = poly_monic(px({1, 0, 4}));
    EXPECT_EQ(m.coeffs, (Coeffs{Rational(1, 4), Rational(0), Rational(1)}));
    EXPECT_TRUE(poly_monic(px({})).coeffs.empty());
}

TEST(PolyOps, SquareFreeDecomposition) {
    // 3 (x - 1)^2 (x + 2)^3
    const Poly f = poly_mul(poly_mul(px({3}), poly_pow(px({-1, 1}), 2).coeffs), poly_pow(px({2, 1}), 3).coeffs);
    const SqfList s = poly_sqf_list(f);
    EXPECT_EQ(s.constant, Rational(3));
    // Neither factor is simple, so the list starts at multiplicity 2, and the leading 3 appears in
    // the constant alone.
    ASSERT_EQ(s.factors.size(), 2u);
    EXPECT_EQ(s.factors[0].first.coeffs, px({-1, 1}).coeffs);
    EXPECT_EQ(s.factors[0].second, 2u);
    EXPECT_EQ(s.factors[1].first.coeffs, px({2, 1}).coeffs);
    EXPECT_EQ(s.factors[1].second, 3u);
    EXPECT_EQ(poly_sqf_part(f).coeffs, px({-2, 1, 1}).coeffs);  // (x - 1)(x + 2)

    // The decomposition keeps -5 as its constant and lists no factors, whereas the square-free
    // part discards the value.
    const SqfList constant = poly_sqf_list(px({-5}));
    EXPECT_EQ(constant.constant, Rational(-5));
    EXPECT_TRUE(constant.factors.empty());
    EXPECT_EQ(poly_sqf_part(px({-5})).coeffs, px({1}).coeffs);  // a constant made monic
}

TEST(PolyOps, AllCoeffsHighestFirst) {
    EXPECT_EQ(poly_all_coeffs(px({1, 2, 3}).coeffs), (Coeffs{Rational(3), Rational(2), Rational(1)}));
    // The zero polynomial stores no coefficients, yet this listing gives one explicit 0.
    EXPECT_EQ(poly_all_coeffs({}), Coeffs{Rational(0)});
}

}  // namespace
}  // namespace ze
