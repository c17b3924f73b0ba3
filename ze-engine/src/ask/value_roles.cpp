#include "ask/value_roles.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "ask/value_steps.h"
#include "ask/values.h"
#include "ask/words.h"
#include "base/utf8.h"

namespace ze {
namespace {

constexpr std::array<std::string_view, 20> NUMBER_WORDS = {
    "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",     "ten",
    "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty",
};

bool clause_end(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol &&
           (t.text == "." || t.text == "?" || t.text == "!" || t.text == ";" || t.text == ",");
}

// Whether the "=" at `at` ends the left side of an equation ("x + y = 9",
// "x^2 - 2y^2 = 1") rather than naming a value ("d = 13").
bool equation_sign(std::span<const QuestionToken> tokens, size_t at) {
    for (size_t i = at; i > 0; --i) {
        const QuestionToken& t = tokens[i - 1];
        if (clause_end(t)) return false;
        if (t.kind == TokenKind::Symbol &&
            (t.text == "+" || t.text == "-" || t.text == "\u2212" || t.text == "^" || t.text == "*"))
            return true;
    }
    return false;
}

// The word before a function-word lead, or a number there: "partitions" in
// "partitions of 10", any number in "1 to 250".
bool same_before(const QuestionToken& a, const QuestionToken& b) {
    if (a.kind == TokenKind::Number && b.kind == TokenKind::Number) return true;
    if (a.kind != TokenKind::Word || b.kind != TokenKind::Word) return false;
    return normalize_word(without_apostrophes(a.lower)) == normalize_word(without_apostrophes(b.lower));
}

bool power_base(std::span<const QuestionToken> tokens, size_t p) {
    return p + 1 < tokens.size() && tokens[p + 1].kind == TokenKind::Symbol && tokens[p + 1].text == "^";
}

// A variable's name: a letter, then at most two digits or subscript digits
// ("x", "x1", "x₂", "A").
bool variable_name(const QuestionToken& t) {
    if (t.kind != TokenKind::Word || t.text.empty()) return false;
    const char first = t.text[0];
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
    size_t i = 1, chars = 1;
    while (i < t.text.size()) {
        const char32_t c = next_utf8_char(t.text, i);
        if (!((c >= '0' && c <= '9') || (c >= 0x2080 && c <= 0x2089))) return false;
        ++chars;
    }
    return chars <= 3;
}

// The distinct variables on the left side of the question's first equation:
// x, y, z in "does x + y + z = 16 have", A, B, C in "F(A, B, C) = Σm(2, 3)"
// (F names the function). Coefficients pass; any other word ends the side.
size_t equation_variables(std::span<const QuestionToken> tokens) {
    for (size_t e = 0; e < tokens.size(); ++e) {
        if (tokens[e].kind != TokenKind::Symbol || tokens[e].text != "=") continue;
        std::vector<std::string> names;
        for (size_t i = e; i > 0; --i) {
            const QuestionToken& t = tokens[i - 1];
            if (t.kind == TokenKind::Number) continue;
            if (t.kind == TokenKind::Symbol) {
                static constexpr std::string_view passed[] = {"+", "-", "\u2212", "*", "(", ")", ","};
                if (std::find(std::begin(passed), std::end(passed), t.text) == std::end(passed)) break;
                continue;
            }
            if (!variable_name(t)) break;
            if (i < tokens.size() && tokens[i].kind == TokenKind::Symbol && tokens[i].text == "(") continue;
            if (std::find(names.begin(), names.end(), t.text) == names.end()) names.push_back(t.text);
        }
        return names.size();
    }
    return 0;
}

// The values that a meaning codes by words: "lower bound (0 = non-negative,
// 1 = positive)" gives (0, "non-negative") and (1, "positive").
std::vector<std::pair<int64_t, std::string>> coded_values(std::string_view meaning) {
    std::vector<std::pair<int64_t, std::string>> out;
    for (size_t i = 0; i < meaning.size(); ++i) {
        if (meaning[i] < '0' || meaning[i] > '9' || (i > 0 && meaning[i - 1] >= '0' && meaning[i - 1] <= '9')) continue;
        size_t j = i;
        int64_t value = 0;
        while (j < meaning.size() && meaning[j] >= '0' && meaning[j] <= '9' && value < 1000000)
            value = value * 10 + (meaning[j++] - '0');
        if (meaning.substr(j, 3) != " = ") continue;
        j += 3;
        const size_t end = meaning.find_first_of(",)", j);
        std::string words(meaning.substr(j, end == std::string_view::npos ? std::string_view::npos : end - j));
        if (!words.empty()) out.emplace_back(value, std::move(words));
    }
    return out;
}


bool comparison(const QuestionToken& t) {
    return symbol_is(t, "<") || symbol_is(t, ">") || symbol_is(t, "=");
}

// The bound that a comparison in a meaning puts on `symbol`: "p <= x" on x,
// "p < n"; a chained one ("0 <= r < m") bounds its middle term, not m.
BoundKind compared_bound(std::string_view meaning, const std::string& symbol) {
    const std::vector<QuestionToken> t = tokenize_question(meaning);
    for (size_t i = 2; i < t.size(); ++i) {
        if (t[i].kind != TokenKind::Word || t[i].text != symbol) continue;
        size_t op = i - 1;
        bool equal = false;
        if (symbol_is(t[op], "=") && (symbol_is(t[op - 1], "<") || symbol_is(t[op - 1], ">"))) {
            equal = true;
            --op;
        }
        if (!symbol_is(t[op], "<") && !symbol_is(t[op], ">")) continue;
        if (op == 0 || t[op - 1].kind != TokenKind::Word) continue;
        if (op >= 2 && comparison(t[op - 2])) continue;
        if (t[op].text == "<") return equal ? BoundKind::AtMost : BoundKind::Below;
        return equal ? BoundKind::AtLeast : BoundKind::Above;
    }
    return BoundKind::None;
}

BoundKind opposite(BoundKind b) {
    switch (b) {
    case BoundKind::Below: return BoundKind::AtLeast;
    case BoundKind::AtMost: return BoundKind::Above;
    case BoundKind::Above: return BoundKind::AtMost;
    case BoundKind::AtLeast: return BoundKind::Below;
    case BoundKind::None: break;
    }
    return BoundKind::None;
}

bool upper(BoundKind b) { return b == BoundKind::Below || b == BoundKind::AtMost; }
bool lower(BoundKind b) { return b == BoundKind::Above || b == BoundKind::AtLeast; }

// The variable glued after a number, its coefficient: "y" after 124 in
// "124y^2"; empty when none.
std::string_view glued_variable(std::span<const QuestionToken> tokens, size_t p) {
    if (p + 1 >= tokens.size()) return {};
    const QuestionToken& next = tokens[p + 1];
    if (next.after_space || !variable_name(next)) return {};
    return next.text;
}

// '-' or '+' when that sign is written right before the number, else 0.
char sign_before(std::span<const QuestionToken> tokens, size_t p) {
    if (p == 0 || tokens[p - 1].kind != TokenKind::Symbol) return 0;
    const std::string& s = tokens[p - 1].text;
    if (s == "-" || s == "\u2212") return '-';
    return s == "+" ? '+' : 0;
}

}  // namespace

std::optional<size_t> letter_named_input(std::span<const QuestionToken> tokens, size_t position,
                                         std::span<const InputSpec* const> inputs) {
    if (position == 0 || position >= tokens.size()) return std::nullopt;
    const QuestionToken& letter = tokens[position - 1];
    if (letter.kind != TokenKind::Word || reader_char_count(letter.text) > 2) return std::nullopt;
    for (size_t c = 0; c < inputs.size(); ++c)
        if (inputs[c]->symbol == letter.text) return c;
    return std::nullopt;
}

bool vertex_place(const Procedure& procedure, std::span<const QuestionToken> tokens, size_t position) {
    const bool names_vertices = std::any_of(procedure.inputs.begin(), procedure.inputs.end(), [](const InputSpec& in) {
        return in.type == "text" && lower_text(in.meaning).find("vertex") != std::string::npos;
    });
    if (!names_vertices || position == 0 || position >= tokens.size()) return false;
    const auto word = [&](size_t back) -> std::string_view {
        if (back > position || tokens[position - back].kind != TokenKind::Word) return {};
        return tokens[position - back].lower;
    };
    if (word(1) == "from" || word(1) == "to" || word(1) == "vertex" || word(1) == "node") return true;
    static constexpr std::string_view ends[] = {"start", "starts", "starting", "begin", "begins", "beginning",
                                                "end",   "ends",   "ending",   "finish", "finishes", "finishing"};
    return word(1) == "at" && std::find(std::begin(ends), std::end(ends), word(2)) != std::end(ends);
}

BoundKind bound_sense(const Procedure& procedure, const InputSpec& input) {
    if (input.type != "integer") return BoundKind::None;
    const std::string own = lower_text(input.meaning);
    if (own.find("upper bound") != std::string::npos || own.find("upper end") != std::string::npos ||
        own.find("range 1 to") != std::string::npos)
        return BoundKind::AtMost;
    if (own.find("lower bound") != std::string::npos) return BoundKind::AtLeast;
    for (const OutputSpec& out : procedure.outputs)
        if (const BoundKind b = compared_bound(out.meaning, input.symbol); b != BoundKind::None) return b;
    return BoundKind::None;
}

WrittenBound written_bound(std::span<const QuestionToken> tokens, size_t position) {
    if (position == 0 || position > tokens.size()) return {};
    const auto word = [&](size_t back) -> std::string_view {
        if (back > position) return {};
        const QuestionToken& t = tokens[position - back];
        return t.kind == TokenKind::Word ? std::string_view(t.lower) : std::string_view();
    };
    const auto negated = [&](size_t back) { return in_list(word(back), {"not", "no", "never"}); };
    // "≤ 13" is read as "<" and a glued "=".
    const QuestionToken& before = tokens[position - 1];
    if (symbol_is(before, "=") && position >= 2 && !before.after_space) {
        if (symbol_is(tokens[position - 2], "<")) return {BoundKind::AtMost, 2};
        if (symbol_is(tokens[position - 2], ">")) return {BoundKind::AtLeast, 2};
    }
    if (symbol_is(before, "<")) return {BoundKind::Below, 1};
    if (symbol_is(before, ">")) return {BoundKind::Above, 1};
    const auto than = [&](std::string_view w) {
        if (in_list(w, {"less", "smaller", "fewer", "lower"})) return BoundKind::Below;
        if (in_list(w, {"more", "greater", "larger", "bigger", "higher"})) return BoundKind::Above;
        return BoundKind::None;
    };
    // "less than 13", "not more than 13", "less than or equal to 13".
    if (word(1) == "than") {
        const BoundKind b = than(word(2));
        if (b == BoundKind::None) return {};
        return negated(3) ? WrittenBound{opposite(b), 3} : WrittenBound{b, 2};
    }
    if (word(1) == "to" && word(2) == "equal" && word(3) == "or" && word(4) == "than") {
        const BoundKind b = than(word(5));
        if (b == BoundKind::Below) return {BoundKind::AtMost, 5};
        if (b == BoundKind::Above) return {BoundKind::AtLeast, 5};
        return {};
    }
    if (word(2) == "at" && word(1) == "most") return {BoundKind::AtMost, 2};
    if (word(2) == "at" && word(1) == "least") return {BoundKind::AtLeast, 2};
    if (word(2) == "up" && word(1) == "to") return {BoundKind::AtMost, 2};
    const std::string_view w = word(1);
    BoundKind b = BoundKind::None;
    if (in_list(w, {"below", "under", "beneath", "before"})) b = BoundKind::Below;
    if (in_list(w, {"above", "over", "after", "exceeding", "exceeds", "exceed", "beyond"})) b = BoundKind::Above;
    if (b == BoundKind::None) return {};
    if (negated(2) || in_list(word(2), {"dont", "doesnt", "cannot"})) return {opposite(b), 2};
    return {b, 1};
}

std::optional<int> bound_shift(BoundKind sense, BoundKind written) {
    if (sense == BoundKind::None || written == BoundKind::None) return 0;
    if (upper(sense) != upper(written) || lower(sense) != lower(written)) return std::nullopt;
    if (sense == written) return 0;
    // An inclusive input with a strict bound, or the reverse: "less than 13"
    // is "at most 12", "more than 13" is "at least 14".
    if (sense == BoundKind::AtMost) return -1;
    if (sense == BoundKind::Below) return 1;
    if (sense == BoundKind::AtLeast) return 1;
    return -1;
}

std::optional<InputValue> bound_value(const Procedure& procedure, const InputSpec& input,
                                      std::span<const QuestionToken> tokens, size_t position, InputValue stated,
                                      std::string& doubt) {
    const BoundKind sense = bound_sense(procedure, input);
    if (sense == BoundKind::None) return stated;
    const WrittenBound written = written_bound(tokens, position);
    const std::optional<int> shift = bound_shift(sense, written.bound);
    std::string phrase;
    for (size_t i = position - written.tokens; i <= position && i < tokens.size(); ++i)
        phrase += (phrase.empty() || !tokens[i].after_space ? "" : " ") + tokens[i].text;
    if (!shift) {
        doubt = fmt::format("'{}' bounds {} from the other side", cut_for_message(phrase), input_name(input));
        return std::nullopt;
    }
    if (*shift == 0) return stated;
    // A number that is no whole number of 64 bits is left as stated: the
    // field refuses it ("2.5"), or it is far beyond any range.
    if (stated.kind() != InputValue::Kind::Int) return stated;
    int64_t moved = 0;
    if (__builtin_add_overflow(stated.as_int(), static_cast<int64_t>(*shift), &moved)) return stated;
    const double x = static_cast<double>(moved);
    if ((input.min && x < input.min->value) || (input.max && x > input.max->value)) {
        doubt = fmt::format("'{}' makes {} = {}, out of its range", cut_for_message(phrase), input_name(input), moved);
        return std::nullopt;
    }
    return InputValue::integer(moved);
}

void read_worded_values(ValueReaderState& s) {
    const std::vector<const InputSpec*> inputs = unfilled_number_inputs(s.procedure.inputs, s.filled);
    if (inputs.empty()) return;
    const std::vector<std::string> words = token_words(s.tokens);
    const auto written = [&](const std::vector<std::string>& phrase) { return holds_phrase(words, phrase); };
    const size_t variables = equation_variables(s.tokens);
    for (const InputSpec* in : inputs) {
        if (in->type != "integer") continue;
        // An input that counts variables, where the question writes them.
        if (variables >= 2 && lower_text(in->meaning).find("number of variables") != std::string::npos) {
            s.filled.insert_or_assign(in->symbol, InputValue::integer(static_cast<int64_t>(variables)));
            continue;
        }
        // A coded value whose word, and no other code's, the question writes.
        std::optional<int64_t> chosen;
        size_t count = 0;
        for (const auto& [value, text] : coded_values(in->meaning))
            if (written(phrase_words(text)) && count++ == 0) chosen = value;
        if (count == 1) s.filled.insert_or_assign(in->symbol, InputValue::integer(*chosen));
    }
}

std::optional<double> number_word_value(std::string_view lower) {
    for (size_t i = 0; i < NUMBER_WORDS.size(); ++i)
        if (NUMBER_WORDS[i] == lower) return static_cast<double>(i + 1);
    return std::nullopt;
}

std::vector<std::vector<DocumentedLead>> documented_leads(const ReadingIndex& index, const Procedure& procedure) {
    std::vector<std::vector<DocumentedLead>> out(procedure.inputs.size());
    for (const DocumentedForm& form : index.documented_forms) {
        if (form.key != procedure.key) continue;
        for (const FormInput& fi : form.inputs) {
            // A slot that reads the number negated gives no place to the
            // stated number as it stands.
            if (!fi.value.slot || fi.value.slot->kind.type != SlotType::NumberSlot || fi.value.slot->kind.negate)
                continue;
            for (size_t i = 0; i < procedure.inputs.size(); ++i)
                if (procedure.inputs[i].symbol == fi.name) out[i].push_back({&form, fi.value.slot->position});
        }
    }
    return out;
}

bool same_lead(std::span<const QuestionToken> tokens, size_t position, const DocumentedLead& lead) {
    const std::span<const QuestionToken> form = lead.form->tokens;
    if (position == 0 || lead.position == 0 || position >= tokens.size() || lead.position >= form.size()) return false;
    // The base of a power is a value only where the documented one is a
    // base too: "the remainder of 2^10" does not state 2.
    if (power_base(tokens, position) != power_base(form, lead.position)) return false;
    // A coefficient's place is its variable's: 124 in "x^2 = 124y^2 + 1"
    // stands where 61 stands in "x^2 - 61y^2 = 1".
    // A minus sign before it is the coefficient's own, which the documented
    // place does not read: "(1 - 5x)^6" has a = -5, not 5. Across the "="
    // of an equation the sign turns, so a term there takes the place of a
    // subtracted one.
    if (const std::string_view v = glued_variable(form, lead.position); !v.empty()) {
        const char asked_sign = sign_before(tokens, position), documented_sign = sign_before(form, lead.position);
        if (asked_sign == '-' && documented_sign != '-') return false;
        if (asked_sign == '+' && documented_sign == '-') return false;
        return glued_variable(tokens, position) == v;
    }
    // Bounds of the same side are one role: "each variable less than 5"
    // bounds what "each variable at most 5" bounds, one less.
    const BoundKind asked = written_bound(tokens, position).bound;
    const BoundKind documented = written_bound(form, lead.position).bound;
    if (asked != BoundKind::None && documented != BoundKind::None) return upper(asked) == upper(documented);
    const QuestionToken& q = tokens[position - 1];
    const QuestionToken& d = form[lead.position - 1];
    if (q.kind != d.kind) return false;
    if (q.kind == TokenKind::Symbol) {
        if (q.text != d.text) return false;
        if (q.text == "\u2261") return true;  // "≡ 9"
        return q.text == "=" && equation_sign(tokens, position - 1) && equation_sign(form, lead.position - 1);
    }
    if (q.kind != TokenKind::Word || q.lower != d.lower) return false;
    if (!is_stop_word(q.lower) || q.lower == "from") return true;
    return position >= 2 && lead.position >= 2 && same_before(tokens[position - 2], form[lead.position - 2]);
}

bool same_noun_after(std::span<const QuestionToken> tokens, size_t position, const DocumentedLead& lead) {
    const std::span<const QuestionToken> form = lead.form->tokens;
    if (position + 1 >= tokens.size() || lead.position + 1 >= form.size()) return false;
    const QuestionToken& q = tokens[position + 1];
    const QuestionToken& d = form[lead.position + 1];
    if (q.kind != TokenKind::Word || d.kind != TokenKind::Word || !q.after_space || !d.after_space) return false;
    if (is_stop_word(q.lower) || number_word_value(q.lower)) return false;
    return normalize_word(without_apostrophes(q.lower)) == normalize_word(without_apostrophes(d.lower));
}

namespace {

// The word and the function word after the number at p ("divided", "by"),
// one stop word before them passed over; none when they are not there.
std::optional<std::pair<std::string, std::string>> words_after(std::span<const QuestionToken> t, size_t p) {
    size_t w = p + 1;
    if (w < t.size() && t[w].kind == TokenKind::Word && is_stop_word(t[w].lower)) ++w;
    if (w + 1 >= t.size() || t[w].kind != TokenKind::Word || is_stop_word(t[w].lower)) return std::nullopt;
    const QuestionToken& f = t[w + 1];
    if (f.kind != TokenKind::Word || !is_stop_word(f.lower)) return std::nullopt;
    return std::pair{normalize_word(without_apostrophes(t[w].lower)), f.lower};
}

}  // namespace

bool same_words_after(std::span<const QuestionToken> tokens, size_t position, const DocumentedLead& lead) {
    const std::span<const QuestionToken> form = lead.form->tokens;
    if (position >= tokens.size() || lead.position >= form.size()) return false;
    if (power_base(tokens, position) != power_base(form, lead.position)) return false;
    if (is_exponent(tokens, position) != is_exponent(form, lead.position)) return false;
    const auto asked = words_after(tokens, position);
    return asked && asked == words_after(form, lead.position);
}

}  // namespace ze
