/*
 * Checks truncated series arithmetic and the rules for combining limiting behaviours, mostly by
 * rendering results as text and comparing them with tables. A series maps exponents of a small
 * quantity to coefficients, where exponent -1 stands for x and 1 for 1/x. A trailing k= in the
 * text is the order from which terms are unknown, and a series without it is exact. Coefficient
 * rules feed composition, which builds on the product, and outcomes wrap a series or a coarser
 * behaviour such as Large. An operation that cannot decide gives a reason, rendered into the same
 * text so that refusals and values share one table.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "symcalc/asymptotic.h"
#include "series_support.h"

namespace ze {
namespace {

using namespace exprtest;
using namespace seriestest;
using R = NotModelledReason;

TEST(Asymptotic, ReasonTextsAreDistinctAndDisplayQuoted) {
    std::set<std::string> seen;
    // The loop casts each index to a reason, so the count must cover the whole enum for a new text
    // to be checked.
    for (int i = 0; i < kNotModelledReasonCount; ++i) {
        const std::string t(not_modelled_text(static_cast<R>(i)));
        EXPECT_FALSE(t.empty());
        EXPECT_TRUE(seen.insert(t).second) << t;
        // display() puts the text between double quotes, so a quote inside it would end the quoted
        // part early.
        EXPECT_EQ(t.find('"'), std::string::npos);
    }
    EXPECT_EQ(NotModelled{R::LogThisValue}.display(), "NotModelled(\"a logarithm of this value\")");
    EXPECT_EQ(not_modelled_text(R::CoefficientNotNumber), "a coefficient is not a number");
    EXPECT_EQ(not_modelled_text(R::LimitCancels), "the leading term cancels beyond the kept order");
}

TEST(Asymptotic, CoefficientRules) {
    struct Row {
        CoefficientRule rule;
        uint32_t n;
        Expr expected;
    };
    // Each rule gives the coefficient of u^n. The binomial rule for 1/2 at n = 2 is (1/2)(-1/2)/2
    // = -1/8, and for the whole power 3 it reaches a zero factor at n = 4. The logarithm has no
    // constant term, and a Taylor list reads as 0 past its end.
    const Row rows[] = {
        {alternating_coefficient(), 0, num(1)},
        {alternating_coefficient(), 3, num(-1)},
        {exp_coefficient(), 0, num(1)},
        {exp_coefficient(), 5, frac(1, 120)},
        {log_coefficient(), 0, num(0)},
        {log_coefficient(), 1, num(1)},
        {log_coefficient(), 4, frac(-1, 4)},
        {binomial_coefficient(q(1, 2)), 0, num(1)},
        {binomial_coefficient(q(1, 2)), 2, frac(-1, 8)},
        {binomial_coefficient(q(3)), 3, num(1)},
        {binomial_coefficient(q(3)), 4, num(0)},
        {taylor_coefficient({num(7), sym("a")}), 1, sym("a")},
        {taylor_coefficient({num(7), sym("a")}), 2, num(0)},
    };
    for (const Row& r : rows) EXPECT_TRUE(expr_eq(r.rule.at(r.n), r.expected)) << tree(r.rule.at(r.n)) << " n=" << r.n;
}

// The worked edge cases of the arithmetic, one row each.
TEST(Asymptotic, ArithmeticEdgeCases) {
    // Here x serves as a coefficient, not as the variable of expansion: negation turns it into -x
    // without having to decide its sign.
    const Expr x = sym("x");
    struct Row {
        const char* what;
        std::string got;
        std::string expected;
    };
    // Products of nonzero exact series are cut 8 orders past their leading exponent, so x * x
    // starts at -2 and is known to 6. A remainder has no coefficients but does have an order, and
    // multiplying it by 3x shifts order 2 by -1 to 1. Composition needs a u that vanishes, since a
    // constant term would keep higher powers from rising in order. In the last rows exp(1000) -
    // exp(1001) is infinity minus infinity in doubles, hence NaN, and exp(-69) is about 1e-30, too
    // small to be told from 0.
    const Row rows[] = {
        {"x + (-x) is exactly zero", show(series_add(ser({{q(-1), num(1)}}), ser({{q(-1), num(-1)}}))), "{}"},
        {"x * x keeps order 6", show(series_mul(ser({{q(-1), num(1)}}), ser({{q(-1), num(1)}}))), "{-2: 1} k=6"},
        {"zero * x is known to order 0", show(series_mul(ser({}), ser({{q(-1), num(1)}}))), "{} k=0"},
        {"x * zero likewise", show(series_mul(ser({{q(-1), num(1)}}), ser({}))), "{} k=0"},
        {"remainder * remainder adds orders", show(series_mul(ser({}, q(2)), ser({}, q(3)))), "{} k=5"},
        {"remainder * series adds the leading exponent", show(series_mul(ser({}, q(2)), ser({{q(-1), num(3)}}))),
         "{} k=1"},
        {"exp composition: 1/n! to exponent 8, order 9", show(series_compose(exp_coefficient(), ser({{q(1), num(1)}}))),
         "{0: 1, 1: 1, 2: 1/2, 3: 1/6, 4: 1/24, 5: 1/120, 6: 1/720, 7: 1/5040, 8: 1/40320} k=9"},
        {"composition with an exactly zero u is exact", show(series_compose(exp_coefficient(), ser({}))), "{0: 1}"},
        {"composition with a remainder keeps it", show(series_compose(log_coefficient(), ser({}, q(3)))), "{} k=3"},
        {"composition with a constant term fails", show(series_compose(exp_coefficient(), ser({{q(0), num(1)}}))),
         nm(R::ComposeNotVanishing)},
        {"split {-2: 3, -1: 6}", [&] {
             // Splitting factors out the leading term: 3 eps^-2 + 6 eps^-1 = 3 eps^-2 (1 + 2 eps),
             // which leaves u with the single entry {1: 2}.
             const Modelled<LeadingSplit> sp = split_leading(ser({{q(-2), num(3)}, {q(-1), num(6)}}));
             return rat_str(sp.value().k0) + " " + expr_str(sp.value().c0) + " " + show(sp.value().u);
         }(),
         "-2 3 {1: 2}"},
        {"split of no coefficients", [&] { return show(Modelled<int>(split_leading(ser({}, q(1))).failure())); }(),
         nm(R::SplitCancels)},
        {"1/(x + 1)", show(series_recip(ser({{q(-1), num(1)}, {q(0), num(1)}}))),
         "{1: 1, 2: -1, 3: 1, 4: -1, 5: 1, 6: -1, 7: 1, 8: -1} k=9"},
        {"1/x exactly", show(series_recip(ser({{q(-1), num(1)}}))), "{1: 1} k=9"},
        {"negation keeps order", show(series_neg(ser({{q(0), x}}, q(2)))), "{0: -x} k=2"},
        {"entries at the kept order drop", show(series_normalise(ser({{q(0), num(1)}, {q(2), num(5)}}, q(2)))),
         "{0: 1} k=2"},
        {"symbolic coefficient exactly 0.0", show(series_normalise(ser({{q(0), expr_sum({fn(FuncKind::Sin, num(1)), expr_neg(fn(FuncKind::Sin, num(1)))})},
                                                                        {q(1), expr_mul2(fn(FuncKind::Sin, num(2)), num(0))}}))),
         "{}"},
        {"coefficient log(1/2)+log(2) is 0.0", show(series_normalise(ser({{q(0), expr_sum({fn(FuncKind::Log, frac(1, 2)), fn(FuncKind::Log, num(2))})}}))),
         nm(R::CoefficientUndecidable)},
        {"coefficient with another symbol", show(series_normalise(ser({{q(0), sym("a")}}))), nm(R::CoefficientUndecidable)},
        {"coefficient that evaluates to NaN", show(series_normalise(ser({{q(0), expr_sum({fn(FuncKind::Exp, num(1000)), expr_neg(fn(FuncKind::Exp, num(1001)))})}}))),
         nm(R::CoefficientNotNumber)},
        {"coefficient 1e-30 is undecidable", show(series_normalise(ser({{q(0), fn(FuncKind::Exp, num(-69))}}))),
         nm(R::CoefficientUndecidable)},
    };
    for (const Row& r : rows) EXPECT_EQ(r.got, r.expected) << r.what;
}

TEST(Asymptotic, CompositionTermCounts) {
    // u = eps^(1/2): N = 16, powers to u^17; the first power's product
    // keeps order 1/2 + 8, below the composition's own (1/2)*18 = 9.
    const Modelled<AsymptoticSeries> half = series_compose(exp_coefficient(), ser({{q(1, 2), num(1)}}));
    ASSERT_TRUE(half.ok());
    // The power u^17 has exponent 17/2, which is the kept order itself, so it drops out and 17 of
    // the 18 powers from u^0 to u^17 remain.
    EXPECT_EQ(half.value().coefficients.size(), 17u);  // exponents 0, 1/2, ..., 8
    EXPECT_EQ(rat_str(*half.value().kept_order), "17/2");
    // u = eps^(1/100): N is clamped to 64, so 66 terms and order 66/100.
    const Modelled<AsymptoticSeries> tiny = series_compose(exp_coefficient(), ser({{q(1, 100), num(1)}}));
    ASSERT_TRUE(tiny.ok());
    EXPECT_EQ(tiny.value().coefficients.size(), 66u);
    // Here the composition's own bound decides: 66/100, reduced to 33/50, is far below the 1/100 +
    // 8 of the first product.
    EXPECT_EQ(rat_str(*tiny.value().kept_order), "33/50");
}

TEST(Asymptotic, CoefficientSign) {
    struct Row {
        Expr c;
        std::string expected;
    };
    // A sign comes from the numeric value where it is clear, as with log(1/2) at about -0.69. A
    // free symbol has no value, exp(-80) is too close to 0, and the difference of overflowing
    // exponentials is not a number, so these three are refused rather than guessed.
    const Row rows[] = {
        {frac(-3, 7), "-1"},
        {num(0), "0"},
        {Expr::pi(), "1"},
        {fn(FuncKind::Log, frac(1, 2)), "-1"},
        {sym("a"), nm(R::SignUndecidable)},
        {fn(FuncKind::Exp, num(-80)), nm(R::SignUndecidable)},
        {expr_sum({fn(FuncKind::Exp, num(1000)), expr_neg(fn(FuncKind::Exp, num(1001)))}), nm(R::SignUndecidable)},
    };
    for (const Row& r : rows) {
        const Modelled<int> s = coefficient_sign(r.c);
        // The reason is read only when there is no value, and both become text so that one column
        // can expect either.
        EXPECT_EQ(s.ok() ? std::to_string(s.value()) : s.not_modelled().display(), r.expected) << tree(r.c);
    }
}

TEST(Asymptotic, OutcomeTables) {
    const SeriesOutcome s_x = SeriesOutcome::of(ser({{q(-1), num(1)}}));
    const SeriesOutcome s_one = SeriesOutcome::of(ser({{q(0), num(1)}}));
    const SeriesOutcome s_inv = SeriesOutcome::of(ser({{q(1), num(1)}}));
    const SeriesOutcome s_neg2 = SeriesOutcome::of(ser({{q(0), num(-2)}}));
    // These two both lack coefficients but differ in meaning: the first is exactly zero, the
    // second is an unknown remainder from order 2 on. Large times the first is zero, while Large
    // times the second is refused because the product could go either way.
    const SeriesOutcome zero = SeriesOutcome::of(ser({}));
    const SeriesOutcome rem = SeriesOutcome::of(ser({}, q(2)));
    const SeriesOutcome small = SeriesOutcome::small(), osc = SeriesOutcome::oscillating();
    const SeriesOutcome up = SeriesOutcome::large(1), down = SeriesOutcome::large(-1);
    struct Row {
        const char* what;
        std::string got;
        std::string expected;
    };
    // Many pairs appear in both orders, so a case handled for only one operand order shows up. A
    // growing series absorbs an oscillation, but a constant does not: Osc + x is x and Osc + 1 is
    // Osc. Osc * 1/x keeps only a bound, a remainder of order 1. The sign of Large follows the
    // other factor, so Large(-1) * -2 is Large(+1), and an undecidable factor such as a makes the
    // product undecidable too.
    const Row rows[] = {
        {"Large(+1) + Large(-1)", show(outcome_add(up, down)), nm(R::LargeOppositeSigns)},
        {"Large(+1) + Large(+1)", show(outcome_add(up, up)), "Large(+1)"},
        {"Osc + x", show(outcome_add(osc, s_x)), "{-1: 1}"},
        {"Osc + 1", show(outcome_add(osc, s_one)), "Osc"},
        {"x + Osc", show(outcome_add(s_x, osc)), "{-1: 1}"},
        {"1 + Osc", show(outcome_add(s_one, osc)), "Osc"},
        {"zero + Small", show(outcome_add(zero, small)), "Small"},
        {"Small + zero", show(outcome_add(small, zero)), "Small"},
        {"remainder + Small stays", show(outcome_add(rem, small)), "{} k=2"},
        {"Small + remainder stays", show(outcome_add(small, rem)), "{} k=2"},
        {"Small + Osc", show(outcome_add(small, osc)), "Osc"},
        {"1 + Large(-1)", show(outcome_add(s_one, down)), "Large(-1)"},
        {"Large(-1) + Osc", show(outcome_add(down, osc)), "Large(-1)"},
        {"Osc * 1/x", show(outcome_mul(osc, s_inv)), "{} k=1"},
        {"1/x * Osc", show(outcome_mul(s_inv, osc)), "{} k=1"},
        {"Osc * zero", show(outcome_mul(osc, zero)), "{}"},
        {"Osc * remainder", show(outcome_mul(osc, rem)), "Osc"},
        {"Osc * x", show(outcome_mul(osc, s_x)), "Osc"},
        {"Large(-1) * -2", show(outcome_mul(down, s_neg2)), "Large(+1)"},
        {"Large(-1) * Large(-1)", show(outcome_mul(down, down)), "Large(+1)"},
        {"Large * Small", show(outcome_mul(up, small)), nm(R::LargeTimesSmall)},
        {"Small * Large", show(outcome_mul(small, up)), nm(R::LargeTimesSmall)},
        {"Large * remainder", show(outcome_mul(up, rem)), nm(R::LargeTimesVanishing)},
        {"Large * zero", show(outcome_mul(up, zero)), "{}"},
        {"Large * a", show(outcome_mul(up, SeriesOutcome::of(ser({{q(0), sym("a")}})))), nm(R::SignUndecidable)},
        {"Large * Osc", show(outcome_mul(up, osc)), "Osc"},
        {"Small * x", show(outcome_mul(small, s_x)), "Small"},
        {"Small * zero", show(outcome_mul(small, zero)), "{}"},
        {"Small * Osc", show(outcome_mul(small, osc)), "Small"},
        {"x * x", show(outcome_mul(s_x, s_x)), "{-2: 1} k=6"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.got, r.expected) << r.what;
}

TEST(Asymptotic, ProductsChargeTheWorkBudget) {
    WorkBudget& b = work_budget();
    // The budget is reached by reference and shared with the series code, so the copy keeps its
    // steps and limit for restoring afterwards.
    const WorkBudget saved = b;
    // The limit is set relative to the steps already spent, so three more are allowed whatever ran
    // before. Composing exp to order 9 needs more than that.
    b.limit = b.steps + 3;
    const Modelled<AsymptoticSeries> r = series_compose(exp_coefficient(), ser({{q(1), num(1)}}));
    // Running out of work is an error with a message, a state apart from the NotModelled reasons.
    ASSERT_TRUE(r.is_error());
    EXPECT_EQ(r.error().message, "work limit");
    b = saved;
}

}  // namespace
}  // namespace ze
