#include "helpers/discrete_log64.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "helpers/factor.h"
#include "helpers/modmul64.h"
#include "runtime/py.h"

namespace dm {

namespace {

// The work budget as it was, restored on every exit, with no limit in
// between: the factorisations below count steps that no caller charges.
class UncountedWork {
public:
    UncountedWork() : saved_(ze::work_budget()) { ze::work_budget().limit = ~uint64_t{0}; }
    ~UncountedWork() { ze::work_budget() = saved_; }
    UncountedWork(const UncountedWork&) = delete;
    UncountedWork& operator=(const UncountedWork&) = delete;

private:
    ze::WorkBudget saved_;
};

std::optional<Factorization64> factor_uncounted(uint64_t n) {
    const UncountedWork uncounted;
    ze::PyResultOf<Factorization64> f = factor_u64(n);
    if (!f.ok()) return std::nullopt;
    return std::move(f).value();
}

uint64_t lcm_u64(uint64_t a, uint64_t b) { return a / gcd_u64(a, b) * b; }

// λ(m) from the prime powers of m: p^(e-1)·(p-1) for odd p, and 1, 2, 2^(e-2)
// for 2, 4, 2^e with e >= 3.
uint64_t carmichael_of(const Factorization64& f) {
    uint64_t lambda = 1;
    for (const PrimePower64& pp : f) {
        uint64_t part = 1;
        if (pp.prime == 2) {
            part = pp.exponent <= 2 ? pp.exponent : uint64_t{1} << (pp.exponent - 2);
        } else {
            part = pp.prime - 1;
            for (uint64_t k = 1; k < pp.exponent; ++k) part *= pp.prime;
        }
        lambda = lcm_u64(lambda, part);
    }
    return lambda;
}

// a^-1 modulo n for gcd(a, n) = 1, n >= 1.
uint64_t inverse_u64(uint64_t a, uint64_t n) {
    int64_t r0 = static_cast<int64_t>(n), r1 = static_cast<int64_t>(a % n);
    int64_t t0 = 0, t1 = 1;
    while (r1 != 0) {
        const int64_t q = r0 / r1;
        const int64_t r2 = r0 - q * r1;
        r0 = r1;
        r1 = r2;
        const int64_t t2 = t0 - q * t1;
        t0 = t1;
        t1 = t2;
    }
    return t0 < 0 ? static_cast<uint64_t>(t0 + static_cast<int64_t>(n)) : static_cast<uint64_t>(t0);
}

// Logarithms to a base gamma of prime order q: the d in [0, q) with
// gamma^d ≡ t, or none when t is no power of gamma. Small q scan the powers;
// larger q keep ⌈√q⌉ baby steps for every digit asked of the same base.
class PrimeOrderLog {
public:
    PrimeOrderLog(const Residues40& r, uint64_t gamma, uint64_t q) : r_(r), gamma_(gamma), q_(q) {
        if (q_ <= kScanBelow) return;
        steps_ = isqrt_u64(q_ - 1) + 1;  // steps_² >= q
        table_.emplace(steps_);
        // A batch of powers at a time, their slots fetched before they are
        // filled: a table of a million residues lives outside the caches.
        uint64_t batch[kBatch];
        uint64_t cur = 1;
        for (uint64_t j0 = 0; j0 < steps_; j0 += kBatch) {
            const uint64_t count = std::min(kBatch, steps_ - j0);
            for (uint64_t k = 0; k < count; ++k, cur = r_.mul(cur, gamma_)) {
                batch[k] = cur;
                table_->prefetch(cur);
            }
            for (uint64_t k = 0; k < count; ++k) table_->add_first(batch[k], j0 + k);
        }
        giant_ = r_.pow(gamma_, q_ - steps_);  // gamma^-steps_
    }

    std::optional<uint64_t> log(uint64_t t) const {
        if (!table_) {
            uint64_t cur = 1;
            for (uint64_t d = 0; d < q_; ++d, cur = r_.mul(cur, gamma_))
                if (cur == t) return d;
            return std::nullopt;
        }
        uint64_t batch[kBatch];
        for (uint64_t i0 = 0; i0 < steps_; i0 += kBatch) {
            const uint64_t count = std::min(kBatch, steps_ - i0);
            for (uint64_t k = 0; k < count; ++k, t = r_.mul(t, giant_)) {
                batch[k] = t;
                table_->prefetch(t);
            }
            for (uint64_t k = 0; k < count; ++k)
                if (const std::optional<uint64_t> j = table_->find(batch[k])) return ((i0 + k) * steps_ + *j) % q_;
        }
        return std::nullopt;
    }

private:
    static constexpr uint64_t kScanBelow = 64;
    static constexpr uint64_t kBatch = 16;
    const Residues40& r_;
    uint64_t gamma_;
    uint64_t q_;
    uint64_t steps_ = 0;
    uint64_t giant_ = 0;
    std::optional<IndexTable> table_;
};

// The logarithm of h to the base g of order n = q^e, modulo q^e: the digits
// of x in base q, lowest first, each from the part of h·g^-x that is left.
std::optional<uint64_t> prime_power_log(const Residues40& r, uint64_t g, uint64_t h, uint64_t q, uint64_t e) {
    uint64_t below = 1;  // q^(e-1)
    for (uint64_t k = 1; k < e; ++k) below *= q;
    const PrimeOrderLog digits(r, r.pow(g, below), q);
    const uint64_t g_inverse = r.pow(g, below * q - 1);
    uint64_t x = 0;
    uint64_t place = 1;  // q^k
    uint64_t rest = h;   // h·g^-x
    for (uint64_t k = 0; k < e; ++k) {
        const std::optional<uint64_t> d = digits.log(r.pow(rest, below / place));
        if (!d) return std::nullopt;
        x += *d * place;
        rest = r.mul(rest, r.pow(g_inverse, *d * place));
        place *= q;
    }
    return x;
}

}  // namespace

SmallestLog smallest_log_u64(uint64_t g, uint64_t h, uint64_t m) {
    const Residues40 r(m);
    const std::optional<Factorization64> fm = factor_uncounted(m);
    if (!fm) return {};
    uint64_t order = carmichael_of(*fm);
    const std::optional<Factorization64> fl = factor_uncounted(order);
    if (!fl) return {};
    Factorization64 parts;
    for (const PrimePower64& pp : *fl) {
        uint64_t e = pp.exponent;
        while (e > 0 && r.pow(g, order / pp.prime) == 1) {
            order /= pp.prime;
            --e;
        }
        if (e > 0) parts.push_back({pp.prime, e});
    }
    if (r.pow(h, order) != 1 % m) return {LogOutcome::kNone, 0};
    uint64_t x = 0;
    uint64_t joined = 1;  // the product of the prime powers done
    for (const PrimePower64& pp : parts) {
        uint64_t power = 1;
        for (uint64_t k = 0; k < pp.exponent; ++k) power *= pp.prime;
        const uint64_t cofactor = order / power;
        const std::optional<uint64_t> part =
            prime_power_log(r, r.pow(g, cofactor), r.pow(h, cofactor), pp.prime, pp.exponent);
        if (!part) return {LogOutcome::kNone, 0};
        // x ≡ x (mod joined) and x ≡ part (mod power).
        const uint64_t step = mulmod_u64((*part + power - x % power) % power, inverse_u64(joined % power, power), power);
        x += joined * step;
        joined *= power;
    }
    if (r.pow(g, x) != h) return {LogOutcome::kNone, 0};
    return {LogOutcome::kFound, x};
}

}  // namespace dm
