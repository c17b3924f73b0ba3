// Test support for the graph capabilities:
//     edge_list("A-B, B-C")              the coerced edges input A-B, B-C
//     edge_list("1->2, 2->3")            ... written with arrows
//     graph_hook("eulerian", "A-B, B-C") the dispatcher's result for {"edges": ...}
//     graph_hook("bfs_order", "A-B", "A", true)   ... with a source and directed
//     edges_value("A-B, B-C")            the runtime list [("A", "B"), ("B", "C")]
//     GraphFixture f("eulerian")         the stored random cases: f.edges(i), f.line(i)
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/dispatch.h"
#include "runtime/pyjson.h"
#include "test_support.h"

namespace dm {

// "A-B, C-D" or "1->2, 2->3" as edges; a piece "A-B 2.5" has a weight.
inline ze::CoercedInput edge_list(std::string_view text) {
    ze::CoercedInput::Edges edges;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(", ", at);
        if (end == std::string_view::npos) end = text.size();
        std::string piece(text.substr(at, end - at));
        at = end + (end < text.size() ? 2 : 0);
        ze::Edge e;
        const std::size_t blank = piece.find(' ');
        if (blank != std::string::npos) {
            e.weight = std::stod(piece.substr(blank + 1));
            piece.resize(blank);
        }
        std::size_t dash = piece.find("->");
        std::size_t skip = 2;
        if (dash == std::string::npos) {
            dash = piece.find('-', 1);  // a leading "-" belongs to a name
            skip = 1;
        }
        e.first = piece.substr(0, dash);
        e.second = piece.substr(dash + skip);
        edges.push_back(std::move(e));
    }
    return ze::CoercedInput::from_edges(std::move(edges));
}

inline ze::PyValue edges_value(std::string_view text) { return ze::input_to_py(edge_list(text)); }

inline ze::ProcedureResult graph_hook(std::string_view key, const ze::CoercedInput& edges,
                                      std::optional<std::string> source = std::nullopt,
                                      std::optional<bool> directed = std::nullopt) {
    ze::CoercedInputs in;
    in.insert_or_assign("edges", edges);
    if (source) in.insert_or_assign("source", ze::CoercedInput::from_text(*source));
    if (directed) in.insert_or_assign("directed", ze::CoercedInput::from_bool(*directed));
    return run_procedure(key, in);
}
inline ze::ProcedureResult graph_hook(std::string_view key, std::string_view edges,
                                      std::optional<std::string> source = std::nullopt,
                                      std::optional<bool> directed = std::nullopt) {
    return graph_hook(key, edge_list(edges), std::move(source), directed);
}

// The rows of a result that passed its check; "residual <r>" in front when
// it did not.
inline std::string checked_rows(const ze::ProcedureResult& r) {
    const std::string rows = rows_text(r);
    if (r.kind != ze::ProcedureResult::Kind::Rows || r.rows.residual == 0.0) return rows;
    return "residual " + std::to_string(r.rows.residual) + " " + rows;
}

// ---- The random cases of fixtures/make_graph_fixtures.py --------------------

// The script's draw_graph(): the edge list of one case.
inline ze::CoercedInput::Edges draw_graph(SplitMix64& rng, bool directed) {
    static const char* const kPool[] = {"0", "-0", "00", "1", "01", "001", "-1", "-01", "10", "010", "a", "A"};
    static const std::string kTextChars = "AaBbZz019+.";
    const auto int_name = [&] {
        const int64_t v = static_cast<int64_t>(rng.next() % 200) - 50;
        if (rng.next() % 6 == 0) return v < 0 ? "-0" + std::to_string(-v) : "0" + std::to_string(v);
        return std::to_string(v);
    };
    const auto text_name = [&] {
        const uint64_t length = 1 + rng.next() % 3;
        std::string s;
        for (uint64_t k = 0; k < length; ++k) s += kTextChars[rng.next() % kTextChars.size()];
        return s;
    };
    const uint64_t n = 2 + rng.next() % 39;
    const uint64_t style = rng.next() % 4;
    std::vector<std::string> names;
    while (names.size() < n) {
        std::string name;
        if (style == 0) name = int_name();
        else if (style == 1) name = text_name();
        else if (style == 2) name = rng.next() % 2 == 0 ? int_name() : text_name();
        else name = rng.next() % 2 == 0 ? std::string(kPool[rng.next() % std::size(kPool)]) : int_name();
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    const uint64_t density = 1 + rng.next() % 100;
    ze::CoercedInput::Edges edges;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (rng.next() % 100 >= density) continue;
            const uint64_t way = rng.next() % (directed ? 3 : 2);
            if (way == 0 || way == 2) edges.push_back({names[i], names[j], std::nullopt});
            if (way == 1 || way == 2) edges.push_back({names[j], names[i], std::nullopt});
        }
    }
    for (std::size_t k = edges.size(); k-- > 1;) std::swap(edges[k], edges[rng.next() % (k + 1)]);
    if (edges.empty()) edges.push_back({names[0], names[1], std::nullopt});
    return edges;
}

struct GraphCase {
    ze::CoercedInput::Edges edges;
    bool directed = false;
    std::vector<std::string> answer;  // the expected line, split at blanks
};

// The cases of <stem>_random.txt, their graphs drawn again here. With
// `searches` each case first draws whether it is directed; with `directed`
// every case is, and draws nothing for it.
inline std::vector<GraphCase> read_graph_fixture(std::string_view stem, bool searches, bool directed = false) {
    std::ifstream in(fixture_path(std::string(stem) + "_random.txt"));
    EXPECT_TRUE(in) << "missing fixture " << stem;
    uint64_t seed = 0, count = 0;
    in >> seed >> count;
    std::string line;
    std::getline(in, line);
    SplitMix64 rng{seed};
    std::vector<GraphCase> cases;
    for (uint64_t i = 0; i < count && std::getline(in, line); ++i) {
        GraphCase c;
        c.directed = directed || (searches && rng.next() % 2 == 1);
        c.edges = draw_graph(rng, c.directed);
        std::istringstream words(line);
        for (std::string w; words >> w;) c.answer.push_back(w);
        cases.push_back(std::move(c));
    }
    EXPECT_EQ(cases.size(), count) << stem << " ends early";
    return cases;
}

// "A-B, C-D": the edges of a case as the failure messages show them.
inline std::string edges_text(const ze::CoercedInput::Edges& edges, bool directed) {
    std::string s;
    for (const ze::Edge& e : edges) s += (s.empty() ? "" : ", ") + e.first + (directed ? "->" : "-") + e.second;
    return s;
}

// {"edges": ...} for the solver: the text "A-B, B-C" as a string, or a JSON
// list of pairs as it stands (names such as -1 that the text form cannot
// carry).
inline std::string edges_json(std::string_view edges) {
    if (!edges.empty() && edges.front() == '[') return R"({"edges": )" + std::string(edges) + "}";
    return R"({"edges": ")" + std::string(edges) + "\"}";
}

// A JSON string of a name.
inline std::string json_name(std::string_view name) { return ze::json::write(ze::json::Value::string(std::string(name))); }

}  // namespace dm
