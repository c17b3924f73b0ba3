// The value of an expression at a point.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/pympf.h"
#include "runtime_values.h"
#include "sums_support.h"
#include "symbolic/exprbuild.h"
#include "symcalc/at_point.h"
#include "symparse/mathtext.h"

namespace ze {
namespace {

Expr read(const std::string& text, const std::vector<std::string>& names) {
    std::vector<PyValue> items;
    for (const std::string& n : names) items.push_back(S(n));
    const PyValue vars = T(items);
    return parse_expr_value(S(text), &vars).value().as_expr();
}

std::string at(const std::string& text, const std::vector<std::string>& names, std::vector<PyValue> point) {
    return result_text(eval_at_point(read(text, names), names, point));
}

TEST(EvalAtPoint, Table) {
    const std::vector<std::string> x{"x"}, xy{"x", "y"};
    EXPECT_EQ(at("x^2 - 2", x, {F(1.5)}), "0.25");
    EXPECT_EQ(at("1/x", x, {I(0)}), "Value the expression is not defined there (ZeroDivisionError)");
    EXPECT_EQ(at("sqrt(x)", x, {I(-1)}), "Value the expression is not real there");
    EXPECT_EQ(at("x - 2*y", xy, {I(1), I(2)}), "-3.0");
    EXPECT_EQ(at("x + 1", x, {}), "Value the expression is not defined there (ValueError)");
    EXPECT_EQ(at("pi + 1", {}, {}), "4.141592653589793");
    EXPECT_EQ(result_text(eval_at_point(read("x*y", xy), x, std::vector<PyValue>{I(1)})), "Value unexpected variable y");
    EXPECT_EQ(at("exp(x)", x, {I(100000)}), "Value the result is not finite");
    // 30 digits: (1e10 + 1)**2 needs 67 bits, so doubles would lose the 1.
    EXPECT_EQ(at("(x + 1)^2 - x^2 - 2*x", x, {F(1e10)}), "1.0");
}

TEST(EvalAtPoint, TrigOfAHugeArgumentIsAnOverflow) {
    // Reducing 2**100000 would take 100000 bits of pi; 2**60000 is reduced.
    Mpf huge(80), large(80);
    mpfr_set_ui_2exp(huge.get(), 1, 100000, MPFR_RNDN);
    mpfr_set_ui_2exp(large.get(), 1, 60000, MPFR_RNDN);
    const std::vector<std::string> x{"x"};
    for (const char* f : {"sin(x)", "cos(x)", "tan(x)", "sec(x)", "csc(x)", "cot(x)"})
        EXPECT_EQ(at(f, x, {make_mpf_value(huge)}), "Value the expression is not defined there (OverflowError)") << f;
    EXPECT_TRUE(eval_at_point(read("sin(x)", x), x, std::vector<PyValue>{make_mpf_value(large)}).ok());
    EXPECT_EQ(at("tanh(x)", x, {make_mpf_value(huge)}), "1.0");
}

TEST(EvalAtPoint, UndefinedBeforeCompiling) {
    // zoo is refused before any name is looked at.
    const Expr zoo = expr_mul2(Expr::symbol("q"), Expr::complex_infinity());
    EXPECT_EQ(result_text(eval_at_point(zoo, {}, {})), "Value the expression is undefined there");
    EXPECT_EQ(result_text(eval_at_point(Expr::nan(), {}, {})), "Value the expression is undefined there");
}

TEST(EvalAtPoint, RestoresPrecision) {
    const std::vector<std::string> x{"x"};
    for (uint64_t caller : {53u, 80u, 200u}) {
        const uint64_t saved = swap_working_precision(caller);
        (void)at("x^2", x, {F(2.0)});
        EXPECT_EQ(working_precision(), caller);
        (void)at("1/x", x, {F(0.0)});
        EXPECT_EQ(working_precision(), caller);
        (void)eval_at_point(read("x*y", {"x", "y"}), x, std::vector<PyValue>{F(0.0)});
        EXPECT_EQ(working_precision(), caller);
        set_working_precision(saved);
    }
}

TEST(EvalAtPoint, NearestDoubleOfMpmath) {
    const auto rows = sums_fixture("at_point_cases.txt");
    ASSERT_GE(rows.size(), 100u);
    const std::vector<std::string> xy{"x", "y"};
    for (const auto& row : rows) {
        const std::vector<PyValue> point{F(std::stod(row[1])), F(std::stod(row[2]))};
        const PyResult r = eval_at_point(read(row[0], xy), xy, point);
        EXPECT_EQ(float_of(r), std::stod(row[3])) << row[0] << " at " << row[1] << ", " << row[2] << ": " << result_text(r);
    }
}

// Functions of a large inner value (fixtures/at_point_large_gen.py): the
// rounding of cosh 100 ~ 2^143 to 103 bits leaves no digit of its sine, so
// the value is confirmed at more bits before it is given.
TEST(EvalAtPoint, LargeInnerValuesAgainstMpmath) {
    const auto rows = sums_fixture("at_point_large.txt");
    ASSERT_GE(rows.size(), 150u);
    const std::vector<std::string> xy{"x", "y"};
    for (const auto& row : rows) {
        const std::vector<PyValue> point{F(std::stod(row[1])), F(std::stod(row[2]))};
        const PyResult r = eval_at_point(read(row[0], xy), xy, point);
        EXPECT_EQ(float_of(r), std::stod(row[3])) << row[0] << " at " << row[1] << ", " << row[2] << ": " << result_text(r);
        ASSERT_EQ(working_precision(), 53u);
    }
}

// The value at x of each row of a fixture "expression x expected", with
// the time each call took; the slowest rows are printed.
struct TimedRow {
    std::string text;
    double x = 0;
    std::string expected;
    PyResult result;
    double seconds = 0;
};

std::vector<TimedRow> run_rows(const std::string& fixture) {
    std::vector<TimedRow> out;
    const std::vector<std::string> x{"x"};
    for (const auto& row : sums_fixture(fixture)) {
        const double point = std::stod(row[1]);
        const Expr e = read(row[0], x);
        const auto start = std::chrono::steady_clock::now();
        PyResult r = eval_at_point(e, x, std::vector<PyValue>{F(point)});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        out.push_back({row[0], point, row[2], std::move(r), seconds});
    }
    // The three slowest, slowest first.
    std::vector<const TimedRow*> slowest;
    for (const TimedRow& row : out) {
        std::size_t i = slowest.size();
        while (i > 0 && slowest[i - 1]->seconds < row.seconds) --i;
        if (i < 3) slowest.insert(slowest.begin() + static_cast<std::ptrdiff_t>(i), &row);
        if (slowest.size() > 3) slowest.pop_back();
    }
    for (std::size_t i = 0; i < slowest.size(); ++i)
        std::printf("slow %s row: %.4f s for %s at %.17g\n", fixture.c_str(), slowest[i]->seconds,
                    slowest[i]->text.c_str(), slowest[i]->x);
    return out;
}

// Differences of nearly equal terms (fixtures/at_point_cancel_gen.py): each
// term keeps 30 digits, but the difference keeps none unless the precision
// rises by the bits the terms share. A value must be the double nearest
// mpmath's; a row marked "lost" cancels beyond 4096 bits and is refused.
// Every row ends within a second, ten times what the slowest needs.
TEST(EvalAtPoint, CancellationAgainstMpmath) {
    const std::vector<TimedRow> rows = run_rows("at_point_cancel.txt");
    ASSERT_GE(rows.size(), 90u);
    for (const TimedRow& row : rows) {
        const std::string where = row.text + " at " + fmt::format("{}", row.x) + ": " + result_text(row.result);
        if (row.expected == "lost")
            EXPECT_EQ(result_text(row.result), "Value the result is lost to cancellation") << where;
        else
            EXPECT_EQ(float_of(row.result), std::stod(row.expected)) << where;
        EXPECT_LT(row.seconds, 1.0) << where;
        EXPECT_EQ(working_precision(), 53u);
    }
}

// Values without cancellation stay as they were: trigonometric functions of
// huge exact arguments and the sine of a huge inner value.
TEST(EvalAtPoint, UncancelledValuesAgainstMpmath) {
    const std::vector<TimedRow> rows = run_rows("at_point_kept.txt");
    ASSERT_GE(rows.size(), 20u);
    for (const TimedRow& row : rows) {
        const std::string where = row.text + " at " + fmt::format("{}", row.x) + ": " + result_text(row.result);
        EXPECT_EQ(float_of(row.result), std::stod(row.expected)) << where;
        EXPECT_LT(row.seconds, 1.0) << where;
    }
}

// An expression that is 0 at every point has no digit to confirm, but its
// ball shrinks within half the least subnormal, where every value rounds to
// the double 0; the sign of a ball around 0 is not known, so the 0 is +0.
TEST(EvalAtPoint, IdentitiesRoundToZero) {
    const std::vector<std::string> x{"x"};
    const struct {
        const char* text;
        double x;
    } rows[] = {
        {"sin(x)^2+cos(x)^2-1", 1.0},   {"sin(x)^2+cos(x)^2-1", 2.0},   {"cosh(x)^2-sinh(x)^2-1", 100.0},
        {"tan(atan(x))-x", 100.0},      {"atan(x)+atan(1/x)-pi/2", 100.0}, {"sin(pi*x)", 2.0},
        {"exp(-exp(x))", 100.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(at(row.text, x, {F(row.x)}), "0.0") << row.text << " at " << row.x;
}

// A failure of the evaluation that stays at every level is passed on.
TEST(EvalAtPoint, LastingFailuresArePassedOn) {
    const std::vector<std::string> x{"x"};
    EXPECT_EQ(at("1/(x-x^2)", x, {F(1.0)}), "Value the expression is not defined there (ZeroDivisionError)");
    EXPECT_EQ(at("log(x-1)", x, {F(0.5)}), "Value the expression is not real there");
    EXPECT_EQ(at("asin(x)", x, {F(1.0000000000000002)}), "Value the expression is not real there");
}

// A value that no precision up to 4096 bits settles is refused, not given.
TEST(EvalAtPoint, UnsettledValueIsRefused) {
    const std::vector<std::string> x{"x"};
    // cosh(3000) has 4328 integer bits.
    EXPECT_EQ(at("sin(cosh(x))", x, {F(3000.0)}), "Value the result is lost to cancellation");
    EXPECT_EQ(working_precision(), 53u);
}

}  // namespace
}  // namespace ze
