// Values, results, truthiness, conversions, argument coercion and the work budget.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "runtime/pyexpr.h"
#include "runtime/py.h"
#include "runtime/pymethods.h"
#include "runtime/pympf.h"

namespace ze {
namespace {

// The 1 is a BigInt before the shift, so powers far beyond 64 bits come out whole.
BigInt pow2(unsigned k) { return BigInt(1) << k; }

// The propagation idiom a procedure uses: each fallible step is one token.
PyResultOf<double> mean_of_two(const PyValue& a, const PyValue& b) {
    // PY_TRY either yields the double or returns the error from this function, so b is not
    // converted once a has failed.
    const double x = PY_TRY(py_to_float(a));
    const double y = PY_TRY(py_to_float(b));
    return (x + y) / 2.0;
}

TEST(PyResult, TryPassesTheFirstErrorUpUnchanged) {
    EXPECT_EQ(mean_of_two(PyValue(1.0), PyValue::small_int(2)).value(), 1.5);
    const auto r = mean_of_two(PyValue::small_int(1), py_str_from("x"));
    ASSERT_FALSE(r.ok());
    // kind_word() gives the number of the error's kind, and -1 for a success, as the last check of
    // this test shows.
    EXPECT_EQ(r.kind_word(), static_cast<int>(PyErrorKind::Type));
    EXPECT_EQ(r.error().message, "a number is required");
    EXPECT_EQ(mean_of_two(PyValue(1.0), PyValue::small_int(1)).kind_word(), -1);
}

TEST(PyError, DiagnosticNamesKindAndQuotesMessage) {
    EXPECT_EQ(value_error("k must not exceed n").diagnostic(), "Value(\"k must not exceed n\")");
    // An error without a message prints its kind alone, with no parentheses. The Index kind below
    // discards the message it is given.
    EXPECT_EQ(zero_division().diagnostic(), "ZeroDivision");
    EXPECT_EQ(py_error(PyErrorKind::Index, "dropped").message, "");
    // Quotes, backslashes and control characters are escaped so one error is one line.
    EXPECT_EQ(value_error("say \"hi\"\\\n\x01").diagnostic(), "Value(\"say \\\"hi\\\"\\\\\\n\\u{1}\")");
}

TEST(PyValue, SmallKindsLiveInlineAndCopiesSharePayloads) {
    // Pins the size of a value at compile time, so a change of layout that makes it grow stops the
    // build here.
    static_assert(sizeof(PyValue) == 24);
    PyValue list = py_list_from_vec({PyValue::small_int(1)});
    PyValue alias = list;  // one payload, two names
    // Copying a value shares its payload and does not duplicate it: the item added through alias
    // shows up in list.
    alias.as_list().items.push_back(PyValue::small_int(2));
    EXPECT_EQ(list.as_list().items.size(), 2u);
    EXPECT_EQ(list.payload()->rc_refs, 2u);
    { PyValue third = alias; EXPECT_EQ(list.payload()->rc_refs, 3u); }
    EXPECT_EQ(list.payload()->rc_refs, 2u);

    // A move hands the reference over. The source becomes None and the count stays at 2, now for
    // list and moved.
    PyValue moved = std::move(alias);
    EXPECT_TRUE(alias.is_none());
    EXPECT_EQ(list.payload()->rc_refs, 2u);
}

TEST(PyValue, TypeNamesByKind) {
    // Small and big integers are two kinds of storage but answer to the one name "int".
    const std::pair<PyValue, const char*> rows[] = {
        {PyValue(), "NoneType"},
        {PyValue(true), "bool"},
        {PyValue(7), "int"},
        {py_int_from_big(pow2(70)), "int"},
        {PyValue(0.5), "float"},
        {PyValue::complex(1, 2), "complex"},
        {py_fraction_from(Rational(1, 2)), "Fraction"},
        {py_str_from("a"), "str"},
        {py_list_from_vec({}), "list"},
        {py_tuple_from_vec({}), "tuple"},
        {make_expr_value(Expr::symbol("x")), "Expr"},
        {make_poly_value(Poly{}), "Poly"},
        {make_mpf_value(Mpf(64)), "mpf"},
    };
    for (const auto& [v, name] : rows) EXPECT_STREQ(py_type_name(v), name);
}

TEST(PyValue, IntegersNormaliseAtTheSixtyFourBitBoundary) {
    // An integer that fits a signed 64-bit word is held as a small int however it was made. The
    // range is lopsided: -2^63 fits, 2^63 does not.
    const PyValue min = py_int_from_big(-pow2(63));
    ASSERT_TRUE(min.is_small_int());
    EXPECT_EQ(min.as_small_int(), std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(py_int_from_big(pow2(63)).is_big_int());
    EXPECT_TRUE(py_int_from_big(BigInt(0)).is_small_int());
    // An unsigned 2^63 has no signed 64-bit form and must become a big int, not a negative number;
    // 2^62 still fits.
    EXPECT_TRUE(PyValue(uint64_t{1} << 63).is_big_int());
    EXPECT_TRUE(PyValue(uint64_t{1} << 62).is_small_int());
}

TEST(PyValue, CheckedIntegersStopAtTheBitLimit) {
    // pow2(k) has k + 1 bits, so the exponent kMaxIntBits - 1 lies exactly on the limit and
    // kMaxIntBits is one bit over it.
    EXPECT_TRUE(py_int_checked(pow2(kMaxIntBits - 1)).ok());  // exactly 4,194,304 bits
    const PyResult over = py_int_checked(pow2(kMaxIntBits));
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error(), unsupported("an integer beyond 64 bits"));
}

TEST(PyValue, StrCountsCharacters) {
    const PyValue s = py_str_from("h\xC3\xA9llo \xF0\x9F\x99\x82");  // "héllo 🙂"
    // length counts characters, not bytes: the text has 7 characters in 11 bytes, since the
    // accented letter takes two and the emoji four.
    EXPECT_EQ(s.as_str().length, 7u);
    EXPECT_FALSE(s.as_str().ascii);
    EXPECT_TRUE(py_str_from("plain").as_str().ascii);

    std::string chars;
    std::size_t pos = 0;
    int n = 0;
    // next_char_str moves pos past one whole character at a time and returns nothing at the end,
    // which ends the loop.
    while (auto ch = next_char_str(s.str_view(), pos)) {
        chars += ch->str_view();
        chars += '|';
        ++n;
    }
    EXPECT_EQ(n, 7);
    EXPECT_EQ(chars, "h|\xC3\xA9|l|l|o| |\xF0\x9F\x99\x82|");
}

// The empty text and one-character ASCII texts are shared, so a split into
// a million pieces allocates no text of its own per piece.
TEST(PyValue, ShortTextsShareOnePayloadPerThread) {
    const PyValue pieces = call_method(py_str_take(std::string(1000, 'a')), "split", std::vector{py_str_from("a")}).value();
    // A thousand separators with nothing between them leave 1001 empty pieces, one more than there
    // are separators.
    ASSERT_EQ(pieces.as_list().items.size(), 1001u);
    EXPECT_EQ(pieces.as_list().items.front().payload(), py_str_from("").payload());
    EXPECT_EQ(py_str_from("x").payload(), py_str_take("x").payload());
    EXPECT_EQ(py_str_from("x").str_view(), "x");
    EXPECT_EQ(py_str_from("").as_str().length, 0u);
    // Longer and non-ASCII texts get payloads of their own.
    EXPECT_NE(py_str_from("xy").payload(), py_str_from("xy").payload());
    // Both temporaries live until the end of the statement, so one address cannot be freed and
    // used again for the other between the two calls.
    EXPECT_NE(py_str_from("\xC3\xA9").payload(), py_str_from("\xC3\xA9").payload());
    // Another thread has its own shared texts, equal in value.
    const void* here = py_str_from("z").payload();
    const void* there = nullptr;
    // The join comes before there is read, so the threads do not race. The pointer is compared
    // only as an address and must not be followed, since the thread that made it has ended.
    std::thread([&] { there = py_str_from("z").payload(); }).join();
    EXPECT_NE(here, there);
}

TEST(PyTruthy, ByKind) {
    Poly empty_poly;
    Poly one{{Rational(1)}, "x", std::nullopt};
    // Numbers are false when they equal zero, so -0.0 is false and NaN is true, also as one part
    // of a complex number. Containers go by their size: a list that holds only None is true.
    const std::pair<PyValue, bool> rows[] = {
        {PyValue(), false},
        {PyValue(0.0), false},
        {PyValue(std::nan("")), true},
        {PyValue(-0.0), false},
        {PyValue::complex(0, 0), false},
        {PyValue::complex(0, std::nan("")), true},
        {PyValue::small_int(0), false},
        {PyValue::small_int(-3), true},
        {py_int_from_big(pow2(100)), true},
        {py_fraction_from(Rational(0, 5)), false},
        {py_fraction_from(Rational(1, 5)), true},
        {py_str_from(""), false},
        {py_tuple_from_vec({}), false},
        {py_list_from_vec({PyValue()}), true},
        {make_poly_value(empty_poly), false},
        {make_poly_value(one), true},
        {make_expr_value(Expr::integer(0)), false},
        {make_expr_value(Expr::symbol("x")), true},
        {make_expr_value(Expr::nan()), true},
        {make_mpf_value(Mpf(64)), false},
        {make_mpf_value(Mpf::from_double(std::nan(""), 64)), true},
    };
    int row = 0;
    for (const auto& [v, expected] : rows) EXPECT_EQ(py_truthy(v), expected) << "row " << row++;
}

TEST(PyToFloat, Conversions) {
    EXPECT_EQ(py_to_float(PyValue(true)).value(), 1.0);
    // 2^53 + 1 lies halfway between two doubles, and the tie goes to the even one, 2^53 =
    // 9007199254740992.
    EXPECT_EQ(py_to_float(PyValue::small_int((int64_t{1} << 53) + 1)).value(), 9007199254740992.0);
    EXPECT_EQ(py_to_float(py_int_from_big(pow2(1023))).value(), std::ldexp(1.0, 1023));
    EXPECT_EQ(py_to_float(py_fraction_from(Rational(1, 3))).value(), 0.3333333333333333);
    EXPECT_EQ(py_to_float(make_expr_value(Expr::pi())).value(), 3.141592653589793);

    const BigInt ten400 = BigInt(10);
    BigInt big;
    // Builds 10^400, far above the largest double of about 1.8e308; the conversion must report an
    // overflow and not return infinity.
    mpz_pow_ui(big.get_mpz_t(), ten400.get_mpz_t(), 400);
    EXPECT_EQ(py_to_float(py_int_from_big(big)).error(), overflow_error());
    // 2^1024 - 2^970 rounds up to 2^1024 and overflows; one unit less does not.
    EXPECT_EQ(py_to_float(py_int_from_big(pow2(1024) - pow2(970))).error(), overflow_error());
    // This number is (2^53 - 1) * 2^971, the largest finite double itself, so it converts exactly.
    EXPECT_EQ(py_to_float(py_int_from_big(pow2(1024) - pow2(971))).value(), std::numeric_limits<double>::max());

    // A complex number is refused even when its imaginary part is zero, and a text is not parsed
    // here; reading numbers from texts is left to builtin_float.
    EXPECT_EQ(py_to_float(PyValue::complex(1, 0)).error(), type_error("a number is required"));
    EXPECT_EQ(py_to_float(py_str_from("1")).error(), type_error("a number is required"));
    EXPECT_EQ(py_to_float(make_expr_value(Expr::symbol("x"))).error(),
              type_error("Cannot convert expression to float"));
}

TEST(PyToComplex, PairsOrNone) {
    EXPECT_EQ(py_to_complex(PyValue::small_int(2)), (PyComplex{2.0, 0.0}));
    EXPECT_EQ(py_to_complex(PyValue::complex(1, -1)), (PyComplex{1.0, -1.0}));
    EXPECT_FALSE(py_to_complex(py_str_from("1")).has_value());
    // 2^2000 has no finite double. Where py_to_float returns an error, py_to_complex answers with
    // an empty optional.
    EXPECT_FALSE(py_to_complex(py_int_from_big(pow2(2000))).has_value());
}

TEST(PyConversions, RationalAndBigIntViews) {
    EXPECT_EQ(*py_to_rational(PyValue(true)), Rational(1));
    EXPECT_EQ(*py_to_rational(py_fraction_from(Rational(3, 4))), Rational(3, 4));
    // A float has no rational view, even one such as 0.5 that is exact; float_as_integer_ratio is
    // the way to ask for that.
    EXPECT_FALSE(py_to_rational(PyValue(0.5)).has_value());
    EXPECT_EQ(*py_to_bigint(py_int_from_big(pow2(80))), pow2(80));
    EXPECT_FALSE(py_to_bigint(PyValue(1.0)).has_value());
    // A bool joins in as 0 or 1, but a float makes the whole pair empty, even when it is a whole
    // number.
    EXPECT_EQ(*small_int_pair(PyValue(true), PyValue::small_int(-4)), (std::pair<int64_t, int64_t>{1, -4}));
    EXPECT_FALSE(small_int_pair(PyValue(1.0), PyValue::small_int(1)).has_value());
}

TEST(FloatAsIntegerRatio, ExactValues) {
    struct Row { double x; Rational expected; };
    // The ratios are the exact values of the doubles, not of the decimals as written: 0.1 is
    // 3602879701896397 / 2^55. The smallest subnormal is 1 / 2^1074, and -0.0 loses its sign.
    const Row rows[] = {
        {0.5, Rational(1, 2)},
        {-0.0, Rational(0)},
        {0.1, make_rational(BigInt(3602879701896397), pow2(55))},
        {5e-324, make_rational(BigInt(1), pow2(1074))},
        {-2.5, Rational(-5, 2)},
        {1e308, Rational(BigInt("100000000000000001097906362944045541740492309677311846336810682903157585404911491537163328978494688899061249669721172515611590283743140088328307009198146046031271664502933027185697489699588559043338384466165001178426897626212945177628091195786707458122783970171784415105291802893207873272974885715430223118336"))},
    };
    for (const Row& r : rows) EXPECT_EQ(float_as_integer_ratio(r.x).value(), r.expected) << r.x;
    EXPECT_EQ(float_as_integer_ratio(std::nan("")).error(), value_error("cannot convert NaN to integer ratio"));
    EXPECT_EQ(float_as_integer_ratio(-HUGE_VAL).error(), overflow_error());
}

TEST(ArgCoercion, IntAndStr) {
    EXPECT_EQ(arg_int(PyValue(true)).value(), 1);
    EXPECT_EQ(arg_int(PyValue::small_int(-9)).value(), -9);
    EXPECT_EQ(arg_int(py_int_from_big(pow2(64))).error(), unsupported("an integer beyond 64 bits"));
    // 2.0 is refused although it is whole: an argument is never rounded or cut to an integer here.
    EXPECT_EQ(arg_int(PyValue(2.0)).error(), type_error("an integer is required"));
    EXPECT_EQ(arg_str(py_str_from("abc")).value(), "abc");
    EXPECT_EQ(arg_str(PyValue::small_int(1)).error(), type_error("a str is required"));
}

TEST(WorkBudget, FreshThreadHasNoLimit) {
    // The budget belongs to the thread, so a new thread shows its initial state, and the limits
    // that the tests below set do not reach other tests.
    std::thread([] {
        const WorkBudget& b = work_budget();
        EXPECT_EQ(b.steps, 0u);
        EXPECT_EQ(b.limit, std::numeric_limits<uint64_t>::max());
        EXPECT_FALSE(b.exhausted);
        for (int i = 0; i < 1000; ++i) ASSERT_TRUE(work_tick().ok());
    }).join();
}

TEST(WorkBudget, RefusesPastTheLimitUntilRaised) {
    std::thread([] {
        WorkBudget& b = work_budget();
        // The limit is absolute, so it is set relative to the steps already counted. Three ticks
        // bring steps up to the limit and pass; the fourth goes beyond it and is refused.
        b.limit = b.steps + 3;
        EXPECT_TRUE(work_tick().ok());
        EXPECT_TRUE(work_tick().ok());
        EXPECT_TRUE(work_tick().ok());
        const PyStatus fourth = work_tick();
        ASSERT_FALSE(fourth.ok());
        EXPECT_EQ(fourth.error(), unsupported("work limit"));
        EXPECT_FALSE(work_tick().ok());  // counted even when refused
        EXPECT_TRUE(b.exhausted);

        // Raising the limit lets work go on, but it does not clear the exhausted flag.
        b.limit = std::numeric_limits<uint64_t>::max();
        EXPECT_TRUE(work_tick().ok());
        EXPECT_TRUE(b.exhausted);  // stays set until read
        // Reading the flag this way also clears it, so the second call returns false.
        EXPECT_TRUE(work_take_exhausted());
        EXPECT_FALSE(work_take_exhausted());
    }).join();
}

TEST(WorkBudget, StepCountWrapsWithoutUndefinedBehaviour) {
    std::thread([] {
        WorkBudget& b = work_budget();
        // The next tick wraps the unsigned counter to 0. That is within the default limit, so the
        // tick passes.
        b.steps = std::numeric_limits<uint64_t>::max();
        EXPECT_TRUE(work_tick().ok());
        EXPECT_EQ(b.steps, 0u);
    }).join();
}

}  // namespace
}  // namespace ze
