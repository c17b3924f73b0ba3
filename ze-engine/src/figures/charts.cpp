#include "figures/charts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "base/numtext.h"
#include "figures/texts.h"
#include "solver/coerce.h"

namespace ze {

namespace {

constexpr const char* kBarClass[] = {"zep-b", "zep-b2", "zep-b3", "zep-b4"};
constexpr const char* kLineClass[] = {"zep-c", "zep-c2", "zep-c3", "zep-c4"};
constexpr const char* kDotClass[] = {"zep-d", "zep-d2", "zep-d3", "zep-d4"};
constexpr const char* kBandClass[] = {"zep-s", "zep-s2", "zep-s3", "zep-s4"};
// The colours of the band classes, for the marks of samples too narrow for
// a band (the figure's style sheet holds no stroke in them).
constexpr const char* kBandColour[] = {"#e0306f", "#18a874", "#7a5cf0", "#8a8794"};

// A range with nothing between its ends (or no finite extent) is widened by
// 1 on each side around 0, else by a tenth of its low end's magnitude.
void widen_degenerate(double& lo, double& hi) {
    if (hi <= lo || !std::isfinite(hi - lo)) {
        const double p = lo == 0 ? 1.0 : 0.1 * std::fabs(lo);
        lo -= p;
        hi += p;
    }
}

void pad(double& lo, double& hi, double share) {
    const double d = share * (hi - lo);
    lo -= d;
    hi += d;
}

// Category labels under the bars: one row at y 298 while every label fits
// its own slots whole; else two rows, alternate labels in the lower one.
// In a row, a label may stand off its slot's centre as long as it still
// spans it, so a long label takes room its short neighbours leave; labels
// are cut only when a row has no room for them whole, all to the same
// width, and a label cut so gets its whole text back where it fits after
// all. The x title moves down under the second row. A row starts 2 units
// in from the figure's edge, or right of the y title and the tick labels
// where one of them reaches down beside it (a long title, a tick label at
// the plot's foot), so that a long label at the left stands clear of them.
constexpr int kLabelY = 298, kUpperLabelY = 296, kLowerLabelY = 311;
constexpr double kXTitleY = 326, kStackedXTitleY = 331;
constexpr double kLabelSize = 14;  // the sans of class zep-t
constexpr double kLabelGap = 6;    // between two labels side by side
constexpr double kLabelLeft = 2, kLabelRight = 518;

struct CategoryLabels {
    std::vector<std::string> shown;
    std::vector<double> x;  // the centre of each label: its slot's, or moved off it
    bool stacked = false;
    // The lower row's baseline: further down by as much as a raised
    // exponent of its labels stands above their capitals, so that it
    // keeps clear of the upper row.
    double lower_y = kLowerLabelY;
};

double label_width(const std::string& text) { return text_width(text, kLabelSize, TextFace::Sans); }

// Where the row of labels on the baseline y may start: 2 units in from the
// figure's edge, or right of the texts left of the plot (`beside`) that
// reach into the row's height. Those texts stand on other baselines or
// turned, so a label beside one never reads as one word with it, and a
// label already clear of them keeps its place. The boxes are estimates of
// the glyphs' extent: a label may reach 0.4 units into one (less than half
// a unit after its place is rounded to a tenth).
double row_left(const std::vector<LabelBox>& beside, double y) {
    constexpr double kTouch = 0.4;
    double left = kLabelLeft;
    for (const LabelBox& b : beside)
        if (b.top + kTouch < y + 0.24 * kLabelSize && y - 0.76 * kLabelSize + kTouch < b.bottom)
            left = std::max(left, b.right - kTouch);
    return left;
}

// Places the labels of one row (`row`: their indices, left to right) as
// near their slots' centres `centre` as the room allows; false when they
// do not fit side by side between `left` and the figure's right edge,
// each spanning its centre.
bool place_row(CategoryLabels& out, const std::vector<size_t>& row, const std::vector<double>& centre, double left) {
    for (size_t k = 0; k < row.size(); ++k) {
        const size_t i = row[k];
        const double w = label_width(out.shown[i]);
        double x = std::max(centre[i], left + w / 2);
        if (k > 0) x = std::max(x, out.x[row[k - 1]] + label_width(out.shown[row[k - 1]]) / 2 + kLabelGap + w / 2);
        out.x[i] = x;
    }
    for (size_t k = row.size(); k-- > 0;) {
        const size_t i = row[k];
        const double w = label_width(out.shown[i]);
        double x = std::min(out.x[i], kLabelRight - w / 2);
        if (k + 1 < row.size())
            x = std::min(x, out.x[row[k + 1]] - label_width(out.shown[row[k + 1]]) / 2 - kLabelGap - w / 2);
        out.x[i] = x;
    }
    for (size_t k = 0; k < row.size(); ++k) {
        const size_t i = row[k];
        const double w = label_width(out.shown[i]);
        if (out.x[i] - w / 2 < left - 1e-9 || std::fabs(out.x[i] - centre[i]) > std::max(w / 2 - 2, 0.0)) return false;
        if (k > 0 && out.x[i] - w / 2 < out.x[row[k - 1]] + label_width(out.shown[row[k - 1]]) / 2 + kLabelGap - 1e-9)
            return false;
    }
    return true;
}

// A cut label of the row whose whole name fits between its neighbours,
// still spanning its slot's centre, is shown whole.
void restore_whole(CategoryLabels& out, const std::vector<size_t>& row, const std::vector<std::string>& names,
                   const std::vector<double>& centre, double left) {
    for (size_t k = 0; k < row.size(); ++k) {
        const size_t i = row[k];
        if (out.shown[i] == names[i]) continue;
        const double w = label_width(names[i]);
        const double lo = k == 0 ? left : out.x[row[k - 1]] + label_width(out.shown[row[k - 1]]) / 2 + kLabelGap;
        const double hi =
            k + 1 == row.size() ? kLabelRight : out.x[row[k + 1]] - label_width(out.shown[row[k + 1]]) / 2 - kLabelGap;
        if (hi - lo < w) continue;
        const double x = std::clamp(out.x[i], lo + w / 2, hi - w / 2);
        if (std::fabs(x - centre[i]) > w / 2 - 2) continue;
        out.shown[i] = names[i];
        out.x[i] = x;
    }
}

// `beside`: the texts left of the plot (y_axis_text_boxes).
CategoryLabels category_labels(const std::vector<std::string>& categories, size_t step,
                               const std::vector<LabelBox>& beside) {
    const double each = 408.0 / static_cast<double>(categories.size());
    const double slot = each * static_cast<double>(step);
    CategoryLabels out;
    std::vector<double> centre;
    for (size_t i = 0; i < categories.size(); ++i) centre.push_back(96 + (static_cast<double>(i) + 0.5) * each);
    out.x = centre;
    bool fits = true;
    const double one_row_left = row_left(beside, kLabelY);
    for (size_t i = 0; i < categories.size(); i += step)
        fits = fits && label_width(categories[i]) <= slot - kLabelGap && centre[i] - label_width(categories[i]) / 2 >= one_row_left;
    if (fits) {
        out.shown = categories;
        return out;
    }
    out.stacked = true;
    std::vector<size_t> rows[2];
    for (size_t i = 0; i < categories.size(); i += step) rows[(i / step) % 2].push_back(i);
    // The lower row stands lower by its exponents' height and the upper
    // row's indices' depth.
    double raised = 0, lowered = 0;
    for (const size_t i : rows[1]) raised = std::max(raised, text_ascent(categories[i], kLabelSize) - 0.76 * kLabelSize);
    for (const size_t i : rows[0]) lowered = std::max(lowered, text_descent(categories[i], kLabelSize) - 0.24 * kLabelSize);
    raised += lowered;
    out.lower_y = kLowerLabelY + std::ceil(raised * 10) / 10;
    const double lefts[2] = {row_left(beside, kUpperLabelY), row_left(beside, out.lower_y)};
    double widest = 0;
    for (const std::string& c : categories) widest = std::max(widest, label_width(c));
    // The widest room, a character at a time, at which both rows fit. No
    // label wider than the figure's row can be placed, so the search starts
    // there however long the longest name is.
    const double advance = label_width("0");
    for (double room = std::min(widest, kLabelRight - std::max(lefts[0], lefts[1])); ; room -= advance) {
        out.shown = fit_labels(categories, std::max(room, advance), kLabelSize, TextFace::Sans);
        bool placed = true;
        for (size_t r = 0; r < 2; ++r) placed = place_row(out, rows[r], centre, lefts[r]) && placed;
        if (placed || room <= advance) break;
    }
    for (size_t r = 0; r < 2; ++r) restore_whole(out, rows[r], categories, centre, lefts[r]);
    return out;
}

// A bar's value label: the bar's centre, its top and height in pixels,
// whether it hangs below the baseline, the baseline, and the number as
// written; the bar's category and series.
struct BarValue {
    double cx = 0, top = 0, height = 0;
    bool hangs = false;
    double baseline = 0;
    std::string text;
    size_t category = 0, series = 0;
    double value = 0;
    NumberWords words;
    // The label "≈" and the value rounded, for a bar whose exact value
    // finds no place; empty where the text is that already.
    std::string approx;
};

constexpr double kValueSize = 13;  // the bold sans of class zep-bt

// The baseline of a level value label: 4 above the bar, or 13 below one
// that hangs (the value axis leaves room for it inside the plot).
double level_value_y(const BarValue& b) { return b.hangs ? b.top + b.height + 13 : b.top - 4; }

// The centre of a level value label: its bar's, or moved right of the
// frame's left edge or left of its right edge, as far as the label still
// spans its bar's centre: a label crosses no edge of the frame.
// A tenth inside 2 units off the frame: the markup writes the centre to a
// tenth.
constexpr double kValueLeft = 98.1, kValueRight = 501.9;
double level_value_x(const BarValue& b) {
    const double width = text_width(b.text, kValueSize, TextFace::Bold);
    if (width > kValueRight - kValueLeft) return b.cx;
    return std::clamp(b.cx, kValueLeft + width / 2, kValueRight - width / 2);
}

// Whether every value label fits level over its bar: inside the plot 2
// units off the frame, spanning its bar's centre and 8 units or more from
// its neighbours.
bool level_values_fit(const std::vector<BarValue>& values) {
    std::vector<LabelBox> boxes;
    for (const BarValue& b : values) {
        const double width = text_width(b.text, kValueSize, TextFace::Bold);
        const double y = level_value_y(b);
        const double x = level_value_x(b);
        const LabelBox box{x - width / 2, y - text_ascent(b.text, kValueSize), x + width / 2,
                           y + text_descent(b.text, kValueSize)};
        if (box.left < kValueLeft || box.right > kValueRight || box.top < kPlotTop + 2 || box.bottom > kPlotBottom - 2 ||
            std::fabs(x - b.cx) > width / 2 - 2)
            return false;
        for (const LabelBox& other : boxes)
            if (box.left < other.right + 8 && other.left < box.right + 8 && box.top < other.bottom && other.top < box.bottom)
                return false;
        boxes.push_back(box);
    }
    return true;
}

// Where a turned value label stands along its bar: where the text starts,
// which way it runs (down: towards the plot's foot), whether it stands on
// the bar's fill, and its size.
struct TurnedPlace {
    double start = 0;
    bool down = false, on_fill = false;
    double size = kValueSize;
};

constexpr double kInnerTop = kPlotTop + 2, kInnerBottom = kPlotBottom - 2;

// The first of three places that holds the bar's label turned upright:
// outside its bar's end, inside the bar (in the dark text of labels on
// fills), or past the baseline in its bar's own column (a bar too short
// for either); at the full size where one holds it so, else set smaller,
// down to the least text size only. None where no place holds it.
std::optional<TurnedPlace> turned_place(const BarValue& b) {
    const double width = text_width(b.text, kValueSize, TextFace::Bold);
    const double end = b.hangs ? b.top + b.height : b.top;
    struct Place {
        double room;
        TurnedPlace at;
    };
    std::vector<Place> places = {
        b.hangs ? Place{kInnerBottom - end - 4, {end + 4, true, false}} : Place{end - 4 - kInnerTop, {end - 4, false, false}},
        b.hangs ? Place{b.height - 8, {end - 4, false, true}} : Place{b.height - 8, {end + 4, true, true}}};
    if (b.baseline > kInnerTop && b.baseline < kInnerBottom)
        places.push_back(b.hangs ? Place{b.baseline - 4 - kInnerTop, {b.baseline - 4, false, false}}
                                 : Place{kInnerBottom - b.baseline - 4, {b.baseline + 4, true, false}});
    for (const Place& p : places)
        if (width <= p.room) return p.at;
    for (Place p : places) {
        p.at.size = std::floor(kValueSize * p.room / width * 10) / 10;
        if (p.at.size >= kLeastTextSize) return p.at;
    }
    return std::nullopt;
}

// The value labels of the bars, as markup, and the box each takes (for
// the grid lines to stop short of). Level over each bar when they all fit
// so; else each turned upright where turned_place puts it. A label no
// place holds is left off: the bars it belongs to are listed, for the
// caption to give their values.
struct BarValueLabels {
    std::string markup;
    std::vector<LabelBox> boxes;
    std::vector<UnlabelledBar> left_off;
};
BarValueLabels bar_value_labels(const std::vector<BarValue>& values) {
    BarValueLabels out;
    if (level_values_fit(values)) {
        for (const BarValue& b : values) {
            const double x = level_value_x(b), y = level_value_y(b);
            const double half = text_width(b.text, kValueSize, TextFace::Bold) / 2;
            out.markup += fmt::format("<text class=\"zep-bt\" x=\"{}\" y=\"{}\" text-anchor=\"middle\">{}</text>", px(x),
                                      px(y), text_markup(b.text, kValueSize));
            out.boxes.push_back(LabelBox{x - half, y - text_ascent(b.text, kValueSize), x + half,
                                         y + text_descent(b.text, kValueSize)});
        }
        return out;
    }
    for (BarValue b : values) {
        std::optional<TurnedPlace> place = turned_place(b);
        if (!place && !b.approx.empty()) {
            b.text = b.approx;
            place = turned_place(b);
        }
        if (!place) {
            out.left_off.push_back({b.category, b.series, b.value, b.words});
            continue;
        }
        // Turned a quarter left the text reads upwards; its glyphs stand
        // left of the baseline, so the baseline sits right of the centre.
        const double x = b.cx + 0.26 * place->size;
        const std::string style =
            place->size < kValueSize ? fmt::format(" style=\"font-size:{}px\"", px(place->size)) : std::string();
        out.markup += fmt::format(
            "<text class=\"{}\" transform=\"translate({},{}) rotate(-90)\" text-anchor=\"{}\"{}>{}</text>",
            place->on_fill ? "zep-ct" : "zep-bt", px(x), px(place->start), place->down ? "end" : "start", style,
            text_markup(b.text, place->size));
        // Turned, its ascent reaches left of the baseline and its length
        // runs up from the start (down from it, anchored at its end).
        const double size = std::atof(px(place->size).c_str());
        const double length = text_width(b.text, size, TextFace::Bold);
        out.boxes.push_back(LabelBox{x - text_ascent(b.text, size), place->down ? place->start : place->start - length,
                                     x + text_descent(b.text, size), place->down ? place->start + length : place->start});
    }
    return out;
}

}  // namespace

namespace {

// The value of bar i of a series, when it is drawn.
std::optional<double> bar_value(const BarSeries& s, size_t i, size_t categories) {
    if (i >= categories || i >= s.values.size() || !s.values[i] || !std::isfinite(*s.values[i])) return std::nullopt;
    return s.values[i];
}

}  // namespace

namespace {

// The bars of a chart on a value axis, in drawing order: each bar's
// centre, end and height in pixels (a bar too short to see is drawn half a
// unit tall on its own side of the baseline, so that a bar at the foot of
// a logarithmic axis stays inside the plot), and its value as written.
std::vector<BarValue> bars_on(const PlotAxis& axis, size_t n, const std::vector<BarSeries>& series) {
    const double slot = 408.0 / static_cast<double>(n);
    const size_t k = std::max<size_t>(series.size(), 1);
    const double w = std::min(0.78 * slot / static_cast<double>(k), 60.0);
    const double baseline = axis.log ? 278.0 : axis_pixel(axis, 0.0);
    std::vector<BarValue> out;
    for (size_t i = 0; i < n; ++i) {
        const double cx = 96 + (static_cast<double>(i) + 0.5) * slot;
        for (size_t j = 0; j < series.size(); ++j) {
            const auto v = bar_value(series[j], i, n);
            if (!v) continue;
            const double x = cx - static_cast<double>(k) * w / 2 + static_cast<double>(j) * w;
            const double p = axis_pixel(axis, *v);
            const bool hangs = *v < 0 && !axis.log;
            const double height = std::max(std::fabs(p - baseline), 0.5);
            const double top = hangs ? baseline : std::min(p, baseline - height);
            NumberWords words = i < series[j].words.size() ? series[j].words[i] : number_words(*v);
            std::string text = number_label(words, std::string::npos), approx = number_label(words, 0);
            if (approx == text) approx.clear();
            out.push_back({x + w / 2, top, height, hangs, baseline, std::move(text), i, j, *v, std::move(words),
                           std::move(approx)});
        }
    }
    return out;
}

// The width of a bar as drawn, and its slot's.
double bar_width(size_t n, size_t series) {
    const double slot = 408.0 / static_cast<double>(n);
    return std::min(0.78 * slot / static_cast<double>(std::max<size_t>(series, 1)), 60.0);
}

}  // namespace

std::optional<PlotAxis> bar_chart_y_axis(size_t categories, const std::vector<BarSeries>& series) {
    bool any = false;
    double min = 0, max = 0;
    std::vector<double> values;
    for (const BarSeries& s : series)
        for (size_t i = 0; i < categories; ++i)
            if (const auto v = bar_value(s, i, categories)) {
                min = any ? std::min(min, *v) : *v;
                max = any ? std::max(max, *v) : *v;
                any = true;
                values.push_back(*v);
            }
    if (!any) return std::nullopt;
    // The axis with `top` units of the plot beyond the highest bar and
    // `foot` below the lowest bar that hangs: a share f of the plot's
    // height beyond v over an axis from a to b is b = (v - f a) / (1 - f).
    const auto axis_with = [&](double top, double foot) {
        const double top_share = top / 234.0, foot_share = foot / 234.0;
        PlotAxis axis;
        if (min > 0 && max / min > 10000) {
            // Never past the largest double: a value near it keeps what
            // room is left.
            constexpr double kLargestDecade = 308.0;
            const double lo = std::log10(min / 1.3);
            const double hi = std::min(std::max(std::log10(max * 1.3), (std::log10(max) - top_share * lo) / (1 - top_share)),
                                       std::max(std::log10(max), kLargestDecade));
            axis = y_axis(std::pow(10.0, lo), std::pow(10.0, hi), true);
        } else {
            double lo = std::min(min, 0.0), hi = std::max(max, 0.0);
            widen_degenerate(lo, hi);
            pad(lo, hi, 0.06);
            const double roomy_hi = (max - top_share * lo) / (1 - top_share);
            if (max > 0 && std::isfinite(roomy_hi)) hi = std::max(hi, roomy_hi);
            const double roomy_lo = (min - foot_share * hi) / (1 - foot_share);
            if (min < 0 && std::isfinite(roomy_lo)) lo = std::min(lo, roomy_lo);
            axis = y_axis(lo, hi);
        }
        axis.whole = all_whole(values);
        return axis;
    };
    if (categories * series.size() > kMostValueLabels) return axis_with(0, 0);
    // Bars that carry value labels keep room for a level label beyond the
    // longest bar on each side, inside the plot: no label meets the
    // frame's edge. Where the labels stand turned, the room beyond grows
    // (as far as 100 units) until each label its bar cannot hold inside
    // fits outside its end.
    double top = 18, foot = 20;
    PlotAxis axis = axis_with(top, foot);
    if (level_values_fit(bars_on(axis, categories, series))) return axis;
    for (int round = 0; round < 3; ++round) {
        double more_top = 0, more_foot = 0;
        for (const BarValue& b : bars_on(axis, categories, series)) {
            const double width = text_width(b.text, kValueSize, TextFace::Bold);
            const double end = b.hangs ? b.top + b.height : b.top;
            const double outside = b.hangs ? kInnerBottom - end - 4 : end - 4 - kInnerTop;
            if (width <= b.height - 8 || width <= outside) continue;
            (b.hangs ? more_foot : more_top) = std::max(b.hangs ? more_foot : more_top, width - outside + 1);
        }
        const double new_top = std::min(top + more_top, 100.0), new_foot = std::min(foot + more_foot, 100.0);
        if (new_top == top && new_foot == foot) break;
        top = new_top;
        foot = new_foot;
        axis = axis_with(top, foot);
    }
    return axis;
}

std::string bar_chart_body(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                           const std::vector<size_t>& highlighted, std::string_view x_label, std::string_view y_label,
                           std::string_view note, std::vector<UnlabelledBar>* unlabelled) {
    if (unlabelled != nullptr) unlabelled->clear();
    const size_t n = categories.size();
    const std::optional<PlotAxis> value_axis = bar_chart_y_axis(n, series);
    if (!value_axis) return std::string();
    const PlotAxis& axis = *value_axis;
    const size_t k = std::max<size_t>(series.size(), 1);
    const double drawn_w = std::max(bar_width(n, series.size()) - 1, 1.0);
    const size_t step = std::max<size_t>((n + 13) / 14, 1);
    const CategoryLabels cats = category_labels(categories, step, y_axis_text_boxes(axis, y_label));

    const std::vector<BarValue> bars = bars_on(axis, n, series);
    const BarValueLabels values = k * n <= kMostValueLabels ? bar_value_labels(bars) : BarValueLabels{};
    std::string body;
    draw_axes(body, std::nullopt, axis, "", y_label, note, values.boxes);
    draw_x_title(body, x_label, cats.stacked ? kStackedXTitleY : kXTitleY);

    size_t next = 0;
    for (size_t i = 0; i < n; ++i) {
        for (; next < bars.size() && bars[next].category == i; ++next) {
            const BarValue& b = bars[next];
            const char* cls = kBarClass[b.series % 4];
            if (!highlighted.empty() && series.size() == 1)
                cls = std::find(highlighted.begin(), highlighted.end(), i) != highlighted.end() ? "zep-b" : "zep-b4";
            body += fmt::format("<rect class=\"{}\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>", cls,
                                px(b.cx - bar_width(n, series.size()) / 2), px(b.top), px(drawn_w), px(b.height));
        }
        if (i % step == 0) {
            const bool lower = cats.stacked && (i / step) % 2 == 1;
            const double y = lower ? cats.lower_y : cats.stacked ? kUpperLabelY : kLabelY;
            body += fmt::format("<text class=\"zep-t\" x=\"{}\" y=\"{}\" text-anchor=\"middle\">{}</text>", px(cats.x[i]),
                                shortest_number(y), text_markup(cats.shown[i], kLabelSize));
        }
    }
    body += values.markup;
    if (unlabelled != nullptr) *unlabelled = values.left_off;
    if (series.size() > 1) {
        std::vector<LegendEntry> legend;
        for (size_t j = 0; j < series.size(); ++j) legend.push_back({series[j].name, kBarClass[j % 4]});
        draw_legend(body, legend);
    }
    return body;
}

// The marker's label as drawn, in the 15 px bold sans of class zep-mt:
// measured at any lesser width it falls short of a long label's end,
// where a line may then run.
double marker_label_width(std::string_view label) { return text_width(label, 15.0, TextFace::Bold); }

LabelBox marker_label_box(const LabelPlace& place, double width, double ascent, double descent) {
    const double w = width;
    const double left = place.anchor == "start" ? place.x : place.anchor == "end" ? place.x - w : place.x - w / 2;
    return LabelBox{left, place.y - ascent, left + w, place.y + descent};
}

double marker_label_ascent(std::string_view label) { return std::max(12.0, text_ascent(label, 15.0)); }
double marker_label_descent(std::string_view label) { return std::max(4.0, text_descent(label, 15.0)); }

namespace {

// The part of the segment from a to b inside the box, as the parameters
// (t0, t1) of its ends along the segment (Liang-Barsky clipping); none when
// no part of it is inside.
std::optional<std::pair<double, double>> clip_to_box(std::pair<double, double> a, std::pair<double, double> b,
                                                     const LabelBox& box) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.first - box.left, box.right - a.first, a.second - box.top, box.bottom - a.second};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return std::nullopt;
    }
    return std::pair{t0, t1};
}

