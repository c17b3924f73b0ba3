/*
 * Marks up to four complex answers in the complex plane and, given a knob, solves the request
 * again along its sweep to trace how each one moves. The names picked from the answers at the
 * entered inputs fix one index that marks, samples and trace colours share. Solving comes before
 * drawing because the window is fitted to the marks and the traced values together. With a null
 * knob no solve is made and no trace is drawn.
 */
#include "figures/roots.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/numtext.h"
#include "figures/axes.h"
#include "figures/graph.h"
#include "figures/knobs.h"
#include "figures/sweep.h"
#include "figures/texts.h"
#include "figures/values.h"

namespace ze {

namespace {

// Must not exceed the number of trace classes below, which are indexed by root without wrapping.
constexpr size_t kMaxRoots = 4;
constexpr std::string_view kTraceClasses[] = {"zep-c", "zep-c2", "zep-c3", "zep-c4"};

using Complex = std::pair<double, double>;

// A plain number is read as a root with imaginary part 0, so a trace continues where a root turns
// real during the sweep.
std::optional<Complex> json_complex(const json::Value& v) {
    if (v.is_number()) return Complex{v.as_double(), 0.0};
    return complex_from_json(v);
}

std::optional<Complex> root_value(const std::vector<SampleValue>& values, const std::string& name) {
    const SampleValue* v = find_value(values, name);
    return v != nullptr ? json_complex(v->value) : std::nullopt;
}

// The solve at knob value x; `roots` runs parallel to the names, with an empty entry where that
// solve gave no such root.
struct Sample {
    double x = 0.0;
    std::vector<std::optional<Complex>> roots;
};

bool budget_allows(FigureSampler& sampler) { return sampler.work_allows() && sampler.time_allows(); }

}  // namespace

// Spends three tenths of the samples left, but up to 9 when few remain, and at most 31: n = 20
// gives 9, n = 100 gives 30, n = 200 gives 31. Below 3 it still returns 2.
size_t root_trace_points(uint64_t n) {
    const uint64_t widest = std::max<uint64_t>(std::min<uint64_t>(n, 9), n * 3 / 10);
    if (widest < 3) return 2;
    return static_cast<size_t>(std::min<uint64_t>(widest, 31));
}

std::optional<FigureContent> complex_roots_figure(FigureSampler& sampler, const FigureContext& ctx,
                                                  const SweepKnob* knob) {
    // 1, 2. The roots and their values at the entered inputs.
    std::vector<std::string> names;
    // Only an answer with both "re" and "im" at the entered inputs counts as a root; one that is a
    // plain number there gets neither mark nor trace.
    for (const SampleValue& v : ctx.values)
        if (names.size() < kMaxRoots && v.value.is_object() && v.value.find("re") != nullptr &&
            v.value.find("im") != nullptr)
            names.push_back(v.name);
    if (names.empty()) return std::nullopt;
    std::vector<std::optional<Complex>> given;
    for (const std::string& name : names) given.push_back(root_value(ctx.values, name));

    // 3. Traces over the knob's range.
    std::vector<Sample> samples;
    if (knob != nullptr) {
        const std::vector<double> xs = sweep_values(*knob, root_trace_points(samples_left(sampler)));
        for (const size_t i : bisection_order(xs.size())) {
            // Asked before each solve. A spent budget ends the sweep but keeps the samples already
            // made, and a failed solve merely leaves its value out.
            if (!budget_allows(sampler)) break;
            const std::optional<std::vector<SampleValue>> sampled =
                sample_values(sampler, inputs_with_knob(ctx.inputs, *knob, xs[i]));
            if (!sampled) continue;
            const std::vector<SampleValue>& values = *sampled;
            Sample s{xs[i], {}};
            for (const std::string& name : names) s.roots.push_back(root_value(values, name));
            samples.push_back(std::move(s));
        }
        // Samples arrive in bisection order, while a trace must follow rising knob values. NaN
        // goes last, since a bare < on NaN would not give the sort a consistent order.
        std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) {
            if (std::isnan(a.x)) return false;
            return std::isnan(b.x) || a.x < b.x;
        });
    }

    // 4. The unit circle.
    bool circle = false;
    for (const SampleValue& v : ctx.values)
        circle = circle || v.name == "radius" || v.label.find("radius") != std::string::npos;

    // 5. One scale across and up, the origin in view.
    std::vector<std::pair<double, double>> all = {{0.0, 0.0}};
    // Two opposite corners of the circle's bounding square bring all of it into view, even when
    // the roots lie close to the origin.
    if (circle) {
        all.emplace_back(-1.0, -1.0);
        all.emplace_back(1.0, 1.0);
    }
    for (const auto& g : given)
        if (g) all.push_back(*g);
    for (const Sample& s : samples)
        for (const auto& r : s.roots)
            if (r) all.push_back(*r);
    const GraphWindow w = graph_window(all);
    const PlotAxis x = x_axis(w.x_low, w.x_high);
    const PlotAxis y = y_axis(w.y_low, w.y_high);

    // 6. The body.
    std::string body;
    draw_axes(body, x, y, "Real part", "Imaginary part", ctx.answer_line);
    body += "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath>"
            "<g clip-path=\"url(#CLIPID)\">";
    // The radius is the pixel length of one unit across: 1.0 at 40 pixels from 0.0 gives r = 40.
    // This fits the imaginary axis too only while both axes keep one scale.
    if (circle)
        body += fmt::format("<circle class=\"zep-c4\" stroke-dasharray=\"5 4\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{:.1f}\"/>",
                            axis_pixel(x, 0.0), axis_pixel(y, 0.0), std::fabs(axis_pixel(x, 1.0) - axis_pixel(x, 0.0)));
    if (knob != nullptr) {
        for (size_t j = 0; j < names.size(); ++j) {
            std::vector<PlotPoint> trace;
            for (const Sample& s : samples)
                if (s.roots[j]) trace.emplace_back(*s.roots[j]);
            const std::string d = polyline_path(trace, x, y);
            if (!d.empty()) body += fmt::format("<path class=\"{}\" d=\"{}\"/>", kTraceClasses[j], d);
        }
    }
    body += "</g>";
    std::vector<std::string> labels;
    // Each label sits 16 pixels lower relative to its mark than the one before: 8 above for the
    // first, 8 below for the second, 24 below for the third. Roots that coincide thus keep
    // readable labels.
    for (size_t i = 0; i < names.size(); ++i) {
        if (!given[i]) continue;
        const double px_x = axis_pixel(x, given[i]->first), px_y = axis_pixel(y, given[i]->second);
        const std::string label = fmt::format("{} = {}", names[i], complex_text(given[i]->first, given[i]->second));
        body += fmt::format(
            "<circle class=\"zep-m\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"6\"/><text class=\"zep-mt\" x=\"{:.1f}\" "
            "y=\"{:.1f}\">{}</text>",
            px_x, px_y, px_x + 9.0, px_y - 8.0 + 16.0 * static_cast<double>(i), text_markup(label, 15));
        labels.push_back(label);
    }

    FigureContent content;
    content.title = knob != nullptr
                        ? fmt::format("The roots in the complex plane as {} varies", element_label(*knob))
                        : std::string("The roots in the complex plane");
    std::string joined;
    for (size_t i = 0; i < labels.size(); ++i) joined += (i ? ", " : "") + labels[i];
    content.caption = fmt::format("Your inputs give {}.", joined);
    if (knob != nullptr) {
        const auto [lo, hi] = sweep_range(*knob);
        content.caption += fmt::format(" The lines trace each root as {} runs from {} to {} (the other inputs as entered).",
                                       element_label(*knob), number_text(lo), number_text(hi));
    }
    if (circle) content.caption += " Dashed: the unit circle.";
    content.body = std::move(body);
    return content;
}

}  // namespace ze
