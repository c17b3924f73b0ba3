// The module pontrel through the dispatcher: the symbolic adapters, and the
// quadrature and ratio-check routines.
#include "handwritten/pontrel.h"
#include "handwritten/pontrel_numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "handwritten/handwritten.h"
#include "handwritten/handwritten_support.h"
#include "runtime/pyexpr.h"
#include "runtime/pyfmt.h"
#include "runtime/pyfunc.h"
#include "runtime/pyiter.h"
#include "runtime_values.h"
#include "symbolic/exprbuild.h"

namespace ze {
namespace {

// Drives the symbolic and numeric helpers mostly through the dispatcher, by name, and compares the
// printed result or the error text, which begins with its kind, such as Type or Value. The small
// builders here and further down turn expressions, polynomials, C++ functions and dicts into the
// runtime values those helpers take. Later tests build on what earlier ones cover: parsing and
// evaluation first, then roots, sums and quadrature, and finally the integral from a to infinity,
// which depends on continuity, decay and numerical convergence. Only the ray decision is called
// directly, because its answer is an enum.
PyValue expr_value(Expr e) { return make_expr_value(std::move(e)); }
const Expr x_sym = Expr::symbol("x");

// The result is unwrapped without a check, so the text has to be one that poly_of accepts: a
// polynomial with rational coefficients.
PyValue poly_value(const char* text) { return call_handwritten("poly_of", std::vector<PyValue>{S(text)}).value(); }

// The bare name and the name with its module prefix must reach the same helper, and both are
// case-sensitive. The last two rows show that show() takes an expression value and does not parse
// text itself.
TEST(Pontrel, ReachedWithOrWithoutTheModule) {
    const PyValue e = expr_value(expr_sum({expr_pow(x_sym, Expr::integer(2)), Expr::integer(1)}));
    EXPECT_EQ(call_text("show", {e}), "'x^2 + 1'");
    EXPECT_EQ(call_text("pontrel:show", {e}), "'x^2 + 1'");
    EXPECT_EQ(call_text("pontrel:Show", {e}), "Unsupported: helper Show");
    EXPECT_EQ(call_text("Show", {e}), "Unsupported: helper Show");
    EXPECT_EQ(call_text("show", {}), "Type: show() missing argument e");
    EXPECT_EQ(call_text("show", {S("x")}), "Type: cannot use str as an expression");
}

// The refusals are distinct: 1/x is no polynomial at all, while sqrt(2)*x is one whose coefficient
// is not rational. number() allows no variables, so x is unknown and the list of usable names in
// its message is empty; exp(1000) is about 10^434, past the largest double.
TEST(Pontrel, ReadsTexts) {
    const struct {
        const char* name;
        std::vector<PyValue> args;
        const char* expected;
    } rows[] = {
        {"parse_expr", {S("2x^2 + 1")}, "2*x**2 + 1"},
        {"_parse_expr", {S("t + 1"), L({S("t")})}, "t + 1"},
        {"_parse_cached", {I(3)}, "Value: the expression must be text"},
        {"parse_expr", {}, "Type: parse_expr() missing argument text"},
        {"poly_of", {S("x^2 + 1")}, "Poly(x**2 + 1, x, domain='QQ')"},
        {"poly_of", {S("1/x")}, "Value: this capability needs a polynomial"},
        {"poly_of", {S("sqrt(2)*x")}, "Value: the polynomial needs rational coefficients"},
        {"poly_of", {S("t^3"), S("t")}, "Poly(t**3, t, domain='QQ')"},
        {"poly_of", {S("x"), I(1)}, "Type: a variable is expected"},
        {"number", {S("2*pi")}, "6.283185307179586"},
        {"number", {I(7)}, "7.0"},
        {"number", {S("exp(1000)")}, "Value: 'exp(1000)' is not a finite real number"},
        {"number", {S("")}, "Value: the expression is missing or too long"},
        {"number", {S("x + 1")}, "Value: unknown name 'x' (this capability uses )"},
    };
    for (const auto& row : rows) EXPECT_EQ(call_text(row.name, row.args), row.expected) << row.name;
}

TEST(Pontrel, CompilesAndEvaluates) {
    const PyResult pair = call_handwritten("fx", std::vector<PyValue>{S("x^2")});
    ASSERT_TRUE(pair.ok()) << pair.error().message;
    // fx returns a pair: the parsed expression first, then a callable that evaluates it.
    const auto& items = pair.value().as_tuple().items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(py_repr(items[0]), "x**2");
    // The argument needs a name because the span below only points at it and does not own it.
    const PyValue three = I(3);
    EXPECT_EQ(text_of(call_value(items[1], std::span<const PyValue>(&three, 1))), "9.0");

    const PyValue square = expr_value(expr_pow(x_sym, Expr::integer(2)));
    const PyResult f = call_handwritten("_compile", std::vector<PyValue>{square, L({S("x")})});
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(text_of(call_value(f.value(), std::vector<PyValue>{F(1.5)})), "2.25");
    EXPECT_EQ(call_text("_compile", {square}), "Type: _compile() missing argument names");

    // A missing name list is reported before anything is evaluated. In the rows that follow, the
    // values come after the list and match its names by position, so a constant such as pi takes
    // an empty list and no values.
    EXPECT_EQ(call_text("at", {square}), "Type: at() missing names");
    EXPECT_EQ(call_text("at", {S("x")}), "Type: cannot use str as an expression");
    EXPECT_EQ(call_text("at", {square, L({S("x")}), F(1.5)}), "2.25");
    EXPECT_EQ(call_text("at", {expr_value(Expr::pi()), L({})}), "3.141592653589793");
    // The derivative of x^3 is 3x^2, which gives 12 at x = 2.
    EXPECT_EQ(call_text("_mp_diff", {S("x^3"), I(2)}), "12.0");
    EXPECT_EQ(call_text("_mp_diff", {S("1/x"), I(0)}), "Value: the expression is not defined there (ZeroDivisionError)");
}

TEST(Pontrel, RealRootsAndSums) {
    const PyValue p = poly_value("x^2 - 1");
    // Both roots lie on the ends of [-1, 1] and are left out, so the interval is open; widening it
    // to [-2, 2] brings both in.
    EXPECT_EQ(call_text("real_roots_in", {p, I(-1), I(1)}), "[]");
    EXPECT_EQ(call_text("real_roots_in", {p, I(-2), I(2)}), "[-1, 1]");
    EXPECT_EQ(call_text("real_roots_in", {S("x"), I(-2), I(2)}), "Type: a polynomial is expected");
    // The second argument is the starting index: from n = 0 the series 1 + 1/2 + 1/4 + ... sums to
    // 2.
    EXPECT_EQ(call_text("_nsum", {S("1/2^n"), I(0)}), "2.0");
    EXPECT_EQ(call_text("_nsum", {S("1/2^n")}), "Type: _nsum() missing argument k");
}

// Wraps a plain C++ function as a callable runtime value. It takes a function pointer, so only
// lambdas without captures can be passed. The wrapper reads a[0] without looking at the argument
// count, so whoever calls it must supply at least one argument.
PyValue function_of(double (*f)(double)) {
    return make_function_value([f](std::span<const PyValue> a) -> PyResult {
        return PyValue::from_double(f(PY_TRY(py_to_float(a[0]))));
    });
}

TEST(Pontrel, Quadrature) {
    const PyValue square = function_of([](double x) { return x * x; });
    // 9 to rounding: the same steps in Python's floats give this double too.
    EXPECT_EQ(call_text("_gl", {square, I(0), I(3)}), "9.000000000000004");
    // An interval of zero width must give exactly 0.0 and not an error.
    EXPECT_EQ(call_text("_gl", {square, I(2), I(2)}), "0.0");
    EXPECT_EQ(call_text("_gl", {S("x"), I(0), I(1)}), "Type: object is not callable");
    EXPECT_EQ(call_text("_gl", {square, I(0)}), "Type: _gl() missing argument b");
    const PyResult gaussian = call_handwritten("_gl", std::vector<PyValue>{function_of([](double x) {
        return std::exp(-x * x);
    }), I(-6), I(6)});
    // The true integral over the whole line is sqrt(pi). Cutting it at -6 and 6 loses about 4e-17,
    // far below the tolerance, so the full-line value can serve as the reference.
    EXPECT_NEAR(gaussian.value().as_float(), std::sqrt(3.141592653589793), 1e-14);
    EXPECT_EQ(call_text("quad", {square, I(0), I(1)}), "0.3333333333333333");
}

// Builds a runtime dict with text keys, in the order the entries are given.
PyValue dict_of(std::vector<std::pair<const char*, PyValue>> entries) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    for (auto& [k, v] : entries) pairs.emplace_back(S(k), v);
    return py_dict_from_vec(std::move(pairs));
}

// The helper returns a discrepancy, where 0.0 means agreement. A wrong verdict gives 1.0 even when
// the limit is right, and a wrong limit gives its distance: |0.5 - 0.6| prints as
// 0.09999999999999998. For n/3^n the ratio of neighbouring terms is (n+1)/(3n), which stays above
// 1/3 at every finite n, yet the row expects exactly 0.0. The zero sequence fails because its
// ratio is 0/0.
TEST(Pontrel, VerifyRatio) {
    const PyValue half = dict_of({{"a", S("1/2^n")}});
    const PyValue third = dict_of({{"a", S("n/3^n")}});
    const struct {
        PyValue inputs;
        PyValue outputs;
        const char* expected;
    } rows[] = {
        {half, dict_of({{"ratio_limit", F(0.5)}, {"verdict", S("converges")}}), "0.0"},
        {half, dict_of({{"ratio_limit", F(0.5)}, {"verdict", S("diverges")}}), "1.0"},
        {half, dict_of({{"ratio_limit", F(0.6)}, {"verdict", S("converges")}}), "0.09999999989999998"},
        {third, dict_of({{"ratio_limit", F(1.0 / 3.0)}, {"verdict", S("converges")}}), "0.0"},
        {dict_of({{"a", S("2^n")}}), dict_of({{"ratio_limit", I(2)}, {"verdict", S("diverges")}}), "0.0"},
        {dict_of({{"a", S("n!")}}), dict_of({{"ratio_limit", S("inf")}, {"verdict", S("diverges")}}),
         "Value: cannot read the expression 'n!'"},
        {dict_of({{"a", S("0")}}), dict_of({{"ratio_limit", I(0)}, {"verdict", S("converges")}}),
         "Value: the expression is not defined there (ZeroDivisionError)"},
        {half, dict_of({{"verdict", S("converges")}}), "Key: 'ratio_limit'"},
        {half, dict_of({{"ratio_limit", S("x")}, {"verdict", S("converges")}}), "Type: '<' not supported"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(call_text("_verify_ratio", {row.inputs, row.outputs}), row.expected) << py_repr(row.inputs);
}

TEST(Pontrel, ContinuousOn) {
    const PyValue reciprocal = call_handwritten("parse_expr", std::vector<PyValue>{S("1/x")}).value();
    // Success is None, since the helper only checks and has no value to return. The variable may
    // be given as text, but a number is refused.
    EXPECT_EQ(call_text("continuous_on", {reciprocal, S("x"), I(1), I(2)}), "None");
    // The pole at 0 lies inside [-1, 1], whereas [1, 2] above avoids it.
    EXPECT_EQ(call_text("continuous_on", {reciprocal, S("x"), I(-1), I(1)}),
              "Value: the function is not continuous (or not real) on the whole interval [-1, 1]");
    EXPECT_EQ(call_text("continuous_on", {reciprocal, I(3), I(1), I(2)}), "Type: a variable is expected");
}

TEST(HoldsOnRay, DecidesFromTheRealRoots) {
    const Expr x = x_sym;
    // Builds x - r, so the argument is the root itself.
    auto minus = [&](int64_t r) { return expr_sum({x, Expr::integer(-r)}); };
    const Expr touching = expr_pow(minus(2), Expr::integer(2));
    // Negative only between its roots, for example -0.25 at x = 2.5. The condition therefore fails
    // from 0 but holds from 3, where the ray starts on a root and zero is allowed.
    const Expr dipping = expr_mul2(minus(2), minus(3));
    const struct {
        ConditionKind kind;
        Expr u;
        Rational a;
        RayAnswer expected;
    } rows[] = {
        {ConditionKind::NonNegative, touching, Rational(0), RayAnswer::True},
        {ConditionKind::NonNegative, dipping, Rational(0), RayAnswer::False},
        {ConditionKind::NonNegative, dipping, Rational(3), RayAnswer::True},
        {ConditionKind::NonNegative, expr_neg(x), Rational(-5), RayAnswer::False},  // leading coefficient
        {ConditionKind::Positive, minus(1), Rational(1), RayAnswer::False},
        {ConditionKind::Positive, minus(1), Rational(3, 2), RayAnswer::True},
        {ConditionKind::NonZero, expr_sum({expr_pow(x, Expr::integer(2)), Expr::integer(1)}), Rational(-9), RayAnswer::True},
        {ConditionKind::NonZero, minus(2), Rational(2), RayAnswer::False},
        {ConditionKind::NonZero, Expr::integer(0), Rational(0), RayAnswer::False},
        {ConditionKind::NonNegative, Expr::integer(0), Rational(0), RayAnswer::True},
        {ConditionKind::WithinUnit, expr_neg(expr_pow(x, Expr::integer(2))), Rational(0), RayAnswer::False},
        {ConditionKind::WithinUnit, Expr::integer(1), Rational(0), RayAnswer::True},
        {ConditionKind::WithinUnit, expr_func(FuncKind::Sin, x), Rational(0), RayAnswer::NotPolynomial},
        {ConditionKind::Positive, expr_mul2(Expr::symbol("y"), x), Rational(0), RayAnswer::NotPolynomial},
    };
    // The ray is closed at its start: x - 1 is not positive from 1 but is from 3/2, and x - 2 is
    // not nonzero from 2. WithinUnit accepts the bound 1 itself and rejects -x^2, which is
    // unbounded. sin(x) does stay within the bound, but it is reported as NotPolynomial instead of
    // being decided, as is a product with a second symbol.
    for (const auto& row : rows)
        EXPECT_EQ(holds_on_ray(DomainCondition{row.kind, row.u}, "x", row.a).value(), row.expected)
            << static_cast<int>(row.kind) << " from " << row.a.get_str();
}

// Each refusal comes from a different condition. A pole on the ray is rejected both inside it
// (1/x^2 from -1) and at its start (from 0), and so is sqrt(x - 2), which is not real between 1
// and 2. 1/x is continuous but decays too slowly, while sin(x)/x^2 decays fast enough and fails
// only in the numerical step. From 3, 1/(x^2 - 4) integrates to ln(5)/4, about 0.40236.
TEST(Dulcave, WorkedIntegrals) {
    const std::string not_continuous = "Value: the integrand is not continuous on the whole interval [a, infinity)";
    const struct {
        std::vector<PyValue> args;
        std::string expected;
    } rows[] = {
        {{S("1/x^2"), I(1)}, "{'integral': 1.0}"},
        {{S("1/x"), I(1)},
         "Value: convergence cannot be established (the integrand does not decay faster than 1/x^1.01)"},
        {{S("1/x^2"), I(-1)}, not_continuous},
        {{S("1/x^2"), I(0)}, not_continuous},
        {{S("sqrt(sin(x) + 2)/x^2"), I(1)},
         "Unsupported: continuous_domain on [a, oo) of a condition that is not polynomial"},
        {{S("sin(x)/x^2"), I(1)}, "Value: the integral did not converge numerically"},
        {{S("sin(x)"), I(0)},
         "Value: convergence cannot be established (the integrand does not decay faster than 1/x^1.01)"},
        {{S("1/(x^2 + 1)"), F(kInf)}, "Value: not a finite number"},
        {{S("1/(x^2 - 4)"), I(3)}, "{'integral': 0.4023594781085251}"},
        {{S("1/(x^2 - 4)"), I(1)}, not_continuous},
        {{S("sqrt(x - 2)/x^3"), I(1)}, not_continuous},
        {{S("1/(x^2 + 1)")}, "Type: dulcave() missing argument a"},
        {{I(1), I(1)}, "Value: the expression must be text"},
    };
    for (const auto& row : rows) EXPECT_EQ(call_text("dulcave", row.args), row.expected) << py_repr(row.args[0]);
}

// A domain condition past the real-root isolation's caps is left undecided
// like one that is not polynomial.
TEST(Dulcave, BeyondTheIsolationCaps) {
    const std::string undecided = "Unsupported: continuous_domain on [a, oo) of a condition that is not polynomial";
    const std::string ten155 = "1" + std::string(155, '0');  // 515 bits
    // These denominators are positive from 1 on, so none of the integrands has a pole there; the
    // refusal comes from the size of the polynomial alone.
    const struct {
        std::string f;
        std::string expected;
    } rows[] = {
        {"1/(x^40 + x + 1)", undecided},   // square-free part of degree 40
        {"1/(x^32 + 7^64)", undecided},    // degree 32 times 180 bits
        {"1/(x^60*x^10 + 1)", undecided},  // an input of degree 70
    };
    for (const auto& row : rows) EXPECT_EQ(call_text("dulcave", {S(row.f), I(1)}), row.expected) << row.f;
    // Long coefficients of a low degree are within the caps: of the poles
    // +-10^-77.5, one lies on [0, oo).
    EXPECT_EQ(call_text("dulcave", {S("1/(" + ten155 + "*x^2 - 1)"), I(0)}),
              "Value: the integrand is not continuous on the whole interval [a, infinity)");
}

// Rational integrands with no pole from a on and e^-x times polynomials,
// against mpmath.quad at 30 digits (fixtures/dulcave_gen.py).
TEST(Dulcave, AgreesWithMpmathQuad) {
    // The fixture is located from the path of this source file as compiled, so the source tree
    // must be present when the test runs.
    const std::string here(__FILE__);
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/dulcave.txt");
    ASSERT_TRUE(in) << "fixture missing";
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        // Fields are separated by tabs because the integrand text may contain spaces: the text,
        // then the lower limit a, then the reference value.
        const std::size_t t1 = line.find('\t');
        const std::size_t t2 = line.find('\t', t1 + 1);
        const std::string text = line.substr(0, t1);
        const double a = std::stod(line.substr(t1 + 1, t2 - t1 - 1));
        const double expected = std::stod(line.substr(t2 + 1));
        const PyResult r = call_handwritten("dulcave", std::vector<PyValue>{S(text), F(a)});
        ASSERT_TRUE(r.ok()) << text << " from " << a << ": " << r.error().message;
        const PyValue v = py_getitem(r.value(), S("integral")).value();
        // The tolerance is absolute up to a magnitude of 1 and relative above it: a reference of
        // 50 allows an error of 5e-11.
        EXPECT_NEAR(v.as_float(), expected, 1e-12 * std::max(1.0, std::fabs(expected))) << text << " from " << a;
        ++cases;
    }
    // A fixture that is empty or cut short would otherwise pass without testing much.
    EXPECT_GE(cases, 200);
}

}  // namespace
}  // namespace ze
