// The accounting of a question for one reading. After the value steps each
// token that writes a number, and each word or mark that changes a number's
// value or role, must be accounted for: its value placed whole into a field
// with its modifiers applied, or context, or a fixed part of the
// capability's notation as its documented questions write it. A value whose
// modifier the reading did not apply is taken out of its field, and the
// reading says which text it could not place:
//
//     "the gcd of 84 and 2 thousand"        '2 thousand': write 2000
//     "derangements of 2^5 objects"         '2^5': write 32
//     "partitions of 10 into at least 3 parts"
//                                           'at least 3': k takes one exact value
//     "on 12/03/2025 find ..."              could not tell what '12/03/2025' is for
//
// A list placed only by its order among the inputs is taken out as well when
// anything else of the question is not accounted for: the words did not say
// it is that input's.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unicode/uchar.h>

#include <fmt/format.h>

#include "base/typed_chars.h"
#include "base/utf8.h"

#include "ask/formula_text.h"
#include "ask/value_roles.h"
#include "ask/value_steps.h"
#include "ask/values.h"
#include "ask/words.h"

namespace ze {
namespace {

struct Scale {
    std::string_view word;
    int64_t factor;
    bool alone = true;  // names a number also with no number before it ("a dozen")
};
// Words that multiply the number before them. "k" counts only glued to its
// digits ("1k").
constexpr Scale kScales[] = {
    {"hundred", 100},          {"hundreds", 100},      {"thousand", 1000},           {"thousands", 1000},
    {"million", 1000000},      {"millions", 1000000},  {"billion", 1000000000},      {"billions", 1000000000},
    {"trillion", 1000000000000}, {"dozen", 12},        {"dozens", 12},               {"k", 1000},
    {"lakh", 100000, false},   {"lakhs", 100000, false}, {"crore", 10000000, false}, {"crores", 10000000, false},
    {"score", 20, false},      {"gross", 144, false},  {"bn", 1000000000, false},    {"mn", 1000000, false},
};

// Whether the scale word also names a number with none before it.
bool scale_alone(const QuestionToken& t) {
    const std::string_view head = std::string_view(t.lower).substr(0, t.lower.find('-'));
    for (const Scale& s : kScales)
        if (head == s.word) return s.alone;
    return false;
}

}  // namespace

std::optional<int64_t> scale_factor(const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return std::nullopt;
    // "5 hundred-letter strings": the scale word leads a hyphenated word.
    const std::string_view head = std::string_view(t.lower).substr(0, t.lower.find('-'));
    for (const Scale& s : kScales)
        if (head == s.word) {
            if (s.word == "k" && t.after_space) return std::nullopt;
            return s.factor;
        }
    return std::nullopt;
}

namespace {


// The whole value of a number token when it is an integer a double holds
// exactly.
std::optional<int64_t> whole_value(const QuestionToken& t) {
    constexpr double limit = 9007199254740992.0;  // 2^53
    if (!std::isfinite(t.value) || std::trunc(t.value) != t.value || std::fabs(t.value) > limit) return std::nullopt;
    return static_cast<int64_t>(t.value);
}

// base^exponent, the sign of a written "-17" outside the power (-(17^2)),
// when the value is a whole number of at most 2^53.
std::optional<int64_t> power_value(const QuestionToken& base, const QuestionToken& exponent) {
    const std::optional<int64_t> b = whole_value(base), e = whole_value(exponent);
    if (!b || !e || *e < 0 || *e > 64) return std::nullopt;
    const int64_t magnitude = *b < 0 ? -*b : *b;
    int64_t value = 1;
    for (int64_t k = 0; k < *e; ++k)
        if (__builtin_mul_overflow(value, magnitude, &value) || value > (int64_t{1} << 53)) return std::nullopt;
    return *b < 0 ? -value : value;
}

// The text of tokens from..to (inclusive) as typed, for a message: what
// draws nothing is written as its escape ("le\u200bast").
std::string written(std::span<const QuestionToken> t, size_t from, size_t to) {
    return to < from ? std::string() : shown_in_message(tokens_as_typed(t, {from, to - from + 1}));
}

// Whether the number is written with an ordinal suffix ("10th", "3rd").
bool ordinal(const QuestionToken& t) {
    return t.kind == TokenKind::Number && !t.text.empty() && t.text.back() >= 'a' && t.text.back() <= 'z';
}

bool comparative(std::string_view w) {
    static constexpr std::string_view words[] = {"fewer", "less", "more", "greater", "larger", "smaller", "higher",
                                                 "lower", "so",   "above", "below"};
    return std::find(std::begin(words), std::end(words), w) != std::end(words);
}

// The words of the capability: its name, keywords and the words of its
// documented questions, normalised.
WordSet make_capability_words(const ValueReaderState& s) {
    WordSet words = content_word_set(s.procedure.name);
    for (const std::string& k : s.procedure.keywords)
        for (const std::string& w : content_word_set(k)) words.insert(w);
    for (const DocumentedForm& form : s.index.documented_forms) {
        if (form.key != s.procedure.key) continue;
        for (const QuestionToken& t : form.tokens)
            if (t.kind == TokenKind::Word) words.insert(normalize_word(without_apostrophes(t.lower)));
    }
    return words;
}

// capability_words, kept in the index for a capability of the index's
// model: they are the same for every question.
std::shared_ptr<const WordSet> capability_words(const ValueReaderState& s) {
    return kept_word_set(s.index, "capability words", s.procedure, [&] { return make_capability_words(s); });
}

// The documented slots of the input, as form and position.
std::vector<DocumentedLead> leads_of(const ValueReaderState& s, const std::string& symbol) {
    const std::vector<std::vector<DocumentedLead>> all = documented_leads(s.index, s.procedure);
    for (size_t i = 0; i < s.procedure.inputs.size() && i < all.size(); ++i)
        if (s.procedure.inputs[i].symbol == symbol) return all[i];
    return {};
}

const InputSpec* input_of(const ValueReaderState& s, const std::string& symbol) {
    for (const InputSpec& in : s.procedure.inputs)
        if (in.symbol == symbol) return &in;
    return nullptr;
}

// The number joined to the number at i on its right into a date, a time, a
// fraction or a version: "12/03/2025", "10:30", "1/2", "2025-03-12"; and,
// with `commas`, a comma glued on both sides ("12,34"), which a message
// names as the one run typed; none when nothing is glued there.
std::optional<size_t> joined_after(std::span<const QuestionToken> t, size_t i, bool commas) {
    const size_t n = t.size();
    if (i + 1 >= n || t[i].kind != TokenKind::Number || t[i + 1].after_space) return std::nullopt;
    if (t[i + 1].kind == TokenKind::Number && (t[i + 1].text.starts_with('-') || t[i + 1].text.starts_with('.')))
        return i + 1;
    if ((symbol_is(t[i + 1], "/") || symbol_is(t[i + 1], ":") || symbol_is(t[i + 1], "-") ||
         symbol_is(t[i + 1], ".") || (commas && symbol_is(t[i + 1], ","))) &&
        i + 2 < n && t[i + 2].kind == TokenKind::Number && !t[i + 2].after_space)
        return i + 2;
    return std::nullopt;
}

// The whole run of numbers joined around p, as (first, last).
std::pair<size_t, size_t> joined_run(std::span<const QuestionToken> t, size_t p, bool commas = false) {
    size_t first = p, last = p;
    for (bool moved = true; moved && first > 0;) {
        moved = false;
        for (size_t back = 1; back <= 2 && back <= first; ++back)
            if (joined_after(t, first - back, commas) == first) {
                first -= back;
                moved = true;
                break;
            }
    }
    while (const std::optional<size_t> next = joined_after(t, last, commas)) last = *next;
    return {first, last};
}

// The tokens written together with the one at p, with no white space
// between any two of them, as (first, last).
std::pair<size_t, size_t> glued_run(std::span<const QuestionToken> t, size_t p) {
    size_t first = p, last = p;
    while (first > 0 && !t[first].after_space) --first;
    while (last + 1 < t.size() && !t[last + 1].after_space) ++last;
    return {first, last};
}

// A mark that may stand glued right after a number that keeps its value:
// the end of a clause or sentence, a closing bracket or a quotation mark
// ("5,", "5.", "(5)", "\u201c5\u201d", "5\u3002").
bool neutral_after(char32_t c) {
    if (c < 0x80) return std::u32string_view(U",.;:?!)]}'\"").find(c) != std::u32string_view::npos;
    const UChar32 x = static_cast<UChar32>(c);
    const int8_t type = u_charType(x);
    return type == U_END_PUNCTUATION || type == U_FINAL_PUNCTUATION ||
           u_hasBinaryProperty(x, UCHAR_TERMINAL_PUNCTUATION) || u_hasBinaryProperty(x, UCHAR_QUOTATION_MARK);
}

// A mark that may stand glued right before a number: an opening bracket or
// quotation mark, a relation or sign ("n=5", "(5", "+5", "<5"), a dash or
// slash of a pair or fraction, or an operator or arrow the reader reads.
bool neutral_before(char32_t c) {
    if (c < 0x80) return std::u32string_view(U"([{'\"=<>:,+-/*^|").find(c) != std::u32string_view::npos;
    const UChar32 x = static_cast<UChar32>(c);
    const int8_t type = u_charType(x);
    const bool arrow = (c >= 0x2190 && c <= 0x21FF) || (c >= 0x27F0 && c <= 0x27FF) || (c >= 0x2900 && c <= 0x297F);
    return type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION || type == U_DASH_PUNCTUATION ||
           u_hasBinaryProperty(x, UCHAR_QUOTATION_MARK) || arrow || c == 0x2261 || c == 0x2227 || c == 0x2228;
}

// The marks glued to the number at p, after it up to a blank or the end
// and before it from a blank or the start, that it cannot take: "5\u2030",
// "5!!", "5+", "~6", "\u22486", "%5", "5\u2030-element". A mark that joins a
// number to a glued word or number is notation ("1/2", "A-5", "5-element")
// read elsewhere. None when every glued mark is neutral.
std::optional<std::string> glued_mark_text(std::span<const QuestionToken> t, size_t p) {
    const size_t n = t.size();
    const auto chars_ok = [](std::string_view text, bool (*ok)(char32_t)) {
        for (size_t i = 0; i < text.size();)
            if (!ok(next_utf8_char(text, i))) return false;
        return true;
    };
    size_t last = p;
    while (last + 1 < n && !t[last + 1].after_space && t[last + 1].kind == TokenKind::Symbol) ++last;
    const bool ends = last + 1 == n || t[last + 1].after_space;
    if (last > p && ends && !symbol_is(t[p + 1], "%")) {
        bool bad = false;
        size_t at = last;
        for (size_t i = p + 1; i <= last && !bad; ++i) {
            at = t[i].text == "!" && i < last && t[i + 1].text != "!" ? i : last;
            bad = !chars_ok(t[i].text, neutral_after);
            // "5!!" is a double factorial, "5!" at the end a sentence mark;
            // "23!," and "5! objects" are factorials.
            bad = bad || (t[i].text == "!" && i < last);
            bad = bad || (t[i].text == "!" && i == last && last + 1 < n &&
                          !(t[last + 1].kind == TokenKind::Word && !t[last + 1].text.empty() &&
                            t[last + 1].text[0] >= 'A' && t[last + 1].text[0] <= 'Z'));
            bad = bad || t[i].text == "!!";
        }
        if (bad) return written(t, p, at);
    }
    // Marks between the number and a glued word or number close the number
    // or join the two ("5-element", "2**5", "(x - 5)^3"). Another mark is
    // the number's own: "5\u2030-element", "5!-element"; so is an operator
    // after a comma ("2,^100").
    if (last > p && !ends)
        for (size_t i = p + 1; i <= last; ++i) {
            if (!chars_ok(t[i].text, neutral_after) && !chars_ok(t[i].text, neutral_before)) return written(t, p, i);
            if (t[i].text == "!" || t[i].text == "?") return written(t, p, i);
            if (t[i].text == "," && i < last && std::string_view("^*/!").find(t[i + 1].text) != std::string_view::npos)
                return written(t, p, last + 1);
        }
    if (p > 0 && !t[p].after_space && t[p - 1].kind == TokenKind::Symbol) {
        size_t first = p - 1;
        while (first > 0 && !t[first].after_space && t[first - 1].kind == TokenKind::Symbol) --first;
        const bool starts = first == 0 || t[first].after_space;
        if (starts && !chars_ok(t[p - 1].text, neutral_before)) return written(t, first, p);
        // An exponent or a factor with no term before it: "^4", "*4".
        if (starts)
            for (size_t i = first; i < p; ++i)
                if (t[i].text == "^" || t[i].text == "*" || t[i].text == "/") return written(t, first, p);
    }
    return std::nullopt;
}

// A word that makes the number after it approximate: "about 6".
bool approximate(const QuestionToken& t) {
    static constexpr std::string_view words[] = {"about", "around", "approximately", "approx", "roughly",
                                                 "nearly", "almost", "circa"};
    return t.kind == TokenKind::Word && std::find(std::begin(words), std::end(words), t.lower) != std::end(words);
}

// What keeps the value of the number at p, placed into `symbol`, from
// being that input's value as written; none when nothing does.
std::optional<std::string> modifier_fault(const ValueReaderState& s, size_t p, const std::string& symbol) {
    const std::span<const QuestionToken> t = s.tokens;
    const size_t n = t.size();
    const QuestionToken& number = t[p];
    const InputSpec* in = input_of(s, symbol);
    const std::string name = in != nullptr ? input_name(*in) : symbol;
    const auto free = [&](size_t i) { return i < n && !s.used[i] && s.field_of[i].empty(); };
    // A number written as a word ("twelve hundred") takes a scale word too.
    const std::optional<double> spelled =
        number.kind == TokenKind::Word ? number_word_value(number.lower) : std::optional<double>();
    if (number.kind != TokenKind::Number && !spelled) return std::nullopt;
    // A scale word or suffix after it: "2 thousand", "1k", "12 dozen".
    if (free(p + 1)) {
        if (const std::optional<int64_t> factor = scale_factor(t[p + 1])) {
            int64_t product = 0;
            const std::optional<int64_t> x =
                spelled ? std::optional<int64_t>(static_cast<int64_t>(*spelled)) : whole_value(number);
            if (x && !__builtin_mul_overflow(*x, *factor, &product))
                return fmt::format("'{}': write {}", written(t, p, p + 1), product);
            return fmt::format("could not tell what '{}' is for", written(t, p, p + 1));
        }
        // "6 percent" for an input that takes no percentage.
        const std::string_view word = std::string_view(t[p + 1].lower).substr(0, t[p + 1].lower.find('-'));
        if (t[p + 1].kind == TokenKind::Word && (word == "percent" || word == "pct") &&
            (in == nullptr || lower_text(in->meaning).find("percent") == std::string::npos))
            return fmt::format("could not tell what '{}' is for", written(t, p, p + 1));
        if (symbol_is(t[p + 1], "%"))
            return in != nullptr ? fmt::format("'{}' is a percentage, not {}", written(t, p, p + 1), name)
                                 : fmt::format("could not tell what '{}' is for", written(t, p, p + 1));
    }
    // "5 per cent" for any input: the reader reads no percentage written so.
    if (free(p + 1) && free(p + 2) && t[p + 1].lower == "per" && t[p + 2].lower == "cent")
        return fmt::format("could not tell what '{}' is for", written(t, p, p + 2));
    if (number.kind == TokenKind::Number)
        if (const std::optional<std::string> mark = glued_mark_text(t, p))
            return fmt::format("'{}' is not a number of this question", *mark);
    // "6 k beads": the thousands suffix apart from its number.
    if (number.kind == TokenKind::Number && free(p + 1) && t[p + 1].kind == TokenKind::Word &&
        t[p + 1].after_space && t[p + 1].lower == "k")
        return fmt::format("could not tell what '{}' is for", written(t, p, p + 1));
    // An ordinal as an entry of a list, or as a value given by name: "4th,
    // 4, 4, 5", "g = 5th".
    if (ordinal(number) && ((p + 1 < n && symbol_is(t[p + 1], ",")) || (p > 0 && symbol_is(t[p - 1], ",")) ||
                            (p > 0 && (symbol_is(t[p - 1], "=") || symbol_is(t[p - 1], ":")))))
        return fmt::format("could not tell what '{}' is for", written(t, p, p));
    // Letters glued after it that no step read: "5M", "5bn", "5\u1d57\u02b0",
    // "5\u00ba". One lower-case letter may be a variable's ("2x + 3").
    if (number.kind == TokenKind::Number && free(p + 1) && t[p + 1].kind == TokenKind::Word && !t[p + 1].after_space &&
        !t[p + 1].unread) {
        const std::string& w = t[p + 1].text;
        const bool variable = w.size() == 1 && w[0] >= 'a' && w[0] <= 'z';
        if (!variable) return fmt::format("'{}' is not a number of this question", written(t, p, p + 1));
    }
    if (p > 0 && approximate(t[p - 1]) && free(p - 1))
        return fmt::format("'{}' is not a number of this question", written(t, p - 1, p));
    if (spelled) return std::nullopt;
    // A power: "2^5", "2**5", "2^{5}". Its value is the input's only where
    // the exponent has a field of its own ("3^200 mod 13").
    const bool caret = p + 1 < n && symbol_is(t[p + 1], "^");
    const bool stars = p + 2 < n && symbol_is(t[p + 1], "*") && symbol_is(t[p + 2], "*") && !t[p + 2].after_space;
    if (caret || stars) {
        size_t e = caret ? p + 2 : p + 3;
        if (e < n && symbol_is(t[e], "{")) ++e;
        if (e < n && !s.field_of[e].empty()) return std::nullopt;
        if (e < n && t[e].kind == TokenKind::Number)
            if (const std::optional<int64_t> v = power_value(number, t[e]))
                return fmt::format("'{}': write {}", written(t, p, e), *v);
        return fmt::format("could not tell what '{}' is for", written(t, p, std::min(e, n - 1)));
    }
    // An exponent whose base is a number: the power is no value of the
    // exponent's input.
    if (is_exponent(t, p)) {
        const size_t base = symbol_is(t[p - 1], "{") ? p - 3 : (symbol_is(t[p - 1], "^") ? p - 2 : p - 3);
        if (base < n && t[base].kind == TokenKind::Number && s.field_of[base].empty())
            return fmt::format("could not tell what '{}' is for", written(t, base, p));
    }
    // A number written as a word beside it in one list or bracket, which no
    // step read: "S(7, three)".
    for (const size_t w : {p + 2, p >= 2 ? p - 2 : n}) {
        if (w >= n || !free(w) || t[w].kind != TokenKind::Word || !number_word_value(t[w].lower)) continue;
        if (symbol_is(t[(w + p) / 2], ",")) return fmt::format("could not tell what '{}' is for", written(t, w, w));
    }
    // A date, a time or a fraction: "12/03/2025", "10:30", "1/2". Read only
    // where every number of it has a field ("415/93" as a fraction's two
    // terms).
    if (const auto [first, last] = joined_run(t, p); first != last) {
        for (size_t i = first; i <= last; ++i)
            if (t[i].kind == TokenKind::Number && s.field_of[i].empty())
                return fmt::format("could not tell what '{}' is for", written(t, first, last));
    }
    // A bound where the input takes one exact value: "at least 3 parts",
    // "fewer than 3", "up to 3", "5 or fewer". An input that is a bound
    // itself reads it (bound_value); a documented question that writes the
    // same bound before its value makes it the input's notation.
    if (in != nullptr && bound_sense(s.procedure, *in) == BoundKind::None) {
        // The bounds of two words or a sign: "at least", "fewer than", "up
        // to", "<"; a single word ("over 3 years", "after 5") may say
        // something else.
        WrittenBound before = written_bound(t, p);
        if (before.tokens < 2 && !(p > 0 && t[p - 1].kind == TokenKind::Symbol)) before = {};
        bool after = false;
        if (p + 2 < n && t[p + 1].kind == TokenKind::Word && t[p + 1].lower == "or" && t[p + 2].kind == TokenKind::Word &&
            comparative(t[p + 2].lower))
            after = true;
        if (before.bound != BoundKind::None || after) {
            bool documented = false;
            for (const DocumentedLead& lead : leads_of(s, symbol))
                documented = documented ||
                             (before.bound != BoundKind::None &&
                              written_bound(lead.form->tokens, lead.position).bound == before.bound);
            if (!documented) {
                const std::string phrase =
                    after ? written(t, p, p + 2) : written(t, p - before.tokens, p);
                return fmt::format("'{}' is a bound; {} takes one exact value", phrase, name);
            }
        }
    }
    // An ordinal where the documented questions write a count, or a count
    // where they write an ordinal ("97 prime" is no "97th prime"). A value
    // given by its input's name ("for n = 5") has its role from the name.
    const std::vector<DocumentedLead> leads = leads_of(s, symbol);
    const bool named = p >= 2 && (symbol_is(t[p - 1], "=") || symbol_is(t[p - 1], ":")) &&
                       t[p - 2].kind == TokenKind::Word && t[p - 2].lower == lower_text(symbol);
    if (!leads.empty() && !named) {
        bool all_ordinal = true, no_ordinal = true;
        for (const DocumentedLead& lead : leads) {
            const bool o = ordinal(lead.form->tokens[lead.position]);
            all_ordinal = all_ordinal && o;
            no_ordinal = no_ordinal && !o;
        }
        if ((all_ordinal && !ordinal(number)) || (no_ordinal && ordinal(number)))
            return fmt::format("could not tell what '{}' is for", written(t, p, p));
    }
    return std::nullopt;
}

// A number of the question that writes no value of this reading and is no
// notation: not used by a step, in no field, no exponent of a variable or a
// bracket ("x^2", "(x + 1)^5").
bool unaccounted_number(const ValueReaderState& s, size_t p) {
    const std::span<const QuestionToken> t = s.tokens;
    if (t[p].kind != TokenKind::Number || s.used[p] || !s.field_of[p].empty()) return false;
    return !is_exponent(t, p);
}

// A mark that means something of its own and that no notation of the
// reader uses when no step placed it: a currency sign, a symbol of
// General_Category So, a modifier symbol, "#", "$", "@", "`".
bool foreign_symbol(const QuestionToken& t) {
    for (size_t i = 0; i < t.text.size();) {
        const char32_t c = next_utf8_char(t.text, i);
        if (c < 0x80) {
            if (std::u32string_view(U"#$@`").find(c) != std::u32string_view::npos) return true;
            continue;
        }
        const int8_t type = u_charType(static_cast<UChar32>(c));
        if (type == U_CURRENCY_SYMBOL || type == U_OTHER_SYMBOL || type == U_MODIFIER_SYMBOL) return true;
    }
    return false;
}

// A unit written after a number whose field holds it with the number as
// one text: "5 m" in side = "5 m".
bool unit_of_value(const ValueReaderState& s, size_t p) {
    if (p == 0 || s.field_of[p - 1].empty()) return false;
    const auto it = s.filled.find(s.field_of[p - 1]);
    if (it == s.filled.end() || it->second.kind() != InputValue::Kind::Text) return false;
    const std::string& text = it->second.as_text();
    return text.find(s.tokens[p - 1].text + " " + s.tokens[p].text) != std::string::npos;
}

// A letter that marks the question in a list, first with a closing bracket:
// "b) Is 97 prime?", "(b) ...".
bool list_marker(std::span<const QuestionToken> t, size_t p) {
    const size_t before = p > 0 && symbol_is(t[p - 1], "(") ? 1 : 0;
    return p == before && reader_char_count(t[p].text) == 1 && p + 1 < t.size() && symbol_is(t[p + 1], ")");
}

// The word in the other spelling of English: "color" and "colour",
// "factorize" and "factorise", "minimization" and "minimisation".
std::vector<std::string> other_spellings(const std::string& w) {
    std::vector<std::string> out;
    const auto swap = [&](std::string_view from, std::string_view to) {
        const size_t at = w.find(from);
        if (at != std::string::npos) out.push_back(w.substr(0, at) + std::string(to) + w.substr(at + from.size()));
    };
    if (w.find("our") != std::string::npos)
        swap("our", "or");
    else
        swap("or", "our");
    swap("ise", "ize");
    swap("ize", "ise");
    swap("isation", "ization");
    swap("ization", "isation");
    return out;
}

// Whether the question's word is one the reading accounts for: a stop
// word, a framing word, a word of the capability's own texts in either
// spelling, whole or (a hyphenated word) piece by piece, or the name of one
// of its inputs.
bool accounted_word(const ValueReaderState& s, const WordSet& own, const QuestionToken& t) {
    const auto known_as_written = [&](const std::string& w) {
        if (w.empty() || is_stop_word(w) || own.contains(w) || s.index.framing_words.contains(w)) return true;
        const std::string normal = normalize_word(w);
        return own.contains(normal) || s.index.framing_words.contains(normal);
    };
    const auto known = [&](const std::string& w) {
        if (known_as_written(w)) return true;
        const std::vector<std::string> others = other_spellings(w);
        return std::any_of(others.begin(), others.end(), [&](const std::string& o) { return own.contains(o); });
    };
    const std::string whole = without_apostrophes(t.lower);
    if (known(whole)) return true;
    for (const InputSpec& in : s.procedure.inputs)
        if (lower_text(in.symbol) == whole) return true;
    if (whole.find('-') == std::string::npos) return false;
    for (const std::string& piece : hyphen_pieces(whole))
        if (!known(piece)) return false;
    return true;
}

// The noun of the things that a placed number counts, where a documented
// question writes its own noun after that number: "7 pens" where it writes
// "5 objects", "2 colors" where it writes "2 colours". A plural word alone
// after the number, before a mark or a function word, that no capability's
// texts use: "7 prime parts" and "3 primes" say more than what is counted.
bool counted_noun(const ValueReaderState& s, size_t p) {
    const std::span<const QuestionToken> t = s.tokens;
    if (p == 0 || !t[p].after_space || t[p - 1].kind != TokenKind::Number || s.field_of[p - 1].empty()) return false;
    const std::string& number = t[p - 1].text;
    if (number.empty() || !(number.back() >= '0' && number.back() <= '9')) return false;
    const std::string w = t[p].lower;
    if (!std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return false;
    const std::string singular = normalize_word(w);
    if (singular == w || s.index.capability_words.contains(w) || s.index.capability_words.contains(singular))
        return false;
    if (p + 1 < t.size() && t[p + 1].kind != TokenKind::Symbol &&
        !(t[p + 1].kind == TokenKind::Word && is_stop_word(t[p + 1].lower)))
        return false;
    for (const DocumentedLead& lead : leads_of(s, s.field_of[p - 1])) {
        const std::vector<QuestionToken>& doc = lead.form->tokens;
        if (lead.position + 1 < doc.size() && doc[lead.position + 1].kind == TokenKind::Word) return true;
    }
    return false;
}

// A word of the request's own frame: "each of the following primes", "how
// many ... are possible", "we work mod 7", "work out", "Euclid's algorithm".
bool frame_word_here(std::span<const QuestionToken> t, size_t p) {
    const auto word_at = [&](size_t i, std::initializer_list<std::string_view> words) {
        if (i >= t.size() || t[i].kind != TokenKind::Word) return false;
        return std::find(words.begin(), words.end(), t[i].lower) != words.end();
    };
    const std::string w = without_apostrophes(t[p].lower);
    if (w == "following") return p > 0 && word_at(p - 1, {"the"});
    if (w == "possible") return p > 0 && word_at(p - 1, {"are", "is", "be"});
    if (w == "work") return word_at(p + 1, {"mod", "modulo", "out", "in"});
    if (w == "euclids" || w == "euclid") return word_at(p + 1, {"algorithm"});
    if (w == "algorithm") return p > 0 && word_at(p - 1, {"euclid's", "euclid"});
    return false;
}

// The first token of the question that no step placed, that is no context
// and that the reading does not account for, named: a word the capability's
// texts do not use ("could not tell what 'even' means for Partitions into
// distinct parts"), a number word no step read, or a character that the
// character rule refuses. None when every token is accounted for.
std::optional<std::string> unaccounted_token(const ValueReaderState& s, const std::vector<bool>& aside) {
    // A word that a doubt already quotes ("'2 thousand': write 2000", "'at
    // least 3' is a bound") is named there.
    const auto quoted = [&](const QuestionToken& t) {
        for (const std::string& d : s.reading.doubts) {
            const size_t open = d.find('\''), close = d.rfind('\'');
            if (open != std::string::npos && close > open && d.substr(open, close - open).find(t.text) != std::string::npos)
                return true;
        }
        return false;
    };
    static const WordSet none;
    const auto own_it = s.index.own_words.find(s.procedure.key);
    const WordSet& own = own_it != s.index.own_words.end() ? own_it->second : none;
    for (size_t p = 0; p < s.tokens.size(); ++p) {
        const QuestionToken& t = s.tokens[p];
        // What the character rule refuses is refused anywhere, context too.
        if (t.kind == TokenKind::Symbol)
            if (const std::optional<char32_t> bad = first_refused_char(t.text))
                return fmt::format("the question holds {}, which is not read", refused_char_text(*bad));
        if (s.used[p] || !s.field_of[p].empty() || (p < aside.size() && aside[p])) continue;
        if (t.kind == TokenKind::Symbol) {
            if (foreign_symbol(t)) return fmt::format("could not tell what '{}' means for {}", written(s.tokens, p, p),
                                                      s.procedure.name);
            continue;
        }
        // A variable of the formula the question writes: "rain" in "Is rain
        // | ~rain true in every row?".
        if (t.kind != TokenKind::Word || t.unread || accounted_word(s, own, t) ||
            formula_variable_at(s.procedure, s.tokens, p) || list_marker(s.tokens, p) ||
            unit_of_value(s, p) || quoted(t) || counted_noun(s, p) || frame_word_here(s.tokens, p))
            continue;
        if (number_word_value(t.lower)) return fmt::format("could not tell what '{}' is for", written(s.tokens, p, p));
        return fmt::format("could not tell what '{}' means for {}", written(s.tokens, p, p), s.procedure.name);
    }
    return std::nullopt;
}

}  // namespace

std::vector<bool> aside_sentences(const ValueReaderState& s) {
    const std::span<const QuestionToken> t = s.tokens;
    const size_t n = t.size();
    std::vector<bool> aside(n, false);
    const std::shared_ptr<const WordSet> words = capability_words(s);
    std::vector<std::pair<size_t, size_t>> sentences;
    size_t start = 0;
    size_t depth = 0;  // of round and square brackets
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && (symbol_is(t[i], "(") || symbol_is(t[i], "["))) ++depth;
        if (i < n && (symbol_is(t[i], ")") || symbol_is(t[i], "]")) && depth > 0) --depth;
        // A sentence ends at its mark only where white space or the end of
        // the question follows, outside brackets: "1;0", "1?0" and "(8; 5,
        // 2, 2)" are no two sentences.
        const bool end = i == n || (depth == 0 &&
                                    (symbol_is(t[i], ".") || symbol_is(t[i], "?") || symbol_is(t[i], "!") ||
                                     symbol_is(t[i], ";")) &&
                                    (i + 1 == n || t[i + 1].after_space));
        if (!end) continue;
        if (i > start) sentences.emplace_back(start, i);
        start = i + 1;
    }
    if (sentences.size() < 2) return aside;
    std::vector<bool> holds(sentences.size(), false);
    bool any = false;
    for (size_t k = 0; k < sentences.size(); ++k) {
        for (size_t i = sentences[k].first; i < sentences[k].second && !holds[k]; ++i)
            holds[k] = t[i].kind == TokenKind::Word && !is_stop_word(t[i].lower) &&
                       words->contains(normalize_word(without_apostrophes(t[i].lower)));
        any = any || holds[k];
    }
    if (!any) return aside;
    for (size_t k = 0; k < sentences.size(); ++k) {
        // A sentence of numbers and marks alone is the question's data when
        // it writes a list: "Is this sequence graphical? 3, 3, 2, 2, 2."; a
        // number alone there numbers the question ("2. How many ...").
        const auto first = t.begin() + static_cast<ptrdiff_t>(sentences[k].first);
        const auto last = t.begin() + static_cast<ptrdiff_t>(sentences[k].second);
        const auto of_kind = [](TokenKind kind) { return [kind](const QuestionToken& x) { return x.kind == kind; }; };
        const bool data = std::none_of(first, last, of_kind(TokenKind::Word)) &&
                          (std::count_if(first, last, of_kind(TokenKind::Number)) >= 2 ||
                           std::any_of(first, last, of_kind(TokenKind::Group)));
        if (!holds[k] && !data)
            for (size_t i = sentences[k].first; i < sentences[k].second; ++i) aside[i] = true;
    }
    return aside;
}

