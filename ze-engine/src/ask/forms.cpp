#include "ask/forms.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <variant>

#include <fmt/format.h>

#include "ask/formula_text.h"
#include "ask/index.h"
#include "ask/slot_readers.h"
#include "ask/value_roles.h"
#include "ask/values.h"
#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"
#include "solver/edge_list.h"

namespace ze {
namespace {

// ---------------------------------------------------------------------------
// Working data of one entry

struct SlotCandidate {
    std::string name;
    size_t position = 0;
    std::optional<size_t> element;  // a list element, or the whole token
    SlotKind kind;
};

// Input name -> slot, in the order the slots were found.
using CandidateMap = std::vector<std::pair<std::string, ValueSlot>>;
using NameSet = std::vector<std::string>;

void add_name(NameSet& set, const std::string& name) {
    if (std::find(set.begin(), set.end(), name) == set.end()) set.push_back(name);
}
bool has_name(const NameSet& set, std::string_view name) {
    return std::find(set.begin(), set.end(), name) != set.end();
}

std::vector<QuestionToken> trimmed_tokens(std::string_view text) {
    std::vector<QuestionToken> tokens = tokenize_question(text);
    const auto [start, end] = trim_question(tokens);
    return std::vector<QuestionToken>(tokens.begin() + static_cast<ptrdiff_t>(start),
                                      tokens.begin() + static_cast<ptrdiff_t>(end));
}

// A documented number written as a 64-bit integer: "97", "-3",
// "18446744073709551615"; "5.0" and "1e3" are not.
bool is_integer_number(const json::Value& v) {
    if (!v.is_number() || !v.is_integer_text()) return false;
    if (v.as_int64()) return true;
    const std::string& t = v.number_text();
    if (t.empty() || t[0] == '-') return false;
    // Unsigned: at most 20 digits and no more than 2^64 - 1.
    static constexpr std::string_view max_u64 = "18446744073709551615";
    return t.size() < max_u64.size() || (t.size() == max_u64.size() && t <= max_u64);
}

// A slot kind with one field set; the other fields keep their defaults.
SlotKind slot_of(SlotType type) {
    SlotKind k;
    k.type = type;
    return k;
}
SlotKind number_slot(SlotType type, bool integer, size_t index = 0) {
    SlotKind k = slot_of(type);
    k.integer = integer;
    k.index = index;
    return k;
}
SlotKind unit_slot(SlotType type, std::string unit, bool negate = false) {
    SlotKind k = slot_of(type);
    k.unit = std::move(unit);
    k.negate = negate;
    return k;
}

bool close(double a, double b) { return numbers_within(a, b, kCloseTolerance); }

// The whole-token candidate of one input at a Number token, if any.
std::optional<SlotKind> number_candidate(std::span<const QuestionToken> tokens, size_t p, const json::Value& v) {
    const double t = tokens[p].value;
    if (const std::optional<double> x = finite_json_number(v)) {
        if (close(t, *x)) return number_slot(SlotType::NumberSlot, is_integer_number(v));
        // The term after a minus sign: b = -4 in "(x - 4)^3".
        if (p > 0 && (tokens[p - 1].text == "-" || tokens[p - 1].text == "\u2212") &&
            tokens[p - 1].kind == TokenKind::Symbol && t > 0 && close(-t, *x)) {
            SlotKind k = number_slot(SlotType::NumberSlot, is_integer_number(v));
            k.negate = true;
            return k;
        }
        if (p + 1 < tokens.size() && tokens[p + 1].text == "%" && close(t / 100, *x))
            return slot_of(SlotType::PercentSlot);
        if (const std::optional<UnitReading> u = read_unit_after(tokens, p))
            if (close(t * u->unit.scale + u->unit.offset, *x))
                return unit_slot(SlotType::MeasuredSlot, u->text);
        return std::nullopt;
    }
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.as_string();
    const std::vector<QuestionToken> own = tokenize_question(s);
    if (own.empty() || own[0].kind != TokenKind::Number || !close(own[0].value, t)) return std::nullopt;
    const std::string_view trimmed = trim_reader_space(s);
    const size_t n = own[0].text.size();
    if (n > trimmed.size()) return std::nullopt;
    if (n < trimmed.size() && (static_cast<unsigned char>(trimmed[n]) & 0xC0) == 0x80) return std::nullopt;
    const std::string_view rest = trim_reader_space(trimmed.substr(n));
    // A text that is the number as written ("1011" for the digits of a base
    // conversion) is read as the question's number, written as it stands.
    if (rest.empty())
        return own.size() == 1 && own[0].text == tokens[p].text ? std::optional(unit_slot(SlotType::QuantityTextSlot, ""))
                                                                : std::nullopt;
    const std::optional<UnitReading> u = read_unit_after(tokens, p);
    if (!u || u->text != rest) return std::nullopt;
    return unit_slot(SlotType::QuantityTextSlot, std::string(rest));
}

std::optional<SlotKind> group_candidate(const QuestionToken& token, const json::Value& v) {
    if (v.is_array()) {
        const std::optional<json::Value> p = group_numbers(token);
        if (p && values_close(*p, v)) return slot_of(SlotType::ListSlot);
        return std::nullopt;
    }
    if (!v.is_string()) return std::nullopt;
    const std::optional<json::Value> p = group_numbers(token);
    if (!p) return std::nullopt;
    const std::string s(trim_reader_space(v.as_string()));
    const bool bracketed = !s.empty() && s[0] == '[';
    const std::optional<json::Value> q = list_numbers(s);
    if (!q || !values_close(*p, *q)) return std::nullopt;
    SlotKind kind = slot_of(SlotType::BracketTextSlot);
    kind.bracketed = bracketed;
    return kind;
}

// A relation's input, {"si": s}, against the Number at p: the value read in
// SI units, or its negation, must be close to s.
std::optional<SlotKind> relation_candidate(const Model& model, const Relation& r, std::span<const QuestionToken> tokens,
                                           size_t p, const std::string& name, const json::Value& v) {
    const auto symbol = std::find_if(r.symbols.begin(), r.symbols.end(),
                                     [&](const RelationSymbol& s) { return s.name == name; });
    if (symbol == r.symbols.end()) return std::nullopt;
    const auto kind = model.kinds.find(symbol->kind);
    if (kind == model.kinds.end()) return std::nullopt;
    const json::Value* si = v.find("si");
    const std::optional<double> s = si != nullptr ? finite_json_number(*si) : std::nullopt;
    if (!s) return std::nullopt;
    const double t = tokens[p].value;
    double q = 0.0;
    std::string unit;
    const std::optional<UnitReading> u = read_unit_after(tokens, p);
    if (u && same_dimensions(u->unit.dims, kind->second.dim)) {
        q = t * u->unit.scale + (kind->second.difference ? 0.0 : u->unit.offset);
        unit = u->text;
    } else if (is_dimensionless(kind->second.dim)) {
        q = t;
    } else {
        return std::nullopt;
    }
    if (close(q, *s)) return unit_slot(SlotType::QuantityTextSlot, unit, false);
    if (close(-q, *s)) return unit_slot(SlotType::QuantityTextSlot, unit, true);
    return std::nullopt;
}

// The candidate of a bound input at a Number whose words write the bound the
// other way: "less than 100" with x = 99 documented for the primes p <= x.
// A number that bounds the input from the other side is no candidate.
std::optional<std::optional<SlotKind>> bound_candidate(const Procedure* procedure, std::span<const QuestionToken> tokens,
                                                       size_t p, const std::string& name, const json::Value& v) {
    if (procedure == nullptr) return std::nullopt;
    const auto input = std::find_if(procedure->inputs.begin(), procedure->inputs.end(),
                                    [&](const InputSpec& in) { return in.symbol == name; });
    if (input == procedure->inputs.end()) return std::nullopt;
    const std::optional<int> shift = bound_shift(bound_sense(*procedure, *input), written_bound(tokens, p).bound);
    if (!shift) return std::optional<SlotKind>();
    if (*shift == 0) return std::nullopt;
    const std::optional<double> x = finite_json_number(v);
    if (!x || !is_integer_number(v) || !close(tokens[p].value + *shift, *x)) return std::optional<SlotKind>();
    SlotKind k = number_slot(SlotType::NumberSlot, true);
    k.shift = *shift;
    if (input->min) k.min = input->min->value;
    if (input->max) k.max = input->max->value;
    return std::optional<SlotKind>(std::move(k));
}

std::vector<SlotCandidate> slot_candidates(const Model& model, const Relation* relation,
                                           std::span<const QuestionToken> tokens, const json::Object& inputs,
                                           const Procedure* procedure) {
    std::vector<SlotCandidate> out;
    for (size_t p = 0; p < tokens.size(); ++p) {
        const QuestionToken& token = tokens[p];
        if (token.kind != TokenKind::Number && token.kind != TokenKind::Group) continue;
        if (relation != nullptr && token.kind != TokenKind::Number) continue;
        for (const auto& [name, v] : inputs) {
            std::optional<SlotKind> kind;
            if (relation != nullptr)
                kind = relation_candidate(model, *relation, tokens, p, name, v);
            else if (token.kind != TokenKind::Number)
                kind = group_candidate(token, v);
            else if (std::optional<std::optional<SlotKind>> bound = bound_candidate(procedure, tokens, p, name, v))
                kind = std::move(*bound);
            else
                kind = number_candidate(tokens, p, v);
            if (kind) {
                out.push_back({name, p, std::nullopt, std::move(*kind)});
                continue;
            }
            if (relation != nullptr || token.kind != TokenKind::Group) continue;
            const std::optional<double> x = finite_json_number(v);
            if (!x) continue;
            const std::optional<json::Value> list = group_numbers(token);
            if (!list) continue;
            for (size_t k = 0; k < list->size(); ++k) {
                const std::optional<double> e = finite_json_number(list->as_array()[k]);
                if (e && close(*e, *x))
                    out.push_back({name, p, k,
                                   number_slot(SlotType::ListElementSlot, is_integer_number(v), k)});
            }
        }
    }
    return out;
}

// Candidates that nothing else claims: one per token (or list element), one
// per input, and a token that the question does not repeat.
CandidateMap unique_candidates(const std::vector<SlotCandidate>& candidates, std::span<const QuestionToken> tokens) {
    CandidateMap map;
    for (const SlotCandidate& c : candidates) {
        const auto same_place = std::count_if(candidates.begin(), candidates.end(), [&](const SlotCandidate& d) {
            return d.position == c.position && (!d.element || !c.element || d.element == c.element);
        });
        const auto same_name = std::count_if(candidates.begin(), candidates.end(),
                                             [&](const SlotCandidate& d) { return d.name == c.name; });
        if (same_place != 1 || same_name != 1) continue;
        const QuestionToken& own = tokens[c.position];
        bool repeated = false;
        for (size_t k = 0; k < tokens.size() && !repeated; ++k) {
            if (k == c.position || tokens[k].kind == TokenKind::Symbol) continue;
            repeated = tokens[k].kind == own.kind && tokens[k].lower == own.lower;
        }
        if (!repeated) map.emplace_back(c.name, ValueSlot{c.kind, c.position, 1, {}});
    }
    return map;
}

// A number of the question that holds the value of one input, and no other,
// is that input's slot whether or not a check varies it ("What is 3^200 mod
// 13?" with checks on 3 and 13 only still reads 3^201); a check that changes
// the token and states another value shows the likeness is chance.
void drop_refuted_slots(CandidateMap& map, const NameSet& refuted) {
    std::erase_if(map, [&](const auto& entry) { return has_name(refuted, entry.first); });
}

std::vector<size_t> differing_positions(std::span<const QuestionToken> a, std::span<const QuestionToken> b,
                                        size_t from, size_t to) {
    std::vector<size_t> out;
    for (size_t p = from; p < to; ++p)
        if (a[p].text != b[p].text) out.push_back(p);
    return out;
}

// A documented check worded as the documented question but for the one
// token at `position`: its tokens and the inputs it states.
struct OneTokenCheck {
    size_t position = 0;
    std::vector<QuestionToken> tokens;
    const json::Value* inputs = nullptr;
};

// The first 32 checks, those that change exactly one token of `tokens`.
std::vector<OneTokenCheck> checks_changing_one_token(const json::Value* checks,
                                                     std::span<const QuestionToken> tokens) {
    std::vector<OneTokenCheck> out;
    if (checks == nullptr || !checks->is_array()) return out;
    const json::Array& list = checks->as_array();
    for (size_t i = 0; i < list.size() && i < 32; ++i) {
        const json::Value* check_q = list[i].find("q");
        const json::Value* check_inputs = list[i].find("inputs");
        if (check_q == nullptr || !check_q->is_string() || check_inputs == nullptr || !check_inputs->is_object())
            continue;
        std::vector<QuestionToken> check_tokens = trimmed_tokens(check_q->as_string());
        if (check_tokens.size() != tokens.size()) continue;
        const std::vector<size_t> d = differing_positions(tokens, check_tokens, 0, tokens.size());
        if (d.size() != 1) continue;
        out.push_back({d[0], std::move(check_tokens), check_inputs});
    }
    return out;
}

CandidateMap slots_at_position(const CandidateMap& map, size_t p) {
    CandidateMap out;
    for (const auto& entry : map)
        if (entry.second.position == p) out.push_back(entry);
    return out;
}

// The slots of the group at p whose entries a check changes: "C(52, 6)"
// against "C(52, 5)" changes only the second entry's slot. All of them
// when the two are no lists of one length.
CandidateMap changed_entry_slots(const CandidateMap& at, const QuestionToken& form_token,
                                 const QuestionToken& check_token) {
    if (form_token.kind != TokenKind::Group || check_token.kind != TokenKind::Group) return at;
    const std::optional<json::Value> f = group_numbers(form_token);
    const std::optional<json::Value> c = group_numbers(check_token);
    if (!f || !c || f->size() != c->size()) return at;
    CandidateMap out;
    for (const auto& entry : at) {
        const SlotKind& k = entry.second.kind;
        if (k.type != SlotType::ListElementSlot) return at;
        if (k.index < f->size() && !values_close(f->as_array()[k.index], c->as_array()[k.index])) out.push_back(entry);
    }
    return out;
}

NameSet changed_inputs(const json::Object& form_inputs, const json::Value& check_inputs, bool si) {
    NameSet out;
    for (const auto& [name, v] : form_inputs) {
        const json::Value* w = check_inputs.find(name);
        if (w == nullptr || !values_agree(v, *w, si)) add_name(out, name);
    }
    for (const auto& [name, w] : check_inputs.as_object()) {
        const bool in_form = std::any_of(form_inputs.begin(), form_inputs.end(),
                                         [&](const json::Member& m) { return m.first == name; });
        if (!in_form) add_name(out, name);
    }
    return out;
}

// What a relation's slot read from a check question means in SI units.
std::optional<json::Value> relation_read_back(const Model& model, const Relation& r, const std::string& name,
                                              const InputValue& read) {
    const auto symbol = std::find_if(r.symbols.begin(), r.symbols.end(),
                                     [&](const RelationSymbol& s) { return s.name == name; });
    if (symbol == r.symbols.end()) return std::nullopt;
    const auto kind = model.kinds.find(symbol->kind);
    if (kind == model.kinds.end() || read.kind() != InputValue::Kind::Text) return std::nullopt;
    const std::vector<QuestionToken> own = tokenize_question(read.as_text());
    if (own.empty() || own[0].kind != TokenKind::Number) return std::nullopt;
    double value = own[0].value;
    if (const std::optional<UnitReading> u = read_unit_after(own, 0))
        value = value * u->unit.scale + (kind->second.difference ? 0.0 : u->unit.offset);
    json::Value si = json::Value::object();
    si.set("si", json::Value::from_double(value));
    return si;
}

bool slots_read_back(const Model& model, const Relation* relation, const CandidateMap& at_position,
                     const NameSet& changed, std::span<const QuestionToken> form_tokens, const std::string& key,
                     const std::vector<QuestionToken>& check_tokens, const json::Value& check_inputs) {
    for (const auto& [name, slot] : at_position) {
        if (!has_name(changed, name)) return false;
        DocumentedForm one;
        one.tokens.assign(form_tokens.begin(), form_tokens.end());
        one.unit_mask.assign(form_tokens.size(), 0);
        one.outcome = "SOLVED";
        one.key = key;
        one.inputs.push_back(FormInput{name, FormValue{slot, {}}, std::nullopt});
        const std::optional<RequestInputs> read = match_question_templates(one, check_tokens);
        if (!read || read->empty()) return false;
        std::optional<json::Value> read_json;
        if (relation != nullptr)
            read_json = relation_read_back(model, *relation, name, read->front().second);
        else
            read_json = input_value_json(read->front().second);
        const json::Value* stated = check_inputs.find(name);
        if (!read_json || stated == nullptr || !values_agree(*read_json, *stated, relation != nullptr)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Span slots: a value written over several tokens

bool is_symbol(const QuestionToken& t, std::string_view text) { return t.kind == TokenKind::Symbol && t.text == text; }

struct SpanCandidate {
    std::string name;
    size_t position = 0;
    size_t length = 0;
    SlotKind kind;
};

// The run of numbers that writes the documented list entry by entry: "84
// and 36", "4, 6 and 10", "3, 5 or 7", "2, 3, 5". Runs of another length,
// or that go on past the list, write something else.
void add_list_spans(std::span<const QuestionToken> tokens, const std::string& name, const json::Value& v,
                    std::vector<SpanCandidate>& out) {
    if (!v.is_array() || v.size() < 2) return;
    std::vector<double> want;
    for (const json::Value& e : v.as_array()) {
        const std::optional<double> x = finite_json_number(e);
        if (!x) return;
        want.push_back(*x);
    }
    const size_t n = tokens.size();
    for (size_t s = 0; s < n; ++s) {
        if (tokens[s].kind != TokenKind::Number) continue;
        // A run starts at its first number only.
        if (s >= 2 && tokens[s - 2].kind == TokenKind::Number && (is_symbol(tokens[s - 1], ",") || is_joiner(tokens[s - 1])))
            continue;
        std::vector<double> got{tokens[s].value};
        std::string joiner;
        size_t end = s + 1;
        while (end < n) {
            size_t k = end;
            if (is_symbol(tokens[k], ",")) ++k;
            if (k < n && is_joiner(tokens[k])) {
                if (!joiner.empty() && joiner != tokens[k].lower) break;
                joiner = tokens[k].lower;
                ++k;
            }
            if (k == end || k >= n || tokens[k].kind != TokenKind::Number) break;
            got.push_back(tokens[k].value);
            end = k + 1;
        }
        if (got.size() != want.size()) continue;
        bool same = true;
        for (size_t i = 0; i < got.size() && same; ++i) same = close(got[i], want[i]);
        if (!same) continue;
        SlotKind kind = slot_of(SlotType::ListSpanSlot);
        kind.joiner = joiner;
        out.push_back({name, s, end - s, std::move(kind)});
    }
}

// The run of tokens that the edge list reader reads as the documented edges:
// "A-B, B-C, C-A", "1->2, 2->3".
void add_edge_spans(std::span<const QuestionToken> tokens, const InputSpec& spec, const json::Value& v,
                    std::vector<SpanCandidate>& out) {
    if (spec.type != "edges" || !v.is_array() || v.size() == 0) return;
    const CoerceAnswer want = coerce_edges(spec, InputValue::json_borrowed(v));
    if (!want.value) return;
    constexpr size_t kLongestEdgeText = 600;  // tokens
    for (size_t s = 0; s < tokens.size(); ++s) {
        if (tokens[s].kind != TokenKind::Number && tokens[s].kind != TokenKind::Word) continue;
        std::optional<size_t> last;
        for (size_t e = s; e < tokens.size() && e - s < kLongestEdgeText; ++e) {
            const CoerceAnswer got = coerce_edges(spec, InputValue::text(tokens_text(tokens, s, e)));
            if (got.value && *got.value == *want.value) last = e;
        }
        if (last) {
            SlotKind kind = slot_of(SlotType::EdgeSpanSlot);
            for (size_t i = s + 1; i <= *last; ++i)
                kind.arrows = kind.arrows || (is_symbol(tokens[i], ">") && is_symbol(tokens[i - 1], "-"));
            out.push_back({spec.symbol, s, *last - s + 1, std::move(kind)});
            return;
        }
    }
}

// The unknowns of an equation, "x1 + x2 + x3 = 10", whose count is the
// documented number.
void add_equation_spans(std::span<const QuestionToken> tokens, const std::string& name, const json::Value& v,
                        std::vector<SpanCandidate>& out) {
    if (!is_integer_number(v)) return;
    const std::optional<double> want = finite_json_number(v);
    for (size_t s = 0; s < tokens.size(); ++s) {
        if (tokens[s].kind != TokenKind::Word || (s >= 2 && is_symbol(tokens[s - 1], "+"))) continue;
        size_t end = s + 1, names = 1;
        while (end + 1 < tokens.size() && is_symbol(tokens[end], "+") && tokens[end + 1].kind == TokenKind::Word) {
            end += 2;
            ++names;
        }
        if (names < 2 || end >= tokens.size() || !is_symbol(tokens[end], "=")) continue;
        if (want && close(static_cast<double>(names), *want))
            out.push_back({name, s, end - s, slot_of(SlotType::EquationSlot)});
    }
}

// A documented text written in the question: between quotation marks
// ("Encrypt \"AFFINE CIPHER\" ..."), as one word or number (the key LEMON,
// the word BANANA, the vertex A, the digits FF of "ff"), or as a run of
// tokens that writes it exactly (the formula "(p -> q) & ~r").
void add_text_spans(std::span<const QuestionToken> tokens, const std::string& name, const json::Value& v,
                    std::vector<SpanCandidate>& out) {
    if (!v.is_string() || trim_reader_space(v.as_string()).empty()) return;
    const std::string& s = v.as_string();
    const size_t n = tokens.size();
    for (size_t i = 0; i < n; ++i) {
        if (!is_symbol(tokens[i], "\"")) continue;
        size_t j = i + 1;
        while (j < n && !is_symbol(tokens[j], "\"")) ++j;
        if (j < n && j > i + 1 && tokens_text(tokens, i + 1, j - 1) == s) {
            SlotKind kind = slot_of(SlotType::TextSpanSlot);
            kind.quoted = true;
            out.push_back({name, i + 1, j - i - 1, std::move(kind)});
            return;
        }
        i = j;
    }
    const auto quoted_at = [&](size_t p) {
        size_t marks = 0;
        for (size_t k = 0; k < p; ++k) marks += is_symbol(tokens[k], "\"") ? 1 : 0;
        return marks % 2 == 1;
    };
    // A text written as digits, once in the question, is a word too: the
    // digits 1011 of a number in base 2, which "1C" or "FF" may stand in for
    // (the vertex 1 of "starting at 1 ... edges 1->2" is a vertex's place).
    const size_t written_as_number = static_cast<size_t>(std::count_if(
        tokens.begin(), tokens.end(), [&](const QuestionToken& t) { return t.kind == TokenKind::Number && t.text == s; }));
    for (size_t i = 0; i < n; ++i) {
        const QuestionToken& t = tokens[i];
        if (t.kind == TokenKind::Number && written_as_number != 1) continue;
        if ((t.kind != TokenKind::Word && t.kind != TokenKind::Number) || quoted_at(i)) continue;
        if (t.text != s && t.lower != s) continue;
        SlotKind kind = slot_of(SlotType::WordSlot);
        kind.lower_case = t.text != s;
        kind.digits = t.kind == TokenKind::Number;
        out.push_back({name, i, 1, std::move(kind)});
    }
    if (tokenize_question(s).size() < 2) return;
    // A formula, "(p -> q) & ~r", is written with any of its spellings:
    // its span is told by the formula's own tokens.
    SlotKind kind = slot_of(SlotType::TextSpanSlot);
    kind.formula = formula_variables(s).has_value();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (tokens_text(tokens, i, j) == s && !quoted_at(i)) out.push_back({name, i, j - i + 1, kind});
}

// A system of congruences, "x ≡ 2 (mod 3), x ≡ 3 (mod 5)", that writes the
// documented residues and moduli pair by pair.
void add_congruence_spans(std::span<const QuestionToken> tokens, const json::Object& documented,
                          std::vector<SpanCandidate>& out) {
    for (const auto& [residues, r] : documented)
        for (const auto& [moduli, m] : documented) {
            if (residues == moduli || !r.is_array() || !m.is_array() || r.size() != m.size() || r.size() < 2) continue;
            for (size_t s = 0; s < tokens.size(); ++s) {
                size_t at = s, k = 0;
                std::string variable;
                bool same = true;
                while (same && k < r.size()) {
                    if (k > 0) {
                        if (at < tokens.size() && is_symbol(tokens[at], ",")) ++at;
                        if (at < tokens.size() && is_joiner(tokens[at])) ++at;
                    }
                    const std::optional<Congruence> c = congruence_at(tokens, at);
                    const std::optional<double> rv = finite_json_number(r.as_array()[k]);
                    const std::optional<double> mv = finite_json_number(m.as_array()[k]);
                    same = c && rv && mv && (k == 0 || c->variable == variable) && close(tokens[c->residue].value, *rv) &&
                           close(tokens[c->modulus].value, *mv);
                    if (!same) break;
                    variable = c->variable;
                    at = c->end;
                    ++k;
                }
                if (!same || k != r.size() || (at < tokens.size() && congruence_at(tokens, at + 1))) continue;
                SlotKind kind = slot_of(SlotType::CongruenceSlot);
                kind.index = 0;
                out.push_back({residues, s, at - s, kind});
                kind.index = 1;
                out.push_back({moduli, s, at - s, std::move(kind)});
                break;
            }
        }
}

// "B_10" with n = 10: the number written after the "_" of a word.
void add_subscript_spans(std::span<const QuestionToken> tokens, const std::string& name, const json::Value& v,
                         std::vector<SpanCandidate>& out) {
    if (!is_integer_number(v)) return;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        const size_t bar = t.text.rfind('_');
        if (t.kind != TokenKind::Word || bar == std::string::npos || bar == 0) continue;
        if (t.text.substr(bar + 1) != v.number_text()) continue;
        SlotKind kind = slot_of(SlotType::SubscriptSlot);
        kind.prefix = t.text.substr(0, bar + 1);
        out.push_back({name, i, 1, std::move(kind)});
    }
}

// One place of a number: a token, or one entry of a Group token.
struct Place {
    size_t position = 0;
    std::optional<size_t> element;
    bool operator==(const Place&) const = default;
};
bool places_meet(const Place& a, const Place& b) {
    return a.position == b.position && (!a.element || !b.element || a.element == b.element);
}

// The vertices named by the documented edge lists: [["1", "3"], ["1", "2"]]
// gives 1, 3 and 2.
std::vector<std::string> documented_vertices(const Procedure& procedure, const json::Object& documented) {
    std::vector<std::string> out;
    for (const InputSpec& in : procedure.inputs) {
        if (in.type != "edges") continue;
        for (const auto& [name, v] : documented) {
            if (name != in.symbol || !v.is_array()) continue;
            for (const json::Value& edge : v.as_array()) {
                if (!edge.is_array()) continue;
                for (const json::Value& end : edge.as_array())
                    if (end.is_string() && std::find(out.begin(), out.end(), end.as_string()) == out.end())
                        out.push_back(end.as_string());
            }
        }
    }
    return out;
}

// A text input whose documented value is a vertex of the documented edges
// ("starting at 1", "from A") is the place of a vertex: it takes any vertex
// name the edge slot takes ("starting at carol"), not only a name written
// like the documented one, a number or a single letter.
void mark_vertex_places(const Procedure* procedure, const json::Object& documented, CandidateMap& map) {
    if (procedure == nullptr) return;
    const std::vector<std::string> vertices = documented_vertices(*procedure, documented);
    if (vertices.empty()) return;
    for (auto& [name, slot] : map) {
        const auto spec = std::find_if(procedure->inputs.begin(), procedure->inputs.end(),
                                       [&](const InputSpec& in) { return in.symbol == name; });
        if (spec == procedure->inputs.end() || spec->type != "text" || !slot.also.empty()) continue;
        const auto value = std::find_if(documented.begin(), documented.end(), [&](const auto& m) { return m.first == name; });
        if (value == documented.end() || !value->second.is_string() ||
            std::find(vertices.begin(), vertices.end(), value->second.as_string()) == vertices.end())
            continue;
        const bool word = slot.kind.type == SlotType::WordSlot;
        const bool number = slot.kind.type == SlotType::QuantityTextSlot && slot.kind.unit.empty() && !slot.kind.negate;
        if (!word && !number) continue;
        slot.kind = slot_of(SlotType::WordSlot);
        slot.kind.vertex = true;
        slot.length = 1;
    }
}

// 10^k for 0 <= k <= 18: the modulus of "the last k digits".
std::optional<int64_t> power_of_ten(int64_t k) {
    if (k < 0 || k > 18) return std::nullopt;
    int64_t out = 1;
    for (int64_t i = 0; i < k; ++i) out *= 10;
    return out;
}

// The whole numbers of a Group token: "(2, 1)" gives 2 and 1.
std::optional<std::vector<int64_t>> group_integers(const QuestionToken& t) {
    const std::optional<json::Value> list = group_numbers(t);
    if (!list) return std::nullopt;
    std::vector<int64_t> out;
    for (const json::Value& e : list->as_array()) {
        // Whole numbers within 2^53, where a double holds every one: "+6" too.
        const std::optional<double> x = finite_json_number(e);
        if (!x || *x != std::trunc(*x) || std::fabs(*x) > 9007199254740992.0) return std::nullopt;
        out.push_back(static_cast<int64_t>(*x));
    }
    return out;
}

// Places whose input the documented question computes from what is written
// there, as the checks that change that place alone show (each changes one
// input, a whole number):
//     "a convex polygon with 8 sides", n = 6; the check "9 sides", n = 7
//         -> n is the number written less 2;
//     "the last 3 digits", modulus = 1000; the check "last 4 digits", 10000
//         -> modulus is 10 to the power written;
//     "from (2, 1) to (7, 4)", right = 5; the checks "(3, 1)" (right = 4)
//         and "(8, 4)" (right = 6) -> right is 7 - 2, the first entries of
//         the second point and the first.
// An input that the question writes as it stands keeps its slot, but for a
// difference, which takes the place of the second point's entry.
void add_computed_slots(const Procedure* procedure, std::span<const QuestionToken> tokens,
                        const json::Object& documented, const json::Value* checks, CandidateMap& map) {
    if (procedure == nullptr) return;
    const auto documented_integer = [&](const std::string& name) -> std::optional<int64_t> {
        for (const auto& [n, v] : documented)
            if (n == name && is_integer_number(v)) return v.as_int64();
        return std::nullopt;
    };
    struct Found {
        std::string name;
        size_t position = 0;
        SlotKind kind;
    };
    struct Term {
        size_t position = 0;
        size_t index = 0;
        int sign = 0;
    };
    std::vector<Found> found;
    std::vector<std::pair<std::string, std::vector<Term>>> terms;
    bool refuted = false;
    for (const OneTokenCheck& check : checks_changing_one_token(checks, tokens)) {
        const NameSet changed = changed_inputs(documented, *check.inputs, false);
        if (changed.size() != 1) continue;
        const std::string& name = changed.front();
        const auto spec = std::find_if(procedure->inputs.begin(), procedure->inputs.end(),
                                       [&](const InputSpec& in) { return in.symbol == name; });
        const json::Value* stated = check.inputs->find(name);
        const std::optional<int64_t> v = documented_integer(name);
        const std::optional<int64_t> w =
            stated != nullptr && is_integer_number(*stated) ? stated->as_int64() : std::nullopt;
        if (spec == procedure->inputs.end() || spec->type != "integer" || !v || !w) continue;
        const int64_t was = *v, now = *w;
        const QuestionToken& f = tokens[check.position];
        const QuestionToken& c = check.tokens[check.position];
        if (f.kind == TokenKind::Number && c.kind == TokenKind::Number) {
            const std::optional<int64_t> t = exact_integer(f.lower), u = exact_integer(c.lower);
            if (!t || !u || *t == was) continue;
            SlotKind kind = number_slot(SlotType::NumberSlot, true);
            kind.computed = true;
            if (spec->min) kind.min = spec->min->value;
            if (spec->max) kind.max = spec->max->value;
            int64_t shift = 0, shift_again = 0;
            const std::optional<int64_t> p = power_of_ten(*t), q = power_of_ten(*u);
            if (!__builtin_sub_overflow(was, *t, &shift) && !__builtin_sub_overflow(now, *u, &shift_again) &&
                shift == shift_again && shift >= -1000 && shift <= 1000) {
                kind.shift = static_cast<int>(shift);
            } else if (*t >= 1 && p && q && *p == was && *q == now) {
                kind.power_of_ten = true;
            } else {
                continue;
            }
            found.push_back({name, check.position, std::move(kind)});
            continue;
        }
        if (f.kind != TokenKind::Group || c.kind != TokenKind::Group) continue;
        const std::optional<std::vector<int64_t>> a = group_integers(f), b = group_integers(c);
        if (!a || !b || a->size() != b->size()) continue;
        std::optional<size_t> index;
        for (size_t i = 0; i < a->size(); ++i)
            if ((*a)[i] != (*b)[i]) index = index ? std::optional<size_t>(a->size()) : std::optional<size_t>(i);
        if (!index || *index >= a->size()) continue;
        int64_t d = 0, dv = 0;
        if (__builtin_sub_overflow((*b)[*index], (*a)[*index], &d) || __builtin_sub_overflow(now, was, &dv)) continue;
        const int sign = dv == d ? 1 : dv == -d ? -1 : 0;
        if (sign == 0) {
            refuted = true;
            continue;
        }
        auto entry = std::find_if(terms.begin(), terms.end(), [&](const auto& e) { return e.first == name; });
        if (entry == terms.end()) entry = terms.insert(terms.end(), {name, {}});
        entry->second.push_back({check.position, *index, sign});
    }
    if (refuted) return;
    const auto place_taken = [&](size_t position) {
        return std::any_of(map.begin(), map.end(), [&](const auto& e) {
            return e.second.position == position && e.second.kind.type != SlotType::ListElementSlot;
        });
    };
    // One computed place per input, which no other input holds.
    for (const Found& c : found) {
        const auto same_name = std::count_if(found.begin(), found.end(), [&](const Found& d) { return d.name == c.name; });
        const bool has_slot = std::any_of(map.begin(), map.end(), [&](const auto& e) { return e.first == c.name; });
        if (same_name != 1 || has_slot || place_taken(c.position)) continue;
        map.emplace_back(c.name, ValueSlot{c.kind, c.position, 1, {}});
    }
    // A difference: one entry added, one entry of an earlier Group taken
    // away, and the documented value is that difference.
    for (const auto& [name, list] : terms) {
        if (list.size() != 2) continue;
        const Term& plus = list[0].sign > 0 ? list[0] : list[1];
        const Term& minus = list[0].sign > 0 ? list[1] : list[0];
        if (plus.sign != 1 || minus.sign != -1 || minus.position >= plus.position) continue;
        const std::optional<std::vector<int64_t>> a = group_integers(tokens[minus.position]);
        const std::optional<std::vector<int64_t>> b = group_integers(tokens[plus.position]);
        const std::optional<int64_t> v = documented_integer(name);
        int64_t d = 0;
        if (!a || !b || !v || minus.index >= a->size() || plus.index >= b->size() ||
            __builtin_sub_overflow((*b)[plus.index], (*a)[minus.index], &d) || d != *v)
            continue;
        std::erase_if(map, [&](const auto& e) { return e.first == name; });
        SlotKind kind = number_slot(SlotType::DifferenceSlot, true, plus.index);
        kind.start = minus.position;
        kind.start_index = minus.index;
        map.emplace_back(name, ValueSlot{std::move(kind), plus.position, 1, {}});
    }
}

// The slots of a procedure's form. Spans first: an input whose documented
// list, edges or equation the question writes over several tokens, at one
// run only. Then the numbers, outside the spans: every token that writes an
// input's value is a place of that input. A check that changes one place
// tells which inputs it writes (those it changes, when they read back as
// the check states them) and which it does not; a place that several
// inputs claim and no check tells apart stays fixed text, and an input
// confirmed at one place keeps only the places confirmed for it:
//     "(2x + 3)^5", b = 3, k = 3, a check "(2x + 4)^5" that changes b
//         -> b at the 3 in the brackets, so k at the other 3 (of x^3)
//     "5 people", k = 5, n = 5, a check "6 people" that changes both
//         -> n and k both at the 5
CandidateMap procedure_slots(const Model& model, const Procedure* procedure, std::span<const QuestionToken> tokens,
                             const json::Object& documented, const json::Value* checks) {
    CandidateMap map;
    std::vector<SpanCandidate> spans;
    add_congruence_spans(tokens, documented, spans);
    for (const auto& [name, v] : documented) {
        add_list_spans(tokens, name, v, spans);
        add_equation_spans(tokens, name, v, spans);
        add_subscript_spans(tokens, name, v, spans);
        if (procedure == nullptr) continue;
        for (const InputSpec& in : procedure->inputs) {
            if (in.symbol != name) continue;
            add_edge_spans(tokens, in, v, spans);
            // A choice ("encrypt") is written by the form's own words.
            if (in.type == "text") add_text_spans(tokens, name, v, spans);
        }
    }
    std::vector<uint8_t> covered(tokens.size(), 0);
    for (const SpanCandidate& c : spans) {
        const auto overlaps = [&](const SpanCandidate& d) {
            return d.position < c.position + c.length && c.position < d.position + d.length;
        };
        // The residues and moduli of one system share its tokens.
        const auto partner = [&](const SpanCandidate& d) {
            return c.kind.type == SlotType::CongruenceSlot && d.kind.type == SlotType::CongruenceSlot &&
                   d.position == c.position && d.length == c.length && d.name != c.name;
        };
        const bool alone = std::none_of(spans.begin(), spans.end(), [&](const SpanCandidate& d) {
            return &d != &c && !partner(d) && (d.name == c.name || overlaps(d));
        });
        if (!alone) continue;
        map.emplace_back(c.name, ValueSlot{c.kind, c.position, c.length, {}});
        for (size_t i = c.position; i < c.position + c.length; ++i) covered[i] = 1;
    }

    std::vector<SlotCandidate> numbers = slot_candidates(model, nullptr, tokens, documented, procedure);
    std::erase_if(numbers, [&](const SlotCandidate& c) {
        return covered[c.position] != 0 ||
               std::any_of(map.begin(), map.end(), [&](const auto& e) { return e.first == c.name; });
    });
    const auto place_of = [](const SlotCandidate& c) { return Place{c.position, c.element}; };

    std::vector<std::pair<std::string, Place>> confirmed, refuted;
    for (const OneTokenCheck& check : checks_changing_one_token(checks, tokens)) {
        const size_t position = check.position;
        const std::vector<QuestionToken>& check_tokens = check.tokens;
        if (covered[position] != 0) continue;
        CandidateMap at;
        for (const SlotCandidate& c : numbers)
            if (c.position == position) at.emplace_back(c.name, ValueSlot{c.kind, c.position, 1, {}});
        at = changed_entry_slots(at, tokens[position], check_tokens[position]);
        const NameSet changed = changed_inputs(documented, *check.inputs, false);
        // A check that changes an input no candidate here holds shows
        // that the token writes something else as well.
        const bool within = std::all_of(changed.begin(), changed.end(), [&](const std::string& name) {
            return std::any_of(at.begin(), at.end(), [&](const auto& e) { return e.first == name; });
        });
        for (const auto& [name, slot] : at) {
            const Place place{slot.position, slot.kind.type == SlotType::ListElementSlot
                                                 ? std::optional<size_t>(slot.kind.index)
                                                 : std::nullopt};
            const bool proven = within && slots_read_back(model, nullptr, CandidateMap{{name, slot}}, changed,
                                                          tokens, std::string(), check_tokens, *check.inputs);
            (proven ? confirmed : refuted).emplace_back(name, place);
        }
    }
    const auto in = [](const std::vector<std::pair<std::string, Place>>& set, const std::string& name,
                       const Place& place) {
        return std::any_of(set.begin(), set.end(), [&](const auto& e) { return e.first == name && e.second == place; });
    };
    std::erase_if(numbers, [&](const SlotCandidate& c) {
        const Place p = place_of(c);
        if (in(refuted, c.name, p)) return true;
        if (in(confirmed, c.name, p)) return false;
        const bool name_confirmed =
            std::any_of(confirmed.begin(), confirmed.end(), [&](const auto& e) { return e.first == c.name; });
        const bool place_confirmed =
            std::any_of(confirmed.begin(), confirmed.end(), [&](const auto& e) { return places_meet(e.second, p); });
        return name_confirmed || place_confirmed;
    });
    // A place that several inputs still claim, none confirmed there, stays
    // fixed text.
    std::vector<SlotCandidate> kept;
    for (const SlotCandidate& c : numbers) {
        const Place p = place_of(c);
        if (in(confirmed, c.name, p)) {
            kept.push_back(c);
            continue;
        }
        const bool shared = std::any_of(numbers.begin(), numbers.end(), [&](const SlotCandidate& d) {
            return d.name != c.name && places_meet(place_of(d), p);
        });
        if (!shared) kept.push_back(c);
    }
    // Per input: one place, or several places of a whole Number that must
    // read the same value.
    for (const auto& [name, v] : documented) {
        std::vector<const SlotCandidate*> mine;
        for (const SlotCandidate& c : kept)
            if (c.name == name) mine.push_back(&c);
        if (mine.empty()) continue;
        ValueSlot slot{mine.front()->kind, mine.front()->position, 1, {}};
        bool plain = true;
        for (size_t i = 1; i < mine.size(); ++i) {
            plain = plain && !mine[i]->element && !mine.front()->element &&
                    mine[i]->kind.type == mine.front()->kind.type && tokens[mine[i]->position].kind == TokenKind::Number;
            slot.also.push_back(mine[i]->position);
        }
        if (plain) map.emplace_back(name, std::move(slot));
    }
    add_computed_slots(procedure, tokens, documented, checks, map);
    mark_vertex_places(procedure, documented, map);
    return map;
}

// The words of the documented inputs' texts, at any depth: "AFFINE CIPHER"
// gives AFFINE and CIPHER, the edges [["A", "B"]] give A and B, the formula
// "p & ~q" gives p and q.
void collect_value_words(const json::Value& v, std::vector<std::string>& out) {
    if (v.is_string()) {
        for (const QuestionToken& t : tokenize_question(v.as_string()))
            if (t.kind == TokenKind::Word && std::find(out.begin(), out.end(), t.text) == out.end())
                out.push_back(t.text);
    } else if (v.is_array()) {
        for (const json::Value& e : v.as_array()) collect_value_words(e, out);
    } else if (v.is_object()) {
        for (const json::Member& m : v.as_object()) collect_value_words(m.second, out);
    }
}

// A Word of the question that spells a documented text value, whole or as a
// part between hyphens (the edge A-B): the question must keep its letter case,
// since "affine cipher" is another message than "AFFINE CIPHER".
bool spells_a_value(const QuestionToken& token, const std::vector<std::string>& words) {
    if (token.kind != TokenKind::Word || words.empty()) return false;
    const auto known = [&](std::string_view w) { return std::find(words.begin(), words.end(), w) != words.end(); };
    if (known(token.text)) return true;
    size_t from = 0;
    while (from <= token.text.size()) {
        const size_t dash = std::min(token.text.find('-', from), token.text.size());
        if (known(std::string_view(token.text).substr(from, dash - from))) return true;
        from = dash + 1;
    }
    return false;
}

bool position_matches(const DocumentedForm& form, size_t l, const QuestionToken& q) {
    const QuestionToken& f = form.tokens[l];
    // The quotation marks of a quoted text, double or single: "HELLO" or
    // 'HELLO' (the tokens read curly ones as straight).
    if (is_symbol(f, "\"") && is_symbol(q, "'")) return true;
    // The same token matches however it is compared, and another token
    // (the common case: most forms are tried on every question) matches
    // only as a group, however it is compared: whether the comparison is
    // exact matters only where the two comparisons differ.
    const bool same_text = q.text == f.text;
    const bool same_word = q.kind == f.kind && same_spelling(q.lower, f.lower);
    if (same_text && same_word) return true;
    if (!same_text && !same_word)
        return q.kind == TokenKind::Group && f.kind == TokenKind::Group &&
               without_loose_blanks(q.lower) == without_loose_blanks(f.lower);
    const bool value_word = l < form.value_words.size() && form.value_words[l] != 0;
    const bool exact = form.unit_mask[l] != 0 || value_word || is_significant_word(q) || is_significant_word(f) ||
                       is_given_name(form.tokens, l);
    if (!exact && q.kind == f.kind && same_spelling(q.lower, f.lower)) return true;
    if (exact && q.text == f.text) return true;
    return q.kind == TokenKind::Group && f.kind == TokenKind::Group &&
           without_loose_blanks(q.lower) == without_loose_blanks(f.lower);
}

}  // namespace

// A one-letter word given a value by name ("a = 5"): a name, which keeps its
// case, the stop word "a" too. Elsewhere "a" before a word is the article.
bool is_given_name(std::span<const QuestionToken> tokens, size_t at) {
    const QuestionToken& t = tokens[at];
    return t.kind == TokenKind::Word && reader_char_count(t.text) == 1 && at + 1 < tokens.size() &&
           tokens[at + 1].kind == TokenKind::Symbol && tokens[at + 1].text == "=";
}

bool is_significant_word(const QuestionToken& token) {
    if (token.kind != TokenKind::Word || is_stop_word(token.lower)) return false;
    return reader_char_count(token.text) == 1 || token.text.find_first_of("0123456789_") != std::string::npos;
}

namespace {
std::string american_spelling(std::string_view w) {
    std::string out(w);
    for (size_t at = out.find("colour"); at != std::string::npos; at = out.find("colour", at + 5)) out.erase(at + 4, 1);
    return out;
}
}  // namespace

// "colour" and "color" are one word in every form: "colours", "coloured",
// "colouring" read as "colors", "colored", "coloring".
bool same_spelling(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Without "colour" in either, the spellings are the words themselves.
    if (a.find("colour") == std::string_view::npos && b.find("colour") == std::string_view::npos) return false;
    return american_spelling(a) == american_spelling(b);
}

std::vector<std::string_view> parting_chars(std::string_view text) {
    const auto word_char = [](char32_t c) { return u_isalnum(static_cast<UChar32>(c)) != 0; };
    std::vector<std::string_view> out;
    char32_t before = 0;             // the last character kept
    std::string_view blank;          // the first blank of a run after it
    for (size_t i = 0; i < text.size();) {
        const size_t from = i;
        const char32_t c = next_utf8_char(text, i);
        const std::string_view bytes = text.substr(from, i - from);
        if (is_reader_space(c)) {
            if (blank.empty()) blank = bytes;
            continue;
        }
        if (!blank.empty() && word_char(before) && word_char(c)) out.push_back(blank);
        blank = {};
        before = c;
        out.push_back(bytes);
    }
    return out;
}

std::string without_loose_blanks(std::string_view text) {
    std::string out;
    for (const std::string_view c : parting_chars(text)) {
        size_t end = 0;
        out += is_reader_space(next_utf8_char(c, end)) ? std::string_view(" ") : c;
    }
    return out;
}

namespace {

bool is_span(SlotType type) {
    return type == SlotType::ListSpanSlot || type == SlotType::EdgeSpanSlot || type == SlotType::EquationSlot ||
           type == SlotType::TextSpanSlot || type == SlotType::WordSlot || type == SlotType::CongruenceSlot ||
           type == SlotType::SubscriptSlot;
}

// How a form's tokens are matched: one fixed token, a value slot of one
// token (a number may have marks glued to it, which its field then reads
// whole), or a span slot over a run of tokens.
struct FormUnit {
    enum class Kind : uint8_t { Fixed, Value, Span };
    Kind kind = Kind::Fixed;
    size_t position = 0;  // in the form's tokens
    size_t length = 1;
    const ValueSlot* span = nullptr;
};

// Whether a form has a span slot, and whether its first token is fixed
// text: what form_units would say, found without building the units, so
// that most forms are set aside before they are built.
struct FormShape {
    bool spans = false;
    bool first_fixed = true;
};

FormShape form_shape(const DocumentedForm& form) {
    const size_t n = form.tokens.size();
    FormShape shape;
    if (n == 0) shape.first_fixed = false;
    for (const FormInput& input : form.inputs) {
        if (!input.value.slot) continue;
        const ValueSlot& slot = *input.value.slot;
        if (slot.position >= n) continue;
        if (is_span(slot.kind.type)) {
            shape.spans = true;
            if (slot.position == 0) shape.first_fixed = false;
            continue;
        }
        if (slot.position == 0 || std::find(slot.also.begin(), slot.also.end(), size_t{0}) != slot.also.end() ||
            (slot.kind.type == SlotType::DifferenceSlot && slot.kind.start == 0))
            shape.first_fixed = false;
    }
    return shape;
}

std::vector<FormUnit> form_units(const DocumentedForm& form) {
    const size_t n = form.tokens.size();
    std::vector<const ValueSlot*> span_at(n, nullptr);
    std::vector<uint8_t> value_at(n, 0);
    for (const FormInput& input : form.inputs) {
        if (!input.value.slot) continue;
        const ValueSlot& slot = *input.value.slot;
        if (slot.position >= n) continue;
        if (is_span(slot.kind.type)) {
            span_at[slot.position] = &slot;
            continue;
        }
        value_at[slot.position] = 1;
        for (const size_t p : slot.also)
            if (p < n) value_at[p] = 1;
        if (slot.kind.type == SlotType::DifferenceSlot && slot.kind.start < n) value_at[slot.kind.start] = 1;
    }
    std::vector<FormUnit> units;
    units.reserve(n);
    for (size_t p = 0; p < n;) {
        if (span_at[p] != nullptr) {
            const size_t length = std::max<size_t>(1, std::min(span_at[p]->length, n - p));
            units.push_back({FormUnit::Kind::Span, p, length, span_at[p]});
            p += length;
            continue;
        }
        units.push_back({value_at[p] != 0 ? FormUnit::Kind::Value : FormUnit::Kind::Fixed, p, 1, nullptr});
        ++p;
    }
    return units;
}

// A mark that separates values or sentences, never part of a number glued
// to it: "Is 97, 98 ...", "of 12: ...".
bool separates(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && (t.text == "," || t.text == ";" || t.text == ":" || t.text == "." ||
                                           t.text == "?");
}

// A mark that ends a sentence: ".", "?", "!" or ";" before a blank.
bool ends_sentence(std::span<const QuestionToken> tokens, size_t k) {
    const QuestionToken& t = tokens[k];
    if (t.kind != TokenKind::Symbol || (t.text != "." && t.text != "?" && t.text != "!" && t.text != ";")) return false;
    return k + 1 < tokens.size() && tokens[k + 1].after_space;
}

// A word of an unquoted text that is no formula: an assignment's names and
// its "true", "p = true, q = F"; a word glued to the one before.
// A name as the formula reader reads one: a letter or "_", then letters,
// digits and "_" ("rain", "x10", "p_1").
bool identifier_word(const QuestionToken& t) {
    const std::string& w = t.text;
    const auto head = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    return t.kind == TokenKind::Word && !t.unread && !w.empty() && head(w[0]) &&
           std::all_of(w.begin(), w.end(), [&](char c) { return head(c) || (c >= '0' && c <= '9'); });
}

bool short_text_word(const QuestionToken& t) {
    return t.unread || !t.after_space || (reader_char_count(t.text) <= 2 && !is_joiner(t)) || t.lower == "true" ||
           t.lower == "false";
}

// Whether the question token may stand inside a span of this kind. The
// words of a span are those a value writes there: the joiner of a list
// ("and"), a letter or a mark glued to an entry ("n", "2a"), a vertex name,
// an unknown's name; the form's own words around the span end it.
bool fits_span(const SlotKind& kind, const QuestionToken& t, const QuestionToken* before, const QuestionToken* after) {
    // Quotation marks inside a quoted text are the text's own, as long as
    // they pair up (quoted_text_pairs): "say \"hi\"".
    if (kind.type == SlotType::TextSpanSlot && kind.quoted) return true;
    // A formula's identifiers of any length, its operator words and signs,
    // brackets and constants: "rain | ~rain", "S iff P", "x10 & x11".
    if (kind.type == SlotType::TextSpanSlot && kind.formula) return formula_token(t);
    if (kind.type == SlotType::WordSlot) return t.kind != TokenKind::Group;
    if (kind.type == SlotType::SubscriptSlot) return t.kind == TokenKind::Word;
    switch (t.kind) {
    case TokenKind::Number:
    case TokenKind::Symbol: return true;
    // An edge in a pair of square brackets of its own, "[A-B], [B-C]",
    // which the tokens keep as a group.
    case TokenKind::Group: return kind.type == SlotType::ListSpanSlot || kind.type == SlotType::EdgeSpanSlot;
    case TokenKind::Word: break;
    }
    if (t.unread || !t.after_space) return true;
    switch (kind.type) {
    case SlotType::ListSpanSlot:
        // A short word after a comma stands as an entry, a stop word too:
        // "3, 3, 2, i".
        // A list of commas only takes "and" before its last entry (the
        // list's reader refuses it elsewhere): "2, 3, and 5".
        return t.lower == (kind.joiner.empty() ? std::string_view("and") : std::string_view(kind.joiner)) ||
               (reader_char_count(t.text) <= 2 &&
                (!is_stop_word(t.lower) || (before != nullptr && is_symbol(*before, ","))));
    // A word glued to the edge mark after it is a vertex, a stop word too:
    // "alice->to, to->carol".
    case SlotType::EdgeSpanSlot:
        return !is_stop_word(t.lower) || reader_char_count(t.text) == 1 ||
               (after != nullptr && !after->after_space && is_symbol(*after, "-"));
    case SlotType::EquationSlot: return reader_char_count(t.text) <= 4 && !is_joiner(t);
    // An assignment's names of any length, each opening the span or after
    // a comma: "rain = 1, wet = 0"; "when rain is 1" ends it at "is".
    case SlotType::TextSpanSlot:
        return short_text_word(t) ||
               (identifier_word(t) && !is_joiner(t) && (before == nullptr || is_symbol(*before, ",")));
    case SlotType::CongruenceSlot: return reader_char_count(t.text) <= 3;
    default: return false;
    }
}

// Whether the quotation marks inside the quoted text tokens[j, j + r), of
// the kind that opens it, pair up, each opening one after a blank and before
// the word it opens, each closing one glued to the word it closes: "say
// \"hi\"" holds a quote, "HELLO\" with a Caesar shift of 3. Also encrypt
// \"WORLD" is two texts.
bool quoted_text_pairs(std::span<const QuestionToken> tokens, size_t j, size_t r) {
    // The text closes with the mark that opens it: "HELLO" or 'HELLO'.
    if (j == 0 || j + r >= tokens.size() || tokens[j + r].text != tokens[j - 1].text) return false;
    size_t open = 0;
    for (size_t k = j; k < j + r; ++k) {
        if (!is_symbol(tokens[k], tokens[j - 1].text)) continue;
        const bool glued_after = k + 1 < j + r && !tokens[k + 1].after_space;
        if (tokens[k].after_space && glued_after) {
            ++open;
        } else if (!tokens[k].after_space && open > 0) {
            --open;
        } else {
            return false;
        }
    }
    return open == 0;
}

// A sign between "^" and the number, glued to both: the "-1" of "x^-1",
// which the tokens read as a mark and a number.
bool signed_exponent(std::span<const QuestionToken> tokens, size_t j) {
    return j > 0 && j + 1 < tokens.size() && is_symbol(tokens[j - 1], "^") &&
           (is_symbol(tokens[j], "-") || is_symbol(tokens[j], "+")) && !tokens[j].after_space &&
           tokens[j + 1].kind == TokenKind::Number && !tokens[j + 1].after_space &&
           !tokens[j + 1].text.starts_with('-') && !tokens[j + 1].text.starts_with('+');
}

// The equation's own sign glued to the number of the slot after it: the
// form writes "x^2 - 61y^2" (a sign with a blank on both sides, then a
// number slot), the question "x^2 -61y^2", one Number token "-61" that is
// the form's "-" and the slot's 61. The sign is the same character and
// stands right before the digits: "- -61" writes a negative number in the
// slot, "-\n61" and "-+61" are no sign glued to a number.
bool sign_glued_to_slot(const DocumentedForm& form, const std::vector<FormUnit>& units, size_t u,
                        const QuestionToken& q) {
    if (u + 1 >= units.size() || units[u].kind != FormUnit::Kind::Fixed ||
        units[u + 1].kind != FormUnit::Kind::Value || units[u + 1].position != units[u].position + 1)
        return false;
    const QuestionToken& sign = form.tokens[units[u].position];
    const QuestionToken& number = form.tokens[units[u + 1].position];
    if (!(is_symbol(sign, "-") || is_symbol(sign, "+")) || !sign.after_space || number.kind != TokenKind::Number ||
        !number.after_space || number.text.starts_with('-') || number.text.starts_with('+'))
        return false;
    const std::string& written = q.written.empty() ? q.text : q.written;
    return q.kind == TokenKind::Number && q.after_space && q.text.starts_with(sign.text) && written.size() > 1 &&
           written.starts_with(sign.text) && written[1] >= '0' && written[1] <= '9';
}

// The question's tokens with the sign of each number that a fixed sign of
// the form took (a unit of no tokens before the slot's) left out, so the
// slot reads the number without it: "-61" becomes 61.
std::vector<QuestionToken> without_form_signs(std::span<const QuestionToken> tokens,
                                              const std::vector<FormUnit>& units,
                                              const std::vector<std::pair<size_t, size_t>>& ranges) {
    std::vector<QuestionToken> out(tokens.begin(), tokens.end());
    for (size_t u = 0; u < units.size(); ++u) {
        if (units[u].kind != FormUnit::Kind::Fixed || ranges[u].second != 0 || ranges[u].first >= out.size()) continue;
        QuestionToken& t = out[ranges[u].first];
        const bool minus = t.text.starts_with('-');
        t.text.erase(0, 1);
        t.lower.erase(0, std::min<size_t>(1, t.lower.size()));
        if (!t.written.empty()) t.written.erase(0, 1);
        if (t.retyped) t.typed.erase(0, sign_prefix_length(t.typed));
        if (minus) t.value = -t.value;
        t.gap.clear();
        t.after_space = false;
        if (t.retyped) t.typed_gap.clear();
    }
    return out;
}

// The places where alignments of a form stop that form_departure keeps.
constexpr size_t kDeparturePlaces = 8;

// The question's tokens that each unit of the form takes, as (first, count).
using UnitRanges = std::vector<std::pair<size_t, size_t>>;

struct Aligner {
    const DocumentedForm& form;
    const std::vector<FormUnit>& units;
    std::span<const QuestionToken> tokens;
    UnitRanges ranges;
    size_t budget = 20000;  // steps: the spans of one form meet the question in few ways
    // When set, each complete alignment is handed to it, and the search
    // goes on until it returns true; a formula's span then takes only runs
    // whose text the formula reader reads. Unset, the first alignment
    // found, longest spans first, is taken.
    std::function<bool(const UnitRanges&)> each;
    // The question tokens at which alignments stopped, furthest first, each
    // with the form's token met there when that is a fixed one; only the
    // furthest few are kept.
    std::vector<DeparturePlace> stops;

    void stopped(size_t j, std::optional<size_t> form_token) {
        auto at = std::find_if(stops.begin(), stops.end(), [&](const DeparturePlace& p) { return p.token <= j; });
        if (at != stops.end() && at->token == j) {
            if (!at->form_token) at->form_token = form_token;
            return;
        }
        if (at == stops.end() && stops.size() >= kDeparturePlaces) return;
        stops.insert(at, DeparturePlace{j, form_token});
        if (stops.size() > kDeparturePlaces) stops.pop_back();
    }

    bool align(size_t u, size_t j) {
        if (budget == 0) return false;
        --budget;
        if (u == units.size()) {
            if (j == tokens.size()) return !each || each(ranges);
            stopped(j, std::nullopt);
            return false;
        }
        if (j >= tokens.size()) return false;
        const FormUnit& unit = units[u];
        const QuestionToken& q = tokens[j];
        switch (unit.kind) {
        case FormUnit::Kind::Fixed:
            if (sign_glued_to_slot(form, units, u, q)) {
                // The fixed sign takes no token of its own; the slot reads
                // the number without it (without_form_signs).
                ranges[u] = {j, 0};
                return align(u + 1, j);
            }
            if (!position_matches(form, unit.position, q)) {
                stopped(j, unit.position);
                return false;
            }
            ranges[u] = {j, 1};
            return align(u + 1, j + 1);
        case FormUnit::Kind::Value: {
            const QuestionToken& f = form.tokens[unit.position];
            if (f.kind == TokenKind::Group && q.kind != TokenKind::Group) {
                stopped(j, std::nullopt);
                return false;
            }
            if (f.kind != TokenKind::Group) {
                // A power's exponent written with its sign, "x^-1": the sign
                // is the number's.
                if (signed_exponent(tokens, j)) {
                    ranges[u] = {j, 2};
                    return align(u + 1, j + 2);
                }
                if (q.kind != TokenKind::Number && !is_unread_number(q)) {
                    stopped(j, std::nullopt);
                    return false;
                }
            }
            // The number alone, then with each mark glued to it: "6\u203c"
            // is read whole, and refused, where the form writes 6.
            for (size_t r = 1; j + r <= tokens.size(); ++r) {
                if (r > 1 && (tokens[j + r - 1].after_space || separates(tokens[j + r - 1]))) break;
                ranges[u] = {j, r};
                if (align(u + 1, j + r)) return true;
            }
            return false;
        }
        case FormUnit::Kind::Span: {
            // A word's slot is one token; a span's as many as fit.
            const SlotType type = unit.span->kind.type;
            size_t limit = tokens.size();
            if (type == SlotType::WordSlot || type == SlotType::SubscriptSlot) {
                // A word with what is glued to it: the digits "1A".
                limit = 1;
                while (j + limit < tokens.size() && !tokens[j + limit].after_space && !separates(tokens[j + limit]))
                    ++limit;
            }
            const bool formula = unit.span->kind.type == SlotType::TextSpanSlot && unit.span->kind.formula;
            // A formula between quotation marks, straight, curly or single:
            // the marks and what they hold, "\"p | ~p\"".
            if (formula && (is_symbol(q, "\"") || is_symbol(q, "'"))) {
                size_t close = j + 1;
                while (close < tokens.size() && !(is_symbol(tokens[close], q.text) && !tokens[close].after_space))
                    ++close;
                if (close >= tokens.size() || close == j + 1 || tokens[j + 1].after_space) return false;
                if (each && !formula_variables(tokens_text(tokens, j + 1, close - 1))) return false;
                ranges[u] = {j, close - j + 1};
                return align(u + 1, close + 1);
            }
            // Where no split of the question reads as formulas, a formula's
            // span holds the words of any unquoted text, as a text is
            // written ("p & a", "p # q"), and the field refuses what it
            // holds; a run of longer words is no formula written there
            // ("Compute phi(n) when n is 100").
            const auto fits = [&](size_t k) {
                const QuestionToken& t = tokens[k];
                if (formula && !each) return t.kind != TokenKind::Group && (t.kind != TokenKind::Word || short_text_word(t));
                return fits_span(unit.span->kind, t, k == j ? nullptr : &tokens[k - 1],
                                 k + 1 < tokens.size() ? &tokens[k + 1] : nullptr);
            };
            // A list or an edge list takes what says that it goes on ("A-B,
            // B-C, ...", "2, 4, etc.", "and so on"), which its reader names:
            // the entries written are not the whole list.
            const bool listed = type == SlotType::ListSpanSlot || type == SlotType::EdgeSpanSlot;
            size_t most = 0;
            while (j + most < tokens.size() && most < limit) {
                if (const size_t e = listed ? ellipsis_at(tokens, j + most) : 0; e > 0) {
                    most += e;
                    continue;
                }
                if (!fits(j + most)) break;
                // A sentence ends the span, except inside quotation marks:
                // "r = false. (asked on 12/03/2025)". A ";" between edges
                // ("6-3; 1-7") or numbers ("84; 36") is read with the list,
                // whose reader names it.
                // Where the formula's text decides the split, "!" may be a
                // negation: "p & ! q".
                const bool separator = listed && is_symbol(tokens[j + most], ";");
                const bool negation = formula && each && is_symbol(tokens[j + most], "!");
                if (!unit.span->kind.quoted && !separator && !negation && ends_sentence(tokens, j + most)) break;
                ++most;
            }
            if (most == 0) stopped(j, std::nullopt);
            for (size_t r = most; r >= 1; --r) {
                if (formula && each && !formula_variables(tokens_text(tokens, j, j + r - 1))) continue;
                if (unit.span->kind.quoted && !quoted_text_pairs(tokens, j, r)) continue;
                ranges[u] = {j, r};
                if (align(u + 1, j + r)) return true;
            }
            return false;
        }
        }
        return false;
    }
};

// The question's split into a form with formula slots read two ways: the
// form's places (of its slots) whose text differs between them, and why.
struct SplitDoubt {
    std::vector<size_t> positions;
    std::string message;
};
struct FormulaSplit {
    UnitRanges ranges;  // empty: the search ran out before any split read
    std::optional<SplitDoubt> doubt;
};

bool is_formula_unit(const FormUnit& unit) {
    return unit.kind == FormUnit::Kind::Span && unit.span->kind.type == SlotType::TextSpanSlot &&
           unit.span->kind.formula;
}

// A form whose question writes formulas: the question's fixed words can
// also be read inside a formula ("and" in "Are p and q and r equivalent?",
// "for" in "the value of p for q for p = 1"), so every split of the
// question is tried, and those whose formulas the formula reader reads
// count. One such split is the reading; two are no answer, whichever the
// longest spans would give, and the message names the word read both ways.
// None when the form has no formula slot, or no split whose formulas read
// (the field then refuses the text of the first split, as for any slot).
std::optional<FormulaSplit> split_formulas(const DocumentedForm& form, const std::vector<FormUnit>& units,
                                           std::span<const QuestionToken> tokens) {
    if (std::none_of(units.begin(), units.end(), is_formula_unit)) return std::nullopt;
    std::vector<UnitRanges> found;
    Aligner finder{form, units, tokens, UnitRanges(units.size()), 20000,
                   [&](const UnitRanges& r) {
                       found.push_back(r);
                       return found.size() == 2;
                   },
                   {}};
    finder.align(0, 0);
    const bool finished = finder.budget > 0 || found.size() == 2;
    if (found.empty()) return finished ? std::nullopt : std::optional(FormulaSplit{});
    if (found.size() == 1 && finished) return FormulaSplit{std::move(found.front()), std::nullopt};
    SplitDoubt doubt;
    for (size_t u = 0; u < units.size(); ++u)
        if (units[u].kind == FormUnit::Kind::Span && (found.size() < 2 || found[0][u] != found[1][u]))
            doubt.positions.push_back(units[u].position);
    doubt.message = "the question splits into its formulas in too many ways to tell which is meant";
    if (found.size() == 2) {
        // The first of the form's own words that the two splits place apart.
        size_t u = 0;
        while (u < units.size() && found[0][u] == found[1][u]) ++u;
        while (u < units.size() && units[u].kind != FormUnit::Kind::Fixed) ++u;
        if (u < units.size()) {
            const std::string& word = tokens[found[0][u].first].text;
            const bool between = u > 0 && u + 1 < units.size() && is_formula_unit(units[u - 1]) &&
                                 is_formula_unit(units[u + 1]);
            doubt.message = between ? fmt::format("'{}' could join the formulas or be part of one, so the question "
                                                  "reads in more than one way: put each formula in brackets",
                                                  word)
                                    : fmt::format("'{}' could be a word of the question or part of the formula, so "
                                                  "the question reads in more than one way: put the formula in "
                                                  "brackets",
                                                  word);
        }
    }
    return FormulaSplit{std::move(found.front()), std::move(doubt)};
}

// The text inside one pair of quotation marks around a whole slot that the
// documented question writes without them, straight or curly (the tokens
// read curly ones as straight), double or single: "BANANA" and 'BANANA'
// write the word BANANA. The range itself otherwise.
std::pair<size_t, size_t> inside_quotes(std::span<const QuestionToken> tokens, std::pair<size_t, size_t> range) {
    if (range.second < 3) return range;
    const QuestionToken& open = tokens[range.first];
    const QuestionToken& close = tokens[range.first + range.second - 1];
    const bool quote = is_symbol(open, "\"") || is_symbol(open, "'");
    if (!quote || !is_symbol(close, open.text) || close.after_space || tokens[range.first + 1].after_space)
        return range;
    return {range.first + 1, range.second - 2};
}

// The whole number of a computed place, as written, or none.
std::optional<int64_t> written_integer(std::span<const QuestionToken> tokens, std::pair<size_t, size_t> range) {
    if (range.second != 1 || tokens[range.first].kind != TokenKind::Number) return std::nullopt;
    const std::string& digits = tokens[range.first].lower;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return exact_integer(digits);
}

// A place whose input is computed from the number written there (SlotKind
// `computed`, `power_of_ten`): the input's value, or a refusal that names
// the numbers the place reads, those that give a value within the input's
// bounds: "n: this place reads a whole number from 2 to 502, got '1'".
SlotValue read_computed_number(const FormInput& input, const SlotKind& kind, std::span<const QuestionToken> tokens,
                               std::pair<size_t, size_t> range) {
    const auto finite_or = [](std::optional<double> x, double otherwise) {
        return x && std::isfinite(*x) ? *x : otherwise;
    };
    const double lowest = finite_or(kind.min, -1e18), highest = finite_or(kind.max, 1e18);
    int64_t from = 0, to = 0;
    if (kind.power_of_ten) {
        from = 1;
        while (from <= 18 && static_cast<double>(*power_of_ten(from)) < lowest) ++from;
        to = from - 1;
        while (to < 18 && static_cast<double>(*power_of_ten(to + 1)) <= highest) ++to;
    } else {
        // Within [0, 10^15], where a double converts to a whole number exactly.
        from = static_cast<int64_t>(std::clamp(std::ceil(lowest) - kind.shift, 0.0, 1e15));
        to = static_cast<int64_t>(std::clamp(std::floor(highest) - kind.shift, -1.0, 1e15));
    }
    const std::optional<int64_t> written = written_integer(tokens, range);
    if (written && *written >= from && *written <= to) {
        if (kind.power_of_ten) return InputValue::integer(*power_of_ten(*written));
        return InputValue::integer(*written + kind.shift);
    }
    return fmt::format("{}: this place reads a whole number from {} to {}, got '{}'", input.name, from, to,
                       cut_for_message(tokens_text(tokens, range.first, range.first + range.second - 1)));
}

// The difference of two entries of Groups (SlotType::DifferenceSlot): "from
// (2, 1) to (7, 4)" gives right = 7 - 2. Each Group has the documented
// number of entries, and an entry that no difference reads is as
// documented; none when the question is not the form there.
std::optional<SlotValue> read_difference(const DocumentedForm& form, const FormInput& input, const ValueSlot& slot,
                                         std::span<const QuestionToken> tokens, std::pair<size_t, size_t> start,
                                         std::pair<size_t, size_t> end) {
    const QuestionToken& a = tokens[start.first];
    const QuestionToken& b = tokens[end.first];
    if (a.kind != TokenKind::Group || b.kind != TokenKind::Group) return std::nullopt;
    const std::optional<json::Value> documented_end = group_numbers(form.tokens[slot.position]);
    if (!documented_end) return std::nullopt;
    // A point with a mark glued to it, "(5, 3)\u00b9", is refused whole.
    const std::string refusal = fmt::format(
        "{}: this question reads points of {} whole-number coordinates, got '{}' and '{}'", input.name,
        documented_end->size(), cut_for_message(tokens_text(tokens, start.first, start.first + start.second - 1)),
        cut_for_message(tokens_text(tokens, end.first, end.first + end.second - 1)));
    if (start.second != 1 || end.second != 1) return SlotValue(refusal);
    // Every entry of both points, with the documented ones where no
    // difference reads an entry.
    for (const auto& [position, token] : {std::pair{slot.kind.start, &a}, std::pair{slot.position, &b}}) {
        const std::optional<json::Value> written = group_numbers(*token);
        const std::optional<json::Value> documented = group_numbers(form.tokens[position]);
        if (!written || !documented) return std::nullopt;
        if (written->size() != documented->size()) return SlotValue(refusal);
        for (size_t i = 0; i < documented->size(); ++i) {
            const bool read = std::any_of(form.inputs.begin(), form.inputs.end(), [&](const FormInput& in) {
                if (!in.value.slot || in.value.slot->kind.type != SlotType::DifferenceSlot) return false;
                const SlotKind& k = in.value.slot->kind;
                return (in.value.slot->position == position && k.index == i) || (k.start == position && k.start_index == i);
            });
            if (!read && !values_close(written->as_array()[i], documented->as_array()[i])) return std::nullopt;
        }
    }
    const std::optional<std::vector<int64_t>> x = group_integers(a), y = group_integers(b);
    int64_t d = 0;
    if (!x || !y || slot.kind.start_index >= x->size() || slot.kind.index >= y->size() ||
        __builtin_sub_overflow((*y)[slot.kind.index], (*x)[slot.kind.start_index], &d))
        return SlotValue(refusal);
    return SlotValue(InputValue::integer(d));
}

bool same_input_value(const InputValue& a, const InputValue& b) {
    return same_json_value(input_value_json(a), input_value_json(b));
}

// Whether a congruence slot's text is one congruence with a number glued
// before its unknown ("3x = 4 (mod 7)"): a linear congruence, which no list
// of congruences for the remainder theorem writes alone.
bool one_linear_congruence(std::span<const QuestionToken> tokens, std::pair<size_t, size_t> range) {
    const size_t first = range.first, end = range.first + range.second;
    if (end > tokens.size() || range.second < 3 || tokens[first].kind != TokenKind::Number) return false;
    const QuestionToken& unknown = tokens[first + 1];
    if (unknown.kind != TokenKind::Word || unknown.after_space || unknown.text.empty() ||
        !std::isalpha(static_cast<unsigned char>(unknown.text[0])))
        return false;
    for (size_t i = first; i < end; ++i)
        if (symbol_is(tokens[i], ",") || symbol_is(tokens[i], ";") ||
            (tokens[i].kind == TokenKind::Word && in_list(tokens[i].lower, {"and", "or"})))
            return false;
    return true;
}

}  // namespace

std::optional<FormReading> read_documented_form(const DocumentedForm& form, std::span<const QuestionToken> tokens) {
    if (form.unit_mask.size() != form.tokens.size() || tokens.empty()) return std::nullopt;
    // Without spans the question has a token for each of the form's, and
    // more only where marks are glued to a number.
    const FormShape shape = form_shape(form);
    // A signed number may write a sign of the form and its slot's number.
    if (!shape.spans && tokens.size() < form.tokens.size() &&
        tokens.size() + static_cast<size_t>(std::count_if(tokens.begin(), tokens.end(), [](const QuestionToken& t) {
            return t.kind == TokenKind::Number && (t.text.starts_with('-') || t.text.starts_with('+'));
        })) < form.tokens.size())
        return std::nullopt;
    if (!shape.spans && shape.first_fixed && !position_matches(form, 0, tokens[0])) return std::nullopt;
    const std::vector<FormUnit> units = form_units(form);
    std::optional<SplitDoubt> split;
    UnitRanges ranges;
    if (const std::optional<FormulaSplit> found = split_formulas(form, units, tokens)) {
        // A question too long to try every split of is not read as this form.
        if (found->ranges.empty()) return std::nullopt;
        ranges = found->ranges;
        split = found->doubt;
    } else {
        Aligner aligner{form, units, tokens, UnitRanges(units.size()), 20000, {}, {}};
        if (!aligner.align(0, 0)) return std::nullopt;
        ranges = std::move(aligner.ranges);
    }
    std::vector<QuestionToken> unsigned_tokens;
    if (std::any_of(ranges.begin(), ranges.end(), [](const auto& r) { return r.second == 0; })) {
        unsigned_tokens = without_form_signs(tokens, units, ranges);
        tokens = unsigned_tokens;
    }
    const auto range_at = [&](size_t position) -> std::optional<std::pair<size_t, size_t>> {
        for (size_t u = 0; u < units.size(); ++u)
            if (units[u].position == position) return ranges[u];
        return std::nullopt;
    };

    std::vector<std::pair<size_t, size_t>> formula_ranges;
    for (size_t u = 0; u < units.size(); ++u)
        if (is_formula_unit(units[u])) formula_ranges.push_back(inside_quotes(tokens, ranges[u]));

    FormReading out;
    out.roles.assign(tokens.size(), std::string());
    out.values.reserve(form.inputs.size());
    const auto mark = [&](std::pair<size_t, size_t> range, const std::string& name) {
        for (size_t i = range.first; i < range.first + range.second && i < tokens.size(); ++i)
            out.roles[i] += (out.roles[i].empty() ? "" : ",") + name;
    };
    for (const FormInput& input : form.inputs) {
        if (!input.value.slot) {
            out.values.emplace_back(input.name, input_value_from_json(input.value.fixed));
            continue;
        }
        const ValueSlot& slot = *input.value.slot;
        const std::optional<std::pair<size_t, size_t>> range = range_at(slot.position);
        if (!range) return std::nullopt;
        mark(*range, input.name);
        if (split && std::find(split->positions.begin(), split->positions.end(), slot.position) !=
                         split->positions.end()) {
            out.refused.push_back({input.name, split->message, std::nullopt});
            continue;
        }
        std::optional<SlotValue> value;
        SlotKept kept;
        switch (slot.kind.type) {
        case SlotType::ListSpanSlot:
        case SlotType::EdgeSpanSlot:
            value = slot.kind.type == SlotType::ListSpanSlot ? read_list_span(input, slot.kind, tokens, *range)
                                                             : read_edge_span(input, slot.kind, tokens, *range, &kept);
            break;
        case SlotType::EquationSlot: value = read_equation_span(input, tokens, *range, &kept); break;
        case SlotType::TextSpanSlot:
            value = slot.kind.formula ? read_formula_span(input, tokens, inside_quotes(tokens, *range), formula_ranges)
                    : slot.kind.quoted ? read_text_span(input, tokens, *range)
                                       : read_text_span(input, tokens, inside_quotes(tokens, *range));
            break;
        case SlotType::WordSlot:
            if (!slot.kind.vertex) {
                value = read_word_slot(input, slot.kind, tokens, inside_quotes(tokens, *range));
                break;
            }
            value = read_vertex_span(input, tokens, inside_quotes(tokens, *range));
            if (slot.kind.lower_case && std::holds_alternative<InputValue>(*value))
                value = InputValue::text(lower_text(std::get<InputValue>(*value).as_text()));
            break;
        case SlotType::CongruenceSlot:
            if (one_linear_congruence(tokens, *range)) return std::nullopt;
            value = read_congruences(input, slot.kind, tokens, *range, &kept);
            break;
        case SlotType::DifferenceSlot: {
            const std::optional<std::pair<size_t, size_t>> start = range_at(slot.kind.start);
            if (!start) return std::nullopt;
            mark(*start, input.name);
            value = read_difference(form, input, slot, tokens, *start, *range);
            // The start point's text is a writing of its coordinates too.
            if (value && std::holds_alternative<InputValue>(*value))
                if (std::optional<std::string> r = slot_writing_refusal(input.name, slot.kind, form.tokens[slot.kind.start],
                                                                        std::get<InputValue>(*value), kept, tokens, *start))
                    value = std::move(*r);
            break;
        }
        case SlotType::SubscriptSlot:
            // Not this form unless the word is the documented one with
            // another number ("B_12", not "C_12").
            if (!tokens[range->first].text.starts_with(slot.kind.prefix)) return std::nullopt;
            value = read_subscript(input, slot.kind, tokens[range->first]);
            break;
        default:
            if (slot.kind.computed || slot.kind.power_of_ten) {
                value = read_computed_number(input, slot.kind, tokens, *range);
                break;
            }
            if (range->second == 2 && signed_exponent(tokens, range->first)) {
                // The exponent read with its sign: "x^-1" writes k = -1.
                std::vector<QuestionToken> signed_tokens(tokens.begin(), tokens.end());
                QuestionToken& number = signed_tokens[range->first + 1];
                number.text = signed_tokens[range->first].text + number.text;
                number.lower = signed_tokens[range->first].text + number.lower;
                if (signed_tokens[range->first].text == "-") number.value = -number.value;
                number.after_space = signed_tokens[range->first].after_space;
                number.gap = signed_tokens[range->first].gap;
                signed_tokens.erase(signed_tokens.begin() + static_cast<ptrdiff_t>(range->first));
                value = read_value_slot(form, input, slot, slot.position, signed_tokens, {range->first, 1});
                // A value the field refuses is named, and the form is read
                // only where no form reads the question whole: "17^-1 mod
                // 3120" is the inverse's, not a power with exponent -1.
                if (value && input.spec && std::holds_alternative<InputValue>(*value)) {
                    const CoerceAnswer answer = coerce_input(*input.spec, std::get<InputValue>(*value));
                    if (answer.kind == CoerceAnswer::Kind::Message) value = SlotValue(answer.message);
                }
                break;
            }
            value = read_value_slot(form, input, slot, slot.position, tokens, *range);
            break;
        }
        if (!value) return std::nullopt;
        // The value written back must give the slot's text again.
        const auto written_back = [&](SlotValue& v, size_t position, std::pair<size_t, size_t> at) {
            if (!std::holds_alternative<InputValue>(v)) return;
            if (std::optional<std::string> r = slot_writing_refusal(input.name, slot.kind, form.tokens[position],
                                                                    std::get<InputValue>(v), kept, tokens, at)) {
                v = std::move(*r);
                // Every edge was read: the refusal is of a character the
                // value does not write ("'A-B', 'B-C'").
                kept.names_refused = true;
            }
        };
        written_back(*value, slot.position, *range);
        // The other places of the input must say the same.
        for (const size_t p : slot.also) {
            const std::optional<std::pair<size_t, size_t>> other = range_at(p);
            if (!other) return std::nullopt;
            mark(*other, input.name);
            std::optional<SlotValue> again = read_value_slot(form, input, slot, p, tokens, *other);
            if (!again) return std::nullopt;
            written_back(*again, p, *other);
            if (std::holds_alternative<std::string>(*again)) {
                if (std::holds_alternative<InputValue>(*value)) value = again;
                continue;
            }
            if (std::holds_alternative<InputValue>(*value) &&
                !same_input_value(std::get<InputValue>(*value), std::get<InputValue>(*again)))
                return std::nullopt;
        }
        if (std::holds_alternative<std::string>(*value)) {
            std::optional<std::string> typed;
            if (slot.kind.type == SlotType::EdgeSpanSlot) typed = refused_edges_text(input, kept, tokens, *range);
            out.refused.push_back({input.name, std::get<std::string>(std::move(*value)), std::move(typed)});
            continue;
        }
        out.values.emplace_back(input.name, std::get<InputValue>(std::move(*value)));
    }
    return out;
}

QuestionWords::QuestionWords(std::span<const QuestionToken> tokens) {
    for (const QuestionToken& t : tokens)
        if (t.kind == TokenKind::Word) words_.insert(american_spelling(t.lower));
}

bool QuestionWords::has(std::string_view lower) const {
    return lower.find("colour") == std::string_view::npos ? words_.contains(lower)
                                                          : words_.contains(american_spelling(lower));
}

bool writes_form_words(const DocumentedForm& form, const QuestionWords& words) {
    if (form.unit_mask.size() != form.tokens.size()) return false;
    // Whether the form writes the token at `p` as its own text: no slot's
    // value, and inside no slot's span (the fixed units of form_units,
    // found without building them: this runs for every form and sentence).
    const size_t n = form.tokens.size();
    const auto fixed = [&](size_t p) {
        for (const FormInput& input : form.inputs) {
            if (!input.value.slot) continue;
            const ValueSlot& slot = *input.value.slot;
            if (slot.position >= n) continue;
            if (is_span(slot.kind.type)) {
                if (p >= slot.position && p - slot.position < std::max<size_t>(1, std::min(slot.length, n - slot.position)))
                    return false;
                continue;
            }
            if (p == slot.position || std::find(slot.also.begin(), slot.also.end(), p) != slot.also.end() ||
                (slot.kind.type == SlotType::DifferenceSlot && slot.kind.start == p))
                return false;
        }
        return true;
    };
    std::optional<size_t> first, last;
    for (size_t p = 0; p < n; ++p) {
        const QuestionToken& f = form.tokens[p];
        if (f.kind != TokenKind::Word || words.has(f.lower) || !fixed(p)) continue;
        if (!first) first = p;
        last = p;
    }
    if (!first) return true;
    // The words the question lacks are one token's worth: at most three of
    // the form's tokens glued together ("-letter" of "and-letter").
    if (*last - *first > 2) return false;
    for (size_t p = *first + 1; p <= *last; ++p)
        if (form.tokens[p].after_space) return false;
    return true;
}

std::optional<FormDeparture> form_departure(const DocumentedForm& form, std::span<const QuestionToken> tokens) {
    if (form.unit_mask.size() != form.tokens.size() || tokens.empty()) return std::nullopt;
    const std::vector<FormUnit> units = form_units(form);
    Aligner aligner{form, units, tokens, UnitRanges(units.size()), 20000, {}, {}};
    if (aligner.align(0, 0)) {
        // The text matches, and a slot's value is what the form does not
        // read ("-3" where it writes 3): the slots are the places, last first.
        if (read_documented_form(form, tokens)) return std::nullopt;
        aligner.stops.clear();
        for (size_t u = units.size(); u-- > 0;)
            if (units[u].kind != FormUnit::Kind::Fixed) aligner.stops.push_back({aligner.ranges[u].first, std::nullopt});
    }
    std::erase_if(aligner.stops, [&](const DeparturePlace& p) { return p.token >= tokens.size(); });
    if (aligner.stops.empty()) return std::nullopt;
    return FormDeparture{std::move(aligner.stops)};
}

std::optional<std::vector<std::string>> form_token_roles(const DocumentedForm& form,
                                                         std::span<const QuestionToken> tokens) {
    std::optional<FormReading> read = read_documented_form(form, tokens);
    if (!read) return std::nullopt;
    return std::move(read->roles);
}

std::optional<RequestInputs> match_question_templates(const DocumentedForm& form,
                                                      std::span<const QuestionToken> tokens) {
    std::optional<FormReading> read = read_documented_form(form, tokens);
    if (!read || !read->refused.empty()) return std::nullopt;
    return std::move(read->values);
}

std::optional<DocumentedForm> index_documented_forms(const Model& model, const json::Value& entry) {
    const json::Value* q = entry.find("q");
    if (q == nullptr || !q->is_string()) return std::nullopt;
    DocumentedForm form;
    form.tokens = trimmed_tokens(q->as_string());
    const json::Value* outcome = entry.find("outcome");
    if (outcome != nullptr && outcome->is_string()) form.outcome = outcome->as_string();
    const json::Value* key = entry.find("key");
    const std::string key_text = key != nullptr && key->is_string() ? key->as_string() : std::string();
    form.unit_mask.assign(form.tokens.size(), 0);
    const bool opens = form.outcome == "NEEDS_INPUT" && !key_text.empty();
    if (form.outcome != "SOLVED" && !opens) return form;

    const json::Value* inputs = entry.find("inputs");
    if (key_text.empty() || inputs == nullptr || !inputs->is_object()) return std::nullopt;
    form.key = key_text;
    const Relation* relation = find_procedure(model.relations, key_text);
    const json::Object& documented = inputs->as_object();

    const Procedure* procedure = relation == nullptr ? find_procedure(model.procedures, key_text) : nullptr;
    const json::Value* checks = entry.find("checks");
    CandidateMap map = relation == nullptr
                           ? procedure_slots(model, procedure, form.tokens, documented, checks)
                           : unique_candidates(slot_candidates(model, relation, form.tokens, documented, procedure),
                                               form.tokens);

    if (relation != nullptr) {
        const bool si = relation != nullptr;
        NameSet refuted;
        for (const OneTokenCheck& check : checks_changing_one_token(checks, form.tokens)) {
            const CandidateMap at = changed_entry_slots(slots_at_position(map, check.position),
                                                        form.tokens[check.position], check.tokens[check.position]);
            if (at.empty()) continue;
            const NameSet changed = changed_inputs(documented, *check.inputs, si);
            const bool proven = changed.size() == at.size() &&
                                slots_read_back(model, relation, at, changed, form.tokens, form.key, check.tokens,
                                                *check.inputs);
            if (!proven)
                for (const auto& entry_at : at) add_name(refuted, entry_at.first);
        }
        drop_refuted_slots(map, refuted);
    }

    for (const auto& [name, v] : documented) {
        const auto slot = std::find_if(map.begin(), map.end(), [&](const auto& e) { return e.first == name; });
        if (slot != map.end()) {
            const ValueSlot& s = slot->second;
            std::optional<InputSpec> spec;
            if (procedure != nullptr)
                for (const InputSpec& in : procedure->inputs)
                    if (in.symbol == name) spec = in;
            form.inputs.push_back(FormInput{name, FormValue{s, {}}, std::move(spec)});
            const bool has_unit = (s.kind.type == SlotType::QuantityTextSlot || s.kind.type == SlotType::MeasuredSlot) &&
                                  !s.kind.unit.empty();
            if (!has_unit) continue;
            if (const std::optional<UnitReading> u = read_unit_after(form.tokens, s.position))
                for (size_t i = s.position + 1; i <= s.position + u->token_count && i < form.unit_mask.size(); ++i)
                    form.unit_mask[i] = 1;
            continue;
        }
        if (relation == nullptr) {
            form.inputs.push_back(FormInput{name, FormValue{std::nullopt, v}, std::nullopt});
            continue;
        }
        const json::Value* si = v.find("si");
        const std::optional<double> s = si != nullptr ? finite_json_number(*si) : std::nullopt;
        if (!s) return std::nullopt;
        form.inputs.push_back(FormInput{name, FormValue{std::nullopt, json::Value::from_double(*s)}, std::nullopt});
    }
    std::vector<std::string> words;
    for (const FormInput& input : form.inputs)
        if (!input.value.slot) collect_value_words(input.value.fixed, words);
    form.value_words.assign(form.tokens.size(), 0);
    for (size_t i = 0; i < form.tokens.size(); ++i) form.value_words[i] = spells_a_value(form.tokens[i], words) ? 1 : 0;
    const json::Value* target = entry.find("target");
    if (target != nullptr && target->is_string()) form.target = target->as_string();
    if (opens) form.opens = std::exchange(form.key, std::string());
    return form;
}

}  // namespace ze
