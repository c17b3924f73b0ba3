// Every character of the Basic Multilingual Plane (surrogates aside) typed
// inside a number, a list entry and a vertex name: each reader refuses what
// it holds, or reads what it shows and nothing else. "1c0" is 10 where c
// draws nothing, 1c0 for an ASCII digit c, 1 for "1.0", "1e0" and "1^0",
// 10 for "1_0"; never another number, a list with an entry dropped or split
// off, or a second vertex that looks like the first.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ask/ask.h"
#include "base/utf8.h"
#include "framework/question_rows.h"

namespace {

using ze::json::Value;

// Whether c draws nothing, by the character database alone: the test does
// not ask the readers' own module.
bool draws_nothing(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    const int8_t t = u_charType(u);
    return u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || t == U_FORMAT_CHAR || t == U_CONTROL_CHAR;
}

// The values "1c0" may be read as, besides being refused.
std::vector<double> shown_values(char32_t c) {
    if (c >= '0' && c <= '9') return {100.0 + 10.0 * (c - '0')};
    if (c == '.' || c == 'e' || c == 'E' || c == '^') return {1.0};
    if (c == '_') return {10.0};
    if (draws_nothing(c) && !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE)) return {10.0};
    return {};
}

bool allowed(char32_t c, double x) {
    const std::vector<double> v = shown_values(c);
    return std::find(v.begin(), v.end(), x) != v.end();
}

const ze::InputSpec& input_of(std::string_view key, std::string_view symbol) {
    for (const ze::Procedure& p : dm::get_model().procedures)
        if (p.key == key)
            for (const ze::InputSpec& in : p.inputs)
                if (in.symbol == symbol) return in;
    ADD_FAILURE() << key << " has no input " << symbol;
    static const ze::InputSpec none;
    return none;
}

// Runs check(c) for every code point of the plane but the surrogates for
// which wanted(c) holds, on a few threads; returns the characters for which
// it returned false, in order, and counts the characters checked.
std::vector<char32_t> failing_chars(const std::function<bool(char32_t)>& check, bool (*wanted)(char32_t),
                                    size_t& checked) {
    std::vector<char32_t> chars;
    for (char32_t c = 0; c <= 0xFFFF; ++c)
        if ((c < 0xD800 || c > 0xDFFF) && wanted(c)) chars.push_back(c);
    checked = chars.size();
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::vector<char32_t> failed;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i = next++; i < chars.size(); i = next++)
                if (!check(chars[i])) {
                    const std::lock_guard<std::mutex> hold(lock);
                    failed.push_back(chars[i]);
                }
        });
    for (std::thread& t : pool) t.join();
    std::sort(failed.begin(), failed.end());
    return failed;
}

bool every_char(char32_t) { return true; }
constexpr size_t kPlaneChars = 0x10000 - 0x800;  // the surrogates aside

// An unassigned code point, one that draws nothing, or a separator (Z*).
bool invisible_or_separator(char32_t c) {
    const int8_t t = u_charType(static_cast<UChar32>(c));
    return draws_nothing(c) || t == U_UNASSIGNED || t == U_SPACE_SEPARATOR || t == U_LINE_SEPARATOR ||
           t == U_PARAGRAPH_SEPARATOR;
}

std::string listed(const std::vector<char32_t>& failed) {
    std::string out = std::to_string(failed.size()) + " characters:";
    for (size_t i = 0; i < failed.size() && i < 40; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(failed[i]));
        out += buf;
    }
    return out;
}

// A default-ignorable letter or mark (U+3164, U+FE0F, U+034F) draws nothing
// and is no control: passed over, never a reason to refuse.
bool ignorable_letter_or_mark(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    const int8_t t = u_charType(u);
    return u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) && t != U_FORMAT_CHAR && t != U_CONTROL_CHAR &&
           t != U_UNASSIGNED;
}

