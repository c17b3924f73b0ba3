#include "ask/value_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "ask/context.h"
#include "ask/formula_text.h"
#include "ask/search.h"
#include "ask/taking_out.h"
#include "ask/value_roles.h"
#include "ask/value_steps.h"
#include "ask/values.h"
#include "ask/words.h"
#include "base/numtext.h"
#include "base/utf8.h"
#include "base/written_whole.h"
#include "symparse/text_chars.h"

namespace ze {
namespace {

bool is_number_type(const std::string& type) { return type.empty() || type == "number" || type == "integer"; }

bool written_as(const QuestionToken& t, std::string_view text) { return t.text == text; }

size_t input_depth(const InputSpec& in) { return in.type == "vector" ? 1 : 2; }

// Whether a text holds a letter of any script.
bool holds_letter(std::string_view text) {
    for (size_t i = 0; i < text.size();)
        if (is_alphabetic_char(next_utf8_char(text, i))) return true;
    return false;
}

bool integral(double x) { return std::isfinite(x) && x - std::trunc(x) == 0.0; }

struct ListValue {
    size_t position;
    json::Value value;
    std::vector<size_t> tokens;  // the tokens that write it
};

// One more entry after the last number of a list run at `last`, written so
// that the run does not read it: a number word ("4, 4, 4, five"), a scale
// word ("a dozen"), a word with digits in it ("o4"), or one character alone
// before the end of the clause ("S", a numeral of another script). Its text,
// or none when the list ends there.
std::optional<std::string> entry_not_read(std::span<const QuestionToken> t, size_t last,
                                          const std::vector<std::string>& defined) {
    size_t q = last + 1;
    const size_t n = t.size();
    bool separated = false;
    if (q < n && t[q].kind == TokenKind::Symbol && t[q].text == ",") {
        ++q;
        separated = true;
    }
    if (q < n && t[q].kind == TokenKind::Word && (t[q].lower == "and" || t[q].lower == "or")) {
        ++q;
        separated = true;
    }
    if (!separated || q >= n || t[q].kind != TokenKind::Word) return std::nullopt;
    const QuestionToken& x = t[q];
    const auto scale = [&](size_t i) { return i < n && scale_factor(t[i]).has_value(); };
    if ((x.lower == "a" || x.lower == "an") && scale(q + 1)) return x.text + " " + t[q + 1].text;
    if (number_word_value(x.lower) || scale(q)) return x.text;
    if (std::any_of(x.text.begin(), x.text.end(), [](char c) { return c >= '0' && c <= '9'; })) return x.text;
    const bool clause_ends = q + 1 == n || (t[q + 1].kind == TokenKind::Symbol &&
                                            (t[q + 1].text == "?" || t[q + 1].text == "." || t[q + 1].text == "," ||
                                             t[q + 1].text == ";" || t[q + 1].text == "!"));
    if (clause_ends && reader_char_count(x.text) == 1) return x.text;
    // A letter the question defines: "4, 4, 4, r when r is 6".
    if (std::find(defined.begin(), defined.end(), x.text) != defined.end()) return x.text;
    return std::nullopt;
}

// The same before the first number of a run at `first`: "four, 4, 4, 5",
// "a, 6 and 10".
std::optional<std::string> entry_not_read_before(std::span<const QuestionToken> t, size_t first) {
    if (first < 2 || t[first - 1].kind != TokenKind::Symbol || t[first - 1].text != ",") return std::nullopt;
    const QuestionToken& x = t[first - 2];
    if (x.kind != TokenKind::Word) return std::nullopt;
    if (number_word_value(x.lower)) return x.text;
    // A letter as the first entry: "the LCM of a, 6 and 10".
    if (x.text.size() == 1 && ((x.text[0] >= 'a' && x.text[0] <= 'z') || (x.text[0] >= 'A' && x.text[0] <= 'Z')))
        return x.text;
    if (scale_factor(x))
        return first >= 3 && t[first - 3].kind == TokenKind::Word ? t[first - 3].text + " " + x.text : x.text;
    if (std::any_of(x.text.begin(), x.text.end(), [](char c) { return c >= '0' && c <= '9'; })) return x.text;
    return std::nullopt;
}

// The list's tokens now hold the input's value.
void place_list(ValueReaderState& s, const ListValue& list, const std::string& symbol) {
    for (const size_t p : list.tokens) s.place(p, symbol);
}

}  // namespace

const Kind* ValueReaderState::kind_of(const std::string& name) const {
    if (index.model == nullptr) return nullptr;
    const auto it = index.model->kinds.find(name);
    return it == index.model->kinds.end() ? nullptr : &it->second;
}

bool ValueReaderState::dimensionless_kind(const std::string& name) const {
    const Kind* k = kind_of(name);
    return k == nullptr || is_dimensionless(k->dim);
}

WordSet question_word_set(std::span<const QuestionToken> tokens) {
    WordSet set;
    for (const std::string& w : token_words(tokens)) set.insert(normalize_word(w));
    return set;
}

// "a = 5", "mode: encrypt", "p = 5 %", "v = 3 m/s", "degrees = [3, 2, 1]".
namespace {

constexpr std::string_view kOtherCaseName =
    "'{}' is not the name of an input: a letter keeps its case, and the input is '{}'";

// The input whose symbol the token writes: a one-letter name in its own
// case only (a and A are two names), a longer name in any case
// ("Message: HELLO").
const InputSpec* input_named(const Procedure& procedure, const QuestionToken& name) {
    const bool letter = reader_char_count(name.text) == 1;
    for (const InputSpec& in : procedure.inputs)
        if (letter ? in.symbol == name.text : lower_text(in.symbol) == name.lower) return &in;
    return nullptr;
}

}  // namespace

bool set_aside_other_case(ValueReaderState& s, size_t name, size_t value) {
    const QuestionToken& letter = s.tokens[name];
    if (reader_char_count(letter.text) != 1) return false;
    for (const InputSpec& in : s.procedure.inputs) {
        if (lower_text(in.symbol) != letter.lower || in.symbol == letter.text) continue;
        s.used[value] = true;
        ++s.reading.unread;
        s.doubt(fmt::format(fmt::runtime(kOtherCaseName), letter.text, in.symbol));
        return true;
    }
    return false;
}

void read_named_values(ValueReaderState& s) {
    const std::span<const QuestionToken> t = s.tokens;
    if (t.size() <= 2) return;
    for (size_t i = 0; i + 2 < t.size(); ++i) {
        if (t[i].kind != TokenKind::Word || !(written_as(t[i + 1], "=") || written_as(t[i + 1], ":"))) continue;
        // "in 8 bits: -84": a word after a number is that number's noun,
        // no name of what follows the colon.
        if (written_as(t[i + 1], ":") && i > 0 && t[i - 1].kind == TokenKind::Number) continue;
        const InputSpec* x = input_named(s.procedure, t[i]);
        const size_t v = i + 2;
        // A letter's value that an earlier step set aside.
        if (s.used[v]) continue;
        // A letter in the other case than an input's is another name ("A =
        // 6" is a public value, the secret is a), and in a question all in
        // capitals it may be either: its value fills no input.
        if (x == nullptr && set_aside_other_case(s, i, v)) continue;
        if (x == nullptr) {
            // Another capability's input: its value is spoken for.
            if (s.index.input_symbols.contains(t[i].lower) &&
                (t[v].kind == TokenKind::Number || t[v].kind == TokenKind::Group)) {
                s.used[v] = true;
                ++s.reading.unread;
            }
            continue;
        }
        std::optional<InputValue> value;
        if (t[v].kind == TokenKind::Number && is_number_type(x->type)) {
            const Kind* kind = s.kind_of(x->kind);
            const std::optional<UnitReading> unit = read_unit_after(t, v);
            if (kind != nullptr && !is_dimensionless(kind->dim)) {
                if (unit && same_dimensions(unit->unit.dims, kind->dim)) {
                    for (size_t k = 1; k <= unit->token_count; ++k) s.used[v + k] = true;
                    value = InputValue::text(fmt::format("{} {}", t[v].text, unit->text));
                } else {
                    s.doubt(fmt::format("{} needs a unit of its kind", input_name(*x)));
                }
            } else if (!unit || is_dimensionless(unit->unit.dims)) {
                const bool percent = v + 1 < t.size() && written_as(t[v + 1], "%");
                const bool marked = !percent && v + 1 < t.size() && unit_mark(t[v + 1]);
                if ((percent && x->type == "integer") || (unit && !percent) || marked) {
                    // A unit or mark beside a whole number fills nothing
                    // (rule E): "c = 2790 %", "c = 2790 \u2030".
                    // Quoted as typed: "'2\u0085\ufffd'", never with a blank put in.
                    const size_t beside = percent || marked ? 1 : unit->token_count;
                    s.doubt(fmt::format("'{}' is not a value of {}: a unit or mark stands beside the number",
                                        shown_in_message(tokens_as_typed(t, {v, 1 + beside})), input_name(*x)));
                    // No other step reads the number either.
                    s.used[i] = s.used[i + 1] = s.used[v] = true;
                    ++s.reading.unread;
                } else if (percent) {
                    s.used[v + 1] = true;
                    value = InputValue::floating(t[v].value / 100.0);
                } else {
                    value = stated_number(t[v].value, t[v].text, x->type == "integer");  // "p = 61" fills p with 61
                }
            } else {
                s.doubt(fmt::format("{} is a pure number, but a unit is written after it", input_name(*x)));
            }
        } else if (t[v].kind == TokenKind::Group && !is_number_type(x->type)) {
            if (std::optional<json::Value> list = group_numbers(t[v]))
                value = InputValue::json_container(std::move(*list));
        } else if (t[v].kind == TokenKind::Word && (x->type == "text" || x->type == "choice")) {
            const bool ends = v + 1 == t.size() || t[v + 1].lower == "and" ||
                              (t[v + 1].kind == TokenKind::Symbol &&
                               (t[v + 1].text == "!" || t[v + 1].text == "," || t[v + 1].text == "." ||
                                t[v + 1].text == ";" || t[v + 1].text == "?"));
            if (ends)
                value = InputValue::text(t[v].text);
            else
                s.doubt(fmt::format("{} is written as an expression this reader does not read", input_name(*x)));
        }
        if (!value) continue;
        if (s.filled.contains(x->symbol)) s.doubt(fmt::format("{} is given twice", input_name(*x)));
        s.filled.insert_or_assign(x->symbol, std::move(*value));
        s.used[i] = s.used[i + 1] = s.used[v] = true;
        s.place(v, x->symbol);
    }
}

void read_list_values(ValueReaderState& s) {
    const std::span<const QuestionToken> t = s.tokens;
    const size_t n = t.size();
    if (n == 0) return;
    // The numbers and lists of a sentence without a word of the capability
    // are context, accounted for as such: "... C-D. Apply the extended
    // Euclidean algorithm to 3 and 7." gives no degree sequence 3, 7.
    const std::vector<bool> aside = aside_sentences(s);
    for (size_t p = 0; p < n; ++p)
        if (aside[p] && (t[p].kind == TokenKind::Number || t[p].kind == TokenKind::Group)) s.used[p] = true;
    bool has_list_input = false;
    bool has_number_input = false;
    for (const InputSpec& in : s.procedure.inputs) {
        has_list_input = has_list_input || in.type == "edges" || in.type == "vector" || in.type == "matrix";
        has_number_input = has_number_input || is_number_type(in.type);
    }
    // "1,000" could as well be the list 1, 000: for a list input it is
    // neither read as one number nor as a list.
    if (has_list_input)
        for (size_t p = 0; p < n; ++p)
            if (!s.used[p] && t[p].kind == TokenKind::Number && t[p].comma_groups) {
                s.used[p] = true;
                s.doubt(comma_groups_doubt(t[p]));
            }
    size_t paren_groups = 0;
    size_t number_count = 0;
    for (const QuestionToken& tok : t) {
        if (tok.kind == TokenKind::Group && tok.text.starts_with("(")) ++paren_groups;
        if (tok.kind == TokenKind::Number || is_unread_number(tok)) ++number_count;
    }

    // The letters the question defines: an entry of a run that is one of
    // them is not read with it.
    std::vector<std::string> defined;
    for (size_t p = 0; p < n; ++p)
        if (const std::optional<size_t> letter = defined_letter_before(t, p)) defined.push_back(t[*letter].text);
    std::vector<ListValue> lists;
    for (size_t p = 0; p < n; ++p) {
        if (s.used[p]) continue;
        if (t[p].kind == TokenKind::Group) {
            if (t[p].text.starts_with("(") && paren_groups >= 2)
                s.doubt("points written as pairs are read only by a documented form");
            // A list of numbers that the grammar refuses gets its message;
            // a note in brackets ("[2 marks]") is none.
            const std::string typed = tokens_as_typed(t, {p, 1});
            BracketValue list = question_list(typed, "the list");
            if (list.read())
                lists.push_back({p, std::move(list.value), {p}});
            else if (holds_letter(typed))
                s.doubt("a list that is not a list of numbers");
            else
                s.doubt(list.refusal);
            s.used[p] = true;
            continue;
        }
        // An entry the form's field would refuse ("3l, 3, 2") is read into
        // the run, so that the whole list is left unplaced.
        const auto entry = [&](size_t at) { return t[at].kind == TokenKind::Number || is_unread_number(t[at]); };
        if (!has_list_input || !entry(p)) continue;
        // A run: 1, 2, 3 / 1, 2 and 3 / 1, 2, and 3.
        std::vector<size_t> run{p};
        size_t q = p;
        while (run.size() < kListElementLimit) {
            const bool comma = q + 1 < n && written_as(t[q + 1], ",");
            const size_t s_at = comma ? q + 2 : q + 1;
            if (s_at >= n) break;
            bool last = false;
            size_t candidate;
            if (t[s_at].lower == "and" && t[s_at].kind == TokenKind::Word) {
                candidate = s_at + 1;
                if (candidate + 1 < n && written_as(t[candidate + 1], ",")) break;
                last = true;
            } else {
                if (!comma) break;
                candidate = s_at;
            }
            if (candidate >= n || !entry(candidate) || s.used[candidate]) break;
            run.push_back(candidate);
            q = candidate;
            if (last) break;
        }
        if (std::any_of(run.begin(), run.end(), [&](size_t r) { return is_unread_number(t[r]); })) {
            for (const size_t r : run) s.used[r] = true;
            p = run.back();
            continue;
        }
        // One more entry that is not read ("4, 4, 4, five", "1, 3, 5, a
        // dozen"): the list is not read without it.
        if (run.size() >= 2) {
            std::optional<std::string> entry = entry_not_read(t, run.back(), defined);
            if (!entry) entry = entry_not_read_before(t, run.front());
            if (entry) {
                for (const size_t r : run) s.used[r] = true;
                // A defined letter is named by the note on its definition.
                if (std::find(defined.begin(), defined.end(), *entry) == defined.end())
                    s.doubt(fmt::format("could not tell what '{}' is for", *entry));
                p = run.back();
                continue;
            }
        }
        // The two numbers of "the gcd of 462 and 1071", the only numbers of
        // the question, are a list where no number input could take them.
        const bool pair = run.size() == 2 && number_count == 2 && !has_number_input && t[run[0] + 1].lower == "and";
        if (run.size() < 3 && !pair) continue;
        // The run's numbers are the list grammar's, read from the text as
        // typed with its joiner made a separator: the tokens only say where
        // the list stands.
        for (const size_t r : run) s.used[r] = true;
        const std::string typed =
            and_before_last_entry(tokens_as_typed(t, {run.front(), run.back() - run.front() + 1}));
        BracketValue list = question_list(typed, "the list");
        if (list.read())
            lists.push_back({p, std::move(list.value), run});
        else
            s.doubt(list.refusal);
        p = run.back();
    }

    const std::vector<const InputSpec*> inputs = unfilled_list_inputs(s.procedure.inputs, s.filled);
    if (lists.size() >= 2 && inputs.size() >= 2) {
        std::vector<std::vector<float>> scores(lists.size(), std::vector<float>(inputs.size(), 0.0f));
        bool any_positive = false;
        for (size_t c = 0; c < inputs.size(); ++c) {
            const WordSet words = input_words(*inputs[c]);
            for (size_t r = 0; r < lists.size(); ++r) {
                if (list_depth(lists[r].value) != input_depth(*inputs[c])) continue;
                const ValueContext context = value_context(t, n, lists[r].position, 0);
                scores[r][c] = context_score(context, words, s.index.idf);
                any_positive = any_positive || scores[r][c] > 0.0f;
            }
        }
        const MarginAssignment m = assign_by_margin(scores, 1.25f);
        if (m.unmatched_rows.empty()) {
            for (const auto& [r, c] : m.pairs) {
                s.filled.insert_or_assign(inputs[c]->symbol, InputValue::json_container(lists[r].value));
                place_list(s, lists[r], inputs[c]->symbol);
            }
            return;
        }
        if (any_positive) s.doubt("which list is which is not clear from the words before them");
    }
    // In order: each list takes the next input of its depth, passing over
    // optional inputs of another depth.
    size_t k = 0;
    for (ListValue& list : lists) {
        const size_t depth = list_depth(list.value);
        size_t j = k;
        bool fit = false;
        for (; j < inputs.size(); ++j) {
            if (input_depth(*inputs[j]) == depth) {
                fit = true;
                break;
            }
            if (inputs[j]->required) break;
        }
        if (fit) {
            s.filled.insert_or_assign(inputs[j]->symbol, InputValue::json_container(std::move(list.value)));
            place_list(s, list, inputs[j]->symbol);
            s.by_order.push_back(inputs[j]->symbol);
            k = j + 1;
        } else {
            ++s.reading.unread;
            k = j;
        }
    }
}

namespace {

struct FreeNumber {
    size_t position;
    std::optional<UnitReading> unit;
    bool percent = false;
    ValueContext context;
};

// The same word, or another form of it: one of at least five characters
// beginning the other ("arrange", "arranged"), or two of at least six
// characters at most two edits apart ("choose", "chosen").
bool loosely_same(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const std::u32string x = decode_utf8(a), y = decode_utf8(b);
    const size_t shorter = std::min(x.size(), y.size());
    if (shorter < 5) return false;
    if (x.starts_with(y) || y.starts_with(x)) return true;
    return shorter >= 6 && bounded_edit_distance(x, y, 2) <= 2;
}

// context_score with the words matched loosely.
float loose_context_score(const ValueContext& context, const WordSet& words,
                          const std::unordered_map<std::string, float>& weights) {
    float score = 0.0f;
    WordSet counted;
    for (const ContextWord& c : context) {
        if (counted.contains(c.word)) continue;
        if (!std::any_of(words.begin(), words.end(), [&](const std::string& w) { return loosely_same(c.word, w); }))
            continue;
        counted.insert(c.word);
        const auto it = weights.find(c.word);
        const float word_weight = it == weights.end() ? 1.0f : std::max(it->second, 0.5f);
        score = score + word_weight * c.weight;
    }
    return score;
}

// Per token: whether it stands in a condition that follows the question's
// main clause ("if 2 of them must be adjacent", "so that 3 particular
// people sit together") and holds a word that is none of the capability's
// own: the condition says something the reading does not read, so a number
// in it is no value of an input unless a documented question writes it
// there. "so that each box gets at least 2" holds the capability's words
// only.
std::vector<bool> unread_conditions(const ValueReaderState& s) {
    const std::span<const QuestionToken> t = s.tokens;
    const size_t n = t.size();
    std::vector<bool> out(n, false);
    const auto own = s.index.own_words.find(s.procedure.key);
    const auto own_word = [&](const QuestionToken& w) {
        if (is_stop_word(w.lower) || number_word_value(w.lower)) return true;
        if (own == s.index.own_words.end()) return false;
        const std::vector<std::string> forms = text_word_forms(w.lower);
        return std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return own->second.contains(f); });
    };
    const auto sentence_end = [&](size_t i) {
        return symbol_is(t[i], ".") || symbol_is(t[i], "?") || symbol_is(t[i], "!") || symbol_is(t[i], ";");
    };
    bool words_before = false;  // of the sentence, before the condition
    for (size_t i = 0; i < n; ++i) {
        if (sentence_end(i)) {
            words_before = false;
            continue;
        }
        const bool two = i + 1 < n && t[i + 1].kind == TokenKind::Word && t[i + 1].lower == "that" &&
                         t[i].kind == TokenKind::Word && in_list(t[i].lower, {"so", "such", "provided", "given"});
        const bool lead = two || (t[i].kind == TokenKind::Word && in_list(t[i].lower, {"if", "unless"}));
        if (!lead || !words_before) {
            words_before = words_before || t[i].kind == TokenKind::Word;
            continue;
        }
        size_t end = i;
        while (end < n && !sentence_end(end)) ++end;
        const bool unknown = std::any_of(t.begin() + static_cast<ptrdiff_t>(i + (two ? 2 : 1)),
                                         t.begin() + static_cast<ptrdiff_t>(end), [&](const QuestionToken& w) {
                                             return w.kind == TokenKind::Word && !w.unread && !own_word(w);
                                         });
        if (unknown)
            for (size_t k = i; k < end; ++k) out[k] = true;
        i = end > i ? end - 1 : i;
    }
    return out;
}

}  // namespace

