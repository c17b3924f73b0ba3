#include "solver/coerce.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <unordered_set>

#include "base/font_chars.h"
#include "base/numtext.h"
#include "base/written_whole.h"
#include "base/utf8.h"
#include "runtime/pyfmt.h"
#include "runtime/pyre.h"
#include "solver/explain.h"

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
// "unknown capability 'bell\ufeff'" must not read as 'bell'.
bool is_invisible_char(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    if (c < 0xA0) return false;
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

std::string replace_minus_sign(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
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

TextResult<double> input_to_number(const InputValue& v, std::string_view name) {
    const std::string who(name);
    double d = 0.0;
    switch (v.kind()) {
        case InputValue::Kind::Int: d = static_cast<double>(v.as_int()); break;
        case InputValue::Kind::Float: d = v.as_float(); break;
        case InputValue::Kind::Text: {
            const std::optional<double> parsed = number_of_text(v.as_text());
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

namespace {

// The limits of an edge-list text come from the graphs it can describe. A
// graph has at most 400 vertices, so at most 400 * 399 edges (the complete
// directed graph); a longer list cannot be read as a graph, and refusing it
// here keeps a pasted flood from being split and matched piece by piece.
constexpr size_t kMaxGraphVertices = 400;
constexpr size_t kMaxGraphEdges = kMaxGraphVertices * (kMaxGraphVertices - 1);
// The work of reading is bounded by the pieces counted while splitting;
// the text as a whole is limited too, with room for the complete directed
// graph with names of kRoomyNameChars characters each ("name-name, " per
// edge), about 320 million characters: K400 with 7-letter names takes 1.4
// million. The edges read keep about one copy of the text.
constexpr size_t kRoomyNameChars = 1000;
constexpr size_t kMaxEdgeTextChars = kMaxGraphEdges * (2 * kRoomyNameChars + 8);

// The dash form also takes "->" between the names, since directed graphs are
// written u->v; the second name may not begin with ">", so "A->B" can only
// read as A, B and never as A, ">B".
constexpr std::string_view kDashEdge =
    "\\s*([^\\s\\-\u2013]+)\\s*(?:->|[-\u2013])\\s*([^\\s\\-\u2013>][^\\s\\-\u2013]*)"
    "(?:\\s+([-+\u2212]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";
constexpr std::string_view kBlankEdge = "\\s*(\\S+)\\s+(\\S+)(?:\\s+([-+\u2212]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";

std::string who_prefix(const InputSpec& spec) { return input_name(spec) + ": "; }

// "1 entry", "2 entries"; a text counts characters and an edge list edges.
std::string counted(const InputSpec& spec, uint64_t n) {
    const bool one = n == 1;
    std::string noun;
    if (spec.type == "text") noun = one ? "character" : "characters";
    else if (spec.type == "edges") noun = one ? "edge" : "edges";
    else noun = one ? "entry" : "entries";
    return std::to_string(n) + " " + noun;
}

std::string count_message(const InputSpec& spec, size_t count) {
    if (spec.min_length && count < *spec.min_length)
        return who_prefix(spec) + "needs at least " + counted(spec, *spec.min_length) + ", got " +
               std::to_string(count);
    if (spec.max_length && count > *spec.max_length)
        return who_prefix(spec) + "allows at most " + counted(spec, *spec.max_length) + ", got " +
               std::to_string(count);
    return {};
}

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

CoerceAnswer coerce_integer(const InputSpec& spec, const InputValue& v) {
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
    const std::string m = count_message(spec, char_count(v.as_text()));
    if (!m.empty()) return CoerceAnswer::refuse(m);
    return CoerceAnswer::of(CoercedInput::from_text(v.as_text()));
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

// The numbers of a list text written only with ASCII digits, '-' signs,
// ',', ';', ASCII white space and one pair of brackets around it ("84, 36",
// "[1; -2]"), each entry up to 15 digits: exactly what splitting the text
// and reading each entry as a number gives, read in one pass. None for any
// other text, which the general reading takes (and words its refusals).
std::optional<std::vector<double>> plain_number_list(std::string_view t) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
    std::vector<double> out;
    for (size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (c == ',' || c == ';' || blank(c)) {
            ++i;
            continue;
        }
        const bool negative = c == '-';
        size_t k = negative ? i + 1 : i;
        const size_t digits = k;
        // An entry ends at a separator; up to 15 digits are exact in a double,
        // and the digits are added up only while there are at most 15 of them,
        // so a longer run never overflows (it goes to the general reading).
        int64_t n = 0;
        while (k < t.size() && t[k] >= '0' && t[k] <= '9') {
            if (k - digits == 15) return std::nullopt;
            n = n * 10 + (t[k++] - '0');
        }
        if (k == digits) return std::nullopt;
        if (k < t.size() && !(t[k] == ',' || t[k] == ';' || blank(t[k]))) return std::nullopt;
        const double d = static_cast<double>(n);
        out.push_back(negative ? -d : d);  // "-0" reads as -0.0
        i = k;
    }
    return out;
}

CoerceAnswer coerce_vector(const InputSpec& spec, const InputValue& v) {
    if (v.kind() == InputValue::Kind::Text) {
        // A text is counted before it is split, as a JSON list is: a pasted
        // flood of millions of entries costs one pass, and a bad entry
        // further on does not decide the message.
        if (spec.max_length) {
            const size_t count = list_piece_count(v.as_text());
            if (count > *spec.max_length) return CoerceAnswer::refuse(count_message(spec, count));
        }
        if (std::optional<std::vector<double>> plain = plain_number_list(v.as_text())) {
            const std::string m = count_message(spec, plain->size());
            if (!m.empty()) return CoerceAnswer::refuse(m);
            return CoerceAnswer::of(CoercedInput::from_vector(std::move(*plain)));
        }
    }
    std::vector<InputValue> entries;
    if (v.kind() == InputValue::Kind::Text) {
        entries = texts_of(split_list_text(v.as_text()));
    } else {
        // A list longer than the input allows is refused by its count before
        // any entry is read: ten million entries cost no more than twenty.
        const bool listed = v.kind() == InputValue::Kind::Array || v.kind() == InputValue::Kind::Object;
        if (listed && spec.max_length && v.as_json().size() > *spec.max_length)
            return CoerceAnswer::refuse(count_message(spec, v.as_json().size()));
        std::optional<std::vector<InputValue>> list = json_to_input_list(v);
        if (!list) return CoerceAnswer::wrong_form();
        entries = std::move(*list);
    }
    std::vector<double> out;
    out.reserve(entries.size());
    for (const InputValue& e : entries) {
        const TextResult<double> d = input_to_number(e, input_name(spec));
        if (!d.ok()) return CoerceAnswer::refuse(d.error());
        // An entry whose double is whole though its written fraction is not
        // would pass a list of whole numbers as another number: refused here,
        // while an entry such as 2.5 is left to the procedure's own check.
        if (d.value() == std::trunc(d.value()) && !written_whole(e))
            return CoerceAnswer::refuse(written_exactly(spec, e));
        out.push_back(d.value());
    }
    const std::string m = count_message(spec, out.size());
    if (!m.empty()) return CoerceAnswer::refuse(m);
    return CoerceAnswer::of(CoercedInput::from_vector(std::move(out)));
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

// Edges are separated by ",", ";" or a line break of any system (LF, CR,
// CRLF, NEL, U+2028, U+2029): edges given one per line read as they look,
// never as one edge between "1-2" and "2-3".
bool is_edge_separator(char32_t c) {
    return c == ',' || c == ';' || c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}
// The same separators for the pattern module, each with the white space after it.
constexpr std::string_view kEdgeSeparator = "[;,\n\r\u0085\u2028\u2029]\\s*";

// The pieces of an edge-list text that hold more than white space, counted
// as the reader will split them.
size_t edge_piece_count(std::string_view text) {
    size_t count = 0;
    bool filled = false;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_utf8_char(text, i);
        if (is_edge_separator(c)) {
            count += filled ? 1 : 0;
            filled = false;
        } else if (!is_white_space_char(c)) {
            filled = true;
        }
    }
    return count + (filled ? 1 : 0);
}

std::string too_many_edges(const InputSpec& spec, size_t count) {
    return who_prefix(spec) + "a graph has at most " + std::to_string(kMaxGraphVertices) + " vertices, so at most " +
           std::to_string(kMaxGraphEdges) + " edges; got " + std::to_string(count);
}

std::string too_many_vertices(const InputSpec& spec) {
    return who_prefix(spec) + "a graph has at most " + std::to_string(kMaxGraphVertices) +
           " vertices; got more than " + std::to_string(kMaxGraphVertices);
}

// The distinct vertex names of an edge text met so far, as views into text
// that outlives the count. A list naming more vertices than any graph has is
// refused at the first name past the limit, before the rest is read. Names
// are counted as the graph reader will know them: without the white space
// it strips, which also takes U+001C..U+001F.
class VertexNames {
public:
    // False for a new name once kMaxGraphVertices are known.
    bool add(std::string_view name) {
        name = trim_chars(name, [](char32_t c) { return is_white_space_char(c) || (c >= 0x1C && c <= 0x1F); });
        if (names_.size() < kMaxGraphVertices) {
            names_.insert(name);
            return true;
        }
        return names_.contains(name);
    }

private:
    std::unordered_set<std::string_view> names_;
};

// The names and the weight text of one edge, as views into the edge text.
struct EdgeWords {
    std::string_view first, second, weight;  // weight empty when not given
    bool dash = false;                         // read by the dash form
};

// "edges: '1-2 2-3' reads as one edge between '1-2' and '2-3'; separate
// edges with commas": a piece the blank form read, one of whose names is an
// edge of the dash form, is most likely edges with the comma between them
// left out ("A-B C" too: an edge and a name that belongs to the next one).
std::string missing_comma(const InputSpec& spec, std::string_view piece, std::string_view first,
                          std::string_view second) {
    return who_prefix(spec) + quoted_for_message(piece) + " reads as one edge between " +
           quoted_for_message(first) + " and " + quoted_for_message(second) + "; separate edges with commas";
}

// Edge items from an edge-list text; none for a failure of the pattern
// module itself, which the caller treats as the wrong form.
struct EdgeTextItems {
    std::vector<std::vector<InputValue>> items;
    // Instead of items, for a text of plain bytes: the edges without their
    // weights, and the weight texts by edge (in the edges' order).
    CoercedInput::Edges plain_edges;
    std::vector<std::pair<size_t, std::string_view>> plain_weights;
    bool plain = false;
    std::string refusal;
    bool module_failed = false;
};

// The bytes on which the byte reader below reads the patterns exactly as the
// pattern module does: printable ASCII and the ASCII white space \t..\r and
// space, which every reading of \s takes alike (and nothing else there is
// white space). Any other byte sends the text to the pattern module.
bool is_plain_edge_byte(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || (c >= '\t' && c <= '\r'); }
bool is_ascii_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A weight as the patterns take it: [-+]?[0-9.]+([eE][-+]?[0-9]+)?
bool is_weight_word(std::string_view w) {
    size_t i = 0;
    if (i < w.size() && (w[i] == '-' || w[i] == '+')) ++i;
    const size_t body = i;
    while (i < w.size() && ((w[i] >= '0' && w[i] <= '9') || w[i] == '.')) ++i;
    if (i == body) return false;
    if (i == w.size()) return true;
    if (w[i] != 'e' && w[i] != 'E') return false;
    ++i;
    if (i < w.size() && (w[i] == '-' || w[i] == '+')) ++i;
    const size_t digits = i;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
    return i > digits && i == w.size();
}

// One piece, trimmed and not empty, read as the dash form "u-v w" or "u->v w"
// matches it, else as the blank form "u v w"; false when neither does.
// The patterns are anchored at both ends and every name is a longest run, so
// one left-to-right pass finds what the pattern module finds.
bool read_edge_piece(std::string_view p, EdgeWords& out) {
    const auto space_at = [&](size_t i) { return is_ascii_space(static_cast<unsigned char>(p[i])); };
    const auto skip_space = [&](size_t i) {
        while (i < p.size() && space_at(i)) ++i;
        return i;
    };
    // The weight after a name ending at i: none, or white space and one weight
    // word that ends the piece.
    const auto read_weight = [&](size_t i, std::string_view& weight) {
        if (i == p.size()) return true;
        if (!space_at(i)) return false;
        const size_t start = skip_space(i);
        size_t end = start;
        while (end < p.size() && !space_at(end)) ++end;
        if (skip_space(end) != p.size() || !is_weight_word(p.substr(start, end - start))) return false;
        weight = p.substr(start, end - start);
        return true;
    };
    // Dash form.
    size_t i = 0;
    while (i < p.size() && !space_at(i) && p[i] != '-') ++i;
    if (i > 0) {
        EdgeWords e;
        e.first = p.substr(0, i);
        size_t j = skip_space(i);
        if (j < p.size() && p[j] == '-') {
            j += (j + 1 < p.size() && p[j + 1] == '>') ? 2 : 1;
            j = skip_space(j);
            if (j < p.size() && p[j] != '-' && p[j] != '>') {
                size_t k = j;
                while (k < p.size() && !space_at(k) && p[k] != '-') ++k;
                e.second = p.substr(j, k - j);
                if (read_weight(k, e.weight)) {
                    e.dash = true;
                    out = e;
                    return true;
                }
            }
        }
    }
    // Blank form: two or three words, the third a weight.
    EdgeWords e;
    size_t k = 0;
    while (k < p.size() && !space_at(k)) ++k;
    if (k == p.size()) return false;
    e.first = p.substr(0, k);
    const size_t j = skip_space(k);
    k = j;
    while (k < p.size() && !space_at(k)) ++k;
    e.second = p.substr(j, k - j);
    if (!read_weight(k, e.weight)) return false;
    out = e;
    return true;
}

// Whether a name of an edge read by the blank form is itself an edge of the
// dash form ("1-2").
bool name_is_dash_edge(std::string_view name) {
    EdgeWords e;
    return read_edge_piece(name, e) && e.dash;
}

// The forms the hint of an unreadable edge shows: those of the input's own
// meaning when it says how an edge is written (a directed graph as u->v; a
// weight only where the meaning speaks of one), else every form.
const char* edge_forms(const InputSpec& spec) {
    const std::string_view meaning = spec.meaning;
    if (meaning.empty() || meaning.find("weight") != std::string_view::npos) return "'A-B 4' or 'A B 4'";
    return meaning.find("->") != std::string_view::npos ? "'A->B' or 'A B'" : "'A-B' or 'A B'";
}

constexpr std::string_view kEnDash = "\u2013";

// Where a reversed or two-way arrow begins ("<-", "<->", also with an en
// dash), or npos.
size_t reversed_arrow_at(std::string_view piece) {
    for (size_t at = piece.find('<'); at != std::string_view::npos; at = piece.find('<', at + 1)) {
        const std::string_view rest = piece.substr(at + 1);
        if (rest.starts_with('-') || rest.starts_with(kEnDash)) return at;
    }
    return std::string_view::npos;
}

// A name read from "A<-B" or "A< B": refused with the arrows.
bool ends_in_angle(std::string_view name) { return name.ends_with('<'); }

// A name the hint can show as written: no white space, dash or angle.
bool is_simple_name(std::string_view name) {
    if (name.empty() || name.find_first_of("-<>") != std::string_view::npos ||
        name.find(kEnDash) != std::string_view::npos)
        return false;
    for (size_t i = 0; i < name.size();)
        if (is_white_space_char(next_utf8_char(name, i))) return false;
    return true;
}

// The edge of "A<-B" or "A<->B" (blanks around the arrow and a weight after
// it allowed) in the notation of the input's form: "B->A", "A->B, B->A";
// for a graph whose edges are written u-v, "B-A" and "A-B". Empty when the
// piece is not that simple.
std::string arrow_rewritten(const InputSpec& spec, std::string_view piece) {
    const size_t at = reversed_arrow_at(piece);
    if (at == std::string_view::npos) return {};
    const std::string_view left = trim_white_space(piece.substr(0, at));
    std::string_view rest = piece.substr(at + 1);
    rest.remove_prefix(rest.starts_with('-') ? 1 : kEnDash.size());
    const bool two_way = rest.starts_with('>');
    if (two_way) rest.remove_prefix(1);
    rest = trim_white_space(rest);
    // The second name, then the weight if any.
    size_t end = 0;
    while (end < rest.size()) {
        size_t next = end;
        if (is_white_space_char(next_utf8_char(rest, next))) break;
        end = next;
    }
    const std::string_view right = rest.substr(0, end);
    const std::string_view weight = trim_white_space(rest.substr(end));
    if (!is_simple_name(left) || !is_simple_name(right)) return {};
    if (!weight.empty() && !is_weight_word(weight.starts_with("\u2212") ? weight.substr(3) : weight)) return {};
    const std::string_view meaning = spec.meaning;
    const bool undirected = !meaning.empty() && meaning.find("weight") == std::string_view::npos &&
                            meaning.find("->") == std::string_view::npos;
    const std::string tail = weight.empty() ? std::string() : " " + std::string(weight);
    const auto edge = [&](std::string_view u, std::string_view v) {
        return std::string(u) + (undirected ? "-" : "->") + std::string(v) + tail;
    };
    if (!two_way) return edge(right, left);
    return undirected ? edge(left, right) : edge(left, right) + ", " + edge(right, left);
}

// "edges: cannot read the edge 'A<-B'; write 'B->A'": a reversed or two-way
// arrow would read as a name ending in "<", so it is refused with the edge
// written as the form writes it (or the form's general hint).
std::string reversed_arrow(const InputSpec& spec, std::string_view piece) {
    const std::string rewritten = arrow_rewritten(spec, piece);
    return who_prefix(spec) + "cannot read the edge " + quoted_for_message(piece) + "; write " +
           (rewritten.empty() ? std::string(edge_forms(spec)) : quoted_for_message(rewritten));
}

// A mark beyond ASCII that draws a line with no way: a dash of any script
// ("—", "−", "‐", "－", "﹣"), the hyphen bullet, the tilde operator, the
// line pieces of box drawing, and the full-width colon, equals sign and
// tilde.
bool is_wayless_mark(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DASH) || c == 0x2043 || c == 0x223C || c == 0x23AF ||
           c == 0x2500 || c == 0x2501 || c == 0xFF1A || c == 0xFF1D || c == 0xFF5E;
}

// The marks that may stand between two names where the form writes "-" or
// "->": dashes and hyphens of every script ("—", "−", "‐"), arrows ("→",
// "⇒", "⟶", "➔", "←", "↔"), and "=", "~", ":", ">" and "<" as in "A=>B",
// "A~B" or "A:B".
bool is_edge_mark(char32_t c) {
    if (c == '-' || c == '>' || c == '<' || c == '=' || c == '~' || c == ':') return true;
    if (c < 0x80) return false;
    return is_wayless_mark(c) || c == 0xFF1C || c == 0xFF1E || (c >= 0x2190 && c <= 0x21FF) ||
           (c >= 0x27F0 && c <= 0x27FF) || (c >= 0x2794 && c <= 0x27BF) || (c >= 0x2900 && c <= 0x297F) ||
           (c >= 0x2B00 && c <= 0x2B11) || (c >= 0x2B30 && c <= 0x2B4F) || (c >= 0x2B5A && c <= 0x2BB9) || (c >= 0xFFE9 && c <= 0xFFEC) ||
           (c >= 0x1F800 && c <= 0x1F8FF);
}

// The way a run of marks between two names points, when it plainly does:
// "=>", "—" or "~" from the first name to the second, "←" or "<=" back,
// "↔" or "<=>" both ways. Unknown for an arrow that points elsewhere ("↑")
// or some way not named here.
enum class MarkWay { Forward, Back, Both, Unknown };

MarkWay mark_way(std::string_view run) {
    static constexpr char32_t kLeft[] = {'<',    0x2190, 0x219E, 0x21A2, 0x21A4, 0x21BC, 0x21BD, 0x21D0,
                                         0x21DA, 0x21E0, 0x21E6, 0x27F5, 0x27F8, 0x27FB, 0x27FD, 0x2B05,
                                         0x2B30, 0x2B31, 0x2B32, 0x2B38, 0x2B3F, 0x2B40, 0x2B41, 0xFF1C, 0xFFE9};
    static constexpr char32_t kRight[] = {'>',    0x2192, 0x21A0, 0x21A3, 0x21A6, 0x21C0, 0x21C1, 0x21D2,
                                          0x21DB, 0x21E2, 0x21E8, 0x27F6, 0x27F9, 0x27FC, 0x27FE, 0x2B62,
                                          0x27A1, 0x2794, 0x2799, 0x279B, 0x279C, 0x279D, 0x279E, 0x279F,
                                          0x27A0, 0x27A2, 0x27A4, 0x27A5, 0x27A6, 0x27AA, 0x27AB, 0x27AD,
                                          0x27AE, 0x27B2, 0x27BA, 0x27BC, 0x27BE, 0x2B0E, 0xFF1E, 0xFFEB};
    static constexpr char32_t kBoth[] = {0x2194, 0x21AD, 0x21C4, 0x21C6, 0x21CB, 0x21CC, 0x21D4, 0x21FF,
                                         0x27F7, 0x27FA, 0x2B04, 0x2B0C, 0x2B64};
    const auto among = [](char32_t c, auto& set) { return std::find(std::begin(set), std::end(set), c) != std::end(set); };
    bool left = false, right = false, both = false;
    for (size_t i = 0; i < run.size();) {
        const char32_t c = next_utf8_char(run, i);
        if (among(c, kLeft)) left = true;
        else if (among(c, kRight)) right = true;
        else if (among(c, kBoth)) both = true;
        else if (c > 0x7F && !is_wayless_mark(c))
            return MarkWay::Unknown;  // an arrow of another way, or one not listed
    }
    if (both || (left && right)) return MarkWay::Both;
    return left ? MarkWay::Back : MarkWay::Forward;
}

// A name that is two names joined by one run of marks: "A=>B" gives A, "=>", B.
struct MarkedEdge {
    std::string_view u, run, v;
};

std::optional<MarkedEdge> marked_edge(std::string_view name) {
    size_t run_start = name.size(), run_end = name.size();
    for (size_t i = 0; i < name.size();) {
        const size_t at = i;
        const bool mark = is_edge_mark(next_utf8_char(name, i));
        if (mark && run_start == name.size()) run_start = at;
        if (!mark && run_start != name.size()) {
            run_end = at;
            break;
        }
    }
    if (run_start == 0 || run_end == name.size()) return std::nullopt;
    const std::string_view rest = name.substr(run_end);
    for (size_t i = 0; i < rest.size();)
        if (is_edge_mark(next_utf8_char(rest, i))) return std::nullopt;
    return MarkedEdge{name.substr(0, run_start), name.substr(run_start, run_end - run_start), rest};
}

// Whether a name holds a mark the form does not take inside a name: any run
// of marks but a lone "-" or "–" ("A-1", "-C" and "A-B-C" are names), or
// nothing but marks. A name that is a dash edge ("A->B") is not meant here.
bool holds_foreign_mark(std::string_view name) {
    bool other = false;
    size_t i = 0;
    while (i < name.size()) {
        const size_t start = i;
        size_t end = i;
        while (end < name.size()) {
            size_t next = end;
            if (!is_edge_mark(next_utf8_char(name, next))) break;
            end = next;
        }
        if (end > start) {
            const std::string_view run = name.substr(start, end - start);
            if (run != "-" && run != kEnDash) return true;
            i = end;
        } else {
            next_utf8_char(name, i);
            other = true;
        }
    }
    return !other;
}

// The two edges of a piece "A=>B C=>D" in the notation of the input's form
// ("A->B, C->D"; "A-B, C-D" for a graph whose edges are written u-v). Empty
// when a name is not two names and a run of marks that plainly points one way.
std::string run_together_rewritten(const InputSpec& spec, std::string_view first, std::string_view second) {
    const std::string_view meaning = spec.meaning;
    const bool undirected = !meaning.empty() && meaning.find("weight") == std::string_view::npos &&
                            meaning.find("->") == std::string_view::npos;
    std::string out;
    for (const std::string_view name : {first, second}) {
        const std::optional<MarkedEdge> e = marked_edge(name);
        if (!e) return {};
        const MarkWay way = mark_way(e->run);
        if (way == MarkWay::Unknown) return {};
        const auto edge = [&](std::string_view u, std::string_view v) {
            return std::string(u) + (undirected ? "-" : "->") + std::string(v);
        };
        if (!out.empty()) out += ", ";
        if (way == MarkWay::Back) out += edge(e->v, e->u);
        else if (way == MarkWay::Both && !undirected) out += edge(e->u, e->v) + ", " + edge(e->v, e->u);
        else out += edge(e->u, e->v);
    }
    return out;
}

// The first piece read by the blank form whose names are edges run together
// without a comma. Two kinds are refused, in any list:
// - a name that holds a mark the form refuses alone, "A=>B B=>A", "A—B C—D",
//   "A→ B": "edges: cannot read the edge 'A=>B B=>A'; write 'A->B, B->A'",
//   with the edges as the form writes them, or the form's general hint;
// - a name that is an edge of the dash form, "1-2 2-3" or "A-B C": "edges:
//   '1-2 2-3' reads as one edge between '1-2' and '2-3'; separate edges with
//   commas".
// The refusal waits until every piece has been read, so an unreadable piece
// further on is named first, as it always was.
struct RunTogether {
    std::optional<std::string> first;

    void note(const InputSpec& spec, std::string_view piece, std::string_view u, std::string_view v,
              std::string_view weight, bool u_is_edge, bool v_is_edge) {
        if (first) return;
        if ((!u_is_edge && holds_foreign_mark(u)) || (!v_is_edge && holds_foreign_mark(v))) {
            const std::string rewritten = weight.empty() ? run_together_rewritten(spec, u, v) : std::string();
            first = who_prefix(spec) + "cannot read the edge " + quoted_for_message(piece) + "; write " +
                    (rewritten.empty() ? std::string(edge_forms(spec)) : quoted_for_message(rewritten));
        } else if (u_is_edge || v_is_edge) {
            first = missing_comma(spec, piece, u, v);
        }
    }
    std::optional<std::string> refusal() const { return first; }
    bool settled() const { return first.has_value(); }  // later pieces change nothing
};

// Reads the edges of a text of plain bytes into out, split at the edge
// separators with the pieces that hold only white space left out. False
// when some byte is not plain, some piece is no edge or there are more than
// `most` pieces, which the count and the pattern module then find (and word).
bool read_plain_edge_text(const InputSpec& spec, std::string_view text, size_t most, EdgeTextItems& out) {
    for (const char c : text)
        if (!is_plain_edge_byte(static_cast<unsigned char>(c))) return false;
    const auto separators =
        static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return is_edge_separator(c); }));
    out.plain_edges.reserve(std::min(separators + 1, most));
    RunTogether run_together;
    VertexNames vertices;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !is_edge_separator(text[end])) ++end;
        std::string_view piece = text.substr(start, end - start);
        size_t a = 0, b = piece.size();
        while (a < b && is_ascii_space(static_cast<unsigned char>(piece[a]))) ++a;
        while (b > a && is_ascii_space(static_cast<unsigned char>(piece[b - 1]))) --b;
        piece = piece.substr(a, b - a);
        if (!piece.empty()) {
            EdgeWords e;
            // A reversed arrow is refused, and worded, by the pattern module's reading.
            if (out.plain_edges.size() == most || reversed_arrow_at(piece) != std::string_view::npos ||
                !read_edge_piece(piece, e) || ends_in_angle(e.first) || ends_in_angle(e.second))
                return false;
            if (!vertices.add(e.first) || !vertices.add(e.second)) {
                // A list of more pieces than edges gets the edge count, as
                // in the pattern module's reading.
                if (edge_piece_count(text) > most) return false;
                out.refusal = too_many_vertices(spec);
                return true;
            }
            if (!e.dash && !run_together.settled())
                run_together.note(spec, piece, e.first, e.second, e.weight, name_is_dash_edge(e.first),
                                  name_is_dash_edge(e.second));
            if (!e.weight.empty()) out.plain_weights.emplace_back(out.plain_edges.size(), e.weight);
            out.plain_edges.push_back({std::string(e.first), std::string(e.second), std::nullopt});
        }
        start = end + 1;
    }
    if (std::optional<std::string> refusal = run_together.refusal()) out.refusal = std::move(*refusal);
    return true;
}

