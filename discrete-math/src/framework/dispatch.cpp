#include "framework/dispatch.h"

#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/diagnostics.h"
#include "solver/outcome.h"
#include "runtime/pybuiltins.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyjson.h"
#include "runtime/short_text.h"

namespace dm {

namespace procedures {
#define PROCEDURE(key) \
    namespace key {    \
    extern const ProcedureSpec spec; \
    }
#include "framework/procedures.inc"
#undef PROCEDURE
}  // namespace procedures

namespace {

struct Entry {
    std::string_view key;
    const ProcedureSpec* spec;
};

constexpr Entry kProcedures[] = {
#define PROCEDURE(key) {#key, &procedures::key::spec},
#include "framework/procedures.inc"
#undef PROCEDURE
};

constexpr auto kKeys = [] {
    std::array<std::string_view, std::size(kProcedures)> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = kProcedures[i].key;
    return keys;
}();

ze::PyValue absent_value(Absent a) {
    switch (a) {
        case Absent::False: return ze::PyValue::boolean(false);
        case Absent::Zero: return ze::PyValue::small_int(0);
        case Absent::None:
        case Absent::Required: break;
    }
    return ze::PyValue::none();
}

// A non-empty list whose items are all machine integers (no bools).
bool is_machine_int_list(const ze::PyValue& v) {
    if (!v.is_list()) return false;
    const std::vector<ze::PyValue>& items = v.as_list().items;
    if (items.empty()) return false;
    for (const ze::PyValue& item : items)
        if (!item.is_small_int()) return false;
    return true;
}

// The runtime values of the edge lists among the inputs, made once for the
// run and the check: the check receives a list of its own over the same
// tuples (which, like their strs, never change), taken before the run, so it
// sees exactly what a second conversion would make.
struct EdgeLists {
    std::vector<std::pair<std::string_view, ze::PyValue>> for_check;  // symbol -> a list of its own

