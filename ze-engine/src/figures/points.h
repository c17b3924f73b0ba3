// The points and vectors figure: the request drawn in the plane. The rows
// of a two-column matrix input become points (coloured by an answer list,
// with squares for further small point sets, stars for two-entry input
// vectors and the dashed line w.x + b = 0 when the inputs hold "w" and "b");
// without such a matrix, two-entry vectors of the inputs and the answer are
// drawn from the origin. One data unit is as long across as up.
#pragma once

#include <optional>

#include "figures/context.h"
#include "figures/frame.h"

namespace ze {

std::optional<FigureContent> points_vectors_figure(const FigureContext& ctx);

}  // namespace ze
