/*
 * Turns the list-valued answers of a computed request into one figure, or none when no answer is a
 * usable list of numbers. The lists are gathered first, in the order of the answers, and point
 * back into the context, which therefore has to outlive them. Plotting fractional lists against a
 * strictly increasing one is tried first, and the first list that finds a partner settles the
 * figure. Otherwise the first list is drawn with its companions, as bars or as lines depending on
 * its length. The caption comes last because drawing the bars also collects the values that got no
 * label.
 */
#include "figures/every_entry.h"

#include <cmath>

#include <fmt/format.h>

#include "base/numtext.h"
#include "figures/axes.h"
#include "figures/builders.h"
#include "figures/charts.h"
#include "figures/texts.h"
#include "figures/values.h"

namespace ze {

namespace {

constexpr size_t kMaxListEntries = 400;
constexpr size_t kMaxBars = 40;
// Points past the first 200 stay part of the line but get no dot of their own.
constexpr size_t kMaxDots = 200;
constexpr size_t kMaxStemmed = 40;
// These three arrays are indexed by a list's position among the plotted ones, so against_figure
// must receive at most three lists.
constexpr std::string_view kLineClasses[] = {"zep-c", "zep-c2", "zep-c3"};
constexpr std::string_view kDotClasses[] = {"zep-d", "zep-d2", "zep-d3"};
constexpr std::string_view kSwatchClasses[] = {"zep-b", "zep-b2", "zep-b3"};

// One fractional entry is enough for false: [1, 2.5, 3] is not whole, while an empty list is. An
// infinity or a NaN also gives false, because its difference is NaN and the negated comparison
// catches that.
bool whole(const std::vector<double>& xs) {
    for (const double x : xs)
        if (!(x - std::floor(x) == 0.0)) return false;
    return true;
}

// Keeps the answers that are arrays of 2 to 400 numbers. Each result points at its SampleValue
// inside ctx.values, so that vector must not change while the lists are in use.
std::vector<ListOutput> list_outputs(const FigureContext& ctx) {
    std::vector<ListOutput> lists;
    for (const SampleValue& v : ctx.values) {
        if (!v.value.is_array() || v.value.size() < 2 || v.value.size() > kMaxListEntries) continue;
        const std::optional<std::vector<double>> numbers = json_numbers(v.value.as_array());
        // Equal counts guarantee that numbers[i] belongs to entry i of the JSON array; the figure
        // code later reads both by the same index.
        if (!numbers || numbers->size() != v.value.size()) continue;
        lists.push_back(ListOutput{&v, *numbers});
    }
    return lists;
}

std::string join(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) text += separator;
        text += items[i];
    }
    return text;
}

// Gives an axis range some air on both sides. Equal ends are first pulled apart by a tenth of
// their size, or by 1 at zero, so the range has an extent to scale by: 5 and 5 become 4.5 and 5.5,
// then 4.44 and 5.56 after the 6 % margins.
void widen(double& low, double& high) {
    if (!(high > low) || !std::isfinite(high - low)) {
        const double pad = low == 0.0 ? 1.0 : 0.1 * std::fabs(low);
        low -= pad;
        high += pad;
    }
    const double extent = high - low;
    low -= 0.06 * extent;
    high += 0.06 * extent;
}

std::string axis_title(const FigureContext& ctx, const std::string& name, size_t most = kShortTextChars) {
    return answer_label(AnswerRef{name, std::nullopt}, ctx.values, most);
}

// An axis names the quantity of a list in a few words of its meaning: "The
// numbers of the true rows", not "The numbers of the true rows, in
// increasing order" cut in the turned title's room.
std::string quantity_title(const ListOutput& list) { return quantity_label(*list.value); }

