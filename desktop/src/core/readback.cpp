#include "core/readback.h"

#include <algorithm>
#include <cmath>
#include <forward_list>
#include <utility>

#include "base/bulk.h"
#include "solver/explain.h"
#include "base/numtext.h"

namespace velmora {

using ze::json::Value;

// ---------------------------------------------------------------------------
// Typed inputs.

namespace {

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool all_digits(std::string_view s) {
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Digits, signs, '.', 'e' and 'E' only.
bool all_decimal_chars(std::string_view s) {
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
    return true;
}

}  // namespace

Value typed_input_value(std::string_view t, std::string_view input_type) {
    if (input_type == "boolean") {
        if (equals_ignoring_ascii_case(t, "false")) return Value::boolean(false);
        if (equals_ignoring_ascii_case(t, "true")) return Value::boolean(true);
    }
    const bool signed_text = !t.empty() && (t[0] == '+' || t[0] == '-');
    const std::string_view rest = signed_text ? t.substr(1) : t;
    if (!rest.empty() && all_digits(rest)) {
        // "+007" -> 7, "-000" -> -0: the digits without leading zeros.
        const size_t first = rest.find_first_not_of('0');
        std::string digits = first == std::string_view::npos ? std::string("0") : std::string(rest.substr(first));
        if (t[0] == '-') digits.insert(digits.begin(), '-');
        return Value::number_text(std::move(digits));
    }
    if (!rest.empty() && all_decimal_chars(rest) &&
        ((rest[0] >= '0' && rest[0] <= '9') || rest[0] == '.')) {
        const std::optional<double> x = ze::parse_float_text(t);
        if (x && std::isfinite(*x)) return Value::from_double(*x);
    }
    return Value::string(std::string(t));
}

namespace {

// A request's input as given: the value of the last entry of the name whose
// value is no blank text (a later entry of a name replaces an earlier one
// and a blank one is left out), and its trimmed text when it is a text.
struct RequestEntry {
    const Value* value = nullptr;
    std::string_view text;
};

RequestEntry request_entry(const RequestTypedInputs& typed, std::string_view name) {
    RequestEntry entry;
    const Value* inputs = typed.request != nullptr ? typed.request->find("inputs") : nullptr;
    if (inputs == nullptr) return entry;
    const auto consider = [&](const std::string& symbol, const Value& value) {
        if (symbol != name) return;
        if (value.is_string()) {
            const std::string_view trimmed = ze::strip_white_space(value.as_string());
            if (trimmed.empty()) return;
            entry.text = trimmed;
        }
        entry.value = &value;
    };
    if (inputs->is_object()) {
        for (const auto& [symbol, value] : inputs->as_object()) consider(symbol, value);
    } else if (inputs->is_array()) {
        for (const Value& item : inputs->as_array())
            if (item.is_array() && item.size() >= 2 && item.as_array()[0].is_string())
                consider(item.as_array()[0].as_string(), item.as_array()[1]);
    }
    return entry;
}

std::string_view input_type_of(std::span<const FormField> fields, std::string_view name) {
    for (const FormField& field : fields)
        if (field.symbol == name) return field.input_type;
    return {};
}

// "0", "7", "-12": a text that typed_input_value reads as a whole number
// which format_explain_value shows as that very text.
bool shows_as_whole_number(std::string_view text) {
    const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (digits.empty() || !all_digits(digits)) return false;
    return digits.size() == 1 ? !(digits[0] == '0' && text.size() > 1) : digits[0] != '0';
}

}  // namespace

std::optional<Value> typed_request_input(const RequestTypedInputs& typed, std::string_view name) {
    const RequestEntry entry = request_entry(typed, name);
    if (entry.value == nullptr) return std::nullopt;
    if (!entry.value->is_string()) return *entry.value;
    return typed_input_value(entry.text, input_type_of(typed.fields, name));
}

Value typed_input_map(const CapabilityForm& form) {
    Value map = Value::object();
    for (const FormField& field : form.fields) {
        if (form.target && field.symbol == *form.target) continue;
        const std::string_view value = ze::strip_white_space(field.value);
        if (value.empty()) continue;
        const bool takes_unit = !field.base_unit.empty() && field.base_unit != "1";
        Value entry = Value::object();
        entry.set("value", typed_input_value(value, field.input_type));
        entry.set("unit", Value::string(takes_unit ? std::string(ze::strip_white_space(field.unit)) : std::string()));
        map.set(field.symbol, std::move(entry));
    }
    return map;
}

// ---------------------------------------------------------------------------
// The read-back.

namespace {

// A row of the outcome as the read-back sees it: views into the outcome,
// which outlives the triple, and is left as it was.
struct ValueTriple {
    std::string_view symbol;
    const Value* value = nullptr;  // never null once made
    std::string_view unit;
    const ze::PyValue* list = nullptr;  // a row's runtime list (ze::OutputRow::list), instead of `value`
    // The value's text as an explanation shows it, when its row shows that
    // very text (a list, a number, a text): the explanation need not format
    // the value again.
    std::optional<std::string_view> shown = std::nullopt;
};

const Value& null_value() {
    static const Value null;
    return null;
}

std::string string_member(const Value& outcome, std::string_view name) {
    const Value* member = outcome.find(name);
    return member != nullptr && member->is_string() ? member->as_string() : std::string();
}

std::string_view string_view_member(const Value& outcome, std::string_view name) {
    const Value* member = outcome.find(name);
    return member != nullptr && member->is_string() ? std::string_view(member->as_string()) : std::string_view();
}

// The rows of an outcome document, or its lone value.
std::vector<ValueTriple> value_triples(const Value& outcome, const ReadBackForm& form) {
    std::vector<ValueTriple> triples;
    const Value* values = outcome.find("values");
    if (values != nullptr && values->is_array() && values->size() > 0) {
        triples.reserve(values->size());
        for (const Value& element : values->as_array()) {
            ValueTriple triple;
            triple.value = &null_value();
            if (element.is_array()) {
                const ze::json::Array& items = element.as_array();
                if (!items.empty() && items[0].is_string()) triple.symbol = items[0].as_string();
                if (items.size() > 1) triple.value = &items[1];
                if (items.size() > 2 && items[2].is_string()) triple.unit = items[2].as_string();
            }
            triples.push_back(std::move(triple));
        }
        return triples;
    }
    const Value* value = outcome.find("value");
    if (value != nullptr && !value->is_null()) {
        ValueTriple triple;
        const Value* target = outcome.find("target");
        if (target != nullptr && target->is_string()) triple.symbol = target->as_string();
        else if (form.target) triple.symbol = *form.target;
        else triple.symbol = "value";
        triple.value = value;
        triple.unit = string_view_member(outcome, "unit");
        triples.push_back(std::move(triple));
    }
    return triples;
}

// The same from an outcome as it stands: its rows, or its finite value
// (made a number in `lone`), into `triples`, which is empty.
void value_triples_into(std::vector<ValueTriple>& triples, Value& lone, const ze::Outcome& outcome,
                        const ReadBackForm& form) {
    if (!outcome.values.empty()) {
        triples.reserve(outcome.values.size());
        for (const ze::OutputRow& row : outcome.values) {
            ValueTriple triple{row.symbol, &row.value, row.unit};
            if (row.holds_list()) triple.list = &row.list;
            triples.push_back(std::move(triple));
        }
        return;
    }
    // The text writes a value that is not finite as null, which gives no row.
    if (outcome.value && std::isfinite(*outcome.value)) {
        ValueTriple triple;
        if (outcome.target) triple.symbol = *outcome.target;
        else if (form.target) triple.symbol = *form.target;
        else triple.symbol = "value";
        if (outcome.unit) triple.unit = *outcome.unit;
        lone = Value::from_double(*outcome.value);
        triple.value = &lone;
        triples.push_back(triple);
    }
}

// A row is the capability's output of that symbol when it has one: graph
// degrees answers "edges", the number of edges, beside its input "edges",
// the list. Only a value no output declares (the unknown a relation solves
// for) takes the meaning of its input field.
std::string row_meaning(std::string_view symbol, const ReadBackForm& form, const CapData* cap) {
    if (cap != nullptr)
        for (const Output& output : cap->outputs)
            if (output.symbol == symbol) return output.meaning;
    for (const FormField& field : form.fields)
        if (field.symbol == symbol) return field.meaning;
    return {};
}

// A product of prime powers as a procedure writes it, "2^3 × 3^2 × 5", with
// the exponents raised: "2³ × 3² × 5"; any other text is left as it is (a
// logic formula keeps its ^ for exclusive or). Copy keeps the written form.
void raise_prime_power_exponents(std::string& text) {
    constexpr std::string_view times = " \u00d7 ";
    static constexpr std::string_view raised[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The whole text must read: number [^ number] { × number [^ number] }.
    size_t at = 0;
    bool has_power = false;
    for (;;) {
        const size_t start = at;
        while (at < text.size() && digit(text[at])) ++at;
        if (at == start) return;
        if (at < text.size() && text[at] == '^') {
            const size_t exponent = ++at;
            while (at < text.size() && digit(text[at])) ++at;
            if (at == exponent) return;
            has_power = true;
        }
        if (at == text.size()) break;
        if (text.compare(at, times.size(), times) != 0) return;
        at += times.size();
    }
    if (!has_power) return;
    std::string shown;
    shown.reserve(text.size() * 2);
    bool in_exponent = false;
    for (char c : text) {
        if (c == '^') in_exponent = true;
        else if (!digit(c)) in_exponent = false;
        if (c == '^') continue;
        if (in_exponent) shown += raised[c - '0'];
        else shown += c;
    }
    text = std::move(shown);
}

// `explained` tells whether the row's value text is the value as an
// explanation shows it.
ResultRow make_row(const ValueTriple& triple, const ReadBackForm& form, const CapData* cap, bool& explained) {
    ResultRow row;
    explained = false;
    row.symbol = std::string(triple.symbol);
    row.meaning = row_meaning(triple.symbol, form, cap);
    if (triple.list != nullptr) {
        // As the list's JSON value shows: "[1, 2]", and "[1,2]" to copy.
        ze::append_int_list_text(row.value_text, *triple.list, ", ");
        // The same text without the blanks (the items have none): one pass
        // over the text instead of writing millions of items again, into
        // room of just its length (the answer keeps it as long as it is shown).
        const size_t length =
            row.value_text.size() - static_cast<size_t>(std::count(row.value_text.begin(), row.value_text.end(), ' '));
        if (length >= (size_t{1} << 16)) ze::reserve_bulk(row.raw_text, length);
        row.raw_text.resize(length);
        std::remove_copy(row.value_text.begin(), row.value_text.end(), row.raw_text.begin(), ' ');
        if (triple.unit != "1") row.unit = std::string(triple.unit);
        explained = true;
        return row;
    }
    const Value& v = *triple.value;
    if (v.is_null()) {
        row.value_text = "none";
    } else if (v.is_bool()) {
        row.value_text = v.as_bool() ? "true" : "false";
    } else if (ze::append_explain_value(row.value_text, v)) {
        if (v.is_string()) raise_prime_power_exponents(row.value_text);
        explained = true;
    } else {
        row.value_text = ze::json::write(v);
    }
    if (v.is_number()) row.raw_text = v.number_text();
    else if (v.is_string()) row.raw_text = v.as_string();
    else row.raw_text = ze::json::write(v);
    if (triple.unit != "1") row.unit = std::string(triple.unit);
    return row;
}

// Rows of a truth table given by their numbers (minterms, don't-cares) are
// a set: the order and repeats of a typed list mean nothing.
bool is_row_set(std::string_view name) { return name == "minterms" || name == "dont_cares"; }

// A row set as an explanation names it: each row once, in increasing
// order ("5, 1, 5, 3" gives "1, 3, 5"), and "none" for no row (an empty or
// absent list); none when an entry is no row number 0 to 63, which the
// procedure refuses anyway.
std::optional<std::string> row_set_text(const Value* given) {
    uint64_t rows = 0;
    const auto add = [&](std::string_view entry) {
        if (entry.empty() || entry.size() > 2 || !all_digits(entry)) return false;
        const int row = entry.size() == 1 ? entry[0] - '0' : 10 * (entry[0] - '0') + (entry[1] - '0');
        if (row > 63) return false;
        rows |= uint64_t{1} << row;
        return true;
    };
    if (given != nullptr && given->is_string()) {
        const std::string& text = given->as_string();
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            const bool separator = i == text.size() || text[i] == ',' || text[i] == ';' || text[i] == ' ' ||
                                   text[i] == '\t' || text[i] == '\n' || text[i] == '[' || text[i] == ']';
            if (!separator) continue;
            if (i > start && !add(std::string_view(text).substr(start, i - start))) return std::nullopt;
            start = i + 1;
        }
    } else if (given != nullptr && given->is_array()) {
        for (const Value& item : given->as_array())
            if (!item.is_number() || !add(item.number_text())) return std::nullopt;
    } else if (given != nullptr && !given->is_null()) {
        return std::nullopt;
    }
    std::string out;
    for (int row = 0; row < 64; ++row)
        if (rows >> row & 1U) out += (out.empty() ? "" : ", ") + std::to_string(row);
    return out.empty() ? std::string("none") : out;
}

// The entries an explanation reads: the typed inputs, and the rows as
// outputs (a symbol that several rows share means the last of them).
class RowSource final : public ze::ExplainSource {
public:
    RowSource(const std::vector<ValueTriple>& triples, const Value& typed_inputs)
        : triples_(triples), inputs_(typed_inputs.is_object() ? &typed_inputs : nullptr) {}
    RowSource(const std::vector<ValueTriple>& triples, const RequestTypedInputs& typed_inputs)
        : triples_(triples), inputs_(nullptr), request_inputs_(&typed_inputs) {}

