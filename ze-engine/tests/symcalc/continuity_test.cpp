/*
 * These tests build expressions from prefix-notation text, ask for a continuity verdict over a
 * closed interval, and compare the outcome with an exact message or a stored answer. The verdict
 * is checked from the top through continuous_on_interval and one layer below through
 * domain_conditions, which collects what must hold of the subexpressions. A fixture then widens
 * the coverage, and large or random expressions check that the call ends. The tests share no state
 * of their own, so they can run in any order.
 */
#include "symcalc/continuity.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <limits>
#include <sstream>
#include <string>

#include "mp/precision.h"
#include "runtime/pympf.h"
#include "prefix_expr.h"
#include "symbolic/exprbuild.h"
#include "symbolic/exprdisplay.h"

namespace ze {
namespace {

using testing_support::prefix_expr;

const std::string kNot = "the function is not continuous (or not real) on the whole interval ";

// "ok" on success, else the error's message.
std::string verdict(const std::string& e, double a, double b, const std::string& v = "x") {
    // Success and failure fold into one string, so a row pins the exact wording of a message; the
    // kind of the error is not compared.
    const PyStatus r = continuous_on_interval(prefix_expr(e), v, a, b);
    return r.ok() ? "ok" : r.error().message;
}

TEST(ContinuousOnInterval, EdgeCases) {
    struct Case {
        std::string e;
        double a, b;
        std::string want;
    };
    // Several bounds sit on either side of a known point. tan(x) has its pole at pi/2, about
    // 1.571, inside [0, 2] but outside [0, 1]. cos(2x) vanishes at pi/4, about 0.785, inside [0.7,
    // 0.9] but outside [0.5, 0.7]. tan(0.5) is about 0.546, which asin accepts, while tan(1) is
    // about 1.557, which has no real arcsine. x + sin(x) - 3/2 goes from -1.5 at 0 to about 1.41
    // at 2, so it must cross zero.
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

// sin(x) is continuous everywhere, so its rows show that the bounds alone cause the refusal. NaN
// is tried in both positions because comparisons with it are false, which makes ordering the
// bounds unreliable.
TEST(ContinuousOnInterval, NonFiniteBounds) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(verdict("(^ x -1)", -inf, 1), "not a finite number");
    EXPECT_EQ(verdict("(sin x)", 0, nan), "not a finite number");
    EXPECT_EQ(verdict("(sin x)", nan, 0), "not a finite number");
}

// The three verdicts leave by different ways: samples that succeed, a sample that fails to
// evaluate, and a condition that does not hold. Each must leave the caller's 200 bits in place.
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
    // Three terms give four conditions, because the logarithm asks for both a positive and a
    // nonzero argument. The assertion also guards the indexing below.
    ASSERT_EQ(c.size(), 4u);
    // Stored order: the powers before the logarithm.
    EXPECT_EQ(c[0].kind, ConditionKind::NonNegative);
    EXPECT_EQ(c[1].kind, ConditionKind::Positive);
    EXPECT_EQ(c[2].kind, ConditionKind::NonZero);  // x - 2
    EXPECT_EQ(c[3].kind, ConditionKind::NonZero);  // x, from the logarithm
    c.clear();
    EXPECT_EQ(domain_conditions(prefix_expr("(log (tan x))"), "x", c), ContinuityVerdict::Undecided);
    c.clear();
    // log(-2) is not real whatever x is, so the answer is a firm no, unlike the undecided case
    // above.
    EXPECT_EQ(domain_conditions(prefix_expr("(^ (+ x (log -2)) 1/2)"), "x", c), ContinuityVerdict::NotContinuous);
    // x + sin(x) holds x in two separate parts and is refused, while 1 + sin(2x) holds it in one.
    // A sine of x^2 is refused too, but an exponential of 1/(x + 1) is accepted.
    EXPECT_FALSE(condition_is_tractable(prefix_expr("(+ x (sin x))"), "x"));
    EXPECT_TRUE(condition_is_tractable(prefix_expr("(+ 1 (sin (* 2 x)))"), "x"));
    EXPECT_FALSE(condition_is_tractable(prefix_expr("(sin (^ x 2))"), "x"));
    EXPECT_TRUE(condition_is_tractable(prefix_expr("(exp (^ (+ x 1) -1))"), "x"));
}

// sympy's continuous_domain over the reals (fixtures/continuity_gen.py).
TEST(ContinuousOnInterval, MatchesSympy) {
    // The fixture is found beside this source file, so the source tree must still be at its build
    // path when the test runs.
    const std::string here(__FILE__);
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/continuity.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string tag, a, b;
        // Three fields are split on blanks and the rest of the line is the expression, so "C 0 1
        // (sin x)" gives the tag C, the bounds 0 and 1, and " (sin x)" with its leading blank.
        fields >> tag >> a >> b;
        std::string e;
        std::getline(fields, e);
        const PyStatus r = continuous_on_interval(prefix_expr(e), "x", std::stod(a), std::stod(b));
        EXPECT_EQ(r.ok(), tag == "C") << line << (r.ok() ? "" : "\n  " + r.error().message);
        ++cases;
    }
    // Keeps a truncated or nearly empty fixture from passing.
    EXPECT_GE(cases, 200);
}

