#include "solver/coerce.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "base/font_chars.h"
#include "base/numtext.h"
#include "base/typed_chars.h"
#include "base/written_whole.h"
#include "base/utf8.h"
#include "runtime/pyfmt.h"
#include "solver/edge_list.h"
#include "solver/explain.h"
#include "solver/list_text.h"

namespace ze {

// ---------------------------------------------------------------------------
// Unicode text helpers

bool is_white_space_char(char32_t c) {
    // Unicode White_Space only: U+001C..U+001F, which Python's isspace also
    // counts, are not white space here.
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool is_alphabetic_char(char32_t c) {
    if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_letter_or_digit_char(char32_t c) {
    if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9');
    return is_alphabetic_char(c) || u_isdigit(static_cast<UChar32>(c));
}

std::string_view trim_white_space(std::string_view text) { return trim_chars(text, is_white_space_char); }

std::string lower_text(std::string_view text) {
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii || text.size() > INT32_MAX / 4) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return out;
    }
    UErrorCode err = U_ZERO_ERROR;
    UCaseMap* csm = ucasemap_open("", 0, &err);
    if (U_FAILURE(err)) return std::string(text);
    std::string out(text.size() * 3 + 4, '\0');
    err = U_ZERO_ERROR;
    const int32_t n = ucasemap_utf8ToLower(csm, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                           static_cast<int32_t>(text.size()), &err);
    ucasemap_close(csm);
    if (U_FAILURE(err)) return std::string(text);
    out.resize(static_cast<size_t>(n));
    return out;
}

size_t char_count(std::string_view text) {
    // Plain ASCII, most texts, counts one character a byte.
    const size_t at = ascii_prefix_length(text);
    if (at == text.size()) return text.size();
    size_t n = at;
    for (size_t i = at; i < text.size();) {
        next_utf8_char(text, i);
        ++n;
    }
    return n;
}

// ---------------------------------------------------------------------------
// Inputs inside messages

namespace {

// Characters a message never shows raw: the C0 and C1 control characters
// and DEL (Cc), format characters (Cf: U+200B, U+200E, U+202E, U+FEFF),
// line and paragraph separators (Zl, Zp), private-use (Co) and unassigned
// code points (Cn). Each would hide, reorder or break the text around it:
// "unknown capability 'bell\ufeff'" must not read as 'bell'. So is every
// other character that draws nothing.
bool is_invisible_char(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    if (c < 0xA0) return false;
    // What the readers pass over as drawing nothing ("\u3164", "\ufe0f").
    if (char_kind(c) == CharKind::Silent) return true;
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED: return true;
        default: return false;
    }
}

// "\u001b", "\u202e"; beyond U+FFFF "\U000e0001".
void append_escape(std::string& out, char32_t c) {
    static const char kHex[] = "0123456789abcdef";
    const int digits = c > 0xFFFF ? 8 : 4;
    out += c > 0xFFFF ? "\\U" : "\\u";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
}

// The byte length of the first kQuotedChars characters, or none when the
// text has no more characters than that.
std::optional<size_t> cut_point(std::string_view text) {
    size_t i = 0;
    for (size_t n = 0; i < text.size(); ++n) {
        if (n == kQuotedChars) return i;
        next_utf8_char(text, i);
    }
    return std::nullopt;
}

}  // namespace

std::string cut_for_message(std::string_view text) {
    const std::optional<size_t> cut = cut_point(text);
    if (!cut) return std::string(text);
    return std::string(text.substr(0, *cut)) + "\u2026";
}

std::string visible_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t c = next_utf8_char(text, i);
        // A character the font lacks would show as a replacement mark.
        if (is_invisible_char(c) || !font_draws_char(c)) append_escape(out, c);
        else out.append(text.substr(start, i - start));
    }
    return out;
}

std::string shown_in_message(std::string_view text) { return visible_controls(cut_for_message(text)); }

namespace {

// The repr's escapes of ASCII controls ("\x01", "\t") rewritten as a name
// shows them ("\u0001", "\u0009"), so a message has one style for both; the
// rest of the repr (quotes, "\\") stays, and the invisible characters beyond
// ASCII are written the same way.
std::string with_unified_escapes(std::string_view quoted) {
    std::string out;
    out.reserve(quoted.size());
    const auto hex_value = [](char h) { return h <= '9' ? h - '0' : h - 'a' + 10; };
    for (size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] != '\\' || i + 1 == quoted.size()) {
            out += quoted[i];
            continue;
        }
        const char e = quoted[i + 1];
        if (e == 'x' && i + 3 < quoted.size()) {
            append_escape(out, static_cast<char32_t>(16 * hex_value(quoted[i + 2]) + hex_value(quoted[i + 3])));
            i += 3;
        } else if (e == 't' || e == 'n' || e == 'r') {
            append_escape(out, e == 't' ? U'\t' : e == 'n' ? U'\n' : U'\r');
            i += 1;
        } else {
            out += quoted[i];
            out += e;
            i += 1;
        }
    }
    return visible_controls(out);
}

}  // namespace