EdgeTextItems edge_items_from_text(const InputSpec& spec, std::string_view raw) {
    EdgeTextItems out;
    const std::string_view text = trim_white_space(raw);
    if (text.size() > kMaxEdgeTextChars) {
        if (const size_t chars = char_count(text); chars > kMaxEdgeTextChars) {
            out.refusal = who_prefix(spec) + "the edge list is too long: at most " +
                          std::to_string(kMaxEdgeTextChars) + " characters, got " + std::to_string(chars);
            return out;
        }
    }
    // A text that the byte reader reads whole has no more pieces than edges.
    if (read_plain_edge_text(spec, text, kMaxGraphEdges, out)) {
        out.plain = true;
        return out;
    }
    out.plain_edges.clear();
    out.plain_edges.shrink_to_fit();
    out.plain_weights.clear();
    // The pieces are counted before the text is split, the vertices while
    // the pieces are read.
    if (const size_t pieces = edge_piece_count(text); pieces > kMaxGraphEdges) {
        out.refusal = too_many_edges(spec, pieces);
        return out;
    }
    const PyResult sep = re_compile(kEdgeSeparator, 0);
    const PyResult dash = re_compile(kDashEdge, 0);
    const PyResult blank = re_compile(kBlankEdge, 0);
    if (!sep.ok() || !dash.ok() || !blank.ok()) {
        out.module_failed = true;
        return out;
    }
    const PyResult pieces = re_split(sep.value().as_pattern(), text, 0);
    if (!pieces.ok() || !pieces.value().is_list()) {
        out.module_failed = true;
        return out;
    }
    RunTogether run_together;
    VertexNames vertices;  // views into the pieces, which stay until the end
    for (const PyValue& piece : pieces.value().as_list().items) {
        if (!piece.is_str()) continue;
        const std::string_view p = piece.str_view();
        const std::string_view trimmed = trim_white_space(p);
        if (trimmed.empty()) continue;
        if (reversed_arrow_at(trimmed) != std::string_view::npos) {
            out.refusal = reversed_arrow(spec, trimmed);
            return out;
        }
        const std::string cannot_read =
            who_prefix(spec) + "cannot read the edge " + quoted_for_message(trimmed) + "; write " + edge_forms(spec);
        PyResult m = re_match_at(dash.value().as_pattern(), "fullmatch", piece, 0);
        bool dash_read = true;
        if (m.ok() && m.value().is_none()) {
            dash_read = false;
            m = re_match_at(blank.value().as_pattern(), "fullmatch", piece, 0);
        }
        if (!m.ok()) {
            out.module_failed = true;
            return out;
        }
        if (m.value().is_none()) {
            out.refusal = cannot_read;
            return out;
        }
        const PyMatch& match = m.value().as_match();
        const bool by_dash = dash_read;
        // The names as views into the piece, which outlives the match.
        const auto name = [&](size_t g) { return p.substr(match.spans[g].start, match.spans[g].end - match.spans[g].start); };
        if (ends_in_angle(name(1)) || ends_in_angle(name(2))) {
            out.refusal = reversed_arrow(spec, trimmed);
            return out;
        }
        if (!vertices.add(name(1)) || !vertices.add(name(2))) {
            out.refusal = too_many_vertices(spec);
            return out;
        }
        std::vector<InputValue> item;
        for (size_t g = 1; g <= match.group_count(); ++g)
            if (match.spans[g].present()) item.push_back(InputValue::text(std::string(match.group_text(g))));
        if (!by_dash && !run_together.settled()) {
            bool is_edge[2] = {false, false};
            for (size_t g = 0; g < 2; ++g) {
                const PyResult name_match =
                    re_match_at(dash.value().as_pattern(), "fullmatch", py_str_from(item[g].as_text()), 0);
                if (!name_match.ok()) {
                    out.module_failed = true;
                    return out;
                }
                is_edge[g] = !name_match.value().is_none();
            }
            run_together.note(spec, trimmed, item[0].as_text(), item[1].as_text(),
                              item.size() > 2 ? std::string_view(item[2].as_text()) : std::string_view(), is_edge[0],
                              is_edge[1]);
        }
        out.items.push_back(std::move(item));
    }
    if (std::optional<std::string> refusal = run_together.refusal()) out.refusal = std::move(*refusal);
    return out;
}