    std::optional<ze::ExplainEntry> input(std::string_view name) const override {
        if (is_row_set(name)) {
            const Value* given = nullptr;
            if (request_inputs_ != nullptr) {
                given = request_entry(*request_inputs_, name).value;
            } else if (const Value* entry = inputs_ != nullptr ? inputs_->find(name) : nullptr) {
                given = entry->is_object() ? entry->find("value") : entry;
            }
            if (std::optional<std::string> text = row_set_text(given)) {
                units_.push_front(std::move(*text));
                ze::ExplainEntry out;
                out.shown = units_.front();
                return out;
            }
        }
        if (request_inputs_ != nullptr) {
            // Typed when first read, then kept: an explanation may read a
            // name more than once.
            for (const auto& [symbol, value] : typed_)
                if (symbol == name) {
                    ze::ExplainEntry out;
                    out.value = &value;
                    return out;
                }
            const RequestEntry entry = request_entry(*request_inputs_, name);
            if (entry.value == nullptr) return std::nullopt;
            if (entry.value->is_string() && shows_as_whole_number(entry.text)) {
                // Shown as the request gives it: nothing to type or keep.
                ze::ExplainEntry out;
                out.shown = entry.text;
                return out;
            }
            typed_.emplace_front(name, entry.value->is_string()
                                           ? typed_input_value(entry.text, input_type_of(request_inputs_->fields, name))
                                           : *entry.value);
            ze::ExplainEntry out;
            out.value = &typed_.front().second;
            return out;
        }
        const Value* entry = inputs_ != nullptr ? inputs_->find(name) : nullptr;
        if (entry == nullptr) return std::nullopt;
        ze::ExplainEntry out;
        if (!entry->is_object()) {
            out.usable = false;
            return out;
        }
        out.value = entry->find("value");
        const Value* unit = entry->find("unit");
        if (unit != nullptr && unit->is_string()) {
            // The text itself, no copy: "" and "1" show no unit.
            const std::string& text = unit->as_string();
            if (!text.empty() && text != "1") out.unit = text;
        } else if (std::optional<std::string> shown = ze::explain_unit_text(unit)) {
            units_.push_front(std::move(*shown));
            out.unit = units_.front();
        }
        return out;
    }

