// Single primes: whether n is prime (with its smallest prime factor), and the
// nearest primes on either side of n.
//     n        is_prime   smallest_prime_factor   next_prime   previous_prime
//     1        False      None                    2            (n >= 3 only)
//     2        True       2                       3            (n >= 3 only)
//     91       False      7                       97           89
//     561      False      3                       563          557
//     10^15    False      2                       10^15 + 37   10^15 - 11
// The runs decide primality with miller_rabin; the checks confirm with
// prime_check_helper, a different test (prime_check.h).
#include <optional>

#include "helpers/factor.h"
#include "helpers/prime_check.h"
#include "framework/procedure.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyops.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"

namespace dm::procedures {

namespace {

using ze::PyResult;
using ze::PyValue;

// Whether no integer strictly between lo and hi (lo < hi) is prime, testing
// lo + 1, lo + 2, ... with prime_check_helper and stopping at the first
// prime. Stopping there gives the same verdict as testing every number, and
// keeps a wrong answer far from n (say n = 0 and 10^15 + 37) from testing
// 10^15 numbers: the first prime after lo ends the walk, and primes below
// 2^64 lie less than 1,600 apart.
ze::PyResultOf<bool> no_prime_between(const PyValue& lo, const PyValue& hi) {
    PY_TRY(charge_steps(1));  // lo + 1
    if (lo.is_small_int() && hi.is_small_int() && lo.as_small_int() >= 0) {
        const auto top = static_cast<uint64_t>(hi.as_small_int());
        for (auto k = static_cast<uint64_t>(lo.as_small_int()) + 1; k < top; ++k) {
            if (PY_TRY(prime_check_u64(k))) return false;
        }
        return true;
    }
    // Callers pass plain integers; anything else has no integer value.
    const std::optional<ze::BigInt> from = ze::py_to_bigint(lo), to = ze::py_to_bigint(hi);
    if (!from || !to) return ze::type_error("an integer is required");
    ze::BigInt k = *from;
    const ze::BigInt& top = *to;
    for (++k; k < top; ++k) {
        if (PY_TRY(prime_check_big(k))) return false;
    }
    return true;
}

// The nearest prime from n in steps of `step` (+1 or -1), n itself excluded.
// The caller's bounds make the walk end: upwards always, downwards at 2 at
// the latest because n >= 3.
PyResult walk_to_prime(const PyValue& n, const PyValue& step) {
    PyValue c = PY_TRY(ze::py_add(n, step));
    while (!PY_TRY(miller_rabin(c)).as_bool()) c = PY_TRY(ze::py_add(c, step));
    return c;
}

PyResult read_n(const PyValue& n, int64_t lower) {
    return require_integer(n, "n", PyValue::small_int(lower), PY_TRY(input_limit()));
}

}  // namespace

// ---------------------------------------------------------------------------

namespace is_prime {

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(read_n(args[0], 0));
    // The test is exact below 2^64; INPUT_LIMIT keeps n far below that.
    if (n.is_small_int()) {
        PY_TRY(charge_steps(1));  // 2**64 <= n: never for a 64-bit int
    } else {
        const PyValue two_to_64 = ze::py_int_from_big(ze::BigInt(1) << 64);
        if (PY_TRY(ze::py_le(two_to_64, n)).as_bool()) return ze::value_error("n must be below 2**64");
    }
    const PyValue prime = PY_TRY(miller_rabin(n));
    PyValue spf = PyValue::none();
    if (!PY_TRY(ze::py_compare(n, PyValue::small_int(2))).as_bool()) {
        if (prime.as_bool()) {
            spf = n;
        } else {
            // factorize gives the primes ascending; the least is still found
            // by comparison, not by position.
            const PyValue factors = PY_TRY(factorize(n));
            for (const auto& [p, e] : factors.as_dict().items()) {
                if (spf.is_none() || PY_TRY(ze::py_compare(p, spf)).as_bool()) spf = p;
            }
        }
    }
    return outputs_dict({{"is_prime", prime}, {"smallest_prime_factor", spf}});
}

// A prime n has itself as its smallest prime factor; a composite n has a
// prime factor below itself. The check confirms that the factor given is a
// prime dividing n on that side of n, not that it is the least one.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "n"))));
    const PyValue ip = PY_TRY(item(outputs, "is_prime"));
    if (!ip.is_bool()) return PyValue::boolean(false);
    // A prime n is tested twice, as n and as its own smallest factor: the
    // second test gives the first one's verdict and charges its steps again.
    std::optional<PrimeCheck64> n_test;
    if (n.is_small_int() && n.as_small_int() >= 2) {
        n_test = prime_check_u64_uncharged(static_cast<uint64_t>(n.as_small_int()));
        PY_TRY(charge_steps(n_test->steps));
    }
    const bool n_prime = n_test ? n_test->prime : PY_TRY(prime_check_helper(n)).as_bool();
    if (ip.as_bool() != n_prime) return PyValue::boolean(false);
    const PyValue spf = PY_TRY(item(outputs, "smallest_prime_factor"));
    if (PY_TRY(ze::py_compare(n, PyValue::small_int(2))).as_bool()) return PyValue::boolean(spf.is_none());
    if (!is_plain_int(spf)) return PyValue::boolean(false);
    if (ze::py_truthy(PY_TRY(ze::py_mod(n, spf)))) return PyValue::boolean(false);  // spf = 0 raises
    if (n_test && ze::py_deep_equal(spf, n)) {
        PY_TRY(charge_steps(n_test->steps));
        if (!n_test->prime) return PyValue::boolean(false);
    } else if (!PY_TRY(prime_check_helper(spf)).as_bool()) {
        return PyValue::boolean(false);
    }
    return PyValue::boolean(ze::py_deep_equal(spf, n) == ip.as_bool());
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace is_prime

// ---------------------------------------------------------------------------

namespace next_prime {

// No bound on the walk: the answer may pass 10^15 (10^15 + 37 for 10^15).
PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(read_n(args[0], 0));
    return outputs_dict({{"prime", PY_TRY(walk_to_prime(n, PyValue::small_int(1)))}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "n"))));
    const PyValue p = PY_TRY(item(outputs, "prime"));
    if (!is_plain_int(p)) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_compare(n, p)).as_bool()) return PyValue::boolean(false);
    if (!PY_TRY(prime_check_helper(p)).as_bool()) return PyValue::boolean(false);
    return PyValue::boolean(PY_TRY(no_prime_between(n, p)));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace next_prime

// ---------------------------------------------------------------------------

namespace previous_prime {

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(read_n(args[0], 3));
    return outputs_dict({{"prime", PY_TRY(walk_to_prime(n, PyValue::small_int(-1)))}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "n"))));
    const PyValue p = PY_TRY(item(outputs, "prime"));
    if (!is_plain_int(p)) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_compare(p, n)).as_bool()) return PyValue::boolean(false);
    if (!PY_TRY(prime_check_helper(p)).as_bool()) return PyValue::boolean(false);
    return PyValue::boolean(PY_TRY(no_prime_between(p, n)));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace previous_prime

}  // namespace dm::procedures