void read_number_values(ValueReaderState& s) {
    const size_t n = s.tokens.size();
    const std::vector<const InputSpec*> inputs = unfilled_number_inputs(s.procedure.inputs, s.filled);
    // A letter of an input's meaning ("named A, B, C, D" of the number of
    // variables) names something; only the input's own symbol, written
    // before or after a number, says that the number is its value. In
    // "Σm(2, 3, 5) + d(0)" the 0 is no number of variables.
    std::vector<WordSet> input_sets;
    for (const InputSpec* in : inputs) {
        WordSet words = input_words(*in);
        const std::vector<std::string> pieces = symbol_pieces(in->symbol);
        std::erase_if(words, [&](const std::string& w) {
            return reader_char_count(w) == 1 && std::find(pieces.begin(), pieces.end(), w) == pieces.end();
        });
        input_sets.push_back(std::move(words));
    }

    // The role that the lead before a number gives it: the one input whose
    // documented questions write a value after the same lead, when no other
    // input of the procedure has that lead too.
    const std::vector<std::vector<DocumentedLead>> leads = documented_leads(s.index, s.procedure);
    // The noun after a number gives it the role of the documented number
    // before the same noun where that noun names this input and no other
    // ("objects" of derangements), or where the documented question writes
    // a noun of its own after each of its other numbers ("3 scoops from 5
    // flavours"). In "choose 3 books from 10" books are what both inputs
    // count ("pick 3 of 13 books"), and "mod" follows the exponent of
    // "3^200 mod 13" by chance.
    std::vector<WordSet> own_words;
    size_t number_inputs = 0;
    for (const InputSpec& in : s.procedure.inputs) {
        own_words.push_back(input_words(in));
        if (is_number_type(in.type)) ++number_inputs;
    }
    const auto noun_of = [](const QuestionToken& t) { return normalize_word(without_apostrophes(t.lower)); };
    const auto noun_names = [&](std::span<const QuestionToken> tokens, size_t p, size_t input,
                                const DocumentedLead& lead) {
        if (number_inputs < 2) return true;
        const std::string noun = noun_of(tokens[p + 1]);
        bool others = true;
        for (size_t j = 0; j < s.procedure.inputs.size(); ++j)
            if (j != input && is_number_type(s.procedure.inputs[j].type) && own_words[j].contains(noun)) others = false;
        if (others && own_words[input].contains(noun)) return true;
        const std::span<const QuestionToken> form = lead.form->tokens;
        for (const FormInput& fi : lead.form->inputs) {
            if (!fi.value.slot || fi.value.slot->kind.type != SlotType::NumberSlot ||
                fi.value.slot->position == lead.position)
                continue;
            const size_t at = fi.value.slot->position + 1;
            if (at >= form.size() || form[at].kind != TokenKind::Word || !form[at].after_space ||
                is_stop_word(form[at].lower) || noun_of(form[at]) == noun)
                return false;
        }
        return true;
    };
    const auto role_of = [&](std::span<const QuestionToken> tokens, size_t p) -> std::optional<size_t> {
        std::optional<size_t> input;
        for (size_t i = 0; i < leads.size(); ++i) {
            const bool led = std::any_of(leads[i].begin(), leads[i].end(), [&](const DocumentedLead& lead) {
                return same_lead(tokens, p, lead) || same_words_after(tokens, p, lead) ||
                       (same_noun_after(tokens, p, lead) && noun_names(tokens, p, i, lead));
            });
            if (!led) continue;
            if (input) return std::nullopt;
            input = i;
        }
        if (!input) return std::nullopt;
        for (size_t c = 0; c < inputs.size(); ++c)
            if (inputs[c] == &s.procedure.inputs[*input]) return c;
        return std::nullopt;
    };

    // Numbers written as words take part as numbers where the word after
    // them names what an input counts ("seven parts", "three variables"), or
    // where their role is given by a lead that is the input's own word
    // ("length three"); elsewhere ("at least one", "guarantee one hole")
    // they stay words. Read as number tokens, they also end the context of
    // the numbers around them, as digits do.
    std::vector<QuestionToken> view(s.tokens.begin(), s.tokens.end());
    std::vector<bool> spelled(n, false);
    for (size_t p = 0; p < n; ++p) {
        if (view[p].kind != TokenKind::Word || s.used[p]) continue;
        const std::optional<double> x = number_word_value(view[p].lower);
        if (!x) continue;
        bool counts = false;
        if (const std::optional<size_t> c = role_of(view, p); c && p > 0 && view[p - 1].kind == TokenKind::Word)
            counts = input_sets[*c].contains(normalize_word(without_apostrophes(view[p - 1].lower)));
        const ValueContext after = value_context(std::span<const QuestionToken>(view).subspan(p), n - p, 0, 0);
        for (size_t c = 0; c < inputs.size() && !counts; ++c)
            counts = context_score(after, input_sets[c], s.index.idf) > 0.0f;
        if (!counts) continue;
        view[p].kind = TokenKind::Number;
        view[p].value = *x;
        spelled[p] = true;
    }
    const std::span<const QuestionToken> t = view;

    std::vector<FreeNumber> numbers;
    const std::vector<bool> aside = aside_sentences(s);
    const std::vector<bool> condition = unread_conditions(s);
    for (size_t p = 0; p < n; ++p) {
        if (t[p].kind != TokenKind::Number || s.used[p]) continue;
        // A number in a sentence without a word of the capability is
        // context, accounted for as such: "Bob is 19 years old."
        if (aside[p]) {
            s.used[p] = true;
            continue;
        }
        // An exponent ("2^5", "2**5", "2^{5}") is no value by itself.
        if (is_exponent(t, p)) continue;
        // A number of a condition the reading does not read: "if 2 of them
        // must be adjacent" gives no k.
        if (condition[p] && !spelled[p] && !role_of(t, p)) {
            ++s.reading.unread;
            continue;
        }
        // A vertex's name, "from 4 to 2", is no number of this reading.
        if (vertex_place(s.procedure, t, p)) {
            ++s.reading.unread;
            continue;
        }
        FreeNumber f{p, read_unit_after(t, p), p + 1 < n && written_as(t[p + 1], "%"), {}};
        const size_t skip = f.percent ? 1 : (f.unit ? f.unit->token_count : 0);
        // A number written as a word is told by the words after it alone.
        f.context = spelled[p] ? value_context(t.subspan(p), n - p, 0, skip) : value_context(t, n, p, skip);
        numbers.push_back(std::move(f));
    }
    if (numbers.empty()) return;

    const auto compatible = [&](const FreeNumber& f, const InputSpec& in) {
        const Kind* kind = s.kind_of(in.kind);
        if (kind != nullptr && !is_dimensionless(kind->dim)) {
            if (!f.unit || !same_dimensions(f.unit->unit.dims, kind->dim)) return false;
        } else if (f.unit && !f.percent) {
            // A unit or mark beside a pure number fills nothing (rule E):
            // "2790 \u2030". A percentage is a fraction's (below).
            return false;
        }
        return in.type != "integer" || (integral(t[f.position].value) && !f.percent);
    };

    // Numbers placed by their role, when no other number claims that role.
    // A letter before a number names its input ("affine a 17 b 16"); a
    // letter that is also an English word ("a") does so only where another
    // letter names a number as well.
    std::vector<std::optional<size_t>> lettered(numbers.size());
    size_t letters = 0;
    for (size_t r = 0; r < numbers.size(); ++r) {
        lettered[r] = letter_named_input(t, numbers[r].position, inputs);
        if (lettered[r]) ++letters;
    }
    for (size_t r = 0; r < numbers.size(); ++r)
        if (lettered[r] && letters < 2 && is_stop_word(t[numbers[r].position - 1].lower)) lettered[r].reset();

    std::vector<std::optional<size_t>> role(numbers.size());
    std::vector<size_t> claims(inputs.size(), 0);
    for (size_t r = 0; r < numbers.size(); ++r) {
        role[r] = lettered[r] ? lettered[r] : role_of(t, numbers[r].position);
        if (role[r] && compatible(numbers[r], *inputs[*role[r]]))
            ++claims[*role[r]];
        else
            role[r].reset();
    }
    std::vector<std::pair<size_t, size_t>> placed;  // (number, input)
    std::vector<size_t> rows, columns;              // what the words decide
    std::vector<bool> by_role(inputs.size(), false);
    for (size_t r = 0; r < numbers.size(); ++r) {
        if (role[r] && claims[*role[r]] == 1) {
            placed.emplace_back(r, *role[r]);
            by_role[*role[r]] = true;
        } else {
            rows.push_back(r);
        }
    }
    for (size_t c = 0; c < inputs.size(); ++c)
        if (!by_role[c]) columns.push_back(c);

    std::vector<std::vector<float>> scores(rows.size(), std::vector<float>(columns.size(), 0.0f));
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < columns.size(); ++j)
            if (compatible(numbers[rows[i]], *inputs[columns[j]]))
                scores[i][j] = context_score(numbers[rows[i]].context, input_sets[columns[j]], s.index.idf);
    MarginAssignment m = assign_by_margin(scores, 1.5f);

    std::vector<WordSet> meaning_sets;  // per output: content words of its meaning
    std::vector<WordSet> output_sets;   // and the pieces of its symbol
    for (const OutputSpec& out : s.procedure.outputs) {
        meaning_sets.push_back(content_word_set(out.meaning));
        WordSet set = meaning_sets.back();
        for (std::string& piece : symbol_pieces(out.symbol)) set.insert(std::move(piece));
        output_sets.push_back(std::move(set));
    }

    // A number that no word ties to an input stays unplaced, also when it
    // is the last number and one input is left: "Bob is 19 years old" says
    // nothing of a number of parts.

    // A value that the words place into an input is left unplaced when the
    // words of a required input that stays empty match it as well, counting
    // other forms of a word ("chosen" for "choose", "arranged" for
    // "arrange"): the words did not tell which of the two inputs takes it.
    // In "How many ways are there with 3 to choose among 10?" the word
    // "choose" of n ("number of items to choose from") would put 3 into n
    // although k is the "number chosen"; an empty field is better than a
    // wrong one.
    std::vector<bool> taken(columns.size(), false);
    for (const auto& pair : m.pairs) taken[pair.second] = true;
    std::vector<std::pair<size_t, size_t>> doubtful;
    for (const auto& [i, j] : m.pairs) {
        const size_t r = rows[i];
        const bool as_well = std::any_of(m.unmatched_columns.begin(), m.unmatched_columns.end(), [&](size_t other) {
            const InputSpec& in = *inputs[columns[other]];
            if (taken[other] || !in.required || !compatible(numbers[r], in)) return false;
            const float loose = loose_context_score(numbers[r].context, input_sets[columns[other]], s.index.idf);
            return loose > 0.0f && loose >= scores[i][j];
        });
        if (as_well) doubtful.emplace_back(i, j);
    }
    for (const auto& [i, j] : doubtful) {
        std::erase(m.pairs, std::pair{i, j});
        m.unmatched_rows.push_back(i);
    }
    for (const auto& [i, j] : m.pairs) placed.emplace_back(rows[i], columns[j]);

    // A value written right after "of" is what the capability is applied to:
    // the capability's own name before it says what is asked of the value,
    // not that the value is a result. In "the number of derangements of 7"
    // the word "derangements" does not make 7 a result; in "the interest is
    // 50" the word "interest" still does.
    const WordSet name_words = content_word_set(s.procedure.name);
    for (const auto& [r, c] : placed) {
        // A number in a documented question's place has the words of that
        // place: "mod" before 7 in "... mod 7" says which input it is.
        if (role[r] && claims[*role[r]] == 1 && *role[r] == c) continue;
        const float own = context_score(numbers[r].context, input_sets[c], s.index.idf);
        ValueContext unnamed = numbers[r].context;
        const size_t at = numbers[r].position;
        if (at > 0 && t[at - 1].kind == TokenKind::Word && t[at - 1].lower == "of")
            std::erase_if(unnamed, [&](const ContextWord& w) { return name_words.contains(w.word); });
        for (const WordSet& out : output_sets)
            if (context_score(unnamed, out, s.index.idf) > own) {
                s.doubt(fmt::format("the words before {} describe a result, not {}", t[numbers[r].position].text,
                                    inputs[c]->symbol));
                break;
            }
    }
    for (const auto& [r, c] : placed) {
        const FreeNumber& f = numbers[r];
        const InputSpec& in = *inputs[c];
        const double x = t[f.position].value;
        InputValue value = InputValue::floating(x);
        if (!s.dimensionless_kind(in.kind))
            value = InputValue::text(fmt::format("{} {}", t[f.position].text, f.unit ? f.unit->text : ""));
        else if (f.percent && lower_text(in.meaning).find("percent") == std::string::npos)
            value = InputValue::floating(x / 100.0);
        else if (in.type == "integer")
            value = stated_number(x, t[f.position].text, true);
        // "less than 13" for the bound of a count of the primes up to x.
        std::string bound_doubt;
        std::optional<InputValue> bounded = bound_value(s.procedure, in, t, f.position, std::move(value), bound_doubt);
        if (!bounded) {
            s.doubt(std::move(bound_doubt));
            continue;
        }
        s.filled.insert_or_assign(in.symbol, std::move(*bounded));
        s.place(f.position, in.symbol);
        if (f.percent) s.used[f.position + 1] = true;
    }
    s.reading.unread += m.unmatched_rows.size();
}

