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
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "ask/value_roles.h"
#include "ask/value_steps.h"
#include "ask/values.h"
#include "ask/words.h"

namespace ze {
namespace {

struct Scale {
    std::string_view word;
    int64_t factor;
};
// Words that multiply the number before them. "k" counts only glued to its
// digits ("1k").
constexpr Scale kScales[] = {
    {"hundred", 100},          {"hundreds", 100},      {"thousand", 1000},           {"thousands", 1000},
    {"million", 1000000},      {"millions", 1000000},  {"billion", 1000000000},      {"billions", 1000000000},
    {"trillion", 1000000000000}, {"dozen", 12},        {"dozens", 12},               {"score", 20},
    {"k", 1000},
};

std::optional<int64_t> scale_factor(const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return std::nullopt;
    for (const Scale& s : kScales)
        if (t.lower == s.word) {
            if (s.word == "k" && t.after_space) return std::nullopt;
            if (s.word == "score") return std::nullopt;  // "score" is read only after "a" below
            return s.factor;
        }
    return std::nullopt;
}

bool symbol_is(const QuestionToken& t, std::string_view text) {
    return t.kind == TokenKind::Symbol && t.text == text;
}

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

// The text of tokens from..to (inclusive) as written.
std::string written(std::span<const QuestionToken> t, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i <= to && i < t.size(); ++i) out += (i == from ? "" : t[i].gap) + t[i].text;
    return cut_for_message(out);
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

// Whether the token at i is a date, time or fraction mark glued between
// numbers: "12/03/2025", "10:30", "1/2".
bool joining_mark(std::span<const QuestionToken> t, size_t i) {
    if (i >= t.size() || t[i].after_space || !(symbol_is(t[i], "/") || symbol_is(t[i], ":"))) return false;
    return i > 0 && i + 1 < t.size() && t[i - 1].kind == TokenKind::Number && t[i + 1].kind == TokenKind::Number &&
           !t[i + 1].after_space;
}

// The whole run of numbers joined by such marks around p, as (first, last).
std::pair<size_t, size_t> joined_run(std::span<const QuestionToken> t, size_t p) {
    size_t first = p, last = p;
    while (first >= 2 && joining_mark(t, first - 1)) first -= 2;
    while (last + 2 < t.size() && joining_mark(t, last + 1)) last += 2;
    return {first, last};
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
        if (symbol_is(t[p + 1], "%")) return fmt::format("'{}' is a percentage, not {}", written(t, p, p + 1), name);
    }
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
    // A date, a time or a fraction: "12/03/2025", "10:30", "1/2". Read only
    // where every number of it has a field ("415/93" as a fraction's two
    // terms).
    if (const auto [first, last] = joined_run(t, p); first != last) {
        for (size_t i = first; i <= last; i += 2)
            if (s.field_of[i].empty()) return fmt::format("could not tell what '{}' is for", written(t, first, last));
    }
    // A bound where the input takes one exact value: "at least 3 parts",
    // "fewer than 3", "up to 3", "5 or fewer". An input that is a bound
    // itself reads it (bound_value); a documented question that writes the
    // same bound before its value makes it the input's notation.
    if (in != nullptr && bound_sense(s.procedure, *in) == BoundKind::None) {
        const WrittenBound before = written_bound(t, p);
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
    // where they write an ordinal ("97 prime" is no "97th prime").
    const std::vector<DocumentedLead> leads = leads_of(s, symbol);
    if (!leads.empty()) {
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
    if (p >= 2 && symbol_is(t[p - 1], "^")) return false;
    if (p >= 3 && symbol_is(t[p - 1], "{") && symbol_is(t[p - 2], "^")) return false;
    return true;
}

}  // namespace

void account_for_values(ValueReaderState& s) {
    const size_t n = s.tokens.size();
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
        if (t.kind != TokenKind::Word || s.used[p] || !s.field_of[p].empty() || !scale_factor(t)) continue;
        // After a number the scale word is named with it, above, or the
        // number is unread itself.
        if (p > 0 && (s.tokens[p - 1].kind == TokenKind::Number || number_word_value(s.tokens[p - 1].lower))) continue;
        if (t.lower == "k") continue;
        s.doubt(fmt::format("could not tell what '{}' is for", written(s.tokens, p > 0 && s.tokens[p - 1].lower == "a" ? p - 1 : p, p)));
        break;
    }
    // The first number that is neither a value nor notation is named; the
    // value steps counted it as unread.
    bool others = !withdrawn.empty() || s.reading.unread > 0 || !s.reading.doubts.empty();
    for (size_t p = 0; p < n; ++p) {
        if (!unaccounted_number(s, p)) continue;
        const auto [first, last] = joined_run(s.tokens, p);
        const std::string doubt = fmt::format("could not tell what '{}' is for", written(s.tokens, first, last));
        if (std::find(s.reading.doubts.begin(), s.reading.doubts.end(), doubt) == s.reading.doubts.end())
            s.doubt(doubt);
        others = true;
        break;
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
