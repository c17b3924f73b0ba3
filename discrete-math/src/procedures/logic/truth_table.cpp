// The truth table of a formula over its sorted variables: the column of
// values as a digit string, the count of true rows and the minterms.
//     p -> q     variables [p, q]  values 1101  true_rows 3  minterms [0, 1, 3]
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/logic/formula.h"
#include "runtime/pycompare.h"

namespace dm::procedures::truth_table {

namespace {

// Produces the truth table outputs and verifies them by computing them again. Both run and check
// tabulate the formula with formula_table and pass the result through columns_of, so the two share
// one definition of every column. check then compares column by column and stops with false at the
// first difference.
struct Columns {
    ze::PyValue variables, values, true_rows, minterms;
};

Columns columns_of(const logic::TruthTable& t) {
    std::string values;
    std::vector<ze::PyValue> minterms;
    for (std::size_t r = 0; r < t.values.size(); ++r) {
        values += t.values[r] ? '1' : '0';
        if (t.values[r]) minterms.push_back(ze::PyValue::small_int(static_cast<int64_t>(r)));
    }
    // Taken before the vector is moved into the list below.
    const auto count = static_cast<int64_t>(minterms.size());
    return {logic::names_list(t.variables), ze::py_str_from(values), ze::PyValue::small_int(count),
            ze::py_list_from_vec(std::move(minterms))};
}

}  // namespace

ze::PyResult run(std::span<const ze::PyValue> args) {
    const Columns c = columns_of(PY_TRY(logic::formula_table(args[0])));
    return outputs_dict({{"variables", c.variables}, {"values", c.values}, {"true_rows", c.true_rows}, {"minterms", c.minterms}});
}

ze::PyResult check(const ze::PyValue& inputs, const ze::PyValue& outputs) {
    // A failed lookup or a formula that cannot be tabulated is passed on as an error, not as
    // false.
    const Columns c = columns_of(PY_TRY(logic::formula_table(PY_TRY(item(inputs, "formula")))));
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "variables")), c.variables)) return ze::PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "values")), c.values)) return ze::PyValue::boolean(false);
    const ze::PyValue true_rows = PY_TRY(item(outputs, "true_rows"));
    // Equality alone is not enough for the count; it must pass is_plain_int as well.
    if (!is_plain_int(true_rows) || !ze::py_deep_equal(true_rows, c.true_rows)) return ze::PyValue::boolean(false);
    return ze::PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "minterms")), c.minterms));
}

constexpr Param params[] = {{"formula"}};
// A const at namespace scope is local to its source file unless declared extern; constinit demands
// initialisation at compile time.
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::truth_table