void read_choice_values(ValueReaderState& s) {
    const std::vector<const InputSpec*> inputs = unfilled_choice_inputs(s.procedure.inputs, s.filled);
    if (inputs.empty()) return;
    const std::vector<std::string> words = token_words(s.tokens);
    const auto written = [&](const std::vector<std::string>& phrase) { return holds_phrase(words, phrase); };
    for (const InputSpec* in : inputs) {
        const std::string* chosen = nullptr;
        size_t count = 0;
        for (const std::string& choice : in->choices)
            if (written(phrase_words(choice))) {
                if (count++ == 0) chosen = &choice;
            }
        if (count == 1)
            s.filled.insert_or_assign(in->symbol, InputValue::text(*chosen));
        else if (count > 1)
            s.doubt(fmt::format("several values of {} are written", input_name(*in)));
    }
}

namespace {

// The edge list written after the word "edges" ("with edges A-B, A-C, 1-2
// and 2-3"): its entries, each written without a blank and holding a dash
// or an arrow, separated by commas or "and"; none when no entry follows.
// The value steps read no edge list; a documented question's wording does.
std::optional<std::string> written_edges(std::span<const QuestionToken> t) {
    const size_t n = t.size();
    for (size_t i = 0; i < n; ++i) {
        if (t[i].kind != TokenKind::Word || (t[i].lower != "edges" && t[i].lower != "edge")) continue;
        size_t at = i + 1;
        if (at < n && written_as(t[at], ":")) ++at;
        // The tokens from the first entry to the end of the last.
        const size_t first = at;
        size_t last = at;
        while (at < n) {
            // One entry: the tokens glued to each other.
            size_t end = at + 1;
            while (end < n && !t[end].after_space && !written_as(t[end], ",") && !written_as(t[end], ".") &&
                   !written_as(t[end], "?") && !written_as(t[end], "!") && !written_as(t[end], ";"))
                ++end;
            std::string entry;
            for (size_t k = at; k < end; ++k) entry += t[k].text;
            if (entry.find('-') == std::string::npos && entry.find('>') == std::string::npos) break;
            last = end;
            at = end;
            if (at < n && written_as(t[at], ",")) ++at;
            if (at < n && t[at].kind == TokenKind::Word && t[at].lower == "and") ++at;
        }
        // Named as typed, every character once.
        if (last > first) return shown_in_message(tokens_as_typed(t, {first, last - first}));
    }
    return std::nullopt;
}

}  // namespace

