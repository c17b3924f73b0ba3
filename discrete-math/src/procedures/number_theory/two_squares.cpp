// The ways of writing n as x^2 + y^2 with 0 <= x <= y, and r2(n), the number
// of ordered pairs of signed integers whose squares add up to n.
//     n      representations           r2
//     0      [[0, 0]]                   1
//     25     [[0, 5], [3, 4]]          12    (4 + 8)
//     50     [[1, 7], [5, 5]]          12    (8 + 4)
//     325    [[1, 18], [6, 17], [10, 15]]  24
//     3      []                         0
// The pairs come from a search of x up to sqrt(n/2); r2 comes independently
// from the divisors: r2(n) = 4 (d1(n) - d3(n)), where d1 and d3 count the
// divisors of n that are 1 and 3 modulo 4. The check requires the two to
// agree, so a pair missed or invented by the search shows.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "helpers/factor.h"
#include "helpers/modmul64.h"
#include "framework/procedure.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"
#include "runtime/pysort.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"

namespace dm::procedures::two_squares {

using ze::PyValue;

// The signed ordered pairs one pair 0 <= x <= y stands for:
// (0, 0) once; (0, y) and (x, x) four times; any other pair eight times.
int64_t pair_multiplicity(const PyValue& x, const PyValue& y) {
    const PyValue zero = PyValue::small_int(0);
    const bool x_zero = ze::py_deep_equal(x, zero);
    if (x_zero && ze::py_deep_equal(y, zero)) return 1;
    if (x_zero || ze::py_deep_equal(x, y)) return 4;
    return 8;
}

namespace {

constexpr int64_t kLimit = 1000000000000;  // 10^12

// d1(m) - d3(m) for an odd m given by its factorisation: every divisor is
// generated (d * p^k over each prime power in turn) and counted by its
// residue modulo 4.
ze::PyResultOf<int64_t> residue_balance(const Factorization64& odd, StepMeter& meter) {
    std::vector<uint64_t> divisors{1};
    for (const PrimePower64& pp : odd) {
        meter.add(1);  // e + 1
        std::vector<uint64_t> next;
        next.reserve(divisors.size() * (pp.exponent + 1));
        for (uint64_t d : divisors) {
            uint64_t power = 1;
            for (uint64_t k = 0; k <= pp.exponent; ++k) {
                next.push_back(d * power);  // a divisor of the odd part of n <= 10^12
                power *= pp.prime;
            }
        }
        meter.add(next.size());  // d * p^k
        divisors = std::move(next);
        PY_TRY(meter.poll());
    }
    int64_t d1 = 0, d3 = 0;
    for (uint64_t d : divisors) (d % 4 == 1 ? d1 : d3) += 1;  // odd divisors: 1 or 3 mod 4
    meter.add(divisors.size() + 2);  // one count each, then 4 * (d1 - d3)
    return d1 - d3;
}

}  // namespace

using Pairs = std::vector<std::pair<uint64_t, uint64_t>>;

Pairs representations_by_search(uint64_t n) {
    Pairs pairs;
    for (uint64_t x = 0; 2 * x * x <= n; ++x) {
        const uint64_t rest = n - x * x;
        const uint64_t y = isqrt_u64(rest);
        if (y * y == rest) pairs.emplace_back(x, y);
    }
    return pairs;
}

namespace {

struct Gaussian {
    int64_t re = 0, im = 0;
};

// Components stay within sqrt(n) <= 10^6, so every product fits.
Gaussian times(Gaussian a, Gaussian b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

// u + v i with u^2 + v^2 = p for a prime p ≡ 1 (mod 4): a square root t of
// -1 modulo p from a non-residue, then Euclid's remainders from p and t
// until the first below sqrt(p) (Cornacchia). Empty if that fails to add up.
std::optional<Gaussian> prime_as_two_squares(uint64_t p) {
    uint64_t c = 2;
    while (powmod_u64(c, (p - 1) / 2, p) != p - 1)
        if (++c > 1000) return std::nullopt;  // non-residues come early; the search answers otherwise
    uint64_t a = p, b = powmod_u64(c, (p - 1) / 4, p);
    const uint64_t root = isqrt_u64(p);
    while (b > root) {
        const uint64_t r = a % b;
        a = b;
        b = r;
    }
    const uint64_t rest = p - b * b;
    const uint64_t v = isqrt_u64(rest);
    if (v * v != rest) return std::nullopt;
    return Gaussian{static_cast<int64_t>(b), static_cast<int64_t>(v)};
}

}  // namespace

std::optional<Pairs> representations_from_factors(uint64_t n, const Factorization64& factors) {
    // Every Gaussian integer of norm n is a unit times (1 + i)^a, q^(f/2) for
    // each prime q ≡ 3 (mod 4) (f must be even) and π^j π̄^(e-j) for each
    // prime p = π π̄ ≡ 1 (mod 4); |re| and |im| in order undo the units and
    // the conjugation, so these products give every pair 0 <= x <= y.
    std::vector<Gaussian> values{{1, 0}};
    for (const PrimePower64& pp : factors) {
        if (pp.prime == 2) {
            for (Gaussian& g : values)
                for (uint64_t k = 0; k < pp.exponent; ++k) g = times(g, {1, 1});
        } else if (pp.prime % 4 == 3) {
            if (pp.exponent % 2 != 0) return Pairs{};
            for (Gaussian& g : values)
                for (uint64_t k = 0; k < pp.exponent / 2; ++k) g = times(g, {static_cast<int64_t>(pp.prime), 0});
        } else {
            const std::optional<Gaussian> pi = prime_as_two_squares(pp.prime);
            if (!pi) return std::nullopt;
            const Gaussian conj{pi->re, -pi->im};
            std::vector<Gaussian> powers;  // π^j π̄^(e-j), j = 0..e
            for (uint64_t j = 0; j <= pp.exponent; ++j) {
                Gaussian g{1, 0};
                for (uint64_t k = 0; k < j; ++k) g = times(g, *pi);
                for (uint64_t k = j; k < pp.exponent; ++k) g = times(g, conj);
                powers.push_back(g);
            }
            std::vector<Gaussian> next;
            next.reserve(values.size() * powers.size());
            for (const Gaussian& g : values)
                for (const Gaussian& h : powers) next.push_back(times(g, h));
            values = std::move(next);
        }
    }
    Pairs pairs;
    pairs.reserve(values.size());
    for (const Gaussian& g : values) {
        uint64_t x = static_cast<uint64_t>(g.re < 0 ? -g.re : g.re);
        uint64_t y = static_cast<uint64_t>(g.im < 0 ? -g.im : g.im);
        if (x > y) std::swap(x, y);
        if (x * x + y * y != n) return std::nullopt;
        pairs.emplace_back(x, y);
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

ze::PyResult run(std::span<const PyValue> args) {
    const PyValue n_in = PY_TRY(require_integer(args[0], "n", PyValue::small_int(0), PyValue::small_int(kLimit)));
    const uint64_t n = static_cast<uint64_t>(n_in.as_small_int());

    // The pairs come from the search of x = 0, 1, ... while 2 x^2 <= n: at
    // most 707107 rounds for n = 10^12. Each round is 2 * x * x <= n,
    // n - x * x, y * y and x + 1: seven steps, and the test that ends the
    // search three. The rounds are counted in closed form and, for n > 0, the
    // pairs found from the factorisation of n, which r2 needs anyway; the
    // search itself runs only if the factorisation does not add up.
    StepMeter meter;
    const uint64_t rounds = isqrt_u64(n / 2) + 1;
    PY_TRY(charge_steps_stopping_at_limit(7 * rounds + 3));
    Pairs found{{0, 0}};
    int64_t r2 = 1;  // n = 0 = 0^2 + 0^2
    if (n > 0) {
        const Factorization64 factors = PY_TRY(factor_u64(n));
        std::optional<Pairs> from_factors = representations_from_factors(n, factors);
        found = from_factors ? std::move(*from_factors) : representations_by_search(n);
        Factorization64 odd = factors;
        std::erase_if(odd, [](const PrimePower64& pp) { return pp.prime == 2; });
        r2 = 4 * PY_TRY(residue_balance(odd, meter));
    }
    std::vector<PyValue> pairs;
    pairs.reserve(found.size());
    for (const auto& [x, y] : found) pairs.push_back(ze::py_list_from_vec({PyValue(x), PyValue(y)}));
    PY_TRY(meter.flush());
    const PyValue count = PyValue(static_cast<int64_t>(pairs.size()));
    return outputs_dict({{"representations", ze::py_list_from_vec(std::move(pairs))},
                         {"count", count},
                         {"r2", PyValue::small_int(r2)}});
}

// Each pair must square back to n, the pairs must be in order, and their
// signed multiplicities must add up to the run's r2 from the divisors.
ze::PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "n"))));
    const PyValue reps = PY_TRY(item(outputs, "representations"));
    if (!reps.is_list()) return ze::type_error("representations must be a list");
    const PyValue zero = PyValue::small_int(0);

    bool ok = true;
    int64_t signed_total = 0;
    for (const PyValue& pair : reps.as_list().items) {
        const std::vector<PyValue>* xy = pair.is_list() ? &pair.as_list().items
                                         : pair.is_tuple() ? &pair.as_tuple().items
                                                           : nullptr;
        if (xy == nullptr || xy->size() != 2) return ze::value_error("unpack");
        const PyValue& x = (*xy)[0];
        const PyValue& y = (*xy)[1];
        bool pair_ok = is_plain_int(x) && is_plain_int(y);
        pair_ok = pair_ok && PY_TRY(ze::py_le(zero, x)).as_bool() && PY_TRY(ze::py_le(x, y)).as_bool();
        pair_ok = pair_ok && ze::py_deep_equal(PY_TRY(ze::py_add(PY_TRY(ze::py_mul(x, x)), PY_TRY(ze::py_mul(y, y)))), n);
        if (pair_ok) signed_total += pair_multiplicity(x, y);
        ok = ok && pair_ok;
    }
    if (ok) ok = ze::py_deep_equal(reps, PY_TRY(ze::builtin_sorted(reps, false)));
    if (!ok) return PyValue::boolean(false);
    PY_TRY(charge_steps(reps.as_list().items.size()));  // the sum of the multiplicities
    const PyValue count = PY_TRY(item(outputs, "count"));
    if (!ze::py_deep_equal(count, PyValue(static_cast<int64_t>(reps.as_list().items.size())))) return PyValue::boolean(false);
    if (!is_plain_int(count)) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "r2")), PyValue::small_int(signed_total)));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::two_squares
