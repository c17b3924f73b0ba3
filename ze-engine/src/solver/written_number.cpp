#include "solver/written_number.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>

#include "base/numtext.h"
#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"
#include "solver/list_text.h"
#include "symparse/text_chars.h"

namespace ze {

namespace {

using Pieces = std::span<const WrittenPiece>;

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool ascii_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool three_digits(std::string_view s) { return s.size() == 3 && ascii_digits(s); }

bool is_sign(char c) { return c == '+' || c == '-'; }

std::string_view without_sign(std::string_view text) {
    return !text.empty() && is_sign(text[0]) ? text.substr(1) : text;
}

bool only_chars(std::string_view s, std::string_view allowed) {
    return std::all_of(s.begin(), s.end(), [&](char c) { return allowed.find(c) != std::string_view::npos; });
}

// A numeral beyond ASCII: a digit of another script, a superscript or
// subscript digit, a fraction, a circled or a Roman numeral.
bool other_numeral(char32_t c) { return c >= 0x80 && is_numeral_char(c); }

bool all_other_numerals(std::string_view text) {
    const std::u32string c = decode_utf8(text);
    return !c.empty() && std::all_of(c.begin(), c.end(), other_numeral);
}

bool is_superscript_digit(char32_t c) { return superscript_digit(c) >= 0; }

bool is_symbol(const WrittenPiece& p, std::string_view text) { return p.kind == PieceKind::Symbol && p.text == text; }

bool digit_first(const WrittenPiece& p) {
    return p.kind == PieceKind::Number && !p.text.empty() && p.text[0] >= '0' && p.text[0] <= '9';
}

// Whether the Word `w`, written right after the whole number `digits`,
// belongs to the number as the student typed it: digit groups ("_61"), a
// radix form ("0" then "x561", "x1p4") or letters that stand for digits ("l",
// "O0"). A variable's name ("x", "y²", "n") does not.
bool part_of_number(std::string_view digits, std::string_view w) {
    if (w.empty()) return false;
    if (w[0] == '_' && only_chars(w, "0123456789_")) return true;
    // A radix form is read whole, the field refusing it: "0x561", "0x1p4".
    // "0x" or "0b" with no digits after it is no number either, never 0.
    if (digits == "0" && std::string_view("xXoObB").find(w[0]) != std::string_view::npos) return true;
    if (only_chars(w, "0123456789lIOo")) return true;
    // Letters of other alphabets and widths that look like l, I, O or o,
    // and numerals of other kinds ("\uff4c\u00bd").
    static constexpr std::u32string_view look_alikes =
        U"\uff4c\uff29\uff2f\uff4f\u2113\u01c0\u0131\u0406\u0456\u041e\u043e\u039f\u03bf\u0399";
    const std::u32string c = decode_utf8(w);
    // A letter of any script between digits: "1a0", "1\u4e2d0", "1\u02bc000".
    if (std::any_of(c.begin(), c.end(), is_digit)) return true;
    // A digit of another script, or a numeral that is no superscript digit,
    // never belongs to a variable's name ("x\uff14"; "y\u00b2" is one).
    const auto foreign_numeral = [](char32_t x) { return other_numeral(x) && !is_superscript_digit(x); };
    if (std::any_of(c.begin(), c.end(), foreign_numeral)) return true;
    return std::all_of(c.begin(), c.end(), [](char32_t x) {
        return (x < 0x80 && std::string_view("0123456789lIOo_").find(static_cast<char>(x)) != std::string_view::npos) ||
               look_alikes.find(x) != std::u32string_view::npos || (x >= 0x80 && is_numeral_char(x));
    }) && std::any_of(c.begin(), c.end(), [](char32_t x) { return x >= 0x80; });
}

// Whether "_" in `tail`, written right after the whole number `digits`,
// groups digits as "," and "'" do: one to three digits first, then groups
// of exactly three ("1_000", "12_345_678"). Anywhere else it is no group
// mark: "101_2" and "255_10" write a base, "5_61" is no grouping, and the
// number is not read ("read as more digits" would answer another question).
// A fraction may end the last group: "1_000.5".
// With `letters`, the digits of a base above ten group too ("1_0A1").
bool underscore_groups(std::string_view digits, std::string_view tail, bool letters = false) {
    if (const size_t point = tail.find('.'); point != std::string_view::npos) {
        if (!ascii_digits(tail.substr(point + 1))) return false;
        tail = tail.substr(0, point);
    }
    if (digits.empty() || digits.size() > 3 || tail.empty()) return false;
    if (tail.size() % 4 != 0) return false;
    const auto group = [&](std::string_view g) {
        return letters ? std::all_of(g.begin(), g.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })
                       : ascii_digits(g);
    };
    for (size_t k = 0; k < tail.size(); k += 4)
        if (tail[k] != '_' || !group(tail.substr(k + 1, 3))) return false;
    return true;
}

// The text as a whole-number field reads it: the number, and its digits as
// a documented question writes them ("5_61" -> 561, "561"); where the
// whole-number field refuses it, the number the fields read (number_written:
// a fraction, or a size beyond whole numbers); none when both refuse it.
std::optional<std::pair<double, std::string>> field_number(const std::string& text) {
    InputSpec field;
    field.symbol = "n";
    field.type = "integer";
    const CoerceAnswer whole = coerce_input(field, InputValue::text(text));
    if (whole.value) {
        const int64_t n = whole.value->as_integer();
        return std::pair{static_cast<double>(n), std::to_string(n)};
    }
    if (const std::optional<double> number = number_written(text)) return std::pair{*number, lower_text(text)};
    return std::nullopt;
}

// A blank between digit groups: a space, a no-break space, a thin space or
// a narrow no-break space. Only the plain space is typed between two
// numbers too; the other three are written between digit groups.
bool group_blank(std::string_view gap) {
    return gap == " " || gap == "\u00A0" || gap == "\u2009" || gap == "\u202F";
}

// A piece that binds the number glued to it into an expression or an edge:
// in "1-2 3-4" the 2 and the 3 are no digit groups of one number. Regular
// groups may stand in a product or a quotient: "(1 001/9907)".
bool binds(const WrittenPiece& p, bool regular) {
    if (p.kind != PieceKind::Symbol) return true;
    static constexpr std::string_view edge_marks[] = {"-", "+", "<", ">", "~", "|", "&", "_"};
    static constexpr std::string_view operators[] = {"*", "/", "^"};
    return std::find(std::begin(edge_marks), std::end(edge_marks), p.text) != std::end(edge_marks) ||
           (!regular && std::find(std::begin(operators), std::end(operators), p.text) != std::end(operators));
}

// A mark glued right after a number that the number cannot take: a
// currency sign, a symbol that is neither an arrow nor a unit, a combining
// mark ("5\u20e3"), "#", "$", "@", "`", "\\", or "!" within the sentence
// ("5! objects" is a factorial). Sentence marks, operators, "%" and "\u00b0"
// are none.
bool foreign_mark(Pieces t, size_t k) {
    const WrittenPiece& g = t[k];
    const std::u32string c = decode_utf8(g.text);
    if (g.kind != PieceKind::Symbol || c.size() != 1) return false;
    const char32_t x = c[0];
    if (x == '!') {
        if (k + 1 == t.size()) return false;
        const WrittenPiece& next = t[k + 1];
        return next.kind == PieceKind::Number || (next.kind == PieceKind::Word && !next.text.empty() &&
                                                 next.text[0] >= 'a' && next.text[0] <= 'z');
    }
    // A control character, or a direction control that reorders the digits.
    if (is_refused_char(x)) return true;
    if (x < 0x80) return std::u32string_view(U"#$@`\\").find(x) != std::u32string_view::npos;
    const bool arrow = (x >= 0x2190 && x <= 0x21FF) || (x >= 0x27F0 && x <= 0x27FF) || (x >= 0x2900 && x <= 0x297F) ||
                       (x >= 0x2B00 && x <= 0x2BFF);
    const bool digits_after = k + 1 < t.size() && !t[k + 1].after_space && digit_first(t[k + 1]);
    // A unit sign ends a number ("5\u00b0"), but never stands inside one.
    const bool unit = (x == 0x00B0 || x == 0x2103 || x == 0x2109) && !digits_after;
    if (arrow || unit) return false;
    const int8_t type = u_charType(static_cast<UChar32>(x));
    switch (type) {
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK: return true;
    default: break;
    }
    // Between digits ("1\u00a70", "1\u22000") only a dash, an arrow or an
    // operator the reader reads parts two numbers: the congruence sign, "and"
    // and "or" of logic, and those written in ASCII by now ("1\u00d70" is
    // 1*0). Any other mark is inside one number that the field refuses,
    // never the end of the first.
    const bool read_operator = x == 0x2261 || x == 0x2227 || x == 0x2228;
    return digits_after && type != U_DASH_PUNCTUATION && !read_operator;
}

// A mark's characters as typed, without what draws nothing.
std::string as_typed(const WrittenPiece& p) {
    if (p.typed.empty()) return std::string(p.text);
    std::string out;
    for (size_t i = 0; i < p.typed.size();) {
        const size_t at = i;
        if (!is_silent_char(next_utf8_char(p.typed, i))) out.append(p.typed.substr(at, i - at));
    }
    return out;
}

// The digits of a number written in groups as the fields read the same
// text as a list entry ("1 000" -> "1000", "-1,234.5" -> "-1234.5",
// "1'000.5" -> "1000.5"); empty when they refuse it.
std::string field_digits(std::string_view written) {
    std::string digits, clause;
    if (!number_as_entry(written, "number", digits, clause) || !is_decimal_text(digits)) return {};
    return digits;
}

// Number pieces from `from` to `end` read as one number text.
struct GroupRun {
    size_t end = 0;
    std::string written;  // as written, the separators included
    std::string typed;    // the same with its marks as typed, without what draws nothing
    std::string number;   // the number a field reads; empty when the groups are irregular
    bool commas = false;
    std::string suffix;   // an ordinal's suffix after the last group: "3,547th"
};

// The ordinal suffix the whole number `digits` takes: "st" for 1 and 21,
// "th" for 11 and 547.
std::string_view ordinal_suffix_of(std::string_view digits) {
    const char last = digits.empty() ? '0' : digits.back();
    const bool teen = digits.size() >= 2 && digits[digits.size() - 2] == '1';
    if (!teen && last == '1') return "st";
    if (!teen && last == '2') return "nd";
    if (!teen && last == '3') return "rd";
    return "th";
}

// "_547th" after "3": the digit groups joined by "_" of an ordinal, and
// its suffix; none when the tail is no such groups.
std::optional<std::pair<std::string, std::string>> underscore_ordinal(std::string_view digits, std::string_view tail) {
    if (tail.size() < 2) return std::nullopt;
    std::string suffix = lower_text(tail.substr(tail.size() - 2));
    const std::string_view groups = tail.substr(0, tail.size() - 2);
    if (!underscore_groups(digits, groups)) return std::nullopt;
    std::string number(digits);
    for (const char c : groups)
        if (c != '_') number += c;
    if (suffix != ordinal_suffix_of(number)) return std::nullopt;
    return std::pair{number, suffix};
}

// Digit groups that start at the Number t[i]: "1,000", "1 000 000",
// "1'000", "1.000.000"; none when no group separator follows it, or when
// its commas separate a list ("5,2,2", "12,34").
std::optional<GroupRun> digit_groups(Pieces t, size_t i, NumberReading reading) {
    const size_t n = t.size();
    const WrittenPiece& head = t[i];
    const std::string_view body = without_sign(head.text);
    const std::string sign(head.text.size() > body.size() ? head.text.substr(0, 1) : "");
    const auto glued = [&](size_t k) { return k < n && !t[k].after_space; };
    GroupRun run;
    run.written = head.text;
    if (const size_t dot = body.find('.'); dot != std::string_view::npos) {
        if (!glued(i + 1) || t[i + 1].kind != PieceKind::Number || !t[i + 1].text.starts_with('.')) return std::nullopt;
        bool regular = dot >= 1 && dot <= 3 && ascii_digits(body.substr(0, dot)) && three_digits(body.substr(dot + 1));
        size_t k = i + 1;
        for (; glued(k) && t[k].kind == PieceKind::Number && t[k].text.starts_with('.'); ++k) {
            const std::string_view group = t[k].text.substr(1);
            regular = regular && three_digits(group);
            run.written += t[k].text;
        }
        run.end = k;
        if (regular) run.number = field_digits(run.written);
        return run;
    }
    if (!ascii_digits(body)) return std::nullopt;
    // The separator: a comma or an apostrophe glued on both sides, or white
    // space; every later group takes the same.
    std::string separator;
    bool blank = false;
    if (i + 2 < n && glued(i + 1) && glued(i + 2) && (is_symbol(t[i + 1], ",") || is_symbol(t[i + 1], "'")) &&
        digit_first(t[i + 2])) {
        separator = t[i + 1].text;
    } else if (i + 1 < n && t[i + 1].after_space && digit_first(t[i + 1])) {
        separator = t[i + 1].gap;
        blank = true;
    } else {
        return std::nullopt;
    }
    bool regular = body.size() <= 3 && (!blank || group_blank(separator));
    run.typed = head.text;
    // A group with a leading zero ("1,00", "1,0000") or another separator
    // after the groups shows a mistyped number rather than a list.
    bool mistyped = false;
    std::string digits = sign + std::string(body);
    size_t k = i + 1;
    while (true) {
        size_t at = 0;
        if (blank && k < n && t[k].after_space && t[k].gap == separator && digit_first(t[k]))
            at = k;
        else if (!blank && k + 1 < n && glued(k) && glued(k + 1) && is_symbol(t[k], separator) && digit_first(t[k + 1]))
            at = k + 1;
        else
            break;
        const std::string_view piece = t[at].text;
        const size_t whole = std::min(piece.find_first_not_of("0123456789"), piece.size());
        // A fraction may end the last group ("1,000.5"); anything else glued
        // to a group makes the groups irregular.
        const std::string_view rest = piece.substr(whole);
        const bool fraction = rest.size() >= 2 && rest[0] == '.' && ascii_digits(rest.substr(1));
        // An ordinal's suffix after the last group: "3,547th", "3'547th".
        const bool ordinal = t[at].kind == PieceKind::Number && rest.size() == 2 && whole == 3 &&
                             lower_text(rest) == ordinal_suffix_of(digits + std::string(piece.substr(0, whole)));
        regular = regular && whole == 3 && (rest.empty() || fraction || ordinal);
        mistyped = mistyped || (whole >= 2 && piece[0] == '0');
        if (ordinal) {
            digits += piece.substr(0, whole);
            run.suffix = lower_text(rest);
        } else {
            digits += piece;
        }
        run.written += std::string(blank ? t[at].gap : t[k].text) + std::string(piece);
        run.typed += std::string(blank ? t[at].gap : as_typed(t[k])) + std::string(piece);
        k = at + 1;
        if (!rest.empty()) break;
    }
    // Groups that go on with another separator ("1 000,000") are irregular.
    for (bool mixed = true; mixed;) {
        size_t at = 0;
        if (k + 1 < n && glued(k) && glued(k + 1) && (is_symbol(t[k], ",") || is_symbol(t[k], "'")))
            at = k + 1;
        else if (k < n && t[k].after_space && !t[k].gap.empty())
            at = k;
        mixed = at != 0 && digit_first(t[at]) && t[at].text.size() >= 3 && three_digits(t[at].text.substr(0, 3)) &&
                (t[at].text.size() == 3 || t[at].text[3] < '0' || t[at].text[3] > '9');
        if (!mixed) break;
        regular = false;
        mistyped = true;
        run.written += std::string(at == k ? t[at].gap : t[k].text) + std::string(t[at].text);
        k = at + 1;
    }
    run.end = k;
    run.commas = separator == ",";
    if (reading == NumberReading::Strict) {
        // Two numbers with one plain space between them ("3 000", "3 120") may
        // as well be one number split by a slip of the keyboard: only a
        // typographic space, or three groups and more, makes them one number.
        if (blank && separator == " " && k == i + 2) regular = false;
        // Commas between numbers that are no groups of one are a list, as before.
        if (!regular && run.commas && !mistyped) return std::nullopt;
    }
    // Numbers side by side in an expression or an edge are no groups.
    if (blank && ((!head.after_space && i > 0 && binds(t[i - 1], regular)) || (glued(k) && binds(t[k], regular))))
        return std::nullopt;
    if (regular) run.number = field_digits(std::string_view(run.typed).substr(0, run.typed.size() - run.suffix.size()));
    return run;
}

// Whether the piece at i stands on its own, not glued after a word, a
// number or a closing bracket: "(x + 1)\u00b2" is a power of the bracket.
bool stands_alone(Pieces t, size_t i) {
    if (i == 0 || t[i].after_space) return true;
    const WrittenPiece& before = t[i - 1];
    return before.kind == PieceKind::Symbol && before.text != ")" && before.text != "]" && before.text != "}";
}

// base^exponent when it is a whole number a double holds exactly (at most
// 2^53).
std::optional<int64_t> exact_power(std::string_view base_digits, const std::u32string& exponent) {
    constexpr int64_t limit = int64_t{1} << 53;
    int64_t base = 0;
    for (const char c : base_digits)
        if (__builtin_mul_overflow(base, 10, &base) || __builtin_add_overflow(base, c - '0', &base) || base > limit)
            return std::nullopt;
    int64_t e = 0;
    for (const char32_t c : exponent)
        if (__builtin_mul_overflow(e, 10, &e) || __builtin_add_overflow(e, superscript_digit(c), &e) || e > 64)
            return std::nullopt;
    int64_t value = 1;
    for (int64_t k = 0; k < e; ++k)
        if (__builtin_mul_overflow(value, base, &value) || value > limit) return std::nullopt;
    return value;
}

NumberAt number_read(std::string text, std::string lower, double value) {
    NumberAt r;
    r.outcome = NumberAt::Outcome::Read;
    r.text = std::move(text);
    r.lower = std::move(lower);
    r.value = value;
    return r;
}

// The digits of a number as written, after an optional sign.
std::string_view unsigned_digits(std::string_view text) {
    for (std::string_view sign : {"+", "-", "\u2212"})
        if (text.starts_with(sign)) return text.substr(sign.size());
    return text;
}

// "012", "0010", "05th": whole-number digits led by a zero.
bool led_by_zero(std::string_view text) {
    std::string_view d = unsigned_digits(text);
    // An ordinal too: "05th".
    for (std::string_view suffix : {"st", "nd", "rd", "th"})
        if (d.size() > suffix.size() && d.ends_with(suffix) && ascii_digits(d.substr(d.size() - suffix.size() - 1, 1)))
            d.remove_suffix(suffix.size());
    return d.size() > 1 && d[0] == '0' && ascii_digits(d);
}

// "1.000", "2.500": one to three digits, a point and three digits, which
// may be a decimal number or a whole number with a thousands point.
bool thousands_point(std::string_view text) {
    const std::string_view d = unsigned_digits(text);
    const size_t point = d.find('.');
    return point != std::string_view::npos && point >= 1 && point <= 3 && d[0] != '0' &&
           d.size() == point + 4 && ascii_digits(d.substr(0, point)) && ascii_digits(d.substr(point + 1));
}

// The text of a number written in comma groups: "1000000" -> "1,000,000".
std::string in_comma_groups(std::string_view number) {
    const size_t sign = !number.empty() && is_sign(number[0]) ? 1 : 0;
    const size_t whole = std::min(number.find('.'), number.size());
    std::string out(number.substr(0, sign));
    for (size_t k = sign; k < whole; ++k) {
        if (k > sign && (whole - k) % 3 == 0) out += ',';
        out += number[k];
    }
    out += number.substr(whole);
    return out;
}

// "1\u2009000" -> "1000": digits in groups of three after a first group of
// one to three, separated all alike by a no-break, thin or narrow no-break
// space, "_" or an apostrophe ("1_000", "1'000"). Any other text is
// returned as it is.
std::string joined_digit_groups(const std::string& entry) {
    for (const std::string_view blank : {"\u00A0", "\u2009", "\u202F", "_", "'"}) {
        if (entry.find(blank) == std::string::npos) continue;
        std::string digits;
        size_t from = 0, groups = 0;
        bool regular = true;
        while (regular) {
            const size_t at = entry.find(blank, from);
            const std::string_view group = std::string_view(entry).substr(from, at == std::string::npos ? std::string::npos : at - from);
            regular = !group.empty() && group.size() <= 3 && (groups == 0 || group.size() == 3) &&
                      std::all_of(group.begin(), group.end(), [](char c) { return c >= '0' && c <= '9'; });
            digits += group;
            ++groups;
            if (at == std::string::npos) break;
            from = at + blank.size();
        }
        return regular && groups >= 2 ? digits : entry;
    }
    return entry;
}

// Whether two digits have white space between them that holds a blank
// other than a no-break, thin or narrow no-break space.
bool plain_blank_between_digits(std::u32string_view s) {
    bool digit_before = false, other_blank = false;
    for (const char32_t c : s) {
        if (is_digit(c)) {
            if (digit_before && other_blank) return true;
            digit_before = true;
            other_blank = false;
        } else if (is_white_space_char(c)) {
            other_blank = other_blank || !(c == 0x00A0 || c == 0x2009 || c == 0x202F);
        } else {
            digit_before = false;
            other_blank = false;
        }
    }
    return false;
}

}  // namespace

