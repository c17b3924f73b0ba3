#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "solver/packexpr.h"

namespace ze {
namespace {

PackExpr node(std::string_view text) {
    const json::Result doc = json::parse(text);
    EXPECT_TRUE(doc.ok()) << text;
    const TextResult<PackExpr> e = expr_from_json(doc.value);
    EXPECT_TRUE(e.ok()) << text << ": " << (e.ok() ? "" : e.error());
    return e.ok() ? e.value() : PackExpr{};
}

constexpr double kLn10 = 2.302585092994046;
constexpr const char* kExp800 = R"({"f": "exp", "a": [{"n": 800}]})";

TEST(PackExprBound, ValueMatchesPlainEvaluation) {
    // Both evaluations must agree bit for bit, including the special value
    // paths (cube root of a quotient exponent, log of a power, real products).
    const char* rows[] = {
        R"({"^": [{"n": 8}, {"q": [-1, 3]}]})",
        R"({"^": [{"n": -8}, {"q": [1, 3]}]})",
        R"({"f": "log", "a": [{"^": [{"n": 4}, {"n": 0.5}]}]})",
        R"({"f": "log", "a": [{"^": [{"n": -4}, {"n": 0.5}]}]})",
        R"({"*": [{"n": 1e308}, {"n": 10}, {"n": 0.5}]})",
        R"({"f": "tan", "a": [{"c": [0.5, 0.25]}]})",
        R"({"f": "asin", "a": [{"n": 2}]})",
        R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})",
        R"({"+": [{"f": "expm1", "a": [{"c": [1, 2]}]}, {"f": "log1p", "a": [{"n": -3}]}]})",
    };
    const PackEnv env{{"x", -0.2}};
    for (const char* text : rows) {
        const PackExpr e = node(text);
        const TextResult<Cx> plain = eval_complex(e, env);
        const TextResult<CxBound> bounded = eval_with_error(e, env);
        ASSERT_TRUE(plain.ok() && bounded.ok()) << text;
        const Cx a = plain.value(), b = bounded.value().value;
        EXPECT_TRUE((a.re == b.re || (std::isnan(a.re) && std::isnan(b.re))) && a.im == b.im) << text;
        EXPECT_FALSE(std::isnan(bounded.value().bound)) << text;
    }
}

TEST(PackExprBound, CoversTheTrueError) {
    // `error` is |computed - exact| for the tree read as exact decimals
    // (python3 with mpmath at 50 digits); the bound must cover it without
    // being absurdly loose.
    struct Row {
        const char* node;
        double value;
        double error;
        double cap;
    } rows[] = {
        // 0.1 + 0.2 - 0.3: exact 0, computed 2^-54.
        {R"({"+": [{"n": 0.1}, {"n": 0.2}, {"n": -0.3}]})", 5.551115123125783e-17, 5.551115123125783e-17, 1e-15},
        // 1e16 + 1 - 1e16: the 1 is lost entirely.
        {R"({"+": [{"n": 1e16}, {"n": 1}, {"n": -1e16}]})", 0.0, 1.0, 100.0},
        {R"({"*": [{"n": 0.1}, {"n": 0.2}, {"n": 0.3}]})", 0.006000000000000001, 9.922618282587336e-19, 1e-16},
        // (1 + 1e-10)^(1e10): the rounding of the base is magnified 1e10 times.
        {R"({"^": [{"+": [{"n": 1}, {"n": 1e-10}]}, {"n": 1e10}]})", 2.7182820532347876, 2.2491165641022475e-07, 1e-4},
        // log(1 + 1e-15) is 11% off; the bound divides by |1 + 1e-15|.
        {R"({"f": "log", "a": [{"+": [{"n": 1}, {"n": 1e-15}]}]})", 1.110223024625156e-15, 1.1022302462515645e-16,
         1e-14},
    };
    for (const Row& r : rows) {
        const TextResult<CxBound> v = eval_with_error(node(r.node), {});
        ASSERT_TRUE(v.ok()) << r.node;
        EXPECT_EQ(v.value().value.re, r.value) << r.node;
        EXPECT_GE(v.value().bound, r.error) << r.node;
        EXPECT_LE(v.value().bound, r.cap) << r.node;
    }
}

