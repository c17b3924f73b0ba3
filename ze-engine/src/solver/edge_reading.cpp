#include "solver/edge_reading.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/edge_list.h"

namespace ze {

namespace {

// A dash the keyboard's "-" stands for between two names: the hyphens, the
// figure, en and em dashes, the minus sign and its small and full-width
// forms.
bool is_typed_dash(char32_t c) {
    return c == '-' || c == 0x2010 || c == 0x2011 || c == 0x2012 || c == 0x2013 || c == 0x2014 || c == 0x2212 ||
           c == 0xFE63 || c == 0xFF0D;
}

bool is_line_break(char32_t c) { return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }

// A blank, or what draws nothing, which stands as a blank beside a name.
bool is_blank(char32_t c) { return is_white_space_char(c) || is_silent_char(c); }

// One entry of the text between the separators the grammar reads (",",
// ";", line breaks), trimmed, with the separator after it (none after the
// last). Empty entries are left out; the grammar refuses them.
struct Entry {
    std::string_view text;
    char32_t separator = 0;
};

std::vector<Entry> entries_of(std::string_view text) {
    std::vector<Entry> out;
    const auto add = [&](size_t from, size_t to, char32_t separator) {
        const std::string_view entry = trim_chars(text.substr(from, to - from), is_blank);
        if (!entry.empty()) out.push_back({entry, separator});
    };
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t c = next_utf8_char(text, i);
        if (c == ',' || c == ';' || is_line_break(c)) {
            add(start, at, c);
            start = i;
        }
    }
    add(start, text.size(), 0);
    return out;
}

// Where the mark between an entry's names stands: the first arrow ("->",
// any dash before the ">"), else the first dash; `size` bytes long. None
// when the entry writes neither.
struct Mark {
    size_t at = std::string_view::npos, size = 0;
    bool arrow = false;
};

Mark mark_of(std::string_view entry) {
    Mark dash;
    for (size_t i = 0; i < entry.size();) {
        const size_t at = i;
        if (!is_typed_dash(next_utf8_char(entry, i))) continue;
        if (i < entry.size() && entry[i] == '>') return {at, i + 1 - at, true};
        if (dash.at == std::string_view::npos) dash = {at, i - at, false};
    }
    return dash;
}

// The first character of a name that no vertex name holds, or none: a name
// is letters (with their marks) and digits of any script, and "_": "1", "A",
// "x4", "alice", "Cairo", "a_1", "\u0391\u03bb\u03c6\u03b1". A mark glued to
// a name is no part of it: the weight of "E:2", "G/7", "F=6".
std::optional<std::string> foreign_in_name(std::string_view name) {
    for (size_t i = 0; i < name.size();) {
        const size_t from = i;
        const char32_t c = next_utf8_char(name, i);
        const int8_t type = u_charType(static_cast<UChar32>(c));
        const bool letter = type == U_UPPERCASE_LETTER || type == U_LOWERCASE_LETTER || type == U_TITLECASE_LETTER ||
                            type == U_MODIFIER_LETTER || type == U_OTHER_LETTER;
        const bool mark = from > 0 && (type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK);
        if (!letter && !mark && type != U_DECIMAL_DIGIT_NUMBER && c != '_') return std::string(name.substr(from, i - from));
    }
    return std::nullopt;
}

// How a vertex name is written: a number (0), a letter, or letters with
// digits (1), or a word (2).
int name_writing(const std::string& name) {
    size_t count = 0, digits = 0;
    for (size_t i = 0; i < name.size(); ++count)
        if (u_isdigit(static_cast<UChar32>(next_utf8_char(name, i))) != 0) ++digits;
    if (digits == count) return 0;
    return count == 1 || digits > 0 ? 1 : 2;
}


// The characters of a text that one sees: blanks and what draws nothing
// left out, a typed dash written "-" as the edges' mark is.
std::vector<std::pair<char32_t, std::string_view>> seen_chars(std::string_view text) {
    std::vector<std::pair<char32_t, std::string_view>> out;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t c = next_utf8_char(text, i);
        if (!is_blank(c)) out.emplace_back(is_typed_dash(c) ? U'-' : c, text.substr(at, i - at));
    }
    return out;
}

// The first character of an entry that the edge read from it does not write
// again, as `written` writes it (names, mark, weight), blanks aside; or the
// whole entry when it writes less.
std::optional<std::string> first_unwritten(std::string_view entry, std::string_view written, bool weighted) {
    const auto s = seen_chars(entry), w = seen_chars(written);
    size_t k = 0;
    for (; k < s.size() && k < w.size(); ++k)
        if (s[k].first != w[k].first) return std::string(s[k].second);
    if (k < w.size()) return std::string(s.empty() ? entry : s.back().second);
    // A weight follows the edge as the grammar reads it: only a number and
    // its marks stand after the names.
    for (; k < s.size(); ++k) {
        const char32_t c = s[k].first;
        if (!weighted || !((c >= '0' && c <= '9') || c == '.' || c == ':' || c == '=' || c == '(' || c == ')' ||
                           c == '-' || c == '+'))
            return std::string(s[k].second);
    }
    return std::nullopt;
}

