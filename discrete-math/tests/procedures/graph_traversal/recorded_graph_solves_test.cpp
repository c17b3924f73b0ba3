// Whole solves of the graph capabilities compared with what the code
// answered and charged before the edge-list text, the graph reader and the
// searches moved to bytes and machine integers. Each line of
// fixtures/recorded_graph_solves.jsonl holds one case of the table below, in
// order: its work-step total, its whole outcome (answers, messages, output
// order, explanation fields; a long outcome as the FNV-1a hash of its text)
// and, for work limits just below the total, at half of it and at 3 steps,
// the refused outcome and the diagnostics (which name whether the run or the
// check ran out). The cases cover each graph capability's worked example,
// its largest inputs, the edge-text forms and every refusal of the reader.
//
// With RECORD_GRAPH_SOLVES=<file> set, the test writes the lines it gets to
// that file instead of comparing (to record the fixture).
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "json/json.h"
#include "solver/outcome.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::json::Value;

// The outcome's JSON text, or its hash when longer than 4000 bytes.
std::string kept(const std::string& text) { return text.size() > 4000 ? "\"" + fnv1a_digest(text) + "\"" : text; }

// ---- Graphs as the text a user types ----------------------------------------

std::string joined(const std::vector<std::pair<std::string, std::string>>& pairs, const char* arrow = "-") {
    std::string s;
    for (const auto& [a, b] : pairs) s += fmt::format("{}{}{}{}", s.empty() ? "" : ", ", a, arrow, b);
    return s;
}

std::vector<std::pair<std::string, std::string>> complete(int n) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b) out.emplace_back(std::to_string(a), std::to_string(b));
    return out;
}

std::vector<std::pair<std::string, std::string>> path(int n) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int a = 1; a < n; ++a) out.emplace_back(std::to_string(a), std::to_string(a + 1));
    return out;
}

// Each vertex v > 1 hangs below (v - 2) / 2 + 1: a heap-shaped tree.
std::vector<std::pair<std::string, std::string>> tree(int n) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int v = 2; v <= n; ++v) out.emplace_back(std::to_string((v - 2) / 2 + 1), std::to_string(v));
    return out;
}

// a -> b for every b within 4 after a.
std::vector<std::pair<std::string, std::string>> dag(int n) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= std::min(n, a + 4); ++b) out.emplace_back(std::to_string(a), std::to_string(b));
    return out;
}

// Each pair kept with probability percent/100 from the seeded stream; both
// directions are drawn separately when directed.
std::vector<std::pair<std::string, std::string>> random_pairs(int n, int percent, uint64_t seed, bool directed) {
    SplitMix64 rng{seed};
    std::vector<std::pair<std::string, std::string>> out;
    for (int a = 1; a <= n; ++a)
        for (int b = directed ? 1 : a + 1; b <= n; ++b) {
            if (a == b || rng.next() % 100 >= static_cast<uint64_t>(percent)) continue;
            out.emplace_back(std::to_string(a), std::to_string(b));
        }
    return out;
}

std::string quoted(const std::string& s) { return ze::json::write(Value::string(s)); }

std::string edges(const std::string& text) { return fmt::format(R"({{"edges": {}}})", quoted(text)); }
std::string searched(const std::string& text, const char* source, bool directed = false) {
    return fmt::format(R"({{"edges": {}, "source": {}{}}})", quoted(text), quoted(source),
                       directed ? R"(, "directed": true)" : "");
}

struct Case {
    std::string key;
    std::string inputs;
};

