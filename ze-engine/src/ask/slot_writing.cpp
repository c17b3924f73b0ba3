#include "ask/slot_writing.h"

#include <unicode/uchar.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "ask/values.h"
#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/edge_reading.h"
#include "solver/list_text.h"

namespace ze {
namespace {

// What the characters of each kind of slot are, for the end of a message.
constexpr std::string_view kNumberShape = "a number here is digits, with a sign, a point or digit-group marks";
constexpr std::string_view kListShape = "a list here is numbers separated by commas";
constexpr std::string_view kEdgeShape = "an edge here is two vertex names joined by its mark";
constexpr std::string_view kNameShape = "a name here is letters, digits and '_'";
constexpr std::string_view kTextShape = "a text here is letters, digits and signs as typed on a keyboard";
constexpr std::string_view kEquationShape = "the unknowns here are names joined by '+', as in 'x1 + x2 + x3'";
constexpr std::string_view kCongruenceShape = "each congruence here is written 'x \u2261 r (mod m)'";
constexpr std::string_view kControlChar = "a control character";
constexpr std::string_view kOtherChar = "a character no value writes";

}  // namespace

std::optional<std::string_view> foreign_char_kind(char32_t c) {
    if (c < 0x80) {
        if (c >= 0x20 && c < 0x7f) return std::nullopt;
        // Every blank is a blank, the vertical tab and form feed too: where
        // one stands in a number the field names it.
        if (is_reader_space(c)) return std::nullopt;
        return kControlChar;
    }
    if (is_reader_space(c)) return std::nullopt;
    const auto u = static_cast<UChar32>(c);
    switch (u_getIntPropertyValue(u, UCHAR_DECOMPOSITION_TYPE)) {
    case U_DT_NONE:
    case U_DT_CANONICAL: break;
    case U_DT_SUPER: return "a superscript";
    case U_DT_SUB: return "a subscript";
    case U_DT_FONT: return "a mathematical form";
    case U_DT_WIDE: return "a full-width form";
    case U_DT_NARROW: return "a half-width form";
    case U_DT_FRACTION: return "a fraction";
    case U_DT_CIRCLE: return "a circled form";
    default: return "a compatibility form of another character";
    }
    switch (u_charType(u)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_OTHER_LETTER:
    case U_CONNECTOR_PUNCTUATION:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL: return std::nullopt;
    case U_MODIFIER_LETTER: return "a modifier letter";
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_ENCLOSING_MARK: return "a combining mark";
    case U_DECIMAL_DIGIT_NUMBER: return "a digit of another script";
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER: return "a numeral";
    default: return kOtherChar;
    }
}

bool is_written_mark(char32_t c) {
    const std::optional<std::string_view> kind = foreign_char_kind(c);
    return kind && *kind != kControlChar && *kind != kOtherChar;
}

namespace {

// One character of a slot's text: its code point and its bytes.
struct SlotChar {
    char32_t c = 0;
    std::string text;
};

std::vector<SlotChar> chars_of(std::string_view s) {
    std::vector<SlotChar> out;
    for (size_t i = 0; i < s.size();) {
        const size_t from = i;
        const char32_t c = next_utf8_char(s, i);
        out.push_back({c, std::string(s.substr(from, i - from))});
    }
    return out;
}

bool ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// Whether the slot holds numbers: a number, a list of numbers, the numbers
// of congruences. There a power written with superscript digits is the
// number field's writing of its value ("10\u2076" is 1000000).
bool holds_numbers(SlotType type) {
    return type == SlotType::NumberSlot || type == SlotType::PercentSlot || type == SlotType::QuantityTextSlot ||
           type == SlotType::MeasuredSlot || type == SlotType::CongruenceSlot;
}

// The text with each power written with superscript digits after plain
// digits ("4\u00b2") as the digits of its value ("16"), where the value is a
// whole number a double holds exactly; other powers stay as written.
std::string with_powers_read(std::string_view text) {
    std::string out;
    // What stands right before the character read: no digits, the digits of
    // a number that may be a power's base (from `base_from` in `out`), or
    // digits after a point or a letter, which are none ("2.5\u00b2", "x1\u00b2").
    enum class Before : uint8_t { Other, Base, Digits } before = Before::Other;
    size_t base_from = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t from = i;
        const char32_t c = next_utf8_char(text, i);
        if (superscript_digit(c) < 0 || before != Before::Base) {
            if (c >= '0' && c <= '9') {
                if (before == Before::Other) {
                    const bool inside = !out.empty() && (out.back() == '.' || std::isalpha(static_cast<unsigned char>(out.back())) ||
                                                         static_cast<unsigned char>(out.back()) >= 0x80);
                    before = inside ? Before::Digits : Before::Base;
                    base_from = out.size();
                }
            } else {
                before = Before::Other;
            }
            out.append(text.substr(from, i - from));
            continue;
        }
        int64_t exponent = superscript_digit(c);
        size_t end = i;
        for (size_t j = i; j < text.size();) {
            const char32_t d = next_utf8_char(text, j);
            if (superscript_digit(d) < 0) break;
            if (exponent > 64) return std::string(text);
            exponent = exponent * 10 + superscript_digit(d);
            end = j;
        }
        const std::optional<int64_t> base = exact_integer(std::string_view(out).substr(base_from));
        constexpr int64_t limit = int64_t{1} << 53;
        int64_t value = 1;
        bool exact = base.has_value() && *base >= 0 && exponent <= 64;
        for (int64_t k = 0; exact && k < exponent; ++k)
            exact = !__builtin_mul_overflow(value, *base, &value) && value <= limit;
        if (!exact) return std::string(text);
        out.resize(base_from);
        out += std::to_string(value);
        i = end;
        before = Before::Other;
    }
    return out;
}

char32_t folded(char32_t c) { return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)); }

