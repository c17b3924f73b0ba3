#include "solver/list_text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {

namespace {

constexpr size_t kNone = std::string_view::npos;

bool is_digit_byte(char c) { return c >= '0' && c <= '9'; }

// The blanks: every white space that breaks no line. Each separates
// entries; the ones locales write between digit groups (a space, a no-break,
// thin or narrow no-break space) may instead mark digit groups where groups
// are read. A tab, an ideographic space or any other blank never does.
bool is_blank_mark(char32_t c) { return is_white_space_char(c) && !is_line_break(c); }

// Brackets: square, round and curly, and their full-width forms.
bool is_bracket(char32_t c) {
    return c == '[' || c == ']' || c == '(' || c == ')' || c == '{' || c == '}' || c == 0xFF3B || c == 0xFF3D ||
           c == 0xFF08 || c == 0xFF09 || c == 0xFF5B || c == 0xFF5D;
}

}  // namespace

char32_t closing_bracket(char32_t c) {
    switch (c) {
        case '[': return ']';
        case '(': return ')';
        case '{': return '}';
        case 0xFF3B: return 0xFF3D;
        case 0xFF08: return 0xFF09;
        case 0xFF5B: return 0xFF5D;
        default: return 0;
    }
}

namespace {

// The bytes of the last character of a text, and the character.
size_t last_char_size(std::string_view t) {
    size_t start = t.size();
    while (start > 0 && (static_cast<unsigned char>(t[start - 1]) & 0xC0) == 0x80) --start;
    return start > 0 ? t.size() - start + 1 : 0;
}

char32_t last_char_of(std::string_view t) {
    size_t i = t.size() - last_char_size(t);
    return t.empty() ? 0 : next_utf8_char(t, i);
}

// The text without one pair of brackets around it, or none when it is
// not enclosed by one: "[12, 18]" and "［12, 18］" give "12, 18".
std::optional<std::string_view> inside_brackets(std::string_view t) {
    if (t.empty()) return std::nullopt;
    size_t open = 0;
    const char32_t first = next_utf8_char(t, open);
    const char32_t want = closing_bracket(first);
    const size_t close = last_char_size(t);
    if (want == 0 || open + close > t.size() || last_char_of(t) != want) return std::nullopt;
    return t.substr(open, t.size() - open - close);
}

// The bytes of a sign at the start of a text: "+", "-", "−" (U+2212) or a
// dash written for a minus ("–5").
size_t sign_length(std::string_view t) { return sign_prefix_length(t); }

// "1", "-12", "+999", "0": the head of a number written in digit groups. A
// head of two or three digits never begins with 0 ("050" is a group).
bool is_group_head(std::string_view piece) {
    piece.remove_prefix(sign_length(piece));
    if (piece.empty() || piece.size() > 3 || (piece.size() > 1 && piece[0] == '0')) return false;
    for (const char c : piece)
        if (!is_digit_byte(c)) return false;
    return true;
}

bool is_three_digits(std::string_view piece) {
    return piece.size() == 3 && is_digit_byte(piece[0]) && is_digit_byte(piece[1]) && is_digit_byte(piece[2]);
}

// What stands between two pieces of a list.
enum class GapKind : uint8_t { Blank, TightComma, LooseComma, Semicolon, LineBreak };

struct Gap {
    GapKind kind = GapKind::Blank;
    std::string_view text;
    // One character that may also stand between digit groups: a comma
    // alone, or one blank of is_digit_group_blank.
    bool mark = false;
};

// A gap holding a semicolon is one; else one holding a comma is a comma,
// tight when it is one comma alone ("1,2"), loose otherwise ("1, 2",
// "1,\n2"); else a line break, or blanks.
Gap gap_of(std::string_view g) {
    Gap out;
    out.text = g;
    bool semicolon = false, line = false, white = false;
    size_t commas = 0, chars = 0;
    char32_t only = 0;
    for (size_t i = 0; i < g.size();) {
        const char32_t c = next_utf8_char(g, i);
        ++chars;
        only = c;
        if (c == ';') {
            semicolon = true;
        } else if (c == ',') {
            ++commas;
        } else {
            white = true;
            line = line || is_line_break(c);
        }
    }
    if (semicolon) out.kind = GapKind::Semicolon;
    else if (commas == 0) out.kind = line ? GapKind::LineBreak : GapKind::Blank;
    else out.kind = commas == 1 && !white ? GapKind::TightComma : GapKind::LooseComma;
    out.mark = chars == 1 && (only == ',' || is_digit_group_blank(only));
    return out;
}

// The list cut as the plain reading cuts it: at every blank, comma and
// semicolon, the pieces with the gaps between them (gaps[i] stands between
// pieces[i] and pieces[i + 1]); separators at the ends belong to no gap.
struct Layout {
    std::string_view body;
    std::vector<std::string_view> pieces;
    std::vector<Gap> gaps;
};

// The text without the white space around it and one pair of brackets
// around the whole list.
std::string_view list_body(std::string_view text) {
    std::string_view t = trim_white_space(text);
    if (const std::optional<std::string_view> inside = inside_brackets(t)) t = trim_white_space(*inside);
    return t;
}

// A list in brackets with a full stop after them, "[12, 18, 30].": the
// list without the stop, or empty.
std::string_view bracketed_before_stop(std::string_view text) {
    const std::string_view t = trim_white_space(text);
    if (!t.ends_with('.')) return {};
    const std::string_view list = trim_white_space(t.substr(0, t.size() - 1));
    return inside_brackets(list) ? list : std::string_view();
}

// What draws nothing, read once where a list's text enters the grammar, as
// the number field reads it: passed over inside an entry, a blank at an
// entry's edge. A run of such characters inside an entry, beside a blank or
// at either end of the text is passed over (the blank or the end is there
// already); beside a semicolon, or beside a comma that cannot join digit
// groups, it stays, and the pieces read it as a blank. A comma between a
// digit and three digits may join digit groups, so what stands beside it is
// inside the number it may join:
//     "\u200b84 360, 12"      -> "84 360, 12"      (84360 and 12)
//     "12, 84\u00a03\u200b60" -> "12, 84\u00a0360" (12 and 84360)
//     "84 and\u200c\r\n36"    -> "84 and\r\n36"    (the joiner alone)
//     "1,\u200b000, 2,000"    -> "1,000, 2,000"    (1000 and 2000)
//     "3, 2, 2,\u200b1"       -> as it is: ", " before the last entry
// None when the text holds no such character.
std::optional<std::string> silent_chars_read(std::string_view text) {
    if (!has_silent_chars(text)) return std::nullopt;
    // The characters that draw something, and where each run of the others
    // stands among them: before shown[at].
    struct Run {
        size_t from, to, at;
    };
    std::vector<char32_t> shown;
    std::vector<Run> runs;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t c = next_utf8_char(text, i);
        if (!is_silent_char(c)) {
            shown.push_back(c);
            continue;
        }
        if (!runs.empty() && runs.back().to == start) runs.back().to = i;
        else runs.push_back({start, i, shown.size()});
    }
    const auto digit = [&](size_t k) { return k < shown.size() && shown[k] >= '0' && shown[k] <= '9'; };
    // Whether the comma shown[k] stands between a digit and three digits.
    const auto may_join = [&](size_t k) {
        return k > 0 && digit(k - 1) && digit(k + 1) && digit(k + 2) && digit(k + 3) && !digit(k + 4);
    };
    const auto stays = [&](size_t at) {
        if (at == 0 || at == shown.size()) return false;
        const char32_t before = shown[at - 1], after = shown[at];
        if (is_white_space_char(before) || is_white_space_char(after)) return false;
        if (before == ';' || after == ';') return true;
        if (before == ',') return !may_join(at - 1);
        return after == ',' && !may_join(at);
    };
    std::string out;
    out.reserve(text.size());
    size_t kept = 0;
    for (const Run& r : runs) {
        if (stays(r.at)) continue;
        out.append(text.substr(kept, r.from - kept));
        kept = r.to;
    }
    out.append(text.substr(kept));
    return out;
}

// Whether a character separates the pieces of a list: a comma, a
// semicolon or a blank.
bool separates_pieces(char32_t c) { return c == ',' || c == ';' || is_white_space_char(c); }

