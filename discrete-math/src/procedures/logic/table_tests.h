// What the tautology, satisfiability and contradiction tests share: the
// table of the formula, its first row of a wanted value and that row's
// assignment.
#pragma once

#include <optional>

#include "procedures/logic/formula.h"

namespace dm::logic {

struct RowSearch {
    TruthTable table;
    int64_t matching = 0;                 // rows whose value is the wanted one
    std::optional<uint64_t> first;        // the smallest such row
};

inline ze::PyResultOf<RowSearch> search_rows(const ze::PyValue& formula, bool wanted) {
    RowSearch s;
    s.table = PY_TRY(formula_table(formula));
    for (std::size_t r = 0; r < s.table.values.size(); ++r) {
        if ((s.table.values[r] != 0) != wanted) continue;
        ++s.matching;
        if (!s.first) s.first = r;
    }
    return s;
}

// The assignment of the first matching row, or None.
inline ze::PyResult first_assignment(const RowSearch& s) {
    if (!s.first) return ze::PyValue::none();
    return row_assignment(*s.first, s.table.variables);
}

}  // namespace dm::logic
