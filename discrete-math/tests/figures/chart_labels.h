// Test support: the labels of a chart against what it draws. A marker's
// label ("c = 8 at e = 41"), a legend's entry and a bar's value label read
// clear of the plotted lines, of the dots and of the frame's edges, as the
// text is drawn (a marker label in its 15 px bold sans; a legend entry in the 13 px sans with its swatch; a value
// label, level or turned, at its size).
//
//     label_faults(svg)         what meets each marker label
//     legend_faults(svg)        what meets each legend entry
//     value_label_faults(svg)   what meets each bar's value label
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/text_boxes_support.h"
#include "figures/texts.h"

namespace dm::chart_labels {

struct Box {
    double left, top, right, bottom;
};
using Point = std::pair<double, double>;

// The plot, which the lines and dots are clipped to.
constexpr Box kPlot{96.0, 44.0, 504.0, 278.0};
// Half the widest line's stroke (2.6 units), and a dot's radius.
constexpr double kHalfStroke = 1.3, kDotRadius = 3.0;

inline std::optional<std::string> attribute(const std::string& tag, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos) return std::nullopt;
    const size_t end = tag.find('"', at + key.size());
    return tag.substr(at + key.size(), end - at - key.size());
}

inline double number(const std::optional<std::string>& text) { return text ? std::strtod(text->c_str(), nullptr) : NAN; }

struct Drawn {
    std::vector<std::pair<Point, Point>> segments;
    std::vector<Point> dots;
    std::vector<std::pair<Box, std::string>> labels;
    std::vector<std::pair<Box, std::string>> legend;  // a band legend's entries, swatch and words
    std::vector<std::pair<Box, std::string>> values;  // bars' value labels, level or turned
    bool framed = false;  // the chart's frame, 96 to 504 by 44 to 278
};

// The plotted lines ("<path class=\"zep-c…\" d=\"M x,y L x,y …\">"), the
// dots of radius 3 and the marker labels of a figure.
inline Drawn drawn(const std::string& svg) {
    Drawn out;
    for (size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        const size_t close = svg.find('>', at);
        if (close == std::string::npos) break;
        const std::string tag = svg.substr(at, close - at + 1);
        const std::string cls = attribute(tag, "class").value_or("");
        if (tag.starts_with("<path") && cls.starts_with("zep-c")) {
            const std::string d = attribute(tag, "d").value_or("");
            std::optional<Point> last;
            for (size_t k = 0; k < d.size();) {
                const char letter = d[k];
                if (letter != 'M' && letter != 'L') {
                    ++k;
                    continue;
                }
                char* end = nullptr;
                const double x = std::strtod(d.c_str() + k + 1, &end);
                const double y = std::strtod(end + 1, &end);
                k = static_cast<size_t>(end - d.c_str());
                if (letter == 'L' && last) out.segments.push_back({*last, {x, y}});
                last = Point{x, y};
            }
        } else if (tag.starts_with("<circle") && attribute(tag, "r") == "3") {
            out.dots.emplace_back(number(attribute(tag, "cx")), number(attribute(tag, "cy")));
        } else if (tag.starts_with("<rect") && cls == "zep-f" && tag.find(" x=\"96\" y=\"44\" width=\"408\" height=\"234\"") != std::string::npos) {
            out.framed = true;
        } else if (tag.starts_with("<text") && cls == "zep-lt") {
            // A band legend's entry: its swatch 16 units left of its words.
            const size_t end = svg.find("</text>", close);
            const std::vector<ze::testing::TextSpan> spans = ze::testing::text_spans(svg.substr(close + 1, end - close - 1), 13.0);
            const double x = number(attribute(tag, "x")), y = number(attribute(tag, "y"));
            double w = 0, top = 10, bottom = 3;
            for (const ze::testing::TextSpan& span : spans) {
                w += ze::text_width(span.text, span.size, ze::TextFace::Sans);
                top = std::max(top, span.rise + 0.76 * span.size);
                bottom = std::max(bottom, 0.24 * span.size - span.rise);
            }
            out.legend.push_back({Box{x - 16, y - top, x + w, y + bottom}, ze::testing::spans_text(spans)});
        } else if (tag.starts_with("<text") && cls == "zep-mt" && attribute(tag, "x") != "96") {
            const size_t end = svg.find("</text>", close);
            const std::vector<ze::testing::TextSpan> spans = ze::testing::text_spans(svg.substr(close + 1, end - close - 1), 15.0);
            const double x = number(attribute(tag, "x")), y = number(attribute(tag, "y"));
            // A raised exponent at its own size, above the line, a lowered
            // index below it.
            double w = 0, top = 0.76 * 15.0, bottom = 0.24 * 15.0;
            for (const ze::testing::TextSpan& span : spans) {
                w += ze::text_width(span.text, span.size, ze::TextFace::Bold);
                top = std::max(top, span.rise + 0.76 * span.size);
                bottom = std::max(bottom, 0.24 * span.size - span.rise);
            }
            const std::string anchor = attribute(tag, "text-anchor").value_or("start");
            const double left = anchor == "end" ? x - w : anchor == "middle" ? x - w / 2 : x;
            out.labels.push_back({Box{left, y - top, left + w, y + bottom}, ze::testing::spans_text(spans)});
        }
    }
    // The value labels of a bar chart: texts of the bold value classes, as
    // drawn (turned ones by their transform).
    if (svg.find("<rect class=\"zep-b") != std::string::npos)
        for (const ze::testing::TextBox& t : ze::testing::svg_text_boxes(svg))
            if (t.markup.starts_with("<text class=\"zep-bt\"") || t.markup.starts_with("<text class=\"zep-ct\"")) {
                const ze::testing::Bounds b = ze::testing::bounds_of(t.corners);
                out.values.push_back({Box{b.left, b.top, b.right, b.bottom}, t.text});
            }
    return out;
}

