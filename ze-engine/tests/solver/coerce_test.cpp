#include "solver/coerce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <utility>

#include "edge_text_support.h"

namespace ze {
namespace {

InputValue json_input(std::string_view text) {
    const json::Result r = json::parse(text);
    EXPECT_TRUE(r.ok()) << text;
    return input_value_from_json(r.value);
}

InputSpec spec_of(std::string type, std::string symbol = "x") {
    InputSpec s;
    s.symbol = std::move(symbol);
    s.type = std::move(type);
    return s;
}

// The coerced value, or "!" + message, or "wrong form".
std::string describe(const CoerceAnswer& a) {
    if (a.kind == CoerceAnswer::Kind::Message) return "!" + a.message;
    if (a.kind == CoerceAnswer::Kind::WrongForm) return "wrong form";
    const CoercedInput& v = *a.value;
    auto num = [](double d) { return json::write(json::Value::from_double(d)); };
    switch (v.kind()) {
        case CoercedKind::Float: return num(v.as_float());
        case CoercedKind::Integer: return std::to_string(v.as_integer());
        case CoercedKind::Text: return "text:" + v.as_text();
        case CoercedKind::Bool: return v.as_bool() ? "true" : "false";
        case CoercedKind::Vector: {
            std::string s = "[";
            for (double d : v.as_vector()) s += (s.size() > 1 ? "," : "") + num(d);
            return s + "]";
        }
        case CoercedKind::Matrix: {
            std::string s = "[";
            for (const auto& row : v.as_matrix()) {
                s += s.size() > 1 ? ",[" : "[";
                for (size_t i = 0; i < row.size(); ++i) s += (i ? "," : "") + num(row[i]);
                s += "]";
            }
            return s + "]";
        }
        case CoercedKind::Edges: {
            std::string s;
            for (const Edge& e : v.as_edges()) {
                s += (s.empty() ? "" : " ") + e.first + ">" + e.second;
                if (e.weight) s += ":" + num(*e.weight);
            }
            return s;
        }
    }
    return "?";
}

struct Row {
    const char* type;
    const char* input;  // JSON text of the request value
    const char* expected;
};

void run_rows(const Row* rows, size_t n, const InputSpec& base) {
    for (size_t i = 0; i < n; ++i) {
        InputSpec spec = base;
        spec.type = rows[i].type;
        EXPECT_EQ(describe(coerce_input(spec, json_input(rows[i].input))), rows[i].expected)
            << "type " << rows[i].type << " input " << rows[i].input;
    }
}

TEST(CoerceInteger, ReadsWholeNumbersAndRefusesTheRest) {
    const Row rows[] = {
        {"integer", R"("1,000")", "1000"},
        {"integer", R"("1_000")", "1000"},
        {"integer", R"(" 7 ")", "7"},
        {"integer", R"("−5")", "-5"},
        {"integer", R"("2.0")", "2"},
        {"integer", R"("2e3")", "2000"},
        {"integer", "2.0", "2"},
        {"integer", "9007199254740992.0", "9007199254740992"},
        {"integer", "9007199254740994.0", "!x: expected a whole number written exactly, got 9007199254740994.0"},
        {"integer", "2.5", "!x: expected a whole number written exactly, got 2.5"},
        {"integer", R"("2.5")", "!x: expected a whole number written exactly, got '2.5'"},
        {"integer", R"("9223372036854775808")", "!x: too large (at most 9223372036854775807)"},
        {"integer", R"("-9223372036854775808")", "-9223372036854775808"},
        {"integer", "true", "!x: expected a whole number, got true"},
        {"integer", R"("abc")", "!x: 'abc' is not a number"},
        {"integer", R"("inf")", "!x: 'inf' is not a finite number"},
        {"integer", "null", "!x: null is not a number"},
        {"integer", "1e400", "!x: too large (at most 9223372036854775807)"},
        // Commas are thousands separators only; "1,2" must never read as 12.
        {"integer", R"("1,234,567")", "1234567"},
        {"integer", R"("1,234")", "1234"},
        {"integer", R"("-1,000")", "-1000"},
        {"integer", R"("1,2")", "!x: expected a whole number written exactly, got '1,2'"},
        {"integer", R"("12,34")", "!x: expected a whole number written exactly, got '12,34'"},
        {"integer", R"("1234,567")", "!x: expected a whole number written exactly, got '1234,567'"},
        {"integer", R"("1,000,0")", "!x: expected a whole number written exactly, got '1,000,0'"},
        {"integer", R"(",100")", "!x: expected a whole number written exactly, got ',100'"},
        {"integer", R"("1,2e3")", "!x: expected a whole number written exactly, got '1,2e3'"},
        {"integer", R"("1,000.0")", "1000"},
        // Whole as written: a fraction that the double rounds away is still a fraction.
        {"integer", R"("999999999999989.01")", "!x: expected a whole number written exactly, got '999999999999989.01'"},
        {"integer", R"("5.00000000000000000001")",
         "!x: expected a whole number written exactly, got '5.00000000000000000001'"},
        {"integer", "5.00000000000000000001", "!x: expected a whole number written exactly, got 5.00000000000000000001"},
        {"integer", R"("−5.00000000000000000001")",
         "!x: expected a whole number written exactly, got '−5.00000000000000000001'"},
        {"integer", R"("1,000.00000000000000000001")",
         "!x: expected a whole number written exactly, got '1,000.00000000000000000001'"},
        {"integer", R"("1e-400")", "!x: expected a whole number written exactly, got '1e-400'"},
        {"integer", "1e-400", "!x: expected a whole number written exactly, got 1e-400"},
        {"integer", R"("5.000000000000000000000")", "5"},
        {"integer", "5.000000000000000000000", "5"},
        {"integer", R"("9700e-2")", "97"},
        {"integer", "0.0", "0"},
    };
    run_rows(rows, std::size(rows), spec_of("integer"));
}

// The bound as the pack writes it, the value with every digit: a value just
// past a bound of 10^15 must not read as 1e+15.
// Plain digit texts, the common input, around the 18-digit edge past which
// a text may not fit in 64 bits, and with the signs, zeros and blanks the
// general reading handles.
TEST(CoerceInteger, PlainDigitTextsReadExactlyUpToSixtyFourBits) {
    const Row rows[] = {
        {"integer", R"("0")", "0"},
        {"integer", R"("-0")", "0"},
        {"integer", R"("+007")", "7"},
        {"integer", R"("-42")", "-42"},
        {"integer", R"("999999999999999999")", "999999999999999999"},
        {"integer", R"("-999999999999999999")", "-999999999999999999"},
        {"integer", R"("1000000000000000000")", "1000000000000000000"},
        {"integer", R"("000000000000000000000000000005")", "5"},
        {"integer", R"("9223372036854775807")", "9223372036854775807"},
        {"integer", R"("-9223372036854775809")", "!x: too small (at least -9223372036854775808)"},
        {"integer", R"("99999999999999999999")", "!x: too large (at most 9223372036854775807)"},
        {"integer", R"("+")", "!x: '+' is not a number"},
        {"integer", R"("-")", "!x: '-' is not a number"},
        {"integer", R"("+-5")", "!x: '+-5' is not a number"},
        {"integer", R"("5 ")", "5"},
        {"integer", R"("12a")", "!x: '12a' is not a number"},
    };
    run_rows(rows, std::size(rows), spec_of("integer"));
}

TEST(CoerceInteger, BoundsUseThePackTextAndTheExactValue) {
    InputSpec s = spec_of("integer", "n");
    s.min = Bound{-1000000000000000.0, "-1000000000000000"};
    s.max = Bound{1000000000000000.0, "1000000000000000"};
    const Row rows[] = {
        {"integer", "1000000000000001", "!n: must be at most 1000000000000000, got 1000000000000001"},
        {"integer", R"("1,000,000,000,000,001")", "!n: must be at most 1000000000000000, got 1000000000000001"},
        {"integer", "1000000000000001.0", "!n: must be at most 1000000000000000, got 1000000000000001"},
        {"integer", "9223372036854775807", "!n: must be at most 1000000000000000, got 9223372036854775807"},
        {"integer", "-1000000000000001", "!n: must be at least -1000000000000000, got -1000000000000001"},
        {"integer", "-9223372036854775808", "!n: must be at least -1000000000000000, got -9223372036854775808"},
        {"integer", "1000000000000000", "1000000000000000"},
        {"integer", "-1000000000000000", "-1000000000000000"},
    };
    run_rows(rows, std::size(rows), s);
    s.min = Bound{2.0, "2"};
    s.max = Bound{1000000.0, "1000000"};
    EXPECT_EQ(describe(coerce_input(s, json_input("2000000"))), "!n: must be at most 1000000, got 2000000");
    EXPECT_EQ(describe(coerce_input(s, json_input("1"))), "!n: must be at least 2, got 1");
    EXPECT_EQ(describe(coerce_input(s, json_input("1000000"))), "1000000");
}

// A whole number written exactly but beyond 64 bits gets the bound it breaks:
// the input's own where it has one, else the 64-bit range.
TEST(CoerceInteger, BeyondSixtyFourBitsGetsTheBound) {
    InputSpec bounded = spec_of("integer", "p");
    bounded.min = Bound{-1000000000000000.0, "-1000000000000000"};
    bounded.max = Bound{1000000000000000.0, "1000000000000000"};
    const std::string ten_thousand_digits = "1" + std::string(9999, '0');
    const struct {
        bool with_bounds;
        std::string input;
        const char* expected;
    } rows[] = {
        // 2^127 - 1 as RSA's p.
        {true, R"("170141183460469231731687303715884105727")",
         "!p: must be at most 1000000000000000, got 170141183460469231731687303715884105727"},
        {true, R"("-170,141,183,460,469,231,731,687,303,715,884,105,727")",
         "!p: must be at least -1000000000000000, got -170141183460469231731687303715884105727"},
        {true, R"("+000099999999999999999999")", "!p: must be at most 1000000000000000, got 99999999999999999999"},
        {true, "99999999999999999999", "!p: must be at most 1000000000000000, got 99999999999999999999"},
        {true, "-1e30", "!p: must be at least -1000000000000000, got -1000000000000000019884624838656"},
        {true, "\"" + ten_thousand_digits + "\"",
         "!p: must be at most 1000000000000000, got 100000000000000000000000000000000000000000000000000000000000\u2026"},
        {false, R"("12345678901234567890")", "!p: too large (at most 9223372036854775807)"},
        {false, R"("−12345678901234567890")", "!p: too small (at least -9223372036854775808)"},
        {false, "12345678901234567890", "!p: too large (at most 9223372036854775807)"},
        {false, "-9.3e18", "!p: too small (at least -9223372036854775808)"},
        // Within 64 bits a double this large is still not exact.
        {false, "9007199254740994.0", "!p: expected a whole number written exactly, got 9007199254740994.0"},
        {false, "1e18", "!p: expected a whole number written exactly, got 1e+18"},
    };
    for (const auto& row : rows) {
        const InputSpec s = row.with_bounds ? bounded : spec_of("integer", "p");
        EXPECT_EQ(describe(coerce_input(s, json_input(row.input))), row.expected) << row.input;
    }
}

// Only Unicode White_Space is trimmed: the information separators U+001C to
// U+001F, white space to Python's isspace, are not.
TEST(CoerceInput, TrimsOnlyUnicodeWhiteSpace) {
    const Row rows[] = {
        {"integer", R"("\u001c5")", "!x: '\\u001c5' is not a number: it holds \\u001c, a control character"},
        {"integer", R"("5\u001f")", "!x: '5\\u001f' is not a number: it holds \\u001f, a control character"},
        {"integer", R"("\u00a05\u2003")", "5"},
        {"boolean", R"("\u001dyes")", "!x: expected true or false, got '\\u001dyes'"},
        {"vector", R"("1\u001e2")", "!x: '1\\u001e2' is not a number: it holds \\u001e, a control character"},
        // U+001C is a control character to every reader, though the pattern
        // module's \s, Python's, would take it as white space.
        {"edges", R"("A-B\u001c")", "!x: cannot read the edge 'A-B\\u001c': it holds \\u001c, a control character"},
    };
    run_rows(rows, std::size(rows), spec_of("integer"));
    EXPECT_EQ(trim_white_space("\x1c a \x1f"), "\x1c a \x1f");
    EXPECT_EQ(trim_white_space("\u2028 a \u3000"), "a");
}

// Each character is decided once, by its Unicode properties, for every
// reader: what draws nothing is passed over in a number, so "1\u20630" is 10,
// a blank at a vertex name's ends and kept inside it, so "A\u2063B" beside
// "AB" is refused, naming both; a control character, a direction override, a
// format character that draws a sign and an unassigned code point refuse
// the number, entry or name, and the message names the character.
TEST(CoerceInput, EachCharacterIsDecidedOnceByItsProperties) {
    const Row rows[] = {
        {"integer", R"("1\u20630")", "10"},
        {"integer", R"("1\u2061\u180e0")", "10"},
        {"integer", R"("3\u31646")", "36"},
        {"integer", R"("1\ufeff,000")", "1000"},
        {"integer", R"("1\u00000")", "!x: '1\\u00000' is not a number: it holds \\u0000, a control character"},
        {"integer", R"("1\u007f0")", "!x: '1\\u007f0' is not a number: it holds \\u007f, a control character"},
        {"integer", R"("\u202e12")",
         "!x: '\\u202e12' is not a number: it holds \\u202e, a direction control that reorders the text shown"},
        {"integer", R"("1\u06000")", "!x: '1\\u06000' is not a number: it holds \\u0600, a format character"},
        {"integer", R"("1\u03780")", "!x: '1\\u03780' is not a number: it holds \\u0378, which is no character"},
        {"integer", R"("1\u02bc000")", "!x: '1\u02bc000' is not a number"},
        {"integer", R"("1\u00a0000")", "1000"},
        {"integer", R"("0x")", "!x: '0x' is not a number"},
        {"integer", R"("0b")", "!x: '0b' is not a number"},
        {"vector", R"("4, 6, 1\u20630")", "[4.0,6.0,10.0]"},
        {"vector", R"(["4", "1\u20630"])", "[4.0,10.0]"},
        {"vector", R"("4, 6, 1\u00000")", "!x: '1\\u00000' is not a number: it holds \\u0000, a control character"},
        {"vector", R"("4, x\u202e")", "!x: 'x\\u202e' is not a number"},
        {"vector", R"(["4", "1\u00000"])", "!x: '1\\u00000' is not a number: it holds \\u0000, a control character"},
        {"vector", R"("4, 6, 1\u00a70")", "!x: '1\u00a70' is not a number"},
        {"edges", R"("AB-B, B-C, C-A\u2063B")",
         "!x: the names 'AB' and 'A\\u2063B' differ only in '\\u2063' (invisible separator), which draws nothing, so "
         "they cannot be told apart; write each vertex one way, and two vertices with names that look different"},
        {"edges", R"("A-B, B-C, C-A\u2063")", "A>B B>C C>A"},
        {"edges", R"("A\u200b-B, B-C\u00ad")", "A>B B>C"},
        {"edges", R"("A\u200bB-C")", "A\u200bB>C"},
        {"edges", R"("A-B,\u200b B-C")", "A>B B>C"},
        {"edges", R"("A-B, B-C, C-A\u0000, C-D")",
         "!x: cannot read the edge 'C-A\\u0000': it holds \\u0000, a control character"},
        {"edges", R"("A-B\u2028C-\u202eD")",
         "!x: cannot read the edge 'C-\\u202eD': it holds \\u202e, a direction control that reorders the text shown"},
        {"edges", R"([["A\u2060", "B"], ["B", "A\u0007"]])",
         "!x: cannot read the name 'A\\u0007': it holds \\u0007, a control character"},
        {"text", R"("A\u2063")", "text:A"},

    };
    run_rows(rows, std::size(rows), spec_of("integer"));
}

// Names compare in NFC: "e" with a combining acute accent and the accented
// letter are one vertex, in a text and in a JSON list alike.
TEST(CoerceEdges, NamesCompareInNormalFormC) {
    const Row rows[] = {
        {"edges", R"("e\u0301-b, \u00e9-c")", "\u00e9>b \u00e9>c"},
        {"edges", R"([["e\u0301", "b"], ["\u00e9", "c"]])", "\u00e9>b \u00e9>c"},
        {"edges", R"("A\u030a-\u212b")", "\u00c5>\u00c5"},
        {"text", R"("e\u0301")", "text:\u00e9"},
    };
    run_rows(rows, std::size(rows), spec_of("edges"));
}

// A list field reads its entries by one rule: with commas, a blank inside
// an entry only separates digit groups of three, all alike, as the question
// reader reads them. A blank that cannot stand between digit groups (before
// a piece that is not three digits long, after more than three digits)
// separates entries, as in any list, unless another blank of the list
// joins digit groups; blanks of every kind are one rule.
TEST(CoerceVectorAndMatrix, ABlankInsideAnEntryOnlySeparatesDigitGroups) {
    const Row rows[] = {
        {"vector", R"("2 520, 3 150")", "[2520.0,3150.0]"},
        {"vector", R"("1 000, 2")", "[1000.0,2.0]"},
        {"vector", R"("-1 000 000; 7; 8")", "[-1000000.0,7.0,8.0]"},
        {"vector", R"("1\u2009000, 1\u202f000, 1\u00a0000")", "[1000.0,1000.0,1000.0]"},
        {"vector", R"("1 2 3")", "[1.0,2.0,3.0]"},
        {"vector", R"("1\n2\n3")", "[1.0,2.0,3.0]"},
        {"vector", R"("1, 2\n3")",
         "!x: cannot read the entry '1, 2': the list mixes separators; write the entries with one separator, e.g. "
         "'2520, 3150'"},
        {"vector", R"("4, 6, 1 0")", "[4.0,6.0,1.0,0.0]"},
        {"vector", R"("25 20, 3")", "[25.0,20.0,3.0]"},
        {"vector", R"("1234 567; 8")", "[1234.0,567.0,8.0]"},
        // Only the blanks locales write between digit groups mark them;
        // never a tab or an ideographic space.
        {"vector", R"("1\t000, 2\u3000000")",
         "!x: cannot read the entry '1\\u0009000': it holds a tab between digits, which joins no digit groups; write "
         "one number as '1000', or the entries with ',' between them, as in '1, 000'"},
        {"vector", R"("1\u3000000, 2")",
         "!x: cannot read the entry '1\\u3000000': it holds an ideographic space between digits, which joins no digit "
         "groups; write one number as '1000', or the entries with ',' between them, as in '1, 000'"},
        {"vector", R"("2 520, 3 15")",
         "!x: cannot read '2 520, 3 15': its blanks separate digit groups in one place and entries in another; write a "
         "number as '2520' and a list as '2520, 3150'"},
        {"vector", R"("1 234 56; 7")",
         "!x: cannot read '1 234 56': its blanks separate digit groups in one place and entries in another; write a "
         "number as '2520' and a list as '2520, 3150'"},
        {"vector", R"("1 000\u2009000, 3")",
         "!x: cannot read the entry '1 000\u2009000': its digit groups are separated by a space and a thin space; "
         "write it as '1000000'"},
        {"vector", R"("1\u00a0000 000\t000")",
         "!x: cannot read the entry '1\u00a0000 000': its digit groups are separated by a no-break space and a space; "
         "write it as '1000000'"},
        {"vector", R"("1  000, 3")",
         "!x: cannot read the entry '1  000': a blank inside an entry only separates groups of three digits, as in "
         "'2 520'"},
        {"vector", R"("4, 6, 1 0")", "[4.0,6.0,1.0,0.0]"},
        {"vector", R"("4, 6, 1\u20000")",
         "!x: cannot read the entry '1\u20000': it holds the en quad (U+2000) between digits, which joins no digit "
         "groups; write one number as '10', or the entries with ',' between them, as in '1, 0'"},
    };
    run_rows(rows, std::size(rows), spec_of("vector"));
    // Entries are counted by the same rule, before they are read.
    InputSpec two = spec_of("vector", "numbers");
    two.max_length = 2;
    EXPECT_EQ(describe(coerce_input(two, json_input(R"("2 520, 3 150")"))), "[2520.0,3150.0]");
    EXPECT_EQ(describe(coerce_input(two, json_input(R"("2 520, 3 150, 1")"))), "!numbers: allows at most 2 entries, got 3");
}

// Counts read in the unit of what is counted, and in the singular for one.
TEST(CoerceInput, CountMessagesNameWhatIsCounted) {
    InputSpec text = spec_of("text", "message");
    text.max_length = 2000;
    text.min_length = 1;
    EXPECT_EQ(describe(coerce_input(text, InputValue::text(std::string(2001, 'a')))),
              "!message: allows at most 2000 characters, got 2001");
    EXPECT_EQ(describe(coerce_input(text, InputValue::text(""))), "!message: needs at least 1 character, got 0");
    InputSpec edges = spec_of("edges", "edges");
    edges.min_length = 1;
    EXPECT_EQ(describe(coerce_input(edges, json_input("[]"))), "!edges: needs at least 1 edge, got 0");
    EXPECT_EQ(describe(coerce_input(edges, json_input(R"("  ")"))), "!edges: needs at least 1 edge, got 0");
    // A separator with no edge before it is named (issue 106, C).
    EXPECT_EQ(describe(coerce_input(edges, json_input(R"(" , ; ")"))),
              "!edges: the list starts with ',', with no edge before it; write every edge, with one "
              "separator between two edges");
    InputSpec vector = spec_of("vector", "degrees");
    vector.min_length = 1;
    vector.max_length = 2;
    EXPECT_EQ(describe(coerce_input(vector, json_input("[]"))), "!degrees: needs at least 1 entry, got 0");
    EXPECT_EQ(describe(coerce_input(vector, json_input("[1, 2, 3]"))), "!degrees: allows at most 2 entries, got 3");
}

// A message quotes at most 60 characters of an input, then "…", and writes
// control characters visibly.
TEST(CoerceInput, MessagesQuoteABoundedVisiblePart) {
    const std::string sixty(60, 'a');
    const std::string ellipsis = "\u2026";
    const struct {
        InputValue value;
        std::string expected;
    } rows[] = {
        {InputValue::text(sixty), "!x: '" + sixty + "' is not a number"},
        {InputValue::text(sixty + "b"), "!x: '" + sixty + ellipsis + "' is not a number"},
        {InputValue::text(std::string(1000000, 'z')), "!x: '" + std::string(60, 'z') + ellipsis + "' is not a number"},
        {InputValue::text(std::string(1000000, '\x01')), "!x: '" + [] {
             std::string s;
             for (int i = 0; i < 60; ++i) s += "\\u0001";
             return s;
         }() + ellipsis + "' is not a number"},
        {InputValue::text(std::string(59, 'e') + "\u00e9\u00e9"), "!x: '" + std::string(59, 'e') + "\u00e9" + ellipsis +
                                                                 "' is not a number"},
        {json_input("[" + [] {
             std::string s;
             for (int i = 0; i < 100; ++i) s += (i ? ", " : "") + std::to_string(i);
             return s;
         }() + "]"),
         "!x: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1" + ellipsis +
             " is not a number"},
    };
    for (const auto& row : rows) EXPECT_EQ(describe(coerce_input(spec_of("integer"), row.value)), row.expected);

    EXPECT_EQ(shown_in_message(std::string("mod_pow\0", 8)), "mod_pow\\u0000");
    EXPECT_EQ(shown_in_message("a\tb\x7f\u0085"), "a\\u0009b\\u007f\\u0085");
    EXPECT_EQ(shown_in_message(std::string(61, '\x01')).size(), 60 * 6 + 3u);
    EXPECT_EQ(visible_controls("caf\u00e9 \u2026"), "caf\u00e9 \u2026");
    // An edge piece and an edge item are quoted the same way.
    const CoerceAnswer piece = coerce_input(spec_of("edges"), InputValue::text("A B " + std::string(5000, 'C')));
    EXPECT_EQ(describe(piece), "!x: cannot read the edge 'A B " + std::string(56, 'C') + ellipsis +
                                   "'; write 'A-B 4' or 'A B 4'");
    EXPECT_EQ(describe(coerce_input(spec_of("edges"), json_input("[[" + [] {
                  std::string s;
                  for (int i = 0; i < 50; ++i) s += (i ? ", " : "") + std::to_string(i);
                  return s;
              }() + "]]"))),
              "!x: each edge is (u, v) or (u, v, weight); got [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, "
              "1" + ellipsis);
}

TEST(CoerceText, CountsCharactersNotBytes) {
    InputSpec s = spec_of("text", "message");
    s.max_length = 3;
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("éé ")"))), "text:éé ");
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("abcd")"))), "!message: allows at most 3 characters, got 4");
    s.min_length = 2;
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("a")"))), "!message: needs at least 2 characters, got 1");
    EXPECT_EQ(describe(coerce_input(s, json_input("5"))), "!message: expected text, got 5");
    // Characters, not bytes, also after a run of plain ASCII longer than a word.
    s.min_length.reset();
    s.max_length = 10;
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("abcdefghié")"))), "text:abcdefghié");
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("abcdefghijé")"))),
              "!message: allows at most 10 characters, got 11");
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("abcdefghijk")"))),
              "!message: allows at most 10 characters, got 11");
}

