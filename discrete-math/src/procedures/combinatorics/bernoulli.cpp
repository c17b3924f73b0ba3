// Bernoulli numbers B_n as exact fractions, with B_1 = −1/2, from
//     Σ_{k=0..m} C(m + 1, k) B_k = 0,  B_0 = 1
// solved for B_m = −(Σ_{k<m} C(m + 1, k) B_k) / (m + 1):
//     B_1 = −1/2, B_2 = 1/6, B_4 = −1/30, B_10 = 5/66, B_12 = −691/2730
//     every odd index above 1 gives 0; B_200 = −(222 digits)/1366530
// The outputs are the numerator (with the sign), the denominator (positive)
// and the double nearest the fraction.
#include <algorithm>
#include <vector>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::bernoulli {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMax = 200;

PyResult fraction(const PyValue& numerator, const PyValue& denominator) {
    const PyValue parts[] = {numerator, denominator};
    return ze::make_fraction(parts);
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), small(kMax)));
    const PyValue one[] = {small(1)};
    std::vector<PyValue> b{PY_TRY(ze::make_fraction(one))};
    for (int64_t m = 1; m <= n.as_small_int(); ++m) {
        std::vector<PyValue> terms;
        terms.reserve(static_cast<std::size_t>(m));
        for (int64_t k = 0; k < m; ++k)
            terms.push_back(PY_TRY(ze::py_mul(PY_TRY(ze::math_comb(small(m + 1), small(k))),
                                              b[static_cast<std::size_t>(k)])));
        const PyValue s = PY_TRY(ze::builtin_sum(ze::py_list_from_vec(std::move(terms))));
        b.push_back(PY_TRY(ze::py_truediv(PY_TRY(ze::py_neg(s)), PY_TRY(ze::py_add(small(m), small(1))))));
    }
    const PyValue& bn = b.back();
    return outputs_dict({{"numerator", PY_TRY(ze::attr_numerator(bn))},
                         {"denominator", PY_TRY(ze::attr_denominator(bn))},
                         {"value", PY_TRY(ze::builtin_float(bn))}});
}

// Recomputes B_n by the Akiyama–Tanigawa table: row m starts from
// 1/(m + 1) and A[j − 1] ← j (A[j − 1] − A[j]) for j = m..1 leaves B_m in
// A[0], in the convention B_1 = +1/2, so that one is negated. The outputs
// must be plain ints, make that fraction with a positive denominator, and
// the value must be the fraction's double exactly.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue k = PY_TRY(counting::int_input(inputs, "n"));
    const int64_t top = PY_TRY(ze::arg_int(k));
    const PyValue zero[] = {small(0)};
    std::vector<PyValue> a(static_cast<std::size_t>(std::max<int64_t>(top, -1) + 1), PY_TRY(ze::make_fraction(zero)));
    for (int64_t m = 0; m <= top; ++m) {
        a[static_cast<std::size_t>(m)] = PY_TRY(fraction(small(1), PY_TRY(ze::py_add(small(m), small(1)))));
        for (int64_t j = m; j >= 1; --j) {
            const auto i = static_cast<std::size_t>(j);
            a[i - 1] = PY_TRY(ze::py_mul(small(j), PY_TRY(ze::py_sub(a[i - 1], a[i]))));
        }
    }
    if (a.empty()) return ze::index_error();  // A[0] of an empty table
    PyValue b = a[0];
    if (ze::py_deep_equal(k, small(1))) b = PY_TRY(ze::py_neg(b));
    const PyValue numerator = PY_TRY(item(outputs, "numerator"));
    if (!is_plain_int(numerator)) return PyValue::boolean(false);
    const PyValue denominator = PY_TRY(item(outputs, "denominator"));
    if (!is_plain_int(denominator)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(fraction(numerator, denominator)), b)) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_compare(small(0), denominator)).as_bool()) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "value")), PY_TRY(ze::builtin_float(b))));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::bernoulli
