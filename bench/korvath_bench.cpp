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
//     Korvath/ClusteredPolesWorst       clustered poles at t = 0 and t > 0, each confirmed on
//                                       the precision ladder (2 to 10 poles, gaps 1e-3 to
//                                       1e-12, real and conjugate pairs); once per iteration,
//                                       the label names the slowest and its time
//     Korvath/LinearSystemRotation      [[0, 1e300], [-1e300, 0]] at t = 1: 998 squarings,
//                                       confirmed at 1,264 and 2,528 bits
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <chrono>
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

// (p0 + k g) for k = 0 .. count-1 as the factors (den s - num).
std::string cluster_text(const char* numerator, int count, long long base, long long den) {
    std::string text = std::string(numerator) + "/(";
    for (int k = 0; k < count; ++k)
        text += fmt::format("{}({}*s+{})", k ? "*" : "", den, base + k);
    return text + ")";
}

void bm_clustered_worst(benchmark::State& state) {
    const struct {
        std::string label;
        std::string text;
        double t;
    } cases[] = {
        {"5 poles 1e-8 apart at t = 0", cluster_text("s", 5, 99999996, 100000000), 0.0},
        {"5 poles near 0.5, 1e-9 apart, at t = 0", cluster_text("1", 5, -500000000, 1000000000), 0.0},
        {"10 poles 1e-12 apart at t = 0", cluster_text("1", 10, 1000000000000, 1000000000000), 0.0},
        {"10 poles 1e-12 apart at t = 1", cluster_text("1", 10, 1000000000000, 1000000000000), 1.0},
        {"8 poles 1e-9 apart at t = 2", cluster_text("s^2+1", 8, 3000000000, 1000000000), 2.0},
        {"4 conjugate pairs 1e-10 apart at t = 0",
         "1/(((s+1)^2+1)*((s+1)^2+(1+1/10^10)^2)*((s+1)^2+(1+2/10^10)^2)*((s+1)^2+(1+3/10^10)^2))", 0.0},
        {"4 conjugate pairs 1e-10 apart at t = 1",
         "1/(((s+1)^2+1)*((s+1)^2+(1+1/10^10)^2)*((s+1)^2+(1+2/10^10)^2)*((s+1)^2+(1+3/10^10)^2))", 1.0},
    };
    std::string worst;
    double worst_seconds = 0.0;
    for (auto _ : state) {
        for (const auto& c : cases) {
            const std::vector<PyValue> args = {ze::py_str_from(c.text), PyValue(c.t)};
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(ze::call_handwritten("korvath:inverse_laplace", args));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (seconds > worst_seconds) {
                worst_seconds = seconds;
                worst = c.label;
            }
        }
    }
    state.SetLabel(fmt::format("worst {} {:.1f} ms", worst, worst_seconds * 1e3));
}

void bm_linear_rotation(benchmark::State& state) {
    auto row = [](double a, double b) { return ze::py_list_from_vec({PyValue(a), PyValue(b)}); };
    const PyValue a = ze::py_list_from_vec({row(0.0, 1e300), row(-1e300, 0.0)});
    const PyValue x = ze::py_list_from_vec({PyValue(1.0), PyValue(0.0)});
    run(state, "korvath:linear_system", {a, x, PyValue(1.0)}, false);
}

}  // namespace

BENCHMARK(bm_clustered_worst)->Name("Korvath/ClusteredPolesWorst")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(bm_linear_rotation)->Name("Korvath/LinearSystemRotation")->Unit(benchmark::kMillisecond);
BENCHMARK(bm_laplace_clustered)->Name("Korvath/InverseLaplaceClustered")->Unit(benchmark::kMillisecond);
BENCHMARK(bm_laplace_mixed)->Name("Korvath/InverseLaplaceMixed")->Unit(benchmark::kMillisecond);
BENCHMARK(bm_linear_huge)->Name("Korvath/LinearSystemHugeNorm")->Unit(benchmark::kMillisecond);
BENCHMARK(bm_linear_six)->Name("Korvath/LinearSystem6")->Unit(benchmark::kMillisecond);