TEST(CoerceChoiceAndBoolean, MatchCaseInsensitively) {
    InputSpec s = spec_of("choice", "mode");
    s.choices = {"encrypt", "decrypt"};
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("  Encrypt ")"))), "text:encrypt");
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("x")"))), "!mode: one of encrypt, decrypt; got 'x'");
    // Choices written with capitals or beyond ASCII match in any case too.
    s.choices = {"Encrypt", "\u00c4rger"};
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("ENCRYPT")"))), "text:Encrypt");
    EXPECT_EQ(describe(coerce_input(s, json_input(R"(" \u00e4RGER")"))), "text:\u00c4rger");
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("encryp")"))), "!mode: one of Encrypt, \u00c4rger; got 'encryp'");
    const Row rows[] = {
        {"boolean", R"("YES")", "true"},   {"boolean", "true", "true"},  {"boolean", "1", "true"},
        {"boolean", R"("no")", "false"},   {"boolean", R"("0")", "false"}, {"boolean", "0", "false"},
        {"boolean", "2", "!x: expected true or false, got 2"},
        {"boolean", "1.0", "!x: expected true or false, got 1.0"},
    };
    run_rows(rows, std::size(rows), spec_of("boolean"));
}

TEST(CoerceVectorAndMatrix, ReadTextsAndLists) {
    const Row rows[] = {
        {"vector", R"("[1, 2.5, −3]")", "[1.0,2.5,-3.0]"},
        {"vector", R"("1;2; 3")", "[1.0,2.0,3.0]"},
        {"vector", R"("1;2 3")", "[1.0,2.0,3.0]"},
        {"vector", R"("   ")", "[]"},
        {"vector", R"([1, "2", true])", "!x: expected a number, got true"},
        {"vector", "5", "wrong form"},
        {"vector", R"(["1,2"])", "!x: '1,2' is not a number"},
        // A text entry's digit groups are read as a text list's entry reads
        // them.
        {"vector", R"(["3’479", "1,234", "1 000", "12"])", "[3479.0,1234.0,1000.0,12.0]"},
        // An entry whose double is whole though its digits are not is refused;
        // any other fraction is the procedure's to judge.
        {"vector", R"("3, 3.00000000000000000001")",
         "!x: expected a whole number written exactly, got '3.00000000000000000001'"},
        {"vector", "[3, 3.00000000000000000001]", "!x: expected a whole number written exactly, got 3.00000000000000000001"},
        {"vector", "[3, 3.000000000000000000000, 2.5]", "[3.0,3.0,2.5]"},
        {"matrix", R"("1 2; 3 4")", "[[1.0,2.0],[3.0,4.0]]"},
        {"matrix", R"("[[1, 2], [3, 4]]")", "[[1.0,2.0],[3.0,4.0]]"},
        {"matrix", R"([[1, 2], [3, 4]])", "[[1.0,2.0],[3.0,4.0]]"},
        {"matrix", R"(["12", "34"])", "[[1.0,2.0],[3.0,4.0]]"},
        {"matrix", R"("1 2; 3")", "!x: expected a rectangular matrix (rows of equal length)"},
        {"matrix", R"("")", "!x: expected a rectangular matrix (rows of equal length)"},
        {"matrix", "[1, 2]", "wrong form"},
    };
    run_rows(rows, std::size(rows), spec_of("vector"));
}

