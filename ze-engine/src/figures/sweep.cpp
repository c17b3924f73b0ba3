#include "figures/sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "base/numtext.h"
#include "figures/axes.h"
#include "figures/charts.h"
#include "figures/knobs.h"
#include "figures/sweep_counts.h"
#include "figures/sweep_sampling.h"
#include "figures/texts.h"
#include "figures/values.h"
#include "solver/coerce.h"

namespace ze {

namespace {

std::string unit_suffix_of(const std::string& unit) {
    return unit.empty() || unit == "1" ? std::string() : " " + unit;
}

// A series as the legend and the mark name it: "largest prime factor",
// "r[2]" for entry 2 of r.
std::string series_label(const AnswerRef& ref) {
    const std::string name = output_short_name(ref.name);
    return ref.index ? fmt::format("{}[{}]", name, *ref.index + 1) : name;
}

// A series as the caption's sentence names it: an output by its meaning
// when its name reads as program text, as inputs are ("gives largest prime
// factor = 2", never "gives largest_prime_factor = 2").
std::string series_words(const AnswerRef& ref, const std::vector<SampleValue>& values) {
    const SampleValue* v = find_value(values, ref.name);
    const std::string words = v != nullptr ? output_words(*v) : output_short_name(ref.name);
    return ref.index ? fmt::format("entry {} of {}", *ref.index + 1, words) : words;
}

std::string g4(double x) { return number_text(x); }

// The characters a marker's label holds.
constexpr size_t kMarkerChars = 40;

// The user's own value of a knob: "your n", and "your source base" or "your
// first number" for a knob a sentence names with "the".
std::string your_words(std::string_view knob_words) {
    if (knob_words.starts_with("the ")) knob_words.remove_prefix(4);
    return fmt::format("your {}", knob_words);
}

// What a sweep is about, whole: the first series' label, or the text
// answer's when the answer does not change.
std::string sweep_about(const FigureContext& ctx, const SweepKnob& knob, bool flat) {
    std::string about;
    if (!knob.series.empty() && !flat) about = answer_label(knob.series.front(), ctx.values, kWholeText);
    else if (knob.text_answer) about = output_label(ctx.values, *knob.text_answer);
    // What follows a semicolon tells what shows in exceptional cases ("; none
    // for n = 0 and n = 1"): the title and the caption name the quantity.
    if (const size_t semicolon = about.find("; "); semicolon != std::string::npos) about.erase(semicolon);
    return about;
}

}  // namespace

std::string beyond_axis_sentences(const std::vector<LineSeries>& series, const PlotAxis& y, std::string_view x_words,
                                  std::string_view unit) {
    return beyond_axis_sentences(series, y, [&](double x) { return fmt::format("{} = {}{}", x_words, g4(x), unit); });
}

std::string sweep_subject(const FigureContext& ctx, const SweepKnob& knob, bool flat) {
    return output_short_label(sweep_about(ctx, knob, flat));
}

std::string sweep_varied(const SweepKnob& knob) { return lower_first(label_stem(knob.label)); }

std::string sweep_title(const FigureContext& ctx, const SweepKnob& knob, bool flat) {
    // A clause after a comma in the input's name closes with a comma too:
    // "as the second prime q, different from p, varies".
    const std::string varied = sweep_varied(knob);
    return fmt::format("{} as {}{} varies", first_upper(sweep_subject(ctx, knob, flat)), varied,
                       varied.find(", ") != std::string::npos ? "," : "");
}

std::string sweep_axis_label(const SweepKnob& knob) {
    // Whole: the axis fits its title to the room it has.
    std::string label = first_upper(knob.label);
    if (!knob.unit.empty() && knob.unit != "1") label += fmt::format(" ({})", knob.unit);
    return label;
}

std::string output_label(const std::vector<SampleValue>& values, std::string_view name) {
    for (const SampleValue& v : values)
        if (v.name == name) return v.label.empty() ? v.name : v.label;
    return std::string(name);
}

std::optional<FigureContent> sweep_figure(FigureSampler& sampler, const FigureContext& ctx, const SweepKnob& knob,
                                          size_t n) {
    if (knob.series.empty() && !knob.text_answer) return std::nullopt;
    const double x0 = knob.value;
    Sweep sweep(sampler, ctx, knob);

    if (knob.wide_integer) {
        sweep.walk(n);
    } else {
        const bool refine = !knob.integer && !knob.step && !knob.candidates;
        sweep.pass(sweep_values(knob, std::max<size_t>(n, 3)));
        const size_t a = sweep.answered();
        const size_t p = sweep.points.size();
        if (refine && a > 0 && 2 * a < p && samples_left(sampler) >= 8) {
            size_t first = p, last = 0;
            for (size_t i = 0; i < p; ++i)
                if (sweep.points[i].answered()) {
                    first = std::min(first, i);
                    last = i;
                }
            const double lo = sweep.points[first == 0 ? 0 : first - 1].x;
            const double hi = sweep.points[last + 1 < p ? last + 1 : last].x;
            const uint64_t left = samples_left(sampler);
            const uint64_t m = std::max<uint64_t>(std::min<uint64_t>(left, 8), left / 2);
            const uint64_t c = std::min<uint64_t>(m, 25);
            std::vector<double> more;
            if (m >= 2)
                for (uint64_t i = 1; i < c; ++i)
                    more.push_back(lo + (hi - lo) * static_cast<double>(i) / static_cast<double>(c));
            sweep.pass(more);
        }
    }

    // 5. Enough answered points.
    std::vector<const SweepPoint*> answered;
    for (const SweepPoint& p : sweep.points)
        if (p.answered()) answered.push_back(&p);
    const bool discrete = knob.integer || knob.step.has_value();
    if (answered.size() < (discrete ? 2u : 3u)) return std::nullopt;

    // 6. Shading by a short text answer that takes 2 to 4 values.
    std::vector<std::string> shades;
    for (const SweepPoint* p : answered)
        if (p->shade && std::find(shades.begin(), shades.end(), *p->shade) == shades.end()) shades.push_back(*p->shade);
    const bool shaded = shades.size() >= 2 && shades.size() <= 4;

    // 7. Flatness.
    std::optional<double> y_min, y_max;
    for (const SweepPoint* p : answered)
        for (const auto& v : p->values)
            if (v && !std::isnan(*v)) {
                y_min = y_min ? std::min(*y_min, *v) : *v;
                y_max = y_max ? std::max(*y_max, *v) : *v;
            }
    const bool flat =
        !y_min || *y_max - *y_min <= std::max(std::fabs(*y_min), std::fabs(*y_max)) * 1e-12;
    if (flat && !shaded) return std::nullopt;

    // 8. The drawn range reaches the user's value.
    double x_min = answered.front()->x, x_max = answered.front()->x;
    for (const SweepPoint* p : answered) {
        x_min = std::min(x_min, p->x);
        x_max = std::max(x_max, p->x);
    }
    const double lo = std::isnan(x0) ? x_min : std::min(x_min, x0);
    const double hi = std::isnan(x0) ? x_max : std::max(x_max, x0);
    // Answers whose places still read the same show no change that a reader
    // could see.
    const std::vector<std::string> answered_ends = number_texts({x_min, x_max});
    if (answered_ends[0] == answered_ends[1]) return std::nullopt;
    // The ends of the drawn range, which the caption names, and the user's
    // value, written so that different values read differently.
    const std::vector<std::string> x_texts = number_texts({lo, hi, std::isnan(x0) ? lo : x0});
    std::vector<const SweepPoint*> kept;
    for (const SweepPoint& p : sweep.points)
        if (p.x >= lo && p.x <= hi) kept.push_back(&p);

    // 9. Series with at least two values.
    std::vector<LineSeries> series;
    if (!flat) {
        for (size_t s = 0; s < knob.series.size(); ++s) {
            LineSeries line{series_label(knob.series[s]), {}};
            size_t present = 0;
            for (const SweepPoint* p : kept) {
                const std::optional<double>& v = p->values[s];
                line.points.push_back(v ? PlotPoint(std::make_pair(p->x, *v)) : PlotPoint());
                present += v.has_value();
            }
            if (present >= 2) series.push_back(std::move(line));
        }
    }
    // 10. Bands.
    // Each text in the colour the page gives it, the same in every figure.
    std::vector<BandSample> bands;
    if (shaded) {
        const std::vector<size_t> colours = ctx.colours->of(shades);
        for (const SweepPoint* p : kept) {
            std::optional<size_t> colour;
            for (size_t k = 0; k < shades.size() && p->shade; ++k)
                if (shades[k] == *p->shade) colour = colours[k];
            bands.push_back({p->x, p->shade, knob.integer, colour});
        }
    }

    // 11. The y axis.
    std::string y_title;
    if (!knob.series.empty() && !series.empty()) {
        const AnswerRef& first = knob.series.front();
        const SampleValue* base = find_value(ctx.values, first.name);
        const std::string base_unit = base != nullptr ? base->unit : std::string();
        if (knob.series.size() == 1 || series.size() == 1) {
            // The answer's label when it is short enough for the axis, else
            // the output's short name. A label that only its cut made short
            // ("Smallest non-negative solution...") is named instead by the
            // words of its quantity, whole ("Smallest non-negative
            // solution"): an axis title is never a label cut short.
            const std::string unit_text =
                base_unit.empty() || base_unit == "1" ? std::string() : fmt::format(" ({})", base_unit);
            const std::string label = answer_label(first, ctx.values);
            const std::string quantity =
                first_upper(output_short_label(base != nullptr && !base->label.empty() ? base->label : first.name)) +
                (first.index ? fmt::format(", entry {}", *first.index + 1) : std::string()) + unit_text;
            const bool whole = label == answer_label(first, ctx.values, kWholeText);
            if (char_count(label) < 35 && whole) y_title = label;
            else if (char_count(label) < 35 && char_count(quantity) < 35) y_title = quantity;
            else y_title = series_label(first) + unit_text;
        } else {
            y_title = !first.index && base != nullptr && !base_unit.empty() && base_unit != "1"
                          ? fmt::format("Value ({})", base_unit)
                          : std::string("Value");
        }
    }

    // 12. The user's own point.
    const std::string label_x = element_label(knob);
    const std::string unit = unit_suffix_of(knob.unit);
    std::optional<double> y0;
    if (!knob.series.empty()) y0 = answer_number(ctx.values, knob.series.front());
    PlotPoint marker;
    std::string marker_text, short_marker_text;
    // The answer as the page's row gives it.
    const NumberWords y0_words = y0 ? answer_words(ctx.values, knob.series.front()).value_or(number_words(*y0))
                                    : NumberWords{};
    if (!flat && y0) {
        marker = std::make_pair(x0, *y0);
        // The answer alone, which the caption's "Marked:" places: the label
        // where the lines leave no room for the whole one. The marker's
        // label holds 40 characters: the answer takes what its name leaves.
        const std::string answer = series_label(knob.series.front());
        const size_t used = char_count(answer) + 3;
        short_marker_text =
            fmt::format("{} {}", answer, stated_number(y0_words, used < kMarkerChars ? kMarkerChars - used : 0));
        marker_text = fmt::format("{} at {} = {}", short_marker_text, label_x, x_texts[2]);
        // A long one keeps the answer whole rather than a cut "at n =...".
        if (char_count(marker_text) > kMarkerChars) marker_text = short_marker_text;
    } else {
        marker_text = fmt::format("{} = {}", your_words(label_x), x_texts[2]);
    }

    std::string beyond;
    const std::optional<PlotAxis> y_axis = line_chart_y_axis(series, marker);
    if (y_axis) beyond = beyond_axis_sentences(series, *y_axis, label_x, unit);

    FigureContent content;
    std::vector<double> dotted;
    content.body = line_chart_body(series, bands, lo, hi, sweep_axis_label(knob), y_title, marker, marker_text,
                                   ctx.answer_line, discrete, knob.decade, LineDots::Every, &dotted, short_marker_text);

    // 13. The caption counts what the chart draws: every value of the range
    // it names is a dot (a shaded sample when no line is drawn) or is left
    // out under one reason. A value the count cannot place withholds the
    // figure rather than let its caption miscount.
    if (series.empty() && !shaded) return std::nullopt;  // neither lines nor bands: nothing to show
    const WholeRange range = whole_range(knob, sweep, lo, hi);
    const std::optional<RangeCount> count = count_range(sweep, kept, series, y_axis, dotted, lo, hi, range);
    if (!count || count->drawn == 0) return std::nullopt;

    // 14. What the figure is about, whole: the window wraps the title, and
    // the caption's sentence names it in full.
    const std::string about = sweep_about(ctx, knob, flat);
    content.title = sweep_title(ctx, knob, flat);

    const bool lines = !series.empty();
    const auto counted = [](size_t n) { return number_text(static_cast<double>(n)); };
    std::string caption = fmt::format("{} as {} runs from {} to {}{}, every other input as you entered it ({} {}{}).",
                                      first_upper(label_stem(about)), label_x, x_texts[0], x_texts[1], unit,
                                      count->drawn, lines ? "point" : "value", count->drawn == 1 ? "" : "s");
    // Which values of the range were computed, before any count of them.
    caption += stepped_sentence(knob, range, kept.size(),
                                shaded          ? "the values between are not shaded"
                                : series.size() == 1 ? "the line only joins the computed points"
                                                     : "the lines only join the computed points");
    if (count->no_answer != 0)
        caption += fmt::format(" Values in this range where the inputs admit no answer ({} of {}) are left out.",
                               count->no_answer, counted(count->values));
    if (count->too_long != 0)
        caption += fmt::format(" {} value{} that would take too long to compute here {} left out.", count->too_long,
                               count->too_long == 1 ? "" : "s", count->too_long == 1 ? "is" : "are");
    // Drawn with fewer points than planned: the caption says so, whatever
    // the load that caused it.
    if (count->not_computed != 0)
        caption += fmt::format(" {} of the {} values of the range {} not computed: the figure reached its limit of "
                               "time or work.",
                               counted(count->not_computed), counted(count->values),
                               count->not_computed == 1 ? "was" : "were");
    if (sweep.stopped_short || count->untried_beyond)
        caption += " The range stops short: the figure reached its limit of time or work.";
    caption += beyond;
    if (marker)
        caption += fmt::format(" Marked: {} = {}{} gives {} {}.", your_words(label_x), x_texts[2], unit,
                               series_words(knob.series.front(), ctx.values),
                               stated_number(y0_words, kStatedNumberChars));
    if (shaded) {
        std::string joined;
        for (size_t i = 0; i < shades.size(); ++i) joined += (i ? ", " : "") + shades[i];
        caption += fmt::format(" Shaded by {}: {}.",
                               lower_first(output_short_label(output_label(ctx.values, *knob.text_answer))), joined);
    }
    content.caption = std::move(caption);
    return content;
}

}  // namespace ze
