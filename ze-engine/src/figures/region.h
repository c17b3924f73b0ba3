// The answer map over two inputs: a text answer (a classification, yes or
// no) on a grid of value pairs around the user's two inputs, each cell
// coloured by the answer found there (at most four answers), the user's own
// pair ringed.
//
//     samples left 400 -> an 11 x 11 grid; 30 -> 5 x 5; 24 -> no map
#pragma once

#include <optional>

#include "figures/context.h"
#include "figures/frame.h"
#include "figures/sampler.h"

namespace ze {

// The grid's side for the samples left; none below 5.
std::optional<size_t> region_map_side(uint64_t samples_left);

// `first` runs across, `second` up; `first.text_answer` names the answer.
std::optional<FigureContent> region_map_figure(FigureSampler& sampler, const FigureContext& ctx,
                                               const SweepKnob& first, const SweepKnob& second);

}  // namespace ze
