/*
 * Shared integer steps of the number procedures: bounded reading of a run's arguments, plain
 * rereading of inputs for a check, a range test, and the modular power both sides compute with.
 */
#include "procedures/cryptography/numbers.h"

#include "framework/procedure.h"
#include "helpers/modmul64.h"
#include "helpers/validate.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"

namespace dm::crypto {

using ze::PyResult;
using ze::PyValue;

ze::PyResultOf<Integers> require_integers(std::span<const PyValue> args, std::span<const IntegerInput> inputs) {
    const PyValue limit = PY_TRY(input_limit());
    Integers out;
    // Slots past inputs.size() keep their default value; args must have an element for each i
    // reached.
    for (std::size_t i = 0; i < inputs.size() && i < Integers::kMost; ++i)
        out.values[i] = PY_TRY(require_integer(args[i], inputs[i].symbol, PyValue::small_int(inputs[i].lower), limit));
    return out;
}

PyResult int_input(const PyValue& inputs, std::string_view symbol) {
    return ze::builtin_int(PY_TRY(item(inputs, symbol)));
}

ze::PyResultOf<bool> within(const PyValue& value, const PyValue& bound) {
    if (!PY_TRY(ze::py_le(PyValue::small_int(0), value)).as_bool()) return false;
    return PY_TRY(ze::py_compare(value, bound)).as_bool();
}

PyResult power_mod(const PyValue& base, const PyValue& exponent, const PyValue& modulus) {
    // Machine-sized with e >= 0 and m >= 1: the same value on machine integers.
    if (base.is_small_int() && exponent.is_small_int() && modulus.is_small_int() && exponent.as_small_int() >= 0 &&
        modulus.as_small_int() >= 1) {
        const int64_t m = modulus.as_small_int();
        const int64_t r = base.as_small_int() % m;
        // C++ % keeps the dividend's sign, so a negative base needs one m added before the
        // unsigned cast: base -3, m 5 gives r = -3, then b = 2.
        const uint64_t b = static_cast<uint64_t>(r < 0 ? r + m : r);
        return PyValue(powmod_odd_fast_u64(b, static_cast<uint64_t>(exponent.as_small_int()), static_cast<uint64_t>(m)));
    }
    // Big integers, negative exponents and moduli below 1 are left to the runtime's pow, whose
    // errors pass through.
    return ze::builtin_pow(base, exponent, modulus);
}

}  // namespace dm::crypto
