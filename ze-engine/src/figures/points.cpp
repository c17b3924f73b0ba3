/*
 * Chooses between two drawings of a request in the plane and writes the SVG body, title and
 * caption of the one chosen. points_vectors_figure goes through the inputs for two-entry vectors
 * and the first fitting two-column matrix, and gives up when an input has the type "edges". With a
 * matrix, points_figure takes the vectors as stars or as the coefficients of a line; without one,
 * vectors_figure adds the answer's own vectors to them. Both collect their coordinates before
 * drawing, since window_of fits the scale to the whole set and the Mapping it returns places each
 * mark.
 */
#include "figures/points.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/numtext.h"
#include "figures/axes.h"
#include "figures/charts.h"
#include "figures/graph.h"
#include "figures/texts.h"
#include "figures/values.h"
#include "solver/coerce.h"

namespace ze {

namespace {

// A matrix needs 3 to 400 rows to become the points; one outside that range is passed over, and a
// later input may still be chosen.
constexpr size_t kMinPoints = 3;
constexpr size_t kMaxPoints = 400;
// An input matrix with more rows than this is left out as a whole, while the next limit cuts the
// drawing of a set after its first 40 rows.
constexpr size_t kMaxSquaresFromInputs = 20;
constexpr size_t kMaxSquaresDrawn = 40;
constexpr size_t kMaxVectors = 5;
constexpr std::string_view kDotClasses[] = {"zep-d", "zep-d2", "zep-d3", "zep-d4"};

struct PlaneVector {
    std::string name;
    double x = 0.0, y = 0.0;
    bool answer = false;
};

struct PointSet {
    std::string name;
    std::vector<std::pair<double, double>> rows;
};

// Labels made from numbers are compared as this text, so two values that print alike share a
// colour.
std::string g4(double x) { return number_text(x); }

// Gives nothing for a name without a field or a field without a declaration; the callers then skip
// that input and go on with the rest.
std::optional<CoercedInput> coerced(const FigureContext& ctx, const std::string& name, const InputValue& value) {
    const FigureField* field = ctx.field(name);
    if (field == nullptr || field->declaration == nullptr) return std::nullopt;
    const CoerceAnswer answer = coerce_input(*field->declaration, value);
    return answer.value;
}

// Tests every row, not just the first, because pairs_of reads entries 0 and 1 of each row without
// checking. An empty matrix counts as not two-column.
bool two_columns(const CoercedInput::Matrix& m) {
    if (m.empty()) return false;
    for (const auto& row : m)
        if (row.size() != 2) return false;
    return true;
}

std::vector<std::pair<double, double>> pairs_of(const CoercedInput::Matrix& m) {
    std::vector<std::pair<double, double>> rows;
    for (const auto& row : m) rows.emplace_back(row[0], row[1]);
    return rows;
}

struct Mapping {
    PlotAxis x, y;
    double px(double v) const { return axis_pixel(x, v); }
    double py(double v) const { return axis_pixel(y, v); }
};

// Takes both axes from one graph_window call, so a change to the limits of one axis alone would
// break the equal scale across and up. Points left out of the argument may fall outside the
// window.
Mapping window_of(const std::vector<std::pair<double, double>>& points) {
    const GraphWindow w = graph_window(points);
    Mapping map{x_axis(w.x_low, w.x_high), y_axis(w.y_low, w.y_high)};
    std::vector<double> xs, ys;
    for (const auto& [x, y] : points) {
        xs.push_back(x);
        ys.push_back(y);
    }
    // Decided for each axis by itself: points (1, 0.5) and (2, 1.5) make the x axis whole and the
    // y axis not.
    map.x.whole = all_whole(xs);
    map.y.whole = all_whole(ys);
    return map;
}

// Expects `points` to be non-empty and `input_vectors` to hold the two-entry inputs. Colours,
// squares, stars and line are each optional, so a figure results even when none of them is found.
std::optional<FigureContent> points_figure(const FigureContext& ctx, const std::string& points_name,
                                           const std::vector<std::pair<double, double>>& points,
                                           const std::vector<PlaneVector>& input_vectors) {
    // P1, P2: colours from an answer list, else from an input vector.
    std::optional<std::string> colour_name;
    std::vector<std::string> labels;
    // Answers are tried before inputs, and the first list with one entry per point wins. An entry
    // that is neither number nor text rejects the whole list, because labels must stay in step
    // with the points.
    for (const SampleValue& v : ctx.values) {
        if (!v.value.is_array() || v.value.size() != points.size()) continue;
        bool usable = true;
        for (const json::Value& item : v.value.as_array()) usable = usable && (item.is_number() || item.is_string());
        if (!usable) continue;
        colour_name = v.name;
        for (const json::Value& item : v.value.as_array()) {
            if (item.is_string()) {
                labels.push_back(item.as_string());
            } else {
                const double x = item.as_double();
                labels.push_back(g4(std::isfinite(x) ? x : 0.0));
            }
        }
        break;
    }
    // The chosen matrix has at least 3 rows, so a two-entry vector can never match here: the stars
    // and w do not double as colours.
    if (!colour_name) {
        for (const auto& [name, value] : ctx.inputs) {
            const std::optional<CoercedInput> c = coerced(ctx, name, value);
            if (!c || c->kind() != CoercedKind::Vector || c->as_vector().size() != points.size()) continue;
            colour_name = name;
            for (const double x : c->as_vector()) labels.push_back(g4(x));
            break;
        }
    }
    // Labels are numbered in order of first appearance: "a", "b", "a" gives distinct {a, b} and
    // label_index {0, 1, 0}. The same numbers pick the dot classes and the legend entries, which
    // keeps the two in agreement.
    std::vector<std::string> distinct;
    std::vector<size_t> label_index;
    for (const std::string& label : labels) {
        auto at = std::find(distinct.begin(), distinct.end(), label);
        if (at == distinct.end()) {
            distinct.push_back(label);
            at = distinct.end() - 1;
        }
        label_index.push_back(static_cast<size_t>(at - distinct.begin()));
    }

    // P3, P4: square sets.
    std::vector<PointSet> squares;
    for (const SampleValue& v : ctx.values)
        if (const std::optional<Matrix> m = matrix_from_json(v.value); m && !m->empty() && m->front().size() == 2)
            squares.push_back(PointSet{v.name, pairs_of(*m)});
    // The matrix already drawn as dots is skipped by name, or its rows would be covered by
    // squares.
    for (const auto& [name, value] : ctx.inputs) {
        if (name == points_name) continue;
        const std::optional<CoercedInput> c = coerced(ctx, name, value);
        if (!c || c->kind() != CoercedKind::Matrix || !two_columns(c->as_matrix()) ||
            c->as_matrix().size() > kMaxSquaresFromInputs)
            continue;
        squares.push_back(PointSet{name, pairs_of(c->as_matrix())});
    }

    // P5: stars and the line w.x + b = 0.
    std::vector<PlaneVector> stars;
    // A vector named exactly "w" holds the line's coefficients, not a place in the plane, so it is
    // kept out of the stars and does not widen the window.
    std::optional<std::pair<double, double>> w;
    for (const PlaneVector& v : input_vectors) {
        if (v.name == "w") w = std::make_pair(v.x, v.y);
        else stars.push_back(v);
    }
    // b is read from the input's text, and a unit written after the number is dropped. Text that
    // yields no number leaves b empty, and no line is drawn.
    std::optional<double> b;
    if (w) {
        for (const auto& [name, value] : ctx.inputs) {
            if (name != "b") continue;
            if (const std::optional<std::string> text = input_text(value))
                if (const auto number = number_and_unit(*text)) b = number->first;
            break;
        }
    }

    // P6: the window.
    std::vector<std::pair<double, double>> all = points;
    // Squares and stars widen the window along with the points. The line does not: it has no end,
    // and is drawn from edge to edge of whatever window the marks need.
    for (const PointSet& s : squares) all.insert(all.end(), s.rows.begin(), s.rows.end());
    for (const PlaneVector& s : stars) all.emplace_back(s.x, s.y);
    const Mapping map = window_of(all);

    // P7: the body.
    std::string body;
    draw_axes(body, map.x, map.y, "First column", "Second column", ctx.answer_line);
    // The clip is the plot area, 96 to 504 across and 44 to 278 down. The line needs it, as a
    // steep one leaves the area well before its end points.
    body += "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath>"
            "<g clip-path=\"url(#CLIPID)\">";
    if (w && b) {
        const auto [w1, w2] = *w;
        const double x_low = map.x.lo, x_high = map.x.hi;
        // Solves w1 x + w2 y + b = 0 for y at both ends of the window. With w = (1, 2) and b = -4,
        // x = 0 gives y = 2 and x = 4 gives y = 0. The threshold keeps a zero w2 out of the
        // division.
        if (std::fabs(w2) > 1e-300) {
            body += fmt::format(
                "<line class=\"zep-c4\" stroke-dasharray=\"6 4\" x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\"/>",
                map.px(x_low), map.py(-(w1 * x_low + *b) / w2), map.px(x_high), map.py(-(w1 * x_high + *b) / w2));
        } else if (std::fabs(w1) > 1e-300) {
            // Without w2 the line is vertical: w = (2, 0) and b = -6 put it at x = 3, from the
            // bottom of the window to the top.
            const double x = -*b / w1;
            body += fmt::format(
                "<line class=\"zep-c4\" stroke-dasharray=\"6 4\" x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\"/>",
                map.px(x), map.py(map.y.lo), map.px(x), map.py(map.y.hi));
        }
    }
    // Reading label_index[i] is in range because colour_name is set only by a list as long as the
    // points. A fifth label wraps round to the first colour.
    for (size_t i = 0; i < points.size(); ++i)
        body += fmt::format("<circle class=\"{}\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"5\"/>",
                            colour_name ? kDotClasses[label_index[i] % 4] : kDotClasses[0], map.px(points[i].first),
                            map.py(points[i].second));
    // Taking 6 from both coordinates centres the 12-pixel square on its point.
    for (const PointSet& s : squares)
        for (size_t i = 0; i < s.rows.size() && i < kMaxSquaresDrawn; ++i)
            body += fmt::format("<rect class=\"zep-k\" x=\"{:.1f}\" y=\"{:.1f}\" width=\"12\" height=\"12\"/>",
                                map.px(s.rows[i].first) - 6.0, map.py(s.rows[i].second) - 6.0);
    // One closed stroke visits the tips in the order top, lower right, upper left, upper right,
    // lower left, which makes a five-pointed star. Stars come last in the group and so lie over
    // dots and squares.
    for (const PlaneVector& s : stars) {
        const double x = map.px(s.x), y = map.py(s.y);
        body += fmt::format(
            "<path class=\"zep-m\" d=\"M{:.1f},{:.1f} L{:.1f},{:.1f} L{:.1f},{:.1f} L{:.1f},{:.1f} L{:.1f},{:.1f} Z\"/>", x,
            y - 9, x + 8, y + 6, x - 8, y - 3, x + 8, y - 3, x - 8, y + 6);
    }
    body += "</g>";
    // Beyond four labels the colours repeat and a legend could not tell them apart. The limit also
    // keeps kDotClasses[k] within its four entries.
    if (colour_name && distinct.size() <= 4) {
        std::vector<LegendEntry> legend;
        for (size_t k = 0; k < distinct.size(); ++k)
            legend.push_back(LegendEntry{fmt::format("{} {}", *colour_name, distinct[k]), std::string(kDotClasses[k])});
        draw_legend(body, legend);
    }

    FigureContent content;
    content.title = fmt::format("The points of {} in the plane", points_name);
    std::string caption = fmt::format("The {} rows of {} as points (first column across, second up)", points.size(),
                                      points_name);
    if (colour_name) caption += fmt::format(", coloured by {}", *colour_name);
    caption += ".";
    for (const PointSet& s : squares) caption += fmt::format(" Squares: {} ({} points).", s.name, s.rows.size());
    for (const PlaneVector& s : stars) caption += fmt::format(" Star: {} = ({}, {}).", s.name, g4(s.x), g4(s.y));
    if (w && b) caption += " Line: where w.x + b = 0.";
    content.caption = std::move(caption);
    content.body = std::move(body);
    return content;
}

// An unknown field gives the same empty text as a field without a unit, so both match an answer
// that has none.
std::string unit_of_field(const FigureContext& ctx, const std::string& name) {
    const FigureField* field = ctx.field(name);
    return field != nullptr ? field->unit : std::string();
}

// Takes the input vectors by value and appends the answer's after them, so inputs come first in
// drawing and caption. Gives nothing unless an answer vector and at least one other vector remain
// after the filters.
std::optional<FigureContent> vectors_figure(const FigureContext& ctx, std::vector<PlaneVector> vectors) {
    // V1, V2: the answer's two-entry lists.
    for (const SampleValue& v : ctx.values) {
        if (!v.value.is_array() || v.value.size() < 1 || v.value.size() > 400) continue;
        const std::optional<std::vector<double>> xs = json_numbers(v.value.as_array());
        if (xs && xs->size() == 2) vectors.push_back(PlaneVector{v.name, (*xs)[0], (*xs)[1], true});
    }
    const auto first_answer = std::find_if(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.answer; });
    if (first_answer == vectors.end()) return std::nullopt;

