// Plot furniture shared by every figure that plots numbers: the plot area
// (x 96 to 504, y 44 at the top to 278 at the bottom of the 520 x 340
// figure), tick values, grid lines with labels, the frame, axis titles, the
// note line at the top left, the legend at the top right, and path data.
//
//     nice_ticks(0..10)   0, 2, 4, 6, 8, 10       nice_ticks(-1..1)  -1, -0.5, 0, 0.5, 1
//     nice_ticks(whole 1.8..3.6)  2, 3         nice_ticks(whole -1.1..1.1)  -1, 0, 1
//     nice_ticks(log 1..1e6)  1, 100, 10000, 1e6   nice_ticks(log 2..8)  4
//     polyline_path((0,0), (1,1)) on 0..1 x 0..1   "M96.0,278.0 L504.0,44.0"
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/texts.h"

namespace ze {

inline constexpr double kPlotLeft = 96, kPlotRight = 504, kPlotTop = 44, kPlotBottom = 278;

struct PlotAxis {
    double lo = 0.0;
    double hi = 1.0;
    double pixel_lo = 0.0;
    double pixel_hi = 0.0;
    bool log = false;
    // Every value on the axis is a whole number: so is every tick.
    bool whole = false;
};

// A linear or logarithmic axis onto the plot's x (96..504) or y (278..44).
PlotAxis x_axis(double lo, double hi, bool log = false);
PlotAxis y_axis(double lo, double hi, bool log = false);

// Whether every finite value of a list is a whole number (true for none).
bool all_whole(const std::vector<double>& values);

// The coordinate of v; values outside the range map outside the plot.
double axis_pixel(const PlotAxis& axis, double v);

std::vector<double> nice_ticks(const PlotAxis& axis);

// A tick value and its label. The labels of one axis are all different
// (number_texts), and along the x axis they are spaced so that none runs
// into the next (as wide as text_width measures them in the 14 px sans).
struct AxisTick {
    double value = 0.0;
    std::string text;
};
inline constexpr double kTickSize = 14.0;   // the sans of class zep-t
inline constexpr double kYTickRoom = 62.0;  // y labels end at x 90, the y title ends at 24
std::vector<AxisTick> axis_ticks(const PlotAxis& axis, bool across);
// An x axis whose tick numbers are too wide for two of them to stand inside
// the figure (the end ones reach past its edges, or read as one), widened
// about its middle by a tenth of its span at a time until two do, at most
// to three times its span: a reader takes the axis's range from two numbers.
// Unchanged where it shows two ticks already or widening brings no second.
//     whole 10¹¹ − 0.06 .. 10¹¹ + 1.06    ticks "1 × 10¹¹" only
//     widened                              "1 × 10¹¹", "1 × 10¹¹ + 1"
PlotAxis with_two_ticks(const PlotAxis& axis);

// An upright box in figure units, y growing downwards.
struct LabelBox {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

// How far every text of a figure keeps from another text, a grid line
// and the frame's edges.
inline constexpr double kTextClearance = 2.0;
// Grid and tick labels of the given axes, the frame, the titles and the
// note. A grid line stops kTextClearance short of each of `clear_of` (the
// texts drawn inside the plot: a legend's names, a marker's label) and goes
// on past it.
void draw_axes(std::string& body, const std::optional<PlotAxis>& x, const std::optional<PlotAxis>& y,
               std::string_view x_label, std::string_view y_label, std::string_view note,
               const std::vector<LabelBox>& clear_of = {});
// The boxes of the texts draw_axes sets left of the plot for the y axis
// and its title: each tick label and each line of the turned title. Texts
// under the plot that reach left of it keep clear of these.
std::vector<LabelBox> y_axis_text_boxes(const std::optional<PlotAxis>& y, std::string_view y_label);
// The texts of the y axis as draw_axes sets them: its title (the label,
// or the label and the part of the numbers the axis gives once) in its
// lines at its size, and the tick numbers at their size. A tick number
// too wide for its room even at the least size is written without its
// blanks ("1.5×10²³"); where that is still too wide the title gives the
// power of ten once and the ticks their mantissas ("nᵏ (× 10²³)", ticks
// 9.9992 to 10), or a round number once, on a line of its own under the
// label, and the ticks their distance from it ("The largest prime p < n"
// over "(values above 2 147 483 580)", ticks 20 to 80).
struct YAxisTexts {
    std::string title;
    std::vector<std::string> title_lines;
    double title_size = 15;
    std::vector<AxisTick> ticks;
    double tick_size = 14;
};
YAxisTexts y_axis_texts(const std::optional<PlotAxis>& y, std::string_view y_label);
// The note line at the top left; nothing for an empty note.
// The size the answer line is set in: 15 px, smaller down to the least
// size for a line longer than its 420 units (then cut to them).
double note_size(std::string_view note);
void draw_note(std::string& body, std::string_view note);
// The box the note line takes as draw_note sets it; none for no note.
std::optional<LabelBox> note_box(std::string_view note);
// The x title centred at x 300 on the baseline y (draw_axes: 326); nothing
// for an empty title. A title too wide for the figure is set smaller, down
// to 11 px, and only then cut to the room.
void draw_x_title(std::string& body, std::string_view title, double y);

using PlotPoint = std::optional<std::pair<double, double>>;
// Path data of the drawable points; a missing point lifts the pen.
std::string polyline_path(const std::vector<PlotPoint>& points, const PlotAxis& x, const PlotAxis& y);

struct LegendEntry {
    std::string name;  // empty: no entry
    std::string swatch_class;
};
// Right-aligned to x 504, the last entry rightmost; at most four entries,
// their names in the 13 px sans of class zep-lt.
inline constexpr double kLegendSize = 13;
// Where the legend draw_legend sets along the top ends on the left.
double legend_left(const std::vector<LegendEntry>& entries);
void draw_legend(std::string& body, const std::vector<LegendEntry>& entries);

// Numbers in markup: fixed with one decimal ("96.4"), or shortest ("14").
std::string px(double v);
std::string shortest_number(double v);

}  // namespace ze
