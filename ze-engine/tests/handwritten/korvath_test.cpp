// The module korvath: entry and argument checks, complex arithmetic on
// runtime values, result rounding and pole order, reading F(s), polynomial
// roots, inverse Laplace transforms and linear systems.
#include "handwritten/korvath/korvath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "handwritten/handwritten.h"
#include "handwritten/handwritten_support.h"
#include "handwritten/korvath/complex.h"
#include "handwritten/korvath/laplace.h"
#include "handwritten/korvath/merge_sort.h"
#include "handwritten/korvath/polyroots.h"
#include "handwritten/korvath/rational_fn.h"
#include "handwritten/korvath/results.h"
#include "mp/precision.h"
#include "runtime/pydict.h"
#include "runtime/pyexpr.h"
#include "runtime/pyfmt.h"
#include "runtime/pympf.h"
#include "runtime/pyops.h"
#include "runtime_values.h"
#include "symbolic/exprbuild.h"

namespace ze {
namespace {

// The double nearest pi/2 lies about 6.1e-17 below the true value, so its cosine is
// 6.12323399574e-17 and not 0, while its sine rounds to 1.0. Expected strings below rely on both.
constexpr double kHalfPi = 1.5707963267948966;

// The value takes the working precision at the moment of the call, so a test that wants 136-bit
// operands must open its PrecisionBlock before it calls this or cx.
PyValue mpf(double x) { return make_mpf_value(Mpf::from_double(x, working_precision())); }

MpComplex cx(double re, double im) { return {mpf(re), mpf(im)}; }

// Rounding to a double drops the last bits of a high-precision result, which is why tests can
// compare with exact equality. Calling value() takes for granted that the conversion succeeds.
double as_double(const PyValue& v) { return py_to_float(v).value(); }

const Expr s_sym() { return Expr::symbol("s"); }
Expr num(int64_t n) { return Expr::integer(n); }
Expr add(std::initializer_list<Expr> xs) { return expr_sum(xs); }
Expr mul(std::initializer_list<Expr> xs) { return expr_product(xs); }
// The exponent is an integer and may be negative: pw(s, -2) stands for 1/s^2.
Expr pw(Expr b, int64_t k) { return expr_pow(std::move(b), num(k)); }
Expr over(Expr n, Expr d) { return expr_div2(n, d); }

// ---------------------------------------------------------------------------
// Results and pole order

TEST(KorvathResults, RoundsToTwelveSignificantDigits) {
    // The wanted values are compared exactly, because rounding to twelve digits must land on the
    // same double as the short literal. 1e-320 is subnormal and must come through without being
    // flushed to zero.
    const struct {
        double x;
        double want;
    } rows[] = {
        {-0.0, 0.0},
        {1e-320, 1e-320},
        {1.23456789012345e14, 1.23456789012e14},
        {2.718281828459045, 2.71828182846},
        {1.0 / 3.0, 0.333333333333},
        {-7.5, -7.5},
    };
    for (const auto& row : rows) {
        const PyResultOf<double> r = round_result_value(row.x);
        ASSERT_TRUE(r.ok()) << row.x;
        EXPECT_EQ(r.value(), row.want) << row.x;
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign has to be tested separately. The row
        // for -0.0 must come back as plain 0.0, or a minus sign would show up in printed answers.
        if (row.want == 0.0) { EXPECT_FALSE(std::signbit(r.value())) << row.x; }
    }
    // Both infinities and NaN share one message, so a NaN is reported as an overflow too.
    for (double bad : {kInf, -kInf, kNaN}) {
        const PyResultOf<double> r = round_result_value(bad);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message, "the result is not finite (it overflows)");
    }
}

std::string pole_list_text(std::vector<std::pair<double, double>> roots) {
    // This has to come before the cx calls, since they read the working precision when they build
    // the parts.
    PrecisionBlock block(136);
    std::vector<Pole> poles;
    for (auto [re, im] : roots) poles.push_back({cx(re, im), 1});
    // text_of covers success and failure alike, so one expected string can hold either a list or
    // an error.
    return text_of(pole_list_value(poles));
}

// Poles are listed by ascending real part, then by descending imaginary part: from 1-2j, -3 and
// 1+2j comes -3, 1+2j, 1-2j. An imaginary part of 1e-30 vanishes and the pole prints as a real
// number, yet a real part of 1e-20 is kept. Equal poles are not merged, as the two zeros show, and
// one NaN fails the whole list.
TEST(KorvathResults, OrdersPoles) {
    const struct {
        std::vector<std::pair<double, double>> roots;
        const char* want;
    } rows[] = {
        {{{-1, 0}, {2, 0}, {0.5, 0}}, "[-1.0, 0.5, 2.0]"},
        {{{1, -2}, {-3, 0}, {1, 2}}, "[-3.0, (1+2j), (1-2j)]"},
        // Both real parts round to 0.000000000: the larger imaginary part first.
        {{{2e-10, -1}, {1e-10, 3}}, "[(1e-10+3j), (2e-10-1j)]"},
        {{{2, 1e-30}}, "[2.0]"},
        {{{1e-20, 1e-30}}, "[1e-20]"},
        {{{0.0, 0}, {-0.0, 0}}, "[0.0, 0.0]"},
        {{{1, 0}, {std::nan(""), 1}}, "Value: the result is not finite (it overflows)"},
        {{}, "[]"},
    };
    for (const auto& row : rows) EXPECT_EQ(pole_list_text(row.roots), row.want) << row.want;
}

// NaN compares false with everything, so the comparison is no strict weak ordering and std::sort
// would have undefined behaviour on this input. The project's own sort must still give 1, 2, 3 and
// then the NaN.
TEST(KorvathResults, MergeSortIsStableAndNeverPutsNanFirst) {
    std::vector<double> xs = {3, kNaN, 1, 2};
    stable_merge_sort(xs, [](double a, double b) { return a < b; });
    EXPECT_EQ(xs[0], 1);
    EXPECT_EQ(xs[1], 2);
    EXPECT_EQ(xs[2], 3);
    EXPECT_TRUE(std::isnan(xs[3]));

    std::vector<std::pair<int, int>> items;
    // The keys run 0, 2, 4, 1, 3 and repeat, so each occurs seven or eight times among the 37
    // items. The second member is the starting index, so equal keys must keep it rising if the
    // sort is stable.
    for (int i = 0; i < 37; ++i) items.push_back({(i * 7) % 5, i});
    stable_merge_sort(items, [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < items.size(); ++i) {
        ASSERT_LE(items[i - 1].first, items[i].first);
        if (items[i - 1].first == items[i].first) { EXPECT_LT(items[i - 1].second, items[i].second); }
    }
}

// ---------------------------------------------------------------------------
// Complex arithmetic

TEST(KorvathComplex, ArithmeticAtRaisedPrecision) {
    PrecisionBlock block(136);
    // (1+2i)(3+4i) = (3-8) + (4+6)i = -5+10i. The division by 3+4i below must then return to 1+2i.
    const MpComplex p = cx_mul(cx(1, 2), cx(3, 4)).value();
    EXPECT_EQ(as_double(p.re), -5);
    EXPECT_EQ(as_double(p.im), 10);
    const CxQuotient q = cx_div(p, cx(3, 4)).value();
    ASSERT_TRUE(std::holds_alternative<MpComplex>(q));
    EXPECT_EQ(as_double(std::get<MpComplex>(q).re), 1);
    EXPECT_EQ(as_double(std::get<MpComplex>(q).im), 2);

    // A zero divisor is an ordinary alternative of the quotient here, not an error of the call, so
    // callers have to look at the variant before they read a number. Negative zero counts as zero.
    EXPECT_TRUE(std::holds_alternative<ZeroDivisor>(cx_div(p, cx(0, 0)).value()));
    EXPECT_TRUE(std::holds_alternative<ZeroDivisor>(cx_div(p, cx(-0.0, 0)).value()));
    // The float of the squared size underflows, but the mpf does not.
    const CxQuotient tiny = cx_div(cx(1, 0), cx(1e-200, 0)).value();
    ASSERT_TRUE(std::holds_alternative<MpComplex>(tiny));
    // The double 1e-200 is not exactly that decimal, so its reciprocal may differ from the double
    // 1e200 in the last places. Hence the comparison with a small tolerance.
    EXPECT_DOUBLE_EQ(as_double(std::get<MpComplex>(tiny).re), 1e200);

    const PyValue pi = make_mpf_value(Mpf(mp_constants().pi(136)));
    const MpComplex e = cx_exp({mpf(0), pi}).value();
    EXPECT_EQ(as_double(e.re), -1);
    // Pi rounded to 136 bits is not pi, so the sine keeps the rounding error. That error is at
    // most 2^-135, about 2.3e-41, which is why the imaginary part must be nonzero yet below 1e-40.
    EXPECT_NE(as_double(e.im), 0.0);
    EXPECT_LT(std::fabs(as_double(e.im)), 1e-40);
}

TEST(KorvathComplex, FloatPartsAtDoublePrecision) {
    ASSERT_EQ(working_precision(), 53u);
    // These parts are plain floats and not mpf values. The squared size of 1e-200 is 1e-400, which
    // a double can only hold as 0, so the division that works with mpf parts fails here.
    const MpComplex one{F(1), F(0)};
    EXPECT_EQ(text_of(cx_div(one, MpComplex{F(1e-200), F(0)}).ok() ? PyResult(F(0)) : PyResult(zero_division())),
              "ZeroDivision");
    // cx_exp refuses float parts, so a caller must turn them into mpf values first.
    const PyResultOf<MpComplex> e = cx_exp(one);
    ASSERT_FALSE(e.ok());
    EXPECT_EQ(e.error().message, "mp function");
}

TEST(KorvathComplex, TaylorCoefficients) {
    PrecisionBlock block(136);
    // Coefficients go in with the highest degree first, but the Taylor terms come out with the
    // constant term first. Around 1 they are p(1) = 0, p'(1) = 2 - 3 = -1 and p''(1)/2 = 1.
    const MpComplexPoly c = {cx(1, 0), cx(-3, 0), cx(2, 0)};  // x^2 - 3x + 2
    const std::vector<MpComplex> t3 = taylor_at(c, cx(1, 0), 3).value();
    // Asking for more terms than the polynomial has pads the answer with zeros, so the caller can
    // index up to the count it asked for.
    const std::vector<MpComplex> t5 = taylor_at(c, cx(1, 0), 5).value();
    const double want[] = {0, -1, 1, 0, 0};
    ASSERT_EQ(t3.size(), 3u);
    ASSERT_EQ(t5.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        if (i < 3) { EXPECT_EQ(as_double(t3[i].re), want[i]); }
        EXPECT_EQ(as_double(t5[i].re), want[i]);
        EXPECT_EQ(as_double(t5[i].im), 0.0);
    }
    // No coefficients means the zero polynomial, and the answer still has the requested length.
    const std::vector<MpComplex> empty = taylor_at({}, cx(2, 1), 4).value();
    ASSERT_EQ(empty.size(), 4u);
    for (const MpComplex& z : empty) EXPECT_EQ(as_double(z.re), 0.0);
}

// ---------------------------------------------------------------------------
// Reading F(s)

std::string read_text(const Expr& e) {
    bool flag = false;
    // The flag is an output: it is set when a coefficient is not rational. For pi/(s+1) the read
    // succeeds with numerator [1], so the coefficients mean nothing until the flag has been
    // checked.
    const auto r = rational_function_of_s(e, flag, 0);
    if (const auto* f = std::get_if<RationalFnFailure>(&r))
        return *f == RationalFnFailure::TooLarge ? "TooLarge" : "NotRational";
    const RationalFn& fn = std::get<RationalFn>(r);
    std::string out = flag ? "flag " : "";
    // Poly keeps ascending degree, so 3/s^2 prints as [3] / [0, 0, 1]. The zero polynomial has no
    // coefficients at all and prints as [].
    const auto coeffs = [](const Poly& p) {
        std::string t = "[";
        for (std::size_t i = 0; i < p.coeffs.size(); ++i) t += (i ? ", " : "") + p.coeffs[i].get_str();
        return t + "]";
    };
    return out + coeffs(fn.num) + " / " + coeffs(fn.den);
}

TEST(KorvathReadF, ReadsRationalFunctionsWithinBounds) {
    const Expr s = s_sym();
    // Summing 1/(s+1) to 1/(s+41) needs a common denominator of degree 41, one past the bound of
    // 40, although each term is small. The first forty terms alone give degree 40 and must still
    // read.
    std::vector<Expr> reciprocals;
    for (int k = 1; k <= 41; ++k) reciprocals.push_back(over(num(1), add({s, num(k)})));
    std::vector<Expr> forty(reciprocals.begin(), reciprocals.begin() + 40);
    // The bound holds for numerator and denominator alike, as the exponents 41 and -41 show, and
    // for the degree after expansion: (s^2+1)^21 has degree 42 although its exponent is only 21.
    const struct {
        Expr e;
        const char* want;
    } rows[] = {
        {over(num(1), add({s, num(1)})), "[1] / [1, 1]"},
        {pw(s, 41), "TooLarge"},
        {pw(add({s, num(1)}), -41), "TooLarge"},
        {pw(add({pw(s, 2), num(1)}), 21), "TooLarge"},
        {expr_sum(reciprocals), "TooLarge"},
        {over(Expr::pi(), add({s, num(1)})), "flag [1] / [1, 1]"},
        {expr_func(FuncKind::Sin, s), "NotRational"},
        {expr_sqrt(s), "NotRational"},
        {add({Expr::symbol("x"), s}), "NotRational"},
        {num(0), "[] / [1]"},
        {mul({num(3), pw(s, -2)}), "[3] / [0, 0, 1]"},
    };
    for (const auto& row : rows) EXPECT_EQ(read_text(row.e), row.want) << row.want;
    // Degree exactly 40 still reads.
    bool flag = false;
    const auto r = rational_function_of_s(pw(add({pw(s, 2), num(1)}), 20), flag, 0);
    ASSERT_TRUE(std::holds_alternative<RationalFn>(r));
    // (s^2+1)^20 has degree 40 and so 41 coefficients. The odd powers are stored as zeros rather
    // than left out.
    EXPECT_EQ(std::get<RationalFn>(r).num.coeffs.size(), 41u);
    EXPECT_TRUE(std::holds_alternative<RationalFn>(rational_function_of_s(expr_sum(forty), flag, 0)));
}

// ---------------------------------------------------------------------------
// Roots

Poly poly_of_ints(std::vector<int64_t> ascending) {
    // Lists here start with the constant term, the reverse of the order used for MpComplexPoly:
    // {-2, 0, 1} is s^2 - 2.
    Coeffs c;
    for (int64_t v : ascending) c.push_back(Rational(v));
    return poly_new(std::move(c), "s");
}

std::vector<std::pair<std::pair<double, double>, uint64_t>> roots_as_doubles(const Poly& p) {
    PrecisionBlock block(136);
    // The order of the finder is kept as it is, so the tests below check it too. The precision
    // block ends with this helper, which lets the caller test that 53 bits are back.
    const std::vector<Pole> poles = mp_polyroots(p).value();
    std::vector<std::pair<std::pair<double, double>, uint64_t>> out;
    for (const Pole& pole : poles) out.push_back({{as_double(pole.root.re), as_double(pole.root.im)}, pole.multiplicity});
    return out;
}

// The finder's order is not the order of printed poles. For s^3 - 1 the real root 1 comes before
// the pair at -0.5, and within a pair the negative imaginary part comes first. A repeated root
// appears once with its multiplicity, so the triple root 1 gives one entry with 3.
TEST(KorvathRoots, RootsInTheFinderOrder) {
    using R = std::vector<std::pair<std::pair<double, double>, uint64_t>>;
    EXPECT_EQ(roots_as_doubles(poly_of_ints({1, 0, 1})), (R{{{0, -1}, 1}, {{0, 1}, 1}}));
    const double h = std::sqrt(3.0) / 2;
    EXPECT_EQ(roots_as_doubles(poly_of_ints({-1, 0, 0, 1})), (R{{{1, 0}, 1}, {{-0.5, -h}, 1}, {{-0.5, h}, 1}}));
    // (s - 1)^3 (s + 2) = s^4 - s^3 - 3s^2 + 5s - 2
    EXPECT_EQ(roots_as_doubles(poly_of_ints({-2, 5, -3, -1, 1})), (R{{{-2, 0}, 1}, {{1, 0}, 3}}));
    EXPECT_EQ(roots_as_doubles(poly_of_ints({-2, 0, 1})), (R{{{-std::sqrt(2.0), 0}, 1}, {{std::sqrt(2.0), 0}, 1}}));
    EXPECT_EQ(roots_as_doubles(poly_of_ints({0, 1})), (R{{{0, 0}, 1}}));
    // (s - 1e-50)(s - 1): the tiny root is below eps = 2^-135 and becomes 0.
    const Rational tiny = make_rational(BigInt(1), BigInt("1" + std::string(50, '0')));
    // The coefficients are exact rationals, so the root 1e-50 really is in the polynomial. Its
    // replacement by 0 comes from the root finder's threshold of about 2.3e-41, not from rounding
    // the input.
    const Poly p = poly_new(Coeffs{tiny, -(Rational(1) + tiny), Rational(1)}, "s");
    EXPECT_EQ(roots_as_doubles(p), (R{{{0, 0}, 1}, {{1, 0}, 1}}));
    EXPECT_EQ(working_precision(), 53u);
}

TEST(KorvathRoots, NanNeverCountsAsConverged) {
    EXPECT_TRUE(sweeps_converged({1e-50, 0.0}, 1e-40));
    // A largest-value scan built on std::max can drop a NaN, depending on the argument order, and
    // then report convergence from the 1e-50 alone. Any NaN has to block convergence, wherever it
    // stands.
    EXPECT_FALSE(sweeps_converged({1e-50, kNaN}, 1e-40));
    EXPECT_FALSE(sweeps_converged({kNaN, kNaN}, 1e-40));

    PrecisionBlock block(436);
    // A NaN coefficient makes every correction NaN: 500 sweeps, then no convergence.
    const MpComplexPoly poisoned = {cx(1, 0), cx(kNaN, 0), cx(1, 0)};
    const PyResultOf<std::vector<MpComplex>> r = weierstrass_roots(poisoned, std::ldexp(1.0, -135));
    ASSERT_FALSE(r.ok());
    // Lack of convergence is an error of kind Other and not Value, so code that handles only value
    // errors will not catch it.
    EXPECT_EQ(r.error().kind, PyErrorKind::Other);
    EXPECT_EQ(r.error().message, "NoConvergence");

    // A root that is NaN after the sweeps is no root at 0.
    std::vector<MpComplex> roots = {cx(1, 0), cx(kNaN, 0)};
    const PyStatus st = clean_up_roots(roots, std::ldexp(1.0, -135));
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().message, "NoConvergence");
    // Clean-up works in place and on each part separately: the real part 1e-50 of one root and the
    // imaginary part 1e-45 of the other both lie below 2^-135 and become 0.
    std::vector<MpComplex> fine = {cx(1e-50, 2), cx(3, 1e-45)};
    ASSERT_TRUE(clean_up_roots(fine, std::ldexp(1.0, -135)).ok());
    EXPECT_EQ(as_double(fine[0].re), 0.0);
    EXPECT_EQ(as_double(fine[1].im), 0.0);
}

// ---------------------------------------------------------------------------
// Inverse Laplace transform on expressions

TEST(KorvathInverseLaplace, EdgeCases) {
    const Expr s = s_sym();
    const Expr s1 = add({s, num(1)}), s2 = add({s, num(2)});
    // Some values can be checked by hand. (s+3)/((s+1)(s+2)) has residues 2 and -1, so f(1) =
    // 2e^-1 - e^-2 = 0.600423599106. In (s+1)/(s+1)^2 the common factor cancels, and a double pole
    // such as that of 1/s^2 is listed once. At t = 1e-30, e^-t - e^-2t is about 1e-30 from two
    // terms near 1, so it is refused, while t = 0 gives an exact 0.
    const struct {
        Expr F;
        double t;
        const char* want;
    } rows[] = {
        {over(num(1), s1), 0.0, "{'f': 1.0, 'poles': [-1.0]}"},
        {over(num(1), s1), 1.0, "{'f': 0.367879441171, 'poles': [-1.0]}"},
        {over(num(1), add({pw(s, 2), num(1)})), kHalfPi, "{'f': 1.0, 'poles': [1j, -1j]}"},
        {over(num(1), pw(s, 2)), 3.0, "{'f': 3.0, 'poles': [0.0]}"},
        {over(s1, pw(s1, 2)), 1.0, "{'f': 0.367879441171, 'poles': [-1.0]}"},
        {over(add({s, num(3)}), mul({s1, s2})), 1.0, "{'f': 0.600423599106, 'poles': [-2.0, -1.0]}"},
        // f(0) is exact: 0 here, not a cancellation of +1 and -1.
        {over(num(1), mul({s1, s2})), 0.0, "{'f': 0.0, 'poles': [-2.0, -1.0]}"},
        {over(num(1), mul({s1, s2})), -0.0, "{'f': 0.0, 'poles': [-2.0, -1.0]}"},
        {over(add({mul({num(2), s}), num(3)}), mul({s1, s2})), 0.0, "{'f': 2.0, 'poles': [-2.0, -1.0]}"},
        {over(num(5), mul({pw(s, 2), s1})), 0.0, "{'f': 0.0, 'poles': [-1.0, 0.0]}"},
        {over(num(1), mul({s1, s2})), 1e-30, "Value: the result is lost to cancellation"},
        {over(s, s1), 1.0, "Value: F(s) must be strictly proper (degree of numerator < degree of denominator)"},
        {over(num(0), s1), 1.0, "Value: F(s) is zero"},
        {over(Expr::pi(), s1), 1.0, "Value: F(s) needs rational coefficients"},
        {over(num(1), pw(s1, 11)), 1.0, "Value: denominators up to degree 10 are supported"},
        {over(num(1), add({s, num(-1)})), 1000.0, "Value: the result is not finite (it overflows)"},
        {expr_func(FuncKind::Sin, s), 1.0, "Value: F(s) must be a rational function of s"},
    };
    // A precision other than the usual 53 shows that the call restores what the caller had, on
    // error paths too, and does not simply reset to a default. The loop uses EXPECT and not
    // ASSERT, so it always reaches the line that sets 53 again for later tests.
    set_working_precision(80);
    for (const auto& row : rows) {
        EXPECT_EQ(text_of(inverse_laplace(row.F, row.t)), row.want) << row.want << " at " << row.t;
        EXPECT_EQ(working_precision(), 80u) << row.want;
    }
    set_working_precision(53);
}

// ---------------------------------------------------------------------------
// Linear systems through the dispatcher

PyValue matrix(std::vector<std::vector<double>> rows) {
    std::vector<PyValue> out;
    for (const auto& r : rows) {
        std::vector<PyValue> row;
        // Whole numbers below 1e15 become integers and the rest stay floats, so matrices of both
        // kinds reach the solver. The size test comes before the cast because converting something
        // like 1e300 to int64_t is undefined.
        for (double x : r) row.push_back(x == std::trunc(x) && std::fabs(x) < 1e15 ? I(int64_t(x)) : F(x));
        out.push_back(L(std::move(row)));
    }
    return L(std::move(out));
}

TEST(KorvathLinearSystem, EdgeCases) {
    // Seven rows are one more than the largest size accepted.
    std::vector<std::vector<double>> seven(7, std::vector<double>(7, 1.0));
    // The answer is x = e^(At) x0, and x1 repeats its first component. For the rotation matrix
    // with x0 = (1, 0), x is (cos t, -sin t). With x0 = (1, 1) at 3 pi/4 the first component is
    // -0.7071 + 0.7071, which is refused because its two terms cancel. At t = 0 the start vector
    // comes back. e^800 is beyond the double range, which ends near e^709.
    const struct {
        std::vector<PyValue> args;
        const char* want;
    } rows[] = {
        {{matrix({{0}}), ints({5}), I(1)}, "{'x': [5.0], 'x1': 5.0}"},
        {{matrix({{1}}), ints({1}), I(1)}, "{'x': [2.71828182846], 'x1': 2.71828182846}"},
        {{matrix({{1}}), ints({1}), I(-1)}, "{'x': [0.367879441171], 'x1': 0.367879441171}"},
        // cos(t) against its own row, a single term: the double pi/2 is not
        // a zero of the cosine.
        {{matrix({{0, 1}, {-1, 0}}), ints({1, 0}), F(kHalfPi)}, "{'x': [6.12323399574e-17, -1.0], 'x1': 6.12323399574e-17}"},
        // A cancellation within its own row: cos t + sin t at t = 3 pi/4.
        {{matrix({{0, 1}, {-1, 0}}), ints({1, 1}), F(3 * kHalfPi / 2)},
         "Value: a component is lost to cancellation (it is near zero)"},
        // e^(-1e300) is 0 as a double, and so is 0 * e.
        {{matrix({{-1e300, 0}, {0, 1}}), ints({1, 0}), I(1)}, "{'x': [0.0, 0.0], 'x1': 0.0}"},
        // A component whose terms are all exactly zero is an exact 0.
        {{matrix({{1, 0}, {0, 1}}), ints({0, 1}), I(1)}, "{'x': [0.0, 2.71828182846], 'x1': 0.0}"},
        {{matrix({{2, 1}, {1, 3}}), ints({0, 4}), I(0)}, "{'x': [0.0, 4.0], 'x1': 0.0}"},
        {{matrix({{1e308}}), ints({1}), I(10)}, "Value: the result is not finite (it overflows)"},
        {{matrix({{800}}), ints({1}), I(1)}, "Value: the result is not finite (it overflows)"},
        {{L({}), L({}), I(1)}, "Value: A must be square, of size 1 to 6"},
        {{matrix({{1, 2}}), ints({1}), I(1)}, "Value: A must be square, of size 1 to 6"},
        {{matrix(seven), ints({1, 1, 1, 1, 1, 1, 1}), I(1)}, "Value: A must be square, of size 1 to 6"},
        {{matrix({{1, 2}, {3, 4}}), ints({1}), I(1)}, "Value: x0 needs one entry per row of A"},
        {{matrix({{1}}), ints({1}), B(true)}, "Value: every input must be a finite number"},
        {{matrix({{1}}), ints({1}), Q(1, 2)}, "Value: every input must be a finite number"},
        {{matrix({{1}}), ints({1})}, "Value: every input must be a finite number"},
        {{matrix({{1}}), ints({1}), F(kNaN)}, "Value: every input must be a finite number"},
        {{I(3), ints({1}), I(1)}, "Type: object is not iterable"},
        {{L({L({S("a")})}), ints({1}), I(1)}, "Type: a number is required"},
    };
    // As in the inverse Laplace test, 80 bits make a failure to restore the caller's precision
    // visible.
    set_working_precision(80);
    for (const auto& row : rows) {
        EXPECT_EQ(call_text("korvath:linear_system", row.args), row.want) << row.want;
        EXPECT_EQ(working_precision(), 80u) << row.want;
    }
    set_working_precision(53);
    // Entry names are case-sensitive, and an unknown one gives an Unsupported error rather than a
    // Value error.
    EXPECT_EQ(call_text("korvath:Linear_system", {matrix({{1}}), ints({1}), I(1)}),
              "Unsupported: no hand-written korvath.Linear_system");
}

// Each component is measured against its own row; a sum past the double or
// mpf range is an overflow, not a cancellation.
TEST(KorvathLinearSystem, ComponentsAgainstTheirOwnRows) {
    // Small components must survive beside large ones: e^-20 = 2.06e-9 next to e is a true value
    // and not a remnant of cancellation, so a limit taken from the largest component would wrongly
    // reject it. The same holds for e^-30 and for a start value of 1e-7. With 1e200 and t = 1e100
    // the exponent is 1e300, so the answer overflows whatever the sign of x0.
    const struct {
        std::vector<PyValue> args;
        const char* want;
    } rows[] = {
        {{matrix({{1, 0}, {0, 1}}), L({I(1), F(1e-7)}), I(1)}, "{'x': [2.71828182846, 2.71828182846e-07], 'x1': 2.71828182846}"},
        {{matrix({{-20, 0}, {0, 1}}), ints({1, 1}), I(1)}, "{'x': [2.06115362244e-09, 2.71828182846], 'x1': 2.06115362244e-09}"},
        {{matrix({{-20, 1}, {0, 1}}), ints({1, 0}), I(1)}, "{'x': [2.06115362244e-09, 0.0], 'x1': 2.06115362244e-09}"},
        {{matrix({{1, 0}, {0, -30}}), ints({1, 1}), I(1)}, "{'x': [2.71828182846, 9.35762296884e-14], 'x1': 2.71828182846}"},
        {{matrix({{1e300, 0}, {0, 1}}), L({F(1), F(1)}), I(1)}, "Value: the result is not finite (it overflows)"},
        {{matrix({{1e300, 1}, {0, 1}}), L({F(1), F(1)}), I(1)}, "Value: the result is not finite (it overflows)"},
        {{matrix({{1e200, 0}, {0, 1e200}}), L({F(1), F(-1)}), F(1e100)}, "Value: the result is not finite (it overflows)"},
        // 998 squarings of e^(1/2^998) lose the second component at 133
        // bits; the ladder's higher levels agree on e.
        {{matrix({{-1e300, 0}, {0, 1}}), ints({1, 1}), I(1)}, "{'x': [0.0, 2.71828182846], 'x1': 0.0}"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(call_text("korvath:linear_system", row.args), row.want) << row.want;
        EXPECT_EQ(working_precision(), 53u) << row.want;
    }
}

// Crowded poles: the residues cancel down to the gaps, so the value is
// checked at higher precision before it is given.
TEST(KorvathInverseLaplace, ClosePoles) {
    // In the first row the gap is d = 1e-9 and the residues reach 1/d^2 = 1e18, yet they sum to
    // about e^-1/2 = 0.1839, so some 18 digits cancel. That is still recovered. Ten poles at gaps
    // of 1e-3 have residues near 3e23 for a value near 7e-6, and a triple pole at distance 1e-8
    // has one of 5e24. Both of these are refused.
    const struct {
        const char* F;
        const char* want;
    } rows[] = {
        {"1/((s+1)^2 (s+1+1/1000000000))", "{'f': 0.183939720524, 'poles': [-1.000000001, -1.0]}"},
        {"1/((s-1)(s-1001/1000)(s-1002/1000)(s-1003/1000)(s-1004/1000)(s-1005/1000)(s-1006/1000)"
         "(s-1007/1000)(s-1008/1000)(s-1009/1000))",
         "Value: the result is lost to cancellation"},
        {"(s^2+1)/((s+2)^3 (s+2+1/100000000))", "Value: the result is lost to cancellation"},
        {"1/((s+1)^2 (s^2+2 s+1+1/10000000000))", "{'f': 0.0613132401949, 'poles': [-1.0, (-1+1e-05j), (-1-1e-05j)]}"},
    };
    for (const auto& row : rows) EXPECT_EQ(call_text("korvath:inverse_laplace", {S(row.F), I(1)}), row.want) << row.F;
    EXPECT_EQ(working_precision(), 53u);
}

TEST(KorvathEntry, InverseLaplaceArguments) {
    const PyValue F1 = S("1/(s+1)");
    // The type of t decides, not only its value: True, the fraction 1/2 and the string "1" are all
    // refused, and a missing t gets the same message. An integer past the double range, such as
    // 10^400, is an Overflow error instead. The checks run in order, t before the expression: with
    // I(5) as the expression, t = -1 reports t, and only a valid t leads to the missing
    // expression. A third argument is ignored.
    const struct {
        std::vector<PyValue> args;
        const char* want;
    } rows[] = {
        {{F1, I(1)}, "{'f': 0.367879441171, 'poles': [-1.0]}"},
        {{F1, I(0)}, "{'f': 1.0, 'poles': [-1.0]}"},
        {{F1, F(-0.0)}, "{'f': 1.0, 'poles': [-1.0]}"},
        {{F1, big("1000000000000000000000000000000")}, "{'f': 0.0, 'poles': [-1.0]}"},
        {{F1, big(pow10(400))}, "Overflow"},
        {{F1, B(true)}, "Value: every input must be a finite number"},
        {{F1, Q(1, 2)}, "Value: every input must be a finite number"},
        {{F1, S("1")}, "Value: every input must be a finite number"},
        {{F1}, "Value: every input must be a finite number"},
        {{I(5), I(-1)}, "Value: t must be >= 0"},
        {{I(5), I(1)}, "Value: the expression is missing"},
        {{S("1/(s^2+1)"), F(kHalfPi)}, "{'f': 1.0, 'poles': [1j, -1j]}"},
        {{S("1/s^2"), I(3)}, "{'f': 3.0, 'poles': [0.0]}"},
        {{S("pi/(s+1)"), I(1)}, "Value: F(s) needs rational coefficients"},
        {{S("1/((s+1)(s+2))"), I(0)}, "{'f': 0.0, 'poles': [-2.0, -1.0]}"},
        {{S("(s+3)/((s+1)(s+2))"), I(1)}, "{'f': 0.600423599106, 'poles': [-2.0, -1.0]}"},
        {{S("1/(s-1)"), I(1000)}, "Value: the result is not finite (it overflows)"},
        {{S("sin(s)"), I(1)}, "Value: F(s) must be a rational function of s"},
        {{S("1/(s+x)"), I(1), I(99)}, "Value: cannot read the expression '1/(s+x)': unknown name: x"},
    };
    for (const auto& row : rows) EXPECT_EQ(call_text("korvath:inverse_laplace", row.args), row.want) << row.want;
    const PyResult unreadable = call_handwritten("korvath:inverse_laplace", std::vector<PyValue>{S("1/(s+"), I(1)});
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.error().kind, PyErrorKind::Value);
    // Only the start of the message is fixed here, since the rest is the reader's own wording.
    // rfind with position 0 looks at the beginning alone.
    EXPECT_EQ(unreadable.error().message.rfind("cannot read the expression", 0), 0u) << unreadable.error().message;
    EXPECT_EQ(call_text("korvath:Inverse_laplace", {F1, I(1)}), "Unsupported: no hand-written korvath.Inverse_laplace");
    EXPECT_EQ(working_precision(), 53u);
}

TEST(KorvathEntry, ExpoTermsArguments) {
    // The flag follows Python truth: False, 0, None and the empty string are all off, and any text
    // with characters is on.
    for (const PyValue& flag : {B(false), I(0), N(), S("")}) {
        const PyResult r = call_handwritten("korvath:_expo_terms", std::vector<PyValue>{S("sin(t)**2"), flag});
        ASSERT_TRUE(r.ok()) << py_repr(flag) << " " << r.error().diagnostic();
        // sin(t)^2 = 1/2 - e^(2it)/4 - e^(-2it)/4, hence three terms.
        EXPECT_EQ(r.value().as_list().items.size(), 3u);
    }
    // The flag is checked before the expression: I(5) is no expression, yet with the flag on the
    // answer is Unsupported. With the flag off or left out, the same I(5) is reported as missing.
    for (const PyValue& flag : {B(true), I(1), S("x")})
        EXPECT_EQ(call_text("korvath:_expo_terms", {I(5), flag}), "Unsupported: _expo_terms(exact=True)");
    EXPECT_EQ(call_text("korvath:_expo_terms", {}), "Value: the expression is missing");
    EXPECT_EQ(call_text("korvath:_expo_terms", {I(5)}), "Value: the expression is missing");
    // The limit applies to the combined power: t^8 and t^5 are each allowed, but their product is
    // t^13.
    EXPECT_EQ(call_text("korvath:_expo_terms", {S("t**8*t**5")}), "Value: powers of t up to 12 are supported");
}

TEST(KorvathEntry, FiniteNumberArgument) {
    // An integer too long for 64 bits is still accepted and rounded to the nearest double.
    EXPECT_EQ(finite_number_arg(big("1000000000000000000000000000000")).value(), 1e30);
    const PyResultOf<double> huge = finite_number_arg(big(pow10(400)));
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error().kind, PyErrorKind::Overflow);
    // Values equal to a finite number are refused when their type is wrong: the complex 1+0j and
    // the mpf 1 fail just like None. Callers must convert to int or float beforehand.
    for (const PyValue& v : {N(), B(true), Q(1, 2), S("1"), C(1, 0), F(kInf), mpf_int(1)}) {
        const PyResultOf<double> r = finite_number_arg(v);
        ASSERT_FALSE(r.ok()) << py_repr(v);
        EXPECT_EQ(r.error().message, "every input must be a finite number") << py_repr(v);
    }
}

}  // namespace
}  // namespace ze