// The list cut into pieces at every separator. What draws nothing has been
// read by silent_chars_read before: what is left of it stands between an
// entry and a separator, and is a blank.
Layout layout_of(std::string_view text) {
    Layout l;
    l.body = list_body(text);
    const std::string_view body = l.body;
    size_t piece_start = kNone, gap_start = kNone;
    for (size_t i = 0; i < body.size();) {
        const size_t at = i;
        const char32_t c = next_utf8_char(body, i);
        if (separates_pieces(c) || (c >= 0x80 && is_silent_char(c))) {
            if (piece_start != kNone) {
                l.pieces.push_back(body.substr(piece_start, at - piece_start));
                piece_start = kNone;
                gap_start = at;
            }
        } else if (piece_start == kNone) {
            if (!l.pieces.empty()) l.gaps.push_back(gap_of(body.substr(gap_start, at - gap_start)));
            piece_start = at;
        }
    }
    if (piece_start != kNone) l.pieces.push_back(body.substr(piece_start));
    return l;
}

// One entry: the pieces first..last; `joined` when they are digit groups
// of one number found by their zero-led groups (their text is their digits).
struct EntrySpan {
    size_t first = 0, last = 0;
    bool joined = false;
};

struct Reading {
    std::vector<EntrySpan> entries;
    std::string refusal;  // of the list as a whole
    // The separator the entries were divided at, when the list has one
    // other than blanks (a semicolon, a line break, a comma and blanks).
    GapKind separator = GapKind::Blank;
};

// The text of pieces first..last with what stands between them.
std::string_view span_text(const Layout& l, size_t first, size_t last) {
    const char* begin = l.pieces[first].data();
    const char* end = l.pieces[last].data() + l.pieces[last].size();
    return l.body.substr(static_cast<size_t>(begin - l.body.data()), static_cast<size_t>(end - begin));
}

std::string mixed_separators(std::string_view name, std::string_view named) {
    return std::string(name) + ": cannot read the entry " + quoted_for_message(named) +
           ": the list mixes separators; write the entries with one separator, e.g. '2520, 3150'";
}

// "numbers: cannot read '1 000; 2 1': its blanks separate digit groups in
// one place and entries in another; ...": the blanks of one list are read
// by one rule, never half as the marks of digit groups.
std::string blanks_two_ways(std::string_view name, std::string_view named) {
    return std::string(name) + ": cannot read " + quoted_for_message(named) +
           ": its blanks separate digit groups in one place and entries in another; write a number as '2520' and a "
           "list as '2520, 3150'";
}

std::string one_number_or_list(std::string_view name, std::string_view named) {
    return std::string(name) + ": cannot tell whether " + quoted_for_message(named) +
           " is one number or a list; write a number as '2520' and a list as '2520, 3150'";
}

const char* group_clause(char32_t mark) {
    if (mark == ',') return "a comma inside an entry only separates groups of three digits, as in '2,520'";
    if (mark == '\'' || mark == 0x2019)
        return "an apostrophe inside an entry only separates groups of three digits, as in \"2'520\"";
    return "a blank inside an entry only separates groups of three digits, as in '2 520'";
}

// Whether gap g stands between two digits.
bool between_digits(const Layout& l, size_t g) {
    return is_digit_byte(l.pieces[g].back()) && is_digit_byte(l.pieces[g + 1][0]);
}

// Whether gap g is a lone mark between two digits.
bool mark_between_digits(const Layout& l, size_t g) { return l.gaps[g].mark && between_digits(l, g); }

bool is_comma_gap(const Gap& g) { return g.text == ","; }

// The blanks a typesetter writes between digit groups, and nowhere else in a
// list of numbers: a no-break, a narrow no-break and a thin space. A plain
// space also separates entries.
bool is_typeset_group_blank(char32_t c) { return c == 0x00A0 || c == 0x202F || c == 0x2009; }

// The one character of a gap when it is such a blank, or 0.
char32_t typeset_group_gap(const Gap& g) {
    size_t i = 0;
    const char32_t c = g.text.empty() ? 0 : next_utf8_char(g.text, i);
    return i == g.text.size() && is_typeset_group_blank(c) ? c : 0;
}

// Whether gap g is a lone mark before a piece that only a digit group
// writes: three digits beginning with 0 ("000", "050"), or three digits
// after a typeset group blank ("84\u00a0360" is 84360 wherever it stands).
bool before_zero_led_group(const Layout& l, size_t g) {
    return mark_between_digits(l, g) && is_three_digits(l.pieces[g + 1]) &&
           (l.pieces[g + 1][0] == '0' || typeset_group_gap(l.gaps[g]) != 0);
}

// Whether a piece may be a digit group after a mark: three digits, the
// last group with its fraction after them ("234.5").
bool may_be_group(std::string_view p) {
    if (p.size() < 3 || !is_three_digits(p.substr(0, 3))) return false;
    if (p.size() == 3) return true;
    if (p[3] != '.' || p.size() == 4) return false;
    for (size_t k = 4; k < p.size(); ++k)
        if (!is_digit_byte(p[k])) return false;
    return true;
}

// Which gaps are lone marks that may join digit groups: a comma or one
// blank after the head of a number ("1", "-12", "999"), or after a group
// that a mark of the same kind may join to the head, before three digits.
std::vector<bool> joinable_gaps(const Layout& l) {
    std::vector<bool> out(l.gaps.size(), false);
    for (size_t g = 0; g < l.gaps.size(); ++g) {
        if (!mark_between_digits(l, g) || !may_be_group(l.pieces[g + 1])) continue;
        const std::string_view before = l.pieces[g];
        const bool continues = g > 0 && out[g - 1] && is_three_digits(before) &&
                               is_comma_gap(l.gaps[g - 1]) == is_comma_gap(l.gaps[g]);
        out[g] = is_group_head(before) || continues;
    }
    return out;
}

// Whether gap g is blanks between two digits that cannot stand between
// digit groups, and so only separate entries: after more than three
// digits, before a piece that is not three digits long ("6 10", "1234
// 567", "12 18"), or more than one blank. (Before three digits beginning
// with 0, which only a digit group writes, blanks join or are refused.)
bool only_separates(const Layout& l, const std::vector<bool>& joinable, size_t g) {
    if (l.gaps[g].kind != GapKind::Blank || !between_digits(l, g) || joinable[g]) return false;
    const std::string_view after = l.pieces[g + 1];
    return !(is_three_digits(after) && after[0] == '0');
}

// The text of the pieces around gap g joined by the gaps for which
// `joined` holds.
template <class Joined>
std::string_view run_around(const Layout& l, size_t g, Joined joined) {
    size_t a = g, b = g;
    while (a > 0 && joined(a - 1)) --a;
    while (b + 1 < l.gaps.size() && joined(b + 1)) ++b;
    return span_text(l, a, b + 1);
}

std::string blank_name(char32_t c);

// The first blank of a gap that never stands inside a number (a tab, an
// ideographic space, an en space: any but the four of is_digit_group_blank),
// or 0.
char32_t blank_outside_numbers(std::string_view gap) {
    for (size_t i = 0; i < gap.size();)
        if (const char32_t c = next_utf8_char(gap, i); !is_digit_group_blank(c)) return c;
    return 0;
}

// The refusal of an entry of a list divided by semicolons or commas that
// holds such a blank between two digits, "489\u3000877\u3000716" in
// "30; 2; 489\u3000877\u3000716": it joins no digit groups, and separating
// entries there would give the list two separators, so it is refused
// whatever its digits, with the two writings it may stand for.
std::string odd_blank_in_entry(const Layout& l, std::string_view name, GapKind separator, size_t first, size_t g,
                               char32_t odd) {
    size_t last = g + 1;
    while (last < l.gaps.size() && l.gaps[last].kind != separator) ++last;
    const std::string_view sep = separator == GapKind::Semicolon ? "; " : ", ";
    std::string entries(l.pieces[first]), number(l.pieces[first]);
    bool digits = true;
    for (size_t k = first; k < last; ++k) {
        const bool cut = l.gaps[k].kind == GapKind::Blank && blank_outside_numbers(l.gaps[k].text) != 0;
        entries += cut ? std::string(sep) : std::string(l.gaps[k].text);
        entries += l.pieces[k + 1];
        number += l.pieces[k + 1];
        digits = digits && l.gaps[k].kind == GapKind::Blank;
    }
    return std::string(name) + ": cannot read the entry " + quoted_for_message(span_text(l, first, last)) +
           ": it holds " + blank_name(odd) + " between digits, which joins no digit groups; write " +
           (digits ? "one number as " + quoted_for_message(number) + ", or " : std::string()) + "the entries with '" +
           std::string(sep.substr(0, 1)) + "' between them, as in " + quoted_for_message(entries);
}

