// Exponential terms of f(t), through the module entry of korvath:
//
//     ExpoTerms/LongPower       (((cos(t)+cos(2*t)+cos(3*t))**8)**8)**6: one power 384 of a
//                               six-term sum, 384 products of up to 2,305 x 6 terms
//     ExpoTerms/SymbolicPower   (cos(t)+cos(2*t)+pi*cos(3*t))**200: a constant factor keeps the
//                               terms symbolic, so every product is merged through the hash
#include <benchmark/benchmark.h>

#include <vector>

#include "handwritten/korvath/expo.h"
#include "runtime/py.h"
#include "symbolic/exprbuild.h"

namespace {

using ze::Expr;
using ze::FuncKind;

Expr cos_of(int64_t k) {
    return ze::expr_func(FuncKind::Cos, ze::expr_mul2(Expr::integer(k), Expr::symbol("t")));
}

void run(benchmark::State& state, const Expr& f) {
    for (auto _ : state) {
        const ze::PyResult r = ze::expo_terms(f);
        if (!r.ok()) state.SkipWithError(r.error().message.c_str());
        benchmark::DoNotOptimize(r);
    }
}

void bm_long_power(benchmark::State& state) {
    run(state, ze::expr_pow(ze::expr_sum({cos_of(1), cos_of(2), cos_of(3)}), Expr::integer(384)));
}

void bm_symbolic_power(benchmark::State& state) {
    const Expr sum = ze::expr_sum({cos_of(1), cos_of(2), ze::expr_mul2(Expr::pi(), cos_of(3))});
    run(state, ze::expr_pow(sum, Expr::integer(200)));
}

const bool registered = [] {
    benchmark::RegisterBenchmark("ExpoTerms/LongPower", bm_long_power)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ExpoTerms/SymbolicPower", bm_symbolic_power)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