inline Box grown(const Box& b, double by) { return {b.left - by, b.top - by, b.right + by, b.bottom + by}; }

// Whether the line drawn from a to b (its stroke `reach` either side),
// clipped to the plot as the chart clips it, meets the part of the box
// inside the plot.
inline bool segment_meets(Point a, Point b, const Box& box, double reach) {
    const Box inside{std::max(box.left, kPlot.left), std::max(box.top, kPlot.top), std::min(box.right, kPlot.right),
                     std::min(box.bottom, kPlot.bottom)};
    if (inside.left >= inside.right || inside.top >= inside.bottom) return false;
    const Box both = grown(inside, reach);
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.first - both.left, both.right - a.first, a.second - both.top, both.bottom - a.second};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    return true;
}

// Whether the part of the dot inside the plot (it is clipped there) meets
// the box.
inline bool dot_meets(const Point& c, const Box& box) {
    const Box both{std::max(box.left, kPlot.left), std::max(box.top, kPlot.top), std::min(box.right, kPlot.right),
                   std::min(box.bottom, kPlot.bottom)};
    if (both.left >= both.right || both.top >= both.bottom) return false;
    const double dx = std::max({both.left - c.first, 0.0, c.first - both.right});
    const double dy = std::max({both.top - c.second, 0.0, c.second - both.bottom});
    return std::hypot(dx, dy) < kDotRadius;
}

// Whether the box meets an edge of the chart's frame (its stroke half a
// unit either side): a label across the frame's edge reads as cut by it.
inline bool meets_frame(const Box& box) {
    constexpr double kReach = 0.5;
    const bool across_x = box.right > kPlot.left && box.left < kPlot.right;
    const bool across_y = box.bottom > kPlot.top && box.top < kPlot.bottom;
    for (const double y : {kPlot.top, kPlot.bottom})
        if (across_x && box.top - kReach < y && y < box.bottom + kReach) return true;
    for (const double x : {kPlot.left, kPlot.right})
        if (across_y && box.left - kReach < x && x < box.right + kReach) return true;
    return false;
}

// What meets a box: "crossed by a line", "on a dot", "on the frame's edge".
inline std::vector<std::string> box_faults(const Drawn& d, const Box& box, const std::string& what) {
    std::vector<std::string> faults;
    for (const auto& [a, b] : d.segments)
        if (segment_meets(a, b, box, kHalfStroke)) {
            faults.push_back(what + " crossed by a line");
            break;
        }
    for (const Point& c : d.dots)
        if (dot_meets(c, box)) {
            faults.push_back(what + " on a dot");
            break;
        }
    if (d.framed && meets_frame(box)) faults.push_back(what + " on the frame's edge");
    return faults;
}

// What meets each marker label of the figure: "a line", "a dot", the
// frame's edge.
inline std::vector<std::string> label_faults(const std::string& svg) {
    const Drawn d = drawn(svg);
    std::vector<std::string> faults;
    for (const auto& [box, text] : d.labels)
        for (const std::string& fault : box_faults(d, box, "\"" + text + "\"")) faults.push_back(fault);
    return faults;
}

// What meets each entry of a legend (a band legend's, and in a chart the
// legend of the lines): the values under it are hidden, and a line
// through its words makes them hard to read.
inline std::vector<std::string> legend_faults(const std::string& svg) {
    const Drawn d = drawn(svg);
    std::vector<std::string> faults;
    for (const auto& [box, text] : d.legend)
        for (const std::string& fault : box_faults(d, box, "the legend entry \"" + text + "\"")) faults.push_back(fault);
    return faults;
}

// What meets each value label of a bar chart.
inline std::vector<std::string> value_label_faults(const std::string& svg) {
    const Drawn d = drawn(svg);
    std::vector<std::string> faults;
    for (const auto& [box, text] : d.values)
        for (const std::string& fault : box_faults(d, box, "the value label \"" + text + "\"")) faults.push_back(fault);
    return faults;
}

}  // namespace dm::chart_labels
