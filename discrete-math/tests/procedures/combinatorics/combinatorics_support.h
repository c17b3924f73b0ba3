// Shared pieces of the counting procedures' tests:
//     solved(key, R"({"n": 10, "k": 3})")   "SOLVED permutations=720" or
//                                            "INVALID_INPUT: k must not exceed n"
//     judged(key, inputs, outputs)           the residual the check gives
#pragma once

#include <string>
#include <string_view>

#include "framework/dispatch.h"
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

}  // namespace dm
