/*
 * Builds the engine's answer records and turns them into JSON. output_rows_into joins a
 * procedure's values with their units and runtime lists, finish_solved_values decides by the
 * residual whether they may be shown, and the record then leaves as a json::Value or directly as
 * text. Both ways take their members from head_members and tail_members with the rows between,
 * which keeps one member order. A row's content is its JSON value or a runtime list of small
 * integers, so code that writes rows asks holds_list first. The last functions recognise a
 * repeated request by a key made from three of its members.
 */
#include "solver/outcome.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/bulk.h"
#include "runtime/short_text.h"

namespace ze {

namespace {

// The members written before "values".
void head_members(const Outcome& o, json::Value& out) {
    out.set("outcome", json::Value::string(o.outcome));
    out.set("message", json::Value::string(o.message));
    // A missing value or unit is written as null, so both members stand in every document;
    // solved_for, si and the members of tail_members are left out when they are empty.
    out.set("value", o.value ? json::Value::from_double(*o.value) : json::Value());
    out.set("unit", o.unit ? json::Value::string(*o.unit) : json::Value());
    if (o.solved_for) out.set("solved_for", json::Value::string(*o.solved_for));
    if (!o.si.empty()) {
        json::Value si = json::Value::array();
        for (const auto& [symbol, value] : o.si)
            si.push_back(json::Value::array({json::Value::string(symbol), json::Value::from_double(value)}));
        out.set("si", std::move(si));
    }
}

// The members written after "values".
void tail_members(const Outcome& o, json::Value& out) {
    if (o.target) out.set("target", json::Value::string(*o.target));
    if (!o.phrase.empty()) out.set("phrase", json::Value::string(o.phrase));
    if (!o.assumptions.empty()) {
        json::Value list = json::Value::array();
        for (const std::string& a : o.assumptions) list.push_back(json::Value::string(a));
        out.set("assumptions", std::move(list));
    }
    if (!o.name.empty()) out.set("name", json::Value::string(o.name));
    if (!o.equation.empty()) out.set("equation", json::Value::string(o.equation));
}

// A procedure's message may echo a name of any length (a vertex, a variable):
// every run of more than kQuotedChars characters without a blank is cut to
// that many and "…", so the sentence around it stays readable.
std::string cut_long_runs(std::string_view text) {
    // Characters are counted, not bytes, so a cut never splits a UTF-8 sequence. A run of
    // kQuotedChars + 3 characters keeps its first kQuotedChars, gains one "…" and loses the last
    // three; the next blank starts a new count.
    std::string out;
    out.reserve(text.size());
    size_t run = 0;
    bool cut = false;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t c = next_utf8_char(text, i);
        if (is_white_space_char(c)) {
            run = 0;
            cut = false;
        } else if (++run > kQuotedChars) {
            // `cut` remembers that this run already has its mark, so the rest of it is dropped
            // without a second "…".
            if (!cut) out += "\u2026";
            cut = true;
            continue;
        }
        out.append(text.substr(start, i - start));
    }
    return out;
}

// A copy of a value whose long lists are placed in room taken at once and
// backed by huge pages: a plain copy of a list of millions of entries spends
// most of its time on the page faults of its fresh memory.
json::Value bulk_copy(const json::Value& v) {
    constexpr size_t long_list = 4096;
    // Short lists and values that are not lists take the plain copy, which also ends the
    // recursion. A long list inside a short one is therefore copied plainly too: only the items of
    // a long list are looked at again.
    if (!v.is_array() || v.size() < long_list) return v;
    json::Array items;
    reserve_bulk(items, v.size());
    for (const json::Value& item : v.as_array()) items.push_back(bulk_copy(item));
    return json::Value::array(std::move(items));
}

// The double of a JSON number. A machine integer other than 0 converts as
// its decimal reading rounds (to nearest), without the decimal reader; "-0"
// reads as -0.0 and stays with the reader.
double number_value(const json::Value& v) {
    // Rounding matters only beyond 2^53: 9007199254740993 lies halfway between two doubles and
    // becomes 9007199254740992.
    if (const std::optional<int64_t> n = v.as_int64(); n && *n != 0) return static_cast<double>(*n);
    return v.as_double();
}

}  // namespace

