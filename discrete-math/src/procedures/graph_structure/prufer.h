// Prüfer codes of labelled trees, shared by prufer_encode and
// prufer_decode (each one's check runs the other's direction).
//
// A labelled tree has vertices named by decimal numerals whose values are
// 1..n or 0..n-1 (the base); a vertex's label is that value, so 7 and 007
// are both 7. The code takes the smallest leaf off n - 2 times and writes
// down its neighbour:
//
//     1-4, 2-4, 3-4, 4-5, 5-6     [4, 4, 4, 5]
//     5, 4, 3 (n = 5)             [[1, 5], [2, 4], [3, 4], [3, 5]]
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "procedures/graph_traversal/graph.h"
#include "runtime/py.h"

namespace dm::prufer {

struct LabelledTree {
    std::vector<int64_t> label;  // per vertex of the graph
    int64_t base = 1;
};

// The labels of a graph that is a tree on 1..n or 0..n-1, or the Value
// error "the vertices must be numbered 1..n (or 0..n-1)" (a name that is
// not made of the digits 0-9 only, or labels that are not one of the two
// ranges; tested in this order) or "the graph is not a tree".
ze::PyResultOf<LabelledTree> read_labelled_tree(const graph::Graph& g);

// The label of a trimmed name made of digits only; a value beyond any
// vertex count the procedures allow becomes INT64_MAX, which is never a
// label of a tree they accept.
int64_t label_of(std::string_view digits);

// The Prüfer sequence of the tree, in its own numbering. Charges its work
// steps (one per heap comparison and per degree change).
ze::PyResultOf<std::vector<int64_t>> encode(const graph::Graph& g, const LabelledTree& t);

// The n - 1 edges [smaller, larger] of the tree on base..base + n - 1 whose
// code is seq (of n - 2 entries), sorted. An entry that is not one of the
// labels fails with the Key error of the degree table.
ze::PyResultOf<std::vector<std::pair<int64_t, int64_t>>> decode(const std::vector<int64_t>& seq, int64_t n, int64_t base);

// The graph of an edge list of name pairs as the edge reader reads an
// undirected unweighted list, refusing a self-loop or an edge given twice
// with the reader's messages, but with no vertex limit.
ze::PyResultOf<graph::Graph> graph_of_pairs(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace dm::prufer