TEST(PackExprBound, GrowsByTheRulesOfEachNode) {
    // Expected bounds worked out in python3 with u = 2^-52: a number carries
    // u|x|; a sum adds its terms' bounds and u times their moduli; a product
    // adds relative bounds; a power adds bX |log|B|| + bB |X| / |B| relative
    // to |Z|; a call scales its argument's bound by the derivative and adds
    // 2^-51 |W|.
    struct Row {
        const char* node;
        double bound;
    } rows[] = {
        {R"({"+": [{"n": 0.1}, {"n": 0.2}, {"n": -0.3}]})", 2.664535259100376e-16},
        {R"({"*": [{"n": 0.1}, {"n": 0.2}, {"n": 0.3}]})", 5.329070518200752e-18},
        {R"({"^": [{"n": 2}, {"n": 10}]})", 4.077144650545837e-12},
        {R"({"f": "exp", "a": [{"n": 1}]})", 1.8107394440252413e-15},
        {R"({"f": "asin", "a": [{"n": 0.5}]})", 3.6072207895947974e-16},
    };
    for (const Row& r : rows) {
        const TextResult<CxBound> v = eval_with_error(node(r.node), {});
        ASSERT_TRUE(v.ok()) << r.node;
        EXPECT_DOUBLE_EQ(v.value().bound, r.bound) << r.node;
    }
}

TEST(PackExprBound, InfiniteWhereNothingCanBeSaid) {
    const PackEnv env{{"x", 0.0}};
    struct Row {
        const char* node;
    } rows[] = {
        // 1/x at x = 0: the base lies within its bound of zero.
        {R"({"^": [{"s": "x"}, {"n": -1}]})"},
        // The same inside a product: inf / inf must not turn the bound into NaN.
        {R"({"*": [{"n": 3}, {"^": [{"s": "x"}, {"n": -1}]}]})"},
        {R"({"+": [{"n": 1}, {"*": [{"n": 3}, {"^": [{"s": "x"}, {"n": -2}]}]}]})"},
    };
    for (const Row& r : rows) {
        const TextResult<CxBound> v = eval_with_error(node(r.node), env);
        ASSERT_TRUE(v.ok()) << r.node;
        EXPECT_TRUE(std::isinf(v.value().value.re)) << r.node;
        EXPECT_EQ(v.value().bound, INFINITY) << r.node;
    }
}

TEST(PackExprBound, ErrorsPropagate) {
    struct Row {
        const char* node;
        const char* error;
    } rows[] = {
        {R"({"*": [{"n": 2}, {"s": "y"}]})", "no value for y"},
        {R"({"f": "atan", "a": [{"c": [1, 1]}]})", "complex atan"},
        {R"({"f": "LambertW", "a": [{"c": [1, 1]}]})", "LambertW of a complex number"},
        {R"({"^": [{"f": "LambertW", "a": [{"n": -1}]}, {"n": 2}]})", "LambertW below -1/e has no real value"},
    };
    for (const Row& r : rows) {
        const TextResult<CxBound> v = eval_with_error(node(r.node), {});
        ASSERT_FALSE(v.ok()) << r.node;
        EXPECT_EQ(v.error(), r.error) << r.node;
    }
}

TEST(PackExprBound, HandBuiltTreeWithoutArgumentsIsRefused) {
    PackExpr call;
    call.kind = PackExprKind::Call;
    call.func = PackFunc::Exp;
    EXPECT_FALSE(eval_complex(call, {}).ok());
    EXPECT_FALSE(eval_with_error(call, {}).ok());
    EXPECT_FALSE(pack_log10_magnitude(call, {}));
    EXPECT_FALSE(pack_magnitude_reliable(call, {}));
    PackExpr power;
    power.kind = PackExprKind::Power;
    EXPECT_FALSE(eval_complex(power, {}).ok());
    EXPECT_FALSE(pack_sign(power, {}));
}

