// Figures of the series sums and the tanh-sinh quadrature:
//
//     Sums/SeriesSumFuzz      series_sum on 40 random texts at the reader's
//                             limits (300 characters, under 160 nodes)
//     Sums/NumericQuadFuzz    numeric_quad on 40 random integrands at the
//                             same limits, over intervals of length 1.5
//     Sums/SinOneOverX        sin(1/x) on [0.001, 1]: 16 pieces to level 10
//     Sums/BaselOneOverNSq    1/n^2 from 1 (head plus Euler-Maclaurin tail)
//
// The fuzz benchmarks report the slowest single call as the counter
// "slowest_s" beside the total time of one pass over all texts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../ze-engine/tests/symcalc/random_text.h"
#include "runtime/pyexpr.h"
#include "sym/compiled.h"
#include "symcalc/nsum.h"
#include "symcalc/tanh_sinh.h"
#include "symparse/mathtext.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> texts(uint32_t seed, const char* variable, int count) {
    ze::RandomMathText gen(seed, variable);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(gen.next_readable());
    return out;
}

ze::PyValue compiled_x(const std::string& text) {
    const std::string names[1] = {"x"};
    const ze::PyValue vars = ze::py_tuple_from_vec({ze::py_str_from("x")});
    const ze::Expr e = ze::parse_expr_value(ze::py_str_from(text), &vars).value().as_expr();
    return ze::compile_expr_float(e, names, true).value();
}

void bm_series_sum_fuzz(benchmark::State& state) {
    const std::vector<std::string> cases = texts(2026, "n", 40);
    double slowest = 0.0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const auto t0 = Clock::now();
            ze::PyResult r = ze::series_sum(ze::py_str_from(cases[i]), ze::PyValue(static_cast<int64_t>(i % 3)));
            benchmark::DoNotOptimize(r);
            slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - t0).count());
        }
    }
    state.counters["slowest_s"] = slowest;
}

void bm_numeric_quad_fuzz(benchmark::State& state) {
    const std::vector<std::string> cases = texts(1213, "x", 40);
    std::vector<ze::PyValue> fns;
    for (const std::string& t : cases) fns.push_back(compiled_x(t));
    double slowest = 0.0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < fns.size(); ++i) {
            const double a = 0.125 * static_cast<double>(i % 8);
            const auto t0 = Clock::now();
            ze::PyResult r = ze::numeric_quad(fns[i], a, a + 1.5, ze::PyValue::none());
            benchmark::DoNotOptimize(r);
            slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - t0).count());
        }
    }
    state.counters["slowest_s"] = slowest;
}

void bm_sin_one_over_x(benchmark::State& state) {
    const ze::PyValue f = compiled_x("sin(1/x)");
    for (auto _ : state) {
        ze::PyResult r = ze::numeric_quad(f, 0.001, 1.0, ze::PyValue::none());
        benchmark::DoNotOptimize(r);
    }
}

void bm_basel(benchmark::State& state) {
    for (auto _ : state) {
        ze::PyResult r = ze::series_sum(ze::py_str_from("1/n^2"), ze::PyValue(int64_t{1}));
        benchmark::DoNotOptimize(r);
    }
}

BENCHMARK(bm_series_sum_fuzz)->Name("Sums/SeriesSumFuzz")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(bm_numeric_quad_fuzz)->Name("Sums/NumericQuadFuzz")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(bm_sin_one_over_x)->Name("Sums/SinOneOverX")->Unit(benchmark::kMillisecond);
BENCHMARK(bm_basel)->Name("Sums/BaselOneOverNSq")->Unit(benchmark::kMillisecond);

}  // namespace