// The edges the byte reader found, their weights read in the edges' order:
// refused or kept exactly as the items of the pattern module are below (the
// names are already trimmed and never empty).
CoerceAnswer edges_of_words(const InputSpec& spec, CoercedInput::Edges edges,
                            const std::vector<std::pair<size_t, std::string_view>>& weights) {
    for (const auto& [at, text] : weights) {
        const TextResult<double> n = input_to_number(InputValue::text(std::string(text)), input_name(spec));
        if (!n.ok()) return CoerceAnswer::refuse(n.error());
        edges[at].weight = n.value();
    }
    if (!weights.empty() && weights.size() != edges.size())
        return CoerceAnswer::refuse(who_prefix(spec) + "give a weight for every edge or for none");
    const std::string m = count_message(spec, edges.size());
    if (!m.empty()) return CoerceAnswer::refuse(m);
    return CoerceAnswer::of(CoercedInput::from_edges(std::move(edges)));
}

CoerceAnswer coerce_edges(const InputSpec& spec, const InputValue& v) {
    std::vector<std::vector<InputValue>> items;
    if (v.kind() == InputValue::Kind::Text) {
        EdgeTextItems read = edge_items_from_text(spec, v.as_text());
        if (read.module_failed) return CoerceAnswer::wrong_form();
        if (!read.refusal.empty()) return CoerceAnswer::refuse(read.refusal);
        if (read.plain) return edges_of_words(spec, std::move(read.plain_edges), read.plain_weights);
        items = std::move(read.items);
    } else {
        // Counted before any edge is read, as a text is.
        const bool listed = v.kind() == InputValue::Kind::Array || v.kind() == InputValue::Kind::Object;
        if (listed && v.as_json().size() > kMaxGraphEdges)
            return CoerceAnswer::refuse(too_many_edges(spec, v.as_json().size()));
        if (listed && spec.max_length && v.as_json().size() > *spec.max_length)
            return CoerceAnswer::refuse(count_message(spec, v.as_json().size()));
        std::optional<std::vector<InputValue>> list = json_to_input_list(v);
        if (!list) return CoerceAnswer::wrong_form();
        for (const InputValue& e : *list) {
            std::optional<std::vector<InputValue>> item = element_items(e);
            if (!item) return CoerceAnswer::wrong_form();
            items.push_back(std::move(*item));
        }
    }
    CoercedInput::Edges edges;
    size_t weighted = 0;
    for (const std::vector<InputValue>& item : items) {
        if (item.size() < 2 || item.size() > 3)
            return CoerceAnswer::refuse(who_prefix(spec) + "each edge is (u, v) or (u, v, weight); got " +
                                        edge_item_text(item));
        Edge e;
        e.first = std::string(trim_white_space(input_value_str(item[0])));
        e.second = std::string(trim_white_space(input_value_str(item[1])));
        if (e.first.empty() || e.second.empty())
            return CoerceAnswer::refuse(who_prefix(spec) + "an edge needs two node names; got " + edge_item_text(item));
        if (item.size() == 3) {
            const TextResult<double> w = input_to_number(item[2], input_name(spec));
            if (!w.ok()) return CoerceAnswer::refuse(w.error());
            e.weight = w.value();
            ++weighted;
        }
        edges.push_back(std::move(e));
    }
    if (weighted != 0 && weighted != edges.size())
        return CoerceAnswer::refuse(who_prefix(spec) + "give a weight for every edge or for none");
    const std::string m = count_message(spec, edges.size());
    if (!m.empty()) return CoerceAnswer::refuse(m);
    return CoerceAnswer::of(CoercedInput::from_edges(std::move(edges)));
}

}  // namespace

CoerceAnswer coerce_input(const InputSpec& spec, const InputValue& value) {
    const std::string_view t = spec.type;
    if (t == "integer") return coerce_integer(spec, value);
    if (t == "text") return coerce_text(spec, value);
    if (t == "choice") return coerce_choice(spec, value);
    if (t == "boolean") return coerce_boolean(spec, value);
    if (t == "vector") return coerce_vector(spec, value);
    if (t == "matrix") return coerce_matrix(spec, value);
    if (t == "edges") return coerce_edges(spec, value);
    return CoerceAnswer::refuse(who_prefix(spec) + "unknown input type " + quote_text(t));
}

}  // namespace ze
