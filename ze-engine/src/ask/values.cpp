/*
 * Turns the numbers, units and lists written in a question into values, and decides whether two
 * such values are the same. Lists pass through one strict reader, which refuses entries joined by
 * a word, so a caller rewrites a documented joiner as a comma first. Whole numbers are read from
 * their digits before their double is consulted, and the written text travels with a value that a
 * double can't hold exactly until it becomes JSON. Comparison comes in two strengths: by relative
 * tolerance for numbers, and by exact content for JSON values. The functions share no state.
 */
#include "ask/values.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "base/written_whole.h"
#include "solver/bracket_value.h"

namespace ze {

// The tolerance is relative to the larger magnitude: 100 and 101 at 0.01 differ by 1, within 1.01.
// The 1e-300 floor keeps the scale above zero, so two zeros agree. Infinities and NaN agree with
// nothing, not even themselves.
bool numbers_within(double a, double b, double tolerance) {
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    const double scale = std::max({std::fabs(a), std::fabs(b), 1e-300});
    return std::fabs(a - b) <= tolerance * scale;
}

// Joins up to seven tokens after the number at p and keeps the longest run that parses as a unit.
// For tokens "m", "/", "s" the text "m" is stored, "m/" is passed over, and "m/s" replaces the
// first result with a count of 3. Empty when no run parses.
std::optional<UnitReading> read_unit_after(std::span<const QuestionToken> tokens, size_t p) {
    std::string buffer;
    std::optional<UnitReading> best;
    for (size_t i = 1; i <= 7; ++i) {
        if (p + i >= tokens.size()) break;
        const QuestionToken& t = tokens[p + i];
        // A unit of several tokens is written without spaces; its first token
        // may follow one.
        if (i >= 2 && t.after_space) break;
        if (t.kind == TokenKind::Group) break;
        if (t.kind == TokenKind::Symbol) {
            static constexpr std::string_view unit_symbols[] = {"/", "^", "*", "(", ")", "\u00B0", "%", "-"};
            if (std::find(std::begin(unit_symbols), std::end(unit_symbols), t.text) == std::end(unit_symbols)) break;
            // Only "%" and the degree sign may open a unit; an operator right after the number
            // belongs to an expression, as in "5 - 2".
            if (i == 1 && t.text != "%" && t.text != "\u00B0") break;
        }
        // A number directly after this one is another value, while a later one can be a unit's
        // exponent, as in "m^2".
        if (t.kind == TokenKind::Number && i == 1) break;
        // A word followed by "=" names a value ("p=47 g=5", "m=42"); it is
        // never the unit of the number before it.
        if (t.kind == TokenKind::Word && p + i + 1 < tokens.size() && tokens[p + i + 1].text == "=") break;
        buffer += t.text;
        // A unit never ends in an operator: read on before trying.
        const char last = buffer.back();
        if (last == '(' || last == '*' || last == '-' || last == '/' || last == '^') continue;
        TextResult<Unit> unit = unit_from_text(buffer);
        // A run that fails to parse doesn't end the search, since a longer one may still be a
        // unit; the last success wins.
        if (unit.ok()) best = UnitReading{buffer, i, unit.value()};
    }
    return best;
}

bool unit_mark(const QuestionToken& t) {
    if (t.kind != TokenKind::Symbol || t.text.empty()) return false;
    size_t at = 0;
    const char32_t c = next_utf8_char(t.text, at);
    // The symbol must be exactly one character long; anything left after the first decoded one
    // rules it out.
    if (at != t.text.size()) return false;
    // Unicode classes the percent, per mille and prime marks as punctuation, so the category test
    // below would miss them.
    if (c == '%' || c == 0x2030 || c == 0x2031 || c == 0x00B0 || c == 0x2032 || c == 0x2033 || c == 0x2034) return true;
    if (c < 0x80) return c == '$' || c == '#';
    const int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_CURRENCY_SYMBOL || type == U_OTHER_SYMBOL;
}

namespace {

// Whether a text holds the word "and" or "or", in any case, with no letter
// of any script beside it.
bool holds_joiner(std::string_view text) {
    // Bytes from 0x80 up are parts of UTF-8 characters and count as letters, so an accented letter
    // beside "and" makes it a different word. Digits don't count: "3and4" holds a joiner.
    const auto letter = [](char c) {
        return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || static_cast<unsigned char>(c) >= 0x80;
    };
    for (size_t i = 0; i < text.size();) {
        if (!letter(text[i])) {
            ++i;
            continue;
        }
        const size_t from = i;
        while (i < text.size() && letter(text[i])) ++i;
        // The whole run of letters is compared, so "sand" or "order" is no joiner.
        const std::string word = lower_text(text.substr(from, i - from));
        if (word == "and" || word == "or") return true;
    }
    return false;
}

}  // namespace

// Writes the joiner as a comma: "1, 2 and 3" and "1, 2, and 3" both become "1, 2, 3". The text
// comes back unchanged when the joiner is absent, occurs more than once, or has a separator after
// it and so doesn't stand before the last entry.
std::string and_before_last_entry(const std::string& text, std::string_view joiner) {
    const std::string word = " " + std::string(joiner) + " ";
    const size_t at = text.rfind(word);
    if (at == std::string::npos || text.find(word) != at) return text;
    const std::string_view last = std::string_view(text).substr(at + word.size());
    if (last.find_first_of(",;") != std::string_view::npos) return text;
    // A comma already written before the joiner is cut with it, or the result would hold two in a
    // row.
    const size_t before = at > 0 && text[at - 1] == ',' ? at - 1 : at;
    return text.substr(0, before) + ", " + std::string(last);
}

BracketValue question_list(std::string_view text, std::string_view name) {
    // The grammar reads a joiner before the last entry as a separator. A
    // question's list says "or" where it means a choice, and the slot that
    // reads the documented joiner writes it as the separator first: a
    // joiner left in the text makes no list here.
    if (holds_joiner(text))
        return {json::Value(), std::string(name) + ": " + quoted_for_message(trim_white_space(text)) +
                                   " joins its entries with a word; write them with ',' between them"};
    return read_bracket_value(text, name, ListReading::Strict);
}

std::optional<json::Value> list_numbers(std::string_view text) {
    BracketValue list = question_list(text, "list");
    if (!list.read()) return std::nullopt;
    return std::move(list.value);
}

// The group is written back as typed text, so a bracketed token obeys the same list rules as a
// plain string.
std::optional<json::Value> group_numbers(const QuestionToken& group) {
    return list_numbers(tokens_as_typed(std::span(&group, 1), {0, 1}));
}

namespace {

// The sign and digits of a whole number written out ("-123", "+45", "21st"
// gives "21"), in the form a JSON number takes; empty for anything else.
std::string written_whole_number(std::string_view text) {
    size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const size_t first = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    const std::string_view rest = text.substr(i);
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // After the digits only nothing or two ASCII letters may follow, so "1.5", "5k" and "1e23"
    // give empty. At least one digit is required, which also makes text[0] below valid.
    if (i == first || !(rest.empty() || (rest.size() == 2 && letter(rest[0]) && letter(rest[1])))) return {};
    std::string digits(text.substr(first, i - first));
    if (text[0] == '-') digits.insert(digits.begin(), '-');
    return digits;
}

}  // namespace

// Reads the digits without passing through a double, so nothing is rounded; none when the text is
// no whole number or exceeds 64 bits.
std::optional<int64_t> exact_integer(std::string_view text) {
    const std::string digits = written_whole_number(text);
    if (digits.empty()) return std::nullopt;
    const bool negative = digits[0] == '-';
    int64_t value = 0;
    // Accumulated as a negative number, whose range holds -2^63.
    for (size_t i = negative ? 1 : 0; i < digits.size(); ++i)
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_sub_overflow(value, digits[i] - '0', &value))
            return std::nullopt;
    // "12" was gathered as -12 and is negated here. "9223372036854775808" fits as a negative but
    // overflows on this step and gives none, while the same digits after a minus sign are
    // accepted.
    if (!negative && __builtin_sub_overflow(int64_t{0}, value, &value)) return std::nullopt;
    return value;
}

