// Whether two formulas agree on every row of a table over the union of
// their variables; the rows where they differ are counted and the first is
// the counterexample.
//     p -> q  vs  q -> p    equivalent false  differing_rows 2  counterexample {p: false, q: true}
#include <set>
#include <string>
#include <string_view>

#include "framework/procedure.h"
#include "procedures/logic/formula.h"
#include "runtime/pycompare.h"

namespace dm::procedures::logic_equivalence {

namespace {

// A refusal of one of the two formulas names it: "unbalanced parentheses in
// the formula" becomes "unbalanced parentheses in formula2", "at most 12
// variables" becomes "formula2: at most 12 variables".
ze::PyResultOf<logic::ParsedFormula> parse_named(const ze::PyValue& formula, std::string_view symbol) {
    ze::PyResultOf<logic::ParsedFormula> parsed = logic::parse_formula(formula);
    if (parsed.ok() || parsed.error().kind != ze::PyErrorKind::Value) return parsed;
    std::string message = parsed.error().message;
    constexpr std::string_view kThe = "the formula";
    if (const std::size_t at = message.find(kThe); at != std::string::npos)
        message.replace(at, kThe.size(), symbol);
    else
        message = std::string(symbol) + ": " + message;
    return ze::value_error(std::move(message));
}

}  // namespace

ze::PyResult run(std::span<const ze::PyValue> args) {
    const logic::ParsedFormula f1 = PY_TRY(parse_named(args[0], "formula1"));
    const logic::ParsedFormula f2 = PY_TRY(parse_named(args[1], "formula2"));
    std::set<std::string> names(f1.variables.begin(), f1.variables.end());
    names.insert(f2.variables.begin(), f2.variables.end());
    PY_TRY(ze::work_tick());  // len(union) > limit
    if (static_cast<int64_t>(names.size()) > logic::kFormulaVariableLimit)
        return ze::value_error("at most 12 variables in total");
    const std::vector<std::string> all(names.begin(), names.end());
    const logic::TruthTable t1 = PY_TRY(logic::formula_table(args[0], &all));
    const logic::TruthTable t2 = PY_TRY(logic::formula_table(args[1], &all));
    int64_t differing = 0;
    std::optional<uint64_t> first;
    for (std::size_t r = 0; r < t1.values.size(); ++r) {
        if (t1.values[r] == t2.values[r]) continue;
        ++differing;
        if (!first) first = r;
    }
    // The counterexample is the first differing row's assignment over the
    // union of the variables.
    const ze::PyValue counterexample = first ? PY_TRY(logic::row_assignment(*first, all)) : ze::PyValue::none();
    return outputs_dict({{"equivalent", ze::PyValue::boolean(!first)},
                         {"differing_rows", ze::PyValue::small_int(differing)},
                         {"counterexample", counterexample}});
}

// equivalence_agrees: the outputs against a second run on the same inputs.
ze::PyResult check(const ze::PyValue& inputs, const ze::PyValue& outputs) {
    const ze::PyValue args[] = {PY_TRY(item(inputs, "formula1")), PY_TRY(item(inputs, "formula2"))};
    const ze::PyValue ref = PY_TRY(run(args));
    if (!ze::py_deep_equal(outputs, ref)) return ze::PyValue::boolean(false);
    return ze::PyValue::boolean(PY_TRY(item(outputs, "equivalent")).is_bool());
}

constexpr Param params[] = {{"formula1"}, {"formula2"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::logic_equivalence
