#include "solver/list_text.h"

#include <cstdint>
#include <optional>

#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {

namespace {

constexpr size_t kNone = std::string_view::npos;

// LF, VT, FF, CR (so CR LF is two breaks around an empty piece), NEL,
// U+2028 and U+2029.
bool is_line_break(char32_t c) { return (c >= '\n' && c <= '\r') || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool is_digit_byte(char c) { return c >= '0' && c <= '9'; }

// The blanks that separate digit groups: a space, a no-break, thin or
// narrow no-break space.
bool is_blank_mark(char32_t c) { return c == ' ' || c == 0x00A0 || c == 0x2009 || c == 0x202F; }

bool is_bracket(char32_t c) { return c == '[' || c == ']' || c == '(' || c == ')' || c == '{' || c == '}'; }

char closing_bracket(char c) {
    switch (c) {
        case '[': return ']';
        case '(': return ')';
        case '{': return '}';
        default: return 0;
    }
}

// The bytes of a sign at the start of a text: "+", "-" or "−" (U+2212).
size_t sign_length(std::string_view t) {
    if (t.starts_with("\u2212")) return 3;
    return !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
}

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
    // alone, or one blank of is_blank_mark.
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
    out.mark = chars == 1 && (only == ',' || is_blank_mark(only));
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
    if (t.size() >= 2 && closing_bracket(t.front()) != 0 && t.back() == closing_bracket(t.front()))
        t = trim_white_space(t.substr(1, t.size() - 2));
    return t;
}

Layout layout_of(std::string_view text) {
    Layout l;
    l.body = list_body(text);
    const std::string_view body = l.body;
    size_t piece_start = kNone, gap_start = kNone;
    for (size_t i = 0; i < body.size();) {
        const size_t at = i;
        const char32_t c = next_utf8_char(body, i);
        if (c == ',' || c == ';' || is_white_space_char(c)) {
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

const char* group_clause(char32_t mark) {
    if (mark == ',') return "a comma inside an entry only separates groups of three digits, as in '2,520'";
    if (mark == '\'' || mark == 0x2019)
        return "an apostrophe inside an entry only separates groups of three digits, as in \"2'520\"";
    return "a blank inside an entry only separates groups of three digits, as in '2 520'";
}

// A list with a clear separator (semicolons or line breaks; or commas with
// blanks beside them and no comma alone): its entries are what the
// separator divides, and any other separator between them mixes
// separators.
Reading read_by_separator(const Layout& l, std::string_view name, GapKind separator) {
    Reading r;
    size_t first = 0;
    for (size_t g = 0; g <= l.gaps.size(); ++g) {
        if (g < l.gaps.size() && l.gaps[g].kind != separator) {
            const GapKind k = l.gaps[g].kind;
            const bool other = k == GapKind::LooseComma || k == GapKind::Semicolon ||
                               (k == GapKind::LineBreak && separator == GapKind::Semicolon);
            if (other) {
                size_t last = g + 1;
                while (last < l.gaps.size() && l.gaps[last].kind != separator) ++last;
                r.refusal = mixed_separators(name, span_text(l, first, last));
                r.entries.clear();
                return r;
            }
            continue;
        }
        r.entries.push_back({first, g, false});
        first = g + 1;
    }
    return r;
}

// Whether gap g is a lone mark between two digits.
bool mark_between_digits(const Layout& l, size_t g) {
    return l.gaps[g].mark && is_digit_byte(l.pieces[g].back()) && is_digit_byte(l.pieces[g + 1][0]);
}

// Whether gap g is a lone mark before a piece that only a digit group
// writes: three digits beginning with 0 ("000", "050").
bool before_zero_led_group(const Layout& l, size_t g) {
    return mark_between_digits(l, g) && is_three_digits(l.pieces[g + 1]) && l.pieces[g + 1][0] == '0';
}

// The plain reading, one piece an entry, but for digit groups that the
// list itself shows. A piece of three digits beginning with 0 after a lone
// comma or blank ("1,000", "10 000") only continues the number before it:
// the run of such groups is one number ("1,000,000"), refused and named
// when its groups are not regular ("1234,000", "1 000,000"). Once a mark
// has shown itself a mark of digit groups so, every other lone one of it
// between two digits might be one too ("1,000,500", "5,100,000", "10 000
// 5"): the list is refused, as it could be read as other numbers.
Reading read_by_pieces(const Layout& l, std::string_view name) {
    Reading r;
    const std::vector<std::string_view>& p = l.pieces;
    const size_t gaps = l.gaps.size();
    std::vector<std::string_view> group_marks;
    for (size_t g = 0; g < gaps; ++g)
        if (before_zero_led_group(l, g)) {
            if (std::find(group_marks.begin(), group_marks.end(), l.gaps[g].text) == group_marks.end())
                group_marks.push_back(l.gaps[g].text);
        }
    const auto refuse = [&](std::string message) {
        r.refusal = std::move(message);
        r.entries.clear();
        return r;
    };
    size_t piece = 0;
    for (size_t g = 0; g <= gaps; ++g) {
        if (g == gaps) {
            if (piece < p.size()) r.entries.push_back({piece, piece, false});
            break;
        }
        // A sign set apart from its number: "1 - 2" may be a difference.
        if (l.gaps[g].kind == GapKind::Blank && sign_length(p[g]) == p[g].size() && is_digit_byte(p[g + 1][0]))
            return refuse(std::string(name) + ": cannot read " + quoted_for_message(span_text(l, g, g + 1)) +
                          ": write the sign next to its number, as in " +
                          quoted_for_message(std::string(p[g]) + std::string(p[g + 1])));
        if (before_zero_led_group(l, g)) {
            // The run of forced gaps g..end, over pieces g..end + 1, all alike.
            size_t end = g;
            while (end + 1 < gaps && before_zero_led_group(l, end + 1)) ++end;
            bool alike = true;
            for (size_t k = g; k <= end; ++k) alike = alike && l.gaps[k].text == l.gaps[g].text;
            if (!alike || !is_group_head(p[g])) {
                size_t at = 0;
                return refuse(std::string(name) + ": cannot read the entry " +
                              quoted_for_message(span_text(l, g, end + 1)) + ": " +
                              group_clause(next_utf8_char(l.gaps[g].text, at)));
            }
            r.entries.push_back({g, end + 1, true});
            piece = end + 2;
            g = end;  // the gap after the run is looked at next
            continue;
        }
        if (mark_between_digits(l, g)) {
            const std::string_view m = l.gaps[g].text;
            if (std::find(group_marks.begin(), group_marks.end(), m) != group_marks.end()) {
                size_t a = g, b = g;
                while (a > 0 && l.gaps[a - 1].text == m) --a;
                while (b + 1 < gaps && l.gaps[b + 1].text == m) ++b;
                return refuse(std::string(name) + ": cannot tell whether " +
                              quoted_for_message(span_text(l, a, b + 1)) +
                              " is one number or a list; write a number as '2520' and a list as '2520, 3150'");
            }
        }
        if (piece == g) r.entries.push_back({g, g, false});
        piece = g + 1;
    }
    return r;
}

// A list that separates entries with lone blanks and with commas: one of
// the two must be wholly the mark of digit groups that zero-led groups
// show ("1,000 2,000", "1 000,2 000"); any other such list mixes its
// separators ("2 520,3 150", "12,18 30").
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

Reading read_layout(const Layout& l, std::string_view name) {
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
        if (!(is_blank_mark(c) || c == ',' || c == '\'' || c == 0x2019 || c == '.')) break;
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

std::string with_noun(const char* clause, std::string_view noun) {
    std::string out(clause);
    const std::string_view entry = "an entry";
    if (const size_t at = out.find(entry); at != std::string::npos)
        out.replace(at, entry.size(), (noun == "entry" ? std::string("an ") : std::string("a ")) + std::string(noun));
    return out;
}

// An entry as the number reading takes it ("2 520" -> "2520"; "x" and
// "2.5" as they are), or false with a refusal naming it.
bool entry_text(std::string_view e, std::string_view name, std::string& out, std::string& refusal) {
    for (size_t i = 0; i < e.size();) {
        if (is_bracket(next_utf8_char(e, i))) {
            refusal = std::string(name) + ": cannot read the entry " + quoted_for_message(e) +
                      ": brackets only enclose the whole list, as in '[12, 18, 30]'";
            return false;
        }
    }
    std::string clause;
    if (number_as_entry(e, "entry", out, clause)) return true;
    refusal = std::string(name) + ": cannot read the entry " + quoted_for_message(e) + ": " + clause;
    return false;
}

// The digits of pieces joined as one number: "-1", "000" -> "-1000".
std::string joined_digits(const Layout& l, const EntrySpan& s) {
    std::string out;
    std::string_view head = l.pieces[s.first];
    if (head.starts_with("\u2212")) {
        out = "-";
        head.remove_prefix(3);
    }
    out += head;
    for (size_t k = s.first + 1; k <= s.last; ++k) out += l.pieces[k];
    return out;
}

}  // namespace

bool number_as_entry(std::string_view e, std::string_view noun, std::string& out, std::string& clause) {
    // A sign set apart from its digits by blanks: "- 5", "− 1 000".
    std::string closed;
    if (const size_t s = sign_length(e); s > 0 && s < e.size()) {
        size_t at = s;
        if (is_white_space_char(next_utf8_char(e, at))) {
            const std::string_view rest = trim_white_space(e.substr(s));
            if (!rest.empty() && is_digit_byte(rest[0])) {
                closed = std::string(e.substr(0, s)) + std::string(rest);
                e = closed;
            }
        }
    }
    // The first separator of digit groups the entry holds, if any.
    const char* found = nullptr;
    size_t dots = 0;
    for (size_t i = 0; i < e.size() && found == nullptr;) {
        const char32_t c = next_utf8_char(e, i);
        if (is_white_space_char(c)) {
            // "1 -2": a sign after a blank begins another number.
            const std::string_view after = trim_white_space(e.substr(i));
            found = sign_length(after) > 0
                        ? "a sign only starts an entry, as in '-2'"
                        : group_clause(' ');
        } else if (c == ',' || c == '\'' || c == 0x2019) {
            found = group_clause(c);
        } else if (c == '.') {
            ++dots;
        }
    }
    if (found == nullptr && dots < 2) {
        out = e;
        return true;
    }
    if (std::optional<std::string> digits = grouped_digits(e)) {
        out = std::move(*digits);
        return true;
    }
    // Dots alone are the number reading's to judge ("1.2.3").
    if (found == nullptr) {
        out = e;
        return true;
    }
    clause = with_noun(found, noun);
    return false;
}

ListText read_list_text(std::string_view text, std::string_view name) {
    ListText out;
    const Layout l = layout_of(text);
    if (l.pieces.empty()) return out;
    const Reading r = read_layout(l, name);
    if (!r.refusal.empty()) {
        out.refusal = r.refusal;
        return out;
    }
    out.entries.reserve(r.entries.size());
    for (const EntrySpan& s : r.entries) {
        if (s.joined) {
            out.entries.push_back(joined_digits(l, s));
            continue;
        }
        std::string read;
        if (!entry_text(span_text(l, s.first, s.last), name, read, out.refusal)) {
            out.entries.clear();
            return out;
        }
        out.entries.push_back(std::move(read));
    }
    return out;
}

size_t list_text_count(std::string_view text) {
    const Layout l = layout_of(text);
    if (l.pieces.empty()) return 0;
    const Reading r = read_layout(l, "");
    return r.refusal.empty() ? r.entries.size() : 0;
}

}  // namespace ze
