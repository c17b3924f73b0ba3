/*
 * Table-driven tests pin down how expression text is split into tokens and how number tokens
 * become values. Token lists and parsed values are flattened into short strings by two helpers,
 * with "fail" standing for a refused input, so a row is just an input and its expected text.
 * Tokenizing and number evaluation are checked apart, because the tokenizer accepts number
 * spellings that the value step refuses. The last test checks the removal of digit separators by
 * itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "symparse/tokenizer.h"

namespace ze {
namespace {

// The tokens as one line: kind letter and text, "E" for the end token.
std::string token_line(std::string_view text) {
    const auto tokens = tokenize_py_expr(text);
    // A refusal covers the whole input: an error at the end leaves no partial list to compare, so
    // "x +\" gives only "fail".
    if (!tokens) return "fail";
    std::string out;
    for (const ExprToken& t : *tokens) {
        if (!out.empty()) out += ' ';
        switch (t.kind) {
            case ExprTokenKind::Number: out += "N:" + t.text; break;
            case ExprTokenKind::Name: out += "I:" + t.text; break;
            // String tokens drop their text, so the rows prove where a string starts and ends but
            // not its prefix or contents.
            case ExprTokenKind::String: out += "S"; break;
            case ExprTokenKind::Operator: out += "O:" + t.text; break;
            case ExprTokenKind::End: out += "E"; break;
        }
    }
    return out;
}

TEST(Tokenizer, LogicalLinesCommentsAndJoining) {
    struct Row {
        const char* text;
        const char* tokens;
    };
    // A line break outside brackets ends the expression, and only blanks, comments and further
    // breaks may follow it; inside an open bracket it counts as a blank.
    const Row rows[] = {
        {"", "E"},
        {"   ", "E"},
        {"x + 1 # note", "I:x O:+ N:1 E"},
        {"x + 1\n# comment\n\n", "I:x O:+ N:1 E"},
        {"x + 1\r\n  # c\r\n", "I:x O:+ N:1 E"},
        {"x + 1\ny", "fail"},
        {"(x +\n1)", "O:( I:x O:+ N:1 O:) E"},
        {"x +\\\n1", "I:x O:+ N:1 E"},
        {"x +\\", "fail"},
        {"x +\\\r\n1", "fail"},  // the backslash takes the CR; the LF ends the line
        {"x\\y", "fail"},
        {"a\vb", "fail"},  // vertical tab is no blank here
        {"a\fb\tc", "I:a I:b I:c E"},
    };
    for (const Row& r : rows) EXPECT_EQ(token_line(r.text), r.tokens) << r.text;
}

TEST(Tokenizer, NumbersNamesStringsOperators) {
    struct Row {
        const char* text;
        const char* tokens;
    };
    // A sign joins a number only after a decimal exponent: "1e-5" is one token, but in "0x1e+5"
    // the e is a hex digit, so the plus stands alone. Brackets are checked by depth and not by
    // kind: "(]" passes, while ")(" drops below zero and "((x)" ends at one.
    const Row rows[] = {
        {"1e-5", "N:1e-5 E"},
        {"1.5E+3", "N:1.5E+3 E"},
        {".5", "N:.5 E"},
        {"5.", "N:5. E"},
        {"0x1e+5", "N:0x1e O:+ N:5 E"},
        {"2x", "N:2x E"},
        {"1.2.3", "N:1.2.3 E"},
        {"rb'ab'", "S E"},
        {"F\"x\"", "S E"},
        {"'''it's'''", "S E"},
        {"abc'x'", "I:abc S E"},
        {"'abc", "fail"},
        {"\"ab\ncd\"", "fail"},
        {"'a\\'b'", "S E"},
        {"'''ab''", "fail"},
        {"a <<= b", "I:a O:<<= I:b E"},
        {"a ... b", "I:a O:... I:b E"},
        {"a ! b", "fail"},
        {"a != b", "I:a O:!= I:b E"},
        {"x**-2", "I:x O:** O:- N:2 E"},
        {"(]", "O:( O:] E"},
        {")(", "fail"},
        {"((x)", "fail"},
        {"$", "fail"},
        {"a?", "fail"},
        {"`", "fail"},
        {"\u00a9", "fail"},
        {"\u03c0", "I:\u03c0 E"},
        {"\u00b2", "fail"},
        {"x\u00b2", "I:x\u00b2 E"},
        {"x\u2212y", "fail"},  // the typographic minus is no operator
    };
    for (const Row& r : rows) EXPECT_EQ(token_line(r.text), r.tokens) << r.text;
}

std::string literal_text(std::string_view token) {
    const auto v = number_literal_value(token);
    if (!v) return "fail";
    if (const auto* i = std::get_if<BigInt>(&*v)) return "int " + i->get_str();
    if (const auto* d = std::get_if<double>(&*v)) {
        // Infinity is spelled out by hand because printf may write it as "inf" or "infinity",
        // depending on the C library.
        if (std::isinf(*d)) return *d > 0 ? "float inf" : "float -inf";
        char buf[64];
        // Seventeen significant digits tell any two doubles apart, so 0.1 shows as
        // 0.10000000000000001. A whole value prints without a point, and the "float" prefix is
        // what separates 1. from the integer 1.
        std::snprintf(buf, sizeof buf, "float %.17g", *d);
        return buf;
    }
    return "imaginary";
}

TEST(Tokenizer, NumberLiteralValues) {
    struct Row {
        const char* token;
        const char* value;
    };
    // Integers are exact at any size: eighteen F digits make 72 bits, 2^72 - 1, beyond a 64-bit
    // type. Leading zeros are allowed only when the whole integer is zero, so "000" passes and
    // "01" fails.
    const Row rows[] = {
        {"0x1F", "int 31"},       {"0O17", "int 15"},       {"0b_101", "int 5"},     {"0x", "fail"},
        {"0b102", "fail"},        {"0x_", "fail"},          {"0x1__f", "fail"},      {"1_000", "int 1000"},
        {"01", "fail"},           {"000", "int 0"},         {"0_0", "int 0"},        {"1.", "float 1"},
        {"1e5", "float 100000"},  {"1e", "fail"},           {"1e+", "fail"},         {"1.5.3", "fail"},
        {"12abc", "fail"},        {"1e400", "float inf"},   {"1e-400", "float 0"},   {"3j", "imaginary"},
        {"1.5e2J", "imaginary"},  {"0x1j", "fail"},         {"1__0", "fail"},        {"1_", "fail"},
        {"1_e5", "float 100000"}, {".5", "float 0.5"},      {"1_0.2_5", "float 10.25"},
        {"123456789012345678901234567890", "int 123456789012345678901234567890"},
        {"0.1", "float 0.10000000000000001"},
        {"2.5e-3", "float 0.0025000000000000001"},
        {"1.e", "fail"},          {"1e5.0", "fail"},        {"0xFFFFFFFFFFFFFFFFFF", "int 4722366482869645213695"},
    };
    for (const Row& r : rows) EXPECT_EQ(literal_text(r.token), r.value) << r.token;
}

TEST(Tokenizer, DigitSeparators) {
    EXPECT_EQ(strip_digit_separators("1_000"), "1000");
    EXPECT_EQ(strip_digit_separators("1_e5"), "1e5");
    EXPECT_EQ(strip_digit_separators("_1"), std::nullopt);
    EXPECT_EQ(strip_digit_separators("1_"), std::nullopt);
    EXPECT_EQ(strip_digit_separators("1__0"), std::nullopt);
    EXPECT_EQ(strip_digit_separators("1_.5"), std::nullopt);
    // Empty input succeeds with an empty string, which is distinct from the nullopt of a misplaced
    // separator.
    EXPECT_EQ(strip_digit_separators(""), "");
}

}  // namespace
}  // namespace ze