NumberAt read_number_at(Pieces t, size_t i, NumberReading reading) {
    const size_t n = t.size();
    const auto glued = [&](size_t k) { return k < n && !t[k].after_space; };
    const WrittenPiece& first = t[i];
    const bool numeral = first.kind != PieceKind::Group && all_other_numerals(first.text) && stands_alone(t, i);
    // "-,17": a sign run into a comma before the digits.
    const bool comma_sign = first.kind == PieceKind::Symbol && (first.text == "-" || first.text == "+") &&
                            stands_alone(t, i) && glued(i + 1) && is_symbol(t[i + 1], ",") && glued(i + 2) &&
                            digit_first(t[i + 2]);
    NumberAt r;
    if (first.kind != PieceKind::Number && !numeral && !comma_sign) {
        r.end = i + 1;
        return r;
    }
    std::string text(first.text);
    size_t end = i + 1;
    std::optional<GroupRun> groups;
    if (comma_sign) {
        text += "," + std::string(t[i + 2].text);
        end = i + 3;
    } else if (!numeral) {
        groups = digit_groups(t, i, reading);
        if (groups) {
            text = groups->written;
            end = groups->end;
        }
    }
    // What is glued after it: numerals of other kinds, and the words that
    // belong to the number as the student typed it.
    const std::string_view digits = without_sign(first.text);
    const bool plain = first.kind == PieceKind::Number && !groups && !comma_sign && ascii_digits(digits);
    std::string tail;
    bool other = numeral;
    size_t k = end;
    for (; glued(k); ++k) {
        const WrittenPiece& g = t[k];
        // "_" joins what is glued after it to the number too: "1_000.5" is
        // not 1 and 0.5.
        const bool ends_word = k + 1 == n || t[k + 1].after_space || t[k + 1].kind == PieceKind::Symbol ||
                               g.text.starts_with('_');
        if (g.kind != PieceKind::Group && all_other_numerals(g.text)) {
            other = true;
        } else if (other && digit_first(g)) {
        } else if (k == end && first.kind == PieceKind::Number && foreign_mark(t, k)) {
            other = true;
        } else if (g.kind == PieceKind::Word && k == end && plain && ends_word &&
                   (part_of_number(digits, g.text) || (g.text.size() >= 2 && (g.text[0] == 'e' || g.text[0] == 'E') &&
                                                       g.text[1] >= '0' && g.text[1] <= '9'))) {
        } else {
            break;
        }
        tail += g.text;
    }
    // A word or a number still glued after such a tail belongs to it too:
    // "3\u2070_4" is no power of 3. A fraction may end digit groups joined
    // by "_", as it ends groups joined by commas: "1_000.5".
    if (!tail.empty())
        for (; glued(k) && t[k].kind != PieceKind::Symbol; ++k) {
            const bool fraction = tail[0] == '_' && t[k].kind == PieceKind::Number && t[k].text.starts_with('.') &&
                                  ascii_digits(t[k].text.substr(1));
            tail += t[k].text;
            other = other || !fraction;
        }
    end = k;

    const std::u32string tail_chars = decode_utf8(tail);
    const bool power = !tail.empty() && first.kind == PieceKind::Number && plain && first.text[0] != '+' &&
                       first.text[0] != '-' &&
                       std::all_of(tail_chars.begin(), tail_chars.end(), is_superscript_digit);
    if (power) {
        // "3\u2076" is 729.
        if (const std::optional<int64_t> value = exact_power(digits, tail_chars))
            r = number_read(std::to_string(*value), std::to_string(*value), static_cast<double>(*value));
    } else if (numeral || comma_sign || other) {
    } else if (const auto ordinal = plain && !tail.empty() && tail[0] == '_' ? underscore_ordinal(digits, tail)
                                                                              : std::nullopt) {
        // "3_547th": the ordinal 3547th.
        if (const std::optional<double> value = parse_float_text(ordinal->first))
            r = number_read(ordinal->first + ordinal->second, ordinal->first + ordinal->second, *value);
    } else if (!tail.empty() && tail[0] == '_' && !underscore_groups(digits, tail)) {
    } else if (!tail.empty()) {
        if (const std::optional<std::pair<double, std::string>> field = field_number(text + tail))
            // A documented number matches the same number written in groups.
            r = number_read(text + tail, field->second, field->first);
    } else if (groups) {
        if (!groups->number.empty()) {
            const std::optional<double> value = parse_float_text(groups->number);
            if (value) {
                r = number_read(groups->number + groups->suffix, groups->number + groups->suffix, *value);
                r.comma_groups = groups->commas;
            }
        }
    } else {
        r.outcome = NumberAt::Outcome::AsWritten;
    }
    if (r.outcome == NumberAt::Outcome::NoNumber) r.outcome = NumberAt::Outcome::Unread;
    r.end = end;
    r.written = text + tail;
    return r;
}