// The order of the tests matters: exact digits first, then a lost fraction, and only then the
// double x, which may already be rounded.
InputValue stated_number(double x, std::string_view text, bool integer) {
    if (!integer) return InputValue::floating(x);
    if (const std::optional<int64_t> exact = exact_integer(text)) return InputValue::integer(*exact);
    // "999999999999989.01" reads as a whole double; it keeps its text, so
    // the field refuses it as the form would.
    if (!written_number_is_whole(text)) return InputValue::floating_as_written(x, std::string(text));
    // Serves whole numbers not written as plain digits, such as "1e6". The limit lies just under
    // 2^53, beyond which a double no longer holds every whole number.
    if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) <= 9e15)
        return InputValue::integer(static_cast<int64_t>(x));
    // Reached by written whole numbers too large for 64 bits: the double is approximate, so the
    // digits go along with it.
    if (std::string digits = written_whole_number(text); !digits.empty())
        return InputValue::floating_as_written(x, std::move(digits));
    // A refusal shows the number as typed ("1e23"), never its double's
    // digits (rule F).
    if (is_decimal_text(text)) return InputValue::floating_as_written(x, std::string(text));
    return InputValue::floating(x);
}

// Follows the first entry only: [[1, 2], [3]] has depth 2, [] has 1, a bare number 0, and [1, [2]]
// has 1.
size_t list_depth(const json::Value& v) {
    size_t depth = 0;
    const json::Value* at = &v;
    while (at->is_array()) {
        ++depth;
        if (at->size() == 0) break;
        at = &at->as_array()[0];
    }
    return depth;
}

std::optional<double> finite_json_number(const json::Value& v) {
    if (!v.is_number()) return std::nullopt;
    const double x = v.as_double();
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

// Arrays must match in length and order, entry by entry. Anything other than arrays or finite
// numbers is never close, so two equal strings give false.
bool values_close(const json::Value& a, const json::Value& b) {
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!values_close(a.as_array()[i], b.as_array()[i])) return false;
        return true;
    }
    const std::optional<double> x = finite_json_number(a), y = finite_json_number(b);
    return x && y && numbers_within(*x, *y, kCloseTolerance);
}

