// The procedure dispatcher: the model's native hook.
//
// solve_request hands run_procedure a capability key and the inputs it has
// coerced; the dispatcher finds the key's procedure (procedures.inc), turns
// each declared input into a runtime value, calls the run and passes its
// result through finish_checked, the one finish every procedure shares:
//
//     run result                  ProcedureResult
//     Value error "m"             error "m"
//     any other error             none   (ZE_DEBUG: "internal error: {}")
//     a value that is no dict     none
//     the dict of outputs         rows in the dict's order + the check's residual
//
// The rows come back whatever the residual is; the solver judges it.
#pragma once

#include <span>
#include <string_view>

#include "solver/pack.h"
#include "framework/procedure.h"

namespace dm {

// The NativeHook of the model. A key that is not exactly a registered
// procedure, or a missing required input, gives none.
ze::ProcedureResult run_procedure(std::string_view key, const ze::CoercedInputs& inputs);

// The registered procedure of a key (exact, case-sensitive), or null.
const ProcedureSpec* find_procedure_spec(std::string_view key);
// Every registered key, in the order of procedures.inc.
std::span<const std::string_view> procedure_keys();

// Runs one procedure: fetches its parameters from the inputs (an absent
// optional input takes its Absent value), calls the run, finishes.
ze::ProcedureResult dispatch(const ProcedureSpec& spec, const ze::CoercedInputs& inputs);

// The checked finish. Builds the rows from the run's dict, then the inputs
// dict from the coerced inputs, runs the check and attaches its residual
// (NaN when the check could not produce one).
ze::ProcedureResult finish_checked(ze::PyResult run_result, const ze::CoercedInputs& inputs, CheckFn check);

// The residual rule around a check's tests:
//     tests give True             0.0        tests raise Unsupported   that error
//     tests give False or None    1.0        tests raise anything else  1.0
//     tests give another value v  float(v), or the error of float()
ze::PyResult check_residual(CheckFn tests, const ze::PyValue& inputs, const ze::PyValue& outputs);

}  // namespace dm
