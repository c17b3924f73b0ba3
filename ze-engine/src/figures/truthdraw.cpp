#include "figures/truthdraw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "figures/axes.h"
#include "figures/texts.h"

namespace ze {

namespace {

constexpr double kHeaderSize = 13, kSmallestHeaderSize = kLeastTextSize;
// The map's headings: the 15 px bold of class zep-l, down to the least
// size where a heading needs it. Every text keeps kEdge units inside the 520-unit
// canvas.
constexpr double kHeadingSize = 15, kSmallestHeadingSize = kLeastTextSize, kEdge = 4, kCanvasWidth = 520;
// A cell is never made smaller than this to make room for the row
// heading: its column label of three digits (13 px) keeps a gap to the next.
constexpr double kSmallestCell = 30;

// The size a heading is set in to fit `room`, and its text at that size.
std::pair<double, std::string> fitted_heading(const std::string& text, double room) {
    const double width = text_width(text, kHeadingSize, TextFace::Bold);
    double size = kHeadingSize;
    if (width > room) size = std::max(std::floor(kHeadingSize * room / width * 10) / 10, kSmallestHeadingSize);
    return {size, fit_text(text, room, size, TextFace::Bold)};
}

std::string heading_style(double size) {
    return size < kHeadingSize ? fmt::format(" style=\"font-size:{}px\"", px(size)) : std::string();
}

std::string bits_text(size_t value, size_t width) {
    std::string s;
    for (size_t b = width; b-- > 0;) s += (value >> b) & 1 ? '1' : '0';
    return s;
}

std::string join_blank(const std::vector<std::string>& names, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) {
        if (i > from) s += ' ';
        s += names[i];
    }
    return s;
}

void value_cell(std::string& body, double d, double box_x, double box_y, double box_w, double box_h, double text_x,
                double text_y, double fs) {
    body += fmt::format(
        "<rect class=\"{}\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/><text class=\"zep-ct\" x=\"{}\" y=\"{}\" "
        "text-anchor=\"middle\" font-size=\"{}\">{}</text>",
        d != 0 ? "zep-b" : "zep-b4", px(box_x), px(box_y), px(box_w), px(box_h), px(text_x), px(text_y),
        shortest_number(fs), text_markup(number_text(d), fs));
}

// The columns of a table: even columns of `even` units (72 and less as
// columns are added), the headers set smaller together, down to 9 px, as
// far as the widest needs. Where a header would still be cut, the columns
// widen instead, each to its header's width at one size (13 px, smaller
// only as far as the canvas needs); only a table whose headers do not fit
// the canvas even at 9 px gives its wider columns an even share of what is
// left, where their headers are cut.
struct TableColumns {
    double header_size = kHeaderSize;
    std::vector<double> widths;
    double header_room = 0;  // the width a header is cut to, in the widest column
};

TableColumns table_columns(const std::vector<std::string>& names, double even) {
    constexpr double kMargin = 4, kRoom = kCanvasWidth - 2 * kEdge;
    double size = kHeaderSize;
    for (const std::string& name : names)
        size = std::min(size, kHeaderSize * (even - kMargin) / std::max(text_width(name, kHeaderSize, TextFace::Bold), 1.0));
    size = std::max(std::floor(size * 10) / 10, kSmallestHeaderSize);
    bool whole = true;
    for (const std::string& name : names) whole = whole && text_width(name, size, TextFace::Bold) <= even - kMargin;
    if (whole) return {size, std::vector<double>(names.size(), even), even - kMargin};

    // A widened column keeps a wider margin, so that the headers side by
    // side read as separate names.
    constexpr double kWideMargin = 12;
    const auto widths_at = [&](double at) {
        std::vector<double> widths;
        for (const std::string& name : names)
            widths.push_back(std::max(even, text_width(name, at, TextFace::Bold) + kWideMargin));
        return widths;
    };
    const auto total = [](const std::vector<double>& widths) {
        double sum = 0;
        for (const double w : widths) sum += w;
        return sum;
    };
    // Sizes in steps of a tenth of a pixel, from 13 down to 9.
    for (int tenths = static_cast<int>(kHeaderSize * 10); tenths >= static_cast<int>(kSmallestHeaderSize * 10); --tenths) {
        const double at = tenths / 10.0;
        std::vector<double> widths = widths_at(at);
        if (total(widths) <= kRoom) return {at, std::move(widths), kRoom};
    }
    // The share of the wider columns: raised past each narrower column in
    // turn, which keeps its own width.
    std::vector<double> widths = widths_at(kSmallestHeaderSize);
    std::vector<double> ascending = widths;
    std::stable_sort(ascending.begin(), ascending.end());
    double left = kRoom, share = kRoom / static_cast<double>(widths.size());
    for (size_t i = 0; i < ascending.size(); ++i) {
        share = left / static_cast<double>(ascending.size() - i);
        if (ascending[i] > share) break;
        left -= ascending[i];
    }
    for (double& w : widths) w = std::min(w, share);
    return {kSmallestHeaderSize, std::move(widths), share - kWideMargin};
}

}  // namespace

