// The divisors of n (1 <= n <= 10^12), their count τ(n) and sum σ(n), the
// sum of the proper divisors σ(n) − n and the classification of n:
//     n      count  sum    proper_sum  classification
//     28     6      56     28          perfect     (proper_sum = n)
//     12     6      28     16          abundant    (proper_sum > n)
//     13     2      14     1           deficient   (proper_sum < n)
// The divisors come from the prime factorisation: each divisor picks one
// power p^k, 0 <= k <= e, of every prime power p^e of n.
#include <cmath>
#include <vector>

#include "helpers/factor.h"
#include "framework/procedure.h"
#include "procedures/number_theory/arithmetic_functions.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyintfns.h"
#include "runtime/pyiter.h"
#include "runtime/pymethods.h"
#include "runtime/pyops.h"
#include "runtime/pysort.h"
#include "helpers/validate.h"

namespace dm {

namespace {

using ze::PyResult;
using ze::PyValue;

PyValue small(int64_t i) { return PyValue::small_int(i); }

// The bound on the size of all divisors together, in bits: 2^30 bits is
// 128 MiB. Every n up to 10^15 stays far below it (at most 26,880 divisors
// of at most 50 bits).
constexpr double kMaxDivisorBits = 1073741824.0;

// The exponent as range(e + 1) would take it.
ze::PyResultOf<int64_t> exponent_of(const PyValue& e) {
    if (e.is_big_int()) return ze::unsupported("an integer beyond 64 bits");
    if (!e.is_bool_or_small_int()) return ze::type_error("an integer is required");
    if (e.as_i64() == INT64_MAX) return ze::unsupported("an integer beyond 64 bits");
    return e.as_i64();
}

double bit_size(const PyValue& p) {
    if (p.is_big_int()) return static_cast<double>(mpz_sizeinbase(p.as_big().get_mpz_t(), 2));
    if (p.is_bool_or_small_int()) return p.as_i64() == 0 ? 1.0 : std::floor(std::log2(std::fabs(static_cast<double>(p.as_i64())))) + 1.0;
    return 64.0;
}

}  // namespace

PyResult divisor_list(const PyValue& factors) {
    const PyValue pairs = PY_TRY(ze::call_method(factors, "items", {}));
    const std::vector<PyValue> items = PY_TRY(ze::py_iter(pairs));
    // The size of the result before building it: count = ∏ (e + 1) divisors,
    // the largest of about Σ e·bits(p) bits.
    double count = 1, bits = 1;
    for (const PyValue& pair : items) {
        const PyValue& e = pair.as_tuple().items[1];
        const int64_t k = PY_TRY(exponent_of(e));
        count *= k < 0 ? 0.0 : static_cast<double>(k) + 1.0;
        bits += k < 0 ? 0.0 : static_cast<double>(k) * bit_size(pair.as_tuple().items[0]);
    }
    if (count > static_cast<double>(kMaxDivisors) || count * bits > kMaxDivisorBits)
        return ze::unsupported("too many divisors");

    std::vector<PyValue> divs{small(1)};
    for (const PyValue& pair : items) {
        const PyValue& p = pair.as_tuple().items[0];
        const int64_t e = PY_TRY(exponent_of(pair.as_tuple().items[1]));
        std::vector<PyValue> next;
        next.reserve(divs.size() * static_cast<std::size_t>(e < 0 ? 0 : e + 1));
        for (const PyValue& d : divs) {
            for (int64_t k = 0; k <= e; ++k) next.push_back(PY_TRY(ze::py_mul(d, PY_TRY(ze::py_pow(p, small(k))))));
        }
        divs = std::move(next);
    }
    return ze::builtin_sorted(ze::py_list_from_vec(std::move(divs)), false);
}

namespace procedures::divisor_functions {

namespace {

constexpr int64_t kUpperBound = 1000000000000;         // 10^12
constexpr int64_t kTrialDivisionUpTo = 10000000000;    // 10^10

PyResult classify(const PyValue& n, const PyValue& proper_sum) {
    if (ze::py_deep_equal(proper_sum, n)) return ze::py_str_from("perfect");
    if (PY_TRY(ze::py_compare(n, proper_sum)).as_bool()) return ze::py_str_from("abundant");
    return ze::py_str_from("deficient");
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(1), small(kUpperBound)));
    const PyValue divisors = PY_TRY(divisor_list(PY_TRY(factorize(n))));
    const PyValue sum = PY_TRY(ze::builtin_sum(divisors));
    const PyValue proper_sum = PY_TRY(ze::py_sub(sum, n));
    const PyValue classification = PY_TRY(classify(n, proper_sum));
    const PyValue count = PY_TRY(ze::builtin_len(divisors));
    return outputs_dict({{"count", count},
                         {"sum", sum},
                         {"proper_sum", proper_sum},
                         {"classification", classification},
                         {"divisors", divisors}});
}

// τ from a factorisation by plain trial division (or, above 10^10, by
// factorize), and the divisors confirmed without generating them: as many
// as τ, strictly ascending and each dividing n, so they are all of them.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "n"))));
    const PyValue divs = PY_TRY(item(outputs, "divisors"));
    const bool trial = PY_TRY(ze::py_le(n, small(kTrialDivisionUpTo))).as_bool();
    const PyValue factors = trial ? PY_TRY(factorize_trial(n)) : PY_TRY(factorize(n));
    PyValue tau = small(1);
    for (const auto& [p, e] : factors.as_dict().items()) tau = PY_TRY(ze::py_mul(tau, PY_TRY(ze::py_add(e, small(1)))));

    const PyValue proper = PY_TRY(ze::py_sub(PY_TRY(item(outputs, "sum")), n));
    const PyValue cls = PY_TRY(classify(n, proper));

    const PyValue count = PY_TRY(item(outputs, "count"));
    if (!is_plain_int(count)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(count, tau) || !ze::py_deep_equal(tau, PY_TRY(ze::builtin_len(divs))))
        return PyValue::boolean(false);
    const PyValue ascending = PY_TRY(ze::builtin_sorted(PY_TRY(ze::builtin_set(divs)), false));
    if (!ze::py_deep_equal(divs, ascending)) return PyValue::boolean(false);
    std::vector<bool> divides;
    for (const PyValue& d : PY_TRY(ze::py_iter(divs)))
        divides.push_back(ze::py_deep_equal(PY_TRY(ze::py_mod(n, d)), small(0)));
    for (bool ok : divides)
        if (!ok) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "sum")), PY_TRY(ze::builtin_sum(divs)))) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "proper_sum")), proper)) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "classification")), cls));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace procedures::divisor_functions

}  // namespace dm
