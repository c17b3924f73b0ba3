// Real-root isolation at its size caps, the worst cases the caps admit:
//
//     RealRoots/Wilkinson          (x - 1)(x - 2)...(x - 32): 32 rational roots
//     RealRoots/Chebyshev          T_32: 32 irrational roots crowded toward +-1
//     RealRoots/Mignotte           x^32 - 2(a x - 1)^2, a = 2^63 + 1: two roots about a^-17 apart
//     RealRoots/MignotteWide       x^8 - 2(a x - 1)^2, a = 2^255 + 1: 512-bit coefficients
//     RealRoots/MignotteQuartic    x^4 - 2(a x - 1)^2, a = 2^511 + 1: 1,024-bit coefficients
//     RealRoots/DenseQuadratic     a dense quadratic with 2,048-bit coefficients: two
//                                  roots refined to 2^-4097 (the square-free part's cap)
//     RealRoots/Cluster            (10000x - 1)...(10000x - 15)(x^2 - 2): a tight rational cluster
//     RealRoots/WideCoefficients   a dense degree-32 polynomial with 128-bit coefficients
//     RealRoots/RefusedInput       a dense degree-64 input with 512-bit coefficients: the
//                                  square-free part is taken, found too large, and refused
//     RealRoots/WorstCase          every case above once per iteration; the label names
//                                  the slowest and its time
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "sym/realroots.h"
#include "symbolic/poly.h"

namespace {

using ze::BigInt;
using ze::Coeffs;
using ze::Poly;
using ze::Rational;

Poly times(const Poly& p, Coeffs factor) { return ze::poly_mul(p, factor); }

Poly wilkinson(long degree) {
    Poly p = ze::poly_new({Rational(1)}, "x");
    for (long k = 1; k <= degree; ++k) p = times(p, {Rational(-k), Rational(1)});
    return p;
}

Poly chebyshev(long degree) {
    Poly t0 = ze::poly_new({Rational(1)}, "x"), t1 = ze::poly_new({Rational(0), Rational(1)}, "x");
    for (long k = 1; k < degree; ++k) {
        Poly t2 = ze::poly_add(times(t1, {Rational(0), Rational(2)}), ze::poly_neg(t0).coeffs);
        t0 = std::move(t1);
        t1 = std::move(t2);
    }
    return t1;
}

// x^d - 2(a x - 1)^2 with a = 2^bits + 1
Poly mignotte(std::size_t degree, unsigned bits) {
    BigInt a = 1;
    a <<= bits;
    a += 1;
    Coeffs c(degree + 1);
    c[0] = -2;
    c[1] = Rational(4 * a);
    c[2] = Rational(-2 * a * a);
    c[degree] += 1;
    return ze::poly_new(c, "x");
}

Poly cluster(long count) {
    Poly p = ze::poly_new({Rational(-2), Rational(0), Rational(1)}, "x");
    for (long k = 1; k <= count; ++k) p = times(p, {Rational(-k), Rational(10000)});
    return p;
}

Poly dense(std::size_t degree, unsigned bits) {
    Coeffs c(degree + 1);
    BigInt v = 1;
    v <<= bits - 2;
    for (std::size_t i = 0; i <= degree; ++i) {
        c[i] = Rational(i % 3 == 0 ? v : -v + static_cast<long>(i));
        v += v / 97 + 1;
    }
    return ze::poly_new(c, "x");
}

void run(benchmark::State& state, const Poly& p) {
    std::size_t roots = 0;
    bool refused = false;
    for (auto _ : state) {
        auto r = ze::isolate_real_roots(p);
        refused = !r.ok();
        roots = r.ok() ? r.value().size() : 0;
    }
    state.counters["roots"] = static_cast<double>(roots);
    state.counters["refused"] = refused ? 1 : 0;
}

struct NamedPoly {
    const char* name;
    Poly poly;
};

const bool registered = [] {
    static const NamedPoly cases[] = {
        {"RealRoots/Wilkinson", wilkinson(32)},
        {"RealRoots/Chebyshev", chebyshev(32)},
        {"RealRoots/Mignotte", mignotte(32, 63)},
        {"RealRoots/MignotteWide", mignotte(8, 255)},
        {"RealRoots/MignotteQuartic", mignotte(4, 511)},
        {"RealRoots/DenseQuadratic", dense(2, 2048)},
        {"RealRoots/Cluster", cluster(15)},
        {"RealRoots/WideCoefficients", dense(32, 128)},
        {"RealRoots/RefusedInput", dense(64, 512)},
    };
    for (const auto& c : cases)
        benchmark::RegisterBenchmark(c.name, [p = c.poly](benchmark::State& s) { run(s, p); })
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RealRoots/WorstCase", [](benchmark::State& state) {
        std::string worst;
        double worst_seconds = 0.0;
        for (auto _ : state) {
            for (const NamedPoly& c : cases) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(ze::isolate_real_roots(c.poly));
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (seconds > worst_seconds) {
                    worst_seconds = seconds;
                    worst = c.name;
                }
            }
        }
        state.SetLabel(fmt::format("worst {} {:.1f} ms", worst, worst_seconds * 1e3));
    })->Unit(benchmark::kMillisecond)->Iterations(1);
    return true;
}();

}  // namespace
