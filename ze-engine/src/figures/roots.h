// The complex-roots figure: complex answers as points in the plane (real
// part across, imaginary part up), each labelled, with the trace of every
// root while the first knob runs over its range; the unit circle dashed
// when the answer has a radius.
#pragma once

#include <optional>

#include "figures/context.h"
#include "figures/frame.h"
#include "figures/sampler.h"

namespace ze {

// The sample points of the traces for the samples left:
// 0 -> 2, 5 -> 5, 100 -> 30, 400 -> 31.
size_t root_trace_points(uint64_t samples_left);

std::optional<FigureContent> complex_roots_figure(FigureSampler& sampler, const FigureContext& ctx,
                                                  const SweepKnob* knob);

}  // namespace ze
