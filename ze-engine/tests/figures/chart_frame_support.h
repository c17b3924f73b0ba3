// Test support: the values a chart draws beyond its frame, read from its
// SVG, against the values its caption says lie beyond the axis.
//
//     off_frame_faults(svg, caption)   "" when every drawn value lies inside
//                                      the plot or the caption names it
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

namespace ze::figtest {

// Values drawn off the plot (y from 44 to 278): above it and below it, each
// counted twice, clearly off (more than 0.1 beyond the edge) and off or on
// the edge (coordinates are written to a tenth, so a value just beyond the
// axis may be written on it).
struct OffFrame {
    size_t above = 0, above_or_edge = 0;
    size_t below = 0, below_or_edge = 0;
};

namespace chart_frame_detail {

inline double attribute(std::string_view element, std::string_view name) {
    const std::string key = " " + std::string(name) + "=\"";
    const size_t at = element.find(key);
    if (at == std::string_view::npos) return 0.0;
    return std::strtod(std::string(element.substr(at + key.size())).c_str(), nullptr);
}

inline void count_y(OffFrame& off, double y, double bottom_y) {
    off.above += y < 43.9;
    off.above_or_edge += y < 44.1;
    off.below += bottom_y > 278.1;
    off.below_or_edge += bottom_y > 277.9;
}

}  // namespace chart_frame_detail

// The vertices of a chart's series lines (classes zep-c to zep-c4) and its
// bars (zep-b to zep-b4, not the legend's swatches of 12 by 10) that lie off
// the plot.
inline OffFrame drawn_off_frame(const std::string& svg) {
    using namespace chart_frame_detail;
    OffFrame off;
    // Only a chart has the plot's frame (a truth table's cells take the
    // bars' classes too).
    if (svg.find("<rect class=\"zep-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>") == std::string::npos)
        return off;
    for (size_t at = svg.find("<path class=\"zep-c"); at != std::string::npos;
         at = svg.find("<path class=\"zep-c", at + 1)) {
        const size_t end = svg.find("/>", at);
        const std::string element = svg.substr(at, end - at);
        const size_t d = element.find(" d=\"");
        if (d == std::string::npos) continue;
        const std::string data = element.substr(d + 4, element.find('"', d + 4) - d - 4);
        for (size_t k = 0; k < data.size(); ++k) {
            if (data[k] != 'M' && data[k] != 'L') continue;
            const size_t comma = data.find(',', k);
            if (comma == std::string::npos) break;
            const double y = std::strtod(data.c_str() + comma + 1, nullptr);
            count_y(off, y, y);
        }
    }
    for (size_t at = svg.find("<rect class=\"zep-b"); at != std::string::npos;
         at = svg.find("<rect class=\"zep-b", at + 1)) {
        const std::string element = svg.substr(at, svg.find("/>", at) - at);
        if (element.find(" width=\"12\" height=\"10\"") != std::string::npos) continue;
        const double y = attribute(element, "y");
        count_y(off, y, y + attribute(element, "height"));
    }
    return off;
}

// What the caption says of the values beyond the axis on one side ("above"
// or "below"): the count its sentence gives, or 0 without one; a fault when
// the sentence lists another number of values than it counts.
inline size_t named_off_frame(const std::string& caption, std::string_view side, std::string& fault) {
    for (const std::string_view verb : {" value lies ", " values lie "}) {
        const std::string phrase = std::string(verb) + std::string(side) + " the axis: ";
        const size_t at = caption.find(phrase);
        if (at == std::string::npos) continue;
        size_t start = at;
        while (start > 0 && caption[start - 1] >= '0' && caption[start - 1] <= '9') --start;
        const size_t count = std::strtoul(caption.substr(start, at - start).c_str(), nullptr, 10);
        // The list ends at the sentence's full stop: one followed by a blank
        // or closing the caption (a decimal point is followed by a digit).
        const size_t from = at + phrase.size();
        size_t stop = caption.find(". ", from);
        if (stop == std::string::npos) stop = caption.size() - 1;
        const std::string list = caption.substr(from, stop - from);
        size_t items = 1;
        for (size_t k = list.find(", "); k != std::string::npos; k = list.find(", ", k + 1)) ++items;
        if (items != count)
            fault += "the caption counts " + std::to_string(count) + " values " + std::string(side) +
                     " the axis and lists " + std::to_string(items) + " (" + list + "); ";
        return count;
    }
    return 0;
}

// "" when the values the chart draws off its plot are just those its
// caption names, on each side; else what differs.
inline std::string off_frame_faults(const std::string& svg, const std::string& caption) {
    const OffFrame drawn = drawn_off_frame(svg);
    std::string fault;
    const size_t above = named_off_frame(caption, "above", fault);
    const size_t below = named_off_frame(caption, "below", fault);
    if (above < drawn.above || above > drawn.above_or_edge)
        fault += std::to_string(drawn.above) + " values drawn above the plot, " + std::to_string(above) +
                 " named in the caption; ";
    if (below < drawn.below || below > drawn.below_or_edge)
        fault += std::to_string(drawn.below) + " values drawn below the plot, " + std::to_string(below) +
                 " named in the caption; ";
    return fault;
}

}  // namespace ze::figtest
