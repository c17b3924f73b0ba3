// The formula slots of the logic capabilities' documented questions take any
// formula the formula reader reads, and never a word of the question as one
// of its variables.
//
//   Reproducers  documented questions with valid formulas that were withheld
//                (long identifiers, operator words), questions that split
//                into formulas two ways, and English words that the formula
//                reader would take as variables: each with what it gets now.
//   Generator    random formula trees over identifiers of several shapes,
//                in every operator spelling the formula reader accepts,
//                written into every logic documented question and check.
//                Each is answered with exactly the formulas written, or,
//                where the wording rule withholds the shape, withheld; never
//                answered with another formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "account_check.h"
#include "fixture_cases.h"
#include "slot_questions.h"
#include "ask/ask.h"
#include "ask/forms.h"
#include "ask/index.h"
#include "framework/lib.h"

namespace {

using ze::json::Value;
using dm::member_text;

// ---------------------------------------------------------------------------
// Reproducers

using Row = dm::ReplyRow;

TEST(FormulaSlots, Reproducers) {
    const Row rows[] = {
        // An assignment names the formula's variables, of any length. Before,
        // withheld with "No capability of this model matches these words".
        {"Evaluate (rain -> wet) & ~sun when rain = 1, wet = 0, sun = 0.", "logic_evaluate",
         R"({"assignment":"rain = 1, wet = 0, sun = 0","formula":"(rain -> wet) & ~sun"})", "SOLVED", "form", ""},
        // Identifiers of any length and the operator words. Before, each was
        // withheld by the general pass ("could not tell what 'rain' means").
        {"Is rain | ~rain a tautology?", "logic_tautology", R"j({"formula":"rain | ~rain"})j", "SOLVED", "form", ""},
        {"Is p or q a tautology?", "logic_tautology", R"j({"formula":"p or q"})j", "SOLVED", "form", ""},
        {"Is x or y a tautology?", "logic_tautology", R"j({"formula":"x or y"})j", "SOLVED", "form", ""},
        {"Are ~v and not v equivalent?", "logic_equivalence", R"j({"formula1":"~v","formula2":"not v"})j", "SOLVED", "form",
         ""},
        {"Give the truth table of D and (C | D).", "truth_table", R"j({"formula":"D and (C | D)"})j", "SOLVED", "form", ""},
        {"Find a model of S iff P.", "logic_satisfiable", R"j({"formula":"S iff P"})j", "SOLVED", "form", ""},
        {"Is p AND NOT q a tautology?", "logic_tautology", R"j({"formula":"p AND NOT q"})j", "SOLVED", "form", ""},
        {"Is p & ! q a tautology?", "logic_tautology", R"j({"formula":"p & ! q"})j", "SOLVED", "form", ""},
        // Twelve variables are read; the thirteenth gets the formula
        // reader's own refusal. Before, both named stars and bars.
        {"Is x1 & x2 & x3 & x4 & x5 & x6 & x7 & x8 & x9 & x10 & x11 & x12 unsatisfiable?", "logic_contradiction",
         R"j({"formula":"x1 & x2 & x3 & x4 & x5 & x6 & x7 & x8 & x9 & x10 & x11 & x12"})j", "SOLVED", "form", ""},
        {"Is x1 & x2 & x3 & x4 & x5 & x6 & x7 & x8 & x9 & x10 & x11 & x12 & x13 unsatisfiable?",
         "logic_contradiction", R"j({"formula":"x1 & x2 & x3 & x4 & x5 & x6 & x7 & x8 & x9 & x10 & x11 & x12 & x13"})j",
         "INVALID_INPUT", "form", "at most 12 variables"},
        // A split of the question that one formula reads is its reading.
        {"Are p and not q equivalent?", "logic_equivalence", R"j({"formula1":"p","formula2":"not q"})j", "SOLVED", "form", ""},
        {"Are (p and q) and r equivalent?", "logic_equivalence", R"j({"formula1":"(p and q)","formula2":"r"})j",
         "SOLVED", "form", ""},
        // Two splits that both read: withheld, whichever the longest spans
        // would give.
        {"Are p and q and r equivalent?", "logic_equivalence", "{}", "NEEDS_INPUT", "form",
         "'and' could join the formulas or be part of one"},
        {"Are p and q and not r and s equivalent?", "logic_equivalence", "{}", "NEEDS_INPUT", "form",
         "'and' could join the formulas or be part of one"},
        // An English word that the formula reader would take as a variable.
        // A long word in a formula that reads no way stays out of its span:
        // the general pass names it.
        {"Is p or q or both a tautology?", "logic_tautology", "{}", "NEEDS_INPUT", "form",
         "writes the variables 'p' and 'both' in different ways"},
        {"Is p -> q always a tautology?", "logic_tautology", "{}", "NEEDS_INPUT", "reader", "'always'"},
        {"Is p -> q equivalent to itself?", "logic_equivalence", "{}", "NEEDS_INPUT", "form",
         "the formulas 'p -> q' and 'itself' write the variables 'p' and 'itself'"},
        {"Is rain or snow a tautology?", "logic_tautology", "{}", "NEEDS_INPUT", "form",
         "joins word variables with the word 'or'"},
        {"Is not p -> q a tautology?", "logic_tautology", "{}", "NEEDS_INPUT", "form", "'Is not' could negate the question"},
        {"Are not p and q equivalent?", "logic_equivalence", R"j({"formula2":"q"})j", "NEEDS_INPUT", "form",
         "'Are not' could negate the question"},
        // A text the formula reader refuses gets its refusal, as before.
        {"Is p # q a tautology?", "logic_tautology", R"j({"formula":"p # q"})j", "INVALID_INPUT", "form",
         "cannot read the formula at '# q'"},
        {"Is p & a tautology?", "logic_tautology", R"j({"formula":"p &"})j", "INVALID_INPUT", "form",
         "the formula is incomplete or malformed"},
    };
    const ze::Model& model = dm::get_model();
    for (const Row& r : rows) {
        dm::expect_reply(model, r);
        const Value out = ze::ask(model, r.question);
        if (member_text(out, "outcome") == "SOLVED") {
            EXPECT_EQ(dm::account_fault(r.question, out), "") << r.question;
        }
    }
}

// Logic questions that no documented question reads are withheld with
// notes that hold: a variable of the formula, a sign the formula's field
// lists, a word of the capability's stem are not called foreign, and a
// formula's variables x1, x2 name no equation's unknowns. Before, each
// message held the note quoted.
TEST(FormulaSlots, WithheldLogicQuestionsNameNoFormulaPieceAsForeign) {
    struct Note {
        const char* question;
        const char* capability;
        const char* not_said;
    };
    const Note rows[] = {
        {"Is rain | ~rain true in every row?", "logic_contradiction", "could not tell what 'rain' means"},
        {"Give the truth table of rain | ~rain, please with T and F.", "truth_table", "result of 'rain'"},
        {"How many minterms does a and b | a have?", "truth_table", "asks about '|'"},
        {"What are the minterms of a | b | a with the variables in descending order?", "truth_table",
         "asks about '|'"},
        {"Are p -> q and ~p | q logically equivalent?", "logic_equivalence", "Evaluation of a formula"},
        {"Is p -> q equivalent to its converse q -> p?", "logic_equivalence", "Evaluation of a formula"},
        {"What is the value of (\u00acx2 \u2228 x3 \u2227 x4) \u2194 (x3 \u2228 x2 \u2228 x5) for x3 = False or "
         "true, x2 = True, x4 = True, x5 = False?",
         "logic_evaluate", "'x2'"},
    };
    const ze::Model& model = dm::get_model();
    for (const Note& r : rows) {
        const Value out = ze::ask(model, r.question);
        const std::string text = std::string(r.question) + " -> " + ze::json::write(out);
        EXPECT_EQ(member_text(out, "capability"), r.capability) << text;
        EXPECT_NE(member_text(out, "outcome"), "SOLVED") << text;
        EXPECT_EQ(member_text(out, "message").find(r.not_said), std::string::npos) << text;
    }
}

// ---------------------------------------------------------------------------
// Generator

// The shapes of variable names, and names of each. None of them is a word
// of a logic documented question ("equivalent", "to", "when", "for").
enum class Shape { Letter, LetterDigits, LowerWord, UpperWord, CapitalWord };
const std::vector<std::vector<std::string>> kNames = {
    {"p", "q", "r", "s", "A", "B", "C", "x", "y", "Z"},
    {"x1", "x2", "x10", "p_1", "y12", "B7"},
    {"rain", "snow", "wet", "cold", "sun", "ab"},
    {"RAIN", "SNOW", "WET", "AB"},
    {"Rain", "Snow", "Wet", "Cold"},
};

// Every spelling of each operator the formula reader accepts.
const std::vector<std::string> kNotSigns = {"~", "\u00AC", "!"};
const std::vector<std::string> kBinarySigns = {"&",  "&&", "\u2227", "|",      "||", "\u2228", "^", "\u2295",
                                               "->", "=>", "\u2192", "\u21D2", "<->", "<=>", "\u2194", "\u21D4"};
const std::vector<std::string> kBinaryWords = {"and", "or", "xor", "implies", "iff"};
const std::vector<std::string> kConstants = {"1", "0", "true", "false", "TRUE", "False"};

std::string in_case(dm::SlotDraws& d, const std::string& word) {
    switch (d.below(3)) {
    case 0: return word;
    case 1: {
        std::string out = word;
        for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    default: return static_cast<char>(word[0] - 'a' + 'A') + word.substr(1);
    }
}

struct FormulaDraw {
    std::vector<Shape> shapes;  // the shapes its names are drawn from
    bool words = false;         // operators may be written as words
    size_t names = 3;           // how many names of each shape
};

std::string operand(dm::SlotDraws& d, const FormulaDraw& how, int depth, bool& has_word_operator);

std::string binary(dm::SlotDraws& d, const FormulaDraw& how, int depth, bool& has_word_operator);

std::string formula(dm::SlotDraws& d, const FormulaDraw& how, int depth, bool& has_word_operator) {
    if (depth == 0 || d.chance(3)) return operand(d, how, depth, has_word_operator);
    return binary(d, how, depth, has_word_operator);
}

// Two operands and an operator between them.
std::string binary(dm::SlotDraws& d, const FormulaDraw& how, int depth, bool& has_word_operator) {
    std::string op;
    if (how.words && d.chance(2)) {
        op = in_case(d, kBinaryWords[d.below(kBinaryWords.size())]);
        has_word_operator = true;
    } else {
        op = kBinarySigns[d.below(kBinarySigns.size())];
    }
    return formula(d, how, depth - 1, has_word_operator) + " " + op + " " + operand(d, how, depth - 1, has_word_operator);
}

std::string operand(dm::SlotDraws& d, const FormulaDraw& how, int depth, bool& has_word_operator) {
    switch (d.below(8)) {
    case 0:
        if (how.words) {
            has_word_operator = true;
            return in_case(d, "not") + " " + operand(d, how, depth, has_word_operator);
        }
        [[fallthrough]];
    case 1: {
        const std::string& sign = kNotSigns[d.below(kNotSigns.size())];
        // "!" before a blank may end a sentence; glued it is a negation.
        return sign + (sign != "!" && d.chance(4) ? " " : "") + operand(d, how, depth, has_word_operator);
    }
    case 2:
        // Brackets around an operator: a lone name in brackets, "(q)", is
        // another question's mark.
        if (depth > 0) return "(" + binary(d, how, depth - 1, has_word_operator) + ")";
        [[fallthrough]];
    case 3:
        if (d.chance(3)) return kConstants[d.below(kConstants.size())];
        [[fallthrough]];
    default: {
        const std::vector<std::string>& names = kNames[static_cast<size_t>(how.shapes[d.below(how.shapes.size())])];
        return names[d.below(std::min(how.names, names.size()))];
    }
    }
}

// The names of a formula as the formula reader reads them.
std::set<std::string> names_in(const std::string& text) {
    std::set<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
            std::string w = text.substr(i, j - i), lower = w;
            for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            static const std::set<std::string> reserved = {"and", "or",  "not",  "xor",
                                                          "implies", "iff", "true", "false"};
            if (!reserved.contains(lower)) out.insert(w);
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

std::string lower_ascii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where `text` stands in `q` from `from` on as a whole: "q" is not the q of
// "equivalent".
size_t find_whole(const std::string& q, const std::string& text, size_t from) {
    for (size_t at = q.find(text, from); at != std::string::npos; at = q.find(text, at + 1)) {
        const bool left = at == 0 || !is_name_char(q[at - 1]) || !is_name_char(text.front());
        const bool right = at + text.size() == q.size() || !is_name_char(q[at + text.size()]) ||
                           !is_name_char(text.back());
        if (left && right) return at;
    }
    return std::string::npos;
}

bool word_operator_in(const std::string& text) {
    const std::string lower = lower_ascii(text);
    for (const char* w : {"and", "or", "not", "xor", "implies", "iff"})
        if (find_whole(lower, w, 0) != std::string::npos) return true;
    return false;
}

// The question `q` with its documented formulas (and assignment) replaced.
struct Base {
    std::string question;
    std::string key;
    std::vector<std::pair<std::string, std::string>> formulas;  // input, documented text, in question order
    std::string assignment;                                      // documented, or ""
};

std::vector<Base> logic_bases(const ze::Model& model) {
    const std::shared_ptr<const ze::ReadingIndex> index = ze::reading_index(model);
    std::vector<Base> out;
    std::set<std::string> seen;
    for (size_t i = 0; i < model.forms.size(); ++i) {
        const ze::DocumentedForm& f = index->documented_forms[i];
        const bool formula_form = std::any_of(f.inputs.begin(), f.inputs.end(), [](const ze::FormInput& in) {
            return in.value.slot && in.value.slot->kind.type == ze::SlotType::TextSpanSlot &&
                   in.value.slot->kind.formula;
        });
        if (!formula_form) continue;
        const Value& entry = model.forms[i];
        std::vector<const Value*> sources{&entry};
        if (const Value* checks = entry.find("checks"); checks != nullptr && checks->is_array())
            for (const Value& c : checks->as_array()) sources.push_back(&c);
        for (const Value* s : sources) {
            Base b;
            b.question = s->find("q")->as_string();
            b.key = f.key;
            const Value& inputs = *s->find("inputs");
            for (const char* name : {"formula", "formula1", "formula2"})
                if (const Value* v = inputs.find(name)) b.formulas.emplace_back(name, v->as_string());
            if (const Value* v = inputs.find("assignment")) b.assignment = v->as_string();
            if (seen.insert(b.question).second) out.push_back(std::move(b));
        }
    }
    return out;
}

// `base` with `texts` in place of its formulas, in the order they stand.
std::optional<std::string> written_into(const Base& base, const std::vector<std::string>& texts,
                                        const std::string& assignment) {
    std::string q = base.question;
    size_t from = 0;
    for (size_t k = 0; k < base.formulas.size(); ++k) {
        const size_t at = find_whole(q, base.formulas[k].second, from);
        if (at == std::string::npos) return std::nullopt;
        q.replace(at, base.formulas[k].second.size(), texts[k]);
        from = at + texts[k].size();
    }
    if (!base.assignment.empty()) {
        const size_t at = find_whole(q, base.assignment, from);
        if (at == std::string::npos) return std::nullopt;
        q.replace(at, base.assignment.size(), assignment);
    }
    return q;
}

TEST(FormulaSlots, EveryLogicQuestionWithOtherFormulas) {
    const ze::Model& model = dm::get_model();
    const std::vector<Base> bases = logic_bases(model);
    ASSERT_GE(bases.size(), 30u);
    dm::SlotDraws d{{20261216}};
    size_t made = 0, answered = 0, withheld = 0, either = 0;
    for (const Base& base : bases) {
        const bool evaluate = !base.assignment.empty();
        for (int n = 0; n < 60; ++n) {
            // One shape for most questions, two for some; an evaluation's
            // assignment names the same variables, of any length.
            FormulaDraw how;
            how.shapes.push_back(static_cast<Shape>(d.below(kNames.size())));
            if (d.chance(5)) how.shapes.push_back(static_cast<Shape>(d.below(kNames.size())));
            how.words = d.chance(2);
            std::vector<std::string> texts;
            bool word_operator = false;
            for (size_t k = 0; k < base.formulas.size(); ++k)
                texts.push_back(formula(d, how, static_cast<int>(d.below(4)), word_operator));
            std::set<std::string> names;
            for (const std::string& t : texts)
                for (const std::string& nm : names_in(t)) names.insert(nm);
            std::string assignment;
            for (const std::string& nm : names)
                assignment += (assignment.empty() ? "" : ", ") + nm + " = " + (d.chance(2) ? "true" : "0");
            if (evaluate && names.empty()) continue;  // an assignment names a variable
            const std::optional<std::string> question = written_into(base, texts, assignment);
            if (!question) continue;
            ++made;

            // What the rule says of the written formulas.
            std::set<Shape> seen;
            for (const std::string& nm : names)
                for (size_t s = 0; s < kNames.size(); ++s)
                    if (std::find(kNames[s].begin(), kNames[s].end(), nm) != kNames[s].end())
                        seen.insert(s == 1 ? Shape::Letter : static_cast<Shape>(s));
            bool words_operated = false;
            for (const std::string& t : texts) words_operated = words_operated || word_operator_in(t);
            const bool word_names = !seen.empty() && *seen.begin() != Shape::Letter;
            const auto negated = [&](size_t k) {
                const std::string lower = lower_ascii(texts[k].substr(0, 4));
                const size_t at = question->find(texts[k]);
                const std::string before = question->substr(0, at);
                return lower == "not " && (before.ends_with("Is ") || before.ends_with("Are "));
            };
            bool must_withhold = seen.size() > 1 || (word_names && words_operated);
            for (size_t k = 0; k < texts.size(); ++k) must_withhold = must_withhold || negated(k);
            // "Are F and G equivalent?" with "and" in a formula may split two
            // ways.
            const bool may_split = base.formulas.size() == 2 && question->starts_with("Are ") &&
                                   std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
                                       return find_whole(lower_ascii(t), "and", 0) != std::string::npos;
                                   });

            const Value out = ze::ask(model, *question);
            const std::string text = *question + " -> " + ze::json::write(out);
            const std::string outcome = member_text(out, "outcome");
            const Value* inputs = out.find("inputs");
            // Never another formula than the one written.
            if (inputs != nullptr)
                for (size_t k = 0; k < base.formulas.size(); ++k)
                    if (inputs->find(base.formulas[k].first) != nullptr) {
                        EXPECT_EQ(member_text(*inputs, base.formulas[k].first.c_str()), texts[k]) << text;
                    }
            if (must_withhold) {
                EXPECT_NE(outcome, "SOLVED") << text;
                ++withheld;
                continue;
            }
            if (may_split && outcome != "SOLVED") {
                EXPECT_NE(member_text(out, "message").find("could join the formulas"), std::string::npos) << text;
                ++either;
                continue;
            }
            EXPECT_EQ(outcome, "SOLVED") << text;
            EXPECT_EQ(member_text(out, "reading"), "form") << text;
            EXPECT_EQ(member_text(out, "capability"), base.key) << text;
            ASSERT_NE(inputs, nullptr) << text;
            for (size_t k = 0; k < base.formulas.size(); ++k)
                EXPECT_EQ(member_text(*inputs, base.formulas[k].first.c_str()), texts[k]) << text;
            if (evaluate) {
                EXPECT_EQ(member_text(*inputs, "assignment"), assignment) << text;
            }
            EXPECT_EQ(dm::account_fault(*question, out), "") << text;
            ++answered;
        }
    }
    std::printf("  formulas written %zu: answered %zu, withheld by the wording rule %zu, split two ways %zu\n", made,
                answered, withheld, either);
    EXPECT_GT(made, 1500u);
    EXPECT_GT(answered, made / 3);
    EXPECT_GT(withheld, 100u);
}

}  // namespace
