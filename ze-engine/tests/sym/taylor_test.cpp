/*
 * Checks Taylor expansion of expression trees around a point, where entry k of the result is the
 * coefficient of the k-th power of the distance from that point. A table covers known series and
 * failure codes, and a fixture file adds a broad comparison with sympy. Further tests cover the
 * cost and rounding of large powers, trees with shared nodes, the cap on the order, and
 * derivatives derived from the coefficients. Order n yields n + 1 coefficients, so order 0 is just
 * the value.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "exprtree.h"
#include "prefix_expr.h"
#include "sym/taylor.h"

namespace ze {
namespace {

using namespace exprtest;

const Expr x = sym("x"), y = sym("y");

struct SeriesRow {
    const char* what;
    Expr e;
    double at;
    uint32_t order;
    // Lowest power first, with order + 1 entries.
    std::vector<double> coeffs;  // empty when `fails` is set
    std::optional<EvalFailure> fails;
};

// Runs each row and compares either the failure code or the coefficients. The allowed error is
// 1e-15, scaled up by the coefficient once that exceeds 1, so coefficients near zero are held to
// an absolute bound.
void check(std::span<const SeriesRow> rows) {
    for (const SeriesRow& r : rows) {
        EvalOf<TaylorCoeffs> s = taylor_series(r.e, TaylorContext{"x", r.at}, r.order);
        if (r.fails) {
            ASSERT_FALSE(s.ok()) << r.what;
            EXPECT_EQ(s.failure(), *r.fails) << r.what;
            // A failed series has no coefficients to compare.
            continue;
        }
        ASSERT_TRUE(s.ok()) << r.what << " failed with " << static_cast<int>(s.failure());
        // Stops on a wrong length, since the loop below indexes both lists by the same k.
        ASSERT_EQ(s.value().size(), r.coeffs.size()) << r.what;
        for (std::size_t k = 0; k < r.coeffs.size(); ++k)
            EXPECT_NEAR(s.value()[k], r.coeffs[k], 1e-15 * std::max(1.0, std::fabs(r.coeffs[k]))) << r.what << " c" << k;
    }
}

TEST(TaylorSeries, Edges) {
    // With t as the distance from the point, the cube at 2 is (2 + t)**3 = 8 + 12*t + 6*t**2 +
    // t**3, and x**x at 1 is exp((1 + t)*log(1 + t)) = 1 + t + t**2 + t**3/2. A function may have
    // a value and still no series: the square root at 0 is 0, but its slope is unbounded, hence
    // ZeroDivision. Abs has no derivative at 0, yet at -2 it is simply 2 - t.
    const SeriesRow rows[] = {
        {"order 0", fn(FuncKind::Sin, x), 0, 0, {0}, {}},
        {"exp", fn(FuncKind::Exp, x), 0, 4, {1, 1, 0.5, 1.0 / 6, 1.0 / 24}, {}},
        {"cube", pw(x, num(3)), 2, 3, {8, 12, 6, 1}, {}},
        {"pole", pw(x, num(-1)), 0, 3, {}, EvalFailure::ZeroDivision},
        {"root of a negative", pw(x, frac(1, 2)), -1, 3, {}, EvalFailure::NotReal},
        {"root at 0", pw(x, frac(1, 2)), 0, 3, {}, EvalFailure::ZeroDivision},
        {"x**x at 1", pw(x, x), 1, 3, {1, 1, 1, 0.5}, {}},
        {"x**x at 0", pw(x, x), 0, 3, {}, EvalFailure::ZeroDivision},
        {"x**x at -1", pw(x, x), -1, 3, {}, EvalFailure::NotReal},
        {"log at 0", fn(FuncKind::Log, x), 0, 2, {}, EvalFailure::ZeroDivision},
        {"log at -1", fn(FuncKind::Log, x), -1, 2, {}, EvalFailure::NotReal},
        {"asin at 1", fn(FuncKind::Asin, x), 1, 2, {}, EvalFailure::NotReal},
        {"Abs at 0", fn(FuncKind::Abs, x), 0, 2, {}, EvalFailure::Value},
        {"Abs at -2", fn(FuncKind::Abs, x), -2, 2, {2, -1, 0}, {}},
        {"other symbol times 0 still fails", mul(y, add(x, num(-1))), 1, 2, {}, EvalFailure::Value},
        {"tan", fn(FuncKind::Tan, x), 0, 5, {0, 1, 0, 1.0 / 3, 0, 2.0 / 15}, {}},
        {"tanh", fn(FuncKind::Tanh, x), 0, 5, {0, 1, 0, -1.0 / 3, 0, 2.0 / 15}, {}},
        {"sec at 0", fn(FuncKind::Sec, x), 0, 4, {1, 0, 0.5, 0, 5.0 / 24}, {}},
        {"cot at 0", fn(FuncKind::Cot, x), 0, 2, {}, EvalFailure::ZeroDivision},
        {"csc at 0", fn(FuncKind::Csc, x), 0, 2, {}, EvalFailure::ZeroDivision},
        {"atan", fn(FuncKind::Atan, x), 0, 5, {0, 1, 0, -1.0 / 3, 0, 1.0 / 5}, {}},
        {"asin", fn(FuncKind::Asin, x), 0, 5, {0, 1, 0, 1.0 / 6, 0, 3.0 / 40}, {}},
        {"acos", fn(FuncKind::Acos, x), 0, 3, {1.5707963267948966, -1, 0, -1.0 / 6}, {}},
        {"log at 1", fn(FuncKind::Log, x), 1, 4, {0, 1, -0.5, 1.0 / 3, -0.25}, {}},
        {"inverse square", pw(x, num(-2)), 1, 3, {1, -2, 3, -4}, {}},
        {"cosh", fn(FuncKind::Cosh, x), 0, 4, {1, 0, 0.5, 0, 1.0 / 24}, {}},
        {"sinh", fn(FuncKind::Sinh, x), 0, 3, {0, 1, 0, 1.0 / 6}, {}},
        {"constant", mul(num(3), Expr::pi()), 5, 2, {3 * 3.141592653589793, 0, 0}, {}},
        {"zoo", Expr::complex_infinity(), 0, 2, {}, EvalFailure::Value},
        {"exponent beyond 32 bits", pw(x, big("4294967296")), 1, 2, {}, EvalFailure::Overflow},
    };
    check(rows);
}

TEST(TaylorSeries, EveryOperationDefinedAtOrderZero) {
    const Expr samples[] = {
        fn(FuncKind::Tan, x), fn(FuncKind::Log, x), fn(FuncKind::Asin, mul(frac(1, 2), x)), pw(x, x),
        pw(x, frac(1, 3)), fn(FuncKind::Atan, x), fn(FuncKind::Cot, x), pw(x, num(-3)),
    };
    // The point 0.75 lies inside the domain of all the samples, so a failure here can only come
    // from handling the shortest possible series.
    for (const Expr& e : samples) {
        EvalOf<TaylorCoeffs> s = taylor_series(e, TaylorContext{"x", 0.75}, 0);
        ASSERT_TRUE(s.ok()) << tree(e);
        ASSERT_EQ(s.value().size(), 1u);
    }
}

TEST(TaylorSeries, BinaryPoweringOfLargeExponents) {
    // (1 + x/2**30)**(2**30) at 0: the coefficients tend to those of exp(x);
    // thirty squarings instead of 2**30 products.
    const Expr e = pw(add(num(1), mul(Expr::number(rational_from_ints(1, 1u << 30)), x)), big("1073741824"));
    const auto start = std::chrono::steady_clock::now();
    EvalOf<TaylorCoeffs> s = taylor_series(e, TaylorContext{"x", 0}, 4);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(s.ok());
    EXPECT_NEAR(s.value()[0], 1.0, 1e-12);
    EXPECT_NEAR(s.value()[1], 1.0, 1e-9);
    EXPECT_NEAR(s.value()[2], 0.5, 1e-9);
    EXPECT_NEAR(s.value()[4], 1.0 / 24, 1e-9);
    EXPECT_LT(seconds, 1.0);  // a hang guard

    // n**(2**30) in n at 1: c1 = 2**30.
    s = taylor_series(pw(sym("n"), big("1073741824")), TaylorContext{"n", 1}, 1);
    ASSERT_TRUE(s.ok());
    // Exact comparison works because squaring (1 + t) doubles the linear coefficient each time,
    // and powers of two have no rounding error.
    EXPECT_EQ(s.value()[1], 1073741824.0);
    // At 2 the value overflows: an infinity, not a failure.
    s = taylor_series(pw(sym("n"), big("1073741824")), TaylorContext{"n", 2}, 1);
    ASSERT_TRUE(s.ok());
    EXPECT_TRUE(std::isinf(s.value()[0]));
}

TEST(TaylorSeries, SmallPowersMatchRepeatedProducts) {
    // Up to 64 the power is the plain product chain, bit for bit.
    const Expr base = add(fn(FuncKind::Sin, x), num(2));
    EvalOf<TaylorCoeffs> b = taylor_series(base, TaylorContext{"x", 0.3}, 6);
    ASSERT_TRUE(b.ok());
    // Starts from the constant series 1 and multiplies by the base 64 times. Floating-point
    // products depend on their grouping, so squaring could differ in the last bits, and the exact
    // comparison below would notice.
    TaylorCoeffs chain = taylor_const(1.0, 6);
    for (int i = 0; i < 64; ++i) chain = taylor_mul(chain, b.value());
    EvalOf<TaylorCoeffs> p = taylor_series(pw(base, num(64)), TaylorContext{"x", 0.3}, 6);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.value(), chain);
}

TEST(TaylorSeries, SharedAndTemporaryNodes) {
    // Many symbolic exponents, each expanded through a log node made on the
    // way: every term must keep its own series.
    std::vector<Expr> terms;
    for (int k = 1; k <= 30; ++k) terms.push_back(pw(add(x, num(k)), x));
    const Expr sum = expr_sum(terms);
    EvalOf<TaylorCoeffs> whole = taylor_series(sum, TaylorContext{"x", 0.5}, 4);
    ASSERT_TRUE(whole.ok());
    TaylorCoeffs expected(5, 0.0);
    // Goes through the sum's own stored arguments, not the terms vector, whose order may differ.
    // Floating-point addition depends on the order, and the comparison below is exact.
    for (const Expr& t : sum.args()) {
        EvalOf<TaylorCoeffs> one = taylor_series(t, TaylorContext{"x", 0.5}, 4);
        ASSERT_TRUE(one.ok());
        for (std::size_t k = 0; k < 5; ++k) expected[k] += one.value()[k];
    }
    EXPECT_EQ(whole.value(), expected);
    // A tree sharing its halves 40 times over expands in linear time.
    Expr e = x;
    // Each level uses the previous e twice, so walking the tree without remembering shared nodes
    // would reach x 2**40 times and never finish in practice.
    for (int i = 0; i < 40; ++i) e = Expr::raw_add({fn(FuncKind::Sin, e), fn(FuncKind::Cos, e)});
    EXPECT_TRUE(taylor_series(e, TaylorContext{"x", 0.1}, 3).ok());
}

TEST(TaylorSeries, OrderCap) {
    // One above the cap is refused even for plain x, whose series is trivial: the requested order
    // alone decides.
    EvalOf<TaylorCoeffs> s = taylor_series(x, TaylorContext{"x", 0}, kMaxTaylorOrder + 1);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.failure(), EvalFailure::Overflow);
}

TEST(NthDerivativeAt, FactorialTimesCoefficient) {
    // The derivative is n! times coefficient n. Here that is 24 * 1/24 = 1; for x**5 at 1 below,
    // coefficient 3 is C(5, 3) = 10 and 3! * 10 = 60.
    EvalOf<double> d = nth_derivative_at(fn(FuncKind::Exp, x), "x", 0, 4);
    ASSERT_TRUE(d.ok());
    EXPECT_NEAR(d.value(), 1.0, 1e-15);
    d = nth_derivative_at(pw(x, num(5)), "x", 1, 3);
    ASSERT_TRUE(d.ok());
    EXPECT_DOUBLE_EQ(d.value(), 60.0);
    d = nth_derivative_at(fn(FuncKind::Sin, x), "x", 0.5, 0);
    ASSERT_TRUE(d.ok());
    // Order 0 multiplies by 0! = 1, so the value must match exactly.
    EXPECT_EQ(d.value(), std::sin(0.5));
    d = nth_derivative_at(fn(FuncKind::Log, x), "x", -1, 1);
    ASSERT_FALSE(d.ok());
    // A failure of the series is passed on with its code unchanged.
    EXPECT_EQ(d.failure(), EvalFailure::NotReal);
}

// sympy's Taylor coefficients (fixtures/taylor_gen.py), to 1e-12 relative
// to the larger of 1 and the coefficient.
TEST(TaylorSeries, AgreesWithSympy) {
    using namespace prefixtest;
    const auto rows = fixture_rows("taylor.txt");
    // Without a minimum count, a truncated fixture would let the loop pass with little or nothing
    // compared.
    ASSERT_GE(rows.size(), 300u);
    for (const auto& row : rows) {
        // The columns are the expression in prefix form, the point, the order, and the
        // coefficients separated by spaces.
        ASSERT_EQ(row.size(), 4u) << row[0];
        const Expr e = read_prefix(row[0]);
        const double x0 = std::strtod(row[1].c_str(), nullptr);
        const uint32_t n = static_cast<uint32_t>(std::stoul(row[2]));
        std::istringstream in(row[3]);
        std::vector<double> want;
        for (std::string w; in >> w;) want.push_back(std::strtod(w.c_str(), nullptr));
        // Confirms n + 1 coefficients were read before the loop below indexes up to n.
        ASSERT_EQ(want.size(), n + 1u) << row[0];
        EvalOf<TaylorCoeffs> s = taylor_series(e, TaylorContext{"x", x0}, n);
        ASSERT_TRUE(s.ok()) << row[0] << " at " << x0 << " failed with " << static_cast<int>(s.failure());
        for (uint32_t k = 0; k <= n; ++k)
            EXPECT_LE(std::fabs(s.value()[k] - want[k]), 1e-12 * std::max(1.0, std::fabs(want[k])))
                << row[0] << " at " << x0 << " c" << k << ": " << s.value()[k] << " vs " << want[k];
    }
}

}  // namespace
}  // namespace ze
