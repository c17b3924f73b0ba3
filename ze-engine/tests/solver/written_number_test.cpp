#include "solver/written_number.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <fmt/format.h>

#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// A sentence cut into pieces the way the question reader cuts it, for the
// shapes these rows use: a number (a sign after a blank, digits, a point
// and digits, an ordinal's suffix), a word (letters, digits and "_"), white
// space, and any other character as a mark of its own.
std::vector<WrittenPiece> pieces(std::string_view s) {
    std::vector<WrittenPiece> out;
    size_t i = 0, gap_from = 0;
    while (i < s.size()) {
        size_t next = i;
        const char32_t c = next_utf8_char(s, next);
        if (is_white_space_char(c)) {
            i = next;
            continue;
        }
        WrittenPiece p;
        p.gap = s.substr(gap_from, i - gap_from);
        p.after_space = i == 0 || !p.gap.empty();
        size_t j = i;
        const bool sign = (s[i] == '-' || s[i] == '+') && p.after_space && i + 1 < s.size() && digit(s[i + 1]);
        if (sign || digit(s[i]) || (s[i] == '.' && i + 1 < s.size() && digit(s[i + 1]))) {
            j += sign ? 1 : 0;
            while (j < s.size() && digit(s[j])) ++j;
            if (j + 1 < s.size() && s[j] == '.' && digit(s[j + 1]))
                for (++j; j < s.size() && digit(s[j]);) ++j;
            for (const std::string_view suffix : {"st", "nd", "rd", "th"})
                if (s.substr(j, 2) == suffix) j += 2;
            p.kind = PieceKind::Number;
        } else if (is_alphabetic_char(c) || s[i] == '_') {
            j = next;
            while (j < s.size()) {
                size_t after = j;
                const char32_t d = next_utf8_char(s, after);
                if (!is_alphabetic_char(d) && !digit(s[j]) && s[j] != '_') break;
                j = after;
            }
            p.kind = PieceKind::Word;
        } else {
            j = next;
            p.kind = PieceKind::Symbol;
        }
        p.text = s.substr(i, j - i);
        out.push_back(p);
        i = gap_from = j;
    }
    return out;
}

// The reading of the number at the first piece: "=value text" when read,
// "unread <written>", "as written" or "no number", and how many pieces it
// takes.
std::string reading(std::string_view text, NumberReading how) {
    const std::vector<WrittenPiece> p = pieces(text);
    const NumberAt n = read_number_at(p, 0, how);
    switch (n.outcome) {
    case NumberAt::Outcome::NoNumber: return "no number";
    case NumberAt::Outcome::AsWritten: return fmt::format("as written, {} of {}", n.end, p.size());
    case NumberAt::Outcome::Unread: return fmt::format("unread '{}', {} of {}", n.written, n.end, p.size());
    case NumberAt::Outcome::Read: break;
    }
    return fmt::format("={} {}{}{}, {} of {}", n.value, n.text, n.lower == n.text ? "" : " as " + n.lower,
                       n.comma_groups ? " in comma groups" : "", n.end, p.size());
}

