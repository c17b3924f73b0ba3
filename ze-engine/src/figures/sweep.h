// The sweep figure: how the answer changes while one input (a knob) runs
// over a range and every other input stays as entered. Points are tried
// coarse to fine, so an early stop of the sampler still leaves an even
// spread; the user's own point comes from the request's outcome and is
// never solved again.
//
//     bisection_order(9)         0, 8, 4, 2, 6, 1, 3, 5, 7
//     integer 5: sweep range     1 .. 9
//     wide integer 10: walk      9, 11, 8, 12, ...
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "figures/axes.h"
#include "figures/charts.h"
#include "figures/context.h"
#include "figures/frame.h"
#include "figures/sampler.h"

namespace ze {

// The ascending sample values of a knob for a count (at least 2), its
// current value included.
std::vector<double> sweep_values(const SweepKnob& knob, size_t count);
// At most n values of the list spread from its first to its last.
std::vector<double> even_subsample(const std::vector<double>& values, size_t n);
// The indices 0 .. n - 1, first and last, then midpoints level by level.
std::vector<size_t> bisection_order(size_t n);
// The knob's description, first letter upper-cased, cut to 52 characters,
// with " (unit)" when it has one.
std::string sweep_axis_label(const SweepKnob& knob);
// An output's meaning, or its name.
std::string output_label(const std::vector<SampleValue>& values, std::string_view name);

// The title of a sweep over the knob: "Gcd(a, b) as b varies"; with
// `flat`, named by the knob's text answer. Its two parts: what the sweep
// shows ("gcd(a, b)") and the input it varies ("b").
std::string sweep_title(const FigureContext& ctx, const SweepKnob& knob, bool flat = false);
std::string sweep_subject(const FigureContext& ctx, const SweepKnob& knob, bool flat = false);
std::string sweep_varied(const SweepKnob& knob);
// "2nd", "11th", "23rd", "35 490th".
std::string ordinal(double n);

// The caption's sentences on the values of the drawn series that lie beyond
// the y axis (beyond_axis_sentences of the chart), each placed at the knob's
// value, "a = 230", with `unit` after it (" m", or empty).
//     " 2 values lie above the axis: 46 at a = 230, 23 at a = 253."
std::string beyond_axis_sentences(const std::vector<LineSeries>& series, const PlotAxis& y, std::string_view x_words,
                                  std::string_view unit);

std::optional<FigureContent> sweep_figure(FigureSampler& sampler, const FigureContext& ctx, const SweepKnob& knob,
                                          size_t points);

}  // namespace ze
