/*
 * Pins the exact text that the runtime gives for its values. Most tests are tables of an input and
 * its expected text, run through float_repr, quote_text and complex_part_text for single pieces
 * and through py_repr and py_str for whole values, which must agree with those pieces when they
 * are nested. The remaining tests cover the limit on decimal digits, the forms for mpf, pattern
 * and match values, and containers that hold themselves.
 */
#include "runtime/pyfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "symbolic/exprbuild.h"
#include "runtime/pyexpr.h"
#include "runtime/pydict.h"
#include "runtime/pyfunc.h"
#include "runtime/pympf.h"
#include "runtime/pyre.h"
#include "runtime_values.h"

namespace ze {
namespace {

// Plain notation covers magnitudes from 1e-4 up to but not including 1e16: 0.0001 is written out
// while 0.00001 becomes 1e-05, and 9999999999999998.0 is written out while 1e16 becomes 1e+16. The
// digits are the fewest that read back as the same double, which is why 0.1 needs one and 0.1 +
// 0.2 needs seventeen.
TEST(PyFloatRepr, LayoutsAndThresholds) {
    struct Row {
        double x;
        const char* want;
    };
    // Expected texts from CPython's repr(float).
    const Row rows[] = {
        {1e16, "1e+16"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {2.5e-300, "2.5e-300"},
        {1.5e-7, "1.5e-07"},
        {1e100, "1e+100"},
        {1.2345678901234568e17, "1.2345678901234568e+17"},
        {123.45, "123.45"},
        {100.0, "100.0"},
        {-2.5, "-2.5"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
        {NAN, "nan"},
    };
    for (const Row& r : rows) EXPECT_EQ(float_repr(r.x), r.want) << r.want;
}

// The sign between the parts has to come from the sign bit, since -0.0 < 0 is false and yet (1.0,
// -0.0) must give (1-0j). Parentheses go together with a written real part, and a nan imaginary
// part is joined with a plus.
TEST(PyComplexRepr, Table) {
    struct Row {
        double re, im;
        const char* want;
    };
    // Expected texts from CPython's repr(complex(re, im)).
    const Row rows[] = {
        {0.0, 1.0, "1j"},
        {-0.0, 1.0, "(-0+1j)"},  // only +0.0 drops the real part
        {1.0, -0.0, "(1-0j)"},
        {0.0, INFINITY, "infj"},
        {0.0, -2.5, "-2.5j"},
        {1.5, NAN, "(1.5+nanj)"},
        {1.0, -INFINITY, "(1-infj)"},
        {1.0, 2.0, "(1+2j)"},
        {1e16, 1.0, "(1e+16+1j)"},
        {-0.0, -0.0, "(-0-0j)"},
        {0.0, 0.0, "0j"},
        {2.5, 1e-7, "(2.5+1e-07j)"},
    };
    for (const Row& r : rows) EXPECT_EQ(py_repr(PyValue::complex(r.re, r.im)), r.want) << r.want;
}

TEST(PyQuoteText, QuotesAndEscapes) {
    struct Row {
        const char* text;
        const char* want;
    };
    // Expected texts from CPython's repr(str).
    const Row rows[] = {
        {"it's", "\"it's\""},           // double quotes, nothing escaped
        {"a'b\"c", "'a\\'b\"c'"},       // both kinds: single quotes, escape the single only
        {"\"", "'\"'"},
        {"\t", "'\\t'"},
        {"line\nfeed\r", "'line\\nfeed\\r'"},
        {"back\\slash", "'back\\\\slash'"},
        {"\u00e9", "'\u00e9'"},          // non-ASCII copied as it is
        {"", "''"},
    };
    for (const Row& r : rows) EXPECT_EQ(quote_text(r.text), r.want) << r.want;
    // The length is passed explicitly because the text starts with a NUL, where a plain C string
    // would end. Control characters that have no short escape become \x and two hex digits.
    EXPECT_EQ(quote_text(std::string_view("\x00\x1b\x7f", 3)), "'\\x00\\x1b\\x7f'");
    // Two quotes, a backslash and a t make four characters; a raw tab between quotes would make
    // three.
    EXPECT_EQ(quote_text("\t").size(), 4u);
}

TEST(PyRepr, ScalarsAndContainers) {
    PyValue nested = py_list_from_vec({I(1), S("a"), py_tuple_from_vec({PyValue(2.5)})});
    // The two texts differ for strings and fractions: 'a' against a, and Fraction(-1, 2) against
    // -1/2. Containers show their elements by repr in both, so a list of one string keeps the
    // quotes even under py_str.
    struct Row {
        PyValue v;
        const char* repr;
        const char* str;
    };
    // Sets print in insertion order, so {3, 1, 2} is not sorted, and an empty one prints as set()
    // because {} is the empty dict. Polynomial coefficients start at the constant term, so {1, 2}
    // reads 2*x + 1. The fraction 6/3 is shown reduced.
    const Row rows[] = {
        {PyValue::none(), "None", "None"},
        {PyValue::boolean(true), "True", "True"},
        {I(INT64_MIN), "-9223372036854775808", "-9223372036854775808"},
        {py_int_from_big(BigInt(1) << 70), "1180591620717411303424", "1180591620717411303424"},
        {S("a"), "'a'", "a"},
        {py_list_from_vec({S("a")}), "['a']", "['a']"},
        {nested, "[1, 'a', (2.5,)]", "[1, 'a', (2.5,)]"},
        {py_tuple_from_vec({I(1), I(2)}), "(1, 2)", "(1, 2)"},
        {py_tuple_from_vec({}), "()", "()"},
        {py_list_from_vec({}), "[]", "[]"},
        {py_new_dict(), "{}", "{}"},
        {py_set_from_vec({}), "set()", "set()"},
        {py_set_from_vec({I(3), I(1), I(2)}), "{3, 1, 2}", "{3, 1, 2}"},
        {py_dict_from_vec({{S("k"), py_list_from_vec({})}, {I(2), PyValue::none()}}), "{'k': [], 2: None}",
         "{'k': [], 2: None}"},
        {py_fraction_from(make_rational(6, 3)), "Fraction(2, 1)", "2"},
        {py_fraction_from(make_rational(-1, 2)), "Fraction(-1, 2)", "-1/2"},
        {make_function_value([](std::span<const PyValue>) -> PyResult { return PyValue::none(); }), "<function>",
         "<function>"},
        {make_expr_value(Expr::symbol("x")), "x", "x"},
        {make_expr_value(expr_sqrt(Expr::integer(2))), "sqrt(2)", "sqrt(2)"},
        {make_poly_value(Poly{{Rational(1), Rational(2)}, "x", std::nullopt}), "Poly(2*x + 1, x, domain='QQ')",
         "Poly(2*x + 1, x, domain='QQ')"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(py_repr(r.v), r.repr);
        EXPECT_EQ(py_str(r.v), r.str);
    }
}

TEST(PyRepr, IntegerDigitLimit) {
    // These neighbours have the same bit length and fall on opposite sides of the limit, so the
    // bit length alone cannot decide between them.
    const BigInt below = pow10(4300) - 1;  // 4300 digits, 14,285 bits: counted, within
    const BigInt above = pow10(4300);      // 4301 digits, 14,285 bits
    EXPECT_EQ(py_repr(py_int_from_big(below)), std::string(4300, '9'));
    EXPECT_EQ(py_repr(py_int_from_big(-below)), "-" + std::string(4300, '9'));  // the sign is not counted
    EXPECT_EQ(py_repr(py_int_from_big(above)), "<int of 14285 bits>");
    EXPECT_EQ(py_repr(py_int_from_big(-above)), "<int of 14285 bits>");
    // A one followed by 100000 zero bits makes 100001 bits.
    EXPECT_EQ(py_repr(py_int_from_big(BigInt(1) << 100000)), "<int of 100001 bits>");

    // py_repr still succeeds for an int that is too long, by giving its bit count, whereas
    // int_to_decimal reports the same limit as a Value error.
    const PyResultOf<std::string> err = int_to_decimal(above);
    ASSERT_FALSE(err.ok());
    EXPECT_EQ(err.error().kind, PyErrorKind::Value);
    EXPECT_EQ(err.error().message,
              "Exceeds the limit (4300 digits) for integer string conversion; use "
              "sys.set_int_max_str_digits() to increase the limit");
    // 2^14284 has 4300 digits (no counting needed); 2^14288 - 1 has 4302.
    EXPECT_TRUE(int_to_decimal(BigInt(1) << 14284).ok());
    EXPECT_FALSE(int_to_decimal((BigInt(1) << 14288) - 1).ok());
    // A Fraction's texts have no digit limit.
    EXPECT_EQ(py_str(py_fraction_from(Rational(above))).size(), 4301u);
}

TEST(PyRepr, MpfShowsItsNearestDouble) {
    // The division is done at 100 bits, so the value is closer to one third than a double can be.
    // The text must still show only the sixteen digits of the nearest double.
    Mpf third(100);
    mpfr_set_ui(third.get(), 1, MPFR_RNDN);
    mpfr_div_ui(third.get(), third.get(), 3, MPFR_RNDN);
    EXPECT_EQ(py_repr(make_mpf_value(third)), "mpf('0.3333333333333333')");
}

TEST(PyRepr, PatternAndMatch) {
    const PyValue pat = re_compile("b", 0).value();
    // The first character takes two bytes in UTF-8, but the span counts characters: b is at (1,
    // 2), not at bytes (2, 3).
    const PyValue m = re_match_at(pat.as_pattern(), "search", py_str_from("\u00e4bc"), 0).value();
    ASSERT_TRUE(m.is_match());
    EXPECT_EQ(py_repr(m), "<re.Match object; span=(1, 2), match='b'>");
    // The pattern text follows the quoting rule for strings, so a single quote inside it brings
    // double quotes outside.
    EXPECT_EQ(py_repr(re_compile("a'b", 0).value()), "re.compile(\"a'b\")");
}

TEST(PyRepr, ContainerHoldingItselfStops) {
    PyValue list = py_list_from_vec({I(1)});
    list.as_list().items.push_back(list);
    EXPECT_EQ(py_repr(list), "[1, [...]]");
    PyValue dict = py_new_dict();
    // The cycle runs through a list, and the marker takes the brackets of the container that
    // repeats: {...} for the dict here, [...] for the list above.
    dict.as_dict().set(S("me"), py_list_from_vec({dict}));
    EXPECT_EQ(py_repr(dict), "{'me': [{...}]}");
    // The same list twice, side by side, is not a cycle.
    PyValue inner = py_list_from_vec({I(2)});
    // Only containers still being printed may count as repeats. Remembering those already finished
    // would turn the second [2] into [...].
    EXPECT_EQ(py_repr(py_tuple_from_vec({inner, inner})), "([2], [2])");
    // Break the cycles so the payloads are released.
    list.as_list().items.clear();
    dict.as_dict().clear();
}

TEST(PyComplexPartText, DropsTrailingPointZero) {
    struct Row {
        double x;
        const char* want;
    };
    // Only a final ".0" is dropped: 100.0 keeps its zeros as 100, 2.5 is untouched, and -0.0 keeps
    // its sign as -0.
    const Row rows[] = {{1.0, "1"}, {-0.0, "-0"}, {1e16, "1e+16"}, {2.5, "2.5"}, {NAN, "nan"}, {-INFINITY, "-inf"}, {100.0, "100"}};
    for (const Row& r : rows) EXPECT_EQ(complex_part_text(r.x), r.want);
}

}  // namespace
}  // namespace ze
