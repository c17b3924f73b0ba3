// The primes as a sequence: pi(x), the number of primes p <= x, and p_n, the
// n-th prime (p_1 = 2).
//     x        pi(x)          n        p_n
//     1        0              1        2
//     10       4              6        13
//     100      25             100      541
//     10^4     1229           10^4     104729
// Both runs hand their input to the engine's sieve (the hand-written
// discrete_math functions), which reads and bounds it: x up to 5,000,000,
// n up to 300,000. The checks recount the primes with a sieve of their own
// call, and the n-th prime's check also tests the answer's primality.
#include <array>

#include "handwritten/handwritten.h"
#include "helpers/prime_check.h"
#include "framework/procedure.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "helpers/validate.h"

namespace dm::procedures {

namespace {

// The number of primes <= x, by the sieve the checks use.
ze::PyResult sieve_count(const ze::PyValue& x) {
    const std::array<ze::PyValue, 1> args{x};
    return ze::call_handwritten("discrete_math:_odd_sieve_count", args);
}

}  // namespace

namespace prime_counting {

ze::PyResult run(std::span<const ze::PyValue> args) {
    return ze::call_handwritten("discrete_math:prime_counting", args.first(1));
}

ze::PyResult check(const ze::PyValue& inputs, const ze::PyValue& outputs) {
    const ze::PyValue count = PY_TRY(item(outputs, "count"));
    if (!is_plain_int(count)) return ze::PyValue::boolean(false);
    const ze::PyValue x = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "x"))));
    return ze::PyValue::boolean(ze::py_deep_equal(count, PY_TRY(sieve_count(x))));
}

constexpr Param params[] = {{"x"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace prime_counting

namespace nth_prime {

ze::PyResult run(std::span<const ze::PyValue> args) {
    return ze::call_handwritten("discrete_math:nth_prime", args.first(1));
}

// p is the n-th prime exactly when p is prime and pi(p) = n. The recount is
// bounded by the sieve (a forged p beyond 5,000,000 fails the call, which
// counts against the answer).
ze::PyResult check(const ze::PyValue& inputs, const ze::PyValue& outputs) {
    const ze::PyValue p = PY_TRY(item(outputs, "prime"));
    if (!is_plain_int(p)) return ze::PyValue::boolean(false);
    if (!PY_TRY(prime_check_helper(p)).as_bool()) return ze::PyValue::boolean(false);
    const ze::PyValue k = PY_TRY(sieve_count(p));
    return ze::PyValue::boolean(ze::py_deep_equal(k, PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "n"))))));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace nth_prime

}  // namespace dm::procedures