// Texts of plain whole numbers and those just beside them: the answers as
// the general reading gives them, entry by entry.
TEST(CoerceVectorAndMatrix, PlainNumberTextsReadAsTheGeneralReadingReads) {
    const Row rows[] = {
        {"vector", R"("84, 36")", "[84.0,36.0]"},
        {"vector", R"("[84, 36]")", "[84.0,36.0]"},
        {"vector", R"(" [ 1 ; 2 ] ")", "[1.0,2.0]"},
        {"vector", R"("007, -0, -12, 0")", "[7.0,-0.0,-12.0,0.0]"},
        {"vector", R"("999999999999999 -999999999999999")", "[999999999999999.0,-999999999999999.0]"},
        {"vector", R"("9007199254740993")", "[9007199254740992.0]"},
        {"vector", R"("12345678901234567890123")", "[1.2345678901234568e+22]"},
        // An entry is never empty (issue 106, C).
        {"vector", R"("1,,2 , ,3")",
         "!x: no entry stands between ',' and ',' after '1'; write every entry, with one separator between two "
         "entries"},
        {"vector", R"("1;;2 ;3")",
         "!x: no entry stands between ';' and ';' after '1'; write every entry, with one separator between two "
         "entries"},
        {"vector", R"("1,2 , 3")", "[1.0,2.0,3.0]"},
        {"vector", R"("4\n5\r6\u000b7\u000c8\n\n9")", "[4.0,5.0,6.0,7.0,8.0,9.0]"},
        {"vector", R"("1 2\t3")", "[1.0,2.0,3.0]"},
        {"vector", R"("1 2\t3\n4")", "[1.0,2.0,3.0,4.0]"},
        // A tab between digits beside commas is refused: it neither joins
        // digit groups nor is the list's separator.
        {"vector", R"("1, 3\t4")",
         "!x: cannot read the entry '3\\u00094': it holds a tab between digits, which joins no digit groups; write "
         "one number as '34', or the entries with ',' between them, as in '3, 4'"},
        {"vector", R"("1 2\t345\n6")", "[1.0,2.0,345.0,6.0]"},
        {"vector", R"("[]")", "[]"},
        {"vector", R"("[ ]")", "[]"},
        {"vector", R"("[")",
         "!x: cannot read the entry '[': brackets only enclose the whole list, as in '[12, 18, 30]'"},
        {"vector", R"("[1]]")",
         "!x: cannot read the entry '1]': brackets only enclose the whole list, as in '[12, 18, 30]'"},
        {"vector", R"("[[1, 2]]")",
         "!x: cannot read the entry '[1': brackets only enclose the whole list, as in '[12, 18, 30]'"},
        {"vector", R"("1 - 2")", "!x: cannot read '- 2': write the sign next to its number, as in '-2'"},
        {"vector", R"("1 --2")", "!x: '--2' is not a number"},
        {"vector", R"("5-3")", "!x: '5-3' is not a number"},
        {"vector", R"("1\u00a02")", "[1.0,2.0]"},
        {"vector", R"("1\u001e2")", "!x: '1\\u001e2' is not a number: it holds \\u001e, a control character"},
        {"vector", R"("+5, 5., .5, 1e2")", "[5.0,5.0,0.5,100.0]"},
        {"vector", R"("1_000")", "[1000.0]"},
        {"vector", R"("١٢")",
         "!x: cannot read the entry '١٢': its digit '١' (arabic-indic digit one) is of another script; write the "
         "digits as 0\u20139, as in '12'"},
    };
    run_rows(rows, std::size(rows), spec_of("vector"));
    InputSpec counted = spec_of("vector", "degrees");
    counted.min_length = 2;
    counted.max_length = 3;
    EXPECT_EQ(describe(coerce_input(counted, json_input(R"("4")"))), "!degrees: needs at least 2 entries, got 1");
    EXPECT_EQ(describe(coerce_input(counted, json_input(R"("4 5 6 7")"))),
              "!degrees: allows at most 3 entries, got 4");
    EXPECT_EQ(describe(coerce_input(counted, json_input(R"("4 5 6")"))), "[4.0,5.0,6.0]");
}

// Entries of 16 digits or more leave the one-pass reading before their
// digits can overflow 64 bits (the sanitizer build stops on such an
// overflow), and read as the general reading reads them.
TEST(CoerceVectorAndMatrix, LongDigitRunsReadWithoutOverflow) {
    const Row rows[] = {
        {"vector", R"("12345678901234567890, 5")", "[1.2345678901234567e+19,5.0]"},
        {"vector", R"("-99999999999999999999")", "[-1e+20]"},
        {"vector", R"("9223372036854775808 1")", "[9.223372036854776e+18,1.0]"},
        {"vector", R"("1000000000000000")", "[1000000000000000.0]"},
        {"vector", R"("9999999999999999999999999999999999999999")", "[1e+40]"},
        {"vector", R"("[000000000000000000000000000001]")", "[1.0]"},
    };
    run_rows(rows, std::size(rows), spec_of("vector"));
}

// A list text longer than its input allows is refused by its count before
// any entry is read, as a JSON list is: a bad entry further on does not
// decide the message, and a flood of a million entries is not split.
TEST(CoerceVectorAndMatrix, TextListsAreCountedBeforeTheirEntriesAreRead) {
    InputSpec numbers = spec_of("vector", "numbers");
    numbers.max_length = 2;
    std::string flood;
    for (int i = 0; i < 1000000; ++i) flood += std::to_string(i % 1000) + ", ";
    const Row rows[] = {
        {"vector", R"("x, 1, 2")", "!numbers: allows at most 2 entries, got 3"},
        {"vector", R"("1 2 3 4.5.6")", "!numbers: allows at most 2 entries, got 4"},
        {"vector", R"("[1;\u00a02;\u30003]")", "!numbers: allows at most 2 entries, got 3"},
        {"vector", R"("1, 2, 3")", "!numbers: allows at most 2 entries, got 3"},
        {"vector", R"("[x, 2]")", "!numbers: 'x' is not a number"},
        {"vector", R"(" [ 1 ; 2 ] ")", "[1.0,2.0]"},
        {"vector", R"("1\u001e2 3")", "!numbers: '1\\u001e2' is not a number: it holds \\u001e, a control character"},
    };
    run_rows(rows, std::size(rows), numbers);
    numbers.max_length = 20;
    EXPECT_EQ(describe(coerce_input(numbers, InputValue::text(flood + "x"))),
              "!numbers: allows at most 20 entries, got 1000001");
    // The count is the number of pieces the reading splits the text into.
    for (const char* text : {"", " ", "[]", "[", "]", "[1]]", "[[1, 2]]", " [ 1 ; 2 ] ", "1,,2;;3\t4\n5\r6\v7\f8",
                             "a\u00a0b\u3000c\u2028d", "\xff\xfe 1", "[a,b]x", "x[a]", ",;", "1\u001e2"})
        EXPECT_EQ(list_piece_count(text), split_list_text(text).size()) << text;
}