// Whether the segment from a to b meets the box.
bool segment_meets_box(std::pair<double, double> a, std::pair<double, double> b, const LabelBox& box) {
    return clip_to_box(a, b, box).has_value();
}

// Inside the plot 2 units off the frame: a label never sits on its edge.
bool box_inside_plot(const LabelBox& box) {
    // A tenth more: the markup writes the label's place to a tenth.
    constexpr double off = kTextClearance + 0.1;
    return box.left >= kPlotLeft + off && box.right <= kPlotRight - off && box.top >= kPlotTop + off &&
           box.bottom <= kPlotBottom - off;
}

// How many segments of the lines pass through the box, and how many of
// their points (each drawn as a dot of radius 3) it covers: a word over a
// dot hides a computed value, a line through it makes it hard to read.
size_t crossings(const LabelBox& box, const std::vector<std::vector<std::pair<double, double>>>& lines) {
    size_t n = 0;
    for (const auto& line : lines) {
        for (size_t i = 0; i + 1 < line.size(); ++i) n += segment_meets_box(line[i], line[i + 1], box) ? 1 : 0;
        for (const auto& [x, y] : line)
            n += x + 3 >= box.left && x - 3 <= box.right && y + 3 >= box.top && y - 3 <= box.bottom ? 1 : 0;
    }
    return n;
}

