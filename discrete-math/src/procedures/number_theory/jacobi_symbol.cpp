// The Jacobi symbol (a/n) of an integer a and an odd n >= 1: the product of
// the Legendre symbols (a/p)^e over the prime powers p^e of n.
//     a      n      symbol
//     1001   9907   -1
//     2      15      1     (2/3)(2/5) = (-1)(-1), though 2 is no square mod 15
//     6      9       0     a common factor
//     5      1       1     the empty product
#include <optional>
#include <utility>

#include "helpers/factor.h"
#include "helpers/modmul64.h"
#include "framework/procedure.h"
#include "procedures/number_theory/quadratic_residues.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"

namespace dm::procedures::jacobi_symbol {

using ze::PyValue;

ze::PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    const PyValue a = PY_TRY(require_integer(args[0], "a", PyValue::none(), limit));
    const PyValue n = PY_TRY(require_integer(args[1], "n", PyValue::small_int(1), limit));
    if (!ze::py_truthy(PY_TRY(ze::py_mod(n, PyValue::small_int(2))))) return ze::value_error("n must be odd");
    return outputs_dict({{"symbol", PY_TRY(jacobi(a, n))}});
}

// Euler's criterion prime by prime: (a/p) = a^((p-1)/2) mod p, read as
// 0, 1 or -1 (for p - 1), raised to p's exponent in n.
//
// For a and n machine integers (n >= 1) the same verdict on machine words:
// the factorisation's C++ face charges what factorize charges, each prime
// its 2 steps and the 1 of p - 1, and Euler's criterion runs as a
// Montgomery power.
std::optional<ze::PyResult> check_machine(const PyValue& inputs, const PyValue& outputs) {
    const ze::PyResult a_item = item(inputs, "a");
    const ze::PyResult n_item = item(inputs, "n");
    if (!a_item.ok() || !n_item.ok()) return std::nullopt;
    const PyValue& a_value = a_item.value();
    const PyValue& n_value = n_item.value();
    if (!a_value.is_small_int() || !n_value.is_small_int() || n_value.as_small_int() < 1) return std::nullopt;
    const int64_t a = a_value.as_small_int();
    const uint64_t n = static_cast<uint64_t>(n_value.as_small_int());
    const SmallFactorization64 factors = PY_TRY(factor_u64_small(n));
    int expected = 1;
    for (const PrimePower64& pp : factors) {
        PY_TRY(charge_steps(2));  // the second p - 1, expected * s ** e
        PY_TRY(charge_steps(1));  // p - 1
        const uint64_t p = pp.prime;
        const int64_t r = a % static_cast<int64_t>(p);
        const uint64_t a_mod_p = static_cast<uint64_t>(r < 0 ? r + static_cast<int64_t>(p) : r);
        const uint64_t x = powmod_odd_fast_u64(a_mod_p, (p - 1) / 2, p);
        int s = 0;
        if (x == 1) s = 1;
        else if (x == p - 1) s = -1;
        else if (x != 0) return ze::PyResult(ze::key_error("Euler's criterion gave no symbol"));
        if (s == -1 && pp.exponent % 2 == 0) s = 1;
        expected *= s;
    }
    const PyValue symbol = PY_TRY(item(outputs, "symbol"));
    return ze::PyResult(PyValue::boolean(is_plain_int(symbol) && ze::py_deep_equal(symbol, PyValue::small_int(expected))));
}

ze::PyResult check(const PyValue& inputs, const PyValue& outputs) {
    if (std::optional<ze::PyResult> fast = check_machine(inputs, outputs)) return std::move(*fast);
    const PyValue a = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "a"))));
    const PyValue n = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "n"))));
    const PyValue factors = PY_TRY(factorize(n));
    const PyValue two = PyValue::small_int(2);
    int expected = 1;
    for (const auto& [p, e] : factors.as_dict().items()) {
        PY_TRY(charge_steps(2));  // the second p - 1, expected * s ** e
        const PyValue p_minus_1 = PY_TRY(ze::py_sub(p, PyValue::small_int(1)));
        const PyValue x = PY_TRY(ze::builtin_pow(PY_TRY(ze::py_mod(a, p)), PY_TRY(ze::py_floordiv(p_minus_1, two)), p));
        int s = 0;
        if (ze::py_deep_equal(x, PyValue::small_int(1))) s = 1;
        else if (ze::py_deep_equal(x, p_minus_1)) s = -1;
        else if (!ze::py_deep_equal(x, PyValue::small_int(0))) return ze::key_error("Euler's criterion gave no symbol");
        if (s == -1 && e.as_i64() % 2 == 0) s = 1;
        expected *= s;
    }
    const PyValue symbol = PY_TRY(item(outputs, "symbol"));
    return PyValue::boolean(is_plain_int(symbol) && ze::py_deep_equal(symbol, PyValue::small_int(expected)));
}

constexpr Param params[] = {{"a"}, {"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::jacobi_symbol
