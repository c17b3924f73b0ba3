// The runtime's figures:
//
//     Dict/MillionIntKeys                  build a million-key dict, probe every key and as many absent ones
//     Regex/CatastrophicBacktracking/...   a pattern that backtracks without end, stopped by the match limit
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/py.h"
#include "runtime/pydict.h"
#include "runtime/pyre.h"

namespace {

using ze::PyValue;

// A dict shaped like a baby-step table ((7**i) mod p), as the discrete
// logarithm builds one.
void bm_million_int_keys(benchmark::State& state) {
    constexpr int64_t n = 1'000'000;
    constexpr int64_t p = 1'000'000'007;
    for (auto _ : state) {
        PyValue dv = ze::py_new_dict();
        ze::PyDict& d = dv.as_dict();
        std::vector<int64_t> keys;
        keys.reserve(n);
        int64_t x = 1;
        for (int64_t i = 0; i < n; ++i) {
            d.set(PyValue::small_int(x), PyValue::small_int(i));
            keys.push_back(x);
            x = x * 7 % p;
        }
        int64_t found = 0;
        for (int64_t i = 0; i < n; ++i) {
            found += d.find(PyValue::small_int(keys[static_cast<std::size_t>(i)])) != nullptr;
            found -= d.contains(PyValue::small_int(-1 - i));
        }
        benchmark::DoNotOptimize(found);
    }
}

void bm_catastrophic(benchmark::State& state, std::string pattern, std::string subject) {
    const std::vector<PyValue> args{ze::py_str_from(subject)};
    const PyValue compiled = ze::py_str_from(pattern);
    for (auto _ : state) benchmark::DoNotOptimize(ze::re_module_call("search", compiled, args, 0));
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Dict/MillionIntKeys", bm_million_int_keys)->Unit(benchmark::kMillisecond);
    const std::string thirty = std::string(30, 'a') + "!";
    benchmark::RegisterBenchmark("Regex/CatastrophicBacktracking/(a+)+$ on 30 a", bm_catastrophic,
                                 std::string("(a+)+$"), thirty)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Regex/CatastrophicBacktracking/(a+)+$ on 5000 a", bm_catastrophic,
                                 std::string("(a+)+$"), std::string(5000, 'a') + "!")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Regex/CatastrophicBacktracking/(a|aa)+$ on 30 a", bm_catastrophic,
                                 std::string("(a|aa)+$"), thirty)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
