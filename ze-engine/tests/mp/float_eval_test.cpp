// expr_eval_number: expressions in doubles with failure codes.
#include <gtest/gtest.h>

#include <cmath>

#include "base/numtext.h"
#include "mp/float_eval.h"
#include "mp_support.h"

namespace ze {
namespace {

// Checks evaluation of expressions in doubles, and exact summation, against tables of expected
// results. Each tree text is parsed, evaluated with a resolver that knows only the name x, and
// turned into one string: the number's repr, or "!" and the failure code, so a single column can
// hold both outcomes. An empty x leaves that symbol unresolved, like an unknown name. The
// summation test skips the trees and passes vectors of doubles directly.
std::string eval_text(const std::string& tree, std::optional<double> x, bool exact_sums = false) {
    const FloatResolver resolve = [x](std::string_view name) -> std::optional<double> {
        if (name == "x") return x;
        return std::nullopt;
    };
    const EvalOf<double> r = expr_eval_number(TreeReader(tree).read(), resolve, exact_sums);
    if (!r.ok()) return "!" + std::to_string(static_cast<int>(r.failure()));
    return float_repr(r.value());
}

TEST(ExprEvalNumber, EdgeCases) {
    // The first two rows differ only in exact: doubles near 10^16 are 2 apart, so 10^16 + 1 ties
    // back to 10^16 and plain addition ends at 0.0, while the exact sum keeps the 1.
    const struct {
        const char* tree;
        std::optional<double> x;
        bool exact;
        std::string expected;
    } rows[] = {
        {"(add 10000000000000000 1 -10000000000000000)", {}, true, "1.0"},
        {"(add 10000000000000000 1 -10000000000000000)", {}, false, "0.0"},
        {"(pow x -1)", 0.0, false, "!0"},
        {"(pow x 1/2)", -1.0, false, "!2"},
        {"(pow -8 1/3)", {}, false, "!2"},
        {"(pow 2 1234567890123456789012345)", {}, false, "!1"},
        {"(pow 2 -1234567890123456789012345)", {}, false, "0.0"},
        {"(exp 1000)", {}, false, "!1"},
        {"(sinh 1000)", {}, false, "!1"},
        {"(cosh 1000)", {}, false, "!1"},
        {"(exp -1000)", {}, false, "0.0"},
        {"(log 0)", {}, false, "!2"},
        {"(log -1)", {}, false, "!2"},
        {"(sin x)", HUGE_VAL, false, "!2"},
        {"(asin 2)", {}, false, "!2"},
        {"(csc 0)", {}, false, "!0"},
        {"(cot 0)", {}, false, "!0"},
        {"(exp x)", HUGE_VAL, false, "inf"},  // not finite in, no overflow code
        {"(add y 1)", {}, false, "!2"},
        {"(Abs -3/2)", {}, false, "1.5"},
        {"(mul pi E)", {}, false, "8.539734222673566"},
        {"(pow x 0)", 0.0, false, "1.0"},
        {"(pow 0 x)", -1.0, false, "!0"},
    };
    for (const auto& r : rows) EXPECT_EQ(eval_text(r.tree, r.x, r.exact), r.expected) << r.tree;
    const FloatResolver none = [](std::string_view) -> std::optional<double> { return std::nullopt; };
    // Built directly because TreeReader has no leaf for either value; it would read "nan" as a
    // symbol.
    EXPECT_FALSE(expr_eval_number(Expr::complex_infinity(), none, false).ok());
    EXPECT_EQ(expr_eval_number(Expr::nan(), none, false).failure(), EvalFailure::Value);
}

TEST(ExactFloatSum, MatchesFsum) {
    // Values from Python's math.fsum.
    const struct {
        std::vector<double> xs;
        double expected;
    } rows[] = {
        {{0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, 1.0},
        {{1e100, 1.0, -1e100, 1e-100, 1e50, -1.0, -1e50}, 1e-100},
        {{1.0, 1e-16, 1e-16}, 1.0000000000000002},     // the half-way correction
        {{2.0, -2e-16, 1e-300}, 1.9999999999999998},
        {{}, 0.0},
    };
    // Compared without tolerance, since the sum must be the nearest double. In the third row each
    // 1e-16 alone is under half the 2.2e-16 step above 1.0 and would vanish, but together they
    // pass the half and round up.
    for (const auto& r : rows) EXPECT_EQ(exact_float_sum(r.xs), r.expected);
}

}  // namespace
}  // namespace ze