// A list with a clear separator (semicolons or line breaks; or commas with
// blanks beside them and no comma alone): its entries are what the
// separator divides, and any other separator between them mixes
// separators. Blanks between digits inside an entry separate digit groups
// ("2 520; 3 150"); where they cannot ("[4; 6 10]", "12 18, 30") they
// separate entries, as in any list; a list whose blanks would be read both
// ways ("1 000; 2 1") is refused.
Reading read_by_separator(const Layout& l, std::string_view name, GapKind separator) {
    Reading r;
    r.separator = separator;
    const std::vector<bool> joinable = joinable_gaps(l);
    size_t first = 0, grouping = kNone, splitting = kNone;
    for (size_t g = 0; g <= l.gaps.size(); ++g) {
        if (g < l.gaps.size() && l.gaps[g].kind != separator) {
            const GapKind k = l.gaps[g].kind;
            if (separator != GapKind::LineBreak && k == GapKind::Blank && between_digits(l, g))
                if (const char32_t odd = blank_outside_numbers(l.gaps[g].text)) {
                    r.refusal = odd_blank_in_entry(l, name, separator, first, g, odd);
                    r.entries.clear();
                    return r;
                }
            const bool other = k == GapKind::LooseComma || k == GapKind::Semicolon ||
                               (k == GapKind::LineBreak && separator == GapKind::Semicolon);
            if (other) {
                size_t last = g + 1;
                while (last < l.gaps.size() && l.gaps[last].kind != separator) ++last;
                r.refusal = mixed_separators(name, span_text(l, first, last));
                r.entries.clear();
                return r;
            }
            if (only_separates(l, joinable, g)) {
                if (splitting == kNone) splitting = g;
                r.entries.push_back({first, g, false});
                first = g + 1;
            } else if (k == GapKind::Blank && between_digits(l, g) && grouping == kNone) {
                grouping = g;
            }
            continue;
        }
        r.entries.push_back({first, g, false});
        first = g + 1;
    }
    if (grouping != kNone && splitting != kNone) {
        // The entries that hold the two, as the separator divides them.
        size_t a = std::min(grouping, splitting), b = std::max(grouping, splitting) + 1;
        while (a > 0 && l.gaps[a - 1].kind != separator) --a;
        while (b < l.gaps.size() && l.gaps[b].kind != separator) ++b;
        r.refusal = blanks_two_ways(name, span_text(l, a, b));
        r.entries.clear();
    }
    return r;
}

// The plain reading, one piece an entry, but for digit groups that the
// list itself shows. A piece of three digits beginning with 0 after a lone
// comma or blank ("1,000", "10 000") only continues the number before it:
// the run of such groups is one number ("1,000,000"), refused and named
// when its groups are not regular ("1234,000", "1 000,000"). Once a kind
// of mark (commas, or blanks of any kind) has shown itself a mark of digit
// groups so, every other lone one of it between two digits might be one
// too ("1,000,500", "5,100,000"): the list is refused, as it could be read
// as other numbers; and so is one whose blanks would also separate
// entries ("10 000 5"), and a comma after groups joined by blanks, which
// may begin a fraction ("47 021,429").
Reading read_by_pieces(const Layout& l, std::string_view name) {
    Reading r;
    const std::vector<std::string_view>& p = l.pieces;
    const size_t gaps = l.gaps.size();
    const std::vector<bool> joinable = joinable_gaps(l);
    bool blanks_join = false, commas_join = false;
    for (size_t g = 0; g < gaps; ++g)
        if (before_zero_led_group(l, g)) (is_comma_gap(l.gaps[g]) ? commas_join : blanks_join) = true;
    const auto refuse = [&](std::string message) {
        r.refusal = std::move(message);
        r.entries.clear();
        return r;
    };
    const auto blank_between = [&](size_t g) { return l.gaps[g].kind == GapKind::Blank && between_digits(l, g); };
    const auto comma_between = [&](size_t g) { return is_comma_gap(l.gaps[g]) && between_digits(l, g); };
    size_t piece = 0;
    for (size_t g = 0; g <= gaps; ++g) {
        if (g == gaps) {
            if (piece < p.size()) r.entries.push_back({piece, piece, false});
            break;
        }
        // A sign set apart from its number: "1 - 2" may be a difference.
        if (l.gaps[g].kind == GapKind::Blank && sign_length(p[g]) == p[g].size() && is_digit_byte(p[g + 1][0])) {
            std::string read, clause;
            if (number_as_entry(span_text(l, g, g + 1), "entry", read, clause))
                clause = "write the sign next to its number, as in " +
                         quoted_for_message(std::string(p[g]) + std::string(p[g + 1]));
            return refuse(std::string(name) + ": cannot read " + quoted_for_message(span_text(l, g, g + 1)) + ": " +
                          clause);
        }
        // "79\u2007676": a blank alone that never joins digit groups (a
        // figure, en or ideographic space: any but the four of
        // is_digit_group_blank and the tab of a table) between digits that
        // groups of three could be: one number or several, refused with
        // both writings.
        if (l.gaps[g].kind == GapKind::Blank && between_digits(l, g) && is_group_head(p[g]) &&
            may_be_group(p[g + 1]) && char_count(l.gaps[g].text) == 1)
            if (const char32_t odd = blank_outside_numbers(l.gaps[g].text); odd != 0 && odd != '\t') {
                const std::string_view run = span_text(l, g, g + 1);
                return refuse(std::string(name) + ": cannot tell whether " + quoted_for_message(run) +
                              " is one number or several: it holds " + blank_name(odd) +
                              " between digits, which joins no digit groups; write one number as " +
                              quoted_for_message(std::string(p[g]) + std::string(p[g + 1])) +
                              ", or the entries with ',' between them, as in " +
                              quoted_for_message(std::string(p[g]) + ", " + std::string(p[g + 1])));
            }
        if (before_zero_led_group(l, g)) {
            // The run of forced gaps g..end, over pieces g..end + 1, all alike.
            size_t end = g;
            while (end + 1 < gaps && before_zero_led_group(l, end + 1)) ++end;
            bool alike = true;
            for (size_t k = g; k <= end; ++k) alike = alike && l.gaps[k].text == l.gaps[g].text;
            if (!alike || !is_group_head(p[g])) {
                const std::string_view run = span_text(l, g, end + 1);
                std::string digits, clause;
                if (number_as_entry(run, "entry", digits, clause)) {
                    size_t at = 0;
                    clause = group_clause(next_utf8_char(l.gaps[g].text, at));
                }
                return refuse(std::string(name) + ": cannot read the entry " + quoted_for_message(run) + ": " + clause);
            }
            // "47 021,429": a comma after groups joined by blanks, before
            // the last digits of the number, may begin its fraction.
            const size_t after = end + 1;
            if (!is_comma_gap(l.gaps[g]) && !commas_join && after < gaps && comma_between(after) &&
                !(after + 1 < gaps && before_zero_led_group(l, after + 1)))
                return refuse(one_number_or_list(name, span_text(l, g, after + 1)));
            r.entries.push_back({g, end + 1, true});
            piece = end + 2;
            g = end;  // the gap after the run is looked at next
            continue;
        }
        if (blanks_join && blank_between(g)) {
            const std::string_view run = run_around(l, g, blank_between);
            return refuse(joinable[g] ? one_number_or_list(name, run) : blanks_two_ways(name, run));
        }
        if (commas_join && mark_between_digits(l, g) && is_comma_gap(l.gaps[g]))
            return refuse(one_number_or_list(name, run_around(l, g, [&](size_t k) {
                                                 return mark_between_digits(l, k) && is_comma_gap(l.gaps[k]);
                                             })));
        if (piece == g) r.entries.push_back({g, g, false});
        piece = g + 1;
    }
    return r;
}

// A list that separates entries with lone blanks and with commas: one of
// the two must be wholly the mark of digit groups that zero-led groups
// show ("1,000 2,000", "1 000,2 000"); any other such list mixes its
// separators ("2 520,3 150"), and a comma alone between digits there may
// also be a decimal comma ("12,18 30").
std::optional<std::string> blanks_and_commas_mixed(const Layout& l, std::string_view name) {
    bool blanks_forced = true, commas_forced = true;
    size_t first_blank = kNone;
    for (size_t g = 0; g < l.gaps.size(); ++g) {
        const GapKind k = l.gaps[g].kind;
        if (k == GapKind::Blank) {
            blanks_forced = blanks_forced && before_zero_led_group(l, g);
            if (!before_zero_led_group(l, g) && first_blank == kNone) first_blank = g;
        } else if (k == GapKind::TightComma || k == GapKind::LooseComma) {
            commas_forced = commas_forced && before_zero_led_group(l, g);
        }
    }
    if (blanks_forced || commas_forced) return std::nullopt;
    return mixed_separators(name, span_text(l, first_blank, first_blank + 1));
}

