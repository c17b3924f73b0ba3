/*
 * Checks the Python built-in functions on runtime values, in both their results and their error
 * messages. Most tests are tables: a row holds the arguments of a call and the one string that
 * describe() must make of its outcome, so the type, the repr and the error are compared together.
 * run_unary walks the tables of one-argument functions, and the sum, sequence and dict tables have
 * row types and loops of their own. Working precision and the work budget outlive a single call,
 * so tests that touch them put the old value back or compare differences.
 */
#include "runtime/pybuiltins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "runtime/pyexpr.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pympf.h"
#include "runtime_values.h"

namespace ze {
namespace {

// "int 5", "bigint 1267...", "float 0.5", "list [1, 'a']", or the error as
// Value("..."); a big int is named apart from an int.
std::string describe(const PyResult& r) {
    // The error is looked at first, because value() may be read only from a success.
    if (!r.ok()) return r.error().diagnostic();
    const PyValue& v = r.value();
    // py_type_name says "int" for both integer storages, so big ones get their own word. The
    // tables thereby also check that a result which fits 64 bits is held as a small int.
    return std::string(v.is_big_int() ? "bigint" : py_type_name(v)) + " " + py_repr(v);
}

using Unary = PyResult (*)(const PyValue&);

// fn is a plain function pointer, so a row can name a built-in directly. The text in what is only
// a label for the message of a failing row.
struct UnaryRow {
    const char* what;
    Unary fn;
    PyValue arg;
    std::string expected;
};

void run_unary(std::span<const UnaryRow> rows) {
    // EXPECT_EQ does not stop the loop, so one run reports every row that fails.
    for (const UnaryRow& row : rows) EXPECT_EQ(describe(row.fn(row.arg)), row.expected) << row.what;
}

TEST(PyBuiltinLenAbs, Table) {
    // len counts characters, so 'héllo' gives 5 though it takes 6 bytes. The absolute value of
    // -2^63 is 2^63, which no longer fits a small int and becomes a big one. For complex numbers
    // an infinite part wins over NaN. The parts 1e308 give 1.414e308, still a double, but 1.5e308
    // would give about 2.12e308, above the largest double, and is an overflow error.
    const UnaryRow rows[] = {
        {"len('héllo')", builtin_len, S("héllo"), "int 5"},
        {"len({1: 2, 3: 4})", builtin_len, D({{I(1), I(2)}, {I(3), I(4)}}), "int 2"},
        {"len((1, 2, 3))", builtin_len, T({I(1), I(2), I(3)}), "int 3"},
        {"len({1})", builtin_len, py_set_from_vec({I(1)}), "int 1"},
        {"len([])", builtin_len, L({}), "int 0"},
        {"len(5)", builtin_len, I(5), "Type(\"object has no len()\")"},
        {"len(None)", builtin_len, PyValue::none(), "Type(\"object has no len()\")"},

        {"abs(-2**63)", builtin_abs, I(INT64_MIN), "bigint 9223372036854775808"},
        {"abs(-3)", builtin_abs, I(-3), "int 3"},
        {"abs(True)", builtin_abs, B(true), "int 1"},
        {"abs(-2**70)", builtin_abs, big("-1180591620717411303424"), "bigint 1180591620717411303424"},
        {"abs(-0.0)", builtin_abs, F(-0.0), "float 0.0"},
        {"abs(-inf)", builtin_abs, F(-kInf), "float inf"},
        {"abs(3+4j)", builtin_abs, C(3, 4), "float 5.0"},
        {"abs(-3-4j)", builtin_abs, C(-3, -4), "float 5.0"},
        {"abs(complex(inf, nan))", builtin_abs, C(kInf, kNaN), "float inf"},
        {"abs(complex(nan, -inf))", builtin_abs, C(kNaN, -kInf), "float inf"},
        {"abs(complex(nan, 1))", builtin_abs, C(kNaN, 1), "float nan"},
        {"abs(complex(1.5e308, 1.5e308))", builtin_abs, C(1.5e308, 1.5e308), "Overflow"},
        {"abs(complex(1e308, 1e308))", builtin_abs, C(1e308, 1e308), "float 1.4142135623730951e+308"},
        {"abs(complex(1e-320, 3e-320))", builtin_abs, C(1e-320, 3e-320), "float 3.162e-320"},
        {"abs(Fraction(-7, 2))", builtin_abs, Q(-7, 2), "Fraction Fraction(7, 2)"},
        {"abs('a')", builtin_abs, S("a"), "Type(\"unsupported operand for abs\")"},
        {"abs(None)", builtin_abs, PyValue::none(), "Type(\"unsupported operand for abs\")"},
        {"abs([1])", builtin_abs, L({I(1)}), "Type(\"unsupported operand for abs\")"},
    };
    run_unary(rows);
}

TEST(PyBuiltinAbs, MpfFollowsWorkingPrecision) {
    const PyValue m = make_mpf_value(Mpf::from_double(-2.5, 80));
    // The swap returns the precision that was in force, which the end of the test puts back so
    // that other tests on this thread do not see the change.
    const uint64_t saved = swap_working_precision(53);
    // At 53 bits the result is an ordinary float, although the argument itself carries 80 bits:
    // the working precision decides the type, not the operand.
    EXPECT_EQ(describe(builtin_abs(m)), "float 2.5");
    EXPECT_EQ(describe(builtin_abs(make_mpf_value(Mpf::from_double(-kInf, 80)))), "float inf");
    swap_working_precision(100);
    const PyResult r = builtin_abs(m);
    ASSERT_TRUE(r.ok());
    // Above 53 bits the same argument keeps its type, so abs returns an mpf.
    ASSERT_TRUE(r.value().is_mpf());
    // 2.5 has an exact binary form, so the way through 80 and 100 bits and back to a double
    // changes nothing and the exact comparison holds.
    EXPECT_EQ(mpf_to_f64(r.value().as_mpf()), 2.5);
    set_working_precision(saved);
}

TEST(PyBuiltinInt, Table) {
    // Numbers are cut towards zero: Fraction(-7, 2) gives -3, where rounding down would give -4.
    // In texts, Unicode blanks are stripped at both ends, one sign may stand directly before the
    // digits, and an underscore is taken only between two digits. Digits outside ASCII are
    // refused. The text of -2^63 must come out as a small int although its magnitude alone needs a
    // big one. An error quotes the text as it was given, blanks included.
    const UnaryRow rows[] = {
        {"int(-2.7)", builtin_int, F(-2.7), "int -2"},
        {"int(2.7)", builtin_int, F(2.7), "int 2"},
        {"int(-0.5)", builtin_int, F(-0.5), "int 0"},
        {"int(1e20)", builtin_int, F(1e20), "bigint 100000000000000000000"},
        {"int(-1e19)", builtin_int, F(-1e19), "bigint -10000000000000000000"},
        {"int(nan)", builtin_int, F(kNaN), "Value(\"cannot convert float NaN to integer\")"},
        {"int(inf)", builtin_int, F(kInf), "Overflow"},
        {"int(-inf)", builtin_int, F(-kInf), "Overflow"},
        {"int(Fraction(-7, 2))", builtin_int, Q(-7, 2), "int -3"},
        {"int(Fraction(7, 2))", builtin_int, Q(7, 2), "int 3"},
        {"int(True)", builtin_int, B(true), "int 1"},
        {"int(2**70)", builtin_int, big("1180591620717411303424"), "bigint 1180591620717411303424"},
        {"int(Expr -7/2)", builtin_int, make_expr_value(Expr::number(make_rational(BigInt(-7), BigInt(2)))), "int -3"},
        {"int(Expr pi)", builtin_int, make_expr_value(Expr::pi()), "int 3"},
        {"int(Expr x)", builtin_int, make_expr_value(Expr::symbol("x")),
         "Type(\"Cannot convert expression to float\")"},
        {"int(mpf -2.9)", builtin_int, make_mpf_value(Mpf::from_double(-2.9, 53)), "int -2"},
        {"int(None)", builtin_int, PyValue::none(), "Type(\"unsupported operand for int\")"},
        {"int(1j)", builtin_int, C(0, 1), "Type(\"unsupported operand for int\")"},
        {"int([1])", builtin_int, L({I(1)}), "Type(\"unsupported operand for int\")"},

        {"int(' -1_000 ')", builtin_int, S(" -1_000 "), "int -1000"},
        {"int('+7')", builtin_int, S("+7"), "int 7"},
        {"int('007')", builtin_int, S("007"), "int 7"},
        {"int('-0')", builtin_int, S("-0"), "int 0"},
        {"int(nbsp 12 ideographic space)", builtin_int, S("\u00a012\u3000"), "int 12"},
        {"int('9223372036854775808')", builtin_int, S("9223372036854775808"), "bigint 9223372036854775808"},
        {"int('-9223372036854775808')", builtin_int, S("-9223372036854775808"), "int -9223372036854775808"},
        {"int('1__0')", builtin_int, S("1__0"), "Value(\"invalid literal for int() with base 10: '1__0'\")"},
        {"int('_1')", builtin_int, S("_1"), "Value(\"invalid literal for int() with base 10: '_1'\")"},
        {"int('1_')", builtin_int, S("1_"), "Value(\"invalid literal for int() with base 10: '1_'\")"},
        {"int('+')", builtin_int, S("+"), "Value(\"invalid literal for int() with base 10: '+'\")"},
        {"int('0x10')", builtin_int, S("0x10"), "Value(\"invalid literal for int() with base 10: '0x10'\")"},
        {"int('')", builtin_int, S(""), "Value(\"invalid literal for int() with base 10: ''\")"},
        {"int(' 1 ')", builtin_int, S(" 1 "), "int 1"},
        {"int(' 1 2 ')", builtin_int, S(" 1 2 "), "Value(\"invalid literal for int() with base 10: ' 1 2 '\")"},
        {"int('--1')", builtin_int, S("--1"), "Value(\"invalid literal for int() with base 10: '--1'\")"},
        {"int('- 1')", builtin_int, S("- 1"), "Value(\"invalid literal for int() with base 10: '- 1'\")"},
        {"int('1.0')", builtin_int, S("1.0"), "Value(\"invalid literal for int() with base 10: '1.0'\")"},
        {"int(full-width 12)", builtin_int, S("\uff11\uff12"),
         "Value(\"invalid literal for int() with base 10: '\uff11\uff12'\")"},
    };
    run_unary(rows);
}

TEST(PyBuiltinInt, DecimalDigitLimit) {
    const std::string limit_message =
        "Value(\"Exceeds the limit (4300 digits) for integer string conversion: value has 4301 digits; "
        "use sys.set_int_max_str_digits() to increase the limit\")";
    // 4300 digits is the largest length accepted, and the minus sign in the next line does not
    // count towards it.
    const std::string nines(4300, '9');
    const PyResult ok = builtin_int(py_str_from("-" + nines));
    ASSERT_TRUE(ok.ok()) << describe(ok);
    EXPECT_EQ(ok.value().as_big(), BigInt("-" + nines));
    // Leading zeros and underscores: zeros count, underscores do not.
    EXPECT_EQ(describe(builtin_int(py_str_from("0" + nines))), limit_message);
    // The underscore is not counted, but the leading 1 is: 1 + 4300 = 4301 digits, one too many.
    EXPECT_EQ(describe(builtin_int(py_str_from("1_" + nines))), limit_message);
    // Dropping one nine leaves 1 + 4299 = 4300 digits, so the text passes although it has 4301
    // characters with its underscore.
    EXPECT_TRUE(builtin_int(py_str_from("1_" + nines.substr(1))).ok());
}

TEST(PyBuiltinInt, Base2Table) {
    // The prefix 0b or 0B is optional and may be followed by one underscore, and the sign goes
    // before it: '-0B11' is -3, while '0b-1' is refused. A prefix without digits is no number. A 1
    // with 70 zeros is 2^70 and comes out big. A value that is not a text is refused even when it
    // is an integer already.
    const UnaryRow rows[] = {
        {"int('0b_101', 2)", builtin_int_base2, S("0b_101"), "int 5"},
        {"int('-0B11', 2)", builtin_int_base2, S("-0B11"), "int -3"},
        {"int(' +101 ', 2)", builtin_int_base2, S(" +101 "), "int 5"},
        {"int('1_0', 2)", builtin_int_base2, S("1_0"), "int 2"},
        {"int('0', 2)", builtin_int_base2, S("0"), "int 0"},
        {"int('1' + 70 zeros, 2)", builtin_int_base2, py_str_from("1" + std::string(70, '0')),
         "bigint 1180591620717411303424"},
        {"int('0b', 2)", builtin_int_base2, S("0b"), "Value(\"invalid literal for int() with base 2: '0b'\")"},
        {"int('12', 2)", builtin_int_base2, S("12"), "Value(\"invalid literal for int() with base 2: '12'\")"},
        {"int('0b__1', 2)", builtin_int_base2, S("0b__1"), "Value(\"invalid literal for int() with base 2: '0b__1'\")"},
        {"int('0b1_', 2)", builtin_int_base2, S("0b1_"), "Value(\"invalid literal for int() with base 2: '0b1_'\")"},
        {"int('_1', 2)", builtin_int_base2, S("_1"), "Value(\"invalid literal for int() with base 2: '_1'\")"},
        {"int('0b-1', 2)", builtin_int_base2, S("0b-1"), "Value(\"invalid literal for int() with base 2: '0b-1'\")"},
        {"int('', 2)", builtin_int_base2, S(""), "Value(\"invalid literal for int() with base 2: ''\")"},
        {"int(5, 2)", builtin_int_base2, I(5), "Type(\"int() can't convert non-string with explicit base\")"},
        {"int(None, 2)", builtin_int_base2, PyValue::none(), "Type(\"int() can't convert non-string with explicit base\")"},
    };
    run_unary(rows);
}

// A text of binary digits is bounded by the size of its value alone. 5000 digits are more than the
// 4300 allowed in base 10 and still pass, while a 1 followed by kMaxIntBits zeros has one bit more
// than an integer may have.
TEST(PyBuiltinInt, Base2HasNoDigitLimitButABitLimit) {
    // 5000 binary digits pass (no decimal-style digit limit) ...
    const PyResult r = builtin_int_base2(py_str_from("1" + std::string(4999, '0')));
    ASSERT_TRUE(r.ok());
    // The text is 2^4999, whose 5000 bits are one for each digit.
    EXPECT_EQ(bit_length(r.value().as_big()), 5000u);
    // ... but a result beyond the integer size limit is refused.
    EXPECT_EQ(describe(builtin_int_base2(py_str_from("1" + std::string(kMaxIntBits, '0')))),
              "Unsupported(\"an integer beyond 64 bits\")");
}

TEST(PyBuiltinFloatBinChr, Table) {
    // The sign of bin stands before the prefix and the magnitude follows, so -10 is '-0b1010' and
    // not a two's complement pattern. bin refuses floats even when they are whole, as 2.0 is, and
    // names the type it was given. chr refuses the surrogates 0xD800 to 0xDFFF with the same
    // message as numbers outside the range, while an integer that does not fit 64 bits fails
    // earlier, when the argument is converted.
    const UnaryRow rows[] = {
        {"float(' 1_000.5 ')", builtin_float, S(" 1_000.5 "), "float 1000.5"},
        {"float('-Infinity')", builtin_float, S("-Infinity"), "float -inf"},
        {"float('1,5')", builtin_float, S("1,5"), "Value(\"could not convert string to float: '1,5'\")"},
        {"float('')", builtin_float, S(""), "Value(\"could not convert string to float: ''\")"},
        {"float(1+2j)", builtin_float, C(1, 2), "Type(\"a number is required\")"},
        {"float(None)", builtin_float, PyValue::none(), "Type(\"a number is required\")"},
        {"float(Fraction(1, 3))", builtin_float, Q(1, 3), "float 0.3333333333333333"},
        {"float(True)", builtin_float, B(true), "float 1.0"},
        {"float(10**400)", builtin_float, py_int_from_big(BigInt("1" + std::string(400, '0'))), "Overflow"},

        {"bin(-10)", builtin_bin, I(-10), "str '-0b1010'"},
        {"bin(0)", builtin_bin, I(0), "str '0b0'"},
        {"bin(True)", builtin_bin, B(true), "str '0b1'"},
        {"bin(-2**63)", builtin_bin, I(INT64_MIN), "str '-0b1" + std::string(63, '0') + "'"},
        {"bin(2**70)", builtin_bin, big("1180591620717411303424"), "str '0b1" + std::string(70, '0') + "'"},
        {"bin(-2**70)", builtin_bin, big("-1180591620717411303424"), "str '-0b1" + std::string(70, '0') + "'"},
        {"bin(1.5)", builtin_bin, F(1.5), "Type(\"'float' object cannot be interpreted as an integer\")"},
        {"bin(2.0)", builtin_bin, F(2.0), "Type(\"'float' object cannot be interpreted as an integer\")"},
        {"bin('1')", builtin_bin, S("1"), "Type(\"'str' object cannot be interpreted as an integer\")"},

        {"chr(0x110000)", builtin_chr, I(0x110000), "Value(\"chr() arg not in range(0x110000)\")"},
        {"chr(0xD800)", builtin_chr, I(0xD800), "Value(\"chr() arg not in range(0x110000)\")"},
        {"chr(0xDFFF)", builtin_chr, I(0xDFFF), "Value(\"chr() arg not in range(0x110000)\")"},
        {"chr(-1)", builtin_chr, I(-1), "Value(\"chr() arg not in range(0x110000)\")"},
        {"chr(2**70)", builtin_chr, big("1180591620717411303424"), "Unsupported(\"an integer beyond 64 bits\")"},
        {"chr(65.0)", builtin_chr, F(65.0), "Type(\"an integer is required\")"},
        {"chr(None)", builtin_chr, PyValue::none(), "Type(\"an integer is required\")"},
    };
    run_unary(rows);
}

TEST(PyBuiltinChr, EncodesUtf8) {
    // The expected bytes are UTF-8 of one to four bytes: 0xE000 is the first code point after the
    // surrogates and 0x10FFFF the last there is. The row for 0 builds its string with a length,
    // because a string made from the literal "\0" would stop at the zero byte and be empty.
    const struct {
        PyValue arg;
        std::string bytes;
    } rows[] = {
        {I(65), "A"},           {B(true), "\x01"},      {I(0xE9), "\xc3\xa9"},
        {I(0xE000), "\xee\x80\x80"}, {I(0x10FFFF), "\xf4\x8f\xbf\xbf"}, {I(0), std::string(1, '\0')},
    };
    for (const auto& row : rows) {
        const PyResult r = builtin_chr(row.arg);
        // A failed ASSERT leaves the test here, so value() below is not read from an error.
        ASSERT_TRUE(r.ok()) << py_repr(row.arg);
        EXPECT_EQ(std::string(r.value().str_view()), row.bytes) << py_repr(row.arg);
        // The length is in characters, so it is 1 even where the text takes four bytes.
        EXPECT_EQ(r.value().as_str().length, 1u) << py_repr(row.arg);
    }
}

TEST(PyBuiltinAttr, NumeratorDenominatorTable) {
    // Fractions are held in lowest terms with the sign in the numerator: 6/-4 becomes -3/2, so its
    // denominator is 2. Integers and bools answer as fractions over 1, and a bool gives the int 1,
    // not True. Floats have neither attribute.
    const UnaryRow rows[] = {
        {"Fraction(-3, 4).numerator", attr_numerator, Q(-3, 4), "int -3"},
        {"Fraction(-3, 4).denominator", attr_denominator, Q(-3, 4), "int 4"},
        {"Fraction(6, -4).denominator", attr_denominator, Q(6, -4), "int 2"},
        {"True.numerator", attr_numerator, B(true), "int 1"},
        {"True.denominator", attr_denominator, B(true), "int 1"},
        {"(2**70).numerator", attr_numerator, big("1180591620717411303424"), "bigint 1180591620717411303424"},
        {"(-5).denominator", attr_denominator, I(-5), "int 1"},
        {"Fraction(2**70, 3).numerator", attr_numerator,
         py_fraction_from(make_rational(BigInt("1180591620717411303424"), BigInt(3))), "bigint 1180591620717411303424"},
        {"(2.5).numerator", attr_numerator, F(2.5), "Type(\"object has no attribute 'numerator'\")"},
        {"(2.5).denominator", attr_denominator, F(2.5), "Type(\"object has no attribute 'denominator'\")"},
        {"'a'.numerator", attr_numerator, S("a"), "Type(\"object has no attribute 'numerator'\")"},
    };
    run_unary(rows);
}

TEST(PyBuiltinSum, Table) {
    // Adding ten doubles 0.1 one after another gives 0.9999999999999999; the table expects 1.0,
    // which needs the rounding errors to be carried along.
    std::vector<PyValue> tenths(10, F(0.1));
    // An empty iterable returns the start value as it is, even a text. Float sums keep their lost
    // parts: 1e100 + 1.0 - 1e100 gives 1.0, where plain addition gives 0.0. A sum beyond the
    // largest double is infinity, not an error. A start of True counts as 1, so 1 + 1 + 2 = 4.
    // Lists are joined when the start is a list, and a dict contributes its keys, not its values.
    const struct {
        const char* what;
        PyValue iterable;
        PyValue start;
        std::string expected;
    } rows[] = {
        {"sum([])", L({}), I(0), "int 0"},
        {"sum([], 'x')", L({}), S("x"), "str 'x'"},
        {"sum([1, 2, 3.5])", L({I(1), I(2), F(3.5)}), I(0), "float 6.5"},
        {"sum([1, 2, 0.5])", L({I(1), I(2), F(0.5)}), I(0), "float 3.5"},
        {"sum([0.1] * 10)", L(tenths), I(0), "float 1.0"},
        {"sum([0.1, 0.2, 0.3])", L({F(0.1), F(0.2), F(0.3)}), I(0), "float 0.6"},
        {"sum([1e100, 1.0, -1e100])", L({F(1e100), F(1.0), F(-1e100)}), I(0), "float 1.0"},
        {"sum([1e308, 1e308])", L({F(1e308), F(1e308)}), I(0), "float inf"},
        {"sum([2**70, 1.5])", L({big("1180591620717411303424"), F(1.5)}), I(0), "float 1.1805916207174113e+21"},
        {"sum([1, 2], 0.5)", L({I(1), I(2)}), F(0.5), "float 3.5"},
        {"sum([2**63, 1])", L({big("9223372036854775808"), I(1)}), I(0), "bigint 9223372036854775809"},
        {"sum([True, True])", L({B(true), B(true)}), I(0), "int 2"},
        {"sum([1, 2], True)", L({I(1), I(2)}), B(true), "int 4"},
        {"sum([Fraction(1, 2)] * 2)", L({Q(1, 2), Q(1, 2)}), I(0), "Fraction Fraction(1, 1)"},
        {"sum([1, 0.5, Fraction(1, 2)])", L({I(1), F(0.5), Q(1, 2)}), I(0), "float 2.0"},
        {"sum([1j, 1])", L({C(0, 1), I(1)}), I(0), "complex (1+1j)"},
        {"sum([[1], [2]], [])", L({L({I(1)}), L({I(2)})}), L({}), "list [1, 2]"},
        {"sum([1, 'a'])", L({I(1), S("a")}), I(0), "Type(\"unsupported operand for +\")"},
        {"sum([0.5, None])", L({F(0.5), PyValue::none()}), I(0), "Type(\"unsupported operand for +\")"},
        {"sum(5)", I(5), I(0), "Type(\"object is not iterable\")"},
        {"sum({1: 'a', 2: 'b'})", D({{I(1), S("a")}, {I(2), S("b")}}), I(0), "int 3"},
    };
    for (const auto& row : rows) EXPECT_EQ(describe(builtin_sum(row.iterable, row.start)), row.expected) << row.what;
}

TEST(PyBuiltinSum, CountsStepsOnlyThroughTheOperator) {
    WorkBudget& b = work_budget();
    // The counter runs on for the whole thread, so only the difference before and after a call
    // means anything.
    uint64_t before = b.steps;
    ASSERT_TRUE(builtin_sum(L({I(1), I(2), I(3)})).ok());
    // Three integers cost three steps, one for each addition, with 0 + 1 as the first.
    EXPECT_EQ(b.steps - before, 3u);
    before = b.steps;
    ASSERT_TRUE(builtin_sum(L({F(1.0), F(2.0), F(3.0)})).ok());
    // Floats are added without going through the general operator, so they use no budget, even
    // though the sum starts from the integer 0.
    EXPECT_EQ(b.steps - before, 0u);
}

TEST(PyBuiltinSequences, Table) {
    using Binary = PyResult (*)(const PyValue&, const PyValue&);
    const Binary zip = builtin_zip;
    // Wraps the one-argument function in the two-argument type so that it can share a table with
    // zip; the second value is ignored. The lambda captures nothing, which lets it turn into a
    // function pointer.
    const Binary reversed = [](const PyValue& x, const PyValue&) { return builtin_reversed(x); };
    const Binary enumerate = [](const PyValue& x, const PyValue&) { return builtin_enumerate(x); };
    // The results are full lists and not lazy iterators, so describe() can print them. zip stops
    // at the shorter input, and it refuses an operand that cannot be iterated on either side, even
    // when the other is empty. A dict yields its keys. Texts are taken by character: reversing
    // 'hé' keeps the two bytes of the accented letter together. Rows that need no second operand
    // leave it as {}, which is None.
    const struct {
        const char* what;
        Binary fn;
        PyValue a, b;
        std::string expected;
    } rows[] = {
        {"zip([1, 2, 3], 'ab')", zip, L({I(1), I(2), I(3)}), S("ab"), "list [(1, 'a'), (2, 'b')]"},
        {"zip({1: 0}, [])", zip, D({{I(1), I(0)}}), L({}), "list []"},
        {"zip(1, [])", zip, I(1), L({}), "Type(\"object is not iterable\")"},
        {"zip([1], None)", zip, L({I(1)}), PyValue::none(), "Type(\"object is not iterable\")"},
        {"reversed((1, 2))", reversed, T({I(1), I(2)}), {}, "list [2, 1]"},
        {"reversed('hé')", reversed, S("hé"), {}, "list ['é', 'h']"},
        {"reversed(3)", reversed, I(3), {}, "Type(\"object is not iterable\")"},
        {"enumerate(['x', 'y'])", enumerate, L({S("x"), S("y")}), {}, "list [(0, 'x'), (1, 'y')]"},
        {"enumerate('')", enumerate, S(""), {}, "list []"},
        {"enumerate(None)", enumerate, PyValue::none(), {}, "Type(\"object is not iterable\")"},
    };
    for (const auto& row : rows) EXPECT_EQ(describe(row.fn(row.a, row.b)), row.expected) << row.what;
}

TEST(PyBuiltinDict, Table) {
    using Pairs = std::vector<std::pair<PyValue, PyValue>>;
    // Pairs are entered first and keywords after them, and a later entry replaces the value of an
    // equal key. 1 and 1.0 are equal keys: the first key stays and takes the later value, giving
    // {1: 3}. A pair may be any iterable of two items, so the text 'ab' gives 'a': 'b'. An element
    // of the wrong length is a Value error, but one that cannot be iterated is a Type error.
    const struct {
        const char* what;
        PyValue x;
        Pairs keywords;
        std::string expected;
    } rows[] = {
        {"dict([(1, 2), [3, 4]], a=5)", L({T({I(1), I(2)}), L({I(3), I(4)})}), {{S("a"), I(5)}},
         "dict {1: 2, 3: 4, 'a': 5}"},
        {"dict([(1, 2), (1.0, 3)])", L({T({I(1), I(2)}), T({F(1.0), I(3)})}), {}, "dict {1: 3}"},
        {"dict(['ab'])", L({S("ab")}), {}, "dict {'a': 'b'}"},
        {"dict({1: 2}, b=3, b=4)", D({{I(1), I(2)}}), {{S("b"), I(3)}, {S("b"), I(4)}}, "dict {1: 2, 'b': 4}"},
        {"dict([('a', 1)], a=2)", L({T({S("a"), I(1)})}), {{S("a"), I(2)}}, "dict {'a': 2}"},
        {"dict(())", T({}), {}, "dict {}"},
        {"dict([(1, 2, 3)])", L({T({I(1), I(2), I(3)})}), {},
         "Value(\"dictionary update sequence element has the wrong length\")"},
        {"dict(['abc'])", L({S("abc")}), {}, "Value(\"dictionary update sequence element has the wrong length\")"},
        {"dict(None)", PyValue::none(), {}, "Type(\"object is not iterable\")"},
        {"dict(5)", I(5), {}, "Type(\"object is not iterable\")"},
        {"dict([5])", L({I(5)}), {}, "Type(\"object is not iterable\")"},
    };
    // The keywords are a vector of pairs and not a dict, so a row can give the same name twice, as
    // b=3, b=4 does, and check that the last one wins.
    for (const auto& row : rows) EXPECT_EQ(describe(builtin_dict(row.x, row.keywords)), row.expected) << row.what;
}

TEST(PyBuiltinDict, CopyIsIndependent) {
    const PyValue src = D({{I(1), I(2)}});
    const PyResult copy = builtin_dict(src);
    ASSERT_TRUE(copy.ok());
    // Copying a PyValue would share one payload, and this entry would then appear in src too.
    // builtin_dict must build a new dict, so src keeps its single entry.
    copy.value().as_dict().set(I(3), I(4));
    EXPECT_EQ(src.as_dict().size(), 1u);
}

TEST(PyBuiltinIntFromFloat, Table) {
    // The small range ends at -2^63 on one side and just below 2^63 on the other, so the same
    // magnitude is an int when negative and a bigint when positive. 1e300 shows the exact value of
    // the nearest double, hence the digits after the zeros. Infinity and NaN are refused with one
    // Unsupported error here, while builtin_int answers Overflow for infinity and a Value error
    // for NaN.
    const struct {
        double x;
        std::string expected;
    } rows[] = {
        {0.0, "int 0"},
        {-0.0, "int 0"},
        {9.1e18, "int 9100000000000000000"},
        {9.2e18, "int 9200000000000000000"},
        {-9223372036854775808.0, "int -9223372036854775808"},
        {9223372036854775808.0, "bigint 9223372036854775808"},
        {1e19, "bigint 10000000000000000000"},
        {-1e300, "bigint -1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160"},
        {kInf, "Unsupported(\"an integer beyond 64 bits\")"},
        {-kInf, "Unsupported(\"an integer beyond 64 bits\")"},
        {kNaN, "Unsupported(\"an integer beyond 64 bits\")"},
    };
    for (const auto& row : rows) EXPECT_EQ(describe(int_from_float(row.x)), row.expected) << row.x;
}

}  // namespace
}  // namespace ze
