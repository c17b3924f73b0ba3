#include "ask/forms.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "ask/index.h"
#include "ask/value_roles.h"
#include "ask/values.h"
#include "base/utf8.h"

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
        const std::optional<json::Value> p = parse_bracket_value(token.text);
        if (p && values_close(*p, v)) return slot_of(SlotType::ListSlot);
        return std::nullopt;
    }
    if (!v.is_string()) return std::nullopt;
    const std::optional<json::Value> p = parse_bracket_value(token.text);
    if (!p) return std::nullopt;
    const std::string s(trim_reader_space(v.as_string()));
    const bool bracketed = !s.empty() && s[0] == '[';
    const std::optional<json::Value> q = parse_bracket_value(bracketed ? s : "[" + s + "]");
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
            const std::optional<json::Value> list = parse_bracket_value(token.text);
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
        if (!repeated) map.emplace_back(c.name, ValueSlot{c.kind, c.position});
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
    const std::optional<json::Value> f = parse_bracket_value(form_token.text);
    const std::optional<json::Value> c = parse_bracket_value(check_token.text);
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
                     const NameSet& changed, const std::vector<QuestionToken>& form_tokens, const std::string& key,
                     const std::vector<QuestionToken>& check_tokens, const json::Value& check_inputs) {
    for (const auto& [name, slot] : at_position) {
        if (!has_name(changed, name)) return false;
        DocumentedForm one;
        one.tokens = form_tokens;
        one.unit_mask.assign(form_tokens.size(), 0);
        one.outcome = "SOLVED";
        one.key = key;
        one.inputs.push_back(FormInput{name, FormValue{slot, {}}});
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

// Depth down the chain of first elements: [1, 2] 1, [[1], [2]] 2, 5 0.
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

// A slot's number; `text` is the number as written. An integer slot takes
// only a whole number.
std::optional<InputValue> number_value(double x, bool integer, std::string_view text) {
    if (!std::isfinite(x)) return std::nullopt;
    if (integer && x != std::trunc(x)) return std::nullopt;
    return stated_number(x, text, integer);
}

std::optional<InputValue> read_slot(const DocumentedForm& form, const ValueSlot& slot, const QuestionToken& t) {
    const SlotKind& k = slot.kind;
    switch (k.type) {
    case SlotType::NumberSlot: {
        std::optional<InputValue> v =
            k.negate ? number_value(-t.value, k.integer, "-" + t.text) : number_value(t.value, k.integer, t.text);
        // A whole number beyond 64 bits is beyond any range: it stays as
        // written, and the field refuses it quoting what was typed.
        if (!v || k.shift == 0 || v->kind() != InputValue::Kind::Int) return v;
        int64_t moved = 0;
        if (__builtin_add_overflow(v->as_int(), static_cast<int64_t>(k.shift), &moved)) return std::nullopt;
        const double x = static_cast<double>(moved);
        if ((k.min && x < *k.min) || (k.max && x > *k.max)) return std::nullopt;
        return InputValue::integer(moved);
    }
    case SlotType::PercentSlot: return InputValue::floating(t.value / 100);
    case SlotType::QuantityTextSlot: {
        std::string s = t.text;
        if (k.negate) {
            const size_t plus = s.find_first_not_of('+');
            s = "-" + (plus == std::string::npos ? std::string() : s.substr(plus));
        }
        for (size_t at = s.find("--"); at != std::string::npos; at = s.find("--", at)) s.erase(at, 2);
        if (!k.unit.empty()) s += " " + k.unit;
        return InputValue::text(std::move(s));
    }
    case SlotType::MeasuredSlot: {
        const TextResult<Unit> u = unit_from_text(k.unit);
        if (!u.ok()) return std::nullopt;
        return InputValue::floating(t.value * u.value().scale + u.value().offset);
    }
    case SlotType::ListElementSlot: {
        const std::optional<json::Value> q = parse_bracket_value(t.text);
        if (!q || k.index >= q->size()) return std::nullopt;
        const json::Value& element = q->as_array()[k.index];
        const std::optional<double> x = finite_json_number(element);
        if (!x) return std::nullopt;
        return number_value(*x, k.integer, element.is_number() ? element.number_text() : std::string());
    }
    case SlotType::ListSlot:
    case SlotType::BracketTextSlot: {
        const QuestionToken& documented = form.tokens[slot.position];
        if (documented.kind != TokenKind::Group) return std::nullopt;
        std::optional<json::Value> q = parse_bracket_value(t.text);
        const std::optional<json::Value> f = parse_bracket_value(documented.text);
        if (!q || !f || list_depth(*q) != list_depth(*f)) return std::nullopt;
        if (k.type == SlotType::ListSlot) return InputValue::json_container(std::move(*q));
        const std::string_view s = trim_reader_space(t.text);
        const std::string inner(s.substr(1, s.size() - 2));
        return InputValue::text(k.bracketed ? "[" + inner + "]" : inner);
    }
    }
    return std::nullopt;
}

bool position_matches(const DocumentedForm& form, size_t l, const QuestionToken& q) {
    const QuestionToken& f = form.tokens[l];
    const bool value_word = l < form.value_words.size() && form.value_words[l] != 0;
    const bool exact = form.unit_mask[l] != 0 || value_word || is_significant_word(q) || is_significant_word(f);
    if (!exact && q.kind == f.kind && q.lower == f.lower) return true;
    if (exact && q.text == f.text) return true;
    return q.kind == TokenKind::Group && f.kind == TokenKind::Group &&
           without_white_space(q.lower) == without_white_space(f.lower);
}

// A Group under ListElementSlots: the same length, and every element that is
// no slot the same as documented.
bool list_elements_match(const DocumentedForm& form, size_t l, const QuestionToken& q,
                         const std::vector<const ValueSlot*>& slots) {
    const std::optional<json::Value> qs = parse_bracket_value(q.text);
    const std::optional<json::Value> fs = parse_bracket_value(form.tokens[l].text);
    if (!qs || !fs || qs->size() != fs->size()) return false;
    for (size_t j = 0; j < fs->size(); ++j) {
        if (!fs->as_array()[j].is_number()) return false;
        const bool is_slot = std::any_of(slots.begin(), slots.end(), [&](const ValueSlot* s) {
            return s->kind.type == SlotType::ListElementSlot && s->kind.index == j;
        });
        if (!is_slot && !values_close(qs->as_array()[j], fs->as_array()[j])) return false;
    }
    return true;
}

}  // namespace

bool is_significant_word(const QuestionToken& token) {
    if (token.kind != TokenKind::Word || is_stop_word(token.lower)) return false;
    return reader_char_count(token.text) == 1 || token.text.find_first_of("0123456789_") != std::string::npos;
}

std::string without_white_space(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t from = i;
        const char32_t c = next_utf8_char(text, i);
        if (!is_reader_space(c)) out.append(text.substr(from, i - from));
    }
    return out;
}

