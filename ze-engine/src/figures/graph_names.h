// Name placement: the room of each name, on its node's fill or beside a
// small node in the first place clear of everything else; the names cut,
// all the same way, to what the room allows, or drawn as their places in
// the caption's list ("#3"); and on a forest each cut name grown back
// where its own room allows.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/graph_geometry.h"

namespace ze::network {

// The names on their nodes' fill: the node grows for a long name up to
// `bound`, past that the name shrinks.
void names_inside(GraphLayout& l, double base, double bound);

// The small nodes of names drawn beside them. Short numbers go on the
// small nodes, in the dark text made for the fill, where no edge runs
// through them; longer ones stay under them.
void small_nodes(const GraphScene& s, GraphLayout& l);

// What a layout must not exceed to be of use: once its texts clash more
// than `clashes`, or as much with more than `overlaps` overlaps, the names
// are placed no further (it can only do worse, and is never drawn).
struct FaultLimit {
    size_t clashes = std::numeric_limits<size_t>::max();
    size_t overlaps = std::numeric_limits<size_t>::max();
};

// Small nodes with their names beside them, each name in the first place
// that keeps clear of every node, number, weight, edge, earlier name and
// the canvas's edge: the level places round the node from the one that
// points away from `centre` (on a tree, away from its edges), or first the
// place along the ray. Gives the overlaps, as l.overlaps counts them.
// `node_faults`: node_overlaps of the small nodes, where it is known
// already (it does not change with the names).
// `suspects`: where all that is asked is whether the layout has any
// fault (`limit` 0 and 0), these names are first tried each alone, before
// any other is placed; the layout is given up, no name placed, at the
// first that has a fault in every place.
size_t names_beside(const GraphScene& s, GraphLayout& l, const Point& centre, bool along_ray, const FaultLimit& limit = {},
                    std::optional<size_t> node_faults = std::nullopt, const std::vector<size_t>& suspects = {});

// On a forest, whose names stand in rooms of very different sizes (a
// ring's are alike, and stay cut alike), names cut all alike to the length
// the most crowded of them allows keep more where their own room allows (a name that stands over or close to
// something else stays as it is): round by round, each cut name that
// can still grow takes one more of its first characters (keeping its last
// ones), in the first of its places clear of everything else, until none
// can; a name that comes to its whole length is drawn whole. A longer
// head still reads as that name alone, as a number keeps its digits.
// A name drawn as its place in the caption's list ("#3") first takes the
// shortest cut of 4 characters or more that no other name begins with,
// where that finds a clear place, and grows from there.
void grow_names(const GraphScene& s, GraphLayout& l, const std::vector<std::u32string>& chars, const Point& centre);

// shown_node_names of the names and their characters, decoded once.
std::optional<std::vector<std::string>> shown_names(const std::vector<std::string>& names,
                                                    const std::vector<std::u32string>& chars, size_t whole);

// One way to cut the names, as shown_names cuts them to `whole`: every
// name longer than that shows whole - 1 characters around a "…", the last
// `tail` of them after it.
struct NameCut {
    size_t whole = 0, tail = 0;
};

// The ways to cut the names, the longest first, each all the same way (as
// shown_names cuts them): none longer than the canvas is wide at 10 px,
// and none that leaves a number name fewer than 4 digits ("291…" reads as
// the number 291). Each name is measured once for all of them, and a cut's
// names are written out only when it is tried (cut_names).
std::vector<NameCut> name_cuts(const std::vector<std::string>& names, const std::vector<std::u32string>& chars);
std::vector<std::string> cut_names(const std::vector<std::string>& names, const std::vector<std::u32string>& chars,
                                   const NameCut& cut);

// Every name longer than 3 characters as its place among them ("#1",
// "#2", ...), which the caption's list of the names shortened gives in the
// same order; the shorter ones whole. `marked`: how many are places.
std::vector<std::string> place_marks(const std::vector<std::string>& names, const std::vector<std::u32string>& chars,
                                     size_t& marked);

}  // namespace ze::network