TEST(CoerceEdges, ReadsTextForms) {
    const Row rows[] = {
        {"edges", R"("A-B 4, B-C 2")", "A>B:4.0 B>C:2.0"},
        {"edges", R"("A B; B C")", "A>B B>C"},
        {"edges", R"("A–B")", "A>B"},
        {"edges", R"("A-B 4, B-C")", "!x: give a weight for every edge or for none"},
        {"edges", R"("A-B-C")", "!x: cannot read the edge 'A-B-C'; write 'A-B 4' or 'A B 4'"},
        {"edges", R"("1 2 3")", "1>2:3.0"},
        {"edges", R"("A B x")", "!x: cannot read the edge 'A B x'; write 'A-B 4' or 'A B 4'"},
        {"edges", R"("A-B 1.2.3")", "!x: '1.2.3' is not a number"},
        {"edges", R"("A-B 1,000")", "!x: cannot read the edge '000'; write 'A-B 4' or 'A B 4'"},
        {"edges", R"("A-B −2.5")", "A>B:-2.5"},
        // Directed edges are typed u->v: the arrow separates the names.
        {"edges", R"("A->B")", "A>B"},
        {"edges", R"("A->B, B->C")", "A>B B>C"},
        {"edges", R"("u -> v 3")", "u>v:3.0"},
        {"edges", R"("A->")", "!x: cannot read the edge 'A->'; write 'A-B 4' or 'A B 4'"},
        {"edges", R"("A->>B")", "!x: cannot read the edge 'A->>B'; write 'A-B 4' or 'A B 4'"},
        // A text entry is one edge, read by the edge grammar; the text
        // entries write their edges one way.
        {"edges", R"(["A B", "B C"])", "A>B B>C"},
        {"edges", R"(["A-B", "B C"])", "!x: 'B C' is written with a blank between two words, where 'A-B' has a mark between its names; an edge list writes every edge one way: write them all as 'A-B 4' or all as 'A B 4'"},
        {"edges", R"(["A-B 4", "B->C 2"])", "A>B:4.0 B>C:2.0"},
        {"edges", R"(["AB", "BC"])", "!x: cannot read the edge 'AB'; write 'A-B 4' or 'A B 4'"},
        {"edges", R"([["A", "B"], ["B", "C", 2]])", "!x: give a weight for every edge or for none"},
        {"edges", R"([["A"]])", "!x: each edge is (u, v) or (u, v, weight); got ['A']"},
        {"edges", R"([[" ", "B"]])", "!x: an edge needs two node names; got [' ', 'B']"},
        {"edges", R"([[1, 2, 3.5]])", "1>2:3.5"},
        {"edges", R"([[1.0, 2]])", "1>2"},  // a number names its vertex by its value
        {"edges", "7", "wrong form"},
    };
    run_rows(rows, std::size(rows), spec_of("edges"));
}

TEST(CoerceEdges, LongTextIsBoundedAndCounted) {
    InputSpec s = spec_of("edges", "g");
    s.max_length = 2;
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("a-b, b-c, c-d")"))), "!g: allows at most 2 edges, got 3");
    // Names of any length read, in both forms.
    for (const size_t length : {5000u, 1000000u}) {
        const std::string long_name(length, 'A');
        EXPECT_EQ(describe(coerce_input(spec_of("edges"), InputValue::text(long_name + "-B, B-" + long_name + "x"))),
                  long_name + ">B B>" + long_name + "x");
        EXPECT_EQ(describe(coerce_input(spec_of("edges"), InputValue::text(long_name + " B, B " + long_name + "x"))),
                  long_name + ">B B>" + long_name + "x");
    }
    std::string many;  // 2000 edges between 50 + 40 vertices
    for (int i = 0; i < 2000; ++i)
        many += (i ? ", " : "") + ("a" + std::to_string(i % 50)) + "-b" + std::to_string(i / 50);
    const CoerceAnswer b = coerce_input(spec_of("edges"), InputValue::text(many));
    ASSERT_EQ(b.kind, CoerceAnswer::Kind::Value);
    EXPECT_EQ(b.value->as_edges().size(), 2000u);
}

// The complete graph on 400 vertices with 7-character names is 1.36 MB of
// text; the complete directed graph has 159,600 edges. Both read. A list with
// more edges than any graph of 400 vertices is refused before it is split.
TEST(CoerceEdges, EveryGraphOfFourHundredVerticesReads) {
    auto name = [](int v) {
        std::string digits = std::to_string(v);
        return "v" + std::string(6 - digits.size(), '0') + digits;
    };
    std::string k400;
    size_t edges = 0;
    for (int u = 0; u < 400; ++u)
        for (int v = u + 1; v < 400; ++v, ++edges) k400 += (k400.empty() ? "" : ", ") + name(u) + "-" + name(v);
    EXPECT_GT(k400.size(), 1300000u);
    const CoerceAnswer undirected = coerce_input(spec_of("edges"), InputValue::text(k400));
    ASSERT_EQ(undirected.kind, CoerceAnswer::Kind::Value) << undirected.message.substr(0, 200);
    EXPECT_EQ(undirected.value->as_edges().size(), edges);

    std::string digraph;
    for (int u = 0; u < 400; ++u)
        for (int v = 0; v < 400; ++v)
            if (u != v) digraph += (digraph.empty() ? "" : "; ") + name(u) + "->" + name(v);
    const CoerceAnswer directed = coerce_input(spec_of("edges"), InputValue::text(digraph));
    ASSERT_EQ(directed.kind, CoerceAnswer::Kind::Value) << directed.message.substr(0, 200);
    EXPECT_EQ(directed.value->as_edges().size(), 159600u);

    EXPECT_EQ(describe(coerce_input(spec_of("edges"), InputValue::text(digraph + "; a-b"))),
              "!x: a graph has at most 400 vertices, so at most 159600 edges; got 159601");
    EXPECT_EQ(describe(coerce_input(spec_of("edges"), InputValue::text(std::string(330000000, 'a')))),
              "!x: the edge list is too long: at most 320476800 characters, got 330000000");
}

// The vertices are counted while the text is split: the first name past the
// 400 of any graph ends the reading, whatever follows it, in both readers.
// The pieces are counted before that, so a list of too many edges gets the
// edge count whichever reader takes it.
TEST(CoerceEdges, AVertexPastFourHundredEndsTheReading) {
    const std::string too_many = "!x: a graph has at most 400 vertices; got more than 400";
    const auto path = [](int vertices, const char* separator = ", ") {
        std::string text;
        for (int v = 1; v < vertices; ++v)
            text += (v > 1 ? separator : "") + ("v" + std::to_string(v - 1)) + "-v" + std::to_string(v);
        return text;
    };
    std::string full_then_more;  // 400 vertices in 159,600 edges, then one more piece
    for (int u = 0; u < 400; ++u)
        for (int v = 0; v < 400; ++v)
            if (u != v) full_then_more += "v" + std::to_string(u) + "->v" + std::to_string(v) + ", ";
    full_then_more += "v400-v401";  // (the last separator stands before it)
    const struct {
        std::string text;
        std::string expected;
    } rows[] = {
        {path(401), too_many},
        {path(401, "\n"), too_many},
        {"A B, " + path(401), too_many},  // the blank form counts its names too
        // The rest is not read: an unreadable piece, a missing weight or a
        // missing comma after the 401st vertex does not decide the message.
        {path(401) + ", A B C D", too_many},
        {"A-B 2, " + path(401), too_many},
        {path(401) + ", 1-2 2-3", too_many},
        {full_then_more, "!x: a graph has at most 400 vertices, so at most 159600 edges; got 159601"},
        // 400 vertices read, however often they recur.
        {path(400) + ", " + path(400) + ", v0-v399", "400 vertices"},
    };
    for (const auto& row : rows) {
        for (const std::string& text : {row.text, through_patterns(row.text)}) {  // both readers
            const CoerceAnswer a = coerce_input(spec_of("edges"), InputValue::text(text));
            std::string got = describe(a);
            if (a.kind == CoerceAnswer::Kind::Value) {
                std::set<std::string> names;
                for (const Edge& e : a.value->as_edges()) names.insert({e.first, e.second});
                got = std::to_string(names.size()) + " vertices";
            }
            EXPECT_EQ(got, row.expected) << text.substr(0, 60);
        }
    }
}

// No name length is set: the complete directed graph on 400 vertices reads
// with long names too (100 characters: 33 million characters of text).
TEST(CoerceEdges, LongNamesOfAFullGraphRead) {
    auto name = [](int v) {
        const std::string digits = std::to_string(v);
        return std::string(100 - digits.size(), 'n') + digits;
    };
    std::string digraph;
    for (int u = 0; u < 400; ++u)
        for (int v = 0; v < 400; ++v)
            if (u != v) digraph += (digraph.empty() ? "" : ", ") + name(u) + "->" + name(v);
    EXPECT_GT(digraph.size(), 21705000u);
    const CoerceAnswer read = coerce_input(spec_of("edges"), InputValue::text(digraph));
    ASSERT_EQ(read.kind, CoerceAnswer::Kind::Value) << read.message.substr(0, 200);
    EXPECT_EQ(read.value->as_edges().size(), 159600u);
    EXPECT_EQ(read.value->as_edges().back().first, name(399));
}

