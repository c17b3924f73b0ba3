#include "ask/slot_readers.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ask/formula_text.h"
#include "ask/values.h"
#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/edge_list.h"
#include "solver/edge_reading.h"
#include "solver/list_text.h"
#include "solver/units.h"
#include "solver/bracket_value.h"
#include "solver/vertex_identity.h"
#include "solver/written_number.h"

namespace ze {
namespace {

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
        const std::optional<json::Value> q = group_numbers(t);
        if (!q || k.index >= q->size()) return std::nullopt;
        const json::Value& element = q->as_array()[k.index];
        const std::optional<double> x = finite_json_number(element);
        if (!x) return std::nullopt;
        return number_value(*x, k.integer, element.is_number() ? element.number_text() : std::string());
    }
    case SlotType::ListSpanSlot:
    case SlotType::EdgeSpanSlot:
    case SlotType::EquationSlot:
    case SlotType::TextSpanSlot:
    case SlotType::WordSlot:
    case SlotType::CongruenceSlot:
    case SlotType::SubscriptSlot:
    case SlotType::DifferenceSlot: return std::nullopt;  // read by their own readers
    case SlotType::ListSlot:
    case SlotType::BracketTextSlot: {
        const QuestionToken& documented = form.tokens[slot.position];
        if (documented.kind != TokenKind::Group) return std::nullopt;
        const std::string text = and_before_last_entry(t.text);
        // The value is read from the characters typed.
        const std::string typed = and_before_last_entry(tokens_as_typed(std::span(&t, 1), {0, 1}));
        std::optional<json::Value> q = list_numbers(typed);
        const std::optional<json::Value> f = group_numbers(documented);
        if (!q || !f || list_depth(*q) != list_depth(*f)) return std::nullopt;
        if (k.type == SlotType::ListSlot) return InputValue::json_container(std::move(*q));
        const std::string_view s = trim_reader_space(text);
        const std::string inner(s.substr(1, s.size() - 2));
        return InputValue::text(k.bracketed ? "[" + inner + "]" : inner);
    }
    }
    return std::nullopt;
}