// Each drawn line of the series in pixels, broken where a point is missing
// or off the axes; none without a y axis.
std::vector<std::vector<std::pair<double, double>>> drawn_lines(const std::vector<LineSeries>& series,
                                                                const PlotAxis& xa, const std::optional<PlotAxis>& ya) {
    std::vector<std::vector<std::pair<double, double>>> lines;
    if (!ya) return lines;
    for (const LineSeries& s : series) {
        lines.emplace_back();
        for (const PlotPoint& p : s.points) {
            const bool drawn = p && !(xa.log && p->first <= 0) && !(ya->log && p->second <= 0);
            const double x = drawn ? axis_pixel(xa, p->first) : 0.0;
            const double y = drawn ? axis_pixel(*ya, p->second) : 0.0;
            if (drawn && std::isfinite(x) && std::isfinite(y)) lines.back().emplace_back(x, y);
            else if (!lines.back().empty()) lines.emplace_back();
        }
    }
    return lines;
}

}  // namespace

namespace {

// The pixels of the plot that the drawn lines and their dots take, each
// line widened by 3 units on either side (its stroke and a little air), so
// that a label's box is tested whole at once by its sum.
class PlotCover {
public:
    explicit PlotCover(const std::vector<std::vector<std::pair<double, double>>>& lines)
        : sums_(static_cast<size_t>((kWidth + 1) * (kHeight + 1)), 0) {
        std::vector<uint8_t> taken(static_cast<size_t>(kWidth * kHeight), 0);
        const auto stamp = [&](double x, double y, int reach) {
            const int cx = static_cast<int>(std::floor(x - kPlotLeft)), cy = static_cast<int>(std::floor(y - kPlotTop));
            for (int j = std::max(cy - reach, 0); j <= std::min(cy + reach, kHeight - 1); ++j)
                for (int i = std::max(cx - reach, 0); i <= std::min(cx + reach, kWidth - 1); ++i)
                    taken[static_cast<size_t>(j * kWidth + i)] = 1;
        };
        for (const auto& line : lines) {
            for (const auto& [x, y] : line)
                if (x > kPlotLeft - 8 && x < kPlotRight + 8 && y > kPlotTop - 8 && y < kPlotBottom + 8) stamp(x, y, 4);
            for (size_t k = 0; k + 1 < line.size(); ++k) {
                // The part of the segment over the plot, walked a unit at a time.
                auto a = line[k], b = line[k + 1];
                if (!clip(a, b)) continue;
                const double length = std::hypot(b.first - a.first, b.second - a.second);
                if (!(length < 2000.0)) continue;  // a clipped segment is shorter; guards a NaN
                const int steps = static_cast<int>(std::ceil(length)) + 1;
                for (int t = 0; t <= steps; ++t) {
                    const double u = static_cast<double>(t) / static_cast<double>(steps);
                    stamp(a.first + (b.first - a.first) * u, a.second + (b.second - a.second) * u, 3);
                }
            }
        }
        for (int j = 0; j < kHeight; ++j)
            for (int i = 0; i < kWidth; ++i)
                sums_[at(i + 1, j + 1)] = sums_[at(i, j + 1)] + sums_[at(i + 1, j)] - sums_[at(i, j)] +
                                          taken[static_cast<size_t>(j * kWidth + i)];
    }
    // How many taken pixels the box holds (a box inside the plot).
    uint32_t taken(const LabelBox& box) const {
        const int l = std::clamp(static_cast<int>(std::floor(box.left - kPlotLeft)), 0, kWidth);
        const int r = std::clamp(static_cast<int>(std::ceil(box.right - kPlotLeft)), 0, kWidth);
        const int t = std::clamp(static_cast<int>(std::floor(box.top - kPlotTop)), 0, kHeight);
        const int b = std::clamp(static_cast<int>(std::ceil(box.bottom - kPlotTop)), 0, kHeight);
        return sums_[at(r, b)] - sums_[at(l, b)] - sums_[at(r, t)] + sums_[at(l, t)];
    }

private:
    static constexpr int kWidth = 408, kHeight = 234;
    std::vector<uint32_t> sums_;
    static size_t at(int i, int j) { return static_cast<size_t>(j * (kWidth + 1) + i); }
    // The segment cut to the plot widened by 8 (Liang-Barsky); false when
    // none of it is there or it is not finite.
    static bool clip(std::pair<double, double>& a, std::pair<double, double>& b) {
        if (!std::isfinite(a.first) || !std::isfinite(a.second) || !std::isfinite(b.first) || !std::isfinite(b.second))
            return false;
        const double dx = b.first - a.first, dy = b.second - a.second;
        if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
        const LabelBox widened{kPlotLeft - 8, kPlotTop - 8, kPlotRight + 8, kPlotBottom + 8};
        const std::optional<std::pair<double, double>> part = clip_to_box(a, b, widened);
        if (!part) return false;
        const auto [t0, t1] = *part;
        const auto start = a;
        a = {start.first + t0 * dx, start.second + t0 * dy};
        b = {start.first + t1 * dx, start.second + t1 * dy};
        return true;
    }
};

// How far the box keeps from the marker's centre.
double marker_distance(double mx, double my, const LabelBox& box) {
    const double dx = std::max({box.left - mx, 0.0, mx - box.right});
    const double dy = std::max({box.top - my, 0.0, my - box.bottom});
    return std::hypot(dx, dy);
}

// The marker (radius 6 and its stroke) with 1.5 units of air.
constexpr double kMarkerClear = 8.0;
// The room between two entries of a band legend set side by side.
constexpr double kLegendEntryGap = 12.0;

LabelPlace place_label(double mx, double my, double width, const PlotCover& cover,
                       const std::vector<LabelBox>& keep_clear, double strip_right, double ascent, double descent,
                       const std::optional<LabelBox>& note = std::nullopt) {
    const double w = width;
    const double centred = std::clamp(300.0, std::min(96 + w / 2, 504 - w / 2), std::max(96 + w / 2, 504 - w / 2));
    const double near = std::clamp(mx, std::min(96 + w / 2, 504 - w / 2), std::max(96 + w / 2, 504 - w / 2));
    // The first choice: right of the marker when it fits, else left, else
    // centred; above the marker unless that is near the top.
    const char* first_anchor = mx + 10 + w <= 504 ? "start" : mx - 10 - w >= 96 ? "end" : "middle";
    const bool low = my < 74;
    // A label right above the marker keeps 9 units over its centre, clear
    // of the marker's rim; beside it, 10 to the side is enough.
    const auto above = [&](const char* anchor) { return std::string_view(anchor) == "middle" ? my - 13 : my - 10; };
    const auto below = [&](const char*) { return my + 22; };
    std::vector<LabelPlace> places;
    const auto x_of = [&](std::string_view anchor, bool by_marker) {
        return anchor == "start" ? mx + 10 : anchor == "end" ? mx - 10 : by_marker ? near : centred;
    };
    places.push_back({x_of(first_anchor, false), low ? below(first_anchor) : above(first_anchor), first_anchor});
    for (const bool first : {true, false}) {
        const bool down = first == low;
        for (const char* anchor : {"start", "end"})
            places.push_back({x_of(anchor, false), down ? below(anchor) : above(anchor), anchor});
        places.push_back({x_of("middle", true), down ? below("middle") : above("middle"), "middle"});
        places.push_back({x_of("middle", false), down ? below("middle") : above("middle"), "middle"});
    }
    // Further off the marker, above and below, when the lines pass close by.
    for (const double dy : {-30.0, 42.0, -50.0, 62.0})
        for (const char* anchor : {"start", "end", "middle"}) places.push_back({x_of(anchor, true), my + dy, anchor});
    // Apart from each of keep_clear by `gap` units.
    const auto apart = [&](const LabelBox& box, double gap) {
        for (const LabelBox& other : keep_clear)
            if (!(box.right + gap <= other.left || other.right + gap <= box.left || box.bottom + gap <= other.top ||
                  other.bottom + gap <= box.top))
                return false;
        return true;
    };
    const auto usable = [&](const LabelBox& box) {
        return box_inside_plot(box) && marker_distance(mx, my, box) >= kMarkerClear && apart(box, kTextClearance);
    };
    for (const LabelPlace& p : places) {
        const LabelBox box = marker_label_box(p, width, ascent, descent);
        if (usable(box) && cover.taken(box) == 0) return p;
    }
    // Anywhere in the plot, four units at a time: the free place nearest the
    // marker; when no place is free, the one the lines take least.
    std::optional<LabelPlace> free, least;
    double free_distance = 0, least_distance = 0;
    uint32_t least_taken = 0;
    const auto steps = [](double from, double to) {
        std::vector<double> at;
        for (double v = from; v < to; v += 4) at.push_back(v);
        at.push_back(to);
        return at;
    };
    if (w <= 408)
        for (const double top : steps(44, 278 - 16))
            for (const double left : steps(96, 504 - w)) {
                const LabelPlace p{left, top + ascent, "start"};
                const LabelBox box = marker_label_box(p, width, ascent, descent);
                if (!usable(box)) continue;
                const double d = marker_distance(mx, my, box);
                const uint32_t n = cover.taken(box);
                if (n == 0 && (!free || d < free_distance)) {
                    free = p;
                    free_distance = d;
                }
                if (!least || n < least_taken || (n == least_taken && d < least_distance)) {
                    least = p;
                    least_taken = n;
                    least_distance = d;
                }
            }
    if (free) return *free;
    // The lines leave no room in the plot: the strip between the answer
    // line and the plot's top, which no line reaches, left of the legend
    // of the lines where one stands there (`strip_right`); as near above
    // the marker as it can. It keeps kTextClearance above the frame (a
    // lowered index too) and stands as far from a band legend's entries
    // there as they stand from each other, so that it never reads as one
    // of them.
    if (strip_right - w >= 96) {
        std::optional<LabelPlace> above;
        double off = 0;
        const double strip_y = std::min(38.0, kPlotTop - kTextClearance - descent);
        for (const double left : steps(96, strip_right - w)) {
            const LabelPlace p{left, strip_y, "start"};
            const LabelBox box = marker_label_box(p, width, ascent, descent);
            if (marker_distance(mx, my, box) < kMarkerClear) continue;
            // A label with an exponent is taller than the room below the
            // answer line: it stands beside the line's end, not under it.
            if (note && !(box.top >= note->bottom + kTextClearance || box.left >= note->right + kTextClearance))
                continue;
            const double d = std::fabs(left + w / 2 - mx);
            if (apart(box, kLegendEntryGap) && (!above || d < off)) {
                above = p;
                off = d;
            }
        }
        if (above) return *above;
    }
    if (least) return *least;
    // Nothing fits inside the plot clear of the marker: along the top or the
    // bottom, away from the marker.
    for (const double y : {60.0, 272.0})
        for (const double x : {near, 100.0 + w / 2, 500.0 - w / 2}) {
            const LabelPlace p{x, y, "middle"};
            const LabelBox box = marker_label_box(p, width, ascent, descent);
            if (box_inside_plot(box) && marker_distance(mx, my, box) >= kMarkerClear) return p;
        }
    return places.front();
}

}  // namespace