void truth_table_svg(std::string& body, const std::vector<std::string>& variables,
                     const std::vector<ValueColumn>& columns, bool highlight, size_t highlighted_row,
                     std::string_view note) {
    const size_t n = variables.size();
    const size_t rows = size_t{1} << n;
    const size_t cols = n + columns.size();
    const double h = std::min(300.0 / static_cast<double>(rows + 1), 24.0);
    const double H = h * static_cast<double>(rows + 1);
    const double top = (300 - H) / 2 + 34;
    // 0.72 h, formed as 0.72 x 300 / (R + 1) when the rows share the 300
    // units, so the font size of 16 rows reads 12.705882352941176.
    const double t = h < 24.0 ? 0.72 * 300.0 / static_cast<double>(rows + 1) : 0.72 * h;
    const double fs = std::clamp(t, 8.0, 14.0);
    const std::string fs_text = shortest_number(fs);

    draw_note(body, note);
    // Headers in the 13 px bold of class zep-bt, each whole in its column:
    // a column widens for a long header while the table fits the canvas,
    // then the headers are set smaller, down to 9 px, and only then cut.
    std::vector<std::string> names;
    for (size_t c = 0; c < cols; ++c) names.push_back(c < n ? variables[c] : columns[c - n].name);
    const TableColumns layout = table_columns(names, cols == 0 ? 72.0 : std::min(440.0 / static_cast<double>(cols), 72.0));
    std::vector<double> x_of(cols + 1, 0.0);  // the left edge of each column, then the table's right edge
    double W = 0;
    for (const double w : layout.widths) W += w;
    x_of[0] = (kCanvasWidth - W) / 2;
    for (size_t c = 0; c < cols; ++c) x_of[c + 1] = x_of[c] + layout.widths[c];
    const double left = x_of[0];
    const double header_size = layout.header_size;
    // Cut only in the widest columns, which share one width; two different
    // names never read the same.
    const std::vector<std::string> headers = fit_labels(names, layout.header_room, header_size, TextFace::Bold);
    const std::string header_style =
        header_size < kHeaderSize ? fmt::format(" style=\"font-size:{}px\"", px(header_size)) : std::string();
    const auto centre = [&](size_t c) { return (x_of[c] + x_of[c + 1]) / 2; };
    for (size_t c = 0; c < cols; ++c) {
        body += fmt::format("<text class=\"zep-bt\" x=\"{}\" y=\"{}\" text-anchor=\"middle\" font-size=\"{}\"{}>{}</text>",
                            px(centre(c)), px(top + t), fs_text, header_style, xml_escape(headers[c]));
    }
    const double rule_x = x_of[n];
    body += fmt::format(
        "<line class=\"zep-g\" x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\"/><line class=\"zep-g\" x1=\"{}\" y1=\"{}\" "
        "x2=\"{}\" y2=\"{}\"/>",
        px(rule_x), px(top), px(rule_x), px(top + H), px(left), px(top + h), px(left + W), px(top + h));
    for (size_t r = 0; r < rows; ++r) {
        const double yr = top + static_cast<double>(r + 1) * h;
        for (size_t j = 0; j < n; ++j)
            body += fmt::format(
                "<text class=\"zep-t\" x=\"{}\" y=\"{}\" text-anchor=\"middle\" font-size=\"{}\">{}</text>",
                px(centre(j)), px(yr + t), fs_text, (r >> (n - 1 - j)) & 1 ? '1' : '0');
        for (size_t v = 0; v < columns.size(); ++v) {
            const double xv = x_of[n + v], w = layout.widths[n + v];
            const auto& values = columns[v].values;
            if (r < values.size() && values[r])
                value_cell(body, *values[r], xv + 3, yr + 1, w - 6, h - 2, xv + w / 2, yr + t, fs);
            else
                body += fmt::format(
                    "<text class=\"zep-t\" x=\"{}\" y=\"{}\" text-anchor=\"middle\" font-size=\"{}\">-</text>",
                    px(xv + w / 2), px(yr + t), fs_text);
        }
        if (highlight && r == highlighted_row)
            body += fmt::format("<rect class=\"zep-k\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>", px(left - 2),
                                px(yr), px(W + 4), px(h));
    }
}