bool is_exponent(std::span<const QuestionToken> t, size_t p) {
    if (p >= 1 && symbol_is(t[p - 1], "^")) return true;
    if (p >= 2 && symbol_is(t[p - 1], "{") && symbol_is(t[p - 2], "^")) return true;
    return p >= 2 && symbol_is(t[p - 1], "*") && symbol_is(t[p - 2], "*") && !t[p - 1].after_space;
}

void account_for_values(ValueReaderState& s) {
    const size_t n = s.tokens.size();
    s.field_of.resize(n);
    s.used.resize(n, false);
    std::vector<std::string> withdrawn;
    for (size_t p = 0; p < n; ++p) {
        const std::string symbol = s.field_of[p];
        if (symbol.empty()) continue;
        if (std::find(withdrawn.begin(), withdrawn.end(), symbol) != withdrawn.end()) continue;
        const std::optional<std::string> fault = modifier_fault(s, p, symbol);
        if (!fault) continue;
        s.doubt(*fault);
        withdrawn.push_back(symbol);
    }
    // A scale word that no number takes ("a dozen beads") writes a number
    // the reading does not read.
    for (size_t p = 0; p < n; ++p) {
        const QuestionToken& t = s.tokens[p];
        if (t.kind != TokenKind::Word || s.used[p] || !s.field_of[p].empty() || !scale_factor(t) || !scale_alone(t))
            continue;
        // After a number the scale word is named with it, above, or the
        // number is unread itself.
        if (p > 0 && (s.tokens[p - 1].kind == TokenKind::Number || number_word_value(s.tokens[p - 1].lower))) continue;
        if (t.lower == "k") continue;
        const std::string doubt = fmt::format("could not tell what '{}' is for",
                                              written(s.tokens, p > 0 && s.tokens[p - 1].lower == "a" ? p - 1 : p, p));
        if (std::find(s.reading.doubts.begin(), s.reading.doubts.end(), doubt) == s.reading.doubts.end())
            s.doubt(doubt);
        break;
    }
    // The first number that is neither a value nor notation is named; the
    // value steps counted it as unread.
    bool others = !withdrawn.empty() || s.reading.unread > 0;
    // Every other word and mark is accounted for as well.
    if (const std::optional<std::string> fault = unaccounted_token(s, aside_sentences(s))) {
        s.doubt(*fault);
        others = true;
    }
    // One written with a modifier is named with it ("'2^5': write 32").
    std::string named;
    for (size_t p = 0; p < n; ++p) {
        if (!unaccounted_number(s, p)) continue;
        if (const std::optional<std::string> fault = modifier_fault(s, p, "")) {
            named = *fault;
            break;
        }
        if (named.empty()) {
            const auto [first, last] = joined_run(s.tokens, p, true);
            named = fmt::format("could not tell what '{}' is for", written(s.tokens, first, last));
        }
    }
    if (!named.empty()) {
        if (std::find(s.reading.doubts.begin(), s.reading.doubts.end(), named) == s.reading.doubts.end())
            s.doubt(named);
        others = true;
    }
    // Numbers written together with no blank between them ("1+0", "4×6",
    // "1→0") are one written expression: when one of them is not accounted
    // for, the others are no value as written either, and fill no field.
    for (size_t p = 0; p < n; ++p) {
        if (!unaccounted_number(s, p)) continue;
        const auto [first, last] = glued_run(s.tokens, p);
        for (size_t q = first; q <= last; ++q) {
            const std::string& symbol = s.field_of[q];
            if (!symbol.empty() && std::find(withdrawn.begin(), withdrawn.end(), symbol) == withdrawn.end())
                withdrawn.push_back(symbol);
        }
    }
    // A list that only its order placed is no value when anything else is
    // not accounted for.
    if (others)
        for (const std::string& symbol : s.by_order)
            if (std::find(withdrawn.begin(), withdrawn.end(), symbol) == withdrawn.end()) withdrawn.push_back(symbol);
    for (const std::string& symbol : withdrawn) {
        s.filled.erase(symbol);
        for (std::string& f : s.field_of)
            if (f == symbol) f.clear();
    }
}

}  // namespace ze
