// The graph capabilities on their worst inputs, run and check together
// (the dispatcher's whole checked finish), one core:
//
//     Graph/<key>/K400                  the complete graph on 400 vertices (79,800 edges)
//                                       (bfs_order and dfs_order start at vertex 0)
//     Graph/<key>/Path400, Cycle400     400-vertex path and cycle
//     Graph/walks_count/K400/200        walks of length 200 from 0 to 1 in K400
//     Graph/<key>/Tournament400         the transitive tournament (a DAG with 79,800 arcs)
//     Graph/strongly_connected/StrongTournament400
//                                       the tournament with the arc 0->399 turned round
#include <benchmark/benchmark.h>

#include <string>

#include "framework/dispatch.h"

namespace {

using Edges = ze::CoercedInput::Edges;

Edges complete_graph(int n) {
    Edges e;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) e.push_back({std::to_string(a), std::to_string(b), std::nullopt});
    return e;
}

Edges path(int n, bool closed) {
    Edges e;
    for (int k = 0; k + 1 < n; ++k) e.push_back({std::to_string(k), std::to_string(k + 1), std::nullopt});
    if (closed) e.push_back({std::to_string(n - 1), "0", std::nullopt});
    return e;
}

Edges tournament(int n, bool strong) {
    Edges e = complete_graph(n);
    if (strong) {
        for (ze::Edge& x : e)
            if (x.first == "0" && x.second == std::to_string(n - 1)) std::swap(x.first, x.second);
    }
    return e;
}

void bm_graph(benchmark::State& state, const char* key, Edges edges, bool walks) {
    ze::CoercedInputs in;
    in.insert_or_assign("edges", ze::CoercedInput::from_edges(std::move(edges)));
    const std::string k = key;
    if (k == "bfs_order" || k == "dfs_order") in.insert_or_assign("source", ze::CoercedInput::from_text("0"));
    if (walks) {
        in.insert_or_assign("source", ze::CoercedInput::from_text("0"));
        in.insert_or_assign("target", ze::CoercedInput::from_text("1"));
        in.insert_or_assign("length", ze::CoercedInput::from_text("200"));
    }
    for (auto _ : state) {
        const ze::ProcedureResult r = dm::run_procedure(key, in);
        if (r.kind != ze::ProcedureResult::Kind::Rows || r.rows.residual != 0.0) state.SkipWithError("not solved");
        benchmark::DoNotOptimize(r);
    }
}

void add(const std::string& name, const char* key, Edges edges, bool walks = false) {
    benchmark::RegisterBenchmark(name.c_str(), [key, edges, walks](benchmark::State& s) { bm_graph(s, key, edges, walks); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(false);
}

const bool registered = [] {
    for (const char* key : {"graph_degrees", "bfs_order", "dfs_order", "connected_components", "eulerian", "is_tree",
                            "cycle_rank"}) {
        add(std::string("Graph/") + key + "/K400", key, complete_graph(400));
        add(std::string("Graph/") + key + "/Path400", key, path(400, false));
    }
    for (const char* key : {"bridges", "articulation_points", "graph_diameter"}) {
        add(std::string("Graph/") + key + "/K400", key, complete_graph(400));
        add(std::string("Graph/") + key + "/Path400", key, path(400, false));
        add(std::string("Graph/") + key + "/Cycle400", key, path(400, true));
    }
    add("Graph/walks_count/K400/200", "walks_count", complete_graph(400), true);
    add("Graph/walks_count/Cycle400/200", "walks_count", path(400, true), true);
    for (const char* key : {"topological_sort", "directed_cycle", "strongly_connected"}) {
        add(std::string("Graph/") + key + "/Tournament400", key, tournament(400, false));
        add(std::string("Graph/") + key + "/Path400", key, path(400, false));
    }
    add("Graph/strongly_connected/StrongTournament400", "strongly_connected", tournament(400, true));
    add("Graph/directed_cycle/Cycle400", "directed_cycle", path(400, true));
    return true;
}();

}  // namespace