std::string quoted_for_message(std::string_view text) {
    const std::optional<size_t> cut = cut_point(text);
    if (!cut) return with_unified_escapes(quote_text(text));
    std::string quoted = quote_text(text.substr(0, *cut));
    quoted.insert(quoted.size() - 1, "\u2026");
    return with_unified_escapes(quoted);
}

std::string named_char(char32_t c) {
    std::string text;
    append_utf8(text, c);
    return quoted_for_message(text) + " (" + char_name(c) + ")";
}

// The first digit of the texts not written in the script most of their
// digits are written in (ASCII where it is among the most, else the first
// met), or none when all are written in one.
std::optional<OddDigit> odd_digit(std::span<const std::string_view> texts) {
    std::vector<std::pair<char32_t, size_t>> counts;  // by zero, in the order met
    for (const std::string_view t : texts) {
        for (size_t i = 0; i < t.size();) {
            const char32_t c = next_utf8_char(t, i);
            const std::optional<char32_t> zero = digit_zero(c);
            if (!zero) continue;
            auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& z) { return z.first == *zero; });
            if (found == counts.end()) counts.emplace_back(*zero, 1);
            else ++found->second;
        }
    }
    if (counts.size() < 2) return std::nullopt;
    std::pair<char32_t, size_t> most = counts[0];
    for (const auto& z : counts)
        if (z.second > most.second || (z.second == most.second && z.first == U'0')) most = z;
    for (size_t k = 0; k < texts.size(); ++k)
        for (size_t i = 0; i < texts[k].size();) {
            const size_t at = i;
            const char32_t c = next_utf8_char(texts[k], i);
            const std::optional<char32_t> zero = digit_zero(c);
            if (zero && *zero != most.first) return OddDigit{k, at, c, most.first};
        }
    return std::nullopt;
}

// The text with every digit written in the script of `zero`: "\uff11-2" ->
// "1-2".
std::string with_digits_of(std::string_view t, char32_t zero) {
    std::string out;
    for (size_t i = 0; i < t.size();) {
        const size_t start = i;
        const char32_t c = next_utf8_char(t, i);
        const std::optional<char32_t> z = digit_zero(c);
        if (z) append_utf8(out, zero + (c - *z));
        else out.append(t.substr(start, i - start));
    }
    return out;
}

// Why a list refuses a digit of another script: one name written "\uff11"
// and another "1" are two vertices that look alike.
std::string odd_digit_clause(const OddDigit& odd, std::string_view shown, std::string_view whole) {
    return ": its digit " + named_char(odd.digit) + " is of another script than the other digits of " +
           std::string(whole) + "; write all digits in one script, as in " +
           quoted_for_message(with_digits_of(shown, odd.zero));
}

// ---------------------------------------------------------------------------
// Input values

InputValue InputValue::boolean(bool b) {
    InputValue v(Kind::Bool);
    v.flag_ = b;
    return v;
}
InputValue InputValue::text(std::string t) {
    InputValue v(Kind::Text);
    v.text_ = std::move(t);
    return v;
}
InputValue InputValue::integer(int64_t n) {
    InputValue v(Kind::Int);
    v.int_ = n;
    return v;
}
InputValue InputValue::floating(double d) {
    InputValue v(Kind::Float);
    v.float_ = d;
    return v;
}
InputValue InputValue::floating_as_written(double d, std::string written) {
    InputValue v(Kind::Float);
    v.float_ = d;
    v.text_ = std::move(written);
    return v;
}
InputValue InputValue::json_container(json::Value j) {
    InputValue v(j.is_object() ? Kind::Object : Kind::Array);
    v.json_ = std::move(j);
    return v;
}

InputValue InputValue::json_borrowed(const json::Value& j) {
    InputValue v(j.is_string() ? Kind::Text : j.is_object() ? Kind::Object : Kind::Array);
    v.borrowed_ = &j;
    return v;
}

namespace {

// Requests are JSON, so a message names their values with JSON's words.
std::string bool_text(bool b) { return b ? "true" : "false"; }

// A JSON number that is not a 64-bit integer: its double, with the text as
// written kept when the double would echo a different number (an integer
// beyond 64 bits, a number beyond the range of doubles: 1e400 is +inf), or
// would pass for a whole number that the text is not
// (5.00000000000000000001 is 5.0).
InputValue number_input(const json::Value& v) {
    const double d = v.as_double();
    if (v.is_integer_text() || !std::isfinite(d)) return InputValue::floating_as_written(d, v.number_text());
    if (d == std::trunc(d) && !written_number_is_whole(v.number_text()))
        return InputValue::floating_as_written(d, v.number_text());
    return InputValue::floating(d);
}

}  // namespace

InputValue input_value_from_json(const json::Value& v) {
    switch (v.kind()) {
        case json::Kind::Null: return InputValue::null();
        case json::Kind::Bool: return InputValue::boolean(v.as_bool());
        case json::Kind::Number:
            if (const std::optional<int64_t> n = v.as_int64()) return InputValue::integer(*n);
            return number_input(v);
        case json::Kind::String: return InputValue::text(v.as_string());
        case json::Kind::Array:
        case json::Kind::Object: return InputValue::json_container(v);
    }
    return InputValue::null();
}

