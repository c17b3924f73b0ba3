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
//     Graph/<key>/Example               the capability's worked example (microseconds)
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "framework/dispatch.h"

namespace {

using Edges = ze::CoercedInput::Edges;

// Each pair is joined once, from the smaller number to the larger, giving n(n-1)/2 edges: 79,800
// for n = 400. tournament relies on this order, since read as arcs the list can have no cycle.
Edges complete_graph(int n) {
    Edges e;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) e.push_back({std::to_string(a), std::to_string(b), std::nullopt});
    return e;
}

// The open path has n - 1 edges, each from k to k + 1. Closing it adds one from n - 1 back to 0,
// so the 400-vertex cycle has 400 edges and all of them run the same way round, which makes it a
// directed cycle too.
Edges path(int n, bool closed) {
    Edges e;
    for (int k = 0; k + 1 < n; ++k) e.push_back({std::to_string(k), std::to_string(k + 1), std::nullopt});
    if (closed) e.push_back({std::to_string(n - 1), "0", std::nullopt});
    return e;
}

// Turning round the single arc 0->n-1 is enough to make the whole graph strongly connected:
// 0->1->...->n-1->0 then passes through every vertex. With n = 3 the arcs are 0->1, 2->0 and 1->2.
// This needs n of at least 3, as two vertices have just one arc between them.
Edges tournament(int n, bool strong) {
    Edges e = complete_graph(n);
    if (strong) {
        for (ze::Edge& x : e)
            if (x.first == "0" && x.second == std::to_string(n - 1)) std::swap(x.first, x.second);
    }
    return e;
}

// The inputs are assembled before the timed loop, so only run_procedure and the test of its result
// are measured.
void bm_graph(benchmark::State& state, const char* key, Edges edges, bool walks) {
    ze::CoercedInputs in;
    in.insert_or_assign("edges", ze::CoercedInput::from_edges(std::move(edges)));
    const std::string k = key;
    if (k == "bfs_order" || k == "dfs_order") in.insert_or_assign("source", ze::CoercedInput::from_text("0"));
    if (walks) {
        in.insert_or_assign("source", ze::CoercedInput::from_text("0"));
        in.insert_or_assign("target", ze::CoercedInput::from_text("1"));
        // The length is fixed here, while the "/200" in the benchmark names is written by hand in
        // the registrations; change both together.
        in.insert_or_assign("length", ze::CoercedInput::from_text("200"));
    }
    for (auto _ : state) {
        const ze::ProcedureResult r = dm::run_procedure(key, in);
        // The kind is tested first, so the rows are read only from a result that has them. The
        // residual must be exactly zero, without tolerance.
        if (r.kind != ze::ProcedureResult::Kind::Rows || r.rows.residual != 0.0) state.SkipWithError("not solved");
        benchmark::DoNotOptimize(r);
    }
}

// The closure keeps its own copy of the edges but only the pointer of key, so key must outlive the
// registration, as string literals do. One iteration repeated three times gives three separate
// timings, reported beside their aggregates.
void add(const std::string& name, const char* key, Edges edges, bool walks = false) {
    benchmark::RegisterBenchmark(name.c_str(), [key, edges, walks](benchmark::State& s) { bm_graph(s, key, edges, walks); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(false);
}

// The edges of a small text "A-B, B-C" as the coercion hands them over.
Edges small(std::string_view text) {
    Edges e;
    while (!text.empty()) {
        // For "A-B, C-D" the comma is at 3, so the piece is "A-B" and the text left is "C-D". That
        // has no comma, so it is taken whole and the text becomes empty, ending the loop.
        const std::size_t comma = text.find(", ");
        const std::string_view piece = text.substr(0, comma);
        // The first dash parts the names, so a first name cannot itself contain one.
        const std::size_t dash = piece.find('-');
        e.push_back({std::string(piece.substr(0, dash)), std::string(piece.substr(dash + 1)), std::nullopt});
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 2);
    }
    return e;
}

// The worked examples, run and check together, many times: the fixed cost
// of a small request.
void add_example(const char* key, std::string_view text, bool directed_source = false) {
    const Edges edges = small(text);
    benchmark::RegisterBenchmark((std::string("Graph/") + key + "/Example").c_str(),
                                 [key, edges, directed_source](benchmark::State& state) {
                                     ze::CoercedInputs in;
                                     in.insert_or_assign("edges", ze::CoercedInput::from_edges(edges));
                                     // The flag only supplies the start vertex A; the edges stay
                                     // as they are.
                                     if (directed_source) in.insert_or_assign("source", ze::CoercedInput::from_text("A"));
                                     for (auto _ : state) {
                                         const ze::ProcedureResult r = dm::run_procedure(key, in);
                                         if (r.kind != ze::ProcedureResult::Kind::Rows || r.rows.residual != 0.0)
                                             state.SkipWithError("not solved");
                                         benchmark::DoNotOptimize(r);
                                     }
                                 })
        ->Unit(benchmark::kMicrosecond);
}

// Initialising this constant runs the registrations before main. Every edge list is built then and
// held by its closure, even for benchmarks a filter leaves out.
const bool registered = [] {
    add_example("graph_degrees", "A-B, A-C, B-C, C-D");
    add_example("bfs_order", "A-B, A-C, B-D, C-D, D-E", true);
    add_example("dfs_order", "A-B, A-C, B-D, C-D, D-E", true);
    add_example("eulerian", "A-B, B-C, C-A, C-D, D-E, E-C");
    add_example("connected_components", "A-B, C-D, D-E");
    add_example("articulation_points", "A-B, B-C, C-A, C-D, D-E");
    add_example("is_tree", "1-2, 1-3, 3-4, 3-5");
    // Five vertices, four edges and two components give a rank of 4 - 5 + 2 = 1.
    add_example("cycle_rank", "A-B, B-C, C-A, D-E");
    add_example("strongly_connected", "A-B, B-C, C-A, C-D");
    add_example("directed_cycle", "A-B, B-C, C-A");
    add_example("hamiltonian_cycle", "A-B, B-C, C-D, D-A, A-C");
    add_example("clique_number", "A-B, B-C, C-A, C-D, B-D, A-D, D-E");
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
    // The expected count here is zero: in an even cycle the neighbours 0 and 1 are joined only by
    // walks of odd length, and 200 is even.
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
