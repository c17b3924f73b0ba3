// Floods refused by their count, each a whole request through the compute
// bridge. The requests are built when their benchmark starts, so the
// program holds only one at a time.
//
//     Flood/gcd_lcm/10M-entry JSON array    {"numbers": [1, 2, ..., 1000, 1, ...]}, 39 MB
//     Flood/gcd_lcm/10M-entry text          {"numbers": "1, 2, ..., 1000, 1, ..."}, 49 MB
//     Flood/is_tree/1M-edge JSON array      {"edges": [["1", "2"], ...]}, 20 MB
//     Flood/is_tree/401st vertex in text    a path of 159,599 edges: the 401st name ends the reading
//     Refused/chromatic_number/1 MB of bracketed names with stops
//                                           25,000 edges "(vertex_name_00000).-(vertex_name_00001)."
//                                           (50,000 names in brackets, each with a stop), 1 MB:
//                                           refused; the time is the median of 15 runs, the
//                                           label the worst
//
//     EdgeList/1 MB valid                   is_tree of 25,000 edges over 399 names of 17
//                                           characters, "vertex_name_00017-vertex_name_00392, ...":
//                                           solved (a graph has at most 400 vertices)
//     EdgeList/1 MB look-alike last         the same list and one more edge, to
//                                           "vertex_name_OOO17" (letters O for zeros): every
//                                           edge read, then refused, naming both names
//     EdgeList/1 MB distinct names          25,000 edges between 50,000 distinct names,
//                                           "vertex_name_00000-vertex_name_00001, ...":
//                                           refused at the 401st name
//     EdgeList/1 MB number writings         25,000 edges over 399 numbers of 17 digits, and one
//                                           more edge between one of them and it with a leading
//                                           zero: read, then refused
// (the EdgeList figures are the median of 15 runs, the label the worst): what
// telling a list's names apart costs on a long list. Every name is keyed
// once, in a hash map, so a list costs one pass over its names. Side by side
// with the build before names were told apart (a63daf2; tools/bench_ab.py,
// 9 rounds in turns at load 53-58, medians): valid 44 ms against 61 ms,
// look-alike last 28 against 60 (which read it as two vertices), distinct
// names 15 against 23, number writings 28 against 67, the bracketed names
// 61 against 60.
// The byte reader then decides what the rules ask of each distinct name
// once, and a text of plain ASCII passes over the walks that look for
// characters beyond it; the walks that blank a list's punctuation read ASCII
// in place. Side by side with f846e7c (tools/bench_ab.py, 5 rounds in turns
// on one processor, load 16, medians): valid 12.9 ms against 18.6, look-alike
// last 6.4 against 11.2, distinct names 2.6 against 6.0, number writings 5.7
// against 12.1, the bracketed names 16.6 against 28.4. Unpinned, a run that
// lands on a slower processor takes half again as long, whichever build.
//
// Measured at load 1.3 (medians of three): the array 0.22 s, the text
// 0.06 s, the edge array 0.10 s, the path 5 ms. The first request of a
// process takes longer: its hundreds of megabytes of pages are new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

std::string bracketed_names_request() {
    char name[32];
    return flood("chromatic_number", "edges", "\"", "\"", 25000, [&](int i) {
        std::snprintf(name, sizeof name, "(vertex_name_%05d).", 2 * i);
        std::string edge = name;
        std::snprintf(name, sizeof name, "-(vertex_name_%05d).", 2 * i + 1);
        return edge + name;
    }, ", ");
}

// Long edge lists typed as text, over kNames names of 17 characters.
constexpr int kEdges = 25000;
constexpr int kNames = 399;  // one left for the name a refused list adds

std::string vertex_name(int i) {
    char text[32];
    std::snprintf(text, sizeof text, "vertex_name_%05d", i);
    return text;
}

// The ends of edge i of a list over kNames names: every name met, no edge twice.
std::pair<int, int> edge_ends(int i) {
    return {i % kNames, (i % kNames + 1 + (i / kNames) % (kNames - 1)) % kNames};
}

std::string edges_request(const std::string& edges) {
    return R"({"key":"is_tree","inputs":{"edges":")" + edges + "\"}}";
}

std::string long_edge_list() {
    std::string edges;
    edges.reserve(1 << 20);
    for (int i = 0; i < kEdges; ++i) {
        const auto [u, v] = edge_ends(i);
        edges += (i ? ", " : "") + vertex_name(u) + "-" + vertex_name(v);
    }
    return edges;
}

std::string valid_edges_request() { return edges_request(long_edge_list()); }

// "0" and the letter "O" look alike.
std::string look_alike_request() {
    return edges_request(long_edge_list() + ", vertex_name_00017-vertex_name_OOO17");
}

std::string distinct_names_request() {
    std::string edges;
    edges.reserve(1 << 20);
    for (int i = 0; i < kEdges; ++i) edges += (i ? ", " : "") + vertex_name(2 * i) + "-" + vertex_name(2 * i + 1);
    return edges_request(edges);
}

std::string number_writings_request() {
    std::string edges;
    edges.reserve(1 << 20);
    for (int i = 0; i < kEdges; ++i) {
        const auto [u, v] = edge_ends(i);
        edges += (i ? ", " : "") + std::to_string(100000000 + u) + "00000000-" + std::to_string(100000000 + v) +
                 "00000000";
    }
    return edges_request(edges + ", 10000001700000000-010000001700000000");
}

// Times one request 15 times: the median is the benchmark's time, the worst
// its label, beside the outcome's code.
void bm_median_of_15(benchmark::State& state, std::string (*build)()) {
    const std::string request = build();
    const velmora::ModelEntry& entry = velmora::model_table().front();
    const std::string code = velmora::run_json_request(entry, request).code;
    for (auto _ : state) {
        std::vector<double> times;
        for (int pass = 0; pass < 15; ++pass) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(velmora::run_json_request(entry, request));
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        state.SetIterationTime(times[times.size() / 2]);
        char label[96];
        std::snprintf(label, sizeof label, "%s, %.2f MB, worst %.3f s", code.c_str(), request.size() / 1e6,
                      times.back());
        state.SetLabel(label);
    }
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
    const struct {
        const char* name;
        std::string (*build)();
    } timed[] = {
        {"Refused/chromatic_number/1 MB of bracketed names with stops", bracketed_names_request},
        {"EdgeList/1 MB valid", valid_edges_request},
        {"EdgeList/1 MB look-alike last", look_alike_request},
        {"EdgeList/1 MB distinct names", distinct_names_request},
        {"EdgeList/1 MB number writings", number_writings_request},
    };
    for (const auto& c : timed)
        benchmark::RegisterBenchmark(c.name, bm_median_of_15, c.build)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    return true;
}();

}  // namespace
