// Floods refused by their count, each a whole request through the compute
// bridge. The requests are built when their benchmark starts, so the
// program holds only one at a time.
//
//     Flood/gcd_lcm/10M-entry JSON array    {"numbers": [1, 2, ..., 1000, 1, ...]}, 39 MB
//     Flood/gcd_lcm/10M-entry text          {"numbers": "1, 2, ..., 1000, 1, ..."}, 49 MB
//     Flood/is_tree/1M-edge JSON array      {"edges": [["1", "2"], ...]}, 20 MB
//     Flood/is_tree/401st vertex in text    a path of 159,599 edges: the 401st name ends the reading
//
// Measured at load 1.3 (medians of three): the array 0.22 s, the text
// 0.06 s, the edge array 0.10 s, the path 5 ms. The first request of a
// process takes longer: its hundreds of megabytes of pages are new.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "core/compute.h"
#include "core/data.h"

namespace {

// {"key":"<key>","inputs":{"<input>":<open><entry(0)>,<entry(1)>,...<close>}}
std::string flood(const char* key, const char* input, const char* open, const char* close, int n,
                  const std::function<std::string(int)>& entry, const char* separator = ",") {
    std::string request = std::string(R"({"key":")") + key + R"(","inputs":{")" + input + "\":" + open;
    for (int i = 0; i < n; ++i) request += (i ? separator : "") + entry(i);
    return request + close + "}}";
}

std::string numbers_entry(int i) { return std::to_string(i % 1000 + 1); }

std::string array_request() { return flood("gcd_lcm", "numbers", "[", "]", 10000000, numbers_entry); }

std::string text_request() { return flood("gcd_lcm", "numbers", "\"", "\"", 10000000, numbers_entry, ", "); }

std::string edge_array_request() {
    return flood("is_tree", "edges", "[", "]", 1000000, [](int i) {
        return "[\"" + std::to_string(i) + "\",\"" + std::to_string(i + 1) + "\"]";
    });
}

std::string path_text_request() {
    return flood("is_tree", "edges", "\"", "\"", 159599,
                 [](int i) { return "v" + std::to_string(i) + "-v" + std::to_string(i + 1); }, ", ");
}

void bm_request(benchmark::State& state, std::string (*build)()) {
    const std::string request = build();
    const velmora::ModelEntry& entry = velmora::model_table().front();
    state.SetLabel(velmora::run_json_request(entry, request).code);
    for (auto _ : state) benchmark::DoNotOptimize(velmora::run_json_request(entry, request));
}

const bool registered = [] {
    const struct {
        const char* name;
        std::string (*build)();
    } cases[] = {
        {"Flood/gcd_lcm/10M-entry JSON array", array_request},
        {"Flood/gcd_lcm/10M-entry text", text_request},
        {"Flood/is_tree/1M-edge JSON array", edge_array_request},
        {"Flood/is_tree/401st vertex in text", path_text_request},
    };
    for (const auto& c : cases)
        benchmark::RegisterBenchmark(c.name, bm_request, c.build)->Unit(benchmark::kMillisecond)->UseRealTime();
    return true;
}();

}  // namespace