std::string refusal(const std::string& input, std::string_view slot, std::string_view what, std::string_view shape) {
    return fmt::format("{}: '{}' {}; {}", input, cut_for_message(slot), what, shape);
}

std::string holds(const std::string& input, std::string_view slot, const std::string& c, std::string_view shape) {
    // A blank shows as nothing between the quotation marks: its name says
    // which it is ("holds ' ' (no-break space)").
    size_t end = 0;
    const char32_t first = c.empty() ? 0 : next_utf8_char(c, end);
    const std::string name = end == c.size() && is_reader_space(first) ? " (" + char_name(first) + ")" : "";
    return refusal(input, slot,
                   fmt::format("holds '{}'{}, which the value read there does not write", cut_for_message(c), name),
                   shape);
}

// The slot's text against the value's writing `expected`, letters in any
// case: the first character of the text the writing does not give again,
// or none. Blanks beside a mark or at either end are no part of either
// ("x + y" writes "x+y"); a run of blanks between two letters or digits
// parts them, and stands only where the writing parts them too ("x 1"
// does not write "x1").
std::optional<std::string> first_unwritten(std::string_view text, std::string_view expected) {
    const std::vector<std::string_view> s = parting_chars(text), w = parting_chars(expected);
    const auto char_at = [](std::string_view bytes) {
        size_t end = 0;
        return next_utf8_char(bytes, end);
    };
    size_t k = 0;
    for (size_t i = 0; i < s.size(); ++i, ++k) {
        if (k >= w.size()) return std::string(s[i]);
        const char32_t a = char_at(s[i]), b = char_at(w[k]);
        const bool blanks = is_reader_space(a) && is_reader_space(b);
        if (!blanks && folded(a) != folded(b)) return std::string(s[i]);
    }
    if (k != w.size()) return s.empty() ? std::string(expected) : std::string(s.back());
    return std::nullopt;
}

// The first character of a number's text that no number writes there, as
// the number fields read numbers; none when the text begins a number.
std::optional<std::string> unwritten_in_number(std::string_view text) {
    const size_t at = first_unwritten_in_number(text);
    if (at == std::string_view::npos) return std::nullopt;
    size_t end = at;
    next_utf8_char(text, end);
    return std::string(text.substr(at, end - at));
}

