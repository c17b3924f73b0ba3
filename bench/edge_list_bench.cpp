// Long edge lists typed as text, each a whole request through the compute
// bridge, timed as the median of 15 runs (the label the worst and the
// outcome): what the identity of vertex names costs on a long list. Every
// name is keyed once, in a hash map, so a list costs one pass over its
// names however many there are.
//
//     EdgeList/1 MB valid             is_tree of 25,000 edges over 399 names of 17
//                                     characters, "vertex_name_00017-vertex_name_00392, ...":
//                                     solved (a graph has at most 400 vertices)
//     EdgeList/1 MB look-alike last   the same list and one more edge, to "vertex_name_OOO17"
//                                     (letters O for zeros): every edge read, then refused
//     EdgeList/1 MB distinct names    25,000 edges between 50,000 distinct names,
//                                     "vertex_name_00000-vertex_name_00001, ...": refused at
//                                     the 401st name
//     EdgeList/1 MB number writings   25,000 edges over 399 numbers of 17 digits, and one
//                                     more edge between one of them and it with a leading
//                                     zero: read, then refused
//
// `make bench ARGS=--benchmark_filter=EdgeList` runs them alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/compute.h"
#include "core/data.h"

namespace {

constexpr int kEdges = 25000;
constexpr int kNames = 399;  // one left for the name a refused list adds

std::string name(int i) {
    char text[32];
    std::snprintf(text, sizeof text, "vertex_name_%05d", i);
    return text;
}

// The ends of edge i of a list over kNames names: every name met, no edge twice.
std::pair<int, int> ends(int i) { return {i % kNames, (i % kNames + 1 + (i / kNames) % (kNames - 1)) % kNames}; }

std::string request(const std::string& key, const std::string& edges) {
    return R"({"key":")" + key + R"(","inputs":{"edges":")" + edges + "\"}}";
}

std::string valid_list() {
    std::string edges;
    edges.reserve(1 << 20);
    for (int i = 0; i < kEdges; ++i) {
        const auto [u, v] = ends(i);
        edges += (i ? ", " : "") + name(u) + "-" + name(v);
    }
    return edges;
}

std::string valid_request() { return request("is_tree", valid_list()); }

std::string look_alike_request() {
    // "0" and the letter "O" look alike.
    return request("is_tree", valid_list() + ", vertex_name_00017-vertex_name_OOO17");
}

std::string distinct_request() {
    std::string edges;
    edges.reserve(1 << 20);
    for (int i = 0; i < kEdges; ++i) edges += (i ? ", " : "") + name(2 * i) + "-" + name(2 * i + 1);
    return request("is_tree", edges);
}

std::string numbers_request() {
    std::string edges;
    edges.reserve(1 << 20);
    for (int i = 0; i < kEdges; ++i) {
        const auto [u, v] = ends(i);
        edges += (i ? ", " : "") + std::to_string(100000000 + u) + "00000000-" + std::to_string(100000000 + v) +
                 "00000000";
    }
    return request("is_tree", edges + ", 10000001700000000-010000001700000000");
}

void bm_median_of_15(benchmark::State& state, std::string (*build)()) {
    const std::string text = build();
    const velmora::ModelEntry& entry = velmora::model_table().front();
    const std::string code = velmora::run_json_request(entry, text).code;
    for (auto _ : state) {
        std::vector<double> times;
        for (int pass = 0; pass < 15; ++pass) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(velmora::run_json_request(entry, text));
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        state.SetIterationTime(times[times.size() / 2]);
        char label[96];
        std::snprintf(label, sizeof label, "%s, %.2f MB, worst %.3f s", code.c_str(), text.size() / 1e6,
                      times.back());
        state.SetLabel(label);
    }
}

const bool registered = [] {
    const struct {
        const char* name;
        std::string (*build)();
    } cases[] = {
        {"EdgeList/1 MB valid", valid_request},
        {"EdgeList/1 MB look-alike last", look_alike_request},
        {"EdgeList/1 MB distinct names", distinct_request},
        {"EdgeList/1 MB number writings", numbers_request},
    };
    for (const auto& c : cases)
        benchmark::RegisterBenchmark(c.name, bm_median_of_15, c.build)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    return true;
}();

}  // namespace
