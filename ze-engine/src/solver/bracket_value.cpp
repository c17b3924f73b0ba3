#include "solver/bracket_value.h"

#include <algorithm>
#include <optional>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {

namespace {

bool is_closing(char32_t c) { return c == ']' || c == ')' || c == '}' || c == 0xFF3D || c == 0xFF09 || c == 0xFF5D; }

char32_t char_at(std::string_view t, size_t at) {
    size_t i = at;
    return at < t.size() ? next_utf8_char(t, i) : 0;
}

size_t skip_blanks(std::string_view t, size_t at) {
    while (at < t.size()) {
        size_t next = at;
        if (!is_white_space_char(next_utf8_char(t, next))) break;
        at = next;
    }
    return at;
}

// The end of the bracketed list that opens at `at` (past its closing
// bracket), or none when the brackets never close. Every kind counts one
// level; whether the two ends pair is the caller's to check.
std::optional<size_t> bracket_end(std::string_view t, size_t at) {
    size_t depth = 0;
    for (size_t i = at; i < t.size();) {
        const char32_t c = next_utf8_char(t, i);
        if (closing_bracket(c) != 0) ++depth;
        if (is_closing(c) && --depth == 0) return i;
    }
    return std::nullopt;
}


BracketValue refused(std::string message) { return {json::Value(), std::move(message)}; }

BracketValue read_level(std::string_view text, std::string_view name, ListReading reading);

// The refusal of an empty entry in a list of lists, in the words of
// empty_entry_refusal, naming the list before the separator.
std::string missing_inner_list(std::string_view name, std::string_view before, bool last) {
    const std::string advice = "; write every entry, with one separator between two entries";
    if (before.empty()) return std::string(name) + ": the list starts with ',', with no entry before it" + advice;
    if (last)
        return std::string(name) + ": the list ends with ',' after " + quoted_for_message(before) +
               ", with no entry after it" + advice;
    return std::string(name) + ": no entry stands between ',' and ',' after " + quoted_for_message(before) + advice;
}

// A list of lists: `inner` is what its outer brackets enclose, which
// begins with a bracket. Each list in it is read by read_level; only
// ',' and blanks stand between two.
BracketValue read_lists(std::string_view inner, std::string_view name, ListReading reading) {
    json::Value out = json::Value::array();
    std::string_view before;  // the list before the last ',', or empty
    size_t at = skip_blanks(inner, 0);
    while (true) {
        if (at < inner.size() && inner[at] == ',') return refused(missing_inner_list(name, before, false));
        if (at == inner.size()) {
            if (!before.empty()) return refused(missing_inner_list(name, before, true));
            break;
        }
        const std::optional<size_t> end = closing_bracket(char_at(inner, at)) != 0 ? bracket_end(inner, at) : std::nullopt;
        if (!end) {
            // The rest up to the next ',' names what stands there.
            const size_t comma = inner.find(',', at);
            const std::string_view piece = trim_white_space(
                inner.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
            return refused(
                std::string(name) + ": cannot read " + quoted_for_message(piece) +
                ": a list of lists holds lists in brackets, with ',' between them, as in '[[1, 2], [3, 4]]'");
        }
        const std::string_view list = inner.substr(at, *end - at);
        BracketValue item = read_level(list, name, reading);
        if (!item.read()) return item;
        out.push_back(std::move(item.value));
        at = skip_blanks(inner, *end);
        if (at == inner.size()) break;
        if (inner[at] != ',')
            return refused(
                std::string(name) + ": cannot read " + quoted_for_message(trim_white_space(inner.substr(at))) +
                " after a list in brackets; write the lists with ',' between them, as in '[[1, 2], [3, 4]]'");
        before = list;
        at = skip_blanks(inner, at + 1);
        if (at == inner.size()) return refused(missing_inner_list(name, before, true));
    }
    return {std::move(out), {}};
}

BracketValue read_level(std::string_view text, std::string_view name, ListReading reading) {
    const std::string_view t = trim_white_space(text);
    // One pair of brackets around lists in brackets: a list of lists.
    size_t open = 0;
    const char32_t first = t.empty() ? 0 : next_utf8_char(t, open);
    if (closing_bracket(first) != 0) {
        const size_t inside = skip_blanks(t, open);
        const std::optional<size_t> end = bracket_end(t, 0);
        if (closing_bracket(char_at(t, inside)) != 0 && end && *end == t.size()) {
            size_t last = t.size() - 1;
            while (last > 0 && (static_cast<unsigned char>(t[last]) & 0xC0) == 0x80) --last;
            if (char_at(t, last) == closing_bracket(first)) return read_lists(t.substr(open, last - open), name, reading);
        }
    }
    // A flat list is the list grammar's, as a list field reads it: an
    // empty entry first, then the entries, each read as a number.
    if (std::string empty = empty_list_entry(t, name); !empty.empty()) return refused(std::move(empty));
    const ListText list = read_list_text(t, name, reading);
    if (!list.refusal.empty()) return refused(list.refusal);
    json::Value out = json::Value::array();
    for (const std::string& entry : list.entries) {
        BracketValue x = list_entry_number(entry, name);
        if (!x.read()) return x;
        out.push_back(std::move(x.value));
    }
    return {std::move(out), {}};
}

}  // namespace

// JSON's number syntax: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool json_number_syntax(std::string_view t) {
    size_t i = 0;
    const auto digits = [&] {
        const size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i - from;
    };
    if (i < t.size() && t[i] == '-') ++i;
    const size_t lead = i;
    const size_t whole = digits();
    if (whole == 0 || (whole > 1 && t[lead] == '0')) return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (digits() == 0) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == t.size();
}

BracketValue list_entry_number(std::string_view entry, std::string_view name) {
    // A sign of any writing as JSON writes it: "+5" is 5, "\u22125" -5.
    const size_t sign = sign_prefix_length(entry);
    const std::string text = (sign > 0 && entry[0] != '+' ? "-" : "") + std::string(entry.substr(sign));
    if (json_number_syntax(text)) return {json::Value::number_text(text), {}};
    // Any other writing is the field's number reading's ("5.", ".5").
    const TextResult<double> x = input_to_number(InputValue::text(std::string(entry)), name);
    if (!x.ok()) return refused(x.error());
    return {json::Value::from_double(x.value()), {}};
}

BracketValue read_bracket_value(std::string_view text, std::string_view name, ListReading reading) {
    // What draws nothing is the list grammar's to read, as the list field
    // reads it: a blank beside a separator, passed over inside an entry.
    // Brackets nested deeper than lists of lists of lists are refused
    // before any level is read.
    size_t depth = 0, deepest = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_utf8_char(text, i);
        if (closing_bracket(c) != 0) deepest = std::max(deepest, ++depth);
        if (is_closing(c) && depth > 0) --depth;
    }
    if (deepest > kBracketDepthLimit)
        return refused(std::string(name) + ": cannot read " + quoted_for_message(trim_white_space(text)) +
                       ": lists in brackets nest " + std::to_string(kBracketDepthLimit) + " deep at most");
    return read_level(text, name, reading);
}

}  // namespace ze