// A typeset group blank before three digits makes one number with the
// digits before it ("84\u00a0360" is 84360, bare or in brackets), so where
// those digits are no head of a number in groups ("1234\u00a0567") the
// text has no reading, and is refused.
// Before fewer or more digits than three ("36\u00a012") it only separates.
// The refusal, or empty.
std::string typeset_blank_outside_groups(const Layout& l, const std::vector<bool>& joinable, std::string_view name) {
    for (size_t g = 0; g < l.gaps.size(); ++g) {
        if (l.gaps[g].kind != GapKind::Blank || joinable[g] || !between_digits(l, g) ||
            !may_be_group(l.pieces[g + 1]))
            continue;
        const char32_t c = typeset_group_gap(l.gaps[g]);
        if (c == 0) continue;
        const std::string_view a = l.pieces[g], b = l.pieces[g + 1];
        return std::string(name) + ": cannot read " + quoted_for_message(span_text(l, g, g + 1)) + ": it holds " +
               blank_name(c) + " between digits, which separates only groups of three digits; write one number as " +
               quoted_for_message(std::string(a) + std::string(b)) + ", or the entries with ',' between them, as in " +
               quoted_for_message(std::string(a) + ", " + std::string(b));
    }
    return {};
}

// Thousands commas in a list that writes ", " between its entries: a glued
// comma after the head of a number and before three digits ("1,234, 18")
// makes one number (1234 and 18) or separates two entries (1, 234 and 18),
// so the list has two readings and is refused. Before a group that only a
// digit group writes ("1,000, 2,000") the comma can only join, and a comma
// before fewer digits than three ("12,18, 30") can only separate. The
// refusal, or empty.
std::string comma_groups_beside_spaced_commas(const Layout& l, const std::vector<bool>& joinable,
                                              std::string_view name) {
    bool spaced = false;
    for (const Gap& g : l.gaps) spaced = spaced || g.kind == GapKind::LooseComma;
    if (!spaced) return {};
    const auto comma_group = [&](size_t k) { return joinable[k] && is_comma_gap(l.gaps[k]); };
    for (size_t g = 0; g < l.gaps.size(); ++g)
        if (comma_group(g) && !before_zero_led_group(l, g)) return one_number_or_list(name, run_around(l, g, comma_group));
    return {};
}

Reading read_layout(const Layout& l, std::string_view name) {
    {
        const std::vector<bool> joinable = joinable_gaps(l);
        std::string refusal = typeset_blank_outside_groups(l, joinable, name);
        if (refusal.empty()) refusal = comma_groups_beside_spaced_commas(l, joinable, name);
        if (!refusal.empty()) return Reading{{}, std::move(refusal)};
    }
    bool semicolon = false, line = false, loose = false, tight = false, blank = false;
    for (const Gap& g : l.gaps) {
        semicolon = semicolon || g.kind == GapKind::Semicolon;
        line = line || g.kind == GapKind::LineBreak;
        loose = loose || g.kind == GapKind::LooseComma;
        tight = tight || g.kind == GapKind::TightComma;
        blank = blank || g.kind == GapKind::Blank;
    }
    if (semicolon) return read_by_separator(l, name, GapKind::Semicolon);
    if (line) return read_by_separator(l, name, GapKind::LineBreak);
    // Commas with blanks beside them, and no comma alone: blanks inside an
    // entry mark its digit groups ("2 520, 3 150").
    if (loose && !tight) return read_by_separator(l, name, GapKind::LooseComma);
    if (blank && (loose || tight))
        if (std::optional<std::string> mixed = blanks_and_commas_mixed(l, name)) return Reading{{}, std::move(*mixed)};
    return read_by_pieces(l, name);
}

// An entry written in digit groups of three, separated all alike, read as
// its digits: "2 520" -> "2520", "-1,000,000" -> "-1000000", "1'000" ->
// "1000", "1,234.5" -> "1234.5", "1.000.000" -> "1000000". Dots separate
// groups only when there are two or more of them ("2.520" is a fraction).
// None for any other entry: "1 0", "25 20", "1  000", "1 000,000".
std::optional<std::string> grouped_digits(std::string_view e) {
    std::string out;
    size_t k = sign_length(e);
    if (k == 3) out = "-";
    else if (k == 1) out = e.substr(0, 1);
    const auto digit_run = [&](size_t& at) {
        const size_t start = at;
        while (at < e.size() && is_digit_byte(e[at])) ++at;
        return at - start;
    };
    const size_t head_start = k;
    const size_t head = digit_run(k);
    if (head < 1 || head > 3) return std::nullopt;
    out += e.substr(head_start, head);
    std::string_view separator;
    size_t groups = 0;
    while (k < e.size()) {
        size_t next = k;
        const char32_t c = next_utf8_char(e, next);
        if (!(is_digit_group_blank(c) || c == ',' || c == '\'' || c == 0x2019 || c == '.')) break;
        const std::string_view mark = e.substr(k, next - k);
        // "1,234.5": a point after groups of another mark begins a fraction.
        if (mark == "." && !separator.empty() && separator != ".") break;
        if (!separator.empty() && mark != separator) return std::nullopt;
        separator = mark;
        k = next;
        const size_t group_start = k;
        if (digit_run(k) != 3) return std::nullopt;
        out += e.substr(group_start, 3);
        ++groups;
    }
    if (groups == 0 || (separator == "." && groups < 2)) return std::nullopt;
    if (k < e.size()) {
        if (e[k] != '.' || separator == ".") return std::nullopt;
        const size_t point = k++;
        if (digit_run(k) == 0 || k != e.size()) return std::nullopt;
        out += e.substr(point, k - point);
    }
    return out;
}

// How a message names a blank: "a no-break space"; "the en space (U+2002)" for
// the rarer ones.
std::string blank_name(char32_t c) {
    switch (c) {
        case ' ': return "a space";
        case '\t': return "a tab";
        case '\n':
        case '\r': return "a line break";
        case 0x000B: return "a vertical tab";
        case 0x000C: return "a form feed";
        case 0x00A0: return "a no-break space";
        case 0x2007: return "a figure space";
        case 0x2009: return "a thin space";
        case 0x202F: return "a narrow no-break space";
        case 0x3000: return "an ideographic space";
        default: break;
    }
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return "the " + char_name(c) + " (" + code + ")";
}

// "1\u00a0000 003": digit groups of three, regular but for their marks,
// which are blanks of two kinds or more. The reason, naming the kinds and
// the number as it reads written with none ("its digit groups are
// separated by a no-break space and a space; write it as '1000003'"), or
// none.
std::optional<std::string> mixed_blanks_clause(std::string_view e) {
    std::vector<char32_t> kinds;
    std::string plain;
    for (size_t i = 0; i < e.size();) {
        const size_t at = i;
        const char32_t c = next_utf8_char(e, i);
        if (!is_blank_mark(c)) {
            plain += e.substr(at, i - at);
            continue;
        }
        if (!is_digit_group_blank(c)) return std::nullopt;
        plain += ' ';
        if (std::find(kinds.begin(), kinds.end(), c) == kinds.end()) kinds.push_back(c);
    }
    if (kinds.size() < 2) return std::nullopt;
    const std::optional<std::string> digits = grouped_digits(plain);
    if (!digits) return std::nullopt;
    std::string named;
    for (size_t k = 0; k < kinds.size(); ++k)
        named += (k == 0 ? "" : k + 1 == kinds.size() ? " and " : ", ") + blank_name(kinds[k]);
    return "its digit groups are separated by " + named + "; write it as " + quoted_for_message(*digits);
}

// The clause with "an entry" made the noun of what holds it ("a number").
std::string with_noun(std::string clause, std::string_view noun) {
    const std::string_view entry = "an entry";
    if (const size_t at = clause.find(entry); at != std::string::npos)
        clause.replace(at, entry.size(), (noun == "entry" ? std::string("an ") : std::string("a ")) + std::string(noun));
    return clause;
}

// Two entries written with the list's separator between them: "3; -1".
// Empty for a list of one entry a line.
std::string joined_by(GapKind separator, std::string_view a, std::string_view b) {
    if (separator == GapKind::Semicolon) return std::string(a) + "; " + std::string(b);
    if (separator == GapKind::LooseComma) return std::string(a) + ", " + std::string(b);
    return {};
}

