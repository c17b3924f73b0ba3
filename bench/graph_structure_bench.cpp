// The graph-structure capabilities on their worst inputs, run and check
// together (the dispatcher's whole checked finish), one core:
//
//     Structure/<key>/K60               the complete graph on 60 vertices
//     Structure/<key>/Parts20x3         the complete 20-partite graph, parts of 3
//     Structure/<key>/Triangles20       20 disjoint triangles (60 vertices)
//     Structure/<key>/Random60x<p>      60 vertices, each pair joined with
//                                       probability p/100 (a fixed stream)
//     Structure/chromatic_number/K12    the complete graph on 12 vertices
//     Structure/hamiltonian_cycle/K11Pendant   K11 and a vertex joined to one of it
//     Structure/hamiltonian_cycle/K5x7  the complete bipartite graph K(5, 7), no cycle
//     Structure/girth/Cycle400, Path400 400-vertex cycle and path
//     Structure/<key>/K400              the complete graph on 400 vertices
//     Structure/prufer_decode/2000      a code of 2000 entries (a tree of 2002 vertices)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/dispatch.h"

namespace {

using Edges = ze::CoercedInput::Edges;

std::string name(int v) { return std::to_string(v); }

Edges complete_graph(int n) {
    Edges e;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) e.push_back({name(a), name(b), std::nullopt});
    return e;
}

// Vertices a and b are joined when they lie in different parts (a % parts).
Edges multipartite(int parts, int size) {
    Edges e;
    const int n = parts * size;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            if (a % parts != b % parts) e.push_back({name(a), name(b), std::nullopt});
    return e;
}

Edges disjoint_triangles(int count) {
    Edges e;
    for (int t = 0; t < count; ++t) {
        const int a = 3 * t;
        e.push_back({name(a), name(a + 1), std::nullopt});
        e.push_back({name(a + 1), name(a + 2), std::nullopt});
        e.push_back({name(a + 2), name(a), std::nullopt});
    }
    return e;
}

Edges random_graph(int n, uint64_t percent) {
    Edges e;
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            if ((state >> 33) % 100 < percent) e.push_back({name(a), name(b), std::nullopt});
        }
    return e;
}

Edges path(int n, bool closed) {
    Edges e;
    for (int k = 0; k + 1 < n; ++k) e.push_back({name(k), name(k + 1), std::nullopt});
    if (closed) e.push_back({name(n - 1), "0", std::nullopt});
    return e;
}

Edges complete_bipartite(int left, int right) {
    Edges e;
    for (int a = 0; a < left; ++a)
        for (int b = 0; b < right; ++b) e.push_back({name(a), name(left + b), std::nullopt});
    return e;
}

void bm_solve(benchmark::State& state, const char* key, const ze::CoercedInputs& in) {
    for (auto _ : state) {
        const ze::ProcedureResult r = dm::run_procedure(key, in);
        if (r.kind != ze::ProcedureResult::Kind::Rows || r.rows.residual != 0.0) state.SkipWithError("not solved");
        benchmark::DoNotOptimize(r);
    }
}

void add(const std::string& label, const char* key, ze::CoercedInputs in) {
    benchmark::RegisterBenchmark(("Structure/" + std::string(key) + "/" + label).c_str(),
                                 [key, in](benchmark::State& s) { bm_solve(s, key, in); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(false);
}

void add_graph(const std::string& label, const char* key, Edges edges) {
    ze::CoercedInputs in;
    in.insert_or_assign("edges", ze::CoercedInput::from_edges(std::move(edges)));
    add(label, key, std::move(in));
}

const bool registered = [] {
    for (const char* key : {"spanning_tree_count", "clique_number", "independence_number"}) {
        add_graph("K60", key, complete_graph(60));
        add_graph("Parts20x3", key, multipartite(20, 3));
        add_graph("Triangles20", key, disjoint_triangles(20));
        for (const uint64_t p : {50u, 75u, 90u}) add_graph("Random60x" + std::to_string(p), key, random_graph(60, p));
    }
    for (const uint64_t p : {30u, 50u, 70u}) {
        add_graph("Random12x" + std::to_string(p), "chromatic_number", random_graph(12, p));
        add_graph("Random12x" + std::to_string(p), "hamiltonian_cycle", random_graph(12, p));
    }
    add_graph("K12", "chromatic_number", complete_graph(12));
    Edges pendant = complete_graph(11);
    pendant.push_back({"10", "11", std::nullopt});
    add_graph("K11Pendant", "hamiltonian_cycle", pendant);
    add_graph("K12", "hamiltonian_cycle", complete_graph(12));
    add_graph("K5x7", "hamiltonian_cycle", complete_bipartite(5, 7));
    add_graph("K5x7", "chromatic_number", complete_bipartite(5, 7));
    add_graph("Cycle400", "girth", path(400, true));
    add_graph("Path400", "girth", path(400, false));
    for (const char* key : {"girth", "graph_triangles", "bipartite"}) add_graph("K400", key, complete_graph(400));
    add_graph("Path400", "prufer_encode", path(400, false));
    std::vector<double> code(2000);
    for (std::size_t k = 0; k < code.size(); ++k) code[k] = static_cast<double>(1 + (k * 7919) % 2002);
    ze::CoercedInputs in;
    in.insert_or_assign("sequence", ze::CoercedInput::from_vector(code));
    add("2000", "prufer_decode", std::move(in));
    return true;
}();

}  // namespace
