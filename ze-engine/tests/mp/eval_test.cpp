// mp_eval: expressions evaluated to one arbitrary-precision number.
#include <gtest/gtest.h>

#include <sstream>

#include "mp/eval.h"
#include "mp/precision.h"
#include "mp_support.h"

namespace ze {
namespace {

// Folds a value and a failure into one string, so a table row can expect either. The digit after
// "!" is the enumerator's integer value, so reordering EvalFailure changes the expected texts
// below.
std::string outcome(const EvalOf<Mpf>& r) {
    if (!r.ok()) return "!" + std::to_string(static_cast<int>(r.failure()));
    return mpf_text(r.value());
}

// A resolver over name/value pairs given as texts.
MpResolver bind(std::vector<std::pair<std::string, std::string>> pairs) {
    // The pairs are captured by value, because the resolver outlives the argument it was built
    // from.
    return [pairs](std::string_view name) -> std::optional<Mpf> {
        for (const auto& [n, v] : pairs)
            if (n == name) return mpf_from_text(v);
        // An unlisted name resolves to nothing, which is how "(add x z)" reaches its "!2".
        return std::nullopt;
    };
}

std::string eval_text(const std::string& tree, const MpResolver& resolve, uint64_t p, uint64_t wp) {
    // Must come before the read and the evaluation: wp is ambient for this scope, while p is
    // handed over as an argument.
    PrecisionBlock at(wp);
    return outcome(mp_eval(TreeReader(tree).read(), resolve, p));
}

TEST(MpEval, NumbersRoundToTheirOwnPrecision) {
    // 1/3: numerator and denominator at wp = 200, quotient at 164 bits,
    // then 100 bits.
    Mpf third(100);
    // MPFR rounds to the precision of the destination, so this quotient has 100 bits; the 3 is
    // exact in 64.
    mpfr_ui_div(third.get(), 1, Mpf::from_i64(3, 64).get(), MPFR_RNDN);
    EXPECT_EQ(eval_text("1/3", bind({}), 100, 200), mpf_text(third));
    // One bit leaves 1/4 or 1/2 as neighbours, and 1/3 is nearer to 1/4. With two bits, 7 lies
    // midway between 6 and 8, and the tie goes to the even significand, 8.
    EXPECT_EQ(eval_text("1/3", bind({}), 0, 200), "0x1p-2");  // one bit
    EXPECT_EQ(eval_text("7", bind({}), 2, 200), "0x1p3");     // 7 to 2 bits
}

TEST(MpEval, EdgeCases) {
    const struct {
        const char* tree;
        std::vector<std::pair<std::string, std::string>> env;
        // Compared as text, so it has to be in the form outcome prints, with an odd significand: 2
        // is "0x1p1", not "0x2p0".
        std::string expected;
    } rows[] = {
        {"(pow x -1)", {{"x", "0"}}, "!0"},
        {"(pow x 1/2)", {{"x", "-0x4p0"}}, "!3"},
        {"(pow -8 y)", {{"y", "0x5555555555555555p-64"}}, "!3"},
        {"(pow -8 y)", {{"y", "0x3p0"}}, "-0x1p9"},
        {"(pow 0 y)", {{"y", "0"}}, "0x1p0"},
        {"(pow 0 y)", {{"y", "0x2p0"}}, "0"},
        {"(pow 0 y)", {{"y", "-0x1p0"}}, "!0"},
        {"(pow x 1234567890123456789012345678901234567890123456789012345678901234567890)", {{"x", "0x3p-1"}}, "!1"},
        {"(pow x 1/2)", {{"x", "0x9p0"}}, "0x3p0"},
        {"(pow x -2)", {{"x", "0x2p0"}}, "0x1p-2"},
        {"(log x)", {{"x", "0"}}, "-inf"},
        {"(log x)", {{"x", "-0x1p0"}}, "!3"},
        {"(log x)", {{"x", "inf"}}, "inf"},
        {"(log x)", {{"x", "nan"}}, "nan"},
        {"(csc x)", {{"x", "0"}}, "!0"},
        {"(cot x)", {{"x", "0"}}, "!0"},
        {"(asin x)", {{"x", "0x3p-1"}}, "!3"},
        {"(Abs x)", {{"x", "-inf"}}, "inf"},
        {"(add x z)", {{"x", "0x1p0"}}, "!2"},
        {"(add x 1)", {{"x", "0x1p0"}}, "0x1p1"},
    };
    for (const auto& r : rows) EXPECT_EQ(eval_text(r.tree, bind(r.env), 100, 100), r.expected) << r.tree;
    // The two calls below bypass eval_text, so they need their own precision scope.
    PrecisionBlock at(100);
    EXPECT_EQ(outcome(mp_eval(Expr::complex_infinity(), bind({}), 100)), "!2");
    EXPECT_EQ(outcome(mp_eval(Expr::nan(), bind({}), 100)), "!2");
}

TEST(MpEval, PiValueCache) {
    {
        PrecisionBlock at(53);
        EXPECT_FALSE(mp_pi_value());
    }
    {
        PrecisionBlock at(100);
        const std::optional<PyValue> a = mp_pi_value(), b = mp_pi_value();
        ASSERT_TRUE(a && b && a->is_mpf());
        // a and b are separate optionals, so equal addresses prove that both refer to the same
        // number.
        EXPECT_EQ(&a->as_mpf(), &b->as_mpf());  // one shared value
        EXPECT_EQ(mpf_text(a->as_mpf()), mpf_text(mp_pi_const(100)));
    }
    // Runs over 33 distinct precisions, 1000 to 1032, one more than the cache may hold.
    for (uint64_t bits = 1000; bits < 1033; ++bits) {
        PrecisionBlock at(bits);
        ASSERT_TRUE(mp_pi_value());
        EXPECT_LE(mp_pi_cache_size(), 32u);
    }
    // The 33 new precisions emptied the cache once: 33 - 32 + ... entries stay.
    EXPECT_LT(mp_pi_cache_size(), 32u);
}

TEST(MpEval, Resolvers) {
    const Mpf v = Mpf::from_i64(5, 64);
    EXPECT_TRUE(placeholder_lookup(v, "__a"));
    EXPECT_FALSE(placeholder_lookup(v, "__ab"));
    EXPECT_FALSE(placeholder_lookup(v, "a"));
    // "x" appears twice, with 1 and 3; the lookup must return the first.
    const std::vector<std::string> names{"x", "y", "x"};
    const std::vector<Mpf> values{Mpf::from_i64(1, 64), Mpf::from_i64(2, 64), Mpf::from_i64(3, 64)};
    EXPECT_EQ(mpf_text(*bound_name_lookup(names, values, "x")), "0x1p0");
    EXPECT_EQ(mpf_text(*bound_name_lookup(names, values, "y")), "0x1p1");
    EXPECT_FALSE(bound_name_lookup(names, values, "xy"));
}

// Random trees at random wp and p, from an mpmath transcription that rounds
// after every node (fixtures/mp_eval_gen.py).
TEST(MpEval, MatchesMpmath) {
    const auto rows = fixture_rows("mp_eval.txt");
    // Without this, an empty or truncated fixture would let the loop pass with nothing compared.
    ASSERT_GE(rows.size(), 500u);
    int failures = 0;
    for (const auto& row : rows) {
        std::string tree;
        // Columns 0 to 4 are wp, p, x, y and the expected text; the rest are pieces of the tree,
        // joined again with spaces.
        for (std::size_t i = 5; i < row.size(); ++i) tree += row[i] + " ";
        const std::string got =
            eval_text(tree, bind({{"x", row[2]}, {"y", row[3]}}), std::stoull(row[1]), std::stoull(row[0]));
        // Every mismatch is counted, but only the first nine are printed.
        if (got != row[4] && ++failures < 10)
            ADD_FAILURE() << tree << " wp " << row[0] << " p " << row[1] << "\n got " << got << "\n want " << row[4];
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace ze
