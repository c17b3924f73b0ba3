// The model pack: the embedded JSON document that describes a model (its
// capabilities, their inputs and outputs, quantity kinds, equation families,
// labels, and the question reader's documented forms and terms), read once
// into a Model that stays unchanged and is shared read-only by every thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/coerced.h"
#include "runtime/py.h"
#include "runtime/short_text.h"
#include "json/json.h"
#include "solver/packexpr.h"
#include "solver/units.h"

namespace ze {

// A quantity kind: its base unit written as unit text ("1" when
// dimensionless), its dimension, and whether it measures differences (a
// difference kind converts by scale only, without a unit's offset).
struct Kind {
    std::string name;
    std::string unit;
    Dims dim{};
    bool difference = false;
};

// A numeric bound of an input with its text for messages ("1000000", "2.0").
struct Bound {
    double value = 0.0;
    std::string text;
};

struct InputSpec {
    std::string symbol;
    std::string kind;
    std::string meaning;
    bool required = true;
    std::string type;  // "number" (also the empty text), "integer", "text", "choice", ...
    std::vector<std::string> choices;
    std::optional<Bound> min;
    std::optional<Bound> max;
    std::optional<uint64_t> min_length;
    std::optional<uint64_t> max_length;
};

// How a message names an input: by its symbol ("n", "minterms"), unless the
// symbol holds an underscore, which reads as program text; such an input is
// named as its form field is labelled, by its meaning without a closing
// parenthesis: "from_base", "the source base (2..36)" -> "the source base".
std::string input_name(const InputSpec& input);

struct OutputSpec {
    std::optional<PackExpr> expr;  // the formula of a procedure that is not native
    std::string symbol;
    std::string kind;
    std::string meaning;
};

// A condition on the inputs: `diff` compared with zero by `op`.
struct Condition {
    std::string text;
    PackExpr diff;
    std::string op;  // ">", "<", ">=", "<=", "!="
};

struct Equation {
    PackExpr lhs;
    PackExpr rhs;
};

struct Procedure {
    std::vector<InputSpec> inputs;
    std::vector<OutputSpec> outputs;
    std::vector<Condition> conditions;
    std::vector<Equation> equations;
    std::string key;
    std::string name;
    std::string method;
    std::string primary;
    std::vector<std::string> assumptions;
    std::string structured_example;
    bool native = false;
    std::string topic;
    std::vector<std::string> keywords;
    std::vector<std::string> templates;
    std::vector<std::string> questions;
};

struct SymbolDefault {
    double value = 0.0;
    std::string unit;
    std::optional<std::string> assumption;
    std::vector<std::string> unless;
};

struct RelationSymbol {
    std::string name;
    std::string kind;
    std::string role;  // "plain" when the pack leaves it empty
    std::string sign;  // "any" when the pack leaves it empty
    std::string desc;
    std::optional<SymbolDefault> default_value;
};

struct FormVariant {
    PackExpr form;
    std::optional<PackExpr> alt;
    std::vector<PackExpr> variants;
    std::vector<PackExpr> terms;
    std::vector<PackExpr> bounded_terms;
};

struct Relation {
    std::string key;
    std::string name;
    std::string equation;
    std::string lhs;
    std::vector<RelationSymbol> symbols;  // in the relation's "order"
    std::vector<std::string> assumptions;
    std::vector<std::string> requires_list;
    std::vector<std::string> excludes;
    std::vector<PackExpr> residual_terms;
    std::vector<PackExpr> residual_bounded;
    std::string family;
    std::vector<std::string> examples;
    std::map<std::string, std::vector<FormVariant>> forms;
    bool dimensions_consistent = false;
};

// What the model's native procedures answer: nothing (no such procedure, a
// missing input, an internal failure), a message of the procedure's own, or
// the result rows (output symbol, JSON value) in the procedure's order with
// the check's residual (NaN when the check itself failed).
//
// While a RuntimeListScope lives on the thread, a row whose value is a list
// of machine integers may instead leave its JSON value null and hand over
// the runtime's list itself in `lists` (row index, list): a period of
// millions of terms is then not built as JSON that its reader would only
// write out as text again.
struct ProcedureRows {
    std::vector<std::pair<std::string, json::Value>> rows;
    std::vector<std::pair<std::size_t, PyValue>> lists;
    double residual = 0.0;
};

// Lets the native procedures solved on this thread while it lives hand over
// lists of machine integers as runtime lists (see ProcedureRows). Scopes nest.
class RuntimeListScope {
public:
    RuntimeListScope();
    ~RuntimeListScope();
    RuntimeListScope(const RuntimeListScope&) = delete;
    RuntimeListScope& operator=(const RuntimeListScope&) = delete;

private:
    bool before_;
};
bool runtime_lists_kept();

// This thread's room for the rows of a native result: the dispatcher takes
// it for the rows it makes, the solver gives it back once it has taken the
// rows out, so a request makes no list for them.
std::vector<std::pair<std::string, json::Value>> take_row_room();
void give_back_row_room(std::vector<std::pair<std::string, json::Value>> room);

struct ProcedureResult {
    enum class Kind : uint8_t { None, Error, Rows };
    Kind kind = Kind::None;
    std::string message;  // Error
    ProcedureRows rows;   // Rows