// A text of printable ASCII and ASCII white space is read byte by byte; any
// other text goes through the edge patterns. A no-break space after a
// separator inside the text (through_patterns) reads as a blank there and
// sends the text the second way: both must give the same edges, or the same
// refusal.
TEST(CoerceEdges, PlainTextsReadAsThePatternsRead) {
    const auto both_ways = [](const std::string& text) {
        const std::string plain = describe(coerce_input(spec_of("edges"), InputValue::text(text)));
        const std::string patterned = describe(coerce_input(spec_of("edges"), InputValue::text(through_patterns(text))));
        EXPECT_EQ(plain, patterned) << "text '" << text << "'";
        return plain;
    };
    const struct {
        const char* text;
        const char* expected;
    } rows[] = {
        {"A-B, B->C; C-D, D-E 2", "!x: give a weight for every edge or for none"},
        {" A - B ,\tB->  C ; ;, C\v-\vD\f",
         "!x: no edge stands between ';' and ';' after 'B->  C'; write every edge, with one separator "
         "between two edges"},
        {" A - B ,\tB->  C ;, C\v-\vD\f", "!x: no edge stands between ';' and ',' after 'B->  C'; "
                                      "write every edge, with one separator between two edges"},
        {" A - B ,\tB->  C , C\v-\vD\f", "A>B B>C C>D"},
        {"A->B 2, B - C -1.5e3, C - D +.5, D-E 7E+2", "A>B:2.0 B>C:-1500.0 C>D:0.5 D>E:700.0"},
        {"A>-B",
         "!x: cannot read the edge 'A>-B': a name does not end with '>' (greater-than sign); write the names without "
         "it, and the list in brackets as in '[A-B 4, B-C 2]'"},
        {"A- >B", "!x: cannot read the edge 'A- >B'; write 'A-B 4' or 'A B 4'"},
        {"A -B, A- B, A>B C", "!x: cannot read the edge 'A>B C'; write 'A-B 4' or 'A B 4'"},
        {"A -B, A- B, A B>", "!x: cannot read the edge 'A B>'; write 'A-B 4' or 'A B 4'"},
        // A hyphen is no character of a name.
        {"A-B-C D, -C D",
         "!x: cannot read the name 'A-B-C': a name does not hold '-' (hyphen-minus); write names of letters, digits and "
         "'_', as in 'v_1'"},
        {"A=>B B=>C", "!x: cannot read the edge 'A=>B B=>C'; write 'A->B, B->C'"},
        {"A~B C:D 4", "!x: cannot read the edge 'A~B C:D 4'; write 'A-B 4' or 'A B 4'"},
        {"-A-B", "!x: cannot read the edge '-A-B'; write 'A-B 4' or 'A B 4'"},
        {"A-B 4 5", "!x: 'A-B 4 5' reads as one edge between 'A-B' and '4'; separate edges with commas"},
        {"A-B e5", "!x: 'A-B e5' reads as one edge between 'A-B' and 'e5'; separate edges with commas"},
        {"A-B 1e", "!x: 'A-B 1e' reads as one edge between 'A-B' and '1e'; separate edges with commas"},
        {"A-B 1e 2x", "!x: cannot read the edge 'A-B 1e 2x'; write 'A-B 4' or 'A B 4'"},
        {"A-B .", "!x: cannot read the full stop after the last edge in 'A-B .'; write the list without it"},
        {"A-B, .", "!x: cannot read the edge '.'; write 'A-B 4' or 'A B 4'"},
        {"A B C D", "!x: cannot read the edge 'A B C D'; write 'A-B 4' or 'A B 4'"},
        {"A B -3", "A>B:-3.0"},
        {"A-B, C", "!x: cannot read the edge 'C'; write 'A-B 4' or 'A B 4'"},
        {"A-B\x01", "!x: cannot read the edge 'A-B\\u0001': it holds \\u0001, a control character"},
        {"->", "!x: cannot read the edge '->'; write 'A-B 4' or 'A B 4'"},
        {"", ""},
    };
    // (A control byte other than white space is no plain byte: that text
    // takes the patterns both ways.)
    for (const auto& row : rows) EXPECT_EQ(both_ways(row.text), row.expected) << row.text;
    // Random texts over the bytes that matter to the forms.
    static const char* const kBits[] = {"A", "b7", "1", "-", ">", "->", " ", "\t", ".", "e", "E", "+", "2", ",", ";", "x",
                                        "<", "<-", "\r", "\n", "=", "=>", "~", ":", "--", "-->"};
    uint64_t state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<size_t>(state >> 33);
    };
    // (Most draws hold a mark no name takes, so many are drawn.)
    size_t read = 0;
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        for (size_t n = 1 + next() % 12; n > 0; --n) text += kBits[next() % std::size(kBits)];
        const std::string got = both_ways(text);
        read += !got.empty() && got[0] != '!';
    }
    EXPECT_GT(read, 300u);  // the draws reach the edges, not only the refusals
}

