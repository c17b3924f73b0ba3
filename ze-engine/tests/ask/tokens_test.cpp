#include "ask/tokens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "ask_fixtures.h"

namespace ze {
namespace {

// Tokens as "kind:text" with "^" marking a token glued to the one before.
std::string shape(std::string_view text) {
    std::string out;
    for (const QuestionToken& t : tokenize_question(text)) {
        if (!out.empty()) out += ' ';
        if (!t.after_space) out += '^';
        out += "WNGS"[static_cast<int>(t.kind)];
        out += ':' + t.text;
    }
    return out;
}

TEST(Tokenize, EdgeTable) {
    struct Row {
        const char* text;
        const char* tokens;
    } rows[] = {
        {"x \u2264 3", "W:x S:< ^S:= N:3"},
        {"-3 apples", "N:-3 W:apples"},
        {"5-3", "N:5 ^S:- ^N:3"},
        {"x=-2.5e-3", "W:x ^S:= ^N:-2.5e-3"},
        {"(-1)", "S:( ^N:-1 ^S:)"},
        {"(1, 2, 3)", "G:(1, 2, 3)"},
        {"(1,2)", "G:(1, 2)"},
        {"(1,2.5 ,3)", "G:(1, 2.5, 3)"},
        {"(3)", "S:( ^N:3 ^S:)"},
        {"(a, b)", "S:( ^W:a ^S:, W:b ^S:)"},
        {"()", "S:( ^S:)"},
        {"(1, (2))", "S:( ^N:1 ^S:, S:( ^N:2 ^S:) ^S:)"},
        {"[1, [2, 3]]", "G:[1, [2, 3]]"},
        {"[1, 2", "S:[ ^N:1 ^S:, N:2"},
        {"1E3 2e5x .5 5.", "N:1E3 N:2 ^W:e5x N:.5 N:5 ^S:."},
        {"3.5.2", "N:3.5 ^N:.2"},
        {"a \u00D7 b", "W:a S:* W:b"},
        {"\u201Cq\u201D don\u2019t x\u2013y", "S:\" ^W:q ^S:\" W:don't W:x-y"},
        {"x-ray x-1 x\u00B2", "W:x-ray W:x ^S:- ^N:1 W:x\u00B2"},
        {"a+b +5 (+5) a,-5", "W:a ^S:+ ^W:b N:+5 S:( ^N:+5 ^S:) W:a ^S:, ^N:-5"},
        {"2^10", "N:2 ^S:^ ^N:10"},
        // An ordinal is one number token; its suffix must be the number's own
        // and end the word.
        {"10th 31st 22nd 3rd 11th 12th 13th 111th 101st", "N:10th N:31st N:22nd N:3rd N:11th N:12th N:13th N:111th N:101st"},
        {"1ST 2Nd", "N:1ST N:2Nd"},
        {"5st 11st 2th 3nd", "N:5 ^W:st N:11 ^W:st N:2 ^W:th N:3 ^W:nd"},
        {"4ths 4th- 4th.", "N:4 ^W:ths N:4th ^S:- N:4th ^S:."},
        {"-1st 2.5th 1e3th", "N:-1 ^W:st N:2.5 ^W:th N:1 ^W:e3th"},
        {"  \t\n ", ""},
        {"", ""},
        {"\x01\x02", "S:\x01 ^S:\x02"},
    };
    for (const Row& r : rows) EXPECT_EQ(shape(r.text), r.tokens) << r.text;
    EXPECT_EQ(shape(std::string_view("a\0b", 3)), std::string("W:a ^S:\0 ^W:b", 13));
}

// A number run into the characters the tokens split off reads as a
// whole-number field reads the whole text, or becomes one Word the reader
// does not place; digits run into a variable's name stay as they are.
TEST(WrittenNumbers, ReadAsTheFieldReadsThem) {
    struct Row {
        const char* text;
        const char* tokens;  // "kind:text=value" for numbers
    } rows[] = {
        {"Is 5_61 prime?", "W:Is W:5_61 W:prime S:?"},
        {"Is 101_2 prime?", "W:Is W:101_2 W:prime S:?"},
        {"n = 1_000.", "W:n S:= N:1_000=1000 S:."},
        {"n = 1_000_003.", "W:n S:= N:1_000_003=1000003 S:."},
        {"q = 5_3 and", "W:q S:= W:5_3 W:and"},
        {"is 0x561 prime", "W:is W:0x561 W:prime"},
        {"is 9l prime", "W:is W:9l W:prime"},
        {"g = 5O, a = 6", "W:g S:= W:5O S:, W:a S:= N:6=6"},
        {"3l, 3, 2", "W:3l S:, N:3=3 S:, N:2=2"},
        {"13195O?", "W:13195O S:?"},
        {"0b101", "W:0b101"},
        {"17l^-1, 415O/93", "W:17l S:^ S:- N:1=1 S:, W:415O S:/ N:93=93"},
        // Guard rows: coefficients, ordinals, exponents and a unit after a space.
        {"12x + 18y = 30", "N:12=12 W:x S:+ N:18=18 W:y S:= N:30=30"},
        {"x\u00B2 - 61y\u00B2 = 1", "W:x\u00B2 S:- N:61=61 W:y\u00B2 S:= N:1=1"},
        {"3lb 5Ox", "N:3=3 W:lb N:5=5 W:Ox"},
        {"31st 2e5x", "N:31st=31 W:2e5x"},
        {"5 l", "N:5=5 W:l"},
        // "0x" and "0b" with no digits after them are no number, never 0.
        {"0x 0b 0X", "W:0x W:0b W:0X"},
        // Digit groups, all alike, read as one number; irregular ones, and
        // groups that go on with another separator, are one unread Word.
        // Two groups with one plain space may be two numbers: an unread
        // Word; a thin, narrow no-break or no-break space groups.
        {"1,000; 1 000; 1'000; 1\u2009000; 1\u202F000; 1\u00A0000",
         "N:1000=1000 S:; W:1 000 S:; N:1000=1000 S:; N:1000=1000 S:; N:1000=1000 S:; N:1000=1000"},
        {"-1,234,567.5; 1.000.000; 12 345 678",
         "N:-1234567.5=-1234567.5 S:; N:1000000=1000000 S:; N:12345678=12345678"},
        {"1,00; 1 2; 1\t000; 1.000.00; 1.2.3; 1 000,000; 1,0000",
         "W:1,00 S:; W:1 2 S:; W:1\t000 S:; W:1.000.00 S:; W:1.2.3 S:; W:1 000,000 S:; W:1,0000"},
        // The marks are read as typed, as the field reads them: a typographic
        // apostrophe groups digits as "'" does, but two kinds of marks, or a
        // left quotation mark, group none. A fraction may end groups joined
        // by "_" as it ends comma groups: "1_000.5" is neither 1 and 0.5
        // nor unread, and "1234_0.5" is unread whole.
        {"1\u2019000; 1'000\u2019000; 1\u2018000; 1_000.5; 1234_0.5",
         "N:1000=1000 S:; W:1'000'000 S:; W:1'000 S:; N:1_000.5=1000.5 S:; W:1234_0.5"},
        // Commas between numbers that are no groups stay a list; numbers side
        // by side in an expression or an edge stay apart.
        {"5,2,2; 12,34", "N:5=5 S:, N:2=2 S:, N:2=2 S:; N:12=12 S:, N:34=34"},
        {"1-2 3-4, 2^3 10, 1 000^2",
         "N:1=1 S:- N:2=2 N:3=3 S:- N:4=4 S:, N:2=2 S:^ N:3=3 N:10=10 S:, N:1=1 W:000 S:^ N:2=2"},
        // A number that could mean two values is no value: "1.000" (1 or
        // 1000), digits led by a zero (binary "0010", octal "012").
        // A date of three numbers, a time and an edge keep their zeros; two
        // numbers joined by "/" are a fraction or a symbol, whose zero is
        // named.
        {"12/03/2025; 10:05; 01-02; 081/9209",
         "N:12=12 S:/ N:03=3 S:/ N:2025=2025 S:; N:10=10 S:: N:05=5 S:; N:01=1 S:- N:02=2 S:; W:081 S:/ N:9209=9209"},
        {"0; 0.5; 1.000; 97.0; 0.500; 1.0000; 0010; -012",
         "N:0=0 S:; N:0.5=0.5 S:; W:1.000 S:; N:97.0=97 S:; N:0.500=0.5 S:; N:1.0000=1 S:; W:0010 S:; W:-012"},
        // Characters that draw nothing never split a number.
        {"1\u200B000; 1\u200C000; 1\u200D000; 1\u2060000; 1\uFEFF000; 1\u00AD000; 1\u200E000; 1\u200F000; 1\u2066000",
         "N:1000=1000 S:; N:1000=1000 S:; N:1000=1000 S:; N:1000=1000 S:; N:1000=1000 S:; N:1000=1000 S:; N:1000=1000 "
         "S:; N:1000=1000 S:; N:1000=1000"},
        // Inside words as well: "le\u200Bast" is least.
        {"a\u200Bb pri\u00ADme le\u200Bast", "W:ab W:prime W:least"},
        // A power in superscript digits is its value; past 2^53 it is unread.
        {"3\u2076; 2\u00B9\u2070; 227\u00B3; 2\u00B9\u2070\u2070; -3\u00B2",
         "N:729=729 S:; N:1024=1024 S:; N:11697083=11697083 S:; W:2\u00B9\u2070\u2070 S:; W:-3\u00B2"},
        // Other numerals, glued or alone, and what the field refuses.
        {"1\uFF10\uFF10\uFF10 3\uFF16 6\u00BD \uFF14 \u0664 \u2460 \u216B",
         "W:1\uFF10\uFF10\uFF10 W:3\uFF16 W:6\u00BD W:\uFF14 W:\u0664 W:\u2460 W:\u216B"},
        {"5e2x 0x1p4 -,17", "W:5e2x W:0x1p4 W:-,17"},
        {"5$ 5# 5\uFF4C 5\u20AC 5! objects 5!", "W:5$ W:5# W:5\uFF4C W:5\u20AC W:5! W:objects N:5=5 S:!"},
        {"5% 5\u00B0 5\u2192 6 x", "N:5=5 S:% N:5=5 S:\u00B0 N:5=5 S:\u2192 N:6=6 W:x"},
        {"3\u2070_4 4_\u06643 3x\uFF14 28\uFF4C\u00BD 61y\u00B2", "W:3\u2070_4 W:4_\u06643 W:3x\uFF14 W:28\uFF4C\u00BD N:61=61 W:y\u00B2"},
        {"(x + 1)\u00B2 x\u00B2", "S:( W:x S:+ N:1=1 S:) S:\u00B2 W:x\u00B2"},
        // Entries of a list that are no numbers.
        {"I, 3 and l 4, ., _, _4, NaN, Infinity",
         "W:I S:, N:3=3 W:and W:l N:4=4 S:, W:. S:, W:_ S:, W:_4 S:, W:NaN S:, W:Infinity"},
        {"5 and I think e.g., 4", "N:5=5 W:and W:I W:think W:e S:. W:g S:. S:, N:4=4"},
    };
    for (const Row& r : rows) {
        std::vector<QuestionToken> tokens = tokenize_question(r.text);
        read_written_numbers(tokens);
        std::string out;
        for (const QuestionToken& t : tokens) {
            out += (out.empty() ? "" : " ") + std::string(1, "WNGS"[static_cast<int>(t.kind)]) + ":" + t.text;
            if (t.kind == TokenKind::Number) out += "=" + fmt::format("{}", t.value);
        }
        EXPECT_EQ(out, r.tokens) << r.text;
    }
    // Which tokens are unread, and the notes that name them.
    std::vector<QuestionToken> marks = tokenize_question("I, 3 and I think 1,000 2\u00B9\u2070\u2070 \uFF14");
    read_written_numbers(marks);
    ASSERT_EQ(marks.size(), 9u);
    EXPECT_TRUE(is_unread_number(marks[0]));
    EXPECT_FALSE(is_unread_number(marks[4]));
    EXPECT_TRUE(marks[6].comma_groups);
    EXPECT_EQ(comma_groups_doubt(marks[6]), "'1,000' could be one number or a list");
    EXPECT_EQ(not_a_number_doubt(marks[0]), "'I' is not a number");
    EXPECT_EQ(not_a_number_doubt(marks[7]), "'2\u00B9\u2070\u2070' is too large a number to read here");
    EXPECT_EQ(not_a_number_doubt(marks[8]), "'\\uff14' is not a number");
    std::vector<QuestionToken> tokens = tokenize_question("0x561 5_61");
    read_written_numbers(tokens);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_TRUE(is_unread_number(tokens[0]));
    // "_" between digits that are no groups of three: no number.
    EXPECT_TRUE(is_unread_number(tokens[1]));
    EXPECT_EQ(tokens[0].lower, "0x561");
}

// Each character inside a number is decided once, by its Unicode
// properties, as the form's fields decide it: what draws nothing is passed
// over; a control character, a direction override, a format character that
// draws, a letter of any script or a mark leaves the whole number unread.
// Nothing ends the number early or splits it in two.

// Over the whole space of the two shapes: every string of one to four digits
// (with and without a sign) is a Number unless a zero leads it, and every
// "d.ddd" with one to three digits before the point, the first no zero, is
// an unread Word that the reply names with both of its values.
TEST(WrittenNumbers, NumbersThatCouldMeanTwoValuesAreNoValue) {
    const auto read = [](const std::string& text) {
        std::vector<QuestionToken> t = tokenize_question("is " + text + " prime");
        read_written_numbers(t);
        return t;
    };
    size_t led = 0, plain = 0;
    for (int length = 1; length <= 4; ++length) {
        int limit = 1;
        for (int k = 0; k < length; ++k) limit *= 10;
        for (int n = 0; n < limit; ++n) {
            const std::string digits = fmt::format("{:0{}}", n, length);
            for (const std::string sign : {"", "-"}) {
                const std::vector<QuestionToken> t = read(sign + digits);
                ASSERT_EQ(t.size(), 3u) << digits;
                const bool zero_led = length > 1 && digits[0] == '0';
                EXPECT_EQ(is_unread_number(t[1]), zero_led) << sign << digits;
                if (zero_led) {
                    ++led;
                    EXPECT_EQ(not_a_number_doubt(t[1]),
                              "'" + sign + digits + "' has a leading zero: write the number in decimal, without it");
                } else {
                    ++plain;
                    EXPECT_EQ(t[1].kind, TokenKind::Number) << sign << digits;
                }
            }
        }
    }
    EXPECT_EQ(led, 2u * (10 + 100 + 1000));
    EXPECT_EQ(plain, 2u * (10 + 90 + 900 + 9000));
    // "d.ddd": every whole part of one to three digits with the decimals
    // 000, 500 and 125, and every three decimals after 7.
    std::vector<std::pair<int, int>> points;
    for (int whole = 1; whole < 1000; ++whole)
        for (int decimals : {0, 500, 125}) points.emplace_back(whole, decimals);
    for (int decimals = 0; decimals < 1000; ++decimals) points.emplace_back(7, decimals);
    for (const auto& [whole, decimals] : points) {
        const std::string text = fmt::format("{}.{:03}", whole, decimals);
        const std::vector<QuestionToken> t = read(text);
        ASSERT_EQ(t.size(), 3u) << text;
        ASSERT_TRUE(is_unread_number(t[1])) << text;
        std::string decimal = text;
        while (decimal.ends_with('0')) decimal.pop_back();
        if (decimal.ends_with('.')) decimal.pop_back();
        EXPECT_EQ(not_a_number_doubt(t[1]),
                  "'" + text + "' could be " + decimal + " or " + fmt::format("{}{:03}", whole, decimals) +
                      ": write which")
            << text;
    }
    // Not this shape: other counts of decimals, a zero whole part, four
    // whole digits, an exponent.
    for (const char* text : {"1.00", "1.0000", "0.500", "1234.000", "1.000e3", "12.5"})
        EXPECT_EQ(read(text)[1].kind, TokenKind::Number) << text;
}
TEST(Tokenize, EachCharacterInsideANumberIsDecidedByItsProperties) {
    const struct {
        std::string text;
        std::string tokens;
    } rows[] = {
        {"1\u20610; 1\u20640; 1\u061C0; 1\u180E0; 1\uFE0F0; 3\u31646",
         "N:10=10 S:; N:10=10 S:; N:10=10 S:; N:10=10 S:; N:10=10 S:; N:36=36"},
        {std::string("1\x00", 2) + "0; 1\x7F" "0; 1\u0085" "0", std::string("W:1\x00", 4) + "0 S:; W:1\x7F" "0 S:; W:1\u0085" "0"},
        {"1a0; 1\u4E2D0; 1\u02BC000; 1\u00A70; 1\u03010; 1\u30FB0",
         "W:1a0 S:; W:1\u4E2D0 S:; W:1\u02BC000 S:; W:1\u00A70 S:; W:1\u03010 S:; W:1\u30FB0"},
        {"1\u06000; \u202D79; 1\u202E0", "W:1\u06000 S:; S:\u202D W:\u202D79 S:; W:1\u202E0"},
        {"1\u22000; 1\u22600; 1\u25B70", "W:1\u22000 S:; W:1\u22600 S:; W:1\u25B70"},
        // Guard rows: operators, dashes and arrows still part two numbers.
        {"1-2; 3\u22644; 5\u21926; 7\u00D78; 9\u22610",
         "N:1=1 S:- N:2=2 S:; N:3=3 S:< S:= N:4=4 S:; N:5=5 S:\u2192 N:6=6 S:; N:7=7 S:* N:8=8 S:; N:9=9 S:\u2261 N:0=0"},
    };
    for (const auto& r : rows) {
        std::vector<QuestionToken> tokens = tokenize_question(r.text);
        read_written_numbers(tokens);
        std::string out;
        for (const QuestionToken& t : tokens) {
            EXPECT_EQ(t.kind == TokenKind::Word && t.text.find_first_of("0123456789") != std::string::npos,
                      is_unread_number(t))
                << t.text;
            out += (out.empty() ? "" : " ") + std::string(1, "WNGS"[static_cast<int>(t.kind)]) + ":" + t.text;
            if (t.kind == TokenKind::Number) out += "=" + fmt::format("{}", t.value);
        }
        EXPECT_EQ(out, r.tokens) << r.text;
    }
}

TEST(Tokenize, FieldsOfNumbersGroupsAndWords) {
    const std::vector<QuestionToken> t = tokenize_question("1E3 GCD [A, B] (1,2) \u03A3\u039F\u03A6\u039F\u03A3");
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].lower, "1e3");
    EXPECT_EQ(t[0].value, 1000.0);
    EXPECT_EQ(t[1].lower, "gcd");
    EXPECT_TRUE(std::isnan(t[1].value));
    EXPECT_EQ(t[2].lower, "[a, b]");
    EXPECT_EQ(t[2].kind, TokenKind::Group);
    EXPECT_EQ(t[3].lower, "(1, 2)");
    // Final sigma, per token.
    EXPECT_EQ(t[4].lower, "\u03C3\u03BF\u03C6\u03BF\u03C2");
    EXPECT_TRUE(t[0].after_space);
    EXPECT_TRUE(t[4].after_space);
}

