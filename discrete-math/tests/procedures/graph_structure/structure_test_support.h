// Test support for the graph-structure capabilities:
//     complete_graph(60)                 K60 on the names 0..59
//     cycle_graph(400)                   0-1, 1-2, ..., 399-0
//     structure_hook("girth", edges)     the dispatcher's result for {"edges": ...}
//     draw_structure_graph(rng, 10)      one random graph of
//                                        fixtures/make_structure_fixtures.py
//     residual_of(key, inputs, outputs)  the check's residual on given outputs
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../graph_traversal/graph_test_support.h"

namespace dm {

using StructureEdges = ze::CoercedInput::Edges;

inline StructureEdges complete_graph(int n, int from = 0) {
    StructureEdges e;
    for (int a = from; a < from + n; ++a)
        for (int b = a + 1; b < from + n; ++b) e.push_back({std::to_string(a), std::to_string(b), std::nullopt});
    return e;
}

inline StructureEdges cycle_graph(int n, bool closed = true) {
    StructureEdges e;
    for (int k = 0; k + 1 < n; ++k) e.push_back({std::to_string(k), std::to_string(k + 1), std::nullopt});
    if (closed) e.push_back({std::to_string(n - 1), "0", std::nullopt});
    return e;
}

inline ze::ProcedureResult structure_hook(std::string_view key, StructureEdges edges) {
    return graph_hook(key, ze::CoercedInput::from_edges(std::move(edges)));
}

// The residual that `key`'s check gives the outputs, NaN for a check error.
inline double residual_of(std::string_view key, const ze::PyValue& inputs, const ze::PyValue& outputs) {
    const ze::PyResult r = check_residual(find_procedure_spec(key)->check, inputs, outputs);
    EXPECT_TRUE(r.ok()) << key;
    return r.ok() ? r.value().as_float() : -1.0;
}

// {"edges": [...]} as the finish frame rebuilds it.
inline ze::PyValue edges_inputs(std::string_view text) { return outputs_dict({{"edges", edges_value(text)}}); }

// ---- The random draws of fixtures/make_structure_fixtures.py ----------------

inline std::string structure_int_name(SplitMix64& rng) {
    const int64_t v = static_cast<int64_t>(rng.next() % 200) - 50;
    if (rng.next() % 6 == 0) return v < 0 ? "-0" + std::to_string(-v) : "0" + std::to_string(v);
    return std::to_string(v);
}

inline std::string structure_text_name(SplitMix64& rng) {
    static const std::string kTextChars = "AaBbZz019+.";
    const uint64_t length = 1 + rng.next() % 3;
    std::string s;
    for (uint64_t k = 0; k < length; ++k) s += kTextChars[rng.next() % kTextChars.size()];
    return s;
}

// The script's draw_structure_graph(): 2 to max_n names, each pair joined
// with a drawn probability and written either way round, then shuffled.
inline StructureEdges draw_structure_graph(SplitMix64& rng, uint64_t max_n) {
    static const char* const kPool[] = {"0", "-0", "00", "1", "01", "001", "-1", "-01", "10", "010", "a", "A"};
    const uint64_t n = 2 + rng.next() % (max_n - 1);
    const uint64_t style = rng.next() % 4;
    std::vector<std::string> names;
    while (names.size() < n) {
        std::string name;
        if (style == 0) name = structure_int_name(rng);
        else if (style == 1) name = structure_text_name(rng);
        else if (style == 2) name = rng.next() % 2 == 0 ? structure_int_name(rng) : structure_text_name(rng);
        else name = rng.next() % 2 == 0 ? std::string(kPool[rng.next() % std::size(kPool)]) : structure_int_name(rng);
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    const uint64_t density = 1 + rng.next() % 100;
    StructureEdges edges;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (rng.next() % 100 >= density) continue;
            if (rng.next() % 2 == 0) edges.push_back({names[i], names[j], std::nullopt});
            else edges.push_back({names[j], names[i], std::nullopt});
        }
    }
    for (std::size_t k = edges.size(); k-- > 1;) std::swap(edges[k], edges[rng.next() % (k + 1)]);
    if (edges.empty()) edges.push_back({names[0], names[1], std::nullopt});
    return edges;
}

// The expected lines of <stem>_random.txt after its "seed count" header.
inline std::vector<std::string> structure_answers(std::string_view stem, uint64_t& seed) {
    std::ifstream in(fixture_path(std::string(stem) + "_random.txt"));
    EXPECT_TRUE(in) << "missing fixture " << stem;
    uint64_t count = 0;
    in >> seed >> count;
    std::string line;
    std::getline(in, line);
    std::vector<std::string> answers;
    while (answers.size() < count && std::getline(in, line)) answers.push_back(line);
    EXPECT_EQ(answers.size(), count) << stem << " ends early";
    return answers;
}

}  // namespace dm