TEST(PackExprJudgement, ValueCertain) {
    struct Row {
        const char* node;
        bool certain;
    } rows[] = {
        {R"({"n": 5})", true},
        {R"({"n": 0})", true},  // exact zero, bound zero
        {R"({"+": [{"n": 0.1}, {"n": 0.2}, {"n": -0.3}]})", false},
        {R"({"+": [{"n": 1e16}, {"n": 1}, {"n": -1e16}]})", false},
        {R"({"+": [{"n": 1}, {"n": 1e-10}]})", true},
        {kExp800, false},  // overflows
        {R"({"s": "nobody"})", false},
    };
    for (const Row& r : rows) EXPECT_EQ(pack_value_certain({}, node(r.node)), r.certain) << r.node;
}

TEST(PackExprJudgement, MagnitudeReliable) {
    struct Row {
        const char* node;
        bool reliable;
    } rows[] = {
        {kExp800, true},
        {R"({"+": [{"f": "exp", "a": [{"n": 800}]}, {"n": 1}]})", true},
        {R"({"^": [{"f": "exp", "a": [{"n": 800}]}, {"n": 2}]})", true},
        {R"({"*": [{"f": "exp", "a": [{"n": 800}]}, {"n": 3}]})", true},
        // An exponent that is pure rounding noise.
        {R"({"^": [{"n": 10}, {"+": [{"n": 1e16}, {"n": 1}, {"n": -1e16}]}]})", false},
        {R"({"f": "exp", "a": [{"+": [{"n": 1e16}, {"n": 1}, {"n": -1e16}]}]})", false},
        {R"({"+": [{"n": 1e16}, {"n": 1}, {"n": -1e16}]})", false},
        {R"({"n": 7})", true},
    };
    for (const Row& r : rows) EXPECT_EQ(pack_magnitude_reliable(node(r.node), {}), r.reliable) << r.node;
}

TEST(PackExprJudgement, Sign) {
    constexpr double kNone = 0.0;
    struct Row {
        const char* node;
        double sign;  // kNone: no sign
    } rows[] = {
        {R"({"^": [{"n": -2}, {"n": 3}]})", -1},
        {R"({"^": [{"n": -2}, {"n": 4}]})", 1},
        {R"({"^": [{"n": -2}, {"n": 0.5}]})", kNone},
        {R"({"^": [{"n": -2}, {"n": 1e300}]})", 1},  // even: 1e300 is a multiple of 2
        {R"({"^": [{"n": 3}, {"n": 0.5}]})", 1},
        {R"({"^": [{"n": 0}, {"n": 2}]})", kNone},  // the base has no sign
        {R"({"+": [{"f": "exp", "a": [{"n": 800}]}, {"n": -1}]})", 1},
        {R"({"+": [{"n": 1}, {"*": [{"n": -1}, {"f": "exp", "a": [{"n": 800}]}]}]})", -1},
        {R"({"+": [{"f": "exp", "a": [{"n": 800}]}, {"*": [{"n": -1}, {"f": "exp", "a": [{"n": 800}]}]}]})", kNone},
        {R"({"*": [{"n": -3}, {"s": "x"}, {"f": "exp", "a": [{"n": 1000}]}]})", 1},
        {R"({"*": []})", 1},
        {R"({"s": "x"})", -1},
        {R"({"n": 0})", kNone},
        {R"({"c": [1, 1]})", kNone},
        {R"({"f": "Abs", "a": [{"s": "x"}]})", 1},
    };
    const PackEnv env{{"x", -0.5}};
    for (const Row& r : rows) {
        const std::optional<double> s = pack_sign(node(r.node), env);
        if (r.sign == kNone) EXPECT_FALSE(s) << r.node;
        else EXPECT_EQ(s.value_or(kNone), r.sign) << r.node;
    }
}

TEST(PackExprJudgement, HasLog1p) {
    struct Row {
        const char* node;
        bool has;
    } rows[] = {
        {R"({"f": "log1p", "a": [{"s": "x"}]})", true},
        {R"({"^": [{"n": 2}, {"*": [{"n": 3}, {"f": "log1p", "a": [{"s": "x"}]}]}]})", true},
        {R"({"f": "sin", "a": [{"+": [{"n": 1}, {"f": "log1p", "a": [{"n": 1}]}]}]})", true},
        {R"({"f": "log", "a": [{"+": [{"n": 1}, {"s": "x"}]}]})", false},
        {R"({"+": [{"f": "expm1", "a": [{"s": "x"}]}, {"n": 1}]})", false},
    };
    for (const Row& r : rows) EXPECT_EQ(pack_has_log1p(node(r.node)), r.has) << r.node;
}