// Whether a text is ASCII digits with one comma between them: "6,10".
bool digits_with_one_comma(std::string_view e) {
    const size_t comma = e.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma + 1 == e.size()) return false;
    for (size_t k = 0; k < e.size(); ++k)
        if (k != comma && !is_digit_byte(e[k])) return false;
    return true;
}

// The refusal of an entry that two readings of its marks would make other
// numbers, saying both and what to write for each; empty for any other:
//     "3 -1" -> "... it may be the difference 3 - 1 or the two entries 3 and
//                -1; write two entries as '3; -1' or a difference as its value"
//     "6,10" -> "... a comma there separates no groups of three digits, so it
//                may separate entries or begin a fraction; write two entries
//                as '6; 10' or a fraction as '6.10'"
std::string two_readings(std::string_view e, std::string_view name, GapKind separator) {
    const std::string prefix = std::string(name) + ": cannot read the entry " + quoted_for_message(e) + ": ";
    // A number, blanks, then a signed number.
    size_t blank = 0;
    while (blank < e.size() && !is_white_space_char(e[blank]) && static_cast<unsigned char>(e[blank]) < 0x80) ++blank;
    const std::string_view left = e.substr(0, blank), right = trim_white_space(e.substr(blank));
    const auto plain_number = [](std::string_view t) {
        t.remove_prefix(sign_length(t));
        return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return is_digit_byte(c) || c == '.'; });
    };
    if (blank < e.size() && sign_length(right) > 0 && plain_number(left) && plain_number(right)) {
        const std::string_view magnitude = right.substr(sign_length(right));
        const char* sign = right.starts_with('+') ? " + " : " - ";
        const std::string two = joined_by(separator, left, right);
        return prefix + "it may be the difference " + std::string(left) + sign + std::string(magnitude) +
               " or the two entries " + std::string(left) + " and " + std::string(right) + "; write " +
               (two.empty() ? std::string("two entries on two lines") : "two entries as " + quoted_for_message(two)) +
               " or a difference as its value";
    }
    if (digits_with_one_comma(e) && !grouped_digits(e)) {
        const size_t comma = e.find(',');
        const std::string two = joined_by(separator, e.substr(0, comma), e.substr(comma + 1));
        return prefix + "a comma there separates no groups of three digits, so it may separate entries or begin a " +
               "fraction; write " +
               (two.empty() ? std::string("two entries on two lines") : "two entries as " + quoted_for_message(two)) +
               " or a fraction as " + quoted_for_message(std::string(e.substr(0, comma)) + "." +
                                                         std::string(e.substr(comma + 1)));
    }
    return {};
}

char32_t first_char_of(std::string_view t) {
    size_t i = 0;
    return t.empty() ? 0 : next_utf8_char(t, i);
}

bool is_quotation_mark_char(char32_t c) {
    return c != 0 && c <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_QUOTATION_MARK);
}

// The first word of letters an entry holds with blanks around it ("18 and
// 30" -> "and"), or empty.
std::string_view blank_set_word(std::string_view e) {
    size_t start = 0;
    for (size_t i = 0; i <= e.size();) {
        const size_t at = i;
        const bool end = i == e.size();
        const char32_t c = end ? U' ' : next_utf8_char(e, i);
        if (!is_white_space_char(c)) {
            if (end) break;
            continue;
        }
        const std::string_view w = e.substr(start, at - start);
        bool letters = !w.empty() && start > 0;
        for (size_t k = 0; letters && k < w.size();) letters = is_alphabetic_char(next_utf8_char(w, k));
        if (letters && !end) return w;
        start = i;
        if (end) break;
    }
    return {};
}

// An entry as the number reading takes it ("2 520" -> "2520"; "x" and
// "2.5" as they are), or false with a refusal naming it. `separator` is the
// list's, for the entries a refusal writes.
bool entry_text(std::string_view e, std::string_view name, GapKind separator, std::string& out,
                std::string& refusal) {
    for (size_t i = 0; i < e.size();) {
        if (is_bracket(next_utf8_char(e, i))) {
            refusal = std::string(name) + ": cannot read the entry " + quoted_for_message(e) +
                      ": brackets only enclose the whole list, as in '[12, 18, 30]'";
            return false;
        }
    }
    // "'12'": a quotation mark is no part of a number, whatever the marks
    // inside the entry would otherwise say.
    for (const char32_t c : {first_char_of(e), last_char_of(e)})
        if (is_quotation_mark_char(c)) {
            refusal = std::string(name) + ": cannot read the entry " + quoted_for_message(e) + ": it holds " +
                      named_char(c) + ", a quotation mark; write the numbers without quotation marks, as in " +
                      "'12, 18, 30'";
            return false;
        }
    std::string clause;
    if (number_as_entry(e, "entry", out, clause)) return true;
    if (const std::string_view word = blank_set_word(e); !word.empty()) {
        // "18 and 30": the trouble is the word, not the blanks around it.
        const size_t at = static_cast<size_t>(word.data() - e.data());
        const std::string two = joined_by(separator == GapKind::Blank ? GapKind::LooseComma : separator,
                                          trim_white_space(e.substr(0, at)),
                                          trim_white_space(e.substr(at + word.size())));
        refusal = std::string(name) + ": cannot read the entry " + quoted_for_message(e) + ": it holds the word " +
                  quoted_for_message(word) + "; write the entries with one separator" +
                  (two.empty() ? std::string() : ", as in " + quoted_for_message(two));
        return false;
    }
    refusal = two_readings(e, name, separator);
    if (refusal.empty()) refusal = std::string(name) + ": cannot read the entry " + quoted_for_message(e) + ": " + clause;
    return false;
}

// The digits of pieces joined as one number: "-1", "000" -> "-1000".
std::string joined_digits(const Layout& l, const EntrySpan& s) {
    std::string out;
    std::string_view head = l.pieces[s.first];
    if (const size_t s = sign_length(head); s > 1) {
        out = "-";
        head.remove_prefix(s);
    }
    out += head;
    for (size_t k = s.first + 1; k <= s.last; ++k) out += l.pieces[k];
    return out;
}

// The entry of a list that holds byte `at`: the run between separators
// around it.
std::string_view entry_around(std::string_view list, size_t at) {
    const auto separates = [](char32_t c) { return c == ',' || c == ';' || is_white_space_char(c); };
    size_t a = at, b = at;
    while (a > 0) {
        size_t start = a - 1;
        while (start > 0 && (static_cast<unsigned char>(list[start]) & 0xC0) == 0x80) --start;
        size_t next = start;
        if (separates(next_utf8_char(list, next))) break;
        a = start;
    }
    while (b < list.size()) {
        size_t next = b;
        if (separates(next_utf8_char(list, next))) break;
        b = next;
    }
    return list.substr(a, b - a);
}

// "numbers: cannot read '\u27e812, 18, 30\u27e9': '\u27e8' (mathematical left
// angle bracket) does not enclose a list; use ( ) or [ ], as in '[12, 18,
// 30]'": a bracket other than the square, round and curly ones (and their
// full-width forms) at the start or end of a list. Empty for any other list.
std::string odd_enclosure(std::string_view text, std::string_view name) {
    const std::string_view list = trim_white_space(text);
    if (list.empty()) return {};
    const auto opening = [](char32_t c) {
        return c == '<' || (c >= 0x80 && c <= 0x10FFFF && u_charType(static_cast<UChar32>(c)) == U_START_PUNCTUATION);
    };
    const auto closing = [](char32_t c) {
        return c == '>' || (c >= 0x80 && c <= 0x10FFFF && u_charType(static_cast<UChar32>(c)) == U_END_PUNCTUATION);
    };
    size_t after_first = 0;
    const char32_t first = next_utf8_char(list, after_first);
    const char32_t last = last_char_of(list);
    const bool opens = opening(first) && !is_bracket(first), closes = closing(last) && !is_bracket(last);
    if (!opens && !closes) return {};
    const std::string_view inner = list.substr(opens ? after_first : 0,
                                               list.size() - (opens ? after_first : 0) - (closes ? last_char_size(list) : 0));
    return std::string(name) + ": cannot read " + quoted_for_message(list) + ": " + named_char(opens ? first : last) +
           " does not enclose a list; use ( ) or [ ], as in " +
           quoted_for_message("[" + std::string(trim_white_space(inner)) + "]");
}