// How the question reader (Strict) and the plain reading read a number that
// stands in a sentence; they differ only where a question is held back.
TEST(WrittenNumber, ReadingsPlainAndStrict) {
    const struct {
        const char* text;
        const char* plain;
        const char* strict;
    } rows[] = {
        {"1,000 apples", "=1000 1000 in comma groups, 3 of 4", "=1000 1000 in comma groups, 3 of 4"},
        {"1 000 000", "=1000000 1000000, 3 of 3", "=1000000 1000000, 3 of 3"},
        {"1\u00A0000", "=1000 1000, 2 of 2", "=1000 1000, 2 of 2"},
        {"1\u2009000", "=1000 1000, 2 of 2", "=1000 1000, 2 of 2"},
        {"1'000'000", "=1000000 1000000, 5 of 5", "=1000000 1000000, 5 of 5"},
        {"1.000.000", "=1000000 1000000, 2 of 2", "=1000000 1000000, 2 of 2"},
        {"-1,234,567.5", "=-1234567.5 -1234567.5 in comma groups, 5 of 5",
         "=-1234567.5 -1234567.5 in comma groups, 5 of 5"},
        {"3,547th", "=3547 3547th in comma groups, 3 of 3", "=3547 3547th in comma groups, 3 of 3"},
        {"1_000", "=1000 1_000 as 1000, 2 of 2", "=1000 1_000 as 1000, 2 of 2"},
        // One plain space between two groups may be a slip between two
        // numbers: the question reader holds it back.
        {"3 000", "=3000 3000, 2 of 2", "unread '3 000', 2 of 2"},
        // Commas that group no digits: a list to the question reader, no
        // number to the field.
        {"12,34", "unread '12,34', 3 of 3", "as written, 1 of 3"},
        {"5,2,2", "unread '5,2,2', 5 of 5", "as written, 1 of 5"},
        // Irregular groups, groups that go on with another mark.
        {"1,00", "unread '1,00', 3 of 3", "unread '1,00', 3 of 3"},
        {"1\t000", "unread '1\t000', 2 of 2", "unread '1\t000', 2 of 2"},
        {"1 000,000", "unread '1 000,000', 4 of 4", "unread '1 000,000', 4 of 4"},
        {"1.2.3", "unread '1.2.3', 2 of 2", "unread '1.2.3', 2 of 2"},
        // Numbers side by side in an edge stay apart.
        {"2 3-4", "as written, 1 of 4", "as written, 1 of 4"},
        // What the field refuses, run into the digits.
        {"5_61", "unread '5_61', 2 of 2", "unread '5_61', 2 of 2"},
        {"1_000.5", "=1000.5 1_000.5, 3 of 3", "=1000.5 1_000.5, 3 of 3"},
        {"1234_0.5", "unread '1234_0.5', 3 of 3", "unread '1234_0.5', 3 of 3"},
        {"0x561", "unread '0x561', 2 of 2", "unread '0x561', 2 of 2"},
        {"9l", "unread '9l', 2 of 2", "unread '9l', 2 of 2"},
        {"5e2x", "unread '5e2x', 2 of 2", "unread '5e2x', 2 of 2"},
        {"1\uFF10\uFF10", "unread '1\uFF10\uFF10', 3 of 3", "unread '1\uFF10\uFF10', 3 of 3"},
        {"-,17", "unread '-,17', 3 of 3", "unread '-,17', 3 of 3"},
        {"5$", "unread '5$', 2 of 2", "unread '5$', 2 of 2"},
        // A power in superscript digits, while a double holds it.
        {"3\u2076", "=729 729, 2 of 2", "=729 729, 2 of 2"},
        {"2\u00B9\u2070\u2070", "unread '2\u00B9\u2070\u2070', 4 of 4", "unread '2\u00B9\u2070\u2070', 4 of 4"},
        // A variable's name after digits, a unit, a factorial: the number stands.
        {"12x", "as written, 1 of 2", "as written, 1 of 2"},
        {"5\u00B0", "as written, 1 of 2", "as written, 1 of 2"},
        {"apples", "no number", "no number"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(reading(r.text, NumberReading::Plain), r.plain) << r.text;
        EXPECT_EQ(reading(r.text, NumberReading::Strict), r.strict) << r.text;
    }
    // A mark is read as typed: a typographic apostrophe groups digits as the
    // field's number reading takes it; one beside a "'" groups none.
    std::vector<WrittenPiece> p = pieces("1'000'000");
    p[1].typed = "\u2019";
    EXPECT_EQ(read_number_at(p, 0).outcome, NumberAt::Outcome::Unread);
    p[3].typed = "\u2019";
    EXPECT_EQ(read_number_at(p, 0).value, 1000000);
}

TEST(WrittenNumber, Tuples) {
    const struct {
        std::u32string_view inside;
        const char* entries;  // joined by "|"; "none" for no tuple
    } rows[] = {
        {U"1,2.5 ,3", "1|2.5|3"},
        {U"2, - 7", "2|-7"},
        {U"1\u2009000, 3", "1000|3"},
        {U"1_000,3", "1000|3"},
        {U"5,006, 12", "none"},
        {U"5,006,12", "5|006|12"},
        {U"1 000, 3", "none"},
        {U"1 000 000, 3", "none"},
        // The entries are read as the field reads one: dots group digits,
        // two kinds of group blanks are no number. A sign apart from its
        // digits by any blank is theirs, as everywhere in a question.
        {U"1.000.000, 3", "1000000|3"},
        {U"1\u00A0000\u2009000, 3", "none"},
        {U"2, -\t7", "2|-7"},
        {U"2, +\u00A07", "2|+7"},
        {U"2, - -7", "none"},
        {U"2, - .5", "2|-.5"},
        {U"17", "none"},
        {U"a, b", "none"},
        {U"1,", "none"},
    };
    for (const auto& r : rows) {
        const std::optional<std::vector<std::string>> t = number_tuple(r.inside);
        std::string got = t ? "" : "none";
        if (t)
            for (const std::string& e : *t) got += (got.empty() ? "" : "|") + e;
        EXPECT_EQ(got, r.entries);
    }
}

TEST(WrittenNumber, DoubtsNameTheWriting) {
    const std::pair<const char*, const char*> rows[] = {
        {"3 000", "'3 000' could be one number or two"},
        {"36 7", "'36 7' could be one number or several"},
        {"5_61",
         "'5_61' is not a number: '_' stands only between groups of three digits, as in '1_000', and a base written "
         "after a number is not read here"},
        {"1234_0.5",
         "'1234_0.5' is not a number: '_' stands only between groups of three digits, as in '1_000', and a base "
         "written after a number is not read here"},
        {"1_000.5.5", "'1_000.5.5' is not a number"},
        {"012", "'012' has a leading zero: write the number in decimal, without it"},
        {"-05th", "'-05th' has a leading zero: write the number in decimal, without it"},
        {"1.000", "'1.000' could be 1 or 1000: write which"},
        {"2.500", "'2.500' could be 2.5 or 2500: write which"},
        {"2\u00B9\u2070\u2070", "'2\u00B9\u2070\u2070' is too large a number to read here"},
        {"9l", "'9l' is not a number"},
    };
    for (const auto& [text, doubt] : rows) EXPECT_EQ(number_doubt(text), doubt) << text;
    EXPECT_EQ(comma_groups_doubt("1000000"), "'1,000,000' could be one number or a list");
    EXPECT_EQ(comma_groups_doubt("-1234.5"), "'-1,234.5' could be one number or a list");
    for (const char* two : {"012", "0010", "-012", "05th", "1.000", "999.125"}) EXPECT_TRUE(has_two_values(two)) << two;
    for (const char* one : {"0", "12", "0.500", "1.00", "1234.000", "1.0000"}) EXPECT_FALSE(has_two_values(one)) << one;
}

// The question reader's doubts on digits in a base, taken as the field
// keeps them: a blank of any kind between them, a character no base writes,
// "_" that groups no three digits. Nothing else is doubted.
TEST(WrittenNumber, DigitTextDoubts) {
    struct Row {
        const char* text;
        const char* doubt;  // "" where none
    };
    const Row rows[] = {
        {"1011", ""},
        {"FF", ""},
        {"-ff", ""},
        {"+1C", ""},
        {"1_011", ""},
        {"1_011_000", ""},
        {"1\u00a0011", "'1\u00a0011' holds a blank between its digits; write them together, as in '1011'"},
        {"-1 011", "'-1 011' holds a blank between its digits; write them together, as in '-1011'"},
        {"10.11", "'10.11' holds '.', which no digit of a base writes; write digits and letters only, as in '1011' or 'FF'"},
        {"1\uff10", "'1\\uff10' holds '\\uff10' (fullwidth digit zero), which no digit of a base writes; write digits and "
                    "letters only, as in '1011' or 'FF'"},
        {"\u22121235", "'\u22121235' writes its sign as '\u2212' (minus sign); write it as '-' before the digits"},
        {"\uff0b7", "'\\uff0b7' writes its sign as '\\uff0b' (fullwidth plus sign); write it as '+' before the digits"},
        {"255_10", "'255_10' holds '_' where it groups no three digits; '_' stands only between groups of three, and a "
                   "base is written in words ('from base 2')"},
        {"1011_", "'1011_' holds '_' where it groups no three digits; '_' stands only between groups of three, and a "
                  "base is written in words ('from base 2')"},
    };
    for (const Row& r : rows) EXPECT_EQ(digit_text_doubt(r.text).value_or(""), r.doubt) << r.text;
    // Every White_Space character between two digits is doubted as a blank.
    size_t blanks = 0;
    for (char32_t c = 0; c <= 0x3000; ++c) {
        if (!is_white_space_char(c)) continue;
        ++blanks;
        std::string text = "10";
        append_utf8(text, static_cast<uint32_t>(c));
        text += "11";
        const std::optional<std::string> doubt = digit_text_doubt(text);
        ASSERT_TRUE(doubt.has_value()) << static_cast<uint32_t>(c);
        EXPECT_NE(doubt->find("holds a blank between its digits"), std::string::npos) << *doubt;
    }
    EXPECT_EQ(blanks, 25u);
    // Every punctuation and symbol character of every plane, between the
    // digits and before them, is doubted: no base writes it, and "-" and
    // "+" only as a sign before the digits.
    size_t marks = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (!(U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_P_MASK | U_GC_S_MASK))) continue;
        ++marks;
        std::string mark;
        append_utf8(mark, static_cast<uint32_t>(c));
        EXPECT_TRUE(digit_text_doubt("10" + mark + "11").has_value()) << static_cast<uint32_t>(c);
        if (c != '-' && c != '+') {
            EXPECT_TRUE(digit_text_doubt(mark + "1011").has_value()) << static_cast<uint32_t>(c);
        }
    }
    EXPECT_GT(marks, 8000u);
}

