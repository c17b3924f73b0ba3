// a^e mod m by binary square-and-multiply, the lowest exponent bit first:
//     base   exponent  modulus   result
//     3      200       13        9
//     7      222       1000      49        (the last three digits of 7^222)
//     -3     3         7         1         (the base is reduced first)
//     5      0         1         0         (everything is 0 modulo 1)
// Every product is reduced at once, so no value exceeds (m - 1)^2 < 10^30,
// and an exponent below 2^50 takes at most 50 rounds.
#include <bit>

#include "framework/procedure.h"
#include "helpers/modmul64.h"
#include "helpers/work_steps.h"
#include "helpers/validate.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::mod_pow {

using ze::PyResult;
using ze::PyValue;

PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    const PyValue one = PyValue::small_int(1);
    const PyValue base = PY_TRY(require_integer(args[0], "base", PyValue::none(), limit));
    const PyValue exponent = PY_TRY(require_integer(args[1], "exponent", PyValue::small_int(0), limit));
    const PyValue modulus = PY_TRY(require_integer(args[2], "modulus", one, limit));
    // The rounds on machine integers (all three are below 2^50 in size):
    // one squaring per exponent bit and one product per bit that is set,
    // each charged as the runtime counts a *.
    const uint64_t e = static_cast<uint64_t>(exponent.as_small_int());
    const uint64_t m = static_cast<uint64_t>(modulus.as_small_int());
    PY_TRY(charge_steps(static_cast<uint64_t>(std::bit_width(e) + std::popcount(e))));
    const int64_t reduced = base.as_small_int() % static_cast<int64_t>(m);
    const uint64_t b = static_cast<uint64_t>(reduced < 0 ? reduced + static_cast<int64_t>(m) : reduced);
    return outputs_dict({{"result", PyValue(powmod_odd_fast_u64(b, e, m))}});
}

// The runtime's own three-argument pow as the independent route.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue result = PY_TRY(item(outputs, "result"));
    const PyValue base = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "base"))));
    const PyValue exponent = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "exponent"))));
    const PyValue modulus = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "modulus"))));
    if (!is_plain_int(result)) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(result, PY_TRY(ze::builtin_pow(base, exponent, modulus))));
}

constexpr Param params[] = {{"base"}, {"exponent"}, {"modulus"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::mod_pow