bool same_dimensions(const Dims& a, const Dims& b) { return a == b; }

// Expects a zero exponent to be stored as 0/1; zero over another denominator would count as a
// dimension.
bool is_dimensionless(const Dims& a) {
    return std::all_of(a.begin(), a.end(), [](const DimExponent& e) { return e.num == 0 && e.den == 1; });
}

json::Value input_value_json(const InputValue& v) {
    switch (v.kind()) {
    case InputValue::Kind::Null: return json::Value::null();
    case InputValue::Kind::Bool: return json::Value::boolean(v.as_bool());
    case InputValue::Kind::Array:
    case InputValue::Kind::Object: return v.as_json();
    case InputValue::Kind::Text: return json::Value::string(v.as_text());
    case InputValue::Kind::Int: return json::Value::from_int(v.as_int());
    case InputValue::Kind::Float:
        // A whole number beyond 64 bits keeps the digits it was written with.
        if (!v.as_text().empty() && !written_whole_number(v.as_text()).empty())
            return json::Value::number_text(v.as_text());
        // A number whose fraction its double lost keeps its written digits.
        if (!v.as_text().empty() && !written_number_is_whole(v.as_text())) {
            // Text that JSON can't parse as a number falls through to the double.
            const json::Result written = json::parse(v.as_text());
            if (written.ok() && written.value.is_number()) return written.value;
        }
        return json::Value::from_double(v.as_float());
    }
    return json::Value::null();
}

// With si set, only the "si" members count, and a value lacking one agrees with nothing. Otherwise
// the pair of types picks the comparison, and a string is read as a list where the other side
// allows it.
bool values_agree(const json::Value& a, const json::Value& b, bool si) {
    if (si) {
        const json::Value* x = a.find("si");
        const json::Value* y = b.find("si");
        if (x == nullptr || y == nullptr) return false;
        const std::optional<double> p = finite_json_number(*x), q = finite_json_number(*y);
        return p && q && numbers_within(*p, *q, kAgreeTolerance);
    }
    if (a.is_number() && b.is_number()) {
        const std::optional<double> p = finite_json_number(a), q = finite_json_number(b);
        return p && q && numbers_within(*p, *q, kAgreeTolerance);
    }
    if (a.is_string() && b.is_string()) {
        const std::optional<json::Value> p = list_numbers(a.as_string()), q = list_numbers(b.as_string());
        if (p && q) return values_agree(*p, *q, false);
        // Strings that aren't both lists are compared as questions, token by token, so numbers in
        // them still match by value.
        const std::vector<QuestionToken> s = tokenize_question(a.as_string());
        const std::vector<QuestionToken> t = tokenize_question(b.as_string());
        // The sizes are checked here because tokens_differ stops at the end of the shorter
        // sequence.
        return s.size() == t.size() && !tokens_differ(s, t, 0);
    }
    if (a.is_string() && b.is_array()) {
        const std::optional<json::Value> p = list_numbers(a.as_string());
        return p && values_agree(*p, b, false);
    }
    if (a.is_array() && b.is_string()) {
        const std::optional<json::Value> q = list_numbers(b.as_string());
        return q && values_agree(a, *q, false);
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!values_agree(a.as_array()[i], b.as_array()[i], false)) return false;
        return true;
    }
    // What remains is booleans, nulls, objects and mixed types; a number against a string fails on
    // its kind.
    return same_json_value(a, b);
}

// Exact equality with no tolerance: numbers are compared by their text, so large ones that share a
// double can still be told apart.
bool same_json_value(const json::Value& a, const json::Value& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case json::Kind::Null: return true;
    case json::Kind::Bool: return a.as_bool() == b.as_bool();
    case json::Kind::Number: return a.number_text() == b.number_text();
    case json::Kind::String: return a.as_string() == b.as_string();
    case json::Kind::Array:
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!same_json_value(a.as_array()[i], b.as_array()[i])) return false;
        return true;
    case json::Kind::Object:
        // With equal sizes, looking up each member of one object in the other is enough, and
        // member order doesn't matter.
        if (a.size() != b.size()) return false;
        for (const json::Member& m : a.as_object()) {
            const json::Value* other = b.find(m.first);
            if (other == nullptr || !same_json_value(m.second, *other)) return false;
        }
        return true;
    }
    return false;
}

// Compares from start over the common length only; extra tokens on either side are not reported as
// a difference. Two numbers match by value within tolerance, other pairs by exact text.
bool tokens_differ(std::span<const QuestionToken> a, std::span<const QuestionToken> b, size_t start) {
    for (size_t i = start; i < a.size() && i < b.size(); ++i) {
        if (a[i].kind == TokenKind::Number && b[i].kind == TokenKind::Number) {
            if (!numbers_within(a[i].value, b[i].value, kCloseTolerance)) return true;
        } else if (a[i].text != b[i].text) {
            return true;
        }
    }
    return false;
}

}  // namespace ze
