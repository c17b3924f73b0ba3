// Names that spell one number in several ways (1, 01, 001; 0, -0) keep one
// order whatever order the edges come in, so every run agrees with its
// check: each of the seven capabilities answers with residual 0 for every
// ordering of the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "graph_test_support.h"

namespace dm {
namespace {

struct Capability {
    const char* key;
    bool searches;  // takes a source and may be directed
};

constexpr Capability kCapabilities[] = {
    {"graph_degrees", false}, {"connected_components", false}, {"bfs_order", true}, {"dfs_order", true},
    {"eulerian", false},      {"is_tree", false},              {"cycle_rank", false},
};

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
                if (directed && !cap.searches) continue;
                const ze::ProcedureResult r = cap.searches ? graph_hook(cap.key, input, "0", directed)
                                                           : graph_hook(cap.key, input);
                ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << cap.key << ": " << edges_text(edges, directed);
                ASSERT_EQ(r.rows.residual, 0.0) << cap.key << ": " << edges_text(edges, directed);
            }
        }
    } while (std::next_permutation(edges.begin(), edges.end(), [](const ze::Edge& a, const ze::Edge& b) {
        return std::tie(a.first, a.second) < std::tie(b.first, b.second);
    }));
    EXPECT_EQ(orders, 720);
}

TEST(TiedNames, OrderedByValueThenText) {
    const char* inputs = R"({"edges": [["1", "01"], ["01", "001"], ["0", "-0"], ["001", "0"]]})";
    const ze::Outcome degrees = solve_json("graph_degrees", inputs);
    EXPECT_EQ(degrees.outcome, "SOLVED");
    EXPECT_EQ(values_text(degrees).substr(0, 60), R"(vertices=5 edges=4 degrees={"-0":1,"0":2,"001":2,"01":2,"1":)");
    const ze::Outcome components = solve_json("connected_components", inputs);
    EXPECT_EQ(components.outcome, "SOLVED");
    EXPECT_EQ(values_text(components),
              R"(count=1 sizes=[5] is_connected=true components=[["-0","0","001","01","1"]])");
}

}  // namespace
}  // namespace dm