// The labels of a list's entries: the texts of the output that names itself
// that list's labels ("<list>_labels", as many texts as entries), whose
// entry i labels entry i; none without one. Another output's texts never
// label the entries, however many it holds: the variables of a truth table
// are no names of its true rows.
std::vector<std::string> entry_labels(const FigureContext& ctx, const ListOutput& list) {
    // Any mismatch in type or count, or a single entry that is not a string, drops the labels as a
    // whole; the caller then numbers the entries instead.
    const SampleValue* own = find_value(ctx.values, list.value->name + "_labels");
    if (own == nullptr || !own->value.is_array() || own->value.size() != list.numbers.size()) return {};
    std::vector<std::string> labels;
    for (const json::Value& item : own->value.as_array()) {
        if (!item.is_string()) return {};
        labels.push_back(item.as_string());
    }
    return labels;
}

// Draws each list of ys over the values of x. The caller must have checked that x is not empty and
// that every y has as many entries as x, since both are read by one index here.
FigureContent against_figure(const FigureContext& ctx, const ListOutput& x, const std::vector<const ListOutput*>& ys) {
    double x_low = x.numbers.front(), x_high = x.numbers.front();
    for (const double v : x.numbers) {
        x_low = std::min(x_low, v);
        x_high = std::max(x_high, v);
    }
    // Starting both ends at zero rather than at the first value does this: y values 0.5 to 4.0
    // give 0 to 4, widened to -0.24 and 4.24.
    double y_low = 0.0, y_high = 0.0;  // the zero line is always in view
    for (const ListOutput* y : ys)
        for (const double v : y->numbers) {
            y_low = std::min(y_low, v);
            y_high = std::max(y_high, v);
        }
    widen(x_low, x_high);
    widen(y_low, y_high);
    PlotAxis x_map = x_axis(x_low, x_high);
    x_map.whole = all_whole(x.numbers);
    const PlotAxis y_map = y_axis(y_low, y_high);
    const std::string x_title = quantity_title(x);
    const std::string y_title = ys.size() == 1 ? quantity_title(*ys.front()) : std::string("Value");

    std::string body;
    draw_axes(body, x_map, y_map, x_title, y_title, ctx.answer_line);
    // The stems start at this height, so a negative value hangs below the line and a positive one
    // stands above it.
    const double zero = axis_pixel(y_map, 0.0);
    std::vector<LegendEntry> legend;
    std::vector<std::string> names;
    for (size_t k = 0; k < ys.size(); ++k) {
        const ListOutput& y = *ys[k];
        std::vector<PlotPoint> points;
        for (size_t i = 0; i < y.numbers.size(); ++i) points.emplace_back(std::make_pair(x.numbers[i], y.numbers[i]));
        body += fmt::format("<path class=\"{}\" d=\"{}\"/>", kLineClasses[k], polyline_path(points, x_map, y_map));
        for (size_t i = 0; i < points.size() && i < kMaxDots; ++i) {
            const double px_x = axis_pixel(x_map, points[i]->first);
            const double px_y = axis_pixel(y_map, points[i]->second);
            // Stems are drawn only up to 40 points; longer lists keep the line and the dots.
            if (points.size() <= kMaxStemmed)
                body += fmt::format("<line class=\"zep-g\" x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\"/>",
                                    px_x, zero, px_y);
            body += fmt::format("<circle class=\"{}\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3.5\"/>", kDotClasses[k], px_x,
                                px_y);
        }
        legend.push_back(LegendEntry{y.value->name, std::string(kSwatchClasses[k])});
        names.push_back(output_words(*y.value));
    }
    // With one list the y axis title already names it, so the legend appears from two lists on.
    if (ys.size() >= 2) draw_legend(body, legend);

    FigureContent content;
    // The window wraps a title: its labels stay whole.
    const std::string y_about = ys.size() == 1 ? axis_title(ctx, ys.front()->value->name, kWholeText) : y_title;
    content.title = fmt::format("{} against {}", label_stem(y_about),
                                lower_first(label_stem(axis_title(ctx, x.value->name, kWholeText))));
    content.caption = fmt::format("The computed {} plotted against {} ({} points, from your inputs).", join(names, " and "),
                                  output_words(*x.value), x.numbers.size());
    content.body = std::move(body);
    return content;
}

}  // namespace

