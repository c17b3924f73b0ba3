// The satisfiability run, also called by the contradiction test.
#pragma once

#include <span>

#include "framework/procedure.h"

namespace dm::procedures::logic_satisfiable {

// {"satisfiable", "models", "first_model"} of the formula, or the reader's
// Value error.
ze::PyResult run(std::span<const ze::PyValue> args);

}  // namespace dm::procedures::logic_satisfiable