// Every capability that reads an edge list, on one input each.
std::vector<Case> each_capability(const std::string& text, const char* source) {
    std::vector<Case> out;
    for (const char* key : {"articulation_points", "bipartite", "bridges", "chromatic_number", "clique_number",
                            "connected_components", "cycle_rank", "directed_cycle", "eulerian", "girth",
                            "graph_degrees", "graph_diameter", "graph_triangles", "hamiltonian_cycle",
                            "independence_number", "is_tree", "prufer_encode", "spanning_tree_count",
                            "strongly_connected", "topological_sort"})
        out.push_back({key, edges(text)});
    out.push_back({"bfs_order", searched(text, source)});
    out.push_back({"dfs_order", searched(text, source)});
    out.push_back({"bfs_order", searched(text, source, true)});
    out.push_back({"dfs_order", searched(text, source, true)});
    out.push_back({"walks_count", fmt::format(R"({{"edges": {}, "source": {}, "target": {}, "length": 3}})",
                                              quoted(text), quoted(source), quoted(source))});
    return out;
}

std::vector<Case> cases() {
    std::vector<Case> out;
    const auto add = [&](std::vector<Case> more) { out.insert(out.end(), more.begin(), more.end()); };
    // Worked-example graphs and the forms of the edge text.
    add(each_capability("A-B, B-C, C-A, C-D, D-E", "A"));
    add(each_capability("1-2, 1-3, 3-4, 3-5", "1"));
    add(each_capability("A->B; B->C ;C->A,, C->D ;", "C"));
    add(each_capability(" 10 9 , 9  11,11\t8 ", "9"));
    add(each_capability("x \u2013 y, y\u2013z, z \u00a0- x", "x"));
    add(each_capability("\u00e9t\u00e9-\u00fcber, \u00fcber-stra\u00dfe, stra\u00dfe-\u00e9t\u00e9, \u00e9t\u00e9-\u03c9", "\u00e9t\u00e9"));
    add(each_capability("1-01, 01-001, 001-1, -0 2, 2 0, 0 -0", "1"));
    add(each_capability("a-b, b-c, c-d, d-a, a-c, e-f", "a"));
    add(each_capability("1-2, 2-3, 3-4, 4-5, 5-6, 6-1, 1-4", "3"));
    add(each_capability(joined(tree(30)), "1"));
    add(each_capability(joined(random_pairs(12, 50, 3, false)), "1"));
    add(each_capability(joined(random_pairs(12, 30, 4, true), "->"), "2"));
    // Refusals, in the reader's order, and texts the edge reader cannot read.
    for (const char* text :
         {"A-B 2.5, B-C 1", "A B 4, B C -1", "A-B 1e3, B-C \u22122", "A-B 4, C-C", "A-A, B-B", "A-B, B-A, C-C",
          "A-B, A-B", "A->B, B->A", "A-B, B-C, A-B 2", "A-B-C", "A->>B", "A- >B", "-3-4", "A-B x", "A", "-", "A-",
          "->B", "A B C D", "A-B, , C", "A\u2212B", "1-2 3 4", "A-B +3., B-C .5", "A\u3000B, B\u2003-C",
          ",;, ;", ""})
        add(each_capability(text, "A"));
    // Edge lists given as JSON arrays.
    for (const char* list : {R"([["A", "B"], ["B", "C"], ["C", "A"]])", R"([[1, 2], [2, 3], [3, 1], [3, 4]])",
                             R"([[" A ", "B "], ["B", " C"]])", R"([["A", "B", 2], ["B", "C", 3]])",
                             R"([["A", "B"], ["B", "B"]])", R"([["A", "B"], ["B", "A"]])", R"([["A"], ["B", "C"]])",
                             R"([["A", "B", 1, 2]])", R"([])", R"([[true, 1], [1.5, "x"]])"}) {
        out.push_back({"cycle_rank", fmt::format(R"({{"edges": {}}})", list)});
        out.push_back({"bfs_order", fmt::format(R"({{"edges": {}, "source": "A"}})", list)});
        out.push_back({"eulerian", fmt::format(R"({{"edges": {}}})", list)});
        out.push_back({"is_tree", fmt::format(R"({{"edges": {}}})", list)});
    }
    // Sources that are no vertex, and names around the 400-vertex limit.
    out.push_back({"bfs_order", searched("A-B, B-C", "Z")});
    out.push_back({"dfs_order", searched("A-B, B-C", " B ")});
    add(each_capability(joined(path(401)), "1"));
    // The largest inputs.
    const std::string k400 = joined(complete(400));
    for (const char* key : {"cycle_rank", "graph_degrees", "connected_components"}) out.push_back({key, edges(k400)});
    out.push_back({"bfs_order", searched(k400, "1")});
    out.push_back({"dfs_order", searched(k400, "1")});
    out.push_back({"eulerian", edges(joined(complete(399)))});
    const std::string path400 = joined(path(400)), tree400 = joined(tree(400));
    for (const char* key : {"articulation_points", "bridges", "is_tree", "cycle_rank", "eulerian"}) {
        out.push_back({key, edges(path400)});
        out.push_back({key, edges(tree400)});
    }
    out.push_back({"bfs_order", searched(tree400, "1")});
    out.push_back({"dfs_order", searched(path400, "200")});
    const std::string dag400 = joined(dag(400), "->");
    for (const char* key : {"directed_cycle", "topological_sort", "strongly_connected"})
        out.push_back({key, edges(dag400)});
    out.push_back({"directed_cycle", edges(dag400 + ", 400->1")});
    out.push_back({"strongly_connected", edges(joined(random_pairs(400, 5, 8, true), "->"))});
    out.push_back({"directed_cycle", edges(joined(random_pairs(400, 5, 8, true), "->"))});
    out.push_back({"hamiltonian_cycle", edges(joined(path(12)))});
    out.push_back({"hamiltonian_cycle", edges(joined(path(12)) + ", 12-1")});
    out.push_back({"clique_number", edges(joined(random_pairs(60, 50, 6, false)))});
    return out;
}