    const ze::PyValue* find(std::string_view symbol) const {
        for (const auto& [s, v] : for_check)
            if (s == symbol) return &v;
        return nullptr;
    }
};

// One inputs dict kept for reuse on this thread: the check of the next
// request with the same input symbols fills it again instead of making one.
thread_local ze::PyValue spare_inputs;

ze::PyValue input_value(const std::string& symbol, const ze::CoercedInput& input, const EdgeLists& ready) {
    const ze::PyValue* made = ready.find(symbol);
    return made != nullptr ? *made : ze::input_to_py(input);
}

ze::PyValue inputs_dict(const ze::CoercedInputs& inputs, const EdgeLists& ready) {
    if (spare_inputs.is_dict() && dict_keys_are(spare_inputs, inputs)) {
        ze::PyValue dict = std::move(spare_inputs);
        spare_inputs = ze::PyValue();
        std::size_t i = 0;
        for (const auto& [symbol, input] : inputs) dict.as_dict().set_value_at(i++, input_value(symbol, input, ready));
        return dict;
    }
    std::vector<std::pair<ze::PyValue, ze::PyValue>> pairs;
    pairs.reserve(inputs.size());
    for (const auto& [symbol, input] : inputs) pairs.emplace_back(name_text(symbol), input_value(symbol, input, ready));
    return ze::py_dict_from_vec(std::move(pairs));
}

ze::ProcedureResult finish(ze::PyResult run_result, const ze::CoercedInputs& inputs, CheckFn check,
                           const EdgeLists& ready);

// The symbol of an output row: str() of the dict's key, which for a str is
// its text.
std::string row_symbol(const ze::PyValue& key) {
    return key.is_str() ? std::string(key.str_view()) : ze::py_str(key);
}

}  // namespace

const ProcedureSpec* find_procedure_spec(std::string_view key) {
    // Every request looks its procedure up: by hash, not along the list, and
    // the key asked last on this thread by one compare.
    static const std::unordered_map<std::string_view, const Entry*> index = [] {
        std::unordered_map<std::string_view, const Entry*> keys;
        for (const Entry& e : kProcedures) keys.try_emplace(e.key, &e);
        return keys;
    }();
    thread_local const Entry* last = nullptr;
    if (last != nullptr && ze::same_text(last->key, key)) return last->spec;
    const auto found = index.find(key);
    if (found == index.end()) return nullptr;
    last = found->second;
    return last->spec;
}

std::span<const std::string_view> procedure_keys() { return kKeys; }

ze::ProcedureResult run_procedure(std::string_view key, const ze::CoercedInputs& inputs) {
    const ProcedureSpec* spec = find_procedure_spec(key);
    return spec != nullptr ? dispatch(*spec, inputs) : ze::ProcedureResult::none();
}

ze::ProcedureResult dispatch(const ProcedureSpec& spec, const ze::CoercedInputs& inputs) {
    // The arguments of a run with a few parameters sit on the stack.
    constexpr std::size_t few = 8;
    std::array<ze::PyValue, few> held;
    std::vector<ze::PyValue> more;
    if (spec.params.size() > few) more.resize(spec.params.size());
    const std::span<ze::PyValue> args = more.empty() ? std::span<ze::PyValue>(held.data(), spec.params.size())
                                                     : std::span<ze::PyValue>(more);
    EdgeLists ready;
    std::size_t n = 0;
    for (const Param& p : spec.params) {
        const auto it = p.symbol.empty() ? inputs.end() : inputs.find(p.symbol);
        if (it != inputs.end()) {
            args[n] = ze::input_to_py(it->second);
            if (it->second.kind() == ze::CoercedKind::Edges && ready.find(it->first) == nullptr)
                ready.for_check.emplace_back(it->first, ze::py_list_from_vec(args[n].as_list().items));
        } else if (p.absent == Absent::Required) {
            return ze::ProcedureResult::none();
        } else {
            args[n] = absent_value(p.absent);
        }
        ++n;
    }
    return finish(spec.run(args), inputs, spec.check, ready);
}

ze::PyResult check_residual(CheckFn tests, const ze::PyValue& inputs, const ze::PyValue& outputs) {
    ze::PyResult verdict = tests(inputs, outputs);
    if (!verdict.ok()) {
        // The runtime's own limits (the work limit above all) are no verdict
        // on the outputs: they pass on and the finish reports NaN.
        if (verdict.error().kind == ze::PyErrorKind::Unsupported) return verdict.error();
        return ze::PyValue(1.0);
    }
    const ze::PyValue& v = verdict.value();
    // Identity, not equality: the int 1 is no True and the int 0 no False.
    if (v.is_bool()) return ze::PyValue(v.as_bool() ? 0.0 : 1.0);
    if (v.is_none()) return ze::PyValue(1.0);
    return ze::builtin_float(v);
}

ze::ProcedureResult finish_checked(ze::PyResult run_result, const ze::CoercedInputs& inputs, CheckFn check) {
    return finish(std::move(run_result), inputs, check, {});
}

namespace {

ze::ProcedureResult finish(ze::PyResult run_result, const ze::CoercedInputs& inputs, CheckFn check,
                           const EdgeLists& ready) {
    if (!run_result.ok()) {
        const ze::PyError& e = run_result.error();
        if (e.kind == ze::PyErrorKind::Value) return ze::ProcedureResult::error(e.message);
        if (debug_enabled()) write_diagnostic_line("internal error: " + e.diagnostic());
        return ze::ProcedureResult::none();
    }
    ze::PyValue outputs = std::move(run_result.value());
    if (!outputs.is_dict()) return ze::ProcedureResult::none();

    // The rows are taken before the check runs, so no check can alter them;
    // the check always sees the whole outputs, however long a row's list is
    // kept (row_list_entries). A list of machine integers goes over as it is
    // when the caller keeps runtime lists: the checks read their outputs and
    // never change them.
    ze::ProcedureRows rows;
    rows.rows = ze::take_row_room();
    rows.rows.reserve(outputs.as_dict().items().size());
    const bool keep_lists = ze::runtime_lists_kept();
    for (const auto& [symbol, value] : outputs.as_dict().items()) {
        if (keep_lists && is_machine_int_list(value)) {
            rows.lists.emplace_back(rows.rows.size(), value);
            rows.rows.emplace_back(row_symbol(symbol), ze::json::Value());
        } else {
            rows.rows.emplace_back(row_symbol(symbol), ze::py_to_row_json(value));
        }
    }

    ze::PyValue inputs_value = inputs_dict(inputs, ready);
    const ze::PyResult checked = check_residual(check, inputs_value, outputs);
    give_back_dict(inputs_value, spare_inputs);
    give_back_outputs(outputs);
    ze::PyResultOf<double> residual = checked.ok() ? ze::py_to_float(checked.value())
                                                   : ze::PyResultOf<double>(checked.error());
    if (residual.ok()) {
        rows.residual = residual.value();
    } else {
        if (debug_enabled()) write_diagnostic_line("check error: " + residual.error().diagnostic());
        rows.residual = std::nan("");
    }
    if (!(rows.residual <= ze::kResidualThreshold) && debug_enabled())
        write_diagnostic_line("check failed: residual " + plain_decimal(rows.residual));
    return ze::ProcedureResult::ok(std::move(rows));
}

}  // namespace

}  // namespace dm