// Prefix and suffix are counted in characters, not bytes, so a letter of several bytes counts
// once.
bool related_names(std::string_view a, std::string_view b) {
    const std::u32string x = utf8_chars(a), y = utf8_chars(b);
    size_t prefix = 0;
    while (prefix < x.size() && prefix < y.size() && x[prefix] == y[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < x.size() && suffix < y.size() && x[x.size() - 1 - suffix] == y[y.size() - 1 - suffix]) ++suffix;
    if (prefix > 2 || suffix > 2) return true;
    // Needed for equal names of fewer than three characters that take three or more bytes: their
    // common prefix is too short for the test above and their size too large for the one below.
    if (a.size() == b.size() && a == b) return true;
    return a.size() < 3 && b.size() < 3;
}

// The caller keeps next and limit between calls. A candidate once passed over is not looked at
// again, and a call uses up one unit of limit even when it finds nothing. The result points into
// candidates, which must stay unchanged while it is used.
const ListOutput* next_companion_series(const std::vector<ListOutput>& candidates, size_t& next,
                                        const ListOutput& reference, size_t& limit) {
    if (limit == 0) return nullptr;
    --limit;
    const bool reference_whole = whole(reference.numbers);
    while (next < candidates.size()) {
        const ListOutput& c = candidates[next++];
        if (c.numbers.size() == reference.numbers.size() && c.value->unit == reference.value->unit &&
            whole(c.numbers) == reference_whole && related_names(reference.value->name, c.value->name))
            return &c;
    }
    return nullptr;
}

std::optional<FigureContent> every_entry_figure(const FigureContext& ctx) {
    const std::vector<ListOutput> lists = list_outputs(ctx);
    if (lists.empty()) return std::nullopt;

    // The "against" figure: fractions plotted against a strictly increasing list.
    for (const ListOutput& x : lists) {
        // Below four points a list is not used as the horizontal axis.
        if (x.numbers.size() < 4) continue;
        bool increasing = true;
        // Equal neighbours end the increase, so [1, 2, 2, 3] does not qualify.
        for (size_t i = 1; i < x.numbers.size(); ++i) increasing = increasing && x.numbers[i] > x.numbers[i - 1];
        if (!increasing) continue;
        std::vector<const ListOutput*> ys;
        for (const ListOutput& y : lists) {
            if (ys.size() >= 3) break;
            // A partner needs the same length and at least one fraction, but neither a related
            // name nor the same unit. With x = [1, 2, 3, 4] and y = [0.5, 1.5, 2.25, 4.0] both
            // increase, yet even if y comes first it finds no partner, since x is whole, and the
            // search moves on to x.
            if (y.value->name == x.value->name || y.numbers.size() != x.numbers.size() || whole(y.numbers)) continue;
            ys.push_back(&y);
        }
        if (!ys.empty()) return against_figure(ctx, x, ys);
    }

    // Every entry of the main list, with its companions.
    const ListOutput& main = lists.front();
    std::vector<const ListOutput*> shown;
    // The main list is itself the first candidate and matches itself, so a limit of 3 means the
    // main list and at most two companions.
    size_t next = 0, limit = 3;
    while (const ListOutput* c = next_companion_series(lists, next, main, limit)) shown.push_back(c);
    // Keeps the main list in front whatever the search returned; the caption's sample of entries
    // and the order of names rely on it.
    if (shown.empty() || shown.front() != &main) shown.insert(shown.begin(), &main);
    const size_t n = main.numbers.size();

    // The bars cut the labels, keeping different texts apart.
    std::vector<std::string> labels = entry_labels(ctx, main);
    // Without labels of its own the list is numbered from 1, matching the places used by the line
    // chart and the caption.
    if (labels.empty())
        for (size_t i = 0; i < n; ++i) labels.push_back(std::to_string(i + 1));

    const std::string& unit = main.value->unit;
    // Companions share the main list's unit, so one unit can stand for all of them: "Value (m)"
    // for metres, plain "Value" when the unit is empty or "1".
    const std::string value_title = shown.size() == 1 ? quantity_title(main)
                                                      : std::string("Value") + (unit.empty() || unit == "1"
                                                                                    ? std::string()
                                                                                    : fmt::format(" ({})", unit));
    // The outputs as a sentence names them, for the title and the caption.
    std::vector<std::string> names;
    for (const ListOutput* s : shown) names.push_back(output_words(*s->value));

    FigureContent content;
    // What the line leaves off its axis (the bars' axis holds every value).
    std::string beyond;
    std::vector<UnlabelledBar> unlabelled;
    if (n <= kMaxBars) {
        std::vector<BarSeries> bars;
        for (const ListOutput* s : shown) {
            BarSeries b{s->value->name, {}};
            for (const double v : s->numbers) b.values.emplace_back(v);
            // The words come from the JSON entry rather than from the double. The dereference
            // relies on list_outputs having accepted only arrays whose entries are all numbers.
            for (const json::Value& item : s->value->value.as_array()) b.words.push_back(*number_words(item));
            bars.push_back(std::move(b));
        }
        content.body = bar_chart_body(labels, bars, {}, "Entry", value_title, ctx.answer_line, &unlabelled);
    } else {
        std::vector<LineSeries> lines;
        for (const ListOutput* s : shown) {
            LineSeries line{s->value->name, {}};
            for (size_t i = 0; i < s->numbers.size(); ++i)
                line.points.emplace_back(std::make_pair(static_cast<double>(i + 1), s->numbers[i]));
            lines.push_back(std::move(line));
        }
        content.body = line_chart_body(lines, {}, 1.0, static_cast<double>(n), "Entry", value_title, PlotPoint(), "",
                                       ctx.answer_line, true, false);
        // The axis is worked out from the same lines and the same empty point as the chart, so the
        // sentences speak of the axis that was drawn.
        if (const std::optional<PlotAxis> y = line_chart_y_axis(lines, PlotPoint()))
            beyond = beyond_axis_sentences(lines, *y, [](double x) { return "entry " + number_text(x); });
    }
    if (content.body.empty()) return std::nullopt;
    content.title = shown.size() == 1 ? computed_title(label_stem(axis_title(ctx, main.value->name, kWholeText)))
                                      : fmt::format("The computed {}", join(names, ", "));
    std::vector<std::string> first;
    // At most eight entries of the main list are quoted, and the caption adds "..." only when more
    // exist: 8 entries are given in full, 9 end in the dots.
    for (size_t i = 0; i < n && i < 8; ++i)
        first.push_back(number_label(*number_words(main.value->value.as_array()[i]), kEntryNumberChars));
    // With several lists the caption has to say whose entries are quoted, as in "(12 entries, a
    // first: ...".
    const std::string main_first = shown.size() > 1 ? fmt::format(", {} first", output_words(*main.value)) : std::string();
    // A bar whose value label has no room is named with its value: the
    // row of labels never skips an entry unsaid.
    beyond += unlabelled_bars_sentence(unlabelled, [&](const UnlabelledBar& b) {
        // Series and category count from zero. The bars were built in the order of shown, as names
        // was, so b.series picks the right name, and category 4 is reported as entry 5.
        return shown.size() > 1 ? fmt::format("{} at entry {}", names[b.series], b.category + 1)
                                : fmt::format("entry {}", b.category + 1);
    });
    content.caption = fmt::format("Every entry of {} as computed ({} entries{}: {}{}).{}", join(names, ", "), n,
                                  main_first, join(first, ", "), n > 8 ? ", ..." : "", beyond);
    return content;
}

}  // namespace ze
