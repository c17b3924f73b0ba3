// Prime factorisation n = p1^e1 · … · pk^ek with p1 < … < pk, for
// 2 <= n <= 10^15.
//     n       factorization              text
//     360     [[2, 3], [3, 2], [5, 1]]   2^3 × 3^2 × 5
//     2809    [[53, 2]]                  53^2
//     13195   [[5, 1], ..., [29, 1]]     5 × 7 × 13 × 29
// The check never factorises: it multiplies the prime powers back and tests
// each prime with the checks' own primality test, not with the Miller-Rabin
// of factorize.
#include <optional>
#include <string>
#include <vector>

#include "helpers/factor.h"
#include "helpers/prime_check.h"
#include "framework/procedure.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyintfns.h"
#include "runtime/pyiter.h"
#include "runtime/pyops.h"
#include "runtime/pysort.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"

namespace dm::procedures::prime_factorization {

namespace {

using ze::PyResult;
using ze::PyValue;

PyValue small(int64_t i) { return PyValue::small_int(i); }

// The two items of a pair, or Value "unpack" for anything else.
PyResult unpack_pair(const PyValue& item, PyValue& first, PyValue& second) {
    const std::vector<PyValue>* items = item.is_list()    ? &item.as_list().items
                                        : item.is_tuple() ? &item.as_tuple().items
                                                          : nullptr;
    if (items == nullptr || items->size() != 2) return ze::value_error("unpack");
    first = (*items)[0];
    second = (*items)[1];
    return PyValue::none();
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(2), PY_TRY(input_limit())));
    const SmallFactorization64 f = PY_TRY(factor_u64_small(static_cast<uint64_t>(n.as_small_int())));

    // Per prime the running count of primes with multiplicity (+) and
    // 1 < e for the text; then the search of the largest and of the smallest
    // prime, one comparison per prime each. All charged as the runtime counts.
    PY_TRY(charge_steps(4 * f.count));
    std::vector<PyValue> pairs;
    pairs.reserve(f.count);
    uint64_t with_multiplicity = 0;
    std::string text;
    for (const PrimePower64& pp : f) {
        pairs.push_back(ze::py_list_from_vec({PyValue(pp.prime), PyValue(pp.exponent)}));
        with_multiplicity += pp.exponent;
        if (!text.empty()) text += " \u00d7 ";
        text += std::to_string(pp.prime);
        if (pp.exponent > 1) text += "^" + std::to_string(pp.exponent);
    }
    return outputs_dict({{"factorization", ze::py_list_from_vec(std::move(pairs))},
                         {"distinct_primes", small(static_cast<int64_t>(f.count))},
                         {"prime_factors_with_multiplicity", PyValue(with_multiplicity)},
                         {"largest_prime_factor", PyValue(f.items[f.count - 1].prime)},
                         {"smallest_prime_factor", PyValue(f.items[0].prime)},
                         {"text", ze::py_str_take(std::move(text))}});
}

