// Tanh-sinh integration and its node cache.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mp/precision.h"
#include "runtime/pyfunc.h"
#include "runtime/pympf.h"
#include "runtime_values.h"
#include "sums_support.h"
#include "sym/compiled.h"
#include "symcalc/tanh_sinh.h"
#include "symparse/mathtext.h"
#include "time_limit.h"

namespace ze {
namespace {

PyValue compiled(const std::string& text, bool mp_mode = true) {
    const PyValue vars = T({S("x")});
    const Expr e = parse_expr_value(S(text), &vars).value().as_expr();
    const std::string names[1] = {"x"};
    return compile_expr_float(e, names, mp_mode).value();
}

PyResult quad(const std::string& text, double a, double b) { return numeric_quad(compiled(text), a, b, N()); }

// A function of x as a double, called with whatever number the rule passes.
PyValue double_fn(double (*f)(double)) {
    return make_function_value([f](std::span<const PyValue> a) -> PyResult {
        return PyValue(f(py_to_float(a[0]).value()));
    });
}

TEST(NumericQuad, Table) {
    EXPECT_EQ(float_of(quad("x^2", 0, 1)), 1.0 / 3.0);
    EXPECT_EQ(float_of(quad("x^2", 1, 0)), -1.0 / 3.0);
    EXPECT_EQ(result_text(quad("x^2", 2, 2)), "0.0");
    // The nodes stop within 2**-80 of the ends, so the part of the integral
    // nearer to 0 than that (about 1.2e-12) is left out, as in mpmath at 20
    // digits.
    EXPECT_EQ(float_of(quad("1/sqrt(x)", 0, 1)), 1.999999999998778);
    EXPECT_EQ(float_of(quad("exp(-x)", 0, HUGE_VAL)), 1.0);
    EXPECT_NEAR(float_of(quad("1/(1+x^2)", -HUGE_VAL, HUGE_VAL)), M_PI, 1e-14);
    EXPECT_EQ(result_text(quad("sqrt(x)", -1, 1)), "Value the expression is not real there");
    EXPECT_EQ(result_text(quad("1/x", -1, 1)), "Value the expression is not defined there (ZeroDivisionError)");
    EXPECT_EQ(result_text(quad("1/x", 0, 1)), "Value the integral did not converge numerically");
    EXPECT_EQ(result_text(quad("x", 0, HUGE_VAL)), "Value the integral is not finite");
    EXPECT_EQ(result_text(numeric_quad(S("f"), 0, 1, N())), "Type object is not callable");
    EXPECT_EQ(result_text(numeric_quad(compiled("x"), 0, 1, I(3))), "Type object is not iterable");
    EXPECT_EQ(result_text(numeric_quad(compiled("x"), 0, 1, L({S("a")}))), "Type a number is required");
    // Breakpoints split the interval; the pieces add up.
    EXPECT_EQ(float_of(numeric_quad(compiled("x^3"), 0, 2, L({F(0.5), I(1)}))), 4.0);
}

// A divergent integral to infinity is not a complex one: the rule's
// substituted integrand f(x)/t^2 meets inf/0 and 0/0 near t = 0.
TEST(NumericQuad, DivergentToInfinity) {
    const char* diverges = "Value the integral did not converge numerically";
    EXPECT_EQ(result_text(quad("1/x", 1, HUGE_VAL)), diverges);
    EXPECT_EQ(result_text(quad("1/sqrt(x)", 1, HUGE_VAL)), diverges);
    EXPECT_EQ(result_text(quad("1/x", -HUGE_VAL, -1)), diverges);
    // Convergent ones are unchanged.
    EXPECT_EQ(float_of(quad("1/x^2", 1, HUGE_VAL)), 1.0);
    EXPECT_EQ(result_text(quad("x", 0, HUGE_VAL)), "Value the integral is not finite");
}

TEST(NumericQuad, ComplexValueFails) {
    const PyValue f = make_function_value([](std::span<const PyValue> a) -> PyResult {
        const double x = py_to_float(a[0]).value();
        return x > 0.5 ? C(x, 1.0) : F(x);
    });
    EXPECT_EQ(result_text(numeric_quad(f, 0, 1, N())), "Value the expression is not real there");
    EXPECT_EQ(result_text(numeric_quad(f, 0, HUGE_VAL, N())), "Value the expression is not real there");
}

TEST(NumericQuad, NeverEvaluatesAnEndpoint) {
    int calls = 0;
    bool inside = true;
    const PyValue f = make_function_value([&](std::span<const PyValue> a) -> PyResult {
        ++calls;
        const Mpf x = *py_to_mpf(a[0]);
        inside = inside && mpfr_cmp_si(x.get(), 0) > 0 && mpfr_cmp_si(x.get(), 1) < 0;
        return F(1.0 / std::sqrt(mpf_to_f64(x)));
    });
    EXPECT_NEAR(float_of(numeric_quad(f, 0, 1, N())), 2.0, 2e-12);
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(inside);
}

TEST(NumericQuad, InfiniteBoundKeepsThePrecision) {
    std::vector<uint64_t> seen;
    const PyValue f = make_function_value([&](std::span<const PyValue> a) -> PyResult {
        seen.push_back(working_precision());
        return F(std::exp(-py_to_float(a[0]).value()));
    });
    const uint64_t saved = swap_working_precision(60);
    EXPECT_EQ(float_of(numeric_quad(f, 0, HUGE_VAL, N())), 1.0);
    EXPECT_EQ(working_precision(), 60u);
    set_working_precision(saved);
    ASSERT_FALSE(seen.empty());
    for (uint64_t p : seen) EXPECT_EQ(p, 60u);
}

TEST(NumericQuad, SecondRunOverSixteenPieces) {
    // The kink at 1/4 keeps the first run above 1e-15; the second run's
    // grid has 1/4 as a point and meets it exactly.
    const PyValue f = double_fn([](double x) { return std::fabs(x - 0.25); });
    EXPECT_EQ(float_of(numeric_quad(f, 0, 1, N())), 0.3125);
    // With the kink as a breakpoint the first run is enough.
    EXPECT_EQ(float_of(numeric_quad(f, 0, 1, L({F(0.25)}))), 0.3125);
}

TEST(NumericQuad, OscillationNearAnEnd) {
    // The first run fails its 1e-15; over 16 pieces the one next to 0.001
    // needs level 10. mpmath over the same 17 points at 20 digits gives
    // 0.5040664978774870517.
    EXPECT_EQ(float_of(quad("sin(1/x)", 0.001, 1)), 0.504066497877487);
}

TEST(NumericQuad, EvaluationsAreLimited) {
    // Noise converges on no piece at no level: the call ends at the limit.
    std::size_t calls = 0;
    const PyValue f = make_function_value([&](std::span<const PyValue> a) -> PyResult {
        ++calls;
        const double x = py_to_float(a[0]).value();
        return F(std::sin(1e6 * x * x));
    });
    EXPECT_EQ(result_text(numeric_quad(f, 0, 1, N())), "Value the integral did not converge numerically");
    EXPECT_LE(calls, kQuadEvaluationLimit);
    EXPECT_GT(calls, kQuadEvaluationLimit / 2);
}

TEST(NumericQuad, RestoresPrecisionOnEveryPath) {
    for (uint64_t caller : {53u, 90u}) {
        const uint64_t saved = swap_working_precision(caller);
        (void)quad("x^2", 0, 1);
        EXPECT_EQ(working_precision(), caller);
        (void)quad("sqrt(x)", -1, 1);
        EXPECT_EQ(working_precision(), caller);
        (void)numeric_quad(S("f"), 0, 1, N());
        EXPECT_EQ(working_precision(), caller);
        set_working_precision(saved);
    }
}

TEST(TanhSinhNodes, CachedPerLevelAndPrecision) {
    const PyResult first = quad("exp(x)*sin(x)", 0, 2);
    const std::size_t entries = tanh_sinh_cache_size();
    EXPECT_GT(entries, 0u);
    const PyResult second = quad("exp(x)*sin(x)", 0, 2);
    EXPECT_EQ(tanh_sinh_cache_size(), entries);
    EXPECT_EQ(float_of(first), float_of(second));
    // Level 1 holds t = 1/2, 1, 3/2, ... and level 2 only the odd quarters.
    const auto one = tanh_sinh_nodes(1, 70);
    const auto two = tanh_sinh_nodes(2, 70);
    ASSERT_GE(one->size(), 4u);
    EXPECT_NEAR(py_to_float(one->front().x).value(), std::tanh(M_PI / 2 * std::sinh(0.5)), 1e-16);
    EXPECT_NEAR(py_to_float(two->front().x).value(), std::tanh(M_PI / 2 * std::sinh(0.25)), 1e-16);
    EXPECT_NEAR(py_to_float(two->at(1).x).value(), std::tanh(M_PI / 2 * std::sinh(0.75)), 1e-16);
    const double t = 0.5, w = M_PI / 2 * std::cosh(t) / std::pow(std::cosh(M_PI / 2 * std::sinh(t)), 2);
    EXPECT_NEAR(py_to_float(one->front().w).value(), w, 1e-15);
    EXPECT_EQ(tanh_sinh_nodes(1, 70).get(), one.get());
}

TEST(NumericQuad, MatchesMpmathQuad) {
    const auto rows = sums_fixture("quad_cases.txt");
    ASSERT_GE(rows.size(), 80u);
    for (const auto& row : rows) {
        const double expected = std::stod(row[4]);
        const PyResult r = quad(row[0], std::stod(row[1]), std::stod(row[2]));
        if (row[3] == "exact")
            EXPECT_EQ(float_of(r), expected) << row[0] << " on " << row[1] << ", " << row[2] << ": " << result_text(r);
        else
            EXPECT_NEAR(float_of(r), expected, 1e-12 * std::max(1.0, std::fabs(expected)))
                << row[0] << " on " << row[1] << ", " << row[2] << ": " << result_text(r);
    }
}

// Power-law tails to infinity (fixtures/quad_tails_gen.py): a divergent
// tail like 1/sqrt(1 + x^2), whose mapped sum the double range cuts at about
// ln 1e308, is refused; a convergent one of the same shape keeps its value.
TEST(NumericQuad, DivergentTailsBesideConvergentOnes) {
    const auto rows = sums_fixture("quad_tails.txt");
    ASSERT_GE(rows.size(), 80u);
    const auto bound = [](const std::string& b) { return b == "inf" ? HUGE_VAL : b == "-inf" ? -HUGE_VAL : std::stod(b); };
    for (const auto& row : rows) {
        const PyResult r = quad(row[0], bound(row[1]), bound(row[2]));
        if (row[3] == "diverges") {
            EXPECT_EQ(result_text(r), "Value the integral did not converge numerically") << row[0] << " on " << row[1];
        } else {
            const double expected = std::stod(row[3]);
            EXPECT_NEAR(float_of(r), expected, 1e-12 * std::max(1.0, std::fabs(expected)))
                << row[0] << " on " << row[1] << ": " << result_text(r);
        }
    }
    // The reversed range is refused the same way.
    EXPECT_EQ(result_text(quad("x/(1+x^2)", HUGE_VAL, 0)), "Value the integral did not converge numerically");
    EXPECT_EQ(result_text(quad("1/sqrt(1+x^2)", 0, -HUGE_VAL)), "Value the integral did not converge numerically");
}

// Integrals over finite intervals (fixtures/quad_ends_gen.py): ones that
// diverge at an end, where the nodes stop 2^-80 short of it and every level
// summed the same cut-off tail (1/x^2 on [0, 1] gave 2.036e24), are refused;
// the convergent endpoint singularities beside them (x^-p for p < 1, log x)
// are right to 1e-12 of max(|value|, 1), or, where the part the nodes leave
// out is that large (p > 1/2), refused; those marked "value" must be
// answered. Peaks 1/((x - c)^2 + eps) narrower than the nodes (1/(x^2 +
// 1e-22) on [-1, 1] gave 1.227e20 for 3.14159265357e11) are right or
// refused. Each call runs under a limit of ten seconds of CPU time; the
// slowest is printed.
TEST(NumericQuad, FiniteEndsAndPeaks) {
    const auto rows = sums_fixture("quad_ends.txt");
    ASSERT_GE(rows.size(), 120u);
    const std::string refused = "Value the integral did not converge numerically";
    double slowest = 0.0;
    std::string slowest_row;
    std::size_t answered_peaks = 0;
    for (const auto& row : rows) {
        const std::string what = row[0] + " on [" + row[1] + ", " + row[2] + "]";
        const TimedText got = run_within(10.0, what, [&row] {
            const PyResult r = quad(row[0], std::stod(row[1]), std::stod(row[2]));
            char digits[32];
            std::snprintf(digits, sizeof digits, "%.17g", float_of(r));
            return r.ok() && r.value().is_float() ? std::string(digits) : result_text(r);
        });
        if (got.cpu_seconds > slowest) {
            slowest = got.cpu_seconds;
            slowest_row = what;
        }
        if (row[3] == "diverges") {
            EXPECT_EQ(got.text, refused) << what;
            continue;
        }
        if (row[3] == "value-or-refused" && got.text == refused) continue;
        const double expected = std::stod(row[4]);
        const char* end = nullptr;
        const double value = std::strtod(got.text.c_str(), const_cast<char**>(&end));
        EXPECT_TRUE(end && *end == '\0') << what << ": " << got.text;
        EXPECT_NEAR(value, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << what << ": " << got.text;
        if (row[0].find("1e-") != std::string::npos) ++answered_peaks;
    }
    std::printf("slowest integral: %.3f s of CPU for %s\n", slowest, slowest_row.c_str());
    // A peak at an end of the rule's pieces (0 on [-1, 1], [0, 1] and
    // [-1, 0], 0.125 on [-1, 1]) is answered down to eps = 1e-22.
    EXPECT_GE(answered_peaks, 25u);
}

}  // namespace
}  // namespace ze
