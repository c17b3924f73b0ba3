// The figure kinds that re-solve over sweeps, graphs, points, complex roots,
// every entry of a list, genotypes and two inputs at once. Their places in
// the driver's order exist; until they are built each gives no figure.
#pragma once

#include <optional>
#include <vector>

#include "figures/context.h"
#include "figures/frame.h"
#include "figures/sampler.h"

namespace ze {

std::vector<FigureContent> genotype_figures(FigureSampler& sampler, const FigureContext& ctx);

}  // namespace ze