namespace {

// A bracket of numbers that no step placed, with as many entries as the
// required number inputs left empty: "S(7, 4)" for n and k. Its text, or
// none.
std::optional<std::string> unread_bracket(const ValueReaderState& s) {
    size_t empty = 0;
    for (const InputSpec& in : s.procedure.inputs)
        if (in.required && is_number_type(in.type) && !s.filled.contains(in.symbol)) ++empty;
    if (empty == 0) return std::nullopt;
    for (size_t p = 0; p < s.tokens.size(); ++p) {
        const QuestionToken& t = s.tokens[p];
        if (t.kind != TokenKind::Group || !t.text.starts_with("(") || (p < s.field_of.size() && !s.field_of[p].empty()))
            continue;
        const std::optional<json::Value> list = group_numbers(t);
        // Named as typed: "(24,000)", not the tokens' "(24, 000)".
        if (list && list->size() == empty) return cut_for_message(tokens_as_typed(s.tokens, {p, 1}));
    }
    return std::nullopt;
}

}  // namespace

void assemble_inputs(ValueReaderState& s) {
    std::optional<WordSet> question;
    // Numbers written in a bracket the reading could not place are not
    // missing: the note names the bracket ("S(7, 4)" read by no step).
    const std::optional<std::string> bracket = unread_bracket(s);
    if (bracket) s.doubt(fmt::format("could not read the values '{}' in this wording", *bracket));
    for (const InputSpec& in : s.procedure.inputs) {
        if (const auto it = s.filled.find(in.symbol); it != s.filled.end()) {
            s.reading.inputs.emplace_back(in.symbol, it->second);
            continue;
        }
        if (in.required) {
            s.reading.needs.push_back(in.symbol);
            if (bracket && is_number_type(in.type)) s.reading.written.push_back(in.symbol);
            // Edges that are written are not missing: the note says they
            // were not read in this wording.
            if (in.type == "edges")
                if (const std::optional<std::string> edges = written_edges(s.tokens)) {
                    s.reading.written.push_back(in.symbol);
                    s.doubt(fmt::format("could not read the {} '{}' in this wording", input_name(in), *edges));
                }
            continue;
        }
        if (in.type == "choice") continue;
        if (!question) question = question_word_set(s.tokens);
        for (const std::string& w : content_words(in.meaning)) {
            if (is_generic_noun(w) || !question->contains(w) || !is_rare_word(s.index, w)) continue;
            s.doubt(fmt::format("the question mentions '{}' of the optional input {}, which is not read", w,
                                input_name(in)));
            break;
        }
    }
}

