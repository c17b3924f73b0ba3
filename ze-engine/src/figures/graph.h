// The graph figure: the network behind a graph question. The edges come
// from the request's edges input or, failing that, from an answer output
// named like "edge" that lists pairs. Nodes the answer names are filled,
// nodes the other inputs name are ringed, and an answer with one number
// per node is written under the nodes.
//
//     edges "A-B, A-C, B-D, C-D, D-E", source "A"
//     -> five nodes on a circle, A at the top (300.0, 56.0), A ringed;
//        caption "The 5 edges as given, drawn with the nodes on a circle.
//        Ringed: nodes named in the inputs (A)."
//
// No node covers another node, its name or its number, and each edge keeps
// a visible stretch: the names go on the nodes, or beside small nodes on a
// larger circle, smaller down to 10 px, and are cut last (graph_layout.h).
// A forest that no circle draws without an edge over another node is drawn
// as trees ("drawn as a tree hanging from 3.", "drawn as 2 trees side by
// side.", "drawn as 11 trees side by side, in 2 rows."; a tree drawn round
// its middle names the node nearest the middle of the drawing: "drawn as a
// tree around node_1."); components that are paths and cycles may each stand on a circle
// of their own ("drawn with each connected component on a circle of its
// own."); a graph that keeps such an edge says so in its caption.
//
// A directed graph (its edges input holds "the directed graph", or an input
// "directed" is true) draws each edge u->v with an arrowhead at v.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/axes.h"
#include "figures/context.h"
#include "figures/frame.h"

namespace ze {

inline constexpr size_t kGraphMaxEdges = 60;
inline constexpr size_t kGraphMaxNodes = 32;
inline constexpr size_t kGraphMaxWeightLabels = 30;
// Node names are drawn whole wherever the layout finds room for them
// (graph_layout.h); a name cut for want of room is given whole in the
// caption.
// A name never shrinks below the least size of any figure text: the node
// grows instead, or the name is cut.
inline constexpr double kNodeMinFontSize = kLeastTextSize;
// The arrowhead of a directed edge, and how far each edge of a 2-cycle
// stands off the line between the centres.
inline constexpr double kArrowLength = 10.0;
inline constexpr double kArrowHalfWidth = 4.5;
inline constexpr double kTwoCycleOffset = 5.0;

std::optional<FigureContent> graph_figure(const FigureContext& ctx);

// The data window of nodes placed at given coordinates: x low, x high,
// y low, y high, chosen so one data unit is as long across as up and the
// points fill about 86 % of the plot.
struct GraphWindow {
    double x_low = 0.0, x_high = 0.0, y_low = 0.0, y_high = 0.0;
};
GraphWindow graph_window(const std::vector<std::pair<double, double>>& points);

// How a node shows its name: the node's radius and the name's font size.
// A name up to 12 characters long (longer ones are shown as their first 11
// and "…") stays on its node's fill: the node grows from `base` (13, or 9
// above 16 nodes) until the name's box fits inside it, up to 22 (14 above
// 16 nodes); past that the name's 13-pixel bold face shrinks, down to 10
// pixels, and past that the node grows again. Widths are estimated a little
// wide for the bold sans face (M, W, m, w 1.05 em, other capitals 0.8 em,
// "." 0.4 em, the rest 0.72 em), the box 0.74 em high.
struct NodeFit {
    double radius = 13.0;
    double font_size = 13.0;
};
NodeFit node_fit(const std::vector<std::string>& shown_names, double base, double bound);
double name_width_em(std::string_view name);

// Node i of n on the ellipse around (300, 165), the first at the top;
// `inset` pulls it in from the usual half-axes 136.25 and 109.
std::pair<double, double> circle_position(size_t i, size_t n, double inset = 0.0);

}  // namespace ze