// A number field reads a number as a list entry does: a sign set apart by
// blanks, and digit groups of three marked all alike; other blanks between
// digits are refused with what to write.
TEST(CoerceInput, ANumberFieldReadsSignsAndGroupsAsAListEntryDoes) {
    const Row rows[] = {
        {"integer", R"("- 5")", "-5"},
        {"integer", R"(" \u2212  1 000 ")", "-1000"},
        {"integer", R"("+ 7")", "7"},
        {"integer", R"("1 000 003")", "1000003"},
        {"integer", R"("1'000")", "1000"},
        {"integer", R"("1.000.000")", "1000000"},
        {"integer", R"("1,000,000")", "1000000"},
        {"integer", R"("1 00")",
         "!x: cannot read '1 00': a blank inside a number only separates groups of three digits, as in '2 520'"},
        {"integer", R"("1 000,000")",
         "!x: cannot read '1 000,000': a blank inside a number only separates groups of three digits, as in '2 520'"},
        {"integer", R"("1 -2")",
         "!x: cannot read '1 -2': a sign after a blank starts another number or makes a difference; write a "
         "difference as its value"},
        {"integer", R"("- x")", "!x: '- x' is not a number"},
        {"integer", R"("5 apples")", "!x: '5 apples' is not a number"},
        {"integer", R"("2.5")", "!x: expected a whole number written exactly, got '2.5'"},
        {"vector", R"("- 5; 1 000")", "[-5.0,1000.0]"},
        {"vector", R"("\u2212 1, \u2212 2")", "[-1.0,-2.0]"},
        {"vector", R"("1 -2; 3")",
         "!x: cannot read the entry '1 -2': it may be the difference 1 - 2 or the two entries 1 and -2; write two "
         "entries as '1; -2' or a difference as its value"},
    };
    run_rows(rows, std::size(rows), spec_of("integer"));
}

// Brackets around an edge list, around each edge, or both, and a full stop
// ending it, are punctuation: the list reads as the edges inside. A bracket
// anywhere else is refused with what to write, and so is a stop that could
// end a name as well as the list.
TEST(CoerceEdges, BracketsAndAFinalStopAreNeverPartOfAName) {
    const Row rows[] = {
        {"edges", R"("[1-2, 2-3, 3-1]")", "1>2 2>3 3>1"},
        {"edges", R"("{A->B; B->C}.")", "A>B B>C"},
        {"edges", R"("[(A-B 4), (B-C 2.5)].")", "A>B:4.0 B>C:2.5"},
        {"edges", R"("A-B 4, B-C 2.5.")", "A>B:4.0 B>C:2.5"},
        {"edges", R"("St.-A, A-St.")", "St.>A A>St."},
        {"edges", R"("St.-A, B-St..")", "St.>A B>St."},
        {"edges", R"("A-B .")",
         "!x: cannot read the full stop after the last edge in 'A-B .'; write the list without it"},
        // A stop before the closing brackets or the separators that end the
        // list ends it too; so does one after them.
        {"edges", R"("[1-2, 2-3, 3-1.]")", "1>2 2>3 3>1"},
        {"edges", R"j("(1-2), (2-3), (3-1.)")j", "1>2 2>3 3>1"},
        {"edges", R"("{(1-2), (3-1.)}.")", "1>2 3>1"},
        // A separator after the last edge holds no edge (issue 106, C).
        {"edges", R"("A-B, B-C, C-A.;")",
         "!x: the list ends with ';' after 'C-A', with no edge after it; write every edge, with one separator "
         "between two edges"},
        {"edges", R"("[A-B, B-C];\n")",
         "!x: the list ends with ';' after 'B-C', with no edge after it; write every edge, with one separator "
         "between two edges"},
        {"edges", R"("A-B, B-C, C-A.")", "A>B B>C C>A"},
        {"edges", R"("[A-B, B-C]\n")", "A>B B>C"},
        {"edges", R"("[A-B, B-C .]")",
         "!x: cannot read the full stop after the last edge in 'B-C .'; write the list without it"},
        {"edges", R"("[St.-A, A-St.]")", "St.>A A>St."},
        // Names that all end in stops keep them; a stop on one name alone
        // before the end cannot tell.
        {"edges", R"("A.-B., B.-C.")", "A.>B. B.>C."},
        {"edges", R"("[A.-B., B.-C.]")", "A.>B. B.>C."},
        {"edges", R"("St.-1.")",
         "!x: cannot tell whether the full stop at the end of 'St.-1.' ends a name or the list; write the names "
         "without full stops"},
        // Brackets inside a name are the name's; full-width brackets are
        // brackets.
        {"edges", R"j("v(1)-v(2), v(2)-f(x)")j", "v(1)>v(2) v(2)>f(x)"},
        {"edges", R"j("[(v(1)-v(2) 3), (a[1] - g(f(x)) 4)]")j", "v(1)>v(2):3.0 a[1]>g(f(x)):4.0"},
        {"edges", R"("\uff3b1-2\uff3d, \uff081-3\uff09, \uff5b2-3\uff5d")", "1>2 1>3 2>3"},
        {"edges", R"("\uff3bA-B, B-C.\uff3d")", "A>B B>C"},
        {"edges", R"j("\uff3b1-2)")j",
         "!x: cannot read the edge '\\uff3b1-2)': brackets only enclose the whole list or one edge, as in '[A-B 4, "
         "B-C 2]'"},
        {"edges", R"j("v(1-v(2)")j",
         "!x: cannot read the edge 'v(1-v(2)': brackets only enclose the whole list or one edge, as in '[A-B 4, B-C "
         "2]'"},
        {"edges", R"("v(1 2)-A")",
         "!x: cannot read the edge 'v(1 2)-A': brackets only enclose the whole list or one edge, as in '[A-B 4, B-C "
         "2]'"},
        {"edges", R"("A.-B, C-D.")",
         "!x: cannot tell whether the full stop at the end of 'C-D.' ends a name or the list; write the names without "
         "full stops"},
        {"edges", R"("(1-2]")",
         "!x: cannot read the edge '(1-2]': brackets only enclose the whole list or one edge, as in '[A-B 4, B-C 2]'"},
        {"edges", R"("[1-2) 4, 2-3")",
         "!x: cannot read the edge '[1-2) 4': brackets only enclose the whole list or one edge, as in '[A-B 4, B-C "
         "2]'"},
        {"edges", R"("f(x)-y")", "f(x)>y"},
        {"edges", R"("[A, B]; [B, C]")",
         "!x: cannot read the edge '[A, B]': a comma or semicolon separates edges; write each edge as 'A-B 4' or "
         "'A B 4'"},
        {"edges", R"("E = [A-B, B-C]")",
         "!x: cannot read the edge 'E = [A-B': write the edges alone, without 'E =', as in '[A-B 4, B-C 2]'"},
        // A stop at the end of every edge or line, doubled, is punctuation
        // where no name is written with one; where names are, one that
        // nothing decides is refused. Messages quote the edge as written.
        {"edges", R"("1-2.\n2-3.\n3-1.")", "1>2 2>3 3>1"},
        {"edges", R"("F-G, G-H, H-F..")", "F>G G>H H>F"},
        {"edges", R"j("(A-B.)..\n(B-C.).")j", "A>B B>C"},
        {"edges", R"("St.-A.\nA-St..")", "St.>A A>St."},
        {"edges", R"("A.-B.\nC-D.")",
         "!x: cannot tell whether the full stop at the end of 'A.-B.' ends a name or the edge; write the names "
         "without full stops"},
        {"edges", R"("A-B.C-D.")", "!x: cannot read the edge 'A-B.C-D.'; write 'A-B 4' or 'A B 4'"},
        // Brackets and quotation marks no list encloses with, at a name's
        // start or end; a pair inside a name is the name's.
        {"edges", R"("A-\u00abB\u00bb, B-C")",
         "!x: cannot read the edge 'A-\u00abB\u00bb': a name does not start with '\u00ab' (left-pointing double angle "
         "quotation mark); write the names without it, and the list in brackets as in '[A-B 4, B-C 2]'"},
        {"edges", R"("A-B\u300b, B-C")",
         "!x: cannot read the edge 'A-B\\u300b': a name does not end with '\\u300b' (right double angle bracket); "
         "write the names without it, and the list in brackets as in '[A-B 4, B-C 2]'"},
        {"edges", R"("v\u27e81\u27e9-A")", "v\u27e81\u27e9>A"},
    };
    run_rows(rows, std::size(rows), spec_of("edges"));
}

// Random edge lists written with and without brackets around the list and
// around each edge (square, round, curly, and their full-width forms), with
// every separator; with a full stop after everything, before the closing
// brackets ("[1-2, 3-1.]", "(3-1.)") or before a final separator ("C-A.;");
// over names that end in stops ("St.", or every name: "A.", "B."), and
// names with brackets in them ("v(1)", "a[2]"): each is read as the graph
// meant (the same edges, names and weights) or refused, and no name read
// ends in a stop unless it was written with one.
TEST(CoerceEdges, RandomBracketedListsReadAsTheGraphMeantOrAreRefused) {
    const char* const plain_names[] = {"A", "B", "C", "D", "1", "2", "10", "v1", "x_2", "\u00c5"};
    const char* const stop_names[] = {"St.", "a.b"};
    const char* const bracket_names[] = {"v(1)", "f(x)", "a[2]", "g{3}", "v\uff082\uff09", "h(g(1))"};
    const char* const all_stops[] = {"A.", "B.", "C.", "D.", "1."};
    const char* const weights[] = {"4", "2.5", "-1", "0.5", "7"};
    const char* const forms[] = {"-", "->", " ", " - ", "\u2013"};
    const char* const separators[] = {", ", ",", ";", "; ", "\n", ",\n"};
    const char* const finals[] = {";", ",", "; ", ";\n"};
    const std::pair<const char*, const char*> around[] = {
        {"", ""},         {"[", "]"},           {"(", ")"},           {"{", "}"},
        {"E={", "}"},     {"\uff3b", "\uff3d"}, {"\uff08", "\uff09"}, {"\uff5b", "\uff5d"}};
    uint64_t state = 2026;
    const auto next = [&state](uint64_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % n;
    };
    size_t lists = 0, read = 0, stops_inside = 0, stops_inside_read = 0, bracket_names_read = 0;
    for (int draw = 0; draw < 12000; ++draw) {
        const size_t count = 1 + next(6);
        const bool weighted = next(3) == 0;
        const char* form = forms[next(std::size(forms))];
        const char* separator = separators[next(std::size(separators))];
        const auto& [open, close] = around[next(std::size(around))];
        // 0: no brackets around edges; else one kind, for every edge.
        const size_t each = next(2) == 0 ? 0 : 1 + next(std::size(around) - 1);
        const bool each_ok = each == 0 || std::string_view(around[each].first) != "E={";
        // 0: no stop; 1: after everything; 2: right after the last edge,
        // before the closing brackets; 3: there, and a final separator after.
        const size_t stop = next(4);
        const bool final_separator = stop == 3 || next(8) == 0;
        // The names: plain; with stops ("St.") in one list of four; with
        // brackets in one of four; every name with a stop in one of eight.
        std::vector<std::string> pool(std::begin(plain_names), std::end(plain_names));
        const size_t kind = next(8);
        if (kind < 2) pool.insert(pool.end(), std::begin(stop_names), std::end(stop_names));
        if (kind >= 2 && kind < 4) pool.insert(pool.end(), std::begin(bracket_names), std::end(bracket_names));
        if (kind == 7) pool.assign(std::begin(all_stops), std::end(all_stops));
        const bool every_stop = kind == 7;
        CoercedInput::Edges meant;
        std::string text = open;
        for (size_t e = 0; e < count; ++e) {
            Edge edge;
            edge.first = pool[next(pool.size())];
            // A name that ends an edge, with nothing but brackets, a stop or
            // a separator after it, has no stop of its own unless every name
            // has one, or the list writes it with its stop where it ends no
            // edge: a stop there is punctuation.
            const bool ends = !weighted && !every_stop;
            const auto written_inside = [&](const std::string& name) {
                if (edge.first == name) return true;
                for (const Edge& m : meant)
                    if (m.first == name || (m.weight && m.second == name)) return true;
                return false;
            };
            do edge.second = pool[next(pool.size())];
            while (edge.second == edge.first ||
                   (ends && edge.second.back() == '.' && (e + 1 == count || !written_inside(edge.second))));
            std::string written = edge.first + form + edge.second;
            if (weighted) {
                const std::string w = weights[next(std::size(weights))];
                written += " " + w;
                edge.weight = std::stod(w);
            }
            if (e + 1 == count && stop >= 2) written += ".";
            if (each > 0 && each_ok) written = std::string(around[each].first) + written + around[each].second;
            text += (e ? separator : "") + written;
            meant.push_back(std::move(edge));
        }
        text += close;
        if (stop == 1) text += ".";
        if (final_separator) {
            // A separator after the last edge holds no edge: refused, always
            // (issue 106, C).
            text += finals[next(std::size(finals))];
            EXPECT_FALSE(coerce_input(spec_of("edges"), InputValue::text(text)).value) << visible_controls(text);
            continue;
        }
        ++lists;
        stops_inside += stop >= 2 ? 1 : 0;
        const CoerceAnswer a = coerce_input(spec_of("edges"), InputValue::text(text));
        if (a.value) {
            ++read;
            stops_inside_read += stop >= 2 ? 1 : 0;
            bracket_names_read += kind >= 2 && kind < 4 ? 1 : 0;
            EXPECT_EQ(a.value->as_edges(), meant) << visible_controls(text);
            bool all_stopped = true;
            for (const Edge& e : a.value->as_edges())
                all_stopped = all_stopped && e.first.ends_with('.') && e.second.ends_with('.');
            for (const Edge& e : a.value->as_edges())
                for (const std::string* name : {&e.first, &e.second})
                    EXPECT_TRUE(!name->ends_with('.') || all_stopped ||
                                std::find(std::begin(stop_names), std::end(stop_names), *name) != std::end(stop_names))
                        << "the name " << *name << " of " << visible_controls(text);
        } else {
            EXPECT_EQ(a.kind, CoerceAnswer::Kind::Message) << visible_controls(text);
            EXPECT_TRUE(a.message.starts_with("x: ")) << a.message;
        }
    }
    // Most are read, stops and names with brackets too; the refused hold
    // "E={", or a final stop where names have stops too.
    EXPECT_GT(read, lists / 2);
    EXPECT_GT(stops_inside_read, stops_inside / 2);
    EXPECT_GT(bracket_names_read, lists / 8);
    std::printf("random edge lists: %zu, read %zu, refused %zu\n", lists, read, lists - read);
}

// A JSON list longer than its input allows is refused by its count, before
// any entry is read: a bad entry further on does not decide the message.
TEST(CoerceInput, JsonListsAreCountedBeforeTheirEntriesAreRead) {
    InputSpec numbers = spec_of("vector", "numbers");
    numbers.max_length = 2;
    InputSpec edges = spec_of("edges", "edges");
    edges.max_length = 2;
    const struct {
        const InputSpec& spec;
        const char* input;
        const char* expected;
    } rows[] = {
        {numbers, R"(["x", 1, 2])", "!numbers: allows at most 2 entries, got 3"},
        {numbers, R"([true, null, [], {}])", "!numbers: allows at most 2 entries, got 4"},
        {numbers, R"({"a": 1, "b": 2, "c": 3})", "!numbers: allows at most 2 entries, got 3"},
        {numbers, R"([1, 2])", "[1.0,2.0]"},
        {edges, R"([["A"], ["B", "C"], ["D", "E"]])", "!edges: allows at most 2 edges, got 3"},
        {edges, R"([["A", "B"], ["B", "C"]])", "A>B B>C"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(describe(coerce_input(row.spec, json_input(row.input))), row.expected) << row.input;
    // More edges than any graph of 400 vertices, every one unreadable.
    std::string flood = "[";
    for (int i = 0; i < 159601; ++i) flood += i ? ",7" : "7";
    EXPECT_EQ(describe(coerce_input(spec_of("edges"), json_input(flood + "]"))),
              "!x: a graph has at most 400 vertices, so at most 159600 edges; got 159601");
}

// A piece that the blank form reads as one edge, one of whose names is a
// dash-form edge, is edges with the comma left out, whatever the other
// pieces are; a line break separates edges like a comma.
TEST(CoerceEdges, TwoEdgesWithoutTheirCommaAreRefused) {
    const char* const hint = "; separate edges with commas";
    const struct {
        const char* text;
        std::string expected;
    } rows[] = {
        {"1-2 2-3, 3-4", std::string("!x: '1-2 2-3' reads as one edge between '1-2' and '2-3'") + hint},
        {"A-B, B-C C-D 4", std::string("!x: 'B-C C-D 4' reads as one edge between 'B-C' and 'C-D'") + hint},
        {"a->b b->c, c->d", std::string("!x: 'a->b b->c' reads as one edge between 'a->b' and 'b->c'") + hint},
        {"1-2\n2-3\n3-4", "1>2 2>3 3>4"},
        {"1 2\r\n2 3\n\n3 4", "1>2 2>3 3>4"},
        {"A-B 4\nB-C 2", "A>B:4.0 B>C:2.0"},
        // Two names that are both edges, whatever the other pieces are; with
        // any blank between them but a line break, which separates edges.
        {"1-2 2-3", std::string("!x: '1-2 2-3' reads as one edge between '1-2' and '2-3'") + hint},
        {"1 2, 3-4\t5-6 7", std::string("!x: '3-4\\u00095-6 7' reads as one edge between '3-4' and '5-6'") + hint},
        {"A->B  B->A", std::string("!x: 'A->B  B->A' reads as one edge between 'A->B' and 'B->A'") + hint},
        {"A-B 4 5, 1-2 3-4", std::string("!x: 'A-B 4 5' reads as one edge between 'A-B' and '4'") + hint},
        {"1 2, 3-4 x", std::string("!x: '3-4 x' reads as one edge between '3-4' and 'x'") + hint},
        {"1-2\r2-3", "1>2 2>3"},
        {"1-2\r\r\n2-3", "1>2 2>3"},
        {"1-2\u20282-3\u2029 3-4\u0085\u00a04-5", "1>2 2>3 3>4 4>5"},
        {"1-2\u00a02-3", std::string("!x: '1-2\u00a02-3' reads as one edge between '1-2' and '2-3'") + hint},
        // One name that is an edge, in any list: an edge and a name run together.
        {"A-B 4 5", std::string("!x: 'A-B 4 5' reads as one edge between 'A-B' and '4'") + hint},
        {"A-1 B, C D", std::string("!x: 'A-1 B' reads as one edge between 'A-1' and 'B'") + hint},
        // Names that are no dash edge stay as they were, and a list writes
        // every edge one way; a hyphen is no character of a name.
        {"A B, C D", "A>B C>D"},
        {"A-B, C D", "!x: 'C D' is written with a blank between two words, where 'A-B' has a mark between its names; an edge list writes every edge one way: write them all as 'A-B 4' or all as 'A B 4'"},
        {"A-B-C D",
         "!x: cannot read the name 'A-B-C': a name does not hold '-' (hyphen-minus); write names of letters, digits and "
         "'_', as in 'v_1'"},
        {"A B, -C D", "!x: cannot read the name '-C': a name does not start with '-' (hyphen-minus); write it as 'C'"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(describe(coerce_input(spec_of("edges"), InputValue::text(row.text))), row.expected) << row.text;
        // The same through the pattern module (a non-ASCII blank piece first).
        EXPECT_EQ(describe(coerce_input(spec_of("edges"), InputValue::text(through_patterns(row.text)))),
                  row.expected)
            << row.text;
    }
}

// A reversed or two-way arrow would read as a name ending in "<": it is
// refused, with the edge written as the input's form writes it.
TEST(CoerceEdges, ReversedArrowsAreRefusedWithTheEdgeAsTheFormWritesIt) {
    InputSpec directed = spec_of("edges", "edges");
    directed.meaning = "the directed graph as edges u->v";
    InputSpec undirected = spec_of("edges", "edges");
    undirected.meaning = "the graph as a list of edges u-v";
    const InputSpec any = spec_of("edges", "edges");
    const struct {
        const InputSpec& spec;
        std::string text;
        const char* expected;
    } rows[] = {
        {directed, "A<-B, B<-C", "!edges: cannot read the edge 'A<-B'; write 'B->A'"},
        {directed, "A->B, B<->C", "!edges: cannot read the edge 'B<->C'; write 'B->C, C->B'"},
        {directed, "A <- B", "!edges: cannot read the edge 'A <- B'; write 'B->A'"},
        {directed, "A<\u2013B", "!edges: cannot read the edge 'A<\u2013B'; write 'B->A'"},
        {directed, "A<\u2013>B", "!edges: cannot read the edge 'A<\u2013>B'; write 'A->B, B->A'"},
        {directed, "A<-B, C", "!edges: cannot read the edge 'A<-B'; write 'B->A'"},  // the first piece decides
        {directed, "A, B<-C", "!edges: cannot read the edge 'A'; write 'A->B' or 'A B'"},
        {undirected, "1<-2", "!edges: cannot read the edge '1<-2'; write '2-1'"},
        {undirected, "1<->2", "!edges: cannot read the edge '1<->2'; write '1-2'"},
        // A dash run on into a name: never the vertices "<B" or "A|".
        {directed, "A-<B", "!edges: cannot read the edge 'A-<B'; write 'B->A'"},
        {directed, "A|->B 2", "!edges: cannot read the edge 'A|->B 2'; write 'A->B 2'"},
        {undirected, "1-<2, 2-3", "!edges: cannot read the edge '1-<2'; write '2-1'"},
        {any, "A -< B", "!edges: cannot read the edge 'A -< B'; write 'A-B 4' or 'A B 4'"},
        {any, "A<-B 4", "!edges: cannot read the edge 'A<-B 4'; write 'B->A 4'"},
        {any, "A<->B \u22124", "!edges: cannot read the edge 'A<->B \u22124'; write 'A->B \u22124, B->A \u22124'"},
        // Not an arrow between two plain names: the form's general hint.
        {directed, "A<--B", "!edges: cannot read the edge 'A<--B'; write 'A->B' or 'A B'"},
        {directed, "A-C<-B", "!edges: cannot read the edge 'A-C<-B'; write 'A->B' or 'A B'"},
        {directed, "A<-B C", "!edges: cannot read the edge 'A<-B C'; write 'A->B' or 'A B'"},
        {undirected, "A< B", "!edges: cannot read the edge 'A< B'; write 'A-B' or 'A B'"},
        {undirected, "A-B<", "!edges: cannot read the edge 'A-B<'; write 'A-B' or 'A B'"},
        {undirected, "A< - B", "!edges: cannot read the edge 'A< - B'; write 'A-B' or 'A B'"},
        // "<" is no character of a name, anywhere in it.
        {directed, "A<B->C",
         "!edges: cannot read the name 'A<B': a name does not hold '<' (less-than sign); write names of letters, "
         "digits and '_', as in 'v_1'"},
        // At a name's end it is a bracket no list encloses with.
        {directed, "A->B>",
         "!edges: cannot read the edge 'A->B>': a name does not end with '>' (greater-than sign); write the names "
         "without it, and the list in brackets as in '[A->B, B->C]'"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(describe(coerce_input(row.spec, InputValue::text(row.text))), row.expected) << row.text;
        EXPECT_EQ(describe(coerce_input(row.spec, InputValue::text(through_patterns(row.text)))), row.expected)
            << row.text;  // through the pattern module
    }
}

// Edges run together with a dash or arrow the form does not take ("A=>B
// B=>A", "A—B C—D", "1−2 2−3") are refused, with the edges written as the
// input's form writes them where each name is two names and a mark that
// points one plain way; so is an edge followed by a name ("A-B C") in any
// list. A lone edge with such a mark was refused already, as it still is.
TEST(CoerceEdges, EdgesRunTogetherWithAnotherMarkAreRefused) {
    InputSpec directed = spec_of("edges", "edges");
    directed.meaning = "the directed graph as edges u->v";
    InputSpec undirected = spec_of("edges", "edges");
    undirected.meaning = "the graph as a list of edges u-v";
    const InputSpec any = spec_of("edges", "edges");
    const struct {
        const InputSpec& spec;
        std::string text;
        std::string expected;
    } rows[] = {
        {directed, "A=>B B=>A", "!edges: cannot read the edge 'A=>B B=>A'; write 'A->B, B->A'"},
        {directed, "A\u2192B B\u2192A", "!edges: cannot read the edge 'A\u2192B B\u2192A'; write 'A->B, B->A'"},
        {undirected, "A\u2014B C\u2014D", "!edges: cannot read the edge 'A\u2014B C\u2014D'; write 'A-B, C-D'"},
        {directed, "A--B B--C", "!edges: cannot read the edge 'A--B B--C'; write 'A->B, B->C'"},
        {undirected, "1\u22122 2\u22123", "!edges: cannot read the edge '1\u22122 2\u22123'; write '1-2, 2-3'"},
        {directed, "A-->B B->>C", "!edges: cannot read the edge 'A-->B B->>C'; write 'A->B, B->C'"},
        {directed, "A\u27f6B B\u2794C", "!edges: cannot read the edge 'A\u27f6B B\u2794C'; write 'A->B, B->C'"},
        {directed, "A\u21d2B B\u21d2C", "!edges: cannot read the edge 'A\u21d2B B\u21d2C'; write 'A->B, B->C'"},
        {undirected, "A\u2010B B\u2011C, C\u2012D D\u2015E",
         "!edges: cannot read the edge 'A\u2010B B\u2011C'; write 'A-B, B-C'"},
        {undirected, "A\ufe63B B\uff0dC", "!edges: cannot read the edge 'A\\ufe63B B\\uff0dC'; write 'A-B, B-C'"},
        {undirected, "A\u2043B B\u2043C", "!edges: cannot read the edge 'A\u2043B B\u2043C'; write 'A-B, B-C'"},
        {undirected, "A~B B~C", "!edges: cannot read the edge 'A~B B~C'; write 'A-B, B-C'"},
        {undirected, "A:B B:C", "!edges: cannot read the edge 'A:B B:C'; write 'A-B, B-C'"},
        // Arrows that point back or both ways.
        {directed, "A\u2190B B\u2190C", "!edges: cannot read the edge 'A\u2190B B\u2190C'; write 'B->A, C->B'"},
        {directed, "A<=>B C\u2194D", "!edges: cannot read the edge 'A<=>B C\u2194D'; write 'A->B, B->A, C->D, D->C'"},
        {undirected, "A<=>B C\u2194D", "!edges: cannot read the edge 'A<=>B C\u2194D'; write 'A-B, C-D'"},
        {undirected, "A\u21d0B B=>C", "!edges: cannot read the edge 'A\u21d0B B=>C'; write 'B-A, B-C'"},
        // Whatever the other pieces are; the first such piece is named.
        {directed, "A->B, B=>C C=>A, D E", "!edges: cannot read the edge 'B=>C C=>A'; write 'B->C, C->A'"},
        {directed, "A B, B=>C C=>A", "!edges: cannot read the edge 'B=>C C=>A'; write 'B->C, C->A'"},
        // Not two plain edges, or a weight after them: the form's hint.
        {directed, "A=>B C", "!edges: cannot read the edge 'A=>B C'; write 'A->B' or 'A B'"},
        {directed, "A=> B", "!edges: cannot read the edge 'A=> B'; write 'A->B' or 'A B'"},
        {undirected, "A \u2014B", "!edges: cannot read the edge 'A \u2014B'; write 'A-B' or 'A B'"},
        {undirected, "A\u2192B\u2192C D", "!edges: cannot read the edge 'A\u2192B\u2192C D'; write 'A-B' or 'A B'"},
        {directed, "A\u2191B B\u2191C", "!edges: cannot read the edge 'A\u2191B B\u2191C'; write 'A->B' or 'A B'"},
        {any, "A=>B B=>C 4", "!edges: cannot read the edge 'A=>B B=>C 4'; write 'A-B 4' or 'A B 4'"},
        // A dash edge and a name: the comma left out, in any list.
        {any, "A-B C", "!edges: 'A-B C' reads as one edge between 'A-B' and 'C'; separate edges with commas"},
        {any, "C A->B", "!edges: 'C A->B' reads as one edge between 'C' and 'A->B'; separate edges with commas"},
        {any, "A B, A-1 B", "!edges: 'A-1 B' reads as one edge between 'A-1' and 'B'; separate edges with commas"},
        {any, "A-B C, D E F", "!edges: cannot read the edge 'D E F'; write 'A-B 4' or 'A B 4'"},
        {undirected, "A\u2014B C-D", "!edges: cannot read the edge 'A\u2014B C-D'; write 'A-B, C-D'"},
        // Lone edges, as they were.
        {directed, "A=>B, B=>A", "!edges: cannot read the edge 'A=>B'; write 'A->B' or 'A B'"},
        {directed, "A\u2192B", "!edges: cannot read the edge 'A\u2192B'; write 'A->B' or 'A B'"},
        // What reads stays read; a hyphen inside a name or in front of it is
        // no character of a name.
        {any, "A B", "A>B"},
        {any, "1-2, 2-3", "1>2 2>3"},
        {any, "A-B-C D, -C D",
         "!edges: cannot read the name 'A-B-C': a name does not hold '-' (hyphen-minus); write names of letters, "
         "digits and '_', as in 'v_1'"},
        {any, "A B 4, B C \u22122", "A>B:4.0 B>C:-2.0"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(describe(coerce_input(row.spec, InputValue::text(row.text))), row.expected) << row.text;
        EXPECT_EQ(describe(coerce_input(row.spec, InputValue::text(through_patterns(row.text)))), row.expected)
            << row.text;  // through the pattern module
    }
    // Every mark, between the names of two edges run together, in both readers.
    static const char* const kMarks[] = {
        "=>",     "-->",    "->>",    "--",     "==>",    "=",      "~",      ":",      ">",      "<=",     "<=>",
        "\u2010", "\u2011", "\u2012", "\u2013>", "\u2014", "\u2015", "\u2212", "\ufe63", "\uff0d", "\u2043", "\u2192",
        "\u27f6", "\u2794", "\u21d2", "\u2190", "\u2194", "\u21d4", "\u27f7", "\u27a1", "\u2b95", "\u21a6", "\u2053",
        "\u301c", "\uff5e", "\u2500", "\u2191", "\u2e3a", "\U0001F852"};
    for (const char* mark : kMarks) {
        for (const std::string& text : {"A" + std::string(mark) + "B B" + mark + "C",
                                        "1" + std::string(mark) + "2\t2" + mark + "3, 3-4",
                                        "A" + std::string(mark) + "B C"}) {
            for (const InputSpec* spec : {&std::as_const(directed), &std::as_const(undirected), &any}) {
                EXPECT_EQ(coerce_input(*spec, InputValue::text(text)).kind, CoerceAnswer::Kind::Message) << text;
                EXPECT_EQ(coerce_input(*spec, InputValue::text(through_patterns(text))).kind, CoerceAnswer::Kind::Message)
                    << text;
            }
        }
    }
}

// The readers meet marks beyond ASCII only through the pattern module. A
// mark such as "→" or "—" must be read as an ASCII mark of the same part is
// read by the bytes: "=" for an arrow, "~" for a dash. So a random text with
// them reads, or is refused, as the text with their ASCII stand-ins does.
// ("<" is left out: "→<" points both ways, "=<" back.)
TEST(CoerceEdges, MarksBeyondAsciiReadAsTheirAsciiStandIns) {
    static const char* const kBits[] = {"A", "b7", "1", "-", ">", "->", " ", "\t", ".", "e", "+", "2", ",", ";",
                                        "x", "=", "~", "\u2192", "\u21d2", "\u2014", "\u2010", "\u27f6"};
    static const struct {
        const char* mark;
        const char* escaped;
        const char* stand_in;
    } kStandIns[] = {{"\u2192", "\\u2192", "="}, {"\u21d2", "\\u21d2", "="}, {"\u27f6", "\\u27f6", "="},
                     {"\u2014", "\\u2014", "~"}, {"\u2010", "\\u2010", "~"}};
    const auto replaced = [](std::string text, std::string_view from, std::string_view to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    uint64_t state = 2468;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<size_t>(state >> 33);
    };
    // A dash right before digits is a sign, which "~" is not: a name such as
    // "\u20142" is advised as the number "\u22122" (issue 107, F), and such
    // texts are left out.
    const auto dash_before_digit = [](const std::string& text) {
        for (const char* dash : {"\u2014", "\u2010"})
            for (size_t at = text.find(dash); at != std::string::npos; at = text.find(dash, at + 1)) {
                const size_t after = at + std::string_view(dash).size();
                if (after < text.size() && text[after] >= '0' && text[after] <= '9') return true;
            }
        return false;
    };
    // A message that names a character says its Unicode name after it,
    // "'=' (equals sign)": the names are left out of the comparison.
    const auto unnamed = [](std::string text) {
        for (size_t at = text.find("' ("); at != std::string::npos; at = text.find("' (", at + 1)) {
            const size_t close = text.find(')', at);
            if (close != std::string::npos) text.erase(at + 1, close + 1 - (at + 1));
        }
        return text;
    };
    // (Most draws hold a mark no name takes, so many are drawn.)
    size_t read = 0, marked = 0;
    for (int i = 0; i < 150000; ++i) {
        std::string text;
        for (size_t n = 1 + next() % 12; n > 0; --n) text += kBits[next() % std::size(kBits)];
        if (dash_before_digit(text)) continue;
        std::string ascii = text, got = describe(coerce_input(spec_of("edges"), InputValue::text(text)));
        for (const auto& s : kStandIns) {
            ascii = replaced(ascii, s.mark, s.stand_in);
            got = replaced(replaced(got, s.mark, s.stand_in), s.escaped, s.stand_in);
        }
        marked += ascii != text;
        EXPECT_EQ(unnamed(got), unnamed(describe(coerce_input(spec_of("edges"), InputValue::text(ascii)))))
            << "text '" << text << "'";
        read += !got.empty() && got[0] != '!';
    }
    EXPECT_GT(marked, 5000u);
    EXPECT_GT(read, 500u);
}

// Characters that would hide or reorder a message's text are written as
// escapes, in names and in quoted values alike.
TEST(CoerceInput, InvisibleCharactersAreWrittenAsEscapes) {
    const struct {
        std::string text;
        const char* shown;   // as a name shows it
        const char* quoted;  // as a value is quoted
    } rows[] = {
        {"bell\ufeff", "bell\\ufeff", "'bell\\ufeff'"},
        {"a\u202eb", "a\\u202eb", "'a\\u202eb'"},
        {"a\u200bb\u200e\u200f", "a\\u200bb\\u200e\\u200f", "'a\\u200bb\\u200e\\u200f'"},
        {"x\u2028y\u2029", "x\\u2028y\\u2029", "'x\\u2028y\\u2029'"},
        {"\ue000\U000F0000", "\\ue000\\U000f0000", "'\\ue000\\U000f0000'"},  // private use
        {"\u0378\U000E0001", "\\u0378\\U000e0001", "'\\u0378\\U000e0001'"},  // unassigned, tag
        {"a\tb\x01\x7f", "a\\u0009b\\u0001\\u007f", "'a\\u0009b\\u0001\\u007f'"},
        {"caf\u00e9 \u2026 \u03c0", "caf\u00e9 \u2026 \u03c0", "'caf\u00e9 \u2026 \u03c0'"},
        {"back\\slash's", "back\\slash's", "\"back\\\\slash's\""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(shown_in_message(row.text), row.shown) << row.shown;
        EXPECT_EQ(quoted_for_message(row.text), row.quoted) << row.shown;
    }
    EXPECT_EQ(describe(coerce_input(spec_of("integer"), InputValue::text("5\u202e"))),
              "!x: '5\\u202e' is not a number: it holds \\u202e, a direction control that reorders the text shown");
}

// A character the window's font cannot draw (full-width digits, CJK,
// anything beyond U+FFFF) is written as its escape, never left to show as
// a replacement mark; a character the font has stays as typed.
TEST(CoerceInput, CharactersTheFontLacksAreWrittenAsEscapes) {
    const struct {
        std::string text;
        const char* shown;   // as a name shows it
        const char* quoted;  // as a value is quoted
    } rows[] = {
        {"\uff15\uff16\uff11", "\\uff15\\uff16\\uff11", "'\\uff15\\uff16\\uff11'"},  // full-width 561
        {"\uff10x", "\\uff10x", "'\\uff10x'"},
        {"5\u4e006", "5\\u4e006", "'5\\u4e006'"},              // CJK one
        {"\u3042", "\\u3042", "'\\u3042'"},                    // hiragana a
        {"\U0001F600", "\\U0001f600", "'\\U0001f600'"},        // an emoji
        {"\U0001D465", "\\U0001d465", "'\\U0001d465'"},        // mathematical italic x
        {"\u0665\u0666\u0661", "\u0665\u0666\u0661", "'\u0665\u0666\u0661'"},  // Arabic-Indic 561: drawn
        {"\u0436\u20ac\u2264\u2192\u1d62\u25af", "\u0436\u20ac\u2264\u2192\u1d62\u25af",
         "'\u0436\u20ac\u2264\u2192\u1d62\u25af'"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(shown_in_message(row.text), row.shown) << row.shown;
        EXPECT_EQ(quoted_for_message(row.text), row.quoted) << row.shown;
        EXPECT_EQ(visible_controls("n: " + row.text + "."), std::string("n: ") + row.shown + ".") << row.shown;
    }
    EXPECT_EQ(describe(coerce_input(spec_of("integer"), InputValue::text("5\u4e006"))),
              "!x: '5\\u4e006' is not a number");
}

// A message names an input by its symbol, unless the symbol has an
// underscore: then by the form's label for it, without its parenthesis.
TEST(CoerceInput, MessagesNameAnInputAsItsFieldIsLabelled) {
    const auto spec = [](const char* type, const char* symbol, const char* meaning) {
        InputSpec s = spec_of(type, symbol);
        s.meaning = meaning;
        s.min = Bound{2.0, "2"};
        s.max_length = 3;
        return s;
    };
    const struct {
        InputSpec spec;
        const char* input;
        const char* expected;
    } rows[] = {
        {spec("integer", "from_base", "the source base (2..36)"), "1", "!the source base: must be at least 2, got 1"},
        {spec("integer", "from_base", "the source base (2..36)"), R"("x")", "!the source base: 'x' is not a number"},
        {spec("integer", "from_base", "the source base (2..36)"), R"("2.5")",
         "!the source base: expected a whole number written exactly, got '2.5'"},
        {spec("vector", "dont_cares", "the don't-care rows (the numbers of the rows whose value does not matter)"),
         R"("1, 2, 3, 4")", "!the don't-care rows: allows at most 3 entries, got 4"},
        {spec("vector", "dont_cares", "the don't-care rows (their numbers)"), R"("1, 1e400")",
         "!the don't-care rows: too large: at most about 1.79769 × 10³⁰⁸, got '1e400'"},
        {spec("integer", "at_least", "the guaranteed count r in one category"), "0",
         "!the guaranteed count r in one category: must be at least 2, got 0"},
        {spec("integer", "at_least", ""), "0", "!at least: must be at least 2, got 0"},
        {spec("integer", "n", "the number (n ≥ 2)"), "0", "!n: must be at least 2, got 0"},
        {spec("text", "word", "the word (letters)"), R"("abcd")", "!word: allows at most 3 characters, got 4"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(describe(coerce_input(row.spec, json_input(row.input))), row.expected) << row.input;
}

// Messages name JSON values with JSON's words and echo numbers as written.
TEST(CoerceInput, MessagesEchoJsonValuesAsWritten) {
    InputSpec bounded = spec_of("integer", "n");
    bounded.max = Bound{1000000.0, "1000000"};  // as the pack writes the bound
    const struct {
        InputSpec spec;
        const char* input;
        const char* expected;
    } rows[] = {
        {spec_of("integer", "n"), "1e400", "!n: too large (at most 9223372036854775807)"},
        {spec_of("integer", "n"), "-1e400", "!n: too small (at least -9223372036854775808)"},
        {bounded, "1e400", "!n: must be at most 1000000, got 1e400"},
        {bounded, R"("1e400")", "!n: must be at most 1000000, got 1e400"},
        {bounded, R"(" -1E+999 ")", "!n: too small (at least -9223372036854775808)"},
        {spec_of("integer", "n"), R"("1e400")", "!n: too large (at most 9223372036854775807)"},
        {bounded, "99999999999999999999", "!n: must be at most 1000000, got 99999999999999999999"},
        {spec_of("integer", "n"), "123456789012345678901234567890",
         "!n: too large (at most 9223372036854775807)"},
        {spec_of("vector", "v"), "[1, 1e400]", "!v: too large: at most about 1.79769 × 10³⁰⁸, got 1e400"},
        {spec_of("vector", "v"), "[-1E+999]", "!v: too small: at least about −1.79769 × 10³⁰⁸, got -1E+999"},
        {spec_of("vector", "v"), R"(["1e999"])", "!v: too large: at most about 1.79769 × 10³⁰⁸, got '1e999'"},
        {spec_of("vector", "v"), R"(["inf"])", "!v: 'inf' is not a finite number"},
        {spec_of("vector", "v"), "[true]", "!v: expected a number, got true"},
        {spec_of("vector", "v"), "[null]", "!v: null is not a number"},
        {spec_of("integer", "n"), "false", "!n: expected a whole number, got false"},
        {spec_of("boolean", "b"), "null", "!b: expected true or false, got null"},
        {spec_of("integer", "n"), R"([null, true, 1e400, 99999999999999999999])",
         "!n: [null, true, 1e400, 99999999999999999999] is not a number"},
        {spec_of("edges", "e"), "[[99999999999999999999, 2]]", "99999999999999999999>2"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(describe(coerce_input(row.spec, json_input(row.input))), row.expected) << row.input;
    // 61 digits are cut at 60, as any echoed input is.
    EXPECT_EQ(describe(coerce_input(bounded, json_input(std::string(61, '9')))),
              "!n: must be at most 1000000, got " + std::string(60, '9') + "\u2026");
}

TEST(CoerceInput, UnknownTypeAndTexts) {
    EXPECT_EQ(describe(coerce_input(spec_of("Integer"), json_input("1"))), "!x: unknown input type 'Integer'");
    EXPECT_EQ(input_value_text(json::parse(R"({"a": [1, 2.5, null, true]})").value), "{'a': [1, 2.5, null, true]}");
    EXPECT_EQ(input_value_repr(json_input(R"("it's")")), "\"it's\"");
    EXPECT_EQ(input_value_repr(json_input("1e400")), "1e400");
    EXPECT_EQ(input_value_repr(json_input("5.0")), "5.0");
    EXPECT_EQ(input_value_repr(json_input("99999999999999999999")), "99999999999999999999");
}

TEST(CoerceInput, SplitsListAndBracketTexts) {
    EXPECT_EQ(split_list_text("[[1, 2]]"), (std::vector<std::string>{"[1", "2]"}));
    EXPECT_EQ(split_list_text("[1, 2; 3]"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(split_bracket_rows("1, 2], [3, 4"), (std::vector<std::string>{"1, 2", "3, 4"}));
    EXPECT_EQ(split_bracket_rows("1]x, [2"), (std::vector<std::string>{"1]x, [2"}));
}

}  // namespace
}  // namespace ze
