// Shared pieces of the graph-structure capabilities: the vertices in the
// vertex order, adjacency as bit rows over those positions, and the two
// clique searches that clique_number and independence_number share.
//
// Positions: position i is the i-th vertex in the vertex order (names that
// are whole numbers first, by value, two spellings of one value by their
// text, then the other names by code point). The order is total, so every
// tie rule below ("the smallest key sequence", "the first colouring") is a
// rule on positions.
//
//     edges 10-11, 9-12       positions 0:9  1:10  2:11  3:12
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "procedures/graph_traversal/graph.h"
#include "runtime/py.h"

namespace dm::graph_structure {

// A graph read undirected and unweighted with its vertices in the vertex
// order: order[i] is the vertex at position i, position[v] the position of
// the vertex v.
struct Ordered {
    graph::Graph g;
    std::vector<uint32_t> order;
    std::vector<uint32_t> position;

    std::size_t size() const { return order.size(); }
};

Ordered ordered(graph::Graph g);

// Up to 64 vertices as the bits of one word, bit i for position i.
using Bits = uint64_t;

inline Bits bit(std::size_t i) { return Bits{1} << i; }
// The positions after i.
inline Bits above(std::size_t i) { return i >= 63 ? 0 : ~((Bits{2} << i) - 1); }
inline int count(Bits b) { return std::popcount(b); }
inline uint32_t lowest(Bits b) { return static_cast<uint32_t>(std::countr_zero(b)); }

// Adjacency rows by position, for graphs of at most 64 vertices: bit j of
// rows[i] is set when positions i and j are joined.
std::vector<Bits> adjacency_rows(const Ordered& o);

// ---- Maximum cliques ----------------------------------------------------------

// A maximum clique of the graph whose rows are given (a symmetric relation
// without loops on at most 64 positions), as ascending positions; among all
// maximum cliques the one whose positions form the smallest sequence.
// Empty only for an empty graph. One work step per branch and per colour
// class of its bound; the work limit ends the search with its error.
//
// The search takes the cliques as ascending position sequences, smaller
// ones first, and keeps a new best only when it is strictly larger, so the
// first clique of the final size it meets is the smallest. A branch is cut
// when its clique plus a colouring bound of its candidates cannot exceed
// the best size: such a branch holds no larger clique, and every clique of
// the best size in it comes after the one already kept.
ze::PyResultOf<std::vector<uint32_t>> max_clique(const std::vector<Bits>& rows);

// The size of the largest set of positions that are pairwise compatible
// under `compatible` (symmetric rows over at most 64 positions, in the
// caller's order), by a search of its own: positions are taken in
// increasing order, a branch is cut when what is chosen plus the
// candidates left cannot beat the best size, and then when what is chosen
// plus a colouring bound of the candidates cannot. Zero for no positions.
ze::PyResultOf<std::size_t> clique_check(const std::vector<Bits>& compatible);

// The rows of `rows` taken in the order `order` (a permutation of the
// positions): row i of the result is about the vertex at order[i].
std::vector<Bits> reorder_rows(const std::vector<Bits>& rows, const std::vector<uint32_t>& order);

// ---- Reading outputs in the checks --------------------------------------------

// The vertices that a list of names in an output names, in list order. An
// item that is not the str of a vertex fails with the Key error its lookup
// in the graph would raise; a value that is not iterable with the runtime's
// own error. Inside a check either makes the residual 1.
ze::PyResultOf<std::vector<uint32_t>> named_vertices(const graph::Graph& g, const ze::PyValue& list);

// The identity tests `v is True` and `v is False`.
bool is_true(const ze::PyValue& v);
bool is_false(const ze::PyValue& v);

}  // namespace dm::graph_structure