// A power in superscript digits after a whole number's digits is its
// value in a list's text, as in every number place of a question; digits
// glued to a letter, a sign or a group mark, or a power glued to what
// follows, are left as typed for the field to read or refuse.
TEST(WrittenNumber, SuperscriptPowersInAList) {
    const std::pair<const char*, const char*> rows[] = {
        {"84 and 3\u2076", "84 and 729"},
        {"10\u2076, 5", "1000000, 5"},
        {"[2\u00b3; 3\u00b2]", "[8; 9]"},
        {"2\u2070", "1"},
        // Left as typed.
        {"x2\u00b2, 3", "x2\u00b2, 3"},
        {"-3\u00b2, 4", "-3\u00b2, 4"},
        {"1,000\u00b2", "1,000\u00b2"},
        {"84,3\u2076", "84,3\u2076"},
        {"1 000\u00b2", "1 000\u00b2"},
        {"84 3\u2076", "84 3\u2076"},
        {"3\u00b2x", "3\u00b2x"},
        {"2\u2076\u2074", "2\u2076\u2074"},  // 2^64 is beyond a double's exact whole numbers
        {"84, 36", "84, 36"},
    };
    for (const auto& [text, want] : rows) EXPECT_EQ(with_superscript_powers(text), want) << text;
}
}  // namespace
}  // namespace ze