TEST(Tokenize, InvalidUtf8ReadsAsReplacementCharacters) {
    const std::vector<QuestionToken> t = tokenize_question("a\xFF\xC3 b\xE2\x82");
    ASSERT_EQ(t.size(), 6u);  // each bad byte is one character
    for (size_t i : {1u, 2u, 4u, 5u}) EXPECT_EQ(t[i].text, "\uFFFD") << i;
    EXPECT_EQ(reader_char_count("\xFF\xC3\xA9\xE2\x82"), 4u);  // bad, é, bad, bad
}

TEST(Tokenize, Limits) {
    std::string long_text;
    for (int i = 0; i < 1250; ++i) long_text += "ab";  // 2500 characters, one word
    long_text[2000] = ' ';                              // a word that starts past the limit is not read
    const std::vector<QuestionToken> one = tokenize_question(long_text);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].text.size(), 2000u);

    std::string words;
    for (int i = 0; i < 450; ++i) words += "x ";
    EXPECT_EQ(tokenize_question(words).size(), kQuestionTokenLimit);
}

TEST(Tokenize, NumberValuesAgreeWithPythonFloat) {
    size_t rows = 0;
    for (const std::vector<std::string>& f : read_fixture("numbers.txt")) {
        const std::vector<QuestionToken> t = tokenize_question(f[0]);
        ASSERT_EQ(t.size(), 1u) << f[0];
        EXPECT_EQ(t[0].kind, TokenKind::Number) << f[0];
        uint64_t bits = 0;
        std::memcpy(&bits, &t[0].value, sizeof bits);
        EXPECT_EQ(bits, std::stoull(f[1], nullptr, 16)) << f[0];
        ++rows;
    }
    EXPECT_GT(rows, 200u);
}

