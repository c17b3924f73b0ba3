// The divisors of n (1 <= n <= 10^12), their count τ(n) and sum σ(n), the
// sum of the proper divisors σ(n) − n and the classification of n:
//     n      count  sum    proper_sum  classification
//     28     6      56     28          perfect     (proper_sum = n)
//     12     6      28     16          abundant    (proper_sum > n)
//     13     2      14     1           deficient   (proper_sum < n)
// The divisors come from the prime factorisation: each divisor picks one
// power p^k, 0 <= k <= e, of every prime power p^e of n.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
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
#include "helpers/work_steps.h"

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
    const uint64_t v = static_cast<uint64_t>(n.as_small_int());
    const Factorization64 factors = PY_TRY(factor_u64(v));
    // The divisors on machine integers, kept ascending: the divisors so far
    // times p^k, for k = 1..e, merged in one after another. divisor_list
    // charges one product d * p^k per divisor d so far and k = 0..e.
    std::vector<uint64_t> divs{1}, base, merged, scaled;
    uint64_t products = 0;
    for (const PrimePower64& pp : factors) {
        base = divs;
        products += base.size() * (pp.exponent + 1);
        uint64_t power = 1;
        for (uint64_t k = 1; k <= pp.exponent; ++k) {
            power *= pp.prime;
            scaled.clear();
            for (const uint64_t d : base) scaled.push_back(d * power);  // divides n <= 10^12
            merged.clear();
            std::merge(divs.begin(), divs.end(), scaled.begin(), scaled.end(), std::back_inserter(merged));
            std::swap(divs, merged);
        }
    }
    uint64_t total = 0;
    for (const uint64_t d : divs) total += d;  // σ(n) < 5 * 10^12
    const int64_t proper = static_cast<int64_t>(total - v);
    // The products, one addition per divisor for the sum, σ - n, and the
    // comparison that tells abundant from deficient when n is not perfect.
    PY_TRY(charge_steps(products + divs.size() + 1 + (proper == static_cast<int64_t>(v) ? 0 : 1)));
    const char* classification = proper == static_cast<int64_t>(v) ? "perfect"
                                  : proper > static_cast<int64_t>(v) ? "abundant"
                                                                     : "deficient";
    std::vector<PyValue> items;
    items.reserve(divs.size());
    for (const uint64_t d : divs) items.push_back(small(static_cast<int64_t>(d)));
    return outputs_dict({{"count", small(static_cast<int64_t>(divs.size()))},
                         {"sum", small(static_cast<int64_t>(total))},
                         {"proper_sum", small(proper)},
                         {"classification", ze::py_str_from(classification)},
                         {"divisors", ze::py_list_from_vec(std::move(items))}});
}

// The divisors as machine integers when they are a list of positive ints
// strictly ascending, as sorted(set(divs)) == divs requires of ints.
std::optional<std::vector<int64_t>> ascending_positive_ints(const PyValue& divs) {
    if (!divs.is_list()) return std::nullopt;
    std::vector<int64_t> out;
    out.reserve(divs.as_list().items.size());
    for (const PyValue& d : divs.as_list().items) {
        if (!d.is_small_int() || d.as_small_int() <= 0) return std::nullopt;
        if (!out.empty() && d.as_small_int() <= out.back()) return std::nullopt;
        out.push_back(d.as_small_int());
    }
    return out;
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
    if (n.is_small_int()) {
        if (const auto values = ascending_positive_ints(divs)) {
            // Strictly ascending ints are their own sorted set; each must
            // divide n, and their sum (one addition each) be the sum given.
            const int64_t v = n.as_small_int();
            for (const int64_t d : *values)
                if (v % d != 0) return PyValue::boolean(false);
            PY_TRY(charge_steps(values->size()));
            ze::BigInt total = 0;
            for (const int64_t d : *values) total += d;
            if (!ze::py_deep_equal(PY_TRY(item(outputs, "sum")), ze::py_int_from_big(std::move(total))))
                return PyValue::boolean(false);
            if (!ze::py_deep_equal(PY_TRY(item(outputs, "proper_sum")), proper)) return PyValue::boolean(false);
            return PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "classification")), cls));
        }
    }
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