// The refusal of a text that writes more than the edges read from it: what
// the grammar takes as the list's punctuation (quotation marks around the
// edges, a final "!" that may be a factorial, stops after names) is no part
// of a question's edges. One pair of brackets around the list and around
// each edge is the list's own.
std::optional<std::string> unwritten_refusal(const InputSpec& spec, std::string_view text, const EdgeReading& reading,
                                             const CoercedInput::Edges& edges) {
    constexpr std::string_view kEdgeShape = "an edge here is two vertex names joined by its mark";
    const std::string start = who_prefix(spec) + "'" + cut_for_message(text) + "' ";
    const std::vector<Entry> entries = entries_of(without_list_brackets(text));
    const std::string_view mark = reading.arrows ? "->" : "-";
    // The grammar cuts the text where it is cut here, and reads each entry
    // to one edge or refuses it: entry k is edge k.
    for (size_t k = 0; k < entries.size() && k < edges.size(); ++k) {
        const std::string written = edges[k].first + std::string(mark) + edges[k].second;
        // The grammar names a vertex in normal form C ("e\u0301" is "\u00e9").
        const std::string entry = nfc_text(without_list_brackets(entries[k].text));
        if (const std::optional<std::string> c = first_unwritten(entry, written, edges[k].weight.has_value()))
            return start + "holds '" + cut_for_message(*c) + "', which the value read there does not write; " +
                   std::string(kEdgeShape);
    }
    return std::nullopt;
}

// The strict rules' refusal of a text the grammar read to `edges`, or none.
std::optional<std::string> strict_refusal(const InputSpec& spec, std::string_view text, const EdgeReading& reading,
                                          const CoercedInput::Edges& edges, bool& name_refused) {
    const std::string who = who_prefix(spec);
    const std::string documented = reading.arrows ? "'A->B'" : "'A-B'";
    const std::vector<Entry> entries = entries_of(text);
    for (size_t k = 0; k + 1 < entries.size(); ++k)
        if (entries[k].separator != reading.separator && !is_line_break(entries[k].separator) &&
            !is_line_break(reading.separator))
            return who + "the edges '" + cut_for_message(entries[k].text) + "' and '" +
                   cut_for_message(entries[k + 1].text) + "' are separated by '" + utf8_char(entries[k].separator) +
                   "', where this question separates edges by '" + utf8_char(reading.separator) + "'";
    for (const Entry& entry : entries) {
        const std::string_view piece = entry.text;
        const Mark mark = mark_of(piece);
        if (mark.at == std::string_view::npos)
            return who + "'" + cut_for_message(piece) + "' is not an edge: this question writes each edge as " +
                   documented;
        // The mark stands between the names with a blank on both sides or
        // on neither: "x -3" is a word and a negative number. What draws
        // nothing beside it is no blank one sees ("A\u200b-C").
        const std::string_view left = trim_chars(piece.substr(0, mark.at), is_silent_char);
        const std::string_view right = trim_chars(piece.substr(mark.at + mark.size), is_silent_char);
        const bool blank_before = trim_chars(left, is_white_space_char).size() != left.size();
        const bool blank_after = !right.empty() && trim_chars(right, is_white_space_char).data() != right.data();
        if (blank_before != blank_after)
            return who + "'" + cut_for_message(piece) + "' has a blank " + (blank_before ? "before" : "after") +
                   " the '" + (mark.arrow ? "->" : "-") + "' and none " + (blank_before ? "after" : "before") +
                   " it; this question writes each edge as " + documented;
        if (mark.arrow != reading.arrows)
            return who + "'" + cut_for_message(piece) + "' is written with " +
                   (mark.arrow ? "an arrow, where this question reads undirected edges written 'A-B'"
                               : "a dash, where this question reads directed edges written 'A->B'");
    }
    const std::string input = input_name(spec);
    for (const Edge& e : edges)
        for (const std::string* name : {&e.first, &e.second})
            if (std::optional<std::string> refusal = strict_vertex_name_refusal(input, *name, &name_refused))
                return refusal;
    // The vertex names of one list are written alike: an edge named
    // otherwise than the first is words after the list that look like an
    // edge: "M-A, ..., well-known", "2-1, must-know".
    for (size_t k = 0; !edges.empty() && entries.size() == edges.size() && k < edges.size(); ++k)
        if (name_writing(edges[k].first) != name_writing(edges[0].first) ||
            name_writing(edges[k].second) != name_writing(edges[0].first))
            return who + "'" + cut_for_message(entries[k].text) + "' names its vertices unlike '" +
                   cut_for_message(entries[k == 0 ? 1 % edges.size() : 0].text) +
                   "', so it may be no edge: write every vertex name alike";
    if (std::optional<std::string> refusal = unwritten_refusal(spec, text, reading, edges)) {
        name_refused = true;
        return refusal;
    }
    return std::nullopt;
}

