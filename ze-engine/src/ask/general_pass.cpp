#include "ask/general_pass.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_set>

#include <fmt/format.h>

#include "ask/asides.h"
#include "ask/forms.h"
#include "ask/letters.h"
#include "ask/reading.h"
#include "ask/search.h"
#include "ask/taking_out.h"
#include "ask/terms.h"
#include "ask/value_reader.h"
#include "ask/value_roles.h"
#include "ask/values.h"
#include "ask/words.h"

namespace ze {
namespace {

constexpr size_t kReadCapabilityLimit = 12;
constexpr size_t kAlternativeLimit = 4;
constexpr size_t kDebugReadingLimit = 8;
constexpr float kReadThreshold = 0.3f;
constexpr float kLeadFactor = 1.5f;
constexpr float kYesOrNoBonus = 4.0f;

constexpr std::string_view kNoScore =
    "No capability of this model matches these words. Search the capabilities or use one of the documented examples.";
constexpr std::string_view kNoReading =
    "No capability of this model reads this question{}. Search the capabilities, or use a documented example.";
constexpr std::string_view kSeveralReadings = "This question can be read by several capabilities ({}): choose one.";
constexpr std::string_view kEitherOr = "This could be {} or {}: choose one.";
constexpr std::string_view kNegationDoubt = "the word '{}' changes the meaning in a way this reader does not read";
constexpr std::string_view kOtherWording =
    "This looks like {}, but this wording is not one it reads; it answers '{}': check the inputs and solve it from "
    "the form.";
constexpr std::string_view kOtherWordingAlone =
    "This looks like {}, but this wording is not one it reads: check the inputs and solve it from the form.";
constexpr std::string_view kOtherWordingNote = "this wording is not one it reads";
constexpr std::string_view kLooksLike = "This looks like {}: check the inputs and solve it from the form.";
constexpr std::string_view kWrittenBeside =
    "This looks like {}, written with '{}' beside the documented question, which this reader does not read: check "
    "the inputs and solve it from the form.";

bool ask_debug_on() {
    const char* value = std::getenv("ZE_ASK_DEBUG");
    return value != nullptr && std::string_view(value) == "1";
}

void print_debug(const std::vector<Reading>& readings) {
    for (size_t i = 0; i < readings.size() && i < kDebugReadingLimit; ++i) {
        const std::string line = reading_debug_line(readings[i]) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

// The text a slot's token takes for `value`: a number as JSON writes it, a
// list in the brackets the documented question writes.
std::optional<std::string> slot_text(const QuestionToken& documented, const json::Value& value) {
    if (value.is_number()) return value.number_text();
    if (value.is_string()) return value.as_string();
    if (!value.is_array()) return std::nullopt;
    std::string items;
    for (const json::Value& v : value.as_array()) {
        if (!v.is_number()) return std::nullopt;
        items += (items.empty() ? "" : ", ") + v.number_text();
    }
    if (documented.text.starts_with("[")) return "[" + items + "]";
    if (documented.text.starts_with("(")) return "(" + items + ")";
    return items;
}

const InputValue* value_named(const RequestInputs& inputs, std::string_view name) {
    for (const auto& [n, v] : inputs)
        if (n == name) return &v;
    return nullptr;
}

// The documented question `text` with `inputs` in the slots of `form`, or
// "" when a slot's value is missing or has no text.
std::string written_form(std::string_view text, const DocumentedForm& form, const RequestInputs& inputs) {
    // The form's tokens are the question's, trimmed as it is.
    std::vector<QuestionToken> tokens = tokenize_question(text);
    const size_t start = trim_question(tokens).first;
    for (const FormInput& in : form.inputs) {
        if (!in.value.slot) continue;
        const size_t at = start + in.value.slot->position;
        if (at >= tokens.size()) return {};
        const InputValue* v = value_named(inputs, in.name);
        if (v == nullptr) return {};
        const std::optional<std::string> slot = slot_text(tokens[at], input_value_json(*v));
        if (!slot) return {};
        tokens[at].text = *slot;
    }
    std::string out;
    for (size_t i = 0; i < tokens.size(); ++i) out += (i == 0 ? "" : tokens[i].gap) + tokens[i].text;
    return out;
}

// The normalised words of a text, each hyphenated word also in its pieces.
void add_page_words(std::unordered_set<std::string>& words, std::string_view text) {
    for (const QuestionToken& t : tokenize_question(text)) {
        if (t.kind != TokenKind::Word) continue;
        const std::string w = without_apostrophes(t.lower);
        words.insert(normalize_word(w));
        size_t from = 0;
        while (from < w.size()) {
            const size_t dash = std::min(w.find('-', from), w.size());
            if (dash > from) words.insert(normalize_word(std::string_view(w).substr(from, dash - from)));
            from = dash + 1;
        }
    }
}

// The words on the capability's own page as the model holds it: its name,
// topic, keywords, templates, questions, method and assumptions, its inputs
// and outputs, its documented questions with their checks, and the page's
// other texts (purpose, conditions, explanations) where `with_texts`.
std::unordered_set<std::string> page_words(const Model& model, std::string_view key, bool with_texts) {
    std::unordered_set<std::string> words;
    if (const auto texts = model.page_texts.find(std::string(key)); with_texts && texts != model.page_texts.end())
        for (const std::string& text : texts->second) add_page_words(words, text);
    if (const Procedure* p = model.find_procedure(key)) {
        for (const std::string* text : {&p->name, &p->topic, &p->method, &p->structured_example}) add_page_words(words, *text);
        for (const auto* list : {&p->keywords, &p->templates, &p->questions, &p->assumptions})
            for (const std::string& text : *list) add_page_words(words, text);
        for (const InputSpec& in : p->inputs) {
            add_page_words(words, in.meaning);
            add_page_words(words, in.symbol);
        }
        for (const OutputSpec& out : p->outputs) {
            add_page_words(words, out.meaning);
            add_page_words(words, out.symbol);
        }
    }
    for (const json::Value& entry : model.forms) {
        const json::Value* k = entry.find("key");
        if (k == nullptr || !k->is_string() || k->as_string() != key) continue;
        if (const json::Value* q = entry.find("q"); q != nullptr && q->is_string()) add_page_words(words, q->as_string());
        if (const json::Value* checks = entry.find("checks"); checks != nullptr && checks->is_array())
            for (const json::Value& c : checks->as_array())
                if (const json::Value* q = c.find("q"); q != nullptr && q->is_string()) add_page_words(words, q->as_string());
    }
    return words;
}

// page_words of the index's model, made once for each key and kind.
std::shared_ptr<const std::unordered_set<std::string>> kept_page_words(const Model& model, const ReadingIndex& index,
                                                                       std::string_view key, bool with_texts) {
    return kept_word_set(index, with_texts ? "page with texts" : "page", key,
                         [&] { return page_words(model, key, with_texts); });
}

// The notes that call a word foreign to the capability, with the place of
// the word in them.
constexpr std::string_view kForeignNotes[][2] = {
    {"could not tell what '", "' means for "},
    {"the question asks about '", "', which this capability does not mention"},
    {"the asked '", "' is not a word of this capability"},
    {"the question asks about a result of '", "', which this capability does not name"},
};

// Whether `doubt` calls a word of the capability's own page foreign. A
// word the reader "could not tell" the meaning of is named unless the
// documented texts themselves use it ("even" in a page's explanation says
// nothing of what it means in the question); the notes that say the
// capability does not mention or name a word hold for no word of its page.
bool calls_own_word_foreign(const std::string& doubt, const std::unordered_set<std::string>& documented,
                            const std::unordered_set<std::string>& page) {
    for (const auto& [head, tail] : kForeignNotes) {
        if (!doubt.starts_with(head)) continue;
        const std::unordered_set<std::string>& own = head == kForeignNotes[0][0] ? documented : page;
        const size_t end = doubt.find(tail, head.size());
        if (end == std::string::npos) continue;
        std::unordered_set<std::string> named;
        add_page_words(named, std::string_view(doubt).substr(head.size(), end - head.size()));
        return !named.empty() && std::all_of(named.begin(), named.end(), [&](const std::string& w) { return own.contains(w); });
    }
    return false;
}

// The number of words of `sentence` that some capability uses.
size_t capability_word_count(std::span<const QuestionToken> sentence, const ReadingIndex& index) {
    return static_cast<size_t>(std::count_if(sentence.begin(), sentence.end(), [&](const QuestionToken& x) {
        return x.kind == TokenKind::Word && !x.unread &&
               index.capability_words.contains(normalize_word(without_apostrophes(x.lower)));
    }));
}

// Whether a doubt of a reading says again what a note of the definitions
// pass says: the same letter not read, an expression that the note's use
// holds or is part of ("'n/2' is not read" beside "the letter 'n' in 'x +
// n/2' is not read"), or the letter or its use as a word the reader could
// not tell the meaning of ("could not tell what 'm\u00b2' means").
bool repeats_letter_note(const std::string& doubt, const std::vector<std::string>& held) {
    const std::optional<LetterNote> own = letter_note(doubt);
    constexpr std::string_view expression_tail = "' is not read: write the number it stands for";
    const size_t tail = doubt.find(expression_tail);
    const std::string expression = doubt.starts_with("'") && tail != std::string::npos ? doubt.substr(1, tail - 1) : "";
    // The text a doubt quotes first: "m\u00b2" of "could not tell what 'm\u00b2'
    // means for ...".
    const size_t open = doubt.find('\'');
    const size_t close = open == std::string::npos ? open : doubt.find('\'', open + 1);
    const std::string quoted = close == std::string::npos ? "" : doubt.substr(open + 1, close - open - 1);
    for (const std::string& note : held) {
        const std::optional<LetterNote> named = letter_note(note);
        if (!named) continue;
        if (own && own->use.empty() && own->letter == named->letter) return true;
        if (doubt.starts_with("could not tell what '") && (quoted == named->letter || quoted == named->use))
            return true;
        if (!expression.empty() && !named->use.empty() &&
            (named->use.find(expression) != std::string::npos || expression.find(named->use) != std::string::npos))
            return true;
    }
    return false;
}

// A name that a formula or an edge list writes: one letter, or a letter
// and digits ("p", "x1", "A", "v12").
bool short_name(const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return false;
    if (reader_char_count(t.text) == 1) return true;
    const size_t digits = t.text.find_first_of("0123456789");
    return digits == 1 && t.text.find_first_not_of("0123456789", 1) == std::string::npos;
}

// Whether the tokens write an edge: a name or a number, "-" or "->" glued
// to it, and a name or a number glued after ("1-2", "A->B").
bool holds_edge(std::span<const QuestionToken> t) {
    const auto end = [&](size_t i) { return i < t.size() && (t[i].kind == TokenKind::Number || short_name(t[i])); };
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        if (!symbol_is(t[i], "-") || t[i].after_space || !end(i - 1)) continue;
        const size_t to = i + 1 < t.size() && symbol_is(t[i + 1], ">") && !t[i + 1].after_space ? i + 2 : i + 1;
        if (end(to) && !t[to].after_space) return true;
    }
    return false;
}

// Whether a sentence writes a formula or an edge list and nothing else:
// its words are the formula's variables and operator words, or the edges'
// names ("(p \u2227 q) \u2192 p", "p -> q and ~p | q", "A->B, B->C, A->C").
bool formula_or_edges_alone(std::span<const QuestionToken> sentence) {
    if (!holds_logic_formula(sentence) && !holds_edge(sentence)) return false;
    return std::all_of(sentence.begin(), sentence.end(), [](const QuestionToken& t) {
        return t.kind != TokenKind::Word || short_name(t) ||
               in_list(t.lower, {"and", "or", "not", "xor", "implies", "iff"});
    });
}

// Whether a sentence writes no value: no number, formula or edge.
bool writes_no_value(std::span<const QuestionToken> sentence) {
    return std::none_of(sentence.begin(), sentence.end(),
                        [](const QuestionToken& t) { return t.kind == TokenKind::Number; }) &&
           !holds_logic_formula(sentence) && !holds_edge(sentence);
}

// The sentences of the question, where a sentence that writes no value
// and the formula or edge list written alone after it are one: "Is the
// following a tautology? (p \u2227 q) \u2192 p" asks about the formula it
// writes next.
std::vector<std::pair<size_t, size_t>> question_sentences(std::span<const QuestionToken> question) {
    std::vector<std::pair<size_t, size_t>> out;
    for (const auto& [from, to] : sentences_of(question)) {
        const std::span<const QuestionToken> sentence = question.subspan(from, to - from);
        if (!out.empty() && formula_or_edges_alone(sentence) &&
            writes_no_value(question.subspan(out.back().first, out.back().second - out.back().first))) {
            out.back().second = to;
            continue;
        }
        out.emplace_back(from, to);
    }
    if (out.empty()) out.emplace_back(0, question.size());
    return out;
}

// The words a documented question or check opens with ("how", "find",
// "compute", "encrypt", "is"), lower case: a clause that opens with one
// asks a question of its own. "If" opens a condition and "in" a phrase, not
// a question, unless a question word follows ("In how many ways ...").
std::shared_ptr<const std::unordered_set<std::string>> opening_words(const Model& model, const ReadingIndex& index) {
    return kept_word_set(index, "opening", "", [&] {
        std::unordered_set<std::string> words;
        const auto add = [&](const json::Value* q) {
            if (q == nullptr || !q->is_string()) return;
            const std::vector<QuestionToken> tokens = tokenize_question(q->as_string());
            if (!tokens.empty() && tokens.front().kind == TokenKind::Word && tokens.front().lower != "if")
                words.insert(tokens.front().lower);
        };
        for (const json::Value& entry : model.forms) {
            add(entry.find("q"));
            if (const json::Value* checks = entry.find("checks"); checks != nullptr && checks->is_array())
                for (const json::Value& c : checks->as_array()) add(c.find("q"));
        }
        return words;
    });
}

// Whether the tokens from `at` open a question: an opening word ("in" only
// before "how", "what" or "which").
bool opens_question(std::span<const QuestionToken> t, size_t at, const std::unordered_set<std::string>& opening) {
    if (at >= t.size() || t[at].kind != TokenKind::Word || !opening.contains(t[at].lower)) return false;
    if (t[at].lower != "in") return true;
    return at + 1 < t.size() && in_list(t[at + 1].lower, {"how", "what", "which"});
}

// Whether a word is written with a capital and then small letters ("How",
// "Find"): a question's first word, not a name in capitals ("HELLO").
bool capitalised(const QuestionToken& t) {
    if (t.kind != TokenKind::Word || t.text.empty() || t.text[0] < 'A' || t.text[0] > 'Z') return false;
    return t.text.size() == 1 || t.lower.substr(1) == t.text.substr(1);
}

// Whether the tokens [from, to) write a value: a number, a bracketed group
// of them, a formula or an edge.
bool writes_number(std::span<const QuestionToken> t, size_t from, size_t to) {
    const std::span<const QuestionToken> part = t.subspan(from, to - from);
    return std::any_of(part.begin(), part.end(),
                       [](const QuestionToken& x) { return x.kind == TokenKind::Number || x.kind == TokenKind::Group; }) ||
           holds_logic_formula(part) || holds_edge(part);
}

// The clauses of a sentence that are questions of their own, by their
// structure: a clause that opens with a question word or a verb that opens
// documented questions and writes a value, joined to the one before by a
// comma, "and" or "also" where the one before asks too
// ("How many integers from 1 to 1000 are divisible by 3, 5 or 7 | ,
// compute phi(100)."). What a line or a capitalised question word starts
// is a question of its own whatever stands before it, a line with a number
// or a note ("11 | How many ...", "(X n = 3 | How many ..."). One clause
// when the sentence is one question: "Given a set of 10 elements, how many
// subsets ..." opens with no question, and "Find gcd(84, 36), using
// Euclid" asks no second one.
std::vector<std::pair<size_t, size_t>> question_clauses(std::span<const QuestionToken> t,
                                                        const std::unordered_set<std::string>& opening) {
    std::vector<std::pair<size_t, size_t>> out;
    const auto [first, last] = trim_question(t);
    size_t start = 0, depth = 0;
    bool quoted = false;
    for (size_t i = 1; i < t.size(); ++i) {
        if (symbol_is(t[i - 1], "\"")) quoted = !quoted;
        if (symbol_is(t[i - 1], "(") || symbol_is(t[i - 1], "[")) ++depth;
        if ((symbol_is(t[i - 1], ")") || symbol_is(t[i - 1], "]")) && depth > 0) --depth;
        if (quoted) continue;
        // A line, or a capitalised question word: a question starts here.
        const bool line = std::any_of(t[i].gap.begin(), t[i].gap.end(), [](char c) { return c == '\n' || c == '\r'; });
        if ((line || capitalised(t[i])) && opens_question(t, i, opening) && i > start) {
            // A capitalised question word starts a question only after a
            // note in brackets ("(X n = 3  How many ...").
            const bool note = symbol_is(t[start], "(") || symbol_is(t[start], "[") || symbol_is(t[start], "{");
            // A line that defines letters ("n | 10", "k = 4") is part of
            // the question it defines them for.
            const bool defines = std::any_of(t.begin() + static_cast<std::ptrdiff_t>(start),
                                             t.begin() + static_cast<std::ptrdiff_t>(i), [](const QuestionToken& x) {
                                                 return symbol_is(x, "=") || symbol_is(x, "|") || symbol_is(x, ":");
                                             });
            if ((line && !defines) || (note && writes_number(t, start, i))) {
                out.emplace_back(start, i);
                start = i;
                depth = 0;
            }
            continue;
        }
        if (depth > 0) continue;
        // A spaced dash before a capitalised word signs the question off
        // ("... in a row \u2014 Student 3?").
        if (symbol_is(t[i - 1], "-") && t[i - 1].after_space && t[i].after_space && capitalised(t[i]) &&
            i - 1 > start) {
            out.emplace_back(start, i - 1);
            start = i - 1;
            continue;
        }
        // A comma, "and" or "also", in any run, before a question word.
        size_t j = i;
        bool joined = false;
        while (j < t.size() && (symbol_is(t[j], ",") || in_list(t[j].lower, {"and", "also"}))) {
            joined = true;
            ++j;
        }
        // A clause that counts things and says what is done with them asks
        // too: "..., 100 letters are put into 9 mailboxes; what is ...".
        const bool counted = j + 2 < last && t[j].kind == TokenKind::Number && t[j + 1].kind == TokenKind::Word &&
                             !is_stop_word(t[j + 1].lower) &&
                             in_list(t[j + 2].lower, {"are", "is", "were", "was", "have", "has"});
        if (!joined || j >= last || !(counted || opens_question(t, j, opening))) continue;
        // A comma glued between digits groups them ("12,34 objects"): it
        // ends no clause.
        if (t[j].kind == TokenKind::Number && !t[j].after_space) continue;
        if (!(opens_question(t, start, opening) || (start == 0 && opens_question(t, first, opening))) ||
            !writes_number(t, j, t.size()))
            continue;
        out.emplace_back(start, i);
        start = j;
        i = j;
    }
    out.emplace_back(start, t.size());
    return out;
}

// The capability whose documented question the tokens are, read whole with
// every value in its slots (put in `values`); none when no documented
// question reads them, or those of several capabilities do. A clause that is one asks that
// capability's question, and its numbers are that question's.
std::optional<std::string> documented_key(const ReadingIndex& index, std::span<const QuestionToken> clause,
                                          RequestInputs* values = nullptr) {
    // The joiners that lead a piece put in ("and how many ...") are no part
    // of its question.
    size_t lead = 0;
    while (lead < clause.size() && (symbol_is(clause[lead], ",") || in_list(clause[lead].lower, {"and", "also"}))) ++lead;
    clause = clause.subspan(lead);
    const auto [start, end] = trim_question(clause);
    if (end <= start) return std::nullopt;
    const std::span<const QuestionToken> trimmed = clause.subspan(start, end - start);
    std::optional<std::string> key;
    for (const DocumentedForm& form : index.documented_forms) {
        if (form.key.empty() || (key && *key == form.key)) continue;
        std::optional<RequestInputs> read = match_question_templates(form, trimmed);
        if (!read) continue;
        if (key) return std::nullopt;
        key = form.key;
        if (values != nullptr) *values = std::move(*read);
    }
    return key;
}

// Keeps of the reading's values only those that `slots` (a documented
// question's reading) holds alike; the others are needed.
void keep_slot_values(Reading& r, const RequestInputs& slots) {
    std::erase_if(r.inputs, [&](const auto& input) {
        const auto slot = std::find_if(slots.begin(), slots.end(), [&](const auto& v) { return v.first == input.first; });
        const bool kept =
            slot != slots.end() && same_json_value(input_value_json(slot->second), input_value_json(input.second));
        if (!kept && std::find(r.needs.begin(), r.needs.end(), input.first) == r.needs.end())
            r.needs.push_back(input.first);
        return !kept;
    });
}

// The clause of `clauses` that is the capability's documented question, or
// else the one that asks with most of its own words (no stop or framing
// word), each weighed by how rare it is among the capabilities: "phi" tells
// more than "integers". The first of the most.
size_t clause_of(std::span<const QuestionToken> t, const std::vector<std::pair<size_t, size_t>>& clauses,
                 const std::vector<std::optional<std::string>>& documented, const ReadingIndex& index,
                 const std::unordered_set<std::string>& opening, std::string_view key) {
    // The clause that is the capability's own documented question asks it.
    for (size_t k = 0; k < clauses.size() && k < documented.size(); ++k)
        if (documented[k] && *documented[k] == key) return k;
    const auto own = index.own_words.find(std::string(key));
    const size_t first = trim_question(t).first;
    // Only a clause that asks is read: a note or a line before a question
    // ("(k = 9173) How many ...") asks nothing, whatever its words.
    std::vector<bool> asks(clauses.size(), true);
    if (clauses.size() > 1 && !(opens_question(t, clauses[0].first, opening) || opens_question(t, first, opening)))
        asks[0] = false;
    size_t best = asks[0] ? 0 : 1;
    if (own == index.own_words.end()) return best;
    float most = 0.0f;
    for (size_t k = 0; k < clauses.size(); ++k) {
        if (!asks[k]) continue;
        float weight = 0.0f;
        for (size_t i = clauses[k].first; i < clauses[k].second; ++i) {
            if (t[i].kind != TokenKind::Word) continue;
            const std::string w = without_apostrophes(t[i].lower);
            if (is_stop_word(w) || index.framing_words.contains(w)) continue;
            const std::string normal = normalize_word(w);
            if (own->second.contains(w) || own->second.contains(normal)) weight += index.idf_of(normal);
        }
        if (weight > most) {
            most = weight;
            best = k;
        }
    }
    return best;
}

// A reading that fills nothing: each required input is needed.
void clear_values(Reading& r, const Procedure& p) {
    r.inputs.clear();
    r.needs.clear();
    r.written.clear();
    for (const InputSpec& in : p.inputs)
        if (in.required) r.needs.push_back(in.symbol);
}

// Whether a doubt says that the question does not say a word or name a
// result. Such a doubt holds only where no sentence of the question says
// it: "Give the Legendre symbol." after "Is 3 a quadratic residue modulo
// 31?" names the result.
bool unsaid_word_doubt(const std::string& doubt) {
    return doubt.starts_with("the question does not name a result") ||
           doubt.starts_with("the question does not say ") ||
           (doubt.starts_with("the result is the '") && doubt.ends_with("which the question does not say"));
}

// Whether the question sentence asks yes or no: it leads with "is", "are",
// "does" and the like ("Is 2027 a prime?"), asks "whether" or "if" after a
// verb of checking ("Check if 2027 is prime."), or ends in "or not".
bool asks_yes_or_no(std::span<const QuestionToken> trimmed) {
    const std::vector<std::string> words = token_words(trimmed);
    if (words.empty()) return false;
    if (in_list(words.front(), {"is", "are", "does", "do", "can", "could", "will", "would", "has", "have"})) return true;
    // "Determine" is trimmed before the question: "if 2027 is prime".
    if (in_list(words.front(), {"if", "whether"})) return true;
    if (words.size() >= 2 && in_list(words.front(), {"check", "determine", "decide", "test", "verify", "tell"}) &&
        in_list(words[1], {"if", "whether"}))
        return true;
    return words.size() >= 2 && words[words.size() - 2] == "or" && words.back() == "not";
}

// A choice between readings, with what else the question holds that this
// reader does not read: "This could be ... : choose one. Also: 'or 5, 6
// and 10' is not in its documented wording '...'."
std::string with_held(std::string message, const std::vector<std::string>& held) {
    if (held.empty()) return message;
    return fmt::format("{} Also: {}.", message, fmt::join(held, "; "));
}

// The numbers and names a text writes, each as often as it writes it:
// the value of each number ("84", "1,000" as 1000), and each run of letters
// and digits of a word or a bracketed group that names something (a vertex
// "D" of the edge "D-E", an unknown "x1", a point's coordinate). A word of
// one letter standing alone is a name unless it is "a" or "I".
std::vector<std::string> written_values(std::span<const QuestionToken> tokens) {
    std::vector<std::string> out;
    const auto runs = [&](std::string_view text, bool alone) {
        std::vector<std::string> pieces;
        std::string run;
        for (size_t i = 0; i <= text.size(); ++i) {
            const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
            if (c >= 0x80 || std::isalnum(c) != 0) {
                run += static_cast<char>(c);
                continue;
            }
            if (!run.empty()) pieces.push_back(std::move(run));
            run.clear();
        }
        for (std::string& piece : pieces) {
            const bool digit = piece.find_first_of("0123456789") != std::string::npos;
            const bool one_letter = reader_char_count(piece) == 1;
            if (!digit && !one_letter) continue;
            if (alone && pieces.size() == 1 && (piece == "a" || piece == "A" || piece == "I")) continue;
            out.push_back(std::move(piece));
        }
    };
    // A letter the question defines ("(n = 10)") is written as its value.
    std::vector<std::string> defined;
    for (size_t i = 0; i + 1 < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::Word && symbol_is(tokens[i + 1], "=")) defined.push_back(tokens[i].text);
    for (const QuestionToken& t : tokens) {
        if (t.kind == TokenKind::Word && std::find(defined.begin(), defined.end(), t.text) != defined.end()) continue;
        if (t.kind == TokenKind::Number && t.value == t.value) {
            out.push_back(fmt::format("{}", t.value));
            continue;
        }
        if (t.kind == TokenKind::Word || t.kind == TokenKind::Group || t.kind == TokenKind::Number)
            runs(t.text, t.kind == TokenKind::Word);
    }
    return out;
}

// Whether the suggested wording writes every number and name the question
// sentence writes, as often: a wording that leaves out an entry, an edge or
// a name the student wrote asks another question.
bool keeps_written_values(std::span<const QuestionToken> sentence, std::string_view wording) {
    std::vector<QuestionToken> suggested = tokenize_question(wording);
    join_signs(suggested);
    read_written_numbers(suggested);
    const std::vector<std::string> asked = written_values(sentence), kept = written_values(suggested);
    return std::all_of(asked.begin(), asked.end(), [&](const std::string& v) {
        return std::count(asked.begin(), asked.end(), v) <= std::count(kept.begin(), kept.end(), v);
    });
}

}  // namespace

std::optional<std::string> documented_wording(const Model& model, std::string_view key, const RequestInputs& inputs) {
    for (const json::Value& entry : model.forms) {
        const json::Value* k = entry.find("key");
        const json::Value* q = entry.find("q");
        if (k == nullptr || !k->is_string() || k->as_string() != key || q == nullptr || !q->is_string()) continue;
        const std::optional<DocumentedForm> form = index_documented_forms(model, entry);
        if (!form || form->key != key) continue;
        const std::string text = written_form(q->as_string(), *form, inputs);
        if (text.empty()) continue;
        // The wording is shown only when it reads back as these values.
        std::vector<QuestionToken> again = tokenize_question(text);
        read_written_numbers(again);
        const auto [start, end] = trim_question(again);
        const std::optional<RequestInputs> read =
            match_question_templates(*form, std::span<const QuestionToken>(again).subspan(start, end - start));
        if (!read || read->size() != inputs.size()) continue;
        bool same = true;
        for (const auto& [name, value] : inputs) {
            const InputValue* v = value_named(*read, name);
            same = same && v != nullptr && same_json_value(input_value_json(*v), input_value_json(value));
        }
        if (same) return text;
    }
    return std::nullopt;
}

json::Value read_by_words(const Model& model, const ReadingIndex& index, std::span<const QuestionToken> question,
                          const ReaderServices& services, const std::vector<std::string>& earlier,
                          std::string_view near_key, const std::string& near_note,
                          const std::string& near_named, std::span<const QuestionToken> near_piece,
                          const RequestInputs& near_values) {
    // The sentence that holds most words of the capabilities is read for
    // values; the others are named. The capabilities are scored by the words
    // of every sentence.
    const std::vector<std::pair<size_t, size_t>> sentences = question_sentences(question);
    size_t chosen = 0, most = 0;
    for (size_t k = 0; k < sentences.size(); ++k) {
        const size_t count =
            capability_word_count(question.subspan(sentences[k].first, sentences[k].second - sentences[k].first), index);
        if (count > most) {
            most = count;
            chosen = k;
        }
    }
    const auto [from, to] = sentences[chosen];
    const std::span<const QuestionToken> all = question.subspan(from, to - from);
    const std::vector<std::string> held = held_beside(question, from, to, earlier);
    // The near pass's note quotes a documented wording of its capability:
    // it is said only with that capability's form, or among the choices
    // that offer it. Elsewhere the piece is named with the capability whose
    // wording leaves it out, quoting no wording.
    std::vector<std::string> held_near = held, earlier_near = earlier;
    std::vector<std::string> held_other = held, earlier_other = earlier;
    if (const std::string& note = near_note.empty() ? near_named : near_note; !note.empty()) {
        held_near.push_back(note);
        earlier_near.push_back(note);
    }
    if (!near_named.empty()) {
        held_other.push_back(near_named);
        earlier_other.push_back(near_named);
    }
    // A sentence that asks two questions is read, for each capability, in
    // the clause that asks with most of its words; the other clauses are
    // named beside its form, and their numbers fill none of its fields.
    const auto opening = opening_words(model, index);
    const std::vector<std::pair<size_t, size_t>> clauses = question_clauses(all, *opening);
    std::map<std::string, std::vector<std::string>, std::less<>> clause_notes;
    std::vector<std::optional<std::string>> documented;
    std::vector<RequestInputs> documented_values(clauses.size());
    if (clauses.size() > 1)
        for (size_t c = 0; c < clauses.size(); ++c)
            documented.push_back(
                documented_key(index, all.subspan(clauses[c].first, clauses[c].second - clauses[c].first), &documented_values[c]));
    // The clause each capability reads: its numbers fill its form only where
    // the clause is no other capability's documented question.
    std::map<std::string, size_t, std::less<>> clause_read;
    const auto clause_for = [&](std::string_view key) {
        const size_t k = clause_of(all, clauses, documented, index, *opening, key);
        clause_read[std::string(key)] = k;
        std::vector<std::string>& notes = clause_notes[std::string(key)];
        if (notes.empty())
            for (size_t c = 0; c < clauses.size(); ++c)
                if (c != k) notes.push_back(held_sentence_note(all.subspan(clauses[c].first, clauses[c].second - clauses[c].first)));
        return all.subspan(clauses[k].first, clauses[k].second - clauses[k].first);
    };
    const auto held_for = [&](std::string_view key) {
        std::vector<std::string> said = key == near_key ? held_near : held_other;
        if (const auto notes = clause_notes.find(key); notes != clause_notes.end())
            said.insert(said.end(), notes->second.begin(), notes->second.end());
        return said;
    };
    // Scoring capabilities by the words of every sentence, each sentence's
    // formula naming its own variables. A question of words alone, none of
    // which a capability's texts use ("Hello!": the "HELLO" of a documented
    // question is a value there), names no capability.
    // A piece put in that asks, in the words that frame the documented
    // questions ("and compute the Legendre symbol (-1/13)", "and how many
    // ..."), is a question of its own; one of a joiner and values ("or 6")
    // writes another entry of the documented question, and one of other
    // words ("or equal to") changes what it asks.
    const bool second_question =
        !near_key.empty() && std::any_of(near_piece.begin(), near_piece.end(), [&](const QuestionToken& t) {
            return t.kind == TokenKind::Word && index.framing_words.contains(t.lower) &&
                   in_list(t.lower, {"how", "what", "whats", "which", "find", "compute", "calculate", "determine",
                                     "evaluate", "give", "state", "obtain", "express", "list", "show", "tell", "count"});
        });
    // A sign put in before a number of the documented question ("x^2
    // -61y^2") makes the number another one: the form keeps only what its
    // slots hold as the documented question reads them.
    const bool sign_put_in = !near_key.empty() && near_piece.size() == 1 && near_piece.front().kind == TokenKind::Symbol &&
                             (near_piece.front().text == "-" || near_piece.front().text == "+");
    Query query;
    std::unordered_set<std::string> queried;
    bool words_alone = true;
    for (const auto& [first, last] : sentences) {
        const std::span<const QuestionToken> sentence = question.subspan(first, last - first);
        const auto [start, end] = trim_question(sentence);
        const std::span<const QuestionToken> trimmed = sentence.subspan(start, end - start);
        for (std::vector<WordVariant>& variants : query_words(trimmed))
            if (query.size() < kQueryWordLimit && !variants.empty() && queried.insert(variants.front().word).second)
                query.push_back(std::move(variants));
        words_alone = words_alone && std::all_of(trimmed.begin(), trimmed.end(), [](const QuestionToken& t) {
                          return t.kind == TokenKind::Word ||
                                 (t.kind == TokenKind::Symbol &&
                                  (t.text == "!" || t.text == "?" || t.text == "." || t.text == ","));
                      });
    }
    const bool names_one = !words_alone || std::any_of(query.begin(), query.end(), [&](const auto& variants) {
        return !variants.empty() && index.capability_words.contains(variants.front().word);
    });
    const std::vector<CapabilityScore> scores = score_capabilities(index, query);
    if (scores.empty() || !names_one) return error_outcome("UNRECOGNIZED_FORMAT", with_held(std::string(kNoScore), earlier_other));

    std::vector<Reading> readings;
    std::vector<std::string> notes;
    if (!model.relations.empty() && services.read_terms) {
        TermReadings terms = services.read_terms(index, all, scores);
        readings = std::move(terms.readings);
        notes = std::move(terms.notes);
    }
    const auto [start, end] = trim_question(all);
    const bool yes_or_no = asks_yes_or_no(all.subspan(start, end - start));
    const float threshold = kReadThreshold * scores.front().score;
    for (size_t i = 0; i < scores.size() && i < kReadCapabilityLimit; ++i) {
        if (scores[i].score < threshold) break;
        const Procedure* p = find_procedure(model.procedures, index.capabilities[scores[i].capability].key);
        if (p == nullptr || !services.read_values) continue;
        Reading r = services.read_values(index, *p, clauses.size() > 1 ? clause_for(p->key) : all);
        // A clause that is another capability's documented question holds
        // that question's numbers: none fills this form.
        if (const auto read = clause_read.find(p->key);
            read != clause_read.end() && documented[read->second]) {
            if (*documented[read->second] != p->key)
                clear_values(r, *p);
            else
                keep_slot_values(r, documented_values[read->second]);
        }
        // The values come from the question's sentence; that a word or a
        // result is not said holds only where no sentence says it.
        if (sentences.size() > 1 && std::any_of(r.doubts.begin(), r.doubts.end(), unsaid_word_doubt)) {
            const Reading whole = services.read_values(index, *p, question);
            std::erase_if(r.doubts, [&](const std::string& d) {
                return unsaid_word_doubt(d) && std::find(whole.doubts.begin(), whole.doubts.end(), d) == whole.doubts.end();
            });
            if (!r.target) r.target = whole.target;
        }
        // A word on the capability's own page is never called foreign.
        if (!r.doubts.empty()) {
            const auto documented = kept_page_words(model, index, r.key, false);
            const auto page = kept_page_words(model, index, r.key, true);
            std::erase_if(r.doubts, [&](const std::string& d) { return calls_own_word_foreign(d, *documented, *page); });
        }
        std::erase_if(r.doubts, [&](const std::string& d) { return repeats_letter_note(d, earlier); });
        if (r.key == near_key) std::erase_if(r.doubts, unsaid_word_doubt);
        // Outside the piece put in stands the documented question of another
        // capability: its numbers are that question's, and fill none of this
        // one's fields.
        if (second_question && r.key != near_key) {
            Reading own = services.read_values(index, *p, near_piece);
            r.inputs = std::move(own.inputs);
            r.needs = std::move(own.needs);
            if (const std::optional<std::string> key = documented_key(index, near_piece); key && *key != r.key)
                clear_values(r, *p);
        }
        // Its own capability keeps what the documented question's slots hold:
        // a number of the piece put in is another question's.
        if ((second_question || sign_put_in) && r.key == near_key)
            std::erase_if(r.inputs, [&](const auto& input) {
                const auto slot = std::find_if(near_values.begin(), near_values.end(),
                                               [&](const auto& v) { return v.first == input.first; });
                const bool kept = slot != near_values.end() && same_json_value(input_value_json(slot->second),
                                                                               input_value_json(input.second));
                if (!kept && std::find(r.needs.begin(), r.needs.end(), input.first) == r.needs.end())
                    r.needs.push_back(input.first);
                return !kept;
            });
        if (second_question || sign_put_in) {
            // The needs in the capability's input order, as a reading gives them.
            std::vector<std::string> needs;
            for (const auto& in : p->inputs)
                if (std::find(r.needs.begin(), r.needs.end(), in.symbol) != r.needs.end()) needs.push_back(in.symbol);
            if (needs.size() == r.needs.size()) r.needs = std::move(needs);
        }
        r.score = scores[i].score + r.read_score;
        // A question that asks yes or no asks for a capability's yes or no:
        // "Is 2027 a prime?" is the primality test, not the next prime.
        if (yes_or_no && std::any_of(p->outputs.begin(), p->outputs.end(), [&](const OutputSpec& out) {
                return out.symbol == p->primary && out.kind == "boolean";
            }))
            r.score += kYesOrNoBonus;
        for (const std::string& note : notes)
            if (note.starts_with("the wording")) r.doubts.push_back(note);
        readings.push_back(std::move(r));
    }
    std::stable_sort(readings.begin(), readings.end(), reading_before);

    // Negation.
    for (const std::string& w : token_words(all)) {
        if (std::find(NEGATION_WORDS.begin(), NEGATION_WORDS.end(), w) == NEGATION_WORDS.end()) continue;
        const std::string doubt = fmt::format(fmt::runtime(kNegationDoubt), w);
        for (Reading& r : readings) r.doubts.push_back(doubt);
        break;
    }
    // A number the form's field would refuse places nothing; the reply
    // names it, as the field's refusal does.
    if (const std::string doubt = unread_number_doubt(all); !doubt.empty())
        for (Reading& r : readings) r.doubts.push_back(doubt);
    // A letter the question defines is no scale suffix: with k = 3, "2k"
    // is no 2000 ("the letter 'k' in '2k' is not read" says what it is).
    for (const std::string& note : held) {
        if (!note.starts_with("the letter '") || note.size() < 14) continue;
        const std::string letter = note.substr(12, note.find('\'', 12) - 12);
        for (Reading& r : readings)
            std::erase_if(r.doubts, [&](const std::string& d) {
                const size_t end = d.find("': write ");
                return d.starts_with("'") && end != std::string::npos && end > 1 &&
                       std::string_view(d).substr(1, end - 1).ends_with(letter);
            });
    }
    if (!model.relations.empty() &&
        std::any_of(readings.begin(), readings.end(), [&](const Reading& r) {
            return r.complete() && find_procedure(model.relations, r.key) != nullptr;
        }))
        keep_relation_readings(readings, model.relations);

    if (ask_debug_on()) print_debug(readings);

    // Choice of the reading.
    if (readings.empty()) {
        const std::string detail = notes.empty() ? std::string() : fmt::format(" ({})", fmt::join(notes, "; "));
        json::Value out = error_outcome("OUT_OF_SCOPE", fmt::format(fmt::runtime(kNoReading), detail));
        out.set("alternatives", alternative_entries(model, alternative_keys(scores, kAlternativeLimit, index)));
        return out;
    }
    const Reading& first = readings.front();
    const auto best = std::find_if(readings.begin(), readings.end(), [](const Reading& r) { return r.complete(); });
    // The form of the chosen reading opens with what it read; the message
    // names what else the question holds, or else the wording it answers.
    const auto withheld = [&](const Reading& chosen, json::Value alternatives) {
        const std::vector<std::string> said = held_for(chosen.key);
        // Values that a field refuses get the field's own refusal.
        if (said.empty()) {
            json::Value solved = reading_outcome(model, chosen, "reader", alternatives);
            const json::Value* code = solved.find("outcome");
            if (code != nullptr && code->is_string() && code->as_string() != "SOLVED") {
                remove_answer_member(solved);
                return solved;
            }
        }
        Reading r = chosen;
        r.doubts = said;
        if (r.doubts.empty()) r.doubts.emplace_back(kOtherWordingNote);
        json::Value out = reading_outcome(model, r, "reader", std::move(alternatives));
        if (!said.empty()) return out;
        const std::string name = capability_label(model, chosen.key).name;
        std::optional<std::string> wording = documented_wording(model, chosen.key, chosen.inputs);
        // A wording that the question writes is no other wording: the
        // message names what stands beside it ("\u2022 How many partitions
        // of 10 are there?" writes the documented question after a "\u2022").
        if (wording) {
            const std::string written = blanks_as_one(tokens_text(question, 0, question.size()));
            const std::string documented = blanks_as_one(*wording);
            const size_t at = documented.empty() ? std::string::npos : lower_text(written).find(lower_text(documented));
            if (at != std::string::npos) {
                const std::string beside = blanks_as_one(written.substr(0, at) + " " + written.substr(at + documented.size()));
                out.set("message", json::Value::string(
                                       beside.empty() ? fmt::format(fmt::runtime(kLooksLike), name)
                                                      : fmt::format(fmt::runtime(kWrittenBeside), name, cut_for_message(beside))));
                return out;
            }
        }
        // A wording suggested in its place keeps every number and name the
        // question writes.
        if (wording && !keeps_written_values(all, *wording)) wording.reset();
        out.set("message", json::Value::string(
                               wording ? fmt::format(fmt::runtime(kOtherWording), name, *wording)
                                       : fmt::format(fmt::runtime(kOtherWordingAlone), name)));
        return out;
    };
    if (best == readings.end()) {
        std::vector<std::string> others;
        for (const Reading& r : readings)
            if (r.key != first.key && others.size() < kAlternativeLimit) others.push_back(r.key);
        // What it could not read is named, with what else the question holds.
        Reading r = first;
        const std::vector<std::string> said = held_for(r.key);
        r.doubts.insert(r.doubts.begin(), said.begin(), said.end());
        return reading_outcome(model, r, "reader", alternative_entries(model, others));
    }
    std::vector<std::string> competitors;
    for (auto r = best + 1; r != readings.end(); ++r)
        if (r->complete() && is_competitor(*best, *r, model)) competitors.push_back(r->key);
    if (!competitors.empty()) {
        json::Value out = reading_outcome(model, *best, "reader", alternative_entries(model, competitors));
        out.set("outcome", json::Value::string("AMBIGUOUS"));
        remove_answer_member(out);
        out.set("message", json::Value::string(with_held(
                               fmt::format(fmt::runtime(kSeveralReadings),
                                           fmt::format("{}, {}", best->key, fmt::join(competitors, ", "))),
                               best->key == near_key || std::find(competitors.begin(), competitors.end(), near_key) !=
                                                            competitors.end()
                                   ? earlier_near
                                   : earlier_other)));
        return out;
    }
    if (first.key == best->key || first.score < kLeadFactor * best->score)
        return withheld(*best, json::Value::array());
    json::Value out = reading_outcome(model, first, "reader", alternative_entries(model, std::vector{best->key}));
    out.set("outcome", json::Value::string("AMBIGUOUS"));
    remove_answer_member(out);
    out.set("message", json::Value::string(with_held(fmt::format(fmt::runtime(kEitherOr), capability_label(model, first.key).name,
                                                                 capability_label(model, best->key).name),
                                                     first.key == near_key || best->key == near_key ? earlier_near
                                                                                                    : earlier_other)));
    return out;
}

}  // namespace ze
