// The shared graph functions: the reader's graph and its refusals in their
// order, the vertex order, the component search, the deletion counts,
// breadth-first search and the checks' union-find.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph_test_support.h"
#include "procedures/graph_traversal/graph.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyfunc.h"

namespace dm {
namespace {

using ze::PyValue;

std::string read(std::string_view edges, bool directed = false) {
    return outcome(graph::read_graph(edges_value(edges), PyValue::boolean(directed), PyValue::boolean(false)));
}

// n distinct vertices on a path v0-v1-...; `extra` is appended as written.
std::string path_edges(int n, std::string_view extra = "") {
    std::string s;
    for (int k = 0; k + 1 < n; ++k) s += (k ? ", v" : "v") + std::to_string(k) + "-v" + std::to_string(k + 1);
    return s + std::string(extra);
}

TEST(GraphReader, BuildsTheAdjacency) {
    const struct {
        const char* edges;
        bool directed;
        const char* adjacency;
    } rows[] = {
        {"A-B, B-A", true, "{'A': {'B': 1.0}, 'B': {'A': 1.0}}"},
        {"1->2", true, "{'1': {'2': 1.0}, '2': {}}"},
        {"1-2", false, "{'1': {'2': 1.0}, '2': {'1': 1.0}}"},
        // Vertices by first appearance, neighbours by the order of their edges.
        {"A-B, C-A", false, "{'A': {'B': 1.0, 'C': 1.0}, 'B': {'A': 1.0}, 'C': {'A': 1.0}}"},
        {"B-A, A-C, C-B", true, "{'B': {'A': 1.0}, 'A': {'C': 1.0}, 'C': {'B': 1.0}}"},
    };
    for (const auto& row : rows) EXPECT_EQ(read(row.edges, row.directed), row.adjacency) << row.edges;

    // Names are trimmed; the weight is kept when a reading allows it.
    const PyValue blanks = ze::input_to_py(ze::CoercedInput::from_edges({{" A ", "B\t", std::nullopt}}));
    EXPECT_EQ(outcome(graph::read_graph(blanks, PyValue::boolean(false), PyValue::boolean(false))),
              "{'A': {'B': 1.0}, 'B': {'A': 1.0}}");
    EXPECT_EQ(outcome(graph::read_graph(edges_value("A-B 2.5"), PyValue::boolean(false), PyValue::boolean(true))),
              "{'A': {'B': 2.5}, 'B': {'A': 2.5}}");
}

TEST(GraphReader, RefusesInTheStatedOrder) {
    const struct {
        std::string edges;
        bool directed;
        const char* message;
    } rows[] = {
        {"A-B, B-A", false, "the edge B-A is given twice"},
        {"1->2, 1->2", true, "the edge 1-2 is given twice"},
        {"A-B, A-B", true, "the edge A-B is given twice"},
        {"A-A", false, "self-loop at A: simple graphs only"},
        // A weight anywhere comes first, before an earlier self-loop.
        {"C-C, A-B 2.5", false, "this capability takes an unweighted graph: give edges without weights"},
        {"A-B 2.5, C-C", false, "this capability takes an unweighted graph: give edges without weights"},
        {"", false, "the graph has no edges"},
        {path_edges(401), false, "at most 400 vertices"},
        // Every edge is read before the vertices are counted.
        {path_edges(401, ", v0-v1"), false, "the edge v0-v1 is given twice"},
        {path_edges(401, ", v7-v7"), false, "self-loop at v7: simple graphs only"},
    };
    for (const auto& row : rows) {
        const ze::PyValue edges = row.edges.empty() ? ze::py_list_from_vec({}) : edges_value(row.edges);
        EXPECT_EQ(outcome(graph::read_graph(edges, PyValue::boolean(row.directed), PyValue::boolean(false))),
                  std::string("Value: ") + row.message)
            << row.edges.substr(0, 40);
    }
    const auto g = graph::read_edges(edges_value(path_edges(400)), false, false);
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(g.value().size(), 400u);
    EXPECT_EQ(g.value().edge_count, 399u);
}

// Complete graphs typed as text, through the whole solve: K400 with
// 7-character names is 1.36 MB and reads; the complete directed graph on 400
// vertices reads; K500 is refused at its 401st vertex name, not by a text
// limit.
TEST(GraphReader, CompleteGraphsTypedAsText) {
    auto name = [](int v) {
        const std::string digits = std::to_string(v);
        return "v" + std::string(6 - digits.size(), '0') + digits;
    };
    auto complete = [&](int n, bool directed) {
        std::string s;
        for (int u = 0; u < n; ++u)
            for (int v = directed ? 0 : u + 1; v < n; ++v)
                if (u != v) s += (s.empty() ? "" : ", ") + name(u) + (directed ? "->" : "-") + name(v);
        return s;
    };
    auto request = [](const std::string& edges, bool directed) {
        return "{\"edges\": " + ze::json::write(ze::json::Value::string(edges)) + ", \"source\": \"v000000\"" +
               (directed ? ", \"directed\": true}" : "}");
    };
    const std::string k400 = complete(400, false);
    EXPECT_GT(k400.size(), 1350000u);  // 1,356,600 bytes
    ze::Outcome o = solve_json("bfs_order", request(k400, false));
    ASSERT_EQ(o.outcome, "SOLVED") << o.message;
    EXPECT_EQ(o.values[1].value.as_double(), 400.0);  // reached
    o = solve_json("connected_components", "{\"edges\": " + ze::json::write(ze::json::Value::string(k400)) + "}");
    EXPECT_EQ(o.outcome, "SOLVED") << o.message;

    o = solve_json("bfs_order", request(complete(400, true), true));
    ASSERT_EQ(o.outcome, "SOLVED") << o.message;
    EXPECT_EQ(o.values[1].value.as_double(), 400.0);

    o = solve_json("bfs_order", request(complete(500, false), false));
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_EQ(o.message, "edges: a graph has at most 400 vertices; got more than 400.");
}

// The reader takes a list of tuples of strs (what the request's edges
// become) directly and any other list through the runtime's item access; a
// list of lists holding the same items must read to the same graph or the
// same refusal, in every reading.
TEST(GraphReader, TupleListsReadAsAnyOtherList) {
    using Edges = ze::CoercedInput::Edges;
    const auto complete = [](int n) {
        Edges e;
        for (int a = 1; a <= n; ++a)
            for (int b = a + 1; b <= n; ++b) e.push_back({std::to_string(a), std::to_string(b), std::nullopt});
        return e;
    };
    const auto with = [](Edges e, const Edges& more) {
        e.insert(e.end(), more.begin(), more.end());
        return e;
    };
    const auto path = [](int n) {
        Edges e;
        for (int a = 1; a < n; ++a) e.push_back({"v" + std::to_string(a), "v" + std::to_string(a + 1), std::nullopt});
        return e;
    };
    const std::vector<Edges> rows = {
        {{"A", "B", std::nullopt}, {"B", "C", std::nullopt}, {"C", "A", std::nullopt}},
        {{" A", "B\t", std::nullopt}, {"\u00a0B\u00a0", "A", std::nullopt}},  // one edge given twice once trimmed
        {{" A", "A ", std::nullopt}},                                           // a self-loop once trimmed
        {{"A", "B", 2.5}, {"B", "C", -1.0}},
        {{"A", "B", std::nullopt}, {"B", "A", std::nullopt}},
        {{"7", "07", std::nullopt}, {"07", "007", std::nullopt}, {"007", "7", std::nullopt}},
        {},
        complete(40),                                                    // long neighbour lists
        with(complete(40), {{"40", "1", std::nullopt}}),                 // given twice, reversed, at the end
        with(complete(40), {{"3", "3", std::nullopt}, {"1", "2", std::nullopt}}),
        path(401),                                                       // too many vertices
        with(path(401), {{"v1", "v2", std::nullopt}}),                   // ... but first an edge given twice
    };
    for (const Edges& edges : rows) {
        const PyValue tuples = ze::input_to_py(ze::CoercedInput::from_edges(edges));
        std::vector<PyValue> lists;
        for (const PyValue& t : tuples.as_list().items) lists.push_back(ze::py_list_from_vec(t.as_tuple().items));
        const PyValue other = ze::py_list_from_vec(std::move(lists));
        for (const bool directed : {false, true}) {
            for (const bool weighted : {false, true}) {
                const std::string got = outcome(
                    graph::read_graph(tuples, PyValue::boolean(directed), PyValue::boolean(weighted)));
                EXPECT_EQ(got,
                          outcome(graph::read_graph(other, PyValue::boolean(directed), PyValue::boolean(weighted))))
                    << edges.size() << " edges, directed " << directed << ", weighted " << weighted;
            }
        }
    }
    // The reader's refusals among these, so the rows reach every branch.
    const auto refusal = [&](std::size_t row, bool directed) {
        return outcome(graph::read_graph(ze::input_to_py(ze::CoercedInput::from_edges(rows[row])),
                                         PyValue::boolean(directed), PyValue::boolean(false)));
    };
    EXPECT_EQ(refusal(1, false), "Value: the edge B-A is given twice");
    EXPECT_EQ(refusal(1, true), "{'A': {'B': 1.0}, 'B': {'A': 1.0}}");
    EXPECT_EQ(refusal(2, false), "Value: self-loop at A: simple graphs only");
    EXPECT_EQ(refusal(3, false), "Value: this capability takes an unweighted graph: give edges without weights");
    EXPECT_EQ(refusal(6, false), "Value: the graph has no edges");
    EXPECT_EQ(refusal(8, false), "Value: the edge 40-1 is given twice");
    EXPECT_EQ(refusal(9, false), "Value: self-loop at 3: simple graphs only");
    EXPECT_EQ(refusal(10, false), "Value: at most 400 vertices");
    EXPECT_EQ(refusal(11, false), "Value: the edge v1-v2 is given twice");
}

TEST(GraphReader, TheTextIndexFindsEveryText) {
    graph::TextIndex index;
    EXPECT_EQ(index.find("a"), nullptr);
    std::vector<std::string> texts = {"", "a", "A", "a ", "\u00e9", std::string(100, 'x')};
    for (int i = 0; i < 1000; ++i) texts.push_back(std::to_string(i));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto [item, fresh] = index.emplace(texts[i], static_cast<uint32_t>(i));
        EXPECT_TRUE(fresh) << texts[i];
        EXPECT_EQ(item->second, i);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto [item, fresh] = index.emplace(texts[i], 99999);  // present: keeps its number
        EXPECT_FALSE(fresh);
        EXPECT_EQ(item->second, i);
        ASSERT_NE(index.find(texts[i]), nullptr) << texts[i];
        EXPECT_EQ(*index.find(texts[i]), i);
        EXPECT_EQ(index.items()[i].first, texts[i]);  // in order of insertion
    }
    EXPECT_EQ(index.size(), texts.size());
    EXPECT_EQ(index.find("1000"), nullptr);
    EXPECT_EQ(index.find("b"), nullptr);
}

std::string sorted_text(std::vector<std::string> names) {
    std::vector<PyValue> items;
    for (const std::string& n : names) items.push_back(ze::py_str_from(n));
    return outcome(graph::sorted_vertices(ze::py_list_from_vec(std::move(items))));
}

TEST(VertexOrder, WholeNumbersByValueThenTextsByCodePoint) {
    EXPECT_EQ(sorted_text({"2", "10", "-3", "a", "B"}), "['-3', '2', '10', 'B', 'a']");
    // Spellings of one value go by their text, whatever order they come in.
    EXPECT_EQ(sorted_text({"1", "01", "001", "0", "-0"}), "['-0', '0', '001', '01', '1']");
    EXPECT_EQ(sorted_text({"-0", "001", "0", "1", "01"}), "['-0', '0', '001', '01', '1']");
    // +5 and 1.5 are no whole numbers; a proper prefix comes first.
    EXPECT_EQ(sorted_text({"+5", "1.5", "5", "AB", "A", "a10", "a9"}), "['5', '+5', '1.5', 'A', 'AB', 'a10', 'a9']");
    EXPECT_EQ(sorted_text({"100000000000000000000", "-100000000000000000000", "99999999999999999999", "7"}),
              "['-100000000000000000000', '7', '99999999999999999999', '100000000000000000000']");
    // Digits of other scripts make a text, not a number; é after z.
    EXPECT_EQ(sorted_text({"\u0663", "z", "\u00e9", "3"}), "['3', 'z', '\u00e9', '\u0663']");

    // A dict gives its keys, in insertion order before sorting.
    EXPECT_EQ(outcome(graph::sorted_vertices(graph::read_graph(edges_value("10-2, 2-1"), PyValue::boolean(false),
                                                                PyValue::boolean(false))
                                                  .value())),
              "['1', '2', '10']");
}

TEST(VertexOrder, KeysAndTheKeyFunction) {
    EXPECT_EQ(outcome(graph::vertex_key(ze::py_str_from("05"))), "(0, 5, '05')");
    EXPECT_EQ(outcome(graph::vertex_key(ze::py_str_from("-0"))), "(0, 0, '-0')");
    EXPECT_EQ(outcome(graph::vertex_key(ze::py_str_from("B"))), "(1, 0, 'B')");
    EXPECT_EQ(outcome(graph::vertex_key(ze::py_str_from("1.5"))), "(1, 0, '1.5')");
    EXPECT_EQ(outcome(graph::vertex_key(PyValue::small_int(12))), "(0, 12, '12')");
    const PyValue arg[] = {ze::py_str_from("-7")};
    EXPECT_EQ(outcome(ze::call_value(graph::vertex_key_function(), arg)), "(0, -7, '-7')");

    // With stable ties the spellings of one value share a rank.
    const std::vector<std::string_view> names = {"01", "b", "1", "-0", "0"};
    EXPECT_EQ(graph::vertex_ranks(names, graph::Ties::Stable), (std::vector<uint32_t>{1, 2, 1, 0, 0}));
    EXPECT_EQ(graph::vertex_ranks(names, graph::Ties::ByName), (std::vector<uint32_t>{2, 4, 3, 0, 1}));
}

PyValue adjacency(std::string_view edges, bool directed = false) {
    return graph::read_graph(edges_value(edges), PyValue::boolean(directed), PyValue::boolean(false)).value();
}

TEST(GraphSearches, ComponentsInTheVertexOrder) {
    EXPECT_EQ(outcome(graph::graph_components(adjacency("A-B, C-D, B-E"))), "[['A', 'B', 'E'], ['C', 'D']]");
    EXPECT_EQ(outcome(graph::graph_components(adjacency("10-2, 9-3"))), "[['2', '10'], ['3', '9']]");
    // Any dict of neighbour lists serves; a neighbour must be a key.
    const PyValue lists = ze::py_dict_from_vec(
        {{ze::py_str_from("x"), ze::py_list_from_vec({ze::py_str_from("y")})},
         {ze::py_str_from("y"), ze::py_list_from_vec({ze::py_str_from("x")})}});
    EXPECT_EQ(outcome(graph::graph_components(lists)), "[['x', 'y']]");
    const PyValue broken =
        ze::py_dict_from_vec({{ze::py_str_from("x"), ze::py_list_from_vec({ze::py_str_from("q")})}});
    EXPECT_EQ(outcome(graph::graph_components(broken)), "Key: 'q'");
}

TEST(GraphSearches, ComponentsWithoutAVertexOrAnEdge) {
    const PyValue path = adjacency("A-B, B-C");
    const PyValue none = PyValue::none();
    const auto pair = [](const char* a, const char* b) {
        return ze::py_set_from_vec({ze::py_str_from(a), ze::py_str_from(b)});
    };
    const struct {
        PyValue vertex, edge;
        const char* count;
    } rows[] = {
        {none, none, "1"},
        {ze::py_str_from("B"), none, "2"},
        {none, pair("B", "A"), "2"},
        {none, pair("A", "B"), "2"},
        {ze::py_str_from("A"), none, "1"},
        {ze::py_str_from("Z"), none, "1"},
        {none, pair("A", "C"), "1"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(outcome(graph::components_without(path, row.vertex, row.edge)), row.count)
            << ze::py_repr(row.vertex) << " " << ze::py_repr(row.edge);
    }
    EXPECT_EQ(outcome(graph::components_without(adjacency("A-B"), ze::py_str_from("A"), none)), "1");
    EXPECT_EQ(outcome(graph::graph_components(path)), "[['A', 'B', 'C']]");  // unchanged
}

TEST(GraphSearches, BreadthFirstFromASource) {
    EXPECT_EQ(outcome(graph::bfs_from(adjacency("1-10, 1-3, 1-2"), ze::py_str_from("1"))),
              "(['1', '2', '3', '10'], {'1': 0, '2': 1, '3': 1, '10': 1})");
    EXPECT_EQ(outcome(graph::bfs_from(adjacency("A-B, B-C, C-D, D-A"), ze::py_str_from("A"))),
              "(['A', 'B', 'D', 'C'], {'A': 0, 'B': 1, 'D': 1, 'C': 2})");
    EXPECT_EQ(outcome(graph::bfs_from(adjacency("1->2, 3->1", true), ze::py_str_from("1"))),
              "(['1', '2'], {'1': 0, '2': 1})");
    EXPECT_EQ(outcome(graph::bfs_from(adjacency("A-B"), ze::py_str_from("Z"))), "Key: 'Z'");
}

TEST(GraphSearches, TheForestLinksTextsAsGiven) {
    graph::TextForest f;
    const uint32_t a = f.add("a"), b = f.add("b"), c = f.add("c");
    EXPECT_EQ(f.add("b"), b);
    f.set_parent(a, b);
    f.set_parent(b, c);
    EXPECT_EQ(f.find_root(a), c);
    EXPECT_EQ(f.find_root_halving(a), c);
    EXPECT_EQ(f.find_root(a), c);  // a now hangs from c directly
    EXPECT_EQ(f.size(), 3u);
    EXPECT_EQ(f.text(c), "c");
    f.add(" a");  // not trimmed: another text
    EXPECT_EQ(f.size(), 4u);

    // Shortening the paths keeps every set's root: a chain of 2000 texts
    // linked one below the next has its last text as root from every link.
    graph::TextForest chain;
    for (int i = 0; i < 2000; ++i) chain.add("t" + std::to_string(i));
    for (uint32_t i = 0; i + 1 < 2000; ++i) chain.set_parent(i, i + 1);
    for (const uint32_t x : {0u, 1000u, 1u, 1999u, 500u, 0u}) EXPECT_EQ(chain.find_root(x), 1999u) << x;
    const uint32_t top = chain.add("top");
    chain.set_parent(1999, top);  // the two sets joined under the new text
    for (const uint32_t x : {0u, 1998u, 1000u, 1999u, top}) EXPECT_EQ(chain.find_root(x), top) << x;
}

}  // namespace
}  // namespace dm
