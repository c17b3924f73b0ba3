#include "helpers/factor.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "helpers/modmul64.h"
#include "runtime/pyformat.h"
#include "runtime/pyintfns.h"
#include "helpers/work_steps.h"

namespace dm {

using ze::BigInt;
using ze::bigint_from_u64;
using ze::PyResult;
using ze::PyResultOf;
using ze::PyStatus;
using ze::PyValue;

// Step accounting, the same on both paths (one step per + - * and ordering
// comparison; % // ** == and gcd count none):
//   miller_rabin   1 for n < 2; 1 for n - 1 and 1 per halving of d; per
//                  base with a^d != 1: 1 for n - 1, then 1 for s - 1 and 2
//                  per squaring (x * x, n - 1)
//   factorize      1 per prime divided out or counted; 1 for the test
//                  n > 1; 1 for r * r per non-prime cofactor
//   rho            7 per iteration; 1 per change of c
//   trial          2 per test d * d <= n; 1 per division that succeeds;
//                  1 per increment of d; 1 for n > 1 and 1 when it holds

PyResult build_small_primes() {
    std::vector<PyValue> items;
    for (uint64_t p : kSmallPrimes) items.emplace_back(p);
    return ze::py_tuple_from_vec(std::move(items));
}

PyResult build_mr_bases() {
    std::vector<PyValue> items;
    for (uint64_t a : kMillerRabinBases) items.emplace_back(a);
    return ze::py_tuple_from_vec(std::move(items));
}

PyResult small_primes() { return SMALL_PRIMES.read(); }
PyResult mr_bases() { return MR_BASES.read(); }

namespace {

bool fits_u64(const BigInt& v) { return mpz_sgn(v.get_mpz_t()) >= 0 && mpz_fits_ulong_p(v.get_mpz_t()); }
uint64_t to_u64(const BigInt& v) { return mpz_get_ui(v.get_mpz_t()); }

ze::PyError no_divisor_found() { return ze::unsupported("rho_factor: no divisor found"); }

// An integer argument (bool, int or big int) as a BigInt.
PyResultOf<BigInt> integer_arg(const PyValue& v) {
    if (v.is_bool_or_small_int()) return BigInt(static_cast<long>(v.as_i64()));
    if (v.is_big_int()) return v.as_big();
    return ze::type_error("an integer is required");
}

PyValue int_value(const BigInt& v) { return ze::py_int_from_big(v); }

// ---------------------------------------------------------------------------
// Miller–Rabin

// Whether a^d leads to -1 within s - 1 squarings, given x = a^d in
// Montgomery form: one base's rounds of the test, with its steps.
bool mr_round_u64(const Montgomery64& mg, uint64_t x, int s, StepMeter& meter) {
    const uint64_t one = mg.one();
    const uint64_t minus_one = mg.modulus() - one;
    if (x == one) return true;
    meter.add(1);
    if (x == minus_one) return true;
    meter.add(1);
    for (int i = 1; i < s; ++i) {
        x = mg.mul(x, x);
        meter.add(2);
        if (x == minus_one) return true;
    }
    return false;
}

// Divisibility by a fixed odd p without a division: n is a multiple of p
// exactly when n·p^-1 mod 2^64 is at most (2^64 - 1) / p, since
// multiplication by p^-1 maps the multiples 0, p, 2p, ... onto 0, 1, 2, ...
struct OddDivisor {
    uint64_t inverse;  // p^-1 mod 2^64
    uint64_t limit;    // (2^64 - 1) / p
};

constexpr OddDivisor odd_divisor(uint64_t p) {
    uint64_t inv = p;
    for (int i = 0; i < 5; ++i) inv *= 2 - p * inv;
    return {inv, ~uint64_t{0} / p};
}

// The odd trial primes 3 .. 47; the first eleven are the odd small primes.
constexpr auto kOddTrialDivisors = [] {
    std::array<OddDivisor, kTrialPrimes.size() - 1> out{};
    for (std::size_t i = 1; i < kTrialPrimes.size(); ++i) out[i - 1] = odd_divisor(kTrialPrimes[i]);
    return out;
}();
static_assert(kTrialPrimes[0] == 2 && kSmallPrimes[0] == 2);
static_assert([] {
    for (std::size_t i = 0; i < kSmallPrimes.size(); ++i)
        if (kSmallPrimes[i] != kTrialPrimes[i]) return false;
    return true;
}());

constexpr bool divides(const OddDivisor& d, uint64_t n) { return n * d.inverse <= d.limit; }

// The powers a^d of the bases from `first` on, side by side: their chains
// of multiplications interleaved so the processor overlaps them. Each power
// is the one mg.pow gives; skip[k] marks a base that is a multiple of n.
void mr_powers_u64(const Montgomery64& mg, uint64_t d, std::size_t first, uint64_t* power, bool* skip) {
    constexpr std::size_t kBases = kMillerRabinBases.size();
    uint64_t x[kBases];
    for (std::size_t k = first; k < kBases; ++k) {
        x[k] = k == 0 ? mg.two() : mg.to_form(kMillerRabinBases[k]);
        skip[k] = x[k] == 0;
        power[k] = mg.one();
    }
    // The loops over the bases are unrolled, so their values stay in
    // registers.
    const auto square_and_multiply = [&](auto mul) {
        for (uint64_t e = d; e != 0; e >>= 1) {
            if (e & 1)
#pragma GCC unroll 8
                for (std::size_t k = first; k < kBases; ++k) power[k] = mul(power[k], x[k]);
#pragma GCC unroll 8
            for (std::size_t k = first; k < kBases; ++k) x[k] = mul(x[k], x[k]);
        }
    };
    // Below 2^62 the powers run on residues below 2n (mul_lazy), reduced
    // once at the end.
    if (mg.modulus() < (uint64_t{1} << 62)) {
        square_and_multiply([&mg](uint64_t a, uint64_t b) { return mg.mul_lazy(a, b); });
        for (std::size_t k = first; k < kBases; ++k) power[k] = mg.reduced(power[k]);
    } else {
        square_and_multiply([&mg](uint64_t a, uint64_t b) { return mg.mul(a, b); });
    }
}

// The test's rounds for an odd n above 37 without a prime factor up to 37,
// mg its Montgomery arithmetic: s and d, then the bases in order, the first
// that fails ending the test. Usually the first base, 2, runs alone: it
// stops almost every composite, before the other bases are brought into
// Montgomery form. For an n that is most likely prime (`likely_prime`) all
// seven powers run side by side from the start instead; the rounds, their
// steps and the verdict are the same either way.
bool mr_rounds_u64(Montgomery64& mg, StepMeter& meter, bool likely_prime = false) {
    const uint64_t n = mg.modulus();
    const int s = std::countr_zero(n - 1);
    const uint64_t d = (n - 1) >> s;
    meter.add(1 + static_cast<uint64_t>(s));
    static_assert(kMillerRabinBases[0] == 2);
    constexpr std::size_t kBases = kMillerRabinBases.size();
    uint64_t power[kBases];
    bool skip[kBases];
    if (!likely_prime) {
        const bool lazy = n < (uint64_t{1} << 62);
        if (!mr_round_u64(mg, lazy ? mg.pow_lazy(mg.two(), d) : mg.pow(mg.two(), d), s, meter)) return false;
    }
    mg.set_up_to_form();
    mr_powers_u64(mg, d, likely_prime ? 0 : 1, power, skip);
    for (std::size_t k = likely_prime ? 0 : 1; k < kBases; ++k)
        if (!skip[k] && !mr_round_u64(mg, power[k], s, meter)) return false;
    return true;
}

bool mr_u64(uint64_t n, StepMeter& meter, bool likely_prime = false) {
    meter.add(1);
    if (n < 2) return false;
    if (n % 2 == 0) return n == 2;
    for (std::size_t i = 0; i + 1 < kSmallPrimes.size(); ++i)
        if (divides(kOddTrialDivisors[i], n)) return n == kSmallPrimes[i + 1];
    Montgomery64 mg(n, Montgomery64::WithoutToForm{});
    return mr_rounds_u64(mg, meter, likely_prime);
}

// The same test on GMP integers, with the runtime's pow(a, d, n) so that
// its size limit and errors hold for huge n.
PyResultOf<bool> mr_big(const BigInt& n, StepMeter& meter) {
    meter.add(1);
    if (n < 2) return false;
    for (uint64_t p : kSmallPrimes)
        if (mpz_divisible_ui_p(n.get_mpz_t(), p)) return n == p;
    const BigInt n_minus_1 = n - 1;
    const mp_bitcnt_t s = mpz_scan1(n_minus_1.get_mpz_t(), 0);
    BigInt d;
    mpz_fdiv_q_2exp(d.get_mpz_t(), n_minus_1.get_mpz_t(), s);
    meter.add(1 + s);
    PY_TRY(meter.flush());
    const PyValue n_value = int_value(n);
    const PyValue d_value = int_value(d);
    BigInt x;
    for (uint64_t base : kMillerRabinBases) {
        BigInt a = bigint_from_u64(base);
        mpz_mod(a.get_mpz_t(), a.get_mpz_t(), n.get_mpz_t());
        if (a == 0) continue;
        const PyValue power = PY_TRY(ze::builtin_pow(int_value(a), d_value, n_value));
        x = power.is_big_int() ? power.as_big() : BigInt(static_cast<long>(power.as_small_int()));
        if (x == 1) continue;
        meter.add(1);
        if (x == n_minus_1) continue;
        meter.add(1);
        bool reached = false;
        for (mp_bitcnt_t i = 1; i < s; ++i) {
            x *= x;
            mpz_mod(x.get_mpz_t(), x.get_mpz_t(), n.get_mpz_t());
            meter.add(2);
            PY_TRY(meter.poll());
            if (x == n_minus_1) {
                reached = true;
                break;
            }
        }
        if (!reached) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Pollard's rho

// Runs in Montgomery form: with X = x·R and C = c·R, X·X·R^-1 + C is the
// form of x^2 + c, and gcd(|X - Y|, n) = gcd(|x - y|·R mod n, n) =
// gcd(|x - y|, n) because R = 2^64 is prime to the odd n. So the divisors
// met are exactly those of the plain iteration.
//
// The gcds are batched: the differences of a block of iterations are
// multiplied together mod n and one gcd taken. A prime of n divides the
// product exactly when it divides one of the differences, so the running
// products of the block, kept as they are formed, share a factor with n from
// the first iteration whose difference does on: a binary search over them
// finds the very iteration where the plain method stops (also when the
// product has become 0 mod n), and its difference gives the same divisor.
// A run's blocks grow 8, 8, 16, 32, stay at 32 up to 2·kRhoBlock rounds and
// then at kRhoBlock, and always end where a multiple of kRhoBlock rounds is
// reached, so a divisor met early is met without computing many rounds past
// it, and a long search takes few gcds; the iteration limit and the work
// meter are looked at where a multiple of kRhoBlock rounds is reached and
// where the divisor is met, as the plain search with one block of
// kRhoBlock at a time would.
constexpr uint64_t kRhoBlock = 64;
constexpr uint64_t kRhoFirstBlock = 8;

// Below 2^60 the iteration keeps its values below 3n instead of below n
// (Montgomery64::mul_lazy, the constant added without reduction): a value
// and its reduction differ by a multiple of n, so the differences have the
// same gcds with n, and the products the same common primes with it.
constexpr uint64_t kRhoLazyLimit = uint64_t{1} << 60;

// Where a search on some m ended: the rounds each c = 1, 2, ... ran, every
// run but the last ending when m divided x - y, the last meeting a divisor,
// with its x and y at that round in Montgomery form (as the search kept
// them). A later search on a divisor n of m goes the same way up to there:
// from c = 1 and x = y = 2 its sequences are those of m reduced mod n, a
// round where gcd(x - y, m) is 1 has gcd(x - y, n) = 1, and one where m
// divides x - y has n divide it. So the search on n repeats the runs that
// met m, charges the rounds of the last run before its last, and goes on
// from x and y reduced mod n (the Montgomery form of a residue mod n, since
// both forms take R = 2^64), instead of computing them again. The cofactors
// a factorisation splits further are such divisors.
struct RhoTrail {
    static constexpr std::size_t kMaxRuns = 8;
    uint64_t runs[kMaxRuns] = {};
    std::size_t count = 0;  // 0: no trail to follow
    uint64_t x = 0, y = 0;
};

// The iteration limit and the work meter, looked at where a multiple of
// kRhoBlock rounds is reached and where a search meets a divisor.
PyStatus look_at_rho_limits(uint64_t iterations, StepMeter& meter) {
    if (iterations > kRhoMaxIterations64) return no_divisor_found();
    return meter.poll();
}

// `rounds` rounds of one c's search that meet no divisor, after the first
// `run`: their steps, and the limits looked at as the blocks look at them.
PyStatus pass_rho_rounds(uint64_t rounds, uint64_t& run, uint64_t& iterations, StepMeter& meter) {
    while (rounds != 0) {
        const uint64_t take = std::min(rounds, kRhoBlock - run % kRhoBlock);
        rounds -= take;
        run += take;
        iterations += take;
        meter.add(7 * take);
        if (run % kRhoBlock == 0) PY_TRY(look_at_rho_limits(iterations, meter));
    }
    return ze::py_ok();
}

template <bool Lazy>
PyResultOf<uint64_t> rho_u64_with(const Montgomery64& mg, StepMeter& meter, const RhoTrail* from, RhoTrail* out) {
    const uint64_t n = mg.modulus();
    const std::size_t followed = from == nullptr ? 0 : from->count;
    uint64_t iterations = 0;
    uint64_t diffs[kRhoBlock];
    uint64_t products[kRhoBlock];
    uint64_t xs[kRhoBlock];
    uint64_t ys[kRhoBlock];
    RhoTrail trail;
    for (uint64_t c = 1;; ++c) {
        // The form c·2^64 mod n of c, without to_form.
        const uint64_t cm = c == 1 ? mg.one() : mulmod_u64(c, mg.one(), n);
        const auto f = [&](uint64_t v) { return Lazy ? mg.mul_lazy(v, v) + cm : mg.add(mg.mul(v, v), cm); };
        const auto mul = [&](uint64_t a, uint64_t b) { return Lazy ? mg.mul_lazy(a, b) : mg.mul(a, b); };
        // A number with the gcds of x - y with n: on lazy values (below
        // 3n) x + 3n - y, which is positive, below 6n (so its products with
        // values below 2n stay below n·2^64 for n < 2^60) and needs no
        // comparison; else |x - y|.
        const uint64_t three_n = 3 * n;
        const auto difference = [&](uint64_t a, uint64_t b) {
            if constexpr (Lazy) return a + three_n - b;
            else return a > b ? a - b : b - a;
        };
        uint64_t x = mg.two(), y = x, d = 1;
        uint64_t run = 0;  // iterations with this c
        if (c <= followed) {
            // The trail's run for this c, its last round looked at here.
            PY_TRY(pass_rho_rounds(from->runs[c - 1] - 1, run, iterations, meter));
            ++run;
            ++iterations;
            meter.add(7);
            if (c < followed) {
                d = n;
            } else {
                x = from->x % n;
                y = from->y % n;
                d = gcd_u64(x > y ? x - y : y - x, n);
            }
            if (d != 1 || run % kRhoBlock == 0) PY_TRY(look_at_rho_limits(iterations, meter));
        }
        while (d == 1) {
            const uint64_t wanted =
                run < 2 * kRhoBlock ? std::min(std::max(run, kRhoFirstBlock), kRhoBlock / 2) : kRhoBlock;
            const uint64_t len = std::min(wanted, kRhoBlock - run % kRhoBlock);
            uint64_t product = mg.one();
            for (uint64_t i = 0; i < len; ++i) {
                x = f(x);
                y = f(f(y));
                xs[i] = x;
                ys[i] = y;
                diffs[i] = difference(x, y);
                product = mul(product, diffs[i]);
                products[i] = product;
            }
            uint64_t done = len;
            const uint64_t met = gcd_u64(product, n);
            if (met != 1) {
                // Every prime power of n that divides a difference of the
                // block divides the product, so `met` holds it: gcds with
                // met decide as gcds with n do, and cost less.
                uint64_t lo = 0, hi = len - 1;
                while (lo < hi) {
                    const uint64_t mid = lo + (hi - lo) / 2;
                    if (gcd_u64(products[mid] % met, met) != 1) hi = mid;
                    else lo = mid + 1;
                }
                d = gcd_u64(diffs[lo] % met, met);
                done = lo + 1;
                x = xs[lo];
                y = ys[lo];
            }
            run += done;
            iterations += done;
            meter.add(7 * done);
            if (d != 1 || run % kRhoBlock == 0) PY_TRY(look_at_rho_limits(iterations, meter));
        }
        if (c <= RhoTrail::kMaxRuns) trail.runs[c - 1] = run;
        if (d != n) {
            if (out != nullptr && c <= RhoTrail::kMaxRuns) {
                trail.count = c;
                trail.x = x;
                trail.y = y;
                *out = trail;
            }
            return d;
        }
        meter.add(1);
    }
}

// Rho on an odd n > 1 with mg its Montgomery arithmetic, following `from`
// (a trail of a multiple of n) when given, and leaving its own in `out`.
PyResultOf<uint64_t> rho_u64_on(const Montgomery64& mg, StepMeter& meter, const RhoTrail* from = nullptr,
                                RhoTrail* out = nullptr) {
    return mg.modulus() < kRhoLazyLimit ? rho_u64_with<true>(mg, meter, from, out)
                                        : rho_u64_with<false>(mg, meter, from, out);
}

PyResultOf<uint64_t> rho_u64(uint64_t n, StepMeter& meter) {
    if (n % 2 == 0) return uint64_t{2};
    if (n == 1) return no_divisor_found();
    const Montgomery64 mg(n, Montgomery64::WithoutToForm{});
    return rho_u64_on(mg, meter);
}

PyResultOf<BigInt> rho_big(const BigInt& n, StepMeter& meter) {
    if (mpz_even_p(n.get_mpz_t())) return BigInt(2);
    if (n < 2) return no_divisor_found();
    mpz_srcptr nn = n.get_mpz_t();
    BigInt x, y, diff, d;
    uint64_t iterations = 0;
    for (unsigned long c = 1;; ++c) {
        x = 2;
        y = 2;
        d = 1;
        const auto step = [&](BigInt& v) {
            mpz_mul(v.get_mpz_t(), v.get_mpz_t(), v.get_mpz_t());
            mpz_add_ui(v.get_mpz_t(), v.get_mpz_t(), c);
            mpz_mod(v.get_mpz_t(), v.get_mpz_t(), nn);
        };
        while (d == 1) {
            if (++iterations > kRhoMaxIterationsBig) return no_divisor_found();
            step(x);
            step(y);
            step(y);
            mpz_sub(diff.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
            mpz_gcd(d.get_mpz_t(), diff.get_mpz_t(), nn);  // gcd takes |x - y|
            meter.add(7);
            PY_TRY(meter.poll());
        }
        if (d != n) return d;
        meter.add(1);
    }
}

// ---------------------------------------------------------------------------
// Factorisation

void count_prime(Factorization& f, const BigInt& p, uint64_t times) {
    for (PrimePower& pp : f)
        if (pp.prime == p) {
            pp.exponent += times;
            return;
        }
    f.push_back({p, times});
}

// One cofactor m of a factorisation, odd and with every prime factor above
// 47: 0 when m is prime, else a divisor d, 1 < d < m (its square root for a
// square, else what rho meets, following the trail `from` of a multiple of
// m and leaving its own in `out`). The steps are those of mr_u64(m), the
// square test and rho_u64(m); m's Montgomery arithmetic is set up once for
// the test and rho both. `likely_prime` as for mr_rounds_u64.
PyResultOf<uint64_t> split_cofactor_u64(uint64_t m, StepMeter& meter, bool likely_prime = false,
                                        const RhoTrail* from = nullptr, RhoTrail* out = nullptr) {
    meter.add(1);  // the test's m < 2; m has no prime factor up to 37
    Montgomery64 mg(m, Montgomery64::WithoutToForm{});
    if (mr_rounds_u64(mg, meter, likely_prime)) return uint64_t{0};
    const uint64_t r = isqrt_u64(m);
    meter.add(1);
    if (r * r == m) return r;
    return rho_u64_on(mg, meter, from, out);
}

// factor_u64_with's result in place: at most 15 distinct primes (the
// product of the first 16 exceeds 2^64), kept ascending.
void count_prime(SmallFactorization64& f, uint64_t p, uint64_t times) {
    std::size_t i = 0;
    while (i < f.count && f.items[i].prime < p) ++i;
    if (i < f.count && f.items[i].prime == p) {
        f.items[i].exponent += times;
        return;
    }
    for (std::size_t j = f.count; j > i; --j) f.items[j] = f.items[j - 1];
    f.items[i] = {p, times};
    ++f.count;
}

PyResultOf<SmallFactorization64> factor_u64_with(uint64_t n, StepMeter& meter) {
    SmallFactorization64 f;
    for (std::size_t i = 0; i < kTrialPrimes.size(); ++i) {
        const uint64_t p = kTrialPrimes[i];
        if (i == 0 ? n % 2 != 0 : !divides(kOddTrialDivisors[i - 1], n)) continue;
        uint64_t e = 0;
        do {
            n /= p;
            ++e;
        } while (n % p == 0);
        f.items[f.count++] = {p, e};
        meter.add(e);
    }
    meter.add(1);
    // Every cofactor on the stack has all its prime factors above 47, and
    // together they multiply to what is left of n: at most 11 of them. The
    // divisor rho meets is most often a prime, and marked so. Each cofactor
    // keeps the trail of the last search on a multiple of it, which its own
    // search follows; at most 10 searches run, one per split.
    struct Cofactor {
        uint64_t value;
        bool likely_prime;
        const RhoTrail* trail;
    };
    Cofactor stack[16];
    RhoTrail trails[16];
    std::size_t depth = 0, searches = 0;
    if (n > 1) stack[depth++] = {n, false, nullptr};
    while (depth != 0) {
        const Cofactor m = stack[--depth];
        if (m.value == 1) continue;
        RhoTrail* const out = searches < std::size(trails) ? &trails[searches] : nullptr;
        const uint64_t d = PY_TRY(split_cofactor_u64(m.value, meter, m.likely_prime, m.trail, out));
        if (d == 0) {
            count_prime(f, m.value, 1);
            meter.add(1);
            continue;
        }
        // A square's root follows the square's trail; a divisor rho met, the
        // search's own.
        const RhoTrail* trail = m.trail;
        if (out != nullptr && out->count != 0) {
            trail = out;
            ++searches;
        }
        stack[depth++] = {d, true, trail};
        stack[depth++] = {m.value / d, false, trail};
    }
    return f;
}

PyResultOf<Factorization> factor_big_with(const BigInt& n, StepMeter& meter) {
    Factorization f;
    BigInt rest = n;
    for (uint64_t p : kTrialPrimes) {
        uint64_t e = 0;
        while (mpz_divisible_ui_p(rest.get_mpz_t(), p)) {
            mpz_divexact_ui(rest.get_mpz_t(), rest.get_mpz_t(), p);
            ++e;
        }
        if (e == 0) continue;
        f.push_back({bigint_from_u64(p), e});
        meter.add(e);
    }
    meter.add(1);
    std::vector<BigInt> stack;
    if (rest > 1) stack.push_back(rest);
    while (!stack.empty()) {
        const BigInt m = std::move(stack.back());
        stack.pop_back();
        if (m == 1) continue;
        if (fits_u64(m)) {
            const uint64_t small = to_u64(m);
            const uint64_t d = PY_TRY(split_cofactor_u64(small, meter));
            if (d == 0) {
                count_prime(f, m, 1);
                meter.add(1);
                continue;
            }
            stack.push_back(bigint_from_u64(d));
            stack.push_back(bigint_from_u64(small / d));
            continue;
        }
        if (PY_TRY(mr_big(m, meter))) {
            count_prime(f, m, 1);
            meter.add(1);
            continue;
        }
        BigInt r, remainder;
        mpz_sqrtrem(r.get_mpz_t(), remainder.get_mpz_t(), m.get_mpz_t());
        meter.add(1);
        if (remainder == 0) {
            stack.push_back(r);
            stack.push_back(r);
            continue;
        }
        const BigInt d = PY_TRY(rho_big(m, meter));
        BigInt q;
        mpz_divexact(q.get_mpz_t(), m.get_mpz_t(), d.get_mpz_t());
        stack.push_back(d);
        stack.push_back(std::move(q));
    }
    std::sort(f.begin(), f.end(), [](const PrimePower& a, const PrimePower& b) { return a.prime < b.prime; });
    return f;
}

// Trial division of n by d, d + 2, ... (d + 1 after 2), where n has no prime
// factor below d; appends to f.
PyStatus trial_from(uint64_t n, uint64_t d, StepMeter& meter, Factorization64& f) {
    for (;;) {
        meter.add(2);
        if (static_cast<uint128>(d) * d > n) break;
        if (d > kTrialDivisorLimit) {
            // n > 2^50 with no divisor up to 2^25: the rest by rho. Its
            // primes all exceed d, so f stays ascending.
            const SmallFactorization64 rest = PY_TRY(factor_u64_with(n, meter));
            f.insert(f.end(), rest.begin(), rest.end());
            return ze::py_ok();
        }
        if (n % d == 0) {
            uint64_t e = 0;
            do {
                n /= d;
                ++e;
            } while (n % d == 0);
            f.push_back({d, e});
            meter.add(e);
        }
        meter.add(1);
        d += d == 2 ? 1 : 2;
        PY_TRY(meter.poll());
    }
    meter.add(1);
    if (n > 1) {
        meter.add(1);
        f.push_back({n, 1});
    }
    return ze::py_ok();
}

// The trial divisors 2, 3, 5, 7, 9, ... in [a, b), for a <= b both of them.
uint64_t trial_divisors_between(uint64_t a, uint64_t b) {
    if (a == b) return 0;
    if (a == 2) return 1 + (b - 3) / 2;
    return (b - a) / 2;
}

// The smallest trial divisor above r.
uint64_t trial_divisor_above(uint64_t r) {
    if (r < 2) return 2;
    return (r + 1) % 2 == 1 ? r + 1 : r + 2;
}

// trial_from(n, 2, ...) in closed form for n < 2^50, where the division never
// reaches kTrialDivisorLimit: from a factorisation of n found by rho and
// confirmed (the powers multiply to n, every prime passes the primality
// test), the steps the division would charge and the factorisation it would
// find, its rounds counted between consecutive primes instead of run. Empty
// when the factorisation cannot be confirmed; the caller then divides.
std::optional<std::pair<Factorization64, uint64_t>> trial_in_closed_form(uint64_t n) {
    if (n >= (uint64_t{1} << 50)) return std::nullopt;
    // The rho route's own steps are not the division's: its batches are
    // charged to a budget without limit that is then put back as it was.
    ze::WorkBudget& budget = ze::work_budget();
    const ze::WorkBudget saved = budget;
    budget.limit = std::numeric_limits<uint64_t>::max();
    StepMeter unused;
    PyResultOf<SmallFactorization64> found = factor_u64_with(n, unused);
    bool primes = found.ok();
    if (primes)
        for (const PrimePower64& pp : found.value()) primes = primes && mr_u64(pp.prime, unused);
    budget = saved;
    if (!primes) return std::nullopt;
    const Factorization64 f = found.value().to_vector();
    uint64_t product = 1;
    for (const PrimePower64& pp : f) {
        for (uint64_t k = 0; k < pp.exponent; ++k) {
            if (product > n / pp.prime) return std::nullopt;
            product *= pp.prime;
        }
    }
    if (product != n) return std::nullopt;

    // Each round charges 2 (d * d > n) and 1 (the next d), and a divisor
    // found e times e more; the round that ends the division charges 2, then
    // 1, and 1 more when a cofactor above 1 is kept as the last prime.
    Factorization64 out;
    uint64_t steps = 0, d = 2, rest = n;
    std::size_t i = 0;
    for (;;) {
        const uint64_t r = isqrt_u64(rest);
        const uint64_t stop = d > r ? d : trial_divisor_above(r);
        if (i < f.size() && f[i].prime < stop) {
            const PrimePower64& pp = f[i++];
            steps += 3 * trial_divisors_between(d, pp.prime) + 3 + pp.exponent;
            for (uint64_t k = 0; k < pp.exponent; ++k) rest /= pp.prime;
            out.push_back(pp);
            d = pp.prime == 2 ? 3 : pp.prime + 2;
            continue;
        }
        steps += 3 * trial_divisors_between(d, stop) + 3;
        if (rest > 1) {
            steps += 1;
            out.push_back({rest, 1});
        }
        break;
    }
    if (out != f) return std::nullopt;
    return std::make_pair(std::move(out), steps);
}

template <class Factors64>
Factorization widen(const Factors64& f) {
    Factorization out;
    for (const PrimePower64& pp : f) out.push_back({bigint_from_u64(pp.prime), pp.exponent});
    return out;
}

PyResultOf<std::string> message_text(const PyValue& v) {
    const PyValue text = PY_TRY(ze::format_value(v, ""));
    return std::string(text.str_view());
}

PyResultOf<BigInt> positive_arg(const PyValue& n, std::string_view operation) {
    BigInt v = PY_TRY(integer_arg(n));
    if (v < 1) return ze::value_error(std::string(operation) + ": n must be at least 1");
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------
// C++ face

PyResultOf<bool> is_prime_u64(uint64_t n) {
    StepMeter meter;
    const bool prime = mr_u64(n, meter);
    PY_TRY(meter.flush());
    return prime;
}

PyResultOf<bool> is_prime_big(const BigInt& n) {
    StepMeter meter;
    const bool prime = PY_TRY(mr_big(n, meter));
    PY_TRY(meter.flush());
    return prime;
}

PyResultOf<bool> is_prime(const BigInt& n) { return fits_u64(n) ? is_prime_u64(to_u64(n)) : is_prime_big(n); }

PyResultOf<Factorization64> factor_u64(uint64_t n) {
    if (n == 0) return ze::value_error("factorize: n must be at least 1");
    StepMeter meter;
    const SmallFactorization64 f = PY_TRY(factor_u64_with(n, meter));
    PY_TRY(meter.flush());
    return f.to_vector();
}

PyResultOf<SmallFactorization64> factor_u64_small(uint64_t n) {
    if (n == 0) return ze::value_error("factorize: n must be at least 1");
    StepMeter meter;
    const SmallFactorization64 f = PY_TRY(factor_u64_with(n, meter));
    PY_TRY(meter.flush());
    return f;
}

PyResultOf<Factorization> factor_big(const BigInt& n) {
    if (n < 1) return ze::value_error("factorize: n must be at least 1");
    StepMeter meter;
    Factorization f = fits_u64(n) ? widen(PY_TRY(factor_u64_with(to_u64(n), meter))) : PY_TRY(factor_big_with(n, meter));
    PY_TRY(meter.flush());
    return f;
}

PyResultOf<Factorization64> factor_trial_u64(uint64_t n) {
    if (n == 0) return ze::value_error("factorize_trial: n must be at least 1");
    if (auto closed = trial_in_closed_form(n)) {
        PY_TRY(charge_steps_stopping_at_limit(closed->second));
        return std::move(closed->first);
    }
    return factor_trial_u64_by_division(n);
}

PyResultOf<Factorization64> factor_trial_u64_by_division(uint64_t n) {
    if (n == 0) return ze::value_error("factorize_trial: n must be at least 1");
    StepMeter meter;
    Factorization64 f;
    PY_TRY(trial_from(n, 2, meter, f));
    PY_TRY(meter.flush());
    return f;
}

PyResultOf<Factorization> factor_trial_big(const BigInt& n) {
    if (n < 1) return ze::value_error("factorize_trial: n must be at least 1");
    StepMeter meter;
    Factorization f;
    BigInt rest = n;
    uint64_t d = 2;
    while (!fits_u64(rest)) {
        meter.add(2);  // d * d <= rest holds: rest >= 2^64 > d * d
        if (d > kTrialDivisorLimit) {
            const Factorization tail = PY_TRY(factor_big_with(rest, meter));
            f.insert(f.end(), tail.begin(), tail.end());
            PY_TRY(meter.flush());
            return f;
        }
        uint64_t e = 0;
        while (mpz_divisible_ui_p(rest.get_mpz_t(), d)) {
            mpz_divexact_ui(rest.get_mpz_t(), rest.get_mpz_t(), d);
            ++e;
        }
        if (e != 0) {
            f.push_back({bigint_from_u64(d), e});
            meter.add(e);
        }
        meter.add(1);
        d += d == 2 ? 1 : 2;
        PY_TRY(meter.poll());
    }
    Factorization64 tail;
    PY_TRY(trial_from(to_u64(rest), d, meter, tail));
    const Factorization wide = widen(tail);
    f.insert(f.end(), wide.begin(), wide.end());
    PY_TRY(meter.flush());
    return f;
}

PyResultOf<uint64_t> rho_divisor_u64(uint64_t n) {
    StepMeter meter;
    const uint64_t d = PY_TRY(rho_u64(n, meter));
    PY_TRY(meter.flush());
    return d;
}

PyResultOf<BigInt> rho_divisor_big(const BigInt& n) {
    StepMeter meter;
    BigInt d = PY_TRY(rho_big(n, meter));
    PY_TRY(meter.flush());
    return d;
}

PyValue factorization_value(const Factorization64& f) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    pairs.reserve(f.size());
    for (const PrimePower64& pp : f) pairs.emplace_back(PyValue(pp.prime), PyValue(pp.exponent));
    return ze::py_dict_from_vec(std::move(pairs));
}

PyValue factorization_value(const Factorization& f) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    pairs.reserve(f.size());
    for (const PrimePower& pp : f) pairs.emplace_back(int_value(pp.prime), PyValue(pp.exponent));
    return ze::py_dict_from_vec(std::move(pairs));
}

// ---------------------------------------------------------------------------
// Runtime face

PyResult miller_rabin(const PyValue& n) {
    if (n.is_bool_or_small_int()) {
        const int64_t v = n.as_i64();
        if (v < 2) {
            PY_TRY(charge_steps(1));
            return PyValue(false);
        }
        return PyValue(PY_TRY(is_prime_u64(static_cast<uint64_t>(v))));
    }
    const BigInt v = PY_TRY(integer_arg(n));
    return PyValue(PY_TRY(is_prime(v)));
}

namespace {

// miller_rabin for a value that must be prime, so most likely is: its
// bases' powers run side by side from the start, with the same verdict and
// steps.
PyResult miller_rabin_of_a_prime(const PyValue& n) {
    if (!n.is_small_int() || n.as_small_int() < 2) return miller_rabin(n);
    StepMeter meter;
    const bool prime = mr_u64(static_cast<uint64_t>(n.as_small_int()), meter, true);
    PY_TRY(meter.flush());
    return PyValue(prime);
}

}  // namespace

PyResult require_prime(const PyValue& value, const PyValue& name) {
    const PyValue prime = PY_TRY(miller_rabin_of_a_prime(value));
    if (!prime.as_bool()) return ze::value_error(PY_TRY(message_text(name)) + " must be prime");
    return PyValue::none();
}

PyResult require_prime(const PyValue& value, std::string_view name) {
    // The name's text is the name itself: no runtime str unless refused.
    const PyValue prime = PY_TRY(miller_rabin_of_a_prime(value));
    if (!prime.as_bool()) return ze::value_error(std::string(name) + " must be prime");
    return PyValue::none();
}

PyResult factorize(const PyValue& n) {
    if (n.is_bool_or_small_int() && n.as_i64() >= 1)
        return factorization_value(PY_TRY(factor_u64(static_cast<uint64_t>(n.as_i64()))));
    const BigInt v = PY_TRY(positive_arg(n, "factorize"));
    return factorization_value(PY_TRY(factor_big(v)));
}

PyResult factorize_trial(const PyValue& n) {
    if (n.is_bool_or_small_int() && n.as_i64() >= 1)
        return factorization_value(PY_TRY(factor_trial_u64(static_cast<uint64_t>(n.as_i64()))));
    const BigInt v = PY_TRY(positive_arg(n, "factorize_trial"));
    return factorization_value(PY_TRY(factor_trial_big(v)));
}

PyResult rho_factor(const PyValue& n) {
    const BigInt v = PY_TRY(integer_arg(n));
    if (mpz_even_p(v.get_mpz_t())) return PyValue::small_int(2);
    // Rho meets no divisor for 1, a prime or a negative number: it would
    // run without end, so these are refused.
    if (v < 2 || PY_TRY(is_prime(v)))
        return ze::value_error(PY_TRY(message_text(n)) + " has no divisor other than 1 and itself");
    if (fits_u64(v)) return PyValue(PY_TRY(rho_divisor_u64(to_u64(v))));
    return int_value(PY_TRY(rho_divisor_big(v)));
}

}  // namespace dm
