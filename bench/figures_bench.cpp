// The figure generator's figures: build_figures on every capability's
// worked example, as the desktop calls it right after the solve it shows
// (the outcome and its work steps handed over, the steady clock running).
//
//     Figures/<key>    the median of 15 figure sets (the benchmark's time);
//                      the label gives the worst and the figure count.
//     Networks/<tree>  the same for the largest trees a network figure
//                      draws (32 nodes), where the layout does most of
//                      its work: a star, a hub beside a small tree, a
//                      long path, and a hub beside a small tree with
//                      names of 30 characters; a broom, a double star, a
//                      path with one hub and a caterpillar, and a double
//                      star of 12-digit names and a broom of 30-character
//                      names.
//     NetworkNames/<shape>  the page of a 32-vertex network (the trees
//                      above, a ring with chords, a grid) with names of
//                      64 characters against the same network named v0 to
//                      v31: the median of 15 builds of each, and the ratio
//                      of the medians (the benchmark's time is the long
//                      names' median; the label gives the ratio and the
//                      worst ratio of two builds side by side), and the
//                      same network with names of 16 characters. The cost
//                      of a page grows with its names only by measuring
//                      them: where the short names fit at once and longer
//                      ones must be cut (a ring of 32), the 16-character
//                      names cost about what the long ones do.
//                      The driver stops starting
//                      samples 250 ms after it began, so the worst stays
//                      under that plus the last sample.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/compute.h"
#include "core/data.h"
#include "core/form.h"
#include "figures/driver.h"
#include "framework/lib.h"
#include "json/json.h"
#include "runtime/py.h"
#include "solver/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

// The request with the outcome of its solve and the steps that solve took.
ze::FigureRequest solved(ze::FigureRequest r) {
    ze::Outcome out;
    const uint64_t s0 = ze::work_budget().steps;
    ze::solve_request(out, dm::get_model(), r.key, r.inputs, r.target);
    r.outcome_steps = ze::work_budget().steps - s0;
    r.outcome = std::move(out);
    return r;
}

// The figures request of the capability's worked example, with the outcome
// of its solve and the steps that solve took.
std::optional<ze::FigureRequest> worked_figures_request(const std::string& key) {
    const std::optional<velmora::CapabilityForm> form = velmora::capability_form(key);
    if (!form) return std::nullopt;
    const ze::json::Result read = ze::json::parse(velmora::build_form_request(*form).text);
    if (!read.ok()) return std::nullopt;
    ze::FigureRequest r;
    r.model = &dm::get_model();
    r.key = key;
    r.inputs = velmora::request_input_list(read.value);
    r.target = form->target;
    return solved(std::move(r));
}

// A network request: the tree of 32 nodes whose node i hangs from
// parent(i), named by `name`, on articulation_points (whose answer fills
// every inner node).
ze::FigureRequest network_request(size_t (*parent)(size_t), std::string (*name)(size_t)) {
    std::string edges;
    for (size_t i = 1; i < 32; ++i) edges += (i > 1 ? ", " : "") + name(parent(i)) + "-" + name(i);
    ze::FigureRequest r;
    r.model = &dm::get_model();
    r.key = "articulation_points";
    r.inputs.emplace_back("edges", ze::InputValue::text(edges));
    return solved(std::move(r));
}

