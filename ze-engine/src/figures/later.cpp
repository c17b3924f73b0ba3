/*
 * Returns an empty genotype list for any request, solving nothing.
 */
#include "figures/later.h"

namespace ze {

std::vector<FigureContent> genotype_figures(FigureSampler&, const FigureContext&) { return {}; }

}  // namespace ze
