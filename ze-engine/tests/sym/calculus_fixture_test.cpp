// expr_expand and sym_integrate against sympy on the stored random
// expressions of fixtures/calculus.txt (written by calculus_gen.py): the
// expansion must keep the expression's value and the definite integral must
// have sympy's value, at three rational points each, exactly where sympy's
// value is rational and to 1e-14 (relative, or absolute below 1) otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mp/eval.h"
#include "mp/precision.h"
#include "runtime_values.h"
#include "sym/symedit.h"
#include "sym/sym_support.h"
#include "symbolic/exprdisplay.h"

namespace ze {
namespace {

// Empty pieces are kept, so n separators give n + 1 pieces: "a;;b" split at ";" gives "a", "" and
// "b", and an empty s gives one empty piece. The separator must not be empty, since find would
// then match at start again and again and the loop would not end.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(sep, start);
        if (at == std::string::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + sep.size();
    }
}

// Reading a text does not reduce it, and comparison expects lowest terms, so "2/4" has to become
// 1/2 here.
Rational rational(const std::string& text) {
    Rational q(text);
    q.canonicalize();
    return q;
}

// Whether e, with its symbols replaced by the point, has the stored value.
::testing::AssertionResult has_value(const Expr& e, const std::vector<SubstitutionPair>& point, const std::string& want) {
    const Expr v = expr_subs(e, point);
    // The spelling of the stored value picks the comparison: a '.', 'e' or 'n' anywhere, as in
    // 0.5, 1e-20 or nan, means floating point, while 3 or -7/2 is compared exactly.
    const bool exact = want.find_first_of(".en") == std::string::npos;
    if (exact) {
        // Substitution alone has to collapse the expression to a Number; an unevaluated form of
        // equal value fails here.
        if (!v.is_number()) return ::testing::AssertionFailure() << "got " << expr_str(v) << ", want " << want;
        if (v.number_value() != rational(want))
            return ::testing::AssertionFailure() << "got " << expr_str(v) << ", want " << want;
        return ::testing::AssertionSuccess();
    }
    // The 256 bits leave room for cancellation between terms, which at double precision could use
    // up the 1e-14 tolerance. The lookup passed to mp_eval knows no names, as the point should
    // have replaced every symbol.
    PrecisionBlock precision(256);
    const EvalOf<Mpf> m = mp_eval(v, [](std::string_view) { return std::optional<Mpf>(); }, 256);
    if (!m.ok()) return ::testing::AssertionFailure() << "no value for " << expr_str(v);
    const double got = mpf_to_f64(m.value());
    const double w = std::stod(want);
    // A stored 200 allows an error of 2e-12, a stored 0.001 still allows 1e-14.
    if (std::fabs(got - w) > 1e-14 * std::max(1.0, std::fabs(w)))
        return ::testing::AssertionFailure() << "got " << got << ", want " << want << " for " << expr_str(v);
    return ::testing::AssertionSuccess();
}

TEST(CalculusFixture, ExpandAndIntegrateAgreeWithSympy) {
    const std::string here = __FILE__;
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/calculus.txt");
    ASSERT_TRUE(in) << "missing fixture";
    std::string line;
    int lines = 0, integrals = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        ++lines;
        const std::vector<std::string> f = split(line, " | ");
        // The columns are the prefix expression, three "x,y" points, the bounds "a,b", the values
        // at the points, one column not used here, and the integral's values. The indexing below
        // relies on all six.
        ASSERT_EQ(f.size(), 6u) << line;
        const Expr e = symtest::prefix(f[0]);
        const std::vector<std::string> pts = split(f[1], ";");
        const std::vector<std::string> vals = split(f[3], ";");
        const Expr expanded = expr_expand(e);
        for (std::size_t i = 0; i < 3; ++i) {
            const std::vector<std::string> xy = split(pts[i], ",");
            const std::vector<SubstitutionPair> point = {{"x", Expr::number(rational(xy[0]))},
                                                         {"y", Expr::number(rational(xy[1]))}};
            EXPECT_TRUE(has_value(expanded, point, vals[i])) << "expand of " << f[0];
        }
        // A "-" marks a row without an integral to compare; its expansion has been checked by now,
        // and it does not count towards integrals.
        if (f[5] == "-") continue;
        ++integrals;
        const std::vector<std::string> ab = split(f[2], ",");
        // The variable and its limits go in as one tuple (x, a, b). Fractions keep the limits
        // exact, which the exact comparison of rational results needs.
        const std::vector<PyValue> args = {T({make_expr_value(Expr::symbol("x")),
                                              py_fraction_from(rational(ab[0])), py_fraction_from(rational(ab[1]))})};
        const PyResult r = sym_integrate(e, args);
        ASSERT_TRUE(r.ok()) << f[0] << ": " << r.error().diagnostic();
        const std::vector<std::string> ivals = split(f[5], ";");
        for (std::size_t i = 0; i < 3; ++i) {
            // Integrating over x between limits leaves only y free, so just the second coordinate
            // of each point is used.
            const std::vector<SubstitutionPair> at_y = {{"y", Expr::number(rational(split(pts[i], ",")[1]))}};
            EXPECT_TRUE(has_value(r.value().as_expr(), at_y, ivals[i])) << "integral of " << f[0];
        }
    }
    // These floors keep an empty or shortened fixture from passing because the loop had little to
    // do.
    EXPECT_GE(lines, 1000);
    EXPECT_GE(integrals, 1000);
}

}  // namespace
}  // namespace ze
