// Where the nodes of a network go before their names are placed: one
// candidate arrangement of those the chooser (graph_layout.cpp) ranks.
#pragma once

#include <optional>
#include <vector>

#include "figures/graph_geometry.h"

namespace ze::network {

// Where the nodes go before their names are placed: on a ring, a hub
// perhaps at its centre, or as trees.
struct Arrangement {
    std::vector<Point> at;
    std::optional<size_t> centre_node;
    std::vector<size_t> roots;  // trees: the top node of each
    std::vector<Point> away;    // trees: the way each name leans out
    bool round = false;         // a tree round its centre, not hanging
    bool sideways = false;      // hanging trees turned on their side, levels left to right
    bool parts = false;         // each component on a circle of its own
    size_t rows = 1;            // trees: side by side in this many rows
};

// The layout takes the arrangement's places and what its caption says.
inline void apply(GraphLayout& l, const Arrangement& a) {
    l.at = a.at;
    l.centre_node = a.centre_node;
    l.roots = a.roots;
    l.away = a.away;
    l.round = a.round;
    l.sideways = a.sideways;
    l.parts = a.parts;
    l.rows = a.rows;
}

}  // namespace ze::network