TEST(Tokenize, LowerCaseAgreesWithPythonStrLower) {
    size_t rows = 0;
    for (const std::vector<std::string>& f : read_fixture("lower.txt")) {
        const std::string word = from_hex(f[0]);
        const std::vector<QuestionToken> t = tokenize_question(word);
        ASSERT_EQ(t.size(), 1u) << f[0];
        EXPECT_EQ(t[0].kind, TokenKind::Word) << f[0];
        EXPECT_EQ(t[0].lower, from_hex(f[1])) << f[0];
        ++rows;
    }
    EXPECT_GT(rows, 200u);
}

TEST(NormalizeWord, EdgeTable) {
    const std::pair<const char*, const char*> rows[] = {
        {"\u03C3", "sigma"},   {"\u00B5", "mu"},     {"\u03BC", "mu"},       {"\u0394", "delta"},
        {"\u03C0", "pi"},      {"times", "times"},   {"ties", "tie"},        {"cities", "city"},
        {"bus", "bus"},        {"boss", "boss"},     {"vertices", "vertice"}, {"probabilities", "probability"},
        {"series", "sery"},    {"graphs", "graph"},  {"gas", "gas"},         {"class", "class"},
        {"radius", "radius"},  {"analysis", "analysis"}, {"Graphs", "Graph"}, {"", ""},
        {"\u03C3\u03C3", "\u03C3\u03C3"},  // only a single letter is named
        {"\u00E9t\u00E9s", "\u00E9t\u00E9"},  // four characters, six bytes
    };
    for (const auto& [word, normal] : rows) EXPECT_EQ(normalize_word(word), normal) << word;
}

TEST(ContentWords, StopWordsHyphensAndApostrophes) {
    EXPECT_EQ(content_words("What's the x-ray dose?"), (std::vector<std::string>{"x-ray", "x", "ray", "dose"}));
    EXPECT_TRUE(content_words("3 values").empty());
    EXPECT_EQ(content_words("non-negative of-the graphs graphs"),
              (std::vector<std::string>{"non-negative", "non", "negative", "of-the", "graph", "graph"}));
    EXPECT_EQ(STOP_WORDS.size(), 110u);
    EXPECT_TRUE(is_stop_word("what's"));
    EXPECT_FALSE(is_stop_word("What"));
}

}  // namespace
}  // namespace ze
