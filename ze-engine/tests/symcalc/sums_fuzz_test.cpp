// Random texts at the reader's limits through the series sums and the
// quadrature: every call ends, with a value or an error. The time bound only
// catches a hang (the bench reports the figures: under 2 s each).
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "random_text.h"
#include "runtime_values.h"
#include "sums_support.h"
#include "sym/compiled.h"
#include "symcalc/nsum.h"
#include "symcalc/tanh_sinh.h"

namespace ze {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

TEST(SumsFuzz, SeriesSumEnds) {
    RandomMathText gen(7, "n");
    for (int i = 0; i < 12; ++i) {
        const std::string text = gen.next_readable();
        const auto t0 = Clock::now();
        const PyResult r = series_sum(S(text), I(i % 3));
        EXPECT_LT(seconds_since(t0), 20.0) << text << " -> " << result_text(r);
        if (r.ok()) { EXPECT_TRUE(r.value().is_float()); }
    }
}

TEST(SumsFuzz, NumericQuadEnds) {
    RandomMathText gen(11, "x");
    const std::string names[1] = {"x"};
    const PyValue vars = T({S("x")});
    for (int i = 0; i < 6; ++i) {
        const std::string text = gen.next_readable();
        const PyValue f = compile_expr_float(parse_expr_value(S(text), &vars).value().as_expr(), names, true).value();
        const auto t0 = Clock::now();
        const PyResult r = numeric_quad(f, 0.25 * i, 0.25 * i + 1.5, N());
        EXPECT_LT(seconds_since(t0), 20.0) << text << " -> " << result_text(r);
        EXPECT_EQ(working_precision(), 53u);
    }
}

TEST(SumsFuzz, OscillatingIntegrandEnds) {
    // sin(1/x) on [0.001, 1]: no level meets the tolerance, so the second
    // run goes over 16 pieces to level 10.
    const std::string names[1] = {"x"};
    const PyValue vars = T({S("x")});
    const PyValue f = compile_expr_float(parse_expr_value(S("sin(1/x)"), &vars).value().as_expr(), names, true).value();
    const auto t0 = Clock::now();
    const PyResult r = numeric_quad(f, 0.001, 1.0, N());
    EXPECT_LT(seconds_since(t0), 20.0) << result_text(r);
}

}  // namespace
}  // namespace ze