    static ProcedureResult none() { return {}; }
    static ProcedureResult error(std::string m) { return {Kind::Error, std::move(m), {}}; }
    static ProcedureResult ok(ProcedureRows r) { return {Kind::Rows, {}, std::move(r)}; }
};

// Coerced inputs by symbol, in symbol order, as the native hook receives
// them. A request has a handful of inputs (the solver takes only the
// procedure's own): a sorted vector finds them as fast as a tree would, in
// one allocation instead of one per input.
class CoercedInputs {
public:
    using value_type = std::pair<std::string, CoercedInput>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    CoercedInputs() = default;
    // As std::map's: a repeated symbol keeps its first input.
    CoercedInputs(std::initializer_list<value_type> items) {
        for (const value_type& item : items)
            if (!contains(item.first)) insert_or_assign(item.first, item.second);
    }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void reserve(size_t n) { items_.reserve(n); }
    // No inputs; the room stays.
    void clear() { items_.clear(); }

    iterator find(std::string_view symbol) { return items_.begin() + (place(symbol) - items_.cbegin()); }
    const_iterator find(std::string_view symbol) const { return place(symbol); }
    bool contains(std::string_view symbol) const { return find(symbol) != end(); }
    size_t count(std::string_view symbol) const { return contains(symbol) ? 1 : 0; }
    // The symbol's input; std::out_of_range when there is none.
    const CoercedInput& at(std::string_view symbol) const {
        const const_iterator found = find(symbol);
        if (found == end()) throw std::out_of_range("no input " + std::string(symbol));
        return found->second;
    }

    // The symbol's input, replacing one it had; as std::map's.
    template <class Input>
    std::pair<iterator, bool> insert_or_assign(std::string_view symbol, Input&& input) {
        // A symbol the inputs hold already (a request of the same procedure
        // as the last one) is found along the few entries.
        if (items_.size() <= 8) {
            for (auto it = items_.begin(); it != items_.end(); ++it) {
                if (same_text(it->first, symbol)) {
                    it->second = std::forward<Input>(input);
                    return {it, false};
                }
            }
        }
        const auto at = std::lower_bound(items_.begin(), items_.end(), symbol,
                                         [](const value_type& item, std::string_view s) { return item.first < s; });
        if (at != items_.end() && same_text(at->first, symbol)) {
            at->second = std::forward<Input>(input);
            return {at, false};
        }
        return {items_.emplace(at, std::string(symbol), std::forward<Input>(input)), true};
    }

private:
    const_iterator place(std::string_view symbol) const {
        // A handful of inputs: along the list, where most names differ in length.
        if (items_.size() <= 8) {
            for (auto it = items_.begin(); it != items_.end(); ++it)
                if (same_text(it->first, symbol)) return it;
            return items_.end();
        }
        const auto at = std::lower_bound(items_.begin(), items_.end(), symbol,
                                         [](const value_type& item, std::string_view s) { return item.first < s; });
        return at != items_.end() && at->first == symbol ? at : items_.end();
    }

    std::vector<value_type> items_;
};
using NativeHook = std::function<ProcedureResult(std::string_view key, const CoercedInputs& inputs)>;

struct Model {
    std::string model;
    std::string distribution;
    std::string version;
    std::vector<Relation> relations;
    std::vector<Procedure> procedures;
    std::vector<json::Value> forms;
    json::Value terms;
    std::unordered_map<std::string, Kind> kinds;
    std::unordered_map<std::string, std::pair<std::string, std::string>> labels;
    // Per capability, the texts its page shows that the pack does not hold
    // (its purpose, conditions and explanations), set by the model's owner:
    // the question reader never calls a word of them foreign.
    std::unordered_map<std::string, std::vector<std::string>> page_texts;
    std::optional<NativeHook> native;  // set once by the model's owner before first use

    const Procedure* find_procedure(std::string_view key) const;
    const Relation* find_relation(std::string_view key) const;
};

// Reads the whole pack. Refusals: the JSON reader's "{} at line {} column
// {}", "no kinds", "bad dimension of {}", "no relations", "no symbols", "{}:
// bad default", "invalid float literal", "cannot parse float from empty
// string", "no forms", "bad forms", "expected a list", "{}: symbol {} is not
// in symbols" and the formula reader's texts.
TextResult<Model> load_pack(std::string_view text);

}  // namespace ze
