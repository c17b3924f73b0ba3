// Whether some row of a formula's table is true; the true rows (models)
// are counted and the first of them is the first model. The contradiction
// test runs this too.
//     (A | B) & (~A | C) & ~C    satisfiable true  models 1  first_model {A: false, B: true, C: false}
#include "procedures/logic/logic_satisfiable.h"

#include "procedures/logic/table_tests.h"
#include "runtime/pycompare.h"

namespace dm::procedures::logic_satisfiable {

ze::PyResult run(std::span<const ze::PyValue> args) {
    const logic::RowSearch s = PY_TRY(logic::search_rows(args[0], true));
    return outputs_dict({{"satisfiable", ze::PyValue::boolean(s.first.has_value())},
                         {"models", ze::PyValue::small_int(s.matching)},
                         {"first_model", PY_TRY(logic::first_assignment(s))}});
}

ze::PyResult check(const ze::PyValue& inputs, const ze::PyValue& outputs) {
    const logic::RowSearch s = PY_TRY(logic::search_rows(PY_TRY(item(inputs, "formula")), true));
    const ze::PyValue satisfiable = PY_TRY(item(outputs, "satisfiable"));
    if (!satisfiable.is_bool() || satisfiable.as_bool() != s.first.has_value()) return ze::PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "models")), ze::PyValue::small_int(s.matching)))
        return ze::PyValue::boolean(false);
    return ze::PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "first_model")), PY_TRY(logic::first_assignment(s))));
}

constexpr Param params[] = {{"formula"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::logic_satisfiable