namespace {

constexpr std::string_view kUnreadLetter = "the letter '{}' is not read: write the number it stands for";
constexpr std::string_view kUnreadExpression = "'{}' is not read: write the number it stands for";

// Whether any input of the capability takes a quantity with a unit: only
// then is a letter after a number ("5 m") a unit rather than a coefficient.
bool takes_units(const ValueReaderState& s) {
    return std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(),
                       [&](const InputSpec& in) { return !s.dimensionless_kind(in.kind); });
}

// Two tokens written alike: marks as written, words in their normal form
// ("phi" and "\u03c6").
bool written_alike(const QuestionToken& a, const QuestionToken& b) {
    if (a.kind != b.kind) return false;
    if (a.kind != TokenKind::Word) return a.text == b.text;
    return normalize_word(without_apostrophes(a.lower)) == normalize_word(without_apostrophes(b.lower));
}

// The input whose symbol the capability's own notation writes where the
// letter at `use` stands: its name, its keywords and its outputs' symbols
// and meanings write the inputs by their letters ("ord_n(a)", "the order
// of a modulo n"). Up to two tokens on each side of the letter must be
// written alike, at least one on each side; another input's letter there
// stands for any value. None where no text, or texts of two inputs, write
// the letter's place: "coefficient of b" names b at no place.
std::optional<size_t> notation_place(const ValueReaderState& s, size_t use) {
    const std::span<const QuestionToken> t = s.tokens;
    const Procedure& p = s.procedure;
    std::vector<const std::string*> texts{&p.name};
    for (const std::string& k : p.keywords) texts.push_back(&k);
    for (const OutputSpec& out : p.outputs) {
        texts.push_back(&out.symbol);
        texts.push_back(&out.meaning);
    }
    const auto input_of = [&](const QuestionToken& w) {
        for (size_t i = 0; i < p.inputs.size(); ++i)
            if (w.kind == TokenKind::Word && p.inputs[i].symbol == w.text) return i;
        return p.inputs.size();
    };
    std::optional<size_t> found;
    for (const std::string* text : texts) {
        const std::vector<QuestionToken> notation = tokenize_question(*text);
        for (size_t q = 0; q < notation.size(); ++q) {
            const size_t input = input_of(notation[q]);
            if (input == p.inputs.size()) continue;
            bool differ = false;
            size_t before = 0, after = 0;
            for (size_t d = 1; d <= 2 && !differ; ++d) {
                if (q >= d && input_of(notation[q - d]) == p.inputs.size()) {
                    differ = use < d || !written_alike(t[use - d], notation[q - d]);
                    before += differ ? 0 : 1;
                }
                if (q + d < notation.size() && input_of(notation[q + d]) == p.inputs.size() && !differ) {
                    differ = use + d >= t.size() || !written_alike(t[use + d], notation[q + d]);
                    after += differ ? 0 : 1;
                }
            }
            if (differ || before == 0 || after == 0) continue;
            if (found && *found != input) return std::nullopt;
            found = input;
        }
    }
    return found;
}