void time_figures(benchmark::State& state, const ze::FigureRequest& request) {
    for (auto _ : state) {
        std::vector<double> times;
        size_t figures = 0;
        for (int pass = 0; pass < 15; ++pass) {
            const Clock::time_point start = Clock::now();
            figures = ze::build_figures(request).size();
            times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        state.SetIterationTime(sorted[sorted.size() / 2]);
        state.SetLabel(fmt::format("worst {:.3f} ms, {} figures", sorted.back() * 1e3, figures));
    }
}

void bm_figures(benchmark::State& state, const std::string& key) {
    const std::optional<ze::FigureRequest> request = worked_figures_request(key);
    if (!request) {
        state.SkipWithError("no worked example");
        return;
    }
    time_figures(state, *request);
}

std::string numbered(size_t i) { return std::to_string(i + 1); }

// "WroclawWroclawWroclawWroclaw12": 30 characters that part only at the end.
std::string long_named(size_t i) {
    const std::string number = std::to_string(i);
    std::string word;
    while (word.size() + number.size() < 30) word += "Wroclaw"[word.size() % 7];
    return word + number;
}

// "291868791657": 12 digits, different for each node.
std::string twelve_digits(size_t i) { return std::to_string(291868791657u + 7919u * 104729u * i); }

// "v0" to "v31".
std::string short_named(size_t i) { return "v" + std::to_string(i); }

// `length` characters that part only in their last two: "Wroclaw…Wroclaw07".
std::string named_of(size_t i, size_t length) {
    const std::string number = fmt::format("{:02}", i);
    std::string word;
    while (word.size() + number.size() < length) word += "Wroclaw"[word.size() % 7];
    return word + number;
}
std::string named_64(size_t i) { return named_of(i, 64); }
// Names a crowded ring must cut too, a quarter as long.
std::string named_16(size_t i) { return named_of(i, 16); }

// A network request of 32 vertices named by `name`, on `key`, from its
// edges as pairs of vertex numbers.
ze::FigureRequest named_network(const std::string& key, const std::vector<std::pair<size_t, size_t>>& edges,
                                std::string (*name)(size_t)) {
    std::string text;
    for (const auto& [a, b] : edges) text += (text.empty() ? "" : ", ") + name(a) + "-" + name(b);
    ze::FigureRequest r;
    r.model = &dm::get_model();
    r.key = key;
    r.inputs.emplace_back("edges", ze::InputValue::text(text));
    return solved(std::move(r));
}

void time_name_lengths(benchmark::State& state, const std::string& key,
                       const std::vector<std::pair<size_t, size_t>>& edges) {
    const ze::FigureRequest long_names = named_network(key, edges, named_64);
    const ze::FigureRequest short_names = named_network(key, edges, short_named);
    const ze::FigureRequest mid_names = named_network(key, edges, named_16);
    const auto timed = [](const ze::FigureRequest& r) {
        const Clock::time_point start = Clock::now();
        ze::build_figures(r);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        std::vector<double> long_times, short_times, mid_times, ratios;
        for (int pass = 0; pass < 15; ++pass) {
            long_times.push_back(timed(long_names));
            short_times.push_back(timed(short_names));
            mid_times.push_back(timed(mid_names));
            ratios.push_back(long_times.back() / short_times.back());
        }
        std::sort(long_times.begin(), long_times.end());
        std::sort(short_times.begin(), short_times.end());
        std::sort(mid_times.begin(), mid_times.end());
        std::sort(ratios.begin(), ratios.end());
        const double ratio = long_times[7] / short_times[7];
        state.SetIterationTime(long_times[7]);
        state.counters["ratio"] = ratio;
        // Against names of 16 characters too: where the short names fit at
        // once and the long ones must be cut, this ratio shows what the
        // length alone costs.
        state.SetLabel(fmt::format("long {:.1f} ms, short {:.1f} ms, ratio {:.2f} (worst pair {:.2f}); "
                                   "16 chars {:.1f} ms, long/16 {:.2f}",
                                   long_times[7] * 1e3, short_times[7] * 1e3, ratio, ratios.back(),
                                   mid_times[7] * 1e3, long_times[7] / mid_times[7]));
    }
}

size_t star(size_t) { return 0; }
size_t hub_beside_tree(size_t i) { return 13 % i; }
size_t path(size_t i) { return i - 1; }
// A path of 20 nodes, the last with 11 leaves.
size_t broom(size_t i) { return i < 20 ? i - 1 : 19; }
// Two hubs joined, of 15 and 15 leaves.
size_t double_star(size_t i) { return i == 1 ? 0 : i % 2; }
// A path of 16 nodes, the ninth with 15 leaves.
size_t path_with_hub(size_t i) { return i < 16 ? i - 1 : 8; }
// A spine of 8 nodes, 3 leaves on each.
size_t caterpillar(size_t i) { return i < 8 ? i - 1 : (i - 8) / 3; }

const bool registered = [] {
    std::vector<std::string> keys;
    for (const velmora::IndexModel& model : velmora::catalogue_index())
        for (const velmora::IndexTopic& topic : model.topics)
            for (const velmora::IndexCap& cap : topic.caps) keys.push_back(cap.key);
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys)
        benchmark::RegisterBenchmark(("Figures/" + key).c_str(), bm_figures, key)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMicrosecond);
    const struct {
        const char* name;
        size_t (*parent)(size_t);
        std::string (*named)(size_t);
    } trees[] = {{"Star32", star, numbered},
                 {"HubBesideTree32", hub_beside_tree, numbered},
                 {"Path32", path, numbered},
                 {"HubBesideTree32LongNames", hub_beside_tree, long_named},
                 {"Broom32", broom, numbered},
                 {"DoubleStar32", double_star, numbered},
                 {"PathWithHub32", path_with_hub, numbered},
                 {"Caterpillar32", caterpillar, numbered},
                 {"DoubleStar32Numbers", double_star, twelve_digits},
                 {"Broom32LongNames", broom, long_named}};
    for (const auto& tree : trees)
        benchmark::RegisterBenchmark((std::string("Networks/") + tree.name).c_str(),
                                     [tree](benchmark::State& state) {
                                         time_figures(state, network_request(tree.parent, tree.named));
                                     })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMicrosecond);
    const auto tree_edges = [](size_t (*parent)(size_t)) {
        std::vector<std::pair<size_t, size_t>> edges;
        for (size_t i = 1; i < 32; ++i) edges.emplace_back(parent(i), i);
        return edges;
    };
    std::vector<std::pair<size_t, size_t>> ring, grid;
    for (size_t i = 0; i < 32; ++i) ring.emplace_back(i, (i + 1) % 32);
    for (size_t i = 0; i < 32; i += 4) ring.emplace_back(i, (i + 13) % 32);
    for (size_t i = 0; i < 32; ++i) {
        if (i % 8 != 7) grid.emplace_back(i, i + 1);
        if (i + 8 < 32) grid.emplace_back(i, i + 8);
    }
    const std::vector<std::tuple<const char*, const char*, std::vector<std::pair<size_t, size_t>>>> networks = {
        {"Star32", "articulation_points", tree_edges(star)},
        {"HubBesideTree32", "articulation_points", tree_edges(hub_beside_tree)},
        {"Broom32", "articulation_points", tree_edges(broom)},
        {"Caterpillar32", "articulation_points", tree_edges(caterpillar)},
        {"RingWithChords32", "articulation_points", ring},
        {"Grid32", "articulation_points", grid},
    };
    for (const auto& [name, key, edges] : networks)
        benchmark::RegisterBenchmark((std::string("NetworkNames/") + name).c_str(),
                                     [key = std::string(key), edges = edges](benchmark::State& state) {
                                         time_name_lengths(state, key, edges);
                                     })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
