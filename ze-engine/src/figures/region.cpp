#include "figures/region.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "figures/axes.h"
#include "figures/knobs.h"
#include "figures/sweep.h"
#include "figures/texts.h"
#include "figures/values.h"

namespace ze {

namespace {

constexpr size_t kMaxAnswers = 4;
constexpr size_t kMinAnsweredCells = 8;
constexpr std::string_view kCellClasses[] = {"zep-b", "zep-b2", "zep-b3", "zep-b4"};

struct Cell {
    size_t column = 0, row = 0, answer = 0;
};

PlotAxis widened_axis(const std::vector<double>& values, bool across) {
    double lo = values.front(), hi = values.back();
    if (!(hi > lo) || !std::isfinite(hi - lo)) {
        const double pad = lo == 0.0 ? 1.0 : 0.1 * std::fabs(lo);
        lo -= pad;
        hi += pad;
    }
    const double margin = 0.06 * (hi - lo);
    lo -= margin;
    hi += margin;
    PlotAxis axis = across ? x_axis(lo, hi) : y_axis(lo, hi);
    axis.whole = all_whole(values);
    return across ? with_two_ticks(axis) : axis;
}

// The stretch a value's cell covers: halfway to its neighbours, half a
// step beyond the ends; on whole values, no more than half a unit either
// way, so that a cell covers the one whole value it was computed at and
// none of those stepped over.
std::pair<double, double> cell_edges(const std::vector<double>& values, size_t i, bool whole) {
    const size_t n = values.size();
    if (n == 1) return {values[0], values[0]};
    const double v = values[i];
    double low = i == 0 ? v - (values[1] - values[0]) / 2.0 : (values[i - 1] + v) / 2.0;
    double high = i + 1 == n ? v + (v - values[i - 1]) / 2.0 : (v + values[i + 1]) / 2.0;
    if (whole) {
        low = std::max(low, v - 0.5);
        high = std::min(high, v + 0.5);
    }
    return {low, high};
}

// The step between the values of an axis, where all neighbours are that
// far apart; none where they differ.
std::optional<double> even_step(const std::vector<double>& values) {
    if (values.size() < 2) return std::nullopt;
    const double step = values[1] - values[0];
    for (size_t i = 2; i < values.size(); ++i)
        if (values[i] - values[i - 1] != step) return std::nullopt;
    return step;
}

// "a from 7 to 15", with ", every 2nd value" where whole values are
// stepped over, or ", 5 values" where the steps differ.
std::string axis_words(const SweepKnob& knob, const std::vector<double>& values, bool whole) {
    std::string words = fmt::format("{} from {} to {}", element_label(knob), number_text(values.front()),
                                    number_text(values.back()));
    if (!whole) return words;
    const std::optional<double> step = even_step(values);
    if (!step) return words + fmt::format(", {} values", values.size());
    if (*step > 1.0) words += fmt::format(", every {} value", ordinal(*step));
    return words;
}

// A cell narrower or lower than this is drawn as a dot at its pair.
constexpr double kLeastCell = 4.0;

}  // namespace

std::optional<size_t> region_map_side(uint64_t s) {
    const uint64_t g = std::max<uint64_t>(std::min<uint64_t>(s, 25), s * 6 / 10);
    const auto side = static_cast<size_t>(std::floor(std::sqrt(static_cast<double>(std::min<uint64_t>(g, 121)))));
    if (side < 5) return std::nullopt;
    return std::min<size_t>(side, 11);
}

std::optional<FigureContent> region_map_figure(FigureSampler& sampler, const FigureContext& ctx,
                                               const SweepKnob& first, const SweepKnob& second) {
    if (!first.text_answer) return std::nullopt;
    const std::optional<size_t> side = region_map_side(samples_left(sampler));
    if (!side) return std::nullopt;
    const std::vector<double> across = even_subsample(sweep_values(first, *side - 1), *side);
    const std::vector<double> up = even_subsample(sweep_values(second, *side - 1), *side);
    if (across.empty() || up.empty()) return std::nullopt;

    const uint64_t limited_before = sampler.limited;
    std::vector<std::string> answers;
    std::vector<Cell> cells;
    for (size_t j = 0; j < up.size(); ++j)
        for (size_t i = 0; i < across.size(); ++i) {
            const RequestInputs inputs = inputs_with_knob(inputs_with_knob(ctx.inputs, first, across[i]), second, up[j]);
            const std::optional<std::vector<SampleValue>> sampled = sample_values(sampler, inputs);
            if (!sampled) continue;
            const std::vector<SampleValue>& values = *sampled;
            const SampleValue* value = find_value(values, *first.text_answer);
            if (value == nullptr) continue;
            const std::optional<std::string> answer = short_value_text(value->value);
            if (!answer) continue;
            auto at = std::find(answers.begin(), answers.end(), *answer);
            if (at == answers.end()) {
                if (answers.size() >= kMaxAnswers) return std::nullopt;
                answers.push_back(*answer);
                at = answers.end() - 1;
            }
            cells.push_back(Cell{i, j, static_cast<size_t>(at - answers.begin())});
        }
    // The caption says that a blank cell admits no answer: a cell refused
    // by a limit would make that untrue, so the map is then left out.
    if (sampler.limited != limited_before) return std::nullopt;
    if (answers.size() < 2 || cells.size() < kMinAnsweredCells) return std::nullopt;

    const PlotAxis x = widened_axis(across, true);
    const PlotAxis y = widened_axis(up, false);
    // A cell covers its stretch only over whole inputs, where that holds
    // the one value computed; over a number input, every pair is a dot.
    const bool whole_across = first.integer && all_whole(across), whole_up = second.integer && all_whole(up);
    // Each answer in the colour the page gives it, the same in every figure.
    const std::vector<size_t> colours = ctx.colours->of(answers);
    std::string body;
    for (const Cell& c : cells) {
        const auto [left, right] = cell_edges(across, c.column, whole_across);
        const auto [lower, upper] = cell_edges(up, c.row, whole_up);
        // The markup rounds to a tenth of a pixel: the edges are rounded
        // inwards, so that the cell drawn covers no more than its own.
        const double x0 = std::ceil(std::max(axis_pixel(x, left), 96.0) * 10.0) / 10.0;
        const double x1 = std::floor(std::min(axis_pixel(x, right), 504.0) * 10.0) / 10.0;
        const double top = std::ceil(std::max(axis_pixel(y, upper), 44.0) * 10.0) / 10.0;
        const double bottom = std::floor(std::min(axis_pixel(y, lower), 278.0) * 10.0) / 10.0;
        if (whole_across && whole_up && x1 - x0 >= kLeastCell && bottom - top >= kLeastCell) {
            body += fmt::format("<rect class=\"{}\" x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\"/>",
                                kCellClasses[colours[c.answer]], x0, top, x1 - x0, bottom - top);
        } else {
            // A dot at the pair computed: its cell is too small to see,
            // or would cover values between those computed.
            body += fmt::format("<circle class=\"{}\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3\"/>", kCellClasses[colours[c.answer]],
                                axis_pixel(x, across[c.column]), axis_pixel(y, up[c.row]));
        }
    }
    draw_axes(body, x, y, sweep_axis_label(first), sweep_axis_label(second), ctx.answer_line);
    body += fmt::format("<circle class=\"zep-k\" cx=\"{0:.1f}\" cy=\"{1:.1f}\" r=\"8\"/><circle class=\"zep-m\" "
                        "cx=\"{0:.1f}\" cy=\"{1:.1f}\" r=\"4\"/>",
                        axis_pixel(x, first.value), axis_pixel(y, second.value));
    std::vector<LegendEntry> legend;
    for (size_t k = 0; k < answers.size(); ++k) legend.push_back(LegendEntry{answers[k], std::string(kCellClasses[colours[k]])});
    draw_legend(body, legend);

    const std::string answer_name = first_upper(output_label(ctx.values, *first.text_answer));
    const SampleValue* own = find_value(ctx.values, *first.text_answer);
    const std::string own_answer = own != nullptr ? short_value_text(own->value).value_or(std::string()) : std::string();
    FigureContent content;
    content.title = fmt::format("{} over {} and {}", answer_name, element_label(first), element_label(second));
    // Where whole values were stepped over, the caption says which were
    // computed, and that the blank between them claims nothing.
    const auto stepped = [](const std::vector<double>& values, bool whole) {
        const std::optional<double> step = even_step(values);
        return whole && (!step || *step > 1.0);
    };
    const bool gaps = stepped(across, whole_across) || stepped(up, whole_up) || !whole_across || !whole_up;
    content.caption = fmt::format(
        "{} for the {} combinations ({} × {}) of {} and {} around your inputs, {} and {} (the other inputs as "
        "entered); the ring marks your inputs, which give {}. {}",
        answer_name, cells.size(), across.size(), up.size(), element_label(first), element_label(second),
        axis_words(first, across, whole_across), axis_words(second, up, whole_up), own_answer,
        gaps ? "Each cell or dot is the one pair it was computed at: the pairs between were not computed, and are "
               "left blank, as are the pairs that admit no answer."
             : "Blank cells admit no answer.");
    content.body = std::move(body);
    return content;
}

}  // namespace ze