TEST(EveryCharacter, InANumberField) {
    const ze::InputSpec& n = input_of("integer_partitions", "n");
    size_t ignorable = 0;
    const std::vector<char32_t> refused = failing_chars(
        [&](char32_t c) {
            const ze::CoerceAnswer a = ze::coerce_input(n, ze::InputValue::text("1" + ze::utf8_char(c) + "0"));
            return a.value && a.value->as_integer() == 10;
        },
        ignorable_letter_or_mark, ignorable);
    EXPECT_GT(ignorable, 20u);
    EXPECT_TRUE(refused.empty()) << listed(refused);
    size_t checked = 0;
    const std::vector<char32_t> failed = failing_chars(
        [&](char32_t c) {
            const ze::CoerceAnswer a = ze::coerce_input(n, ze::InputValue::text("1" + ze::utf8_char(c) + "0"));
            if (!a.value) return a.kind == ze::CoerceAnswer::Kind::Message;
            return allowed(c, static_cast<double>(a.value->as_integer()));
        },
        every_char, checked);
    EXPECT_EQ(checked, kPlaneChars);
    EXPECT_TRUE(failed.empty()) << listed(failed);
}

TEST(EveryCharacter, InAListEntry) {
    const ze::InputSpec& numbers = input_of("gcd_lcm", "numbers");
    size_t checked = 0;
    const std::vector<char32_t> failed = failing_chars(
        [&](char32_t c) {
            const ze::CoerceAnswer a = ze::coerce_input(numbers, ze::InputValue::text("4, 6, 1" + ze::utf8_char(c) + "0"));
            if (!a.value) return a.kind == ze::CoerceAnswer::Kind::Message;
            const std::vector<double>& v = a.value->as_vector();
            // The field's own separators, a comma, a semicolon or a line
            // break, show four entries; so does a blank of any kind, which
            // cannot stand between digit groups before "0".
            const bool separator = c == ',' || c == ';' || ze::is_white_space_char(c);
            if (separator) return v == std::vector<double>{4, 6, 1, 0};
            return v.size() == 3 && v[0] == 4 && v[1] == 6 && allowed(c, v[2]);
        },
        every_char, checked);
    EXPECT_EQ(checked, kPlaneChars);
    EXPECT_TRUE(failed.empty()) << listed(failed);
}

TEST(EveryCharacter, InAVertexName) {
    // A triangle: "A" with a character that draws nothing is still A; a
    // name that looks like A but is another vertex would make a path.
    size_t checked = 0;
    const std::vector<char32_t> failed = failing_chars(
        [](char32_t c) {
            ze::RequestInputs inputs;
            inputs.emplace_back("edges", ze::InputValue::text("A-B, B-C, C-A" + ze::utf8_char(c)));
            ze::Outcome out;
            ze::solve_request(out, dm::get_model(), "is_tree", inputs, std::nullopt);
            if (out.outcome == "INVALID_INPUT") return true;
            return out.outcome == "SOLVED" && dm::values_text(out).find("vertices=3") != std::string::npos;
        },
        invisible_or_separator, checked);
    EXPECT_GT(checked, 1000u);  // the plane has thousands
    EXPECT_TRUE(failed.empty()) << listed(failed);
}

// The numbers the reader placed in a question's inputs.
std::vector<std::pair<std::string, Value>> placed(const Value& out) {
    std::vector<std::pair<std::string, Value>> inputs;
    if (const Value* in = out.find("inputs"); in && in->is_object())
        for (const ze::json::Member& m : in->as_object()) inputs.emplace_back(m.first, m.second);
    return inputs;
}

