// Base conversion: worked values, the text's normalisation (Unicode case,
// blanks, underscores, sign), refusals in their order, the bounds of 200
// digits and 10^300, the check on wrong outputs, the work limit, and 2,000
// random texts against Python's int() and sympy's digits (fixture).
#include <gtest/gtest.h>

#include <string>

#include "euclid_support.h"
#include "procedures/number_representations/base_convert.h"
#include "runtime/pyops.h"

namespace dm {
namespace {

using ze::PyValue;

// Tests base_convert, which reads a text in one base, writes it in another and gives its value as
// an integer. convert hands the text and both bases to hook_with and serves the table, limit and
// random tests, while solver tests pass JSON and check tests build their outputs with answer. The
// cases follow the text through its stages: normalising, the bases and length, the digits, the
// size of the value, and the writing of the result. Values run far past machine words, so large
// ones are compared as decimal text or as exact integers.
ze::ProcedureResult convert(std::string digits, int64_t from_base, int64_t to_base) {
    return hook_with("base_convert", {{"digits", text(std::move(digits))}, {"from_base", num(from_base)}, {"to_base", num(to_base)}});
}

TEST(BaseConvert, KnownValues) {
    // 1234 in base 11 is 1331 + 242 + 33 + 4 = 1610, and 1610 = 4·343 + 4·49 + 6·7 + 0 is 4460 in
    // base 7. Results use capital letters, drop leading zeros and give zero no sign. Blanks and
    // underscores inside the text are dropped too, even right after the sign.
    const struct {
        const char* digits;
        int64_t from_base, to_base;
        const char* rows;
    } rows[] = {
        {"1011", 2, 10, R"(result="11" decimal=11)"},
        {"255", 10, 16, R"(result="FF" decimal=255)"},
        {"ff", 16, 2, R"(result="11111111" decimal=255)"},
        {"1234", 10, 7, R"(result="3412" decimal=1234)"},
        {"1011", 3, 10, R"(result="31" decimal=31)"},
        {"1234", 11, 7, R"(result="4460" decimal=1610)"},
        {"Z", 36, 10, R"(result="35" decimal=35)"},
        {"0", 10, 2, R"(result="0" decimal=0)"},
        {"-0", 10, 2, R"(result="0" decimal=0)"},
        {"000", 7, 3, R"(result="0" decimal=0)"},
        {"012", 10, 10, R"(result="12" decimal=12)"},
        {"-FF", 16, 10, R"(result="-255" decimal=-255)"},
        {" 1_000 000 ", 10, 2, R"(result="11110100001001000000" decimal=1000000)"},
        {"\u00a0\u3000ff\u2029", 16, 10, R"(result="255" decimal=255)"},  // Unicode blanks stripped
        {"\ufb00", 16, 10, R"(result="255" decimal=255)"},                // the ligature ff upper-cases to FF
        {"-_5", 10, 10, R"(result="-5" decimal=-5)"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = convert(row.digits, row.from_base, row.to_base);
        EXPECT_EQ(rows_text(r), row.rows) << row.digits;
        // The residual is read without looking at the kind, since each row here is meant to solve.
        EXPECT_EQ(r.rows.residual, 0.0) << row.digits;
    }
}

TEST(BaseConvert, TwoHundredDigitsAndTenToThe300) {
    // 10^200 - 1 has the full 200 digits and is still far below the value bound, so the length
    // limit is tested by itself.
    const std::string nines(200, '9');
    ze::ProcedureResult r = convert(nines, 10, 10);
    EXPECT_EQ(row_value(r, "decimal"), nines);
    EXPECT_EQ(r.rows.residual, 0.0);
    // The sign is not counted: this text has 201 characters and passes, while 201 digits are
    // refused below.
    r = convert("-" + nines, 10, 36);
    EXPECT_EQ(row_value(r, "decimal"), "-" + nines);
    EXPECT_EQ(r.rows.residual, 0.0);
    EXPECT_EQ(rows_text(convert(nines + "9", 10, 10)), "error: give the number's digits (at most 200)");
    // The limit counts characters, not bytes: 200 two-byte characters pass
    // it and fail as digits.
    std::string accents;
    for (int k = 0; k < 200; ++k) accents += "\u00e9";
    // The message shows the capital letter because the text is upper-cased before its digits are
    // tested. One more character brings the length message instead, so length is tested before
    // digits.
    EXPECT_EQ(rows_text(convert(accents, 16, 10)), "error: '\u00c9' is not a digit in base 16");
    EXPECT_EQ(rows_text(convert(accents + "\u00e9", 16, 10)), "error: give the number's digits (at most 200)");

    // 10^300 written in base 36 has 193 digits and is just within the bound;
    // 200 digits V in base 32 (about 2^1000) are not.
    const PyValue e300 = ze::py_pow(i(10), i(300)).value();
    const PyValue in36 = int_to_base(e300, i(36)).value();
    EXPECT_EQ(in36.str_view().size(), 193u);
    r = convert(std::string(in36.str_view()), 36, 10);
    // The bound includes 10^300 itself.
    EXPECT_EQ(row_value(r, "decimal"), "1" + std::string(300, '0'));
    EXPECT_EQ(r.rows.residual, 0.0);
    // The refusal states the bound.
    const std::string too_large = "error: the number is too large: at most 10³⁰⁰ in absolute value";
    // V is 31, the highest digit in base 32, so the value is 2^1000 - 1, about 1.07·10^301. It
    // passes the length and digit tests and fails on size alone. The last of the three rows shows
    // that the bound applies to the absolute value.
    EXPECT_EQ(rows_text(convert(std::string(200, 'V'), 32, 10)), too_large);
    EXPECT_EQ(rows_text(convert(std::string(200, 'Z'), 36, 2)), too_large);
    EXPECT_EQ(rows_text(convert("-" + std::string(200, 'Z'), 36, 2)), too_large);
}

TEST(BaseConvert, Refusals) {
    // A digit has to be below the base, so Z, which is 35, fails in base 35. The first bad
    // character is the one named. A minus sign is accepted once and a plus sign not at all, and a
    // tab inside the text is not dropped as a blank is. With both bases bad, from_base is reported
    // first.
    const struct {
        const char* digits;
        int64_t from_base, to_base;
        const char* message;
    } rows[] = {
        {"129", 2, 10, "'2' is not a digit in base 2"},
        {"1012", 2, 10, "'2' is not a digit in base 2"},
        {"Z", 35, 10, "'Z' is not a digit in base 35"},
        {"1fg", 16, 10, "'G' is not a digit in base 16"},
        {"1\t2", 10, 10, "'\t' is not a digit in base 10"},
        {"+5", 10, 10, "'+' is not a digit in base 10"},
        {"--5", 10, 10, "'-' is not a digit in base 10"},
        {"1.5", 10, 10, "'.' is not a digit in base 10"},
        {"\u00e9", 16, 10, "'\u00c9' is not a digit in base 16"},
        {"", 10, 10, "give the number's digits (at most 200)"},
        {"   ", 10, 10, "give the number's digits (at most 200)"},
        {"-", 10, 10, "give the number's digits (at most 200)"},
        {"_", 10, 10, "give the number's digits (at most 200)"},
        {"12", 1, 99, "from_base must be at least 2"},
        {"12", -3, 10, "from_base must be at least 2"},
        {"12", 37, 10, "from_base must be at most 36 in size"},
        {"12", 10, 37, "to_base must be at most 36 in size"},
        {"XYZ", 10, 1, "to_base must be at least 2"},  // the bases before the digits
    };
    for (const auto& row : rows)
        EXPECT_EQ(rows_text(convert(row.digits, row.from_base, row.to_base)), std::string("error: ") + row.message)
            << row.digits;
}

TEST(BaseConvert, ThroughTheSolver) {
    const ze::Outcome o = solve_json("base_convert", R"({"digits": "ff", "from_base": 16, "to_base": 2})");
    EXPECT_EQ(o.outcome, "SOLVED");
    EXPECT_EQ(values_text(o), R"(result="11111111" decimal=255)");
    // The text input allows 201 characters: a sign and 200 digits.
    const ze::Outcome longest = solve_json("base_convert", "{\"digits\": \"-" + std::string(200, '1') + "\", \"from_base\": 2, \"to_base\": 2}");
    EXPECT_EQ(longest.outcome, "SOLVED");
    const ze::Outcome too_long = solve_json("base_convert", "{\"digits\": \"" + std::string(202, '1') + "\", \"from_base\": 2, \"to_base\": 2}");
    EXPECT_EQ(too_long.outcome, "INVALID_INPUT");
    // The input's own limit answers here, with its count of characters, in place of the
    // procedure's message about 200 digits.
    EXPECT_NE(too_long.message.find("digits: allows at most 201 characters, got 202"), std::string::npos) << too_long.message;
    const ze::Outcome base = solve_json("base_convert", R"({"digits": "12", "from_base": 1, "to_base": 10})");
    EXPECT_EQ(base.outcome, "INVALID_INPUT");
    // The JSON route calls the field by its label, where hook says from_base.
    EXPECT_NE(base.message.find("the source base: must be at least 2, got 1"), std::string::npos) << base.message;
}

// Both values may be of any type, so the tests can offer the check a number as text or a boolean
// as decimal.
PyValue answer(PyValue result, PyValue decimal) { return outputs_dict({{"result", result}, {"decimal", decimal}}); }

TEST(BaseConvert, CheckJudgesOutputs) {
    const PyValue in = outputs_dict({{"digits", ze::py_str_from("-ff")}, {"from_base", i(16)}, {"to_base", i(2)}});
    // The right pair is -11111111 and -255. The text and the decimal are judged separately, so one
    // wrong sign in either is enough to fail. Text that would read as the right number still fails
    // when it has a leading zero, and a lone minus sign fails for want of digits.
    const struct {
        PyValue out;
        double residual;
    } rows[] = {
        {answer(ze::py_str_from("-11111111"), i(-255)), 0.0},
        {answer(ze::py_str_from("-011111111"), i(-255)), 1.0},  // a leading zero
        {answer(ze::py_str_from("-11111111"), i(255)), 1.0},
        {answer(ze::py_str_from("11111111"), i(-255)), 1.0},
        {answer(ze::py_str_from("-FF"), i(-255)), 1.0},     // digits not below the target base
        {answer(ze::py_str_from("-1111111a"), i(-255)), 1.0},  // no digit at all
        {answer(ze::py_str_from("-11111111"), PyValue::boolean(true)), 1.0},
        {answer(i(-255), i(-255)), 1.0},
        {answer(ze::py_str_from("-"), i(0)), 1.0},
    };
    for (const auto& row : rows) EXPECT_EQ(residual_of("base_convert", in, row.out), row.residual) << ze::py_repr(row.out);
    // Zero has one accepted form: a sign or a second zero makes the text wrong although its value
    // is still 0.
    const PyValue zero = outputs_dict({{"digits", ze::py_str_from("-000")}, {"from_base", i(10)}, {"to_base", i(2)}});
    EXPECT_EQ(residual_of("base_convert", zero, answer(ze::py_str_from("0"), i(0))), 0.0);
    EXPECT_EQ(residual_of("base_convert", zero, answer(ze::py_str_from("-0"), i(0))), 1.0);
    EXPECT_EQ(residual_of("base_convert", zero, answer(ze::py_str_from("00"), i(0))), 1.0);

    // Input digits at or above their base still count by place value, past
    // 2^64 too: "2" then 64 zeros in base 2 is 2^65.
    const PyValue over =
        outputs_dict({{"digits", ze::py_str_from("2" + std::string(64, '0'))}, {"from_base", i(2)}, {"to_base", i(16)}});
    const PyValue two_to_65 = ze::py_pow(i(2), i(65)).value();
    const PyValue two_to_64 = ze::py_pow(i(2), i(64)).value();
    // 16^16 = 2^64, so 2 and sixteen zeros in base 16 is 2^65. The next pair agrees with itself
    // but stands for 2^64, so the check has to compare with the input and not just the two outputs
    // with each other.
    EXPECT_EQ(residual_of("base_convert", over, answer(ze::py_str_from("20000000000000000"), two_to_65)), 0.0);
    EXPECT_EQ(residual_of("base_convert", over, answer(ze::py_str_from("10000000000000000"), two_to_64)), 1.0);

    // A result whose place values give the right number but whose digits are
    // not all below the target base: "1A" read in base 2 is 1·2 + 10 = 12.
    const PyValue twelve = outputs_dict({{"digits", ze::py_str_from("12")}, {"from_base", i(10)}, {"to_base", i(2)}});
    EXPECT_EQ(residual_of("base_convert", twelve, answer(ze::py_str_from("1100"), i(12))), 0.0);
    EXPECT_EQ(residual_of("base_convert", twelve, answer(ze::py_str_from("1A"), i(12))), 1.0);
    // C stands for 12 and has the right value as a single digit, but 12 is not below 2.
    EXPECT_EQ(residual_of("base_convert", twelve, answer(ze::py_str_from("C"), i(12))), 1.0);
}

// Values either side of 2^63 and 2^64, where the reading leaves machine
// words for exact integers, and texts whose leading zeros carry the place
// value past 2^64 while the sum stays small.
TEST(BaseConvert, ValuesAroundTheMachineWord) {
    // The first rows are 2^63 - 1 and 2^63, then -2^63 and one below it. Sixteen F digits are 2^64
    // - 1, and a 1 with sixteen zeros is 2^64. In the two texts of zeros the leading place exceeds
    // 2^64 (36^13 is already about 1.7·10^20), so an overflowing place value must not disturb the
    // small sum.
    const struct {
        const char* digits;
        int64_t from_base, to_base;
        const char* rows;
    } rows[] = {
        {"9223372036854775807", 10, 16, R"(result="7FFFFFFFFFFFFFFF" decimal=9223372036854775807)"},
        {"9223372036854775808", 10, 16, R"(result="8000000000000000" decimal=9223372036854775808)"},
        {"-9223372036854775808", 10, 16, R"(result="-8000000000000000" decimal=-9223372036854775808)"},
        {"-9223372036854775809", 10, 36, R"(result="-1Y2P0IJ32E8E9" decimal=-9223372036854775809)"},
        {"FFFFFFFFFFFFFFFF", 16, 10, R"(result="18446744073709551615" decimal=18446744073709551615)"},
        {"10000000000000000", 16, 10, R"(result="18446744073709551616" decimal=18446744073709551616)"},
        {"10000000000000001", 16, 36, R"(result="3W5E11264SGSH" decimal=18446744073709551617)"},
        {"3W5E11264SGSF", 36, 2,
         R"(result="1111111111111111111111111111111111111111111111111111111111111111" decimal=18446744073709551615)"},
        {"00000000000000000000000000000000000000000001", 36, 2, R"(result="1" decimal=1)"},
        {"000000000000000000000000000000000000000000000000000000000000000000000011", 2, 36, R"(result="3" decimal=3)"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = convert(row.digits, row.from_base, row.to_base);
        EXPECT_EQ(rows_text(r), row.rows) << row.digits;
        EXPECT_EQ(r.rows.residual, 0.0) << row.digits;
    }
    // The check reads a wrong result in the same range as wrong.
    const PyValue in =
        outputs_dict({{"digits", ze::py_str_from("10000000000000000")}, {"from_base", i(16)}, {"to_base", i(10)}});
    // 2^64 does not fit an unsigned 64-bit word, so it is made from a big integer.
    const PyValue two_to_64 = ze::py_int_from_big(ze::BigInt("18446744073709551616"));
    EXPECT_EQ(residual_of("base_convert", in, answer(ze::py_str_from("18446744073709551616"), two_to_64)), 0.0);
    // In this row the text is one too small and in the next the decimal is: ~uint64_t{0} is 2^64 -
    // 1, the largest value a 64-bit word holds.
    EXPECT_EQ(residual_of("base_convert", in, answer(ze::py_str_from("18446744073709551615"), two_to_64)), 1.0);
    EXPECT_EQ(residual_of("base_convert", in, answer(ze::py_str_from("18446744073709551616"), PyValue(~uint64_t{0}))), 1.0);
}

TEST(BaseConvert, UnderAWorkLimit) {
    const LimitedSolve s =
        solve_json_with_work_limit("base_convert", R"({"digits": "1234", "from_base": 10, "to_base": 7})", 5);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    // The check reads the digits again under the same kind of budget and ends in NaN, neither
    // right nor wrong.
    EXPECT_TRUE(std::isnan(
        finish_under_work_limit("base_convert", {{"digits", text("1234")}, {"from_base", num(10)}, {"to_base", num(7)}}).residual));
}

TEST(BaseConvert, AgreesWithPythonOnRandomTexts) {
    const EuclidFixture f = read_euclid_fixture("base_convert");
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        // One draw per answer keeps the cases in step with the fixture.
        const BaseCase c = draw_base_convert(rng);
        const std::vector<std::string> w = words(f.answers[k]);
        // Two words are the converted text and the decimal value; the text gets the quotes that
        // rows_text prints around strings. Other entries are refusals.
        const std::string expected =
            w.size() == 2 ? "result=\"" + w[0] + "\" decimal=" + w[1] : expected_text(f.answers[k]);
        // convert takes its text by value and moves from that copy, so c.text is still whole for
        // the failure message.
        const ze::ProcedureResult r = convert(c.text, c.from_base, c.to_base);
        ASSERT_EQ(rows_text(r), expected) << "case " << k << ": '" << c.text << "' " << c.from_base << " -> " << c.to_base;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "case " << k; }
    }
}

}  // namespace
}  // namespace dm

