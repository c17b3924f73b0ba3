// Numeric series sums: the worked edge cases, divergent series, and the
// fixture against mpmath.nsum.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime_values.h"
#include "sums_support.h"
#include "symbolic/exprbuild.h"
#include "symcalc/nsum.h"
#include "symparse/mathtext.h"

namespace ze {
namespace {

PyResult sum_of(const char* term, PyValue start) { return series_sum(S(term), start); }

struct NearCase {
    const char* term;
    double start;
    double expected;
    double tolerance;
};

TEST(SeriesSum, WorkedValues) {
    const NearCase cases[] = {
        // One group of ratio 1/2: summed whole, directly.
        {"1/2^n", 0, 2.0, 1e-15},
        // Two groups, ratios 1/2 and 1/3: weighted sums 1 + 1/2.
        {"1/2^n + 1/3^n", 1, 1.5, 1e-15},
        // Ratio -1: the alternating acceleration; from 1 the parity flips the sign.
        {"(-1)^n/(n+1)", 0, std::log(2.0), 1e-15},
        {"(-1)^n/(n+1)", 1, std::log(2.0) - 1.0, 1e-15},
        // No geometric factor, |q/p| about 0.97: head plus Euler-Maclaurin tail.
        {"1/n^2", 1, M_PI * M_PI / 6.0, 1e-13},
        // A start of 2.9 sums from 2.
        {"1/2^n", 2.9, 0.5, 1e-15},
        {"1/2^n", -2.5, 8.0, 1e-14},
        // Zero probes at s+60 and s+61 skip the direct summation: the tail
        // method gives sum (n-60)(n-61)/2^n = 6 - 121*2 + 3660*2 = 7084.
        {"(n-60)*(n-61)/2^n", 0, 7084.0, 1e-8},
        // Signs that alternate with a vanishing magnitude: accelerated.
        {"cos(pi*n)/(n+1)", 0, std::log(2.0), 1e-14},
        // A lone ratio beyond 1 whose amplitude falls faster converges.
        {"2^n*exp(-n)", 0, 1.0 / (1.0 - 2.0 / M_E), 1e-13},
    };
    for (const NearCase& c : cases) {
        const PyResult r = sum_of(c.term, F(c.start));
        ASSERT_TRUE(r.ok()) << c.term << ": " << result_text(r);
        EXPECT_NEAR(float_of(r), c.expected, c.tolerance * std::max(1.0, std::fabs(c.expected))) << c.term;
    }
}

struct ErrorCase {
    const char* term;
    double start;
    const char* expected;
};

// Each of the first four summed to a number before the magnitude's limit was
// taken: 0.5, -0.25, 0.5 and 4.5e-7.
TEST(SeriesSum, Divergent) {
    const ErrorCase cases[] = {
        {"(-1)^n", 0, "Value the series diverges"},
        {"(-1)^n*n", 0, "Value the series diverges"},
        {"cos(pi*n)", 0, "Value the series diverges"},
        {"(-2)^n", 0, "Value the series diverges"},
        {"2^n", 0, "Value the series diverges"},
        {"2^n + 1/2^n", 0, "Value the series diverges"},
        {"(-1)^n*(1 + 1/(n+1))", 0, "Value the series diverges"},
        {"(-1)^n*sin(n)", 1, "Value the series diverges"},
        {"3^n/(n+1)^2", 0, "Value the series diverges"},
        {"1", 0, "Value the tail integral did not converge"},
        {"1/n", 1, "Value the tail integral did not converge"},
        {"n", 0, "Value the tail integral did not converge"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(result_text(sum_of(c.term, F(c.start))), c.expected) << c.term;
}

TEST(SeriesSum, Errors) {
    EXPECT_EQ(result_text(sum_of("1/(n-3)", F(0))), "Value the expression is not defined there");
    EXPECT_EQ(result_text(sum_of("1/2^n", F(100000.5))), "Value the starting index is out of range");
    EXPECT_EQ(result_text(sum_of("1/2^n", F(-100001))), "Value the starting index is out of range");
    EXPECT_EQ(result_text(sum_of("1/2^n", F(kNaN))), "Value the starting index is out of range");
    EXPECT_TRUE(sum_of("1/(n+1)^2", F(100000)).ok());
    EXPECT_EQ(result_text(sum_of("1/2^n", S("0"))), "Type a number is required");
    EXPECT_EQ(result_text(series_sum(I(3), I(0))), "Value the expression must be text");
    EXPECT_EQ(result_text(sum_of("x/2^n", I(0))), "Value unknown name 'x' (this capability uses n)");
    EXPECT_EQ(result_text(sum_of("log(n-1)/2^n", I(0))), "Value the expression is not defined there");
}

Expr read(const char* text) {
    const PyValue names = T({S("n")});
    return parse_expr_value(S(text), &names).value().as_expr();
}

TEST(SumGroups, SplitsByExactRatio) {
    const auto groups = sum_groups(read("3*2^(-n) + n/2^n + 1/3^n + 5")).value();
    ASSERT_TRUE(groups.has_value());
    ASSERT_EQ(groups->size(), 3u);
    std::vector<std::string> ratios;
    for (const SumGroup& g : *groups) ratios.push_back(g.ratio.get_str());
    std::sort(ratios.begin(), ratios.end());
    EXPECT_EQ(ratios, (std::vector<std::string>{"1", "1/2", "1/3"}));
    // A power the rules cannot read exactly abandons the split.
    EXPECT_FALSE(sum_groups(read("2^(n/2) + 1/3^n")).value().has_value());
    EXPECT_FALSE(sum_groups(read("2^(n^2)")).value().has_value());
    // 65 terms are not grouped; 64 are.
    std::vector<Expr> terms;
    for (int j = 2; j <= 65; ++j)
        terms.push_back(expr_pow(Expr::number(rational_from_i64(1, static_cast<uint64_t>(j))), Expr::symbol("n")));
    EXPECT_EQ(sum_groups(expr_sum(terms)).value()->size(), 64u);
    terms.push_back(expr_pow(Expr::integer(67), expr_neg(Expr::symbol("n"))));
    EXPECT_FALSE(sum_groups(expr_sum(terms)).value().has_value());
}

TEST(SeriesSum, PartsOnTheirOwn) {
    EXPECT_EQ(term_value(read("1/n"), 0.0).error().message, "the expression is not defined there");
    EXPECT_EQ(term_value(read("exp(n)"), 1000.0).error().message, "the expression is not defined there");
    EXPECT_NEAR(alternating_sum(read("1/(n+1)"), 0.0, AlternatingMode::Signed).value(), std::log(2.0), 1e-15);
    EXPECT_NEAR(alternating_sum(read("(-1)^n/(n+1)"), 0.0, AlternatingMode::Magnitudes).value(), std::log(2.0), 1e-15);
    EXPECT_NEAR(tail_sum(read("1/(n+1)^3"), 0.0).value(), 1.2020569031595942, 1e-14);
}

TEST(SeriesSum, MatchesMpmathNsum) {
    const auto rows = sums_fixture("nsum_cases.txt");
    ASSERT_GE(rows.size(), 100u);
    for (const auto& row : rows) {
        const double expected = std::stod(row[2]);
        const PyResult r = series_sum(S(row[0]), F(std::stod(row[1])));
        ASSERT_TRUE(r.ok()) << row[0] << " from " << row[1] << ": " << result_text(r);
        EXPECT_NEAR(float_of(r), expected, 1e-12 * std::max(1.0, std::fabs(expected))) << row[0] << " from " << row[1];
    }
}

}  // namespace
}  // namespace ze
