// The minimal sum of products of a formula of at most 6 variables: fewest
// terms, then fewest literals.
//     (A & B) | (A & ~B & C)    "A & B | A & C", 2 terms, 4 literals
#include "framework/procedure.h"
#include "procedures/logic/minimise.h"

namespace dm::procedures::minimal_dnf {

ze::PyResult run(std::span<const ze::PyValue> args) {
    const logic::Minterms m = PY_TRY(logic::formula_minterms(args[0]));
    return logic::minimal_sop(m.n, m.minterms, {}, m.variables);
}

// Reads the expression back against a fresh table of the formula.
ze::PyResult check(const ze::PyValue& inputs, const ze::PyValue& outputs) {
    const logic::Minterms m = PY_TRY(logic::formula_minterms(PY_TRY(item(inputs, "formula"))));
    return logic::check_sop(m.n, m.minterms, {}, m.variables, outputs);
}

constexpr Param params[] = {{"formula"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::minimal_dnf
