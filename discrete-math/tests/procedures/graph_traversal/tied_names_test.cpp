// Names that spell one number in several ways (1, 01, 001; 0, -0) keep one
// order whatever order the edges come in, so every run agrees with its
// check: each of the fourteen capabilities answers with residual 0 for every
// ordering of the edges (walk counts from 0 to 1, of length 5).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>

#include "graph_test_support.h"

namespace dm {
namespace {

enum class Reads : uint8_t {
    Undirected,  // the edges alone
    Search,      // a source, undirected and directed
    Directed,    // the edges alone, always directed
    Walks,       // a source, a target and a length, undirected and directed
};

struct Capability {
    const char* key;
    Reads reads;
};

constexpr Capability kCapabilities[] = {
    {"graph_degrees", Reads::Undirected}, {"connected_components", Reads::Undirected},
    {"bfs_order", Reads::Search},         {"dfs_order", Reads::Search},
    {"eulerian", Reads::Undirected},      {"is_tree", Reads::Undirected},
    {"cycle_rank", Reads::Undirected},    {"bridges", Reads::Undirected},
    {"articulation_points", Reads::Undirected}, {"graph_diameter", Reads::Undirected},
    {"strongly_connected", Reads::Directed},    {"topological_sort", Reads::Directed},
    {"directed_cycle", Reads::Directed},        {"walks_count", Reads::Walks},
};

ze::ProcedureResult solve_tied(const Capability& cap, const ze::CoercedInput& edges, bool directed) {
    if (cap.reads == Reads::Undirected || cap.reads == Reads::Directed) return graph_hook(cap.key, edges);
    if (cap.reads == Reads::Search) return graph_hook(cap.key, edges, "0", directed);
    ze::CoercedInputs in;
    in.insert_or_assign("edges", edges);
    in.insert_or_assign("source", ze::CoercedInput::from_text("0"));
    in.insert_or_assign("target", ze::CoercedInput::from_text("1"));
    in.insert_or_assign("length", ze::CoercedInput::from_text("5"));
    in.insert_or_assign("directed", ze::CoercedInput::from_bool(directed));
    return run_procedure(cap.key, in);
}

TEST(TiedNames, EveryEdgeOrderPassesItsCheck) {
    ze::CoercedInput::Edges edges = {
        {"1", "01", std::nullopt}, {"01", "001", std::nullopt}, {"0", "-0", std::nullopt},
        {"001", "0", std::nullopt}, {"-0", "x", std::nullopt}, {"1", "0", std::nullopt},
    };
    std::sort(edges.begin(), edges.end(), [](const ze::Edge& a, const ze::Edge& b) {
        return std::tie(a.first, a.second) < std::tie(b.first, b.second);
    });
    int orders = 0;
    do {
        ++orders;
        const ze::CoercedInput input = ze::CoercedInput::from_edges(edges);
        for (const Capability& cap : kCapabilities) {
            for (const bool directed : {false, true}) {
                const bool both_ways = cap.reads == Reads::Search || cap.reads == Reads::Walks;
                if (directed && !both_ways) continue;
                const ze::ProcedureResult r = solve_tied(cap, input, directed);
                ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << cap.key << ": " << edges_text(edges, directed)
                                                                   << " " << r.message;
                ASSERT_EQ(r.rows.residual, 0.0) << cap.key << ": " << edges_text(edges, directed);
            }
        }
    } while (std::next_permutation(edges.begin(), edges.end(), [](const ze::Edge& a, const ze::Edge& b) {
        return std::tie(a.first, a.second) < std::tie(b.first, b.second);
    }));
    EXPECT_EQ(orders, 720);
}

TEST(TiedNames, OrderedByValueThenText) {
    // A request that names one number two ways is refused before any
    // procedure sees it (issue 107), naming both.
    const char* inputs = R"({"edges": [["1", "01"], ["01", "001"], ["0", "-0"], ["001", "0"]]})";
    const ze::Outcome degrees = solve_json("graph_degrees", inputs);
    EXPECT_EQ(degrees.outcome, "INVALID_INPUT");
    EXPECT_EQ(degrees.message, "edges: the names '1' and '01' write one number; write it one way, as '1'.");
    // The procedures given such names still order them by value, then text.
    const ze::CoercedInput tied =
        ze::CoercedInput::from_edges({{"1", "01", {}}, {"01", "001", {}}, {"0", "-0", {}}, {"001", "0", {}}});
    EXPECT_EQ(rows_text(graph_hook("connected_components", tied)),
              R"(count=1 sizes=[5] is_connected=true components=[["-0","0","001","01","1"]])");
}

}  // namespace
}  // namespace dm
