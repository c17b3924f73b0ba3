// The minimal product of sums of a formula of at most 6 variables: the
// minimal sum of products of its false rows, complemented (De Morgan).
//     (A | B) & (A | ~B | C)    "(A | B) & (A | C)", 2 clauses, 4 literals
#include "framework/procedure.h"
#include "procedures/logic/minimise.h"

namespace dm::procedures::minimal_cnf {

ze::PyResult run(std::span<const ze::PyValue> args) {
    const logic::Minterms m = PY_TRY(logic::formula_minterms(args[0]));
    return logic::minimal_pos(m.n, m.minterms, {}, m.variables);
}

ze::PyResult check(const ze::PyValue& inputs, const ze::PyValue& outputs) {
    const logic::Minterms m = PY_TRY(logic::formula_minterms(PY_TRY(item(inputs, "formula"))));
    return logic::check_cnf(m.n, m.minterms, {}, m.variables, outputs);
}

constexpr Param params[] = {{"formula"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::minimal_cnf
