#include "solver/list_text.h"

#include <cstdint>
#include <optional>

#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {

namespace {

// LF, VT, FF, CR (so CR LF is two breaks around an empty piece), NEL,
// U+2028 and U+2029.
bool is_line_break(char32_t c) { return (c >= '\n' && c <= '\r') || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool is_digit_byte(char c) { return c >= '0' && c <= '9'; }

// A comma between two digits ("1,000") may separate digit groups; any other
// comma ("1, 2", "a,b", "1,") separates entries.
bool is_tight_comma(std::string_view t, size_t at) {
    return at > 0 && is_digit_byte(t[at - 1]) && at + 1 < t.size() && is_digit_byte(t[at + 1]);
}

enum class Separator : uint8_t { Comma, Semicolon, LineBreak, Blank };

struct Shape {
    std::string_view body;                   // without the white space and brackets around it
    Separator separator = Separator::Blank;  // the list's own separator
    bool every_comma = false;                // no comma has a blank beside it: each one separates ("12,18,30")
    bool mixed = false;                      // a second separator between entries
    bool empty = true;                       // nothing but separators and white space (" , ; ")
};

// Which separator a list uses. A line break next to a semicolon or to a
// comma that separates ("1,\n2") is white space around that separator; any
// other line break separates entries itself. A list that uses two of
// semicolons, separating commas and line breaks mixes them.
Shape list_shape(std::string_view text) {
    Shape s;
    std::string_view t = trim_white_space(text);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = trim_white_space(t.substr(1, t.size() - 2));
    s.body = t;
    bool semicolon = false, loose_comma = false, tight_comma = false, bare_break = false, entries = false;
    // Line breaks met since the last character that is not white space, and
    // whether that character separates entries.
    bool pending_break = false, after_separator = false;
    for (size_t i = 0; i < t.size();) {
        const size_t at = i;
        const char32_t c = next_utf8_char(t, i);
        if (is_line_break(c)) {
            pending_break = true;
            continue;
        }
        if (is_white_space_char(c)) continue;
        bool separates = false;
        if (c == ';') {
            semicolon = separates = true;
        } else if (c == ',') {
            if (is_tight_comma(t, at)) tight_comma = true;
            else loose_comma = separates = true;
        }
        entries = entries || !separates;
        if (pending_break && !after_separator && !separates) bare_break = true;
        pending_break = false;
        after_separator = separates;
    }
    if (semicolon) s.separator = Separator::Semicolon;
    else if (bare_break) s.separator = Separator::LineBreak;
    else if (loose_comma || tight_comma) s.separator = Separator::Comma;
    s.every_comma = !semicolon && !bare_break && !loose_comma && tight_comma;
    s.mixed = int{semicolon} + int{loose_comma} + int{bare_break} > 1;
    s.empty = !entries;
    return s;
}

// Calls f with every entry of the list, trimmed and not empty, as a view
// into the text.
template <class F>
void for_each_entry(const Shape& s, F&& f) {
    const std::string_view t = s.body;
    const auto ends_entry = [&](size_t at, char32_t c) {
        switch (s.separator) {
            case Separator::Semicolon: return c == ';';
            case Separator::LineBreak: return is_line_break(c);
            case Separator::Comma: return c == ',' && (s.every_comma || !is_tight_comma(t, at));
            case Separator::Blank: return is_white_space_char(c);
        }
        return false;
    };
    const auto emit = [&](std::string_view piece) {
        piece = trim_white_space(piece);
        if (!piece.empty()) f(piece);
    };
    size_t start = 0;
    for (size_t i = 0; i < t.size();) {
        const size_t at = i;
        if (ends_entry(at, next_utf8_char(t, i))) {
            emit(t.substr(start, at - start));
            start = i;
        }
    }
    emit(t.substr(start));
}

// Whether an entry of a list holds a separator of another kind than the
// list's own.
bool holds_other_separator(std::string_view entry) {
    for (size_t i = 0; i < entry.size();) {
        const size_t at = i;
        const char32_t c = next_utf8_char(entry, i);
        if (c == ';' || is_line_break(c) || (c == ',' && !is_tight_comma(entry, at))) return true;
    }
    return false;
}

std::string mixed_separators(const Shape& s, std::string_view name) {
    std::string_view named = s.body;
    bool found = false;
    for_each_entry(s, [&](std::string_view entry) {
        if (!found && holds_other_separator(entry)) {
            named = entry;
            found = true;
        }
    });
    return std::string(name) + ": cannot read the entry " + quoted_for_message(named) +
           ": the list mixes separators; write the entries with one separator, e.g. '2520, 3150'";
}

// "1", "-12", "+999": a head of digit groups.
bool is_group_head(std::string_view piece) {
    if (piece.starts_with("\u2212")) piece.remove_prefix(3);
    else if (!piece.empty() && (piece[0] == '-' || piece[0] == '+')) piece.remove_prefix(1);
    if (piece.empty() || piece.size() > 3) return false;
    for (const char c : piece)
        if (!is_digit_byte(c)) return false;
    return true;
}

// "520", "520.3", "520x": a piece that begins with a digit group of three,
// so that after a head it could continue one number.
bool begins_with_group(std::string_view piece) {
    return piece.size() >= 3 && is_digit_byte(piece[0]) && is_digit_byte(piece[1]) && is_digit_byte(piece[2]) &&
           (piece.size() == 3 || !is_digit_byte(piece[3]));
}

// In a list separated by white space or by commas with no blank beside
// them, the separator may also separate digit groups: "2 520 3 150" may be
// 2520 and 3150 or four entries, "1,000,003" one number or three. Such a
// list is refused with the first run of entries that could be one number;
// none when no separator could stand between digit groups ("12 18 30",
// "3,3,2,2,2").
std::optional<std::string> list_doubt(const Shape& s, std::string_view name) {
    std::string_view previous, run, last;
    bool done = false;
    const auto span = [&](std::string_view from, std::string_view to) {
        return s.body.substr(static_cast<size_t>(from.data() - s.body.data()),
                             static_cast<size_t>(to.data() + to.size() - from.data()));
    };
    for_each_entry(s, [&](std::string_view entry) {
        if (done) return;
        if (!run.empty()) {
            // The run goes on while its groups do: "1 000 000".
            if (last.size() == 3 && begins_with_group(entry)) {
                run = span(run, entry);
                last = entry;
            } else {
                done = true;
            }
            return;
        }
        if (!previous.empty() && is_group_head(previous) && begins_with_group(entry)) {
            run = span(previous, entry);
            last = entry;
        }
        previous = entry;
    });
    if (run.empty()) return std::nullopt;
    return std::string(name) + ": cannot tell whether " + quoted_for_message(run) +
           " is one number or a list; write a number as '2520' and a list as '2520, 3150'";
}

// The blanks that separate digit groups (a space, a no-break, thin or
// narrow no-break space), the comma, the apostrophes and the dot.
bool is_group_separator(char32_t c) {
    return c == ' ' || c == 0x00A0 || c == 0x2009 || c == 0x202F || c == ',' || c == '\'' || c == 0x2019 || c == '.';
}

// An entry written in digit groups of three, separated all alike, read as
// its digits: "2 520" -> "2520", "-1,000,000" -> "-1000000", "1'000" ->
// "1000", "1,234.5" -> "1234.5", "1.000.000" -> "1000000". Dots separate
// groups only when there are two or more of them ("2.520" is a fraction).
// None for any other entry: "1 0", "25 20", "1  000", "1 000,000".
std::optional<std::string> grouped_digits(std::string_view e) {
    std::string out;
    size_t k = 0;
    if (e.starts_with("\u2212")) {
        out = "-";
        k = 3;
    } else if (!e.empty() && (e[0] == '-' || e[0] == '+')) {
        out = e.substr(0, 1);
        k = 1;
    }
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
        if (!is_group_separator(next_utf8_char(e, next))) break;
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

// An entry as the number reading takes it ("2 520" -> "2520"; "x" and
// "2.5" as they are), or false with a refusal naming it.
bool entry_text(std::string_view e, std::string_view name, std::string& out, std::string& refusal) {
    // The first separator of digit groups the entry holds, if any.
    const char* clause = nullptr;
    size_t dots = 0;
    for (size_t i = 0; i < e.size() && clause == nullptr;) {
        const char32_t c = next_utf8_char(e, i);
        if (is_white_space_char(c))
            clause = "a blank inside an entry only separates groups of three digits, as in '2 520'";
        else if (c == ',') clause = "a comma inside an entry only separates groups of three digits, as in '2,520'";
        else if (c == '\'' || c == 0x2019)
            clause = "an apostrophe inside an entry only separates groups of three digits, as in \"2'520\"";
        else if (c == '.') ++dots;
    }
    if (clause == nullptr && dots < 2) {
        out = e;
        return true;
    }
    if (std::optional<std::string> digits = grouped_digits(e)) {
        out = std::move(*digits);
        return true;
    }
    // Dots alone are the number reading's to judge ("1.2.3").
    if (clause == nullptr) {
        out = e;
        return true;
    }
    refusal = std::string(name) + ": cannot read the entry " + quoted_for_message(e) + ": " + clause;
    return false;
}

}  // namespace

ListText read_list_text(std::string_view text, std::string_view name) {
    ListText out;
    const Shape s = list_shape(text);
    if (s.empty) return out;
    if (s.mixed) {
        out.refusal = mixed_separators(s, name);
        return out;
    }
    if (s.separator == Separator::Blank || s.every_comma) {
        if (std::optional<std::string> doubt = list_doubt(s, name)) {
            out.refusal = std::move(*doubt);
            return out;
        }
    }
    for_each_entry(s, [&](std::string_view entry) {
        if (!out.refusal.empty()) return;
        std::string read;
        if (entry_text(entry, name, read, out.refusal)) out.entries.push_back(std::move(read));
    });
    if (!out.refusal.empty()) out.entries.clear();
    return out;
}

size_t list_text_count(std::string_view text) {
    const Shape s = list_shape(text);
    if (s.empty) return 0;
    size_t count = 0;
    for_each_entry(s, [&](std::string_view) { ++count; });
    return count;
}

}  // namespace ze