// The refusal of a list that holds a stop, comma or semicolon of another
// script or width ("12\uff0c18\uff0c30"), which the list does not read and
// which would end up inside an entry, or that writes its digits in more
// than one script ("\uff11\uff12, 18"); empty for any other list.
std::string unread_characters(std::string_view text, std::string_view name) {
    const std::string_view list = trim_white_space(text);
    for (size_t i = 0; i < list.size();) {
        const char32_t c = next_utf8_char(list, i);
        if (!is_foreign_terminal_punctuation(c)) continue;
        const char32_t stand_in = ascii_stand_in(c);
        std::string advice = "write the list without it";
        if (stand_in == ',' || stand_in == ';') {
            // The list with every such mark written as the one it stands for.
            std::string rewritten;
            bool whole = true;
            for (size_t k = 0; k < list.size();) {
                const size_t at = k;
                const char32_t d = next_utf8_char(list, k);
                if (!is_foreign_terminal_punctuation(d)) rewritten.append(list.substr(at, k - at));
                else if (const char32_t s = ascii_stand_in(d); s == ',' || s == ';') rewritten += static_cast<char>(s);
                else whole = false;
            }
            advice = std::string("write '") + static_cast<char>(stand_in) + "' in its place" +
                     (whole ? ", as in " + quoted_for_message(rewritten) : std::string());
        }
        return std::string(name) + ": cannot read " + quoted_for_message(list) + ": it holds " + named_char(c) + "; " +
               advice;
    }
    const std::string_view texts[] = {list};
    const std::optional<OddDigit> odd = odd_digit(texts);
    if (!odd) {
        // Digits of one script, not ASCII: "\u0661\u0662, \u0661\u0668" is 12,
        // 18 written in another script, which a number field does not read.
        for (size_t i = 0; i < list.size();) {
            const size_t at = i;
            const char32_t c = next_utf8_char(list, i);
            const std::optional<char32_t> zero = digit_zero(c);
            if (!zero || *zero == U'0') continue;
            const std::string_view entry = entry_around(list, at);
            return std::string(name) + ": cannot read the entry " + quoted_for_message(entry) + ": its digit " +
                   named_char(c) + " is of another script; write the digits as 0\u20139, as in " +
                   quoted_for_message(with_digits_of(list, U'0'));
        }
        return {};
    }
    const std::string_view entry = entry_around(list, odd->at);
    return std::string(name) + ": cannot read the entry " + quoted_for_message(entry) + odd_digit_clause(*odd, entry);
}

// Whether an entry could write a number in digit groups of three with one
// stop between them ("12.000", "-1.500"): a head of one to three digits
// that is no zero (a group never follows a lone 0: "0.500" is a fraction),
// one stop, three digits.
bool may_group_by_stop(std::string_view w) {
    const size_t point = w.find('.');
    if (point == std::string_view::npos || w.find('.', point + 1) != std::string_view::npos) return false;
    const std::string_view head = w.substr(0, point);
    return is_group_head(head) && head.substr(sign_length(head)) != "0" && is_three_digits(w.substr(point + 1));
}

// "12.000" -> "12", "1.500" -> "1.5": the entry read with a decimal point.
std::string as_decimal(std::string_view w) {
    std::string out(w);
    while (out.ends_with('0')) out.pop_back();
    if (out.ends_with('.')) out.pop_back();
    return out;
}

// A list gives the full stop one meaning. Where it separates digit groups in
// one entry ("2.000.000"), it does in every entry: "1.000" there is a
// thousand. An entry whose stop can only be a decimal point then ("2.5",
// "0.500"), is refused, naming both readings. Where no entry shows what the
// stop is, and every stop could separate groups ("12.000; 18.000"), the list
// has two readings and is refused, naming both; an entry whose stop can only
// be a decimal point ("2.5; 18.000") shows it. `read` are the entries as
// read from the entries as `written`; an entry whose stop groups digits lost it.
std::string one_meaning_of_stops(std::span<const std::string_view> written, std::vector<std::string>& read,
                                 std::string_view name) {
    size_t grouping = written.size();
    for (size_t k = 0; k < written.size() && grouping == written.size(); ++k)
        if (written[k].find('.') != std::string_view::npos && read[k].find('.') == std::string::npos) grouping = k;
    if (grouping == written.size()) {
        size_t doubtful = written.size();
        for (size_t k = 0; k < written.size(); ++k) {
            if (read[k].find('.') == std::string::npos) continue;
            if (!may_group_by_stop(read[k])) return {};  // a decimal point, shown
            if (doubtful == written.size()) doubtful = k;
        }
        if (doubtful == written.size()) return {};
        const std::string_view w = read[doubtful];
        const size_t point = w.find('.');
        std::string thousands(w.substr(0, point));
        thousands += w.substr(point + 1);
        const std::string decimal = as_decimal(w);
        return std::string(name) + ": cannot read " + quoted_for_message(written[doubtful]) + ": it could be " +
               decimal + " or " + thousands + "; write which, as " + quoted_for_message(decimal) + " or " +
               quoted_for_message(thousands);
    }
    for (size_t k = 0; k < written.size(); ++k) {
        if (read[k].find('.') == std::string::npos) continue;
        // One stop between a head of one to three digits and three digits,
        // in the entry as read: a sign set apart is closed up ("+ 1.500").
        const std::string_view w = written[k];
        const std::string r = read[k];
        const size_t point = r.find('.');
        std::string regrouped = r.substr(0, point);
        regrouped += r.substr(point + 1);
        if (may_group_by_stop(r)) {
            read[k] = std::move(regrouped);
            continue;
        }
        return std::string(name) + ": cannot read " + quoted_for_message(w) + ": '.' separates digit groups in " +
               quoted_for_message(written[grouping]) + " but is a decimal point in " + quoted_for_message(w) +
               "; write the whole numbers without stops, as in " + quoted_for_message(read[grouping]);
    }
    return {};
}

// What the strict reading refuses beside the plain one's refusals, or
// empty. Digits parted only by blanks or a line break where the plain
// reading separates entries ("84, 3 6", "+1 4, 4", "[4; 6 10]", "252 105")
// may be one number typed with a slip as well as several. A glued comma
// between digits in a list that also writes ", " or a joiner ("84, 36,5",
// "84 and 36,5") may be a decimal comma or a slip. Digits in groups of three
// with a glued comma between every two, and nothing else ("1,234",
// "120,180,300"), may be one number as well as a list.
std::string strict_refusal(const Layout& l, const Reading& r, std::string_view name) {
    const auto white = [](const Gap& g) { return g.kind == GapKind::Blank || g.kind == GapKind::LineBreak; };
    bool spaced = false;
    for (const Gap& g : l.gaps) spaced = spaced || g.kind == GapKind::LooseComma;
    for (size_t k = 0; k + 1 < r.entries.size(); ++k) {
        const size_t g = r.entries[k].last;
        if (!between_digits(l, g)) continue;
        const std::string_view a = l.pieces[g], b = l.pieces[g + 1];
        if (spaced && is_comma_gap(l.gaps[g]))
            return std::string(name) + ": cannot read " + quoted_for_message(span_text(l, g, g + 1)) +
                   ": a comma with no blank after it separates no groups of three digits, so it may separate entries "
                   "or begin a fraction; write two entries as " +
                   quoted_for_message(std::string(a) + ", " + std::string(b)) + " or a fraction as " +
                   quoted_for_message(std::string(a) + "." + std::string(b));
        if (!white(l.gaps[g])) continue;
        return std::string(name) + ": cannot tell whether " + quoted_for_message(span_text(l, g, g + 1)) +
               " is one number or several: a blank between digits may join them; write one number as " +
               quoted_for_message(std::string(a) + std::string(b)) + ", or the entries with ',' between them, as in " +
               quoted_for_message(std::string(a) + ", " + std::string(b));
    }
    if (l.gaps.empty()) return {};
    const std::vector<bool> joinable = joinable_gaps(l);
    for (size_t g = 0; g < l.gaps.size(); ++g)
        if (!is_comma_gap(l.gaps[g]) || !joinable[g] || before_zero_led_group(l, g)) return {};
    return one_number_or_list(name, l.body);
}

}  // namespace