namespace {

// outcome_to_json with each row's value given by `value_of`.
template <class ValueOf>
json::Value outcome_document(const Outcome& o, ValueOf value_of) {
    // `value_of` is called once for each row, in order, with the row's index. It gets the index
    // and not the row so that a caller holding a mutable outcome can move the value out. Without
    // rows the document has no "values" member at all.
    json::Value out = json::Value::object();
    head_members(o, out);
    if (!o.values.empty()) {
        json::Value rows = json::Value::array();
        for (size_t i = 0; i < o.values.size(); ++i) {
            const OutputRow& r = o.values[i];
            // Built element by element: an initializer list would copy each
            // value twice, and a list output may hold millions of entries.
            json::Value row = json::Value::array();
            row.push_back(json::Value::string(r.symbol));
            row.push_back(value_of(i));
            row.push_back(json::Value::string(r.unit));
            rows.push_back(std::move(row));
        }
        out.set("values", std::move(rows));
    }
    tail_members(o, out);
    return out;
}

}  // namespace

// Appends the list as "[1,2,3]" after whatever `out` already holds; an empty list gives "[]".
// Every item must be a small integer, since each is read with as_small_int without a test.
void append_int_list_text(std::string& out, const PyValue& list, std::string_view separator) {
    const std::vector<PyValue>& items = list.as_list().items;
    // Written into room taken at once: a period of millions of terms is
    // neither regrown nor faulted in 4 KB page by page.
    constexpr size_t longest_item = 20;  // "-9223372036854775808"
    const size_t start = out.size();
    // An upper bound, not the exact length: two brackets, and for each item a separator and its
    // widest text. For 7, 42, -5 with "," it is 2 + (1+1) + (1+3) + (1+20) = 29, while "[7,42,-5]"
    // takes 9. Negative numbers fall to the longest case.
    size_t room = start + 2;
    for (const PyValue& item : items) {
        const int64_t v = item.as_small_int();
        room += separator.size() + (v >= 0 && v < 10 ? 1 : v >= 0 && v < 1000 ? 3 : longest_item);
    }
    if (items.size() >= 4096) reserve_bulk(out, room);
    else out.reserve(room);
    out.resize(room);
    // Both pointers are taken after the resize, because growing the string may move its storage.
    char* at = out.data() + start;
    char* const end = out.data() + out.size();
    *at++ = '[';
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            std::memcpy(at, separator.data(), separator.size());
            at += separator.size();
        }
        // The error code of to_chars is not read: it fails only when the digits do not fit, and
        // `room` rules that out. Lowering the widths counted above would break this, and the
        // unchecked memcpy as well.
        at = std::to_chars(at, end, items[i].as_small_int()).ptr;
    }
    *at++ = ']';
    // Drops the part of the estimate that was not written.
    out.resize(static_cast<size_t>(at - out.data()));
}

// Gives the row's content as JSON and leaves the row unchanged: a copy of its value, or an array
// built from its runtime list.
json::Value row_json_value(const OutputRow& row) {
    if (!row.holds_list()) return row.value;
    const std::vector<PyValue>& items = row.list.as_list().items;
    json::Array out;
    reserve_bulk(out, items.size());
    for (const PyValue& item : items) out.push_back(json::Value::from_int(item.as_small_int()));
    return json::Value::array(std::move(out));
}

// Turns each runtime list into an ordinary JSON value of at most `most` entries. With `most` 3, a
// list of five keeps its first three, and nothing in the row tells that it was cut.
void settle_runtime_lists(Outcome& o, size_t most) {
    for (OutputRow& row : o.values) {
        if (!row.holds_list()) continue;
        const std::vector<PyValue>& items = row.list.as_list().items;
        if (items.size() <= most) {
            row.value = row_json_value(row);
        } else {
            json::Array out;
            out.reserve(most);
            for (size_t i = 0; i < most; ++i) out.push_back(json::Value::from_int(items[i].as_small_int()));
            row.value = json::Value::array(std::move(out));
        }
        // The list is released last, since `items` refers into it until here.
        row.list = PyValue();
    }
}

// Leaves the outcome whole, at the price of copying every value; take_outcome_json avoids that
// copy.
json::Value outcome_to_json(const Outcome& o) {
    return outcome_document(o, [&](size_t i) {
        const OutputRow& row = o.values[i];
        return row.holds_list() ? row_json_value(row) : bulk_copy(row.value);
    });
}