// The bracket a token stands in, right after a name ("C(n, 6)", "F(n)"):
// the name, normalised, and the entry the token is (0 for the first).
struct BracketEntry {
    std::string name;
    size_t entry = 0;
};
std::optional<BracketEntry> bracket_entry(std::span<const QuestionToken> t, size_t at) {
    size_t open = at, entry = 0;
    int depth = 0;
    for (; open > 0; --open) {
        const QuestionToken& x = t[open - 1];
        if (symbol_is(x, ")")) ++depth;
        if (symbol_is(x, "(") && depth-- == 0) break;
        if (depth == 0 && symbol_is(x, ",")) ++entry;
    }
    if (open < 2 || t[open - 1].after_space || t[open - 2].kind != TokenKind::Word) return std::nullopt;
    return BracketEntry{normalize_word(t[open - 2].lower), entry};
}

// The input whose value a documented question writes where the letter at
// `use` stands, as a number would stand there; none where no input's, or
// several inputs', documented place is there. In order: the name before
// "=" where a documented question writes the value so ("m = I" as "Encrypt
// m = 42"; "k = K" of P(n, k) defines a letter), an entry of a documented
// bracket ("C(n, 6)" as "C(10, 3)" writes n first), the capability's own
// notation ("ord_n(a)"), and the place of a number ("(2x + b)^5" as "(2x +
// 3)^5", "length n" as "length 5").
std::optional<size_t> place_of_use(const ValueReaderState& s, size_t use,
                                   const std::vector<std::vector<DocumentedLead>>& leads,
                                   const QuestionToken& value) {
    const std::span<const QuestionToken> t = s.tokens;
    const std::vector<InputSpec>& inputs = s.procedure.inputs;
    if (use >= 2 && (symbol_is(t[use - 1], "=") || symbol_is(t[use - 1], ":"))) {
        for (size_t i = 0; i < inputs.size() && i < leads.size(); ++i)
            for (const DocumentedLead& lead : leads[i]) {
                const std::vector<QuestionToken>& form = lead.form->tokens;
                if (lead.position >= 2 && form[lead.position - 1].text == t[use - 1].text &&
                    form[lead.position - 2].lower == t[use - 2].lower)
                    return i;
            }
        return std::nullopt;
    }
    // An entry of a bracket after a name, as a documented question writes
    // that name's bracket: "C(n, 6)" as "C(10, 3)", "F(n)" as "F(100)".
    if (const std::optional<BracketEntry> asked = bracket_entry(t, use)) {
        std::optional<size_t> found;
        const auto take = [&](const std::string& name) {
            for (size_t i = 0; i < inputs.size(); ++i)
                if (inputs[i].symbol == name) {
                    if (found && *found != i) return false;
                    found = i;
                }
            return true;
        };
        for (const DocumentedForm& form : s.index.documented_forms) {
            if (form.key != s.procedure.key) continue;
            for (const FormInput& fi : form.inputs) {
                if (!fi.value.slot) continue;
                const ValueSlot& slot = *fi.value.slot;
                std::optional<BracketEntry> documented;
                if (slot.kind.type == SlotType::ListElementSlot && slot.position > 0 &&
                    form.tokens[slot.position - 1].kind == TokenKind::Word)
                    documented = BracketEntry{normalize_word(form.tokens[slot.position - 1].lower), slot.kind.index};
                else if (slot.kind.type == SlotType::NumberSlot)
                    documented = bracket_entry(form.tokens, slot.position);
                if (documented && documented->name == asked->name && documented->entry == asked->entry &&
                    !take(fi.name))
                    return std::nullopt;
            }
        }
        if (found) return found;
    }
    if (const std::optional<size_t> own = notation_place(s, use)) return own;
    // Anywhere else the letter stands as its number would: "length n" as
    // "length 5", "k-letter" as "5-letter".
    std::vector<QuestionToken> as_number(t.begin(), t.begin() + static_cast<ptrdiff_t>(use));
    std::vector<QuestionToken> placed{value};
    if (const size_t dash = t[use].text.find('-'); dash != std::string::npos) {
        placed = tokenize_question(value.text + t[use].text.substr(dash));
        read_written_numbers(placed);
        if (placed.empty() || placed.front().kind != TokenKind::Number) return std::nullopt;
    }
    placed.front().gap = t[use].gap;
    placed.front().after_space = t[use].after_space;
    as_number.insert(as_number.end(), placed.begin(), placed.end());
    as_number.insert(as_number.end(), t.begin() + static_cast<ptrdiff_t>(use) + 1, t.end());
    const bool units = takes_units(s);
    const bool joined = number_joints(as_number, use, units).joined();
    std::optional<size_t> found;
    for (size_t i = 0; i < inputs.size() && i < leads.size(); ++i) {
        const bool here = std::any_of(leads[i].begin(), leads[i].end(), [&](const DocumentedLead& lead) {
            if (joined) return joined_as_documented(as_number, use, lead, units);
            // "Is n a perfect square" as "Is 144 a perfect square": between
            // the same words, after the question's first one.
            const std::vector<QuestionToken>& form = lead.form->tokens;
            const bool first_word = use == 1 && lead.position == 1 && as_number.size() > 2 && form.size() > 2 &&
                                    as_number[0].kind == TokenKind::Word && as_number[0].lower == form[0].lower &&
                                    as_number[2].kind == TokenKind::Word && as_number[2].lower == form[2].lower;
            return first_word || same_lead(as_number, use, lead) || same_words_after(as_number, use, lead) ||
                   same_noun_after(as_number, use, lead);
        });
        if (!here) continue;
        if (found) return std::nullopt;
        found = i;
    }
    return found;
}

// Letters that the question defines where the definitions pass left them:
// in brackets ("choose n books from 10 (n = 3)"), after a clause the pass
// does not read ("P(k, 3), where k equals 10", "Letting K be 10:", "With r
// set to 12:"), in a table ("k | 4"), or a name it does not take as a
// letter ("Given k\u2081 = 12:", "I = 10"). The value is the letter's, and
// fills a field only as the definitions pass would place it: where every
// use of the letter stands at the documented place of one input, that
// input takes it ("choose n books from 10 (n = 3)" gives k = 3, not n =
// 3). Elsewhere the value fills nothing and the note names the letter. A
// value given to a name that is no input here and is used nowhere is
// spoken for, as another capability's input is. Returns the definitions
// read, and the uses of those placed: no other note quotes a word of them.
std::vector<std::pair<size_t, size_t>> read_letter_definitions(ValueReaderState& s) {
    const std::span<const QuestionToken> t = s.tokens;
    const std::vector<std::vector<DocumentedLead>> leads = documented_leads(s.index, s.procedure);
    std::vector<std::string> named;
    std::vector<std::pair<size_t, size_t>> set_aside;
    for (size_t p = 0; p < t.size(); ++p) {
        if (t[p].kind != TokenKind::Number || s.used[p]) continue;
        // A unit or mark beside the number: no value (rule E).
        if (p + 1 < t.size() && unit_mark(t[p + 1])) continue;
        const std::optional<size_t> letter = defined_letter_before(t, p);
        if (!letter) continue;
        const std::vector<size_t> uses = letter_uses(t, *letter);
        // "Let n = 52 mod 7. Compute C(n, 5).": the letter stands for an
        // expression, and its first number is no value of it. The
        // definition fills nothing.
        if (const size_t end = defined_expression_end(t, p); end > p + 1) {
            for (size_t k = *letter; k < end; ++k) s.used[k] = true;
            const std::string& name = t[*letter].text;
            if (std::find(named.begin(), named.end(), name) == named.end()) {
                named.push_back(name);
                s.doubt(fmt::format(fmt::runtime(kUnreadLetter), name));
            }
            continue;
        }
        if (uses.empty()) {
            if (input_named(s.procedure, t[*letter]) == nullptr && t[p - 1].kind == TokenKind::Symbol &&
                !set_aside_other_case(s, *letter, p)) {
                s.used[p] = true;
                ++s.reading.unread;
            }
            continue;
        }
        // The one input whose place every use is; `none` for no such input.
        constexpr size_t none = static_cast<size_t>(-1);
        size_t place = place_of_use(s, uses.front(), leads, t[p]).value_or(none);
        for (size_t u = 1; u < uses.size() && place != none; ++u)
            if (place_of_use(s, uses[u], leads, t[p]).value_or(none) != place) place = none;
        for (size_t k = *letter; k <= p; ++k) s.used[k] = true;
        set_aside.emplace_back(*letter, p);
        if (place != none) {
            const InputSpec& in = s.procedure.inputs[place];
            if (is_number_type(in.type) && s.dimensionless_kind(in.kind) && !s.filled.contains(in.symbol)) {
                s.filled.insert_or_assign(in.symbol, stated_number(t[p].value, t[p].text, in.type == "integer"));
                s.place(p, in.symbol);
                // The uses are the value's place, read.
                for (const size_t u : uses) {
                    s.used[u] = true;
                    set_aside.emplace_back(u, u);
                }
                continue;
            }
        }
        const std::string& name = t[*letter].text;
        if (std::find(named.begin(), named.end(), name) != named.end()) continue;
        named.push_back(name);
        // A letter the question uses only as a variable of its formula
        // ("Suppose s = 5, is p equivalent to ~(s | t) & ~p?") has no number
        // to write there: the statement is named as typed, from its lead
        // word.
        if (!uses.empty() && std::all_of(uses.begin(), uses.end(), [&](size_t u) {
                return formula_variable_at(s.procedure, t, u);
            })) {
            const size_t from = *letter > 0 && t[*letter - 1].kind == TokenKind::Word ? *letter - 1 : *letter;
            s.doubt(held_text_note(tokens_as_typed(t, {from, p - from + 1})));
            continue;
        }
        s.doubt(fmt::format(fmt::runtime(kUnreadLetter), name));
    }
    return set_aside;
}

