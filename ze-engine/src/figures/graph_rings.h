// The ring arrangements of a network: its nodes round one circle or
// ellipse (a hub perhaps at the centre), a path or cycle in the order of a
// walk along it, or each component on a circle of its own.
#pragma once

#include <optional>
#include <vector>

#include "figures/graph_arrangement.h"

namespace ze::network {

// The node with the most neighbours, when it has 3 or more and is joined
// to half the other nodes at least, in a graph of 4 nodes or more: a hub
// whose spokes, drawn from a place on the circle, run along the circle
// through the nodes next to it.
std::optional<size_t> hub_of(const GraphScene& s);

// The components of a graph whose nodes have two neighbours at most (paths
// and cycles, no loop), each in the order of a walk along it from an end
// (a cycle's first node); none for any other graph.
std::vector<std::vector<size_t>> walks_of(const GraphScene& s);

// The rings for names on their nodes' fill: the usual circle, then larger
// ones, each also with the hub at its centre.
std::vector<Arrangement> fill_rings(size_t count, std::optional<size_t> hub);

// The rings for names beside their nodes, each also with the hub at
// `centre`: for level names, ellipses as wide as the figure allows; for
// names along the rays, true circles, whose rays part evenly.
std::vector<Arrangement> level_name_rings(size_t count, std::optional<size_t> hub, const Point& centre);
std::vector<Arrangement> ray_name_rings(size_t count, std::optional<size_t> hub, const Point& centre);

// Flat ellipses for names along the rays: as wide as the longest name
// (`longest` units) leaves room for at the sides, and from 120 down to 50
// high, so that there is room along the rays all round.
std::vector<Arrangement> flat_rings(size_t count, std::optional<size_t> hub, const Point& centre, double longest);
// The same one height at a time, for a search that builds only the rings
// it visits: the heights flat_rings takes, tallest first, and the ring of
// one of them (with the hub at its centre after it, where there is one).
std::vector<double> flat_ring_heights(double longest);
std::vector<Arrangement> flat_ring(size_t count, std::optional<size_t> hub, const Point& centre, double longest,
                                   double height);

// Paths and cycles: one on a ring in the order of a walk along it, or each
// on a circle of its own. `note`: an answer line along the top takes room.
std::vector<Arrangement> walk_rings(const std::vector<std::vector<size_t>>& walks, size_t count, bool note);

}  // namespace ze::network
