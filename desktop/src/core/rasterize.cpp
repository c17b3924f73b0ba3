/*
 * Turns SVG text into RGBA pixels through text rewriting, librsvg and cairo. Coordinates are
 * bounded on the raw text first, then the dark colours are swapped in if asked, and only then does
 * librsvg parse the result; cairo draws straight into the image's own buffer, which is finally
 * converted in place. Number tokens from plain attributes and from path data meet in one parser,
 * so both agree on what counts as a number. A text that does not fit the expected shape is passed
 * on rather than refused; failures in loading, sizing or drawing give no image.
 */
#include "core/rasterize.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include <cairo.h>
#include <fmt/format.h>
#include <librsvg/rsvg.h>

#include "core/font_config.h"

namespace velmora {

namespace {

// The 520 by 340 figure widened by 4000 units on each side: 520 + 4000 = 4520 on the right, 340 +
// 4000 = 4340 at the bottom.
constexpr double kWindowLeft = -4000.0;
constexpr double kWindowRight = 4520.0;
constexpr double kWindowTop = -4000.0;
constexpr double kWindowBottom = 4340.0;

// The hyphen must count, so that the backward scan for an attribute name reads "stroke-width"
// whole and does not take it for "width".
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Tells whether a sign that comes next belongs to the number being read: in "1e-5" it does, in
// "3-4" it starts something new.
bool ends_in_exponent(const std::string& token) {
    return !token.empty() && (token.back() == 'e' || token.back() == 'E');
}

// A decimal floating-point number, the whole token: digits, one point, an
// exponent, one leading sign ("+5" too). Out-of-range values become infinite
// or zero as the nearest double would; anything else does not parse.
std::optional<double> parse_decimal(std::string_view token) {
    if (token.empty()) return std::nullopt;
    bool negative = false;
    std::string_view body = token;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // The sign is already taken off, but from_chars accepts a minus of its own, so without this
    // check "--5" would read as 5.
    if (body.empty() || body.front() == '+' || body.front() == '-') return std::nullopt;
    // Keeps out the words from_chars also understands, such as "inf" and "nan".
    for (const char c : body)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    // A number followed by leftovers is no number: "12e" stops after "12" and is rejected.
    if (end != body.data() + body.size()) return std::nullopt;
    // from_chars leaves `value` untouched here, so the size is judged from the text: "1e400" has 1
    // integer digit, 1 + 400 > 0, and becomes infinite; "1e-400" gives 1 - 400 = -399 and becomes
    // 0.
    if (error == std::errc::result_out_of_range) {
        // Overflow or underflow: the exponent and the count of integer
        // digits tell which.
        const size_t e = body.find_first_of("eE");
        const std::string_view mantissa = body.substr(0, e);
        long exponent = 0;
        if (e != std::string_view::npos) {
            std::string_view digits = body.substr(e + 1);
            bool exp_negative = false;
            if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
                exp_negative = digits.front() == '-';
                digits.remove_prefix(1);
            }
            for (const char c : digits) {
                // Digits past this bound are dropped so that a very long exponent cannot overflow
                // the long; its sign still decides the outcome.
                if (exponent < 100000) exponent = exponent * 10 + (c - '0');
            }
            if (exp_negative) exponent = -exponent;
        }
        const std::string_view integer = mantissa.substr(0, mantissa.find('.'));
        // Leading zeros add no magnitude: "007" counts as one integer digit.
        const size_t first = integer.find_first_not_of('0');
        const long integer_digits = first == std::string_view::npos ? 0 : static_cast<long>(integer.size() - first);
        value = integer_digits + exponent > 0 ? HUGE_VAL : 0.0;
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

using PathCommands = std::vector<std::pair<char, std::vector<double>>>;

// Splits a "d" value into commands; false when the path is not made of
// absolute moves and lines with readable numbers only.
bool read_simple_path(std::string_view value, PathCommands& commands) {
    // Reading goes on after a failure; the flag only tells the caller not to rely on `commands`.
    bool simple = true;
    std::string token;
    const auto end_token = [&] {
        if (token.empty()) return;
        const std::optional<double> number = parse_decimal(token);
        token.clear();
        // A number before the first command letter has no command to belong to, and an unreadable
        // one would shift the x, y pairs after it.
        if (commands.empty() || !number) {
            simple = false;
            return;
        }
        const double value = *number;
        commands.back().second.push_back(value);
    };
    for (const char c : value) {
        // The letter e is left out because it may be an exponent; it joins the token instead, and
        // a stray one makes the token unreadable.
        if (is_letter(c) && c != 'e' && c != 'E') {
            end_token();
            commands.emplace_back(c, std::vector<double>{});
            // Relative commands, curves and the closing Z all end up here, since the clipper knows
            // only absolute points joined by lines.
            if (c != 'M' && c != 'L') simple = false;
        } else if (c == 'e' || c == 'E') {
            token += c;
        } else if (c == ' ' || c == ',') {
            end_token();
        } else if (c == '-') {
            // A minus also separates numbers: "10-5" gives 10 and -5, while "1e-5" stays one
            // number.
            if (token.empty() || ends_in_exponent(token)) {
                token += c;
            } else {
                end_token();
                token.push_back('-');
            }
        } else {
            // Characters other than digits and points land here too, a line break for one; they
            // make the token unreadable and so the path not simple.
            token += c;
        }
    }
    end_token();
    return simple;
}

// Chooses between three treatments: a path that is not plain M and L pairs has its numbers clamped
// one by one, a plain path with small numbers is returned byte for byte, and a plain path with a
// large number is clipped.
std::string bound_path_data(std::string_view value) {
    if (value.empty()) return std::string();
    PathCommands commands;
    const bool simple = read_simple_path(value, commands);
    // Numbers are taken as x, y pairs within each command, so an odd count in one of them rules
    // out clipping.
    bool even = true;
    for (const auto& command : commands) even = even && command.second.size() % 2 == 0;
    if (!simple || !even) return clamp_attribute_numbers(value);
    bool large = false;
    for (const auto& command : commands)
        for (const double number : command.second) large = large || std::fabs(number) > kFigurePathClipThreshold;
    // The threshold of 3000 lies inside the clipping window on all four sides, so such a path
    // would lose nothing to clipping anyway.
    if (!large) return std::string(value);
    return clip_path_data(commands);
}

constexpr std::array<std::string_view, 15> kBoundedAttributes = {
    "d", "x", "y", "r", "cx", "cy", "x1", "y1", "x2", "y2", "rx", "ry", "width", "height", "points"};

bool bounded_attribute(std::string_view name) {
    for (const std::string_view known : kBoundedAttributes)
        if (name == known) return true;
    return false;
}

// The greys of texts, grids and frames turn lighter on the dark card; the
// dark text of truth-table cells turns light, since those cells are
// translucent and show the dark card through them; the light card's white
// behind a legend over shaded bands turns the dark card's colour.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kDarkColours = {{
    {"#85828f", "#b4b1bf"},
    {"#7f7c8a", "#b9b6c4"},
    {"#8a8794", "#a19eac"},
    {"#1d1b26", "#f4f3f8"},
    {"#ffffff", "#1d1c25"},
}};

// Runs one replacement pass per colour pair over the whole piece. No replacement colour is itself
// a source colour, so nothing is changed twice and the order of the pairs does not matter; a new
// pair must keep this. The match is exact, in lower case.
void append_recoloured(std::string& out, std::string_view piece) {
    std::string text(piece);
    for (const auto& [from, to] : kDarkColours) {
        std::string next;
        size_t start = 0;
        for (size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
            next.append(text, start, at - start);
            next += to;
        }
        next.append(text, start, std::string::npos);
        text = std::move(next);
    }
    out += text;
}

// Saturating float to unsigned 32-bit: negative and NaN to 0.
uint32_t saturate_u32(float value) {
    // Written as a negated comparison because NaN fails every comparison and so also ends here.
    if (!(value > 0.0f)) return 0;
    // The bound is 2 to the power 32, which a float holds exactly; casting a value from there on
    // up would be undefined.
    if (value >= 4294967296.0f) return UINT32_MAX;
    return static_cast<uint32_t>(value);
}

// These deleters let unique_ptr own the C objects, so each early return in rasterize_figure
// releases what was made so far.
struct HandleDeleter {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

void clear_error(GError*& error) {
    if (error != nullptr) g_error_free(error);
    // GLib expects a null error pointer on entry, and the same variable serves both loading and
    // drawing.
    error = nullptr;
}

// The document's width and height in user units.
std::optional<std::pair<double, double>> document_size(RsvgHandle* handle) {
    double width = 0.0, height = 0.0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) return std::make_pair(width, height);
    // Without a width and height that convert to pixels, the viewBox gives the size: "0 0 520 340"
    // counts as 520 by 340.
    gboolean has_width = FALSE, has_height = FALSE, has_viewbox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle viewbox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &w, &has_height, &h, &has_viewbox, &viewbox);
    if (has_viewbox) return std::make_pair(viewbox.width, viewbox.height);
    return std::nullopt;
}

}  // namespace