    // V3: one unit; V4: no zero vectors.
    const auto answer_unit = [&](const std::string& name) {
        const SampleValue* v = find_value(ctx.values, name);
        return v != nullptr ? v->unit : std::string();
    };
    // The first answer vector sets the unit for the whole figure, since lengths in different units
    // cannot share one pair of axes. Vectors in another unit are dropped without mention.
    const std::string reference = answer_unit(first_answer->name);
    std::vector<PlaneVector> kept;
    std::vector<std::string> zero;
    for (const PlaneVector& v : vectors) {
        const std::string unit = v.answer ? answer_unit(v.name) : unit_of_field(ctx, v.name);
        if (unit != reference) continue;
        // A zero vector has no direction to draw, so only its name is kept for the caption. The
        // unit test runs first, so a zero vector in another unit is not named.
        if (v.x == 0.0 && v.y == 0.0) {
            zero.push_back(v.name);
            continue;
        }
        kept.push_back(v);
    }
    // V5.
    if (kept.size() < 2 || std::none_of(kept.begin(), kept.end(), [](const PlaneVector& v) { return v.answer; }))
        return std::nullopt;
    if (kept.size() > kMaxVectors) kept.resize(kMaxVectors);

    // V6, V7.
    std::vector<std::pair<double, double>> all = {{0.0, 0.0}};
    // The list starts with the origin, where each line begins; without it, vectors such as (8, 9)
    // and (9, 8) could get a window that misses their common start.
    for (const PlaneVector& v : kept) all.emplace_back(v.x, v.y);
    const Mapping map = window_of(all);
    std::string body;
    draw_axes(body, map.x, map.y, "First entry", "Second entry", ctx.answer_line);
    std::vector<std::string> listed;
    for (size_t i = 0; i < kept.size(); ++i) {
        const PlaneVector& v = kept[i];
        static constexpr std::string_view kLines[] = {"zep-c", "zep-c2", "zep-c3"};
        static constexpr std::string_view kDots[] = {"zep-d", "zep-d2", "zep-d3"};
        // The colour index counts inputs too: an answer placed after one input has i = 1 and takes
        // the second class. Inputs share one class of their own, which sets them apart from
        // answers.
        const std::string_view line = v.answer ? kLines[i % 3] : std::string_view("zep-c4");
        const std::string_view dot = v.answer ? kDots[i % 3] : std::string_view("zep-d4");
        const double x0 = map.px(0.0), y0 = map.py(0.0), x1 = map.px(v.x), y1 = map.py(v.y);
        const std::string label = fmt::format("{} ({}, {})", v.name, g4(v.x), g4(v.y));
        body += fmt::format(
            "<line class=\"{0}\" x1=\"{1:.1f}\" y1=\"{2:.1f}\" x2=\"{3:.1f}\" y2=\"{4:.1f}\"/><circle class=\"{5}\" "
            "cx=\"{3:.1f}\" cy=\"{4:.1f}\" r=\"4.5\"/><text class=\"zep-bt\" x=\"{6:.1f}\" y=\"{7:.1f}\">{8}</text>",
            line, x0, y0, x1, y1, dot, x1 + 7.0, y1 - 7.0, text_markup(label, 13));
        listed.push_back(fmt::format("{} = ({}, {})", v.name, g4(v.x), g4(v.y)));
    }