LabelPlace place_marker_label(double mx, double my, double width,
                              const std::vector<std::vector<std::pair<double, double>>>& lines,
                              const std::vector<LabelBox>& keep_clear, double ascent, double descent) {
    return place_label(mx, my, width, PlotCover(lines), keep_clear, 504, ascent, descent);
}

std::optional<PlotAxis> line_chart_y_axis(const std::vector<LineSeries>& series, const PlotPoint& marker) {
    // Over the finite y values of every present point and the marker.
    std::vector<double> ys;
    for (const LineSeries& s : series)
        for (const PlotPoint& p : s.points)
            if (p && std::isfinite(p->second)) ys.push_back(p->second);
    if (marker && std::isfinite(marker->second)) ys.push_back(marker->second);
    std::optional<PlotAxis> ya;
    if (!ys.empty()) {
        const double min = *std::min_element(ys.begin(), ys.end());
        const double max = *std::max_element(ys.begin(), ys.end());
        if (min > 0 && max / min > 1000) {
            ya = y_axis(min / 1.3, max * 1.3, true);
        } else {
            double lo = min, hi = max;
            if (ys.size() >= 10) {
                // A few outliers must not flatten the rest: keep the middle
                // 80 % and as much again on each side.
                std::vector<double> sorted = ys;
                std::sort(sorted.begin(), sorted.end());
                const double p10 = sorted[sorted.size() / 10];
                const double p90 = sorted[9 * sorted.size() / 10];
                if (p10 < p90 && 8 * (p90 - p10) < max - min) {
                    lo = std::max(min, p10 - (p90 - p10));
                    hi = std::min(max, p90 + (p90 - p10));
                    if (marker && std::isfinite(marker->second)) {
                        lo = std::min(lo, marker->second);
                        hi = std::max(hi, marker->second);
                    }
                }
            }
            widen_degenerate(lo, hi);
            pad(lo, hi, 0.06);
            ya = y_axis(lo, hi);
        }
        ya->whole = all_whole(ys);
    }
    return ya;
}