bool number_as_entry(std::string_view e, std::string_view noun, std::string& out, std::string& clause) {
    // What draws nothing is read as in every list, the entry its one entry:
    // "\u200b84\u00a03\u200b60" is "84\u00a0360".
    const std::optional<std::string> shown = silent_chars_read(e);
    if (shown) e = trim_white_space(*shown);
    // A sign set apart from its digits on one line, by the blanks that may
    // stand inside a number: "- 5", "\u2212 1 000". Any other blank there (a
    // tab, a line break, an ideographic space) parts the sign from the
    // number, as it does in every list and in the question reader.
    std::string closed;
    if (const size_t s = sign_length(e); s > 0 && s < e.size()) {
        size_t at = s;
        if (is_white_space_char(next_utf8_char(e, at))) {
            const std::string_view rest = trim_white_space(e.substr(s));
            if (!rest.empty() && is_digit_byte(rest[0])) {
                const std::string_view between = e.substr(s, static_cast<size_t>(rest.data() - e.data()) - s);
                for (size_t i = 0; i < between.size();) {
                    const char32_t c = next_utf8_char(between, i);
                    if (is_digit_group_blank(c)) continue;
                    std::string glued(e.substr(0, s));
                    glued += rest;
                    clause = blank_name(c) + " parts the sign " + quoted_for_message(e.substr(0, s)) +
                             " from its number; write the sign next to its digits, as in " +
                             quoted_for_message(glued);
                    return false;
                }
                closed = std::string(e.substr(0, s)) + std::string(rest);
                e = closed;
            }
        }
    }
    // The first separator of digit groups the entry holds, if any.
    std::string found;
    size_t dots = 0;
    for (size_t i = 0; i < e.size() && found.empty();) {
        const char32_t c = next_utf8_char(e, i);
        if (is_white_space_char(c)) {
            // "1 -2": a sign after a blank begins another number, or makes
            // a difference.
            const std::string_view after = trim_white_space(e.substr(i));
            if (sign_length(after) > 0)
                found = noun == "entry" ? "a sign after a blank starts another entry or makes a difference; write the "
                                          "entries with one separator, and a difference as its value"
                                        : "a sign after a blank starts another " + std::string(noun) +
                                              " or makes a difference; write a difference as its value";
            else if (!is_digit_group_blank(c))
                found = blank_name(c) + " never separates digit groups; write a number as '2520' and a list as "
                                        "'2520, 3150'";
            else
                found = group_clause(' ');
        } else if (c == ',' || c == '\'' || c == 0x2019) {
            found = group_clause(c);
        } else if (c == '.') {
            ++dots;
        }
    }
    if (found.empty() && dots < 2) {
        out = e;
        return true;
    }
    if (std::optional<std::string> digits = grouped_digits(e)) {
        out = std::move(*digits);
        return true;
    }
    // Dots alone are the number reading's to judge ("1.2.3").
    if (found.empty()) {
        out = e;
        return true;
    }
    if (std::optional<std::string> mixed = mixed_blanks_clause(e)) {
        clause = std::move(*mixed);
        return false;
    }
    // "1 000 003.": its blanks group its digits; the trouble is the stop.
    if (e.ends_with('.'))
        if (const std::optional<std::string> digits = grouped_digits(e.substr(0, e.size() - 1))) {
            clause = "a full stop ends it; write it as " + quoted_for_message(*digits);
            return false;
        }
    clause = with_noun(found, noun);
    return false;
}

std::optional<double> number_written(std::string_view text) {
    InputSpec field;
    field.symbol = "n";
    field.type = "integer";
    if (const CoerceAnswer whole = coerce_input(field, InputValue::text(std::string(text))); whole.value)
        return static_cast<double>(whole.value->as_integer());
    std::string read, clause;
    if (!number_as_entry(trim_white_space(text), "number", read, clause)) return std::nullopt;
    const TextResult<double> number = input_to_number(InputValue::text(std::move(read)), field.symbol);
    if (!number.ok()) return std::nullopt;
    return number.value();
}

size_t first_unwritten_in_number(std::string_view text) {
    // A start of a number's text is completed by at most one digit group:
    // "1,0" by "00", "-" and "1e" by "0", "1 000" by nothing. A blank before
    // more of the text is completed by more digits only, since the number
    // reading passes over blanks at the end ("1\u2007" reads as 1, and
    // "1\u2007000" is no number).
    static constexpr std::string_view kCompletions[] = {"", "0", "00", "000"};
    const auto begins_number = [](std::string_view start, bool whole) {
        const bool blank_last = is_white_space_char(last_char_of(start));
        std::string t(start);
        for (const std::string_view completion : kCompletions) {
            if (completion.empty() && blank_last && !whole) continue;
            t.resize(start.size());
            t += completion;
            if (number_written(t)) return true;
        }
        return false;
    };
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        next_utf8_char(text, i);
        if (!begins_number(text.substr(0, i), i == text.size())) return at;
    }
    return kNone;
}

std::string empty_entry_refusal(std::string_view body, std::string_view name, std::string_view noun) {
    const auto is_separator = [](char c) { return c == ',' || c == ';'; };
    // What draws nothing beside a separator is a blank there.
    const auto blank_at = [&](size_t i) {
        size_t k = i;
        const char32_t c = next_utf8_char(body, k);
        return is_white_space_char(c) || is_silent_char(c);
    };
    const auto only_blanks = [&](size_t end) {
        for (size_t i = 0; i < end;) {
            if (!blank_at(i)) return false;
            next_utf8_char(body, i);
        }
        return true;
    };
    const std::string advice = "; write every " + std::string(noun) + ", with one separator between two " +
                               (noun == "entry" ? std::string("entries") : std::string(noun) + "s");
    const auto mark = [](char c) { return std::string("'") + c + "'"; };
    // The entry that ends at the separator at `at`, trimmed, as a message names it.
    const auto entry_before = [&](size_t at) {
        size_t a = at;
        while (a > 0 && !is_separator(body[a - 1])) --a;
        return quoted_for_message(trim_white_space(body.substr(a, at - a)));
    };
    size_t last = kNone;  // the separator met last with only blanks after it
    for (size_t i = 0; i < body.size();) {
        if (last == kNone) {
            // Up to the next separator nothing can make an entry empty. (A
            // separator's byte is never inside another character's.)
            while (i < body.size() && !is_separator(body[i])) ++i;
            if (i == body.size()) break;
        }
        const char c = body[i];
        if (is_separator(c)) {
            if (last == kNone && only_blanks(i))
                return std::string(name) + ": the list starts with " + mark(c) + ", with no " + std::string(noun) +
                       " before it" + advice;
            if (last != kNone)
                return std::string(name) + ": no " + std::string(noun) + " stands between " + mark(body[last]) +
                       " and " + mark(c) + " after " + entry_before(last) + advice;
            last = i++;
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x80 ? !is_white_space_char(static_cast<unsigned char>(c)) : !blank_at(i))
            last = kNone;
        next_utf8_char(body, i);
    }
    if (last != kNone)
        return std::string(name) + ": the list ends with " + mark(body[last]) + " after " + entry_before(last) +
               ", with no " + std::string(noun) + " after it" + advice;
    return {};
}

// The refusal of a sign with a line break between it and what follows
// ("-\n3, 5"): no number stands after it on its line. Naming it, or empty.
std::string lone_sign(std::string_view text, std::string_view name) {
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const size_t sign = sign_length(text.substr(at));
        if (sign == 0) {
            next_utf8_char(text, i);
            continue;
        }
        i = at + sign;
        bool line = false;
        size_t k = i;
        while (k < text.size()) {
            size_t next = k;
            const char32_t c = next_utf8_char(text, next);
            if (!is_white_space_char(c)) break;
            line = line || is_line_break(c);
            k = next;
        }
        if (line && k < text.size())
            return std::string(name) + ": holds a lone " + quoted_for_message(text.substr(at, sign)) +
                   " with no number after it; write the sign next to its number";
    }
    return {};
}

