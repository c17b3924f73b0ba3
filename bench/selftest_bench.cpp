// The desktop's figures:
//
//     Selftest/WallTime             the whole self-test (every worked example through the compute bridge), report discarded
//     ComputeBridge/Inputs/<count>  a request with that many input names, refused as INVALID_INPUT
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/compute.h"
#include "core/data.h"
#include "core/selftest.h"

namespace {

void bm_selftest(benchmark::State& state) {
    velmora::SelftestSetup setup = velmora::carried_selftest_setup();
    setup.out = [](std::string_view) {};
    setup.err = [](std::string_view) {};
    setup.verbose = false;
    // The figure is the time, whatever the report says.
    for (auto _ : state) benchmark::DoNotOptimize(velmora::run_selftest_with(setup));
}

void bm_many_inputs(benchmark::State& state) {
    std::string request = R"({"key":"mobius","inputs":{)";
    for (int64_t i = 0; i < state.range(0); ++i) request += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    request += "}}";
    const velmora::ModelEntry& entry = velmora::model_table().front();
    for (auto _ : state) benchmark::DoNotOptimize(velmora::run_json_request(entry, request));
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Selftest/WallTime", bm_selftest)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("ComputeBridge/Inputs", bm_many_inputs)
        ->Arg(25000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