namespace dm {
namespace {

// A hang guard: make bench (WorstInput/base_convert_*) measures about 0.05 ms
// for the refused 200-digit texts and 0.7 ms for 10^300 into base 2.
TEST(BaseConvertScale, LongestTextsSolveQuickly) {
    ze::Outcome o;
    double ms = best_solve_ms("base_convert", "{\"digits\": \"" + std::string(200, 'Z') + "\", \"from_base\": 36, \"to_base\": 2}", o);
    EXPECT_EQ(o.outcome, "INVALID_INPUT");  // 36^200 > 10^300
    EXPECT_LT(ms, 50.0);
    std::printf("base_convert of 200 Z in base 36: %.3f ms\n", ms);
    ms = best_solve_ms("base_convert", "{\"digits\": \"" + std::string(200, 'V') + "\", \"from_base\": 32, \"to_base\": 2}", o);
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    // INVALID_INPUT alone could also mean a bad digit or length; the message shows that the size
    // of the value was the cause.
    EXPECT_NE(o.message.find("the number is too large"), std::string::npos) << o.message;
    EXPECT_LT(ms, 50.0);
    std::printf("base_convert of 200 V in base 32: %.3f ms\n", ms);
    // The largest value that passes, from base 36 into base 2 (997 digits).
    const PyValue in36 = int_to_base(ze::py_pow(i(10), i(300)).value(), i(36)).value();
    ms = best_solve_ms("base_convert", "{\"digits\": \"" + std::string(in36.str_view()) + "\", \"from_base\": 36, \"to_base\": 2}", o);
    EXPECT_EQ(o.outcome, "SOLVED");
    EXPECT_LT(ms, 50.0);
    std::printf("base_convert of 10^300 from base 36 to base 2: %.3f ms\n", ms);
}

}  // namespace
}  // namespace dm