std::optional<std::vector<std::string>> number_tuple(std::u32string_view s) {
    const size_t close = s.size();
    // A comma glued before three digits beside a comma with a blank after
    // it, "(5,006, 12)", may group the digits of one number: no tuple, so
    // the list reader weighs "5,006" as it does outside brackets.
    bool glued_group = false, spaced = false;
    for (size_t j = 0; j < close; ++j) {
        if (s[j] != ',') continue;
        if (j + 1 < close && is_white_space_char(s[j + 1])) spaced = true;
        const bool three = j + 4 <= close && is_digit(s[j + 1]) && is_digit(s[j + 2]) && is_digit(s[j + 3]) &&
                           (j + 4 == close || s[j + 4] == ',' || is_white_space_char(s[j + 4]));
        if (j > 0 && is_digit(s[j - 1]) && three) glued_group = true;
    }
    if (glued_group && spaced) return std::nullopt;
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t j = 0; j <= close; ++j) {
        if (j != close && s[j] != ',') continue;
        if (pieces.size() == 2000) return std::nullopt;
        // Digits parted by a blank that only a typesetter writes between
        // digit groups ("1\u2009000") may be one number; parted by any other
        // ("1 000", "3 6") they may as well be two: no tuple.
        if (plain_blank_between_digits(s.substr(from, j - from))) return std::nullopt;
        const std::string piece = encode_utf8(s.substr(from, j - from));
        // Digit groups of three joined by "_" ("1_000"), and a sign apart
        // from its digits by any blank is theirs, as everywhere in a
        // question ("(2, -\t7)" is (2, -7)); then the entry as the field
        // reads one: digit groups join ("1\u00a0000", "1'000", "1.000.000").
        std::string entry = joined_digit_groups(std::string(trim_white_space(piece)));
        if (entry.size() > 1 && (entry[0] == '-' || entry[0] == '+')) {
            const std::string_view digits = trim_white_space(std::string_view(entry).substr(1));
            if (!digits.empty() && digits[0] != '-' && digits[0] != '+')
                entry = entry.substr(0, 1) + std::string(digits);
        }
        std::string read, clause;
        if (!number_as_entry(entry, "entry", read, clause) || !is_decimal_text(read)) return std::nullopt;
        pieces.push_back(std::move(read));
        from = j + 1;
    }
    if (pieces.size() < 2) return std::nullopt;
    return pieces;
}

