// The arbitrary-precision layer's figures:
//
//     Mp/Exp136        mp_exp at 136 bits (40 digits) on 64 arguments of mixed size
//     Mp/Sin136        mp_sin at 136 bits on the same arguments
//     Mp/MpfrExp136    MPFR's own exp at 136 bits, for comparison
//     Mp/MpfrSin136    MPFR's own sin at 136 bits, for comparison
//
// Each iteration computes one value; the arguments cycle.
#include <benchmark/benchmark.h>

#include <vector>

#include "mp/fixed.h"
#include "runtime/pympf.h"

namespace {

using ze::Mpf;

// 64 arguments of 136 bits from about 1e-3 to 50, half of them negative.
const std::vector<Mpf>& arguments() {
    static const std::vector<Mpf> xs = [] {
        std::vector<Mpf> out;
        for (int i = 0; i < 64; ++i) {
            Mpf x(136);
            mpfr_set_ui(x.get(), static_cast<unsigned long>(i * 7919 + 13), MPFR_RNDN);
            mpfr_div_ui(x.get(), x.get(), 10007, MPFR_RNDN);
            mpfr_mul_d(x.get(), x.get(), i % 3 == 0 ? 0.02 : 1.0, MPFR_RNDN);
            if (i % 2) mpfr_neg(x.get(), x.get(), MPFR_RNDN);
            out.push_back(std::move(x));
        }
        return out;
    }();
    return xs;
}

template <class Fn>
void run(benchmark::State& state, Fn fn) {
    const std::vector<Mpf>& xs = arguments();
    std::size_t i = 0;
    for (auto _ : state) {
        Mpf y = fn(xs[i]);
        benchmark::DoNotOptimize(y.get());
        i = (i + 1) % xs.size();
    }
}

void bm_exp(benchmark::State& state) { run(state, [](const Mpf& x) { return ze::mp_exp(x, 136); }); }
void bm_sin(benchmark::State& state) { run(state, [](const Mpf& x) { return ze::mp_sin(x, 136); }); }
void bm_mpfr_exp(benchmark::State& state) {
    run(state, [](const Mpf& x) {
        Mpf y(136);
        mpfr_exp(y.get(), x.get(), MPFR_RNDN);
        return y;
    });
}
void bm_mpfr_sin(benchmark::State& state) {
    run(state, [](const Mpf& x) {
        Mpf y(136);
        mpfr_sin(y.get(), x.get(), MPFR_RNDN);
        return y;
    });
}

}  // namespace

BENCHMARK(bm_exp)->Name("Mp/Exp136");
BENCHMARK(bm_sin)->Name("Mp/Sin136");
BENCHMARK(bm_mpfr_exp)->Name("Mp/MpfrExp136");
BENCHMARK(bm_mpfr_sin)->Name("Mp/MpfrSin136");
