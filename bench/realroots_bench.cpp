// Real-root isolation at its size caps (the worst cases the caps admit):
//
//     RealRoots/Wilkinson          (x - 1)(x - 2)...(x - d): d rational roots, huge coefficients
//     RealRoots/Chebyshev          T_d: d irrational roots crowded toward +-1
//     RealRoots/Mignotte           x^d - 2(100x - 1)^2: two roots closer than 100^-(d/2)
//     RealRoots/MignotteWide       x^d - 2(a x - 1)^2 with a near the coefficient cap
//     RealRoots/Cluster            (10000x - 1)...(10000x - k) times (x^2 - 2): tight rational clusters
//     RealRoots/WideCoefficients   a dense polynomial whose coefficients are at the bit cap
//
// d is the degree cap throughout (kMaxIsolationDegree).
#include <benchmark/benchmark.h>

#include "sym/realroots.h"
#include "symbolic/poly.h"

namespace {

using ze::BigInt;
using ze::Coeffs;
using ze::Poly;
using ze::Rational;

constexpr std::size_t kDegree = ze::kMaxIsolationDegree;

Poly times(const Poly& p, Coeffs factor) { return ze::poly_mul(p, factor); }

Poly wilkinson() {
    Poly p = ze::poly_new({Rational(1)}, "x");
    for (std::size_t k = 1; k <= kDegree; ++k) p = times(p, {Rational(-static_cast<long>(k)), Rational(1)});
    return p;
}

Poly chebyshev() {
    Poly t0 = ze::poly_new({Rational(1)}, "x"), t1 = ze::poly_new({Rational(0), Rational(1)}, "x");
    for (std::size_t k = 1; k < kDegree; ++k) {
        Poly t2 = ze::poly_add(times(t1, {Rational(0), Rational(2)}), ze::poly_neg(t0).coeffs);
        t0 = std::move(t1);
        t1 = std::move(t2);
    }
    return t1;
}

// x^d - 2(a x - 1)^2
Poly mignotte(const BigInt& a) {
    Coeffs c(kDegree + 1);
    c[0] = -2;
    c[1] = Rational(4 * a);
    c[2] = Rational(-2 * a * a);
    c[kDegree] += 1;
    return ze::poly_new(c, "x");
}

Poly cluster() {
    Poly p = ze::poly_new({Rational(-2), Rational(0), Rational(1)}, "x");
    for (std::size_t k = 1; k + 2 <= kDegree; ++k) p = times(p, {Rational(-static_cast<long>(k)), Rational(10000)});
    return p;
}

Poly wide_coefficients() {
    Coeffs c(kDegree + 1);
    BigInt v = 1;
    v <<= static_cast<mp_bitcnt_t>(ze::kMaxIsolationCoeffBits / 2 - 1);
    for (std::size_t i = 0; i <= kDegree; ++i) {
        c[i] = Rational(i % 2 == 0 ? v : -v + static_cast<long>(i));
        v = v * 3 / 2 + 1;
    }
    return ze::poly_new(c, "x");
}

void run(benchmark::State& state, const Poly& p) {
    std::size_t roots = 0;
    for (auto _ : state) {
        auto r = ze::isolate_real_roots(p);
        if (!r.ok()) {
            state.SkipWithError("isolation refused");
            return;
        }
        roots = r.value().size();
    }
    state.counters["roots"] = static_cast<double>(roots);
}

const bool registered = [] {
    BigInt wide = 1;
    wide <<= static_cast<mp_bitcnt_t>(ze::kMaxIsolationCoeffBits / 2 - 2);
    const struct {
        const char* name;
        Poly poly;
    } cases[] = {
        {"RealRoots/Wilkinson", wilkinson()},
        {"RealRoots/Chebyshev", chebyshev()},
        {"RealRoots/Mignotte", mignotte(BigInt(100))},
        {"RealRoots/MignotteWide", mignotte(wide)},
        {"RealRoots/Cluster", cluster()},
        {"RealRoots/WideCoefficients", wide_coefficients()},
    };
    for (const auto& c : cases)
        benchmark::RegisterBenchmark(c.name, [p = c.poly](benchmark::State& s) { run(s, p); })
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
