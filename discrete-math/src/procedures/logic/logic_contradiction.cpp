// Whether a formula is false on every row: the satisfiability test's
// outputs negated and renamed. The check compares them with a fresh
// satisfiability run.
//     p | ~p    contradiction false  true_rows 2  witness {p: false}
#include "procedures/logic/logic_satisfiable.h"
#include "runtime/pycompare.h"

namespace dm::procedures::logic_contradiction {

ze::PyResult run(std::span<const ze::PyValue> args) {
    const ze::PyValue sat = PY_TRY(logic_satisfiable::run(args));
    return outputs_dict({{"contradiction", ze::PyValue::boolean(!ze::py_truthy(PY_TRY(item(sat, "satisfiable"))))},
                         {"true_rows", PY_TRY(item(sat, "models"))},
                         {"witness", PY_TRY(item(sat, "first_model"))}});
}

// contradiction_agrees: the outputs against a run of the satisfiability
// test on the same formula, relation by relation.
ze::PyResult check(const ze::PyValue& inputs, const ze::PyValue& outputs) {
    const ze::PyValue formula = PY_TRY(item(inputs, "formula"));
    const ze::PyValue ref = PY_TRY(logic_satisfiable::run(std::span<const ze::PyValue>(&formula, 1)));
    const ze::PyValue contradiction = PY_TRY(item(outputs, "contradiction"));
    const bool satisfiable = ze::py_truthy(PY_TRY(item(ref, "satisfiable")));
    if (!contradiction.is_bool() || contradiction.as_bool() == satisfiable) return ze::PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "true_rows")), PY_TRY(item(ref, "models")))) return ze::PyValue::boolean(false);
    return ze::PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "witness")), PY_TRY(item(ref, "first_model"))));
}

constexpr Param params[] = {{"formula"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::logic_contradiction
