// What a sweep's caption counts: the range of whole numbers it names, the
// values of that range it drew, and each value it left out, under one
// reason, so that the counts add up to the range; and the sentence that
// says which values of the range it computed. Shared by the parts of the
// sweep figure (sweep.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/axes.h"
#include "figures/charts.h"
#include "figures/sweep_sampling.h"

namespace ze {

// The values of the range a sweep over whole numbers names, lo to hi,
// which its caption counts: every whole number, every step-th from
// `start` (the student's own value besides), or the primes the sweep
// walked through. Not `known` for a sweep over a number that need not be
// whole: its caption counts the values it set out to try.
//     walk 96 .. 104:                         step 1, 9 values
//     planned 0, 12, 24, 36 and 20, lo 0, hi 36:   step 12 from 0, 4 values and 20
struct WholeRange {
    bool known = false;
    bool primes = false;
    double step = 1;
    double start = 0;
    uint64_t values = 0;
};

// The sentence that says which whole values a sweep computed when it left
// out any of its range: the primes of a prime input, every step-th value
// where every computed value lies on that step from the range's start (the
// student's own value aside), else how many of the range's values it
// computed; and that nothing between them is claimed: no shade covers
// them, and a line between two points is no value. Empty when it computed
// every whole number of its range.
std::string stepped_sentence(const SweepKnob& knob, const WholeRange& range, size_t computed,
                             std::string_view between);

// What a sweep's caption counts of the values of the range it names, lo to
// hi. Each value is drawn (a dot on the chart; with no line drawn, a shaded
// sample) or left out for exactly one reason, so the counts add up to
// `values`.
struct RangeCount {
    size_t drawn = 0;
    size_t no_answer = 0;     // refused, or no number where a line is drawn
    size_t beyond = 0;        // every value off the y axis: named as such
    size_t too_long = 0;      // its sample stopped at its step limit
    size_t not_computed = 0;  // left untried at a limit of the figure
    size_t values = 0;
    bool untried_beyond = false;  // a value past the range was left untried
};

// The range of whole numbers lo to hi a sweep names, as its plan spread
// it: a walk out from the student's value tries every whole number; a pass
// the values it was given, whose common step is the range's; a prime input
// the primes between its nearest ones.
WholeRange whole_range(const SweepKnob& knob, const Sweep& sweep, double lo, double hi);

// The count of the kept points (whose entries the series hold in the same
// order), the dots drawn at `dotted`, and the values the sweep left to too
// long or untried; none when a kept point fits no reason.
std::optional<RangeCount> count_range(const Sweep& sweep, const std::vector<const SweepPoint*>& kept,
                                      const std::vector<LineSeries>& series, const std::optional<PlotAxis>& y,
                                      const std::vector<double>& dotted, double lo, double hi,
                                      const WholeRange& range);

}  // namespace ze
