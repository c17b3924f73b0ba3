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
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "figures/context.h"
#include "figures/frame.h"

namespace ze {

inline constexpr size_t kGraphMaxEdges = 60;
inline constexpr size_t kGraphMaxNodes = 32;
inline constexpr size_t kGraphMaxWeightLabels = 30;

std::optional<FigureContent> graph_figure(const FigureContext& ctx);

// The data window of nodes placed at given coordinates: x low, x high,
// y low, y high, chosen so one data unit is as long across as up and the
// points fill about 86 % of the plot.
struct GraphWindow {
    double x_low = 0.0, x_high = 0.0, y_low = 0.0, y_high = 0.0;
};
GraphWindow graph_window(const std::vector<std::pair<double, double>>& points);

// Node i of n on the circle around (300, 165), the first at the top.
std::pair<double, double> circle_position(size_t i, size_t n);

}  // namespace ze
