// The largest graphs the reader takes, through the solver for each of the
// fourteen capabilities: the complete graph on 400 vertices (79,800 edges,
// about 700 KB of text), a 400-vertex star, path and cycle; for the directed
// capabilities the transitive tournament on 400 vertices (a DAG with 79,800
// arcs), a strongly connected tournament, a directed path and a directed
// cycle, the last two nesting the recursive searches 400 deep. They must
// answer; the time bound only catches a hang (under a second each in a
// Release build, a few seconds with the sanitizers).
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "graph_test_support.h"

namespace dm {
namespace {

std::string complete_graph(int n) {
    std::string s;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) s += (s.empty() ? "" : ", ") + std::to_string(a) + "-" + std::to_string(b);
    return s;
}

std::string star(int n) {
    std::string s;
    for (int k = 1; k < n; ++k) s += (k > 1 ? ", 0-" : "0-") + std::to_string(k);
    return s;
}

std::string path(int n, bool closed) {
    std::string s;
    for (int k = 0; k + 1 < n; ++k) s += (k ? ", " : "") + std::to_string(k) + "-" + std::to_string(k + 1);
    return closed ? s + ", " + std::to_string(n - 1) + "-0" : s;
}

TEST(GraphScale, TheLargestGraphsAnswer) {
    const struct {
        const char* name;
        std::string edges;
    } graphs[] = {
        {"K400", complete_graph(400)},
        {"star", star(400)},
        {"path", path(400, false)},
        {"cycle", path(400, true)},
    };
    const char* keys[] = {"graph_degrees", "connected_components", "bfs_order", "dfs_order",
                          "eulerian",      "is_tree",              "cycle_rank"};
    for (const auto& g : graphs) {
        for (const char* key : keys) {
            const bool searches = std::string_view(key).ends_with("_order");
            const std::string inputs =
                R"({"edges": ")" + g.edges + "\"" + (searches ? R"(, "source": "0"})" : "}");
            const auto start = std::chrono::steady_clock::now();
            const ze::Outcome o = solve_json(key, inputs);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_EQ(o.outcome, "SOLVED") << key << " on " << g.name << ": " << o.message;
            EXPECT_LT(seconds, 60.0) << key << " on " << g.name;
        }
    }
}

// i->j for every i < j; with `strong` the arc 0->399 turns round, so the
// path 0->1->...->399->0 joins every vertex.
std::string tournament(int n, bool strong) {
    std::string s;
    for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            const bool turned = strong && a == 0 && b == n - 1;
            s += (s.empty() ? "" : ", ") + std::to_string(turned ? b : a) + "->" + std::to_string(turned ? a : b);
        }
    }
    return s;
}

std::string directed_path(int n, bool closed) {
    std::string s;
    for (int k = 0; k + 1 < n; ++k) s += (k ? ", " : "") + std::to_string(k) + "->" + std::to_string(k + 1);
    return closed ? s + ", " + std::to_string(n - 1) + "->0" : s;
}

void expect_solved_in_time(const char* key, const char* graph, const std::string& inputs, const char* outcome) {
    const auto start = std::chrono::steady_clock::now();
    const ze::Outcome o = solve_json(key, inputs);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(o.outcome, outcome) << key << " on " << graph << ": " << o.message;
    EXPECT_LT(seconds, 60.0) << key << " on " << graph;
}

TEST(GraphScale, TheLargestGraphsAnswerTheCutDistanceAndDirectedCapabilities) {
    const struct {
        const char* name;
        std::string edges;
    } undirected[] = {
        {"K400", complete_graph(400)},
        {"star", star(400)},
        {"path", path(400, false)},
        {"cycle", path(400, true)},
    };
    for (const auto& g : undirected) {
        for (const char* key : {"bridges", "articulation_points", "graph_diameter"})
            expect_solved_in_time(key, g.name, R"({"edges": ")" + g.edges + "\"}", "SOLVED");
        expect_solved_in_time("walks_count", g.name,
                              R"({"edges": ")" + g.edges + R"(", "source": "0", "target": "1", "length": 200})",
                              "SOLVED");
    }
    const struct {
        const char* name;
        std::string edges;
        bool acyclic;
    } directed[] = {
        {"transitive tournament", tournament(400, false), true},
        {"strong tournament", tournament(400, true), false},
        {"directed path", directed_path(400, false), true},
        {"directed cycle", directed_path(400, true), false},
    };
    for (const auto& g : directed) {
        const std::string inputs = R"({"edges": ")" + g.edges + "\"}";
        expect_solved_in_time("strongly_connected", g.name, inputs, "SOLVED");
        expect_solved_in_time("directed_cycle", g.name, inputs, "SOLVED");
        expect_solved_in_time("topological_sort", g.name, inputs, g.acyclic ? "SOLVED" : "INVALID_INPUT");
    }
}

}  // namespace
}  // namespace dm