bool has_two_values(std::string_view text) { return led_by_zero(text) || thousands_point(text); }

std::string number_doubt(std::string_view text) {
    // A power written with superscript digits whose value is too large.
    const std::u32string c = decode_utf8(text);
    const size_t digits = std::min(c.find_first_not_of(U"0123456789"), c.size());
    if (digits > 0 && digits < c.size() &&
        std::all_of(c.begin() + static_cast<ptrdiff_t>(digits), c.end(), is_superscript_digit))
        return "'" + shown_in_message(text) + "' is too large a number to read here";
    // Two digit groups with one plain space: "'3 000' could be one number or two".
    const size_t blank = text.find(' ');
    if (blank != std::string_view::npos && blank > 0 && blank + 4 == text.size() &&
        ascii_digits(text.substr(0, blank)) && ascii_digits(text.substr(blank + 1)))
        return "'" + shown_in_message(text) + "' could be one number or two";
    // Digits with single blanks between them that are no digit groups: "36 7".
    if (const size_t gap = text.find(' ');
        gap != std::string_view::npos && text.find("  ") == std::string_view::npos && !text.ends_with(' ') &&
        std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '0' && c <= '9'); }))
        return "'" + shown_in_message(text) + "' could be one number or several";
    // "_" that groups no digits by three: a base subscript ("101_2"), or
    // digits run together ("5_61").
    if (const size_t bar = text.find('_'); bar != std::string_view::npos && bar > 0 && text[bar - 1] >= '0' &&
                                           text[bar - 1] <= '9' &&
                                           !underscore_groups(without_sign(text.substr(0, bar)),
                                                              text.substr(bar, text.find('.', bar) - bar)))
        return "'" + shown_in_message(text) +
               "' is not a number: '_' stands only between groups of three digits, as in '1_000', and a base "
               "written after a number is not read here";
    if (led_by_zero(text))
        return "'" + shown_in_message(text) + "' has a leading zero: write the number in decimal, without it";
    if (thousands_point(text)) {
        const std::string_view d = unsigned_digits(text);
        const size_t point = d.find('.');
        std::string decimal(d);
        while (decimal.ends_with('0')) decimal.pop_back();
        if (decimal.ends_with('.')) decimal.pop_back();
        return "'" + shown_in_message(text) + "' could be " + decimal + " or " + std::string(d.substr(0, point)) +
               std::string(d.substr(point + 1)) + ": write which";
    }
    return "'" + shown_in_message(text) + "' is not a number";
}