std::string beyond_axis_sentences(const std::vector<LineSeries>& series, const PlotAxis& y,
                                  const std::function<std::string(double)>& place) {
    if (y.log) return std::string();  // a logarithmic axis holds every value
    std::vector<std::string> above, below;
    for (const LineSeries& line : series)
        for (const PlotPoint& p : line.points) {
            if (!p || !std::isfinite(p->second) || (p->second <= y.hi && p->second >= y.lo)) continue;
            const NumberWords words = number_words(p->second);
            const std::string value = series.size() == 1
                                          ? number_label(words, kStatedNumberChars)
                                          : fmt::format("{} {}", line.name, stated_number(words, kStatedNumberChars));
            (p->second > y.hi ? above : below).push_back(fmt::format("{} at {}", value, place(p->first)));
        }
    std::string out;
    for (const auto& [list, side] : {std::pair{&above, "above"}, std::pair{&below, "below"}}) {
        const size_t n = list->size();
        if (n == 0) continue;
        std::string joined;
        for (const std::string& item : *list) joined += (joined.empty() ? "" : ", ") + item;
        out += fmt::format(" {} value{} {} {} the axis: {}.", n, n == 1 ? "" : "s", n == 1 ? "lies" : "lie", side,
                           joined);
    }
    return out;
}