// Moves the plain row values into the document, so the outcome's rows are left without them until
// give_back_values returns them. Rows with a runtime list keep it, and the other members are
// copied.
json::Value take_outcome_json(Outcome& o) {
    return outcome_document(o, [&](size_t i) {
        OutputRow& row = o.values[i];
        return row.holds_list() ? row_json_value(row) : std::move(row.value);
    });
}

// Undoes the moves of take_outcome_json. Rows are matched by position alone, so neither the
// document's rows nor the outcome's may be reordered or removed in between. Afterwards the
// document has lost the values it gave back.
void give_back_values(Outcome& o, json::Value& document) {
    json::Value* rows = document.find("values");
    if (rows == nullptr || !rows->is_array()) return;
    json::Array& items = rows->as_array();
    for (size_t i = 0; i < items.size() && i < o.values.size(); ++i) {
        json::Value& row = items[i];
        // A row that holds a list keeps it; the document had a copy.
        if (o.values[i].holds_list()) continue;
        // Position 1 is the value in a row of symbol, value and unit.
        if (row.is_array() && row.size() > 1) o.values[i].value = std::move(row.as_array()[1]);
    }
}

// Writes the text without building a document of the rows. Three pieces are spliced: the head
// object without its last brace, the rows, and the tail object without its first one, as in
// {"outcome":…} then ,"values":[["x",3,"m"]]} then ,"name":…}. After each piece the text is a
// complete object again.
std::string outcome_json_text(const Outcome& o) {
    json::Value head = json::Value::object();
    head_members(o, head);
    std::string text = json::write(head);
    if (!o.values.empty()) {
        text.pop_back();  // the closing brace
        // Only an estimate: if it is short, the string grows as usual. Rows with a runtime list
        // count nothing for it here, because append_int_list_text makes its own room.
        size_t rows_size = 0;
        for (const OutputRow& r : o.values)
            rows_size += 8 + 2 * (r.symbol.size() + r.unit.size()) + 10 +
                         (r.holds_list() ? 0 : json::written_size(r.value));
        reserve_bulk(text, text.size() + rows_size + 256);
        text += ",\"values\":[";
        for (size_t i = 0; i < o.values.size(); ++i) {
            const OutputRow& r = o.values[i];
            if (i > 0) text += ',';
            text += '[';
            json::write_append(text, json::Value::string(r.symbol));
            text += ',';
            if (r.holds_list()) append_int_list_text(text, r.list, ",");
            else json::write_append(text, r.value);
            text += ',';
            json::write_append(text, json::Value::string(r.unit));
            text += ']';
        }
        text += "]}";
    }
    json::Value tail = json::Value::object();
    tail_members(o, tail);
    // With an empty tail the text is already closed. Otherwise its brace is reopened; the comma is
    // valid because the head is never empty.
    if (tail.size() > 0) {
        text.pop_back();
        text += ',';
        const std::string rest = json::write(tail);
        // Starts at 1 to skip the tail's opening brace.
        text.append(rest, 1, std::string::npos);
    }
    return text;
}

// Asks about every text the document would hold and every plain row value; absent optional members
// pass. Runtime lists are skipped, being integers. A text member added to head_members or
// tail_members needs its test here too.
bool outcome_reads_back_as_is(const Outcome& o) {
    const auto text = [](std::string_view t) { return json::string_reads_back_as_is(t); };
    if (!text(o.outcome) || !text(o.message)) return false;
    if (o.unit && !text(*o.unit)) return false;
    if (o.solved_for && !text(*o.solved_for)) return false;
    for (const auto& si : o.si)
        if (!text(si.first)) return false;
    // A row value sits inside the document, the "values" list and its row.
    constexpr int row_value_depth = 3;
    for (const OutputRow& r : o.values)
        if (!text(r.symbol) || !text(r.unit) ||
            (!r.holds_list() && !json::reads_back_as_is(r.value, row_value_depth)))
            return false;
    if (o.target && !text(*o.target)) return false;
    if (!text(o.phrase) || !text(o.name) || !text(o.equation)) return false;
    for (const std::string& a : o.assumptions)
        if (!text(a)) return false;
    return true;
}

Outcome fail_outcome(std::string_view code, std::string message) {
    Outcome o;
    o.outcome = std::string(code);
    o.message = visible_controls(message);
    return o;
}

