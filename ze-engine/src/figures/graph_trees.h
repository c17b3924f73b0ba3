// The tree arrangements of a forest: its trees hanging in layers from the
// top, lying on their side (levels left to right), with the subtrees
// packed close, with deeper levels under wide fans, or one tree in layers
// round its centre; and the reading of a graph as a forest.
#pragma once

#include <optional>
#include <vector>

#include "figures/graph_arrangement.h"

namespace ze::network {

// The neighbours of each node, each listed once, when the graph is a
// forest: no loop and no cycle (an edge given twice is one edge).
std::optional<std::vector<std::vector<size_t>>> forest_neighbours(const GraphScene& s);

// The distances from `from` to the nodes of its tree (SIZE_MAX elsewhere).
std::vector<size_t> tree_distances(const std::vector<std::vector<size_t>>& next, size_t from);

// The way each node's name leans out: along the middle of the widest
// opening between its own edges (a leaf's, straight on from its one
// edge), down for a node without any.
std::vector<Point> leaning_away(const std::vector<std::vector<size_t>>& next, const std::vector<Point>& at);

// A forest in layers: each tree hangs from its centre (the node nearest
// to all others; of those, the one of the most neighbours), its leaves
// side by side in the order of a walk from the top, each parent above the
// middle of its children, the trees side by side in the order of their
// first nodes. The layers part evenly from `top` to `bottom`, the leaves
// from `left` to `right`; a name leans away from its node's edges (a
// leaf's, down).
// With `radial`, one tree is drawn round its centre instead: the layers
// on circles from (260, 183) out to `bottom` - `top` units, the leaves at
// even angles in the same order; names lean out along the rays.
Arrangement layered_forest(const std::vector<std::vector<size_t>>& next, double top, double bottom, double left,
                           double right, bool radial = false, bool packed = false, bool fans = false);

// The forest in layers, in the order they are tried: hanging from the top
// with room under the lowest layer for names, as wide as the canvas or
// narrower; packed; with deeper levels under wide fans, hanging and on
// their side; on their side; one tree round its centre. `note`: an answer
// line along the top takes room.
std::vector<Arrangement> layered_trees(const std::vector<std::vector<size_t>>& forest, bool note);

}  // namespace ze::network
