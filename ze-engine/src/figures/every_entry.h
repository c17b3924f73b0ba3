// The every-entry figure for answers that are lists of numbers: every
// entry of the first list (with up to two related lists beside it) as bars
// labelled by their places, or by the list's own labels (the texts of an
// output "<list>_labels"), or, above 40 entries, as lines; or, when one
// list increases strictly and others of its length hold fractions, those
// lists plotted against it.
//
//     x = [1, 2, 3, 4], y = [0.5, 1.5, 2.25, 4.0]
//     -> "The computed y plotted against x (4 points, from your inputs)."
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "figures/context.h"
#include "figures/frame.h"

namespace ze {

std::optional<FigureContent> every_entry_figure(const FigureContext& ctx);

// Whether two list outputs' names belong together: a common prefix or
// suffix of three or more characters, equal names, or both names shorter
// than three bytes. "roots_real", "roots_imag" and "x", "y" are related;
// "abc", "abd" are not.
bool related_names(std::string_view a, std::string_view b);

// One list output: its value and its finite numbers.
struct ListOutput {
    const SampleValue* value = nullptr;
    std::vector<double> numbers;
};

// Steps through `candidates` from `next`, giving the next list output that
// belongs with `reference` (same length and unit, whole numbers exactly
// when the reference holds them, related name); each call counts against
// `limit`.
const ListOutput* next_companion_series(const std::vector<ListOutput>& candidates, size_t& next,
                                        const ListOutput& reference, size_t& limit);

}  // namespace ze
