// Chart bodies: grouped bars over named categories, lines of points over a
// numeric axis (with shaded bands and a marker), and grids of shaded cells.
// Each returns or appends SVG markup for the 520 x 340 figure; the figure
// frame adds the document and the style sheet.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/axes.h"
#include "figures/texts.h"
#include "json/json.h"

namespace ze {

struct BarSeries {
    std::string name;
    std::vector<std::optional<double>> values;  // one per category; may be shorter
    // The values as the page's row gives them, where the bars stand for an
    // output's own values (number_words of each JSON value); where this is
    // shorter, a bar's label is number_words of its float.
    std::vector<NumberWords> words = {};
};

// The value axis of a bar chart (none without a value to draw): logarithmic
// over values spanning more than four decades, else linear from the least
// value to the greatest with 0 among them, so that every bar stands inside
// the plot.
std::optional<PlotAxis> bar_chart_y_axis(size_t categories, const std::vector<BarSeries>& series);

// Bars carry value labels while there are at most 16 of them.
inline constexpr size_t kMostValueLabels = 16;

// A bar whose value label no place holds at the least text size.
struct UnlabelledBar {
    size_t category = 0;
    size_t series = 0;
    double value = 0.0;
    NumberWords words = {};
};

// Empty when there is no category or no value to draw. With one series,
// highlighted categories take the accent colour and the others grey. Each
// bar of a chart of at most 16 carries its value: level over the bars
// where all fit so, else turned (bar_chart_body's bar_value_labels), never
// under the least text size, its exact value where that has a place, else
// "≈" and the value rounded (number_label); `unlabelled`, when given, receives the bars
// whose label has no room, which the caption then names
// (unlabelled_bars_sentence).
std::string bar_chart_body(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                           const std::vector<size_t>& highlighted, std::string_view x_label, std::string_view y_label,
                           std::string_view note, std::vector<UnlabelledBar>* unlabelled = nullptr);

// The caption's sentence on the bars left without a value label, each
// named by `place` with its value as stated_number states it; empty for none:
//     " No value label fits on 2 bars: entry 5 = 10, entry 13 = 136."
std::string unlabelled_bars_sentence(const std::vector<UnlabelledBar>& bars,
                                     const std::function<std::string(const UnlabelledBar&)>& place);

struct LineSeries {
    std::string name;
    std::vector<PlotPoint> points;
};

// One computed sample of a shaded sweep: its x and the answer text that
// shades it (none: no band). A `whole` sample stands for the one whole
// number x alone: its band spans x ± 1/2 and joins only the bands of whole
// numbers one apart, so that no band covers a whole number that was not
// computed. A whole sample whose band would be narrower than 2 units is
// drawn as a mark at x instead: a line of its band's colour at half
// strength, over the plot's height.
// `colour` (0 to 3) is its text's colour on the page (AnswerColours);
// without one, a text takes the next colour as it first appears along x.
struct BandSample {
    double x = 0.0;
    std::optional<std::string> text;
    bool whole = false;
    std::optional<size_t> colour = std::nullopt;
};

// The y axis of a line chart (none without a y value): logarithmic over
// values spanning more than three decades, else linear over the values and
// the marker, with outliers beyond the middle 80 % and as much again on each
// side left off the axis when there are 10 values or more.
std::optional<PlotAxis> line_chart_y_axis(const std::vector<LineSeries>& series, const PlotPoint& marker);

// The caption's sentences on the values of the drawn series that lie beyond
// the value axis `y` (none on a logarithmic axis, which holds them all): the
// line runs off the plot there and a reader sees no number, so each value is
// named, with its place as `place` writes it for the point's x:
//     " 2 values lie above the axis: 46 at a = 230, 23 at a = 253."
//     " 1 value lies below the axis: -40 at entry 3."
// With more than one series each value names its series ("r[2] = 46 at
// a = 230"). The values on each side are listed by series, then by x.
std::string beyond_axis_sentences(const std::vector<LineSeries>& series, const PlotAxis& y,
                                  const std::function<std::string(double)>& place);

// Which points of a line get a dot. Sparse: those of a series of whole
// steps (discrete x) or of at most 12 points, when it has at most 64 points;
// a longer line has none, so that no line has dots along only part of it.
// Every: each point (a sweep, whose caption counts its dots).
enum class LineDots { Sparse, Every };

// A dot is drawn only where the point lies inside the plot: a value beyond
// the y axis is named in the caption instead. With `dotted_x` given, the x
// of every dot drawn is appended to it. `short_marker_text` ("λ = 4" for
// "λ = 4 at n = 5", or empty) labels the marker where the lines leave no
// clear place for the marker text but one for it.
std::string line_chart_body(const std::vector<LineSeries>& series, const std::vector<BandSample>& bands, double x_lo,
                            double x_hi, std::string_view x_label, std::string_view y_label,
                            const PlotPoint& marker, std::string_view marker_text, std::string_view note,
                            bool discrete_x, bool log_x_allowed, LineDots dots = LineDots::Sparse,
                            std::vector<double>* dotted_x = nullptr, std::string_view short_marker_text = {});

// Where the marker's label goes: its anchor point and text-anchor.
struct LabelPlace {
    double x = 0.0;
    double y = 0.0;  // the baseline
    std::string anchor;  // "start", "end" or "middle"
};

// The label box of a marker label `width` units wide (marker_label_width)
// placed at `place`: `ascent` above the baseline (12, more for a label
// with a raised exponent: marker_label_ascent) and `descent` below it (4,
// more for a label with a lowered index: marker_label_descent).
LabelBox marker_label_box(const LabelPlace& place, double width, double ascent = 12.0, double descent = 4.0);
// How wide a marker's label is drawn: its 15 px bold sans, class zep-mt.
double marker_label_width(std::string_view label);
double marker_label_ascent(std::string_view label);
double marker_label_descent(std::string_view label);

// The place of the label of a marker at (mx, my) in pixels: beside the
// marker to the right, else to the left, else centred; above the marker,
// or below it near the top; then further off the marker. Of these places
// the first whose box stays inside the plot, clear of the marker and of the
// drawn lines (`lines`: polylines in pixels, their strokes and dots) is
// taken; else the place in the plot nearest the marker that the lines leave
// clear; else the strip above the plot (below the answer line), which no
// line reaches; else the place inside the plot the lines take least. A
// place whose box meets one of `keep_clear` (a legend's entries) is never
// taken.
LabelPlace place_marker_label(double mx, double my, double width,
                              const std::vector<std::vector<std::pair<double, double>>>& lines,
                              const std::vector<LabelBox>& keep_clear = {}, double ascent = 12.0,
                              double descent = 4.0);

using Matrix = std::vector<std::vector<double>>;

// An array of 1 to 40 rows of 1 to 40 finite numbers, all rows equally long.
std::optional<Matrix> matrix_from_json(const json::Value& v);
// Cells shaded by size and sign; a non-finite value is an empty cell.
std::string cell_grid_body(const Matrix& rows, const std::vector<std::string>& row_labels,
                           const std::vector<std::string>& column_labels, std::string_view note);

}  // namespace ze