InputValue input_value_borrowing_json(const json::Value& v) {
    if (v.is_array() || v.is_object() || v.is_string()) return InputValue::json_borrowed(v);
    return input_value_from_json(v);
}

std::optional<std::vector<InputValue>> json_to_input_list(const InputValue& v) {
    std::vector<InputValue> out;
    if (v.kind() == InputValue::Kind::Array) {
        const json::Array& items = v.as_json().as_array();
        out.reserve(items.size());
        // The items stay inside v's document, which outlives the list.
        for (const json::Value& item : items) out.push_back(input_value_borrowing_json(item));
        return out;
    }
    if (v.kind() == InputValue::Kind::Object) {
        out.reserve(v.as_json().size());
        for (const json::Member& m : v.as_json().as_object()) out.push_back(InputValue::text(m.first));
        return out;
    }
    return std::nullopt;
}

std::string input_value_text(const json::Value& v) {
    switch (v.kind()) {
        case json::Kind::Null: return "null";
        case json::Kind::Bool: return bool_text(v.as_bool());
        case json::Kind::Number:
            if (const std::optional<int64_t> n = v.as_int64()) return std::to_string(*n);
            return input_value_repr(number_input(v));
        case json::Kind::String: return quote_text(v.as_string());
        case json::Kind::Array: {
            std::string out = "[";
            bool first = true;
            for (const json::Value& item : v.as_array()) {
                if (!first) out += ", ";
                first = false;
                out += input_value_text(item);
            }
            return out + "]";
        }
        case json::Kind::Object: {
            std::string out = "{";
            bool first = true;
            for (const json::Member& m : v.as_object()) {
                if (!first) out += ", ";
                first = false;
                out += quote_text(m.first) + ": " + input_value_text(m.second);
            }
            return out + "}";
        }
    }
    return "null";
}

std::string input_value_repr(const InputValue& v) {
    switch (v.kind()) {
        case InputValue::Kind::Null: return "null";
        case InputValue::Kind::Bool: return bool_text(v.as_bool());
        case InputValue::Kind::Text: return quoted_for_message(v.as_text());
        case InputValue::Kind::Int: return std::to_string(v.as_int());
        case InputValue::Kind::Float:
            // A number kept as written echoes its digits, not its double's.
            if (!v.as_text().empty()) return cut_for_message(v.as_text());
            return float_repr(v.as_float());
        case InputValue::Kind::Array:
        case InputValue::Kind::Object: return cut_for_message(input_value_text(v.as_json()));
    }
    return "null";
}

std::string input_value_str(const InputValue& v) {
    return v.kind() == InputValue::Kind::Text ? v.as_text() : input_value_repr(v);
}

std::string edge_item_text(const std::vector<InputValue>& item) {
    std::string out = "[";
    for (size_t i = 0; i < item.size(); ++i) {
        if (i) out += ", ";
        out += input_value_repr(item[i]);
        if (out.size() > 4 * kQuotedChars) break;  // cut below in any case
    }
    const std::optional<size_t> cut = cut_point(out);
    return cut ? out.substr(0, *cut) + "\u2026" : out + "]";
}

namespace {

// The text with its minus signs as '-': U+2212 anywhere, and a dash written
// for a minus ("\u20135", "\uff0d5") where a sign stands, before the number.
std::string replace_minus_sign(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const std::string_view lead = trim_white_space(text);
    const size_t sign_at = static_cast<size_t>(lead.data() - text.data());
    const size_t sign = sign_prefix_length(lead);
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == sign_at && sign > 1) {
            out += '-';
            i += sign - 1;
            continue;
        }
        if (text.substr(i, 3) == "\u2212") {
            out += '-';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Commas in a number text are read only as thousands separators of its
// integer part: "1,234,567" and "-1,000.5" pass, "1,2", "12,34" and
// "1,000,0" do not. (Removing every comma would read "1,2" as 12.)
bool commas_are_thousands(std::string_view text) {
    std::string_view t = trim_white_space(text);
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    const size_t end = t.find_first_of(".eE");
    const std::string_view whole = t.substr(0, end);
    if (end != std::string_view::npos && t.substr(end).find(',') != std::string_view::npos) return false;
    size_t group = 0;
    bool first_group = true;
    for (char c : whole) {
        if (c == ',') {
            if (first_group ? (group < 1 || group > 3) : group != 3) return false;
            first_group = false;
            group = 0;
        } else if (ascii_digit(c)) {
            ++group;
        } else {
            return false;
        }
    }
    return first_group ? group >= 1 : group == 3;
}

std::string without_commas(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ',') out += c;
    return out;
}

// The number a text reads as: "1,234.5", "−2", "1e400" (an infinity); none
// for a text that is no number.
std::optional<double> number_of_text(std::string_view text) {
    const std::string t = replace_minus_sign(text);
    const bool has_comma = t.find(',') != std::string::npos;
    return has_comma && !commas_are_thousands(t) ? std::nullopt : parse_float_text(without_commas(t));
}

}  // namespace