// A Group under ListElementSlots: the same length, and every element that is
// no slot the same as documented.
bool list_elements_match(const DocumentedForm& form, size_t l, const QuestionToken& q,
                         const std::vector<const ValueSlot*>& slots) {
    const std::optional<json::Value> qs = group_numbers(q);
    const std::optional<json::Value> fs = group_numbers(form.tokens[l]);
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

// A number written with an ordinal suffix: "10th", "3rd".
bool written_ordinal(const QuestionToken& t) {
    return t.kind == TokenKind::Number && !t.text.empty() && t.text.back() >= 'a' && t.text.back() <= 'z';
}

// The field's own refusal of what the question writes in a slot; a
// sentence of this reader's when the field has no declaration here or reads
// the text (which no slot reading refuses then).
std::string field_refusal(const FormInput& input, std::string_view text) {
    if (input.spec) {
        const CoerceAnswer answer = coerce_input(*input.spec, InputValue::text(std::string(text)));
        if (answer.kind == CoerceAnswer::Kind::Message) return answer.message;
    }
    return input.name + ": cannot read '" + cut_for_message(text) + "' whole as this input's value";
}

// A text as the field reads it: its value where the field takes the text,
// its refusal where it does not; the text itself where the input has no
// declaration here.
SlotValue field_text(const FormInput& input, const std::string& text) {
    if (!input.spec) return InputValue::text(text);
    const CoerceAnswer answer = coerce_input(*input.spec, InputValue::text(text));
    if (answer.kind == CoerceAnswer::Kind::Message) return answer.message;
    if (answer.value && answer.value->kind() == CoercedKind::Text) return InputValue::text(answer.value->as_text());
    return InputValue::text(text);
}

// The slot's text as typed, every character once: a message quotes it, and
// the field reads what the student wrote there.
std::string span_text(std::span<const QuestionToken> tokens, std::pair<size_t, size_t> range) {
    return tokens_as_typed(tokens, range);
}

// A list entry as a JSON number that keeps what was written: "84" -> 84,
// "3.00000000000000000001" stays so (the field refuses it as no whole
// number, which its double would hide), "+5" -> 5.
std::optional<json::Value> entry_number(std::string_view entry) {
    std::string out, clause;
    if (!number_as_entry(entry, "entry", out, clause) || !is_decimal_text(out)) return std::nullopt;
    if (const std::optional<int64_t> i = exact_integer(out)) return json::Value::from_int(*i);
    const std::string_view unsigned_text = out.starts_with('+') ? std::string_view(out).substr(1) : std::string_view(out);
    if (json_number_syntax(unsigned_text)) return json::Value::number_text(std::string(unsigned_text));
    const double x = std::strtod(out.c_str(), nullptr);
    if (!std::isfinite(x)) return std::nullopt;
    return json::Value::from_double(x);
}

// The first joiner word of a list's text ("and", "or", in any case, with no
// letter beside it) that is not `documented`, as written; none when there is
// none.
std::optional<std::string> other_joiner(std::string_view text, std::string_view documented) {
    const auto letter = [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    for (size_t i = 0; i < text.size();) {
        if (!letter(text[i])) {
            ++i;
            continue;
        }
        const size_t from = i;
        while (i < text.size() && letter(text[i])) ++i;
        // A word glued to a letter of another script is no joiner.
        if ((from > 0 && static_cast<unsigned char>(text[from - 1]) >= 0x80) ||
            (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x80))
            continue;
        const std::string word(text.substr(from, i - from));
        const std::string lower = lower_text(word);
        if ((lower == "and" || lower == "or") && lower != documented) return word;
    }
    return std::nullopt;
}

// A list of numbers as the question types it, read by the field's grammar.
// Where the field refuses to read the text, its message is the reply. The grammar
// reads the joiner the documented question writes before the last entry as
// a separator ("2, 3 and 5"); the other joiner word makes another question
// ("divisible by 2 or 3" where the question writes "and"), which no list of
// this form is. Else the slot takes exactly the field's entries, read by
// the same grammar with the question reader's strict rules
// (ListReading::Strict).
SlotValue read_number_list(const FormInput& input, std::string_view joiner, const std::string& typed) {
    // The one step a question takes before the field's grammar: a power in
    // superscript digits is its value ("84 and 3\u2076" is 84 and 729), as in
    // every number place of a question.
    const std::string text = with_superscript_powers(typed);
    // The field's reading of the text, without its bounds: a list read whole
    // with too many entries or an entry out of range is the question's
    // value, which the field refuses when it is solved, as a typed list.
    std::vector<double> field_values;
    if (input.spec) {
        InputSpec reading = *input.spec;
        reading.min.reset();
        reading.max.reset();
        reading.min_length.reset();
        reading.max_length.reset();
        const CoerceAnswer answer = coerce_input(reading, InputValue::text(text));
        if (answer.kind == CoerceAnswer::Kind::Message) return answer.message;
        if (answer.value && answer.value->kind() == CoercedKind::Vector) field_values = answer.value->as_vector();
    }
    if (const std::optional<std::string> word = other_joiner(text, joiner.empty() ? "and" : joiner))
        return input.name + ": '" + cut_for_message(text) + "' joins its numbers with '" + *word +
               "', where this question writes " + (joiner.empty() ? std::string("','") : "'" + std::string(joiner) + "'");
    const ListText list = read_list_text(text, input.name, ListReading::Strict);
    if (!list.refusal.empty()) return list.refusal;
    if (list.entries.empty()) return field_refusal(input, text);
    // The strict reading cuts the list as the field's grammar does: each
    // entry keeps what was written where a JSON number can ("3.000...01"
    // stays so), else it is the field's value for it ("1_234" is 1234),
    // unless the reader's number rules doubt it ("1_0", "101_2": '_' groups
    // no three digits), which withholds naming it.
    const bool field_read = field_values.size() == list.entries.size();
    json::Value out = json::Value::array();
    for (size_t k = 0; k < list.entries.size(); ++k) {
        std::optional<json::Value> x = entry_number(list.entries[k]);
        if (!x) {
            // number_doubt says only "is not a number" of a text it has no
            // other doubt about.
            const std::string doubt = number_doubt(list.entries[k]);
            if (doubt != "'" + shown_in_message(list.entries[k]) + "' is not a number") return input.name + ": " + doubt;
        }
        if (!x && field_read && std::isfinite(field_values[k])) {
            const double v = field_values[k];
            x = v == std::trunc(v) && std::fabs(v) <= 9007199254740992.0 ? json::Value::from_int(static_cast<int64_t>(v))
                                                                          : json::Value::from_double(v);
        }
        if (!x) return input.name + ": '" + cut_for_message(list.entries[k]) + "' is not a number";
        out.as_array().push_back(std::move(*x));
    }
    return InputValue::json_container(std::move(out));
}

}  // namespace

size_t ellipsis_at(std::span<const QuestionToken> tokens, size_t k) {
    if (k >= tokens.size()) return 0;
    const QuestionToken& t = tokens[k];
    if (symbol_is(t, "\u2026") || symbol_is(t, "\u22ef")) return 1;
    // Three stops or more, glued or each after one space: "...", "....",
    // ". . .". A stop that stands as an entry of a list is an unread word of
    // its own ("2, ..."), as the tokens keep a mark in a list's place.
    const auto stop = [](const QuestionToken& x) { return x.text == "." && (x.kind == TokenKind::Symbol || x.unread); };
    if (stop(t)) {
        size_t run = 1;
        const bool spaced = k + 1 < tokens.size() && tokens[k + 1].after_space;
        while (k + run < tokens.size() && stop(tokens[k + run]) && tokens[k + run].after_space == spaced &&
               (!spaced || tokens[k + run].gap == " "))
            ++run;
        return run >= 3 ? run : 0;
    }
    if (t.kind != TokenKind::Word || t.unread) return 0;
    if (t.lower == "etc" || t.lower == "etcetera")
        return k + 1 < tokens.size() && symbol_is(tokens[k + 1], ".") && !tokens[k + 1].after_space ? 2 : 1;
    const auto word = [&](size_t i, std::string_view w) {
        return i < tokens.size() && tokens[i].kind == TokenKind::Word && tokens[i].lower == w;
    };
    if (t.lower == "et" && word(k + 1, "cetera")) return 2;
    if (t.lower == "and" && word(k + 1, "so") && (word(k + 2, "on") || word(k + 2, "forth"))) return 3;
    return 0;
}

bool is_joiner(const QuestionToken& t) {
    return t.kind == TokenKind::Word && (t.lower == "and" || t.lower == "or");
}

std::optional<Congruence> congruence_at(std::span<const QuestionToken> tokens, size_t s) {
    if (s + 7 > tokens.size()) return std::nullopt;
    const QuestionToken* t = &tokens[s];
    // The unknown is a name: "x", "y1", never an unread number ("0x").
    if (t[0].kind != TokenKind::Word || t[0].unread || !std::isalpha(static_cast<unsigned char>(t[0].text[0])) ||
        !symbol_is(t[1], "\u2261") || t[2].kind != TokenKind::Number ||
        !symbol_is(t[3], "(") || t[4].kind != TokenKind::Word || t[4].lower != "mod" || t[5].kind != TokenKind::Number ||
        !symbol_is(t[6], ")"))
        return std::nullopt;
    // A name keeps its case: "x" and "X" are two unknowns.
    return Congruence{t[0].text, s + 2, s + 5, s + 7};
}

SlotValue read_list_span(const FormInput& input, const SlotKind& kind, std::span<const QuestionToken> tokens,
                         std::pair<size_t, size_t> range) {
    // The slot's text as typed, every character, without the sentence's
    // final mark (the form's own token): what draws nothing is the list
    // grammar's to read, a blank beside a separator ("2,\u200b1").
    return read_number_list(input, kind.joiner, tokens_as_typed(tokens, range));
}

SlotValue read_edge_span(const FormInput& input, const SlotKind& kind, std::span<const QuestionToken> tokens,
                         std::pair<size_t, size_t> range, SlotKept* kept) {
    // The field's grammar reads the slot's text as typed, every character,
    // with the question reader's strict rules: the slot answers only what
    // it reads, with its values, and withholds what it refuses with its own
    // message. A question that writes arrows makes its graph directed: an
    // edge a refusal advises is written so ("A<->B" is "A->B, B->A").
    const std::string typed = tokens_as_typed(tokens, range);
    if (!input.spec) return field_refusal(input, typed);
    const EdgeTextReading reading =
        read_edge_text(*input.spec, typed, EdgeReading{.strict = true, .arrows = kind.arrows, .separator = ','});
    const CoerceAnswer& answer = reading.answer;
    if (!reading.read)
        return answer.kind == CoerceAnswer::Kind::Message ? answer.message : field_refusal(input, typed);
    if (!answer.value) {
        // Every edge is read: a refusal of a character a name holds ("A'",
        // "b.c") leaves the list whole for the form.
        if (kept != nullptr) kept->names_refused = reading.name_refused;
        return answer.message;
    }
    json::Value out = json::Value::array();
    for (const Edge& e : answer.value->as_edges()) {
        json::Value edge = json::Value::array();
        edge.as_array().push_back(json::Value::string(e.first));
        edge.as_array().push_back(json::Value::string(e.second));
        if (e.weight) edge.as_array().push_back(json::Value::from_double(*e.weight));
        out.as_array().push_back(std::move(edge));
    }
    return InputValue::json_container(std::move(out));
}

SlotValue read_vertex_span(const FormInput& input, std::span<const QuestionToken> tokens,
                           std::pair<size_t, size_t> range) {
    // The name as typed, every character, as the edge slot reads the names
    // of its edges: what draws nothing at its start or end is a blank
    // ("A\u200b" is A), inside it the name's own.
    const std::string text = without_loose_silent_chars(tokens_as_typed(tokens, range));
    if (std::optional<std::string> refusal = strict_vertex_name_refusal(input.name, text)) return std::move(*refusal);
    // A name writes its digits in one script, as the edge lists' names do:
    // "x1\uff12" is no vertex "x12".
    const std::string_view texts[] = {text};
    if (const std::optional<OddDigit> odd = odd_digit(texts))
        return input.name + ": cannot read the vertex " + quoted_for_message(text) +
               odd_digit_clause(*odd, text, "the name");
    return field_text(input, text);
}

namespace {

// The refusal of two unknowns of one equation that a student cannot tell
// apart, keyed by the code that keys vertex names (one confusable
// skeleton, or a difference only in what draws nothing) and said as their
// clash is said; none when each looks different. Names written alike are no
// clash here: the caller refuses a name written twice.
std::optional<std::string> unknowns_clash(const std::string& input, const std::vector<std::string>& names) {
    NameIdentities identities;
    for (const std::string& name : names)
        if (const std::optional<NameClash> clash = identities.add(name))
            return clash_message(input + ": ", *clash, "unknowns",
                                 "give each unknown a name that looks different from the others'");
    // Unknowns of two scripts that a student may take for one another ("x4"
    // beside the Greek "\u03c74", "n" beside the Cyrillic "\u043f"), though
    // no two share a skeleton: which letters are which cannot be told.
    for (size_t a = 0; a < names.size(); ++a)
        for (size_t b = a + 1; b < names.size(); ++b)
            if (mix_look_alike_scripts(names[a], names[b]))
                return input + ": the unknowns '" + cut_for_message(names[a]) + "' and '" + cut_for_message(names[b]) +
                       "' are written in two scripts, whose letters a student may take for one another; write every "
                       "unknown in one script, as in 'x1 + x2 + x3'";
    return std::nullopt;
}

// An unknown as a student reads it: its letters and its index, the digits
// at its end written as digits, as subscript digits or after "_", without
// leading zeros. "x1", "x_1", "x\u2081" and "x01" are all x with the index
// 1; a name without an index is itself.
std::string unknown_reading(std::string_view name) {
    size_t index_at = name.size();
    std::string index;
    for (size_t i = name.size(); i > 0;) {
        size_t at = i - 1;
        while (at > 0 && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) --at;
        size_t k = at;
        const char32_t c = next_utf8_char(name, k);
        if (c >= '0' && c <= '9')
            index.insert(index.begin(), static_cast<char>(c));
        else if (c >= 0x2080 && c <= 0x2089)
            index.insert(index.begin(), static_cast<char>('0' + (c - 0x2080)));
        else
            break;
        index_at = i = at;
    }
    if (index.empty() || index_at == 0) return std::string(name);
    std::string_view letters = name.substr(0, index_at);
    if (letters.size() > 1 && letters.ends_with('_')) letters.remove_suffix(1);
    const size_t nonzero = index.find_first_not_of('0');
    return std::string(letters) + "#" + (nonzero == std::string::npos ? "0" : index.substr(nonzero));
}

// The refusal of two unknowns written differently that name one letter
// with one index ("x1" and "x_1"): the equation names that unknown twice.
std::optional<std::string> unknown_written_twice(const std::string& input, const std::vector<std::string>& names) {
    for (size_t a = 0; a < names.size(); ++a)
        for (size_t b = a + 1; b < names.size(); ++b)
            if (unknown_reading(names[a]) == unknown_reading(names[b]))
                return input + ": the unknowns '" + cut_for_message(names[a]) + "' and '" + cut_for_message(names[b]) +
                       "' write one letter with one index, so the equation names that unknown twice; write each "
                       "unknown once, as in 'x1 + x2 + x3'";
    return std::nullopt;
}

}  // namespace

SlotValue read_equation_span(const FormInput& input, std::span<const QuestionToken> tokens,
                             std::pair<size_t, size_t> range, SlotKept* kept) {
    std::vector<std::string> names, written;
    bool well_formed = range.second % 2 == 1;
    for (size_t i = 0; i < range.second && well_formed; ++i) {
        const QuestionToken& t = tokens[range.first + i];
        if (i % 2 == 1) {
            well_formed = symbol_is(t, "+");
            continue;
        }
        // Each name as typed, as the edge slot reads its vertex names: what
        // draws nothing inside a name is the name's ("x\u200b1" is no
        // "x1"), at its start or end a blank ("x1\u200b" is x1).
        std::string name = without_loose_silent_chars(tokens_as_typed(tokens, {range.first + i, 1}));
        // A name ends in a letter or a digit: "x4_" carries a mark after it.
        well_formed = t.kind == TokenKind::Word && !t.unread && !t.text.ends_with('_') &&
                      std::find(names.begin(), names.end(), name) == names.end();
        // Names that differ in case are two names: "x1 + X1" is two unknowns.
        names.push_back(std::move(name));
        written.push_back(t.text);
    }
    if (well_formed && names.size() >= 2) {
        // The unknowns have one identity, as the vertex names of a list do:
        // two that are written differently but cannot be told apart on the
        // page ("x1" and the Cyrillic "\u04451", "a" and the Greek "\u03b1",
        // "x1" and "xl", "x1" and "x\u20631") are refused, naming both.
        if (std::optional<std::string> refusal = unknowns_clash(input.name, names)) return std::move(*refusal);
        if (std::optional<std::string> refusal = unknown_written_twice(input.name, names)) return std::move(*refusal);
        if (kept != nullptr) kept->names = std::move(written);
        return InputValue::integer(static_cast<int64_t>(names.size()));
    }
    return input.name + ": the equation's unknowns are distinct names joined by '+', as in 'x1 + x2 + x3'; got '" +
           shown_in_message(span_text(tokens, range)) + "'";
}

SlotValue read_text_span(const FormInput& input, std::span<const QuestionToken> tokens,
                         std::pair<size_t, size_t> range) {
    for (size_t i = range.first; i < range.first + range.second; ++i)
        if (tokens[i].kind == TokenKind::Word && mixes_scripts(tokens[i].text))
            return input.name + ": '" + cut_for_message(tokens[i].text) +
                   "' mixes letters of several alphabets; write it in one";
    // The field reads the characters typed, as it reads its box: the value
    // is its text ("A\u2212B" stays so; what draws nothing, which it drops,
    // is gone).
    return field_text(input, tokens_as_typed(tokens, range));
}

SlotValue read_word_slot(const FormInput& input, const SlotKind& kind, std::span<const QuestionToken> tokens,
                         std::pair<size_t, size_t> range) {
    // One word: "12 4" (a token the tokens could not read as one number)
    // may be one value or two.
    for (size_t i = range.first; i < range.first + range.second; ++i)
        if (is_unread_number(tokens[i]) && tokens[i].text.find(' ') != std::string::npos)
            return input.name + ": " + not_a_number_doubt(tokens[i]);
    // Digits in a base are the text field's reading of the characters
    // typed, which the conversion reads by its own rule. The reader withholds
    // the writings that could mean something else (digit_text_doubt),
    // judged on the text as the field keeps it.
    if (kind.digits) {
        const std::string typed = tokens_as_typed(tokens, range);
        SlotValue digits = field_text(input, typed);
        if (!std::holds_alternative<InputValue>(digits)) return digits;
        const std::string& text = std::get<InputValue>(digits).as_text();
        if (std::optional<std::string> doubt = digit_text_doubt(text)) {
            // The field keeps the text composed ("\u2000" as "\u2002"); the
            // doubt quotes it as typed.
            const std::string kept = "'" + shown_in_message(text) + "'";
            if (doubt->starts_with(kept)) doubt->replace(0, kept.size(), "'" + shown_in_message(typed) + "'");
            return input.name + ": " + *doubt;
        }
        return kind.lower_case ? InputValue::text(lower_text(text)) : std::move(digits);
    }
    SlotValue value = read_text_span(input, tokens, range);
    if (kind.lower_case && std::holds_alternative<InputValue>(value))
        value = InputValue::text(lower_text(std::get<InputValue>(value).as_text()));
    return value;
}

SlotValue read_formula_span(const FormInput& input, std::span<const QuestionToken> tokens,
                            std::pair<size_t, size_t> range, std::span<const std::pair<size_t, size_t>> others) {
    // The doubt names the formula; the reply names the input it leaves open.
    if (const std::optional<std::string> doubt = formula_wording_doubt(tokens, range, others)) return *doubt;
    return read_text_span(input, tokens, range);
}

SlotValue read_congruences(const FormInput& input, const SlotKind& kind, std::span<const QuestionToken> tokens,
                           std::pair<size_t, size_t> range, SlotKept* kept) {
    const size_t end = range.first + range.second;
    json::Value out = json::Value::array();
    json::Value residues = json::Value::array(), moduli = json::Value::array();
    std::string variable, unknown;
    size_t at = range.first;
    bool well_formed = true;
    while (well_formed && at < end) {
        if (at > range.first) {
            if (symbol_is(tokens[at], ",")) ++at;
            if (at < end && is_joiner(tokens[at])) ++at;
        }
        const std::optional<Congruence> c = congruence_at(tokens.subspan(0, end), at);
        well_formed = c && (variable.empty() || c->variable == variable);
        if (!well_formed) break;
        variable = c->variable;
        unknown = tokens[at].text;
        for (const size_t place : {c->residue, c->modulus}) {
            const QuestionToken& number = tokens[place];
            std::optional<json::Value> x = number.unread ? std::nullopt : entry_number(number.lower);
            if (!x) {
                if (place == (kind.index == 0 ? c->residue : c->modulus)) return field_refusal(input, number.text);
                continue;
            }
            if (place == (kind.index == 0 ? c->residue : c->modulus)) out.as_array().push_back(*x);
            (place == c->residue ? residues : moduli).as_array().push_back(std::move(*x));
        }
        at = c->end;
    }
    if (well_formed && out.size() >= 1) {
        if (kept != nullptr) {
            kept->unknown = std::move(unknown);
            kept->residues = std::move(residues);
            kept->moduli = std::move(moduli);
        }
        return InputValue::json_container(std::move(out));
    }
    return input.name + ": write each congruence as 'x \u2261 r (mod m)', one unknown alone on the left; got '" +
           shown_in_message(span_text(tokens, range)) + "'";
}

SlotValue read_subscript(const FormInput& input, const SlotKind& kind, const QuestionToken& t) {
    if (!t.text.starts_with(kind.prefix)) return field_refusal(input, t.text);
    const std::string digits = t.text.substr(kind.prefix.size());
    const std::optional<int64_t> n = digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos
                                         ? std::nullopt
                                         : exact_integer(digits);
    if (!n) return field_refusal(input, digits.empty() ? t.text : digits);
    // "B_026" may be meant in octal as well as in decimal.
    if (digits.size() > 1 && digits[0] == '0')
        return input.name + ": '" + digits + "' has a leading zero: write the number in decimal, without it";
    return InputValue::integer(*n);
}

std::optional<SlotValue> read_value_slot(const DocumentedForm& form, const FormInput& input, const ValueSlot& slot,
                                         size_t position, std::span<const QuestionToken> tokens,
                                         std::pair<size_t, size_t> range) {
    const QuestionToken& q = tokens[range.first];
    const QuestionToken& f = form.tokens[position];
    if (q.kind == TokenKind::Group) {
        const bool elements = slot.kind.type == SlotType::ListElementSlot;
        if (elements) {
            std::vector<const ValueSlot*> at;
            for (const FormInput& other : form.inputs)
                if (other.value.slot && other.value.slot->position == position) at.push_back(&*other.value.slot);
            if (!list_elements_match(form, position, q, at)) return std::nullopt;
        }
        // A list of numbers in brackets is the field's to read, as typed,
        // as any list of numbers the question writes.
        if (slot.kind.type == SlotType::ListSlot && input.spec && input.spec->type == "vector")
            return read_number_list(input, slot.kind.joiner, tokens_as_typed(tokens, {range.first, 1}));
        // The group's value; a mark glued after it ("(5, 3)\u2082") is
        // its slot's text too, which the value written back does not give.
        std::optional<InputValue> v = read_slot(form, slot, q);
        if (!v) return std::nullopt;
        return SlotValue(std::move(*v));
    }
    // Digits that are no one number ("0101" led by a zero) are still the
    // text of a text field: the digits of a number in base 2.
    if (range.second == 1 && is_unread_number(q) && input.spec && input.spec->type == "text" &&
        !q.text.empty() && std::all_of(q.text.begin(), q.text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const CoerceAnswer answer = coerce_input(*input.spec, InputValue::text(q.text));
        if (answer.kind == CoerceAnswer::Kind::Message) return SlotValue(answer.message);
        return SlotValue(InputValue::text(q.text));
    }
    // A number the tokens found no reading of ("9l", "0x561") is named as
    // the reader names it everywhere.
    if (range.second == 1 && is_unread_number(q)) return SlotValue(not_a_number_doubt(q));
    const bool whole = range.second == 1 && q.kind == TokenKind::Number;
    // An ordinal suffix gives the number its role: the documented "10th
    // prime" is no "10 prime", nor "3rd" a documented count ("84th" in a
    // count's place is refused whole).
    if (whole && written_ordinal(f) && !written_ordinal(q)) return std::nullopt;
    if (!whole || written_ordinal(q) != written_ordinal(f))
        return SlotValue(field_refusal(input, span_text(tokens, range)));
    // A minus sign before a power is the power's, not the base's: "-17^2"
    // is -(17^2), which no base slot holds.
    const size_t next = range.first + 1;
    if (next < tokens.size() && tokens[next].kind == TokenKind::Symbol && tokens[next].text == "^" &&
        q.text.starts_with('-') != f.text.starts_with('-'))
        return std::nullopt;
    std::optional<InputValue> v = read_slot(form, slot, q);
    if (v) return SlotValue(std::move(*v));
    // A number the slot does not take: a fraction where a whole number
    // stands is the field's to refuse.
    if (slot.kind.type == SlotType::NumberSlot && slot.kind.integer && slot.kind.shift == 0 && std::isfinite(q.value))
        return SlotValue(field_refusal(input, q.text));
    return std::nullopt;
}

std::optional<std::string> refused_edges_text(const FormInput& input, const SlotKept& kept,
                                              std::span<const QuestionToken> tokens, std::pair<size_t, size_t> range) {
    if (range.second == 0 || !input.spec) return std::nullopt;
    // The box holds the slot's text as typed, every character.
    const std::string text = tokens_as_typed(tokens, range);
    // Brackets or quotation marks at both ends say where the list ends,
    // whatever it holds.
    if (edge_list_in_marks(text)) return text;
    if (kept.names_refused && coerce_input(*input.spec, InputValue::text(text)).value) return text;
    return std::nullopt;
}

}  // namespace ze
