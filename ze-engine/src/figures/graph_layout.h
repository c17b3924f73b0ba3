// Where the nodes of a graph figure and their texts go, so that no node
// covers another node, its name or its number, every edge keeps a visible
// stretch between its ends (an arrow's, between its tail and its head),
// and every text stays on the canvas.
//
// The layouts are tried from the most usual to the most compact, and the
// first that keeps everything apart is taken:
//   1. each name on its node's fill (the node grows to 22, or 14 above 16
//      nodes, the name shrinks to 12 px), on the usual circle of nodes,
//      then on larger ones;
//   2. small nodes with the name beside each, level, at 13 px down to 10 px,
//      on the circle (of those that leave the names room) where the names
//      point outwards most;
//   3. the same with the names turned along the rays square to the ring
//      (a crowded ring has more room along its rays than across);
//   4. the names cut, all in the same way: every name longer than k
//      characters shows k - 1 of them around a "…" (its first ones, or
//      its first and last ones where the first alone leave two names
//      alike), k as large as there is room for.
// Each circle is also tried with the node of the most neighbours at its
// centre, so that the spokes of a hub do not run through the nodes beside
// it. A forest is never drawn on a circle (a star only with its hub at the
// centre) but as trees, and an edge through a node or across another edge
// counts before any fault of the names: the names yield (cut, turned,
// smaller, beside smaller nodes, or drawn as their places in the caption's
// list), never the edges. On other graphs, of the layouts that keep
// everything apart, one where no edge runs through (or grazes) a node not
// one of its ends is taken; failing that, the one with the fewest such
// edges (names are not cut for it).
// On a forest, where the rooms of the names differ most, each cut name then
// keeps more of its first characters where its own room allows (round by
// round, every name one more at a time, until none can); a name drawn as
// its place in the list takes a cut of 4 characters or more instead
// wherever one finds room.
// A forest's room grows before its names are cut: a drawing round the
// roots that stands within half the canvas's height is also tried
// stretched to its height, and a forest of 4 trees or more in two and
// three rows. Names cut to stubs (fewer than 4 characters, or their places
// in the list) stand on no such drawing within half the canvas's height,
// only on the same stretched; where no arrangement keeps them apart, the
// taller drawings are tried again, each stretched to fill the canvas. On a
// tree, two level names one over the other keep apart, so that each reads
// as its own node's.
// Paths and cycles (no node of more than two neighbours) are also drawn
// in the order of a walk along each: one on a ring, several each on a
// circle of its own; like a forest's, their edges through nodes count
// before any fault of the names.
// A number name cut short keeps 4 digits at least ("2918…", never "291…",
// which reads as the number 291).
// Nodes at given coordinates keep their places; only 1, 2 and 4 apply.
// When no layout keeps everything apart, the one with the fewest texts off
// the canvas or over a node or another text, then the fewest overlaps.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ze {

// A convex four-cornered box in figure units (a text's box, turned or not):
// corners in order around it.
using Corners = std::array<std::pair<double, double>, 4>;

// What the layout keeps apart: the nodes (names as given, numbers under
// them, rings), the edges (node indices; the weight each shows, or none)
// and the answer line along the top.
struct GraphScene {
    std::vector<std::string> names;
    std::vector<std::string> numbers;  // empty, or one per node
    std::vector<bool> ringed;
    std::vector<std::pair<size_t, size_t>> edges;
    std::vector<std::string> weights;  // one per edge, "" for none drawn
    bool arrows = false;  // each edge an arrow, its head at its second node
    std::optional<Corners> note;
    // Nodes at given coordinates (figure units), or none for the circle.
    std::optional<std::vector<std::pair<double, double>>> placed;
};

// How one node's name is drawn: inside its node (anchor middle, level), or
// beside it, level or turned by `degrees`.
struct NamePlace {
    double x = 0.0, y = 0.0;  // the anchor point of the baseline
    std::string anchor = "middle";
    double degrees = 0.0;
};

struct GraphLayout {
    std::vector<std::pair<double, double>> at;
    std::vector<double> radius;
    std::vector<std::string> shown;  // the names as drawn
    double font_size = 13.0;
    bool beside = false;  // names beside their nodes, in the class of labels
    double dot = 8.0;     // the radius of the small nodes of names beside them
    // The long names drawn as their places in the caption's list of names
    // ("#3"), where no cut of them fits.
    bool marks = false;
    bool numbers_on_nodes = false;  // the numbers on the nodes' fill, not under them
    double number_size = 13.0;      // their size there: smaller on the smaller nodes of a crowded tree
    bool numbers_under = false;     // the numbers kept under the nodes, however small
    std::vector<NamePlace> name;
    size_t overlaps = 0;  // things drawn over each other; 0 for a clean layout
    // Of those, the texts off the canvas or over a node or another text
    // (an edge through a name, or a name nearer another node, are lesser).
    size_t clashes = 0;
    size_t detour = 0;    // how far the names beside are turned from pointing outwards
    size_t through = 0;   // edges that run through (or graze) a node not one of their ends
    std::optional<size_t> centre_node;  // a hub drawn at the ring's centre, the others around it
    // A forest drawn as trees: the node at the top of each tree, and for
    // each node the way its name leans out, away from its edges.
    std::vector<size_t> roots;
    std::vector<std::pair<double, double>> away;
    bool round = false;  // one tree round its top node, at the centre
    bool sideways = false;  // hanging trees turned on their side, levels left to right
    bool parts = false;  // each component on a circle of its own
    size_t rows = 1;  // trees side by side in this many rows, one under another
    bool along_ray = false;  // names beside their nodes placed along the rays first (turned), not level
};

GraphLayout graph_layout(const GraphScene& scene);

// The names as drawn when every name longer than `whole` characters is cut
// to whole - 1 of them around a "…": its first ones, or where that leaves
// two different names alike, its first ones and its last few, one split
// for all, the fewest last ones that tell every two names apart:
//     "Aberdeen", "Barcelona", whole 5:   "Aber…", "Barc…"
//     "Llanfair00", "Llanfair01", whole 6:   "Lla…00", "Lla…01"
// None when no split tells them apart.
std::optional<std::vector<std::string>> shown_node_names(const std::vector<std::string>& names, size_t whole);

}  // namespace ze