std::optional<std::string> digit_text_doubt(std::string_view text) {
    // A sign of another form than the keyboard's: the conversion takes only
    // "-" and "+" as signs.
    size_t after_sign = 0;
    if (const char32_t first = next_utf8_char(text, after_sign);
        !text.empty() && (first == U'\u2212' || is_other_sign_char(first))) {
        const bool plus = first == 0x207A || first == 0x208A || first == 0x2795 || first == 0xFB29 ||
                          first == 0xFE62 || first == 0xFF0B;
        const std::string sign = plus ? "+" : "-";
        return "'" + shown_in_message(text) + "' writes its sign as " + named_char(first) + "; write it as '" + sign +
               "' before the digits";
    }
    const std::string_view digits = text.starts_with('-') || text.starts_with('+') ? text.substr(1) : text;
    // The first character that is no ASCII letter, digit or "_": a blank is
    // named as one, since the digits are then no one word.
    for (size_t i = 0; i < digits.size();) {
        const size_t at = i;
        const char32_t c = next_utf8_char(digits, i);
        if (c < 0x80 && (std::isalnum(static_cast<int>(c)) != 0 || c == '_')) continue;
        if (is_white_space_char(c)) {
            std::string together;
            for (size_t k = 0; k < text.size();) {
                const size_t from = k;
                if (!is_white_space_char(next_utf8_char(text, k))) together.append(text.substr(from, k - from));
            }
            return "'" + shown_in_message(text) + "' holds a blank between its digits; write them together, as in '" +
                   shown_in_message(together) + "'";
        }
        const std::string shown = c < 0x80 ? "'" + std::string(digits.substr(at, i - at)) + "'" : named_char(c);
        return "'" + shown_in_message(text) + "' holds " + shown +
               ", which no digit of a base writes; write digits and letters only, as in '1011' or 'FF'";
    }
    // "_" groups digits by three, as in "1_011_000"; after other digits it
    // writes a base ("255_10") or runs digits together, which must not be
    // read as more digits.
    if (const size_t bar = digits.find('_');
        bar != std::string_view::npos && !underscore_groups(digits.substr(0, bar), digits.substr(bar), true))
        return "'" + shown_in_message(text) +
               "' holds '_' where it groups no three digits; '_' stands only between groups of three, and a base "
               "is written in words ('from base 2')";
    return std::nullopt;
}