std::string line_chart_body(const std::vector<LineSeries>& series, const std::vector<BandSample>& bands, double x_lo,
                            double x_hi, std::string_view x_label, std::string_view y_label,
                            const PlotPoint& marker, std::string_view marker_text, std::string_view note,
                            bool discrete_x, bool log_x_allowed, LineDots dots, std::vector<double>* dotted_x,
                            std::string_view short_marker_text) {
    const double x_lo_given = x_lo, x_hi_given = x_hi;
    // x axis
    PlotAxis xa;
    if (log_x_allowed && 0 < x_lo && x_lo < x_hi) {
        if (discrete_x) {
            x_lo /= 1.3;
            x_hi *= 1.3;
        }
        xa = x_axis(x_lo, x_hi, true);
    } else {
        const bool given_equal = x_lo == x_hi;
        widen_degenerate(x_lo, x_hi);
        if (given_equal || discrete_x) pad(x_lo, x_hi, 0.06);
        xa = x_axis(x_lo, x_hi);
    }
    // An axis of whole numbers only (the steps of an integer input, counts)
    // is ticked at whole numbers only.
    std::vector<double> xs = {x_lo_given, x_hi_given};
    for (const LineSeries& s : series)
        for (const PlotPoint& p : s.points)
            if (p) xs.push_back(p->first);
    if (marker) xs.push_back(marker->first);
    xa.whole = all_whole(xs);
    xa = with_two_ticks(xa);

    const std::optional<PlotAxis> ya = line_chart_y_axis(series, marker);

    std::string body;
    // Bands: runs of equal answer texts along x.
    std::vector<std::string> texts;
    std::vector<size_t> text_colours;
    // The colour of a band's text: the page's, else the next in order of
    // first appearance.
    auto text_colour = [&](const BandSample& band) {
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == *band.text) return text_colours[i];
        texts.push_back(*band.text);
        text_colours.push_back(band.colour.value_or(texts.size() - 1) % 4);
        return text_colours.back();
    };
    // A band runs over samples of one text that follow each other; whole
    // samples follow each other only one apart. What lies between two
    // whole samples further apart was not computed and is not shaded.
    const auto joined = [&](size_t a, size_t b) {
        if (bands[b].text != bands[a].text) return false;
        if (!bands[a].whole && !bands[b].whole) return true;
        return bands[a].whole && bands[b].whole && bands[b].x == bands[a].x + 1;
    };
    std::vector<std::pair<double, size_t>> marks;  // (x pixel, class) of whole samples too narrow for a band
    for (size_t i = 0; i < bands.size();) {
        if (!bands[i].text) {
            ++i;
            continue;
        }
        size_t e = i;
        while (e + 1 < bands.size() && joined(e, e + 1)) ++e;
        const size_t cls = text_colour(bands[i]);
        double left_x, right_x;
        if (bands[i].whole) {
            left_x = bands[i].x - 0.5;
            right_x = bands[e].x + 0.5;
        } else {
            left_x = i == 0 ? bands[i].x : (bands[i - 1].x + bands[i].x) / 2;
            right_x = e + 1 < bands.size() ? (bands[e].x + bands[e + 1].x) / 2 : bands[e].x;
        }
        const double left = std::max(axis_pixel(xa, left_x), 96.0);
        const double right = std::min(axis_pixel(xa, right_x), 504.0);
        if (bands[i].whole && !(axis_pixel(xa, right_x) - axis_pixel(xa, left_x) >= 2.0)) {
            for (size_t k = i; k <= e; ++k) {
                const double at = axis_pixel(xa, bands[k].x);
                if (at >= 96.0 && at <= 504.0) marks.emplace_back(at, cls);
            }
        } else if (left < right) {
            body += fmt::format("<rect class=\"{}\" x=\"{}\" y=\"44\" width=\"{}\" height=\"234\"/>", kBandClass[cls],
                                px(left), px(right - left));
        }
        i = e + 1;
    }
    for (const auto& [at, cls] : marks)
        body += fmt::format(
            "<line x1=\"{}\" y1=\"44\" x2=\"{}\" y2=\"278\" style=\"stroke:{};stroke-width:2;stroke-opacity:0.5\"/>",
            px(at), px(at), kBandColour[cls]);
    const size_t shown = std::min<size_t>(texts.size(), 4);
    const std::vector<std::string> band_names = fit_labels(
        std::vector<std::string>(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(shown)), 376, kLegendSize,
        TextFace::Sans);
    // The band legend stands in the corner of the plot that keeps clear of
    // the marker and its label's usual place beside it and where the drawn
    // lines cross the legend and the marker's label, placed around it, least;
    // the lower left first when corners tie. A line through words makes
    // them hard to read.
    const std::vector<std::vector<std::pair<double, double>>> lines = drawn_lines(series, xa, ya);
    const PlotCover cover(lines);
    const std::optional<LabelBox> note_at = note_box(note);
    const std::string marker_label = shorten_text(marker_text, 40);
    std::optional<LabelBox> mark;
    if (marker && ya && !(ya->log && marker->second <= 0)) {
        const double mx = axis_pixel(xa, marker->first), my = axis_pixel(*ya, marker->second);
        if (std::isfinite(mx) && std::isfinite(my)) mark = LabelBox{mx - 8, my - 26, mx + 8, my + 8};
    }
    double widest = 0;
    for (const std::string& name : band_names) widest = std::max(widest, text_width(name, kLegendSize, TextFace::Sans));
    // The strip above the plot, up to the legend of the lines (6 units off
    // it) where there is one.
    std::vector<LegendEntry> line_legend;
    if (series.size() > 1)
        for (size_t k = 0; k < series.size(); ++k) line_legend.push_back({series[k].name, kBarClass[k % 4]});
    const double strip_right = series.size() > 1 ? legend_left(line_legend) - 6 : 504;
    std::vector<LabelBox> legend_boxes;
    std::vector<std::string> legend_names = band_names;
    // (clear of the marker, crossings of the legend, crossings of the
    // marker's label) of legend_boxes.
    std::optional<std::tuple<bool, size_t, size_t>> best;
    // Each place's boxes weighed: clear of the marker first, then the
    // fewest crossings of the lines through the legend, then through the
    // marker's label placed around it: a legend runs into a line only
    // where every place has one, never to leave its label a clearer place.
    const auto weigh = [&](std::vector<LabelBox> boxes, const std::vector<std::string>& names) {
        bool clear = true;
        size_t crossed = 0, label_crossed = 0;
        for (const LabelBox& box : boxes) {
            if (mark) clear = clear && (box.right < mark->left || mark->right < box.left || box.bottom < mark->top ||
                                        mark->bottom < box.top);
            // With the reach of a line's stroke: a line that passes a
            // unit off a word still runs into its letters.
            crossed += crossings(LabelBox{box.left - 2, box.top - 2, box.right + 2, box.bottom + 2}, lines);
        }
        if (mark) {
            const double width = marker_label_width(marker_label);
            const double mx = (mark->left + mark->right) / 2, my = mark->top + 26;
            const double ascent = marker_label_ascent(marker_label), descent = marker_label_descent(marker_label);
            const LabelPlace place = place_label(mx, my, width, cover, boxes, strip_right, ascent, descent, note_at);
            label_crossed = crossings(marker_label_box(place, width, ascent, descent), lines);
        }
        const std::tuple<bool, size_t, size_t> key{!clear, crossed, label_crossed};
        if (!best || key < *best) {
            best = key;
            legend_boxes = std::move(boxes);
            legend_names = names;
        }
    };
    for (const auto& [left_side, low] : {std::pair{true, true}, {true, false}, {false, true}, {false, false}}) {
        std::vector<LabelBox> boxes;
        const double x = left_side ? 104 : 496 - 16 - widest;
        for (size_t k = 0; k < shown; ++k) {
            const double y = low ? 270.0 - 16.0 * static_cast<double>(shown - 1) + 16.0 * static_cast<double>(k)
                                 : 62.0 + 16.0 * static_cast<double>(k);
            boxes.push_back(LabelBox{x, y - 10, x + 16 + text_width(band_names[k], kLegendSize, TextFace::Sans), y + 4});
        }
        weigh(std::move(boxes), band_names);
    }
    // Where every corner has a line or a dot in it: the strip above the
    // plot, which no line reaches, the entries side by side left of any
    // legend of the lines, each name cut to its share where the row has no
    // room for them whole (the caption names every shade whole).
    if (best && std::get<1>(*best) > 0 && shown > 0) {
        const double row = strip_right - 104 - kLegendEntryGap * static_cast<double>(shown - 1);
        std::vector<std::string> names = band_names;
        double whole = 0;
        for (const std::string& name : names) whole += 16 + text_width(name, kLegendSize, TextFace::Sans);
        if (whole > row)
            names = fit_labels(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(shown)),
                               row / static_cast<double>(shown) - 16, kLegendSize, TextFace::Sans);
        std::vector<LabelBox> boxes;
        double x = 104;
        for (size_t k = 0; k < shown; ++k) {
            const double right = x + 16 + text_width(names[k], kLegendSize, TextFace::Sans);
            boxes.push_back(LabelBox{x, 28, right, 42});
            x = right + kLegendEntryGap;
        }
        if (boxes.back().right <= strip_right) weigh(std::move(boxes), names);
    }
    // The legend on a ground of the card's colour, a little translucent:
    // the bands and the narrow samples' marks under its words made them
    // hard to read, most of all in the dark theme.
    if (shown > 0) {
        double left = legend_boxes[0].left, top = legend_boxes[0].top, right = legend_boxes[0].right,
               bottom = legend_boxes[0].bottom;
        for (size_t k = 1; k < shown; ++k) {
            left = std::min(left, legend_boxes[k].left);
            top = std::min(top, legend_boxes[k].top);
            right = std::max(right, legend_boxes[k].right);
            bottom = std::max(bottom, legend_boxes[k].bottom);
        }
        body += fmt::format("<rect class=\"zep-lg\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" rx=\"3\"/>",
                            px(left - 3), px(top - 1), px(right - left + 6), px(bottom - top + 3));
    }
    // Each swatch in its band's colour at full strength, set inline as the
    // narrow samples' marks are (the dots' classes name dots): the legend stands
    // over the bands, and a swatch as translucent as its band would take
    // the colour of the band under it.
    for (size_t k = 0; k < shown; ++k)
        body += fmt::format(
            "<rect style=\"fill:{}\" x=\"{}\" y=\"{}\" width=\"12\" height=\"10\"/><text class=\"zep-lt\" x=\"{}\" "
            "y=\"{}\">{}</text>",
            kBandColour[text_colours[k]], px(legend_boxes[k].left), px(legend_boxes[k].top + 1), px(legend_boxes[k].left + 16),
            px(legend_boxes[k].bottom - 4), text_markup(legend_names[k], kLegendSize));

    // The marker's label is placed before the axes are drawn, so that the
    // grid lines stop short of it as they do of the legend's names.
    struct MarkerLabel {
        double mx = 0, my = 0;
        std::string text;
        LabelPlace place;
    };
    std::optional<MarkerLabel> marker_label_at;
    if (ya && marker && !(ya->log && marker->second <= 0)) {
        const double mx = axis_pixel(xa, marker->first), my = axis_pixel(*ya, marker->second);
        if (std::isfinite(mx) && std::isfinite(my)) {
            // The label keeps off the lines it describes. Where the lines
            // leave no clear place for it, the shorter text takes one that
            // they leave clear, when there is one.
            std::string label = marker_label;
            const auto placed = [&](const std::string& text) {
                return place_label(mx, my, marker_label_width(text), cover, legend_boxes, strip_right, marker_label_ascent(text),
                                   marker_label_descent(text), note_at);
            };
            LabelPlace place = placed(label);
            const auto clear = [&](const LabelPlace& p, const std::string& text) {
                const LabelBox box =
                    marker_label_box(p, marker_label_width(text), marker_label_ascent(text), marker_label_descent(text));
                return box.bottom <= kPlotTop || (box_inside_plot(box) && cover.taken(box) == 0);
            };
            const std::string shorter = shorten_text(short_marker_text, 40);
            if (!shorter.empty() && shorter != label && !clear(place, label)) {
                const LabelPlace other = placed(shorter);
                if (clear(other, shorter)) {
                    label = shorter;
                    place = other;
                }
            }
            marker_label_at = MarkerLabel{mx, my, std::move(label), place};
        }
    }
    std::vector<LabelBox> in_plot(legend_boxes.begin(), legend_boxes.begin() + static_cast<std::ptrdiff_t>(shown));
    if (marker_label_at) {
        const std::string& text = marker_label_at->text;
        in_plot.push_back(marker_label_box(marker_label_at->place, marker_label_width(text), marker_label_ascent(text),
                                           marker_label_descent(text)));
    }
    draw_axes(body, xa, ya, x_label, y_label, note, in_plot);
    if (!ya) {
        if (marker)
            body += fmt::format("<line class=\"zep-k\" x1=\"{0}\" y1=\"44\" x2=\"{0}\" y2=\"278\"/>",
                                px(axis_pixel(xa, marker->first)));
        return body;
    }
    body += "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath>"
            "<g clip-path=\"url(#CLIPID)\">";
    for (size_t k = 0; k < series.size(); ++k) {
        const std::string d = polyline_path(series[k].points, xa, *ya);
        if (!d.empty()) body += fmt::format("<path class=\"{}\" d=\"{}\"/>", kLineClass[k % 4], d);
        size_t present = 0;
        for (const PlotPoint& p : series[k].points) present += p ? 1 : 0;
        if (dots == LineDots::Sparse && ((!discrete_x && present > 12) || present > 64)) continue;
        for (const PlotPoint& p : series[k].points) {
            if (!p || !std::isfinite(p->second)) continue;
            if (ya->log ? p->second <= 0 : p->second < ya->lo || p->second > ya->hi) continue;
            const double cx = axis_pixel(xa, p->first), cy = axis_pixel(*ya, p->second);
            if (!std::isfinite(cx) || !std::isfinite(cy)) continue;
            body += fmt::format("<circle class=\"{}\" cx=\"{}\" cy=\"{}\" r=\"3\"/>", kDotClass[k % 4], px(cx), px(cy));
            if (dotted_x != nullptr) dotted_x->push_back(p->first);
        }
    }
    body += "</g>";
    if (series.size() > 1) {
        std::vector<LegendEntry> legend;
        for (size_t k = 0; k < series.size(); ++k) legend.push_back({series[k].name, kBarClass[k % 4]});
        draw_legend(body, legend);
    }
    if (marker_label_at) {
        const MarkerLabel& m = *marker_label_at;
        body += fmt::format(
            "<circle class=\"zep-m\" cx=\"{}\" cy=\"{}\" r=\"6\"/><text class=\"zep-mt\" x=\"{}\" y=\"{}\" "
            "text-anchor=\"{}\">{}</text>",
            px(m.mx), px(m.my), px(m.place.x), px(m.place.y), m.place.anchor, text_markup(m.text, 15));
    }
    return body;
}