std::string record_line(const Case& c) {
    const uint64_t before = ze::work_budget().steps;
    const ze::Outcome o = solve_json(c.key, c.inputs);
    const uint64_t steps = ze::work_budget().steps - before;
    std::string limited;
    for (const uint64_t limit : {steps - 1, steps / 2, uint64_t{3}}) {
        if (steps <= 3 || limit >= steps) continue;
        const LimitedSolve s = solve_json_with_work_limit(c.key, c.inputs, limit);
        limited += fmt::format("{}{{\"limit\":{},\"outcome\":{},\"stderr\":{}}}", limited.empty() ? "" : ",", limit,
                               kept(ze::outcome_json_text(s.outcome)), quoted(s.stderr_text));
    }
    return fmt::format("{{\"key\":{},\"inputs\":{},\"steps\":{},\"outcome\":{},\"limited\":[{}]}}", quoted(c.key),
                       quoted(c.inputs.size() > 200 ? fnv1a_digest(c.inputs) : c.inputs), steps,
                       kept(ze::outcome_json_text(o)), limited);
}

TEST(RecordedGraphSolves, AnswersAndStepTotalsAreUnchanged) {
    const std::vector<Case> all = cases();
    if (const char* to = std::getenv("RECORD_GRAPH_SOLVES")) {
        std::ofstream out(to);
        for (const Case& c : all) out << record_line(c) << "\n";
        GTEST_SKIP() << "recorded " << all.size() << " cases to " << to;
    }
    std::ifstream in(fixture_path("recorded_graph_solves.jsonl"));
    ASSERT_TRUE(in) << "recorded_graph_solves.jsonl";
    std::string line;
    std::size_t at = 0;
    while (std::getline(in, line)) {
        ASSERT_LT(at, all.size()) << "more recorded lines than cases";
        const Case& c = all[at++];
        const std::string got = record_line(c);
        if (got == line) continue;
        // Name the first field that differs.
        const ze::json::Result want = ze::json::parse(line), have = ze::json::parse(got);
        ASSERT_TRUE(want.ok() && have.ok()) << line.substr(0, 80);
        const std::string label = c.key + " " + c.inputs.substr(0, 80);
        for (const char* field : {"inputs", "steps", "outcome", "limited"})
            EXPECT_EQ(ze::json::write(*have.value.find(field)), ze::json::write(*want.value.find(field)))
                << label << ": " << field;
    }
    EXPECT_EQ(at, all.size());
}

}  // namespace
}  // namespace dm