std::string comma_groups_doubt(std::string_view number) {
    return "'" + shown_in_message(in_comma_groups(number)) + "' could be one number or a list";
}

bool is_decimal_text(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exp_digits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == t.size();
}

int superscript_digit(char32_t c) {
    switch (c) {
    case 0x2070: return 0;
    case 0x00B9: return 1;
    case 0x00B2: return 2;
    case 0x00B3: return 3;
    default: return c >= 0x2074 && c <= 0x2079 ? static_cast<int>(c - 0x2070) : -1;
    }
}

std::string with_superscript_powers(std::string_view text) {
    const std::u32string c = decode_utf8(text);
    // What may stand beside a power: a blank, a separator, a bracket or the end.
    const auto apart = [&](size_t k) {
        if (k >= c.size()) return true;
        const char32_t x = c[k];
        return is_white_space_char(x) || x == ',' || x == ';' || x == '(' || x == ')' || x == '[' || x == ']' ||
               x == '{' || x == '}';
    };
    std::u32string out;
    bool changed = false;
    for (size_t k = 0; k < c.size();) {
        // A comma right before the digits may join digit groups ("1,000\u00b2").
        if (!is_digit(c[k]) || (k > 0 && (!apart(k - 1) || c[k - 1] == ','))) {
            out += c[k++];
            continue;
        }
        size_t end = k;
        while (end < c.size() && is_digit(c[end])) ++end;
        size_t power_end = end;
        while (power_end < c.size() && superscript_digit(c[power_end]) >= 0) ++power_end;
        std::optional<int64_t> value;
        // Digits after a blank after digits may be a digit group ("1 000\u00b2"),
        // and digits led by a zero are one ("000\u00b2").
        size_t blank = k;
        while (blank > 0 && is_white_space_char(c[blank - 1])) --blank;
        const bool group = (blank < k && blank > 0 && is_digit(c[blank - 1])) || (c[k] == '0' && end > k + 1);
        if (power_end > end && apart(power_end) && !group) {
            std::string digits;
            for (size_t j = k; j < end; ++j) digits += static_cast<char>(c[j]);
            value = exact_power(digits, c.substr(end, power_end - end));
        }
        if (value) {
            for (const char d : std::to_string(*value)) out += static_cast<char32_t>(d);
            changed = true;
        } else {
            out.append(c, k, power_end - k);
        }
        k = power_end;
    }
    return changed ? encode_utf8(out) : std::string(text);
}

bool is_numeral_char(char32_t c) {
    if (c < 0x80) return is_digit(c);
    const int8_t t = u_charType(static_cast<UChar32>(c));
    return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

bool is_other_sign_char(char32_t c) {
    static constexpr char32_t plus_and_minus_forms[] = {0x02D6, 0x02D7, 0x2043, 0x207A, 0x207B, 0x208A, 0x208B,
                                                        0x2795, 0x2796, 0xFB29, 0xFE62, 0xFF0B};
    if (c == U'-') return false;
    return u_charType(static_cast<UChar32>(c)) == U_DASH_PUNCTUATION ||
           std::find(std::begin(plus_and_minus_forms), std::end(plus_and_minus_forms), c) != std::end(plus_and_minus_forms);
}

}  // namespace ze
