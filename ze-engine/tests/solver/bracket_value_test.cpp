// A list of numbers as a value: the list grammar's entries read as numbers,
// lists of lists level by level. A flat list reads exactly as a list field
// reads the same text, or is refused where the field refuses it.
#include "solver/bracket_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "json/json.h"
#include "solver/coerce.h"

namespace ze {
namespace {

// The value as JSON, or "!" and the refusal.
std::string value_of(std::string_view text, ListReading reading = ListReading::Strict) {
    const BracketValue v = read_bracket_value(text, "numbers", reading);
    return v.read() ? json::write(v.value) : "!" + v.refusal;
}

struct Row {
    const char* text;
    const char* expected;
};

TEST(BracketValue, ReadsNumbersLevelByLevel) {
    const Row rows[] = {
        {"[84, 36]", "[84,36]"},
        {"(52, 5)", "[52,5]"},
        {"{52, 5}", "[52,5]"},
        {"\uff3b84, 36\uff3d", "[84,36]"},
        {"\uff0884, 36\uff09", "[84,36]"},
        {"84, 36", "[84,36]"},
        {" [1, 2.5, -3e2] ", "[1,2.5,-3e2]"},
        {"[5.0, 1e3, 99999999999999999999]", "[5.0,1e3,99999999999999999999]"},
        {"[+5, \u22125, \u20135, - 5]", "[5,-5,-5,-5]"},
        {"[84\u00a0360, 12]", "[84360,12]"},
        {"[1 000 000; 2 000]", "[1000000,2000]"},
        {"[1,000, 2,000]", "[1000,2000]"},
        {"[12, 18 and 30]", "[12,18,30]"},
        {"[84,\u200b 36]", "[84,36]"},
        {"[]", "[]"},
        {"( )", "[]"},
        {"[[1, 2], [3, 4]]", "[[1,2],[3,4]]"},
        {"[ [1,2] ,[3,4] ]", "[[1,2],[3,4]]"},
        {"([1, 2], (3, 4))", "[[1,2],[3,4]]"},
        {"[[[1]], [[2, 3]]]", "[[[1]],[[2,3]]]"},
        {"[[]]", "[[]]"},
        // Two readings, or none: refused with the grammar's own message.
        {"[84, 3 6]",
         "!numbers: cannot tell whether '3 6' is one number or several: a blank between digits may join them; write "
         "one number as '36', or the entries with ',' between them, as in '3, 6'"},
        {"[1,234, 18]",
         "!numbers: cannot tell whether '1,234' is one number or a list; write a number as '2520' and a list as "
         "'2520, 3150'"},
        {"[2, , 1]",
         "!numbers: no entry stands between ',' and ',' after '2'; write every entry, with one separator between two "
         "entries"},
        {"[, 2]",
         "!numbers: the list starts with ',', with no entry before it; write every entry, with one separator between "
         "two entries"},
        {"[[1, 2], [3, 4],]",
         "!numbers: the list ends with ',' after '[3, 4]', with no entry after it; write every entry, with one "
         "separator between two entries"},
        {"[[1, 2], [, 4]]",
         "!numbers: the list starts with ',', with no entry before it; write every entry, with one separator between "
         "two entries"},
        {"[[1, 2], 3]",
         "!numbers: cannot read '3': a list of lists holds lists in brackets, with ',' between them, as in "
         "'[[1, 2], [3, 4]]'"},
        {"[[1, 2] [3, 4]]",
         "!numbers: cannot read '[3, 4]' after a list in brackets; write the lists with ',' between them, as in "
         "'[[1, 2], [3, 4]]'"},
        {"[[[[1]]]]", "!numbers: cannot read '[[[[1]]]]': lists in brackets nest 3 deep at most"},
        {"[1, [2, 3]]", ""},
        {"[a, b]", "!numbers: 'a' is not a number"},
        {"[1, 2)", ""},
        {"\u27e812, 18\u27e9", ""},
        {"", "[]"},
        {"\u200b", "[]"},
    };
    for (const Row& row : rows) {
        const std::string got = value_of(row.text);
        // "" stands for any refusal.
        if (row.expected[0] == '\0')
            EXPECT_TRUE(got.starts_with("!numbers: ")) << row.text << " -> " << got;
        else
            EXPECT_EQ(got, row.expected) << row.text;
    }
    // The switch is the grammar's: the plain reading reads what only the
    // strict one refuses.
    EXPECT_EQ(value_of("[84, 3 6]", ListReading::Plain), "[84,3,6]");
    EXPECT_EQ(value_of("[4; 6 10]", ListReading::Plain), "[4,6,10]");
    EXPECT_EQ(value_of("[120,180,300]", ListReading::Plain), "[120,180,300]");
    EXPECT_EQ(value_of("[120,180,300]").substr(0, 1), "!");
}

// Every writing of a list in brackets that a question may hold: every
// bracket pair, every blank of Unicode at every gap, every sign, every mark
// of digit groups, empty entries. Read plainly it is exactly what a list
// field reads from the same text, or refused where the field refuses it;
// read strictly it is refused wherever the field refuses it.
std::vector<std::string> bracket_writings() {
    std::vector<std::string> bodies;
    std::vector<std::string> blanks;
    for (char32_t c = 0; c <= 0x3000; ++c)
        if (is_white_space_char(c)) blanks.push_back(utf8_char(c));
    for (const std::string& b : blanks) {
        bodies.push_back("84," + b + "36");             // after the separator
        bodies.push_back("84" + b + ",36");             // before it
        bodies.push_back("84" + b + "360, 12");         // before three digits
        bodies.push_back("84" + b + "36, 12");          // before two
        bodies.push_back("1" + b + "000" + b + "000");  // between groups alone
        bodies.push_back(b + "84, 36" + b);             // inside the brackets
        bodies.push_back("-" + b + "5, 3");             // after a sign
        bodies.push_back("84;" + b + "3" + b + "6");    // beside a semicolon
    }
    for (const char* sign : {"+", "-", "\u2212", "\u2010", "\u2011", "\u2012", "\u2013", "\u2014", "\uff0d", "\ufe63"})
        for (const char* number : {"5", "5.5", "1,000", "1 000", "0"}) {
            bodies.push_back(std::string(sign) + number + ", 7");
            bodies.push_back("7, " + std::string(sign) + number);
        }
    for (const char* mark : {",", "'", "\u2019", ".", " ", "\u00a0", "\u202f", "\u2009", "_"})
        for (const char* tail : {"000", "00", "0000", "500"}) {
            bodies.push_back(std::string("1") + mark + tail + ", 7");
            bodies.push_back(std::string("1") + mark + tail + "; 7");
            bodies.push_back(std::string("12") + mark + tail + mark + tail);
        }
    for (const char* empty : {", 1", "1,", "1, , 2", "1;; 2", "1,\n, 2", ";"}) bodies.push_back(empty);
    for (const char* other : {"", "1", "84 and 36", "84, 36.", "2.000.000; 1.000", "0010, 2", "1e3, 2.50", "x, 2"})
        bodies.push_back(other);
    std::vector<std::string> out;
    const std::pair<const char*, const char*> pairs[] = {
        {"[", "]"},           {"(", ")"}, {"{", "}"}, {"\uff3b", "\uff3d"}, {"\uff08", "\uff09"},
        {"\uff5b", "\uff5d"}, {"", ""},   {"[", ")"}, {"\u27e8", "\u27e9"}};
    for (const std::string& body : bodies)
        for (const auto& [open, close] : pairs) out.push_back(open + body + close);
    return out;
}

std::string field_value(const CoerceAnswer& a) {
    json::Value out = json::Value::array();
    for (const double x : a.value->as_vector()) out.push_back(json::Value::from_double(x));
    return json::write(out);
}

std::string doubles_of(const json::Value& v) {
    json::Value out = json::Value::array();
    for (const json::Value& x : v.as_array()) out.push_back(json::Value::from_double(x.as_double()));
    return json::write(out);
}

TEST(BracketValue, EveryWritingReadsAsTheFieldReadsIt) {
    InputSpec spec;
    spec.symbol = "numbers";
    spec.type = "vector";
    size_t read = 0, refused = 0;
    for (const std::string& text : bracket_writings()) {
        const CoerceAnswer field = coerce_input(spec, InputValue::text(text));
        const BracketValue plain = read_bracket_value(text, "numbers", ListReading::Plain);
        const BracketValue strict = read_bracket_value(text, "numbers", ListReading::Strict);
        if (field.value) {
            ++read;
            ASSERT_TRUE(plain.read()) << text << " -> " << plain.refusal;
            EXPECT_EQ(doubles_of(plain.value), field_value(field)) << text;
            if (strict.read()) {
                EXPECT_EQ(strict.value, plain.value) << text;
            }
        } else {
            ++refused;
            EXPECT_FALSE(plain.read()) << text << " -> " << json::write(plain.value);
            EXPECT_FALSE(strict.read()) << text << " -> " << json::write(strict.value);
            // The refusal is the field's own.
            EXPECT_EQ(plain.refusal, field.message) << text;
        }
    }
    EXPECT_GT(read, 300u);
    EXPECT_GT(refused, 300u);
}

}  // namespace
}  // namespace ze