// The check below when n and every prime and exponent are machine ints
// with 2 <= p, 1 <= e and every power and running product below 2^63: the
// same tests and step charges (1 for 1 <= e and the primality test's steps
// per prime, then 1 for the product and 1 for the exponents' sum per
// prime) on machine integers. Empty when it does not apply.
std::optional<PyResult> check_machine(const PyValue& n, const PyValue& fac, const PyValue& outputs) {
    if (!n.is_small_int() || !fac.is_list()) return std::nullopt;
    const std::vector<PyValue>& pairs = fac.as_list().items;
    constexpr std::size_t kMost = 16;  // a 64-bit n has at most 15 primes
    if (pairs.empty() || pairs.size() > kMost) return std::nullopt;
    int64_t ps[kMost], es[kMost];
    int64_t product = 1, exponent_sum = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const PyValue& pair = pairs[i];
        const std::vector<PyValue>* items = pair.is_list()    ? &pair.as_list().items
                                            : pair.is_tuple() ? &pair.as_tuple().items
                                                              : nullptr;
        if (items == nullptr || items->size() != 2 || !(*items)[0].is_small_int() || !(*items)[1].is_small_int())
            return std::nullopt;
        ps[i] = (*items)[0].as_small_int();
        es[i] = (*items)[1].as_small_int();
        if (ps[i] < 2 || es[i] < 1 || es[i] > 63) return std::nullopt;
        if (i > 0 && ps[i - 1] >= ps[i]) return std::nullopt;  // the generic path refuses it
        int64_t power = 1;
        for (int64_t k = 0; k < es[i]; ++k)
            if (__builtin_mul_overflow(power, ps[i], &power)) return std::nullopt;
        if (__builtin_mul_overflow(product, power, &product)) return std::nullopt;
        exponent_sum += es[i];
    }
    // Every exponent is at least 1, so the test 1 <= e holds; then each
    // prime's test.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        PY_TRY(charge_steps(1));
        if (!PY_TRY(prime_check_u64(static_cast<uint64_t>(ps[i])))) {
            // The remaining tests of the generic path still run.
            for (std::size_t j = i + 1; j < pairs.size(); ++j) {
                PY_TRY(charge_steps(1));
                (void)PY_TRY(prime_check_u64(static_cast<uint64_t>(ps[j])));
            }
            return PyResult(PyValue::boolean(false));
        }
    }
    PY_TRY(charge_steps(2 * pairs.size()));
    if (product != n.as_small_int()) return PyResult(PyValue::boolean(false));
    const PyValue largest = PY_TRY(item(outputs, "largest_prime_factor"));
    if (!ze::py_deep_equal(largest, small(ps[pairs.size() - 1])) || !is_plain_int(largest))
        return PyResult(PyValue::boolean(false));
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "smallest_prime_factor")), small(ps[0])))
        return PyResult(PyValue::boolean(false));
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "distinct_primes")), small(static_cast<int64_t>(pairs.size()))))
        return PyResult(PyValue::boolean(false));
    return PyResult(PyValue::boolean(
        ze::py_deep_equal(PY_TRY(item(outputs, "prime_factors_with_multiplicity")), small(exponent_sum))));
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "n"))));
    const PyValue fac = PY_TRY(item(outputs, "factorization"));
    if (std::optional<PyResult> fast = check_machine(n, fac, outputs)) return std::move(*fast);
    std::vector<PyValue> ps, es;
    for (const PyValue& pair : PY_TRY(ze::py_iter(fac))) {
        PyValue p, e;
        PY_TRY(unpack_pair(pair, p, e));
        ps.push_back(p);
        es.push_back(e);
    }
    // Strictly ascending without repeats: the list equals sorted(set(list)),
    // which for machine-sized ints is a look at each neighbour.
    bool small_ints = true;
    for (const PyValue& p : ps) small_ints = small_ints && p.is_small_int();
    if (small_ints) {
        for (std::size_t i = 1; i < ps.size(); ++i)
            if (ps[i - 1].as_small_int() >= ps[i].as_small_int()) return PyValue::boolean(false);
    } else {
        const PyValue primes = ze::py_list_from_vec(ps);
        const PyValue ascending = PY_TRY(ze::builtin_sorted(PY_TRY(ze::builtin_set(primes)), false));
        if (!ze::py_deep_equal(primes, ascending)) return PyValue::boolean(false);
    }

    std::vector<bool> fine;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        bool ok = is_plain_int(ps[i]) && is_plain_int(es[i]) && PY_TRY(ze::py_le(small(1), es[i])).as_bool();
        ok = ok && PY_TRY(prime_check_helper(ps[i])).as_bool();
        fine.push_back(ok);
    }
    for (bool ok : fine)
        if (!ok) return PyValue::boolean(false);

    PyValue product = small(1), exponent_sum = small(0);
    for (std::size_t i = 0; i < ps.size(); ++i) {
        product = PY_TRY(ze::py_mul(product, PY_TRY(ze::py_pow(ps[i], es[i]))));
        exponent_sum = PY_TRY(ze::py_add(exponent_sum, es[i]));
    }
    if (!ze::py_deep_equal(product, n)) return PyValue::boolean(false);
    if (ps.empty()) return ze::index_error();  // the last prime of no primes
    const PyValue largest = PY_TRY(item(outputs, "largest_prime_factor"));
    if (!ze::py_deep_equal(largest, ps.back()) || !is_plain_int(largest)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "smallest_prime_factor")), ps.front()))
        return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "distinct_primes")), small(static_cast<int64_t>(ps.size()))))
        return PyValue::boolean(false);
    return PyValue::boolean(
        ze::py_deep_equal(PY_TRY(item(outputs, "prime_factors_with_multiplicity")), exponent_sum));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::prime_factorization
