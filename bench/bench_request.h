// Timing one JSON request through the compute bridge, as the desktop's job
// threads run it. The label is the request's outcome code.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "core/compute.h"
#include "core/data.h"

inline void time_request(benchmark::State& state, const std::string& request) {
    const velmora::ModelEntry& entry = velmora::model_table().front();
    state.SetLabel(velmora::run_json_request(entry, request).code);
    for (auto _ : state) benchmark::DoNotOptimize(velmora::run_json_request(entry, request));
}

inline void register_request(const char* name, std::string request, benchmark::TimeUnit unit) {
    benchmark::RegisterBenchmark(name, time_request, std::move(request))->Unit(unit);
}