// A random expression in x of at most `budget` nodes.
Expr random_expr(std::mt19937_64& rng, int& budget) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
    --budget;
    // The budget is shared by the whole recursion through the reference. Once fewer than 4 nodes
    // remain, only leaves are drawn, which ends the growth.
    const int kind = budget < 4 ? pick(3) : pick(9);
    switch (kind) {
        case 0: return Expr::symbol("x");
        case 1: return Expr::integer(pick(11) - 5);
        case 2: return Expr::number(rational_from_ints(pick(19) - 9, 1 + static_cast<uint64_t>(pick(7))));
        case 3:
        case 4: {
            std::vector<Expr> parts;
            // The budget is at least 4 here, so the first part is always made; a large first part
            // can use up the rest and leave a list of one.
            for (int n = 2 + pick(2); n > 0 && budget > 0; --n) parts.push_back(random_expr(rng, budget));
            return kind == 3 ? expr_sum(parts) : expr_product(parts);
        }
        case 5:
        case 6: {
            static const char* exponents[] = {"-2", "-1", "1/2", "-1/2", "2", "3", "1/3", "x"};
            Expr base = random_expr(rng, budget);
            return expr_pow(base, prefix_expr(exponents[pick(8)]));
        }
        default: return expr_func(static_cast<FuncKind>(pick(kFuncKindCount)), random_expr(rng, budget));
    }
}

// Expressions at the readers' size limit (160 nodes) end, answer or error,
// well within their time: the slowest is printed; the bound only catches a
// hang.
TEST(ContinuousOnInterval, LargeExpressionsEnd) {
    std::vector<std::pair<Expr, std::pair<double, double>>> cases;
    // The sines are scaled by at most exp(-100), about 3.7e-44, so on [0, 1] the denominator stays
    // within about 1.7e-42 of 1 and never vanishes, though it has 45 parts in x.
    std::string plateau = "(+ 1 (* (exp (+ -100 (* -1 x))) (+";
    for (int k = 1; k <= 45; ++k) plateau += " (sin (+ x " + std::to_string(k) + "))";
    cases.push_back({expr_pow(prefix_expr(plateau + ")))"), Expr::integer(-1)), {0, 1}});
    // A continued fraction 30 levels deep. On [1, 2] every level is a sum of positive terms, so no
    // denominator reaches zero.
    Expr fraction = Expr::symbol("x");
    for (int i = 0; i < 30; ++i)
        fraction = expr_sum({Expr::symbol("x"), expr_pow(fraction, Expr::integer(-1)), Expr::integer(i % 3 + 1)});
    cases.push_back({fraction, {1, 2}});
    // 1/x runs from 1000 down to 1 here, which takes the sine through roughly 159 full periods.
    cases.push_back({prefix_expr("(sin (^ x -1))"), {0.001, 1}});
    std::mt19937_64 rng(35);
    for (int i = 0; i < 300; ++i) {
        int budget = 160;
        Expr e = random_expr(rng, budget);
        // Bounds are tenths from -4 to 4 and may come out reversed or equal.
        const double a = static_cast<double>(static_cast<int>(rng() % 81) - 40) / 10;
        const double b = static_cast<double>(static_cast<int>(rng() % 81) - 40) / 10;
        cases.push_back({e, {a, b}});
    }
    double slowest = 0;
    std::string slowest_text;
    for (const auto& [e, bounds] : cases) {
        const auto start = std::chrono::steady_clock::now();
        const PyStatus r = continuous_on_interval(e, "x", bounds.first, bounds.second);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // No verdict is expected of these cases; a failure only has to carry a message.
        if (!r.ok()) { EXPECT_FALSE(r.error().message.empty()); }
        if (seconds > slowest) {
            slowest = seconds;
            slowest_text = expr_str(e);
        }
    }
    std::printf("slowest continuity case: %.3f s for %s\n", slowest, slowest_text.c_str());
    EXPECT_LT(slowest, 20.0) << slowest_text;
}

}  // namespace
}  // namespace ze