    std::optional<ze::ExplainEntry> output(std::string_view name) const override {
        for (auto triple = triples_.rbegin(); triple != triples_.rend(); ++triple) {
            if (triple->symbol != name) continue;
            ze::ExplainEntry out;
            out.value = triple->value;
            out.shown = triple->shown;
            if (!triple->unit.empty() && triple->unit != "1") out.unit = triple->unit;
            return out;
        }
        return std::nullopt;
    }

private:
    const std::vector<ValueTriple>& triples_;
    const Value* inputs_;
    const RequestTypedInputs* request_inputs_ = nullptr;
    mutable std::forward_list<std::pair<std::string, Value>> typed_;  // the request's inputs typed so far
    mutable std::forward_list<std::string> units_;  // stable places for the entries' unit and row-set views
};

template <class TypedInputs>
std::optional<std::string> fill_explanation(const Explain& ex, const std::vector<ValueTriple>& triples,
                                            const TypedInputs& typed_inputs) {
    const RowSource source(triples, typed_inputs);
    for (const std::optional<std::string>* templ : {&ex.standard, &ex.short_text}) {
        if (!*templ || (*templ)->empty()) continue;
        std::optional<std::string> text = ze::explain(**templ, source);
        if (text) return text;
    }
    return std::nullopt;
}

// The solved part of a read-back: rows, headline, assumptions and the
// explanation, from the outcome's triples. `rows_read` runs once every row
// is made: from then on a triple's list is not read (the explanation takes
// a list row's shown text).
template <class TypedInputs, class RowsRead = void (*)()>
void read_solved(ComputeResult& result, std::vector<ValueTriple>& triples, std::string_view name,
                 std::string_view equation, const ReadBackForm& form, const ModelData* data,
                 const TypedInputs& typed_inputs, RowsRead rows_read = [] {}) {
    const CapData* cap = data != nullptr ? data->find_cap(form.key) : nullptr;
    result.rows.reserve(triples.size());
    for (ValueTriple& triple : triples) {
        bool explained = false;
        result.rows.push_back(make_row(triple, form, cap, explained));
        if (explained) triple.shown = result.rows.back().value_text;
    }
    rows_read();

    if (!equation.empty() && equation != name) {
        result.headline.reserve(name.size() + 2 + equation.size());
        result.headline += name;
        result.headline += ": ";
        result.headline += equation;
    } else {
        result.headline = std::string(name);
    }

    const Explain* ex = data != nullptr ? data->find_explain(form.key) : nullptr;
    if (ex != nullptr) result.explanation = fill_explanation(*ex, triples, typed_inputs);
}

// The read-back; `outcome` is left as it was.
ComputeResult read_back(const Value& outcome, const ReadBackForm& form, const ModelData* data,
                        const Value& typed_inputs, double elapsed_ms, std::string request_text) {
    ComputeResult result;
    const Value* code = outcome.find("outcome");
    result.code = code != nullptr && code->is_string() ? code->as_string() : std::string("INTERNAL_ERROR");
    result.solved = result.code == "SOLVED";
    result.message = string_member(outcome, "message");
    result.elapsed_ms = elapsed_ms;
    result.request_text = std::move(request_text);
    if (!result.solved) return result;

    std::vector<ValueTriple> triples = value_triples(outcome, form);
    const Value* assumptions = outcome.find("assumptions");
    if (assumptions != nullptr && assumptions->is_array())
        for (const Value& item : assumptions->as_array())
            if (item.is_string()) result.assumptions.push_back(item.as_string());
    read_solved(result, triples, string_view_member(outcome, "name"), string_view_member(outcome, "equation"), form,
                data, typed_inputs);
    return result;
}

}  // namespace

ReadBackForm ReadBackForm::of(const CapabilityForm& form) {
    ReadBackForm frame;
    frame.key = form.key;
    if (form.target) frame.target = *form.target;
    frame.fields = form.fields;
    return frame;
}

ComputeResult read_back_with_data(std::string_view outcome_text, const CapabilityForm& form, const ModelData* data,
                                  const Value& typed_inputs, double elapsed_ms, std::string request_text) {
    ze::json::Result parsed = ze::json::parse(outcome_text);
    return read_back_value(parsed.ok() ? std::move(parsed.value) : Value::null(), form, data, typed_inputs,
                           elapsed_ms, std::move(request_text));
}

ComputeResult read_back_text(std::string_view outcome_text, const ReadBackForm& form, const ModelData* data,
                             const Value& typed_inputs, double elapsed_ms, std::string request_text) {
    ze::json::Result parsed = ze::json::parse(outcome_text);
    Value outcome = parsed.ok() ? std::move(parsed.value) : Value::null();
    return read_back(outcome, form, data, typed_inputs, elapsed_ms, std::move(request_text));
}

ComputeResult read_back_value(Value outcome, const CapabilityForm& form, const ModelData* data,
                              const Value& typed_inputs, double elapsed_ms, std::string request_text) {
    return read_back(outcome, ReadBackForm::of(form), data, typed_inputs, elapsed_ms, std::move(request_text));
}

ComputeResult read_back_in_place(Value& outcome, const CapabilityForm& form, const ModelData* data,
                                 const Value& typed_inputs, double elapsed_ms, std::string request_text) {
    return read_back(outcome, ReadBackForm::of(form), data, typed_inputs, elapsed_ms, std::move(request_text));
}

namespace {

template <class TypedInputs>
ComputeResult read_back_outcome_as_is(ze::Outcome& outcome, const ReadBackForm& form, const ModelData* data,
                                      const TypedInputs& typed_inputs, double elapsed_ms, std::string request_text,
                                      size_t list_entries) {
    ComputeResult result;
    result.code = outcome.outcome;
    result.solved = result.code == "SOLVED";
    result.message = outcome.message;
    result.elapsed_ms = elapsed_ms;
    result.request_text = std::move(request_text);
    if (!result.solved) return result;

    // The triples of this thread's last read-back lend their storage; many
    // rows are not kept past the read-back.
    thread_local std::vector<ValueTriple> triples;
    triples.clear();
    Value lone;
    value_triples_into(triples, lone, outcome, form);
    result.assumptions = outcome.assumptions;
    struct Release {
        std::vector<ValueTriple>& triples;
        ~Release() {
            triples.clear();
            if (triples.capacity() > 64) std::vector<ValueTriple>().swap(triples);
        }
    } release{triples};
    read_solved(result, triples, outcome.name, outcome.equation, form, data, typed_inputs, [&] {
        if (list_entries == kWholeLists) return;
        // The lists' texts are written: the explanation that follows is not
        // written while whole lists are still held.
        ze::settle_runtime_lists(outcome, list_entries);
        for (ValueTriple& triple : triples) triple.list = nullptr;
    });
    return result;
}

}  // namespace

ComputeResult read_back_as_is(ze::Outcome& outcome, const ReadBackForm& form, const ModelData* data,
                              const Value& typed_inputs, double elapsed_ms, std::string request_text,
                              size_t list_entries) {
    return read_back_outcome_as_is(outcome, form, data, typed_inputs, elapsed_ms, std::move(request_text),
                                   list_entries);
}

ComputeResult read_back_as_is(ze::Outcome& outcome, const ReadBackForm& form, const ModelData* data,
                              const RequestTypedInputs& typed_inputs, double elapsed_ms, std::string request_text,
                              size_t list_entries) {
    return read_back_outcome_as_is(outcome, form, data, typed_inputs, elapsed_ms, std::move(request_text),
                                   list_entries);
}

ComputeResult read_back_outcome(std::string_view outcome_text, const CapabilityForm& form,
                                std::string_view model_id, const Value& typed_inputs, double elapsed_ms,
                                std::string request_text) {
    return read_back_with_data(outcome_text, form, model_data(model_id), typed_inputs, elapsed_ms,
                               std::move(request_text));
}

}  // namespace velmora