    FigureContent content;
    content.title = "The vectors in the plane";
    std::string joined;
    for (size_t i = 0; i < listed.size(); ++i) joined += (i ? ", " : "") + listed[i];
    content.caption = fmt::format("Each vector drawn from the origin: {} (answers drawn bold).", joined);
    if (!zero.empty()) {
        std::string names;
        for (size_t i = 0; i < zero.size(); ++i) names += (i ? ", " : "") + zero[i];
        content.caption += fmt::format(" Zero (not drawn): {}.", names);
    }
    content.body = std::move(body);
    return content;
}

}  // namespace

// Points take precedence over vectors. Two-entry vectors are collected in either case, because
// they serve as stars or line coefficients beside points and as the drawing itself without them.
std::optional<FigureContent> points_vectors_figure(const FigureContext& ctx) {
    // 1. The inputs' plane vectors and the first two-column matrix.
    std::vector<PlaneVector> vectors;
    std::optional<std::pair<std::string, std::vector<std::pair<double, double>>>> points;
    for (const auto& [name, value] : ctx.inputs) {
        const std::optional<CoercedInput> c = coerced(ctx, name, value);
        if (!c) continue;
        if (c->kind() == CoercedKind::Vector && c->as_vector().size() == 2) {
            vectors.push_back(PlaneVector{name, c->as_vector()[0], c->as_vector()[1], false});
        } else if (c->kind() == CoercedKind::Matrix && !points) {
            // Only the first matrix that passes is taken here; points_figure looks through the
            // inputs again and may show a later one as squares.
            const CoercedInput::Matrix& m = c->as_matrix();
            if (!m.empty() && m.front().size() == 2 && two_columns(m) && m.size() >= kMinPoints &&
                m.size() <= kMaxPoints)
                points = std::make_pair(name, pairs_of(m));
        }
    }
    // 2. Edge lists are the graph figure's.
    for (const auto& [name, value] : ctx.inputs) {
        const FigureField* field = ctx.field(name);
        if (field != nullptr && field->type == "edges")
            return std::nullopt;
    }
    if (points) return points_figure(ctx, points->first, points->second, vectors);
    return vectors_figure(ctx, std::move(vectors));
}

}  // namespace ze