// Two whole numbers a double holds exactly are the same only when equal
// ("123,450,675,067" writes no 123450675068); other numbers up to rounding.
bool same_number(double a, double b) {
    if (a == b) return true;
    constexpr double exact = 9007199254740992.0;  // 2^53
    if (a == std::trunc(a) && b == std::trunc(b) && std::fabs(a) <= exact && std::fabs(b) <= exact) return false;
    return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

std::optional<double> value_number(const InputValue& v) {
    switch (v.kind()) {
    case InputValue::Kind::Int: return static_cast<double>(v.as_int());
    case InputValue::Kind::Float: return v.as_float();
    default: return std::nullopt;
    }
}

// A number's place: its text as written against the number the slot read.
std::optional<std::string> number_refusal(const std::string& input, const SlotKind& kind,
                                          const QuestionToken& form_token, const InputValue& value,
                                          std::string_view text) {
    std::string_view digits = trim_reader_space(text);
    // The ordinal suffix is the form's own text: "10th" where it writes "3rd".
    const bool ordinal = form_token.kind == TokenKind::Number && !form_token.text.empty() &&
                         form_token.text.back() >= 'a' && form_token.text.back() <= 'z';
    if (ordinal && digits.size() > 2) {
        const char a = digits[digits.size() - 2], b = digits.back();
        if (a >= 'a' && a <= 'z' && b >= 'a' && b <= 'z') digits.remove_suffix(2);
    }
    // One pair of round brackets around the whole number: "(17)".
    if (digits.size() > 2 && digits.front() == '(' && digits.back() == ')')
        digits = trim_reader_space(digits.substr(1, digits.size() - 2));
    // The number fields read the rest, or name the first character that no
    // number writes.
    const std::string powers = with_powers_read(digits);
    const std::optional<double> written = number_written(powers);
    if (!written) {
        // The field's own sentence where it says why (a blank or a mark
        // where no digit group is, a sign parted from its digits), as the
        // form gives it for the same text.
        std::string entry, clause;
        if (!number_as_entry(powers, "entry", entry, clause) && !clause.empty())
            return fmt::format("{}: cannot read '{}': {}", input, shown_in_message(digits), clause);
        if (const std::optional<std::string> c = unwritten_in_number(powers)) return holds(input, text, *c, kNumberShape);
        return refusal(input, text, "is no number", kNumberShape);
    }
    std::optional<double> read = value_number(value);
    if (!read) return std::nullopt;
    switch (kind.type) {
    case SlotType::NumberSlot:
        // "the last 3 digits" reads the modulus 10^3.
        if (kind.power_of_ten) {
            if (*written < 0 || *written > 18 || !same_number(std::pow(10.0, *written), *read))
                return refusal(input, text, fmt::format("writes {}, where 10^{} was read", cut_for_message(digits),
                                                        std::log10(*read)),
                               kNumberShape);
            return std::nullopt;
        }
        *read -= kind.shift;
        if (kind.negate) *read = -*read;
        break;
    case SlotType::PercentSlot: *read *= 100; break;
    default: return std::nullopt;  // a measure in other units; an element of a group
    }
    if (!same_number(*read, *written))
        return refusal(input, text, fmt::format("writes {}, where {} was read", cut_for_message(digits), *read), kNumberShape);
    return std::nullopt;
}

std::optional<std::string> congruence_refusal(const std::string& input, const SlotKept& kept, std::string_view text) {
    if (!kept.residues.is_array() || !kept.moduli.is_array() || kept.residues.size() != kept.moduli.size())
        return std::nullopt;
    const std::vector<SlotChar> s = chars_of(with_powers_read(text));
    size_t at = 0;
    const auto skip_blanks = [&] {
        while (at < s.size() && is_reader_space(s[at].c)) ++at;
    };
    skip_blanks();
    if (at == s.size()) return std::nullopt;
    const auto last_char = [&]() -> const std::string& {
        size_t k = s.size();
        while (k > 1 && is_reader_space(s[k - 1].c)) --k;
        return s[k - 1].text;
    };
    // Blanks may stand before each character of a word or a mark, but not
    // inside a name or a word: "( mod 3)", not "mo d".
    const auto word_char = [](char32_t c) { return c < 0x80 ? std::isalnum(static_cast<int>(c)) != 0 : u_isalnum(static_cast<UChar32>(c)); };
    // Whether the text at `at` goes on with `word`; `end` is where it ends,
    // or where the first character that differs stands.
    const auto match = [&](std::string_view word, bool exact_case, size_t& end) {
        end = at;
        char32_t before = 0;
        for (const SlotChar& w : chars_of(word)) {
            if (!(word_char(before) && word_char(w.c)))
                while (end < s.size() && is_reader_space(s[end].c)) ++end;
            if (end >= s.size() || (exact_case ? s[end].c != w.c : folded(s[end].c) != folded(w.c))) return false;
            before = w.c;
            ++end;
        }
        return true;
    };
    const auto next_is = [&](std::string_view word) {
        size_t end = 0;
        return match(word, false, end);
    };
    for (size_t i = 0; i < kept.residues.size(); ++i) {
        if (i > 0) {
            size_t end = 0;
            if (match(",", false, end)) at = end;
            if (next_is("or"))
                return refusal(input, text,
                               "joins its congruences with 'or', where this question joins them with ','; a choice of "
                               "congruences is no system",
                               kCongruenceShape);
            if (match("and", false, end)) at = end;
        }
        // The unknown's name keeps its case ("x" and "X" are two unknowns);
        // "mod" is a word, of any case.
        const auto literal = [&](std::string_view expected, bool exact_case) -> std::optional<std::string> {
            size_t end = 0;
            const bool matched = match(expected, exact_case, end);
            at = end;
            if (matched) return std::nullopt;
            return holds(input, text, at < s.size() ? s[at].text : last_char(), kCongruenceShape);
        };
        // A residue or a modulus: the text up to the bracket after it, which
        // the number fields read ("+ 4", "3,000", "5e2") or refuse.
        const auto number = [&](const json::Value& v, char32_t closing) -> std::optional<std::string> {
            skip_blanks();
            const size_t from = at;
            size_t end = from;
            while (end < s.size() && s[end].c != closing) ++end;
            at = end;
            while (end > from && is_reader_space(s[end - 1].c)) --end;
            std::string written;
            for (size_t k = from; k < end; ++k) written += s[k].text;
            const std::optional<double> x = number_written(written);
            const std::optional<double> y = finite_json_number(v);
            if (x && y && same_number(*x, *y)) return std::nullopt;
            if (!x)
                if (const std::optional<std::string> c = unwritten_in_number(written)) return holds(input, text, *c, kCongruenceShape);
            return holds(input, text, from < s.size() ? s[from].text : last_char(), kCongruenceShape);
        };
        if (auto r = literal(kept.unknown + "\u2261", true)) return r;
        if (auto r = number(kept.residues.as_array()[i], '(')) return r;
        if (auto r = literal("(mod", false)) return r;
        if (auto r = number(kept.moduli.as_array()[i], ')')) return r;
        if (auto r = literal(")", false)) return r;
    }
    skip_blanks();
    if (at < s.size()) return holds(input, text, s[at].text, kCongruenceShape);
    return std::nullopt;
}

// A decimal digit of a script other than ASCII, written as that script
// writes it: "\u0661" (Arabic-Indic one) yes; "\uff11" (a full-width one)
// and "\U0001d7cf" (a bold one) no.
bool native_digit(char32_t c) {
    if (c < 0x80 || u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) return false;
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_DECOMPOSITION_TYPE) == U_DT_NONE;
}

}  // namespace