std::optional<Matrix> matrix_from_json(const json::Value& v) {
    if (!v.is_array() || v.size() < 1 || v.size() > 40) return std::nullopt;
    Matrix rows;
    for (const json::Value& row : v.as_array()) {
        if (!row.is_array()) return std::nullopt;
        std::vector<double> r;
        for (const json::Value& x : row.as_array()) {
            const auto n = finite_number(x);
            if (!n) return std::nullopt;
            r.push_back(*n);
        }
        rows.push_back(std::move(r));
    }
    const size_t c = rows[0].size();
    if (c < 1 || c > 40) return std::nullopt;
    for (const auto& r : rows)
        if (r.size() != c) return std::nullopt;
    return rows;
}

std::string cell_grid_body(const Matrix& rows, const std::vector<std::string>& row_labels,
                           const std::vector<std::string>& column_labels, std::string_view note) {
    std::string body;
    draw_note(body, note);
    const size_t r = rows.size();
    const size_t c = r == 0 ? 0 : rows[0].size();
    if (r == 0 || c == 0) return body;
    const double cell = std::min({394.0 / static_cast<double>(c), 254.0 / static_cast<double>(r), 70.0});
    const double x0 = 110 + (394 - static_cast<double>(c) * cell) / 2;
    double max = 0;
    for (const auto& row : rows)
        for (double v : row)
            if (std::isfinite(v)) max = std::max(max, std::fabs(v));
    // Values in the sans, each whole inside its cell: the longest
    // sets a smaller size for all of them when it needs one, down to the
    // least size.
    // A value too long for that is written as a power of ten ("10⁶" for
    // 1 000 000) where that is shorter; when one still does not fit, the
    // cells show their shades alone.
    const auto cell_text = [](double v) {
        const std::string plain = number_text(v, 3), scaled = power_of_ten_text(v);
        return char_count(scaled) < char_count(plain) ? scaled : plain;
    };
    double fs = std::min(std::max(0.32 * cell, kLeastTextSize), 14.0);
    bool values_fit = r * c <= 144;
    if (values_fit)
        for (const auto& row : rows)
            for (const double v : row)
                if (std::isfinite(v)) {
                    const double fit =
                        std::floor(fs * (cell - 4) / std::max(text_width(number_text(v, 3), fs, TextFace::Sans), 1.0) * 10) / 10;
                    if (fit >= kLeastTextSize) fs = std::min(fs, fit);
                    else if (text_width(cell_text(v), kLeastTextSize, TextFace::Sans) <= cell - 4) fs = kLeastTextSize;
                    else values_fit = false;
                }
    for (size_t i = 0; i < r; ++i)
        for (size_t j = 0; j < c; ++j) {
            const double x = x0 + static_cast<double>(j) * cell;
            const double y = 52 + static_cast<double>(i) * cell;
            const double v = j < rows[i].size() ? rows[i][j] : std::nan("");
            if (!std::isfinite(v)) {
                body += fmt::format("<rect class=\"zep-f\" x=\"{0}\" y=\"{1}\" width=\"{2}\" height=\"{2}\"/>", px(x),
                                    px(y), px(cell));
                continue;
            }
            const double opacity = max == 0 ? 0.12 : 0.12 + 0.78 * std::fabs(v) / max;
            body += fmt::format(
                "<rect class=\"{}\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill-opacity=\"{}\"/>",
                v < 0 ? "zep-hn" : "zep-hp", px(x), px(y), px(cell - 1), px(cell - 1), fixed_text(opacity, 2));
            if (values_fit) {
                const std::string plain = number_text(v, 3);
                const std::string text = text_width(plain, fs, TextFace::Sans) <= cell - 4 ? plain : cell_text(v);
                body += fmt::format(
                    "<text class=\"zep-ht\" x=\"{}\" y=\"{}\" text-anchor=\"middle\" font-size=\"{}\">{}</text>",
                    px(x + cell / 2), px(y + cell / 2 + 0.35 * fs), shortest_number(fs), text_markup(text, fs));
            }
        }
    // The labels: the 13 px of their class, smaller on small cells down to
    // the least size (every rs-th row and cs-th column has one, so that
    // they keep apart).
    const double fl = std::ceil(std::clamp(0.6 * cell, kLeastTextSize, 13.0) * 10) / 10;
    const size_t rs = std::max<size_t>((r + 15) / 16, 1);
    const std::vector<std::string> rows_shown = distinct_labels(row_labels, 10);
    const size_t cs = std::max<size_t>((c + 15) / 16, 1);
    for (size_t i = 0; i < row_labels.size(); i += rs)
        body += fmt::format(
            "<text class=\"zep-lt\" x=\"{}\" y=\"{}\" text-anchor=\"end\" style=\"font-size:{}px\">{}</text>", px(x0 - 5),
            px(52 + (static_cast<double>(i) + 0.5) * cell + 4), shortest_number(fl), text_markup(rows_shown[i], fl));
    const size_t budget = std::min<size_t>(
        std::max<size_t>(static_cast<size_t>(std::floor(cell * static_cast<double>(cs) / (7.5 * fl / 12.0))), 2), 8);
    for (size_t j = 0; j < column_labels.size(); j += cs)
        body += fmt::format(
            "<text class=\"zep-lt\" x=\"{}\" y=\"{}\" text-anchor=\"middle\" style=\"font-size:{}px\">{}</text>",
            px(x0 + (static_cast<double>(j) + 0.5) * cell), px(52 + static_cast<double>(r) * cell + 15),
            shortest_number(fl), text_markup(keep_tail(column_labels[j], budget), fl));
    return body;
}

std::string unlabelled_bars_sentence(const std::vector<UnlabelledBar>& bars,
                                     const std::function<std::string(const UnlabelledBar&)>& place) {
    if (bars.empty()) return std::string();
    std::vector<std::string> items;
    for (const UnlabelledBar& b : bars) items.push_back(fmt::format("{} {}", place(b), stated_number(b.words, kStatedNumberChars)));
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) joined += (i == 0 ? "" : ", ") + items[i];
    return fmt::format(" No value label fits on {} bar{}: {}.", bars.size(), bars.size() == 1 ? "" : "s", joined);
}

}  // namespace ze
