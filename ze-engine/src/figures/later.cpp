#include "figures/later.h"

namespace ze {

std::vector<FigureContent> genotype_figures(FigureSampler&, const FigureContext&) { return {}; }
std::optional<FigureContent> complex_roots_figure(FigureSampler&, const FigureContext&, const SweepKnob*) {
    return std::nullopt;
}

}  // namespace ze