// The number of a label that leads the question where the first pass did
// not take it out, its word being none it knows: "Week 9:", "Cvi\u010den\u00ed 2:",
// "\u554f\u984c 3:". One or two words that are no stop words and none of the
// capability's own words, a whole number, then a colon or a closing bracket
// and a blank. A label's number is no value.
void set_aside_label_number(ValueReaderState& s) {
    const std::span<const QuestionToken> t = s.tokens;
    const auto own = s.index.own_words.find(s.procedure.key);
    size_t k = 0;
    while (k < t.size() && k < 2 && t[k].kind == TokenKind::Word && !t[k].unread && !is_stop_word(t[k].lower)) {
        const std::vector<std::string> forms = text_word_forms(t[k].lower);
        if (own != s.index.own_words.end() &&
            std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return own->second.contains(f); }))
            return;
        ++k;
    }
    if (k == 0 || k + 2 >= t.size() || t[k].kind != TokenKind::Number || s.used[k]) return;
    if (!std::all_of(t[k].text.begin(), t[k].text.end(), [](char c) { return c >= '0' && c <= '9'; })) return;
    if (!(symbol_is(t[k + 1], ":") || symbol_is(t[k + 1], ")")) || t[k + 1].after_space || !t[k + 2].after_space)
        return;
    s.used[k] = true;
}

// A number outside the question's own text fills no field (rule D): a note
// in braces anywhere ("{n = 3} In how many ...", "... n = 3233 {c 42}.") and
// a note in brackets before a capitalised question. Their numbers are set
// aside, and the question is withheld naming them.
bool symbol_in_list(const QuestionToken& t, std::initializer_list<std::string_view> marks) {
    return t.kind == TokenKind::Symbol && std::find(marks.begin(), marks.end(), t.text) != marks.end();
}

void set_aside_outside_numbers(ValueReaderState& s) {
    const std::span<const QuestionToken> t = s.tokens;
    const size_t n = t.size();
    const auto set_aside = [&](size_t from, size_t to) {
        bool any = false;
        for (size_t k = from; k < to && k < n; ++k) {
            if (s.used[k] || !(t[k].kind == TokenKind::Number || t[k].kind == TokenKind::Group || is_unread_number(t[k])))
                continue;
            s.used[k] = true;
            any = true;
        }
        if (!any) return;
        ++s.reading.unread;
        s.doubt(fmt::format("'{}' is no part of the question, and no number in it fills a field",
                            cut_for_message(tokens_as_typed(t, {from, to - from}))));
    };
    const auto matching = [&](size_t open, std::string_view o, std::string_view c) -> size_t {
        size_t depth = 0;
        for (size_t k = open; k < n; ++k) {
            if (symbol_is(t[k], o)) ++depth;
            if (symbol_is(t[k], c) && --depth == 0) return k;
        }
        return n;
    };
    for (size_t i = 0; i < n; ++i) {
        if (!symbol_is(t[i], "{")) continue;
        const size_t close = matching(i, "{", "}");
        if (close == n) break;
        set_aside(i, close + 1);
        i = close;
    }
    if (n > 2 && (symbol_is(t[0], "(") || symbol_is(t[0], "["))) {
        const size_t close = matching(0, t[0].text, t[0].text == "(" ? ")" : "]");
        if (close + 1 < n && t[close + 1].kind == TokenKind::Word && !t[close + 1].unread && !t[close + 1].text.empty() &&
            t[close + 1].text[0] >= 'A' && t[close + 1].text[0] <= 'Z')
            set_aside(0, close + 1);
    }
}

// The words that run into the question's first word with a number and no
// mark of a sentence, a definition or a line between ("Best, D 42 Find
// ...", "Please, 3 Find ...", "Set 11 \u2014 Find ..."): [0, end), or 0 when
// none leads the question so.
size_t number_lead_in_end(std::span<const QuestionToken> t) {
    static constexpr std::string_view kLeads[] = {
        "find",    "compute", "what",  "how",      "is",      "decode",  "determine", "calculate", "give",
        "evaluate", "solve",  "count", "convert",  "encrypt", "decrypt", "use",       "list",      "test",
        "check",   "make",    "minimise", "minimize", "express", "write", "are",      "does",      "do",
        "in",      "which",   "decide", "verify",  "get",     "tell",    "show",      "simplify",  "factor",
        "factorize", "factorise", "reduce", "expand", "apply", "generate", "sort",  "order"};
    bool number_seen = false;
    for (size_t q = 0; q < t.size(); ++q) {
        const QuestionToken& w = t[q];
        if (symbol_in_list(w, {".", "?", "!", ":", "=", ";", "|", "\u2261"})) return 0;
        if (q > 0 && w.gap.find_first_of("\n\r") != std::string::npos) return 0;
        if (w.kind == TokenKind::Number || is_unread_number(w)) number_seen = true;
        // A capital then small letters, as a sentence starts ("Find"); a word
        // all in capitals tells no sentence's start.
        if (q == 0 || !number_seen || w.kind != TokenKind::Word || w.unread || w.text.size() < 2 || w.text[0] < 'A' ||
            w.text[0] > 'Z' || w.text[1] < 'a' || w.text[1] > 'z' ||
            std::find(std::begin(kLeads), std::end(kLeads), w.lower) == std::end(kLeads))
            continue;
        return q;
    }
    return 0;
}

// A value placed from the words that lead into the question fills nothing
// (rule D): the field is emptied, and the words named.
void drop_lead_in_values(ValueReaderState& s) {
    const size_t end = number_lead_in_end(s.tokens);
    if (end == 0 || s.field_of.empty()) return;
    bool dropped = false;
    for (size_t p = 0; p < end && p < s.field_of.size(); ++p) {
        if (s.field_of[p].empty()) continue;
        s.filled.erase(s.field_of[p]);
        s.field_of[p].clear();
        dropped = true;
    }
    if (!dropped) return;
    ++s.reading.unread;
    s.doubt(fmt::format("'{}' is no part of the question, and no number in it fills a field",
                        cut_for_message(tokens_as_typed(s.tokens, {0, end}))));
}

