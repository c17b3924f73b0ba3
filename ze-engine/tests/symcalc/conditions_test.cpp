#include "symcalc/conditions.h"

#include <gtest/gtest.h>

#include <string>

#include "sym/poly_text.h"
#include "sym/realroots.h"
#include "prefix_expr.h"

namespace ze {
namespace {

using testing_support::prefix_expr;

using symtest::q;

bool holds(ConditionKind kind, const std::string& u, const std::string& lo, const std::string& hi) {
    const PyResultOf<bool> r = condition_holds_on(DomainCondition{kind, prefix_expr(u)}, "x", q(lo), q(hi));
    EXPECT_TRUE(r.ok()) << u;
    return r.ok() && r.value();
}

TEST(ConditionHoldsOn, EdgeCases) {
    using K = ConditionKind;
    struct Case {
        K kind;
        std::string u, lo, hi;
        bool want;
    };
    const Case cases[] = {
        {K::NonZero, "x", "-1", "1", false},
        {K::NonZero, "x", "0", "1", false},  // a root at an end
        {K::NonZero, "x", "1", "2", true},
        {K::NonNegative, "x", "0", "1", true},
        {K::Positive, "x", "0", "1", false},
        {K::NonNegative, "(+ (^ x 2) -1)", "-2", "2", false},
        {K::NonNegative, "(^ (+ x -1) 2)", "0", "2", true},
        {K::WithinUnit, "(* 1/2 x)", "-2", "2", true},
        {K::WithinUnit, "x", "-2", "2", false},
        {K::NonZero, "(cos x)", "0", "1", true},  // sampled
        {K::NonZero, "(cos x)", "0", "2", false},  // a sign change between samples
        {K::NonZero, "(^ (sin x) 2)", "-1", "1", false},  // the sample at 0 is exactly 0
        {K::Positive, "(* y x)", "0", "1", false},  // y cannot be evaluated
        {K::NonNegative, "0", "0", "1", true},
        {K::NonZero, "0", "0", "1", false},
        {K::Positive, "0", "0", "1", false},
        // Roots beside a root found at a midpoint of the isolation.
        {K::NonZero, "(+ (^ x 2) (* -1/1000 x))", "1/2000", "1", false},
        {K::NonZero, "(+ (^ x 2) (* -1/1000 x))", "1/500", "1", true},
        // A touch of zero inside the interval (a double root, no sign change).
        {K::NonZero, "(^ (+ x -1/3) 2)", "0", "1", false},
        {K::NonNegative, "(^ (+ x -1/3) 2)", "0", "1", true},
        // A zero between samples that only the golden-section search finds.
        {K::NonZero, "(^ (sin (+ x -1/3)) 2)", "0", "1", false},
        // sin(x)/x with x^2 + 1 from the denominator: no root anywhere.
        {K::NonZero, "(+ 1 (^ x 2) (sin x))", "-3", "3", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(holds(c.kind, c.u, c.lo, c.hi), c.want)
            << c.u << " kind " << static_cast<int>(c.kind) << " on [" << c.lo << ", " << c.hi << "]";
}

// Past the isolation caps a polynomial is sampled like any other function.
TEST(ConditionHoldsOn, SamplesPolynomialsPastTheCaps) {
    const std::string big = "(^ x " + std::to_string(kMaxIsolationDegree + 8) + ")";
    EXPECT_TRUE(holds(ConditionKind::NonZero, "(+ 1 " + big + ")", "0", "1"));
    EXPECT_FALSE(holds(ConditionKind::NonZero, "(+ -1/2 " + big + ")", "0", "1"));
    EXPECT_FALSE(holds(ConditionKind::Positive, "(+ -1/2 " + big + ")", "0", "1"));
    EXPECT_TRUE(holds(ConditionKind::NonNegative, "(+ 1/2 (* -1 " + big + "))", "0", "1/2"));
}

TEST(ConditionHoldsOn, StopsAtTheWorkLimit) {
    for (const char* u : {"(+ (^ x 3) (* -2 x))", "(cos x)"}) {
        WorkBudget& b = work_budget();
        const WorkBudget saved = b;
        b.limit = b.steps + 3;
        const PyResultOf<bool> r =
            condition_holds_on(DomainCondition{ConditionKind::NonZero, prefix_expr(u)}, "x", q("0"), q("2"));
        b = saved;
        ASSERT_FALSE(r.ok()) << u;
        EXPECT_EQ(r.error(), unsupported("work limit"));
    }
}

}  // namespace
}  // namespace ze
