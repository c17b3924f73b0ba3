// Whether a formula is true on every row of its table; the false rows are
// counted and the first of them is the counterexample.
//     (p -> q) -> p    tautology false  false_rows 2  counterexample {p: false, q: false}
#include "framework/procedure.h"
#include "procedures/logic/table_tests.h"
#include "runtime/pycompare.h"

namespace dm::procedures::logic_tautology {

ze::PyResult run(std::span<const ze::PyValue> args) {
    const logic::RowSearch s = PY_TRY(logic::search_rows(args[0], false));
    return outputs_dict({{"tautology", ze::PyValue::boolean(!s.first)},
                         {"false_rows", ze::PyValue::small_int(s.matching)},
                         {"counterexample", PY_TRY(logic::first_assignment(s))}});
}

ze::PyResult check(const ze::PyValue& inputs, const ze::PyValue& outputs) {
    const logic::RowSearch s = PY_TRY(logic::search_rows(PY_TRY(item(inputs, "formula")), false));
    const ze::PyValue tautology = PY_TRY(item(outputs, "tautology"));
    if (!tautology.is_bool() || tautology.as_bool() != !s.first) return ze::PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "false_rows")), ze::PyValue::small_int(s.matching)))
        return ze::PyValue::boolean(false);
    return ze::PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "counterexample")), PY_TRY(logic::first_assignment(s))));
}

constexpr Param params[] = {{"formula"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::logic_tautology