namespace {

// Why a text that reads as a number once its Refused characters are dropped
// is none: ": it holds \u0000, a control character" for "1\u00000". Empty
// for a text that is no number in any case ("x\u202e").
std::string refused_char_clause(std::string_view text) {
    const std::optional<char32_t> bad = first_refused_char(text);
    if (!bad) return {};
    std::string rest;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const CharKind kind = char_kind(next_utf8_char(text, i));
        if (kind != CharKind::Refused && kind != CharKind::Silent) rest.append(text.substr(start, i - start));
    }
    return number_of_text(rest) ? ": it holds " + refused_char_text(*bad) : std::string();
}

}  // namespace

TextResult<double> input_to_number(const InputValue& v, std::string_view name) {
    const std::string who(name);
    double d = 0.0;
    switch (v.kind()) {
        case InputValue::Kind::Int: d = static_cast<double>(v.as_int()); break;
        case InputValue::Kind::Float: d = v.as_float(); break;
        case InputValue::Kind::Text: {
            // A character that draws nothing is passed over; a control or a
            // direction control refuses the number.
            if (first_refused_char(v.as_text()))
                return text_error(who + ": " + input_value_repr(v) + " is not a number" +
                                  refused_char_clause(v.as_text()));
            const std::optional<double> parsed = has_silent_chars(v.as_text())
                                                     ? number_of_text(without_silent_chars(v.as_text()))
                                                     : number_of_text(v.as_text());
            if (!parsed) return text_error(who + ": " + input_value_repr(v) + " is not a number");
            d = *parsed;
            break;
        }
        case InputValue::Kind::Bool: return text_error(who + ": expected a number, got " + bool_text(v.as_bool()));
        default: return text_error(who + ": " + input_value_repr(v) + " is not a number");
    }
    if (!std::isfinite(d)) {
        // A number written with digits beyond the range of doubles (1e400)
        // is too large, not "not a number"; "inf" and "nan" are words.
        const std::string shown = input_value_repr(v);
        if (std::isinf(d) && shown.find_first_of("0123456789") != std::string::npos) {
            const double largest = std::numeric_limits<double>::max();
            return text_error(who + (d > 0 ? ": too large: at most about " + explain_number_text(largest)
                                           : ": too small: at least about " + explain_number_text(-largest)) +
                              ", got " + shown);
        }
        return text_error(who + ": " + shown + " is not a finite number");
    }
    return d;
}

