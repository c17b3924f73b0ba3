// The lowlink search shared by the cut-structure capabilities (bridges and
// articulation points): one depth-first pass that numbers the vertices in
// order of discovery and keeps, for each, the smallest discovery number its
// subtree reaches through one non-tree edge.
//
//     A-B, B-C, C-A, C-D, D-E     points C, D    bridges C-D, D-E
//     1-2, 1-3, 1-4 (a star)      points 1       bridges 1-2, 1-3, 1-4
//
// The trees are rooted at each component's smallest vertex in the vertex
// order and neighbours are tried in that order. The recursive step is a
// function value that calls itself through an FnCell, one nested call per
// vertex on the tree path (at most 400).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "procedures/graph_traversal/graph.h"
#include "runtime/py.h"

namespace dm::graph {

struct CutStructure {
    std::vector<uint32_t> points;                          // in the vertex order
    std::vector<std::pair<uint32_t, uint32_t>> bridges;    // ends in the vertex order, list by (first, second)
};

// Each vertex's neighbours in the order of `rank`, sorted once for a call.
std::vector<std::vector<uint32_t>> ranked_neighbours(const Graph& g, const std::vector<uint32_t>& rank);

// The articulation points and bridges of an undirected graph. Each discovery
// number, each child count, each min and each of the two cut tests is one
// step of the work budget.
ze::PyResultOf<CutStructure> lowlink_search(const Graph& g, const std::vector<uint32_t>& rank);

// Whether `to` is still reachable from `from` once the edge between them is
// deleted (a search that stops as soon as it reaches `to`).
bool reachable_without_edge(const Graph& g, uint32_t from, uint32_t to);

// Whether the neighbours of v still share one component once v is deleted.
bool neighbours_joined_without(const Graph& g, uint32_t v);

// The same search for many vertices of one graph, its marks kept between
// searches.
class JoinSearch {
public:
    explicit JoinSearch(const Graph& g);
    bool neighbours_joined_without(uint32_t v);

private:
    const Graph& g_;
    std::vector<uint32_t> seen_, wanted_;  // the stamp of the search that marked them
    std::vector<uint32_t> stack_;
    uint32_t stamp_ = 0;
};

}  // namespace dm::graph
