// The radial arrangements of a forest: each tree round its root (its
// wedges by leaves or by nodes, an opening left for the root's name,
// turned each of four ways), its branches side by side, a node's many
// leaves on two rings or two rows, relaxed so that distances in the
// drawing follow distances in the tree, and turned with the longest extent
// across; each drawn in units, then fitted to the canvas.
#pragma once

#include <vector>

#include "figures/graph_arrangement.h"

namespace ze::network {

// A forest drawn in units, each tree round its root (or its trees
// relaxed from there): where each node goes, and the root of each tree.
struct TreeDrawing {
    std::vector<Point> unit;
    std::vector<size_t> roots;
    std::vector<std::vector<size_t>> trees;  // the nodes of each tree
    // For one tree round its root: each node's ring and angle.
    std::vector<Point> polar;
    size_t rows = 1;  // the trees side by side in this many rows
};

// The forest's drawings in units, in the order they are tried.
std::vector<TreeDrawing> radial_drawings(const std::vector<std::vector<size_t>>& forest);

// A drawing in units scaled into the canvas, `margin` in from its sides
// (room for the names leaning out) and below `top`, stretched at most
// `stretch` times one way to fill it (1.6 keeps the drawing's shape near
// its own; more fills the canvas with a flat one). A tree round its root,
// stretched, keeps its nodes evenly spaced along each ring: an angle goes
// to the point as far round the ellipse by length, so that the ends of
// the long axis do not crowd. One tree is drawn around the node nearest
// the middle of the drawing, which its root names.
Arrangement fitted(const std::vector<std::vector<size_t>>& next, const TreeDrawing& t, const Point& margin, double top,
                   double stretch = 1.6);

// How high the nodes of an arrangement stand, top to bottom.
double height_of(const Arrangement& a);

}  // namespace ze::network