std::string two_decimal_text(double x) {
    std::string text = fmt::format("{:.2f}", x);
    const size_t point = text.find('.');
    // Infinity and NaN print without a point. For the rest, the point is what stops the trimming
    // of zeros, so "100.00" becomes "100" and not "1".
    if (point == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

void clamp_number_token(std::string_view token, std::string& out) {
    if (token.empty()) return;
    const std::optional<double> number = parse_decimal(token);
    // Text that does not parse goes out as it came, as does a number within the limit, which keeps
    // its own spelling and precision.
    if (!number || std::fabs(*number) <= kFigureNumberClamp) {
        out += token;
        return;
    }
    if (!std::isfinite(*number)) {
        out += '0';
        return;
    }
    // The sign survives the clamp: -250000 becomes -100000.
    out += two_decimal_text(std::copysign(kFigureNumberClamp, *number));
}

// Collects number tokens and copies every other character in place, so separators and units keep
// their positions.
std::string clamp_attribute_numbers(std::string_view value) {
    std::string out;
    std::string token;
    for (const char c : value) {
        if ((c >= '0' && c <= '9') || c == '.') {
            token += c;
        } else if (c == '+' || c == '-') {
            if (token.empty() || ends_in_exponent(token)) {
                token += c;
            } else {
                // The sign goes straight to the output and the next number is clamped without it:
                // "5-200000" becomes "5-100000".
                clamp_number_token(token, out);
                token.clear();
                out += c;
            }
        } else if (c == 'e' || c == 'E') {
            if (!token.empty()) token += c;
            else out += c;
        } else {
            clamp_number_token(token, out);
            token.clear();
            out += c;
        }
    }
    clamp_number_token(token, out);
    return out;
}

std::string clip_path_data(const PathCommands& commands) {
    struct Point {
        double x, y;
    };
    // `previous` is the last point of the given path, visible or not; `last_written` is where the
    // output's pen stands, empty when the next visible piece must begin with its own M.
    std::optional<Point> previous;
    std::optional<Point> last_written;
    std::string out;
    const auto inside = [](Point p) {
        return p.x >= kWindowLeft && p.x <= kWindowRight && p.y >= kWindowTop && p.y <= kWindowBottom;
    };
    for (const auto& [letter, numbers] : commands) {
        for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
            const Point q{numbers[i], numbers[i + 1]};
            // Only the first pair of an M is a move; SVG reads further pairs after it as lines. An
            // L with no point before it is treated as a move.
            const bool segment = previous && (letter == 'L' || i > 0);
            if (segment) {
                // Liang-Barsky against x = left, x = right, y = top, y = bottom.
                const Point p = *previous;
                const double dx = q.x - p.x, dy = q.y - p.y;
                // A point at fraction t of the segment is inside edge k when ps[k] * t <= qs[k]. A
                // negative ps[k] means the segment enters across that edge, a positive one that it
                // leaves, and zero that it runs parallel.
                const std::array<double, 4> ps = {-dx, dx, -dy, dy};
                const std::array<double, 4> qs = {p.x - kWindowLeft, kWindowRight - p.x, p.y - kWindowTop,
                                                  kWindowBottom - p.y};
                double t0 = 0.0, t1 = 1.0;
                bool dropped = false;
                for (size_t k = 0; k < 4 && !dropped; ++k) {
                    if (ps[k] == 0.0) {
                        if (qs[k] < 0.0) dropped = true;
                        continue;
                    }
                    const double t = qs[k] / ps[k];
                    // t0 and t1 close in on the visible part. For "M0,0 L5000,10" the right edge
                    // gives 4520 / 5000 = 0.904 for t1, so the line ends at 4520,9.04.
                    if (ps[k] < 0.0) t0 = std::max(t0, t);
                    else t1 = std::min(t1, t);
                    if (t0 > t1) dropped = true;
                }
                if (!dropped) {
                    const Point s{p.x + t0 * dx, p.y + t0 * dy};
                    const Point t{p.x + t1 * dx, p.y + t1 * dy};
                    // A piece that starts exactly where the last one ended goes on without a new
                    // M, which keeps the line joined there.
                    if (!last_written || last_written->x != s.x || last_written->y != s.y)
                        out += fmt::format("M{},{} ", two_decimal_text(s.x), two_decimal_text(s.y));
                    out += fmt::format("L{},{} ", two_decimal_text(t.x), two_decimal_text(t.y));
                    last_written = t;
                }
            } else if (inside(q)) {
                out += fmt::format("M{},{} ", two_decimal_text(q.x), two_decimal_text(q.y));
                last_written = q;
            } else {
                last_written.reset();
            }
            // The unclipped point is kept, since the next segment must set out from its true start
            // to keep its slope.
            previous = q;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    // With nothing visible, a lone move keeps the attribute valid and draws no line.
    return out.empty() ? std::string("M0,0") : out;
}

std::string bound_figure_coordinates(std::string_view svg) {
    std::string out;
    out.reserve(svg.size());
    // Everything before `rest` is already in the output; when no complete attribute follows, the
    // tail is copied unchanged.
    size_t rest = 0;
    while (true) {
        const size_t opening = svg.find("=\"", rest);
        if (opening == std::string_view::npos) break;
        size_t name_start = opening;
        while (name_start > rest && is_name_char(svg[name_start - 1])) --name_start;
        const size_t value_start = opening + 2;
        const size_t closing = svg.find('"', value_start);
        if (closing == std::string_view::npos) break;
        out.append(svg.substr(rest, value_start - rest));
        const std::string_view name = svg.substr(name_start, opening - name_start);
        const std::string_view value = svg.substr(value_start, closing - value_start);
        // The space before the name shows that the name is whole: in "a:x" the scan stops at the
        // colon, and the value is left alone.
        if (name_start > rest && svg[name_start - 1] == ' ' && bounded_attribute(name))
            out += name == "d" ? bound_path_data(value) : clamp_attribute_numbers(value);
        else
            out.append(value);
        out += '"';
        rest = closing + 1;
    }
    out.append(svg.substr(rest));
    return out;
}

std::string dark_recolour(std::string_view svg) {
    // The greys change where they style the drawing: inside attribute values
    // and in the style element's sheet. Text content (a title, a message that
    // quotes a colour) keeps what it says.
    std::string out;
    out.reserve(svg.size());
    size_t at = 0;
    while (at < svg.size()) {
        const size_t tag = svg.find('<', at);
        if (tag == std::string_view::npos) {
            out.append(svg.substr(at));
            break;
        }
        out.append(svg.substr(at, tag - at));
        // Comments are copied whole, since quotes or angle brackets inside them would upset the
        // tag scan; an unclosed one runs to the end.
        if (svg.substr(tag, 4) == "<!--") {
            const size_t end = svg.find("-->", tag + 4);
            const size_t stop = end == std::string_view::npos ? svg.size() : end + 3;
            out.append(svg.substr(tag, stop - tag));
            at = stop;
            continue;
        }
        // The tag itself, its quoted values recoloured.
        size_t i = tag;
        bool closed = false;
        while (i < svg.size()) {
            const char c = svg[i];
            // Quoted values are taken in one step so that a ">" inside them does not end the tag.
            if (c == '"' || c == '\'') {
                const size_t end = svg.find(c, i + 1);
                if (end == std::string_view::npos) {
                    out.append(svg.substr(i));
                    i = svg.size();
                    break;
                }
                out += c;
                append_recoloured(out, svg.substr(i + 1, end - i - 1));
                out += c;
                i = end + 1;
                continue;
            }
            out += c;
            ++i;
            if (c == '>') {
                closed = true;
                break;
            }
        }
        at = i;
        // A style element's sheet is recoloured up to its end tag.
        const std::string_view opened = svg.substr(tag, i - tag);
        // The character after "<style" must end the name, so a longer name does not match, and a
        // self-closing element has no sheet to recolour.
        const bool style = opened.size() >= 7 && opened.substr(0, 6) == "<style" &&
                           (opened[6] == '>' || opened[6] == ' ' || opened[6] == '\t' || opened[6] == '\n') &&
                           opened[opened.size() - 2] != '/';
        if (closed && style) {
            const size_t end = svg.find("</style", at);
            const size_t stop = end == std::string_view::npos ? svg.size() : end;
            append_recoloured(out, svg.substr(at, stop - at));
            // Stops in front of the end tag, which the next round copies like any other tag.
            at = stop;
        }
    }
    return out;
}

void unpremultiply_bgra(std::vector<uint8_t>& pixels) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        // cairo's ARGB32 is one native-endian word per pixel.
        uint32_t word = 0;
        // Reading the whole word and shifting gives the right channels on either byte order.
        std::memcpy(&word, &pixels[i], 4);
        const uint8_t a = static_cast<uint8_t>(word >> 24);
        const uint8_t r = static_cast<uint8_t>(word >> 16);
        const uint8_t g = static_cast<uint8_t>(word >> 8);
        const uint8_t b = static_cast<uint8_t>(word);
        std::array<uint8_t, 3> colour = {r, g, b};
        // A fully transparent pixel has no colour to recover, and dividing by its alpha would be a
        // division by zero.
        if (a == 0) {
            colour = {0, 0, 0};
        } else if (a != 255) {
            const double alpha = a / 255.0;
            for (uint8_t& c : colour) {
                // Undoes the multiplication by alpha, with 0.5 added because the cast truncates:
                // alpha 51 is 0.2, so a stored 20 becomes 100.
                double straight = c / alpha + 0.5;
                straight = std::min(255.0, std::max(0.0, straight));
                c = static_cast<uint8_t>(straight);
            }
        }
        pixels[i] = colour[0];
        pixels[i + 1] = colour[1];
        pixels[i + 2] = colour[2];
        pixels[i + 3] = a;
    }
}

uint32_t figure_pixel_side(float length, float scale) {
    // Rounded up so that a partly covered last pixel is kept: a length of 340.5 at scale 1 takes
    // 341 pixels. Zero, negative and NaN lengths give one pixel.
    const uint32_t side = saturate_u32(std::ceil(length * scale));
    if (side == 0) return 1;
    return std::min(side, kFigurePixelLimit);
}

std::optional<FigureImage> rasterize_figure(std::string_view svg, bool dark, float scale) {
    if (svg.empty()) return std::nullopt;
    std::string text = bound_figure_coordinates(svg);
    if (dark) text = dark_recolour(text);

    // Must come before librsvg lays out text, so that the figure's fonts are the ones found.
    install_figure_fonts();
    GError* error = nullptr;
    const std::unique_ptr<RsvgHandle, HandleDeleter> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error));
    if (!handle) {
        clear_error(error);
        return std::nullopt;
    }
    const std::optional<std::pair<double, double>> size = document_size(handle.get());
    if (!size) return std::nullopt;
    const float tree_width = static_cast<float>(size->first);
    const float tree_height = static_cast<float>(size->second);

    FigureImage image;
    image.width = figure_pixel_side(tree_width, scale);
    image.height = figure_pixel_side(tree_height, scale);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, static_cast<int>(image.width));
    // The conversion below and the image's users count on rows without padding.
    if (stride != static_cast<int>(image.width) * 4) return std::nullopt;
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);

    // The surface borrows the vector's memory, so `rgba` must not be resized while the surface is
    // in use.
    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_image_surface_create_for_data(
        image.rgba.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height), stride));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    {
        const std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
        // The viewport below is in document units; this scale turns them into pixels.
        cairo_scale(cr.get(), scale, scale);
        const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(tree_width), static_cast<double>(tree_height)};
        const bool drawn = rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error);
        clear_error(error);
        if (!drawn) return std::nullopt;
    }
    // cairo must finish pending drawing before the pixels are read directly.
    cairo_surface_flush(surface.get());
    unpremultiply_bgra(image.rgba);
    return image;
}

}  // namespace velmora
