/*
 * Pins format_value, which turns a value and a Python format spec into text or an error. Tables of
 * successes go through check_rows; failures are checked for their kind and message. Results that
 * match CPython and results that depart from it are kept in separate tests for ints and floats, so
 * a change of behaviour shows which promise it touches. An int can pass on to the float formatter,
 * and a fraction can be formatted exactly or through a double, so some rows test that hand-over as
 * well. The spec parser and the grouping and padding helpers are also called directly.
 */
#include "runtime/pyformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/pyfmt.h"
#include "runtime_values.h"

namespace ze {
namespace {

// Returns the diagnostic when formatting failed, so that a comparison can be made without reading
// the value of a failed result.
std::string text_of(const PyResult& r) { return r.ok() ? std::string(r.value().str_view()) : r.error().diagnostic(); }

struct Row {
    PyValue v;
    const char* spec;
    const char* want;
};

// An error ends the table at its row, because got.value() may only be read after success; a wrong
// text is reported and the next row still runs. ASSERT_TRUE returns from this function only, not
// from the calling test.
void check_rows(std::initializer_list<Row> rows) {
    for (const Row& r : rows) {
        const PyResult got = format_value(r.v, r.spec);
        ASSERT_TRUE(got.ok()) << py_repr(r.v) << " '" << r.spec << "': " << got.error().diagnostic();
        EXPECT_EQ(got.value().str_view(), r.want) << py_repr(r.v) << " '" << r.spec << "'";
    }
}

// The width counts the sign and the prefix, and zeros go after both: -255 with "#08x" gives
// -0x000ff, eight characters. Underscores group four digits in binary and hex but three in
// decimal. INT64_MIN is included because its magnitude, 8000000000000000 in hex, does not fit in
// int64_t.
TEST(PyFormatInt, PythonCompatiblePresentations) {
    // Expected texts from CPython's format(value, spec).
    check_rows({
        {I(255), "b", "11111111"},
        {I(255), "#x", "0xff"},
        {I(255), "#010X", "0X000000FF"},
        {I(-255), "#08x", "-0x000ff"},
        {I(-255), "#07x", "-0x00ff"},
        {I(1234567), ",", "1,234,567"},
        {I(3735928559), "_x", "dead_beef"},
        {I(255), "_b", "1111_1111"},
        {I(12345678), "_", "12_345_678"},
        {I(255), "#b", "0b11111111"},
        {I(255), "#o", "0o377"},
        {I(0), "#x", "0x0"},
        {I(65), "c", "A"},
        {I(65), "5c", "A    "},
        {I(233), "c", "\u00e9"},
        {I(255), "+d", "+255"},
        {I(255), " d", " 255"},
        {I(-5), "+", "-5"},
        {I(42), "^9", "   42    "},
        {I(42), "*^8", "***42***"},
        {I(42), "<5", "42   "},
        {I(42), "=+6", "+   42"},
        {I(5), "x<5", "5xxxx"},
        {I(-5), "010", "-000000005"},
        {I(7), "n", "7"},
        {I(INT64_MIN), "x", "-8000000000000000"},
        {PyValue::boolean(true), "", "True"},
        {PyValue::boolean(true), "d", "1"},
        {PyValue::boolean(false), "#x", "0x0"},
        {py_int_from_big(pow10(20)), "x", "56bc75e2d63100000"},
        {py_int_from_big(pow10(20)), "_d", "100_000_000_000_000_000_000"},
        {py_int_from_big(pow10(20)), ",", "100,000,000,000,000,000,000"},
        {py_int_from_big(-pow10(20)), ",d", "-100,000,000,000,000,000,000"},
    });
}

// An int handed to the float formatter is treated as a double, so 5 with "%" becomes 500.000000%.
// In the padded row, 1,234 is five characters and gets five zeros in front to reach ten, with no
// comma among them.
TEST(PyFormatInt, DeparturesFromPython) {
    check_rows({
        // A type the integer formatter does not know goes to the float
        // formatter, which writes the repr for a type it does not know either.
        {I(5), "s", "5.0"},
        {I(5), ".2f", "5.00"},
        {I(5), "%", "500.000000%"},
        {PyValue::boolean(true), ".1f", "1.0"},
        // Zero padding is not grouped (Python writes "00,001,234").
        {I(1234), "010,", "000001,234"},
        // An invalid spec (width beyond the limit) goes to the float formatter.
        {I(5), "1048577", "5"},
    });
}

TEST(PyFormatInt, Errors) {
    struct ErrRow {
        PyValue v;
        const char* spec;
        PyErrorKind kind;
        const char* message;
    };
    // The rows store only a pointer to this text, so the string has to stay alive for as long as
    // they are used.
    const std::string limit = int_digit_limit_message();
    // The "c" rows are a negative number, the value just past the last code point 0x10FFFF, and a
    // surrogate. 10^4300 has 4301 digits, one more than the limit. 10^400 does not fit in a
    // double, so the types that go through one give Overflow with an empty message.
    const ErrRow rows[] = {
        {I(-1), "c", PyErrorKind::Value, "%c arg not in range(0x110000)"},
        {I(0x110000), "c", PyErrorKind::Value, "%c arg not in range(0x110000)"},
        {I(0xD800), "c", PyErrorKind::Value, "%c arg not in range(0x110000)"},
        {I(5), ".2", PyErrorKind::Value, "Precision not allowed in integer format specifier"},
        {I(5), ".2x", PyErrorKind::Value, "Precision not allowed in integer format specifier"},
        {I(5), ",x", PyErrorKind::Value, "Cannot specify ',' with 'x'."},
        {I(5), ",b", PyErrorKind::Value, "Cannot specify ',' with 'b'."},
        {py_int_from_big(pow10(5000)), "d", PyErrorKind::Value, limit.c_str()},
        {py_int_from_big(pow10(5000)), "", PyErrorKind::Value, limit.c_str()},
        {py_int_from_big(pow10(4300)), ",", PyErrorKind::Value, limit.c_str()},
        {py_int_from_big(pow10(5000)), "+d", PyErrorKind::Value, limit.c_str()},
        {py_int_from_big(pow10(400)), "e", PyErrorKind::Overflow, ""},
        {py_int_from_big(-pow10(400)), ".2f", PyErrorKind::Overflow, ""},
    };
    for (const ErrRow& r : rows) {
        const PyResult got = format_value(r.v, r.spec);
        // An unexpected success stops the test here and shows the text it gave; the lines below
        // read the error, which exists only after a failure.
        ASSERT_FALSE(got.ok()) << "'" << r.spec << "' gave " << got.value().str_view();
        EXPECT_EQ(got.error().kind, r.kind) << "'" << r.spec << "'";
        EXPECT_EQ(got.error().message, r.message) << "'" << r.spec << "'";
    }
}

TEST(PyFormatInt, BinaryBasesHaveNoDigitLimit) {
    // 10^5000 has 5001 decimal digits and would be refused with "d". It has 16610 bits, and at
    // four bits a digit that makes 4153 hex digits.
    const PyResult hex = format_value(py_int_from_big(pow10(5000)), "x");
    ASSERT_TRUE(hex.ok());
    const std::string_view t = hex.value().str_view();
    EXPECT_EQ(t.size(), 4153u);  // len(format(10**5000, 'x')) in CPython
    EXPECT_EQ(t.substr(0, 12), "31e208010365");
    // 10^4300 - 1 is within the decimal limit; with 'e' it is a double.
    EXPECT_EQ(text_of(format_value(py_int_from_big(pow10(4300) - 1), "d")).size(), 4300u);
}

// Exact ties round to the even digit, so 2.5 gives 2 with ".0f" and 2e+00 with ".0e". Zero padding
// goes after the sign, as in -000001.50. A precision without a type letter counts significant
// digits, so ".3" turns 3.14159 into 3.14. Negative zero keeps its sign, and nan accepts a plus or
// a space.
TEST(PyFormatFloat, PythonCompatible) {
    // Expected texts from CPython's format(value, spec).
    check_rows({
        {PyValue(1.5), "", "1.5"},
        {PyValue(0.1 + 0.2), "", "0.30000000000000004"},
        {PyValue(2.5), ".0f", "2"},
        {PyValue(1234.5), ",.2f", "1,234.50"},
        {PyValue(1234.5), ".2e", "1.23e+03"},
        {PyValue(INFINITY), "f", "inf"},
        {PyValue(0.5), "%", "50.000000%"},
        {PyValue(1e-7), ".2%", "0.00%"},
        {PyValue(1.5), "+", "+1.5"},
        {PyValue(1.5), "10", "       1.5"},
        {PyValue(-1.5), "010.2f", "-000001.50"},
        {PyValue(1.5), " ", " 1.5"},
        {PyValue(NAN), " ", " nan"},
        {PyValue(1234567.891), ",.2f", "1,234,567.89"},
        {PyValue(-1234567.891), ",.1f", "-1,234,567.9"},
        {PyValue(1.5), "*^10.2f", "***1.50***"},
        {PyValue(1.5), "=+10.2f", "+     1.50"},
        {PyValue(-1.5), "<8", "-1.5    "},
        {PyValue(3.14159), ".3", "3.14"},
        {PyValue(3.14159), ".3g", "3.14"},
        {PyValue(1e20), "g", "1e+20"},
        {PyValue(NAN), "+f", "+nan"},
        {PyValue(NAN), "e", "nan"},
        {PyValue(-INFINITY), "e", "-inf"},
        {PyValue(123456789.0), "e", "1.234568e+08"},
        {PyValue(0.000123), "g", "0.000123"},
        {PyValue(1.5), "+.3e", "+1.500e+00"},
        {PyValue(2.5), ".0e", "2e+00"},
        {PyValue(1e16), "+", "+1e+16"},
        {PyValue(-0.0), ".1f", "-0.0"},
    });
}

// The final 4 of 0.30000000000000004 is the seventeenth significant digit, so cutting to twelve
// leaves 0.3. With an empty spec the same value keeps all its digits.
TEST(PyFormatFloat, DeparturesFromPython) {
    check_rows({
        // No type letter: 12 significant digits.
        {PyValue(0.1 + 0.2), ",", "0.3"},
        {PyValue(1234567.0), ",", "1,234,567"},
        {PyValue(0.1 + 0.2), "+", "+0.3"},
        // Upper-case types write lower-case text.
        {PyValue(1234.5), ".2E", "1.23e+03"},
        {PyValue(INFINITY), "F", "inf"},
        {PyValue(1e20), "G", "1e+20"},
        // An unknown type gives the repr.
        {PyValue(2.5), "s", "2.5"},
        {PyValue(2.5), "xy", "2.5"},
    });
}

// The limit is 65535 decimals. A text made at that limit is two characters longer, for the leading
// digit and the point.
TEST(PyFormatFloat, PrecisionBeyondTheLimitIsRefused) {
    const PyResult r = format_value(PyValue(1.5), ".70000f");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), value_error("precision too big"));
    // This precision is 2**64 - 1, the largest 64-bit unsigned value: adding even one to it would
    // wrap to 0, so it has to be refused before any size is computed from it.
    EXPECT_FALSE(format_value(PyValue(1.5), ".18446744073709551615e").ok());
    // The refusal does not depend on the kind of value or on the type letter: a complex with "g"
    // and an int with "%" meet the same limit.
    EXPECT_FALSE(format_value(PyValue::complex(1, 2), ".99999g").ok());
    EXPECT_FALSE(format_value(I(3), "20.70000%").ok());
    // format_float itself never fails: it clamps.
    EXPECT_EQ(format_float(1.5, ".70000f").size(), 2u + 65535u);
    // At the limit the text is made.
    EXPECT_EQ(text_of(format_value(PyValue(0.5), ".65535f")).size(), 2u + 65535u);
}

