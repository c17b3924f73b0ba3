// The finite simple continued fraction [a0; a1, ..., an] of p/q by the
// Euclidean algorithm, a_k = p // q, then (p, q) <- (q, p - a_k·q):
//     p/q         terms
//     415/93      [4, 2, 6, 7]
//     -415/93     [-5, 1, 1, 6, 7]     (floor division)
//     6/4         [1, 2]               (the terms of the reduced form)
//     0/5         [0]
#include <vector>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::procedures::cf_rational {

using ze::PyResult;
using ze::PyValue;

namespace {

PyValue small(int64_t v) { return PyValue::small_int(v); }
PyValue verdict(bool v) { return PyValue::boolean(v); }

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    PyValue p = PY_TRY(require_integer(args[0], "numerator", PyValue::none(), limit));
    PyValue q = PY_TRY(require_integer(args[1], "denominator", small(1), limit));
    std::vector<PyValue> terms;
    while (ze::py_truthy(q)) {
        const PyValue a = PY_TRY(ze::py_floordiv(p, q));
        terms.push_back(a);
        PyValue r = PY_TRY(ze::py_sub(p, PY_TRY(ze::py_mul(a, q))));
        p = std::move(q);
        q = std::move(r);
    }
    const auto length = static_cast<int64_t>(terms.size());
    return outputs_dict({{"terms", ze::py_list_from_vec(std::move(terms))}, {"length", small(length)}});
}

// The terms are canonical (integers, all but the first at least 1, the last
// at least 2 when there are several) and fold back, from the last, into
// exactly the fraction numerator/denominator.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue terms_value = PY_TRY(item(outputs, "terms"));
    if (!terms_value.is_list() && !terms_value.is_tuple()) return verdict(false);
    const std::vector<PyValue>& terms = terms_value.is_list() ? terms_value.as_list().items : terms_value.as_tuple().items;
    if (terms.empty()) return verdict(false);
    for (const PyValue& t : terms)
        if (!is_plain_int(t)) return verdict(false);
    for (std::size_t k = 1; k < terms.size(); ++k)
        if (PY_TRY(ze::py_compare(terms[k], small(1))).as_bool()) return verdict(false);
    if (terms.size() > 1 && PY_TRY(ze::py_compare(terms.back(), small(2))).as_bool()) return verdict(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "length")), small(static_cast<int64_t>(terms.size()))))
        return verdict(false);
    const PyValue last[] = {terms.back()};
    PyValue value = PY_TRY(ze::make_fraction(last));
    for (std::size_t k = terms.size() - 1; k-- > 0;)
        value = PY_TRY(ze::py_add(terms[k], PY_TRY(ze::py_truediv(small(1), value))));
    const PyValue fraction[] = {PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "numerator")))),
                                PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "denominator"))))};
    return verdict(ze::py_deep_equal(value, PY_TRY(ze::make_fraction(fraction))));
}

constexpr Param params[] = {{"numerator"}, {"denominator"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::cf_rational
