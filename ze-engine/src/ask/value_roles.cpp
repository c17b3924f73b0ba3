#include "ask/value_roles.h"

#include <array>
#include <string_view>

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

}  // namespace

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
            if (!fi.value.slot || fi.value.slot->kind.type != SlotType::NumberSlot) continue;
            for (size_t i = 0; i < procedure.inputs.size(); ++i)
                if (procedure.inputs[i].symbol == fi.name) out[i].push_back({&form, fi.value.slot->position});
        }
    }
    return out;
}

bool same_lead(std::span<const QuestionToken> tokens, size_t position, const DocumentedLead& lead) {
    const std::span<const QuestionToken> form = lead.form->tokens;
    if (position == 0 || lead.position == 0 || position > tokens.size() || lead.position > form.size()) return false;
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

}  // namespace ze
