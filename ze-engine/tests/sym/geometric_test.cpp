// Geometric factors and the exact helpers of the series sums.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "sym/geometric.h"
#include "symbolic/exprbuild.h"

namespace ze {
namespace {

Expr num(int64_t p, uint64_t q = 1) { return Expr::number(rational_from_i64(p, q)); }
Expr sym(const char* name) { return Expr::symbol(name); }
Expr n() { return sym("n"); }
Expr pow2(Expr b, Expr e) { return expr_pow(std::move(b), std::move(e)); }
// The linear exponent a*n + c, built canonically; lin(2, 1) is 2*n + 1.
Expr lin(int64_t a, int64_t c) { return expr_sum({expr_mul2(num(a), n()), num(c)}); }

// A refused power comes back as an empty optional and is shown as "fails", so values and refusals
// fit in one table.
std::string pow_text(int64_t p, uint64_t q, int64_t e) {
    const std::optional<Rational> r = rational_pow_int(rational_from_i64(p, q), e);
    return r ? r->get_str() : "fails";
}

TEST(RationalPowInt, Table) {
    // Zero to the power 0 counts as 1, and only a negative power of zero has no value.
    EXPECT_EQ(pow_text(0, 1, 0), "1");
    EXPECT_EQ(pow_text(0, 1, 3), "0");
    EXPECT_EQ(pow_text(0, 1, -1), "fails");
    EXPECT_EQ(pow_text(2, 3, -2), "9/4");
    EXPECT_EQ(pow_text(-1, 2, 3), "-1/8");
    // 2 is 3 bits: 3 * 1333333 = 3999999 is within the limit, 3 * 1333334 is not.
    EXPECT_NE(pow_text(2, 1, 1333333), "fails");
    EXPECT_EQ(pow_text(2, 1, 1333334), "fails");
    // -1 is 2 bits: the limit of 4,000,000 is inclusive.
    EXPECT_EQ(pow_text(-1, 1, 2000000), "1");
    EXPECT_EQ(pow_text(-1, 1, 2000001), "fails");
    // The smallest int64_t has no positive counterpart in its type, so the size check has to cope
    // with it without negating in 64 bits.
    EXPECT_EQ(pow_text(3, 1, std::numeric_limits<int64_t>::min()), "fails");
    EXPECT_EQ(pow_text(3, 1, std::numeric_limits<int64_t>::max()), "fails");
}

// A factor c * r**n is shown as "c r", both in lowest terms.
std::string outcome_text(const Expr& factor) {
    const GeometricOutcome g = geometric_factor(factor, "n", 0);
    switch (g.kind) {
        case GeometricKind::NotGeometric: return "not";
        case GeometricKind::Failed: return "failed";
        case GeometricKind::Geometric: return g.coefficient.get_str() + " " + g.ratio.get_str();
    }
    return "?";
}

TEST(GeometricFactor, Table) {
    EXPECT_EQ(outcome_text(pow2(num(2), n())), "1 2");
    // 3**(2*n + 1) is 3 * 9**n: the constant part of the exponent goes to the coefficient, the
    // slope to the ratio.
    EXPECT_EQ(outcome_text(pow2(num(3), lin(2, 1))), "3 9");
    EXPECT_EQ(outcome_text(pow2(num(1, 2), expr_neg(n()))), "1 2");
    EXPECT_EQ(outcome_text(pow2(num(-1), n())), "1 -1");
    // With n only in the base, or standing alone, the factor is merely not geometric, so the
    // answer is "not" and not "failed".
    EXPECT_EQ(outcome_text(pow2(n(), num(2))), "not");
    EXPECT_EQ(outcome_text(n()), "not");
    // "failed" is for powers with n in the exponent that give no usable rational ratio: here a
    // symbolic base, then an exponent quadratic in n, then a slope of 1/2.
    EXPECT_EQ(outcome_text(pow2(sym("x"), n())), "failed");
    EXPECT_EQ(outcome_text(pow2(num(2), pow2(n(), num(2)))), "failed");
    EXPECT_EQ(outcome_text(pow2(num(2), expr_mul2(num(1, 2), n()))), "failed");
    EXPECT_EQ(outcome_text(Expr::raw_pow(num(0), n())), "failed");
    EXPECT_EQ(outcome_text(Expr::raw_pow(Expr::number(Rational(BigInt(1) << 300)), n())), "failed");
    // A slope of 65 is refused, while 64 passes in the edge case below; the next row does the same
    // for an offset of 5000 against -4096.
    EXPECT_EQ(outcome_text(Expr::raw_pow(num(2), lin(65, 0))), "failed");
    EXPECT_EQ(outcome_text(Expr::raw_pow(num(2), lin(1, 5000))), "failed");
    // 2**(64*n - 4096) is still accepted and splits into the coefficient 2**-4096 and the ratio
    // 2**64.
    const GeometricOutcome edge = geometric_factor(Expr::raw_pow(num(2), lin(64, -4096)), "n", 0);
    ASSERT_EQ(edge.kind, GeometricKind::Geometric);
    EXPECT_EQ(edge.coefficient, Rational(1, 1) / Rational(BigInt(1) << 4096));
    EXPECT_EQ(edge.ratio, Rational(BigInt(1) << 64));
    // An integer power of a geometric factor: (2**n)**3 = 8**n.
    EXPECT_EQ(outcome_text(Expr::raw_pow(pow2(num(2), lin(1, 1)), num(3))), "8 8");
    // An outer power of 65 gives "not", unlike the too steep slope above, which gives "failed".
    EXPECT_EQ(outcome_text(Expr::raw_pow(pow2(num(2), n()), num(65))), "not");
}

TEST(GeometricFactor, DepthLimit) {
    // Eight squarings around 2**n are read; a ninth is past the depth limit.
    Expr e = pow2(num(2), n());
    for (int i = 0; i < 8; ++i) e = Expr::raw_pow(e, num(2));
    const GeometricOutcome eight = geometric_factor(e, "n", 0);
    ASSERT_EQ(eight.kind, GeometricKind::Geometric);
    // Each squaring doubles the exponent of the ratio, so eight of them take 2 to 2**(2**8) =
    // 2**256.
    EXPECT_EQ(eight.ratio, Rational(BigInt(1) << 256));
    EXPECT_EQ(geometric_factor(Expr::raw_pow(e, num(2)), "n", 0).kind, GeometricKind::NotGeometric);
}

TEST(ExprHasSymbol, ExactNames) {
    // Names are compared whole, so "nn" does not count as containing n.
    EXPECT_FALSE(expr_has_symbol(sym("nn"), "n"));
    EXPECT_TRUE(expr_has_symbol(expr_func(FuncKind::Sin, expr_mul2(sym("x"), n())), "n"));
    EXPECT_FALSE(expr_has_symbol(num(3), "n"));
}

TEST(EulerMaclaurin, Coefficients) {
    // Entry k - 1 is B(2k)/(2k)! with Bernoulli numbers B: for k = 2 it is (-1/30)/24 = -1/720.
    // Comparison is exact, so each entry must be the correctly rounded double.
    const std::array<double, 6> c = euler_maclaurin_coefficients();
    EXPECT_EQ(c[0], 1.0 / 12.0);
    EXPECT_EQ(c[1], -1.0 / 720.0);
    EXPECT_EQ(c[2], 1.0 / 30240.0);
    EXPECT_EQ(c[3], -1.0 / 1209600.0);
    EXPECT_EQ(c[4], 1.0 / 47900160.0);
    EXPECT_EQ(c[5], rational_to_f64(rational_from_i64(-691, 1307674368000ULL)));
}

TEST(RationalToF64, Table) {
    EXPECT_EQ(rational_to_f64(Rational(1, 3)), 1.0 / 3.0);
    EXPECT_EQ(rational_to_f64(Rational(-7, 2)), -3.5);
    // 2**2000 is past the double range, which ends just below 2**1024, and has to become infinity.
    EXPECT_EQ(rational_to_f64(Rational(BigInt(1) << 2000)), HUGE_VAL);
}

}  // namespace
}  // namespace ze
