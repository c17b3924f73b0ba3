/*
 * These tests take limits as x grows without bound and compare them, as display text or as exact
 * constants, with worked rows and with stored sympy results. An outcome is a limit, a refusal with
 * a reason, or an error, and show_limit turns each into one string. Two tests lower or exhaust the
 * shared work budget and check who is told about it, so its state has to be as before when they
 * finish. The last two time large random expressions and only require them to end.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mp/eval.h"
#include "mp/precision.h"
#include "symbolic/exprbuild.h"
#include "symbolic/exprdisplay.h"
#include "symcalc/limits.h"
#include "symcalc/series_functions.h"
#include "limits_fuzz.h"
#include "series_support.h"

namespace ze {
namespace {

using namespace exprtest;
using namespace seriestest;
using R = NotModelledReason;

// The refusal and error states are tested first because value() is meant for a result that has
// one. Infinite carries no sign in this text, so x and -x both read "Infinite".
std::string show_limit(const Modelled<LimitValue>& m) {
    if (m.is_not_modelled()) return m.not_modelled().display();
    if (m.is_error()) return m.error().diagnostic();
    switch (m.value().kind) {
        case LimitValue::Kind::Finite: return "Finite " + expr_str(m.value().value);
        case LimitValue::Kind::Infinite: return "Infinite";
        case LimitValue::Kind::Oscillating: return "Oscillating";
    }
    return "?";
}

std::string lim(const Expr& e) { return show_limit(limit_at_infinity(e, "x")); }

// The worked edge cases of limits at infinity, and the cases that pin the
// oscillation envelope.
TEST(Limits, EdgeCases) {
    const Expr x = sym("x"), inv = pw(x, num(-1));
    const Expr root = expr_sqrt(add(pw(x, num(2)), num(1)));
    struct Row {
        const char* what;
        Expr e;
        std::string expected;
    };
    // Some rows turn on which term wins. x + x*sin(x) is x*(1 + sin(x)), which keeps returning to
    // zero and so oscillates, while in x**2 + x*sin(x) the square outgrows the swing. In the x**10
    // row the bracket removes the root's expansion through x^-5. What is left starts at
    // -5/128*x^-7, so the product really grows like x^3, and the expected answer is a refusal, not
    // a false zero.
    const Row rows[] = {
        {"x", x, "Infinite"},
        {"-x", expr_neg(x), "Infinite"},
        {"1/x", inv, "Finite 0"},
        {"sin(x)", fn(FuncKind::Sin, x), "Oscillating"},
        {"sin(x)/x", mul(fn(FuncKind::Sin, x), inv), "Finite 0"},
        {"exp(-x)", fn(FuncKind::Exp, expr_neg(x)), "Finite 0"},
        {"x*exp(-x)", mul(x, fn(FuncKind::Exp, expr_neg(x))), "Finite 0"},
        {"exp(x)", fn(FuncKind::Exp, x), "Infinite"},
        {"exp(x) - exp(2x)", sub(fn(FuncKind::Exp, x), fn(FuncKind::Exp, mul(num(2), x))), nm(R::LargeOppositeSigns)},
        {"log(x)", fn(FuncKind::Log, x), nm(R::LogPowerOfT)},
        {"tan(x)", fn(FuncKind::Tan, x), nm(R::FunctionGrowing)},
        {"sqrt(x^2+1) - x", sub(root, x), "Finite 0"},
        {"x*(sqrt(x^2+1) - x)", mul(x, sub(root, x)), "Finite 1/2"},
        {"(1 + 1/x)**x", pw(add(num(1), inv), x), "Finite E"},
        {"2**x", pw(num(2), x), "Infinite"},
        {"(1/2)**x", pw(frac(1, 2), x), "Finite 0"},
        {"x**x", pw(x, x), nm(R::LogPowerOfT)},
        {"atan(x)", fn(FuncKind::Atan, x), "Finite pi/2"},
        {"3", num(3), "Finite 3"},
        {"pi", Expr::pi(), "Finite pi"},
        {"0", num(0), "Finite 0"},
        {"a*x", mul(sym("a"), x), nm(R::CoefficientUndecidable)},
        {"zoo stays a constant", Expr::complex_infinity(), "Finite zoo"},
        {"nan stays a constant", mul(x, fn(FuncKind::Sin, Expr::complex_infinity())), "Finite nan"},
        {"zoo beside x (a raw sum)", Expr::raw_add({x, Expr::complex_infinity()}), nm(R::CoefficientUndecidable)},
        {"1/x + pi - pi leaves 0.0 (raw)", Expr::raw_add({inv, fn(FuncKind::Sin, Expr::pi())}), "Finite 0"},
        {"sqrt(x^2+1) - x - 1/(2x) is known past 1/x", sub(sub(root, x), mul(frac(1, 2), inv)), "Finite 0"},
        {"x**10*(sqrt(x^2+1) - x - 1/(2x) + 1/(8x^3) - 1/(16x^5)) cancels",
         mul(pw(x, num(10)), expr_sum({root, expr_neg(x), mul(frac(-1, 2), inv), mul(frac(1, 8), pw(x, num(-3))),
                                       mul(frac(-1, 16), pw(x, num(-5)))})),
         nm(R::LimitCancels)},
        {"x**(-1/2) * sin(x)", mul(pw(x, frac(-1, 2)), fn(FuncKind::Sin, x)), "Finite 0"},
        {"x + sin(x)", add(x, fn(FuncKind::Sin, x)), "Infinite"},
        {"cos(x) + 2", add(fn(FuncKind::Cos, x), num(2)), "Oscillating"},
        {"exp(sin(x))", fn(FuncKind::Exp, fn(FuncKind::Sin, x)), "Oscillating"},
        {"exp(-x)*sin(x)", mul(fn(FuncKind::Exp, expr_neg(x)), fn(FuncKind::Sin, x)), "Finite 0"},
        // Oscillation inside a growing envelope does not vanish when a
        // vanishing factor comes later in the product's order.
        {"sin(x)*Abs(x^2+1)*Abs(1/x)", expr_product({fn(FuncKind::Sin, x), fn(FuncKind::Abs, add(pw(x, num(2)), num(1))), fn(FuncKind::Abs, inv)}),
         "Oscillating"},
        {"sin(x)*cosh(x)*exp(-x/2)", expr_product({fn(FuncKind::Sin, x), fn(FuncKind::Cosh, x), fn(FuncKind::Exp, mul(frac(-1, 2), x))}),
         nm(R::LargeTimesSmall)},
        {"exp(x*sin(x))/cosh(x)", mul(fn(FuncKind::Exp, mul(x, fn(FuncKind::Sin, x))), pw(fn(FuncKind::Cosh, x), num(-1))),
         nm(R::LargeTimesSmall)},
        {"exp(x*sin(x) - x) oscillates in [0, 1]", fn(FuncKind::Exp, sub(mul(x, fn(FuncKind::Sin, x)), x)), "Oscillating"},
        {"exp(x) + exp(x)*sin(x)", add(fn(FuncKind::Exp, x), mul(fn(FuncKind::Exp, x), fn(FuncKind::Sin, x))),
         nm(R::LargeOppositeSigns)},
        {"x + x*sin(x)", add(x, mul(x, fn(FuncKind::Sin, x))), "Oscillating"},
        {"x**2 + x*sin(x)", add(pw(x, num(2)), mul(x, fn(FuncKind::Sin, x))), "Infinite"},
        {"x*sin(x)/x**(1/2)", expr_product({x, fn(FuncKind::Sin, x), fn(FuncKind::Abs, pw(x, frac(-1, 2)))}), "Oscillating"},
        {"x**(101/100)/(x**2+1)", mul(pw(x, frac(101, 100)), pw(add(pw(x, num(2)), num(1)), num(-1))), "Finite 0"},
        {"x**(101/100)*exp(-x)", mul(pw(x, frac(101, 100)), fn(FuncKind::Exp, expr_neg(x))), "Finite 0"},
        {"x**(101/100)/x", mul(pw(x, frac(101, 100)), inv), "Infinite"},
    };
    // The tree is printed with the label because the builders may have rearranged what the label
    // says.
    for (const Row& r : rows) EXPECT_EQ(lim(r.e), r.expected) << r.what << ": " << tree(r.e);
}

TEST(Limits, SeriesExpandKeepsTheVariablesExpansion) {
    const Expr x = sym("x");
    // Exponents count powers of 1/x, so x itself is the single term with exponent -1. That is why
    // x^-1 comes out below with exponent 1 and a constant with exponent 0.
    const AsymptoticSeries v = ser({{q(-1), num(1)}});
    EXPECT_EQ(show(series_expand(pw(x, num(-1)), "x", v)), "{1: 1} k=9");
    EXPECT_EQ(show(series_expand(mul(num(3), sym("y")), "x", v)), "{0: 3*y}");  // no x: a constant
    EXPECT_EQ(show(series_expand(Expr::nan(), "x", v)), "{0: nan}");
    EXPECT_EQ(show(series_expand(mul(x, fn(FuncKind::Sin, x)), "x", v)), "Osc");
}

TEST(Limits, CallersWorkLimitPassesUp) {
    WorkBudget& b = work_budget();
    const WorkBudget saved = b;
    // Steps add up over the life of the budget, so the limit is set relative to the count so far,
    // leaving this call five more.
    b.limit = b.steps + 5;
    const Modelled<LimitValue> r = limit_at_infinity(pw(add(num(1), pw(sym("x"), num(-1))), sym("x")), "x");
    ASSERT_TRUE(r.is_error());
    EXPECT_EQ(r.error().message, "work limit");
    // Has to be read before the saved copy is put back, since that overwrites the flag as well.
    EXPECT_TRUE(b.exhausted);
    b = saved;
}

TEST(Limits, OwnWorkCapEndsHugeExpansions) {
    // Exponents 1/13 and 1/17 with symbolic coefficients: every composition
    // runs to 64 powers over hundreds of distinct exponents.
    const Expr x = sym("x");
    // Products of the two small terms have exponents i/13 + j/17 = (17i + 13j)/221, for example
    // 30/221 for one of each. Different small pairs give different sums, so terms seldom merge and
    // the expansion keeps growing.
    const Expr e = pw(expr_sum({num(3), mul(expr_sqrt(num(2)), pw(x, frac(-1, 13))), mul(Expr::pi(), pw(x, frac(-1, 17)))}),
                      frac(1, 3));
    WorkBudget& b = work_budget();
    // Kept to check that the call puts the caller's limit back after working under its own cap.
    const uint64_t limit = b.limit;
    const Modelled<LimitValue> r = limit_at_infinity(e, "x");
    ASSERT_TRUE(r.is_error()) << show_limit(r);
    EXPECT_EQ(r.error().kind, PyErrorKind::Value);
    // A different message from the caller's "work limit" in the test above, so the two causes can
    // be told apart.
    EXPECT_EQ(r.error().message, kLimitTooLarge);
    EXPECT_FALSE(b.exhausted);  // the cap was this call's own, not the caller's
    EXPECT_EQ(b.limit, limit);
    // The cap does not linger: the next limit works.
    EXPECT_EQ(lim(pw(x, num(-1))), "Finite 0");
}

// ---------------------------------------------------------------------------
// The stored fixture: limits from sympy.limit (fixtures/limits_fixture.txt,
// written once by make_limits_fixture.py).

class PrefixReader {
public:
    // Only a view is held, so the text must outlive the reader. The uses below read from strings
    // in the fixture rows, which stay alive throughout.
    explicit PrefixReader(std::string_view text) : t_(text) {}
    // Reads one expression and leaves the position just after it, which lets the recursion share a
    // single index. For "(pow x -1)" the head is pow, two nested reads give x and -1, and build
    // makes the power. The text must be well formed with balanced parentheses.
    Expr read() {
        skip();
        if (t_[i_] == '(') {
            ++i_;
            const std::string head = atom();
            std::vector<Expr> args;
            // Blanks are skipped before each test for the closing parenthesis, so one in front of
            // it does not start another argument.
            for (skip(); t_[i_] != ')'; skip()) args.push_back(read());
            ++i_;
            return build(head, args);
        }
        const std::string a = atom();
        // The two constants must be matched before the letter test below, which would turn them
        // into symbols.
        if (a == "pi") return Expr::pi();
        if (a == "E") return Expr::e();
        // The cast is needed because isalpha is undefined for negative char values. A number such
        // as -3 starts with a sign, so it falls through to the parsing below.
        if (std::isalpha(static_cast<unsigned char>(a[0]))) return Expr::symbol(a);
        const std::size_t slash = a.find('/');
        if (slash == std::string::npos) return Expr::number(Rational(BigInt(a)));
        // "-1/2" is split at the slash into -1 and 2, so the sign stays with the numerator.
        return Expr::number(make_rational(BigInt(a.substr(0, slash)), BigInt(a.substr(slash + 1))));
    }

private:
    // Goes through the same builders as the rest of the tests, so a parsed expression can be
    // compared structurally with a computed one. The argument count is taken on trust: pow needs
    // two and a function one.
    static Expr build(const std::string& head, const std::vector<Expr>& args) {
        if (head == "add") return expr_sum(args);
        if (head == "mul") return expr_product(args);
        if (head == "pow") return expr_pow(args[0], args[1]);
        for (int k = 0; k < kFuncKindCount; ++k)
            if (head == func_kind_name(static_cast<FuncKind>(k))) return expr_func(static_cast<FuncKind>(k), args[0]);
        // Records a failure without leaving the function, so a value still has to be returned.
        ADD_FAILURE() << "unknown head " << head;
        return Expr::nan();
    }
    void skip() {
        while (i_ < t_.size() && t_[i_] == ' ') ++i_;
    }
    // Stops at a blank or either parenthesis without consuming it, so the caller still sees the
    // ")" that ends a list.
    std::string atom() {
        const std::size_t start = i_;
        while (i_ < t_.size() && t_[i_] != ' ' && t_[i_] != '(' && t_[i_] != ')') ++i_;
        return std::string(t_.substr(start, i_ - start));
    }
    std::string_view t_;
    std::size_t i_ = 0;
};

std::vector<std::vector<std::string>> fixture_rows() {
    const std::string here = __FILE__;
    // A missing file yields no rows here; the row count asserted by the test turns that into a
    // failure.
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/limits_fixture.txt");
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cols;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, '\t');) cols.push_back(c);
        // Lines without exactly four tab-separated columns are dropped without a report.
        if (cols.size() == 4) rows.push_back(cols);
    }
    return rows;
}

// Whether two constant expressions agree to 300 bits, for values the
// builders leave in different exact forms (log(1/2) and -log(2), asin(1/2)
// and pi/6).
bool agree_to_300_bits(const Expr& a, const Expr& b) {
    // The 320 bits leave 20 to spare over the 300 compared, so rounding in the evaluation does not
    // decide the answer.
    PrecisionBlock precision(320);
    // Knows no symbols, since both sides are expected to be constants.
    const MpResolver none = [](std::string_view) -> std::optional<Mpf> { return std::nullopt; };
    const EvalOf<Mpf> va = mp_eval(a, none, 320), vb = mp_eval(b, none, 320);
    // A value that cannot be evaluated counts as disagreement.
    if (!va.ok() || !vb.ok()) return false;
    Mpf d(320);
    mpfr_sub(d.get(), va.value().get(), vb.value().get(), MPFR_RNDN);
    mpfr_abs(d.get(), d.get(), MPFR_RNDN);
    Mpf scale(320);
    mpfr_abs(scale.get(), vb.value().get(), MPFR_RNDN);
    // The tolerance is (|b| + 1) * 2^-300. The added 1 keeps it above zero when b is zero, where a
    // purely relative test would demand exact equality; for b = 3 it is 2^-298.
    mpfr_add_ui(scale.get(), scale.get(), 1, MPFR_RNDN);
    mpfr_mul_2si(scale.get(), scale.get(), -300, MPFR_RNDN);
    // This comparison is false when either side is NaN, so a NaN never passes as agreement.
    return mpfr_lessequal_p(d.get(), scale.get());
}

TEST(Limits, AgreeWithSympy) {
    const auto rows = fixture_rows();
    using std::max;
    ASSERT_GE(rows.size(), 100u);
    int agreed = 0, declined = 0, other_form = 0;
    uint64_t most_steps = 0;
    for (const auto& row : rows) {
        const std::string& family = row[0];
        const Expr e = PrefixReader(row[1]).read();
        const std::string& sympy = row[2];
        const std::string& expect = row[3];
        // The step count keeps running from one limit to the next, so each row's cost is a
        // difference.
        const uint64_t steps0 = work_budget().steps;
        const Modelled<LimitValue> got = limit_at_infinity(e, "x");
        most_steps = std::max(most_steps, work_budget().steps - steps0);
        const std::string context = family + ": " + expr_str(e) + " (sympy " + sympy + ")";
        // The last column is either the word "sympy", meaning the results must agree, or the
        // reason with which this limit must be declined.
        if (expect != "sympy") {
            ++declined;
            EXPECT_EQ(show_limit(got), "NotModelled(\"" + expect + "\")") << context;
            continue;
        }
        ASSERT_TRUE(got.ok()) << context << " gave " << show_limit(got);
        const LimitValue& v = got.value();
        // Both signs are accepted because the result kind does not tell them apart.
        if (sympy == "oo" || sympy == "-oo") {
            EXPECT_EQ(v.kind, LimitValue::Kind::Infinite) << context << " gave " << show_limit(got);
        } else if (sympy == "bounded") {
            EXPECT_EQ(v.kind, LimitValue::Kind::Oscillating) << context << " gave " << show_limit(got);
        } else {
            const Expr want = PrefixReader(sympy).read();
            ASSERT_EQ(v.kind, LimitValue::Kind::Finite) << context << " gave " << show_limit(got);
            // Exact: the same canonical expression, or another exact form of
            // the same constant.
            const bool same = expr_eq(v.value, want);
            // Counts the values that differ in form and rest on the numeric comparison alone. The
            // bound after the loop keeps that weaker check rare, so a change that breaks canonical
            // forms shows up even if the values stay right.
            if (!same) ++other_form;
            EXPECT_TRUE(same || agree_to_300_bits(v.value, want))
                << context << " gave " << expr_str(v.value) << ", want " << expr_str(want);
        }
        ++agreed;
    }
    EXPECT_GE(agreed, 100);
    EXPECT_GE(declined, 20);
    EXPECT_LE(other_form, 10);  // the rest are the very same canonical expression
    // Far below the cap that bounds a limit's work.
    EXPECT_LT(most_steps, kLimitWorkCap / 20);
    std::printf("sympy fixture: %d agreed (%d in another exact form), %d declined; most work %llu steps\n", agreed,
                other_form, declined, static_cast<unsigned long long>(most_steps));
}

// ---------------------------------------------------------------------------
// Random expressions as large as the readers allow (160 nodes) end, with an
// answer or a failure, well within the two seconds the readers' callers get.

TEST(Limits, FuzzedTextsEndQuickly) {
    const std::vector<limitsfuzz::FuzzCase> cases = limitsfuzz::fuzz_cases(35, 300);
    // The generator can give up after a fixed number of attempts and return fewer cases, which
    // would quietly shrink this test.
    ASSERT_EQ(cases.size(), 300u);
    double slowest = 0.0, total = 0.0;
    std::size_t longest = 0;
    std::string slowest_text;
    for (const limitsfuzz::FuzzCase& c : cases) {
        longest = std::max(longest, c.text.size());
        const auto t0 = std::chrono::steady_clock::now();
        const Modelled<LimitValue> r = limit_at_infinity(c.expr, "x");
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        total += s;
        if (s > slowest) {
            slowest = s;
            // Formatting the result happens after the clock has been read, so only the limit
            // itself is timed.
            slowest_text = c.text + " -> " + show_limit(r);
        }
    }
    std::printf("fuzzed texts (longest %zu characters): %.3f s in all, slowest %.3f s: %s\n", longest, total, slowest,
                slowest_text.c_str());
    EXPECT_LT(slowest, 20.0) << slowest_text;  // a hang guard; the bench measures
}

TEST(Limits, RandomExpressionsEndQuickly) {
    // One generator feeds all 300 cases, so repeating a late one means replaying every draw before
    // it. The seed is fixed to keep the run repeatable.
    std::mt19937_64 rng(35);
    double slowest = 0.0, total = 0.0;
    std::string slowest_text;
    for (int i = 0; i < 300; ++i) {
        // Set afresh for each expression, because building one spends the budget through its
        // reference.
        int budget = 160;
        const Expr e = limitsfuzz::random_expr(rng, budget, 0);
        const auto t0 = std::chrono::steady_clock::now();
        const Modelled<LimitValue> r = limit_at_infinity(e, "x");
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        total += s;
        if (s > slowest) {
            slowest = s;
            slowest_text = expr_str(e) + " -> " + show_limit(r);
        }
    }
    // Stores the time in the test report as well, where it can be read without the console output.
    RecordProperty("slowest_seconds", std::to_string(slowest));
    // The printed text is cut to 300 characters because these expressions can be long; the failure
    // message below keeps it whole.
    std::printf("random limits: %.3f s in all, slowest %.3f s: %.300s\n", total, slowest, slowest_text.c_str());
    EXPECT_LT(slowest, 20.0) << slowest_text;  // a hang guard; the bench measures
}

}  // namespace
}  // namespace ze
