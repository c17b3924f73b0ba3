// Bell numbers: B_n, the partitions of an n-set into any number of non-empty
// blocks, by the Bell triangle (Aitken's array). Each row starts with the
// last entry of the row before, and each further entry is its left
// neighbour plus the entry above that neighbour:
//     [1]  [1, 2]  [2, 3, 5]  [5, 7, 10, 15]  [15, 20, 27, 37, 52]  [52, …]
// The first entry of row n is B_n: 1, 1, 2, 5, 15, 52, …; B_200 has 276
// digits.
#include <utility>
#include <vector>

#include "framework/procedure.h"
#include "exact/num.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::bell {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMax = 200;

}  // namespace

// The rows are GMP integers, two of them reused in turn; each row is charged
// as the runtime counts its additions, one per entry above the first.
PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), small(kMax)));
    std::vector<ze::BigInt> row{1}, next;
    for (int64_t step = 0; step < n.as_small_int(); ++step) {
        PY_TRY(charge_steps(row.size()));
        next.resize(row.size() + 1);
        next[0] = row.back();
        for (std::size_t i = 0; i < row.size(); ++i) mpz_add(next[i + 1].get_mpz_t(), next[i].get_mpz_t(), row[i].get_mpz_t());
        std::swap(row, next);
    }
    return outputs_dict({{"bell", ze::py_int_from_big(row.front())}});
}

// Recomputes B_n by the binomial recurrence B_(m+1) = Σ_{k=0..m} C(m, k) B_k
// (the block of the new element takes k of the m others along). The
// binomials come row by row from Pascal's rule and the sums are formed in
// GMP integers; each product and each addition of the sum is charged to the
// work budget as the runtime's * and + would be.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    const int64_t steps = PY_TRY(ze::arg_int(n));
    std::vector<ze::BigInt> bells{1};
    std::vector<ze::BigInt> row{1};  // C(m, 0..m)
    for (int64_t m = 0; m < steps; ++m) {
        ze::BigInt sum = 0;
        for (std::size_t k = 0; k < row.size(); ++k) mpz_addmul(sum.get_mpz_t(), row[k].get_mpz_t(), bells[k].get_mpz_t());
        PY_TRY(charge_steps(2 * row.size()));
        bells.push_back(std::move(sum));
        row.emplace_back(1);  // C(m + 1, ·) from C(m, ·), right to left
        for (std::size_t k = row.size() - 2; k >= 1; --k) row[k] += row[k - 1];
    }
    const PyValue b = PY_TRY(item(outputs, "bell"));
    if (!is_plain_int(b)) return PyValue::boolean(false);
    std::vector<PyValue> table;
    table.reserve(bells.size());
    for (ze::BigInt& x : bells) table.push_back(ze::py_int_from_big(std::move(x)));
    return PyValue::boolean(ze::py_deep_equal(b, PY_TRY(counting::entry(table, n))));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::bell
