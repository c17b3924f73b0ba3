/*
 * Checks how powers, logarithms, exponentials and other functions act on quantities known only by
 * their behaviour for large x. Such a quantity is a series in powers of 1/x, or just exponentially
 * small, exponentially large with a sign, or oscillating. Each result, including a refusal with
 * its reason, is turned into one line of text and compared with the expected line. A separate test
 * replaces a symbol in expression trees and compares the trees themselves, not their text.
 */
#include <gtest/gtest.h>

#include <string>

#include "symcalc/series_functions.h"
#include "series_support.h"

namespace ze {
namespace {

using namespace exprtest;
using namespace seriestest;
using R = NotModelledReason;

// Wraps a bare series in the outcome type that series_pow, series_log, series_exp and series_func
// are given here; series_at_point takes the bare series instead.
SeriesOutcome S(AsymptoticSeries s) { return SeriesOutcome::of(std::move(s)); }

// The worked edge cases, one row each.
TEST(SeriesFunctions, EdgeCases) {
    // Exponents count powers of 1/x, so x itself has exponent -1 and 1/x has exponent 1.
    const SeriesOutcome x = S(ser({{q(-1), num(1)}}));
    // The sign tells growth towards plus from growth towards minus infinity. It decides results:
    // the cube of Large(-1) keeps the sign, the square turns it to +1, and the square root is
    // refused.
    const SeriesOutcome up = SeriesOutcome::large(1), down = SeriesOutcome::large(-1);
    // Small acts as 0 inside exp and cos, which both give exactly 1, but a negative power of it is
    // refused. Osc passes through exp and Abs unchanged, while powers, log and sin of it are
    // refused.
    const SeriesOutcome small = SeriesOutcome::small(), osc = SeriesOutcome::oscillating();
    struct Row {
        const char* what;
        // Holds finished text, so a refused call is just another string and does not keep the
        // other rows from being checked.
        std::string got;
        std::string expected;
    };
    // A "k=" marks a cut-off series, with terms from that order on unknown; without it the series
    // is exact. A power scales the order of a bare remainder: order 2 to the 3/2 gives k=3. For
    // sqrt(x) the cut lies 8 above the leading exponent, -1/2 + 8 = 15/2. atan(x) follows from
    // pi/2 - atan(1/x), hence -1, 1/3, -1/5 and 1/7 at the odd exponents. Abs looks at the leading
    // coefficient: -2 + 1/x is negative for large x, so it is negated to 2 - 1/x.
    const Row rows[] = {
        {"sqrt(x)", show(series_pow(x, q(1, 2))), "{-1/2: 1} k=15/2"},
        {"Large(-1)**3", show(series_pow(down, q(3))), "Large(-1)"},
        {"Large(-1)**2", show(series_pow(down, q(2))), "Large(+1)"},
        {"Large(-1)**(1/2)", show(series_pow(down, q(1, 2))), nm(R::FractionalPowerLargeNegative)},
        {"Large(+1)**(1/2)", show(series_pow(up, q(1, 2))), "Large(+1)"},
        {"Large(-1)**-1", show(series_pow(down, q(-1))), "Small"},
        {"Small**2", show(series_pow(small, q(2))), "Small"},
        {"Small**-1", show(series_pow(small, q(-1))), nm(R::NegativePowerSmall)},
        {"Osc**2", show(series_pow(osc, q(2))), nm(R::PowerOscillating)},
        {"remainder**-1", show(series_pow(S(ser({}, q(1))), q(-1))), nm(R::NegativePowerVanishing)},
        {"remainder**(3/2)", show(series_pow(S(ser({}, q(2))), q(3, 2))), "{} k=3"},
        {"zero**2 stays exactly zero", show(series_pow(S(ser({})), q(2))), "{}"},
        {"(-1 + 1/x)**(1/2)", show(series_pow(S(ser({{q(0), num(-1)}, {q(1), num(1)}})), q(1, 2))),
         nm(R::FractionalPowerNegative)},
        {"(-1 + 1/x)**2", show(series_pow(S(ser({{q(0), num(-1)}, {q(1), num(1)}})), q(2))), "{0: 1, 1: -2, 2: 1} k=8"},
        {"(log(1/2) + 1/x)**(1/2)", show(series_pow(S(ser({{q(0), fn(FuncKind::Log, frac(1, 2))}, {q(1), num(1)}})), q(1, 2))),
         nm(R::FractionalPowerNegative)},
        {"(a + 1/x)**(1/2)", show(series_pow(S(ser({{q(0), sym("a")}, {q(1), num(1)}})), q(1, 2))), nm(R::SignUndecidable)},
        {"log(x)", show(series_log(x)), nm(R::LogPowerOfT)},
        {"log(2 + 1/x)", show(series_log(S(ser({{q(0), num(2)}, {q(1), num(1)}})))),
         "{0: log(2), 1: 1/2, 2: -1/8, 3: 1/24, 4: -1/64, 5: 1/160, 6: -1/384, 7: 1/896, 8: -1/2048} k=9"},
        {"log(-2 + 1/x)", show(series_log(S(ser({{q(0), num(-2)}, {q(1), num(1)}})))), nm(R::LogNonPositive)},
        {"log(Large(+1))", show(series_log(up)), nm(R::LogLarge)},
        {"log(Large(-1))", show(series_log(down)), nm(R::LogThisValue)},
        {"log(Small)", show(series_log(small)), nm(R::LogThisValue)},
        {"log(Osc)", show(series_log(osc)), nm(R::LogThisValue)},
        {"log(remainder)", show(series_log(S(ser({}, q(1))))), nm(R::SplitCancels)},
        {"exp(-3x)", show(series_exp(S(ser({{q(-1), num(-3)}})))), "Small"},
        {"exp(3x + 5)", show(series_exp(S(ser({{q(-1), num(3)}, {q(0), num(5)}})))), "Large(+1)"},
        {"exp(1/x)", show(series_exp(S(ser({{q(1), num(1)}})))),
         "{0: 1, 1: 1, 2: 1/2, 3: 1/6, 4: 1/24, 5: 1/120, 6: 1/720, 7: 1/5040} k=8"},
        {"exp(2 + 1/x)", show(series_exp(S(ser({{q(0), num(2)}, {q(1), num(1)}})))).substr(0, 36), "{0: exp(2), 1: exp(2), 2: exp(2)/2, "},
        {"exp(Small)", show(series_exp(small)), "{0: 1}"},
        {"exp(Large(+1))", show(series_exp(up)), nm(R::ExpLarge)},
        {"exp(Large(-1))", show(series_exp(down)), "Small"},
        {"exp(Osc)", show(series_exp(osc)), "Osc"},
        {"exp(remainder of order 0)", show(series_exp(S(ser({}, q(0))))), nm(R::ExpNonPositiveOrder)},
        {"exp(remainder of order 2)", show(series_exp(S(ser({}, q(2))))), "{0: 1} k=2"},
        {"sin(x)", show(series_func(FuncKind::Sin, x)), "Osc"},
        {"cos(Large)", show(series_func(FuncKind::Cos, up)), "Osc"},
        {"tan(x)", show(series_func(FuncKind::Tan, x)), nm(R::FunctionGrowing)},
        {"asin(Large)", show(series_func(FuncKind::Asin, down)), nm(R::FunctionLarge)},
        {"atan(x)", show(series_func(FuncKind::Atan, x)), "{0: pi/2, 1: -1, 3: 1/3, 5: -1/5, 7: 1/7} k=9"},
        {"atan(-x)", show(series_func(FuncKind::Atan, S(ser({{q(-1), num(-1)}})))).substr(0, 17), "{0: -pi/2, 1: 1, "},
        {"atan(Large(-1))", show(series_func(FuncKind::Atan, down)), "{0: -pi/2}"},
        {"sinh(-x)", show(series_func(FuncKind::Sinh, S(ser({{q(-1), num(-1)}})))), "Large(-1)"},
        {"cosh(Large(-1))", show(series_func(FuncKind::Cosh, down)), "Large(+1)"},
        {"tanh(Large(-1))", show(series_func(FuncKind::Tanh, down)), "{0: -1}"},
        {"tanh(x)", show(series_func(FuncKind::Tanh, x)), "{0: 1}"},
        {"Abs(-x)", show(series_func(FuncKind::Abs, S(ser({{q(-1), num(-1)}})))), "{-1: 1}"},
        {"Abs(Large(-1))", show(series_func(FuncKind::Abs, down)), "Large(+1)"},
        {"Abs(Osc)", show(series_func(FuncKind::Abs, osc)), "Osc"},
        {"sin(Osc)", show(series_func(FuncKind::Sin, osc)), nm(R::FunctionOscillating)},
        {"Abs(zero)", show(series_func(FuncKind::Abs, S(ser({})))), nm(R::AbsVanishing)},
        {"Abs(-2 + 1/x)", show(series_func(FuncKind::Abs, S(ser({{q(0), num(-2)}, {q(1), num(1)}})))), "{0: 2, 1: -1}"},
        {"sin(remainder of order 0)", show(series_func(FuncKind::Sin, S(ser({}, q(0))))), nm(R::ArgumentNonPositiveOrder)},
        {"cos(Small) is cos(0)", show(series_func(FuncKind::Cos, small)), "{0: 1}"},
        {"sin(1/x)", show(series_func(FuncKind::Sin, S(ser({{q(1), num(1)}})))),
         "{1: 1, 3: -1/6, 5: 1/120, 7: -1/5040} k=9"},
        {"log(0) is not analytic", show(Modelled<int>(series_at_point(FuncKind::Log, num(0), ser({})).failure())),
         nm(R::NotAnalytic)},
        {"cot at 0 is not analytic", show(series_func(FuncKind::Cot, S(ser({{q(1), num(1)}})))), nm(R::NotAnalytic)},
        {"tan at pi/2 is not analytic", show(series_func(FuncKind::Tan, S(ser({{q(0), expr_mul2(frac(1, 2), Expr::pi())}})))),
         nm(R::NotAnalytic)},
        {"asin at 1 is not analytic", show(series_func(FuncKind::Asin, S(ser({{q(0), num(1)}})))), nm(R::NotAnalytic)},
        {"sin at pi/6 is exact", show(series_func(FuncKind::Sin, S(ser({{q(0), expr_mul2(frac(1, 6), Expr::pi())}})))),
         "{0: 1/2}"},
    };
    // The calls have all run by now, while the table was being filled; this loop only compares
    // strings and names the row that differs.
    for (const Row& r : rows) EXPECT_EQ(r.got, r.expected) << r.what;
}

// Replacement also simplifies: x**2 + x at 3 must come out as the number 12, not as a sum still to
// be worked out.
TEST(SeriesFunctions, ReplaceSymbol) {
    const Expr x = sym("x"), y = sym("y");
    struct Row {
        Expr e;
        Expr replacement;
        Expr expected;
    };
    // The rows cover a symbol in a base, in an exponent, in a function argument and beside other
    // symbols, which must stay. Putting 0 into x**-1 gives complex infinity as a value.
    const Row rows[] = {
        {add(pw(x, num(2)), x), num(3), num(12)},
        {fn(FuncKind::Sin, x), num(0), num(0)},
        {add(x, y), num(1), add(y, num(1))},
        {mul(sym("x1"), x), y, mul(sym("x1"), y)},  // names compare whole, not by prefix
        {pw(num(2), x), frac(1, 2), pw(num(2), frac(1, 2))},
        {pw(x, num(-1)), num(0), Expr::complex_infinity()},
    };
    for (const Row& r : rows) {
        const Expr got = expr_replace_symbol(r.e, "x", r.replacement);
        // Trees are compared rather than display text, and both the input and the result are
        // printed as trees on a mismatch, so a difference in structure can be seen.
        EXPECT_TRUE(expr_eq(got, r.expected)) << tree(r.e) << " gave " << tree(got);
    }
}

}  // namespace
}  // namespace ze