Outcome invalid_input_outcome(const Procedure& p, std::vector<std::pair<std::string, double>> si,
                              std::string_view message) {
    Outcome o;
    o.outcome = "INVALID_INPUT";
    // The message comes without a full stop, which is added here: "d must be positive" for a
    // procedure named "Pipe" gives "Pipe: d must be positive." The procedure's name stays outside
    // the cut, so it is shown in full.
    o.message = visible_controls(p.name + ": " + cut_long_runs(message) + ".");
    o.si = std::move(si);
    o.solved_for = p.primary;
    return o;
}

std::string blanks_for_underscores(std::string text) {
    for (char& c : text)
        if (c == '_') c = ' ';
    return text;
}

// For a kind "flow_rate" with the unit "L/s" the hint ends "a unit of flow rate (e.g. '3 L/s')."
// Only the kind's name loses its underscores; the unit is quoted as it must be typed.
Outcome cannot_read_outcome(std::string_view name, const InputValue& value, const Kind& kind) {
    return fail_outcome("INVALID_INPUT", "cannot read " + std::string(name) + "=" + input_value_repr(value) +
                                             ": give a number and a unit of " + blanks_for_underscores(kind.name) +
                                             " (e.g. '3 " + kind.unit + "').");
}

Outcome internal_error_outcome() {
    return fail_outcome("INTERNAL_ERROR",
                        "Internal error: this is a defect in the engine, not a property of your question. Please "
                        "report it with the question.");
}

// A kind the model does not know gives an empty unit, just as "number" does, so a caller cannot
// tell the two apart.
std::string unit_of_kind(const Model& model, std::string_view kind) {
    if (kind == "number") return {};
    const auto it = model.kinds.find(std::string(kind));
    return it == model.kinds.end() ? std::string() : it->second.unit;
}

// Refills `out`, keeping its storage, and empties the texts and values of `rows` and the used
// entries of `lists` by moving them. Each entry of `lists` names a row by its index in `rows`.
void output_rows_into(std::vector<OutputRow>& out, const Model& model, const Procedure& p,
                      std::vector<std::pair<std::string, json::Value>>& rows,
                      std::vector<std::pair<std::size_t, PyValue>>& lists) {
    out.clear();
    out.reserve(rows.size());
    // The values move: a list output may hold millions of entries.
    for (size_t i = 0; i < rows.size(); ++i) {
        OutputRow& row = out.emplace_back();
        row.symbol = std::move(rows[i].first);
        row.value = std::move(rows[i].second);
        const OutputSpec* spec = nullptr;
        // The first output with the row's symbol decides the unit; a row that matches none keeps
        // an empty one.
        for (size_t k = 0; spec == nullptr && k < p.outputs.size(); ++k)
            if (same_text(p.outputs[k].symbol, row.symbol)) spec = &p.outputs[k];
        // A number has no unit (unit_of_kind), and most outputs are numbers.
        if (spec != nullptr && !same_text(spec->kind, "number")) row.unit = unit_of_kind(model, spec->kind);
    }
    // Runs after all rows exist, since an index may name any of them. An index past the end, or an
    // entry that is not a list, is passed over.
    for (auto& [index, list] : lists)
        if (index < out.size() && list.is_list()) out[index].list = std::move(list);
}

std::vector<OutputRow> output_rows(const Model& model, const Procedure& p,
                                   std::vector<std::pair<std::string, json::Value>> rows,
                                   std::vector<std::pair<std::size_t, PyValue>> lists) {
    std::vector<OutputRow> out;
    output_rows_into(out, model, p, rows, lists);
    return out;
}

void finish_solved_into(Outcome& o, const Procedure& p, std::vector<OutputRow> rows, double residual,
                        const std::vector<std::pair<std::string, double>>& si,
                        const std::vector<std::string>& number_names, const std::map<std::string, double>& numbers,
                        const std::map<std::string, std::string>& texts, const Model& model) {
    // The rows must be in place first: finish_solved_values reads them from the outcome.
    o.values = std::move(rows);
    finish_solved_values(o, p, residual, si, number_names, numbers, texts, model);
}