// Whether the text stands whole in one pair of brackets: "[('A','B'),
// ('B','C')]", "(2, 3, 5)"; not "(A-B), (B-C)".
bool in_one_pair_of_brackets(std::string_view text) {
    if (text.size() < 2 || (text.front() != '[' && text.front() != '(')) return false;
    const char open = text.front(), close = open == '[' ? ']' : ')';
    size_t depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == open) ++depth;
        if (text[i] == close && --depth == 0) return i + 1 == text.size();
    }
    return false;
}

// Whether the whole text, or each of its entries between "," and ";",
// stands in quotation marks, as typed: "'A-B, B-C'", "\u2018A-B\u2019,
// \u2018B-C\u2019".
bool in_quotation_marks(std::string_view text) {
    const auto quotation_mark = [](char32_t c) {
        return c <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_QUOTATION_MARK) != 0;
    };
    const auto quoted = [&](std::string_view t) {
        if (t.size() < 2) return false;
        size_t i = 0;
        const char32_t open = next_utf8_char(t, i);
        size_t last = t.size() - 1;
        while (last > i && (static_cast<unsigned char>(t[last]) & 0xC0) == 0x80) --last;
        if (last < i) return false;
        const size_t close_at = last;
        const char32_t close = next_utf8_char(t, last);
        return close_at >= i && quotation_mark(open) && quotation_mark(close);
    };
    if (quoted(text)) return true;
    for (size_t from = 0; from <= text.size();) {
        const size_t to = std::min(text.find_first_of(",;", from), text.size());
        if (!quoted(trim_chars(text.substr(from, to - from), is_white_space_char))) return false;
        from = to + 1;
    }
    return true;
}

// The brackets an edge list, or one edge, may stand in, full-width ones too.
char32_t closing(char32_t c) {
    switch (c) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case 0xFF08: return 0xFF09;  // full-width ( )
    case 0xFF3B: return 0xFF3D;  // full-width [ ]
    case 0xFF5B: return 0xFF5D;  // full-width { }
    default: return 0;
    }
}

}  // namespace

// The text without one pair of brackets around it, blanks aside. The
// bracket that opens the text closes it: "(A-B), (B-C)" is two edges, each
// in its own pair, with no pair around the list.
std::string_view without_list_brackets(std::string_view text) {
    const std::string_view t = trim_chars(text, is_blank);
    if (t.empty()) return text;
    size_t i = 0;
    const char32_t open = next_utf8_char(t, i);
    const size_t open_size = i;
    const char32_t close = closing(open);
    if (close == 0 || t.size() <= open_size) return text;
    size_t last = t.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(t[last]) & 0xC0) == 0x80) --last;
    size_t at = last;
    if (next_utf8_char(t, at) != close) return text;
    size_t depth = 0;
    for (size_t k = 0; k < last;) {
        const char32_t c = next_utf8_char(t, k);
        if (c == open) ++depth;
        if (c == close && --depth == 0) return text;
    }
    return t.substr(open_size, last - open_size);
}

bool mixes_scripts(std::string_view word) {
    UScriptCode first = USCRIPT_COMMON;
    for (size_t i = 0; i < word.size();) {
        const char32_t c = next_utf8_char(word, i);
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
        if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
        if (first == USCRIPT_COMMON) first = script;
        else if (script != first) return true;
    }
    return false;
}

std::optional<std::string> strict_vertex_name_refusal(std::string_view input, std::string_view name, bool* foreign) {
    const std::string who = std::string(input) + ": ";
    if (name.empty()) return who + "a vertex has no name";
    if (const std::optional<std::string> c = foreign_in_name(name)) {
        if (foreign != nullptr) *foreign = true;
        return who + "the vertex '" + cut_for_message(name) + "' holds '" + cut_for_message(*c) +
               "'; a vertex name here is letters, digits and '_'";
    }
    if (mixes_scripts(name)) return who + "the vertex '" + cut_for_message(name) + "' mixes letters of several alphabets; write it in one";
    return std::nullopt;
}

bool edge_list_in_marks(std::string_view text) { return in_one_pair_of_brackets(text) || in_quotation_marks(text); }

EdgeTextReading read_edge_text(const InputSpec& spec, std::string_view text, const EdgeReading& reading) {
    EdgeTextReading out;
    out.answer = coerce_edges(spec, InputValue::text(std::string(text)), reading.arrows);
    if (!out.answer.value) return out;
    out.read = true;
    if (!reading.strict) return out;
    if (std::optional<std::string> refusal =
            strict_refusal(spec, text, reading, out.answer.value->as_edges(), out.name_refused))
        out.answer = CoerceAnswer::refuse(std::move(*refusal));
    return out;
}

}  // namespace ze