std::vector<std::string> split_list_text(std::string_view text) {
    std::string_view t = trim_white_space(text);
    if (char_count(t) >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
    std::vector<std::string> pieces;
    std::string current;
    for (size_t i = 0; i < t.size();) {
        const size_t start = i;
        const char32_t c = next_utf8_char(t, i);
        if (c == ',' || c == ';' || is_white_space_char(c)) {
            if (!current.empty()) pieces.push_back(std::move(current));
            current.clear();
        } else {
            current.append(t.substr(start, i - start));
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

size_t list_piece_count(std::string_view text) {
    std::string_view t = trim_white_space(text);
    // The outer brackets are dropped as split_list_text drops them ('[' and
    // ']' at the two ends are two characters).
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
    size_t count = 0;
    bool inside = false;  // within a piece
    for (size_t i = 0; i < t.size();) {
        const char32_t c = next_utf8_char(t, i);
        const bool cut = c == ',' || c == ';' || is_white_space_char(c);
        count += !cut && !inside ? 1 : 0;
        inside = !cut;
    }
    return count;
}

std::vector<std::string> split_bracket_rows(std::string_view text) {
    std::vector<std::string> rows;
    std::string current;
    auto skip_blanks = [&](size_t k) {
        while (k < text.size()) {
            size_t next = k;
            if (!is_white_space_char(next_utf8_char(text, next))) break;
            k = next;
        }
        return k;
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ']') {
            size_t k = skip_blanks(i + 1);
            if (k < text.size() && text[k] == ',') k = skip_blanks(k + 1);
            if (k < text.size() && text[k] == '[') {
                rows.push_back(std::move(current));
                current.clear();
                i = k + 1;
                continue;
            }
        }
        const size_t start = i;
        next_utf8_char(text, i);
        current.append(text.substr(start, i - start));
    }
    rows.push_back(std::move(current));
    std::vector<std::string> kept;
    for (std::string& r : rows)
        if (!trim_white_space(r).empty()) kept.push_back(std::move(r));
    return kept;
}

std::string who_prefix(const InputSpec& spec) { return input_name(spec) + ": "; }

namespace {

// "1 entry", "2 entries"; a text counts characters and an edge list edges.
std::string counted(const InputSpec& spec, uint64_t n) {
    const bool one = n == 1;
    std::string noun;
    if (spec.type == "text") noun = one ? "character" : "characters";
    else if (spec.type == "edges") noun = one ? "edge" : "edges";
    else noun = one ? "entry" : "entries";
    return std::to_string(n) + " " + noun;
}

}  // namespace

std::string count_message(const InputSpec& spec, size_t count) {
    if (spec.min_length && count < *spec.min_length)
        return who_prefix(spec) + "needs at least " + counted(spec, *spec.min_length) + ", got " +
               std::to_string(count);
    if (spec.max_length && count > *spec.max_length)
        return who_prefix(spec) + "allows at most " + counted(spec, *spec.max_length) + ", got " +
               std::to_string(count);
    return {};
}

namespace {

std::string written_exactly(const InputSpec& spec, const InputValue& v) {
    return who_prefix(spec) + "expected a whole number written exactly, got " + input_value_repr(v);
}

// Whether a number is whole as it is written: a text, or a JSON number kept
// with its text, whose fraction part is not all zeros is not, even when its
// double is ("999999999999989.01" reads as 999999999999989.0).
bool written_whole(const InputValue& v) {
    if (v.kind() == InputValue::Kind::Text) return written_number_is_whole(replace_minus_sign(v.as_text()));
    if (v.kind() == InputValue::Kind::Float) return written_number_is_whole(v.as_text());
    return true;
}

// A whole number beyond the 64-bit range, or beyond the exact range of a
// double, gets the bound it breaks: the input's own bound when it has one,
// else the 64-bit range. `shown` is the number's digits.
std::string beyond_range(const InputSpec& spec, bool negative, std::string_view shown) {
    const std::string got = ", got " + cut_for_message(shown);
    if (negative && spec.min) return who_prefix(spec) + "must be at least " + spec.min->text + got;
    if (!negative && spec.max) return who_prefix(spec) + "must be at most " + spec.max->text + got;
    if (negative) return who_prefix(spec) + "too small (at least -9223372036854775808)";
    return who_prefix(spec) + "too large (at most 9223372036854775807)";
}

// The digits of a whole double: 1e20 -> "100000000000000000000".
std::string whole_number_text(double x) {
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, "%.0f", x);
    return n > 0 && static_cast<size_t>(n) < sizeof buf ? std::string(buf, static_cast<size_t>(n)) : float_repr(x);
}

// A text that is only an optional ASCII sign and at most 18 digits, read
// into `n`: the common input, read as the general path below reads it
// (nothing to trim, no separators, no overflow) without copying the text.
bool plain_small_integer(std::string_view t, int64_t& n) {
    const size_t first = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    if (t.size() <= first || t.size() - first > 18) return false;
    int64_t value = 0;
    for (size_t k = first; k < t.size(); ++k) {
        if (!ascii_digit(t[k])) return false;
        value = value * 10 + (t[k] - '0');
    }
    n = t[0] == '-' ? -value : value;
    return true;
}

CoerceAnswer coerce_integer(const InputSpec& spec, const InputValue& v);

// A number field reads a number as a list entry reads it: a sign set apart
// by blanks ("- 5") and digit groups of three marked by blanks, apostrophes
// or dots ("1 000 003", "1'000", "1.000.000"); a text of digits with any
// other blanks is refused with what to write. None for a text without
// those marks, which the reading below takes as it is.
std::optional<CoerceAnswer> integer_as_entry(const InputSpec& spec, std::string_view text) {
    const std::string_view t = trim_white_space(text);
    bool marked = false, digit = false, numeric = true;
    size_t dots = 0;
    for (size_t i = 0; i < t.size();) {
        const char32_t c = next_utf8_char(t, i);
        marked = marked || is_white_space_char(c) || c == '\'' || c == 0x2019;
        dots += c == '.' ? 1 : 0;
        digit = digit || (c >= '0' && c <= '9');
        numeric = numeric && ((c >= '0' && c <= '9') || is_white_space_char(c) || c == '\'' || c == 0x2019 ||
                              c == '.' || c == ',' || c == '+' || is_minus_sign_char(c));
    }
    if (!digit || (!marked && dots < 2)) return std::nullopt;
    std::string read, clause;
    if (number_as_entry(t, "number", read, clause)) {
        if (read == t) return std::nullopt;
        return coerce_integer(spec, InputValue::text(std::move(read)));
    }
    if (!numeric) return std::nullopt;
    return CoerceAnswer::refuse(who_prefix(spec) + "cannot read " + quoted_for_message(t) + ": " + clause);
}

CoerceAnswer coerce_integer(const InputSpec& spec, const InputValue& v) {
    if (v.kind() == InputValue::Kind::Text) {
        // "1\u20630" is 10; "1\u00000" is refused with its character named.
        if (first_refused_char(v.as_text()))
            return CoerceAnswer::refuse(who_prefix(spec) + input_value_repr(v) + " is not a number" +
                                        refused_char_clause(v.as_text()));
        if (has_silent_chars(v.as_text()))
            return coerce_integer(spec, InputValue::text(without_silent_chars(v.as_text())));
        if (std::optional<CoerceAnswer> a = integer_as_entry(spec, v.as_text())) return std::move(*a);
    }
    int64_t n = 0;
    bool have = false;
    if (v.kind() == InputValue::Kind::Bool)
        return CoerceAnswer::refuse(who_prefix(spec) + "expected a whole number, got " + bool_text(v.as_bool()));
    if (v.kind() == InputValue::Kind::Int) {
        n = v.as_int();
        have = true;
    } else if (v.kind() == InputValue::Kind::Text && plain_small_integer(v.as_text(), n)) {
        have = true;
    } else if (v.kind() == InputValue::Kind::Text) {
        const std::string t = replace_minus_sign(trim_white_space(v.as_text()));
        size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
        bool looks = i < t.size() && ascii_digit(t[i]);
        for (size_t k = i; looks && k < t.size(); ++k) looks = ascii_digit(t[k]) || t[k] == ',' || t[k] == '_';
        const bool has_comma = t.find(',') != std::string::npos;
        if (has_comma) {
            // Commas as thousands separators only ("1,234" but never "1,2"); a
            // text that reads as a number once they are dropped is refused as
            // not written exactly.
            const bool grouped = t.find('_') == std::string::npos && commas_are_thousands(t);
            if (!grouped && (looks || parse_float_text(without_commas(t))))
                return CoerceAnswer::refuse(written_exactly(spec, v));
        }
        if (looks) {
            std::string digits;
            for (char c : t)
                if (c != ',' && c != '_') digits += c;
            int64_t value = 0;
            bool overflow = false;
            const bool negative = digits[0] == '-';
            for (size_t k = (digits[0] == '+' || digits[0] == '-') ? 1 : 0; k < digits.size() && !overflow; ++k)
                overflow = __builtin_mul_overflow(value, 10, &value) ||
                           __builtin_sub_overflow(value, digits[k] - '0', &value);
            if (!overflow && !negative) overflow = __builtin_sub_overflow(int64_t{0}, value, &value);
            if (overflow) {
                const bool has_sign = digits[0] == '+' || digits[0] == '-';
                const size_t lead = digits.find_first_not_of('0', has_sign ? 1 : 0);
                const std::string shown = (negative ? "-" : "") + digits.substr(lead);
                return CoerceAnswer::refuse(beyond_range(spec, negative, shown));
            }
            n = value;
            have = true;
        }
    }
    if (!have && v.kind() == InputValue::Kind::Float && std::isinf(v.as_float()))
        return CoerceAnswer::refuse(beyond_range(spec, v.as_float() < 0, v.as_text()));
    if (!have && v.kind() == InputValue::Kind::Text) {
        // A text written beyond the range of doubles ("1e400") breaks the
        // input's bound too, as the same JSON number does.
        const std::string_view t = trim_white_space(v.as_text());
        const std::optional<double> x = number_of_text(t);
        if (x && std::isinf(*x) && t.find_first_of("0123456789") != std::string_view::npos)
            return CoerceAnswer::refuse(beyond_range(spec, *x < 0, t));
    }
    if (!have) {
        const TextResult<double> d = input_to_number(v, input_name(spec));
        if (!d.ok()) return CoerceAnswer::refuse(d.error());
        const double x = d.value();
        if (x != std::trunc(x) || !written_whole(v)) return CoerceAnswer::refuse(written_exactly(spec, v));
        if (std::fabs(x) > 9007199254740992.0) {
            // Beyond the input's bound, or beyond 64 bits, the bound is what
            // matters; within them a double this large is not exact.
            const bool negative = x < 0;
            const bool breaks_bound = negative ? (spec.min && x < spec.min->value) : (spec.max && x > spec.max->value);
            // A JSON integer echoes its digits as written, not its double's.
            const bool as_written = v.kind() == InputValue::Kind::Float && !v.as_text().empty();
            if (breaks_bound || std::fabs(x) >= 9223372036854775808.0)
                return CoerceAnswer::refuse(
                    beyond_range(spec, negative, as_written ? v.as_text() : whole_number_text(x)));
            return CoerceAnswer::refuse(written_exactly(spec, v));
        }
        n = static_cast<int64_t>(x);
    }
    // The value is shown with all its digits: six significant digits would
    // turn 1000000000000001 into 1e+15, which reads as within a bound of 10^15.
    const double nd = static_cast<double>(n);
    if (spec.min && nd < spec.min->value)
        return CoerceAnswer::refuse(who_prefix(spec) + "must be at least " + spec.min->text + ", got " +
                                    std::to_string(n));
    if (spec.max && nd > spec.max->value)
        return CoerceAnswer::refuse(who_prefix(spec) + "must be at most " + spec.max->text + ", got " +
                                    std::to_string(n));
    return CoerceAnswer::of(CoercedInput::from_integer(n));
}

CoerceAnswer coerce_text(const InputSpec& spec, const InputValue& v) {
    if (v.kind() != InputValue::Kind::Text)
        return CoerceAnswer::refuse(who_prefix(spec) + "expected text, got " + input_value_repr(v));
    // A text is read as it is shown: what draws nothing is dropped, and a
    // name typed with a combining accent is the name typed with the accented
    // letter ("e\u0301" is "\u00e9"), as vertex names are compared. Control
    // characters stay: a message to encipher may hold them.
    const std::string text = name_as_compared(v.as_text());
    const std::string m = count_message(spec, char_count(text));
    if (!m.empty()) return CoerceAnswer::refuse(m);
    return CoerceAnswer::of(CoercedInput::from_text(text));
}

// lower_text(choice) == lowered, without making the lowered choice when the
// choice is plain ASCII (as the model's choices are).
bool choice_matches(std::string_view choice, std::string_view lowered) {
    bool ascii = true;
    for (const char c : choice) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii) return lower_text(choice) == lowered;
    if (choice.size() != lowered.size()) return false;
    for (size_t i = 0; i < choice.size(); ++i) {
        const char c = choice[i] >= 'A' && choice[i] <= 'Z' ? static_cast<char>(choice[i] + 32) : choice[i];
        if (c != lowered[i]) return false;
    }
    return true;
}

CoerceAnswer coerce_choice(const InputSpec& spec, const InputValue& v) {
    const std::string s = lower_text(trim_white_space(input_value_str(v)));
    for (const std::string& c : spec.choices)
        if (choice_matches(c, s)) return CoerceAnswer::of(CoercedInput::from_text(c));
    std::string joined;
    for (size_t i = 0; i < spec.choices.size(); ++i) joined += (i ? ", " : "") + spec.choices[i];
    return CoerceAnswer::refuse(who_prefix(spec) + "one of " + joined + "; got " + input_value_repr(v));
}

CoerceAnswer coerce_boolean(const InputSpec& spec, const InputValue& v) {
    if (v.kind() == InputValue::Kind::Bool) return CoerceAnswer::of(CoercedInput::from_bool(v.as_bool()));
    const std::string s = lower_text(trim_white_space(input_value_str(v)));
    if (s == "1" || s == "true" || s == "yes") return CoerceAnswer::of(CoercedInput::from_bool(true));
    if (s == "0" || s == "false" || s == "no") return CoerceAnswer::of(CoercedInput::from_bool(false));
    return CoerceAnswer::refuse(who_prefix(spec) + "expected true or false, got " + input_value_repr(v));
}

std::vector<InputValue> texts_of(const std::vector<std::string>& pieces) {
    std::vector<InputValue> out;
    out.reserve(pieces.size());
    for (const std::string& p : pieces) out.push_back(InputValue::text(p));
    return out;
}

}  // namespace

// A Text element is its characters ("12" -> "1", "2"); any other element
// its list (an array its elements, an object its keys).
std::optional<std::vector<InputValue>> element_items(const InputValue& e) {
    if (e.kind() != InputValue::Kind::Text) return json_to_input_list(e);
    std::vector<InputValue> out;
    const std::string& t = e.as_text();
    for (size_t i = 0; i < t.size();) {
        const size_t start = i;
        next_utf8_char(t, i);
        out.push_back(InputValue::text(t.substr(start, i - start)));
    }
    return out;
}

namespace {

// A whole list entry of ASCII digits with an optional '-', up to 15 digits
// (exact in a double), read without the general number reading: the
// common entry, read as that reading reads it ("-0" is -0.0).
std::optional<double> plain_entry_number(std::string_view e) {
    const bool negative = !e.empty() && e[0] == '-';
    const size_t first = negative ? 1 : 0;
    if (e.size() <= first || e.size() - first > 15) return std::nullopt;
    int64_t n = 0;
    for (size_t k = first; k < e.size(); ++k) {
        if (e[k] < '0' || e[k] > '9') return std::nullopt;
        n = n * 10 + (e[k] - '0');
    }
    const double d = static_cast<double>(n);
    return negative ? -d : d;
}

// One entry of a list of numbers appended to `out`; the refusal, or ""
// when it is read. An entry whose double is whole though its written
// fraction is not would pass a list of whole numbers as another number:
// refused here, while an entry such as 2.5 is left to the procedure's own
// check.
std::string append_entry(const InputSpec& spec, const InputValue& e, std::vector<double>& out) {
    const TextResult<double> d = input_to_number(e, input_name(spec));
    if (!d.ok()) return d.error();
    if (d.value() == std::trunc(d.value()) && !written_whole(e)) return written_exactly(spec, e);
    out.push_back(d.value());
    return "";
}

// The list read, or refused by its count.
CoerceAnswer counted_vector(const InputSpec& spec, std::vector<double> out) {
    const std::string m = count_message(spec, out.size());
    if (!m.empty()) return CoerceAnswer::refuse(m);
    return CoerceAnswer::of(CoercedInput::from_vector(std::move(out)));
}

CoerceAnswer coerce_vector(const InputSpec& spec, const InputValue& v) {
    if (v.kind() == InputValue::Kind::Text) {
        // What draws nothing is a blank beside a separator and passed over
        // inside an entry (the list grammar's rule); a control character
        // refuses the entry that holds it, as the entry is read.
        // A text is counted before it is split, as a JSON list is: a pasted
        // flood of millions of entries costs one pass, and a bad entry
        // further on does not decide the message.
        if (spec.max_length) {
            const size_t count = list_text_count(v.as_text());
            if (count > *spec.max_length) return CoerceAnswer::refuse(count_message(spec, count));
        }
        // An entry is never empty: a separator at either end of the list,
        // doubled or with only blanks before the next is refused, naming it.
        if (std::string empty = empty_list_entry(v.as_text(), input_name(spec)); !empty.empty())
            return CoerceAnswer::refuse(empty);
        // Every list text is cut into entries by the one list grammar.
        ListText list = read_list_text(v.as_text(), input_name(spec));
        if (!list.refusal.empty()) return CoerceAnswer::refuse(list.refusal);
        std::vector<double> out;
        out.reserve(list.entries.size());
        for (std::string& entry : list.entries) {
            if (const std::optional<double> d = plain_entry_number(entry)) {
                out.push_back(*d);
                continue;
            }
            const std::string refusal = append_entry(spec, InputValue::text(std::move(entry)), out);
            if (!refusal.empty()) return CoerceAnswer::refuse(refusal);
        }
        return counted_vector(spec, std::move(out));
    }
    // A list longer than the input allows is refused by its count before
    // any entry is read: ten million entries cost no more than twenty.
    const bool listed = v.kind() == InputValue::Kind::Array || v.kind() == InputValue::Kind::Object;
    if (listed && spec.max_length && v.as_json().size() > *spec.max_length)
        return CoerceAnswer::refuse(count_message(spec, v.as_json().size()));
    std::optional<std::vector<InputValue>> entries = json_to_input_list(v);
    if (!entries) return CoerceAnswer::wrong_form();
    std::vector<double> out;
    out.reserve(entries->size());
    for (const InputValue& e : *entries) {
        // A text entry is one number, its digit groups read as the list
        // grammar reads an entry's: ["3\u2019479", "1,234"] is 3479 and 1234.
        if (e.kind() == InputValue::Kind::Text) {
            std::string read, clause;
            if (number_as_entry(trim_white_space(e.as_text()), "entry", read, clause) && read != e.as_text()) {
                const std::string refusal = append_entry(spec, InputValue::text(std::move(read)), out);
                if (!refusal.empty()) return CoerceAnswer::refuse(refusal);
                continue;
            }
        }
        const std::string refusal = append_entry(spec, e, out);
        if (!refusal.empty()) return CoerceAnswer::refuse(refusal);
    }
    return counted_vector(spec, std::move(out));
}

CoerceAnswer coerce_matrix(const InputSpec& spec, const InputValue& v) {
    std::vector<std::vector<InputValue>> rows;
    if (v.kind() == InputValue::Kind::Text) {
        std::string_view t = trim_white_space(v.as_text());
        std::vector<std::string> row_texts;
        if (t.starts_with("[[")) {
            while (!t.empty() && (t.front() == '[' || t.front() == ']')) t.remove_prefix(1);
            while (!t.empty() && (t.back() == '[' || t.back() == ']')) t.remove_suffix(1);
            row_texts = split_bracket_rows(t);
        } else {
            size_t start = 0;
            while (start <= t.size()) {
                const size_t semi = t.find(';', start);
                const std::string_view piece = t.substr(start, semi == std::string_view::npos ? t.npos : semi - start);
                if (!trim_white_space(piece).empty()) row_texts.emplace_back(piece);
                if (semi == std::string_view::npos) break;
                start = semi + 1;
            }
        }
        for (const std::string& r : row_texts) rows.push_back(texts_of(split_list_text(r)));
    } else {
        std::optional<std::vector<InputValue>> list = json_to_input_list(v);
        if (!list) return CoerceAnswer::wrong_form();
        for (const InputValue& e : *list) {
            std::optional<std::vector<InputValue>> row = element_items(e);
            if (!row) return CoerceAnswer::wrong_form();
            rows.push_back(std::move(*row));
        }
    }
    CoercedInput::Matrix out;
    for (const std::vector<InputValue>& row : rows) {
        std::vector<double> values;
        for (const InputValue& e : row) {
            const TextResult<double> d = input_to_number(e, input_name(spec));
            if (!d.ok()) return CoerceAnswer::refuse(d.error());
            values.push_back(d.value());
        }
        out.push_back(std::move(values));
    }
    bool rectangular = !out.empty() && !out[0].empty();
    for (const std::vector<double>& row : out) rectangular = rectangular && row.size() == out[0].size();
    if (!rectangular) return CoerceAnswer::refuse(who_prefix(spec) + "expected a rectangular matrix (rows of equal length)");
    return CoerceAnswer::of(CoercedInput::from_matrix(std::move(out)));
}

}  // namespace

CoerceAnswer coerce_input(const InputSpec& spec, const InputValue& value, const CoerceContext& context) {
    const std::string_view t = spec.type;
    if (t == "integer") return coerce_integer(spec, value);
    if (t == "text") return coerce_text(spec, value);
    if (t == "choice") return coerce_choice(spec, value);
    if (t == "boolean") return coerce_boolean(spec, value);
    if (t == "vector") return coerce_vector(spec, value);
    if (t == "matrix") return coerce_matrix(spec, value);
    if (t == "edges") return coerce_edges(spec, value, context.directed_graph);
    return CoerceAnswer::refuse(who_prefix(spec) + "unknown input type " + quote_text(t));
}

}  // namespace ze