TEST(PackExprJudgement, TermsAtTrialValue) {
    // x^2 - 2 at 1.5 is 0.25; the binding replaces the environment's x.
    const std::vector<PackExpr> terms{node(R"({"^": [{"s": "x"}, {"n": 2}]})"), node(R"({"n": -2})")};
    const PackEnv env{{"x", 100.0}};
    const auto at = pack_eval_terms_at(terms, env, "x", 1.5);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->first, 0.25);
    EXPECT_GT(at->second, 0.0);
    EXPECT_LT(at->second, 1e-14);
    EXPECT_EQ(env.at("x"), 100.0);

    const std::vector<PackExpr> none;
    EXPECT_EQ(pack_eval_terms_at(none, env, "x", 1.0), std::make_pair(0.0, 0.0));
    // A complex term, an infinite term and an unbound symbol give nothing.
    const std::vector<PackExpr> root{node(R"({"^": [{"s": "x"}, {"n": 0.5}]})")};
    EXPECT_FALSE(pack_eval_terms_at(root, env, "x", -1.0));
    const std::vector<PackExpr> pole{node(R"({"^": [{"s": "x"}, {"n": -1}]})")};
    EXPECT_FALSE(pack_eval_terms_at(pole, env, "x", 0.0));
    const std::vector<PackExpr> other{node(R"({"s": "y"})")};
    EXPECT_FALSE(pack_eval_terms_at(other, env, "x", 1.0));
}

TEST(PackExprLambertW, BothBranches) {
    // Expected values: python3, mpmath.lambertw at 50 digits.
    struct Row {
        double x;
        bool lower;
        double w;
    } rows[] = {
        {-0.1, false, -0.11183255915896297}, {-0.3, false, -0.4894022271802149},
        {-0.36, false, -0.8060843159708176}, {0.5, false, 0.35173371124919584},
        {10.0, false, 1.7455280027406994},   {1e300, false, 684.2472086297608},
        {-0.1, true, -3.577152063957297},    {-0.3, true, -1.7813370234216277},
        {-0.36, true, -1.2227701339785062},  {-1e-10, true, -26.295238819246926},
        {-1e-300, true, -697.3227762954601},
    };
    for (const Row& r : rows) {
        const TextResult<double> w = lambert_w(r.x, r.lower);
        ASSERT_TRUE(w.ok()) << r.x << (r.lower ? " lower" : "");
        EXPECT_NEAR(w.value(), r.w, 4e-16 * std::fabs(r.w)) << r.x << (r.lower ? " lower" : "");
    }
    EXPECT_EQ(lambert_w(INFINITY, false).value(), INFINITY);
}

TEST(PackExprMagnitude, EstimateBeyondDoubles) {
    struct Row {
        const char* node;
        double magnitude;  // NaN: none
    } rows[] = {
        {R"({"^": [{"f": "exp", "a": [{"n": 800}]}, {"n": 2}]})", 1600 / kLn10},
        {R"({"*": [{"n": 0}, {"n": 5}]})", NAN},  // log10 of 0
        {R"({"+": [{"n": 1e300}, {"n": 1e300}]})", std::log10(2e300)},
        // Two overflowing terms about 9 decades apart: the gap must exceed 17.
        {R"({"+": [{"f": "exp", "a": [{"n": 800}]}, {"f": "exp", "a": [{"n": 780}]}]})", NAN},
    };
    for (const Row& r : rows) {
        const std::optional<double> m = pack_log10_magnitude(node(r.node), {});
        if (std::isnan(r.magnitude)) EXPECT_FALSE(m) << r.node;
        else EXPECT_NEAR(m.value_or(NAN), r.magnitude, 1e-12 * std::fabs(r.magnitude)) << r.node;
    }
}

}  // namespace
}  // namespace ze