// A non-empty spec applies to both parts of a complex and drops the parentheses that the empty one
// shows. Exact fractions round ties to even: 1/8 is 0.125 and gives 0.12, 3/8 is 0.375 and gives
// 0.38, and 7/2 gives 4. A negative fraction that rounds to zero keeps its sign, so -1/1000 gives
// -0.00.
TEST(PyFormatComplexAndFraction, Table) {
    check_rows({
        {PyValue::complex(1, -2), ".1f", "1.0-2.0j"},
        {PyValue::complex(1, 2), "", "(1+2j)"},
        {PyValue::complex(0, 1), "", "1j"},
        {PyValue::complex(1.5, NAN), "g", "1.5+nanj"},
        {Q(1, 3), ".5f", "0.33333"},
        {Q(1, 8), ".2f", "0.12"},
        {Q(3, 8), ".2f", "0.38"},
        {Q(-1, 1000), ".2f", "-0.00"},
        {Q(-3, 8), ".2f", "-0.38"},
        {Q(5, 2), ".0f", "2"},
        {Q(7, 2), ".+0f", "4"},
        {Q(1, 3), ".30f", "0.333333333333333333333333333333"},  // exact, past double precision
        {Q(1, 3), "10.2f", "      0.33"},                          // through the double
        {Q(1, 3), "", "1/3"},
        {Q(6, 3), "", "2"},
        {Q(1, 3), "e", "3.333333e-01"},
    });
}

