// Exponential terms of f(t), through the module entry of korvath:
//
//     ExpoTerms/LongPower       (((cos(t)+cos(2*t)+cos(3*t))**8)**8)**6: one power 384 of a
//                               six-term sum, 384 products of up to 2,305 x 6 terms
//     ExpoTerms/SymbolicPower   ((cos(t)+cos(2*t)+pi*cos(3*t))**8)**3, a power 24: the factor pi keeps
//                               the terms symbolic, so every product is merged through the hash
#include <benchmark/benchmark.h>

#include <vector>

#include "handwritten/handwritten.h"
#include "runtime/py.h"

namespace {

void run(benchmark::State& state, const char* text) {
    const std::vector<ze::PyValue> args{ze::py_str_from(text)};
    for (auto _ : state) {
        const ze::PyResult r = ze::call_handwritten("korvath:_expo_terms", args);
        if (!r.ok()) state.SkipWithError(r.error().message.c_str());
        benchmark::DoNotOptimize(r);
    }
}

void bm_long_power(benchmark::State& state) { run(state, "(((cos(t)+cos(2*t)+cos(3*t))**8)**8)**6"); }

void bm_symbolic_power(benchmark::State& state) { run(state, "((cos(t)+cos(2*t)+pi*cos(3*t))**8)**3"); }

const bool registered = [] {
    benchmark::RegisterBenchmark("ExpoTerms/LongPower", bm_long_power)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ExpoTerms/SymbolicPower", bm_symbolic_power)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
