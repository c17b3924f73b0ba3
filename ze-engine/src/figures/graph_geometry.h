// The geometry a network layout is checked by: the canvas and the sizes of
// its parts, the boxes of texts (turned or not), and the tests of whether
// segments, boxes and circles meet, how far apart they are, and which
// edges cross or run through a node.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/axes.h"
#include "figures/graph_layout.h"
#include "figures/texts.h"

namespace ze::network {

using Point = std::pair<double, double>;

inline constexpr double kCanvasWidth = 520.0, kCanvasHeight = 340.0;
// The small node of a name drawn beside it, and the room between a node's
// rim and its name.
inline constexpr double kDotRadius = 8.0;
// The smallest such node, for a tree crowded on the canvas.
inline constexpr double kSmallestDot = 6.0;
inline constexpr double kNameGap = 3.0;
// Two names on a tree, one over the other, stand at least this far apart,
// so that each reads as its own node's and not as one block of two lines.
inline constexpr double kNameBlock = 4.0;
// Two nodes stand at least this far apart rim to rim, so the edge between
// them shows; a ring around a node may come closer to its neighbour.
inline constexpr double kEdgeShown = 6.0;
inline constexpr double kEdgeShownCrowded = 5.0;
inline constexpr double kNumberSize = 13.0;  // the sans of class zep-vt
inline constexpr double kNumberDrop = 15.0;  // the number's baseline below the rim
// The smallest size of a name on its node's fill; a name that needs a
// smaller one goes beside its node instead, larger.
inline constexpr double kInsideMinFont = kLeastTextSize;
// The fewest digits a number name cut short keeps.
inline constexpr size_t kNumberDigitsKept = 4;
// The largest small node that takes its number on its fill.
inline constexpr double kNumberNodeRadius = 14.0;

// The box of a text `width` wide at `size`, anchored at (x, y) and turned
// by `degrees` about that point: 0.76 em above the baseline, 0.24 below.
Corners text_corners(double width, double size, std::string_view anchor, double x, double y, double degrees);

// The length of (dx, dy). The layout measures millions of lengths of a
// few hundred units, where std::hypot's guard against overflow costs most
// of the time.
inline double length_of(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

struct Extent {
    double left, top, right, bottom;
};

Extent extent_of(const Point* p, size_t n);

// Whether two convex shapes (corners in order; a segment has two) share
// more than `slack` units across every separating direction.
bool shapes_meet(const Point* a, size_t na, const Point* b, size_t nb, double slack);

// Whether two shapes with these extents are told apart by them alone, as
// shapes_meet tells them first.
inline bool apart(const Extent& a, const Extent& b, double slack) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) <= slack ||
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) <= slack;
}

bool boxes_meet(const Corners& a, const Corners& b, double slack = 0.0);
// Whether an edge drawn from p to q (2 units wide) touches the box.
bool segment_meets(const Point& p, const Point& q, const Corners& box);
// How far p is from the segment a-b.
double segment_distance(const Point& p, const Point& a, const Point& b);
// How far a point is from the box (0 inside it).
double box_distance(const Point& c, const Corners& box);
// Whether a circle reaches into the box (closer than r to it).
bool circle_meets(const Point& c, double r, const Corners& box);
bool on_canvas(const Corners& box);
bool circle_on_canvas(const Point& c, double r);

inline double name_width(const std::string& name, double size) { return text_width(name, size, TextFace::Bold); }

// The fixed boxes of a layout: the numbers under the nodes, the weights
// on the edges and the answer line.
struct Fixed {
    std::vector<std::optional<Corners>> numbers;
    std::vector<Corners> others;
};

Fixed fixed_boxes(const GraphScene& s, const GraphLayout& l);

inline double outer_radius(const GraphScene& s, const GraphLayout& l, size_t i) {
    return l.radius[i] + (i < s.ringed.size() && s.ringed[i] ? 6.0 : 0.0);
}

// The overlaps among the nodes and the fixed boxes: nodes over nodes (or
// too close for their edge to show, or an arrow's past its head), nodes
// over numbers, weights or the answer line, numbers over each other,
// anything off the canvas.
size_t node_overlaps(const GraphScene& s, const GraphLayout& l, const Fixed& f);

// The edges that run through a node not one of their ends, or pass its
// rim (its ring's, if ringed) closer than 1.5 units: each such pair counts.
size_t edges_through(const GraphScene& s, const GraphLayout& l);

// The pairs of edges with no end in common that cross each other: on a
// tree the crossing reads as a node that is not there, and a drawing
// without any always exists.
size_t edges_crossing(const GraphScene& s, const GraphLayout& l);

}  // namespace ze::network
