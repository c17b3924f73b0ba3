#include "ask/value_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "ask/context.h"
#include "ask/search.h"
#include "ask/value_roles.h"
#include "ask/value_steps.h"
#include "ask/values.h"
#include "ask/words.h"
#include "base/numtext.h"
#include "base/utf8.h"
#include "base/written_whole.h"

namespace ze {
namespace {

bool is_number_type(const std::string& type) { return type.empty() || type == "number" || type == "integer"; }

bool written_as(const QuestionToken& t, std::string_view text) { return t.text == text; }

// A number of a run in the shortest decimal form that reads back to it:
// 3 -> 3, 2.5 -> 2.5, 1e16 -> 1e+16; not finite -> null.
json::Value run_number(const QuestionToken& token) {
    const double x = token.value;
    if (!std::isfinite(x)) return json::Value::null();
    // "3.00000000000000000001" reads as the double 3; it keeps its written
    // digits, so the field refuses it as the form does.
    if (!written_number_is_whole(token.text)) {
        const json::Result written = json::parse(token.text);
        if (written.ok() && written.value.is_number()) return written.value;
    }
    std::string text = float_repr(x);
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return json::Value::number_text(std::move(text));
}

// The nesting depth along first elements: [] and [1, 2] are 1, [[1, 2]] 2.
size_t list_depth(const json::Value& v) {
    size_t depth = 0;
    const json::Value* at = &v;
    while (at->is_array()) {
        ++depth;
        if (at->size() == 0) break;
        at = &at->as_array()[0];
    }
    return depth;
}

size_t input_depth(const InputSpec& in) { return in.type == "vector" ? 1 : 2; }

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
std::optional<std::string> entry_not_read(std::span<const QuestionToken> t, size_t last) {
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
    return std::nullopt;
}

// The same before the first number of a run at `first`: "four, 4, 4, 5".
std::optional<std::string> entry_not_read_before(std::span<const QuestionToken> t, size_t first) {
    if (first < 2 || t[first - 1].kind != TokenKind::Symbol || t[first - 1].text != ",") return std::nullopt;
    const QuestionToken& x = t[first - 2];
    if (x.kind != TokenKind::Word) return std::nullopt;
    if (number_word_value(x.lower)) return x.text;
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
void read_named_values(ValueReaderState& s) {
    const std::span<const QuestionToken> t = s.tokens;
    if (t.size() <= 2) return;
    for (size_t i = 0; i + 2 < t.size(); ++i) {
        if (t[i].kind != TokenKind::Word || !(written_as(t[i + 1], "=") || written_as(t[i + 1], ":"))) continue;
        // "in 8 bits: -84": a word after a number is that number's noun,
        // no name of what follows the colon.
        if (written_as(t[i + 1], ":") && i > 0 && t[i - 1].kind == TokenKind::Number) continue;
        const InputSpec* x = nullptr;
        for (const InputSpec& in : s.procedure.inputs)
            if (lower_text(in.symbol) == t[i].lower) {
                x = &in;
                break;
            }
        const size_t v = i + 2;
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
                if (v + 1 < t.size() && written_as(t[v + 1], "%")) {
                    s.used[v + 1] = true;
                    value = InputValue::floating(t[v].value / 100.0);
                } else {
                    value = stated_number(t[v].value, t[v].text, x->type == "integer");  // "p = 61" fills p with 61
                }
            } else {
                s.doubt(fmt::format("{} is a pure number, but a unit is written after it", input_name(*x)));
            }
        } else if (t[v].kind == TokenKind::Group && !is_number_type(x->type)) {
            if (std::optional<json::Value> list = parse_bracket_value(t[v].text); list && list->is_array())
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

    std::vector<ListValue> lists;
    for (size_t p = 0; p < n; ++p) {
        if (s.used[p]) continue;
        if (t[p].kind == TokenKind::Group) {
            if (t[p].text.starts_with("(") && paren_groups >= 2)
                s.doubt("points written as pairs are read only by a documented form");
            if (std::optional<json::Value> list = parse_bracket_value(t[p].text); list && list->is_array())
                lists.push_back({p, std::move(*list), {p}});
            else
                s.doubt("a list that is not a list of numbers");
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
            std::optional<std::string> entry = entry_not_read(t, run.back());
            if (!entry) entry = entry_not_read_before(t, run.front());
            if (entry) {
                for (const size_t r : run) s.used[r] = true;
                s.doubt(fmt::format("could not tell what '{}' is for", *entry));
                p = run.back();
                continue;
            }
        }
        // The two numbers of "the gcd of 462 and 1071", the only numbers of
        // the question, are a list where no number input could take them.
        const bool pair = run.size() == 2 && number_count == 2 && !has_number_input && t[run[0] + 1].lower == "and";
        if (run.size() < 3 && !pair) continue;
        json::Value array = json::Value::array();
        for (const size_t r : run) {
            array.push_back(run_number(t[r]));
            s.used[r] = true;
        }
        lists.push_back({p, std::move(array), run});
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

bool unit_dimensionless(const FreeNumber& f) { return !f.unit || is_dimensionless(f.unit->unit.dims); }

std::u32string chars_of(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) out += next_utf8_char(text, i);
    return out;
}

// The same word, or another form of it: one of at least five characters
// beginning the other ("arrange", "arranged"), or two of at least six
// characters at most two edits apart ("choose", "chosen").
bool loosely_same(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const std::u32string x = chars_of(a), y = chars_of(b);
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
        } else if (!unit_dimensionless(f)) {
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
        std::string text;
        size_t entries = 0;
        while (at < n) {
            // One entry: the tokens glued to each other.
            size_t end = at + 1;
            while (end < n && !t[end].after_space && !written_as(t[end], ",") && !written_as(t[end], ".") &&
                   !written_as(t[end], "?") && !written_as(t[end], "!") && !written_as(t[end], ";"))
                ++end;
            std::string entry;
            for (size_t k = at; k < end; ++k) entry += t[k].text;
            if (entry.find('-') == std::string::npos && entry.find('>') == std::string::npos) break;
            text += (entries++ == 0 ? "" : t[at].gap) + entry;
            at = end;
            if (at < n && written_as(t[at], ",")) {
                text += ",";
                ++at;
            }
            if (at < n && t[at].kind == TokenKind::Word && t[at].lower == "and") {
                text += " and";
                ++at;
            }
        }
        while (!text.empty() && (text.back() == ',' || text.ends_with(" and")))
            text.resize(text.back() == ',' ? text.size() - 1 : text.size() - 4);
        if (entries > 0) return cut_for_message(text);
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
        const std::optional<json::Value> list = parse_bracket_value(t.text);
        if (list && list->is_array() && list->size() == empty) return cut_for_message(t.text);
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

Reading read_values(const ReadingIndex& index, const Procedure& procedure, std::span<const QuestionToken> tokens) {
    Reading reading;
    reading.key = procedure.key;
    ValueReaderState s{index, procedure, tokens, reading, std::vector<bool>(tokens.size(), false), {},
                       std::vector<std::string>(tokens.size()), {}};
    read_named_values(s);
    read_list_values(s);
    read_number_values(s);
    read_worded_values(s);
    read_choice_values(s);
    account_for_values(s);
    assemble_inputs(s);
    check_target(s);
    check_other_capabilities(s);
    check_same_inputs(s);
    check_asked_phrase(s);
    return reading;
}

}  // namespace ze