// A mark that stands between two numbers in a question's notation: ASCII
// punctuation and symbols ("1+0", "1,0", "1/0"), a dash, an arrow ("1\u21920"
// as an edge) and the operators the reader reads (the congruence sign, the
// "and" and "or" of logic, and the signs it writes in ASCII: "\u00d7" as
// "*", "\u2212" as "-", curly quotes as '"').
// "1c0" is then two numbers, and what each is for is the reader's
// accounting of the question, not the decision on the character.
bool parts_two_numbers(char32_t c) {
    if (c < 0x80) return c > 0x20 && c < 0x7F && !u_isalnum(static_cast<UChar32>(c)) && c != '_' && c != '.' &&
                         c != '^' && c != '\'' && c != '#' && c != '$' && c != '@' && c != '`' && c != '\\';
    const auto u = static_cast<UChar32>(c);
    const UBlockCode block = ublock_getCode(u);
    const bool arrows = block == UBLOCK_ARROWS || block == UBLOCK_SUPPLEMENTAL_ARROWS_A ||
                        block == UBLOCK_SUPPLEMENTAL_ARROWS_B || block == UBLOCK_MISCELLANEOUS_SYMBOLS_AND_ARROWS ||
                        (c >= 0xFFE9 && c <= 0xFFEC);  // the halfwidth arrows
    return u_charType(u) == U_DASH_PUNCTUATION || arrows || c == 0x2261 || c == 0x2227 || c == 0x2228 ||
           c == 0x00B7 || c == 0x00D7 || c == 0x22C5 || c == 0x2212 || c == 0x2264 || c == 0x2265 || c == 0x201C ||
           c == 0x201D;
}

bool inside_a_number(char32_t c) { return !parts_two_numbers(c); }

bool partitions_read_as_shown(char32_t c) {
    const Value out = ze::ask(dm::get_model(), "How many partitions of 1" + ze::utf8_char(c) + "0 are there?");
    for (const auto& [name, v] : placed(out))
        if (!v.is_number() || !allowed(c, v.as_double()) || name != "n") return false;
    return true;
}

bool lcm_read_as_shown(char32_t c) {
    const Value out = ze::ask(dm::get_model(), "Find the LCM of 4, 6 and 1" + ze::utf8_char(c) + "0.");
    for (const auto& [name, v] : placed(out)) {
        if (name != "numbers" || !v.is_array()) return false;
        std::vector<double> read;
        for (const Value& e : v.as_array()) read.push_back(e.is_number() ? e.as_double() : -1.0);
        // A comma, or a blank before a piece that is not three digits,
        // separates entries in the list's own grammar: 4, 6, 1, 0.
        if ((c == ',' || u_isUWhiteSpace(static_cast<UChar32>(c))) && read == std::vector<double>{4, 6, 1, 0})
            continue;
        if (read.size() != 3 || read[0] != 4 || read[1] != 6 || !allowed(c, read[2])) return false;
    }
    return true;
}

TEST(EveryCharacter, InAQuestionNumber) {
    size_t checked = 0;
    const std::vector<char32_t> failed = failing_chars(partitions_read_as_shown, inside_a_number, checked);
    EXPECT_GT(checked, kPlaneChars - 1000);
    EXPECT_TRUE(failed.empty()) << listed(failed);
}

TEST(EveryCharacter, InAQuestionList) {
    size_t checked = 0;
    const std::vector<char32_t> failed = failing_chars(lcm_read_as_shown, inside_a_number, checked);
    EXPECT_GT(checked, kPlaneChars - 1000);
    EXPECT_TRUE(failed.empty()) << listed(failed);
}

// The marks that part two numbers: "partitions of 1+0" must be refused too,
// never answered for n = 1 and k = 0 nor opened with n = 1: the reader
// accounts for every number of the question, and numbers written together
// fill no field when one of them is not accounted for.
TEST(EveryCharacter, BetweenTwoNumbersInAQuestion) {
    size_t checked = 0;
    const std::vector<char32_t> in_number = failing_chars(partitions_read_as_shown, parts_two_numbers, checked);
    EXPECT_TRUE(in_number.empty()) << listed(in_number);
    const std::vector<char32_t> in_list = failing_chars(lcm_read_as_shown, parts_two_numbers, checked);
    EXPECT_TRUE(in_list.empty()) << listed(in_list);
}

}  // namespace