void karnaugh_map_svg(std::string& body, const std::vector<std::string>& variables,
                      const std::vector<std::optional<double>>& values, bool highlight, size_t highlighted_row,
                      std::string_view note) {
    const size_t n = variables.size();
    const size_t p = n / 2, q = n - p;
    const size_t row_count = size_t{1} << p, col_count = size_t{1} << q;
    const double cols = static_cast<double>(col_count);
    double s = std::min({380.0 / cols, 240.0 / static_cast<double>(row_count), 48.0});
    double x0 = (380 - cols * s) / 2 + 120;

    // The row heading ends 40 units left of the grid, or nearer, down to 12
    // (the row labels stand below it, the column labels right of it); a
    // longer one moves the grid right, with smaller cells down to 30 units,
    // then is set smaller, and only then cut: it never starts off the canvas.
    const std::string row_heading = join_blank(variables, 0, p);
    const double row_width = text_width(row_heading, kHeadingSize, TextFace::Bold);
    double heading_end = x0 - 40;
    if (heading_end - row_width < kEdge) {
        heading_end = std::min(kEdge + row_width, x0 - 12);
        if (heading_end - row_width < kEdge) {
            x0 = kEdge + row_width + 12;
            const double right = kCanvasWidth - kEdge;
            if (x0 + cols * s > right) {
                s = std::max((right - x0) / cols, std::min(s, kSmallestCell));
                x0 = std::min(x0, right - cols * s);
            }
            heading_end = x0 - 12;
        }
    }
    const double fs = std::clamp(0.4 * s, 8.0, 14.0);
    const auto [row_size, row_text] = fitted_heading(row_heading, heading_end - kEdge);
    // The column heading is centred over the grid, as wide as the canvas
    // lets it be on both sides of that centre.
    const double centre = x0 + cols * s / 2;
    const auto [col_size, col_text] =
        fitted_heading(join_blank(variables, p, n), 2 * std::min(centre - kEdge, kCanvasWidth - kEdge - centre));

    draw_note(body, note);
    body += fmt::format(
        "<text class=\"zep-l\" x=\"{}\" y=\"48\" text-anchor=\"middle\"{}>{}</text><text class=\"zep-l\" x=\"{}\" "
        "y=\"68.0\" text-anchor=\"end\"{}>{}</text>",
        px(centre), heading_style(col_size), xml_escape(col_text), px(heading_end), heading_style(row_size),
        xml_escape(row_text));
    for (size_t j = 0; j < col_count; ++j)
        body += fmt::format("<text class=\"zep-lt\" x=\"{}\" y=\"68.0\" text-anchor=\"middle\">{}</text>",
                            px(x0 + (static_cast<double>(j) + 0.5) * s), bits_text(j ^ (j >> 1), q));
    for (size_t i = 0; i < row_count; ++i) {
        const double yi = 74 + static_cast<double>(i) * s;
        const size_t gi = i ^ (i >> 1);
        body += fmt::format("<text class=\"zep-lt\" x=\"{}\" y=\"{}\" text-anchor=\"end\">{}</text>", px(x0 - 6),
                            px(yi + s / 2 + 4), bits_text(gi, p));
        for (size_t j = 0; j < col_count; ++j) {
            const double xj = x0 + static_cast<double>(j) * s;
            const size_t row = (gi << q) | (j ^ (j >> 1));
            if (row < values.size() && values[row])
                value_cell(body, *values[row], xj, yi, s - 2, s - 2, xj + s / 2 - 1, yi + s / 2 + 0.35 * fs, fs);
            else
                body += fmt::format("<rect class=\"zep-f\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>", px(xj), px(yi),
                                    px(s - 2), px(s - 2));
            if (highlight && row == highlighted_row)
                body += fmt::format("<rect class=\"zep-k\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>", px(xj - 2),
                                    px(yi - 2), px(s + 2), px(s + 2));
        }
    }
}

}  // namespace ze
