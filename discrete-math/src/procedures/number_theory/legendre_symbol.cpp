// The Legendre symbol (a/p) of an integer a and an odd prime p: 1 when a is
// a nonzero square modulo p, -1 when it is no square, 0 when p divides a.
//     a    p    symbol
//     5    11    1     (4^2 = 16 = 5 mod 11)
//     -1   13    1     (5^2 = 25 = -1 mod 13)
//     3    7    -1
//     3    3     0
// For a prime p it is the Jacobi symbol, so the run evaluates that.
#include "helpers/factor.h"
#include "framework/procedure.h"
#include "procedures/number_theory/quadratic_residues.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"

namespace dm::procedures::legendre_symbol {

using ze::PyValue;

ze::PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    const PyValue a = PY_TRY(require_integer(args[0], "a", PyValue::none(), limit));
    const PyValue p = PY_TRY(require_integer(args[1], "p", PyValue::small_int(3), limit));
    // Primality is only tested for an odd p.
    const bool odd = ze::py_truthy(PY_TRY(ze::py_mod(p, PyValue::small_int(2))));
    if (!odd || !PY_TRY(miller_rabin(p)).as_bool()) return ze::value_error("p must be an odd prime");
    return outputs_dict({{"symbol", PY_TRY(jacobi(a, p))}});
}

// Euler's criterion: a^((p-1)/2) mod p is 0, 1 or p - 1 for the symbols
// 0, 1 and -1.
ze::PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue a = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "a"))));
    const PyValue p = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "p"))));
    PY_TRY(charge_steps(1));  // the second p - 1 (py_sub counts the first)
    const PyValue p_minus_1 = PY_TRY(ze::py_sub(p, PyValue::small_int(1)));
    const PyValue x = PY_TRY(
        ze::builtin_pow(PY_TRY(ze::py_mod(a, p)), PY_TRY(ze::py_floordiv(p_minus_1, PyValue::small_int(2))), p));
    const PyValue symbol = PY_TRY(item(outputs, "symbol"));
    if (!is_plain_int(symbol)) return PyValue::boolean(false);
    int64_t expected = 99;  // no symbol equals it: x was none of 0, 1, p - 1
    if (ze::py_deep_equal(x, PyValue::small_int(0))) expected = 0;
    else if (ze::py_deep_equal(x, PyValue::small_int(1))) expected = 1;
    else if (ze::py_deep_equal(x, p_minus_1)) expected = -1;
    return PyValue::boolean(ze::py_deep_equal(symbol, PyValue::small_int(expected)));
}

constexpr Param params[] = {{"a"}, {"p"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::legendre_symbol
