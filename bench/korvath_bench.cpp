// The inverse Laplace transform and the linear system of module korvath,
// through the hand-written entry:
//
//     Korvath/InverseLaplaceClustered   1/((100s+100)(100s+101)...(100s+109)) at t = 10:
//                                       ten simple roots 0.01 apart, found by the
//                                       Weierstrass iteration at 436 bits (at t = 1 the
//                                       value is lost to cancellation)
//     Korvath/InverseLaplaceMixed       a degree-10 denominator with a triple root, a
//                                       double conjugate pair and a close real pair, at t = 2
//     Korvath/LinearSystemHugeNorm      a 6 x 6 skew-symmetric A with entries up to 5 and
//                                       t = 1e299: norm * t near 1e300, about 1,000 squarings
//     Korvath/LinearSystem6             the same A at t = 0.75
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "handwritten/handwritten.h"
#include "runtime/py.h"

namespace {

using ze::PyValue;

void run(benchmark::State& state, const char* name, const std::vector<PyValue>& args, bool may_refuse) {
    for (auto _ : state) {
        const ze::PyResult r = ze::call_handwritten(name, args);
        if (!r.ok() && !may_refuse) state.SkipWithError(r.error().message.c_str());
        benchmark::DoNotOptimize(r);
    }
}

std::string clustered_text() {
    std::string text = "1/(";
    for (int k = 0; k < 10; ++k) text += (k ? "*(100*s+" : "(100*s+") + std::to_string(100 + k) + ")";
    return text + ")";
}

void bm_laplace_clustered(benchmark::State& state) {
    run(state, "korvath:inverse_laplace", {ze::py_str_from(clustered_text()), PyValue(int64_t{10})}, false);
}

void bm_laplace_mixed(benchmark::State& state) {
    const char* text = "(s^3 + 2)/((s+1)^3*(s^2+2*s+5)^2*(s+3)*(10*s+31))";
    run(state, "korvath:inverse_laplace", {ze::py_str_from(text), PyValue(int64_t{2})}, false);
}

PyValue skew_matrix() {
    std::vector<PyValue> rows;
    for (int i = 0; i < 6; ++i) {
        std::vector<PyValue> row;
        for (int j = 0; j < 6; ++j) {
            const int64_t v = i == j ? 0 : (i < j ? 1 : -1) * ((i * 7 + j * 3) % 5 + 1);
            row.push_back(PyValue(v));
        }
        rows.push_back(ze::py_list_from_vec(std::move(row)));
    }
    return ze::py_list_from_vec(std::move(rows));
}

PyValue x0() {
    std::vector<PyValue> v;
    for (int i = 0; i < 6; ++i) v.push_back(PyValue(int64_t{i - 2}));
    return ze::py_list_from_vec(std::move(v));
}

void bm_linear_huge(benchmark::State& state) {
    run(state, "korvath:linear_system", {skew_matrix(), x0(), PyValue(1e299)}, true);
}

void bm_linear_six(benchmark::State& state) {
    run(state, "korvath:linear_system", {skew_matrix(), x0(), PyValue(0.75)}, false);
}

}  // namespace

BENCHMARK(bm_laplace_clustered)->Name("Korvath/InverseLaplaceClustered")->Unit(benchmark::kMillisecond);
BENCHMARK(bm_laplace_mixed)->Name("Korvath/InverseLaplaceMixed")->Unit(benchmark::kMillisecond);
BENCHMARK(bm_linear_huge)->Name("Korvath/LinearSystemHugeNorm")->Unit(benchmark::kMillisecond);
BENCHMARK(bm_linear_six)->Name("Korvath/LinearSystem6")->Unit(benchmark::kMillisecond);