TEST(PyFormatFraction, HugePrecisionRefusedWithoutAllocating) {
    // The exact formatter signals refusal with an empty optional, and format_value must then end
    // in the same error that a float gets.
    EXPECT_FALSE(format_fraction_fixed(make_rational(1, 3), ".18446744073709551615f").has_value());
    const PyResult r = format_value(Q(1, 3), ".18446744073709551615f");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), value_error("precision too big"));
}

TEST(PyFormatOtherKinds, OnlyTheEmptySpec) {
    check_rows({
        {py_str_from("abc"), "", "abc"},
        {PyValue::none(), "", "None"},
        {py_list_from_vec({py_str_from("a")}), "", "['a']"},
    });
    // Python accepts ">5" for a string and pads it; here strings are refused like the other kinds,
    // with the spec quoted in the message.
    const PyValue others[] = {py_str_from("abc"), PyValue::none(), py_list_from_vec({}), py_tuple_from_vec({})};
    for (const PyValue& v : others) {
        const PyResult r = format_value(v, ">5");
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), unsupported("format spec >5 for this value"));
    }
}

TEST(PyFormatSpec, Parse) {
    // One spec that sets all the fields. The fill is a two-byte character, so the parser must look
    // for the alignment after a whole character, not after one byte. The 0 behind # is the zero
    // flag, and the width is the 12 that follows.
    const std::optional<FormatSpec> s = parse_format_spec("\u00e9^+#012_.3x");
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->fill, "\u00e9");
    EXPECT_EQ(s->align, '^');
    EXPECT_EQ(s->sign, '+');
    EXPECT_TRUE(s->alternate);
    EXPECT_TRUE(s->zero);
    EXPECT_EQ(s->width, 12u);
    EXPECT_EQ(s->grouping, '_');
    EXPECT_TRUE(s->has_precision);
    EXPECT_EQ(s->precision, 3u);
    EXPECT_EQ(s->type, "x");

    // The leading 0 is a flag and not part of the width. With no alignment given, it sets the fill
    // to 0 and the alignment to '=', which puts the padding after the sign.
    const std::optional<FormatSpec> z = parse_format_spec("08");
    ASSERT_TRUE(z.has_value());
    EXPECT_EQ(z->fill, "0");
    EXPECT_EQ(z->align, '=');

    // A point needs digits after it, 1048577 is one past the largest width, the twenty-digit
    // numbers do not fit in 64 bits, and "xx" and "d d" leave characters over after the type.
    const char* invalid[] = {".", ".x", "1048577", "99999999999999999999", "xx", ".99999999999999999999f", "d d"};
    for (const char* spec : invalid) EXPECT_FALSE(parse_format_spec(spec).has_value()) << spec;
    EXPECT_TRUE(parse_format_spec("1048576").has_value());
}

TEST(PyFormatHelpers, GroupThousandsAndPad) {
    struct G {
        const char* in;
        const char* out;
    };
    // Commas go only into the digits before the point, counted from the right and leaving the sign
    // alone. A single leading digit, as in 1.23457e+06, gets none, and text without digits comes
    // back unchanged.
    const G rows[] = {{"-1234567.5", "-1,234,567.5"}, {"1.23457e+06", "1.23457e+06"}, {"123", "123"},
                      {"1234", "1,234"},              {"inf", "inf"},                 {"", ""}};
    for (const G& g : rows) EXPECT_EQ(group_thousands(g.in), g.out);

    FormatSpec spec;
    spec.width = 7;
    spec.fill = "\u00e9";  // a two-byte fill counts as one character
    // The sign and the digits take three of the seven places, and centring splits the other four
    // evenly. The text in the next check is fourteen bytes but seven characters, so it gets no
    // padding.
    EXPECT_EQ(pad_formatted(spec, "-", "", "12", '^'), "\u00e9\u00e9-12\u00e9\u00e9");
    EXPECT_EQ(pad_formatted(spec, "", "", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", '>'),
              "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9");
}

}  // namespace
}  // namespace ze