// Completes an outcome whose `values` are already set. The primary output gives the value and
// unit, the residual decides the verdict, and the procedure supplies the descriptive texts.
void finish_solved_values(Outcome& o, const Procedure& p, double residual,
                          const std::vector<std::pair<std::string, double>>& si,
                          const std::vector<std::string>& number_names, const std::map<std::string, double>& numbers,
                          const std::map<std::string, std::string>& texts, const Model& model) {
    std::string_view primary_kind;
    for (const OutputSpec& out : p.outputs) {
        if (same_text(out.symbol, p.primary)) {
            primary_kind = out.kind;
            break;
        }
    }
    std::optional<double> candidate;
    for (const OutputRow& r : o.values) {
        // Only the first row with the primary symbol counts. If it holds no finite number, the
        // candidate stays empty and a solved outcome has a null value beside its rows.
        if (!same_text(r.symbol, p.primary)) continue;
        if (r.value.is_number()) {
            const double d = number_value(r.value);
            if (std::isfinite(d)) candidate = d;
        }
        break;
    }
    // Every member is assigned: `o` may be an earlier outcome whose texts'
    // storage this one takes over.
    o.value.reset();
    // A residual equal to the threshold passes. A NaN residual compares false and so lands in the
    // error branch, where the rows are cleared to keep the unchecked numbers from being shown.
    if (residual <= kResidualThreshold) {
        o.outcome = "SOLVED";
        o.message.clear();
        o.value = candidate;
    } else {
        o.values.clear();
        o.outcome = "INTERNAL_ERROR";
        o.message = "I computed a value but it did not pass the checks, so I am not showing it.";
    }
    // The unit is set even when it is empty, so the document then holds an empty text, not null.
    // This and all that follows is filled in for a failed check too.
    o.unit = unit_of_kind(model, primary_kind);
    o.solved_for = p.primary;
    o.target = p.primary;
    o.si = si;
    if (p.outputs.empty()) o.phrase.clear();
    else o.phrase = p.outputs.front().meaning;
    o.name = p.name;
    o.equation = p.method;
    o.assumptions = p.assumptions;
    o.given.clear();
    // Numbers come first, in the order of `number_names`, then the texts in the order of their
    // map. NAN marks an entry without a number: a name missing from `numbers`, or a text input.
    for (const std::string& symbol : number_names) {
        std::string unit;
        for (const InputSpec& in : p.inputs) {
            if (in.symbol == symbol) {
                unit = unit_of_kind(model, in.kind);
                break;
            }
        }
        const auto it = numbers.find(symbol);
        o.given.push_back(GivenInput{symbol, std::move(unit), it == numbers.end() ? NAN : it->second, {}});
    }
    for (const auto& [symbol, text] : texts) o.given.push_back(GivenInput{symbol, {}, NAN, text});
}

Outcome finish_solved(const Procedure& p, std::vector<OutputRow> rows, double residual,
                      const std::vector<std::pair<std::string, double>>& si,
                      const std::vector<std::string>& number_names, const std::map<std::string, double>& numbers,
                      const std::map<std::string, std::string>& texts, const Model& model) {
    Outcome o;
    finish_solved_into(o, p, std::move(rows), residual, si, number_names, numbers, texts, model);
    return o;
}

// A missing member is written as null, so a request without a target and one with a null target
// share a key, such as ["pipe",{"d":3},null]. Other members of the request do not affect it.
std::string request_key(const json::Value& request) {
    // Written part by part, as json::write writes the array of the three:
    // the request's inputs are not copied into a document first.
    std::string key;
    key.reserve(64);  // most requests' keys fit: one allocation instead of regrowing
    key += '[';
    const char* separator = "";
    for (const std::string_view name : {"key", "inputs", "target"}) {
        key += separator;
        separator = ",";
        const json::Value* part = request.find(name);
        if (part != nullptr) json::write_append(key, *part);
        else key += "null";
    }
    key += ']';
    return key;
}

// Worked out on the first call and kept, so `request_text` must not change after that. A text that
// does not parse gets the key of an empty object, [null,null,null].
const std::string& LastSolved::key() const {
    if (!key_) {
        const json::Result read = json::parse(request_text);
        key_ = request_key(read.ok() ? read.value : json::Value::object());
    }
    return *key_;
}

// `text` and `request` must be the same request, unparsed and parsed. Comparing the texts first
// spares an exact repeat the parsing and key writing.
bool LastSolved::is_request(std::string_view text, const json::Value& request) const {
    // The very text is the very request; another text may still say the same.
    return text == request_text || key() == request_key(request);
}

// Each thread has its own slot, empty at first, so it needs no lock; one thread never sees what
// another solved. The reference is valid only while its thread runs.
std::optional<LastSolved>& last_solved_slot() {
    thread_local std::optional<LastSolved> slot;
    return slot;
}

}  // namespace ze
