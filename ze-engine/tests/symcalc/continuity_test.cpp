#include "symcalc/continuity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "mp/precision.h"
#include "runtime/pympf.h"
#include "prefix_expr.h"

namespace ze {
namespace {

using testing_support::prefix_expr;

const std::string kNot = "the function is not continuous (or not real) on the whole interval ";

// "ok" on success, else the error's message.
std::string verdict(const std::string& e, double a, double b, const std::string& v = "x") {
    const PyStatus r = continuous_on_interval(prefix_expr(e), v, a, b);
    return r.ok() ? "ok" : r.error().message;
}

TEST(ContinuousOnInterval, EdgeCases) {
    struct Case {
        std::string e;
        double a, b;
        std::string want;
    };
    const Case cases[] = {
        {"(^ x -1)", -1, 1, kNot + "[-1, 1]"},
        {"(^ x -1)", 1, 2, "ok"},
        {"(^ x -1)", 2, 1, "ok"},  // bounds are ordered
        {"(^ x 1/2)", 0, 1, "ok"},  // touching zero is allowed
        {"(^ x 1/2)", -1, 1, kNot + "[-1, 1]"},
        {"(log x)", 0, 1, kNot + "[0, 1]"},
        {"(log x)", 1, 2, "ok"},
        {"(tan x)", 0, 1, "ok"},
        {"(tan x)", 0, 2, kNot + "[0, 2]"},
        {"(^ (tan x) -1)", 1, 2, "ok"},  // only sin(x) must not vanish
        {"(asin x)", -1, 1, "ok"},
        {"(+ x (asin 2))", 0, 1, kNot + "[0, 1]"},
        {"(+ x (log -1))", 0, 1, kNot + "[0, 1]"},
        {"(Abs x)", -5, 5, "ok"},
        {"(sin x)", -5, 5, "ok"},
        {"(exp x)", -5, 5, "ok"},
        {"(+ (^ x 5) (* -3 x) 1)", -5, 5, "ok"},
        // A denominator with two parts in x is sampled, not refused.
        {"(^ (+ x (sin x)) -1)", 1, 2, "ok"},
        {"(^ (+ x (sin x) -3/2) -1)", 0, 2, kNot + "[0, 2]"},
        {"(log (+ x (sin x)))", 1, 2, "ok"},  // undecided: 401 samples evaluate
        {"(^ (+ x (* -1 y)) 1/2)", 0, 1, kNot + "[0, 1]"},  // y is undefined
        {"zoo", 0, 1, "ok"},
        {"nan", 0, 1, "ok"},
        // 1/1000 lies beside the midpoint root 0 of x^2 - x/1000.
        {"(^ (+ (^ x 2) (* -1/1000 x)) -1)", 0.0005, 1, kNot + "[0.0005, 1]"},
        {"(^ (+ (^ x 2) (* -1/1000 x)) -1)", 0.002, 1, "ok"},
        // An odd root is real for every real base.
        {"(^ x 1/3)", -1, 1, "ok"},
        // asin(tan x) cannot become conditions: the samples decide.
        {"(asin (tan x))", 0, 1, "the expression is not defined there (ValueError)"},
        {"(asin (tan x))", 0, 0.5, "ok"},
        {"(+ (^ x -2) (sin x))", 0.1, 0.25, "ok"},
        {"(^ (cos (* 2 x)) -1)", 0.7, 0.9, kNot + "[0.7, 0.9]"},
        {"(^ (cos (* 2 x)) -1)", 0.5, 0.7, "ok"},
    };
    for (const Case& c : cases) EXPECT_EQ(verdict(c.e, c.a, c.b), c.want) << c.e << " on " << c.a << ", " << c.b;
}

TEST(ContinuousOnInterval, NonFiniteBounds) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(verdict("(^ x -1)", -inf, 1), "not a finite number");
    EXPECT_EQ(verdict("(sin x)", 0, nan), "not a finite number");
    EXPECT_EQ(verdict("(sin x)", nan, 0), "not a finite number");
}

TEST(ContinuousOnInterval, WorkingPrecisionIsLeftAsFound) {
    PrecisionBlock block(200);
    EXPECT_EQ(verdict("(log (+ x (sin x)))", 1, 2), "ok");
    EXPECT_EQ(verdict("(asin (tan x))", 0, 1), "the expression is not defined there (ValueError)");
    EXPECT_EQ(verdict("(^ x -1)", -1, 1), kNot + "[-1, 1]");
    EXPECT_EQ(working_precision(), 200u);
}

TEST(DomainConditions, CollectsInWalkOrderThenDenominators) {
    std::vector<DomainCondition> c;
    EXPECT_EQ(domain_conditions(prefix_expr("(+ (log x) (^ (+ x -2) -1) (^ (+ 1 (* -1 x)) 1/2))"), "x", c),
              ContinuityVerdict::ConditionsFound);
    ASSERT_EQ(c.size(), 4u);
    // Stored order: the powers before the logarithm.
    EXPECT_EQ(c[0].kind, ConditionKind::NonNegative);
    EXPECT_EQ(c[1].kind, ConditionKind::Positive);
    EXPECT_EQ(c[2].kind, ConditionKind::NonZero);  // x - 2
    EXPECT_EQ(c[3].kind, ConditionKind::NonZero);  // x, from the logarithm
    c.clear();
    EXPECT_EQ(domain_conditions(prefix_expr("(log (tan x))"), "x", c), ContinuityVerdict::Undecided);
    c.clear();
    EXPECT_EQ(domain_conditions(prefix_expr("(^ (+ x (log -2)) 1/2)"), "x", c), ContinuityVerdict::NotContinuous);
    EXPECT_FALSE(condition_is_tractable(prefix_expr("(+ x (sin x))"), "x"));
    EXPECT_TRUE(condition_is_tractable(prefix_expr("(+ 1 (sin (* 2 x)))"), "x"));
    EXPECT_FALSE(condition_is_tractable(prefix_expr("(sin (^ x 2))"), "x"));
    EXPECT_TRUE(condition_is_tractable(prefix_expr("(exp (^ (+ x 1) -1))"), "x"));
}

// sympy's continuous_domain over the reals (fixtures/continuity_gen.py).
TEST(ContinuousOnInterval, MatchesSympy) {
    const std::string here(__FILE__);
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/continuity.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string tag, a, b;
        fields >> tag >> a >> b;
        std::string e;
        std::getline(fields, e);
        const PyStatus r = continuous_on_interval(prefix_expr(e), "x", std::stod(a), std::stod(b));
        EXPECT_EQ(r.ok(), tag == "C") << line << (r.ok() ? "" : "\n  " + r.error().message);
        ++cases;
    }
    EXPECT_GE(cases, 200);
}

}  // namespace
}  // namespace ze