namespace {

// A list read with its joiner as a separator, and where that reading stands
// in the text typed.
struct JoinedList {
    std::string text;              // the list with the separator put in
    size_t separator = 0;          // where the separator stands in `text`
    size_t separator_size = 0;     // its bytes
    size_t head_from = 0;          // where `text` starts in the text typed
    size_t typed_from = 0;         // the joiner as typed, with what stands around it
    size_t typed_to = 0;
};

// The list with the joiner before its last entry written as its separator:
// "12, 18 and 30" -> "12, 18, 30", "3, 5, or 7" -> "3, 5, 7", "84 and 36" ->
// "84, 36", "2 520; 3 150 and 4 000" -> "2 520; 3 150; 4 000", as the
// documented questions write their lists; none when the list holds no
// such joiner ("and" or "or" between blanks, with no separator after it
// and an entry on both sides).
std::optional<JoinedList> joined_list(std::string_view text) {
    const auto lower_is = [](std::string_view w, std::string_view word) {
        if (w.size() != word.size()) return false;
        for (size_t k = 0; k < w.size(); ++k)
            if ((w[k] | 0x20) != word[k]) return false;
        return true;
    };
    const auto letter = [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    // A blank of any kind, or a line break: "84 and\n36" and "84\u00a0and\u00a0
    // 36" write the joiner too. (What drew nothing beside a blank has been
    // passed over: silent_chars_read.)
    const auto blank_before = [&](size_t i) {
        if (i == 0) return false;
        size_t start = i - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        return is_white_space_char(next_utf8_char(text, start));
    };
    const auto blank_after = [&](size_t i) { return i < text.size() && is_white_space_char(next_utf8_char(text, i)); };
    // The last word of letters with blanks around it.
    size_t at = std::string_view::npos, size = 0;
    for (size_t i = 0; i < text.size();) {
        if (!letter(text[i]) || (i > 0 && !blank_before(i))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && letter(text[end])) ++end;
        const std::string_view w = text.substr(i, end - i);
        if (blank_after(end) && (lower_is(w, "and") || lower_is(w, "or"))) {
            if (at != std::string_view::npos) return std::nullopt;  // two joiners
            at = i;
            size = w.size();
        }
        i = end;
    }
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view before = text.substr(0, at), after = text.substr(at + size);
    // Nothing after the joiner separates entries: a comma there only joins
    // digit groups, between a digit and three digits ("84 and 3,000").
    const std::string_view last = trim_white_space(after);
    for (size_t k = last.find_first_of(",;\n\r"); k != std::string_view::npos; k = last.find_first_of(",;\n\r", k + 1)) {
        const bool group_comma = last[k] == ',' && k > 0 && is_digit_byte(last[k - 1]) && k + 3 < last.size() &&
                                 is_three_digits(last.substr(k + 1, 3)) &&
                                 (k + 4 == last.size() || !is_digit_byte(last[k + 4]));
        if (!group_comma) return std::nullopt;
    }
    std::string_view head = trim_white_space(before);
    if (head.ends_with(',')) head.remove_suffix(1);
    head = trim_white_space(head);
    const std::string_view tail = trim_white_space(after);
    if (head.empty() || tail.empty() || head.ends_with(';') || head.ends_with('[') || head.ends_with('(') ||
        tail.starts_with(']') || tail.starts_with(')'))
        return std::nullopt;
    const bool semicolons = head.find(';') != std::string_view::npos;
    JoinedList out;
    out.text = std::string(head) + (semicolons ? "; " : ", ") + std::string(tail);
    out.separator = head.size();
    out.separator_size = 2;
    out.head_from = static_cast<size_t>(head.data() - text.data());
    out.typed_from = out.head_from + head.size();
    out.typed_to = static_cast<size_t>(tail.data() - text.data());
    return out;
}

std::optional<std::string> with_joiner_as_separator(std::string_view text) {
    std::optional<JoinedList> joined = joined_list(text);
    if (!joined) return std::nullopt;
    return std::move(joined->text);
}

// A refusal of the list read with its joiner as a separator names pieces of
// that reading; each piece that spans the separator put in is quoted as
// typed instead: "cannot read the entry '84 and 3'", never "'84, 3'",
// which the student did not write. A quote names at most kQuotedChars
// characters, so only pieces that start that near the separator can hold it.
std::string refusal_as_typed(std::string refusal, std::string_view typed, const JoinedList& j) {
    const std::string_view read = j.text;
    const size_t sep_end = j.separator + j.separator_size;
    const auto typed_at = [&](size_t at, bool end) {
        if (at < j.separator || (at == j.separator && !end)) return j.head_from + at;
        if (at > sep_end || (at == sep_end && end)) return j.typed_to + (at - sep_end);
        return end ? j.typed_to : j.typed_from;
    };
    // Starts: from kQuotedChars characters before the separator up to it.
    std::vector<size_t> starts;
    for (size_t at = j.separator, n = 0; n <= kQuotedChars; ++n) {
        starts.push_back(at);
        if (at == 0) break;
        do --at;
        while (at > 0 && (static_cast<unsigned char>(read[at]) & 0xC0) == 0x80);
    }
    for (const size_t from : starts) {
        for (size_t to = sep_end, n = 0; to <= read.size() && n <= kQuotedChars + 1; ++n) {
            const std::string_view piece = read.substr(from, to - from);
            const std::string_view as_typed = typed.substr(typed_at(from, false), typed_at(to, true) - typed_at(from, false));
            for (const auto& quote : {+[](std::string_view t) { return quoted_for_message(t); },
                                      +[](std::string_view t) { return "'" + shown_in_message(t) + "'"; }}) {
                const std::string q = quote(piece);
                for (size_t k = refusal.find(q); k != std::string::npos; k = refusal.find(q, k + 1)) {
                    const std::string with = quote(as_typed);
                    refusal.replace(k, q.size(), with);
                    k += with.size() - 1;
                }
            }
            if (to == read.size()) break;
            next_utf8_char(read, to);
        }
    }
    return refusal;
}

}  // namespace

std::string empty_list_entry(std::string_view text, std::string_view name) {
    if (const std::optional<std::string> read = silent_chars_read(text)) return empty_entry_refusal(list_body(*read), name);
    return empty_entry_refusal(list_body(text), name);
}

namespace {

// A list text read as read_list_text reads it, what draws nothing in it
// already read (silent_chars_read).
ListText read_shown_list_text(std::string_view text, std::string_view name, ListReading reading) {
    if (const std::optional<JoinedList> joined = joined_list(text)) {
        ListText out = read_shown_list_text(joined->text, name, reading);
        if (!out.refusal.empty()) out.refusal = refusal_as_typed(std::move(out.refusal), text, *joined);
        return out;
    }
    ListText out;
    if (out.refusal = lone_sign(text, name); !out.refusal.empty()) return out;
    if (const std::string_view list = bracketed_before_stop(text); !list.empty()) {
        out.refusal = std::string(name) + ": cannot read the full stop after the list " + quoted_for_message(list) +
                      "; write the list without it";
        return out;
    }
    if (ascii_prefix_length(text) != text.size()) {
        out.refusal = unread_characters(text, name);
        if (!out.refusal.empty()) return out;
    }
    if (out.refusal = odd_enclosure(text, name); !out.refusal.empty()) return out;
    const Layout l = layout_of(text);
    if (l.pieces.empty()) return out;
    const Reading r = read_layout(l, name);
    if (!r.refusal.empty()) {
        out.refusal = r.refusal;
        return out;
    }
    if (reading == ListReading::Strict)
        if (std::string refusal = strict_refusal(l, r, name); !refusal.empty()) {
            out.refusal = std::move(refusal);
            return out;
        }
    out.entries.reserve(r.entries.size());
    std::vector<std::string_view> written;  // the entries as typed
    written.reserve(r.entries.size());
    for (const EntrySpan& s : r.entries) {
        written.push_back(span_text(l, s.first, s.last));
        if (s.joined) {
            out.entries.push_back(joined_digits(l, s));
            continue;
        }
        std::string read;
        if (!entry_text(written.back(), name, r.separator, read, out.refusal)) {
            out.entries.clear();
            return out;
        }
        out.entries.push_back(std::move(read));
    }
    if (std::string refusal = one_meaning_of_stops(written, out.entries, name); !refusal.empty()) {
        out.entries.clear();
        out.refusal = std::move(refusal);
        return out;
    }
    // Whole-number digits led by a zero ("0010") may be meant in binary or
    // octal as well as in decimal: the strict reading refuses them.
    if (reading == ListReading::Strict)
        for (const std::string& e : out.entries) {
            const std::string_view digits = std::string_view(e).substr(sign_length(e));
            if (digits.size() < 2 || digits[0] != '0' || !std::all_of(digits.begin(), digits.end(), is_digit_byte))
                continue;
            out.refusal = std::string(name) + ": " + quoted_for_message(e) +
                          " has a leading zero: write the number in decimal, without it";
            out.entries.clear();
            return out;
        }
    return out;
}

size_t shown_list_text_count(std::string_view text) {
    if (const std::optional<std::string> joined = with_joiner_as_separator(text)) return shown_list_text_count(*joined);
    if (!bracketed_before_stop(text).empty()) return 0;
    const Layout l = layout_of(text);
    if (l.pieces.empty()) return 0;
    const Reading r = read_layout(l, "");
    return r.refusal.empty() ? r.entries.size() : 0;
}

}  // namespace

ListText read_list_text(std::string_view text, std::string_view name, ListReading reading) {
    if (const std::optional<std::string> read = silent_chars_read(text)) return read_shown_list_text(*read, name, reading);
    return read_shown_list_text(text, name, reading);
}

size_t list_text_count(std::string_view text) {
    if (const std::optional<std::string> read = silent_chars_read(text)) return shown_list_text_count(*read);
    return shown_list_text_count(text);
}

}  // namespace ze