namespace {

// A number written with an ordinal suffix: "10th", "3rd".
bool written_ordinal(const QuestionToken& t) {
    return t.kind == TokenKind::Number && !t.text.empty() && t.text.back() >= 'a' && t.text.back() <= 'z';
}

}  // namespace

std::optional<RequestInputs> match_question_templates(const DocumentedForm& form,
                                                      std::span<const QuestionToken> tokens) {
    if (tokens.size() != form.tokens.size()) return std::nullopt;
    std::vector<std::vector<const ValueSlot*>> slots_at(tokens.size());
    for (const FormInput& input : form.inputs)
        if (input.value.slot && input.value.slot->position < tokens.size())
            slots_at[input.value.slot->position].push_back(&*input.value.slot);
    for (size_t l = 0; l < tokens.size(); ++l) {
        const QuestionToken& q = tokens[l];
        const std::vector<const ValueSlot*>& slots = slots_at[l];
        if (slots.empty()) {
            if (!position_matches(form, l, q)) return std::nullopt;
            continue;
        }
        if (q.kind != form.tokens[l].kind) return std::nullopt;
        // An ordinal suffix gives the number its role: "97 prime" is not
        // the documented "10th prime", nor "3rd" a documented count.
        if (q.kind == TokenKind::Number && written_ordinal(q) != written_ordinal(form.tokens[l])) return std::nullopt;
        // A minus sign before a power is the power's, not the base's:
        // "-17^2" is -(17^2), which no base slot holds.
        if (q.kind == TokenKind::Number && l + 1 < tokens.size() && tokens[l + 1].kind == TokenKind::Symbol &&
            tokens[l + 1].text == "^" && q.text.starts_with('-') != form.tokens[l].text.starts_with('-'))
            return std::nullopt;
        const bool elements = std::any_of(slots.begin(), slots.end(), [](const ValueSlot* s) {
            return s->kind.type == SlotType::ListElementSlot;
        });
        if (elements && !list_elements_match(form, l, q, slots)) return std::nullopt;
    }
    RequestInputs out;
    out.reserve(form.inputs.size());
    for (const FormInput& input : form.inputs) {
        if (!input.value.slot) {
            out.emplace_back(input.name, input_value_from_json(input.value.fixed));
            continue;
        }
        const ValueSlot& slot = *input.value.slot;
        if (slot.position >= tokens.size()) return std::nullopt;
        std::optional<InputValue> v = read_slot(form, slot, tokens[slot.position]);
        if (!v) return std::nullopt;
        out.emplace_back(input.name, std::move(*v));
    }
    return out;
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
    if (form.outcome != "SOLVED") return form;

    const json::Value* inputs = entry.find("inputs");
    if (key_text.empty() || inputs == nullptr || !inputs->is_object()) return std::nullopt;
    form.key = key_text;
    const Relation* relation = find_procedure(model.relations, key_text);
    const json::Object& documented = inputs->as_object();

    const Procedure* procedure = relation == nullptr ? find_procedure(model.procedures, key_text) : nullptr;
    CandidateMap map =
        unique_candidates(slot_candidates(model, relation, form.tokens, documented, procedure), form.tokens);

    const json::Value* checks = entry.find("checks");
    if (checks != nullptr && checks->is_array()) {
        const bool si = relation != nullptr;
        NameSet refuted;
        const json::Array& list = checks->as_array();
        for (size_t i = 0; i < list.size() && i < 32; ++i) {
            const json::Value* check_q = list[i].find("q");
            const json::Value* check_inputs = list[i].find("inputs");
            if (check_q == nullptr || !check_q->is_string() || check_inputs == nullptr || !check_inputs->is_object())
                continue;
            const std::vector<QuestionToken> check_tokens = trimmed_tokens(check_q->as_string());
            if (check_tokens.size() != form.tokens.size()) continue;
            const std::vector<size_t> d = differing_positions(form.tokens, check_tokens, 0, form.tokens.size());
            if (d.size() != 1) continue;
            const CandidateMap at =
                changed_entry_slots(slots_at_position(map, d[0]), form.tokens[d[0]], check_tokens[d[0]]);
            if (at.empty()) continue;
            const NameSet changed = changed_inputs(documented, *check_inputs, si);
            const bool proven = changed.size() == at.size() &&
                                slots_read_back(model, relation, at, changed, form.tokens, form.key, check_tokens,
                                                *check_inputs);
            if (!proven)
                for (const auto& entry_at : at) add_name(refuted, entry_at.first);
        }
        drop_refuted_slots(map, refuted);
    }

    for (const auto& [name, v] : documented) {
        const auto slot = std::find_if(map.begin(), map.end(), [&](const auto& e) { return e.first == name; });
        if (slot != map.end()) {
            const ValueSlot& s = slot->second;
            form.inputs.push_back(FormInput{name, FormValue{s, {}}});
            const bool has_unit = (s.kind.type == SlotType::QuantityTextSlot || s.kind.type == SlotType::MeasuredSlot) &&
                                  !s.kind.unit.empty();
            if (!has_unit) continue;
            if (const std::optional<UnitReading> u = read_unit_after(form.tokens, s.position))
                for (size_t i = s.position + 1; i <= s.position + u->token_count && i < form.unit_mask.size(); ++i)
                    form.unit_mask[i] = 1;
            continue;
        }
        if (relation == nullptr) {
            form.inputs.push_back(FormInput{name, FormValue{std::nullopt, v}});
            continue;
        }
        const json::Value* si = v.find("si");
        const std::optional<double> s = si != nullptr ? finite_json_number(*si) : std::nullopt;
        if (!s) return std::nullopt;
        form.inputs.push_back(FormInput{name, FormValue{std::nullopt, json::Value::from_double(*s)}});
    }
    std::vector<std::string> words;
    for (const FormInput& input : form.inputs)
        if (!input.value.slot) collect_value_words(input.value.fixed, words);
    form.value_words.assign(form.tokens.size(), 0);
    for (size_t i = 0; i < form.tokens.size(); ++i) form.value_words[i] = spells_a_value(form.tokens[i], words) ? 1 : 0;
    const json::Value* target = entry.find("target");
    if (target != nullptr && target->is_string()) form.target = target->as_string();
    return form;
}

}  // namespace ze