// Numbers written as one run with commas ("5, 7", "2, 3 and 5") are the
// entries of one list: where the steps placed some of them alone and left
// another unread, the placed ones are no value either. In "don't-cares 5,
// 7 of m\u00b2 variables" the 7 is no number of variables.
void keep_runs_whole(ValueReaderState& s) {
    const std::span<const QuestionToken> t = s.tokens;
    const size_t n = t.size();
    s.field_of.resize(n);
    const auto entry = [&](size_t i) { return i < n && t[i].kind == TokenKind::Number; };
    const auto word = [&](size_t i, std::string_view w) {
        return i < n && t[i].kind == TokenKind::Word && t[i].lower == w;
    };
    for (size_t p = 0; p < n; ++p) {
        if (!entry(p)) continue;
        std::vector<size_t> run{p};
        bool comma = false;
        for (size_t q = p;;) {
            size_t next = q + 1;
            if (next < n && symbol_is(t[next], ",")) {
                comma = true;
                ++next;
            }
            if (word(next, "and") || word(next, "or")) ++next;
            if (next == q + 1 || !entry(next)) break;
            run.push_back(next);
            q = next;
        }
        p = run.back();
        if (run.size() < 2 || !comma) continue;
        const auto free = [&](size_t i) { return !s.used[i] && s.field_of[i].empty() && !is_exponent(t, i); };
        if (std::none_of(run.begin(), run.end(), free)) continue;
        for (const size_t i : run) {
            const std::string symbol = s.field_of[i];
            if (symbol.empty()) continue;
            s.filled.erase(symbol);
            std::erase(s.by_order, symbol);
            for (std::string& f : s.field_of)
                if (f == symbol) f.clear();
        }
    }
}

// Whether the number at p, joined as `j`, is a power of two numbers and no
// more ("2^5", "2**5"), which the accounting names with its value.
bool bare_power(std::span<const QuestionToken> t, size_t p, const NumberJoints& j, bool units) {
    const bool base = j.right.op == "^" && j.right.term == TermKind::Number && j.left.term == TermKind::None;
    const bool exponent = j.left.op == "^" && j.left.term == TermKind::Number && j.right.term == TermKind::None &&
                          j.right.op.empty();
    const size_t other = base ? j.right.far : j.left.far;
    if (!(base || exponent) || t[other].kind != TokenKind::Number) return false;
    const NumberJoints o = number_joints(t, other, units);
    return base ? o.right.term == TermKind::None && o.right.op.empty() : o.left.term == TermKind::None;
}

// Numbers that are parts of a written expression (see number_joints) fill
// no field. A number joined as a documented slot of its input is that
// slot's value: the documented notation ("(2x + 4)^5", "3^200 mod 13",
// "x^2 - 61y^2 = 1"). Any other is taken out of its field, and what no
// field holds is named once with the terms it is joined to: "'m+1' is not
// read: write the number it stands for". A number that no field holds and
// that stands as a documented number does (the exponent of "x^2" in
// Pell's equation) is notation, left as it is. Returns the spans named.
std::vector<std::pair<size_t, size_t>> leave_out_parts_of_expressions(ValueReaderState& s) {
    const std::span<const QuestionToken> t = s.tokens;
    const size_t n = t.size();
    s.field_of.resize(n);
    const std::vector<std::vector<DocumentedLead>> leads = documented_leads(s.index, s.procedure);
    const bool units = takes_units(s);
    // A coefficient stands in its variable's place whatever side of the
    // equation holds it: 124 in "x^2 = 124y^2 + 1" where "x^2 - 61y^2 = 1"
    // writes d (same_lead tells the signs apart).
    const auto slot_of = [&](size_t p, const std::string& symbol, const NumberJoints& j) {
        const bool coefficient = j.right.op.empty() && j.right.term == TermKind::Letter;
        for (size_t i = 0; i < s.procedure.inputs.size() && i < leads.size(); ++i)
            if (s.procedure.inputs[i].symbol == symbol &&
                std::any_of(leads[i].begin(), leads[i].end(), [&](const DocumentedLead& lead) {
                    if (joined_as_documented(t, p, lead, units)) return true;
                    return coefficient && number_joints(lead.form->tokens, lead.position, units).right == j.right &&
                           same_lead(t, p, lead);
                }))
                return true;
        return false;
    };
    // Any number of a documented question, slot or notation, joined alike.
    const auto documented = [&](size_t p) {
        for (const DocumentedForm& form : s.index.documented_forms) {
            if (form.key != s.procedure.key) continue;
            for (size_t k = 0; k < form.tokens.size(); ++k)
                if (form.tokens[k].kind == TokenKind::Number &&
                    joined_as_documented(t, p, DocumentedLead{&form, k}, units))
                    return true;
        }
        return false;
    };
    std::vector<std::string> withdrawn;
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t p = 0; p < n; ++p) {
        if (t[p].kind != TokenKind::Number) continue;
        const NumberJoints j = number_joints(t, p, units);
        if (!j.joined() || bare_power(t, p, j, units)) continue;
        const std::string symbol = s.field_of[p];
        if (!symbol.empty()) {
            if (slot_of(p, symbol, j)) continue;
            if (std::find(withdrawn.begin(), withdrawn.end(), symbol) == withdrawn.end()) withdrawn.push_back(symbol);
            // What the steps said of the placement goes with it.
            std::erase(s.reading.doubts, fmt::format("the words before {} describe a result, not {}", t[p].text, symbol));
        } else if (s.used[p] || documented(p)) {
            continue;
        }
        s.used[p] = true;
        size_t from = p, to = p;
        if (j.left.term != TermKind::None) from = std::min(from, j.left.far);
        if (j.right.term != TermKind::None || !j.right.op.empty()) to = std::max(to, j.right.far);
        if (!spans.empty() && from <= spans.back().second + 1)
            spans.back() = {std::min(spans.back().first, from), std::max(spans.back().second, to)};
        else
            spans.emplace_back(from, to);
    }
    for (const std::string& symbol : withdrawn) {
        s.filled.erase(symbol);
        std::erase(s.by_order, symbol);
        for (size_t p = 0; p < n; ++p)
            if (s.field_of[p] == symbol) {
                s.field_of[p].clear();
                s.used[p] = true;
            }
    }
    // A side of an equation ("x^2 = 124y^2 + 1") is no number to write:
    // its numbers are left out unnamed, as no value.
    std::erase_if(spans, [&](const std::pair<size_t, size_t>& span) { return equation_side(t, span.first, span.second); });
    for (const auto& [from, to] : spans) {
        for (size_t k = from; k <= to; ++k) s.used[k] = true;
        s.doubt(fmt::format(fmt::runtime(kUnreadExpression), cut_for_message(tokens_as_typed(t, {from, to - from + 1}))));
    }
    return spans;
}

// The words and marks of an expression or a definition that a note names
// are named there: no other doubt quotes one of them alone ("could not
// tell what 'm' means", "the question asks about '+'", "the question
// mentions 'equal' of the optional input total").
void drop_doubts_inside(ValueReaderState& s, std::span<const std::pair<size_t, size_t>> spans) {
    if (spans.empty()) return;
    std::vector<std::string> inside;
    for (const auto& [from, to] : spans)
        for (size_t k = from; k <= to && k < s.tokens.size(); ++k)
            if (s.tokens[k].kind != TokenKind::Number) {
                inside.push_back(s.tokens[k].text);
                inside.push_back(s.tokens[k].lower);
                inside.push_back(normalize_word(without_apostrophes(s.tokens[k].lower)));
            }
    std::erase_if(s.reading.doubts, [&](const std::string& d) {
        if (d.starts_with("'") || d.starts_with("the letter '")) return false;
        const size_t open = d.find('\'');
        const size_t close = open == std::string::npos ? open : d.find('\'', open + 1);
        if (close == std::string::npos) return false;
        const std::string quoted = d.substr(open + 1, close - open - 1);
        return std::find(inside.begin(), inside.end(), quoted) != inside.end();
    });
}

}  // namespace

Reading read_values(const ReadingIndex& index, const Procedure& procedure, std::span<const QuestionToken> tokens) {
    Reading reading;
    reading.key = procedure.key;
    ValueReaderState s{index, procedure, tokens, reading, std::vector<bool>(tokens.size(), false), {},
                       std::vector<std::string>(tokens.size()), {}};
    set_aside_outside_numbers(s);
    std::vector<std::pair<size_t, size_t>> named = read_letter_definitions(s);
    set_aside_label_number(s);
    set_aside_range_phrases(s);
    read_named_values(s);
    read_list_values(s);
    read_number_values(s);
    read_worded_values(s);
    read_choice_values(s);
    drop_lead_in_values(s);
    for (const std::pair<size_t, size_t>& span : leave_out_parts_of_expressions(s)) named.push_back(span);
    keep_runs_whole(s);
    account_for_values(s);
    assemble_inputs(s);
    check_target(s);
    check_other_capabilities(s);
    check_same_inputs(s);
    check_asked_phrase(s);
    drop_doubts_inside(s, named);
    return reading;
}

}  // namespace ze