std::string slot_written_text(std::span<const QuestionToken> tokens, std::pair<size_t, size_t> range) {
    std::string out;
    for (size_t i = range.first; i < range.first + range.second && i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        if (i > range.first) out += t.gap;
        out += t.written.empty() ? t.text : t.written;
    }
    return out;
}

namespace {

std::optional<std::string> refusal_of_written(const std::string& input, const SlotKind& kind,
                                              const QuestionToken& form_token, const InputValue& value,
                                              const SlotKept& kept, std::span<const QuestionToken> tokens,
                                              std::pair<size_t, size_t> range) {
    // A list of numbers is read whole by the field's grammar, which reads
    // or refuses every character of it: nothing is left to compare.
    if (kind.type == SlotType::ListSpanSlot) return std::nullopt;
    const std::string text = slot_written_text(tokens, range);
    std::string_view shape = kTextShape;
    switch (kind.type) {
    case SlotType::NumberSlot:
    case SlotType::PercentSlot:
    case SlotType::QuantityTextSlot:
    case SlotType::MeasuredSlot:
    case SlotType::ListElementSlot:
    case SlotType::ListSlot:
    case SlotType::BracketTextSlot:
    case SlotType::SubscriptSlot: shape = kNumberShape; break;
    case SlotType::ListSpanSlot: shape = kListShape; break;
    case SlotType::EdgeSpanSlot: shape = kEdgeShape; break;
    case SlotType::EquationSlot: shape = kEquationShape; break;
    case SlotType::CongruenceSlot: shape = kCongruenceShape; break;
    case SlotType::WordSlot: shape = kind.vertex ? kNameShape : kTextShape; break;
    case SlotType::DifferenceSlot: shape = kNumberShape; break;
    case SlotType::TextSpanSlot: break;
    }
    // A character no value writes, named with what it is; in a place of
    // numbers, the superscript digits of a power are the number's.
    // An unknown's name may end in subscript digits instead of digits: "x\u2081".
    // One pair of brackets around an edge list is the list's own.
    const bool listed = kind.type == SlotType::EdgeSpanSlot;
    const std::string bare(listed ? without_list_brackets(text) : std::string_view(text));
    const std::string scanned = holds_numbers(kind.type) ? with_powers_read(bare) : bare;
    // A vertex's name is written back as it was read: a digit of its own
    // script (no full-width or mathematical form of an ASCII digit) is read
    // where the name gives it again ("\u0661-\u0662" names its vertices in
    // Arabic-Indic digits), which the edges' own check below confirms name
    // by name; the field refuses a list that mixes digit scripts.
    std::string names;
    if (kind.type == SlotType::EdgeSpanSlot && value.kind() == InputValue::Kind::Array) {
        for (const json::Value& edge : value.as_json().as_array())
            if (edge.is_array())
                for (const json::Value& name : edge.as_array())
                    if (name.is_string()) names += name.as_string() + "\n";
    } else if (kind.type == SlotType::WordSlot && kind.vertex && value.kind() == InputValue::Kind::Text) {
        names = value.as_text();
    }
    const std::vector<SlotChar> all = chars_of(scanned);
    bool name_digits = false;              // the name so far holds an ASCII digit
    const SlotChar* name_subscript = nullptr;  // ... or a subscript digit
    for (size_t i = 0; i < all.size(); ++i) {
        const SlotChar& c = all[i];
        const bool subscript = c.c >= 0x2080 && c.c <= 0x2089;
        if (kind.type == SlotType::EquationSlot && subscript && i > 0 && !name_digits &&
            (u_isalpha(static_cast<UChar32>(all[i - 1].c)) || name_subscript != nullptr)) {
            name_subscript = &c;
            continue;
        }
        if (ascii_digit(c.c) || u_isalpha(static_cast<UChar32>(c.c))) {
            if (name_subscript != nullptr)
                return refusal(input, text,
                               fmt::format("holds '{}' ({}), which the value read there does not write",
                                           name_subscript->text, "a subscript"),
                               shape);
            name_digits = name_digits || ascii_digit(c.c);
        } else {
            name_digits = false;
            name_subscript = nullptr;
        }
        if (native_digit(c.c) && names.find(c.text) != std::string::npos) continue;
        if (const std::optional<std::string_view> what = foreign_char_kind(c.c))
            return refusal(input, text,
                           fmt::format("holds '{}' ({}), which the value read there does not write", c.text, *what), shape);
    }

    // A dash with a line break after it stands alone before a word or a
    // name: "-\nLEMON" is no key. Where the slot holds numbers or edges,
    // the field's own reading refuses a sign parted from its digits.
    if (kind.type == SlotType::WordSlot || kind.type == SlotType::EquationSlot) {
        const std::vector<SlotChar> s = chars_of(text);
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i].c != '-' && s[i].c != '+') continue;
            size_t next = i + 1;
            bool line_break = false;
            for (; next < s.size() && is_reader_space(s[next].c); ++next) line_break = line_break || is_line_break(s[next].c);
            if (line_break || next == s.size())
                return refusal(input, text, fmt::format("holds a lone '{}' with no number after it", s[i].text), shape);
        }
    }

    switch (kind.type) {
    case SlotType::NumberSlot:
    case SlotType::PercentSlot:
    case SlotType::QuantityTextSlot:
    case SlotType::MeasuredSlot:
        // The term after the form's minus sign is written without one of
        // its own: "(2 - -2x)" is no documented binomial.
        if (kind.type == SlotType::NumberSlot && kind.negate && (text.starts_with('-') || text.starts_with('+')))
            return refusal(input, text, fmt::format("holds a second sign after the question's '-'"), shape);
        if (range.second == 1 && tokens[range.first].kind == TokenKind::Number)
            return number_refusal(input, kind, form_token, value, text);
        return std::nullopt;
    case SlotType::ListElementSlot:
    case SlotType::ListSlot:
    case SlotType::BracketTextSlot:
        // A group of numbers, as its token reads it; what is glued after it
        // is no part of it.
        if (range.second > 1) {
            const std::vector<SlotChar> after = chars_of(slot_written_text(tokens, {range.first + 1, 1}));
            return holds(input, text, after.empty() ? text : after.front().text, shape);
        }
        return std::nullopt;
    case SlotType::ListSpanSlot: return std::nullopt;
    // An edge list is read whole by the field's grammar, which reads or
    // refuses every character of it.
    case SlotType::EdgeSpanSlot: return std::nullopt;
    case SlotType::EquationSlot: {
        std::string expected;
        for (const std::string& name : kept.names) expected += (expected.empty() ? "" : "+") + name;
        if (value.kind() != InputValue::Kind::Int || value.as_int() != static_cast<int64_t>(kept.names.size()))
            return refusal(input, text, "names another number of unknowns than were read", shape);
        if (const std::optional<std::string> c = first_unwritten(text, expected)) return holds(input, text, *c, shape);
        return std::nullopt;
    }
    case SlotType::CongruenceSlot: return congruence_refusal(input, kept, text);
    case SlotType::DifferenceSlot: {
        // A point, "(7, 4)": its coordinates are whole numbers, as the
        // difference read them; what is glued after it is no part of it.
        if (range.second > 1) {
            const std::vector<SlotChar> after = chars_of(slot_written_text(tokens, {range.first + 1, 1}));
            return holds(input, text, after.empty() ? text : after.front().text, shape);
        }
        return std::nullopt;
    }
    case SlotType::SubscriptSlot: {
        if (value.kind() != InputValue::Kind::Int) return std::nullopt;
        const std::string expected = kind.prefix + std::to_string(value.as_int());
        if (const std::optional<std::string> c = first_unwritten(text, expected)) return holds(input, text, *c, shape);
        return std::nullopt;
    }
    case SlotType::WordSlot:
    case SlotType::TextSpanSlot: {
        // A word, a key, a vertex, digits in a base or a text is the field's
        // reading of the characters typed, which reads or refuses every one
        // of them: nothing is left to compare.
        return std::nullopt;
    }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> slot_writing_refusal(const std::string& input, const SlotKind& kind,
                                                const QuestionToken& form_token, const InputValue& value,
                                                const SlotKept& kept, std::span<const QuestionToken> tokens,
                                                std::pair<size_t, size_t> range) {
    std::optional<std::string> r = refusal_of_written(input, kind, form_token, value, kept, tokens, range);
    // The refusal names the slot as typed, every character once: "r =
    // \u0090\u001f0", never the tokens' text, which repeats the refused
    // character a number glued after it is named with.
    if (!r) return r;
    const std::string read = input + ": '" + cut_for_message(slot_written_text(tokens, range)) + "'";
    if (r->starts_with(read))
        r->replace(0, read.size(), input + ": '" + cut_for_message(tokens_as_typed(tokens, range)) + "'");
    return r;
}

}  // namespace ze
