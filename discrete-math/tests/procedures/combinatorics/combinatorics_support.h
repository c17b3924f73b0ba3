// Shared pieces of the counting procedures' tests:
//     solved(key, R"({"n": 10, "k": 3})")   "SOLVED permutations=720" or
//                                            "INVALID_INPUT: k must not exceed n"
//     judged(key, inputs, outputs)           the residual the check gives
//     coerced(key, R"({"n": 10})")           the inputs as the solver hands them on
//     finish_with_limit(key, run, inputs, s) the finish with s more work steps
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/dispatch.h"
#include "runtime/pyjson.h"
#include "test_support.h"

namespace dm {

// The outcome of the bundled model for a request, in one line: the code and
// the values when solved, else the code and the message.
inline std::string solved(std::string_view key, std::string_view inputs_json) {
    const ze::Outcome o = solve_json(key, inputs_json);
    if (o.outcome == "SOLVED") return "SOLVED " + values_text(o);
    return o.outcome + ": " + o.message;
}

// The residual of the key's check on the inputs and outputs given as dicts,
// or -1 when the check ended in an error (which the finish turns into NaN).
inline double judged(std::string_view key, const ze::PyValue& inputs, const ze::PyValue& outputs) {
    const ze::PyResult r = check_residual(find_procedure_spec(key)->check, inputs, outputs);
    return r.ok() ? r.value().as_float() : -1.0;
}

// The request's inputs as the solver coerces them for the hook.
inline ze::CoercedInputs coerced(std::string_view key, std::string_view inputs_json) {
    const ze::Procedure* p = get_model().find_procedure(key);
    ze::CoercedInputs out;
    const ze::json::Result parsed = ze::json::parse(inputs_json);
    for (const auto& [name, v] : parsed.value.as_object()) {
        for (const ze::InputSpec& s : p->inputs) {
            if (s.symbol != name) continue;
            const ze::CoerceAnswer a = ze::coerce_input(s, ze::input_value_from_json(v));
            if (a.value) out.insert_or_assign(name, *a.value);
        }
    }
    return out;
}

// The run's result for the inputs, as the dispatcher would call it.
inline ze::PyResult run_of(std::string_view key, const ze::CoercedInputs& in) {
    const ProcedureSpec* spec = find_procedure_spec(key);
    std::vector<ze::PyValue> args;
    for (const Param& p : spec->params) {
        const auto it = in.find(p.symbol);
        args.push_back(it != in.end() ? ze::input_to_py(it->second) : ze::PyValue::none());
    }
    return spec->run(args);
}

struct Finished {
    ze::ProcedureResult result;
    std::string stderr_text;
};

// finish_checked on a run's result with ZE_DEBUG on, the work budget cut to
// `steps` more steps while the check runs.
inline Finished finish_with_limit(std::string_view key, ze::PyResult run, const ze::CoercedInputs& in, uint64_t steps) {
    const DebugSwitch debug(true);
    ze::WorkBudget& budget = ze::work_budget();
    const ze::WorkBudget saved = budget;
    budget.limit = budget.steps + steps;
    testing::internal::CaptureStderr();
    Finished f{finish_checked(std::move(run), in, find_procedure_spec(key)->check), ""};
    f.stderr_text = testing::internal::GetCapturedStderr();
    budget = saved;
    return f;
}

}  // namespace dm
