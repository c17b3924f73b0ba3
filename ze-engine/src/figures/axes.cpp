#include "figures/axes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "base/numtext.h"
#include "exact/num.h"
#include "figures/texts.h"
#include "solver/coerce.h"

namespace ze {

namespace {

int32_t saturate_int32(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

}  // namespace

std::string px(double v) { return std::isfinite(v) ? fixed_text(v, 1) : std::string("0.0"); }

std::string shortest_number(double v) {
    std::string s = float_repr(v);
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

PlotAxis x_axis(double lo, double hi, bool log) { return PlotAxis{lo, hi, kPlotLeft, kPlotRight, log}; }
PlotAxis y_axis(double lo, double hi, bool log) { return PlotAxis{lo, hi, kPlotBottom, kPlotTop, log}; }

bool all_whole(const std::vector<double>& values) {
    for (const double v : values)
        if (std::isfinite(v) && std::trunc(v) != v) return false;
    return true;
}

double axis_pixel(const PlotAxis& a, double v) {
    const double u = a.log ? (std::log10(v) - std::log10(a.lo)) / (std::log10(a.hi) - std::log10(a.lo))
                           : (v - a.lo) / (a.hi - a.lo);
    return a.pixel_lo + u * (a.pixel_hi - a.pixel_lo);
}

namespace {

BigInt power_of_ten_int(int64_t n) {
    BigInt r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return r;
}

Rational rational_of(const TickValue& t) {
    if (t.exponent >= 0) return Rational(t.mantissa * power_of_ten_int(t.exponent));
    return make_rational(t.mantissa, power_of_ten_int(-t.exponent));
}

// The shortest decimal that reads back as v (finite).
TickValue shortest_value(double v) {
    if (v == 0 || !std::isfinite(v)) return {};
    const ShortestDigits d = shortest_digits(v);
    TickValue t{BigInt(d.digits, 10), d.exponent - static_cast<int64_t>(d.digits.size()) + 1};
    if (d.negative) t.mantissa = -t.mantissa;
    return t;
}

// v (finite) rounded to `digits` significant digits.
TickValue rounded_value(double v, int digits) {
    if (v == 0 || !std::isfinite(v)) return {};
    const std::string sci = scientific_text(std::fabs(v), static_cast<uint64_t>(digits - 1));
    const size_t e_pos = sci.find('e');
    std::string mantissa;
    for (size_t i = 0; i < e_pos; ++i)
        if (sci[i] != '.') mantissa += sci[i];
    const int64_t e = std::atoll(sci.c_str() + e_pos + 1);
    TickValue t{BigInt(mantissa, 10), e - static_cast<int64_t>(mantissa.size()) + 1};
    if (v < 0) t.mantissa = -t.mantissa;
    return t;
}

// a − b, exactly.
TickValue difference(const TickValue& a, const TickValue& b) {
    const int64_t e = std::min(a.exponent, b.exponent);
    return {a.mantissa * power_of_ten_int(a.exponent - e) - b.mantissa * power_of_ten_int(b.exponent - e), e};
}

// The place of the leading digit of a value not 0: 10^lead_place.
int64_t lead_place(const TickValue& t) {
    return t.exponent + static_cast<int64_t>(bigint_decimal(abs(t.mantissa)).size()) - 1;
}

}  // namespace

double tick_double(const TickValue& t) { return fraction_to_float(rational_of(t)); }

std::string tick_text(const TickValue& t) {
    return exact_number_text(t.mantissa < 0, bigint_decimal(abs(t.mantissa)), t.exponent);
}

double tick_pixel(const PlotAxis& a, const TickValue& t) {
    if (a.log || !std::isfinite(a.lo) || !std::isfinite(a.hi) || !(a.hi != a.lo)) return axis_pixel(a, tick_double(t));
    const Rational lo(a.lo), hi(a.hi);
    const double u = fraction_to_float((rational_of(t) - lo) / (hi - lo));
    return a.pixel_lo + u * (a.pixel_hi - a.pixel_lo);
}

std::vector<TickValue> tick_values(const PlotAxis& a) {
    std::vector<TickValue> ticks;
    if (!std::isfinite(a.lo) || !std::isfinite(a.hi)) return ticks;
    if (a.log) {
        if (!(a.lo > 0) || !(a.hi > 0)) return ticks;
        // Whole values have no tick below 1.
        const int64_t e_lo = std::max<int64_t>(saturate_int32(std::ceil(std::log10(a.lo))), a.whole ? 0 : INT32_MIN);
        const int64_t e_hi = saturate_int32(std::floor(std::log10(a.hi)));
        if (e_hi >= e_lo) {
            const int64_t count = e_hi - e_lo + 1;
            const int64_t stride = std::max<int64_t>((count + 5) / 6, 1);
            for (int64_t e = e_lo; e <= e_hi; e += stride) ticks.push_back(TickValue{1, e});
            return ticks;
        }
        // No power of ten inside: one tick near the geometric middle, at
        // the roundest value inside the axis (whole on a whole axis).
        const double middle = a.lo * std::sqrt(a.hi / a.lo);
        for (const bool whole_only : {a.whole, false})
            for (int digits = 1; digits <= 17; ++digits) {
                const TickValue t = rounded_value(middle, digits);
                const double v = tick_double(t);
                if ((!whole_only || t.exponent >= 0) && v >= a.lo && v <= a.hi) return {t};
            }
        return {shortest_value(middle)};
    }
    const double span = a.hi - a.lo;
    if (!(span > 0) || !std::isfinite(span)) return {shortest_value(a.whole ? std::round(a.lo) : a.lo)};
    // The step: 1, 2 or 5 times a power of ten, about a fifth of the span
    // (none for a span too small for a fifth of it to be a double).
    const double raw = span / 5;
    if (!(raw > 0)) return {shortest_value(a.whole ? std::round(a.lo) : a.lo)};
    int64_t p = static_cast<int64_t>(std::floor(std::log10(raw)));
    const double m = raw / std::pow(10.0, static_cast<double>(p));
    int64_t s = m < 1.5 ? 1 : m < 3 ? 2 : m < 7 ? 5 : 10;
    if (s == 10) {
        s = 1;
        ++p;
    }
    // Whole values step by whole numbers: 1, 2, 5, 10, ...
    if (a.whole && p < 0) {
        s = 1;
        p = 0;
    }
    const Rational step = rational_of(TickValue{s, p});
    // A billionth of a step of slack at either end: an end written as a
    // decimal ("0.3") is a double a little beside it.
    const Rational slack = step / 1000000000;
    const Rational from = (Rational(a.lo) - slack) / step, to = Rational(a.hi) + slack;
    BigInt k;
    mpz_cdiv_q(k.get_mpz_t(), from.get_num_mpz_t(), from.get_den_mpz_t());
    for (int i = 0; i < 12; ++i, ++k) {
        if (Rational(k) * step > to) break;
        ticks.push_back(TickValue{k * s, p});
    }
    if (ticks.empty()) ticks.push_back(shortest_value(a.lo));
    return ticks;
}

std::vector<double> nice_ticks(const PlotAxis& a) {
    std::vector<double> out;
    for (const TickValue& t : tick_values(a)) out.push_back(tick_double(t));
    return out;
}

double note_size(std::string_view note) {
    const double width = text_width(note, 15.0, TextFace::Bold);
    if (width <= 420.0) return 15.0;
    // Rounded up to a tenth, as written, so that the least size stays.
    return std::max(std::floor(15.0 * 420.0 / width * 10) / 10, kLeastTextSize);
}

std::optional<LabelBox> note_box(std::string_view note) {
    if (note.empty()) return std::nullopt;
    const double size = std::atof(px(note_size(note)).c_str());
    const std::string drawn = fit_text(note, 420.0, size, TextFace::Bold);
    return LabelBox{96, 20 - text_ascent(drawn, size), 96 + text_width(drawn, size, TextFace::Bold),
                    20 + text_descent(drawn, size)};
}

void draw_note(std::string& body, std::string_view note) {
    if (note.empty()) return;
    // The line runs from x 96 to the figure's edge at 520 in the 15 px bold
    // sans; a longer one is set smaller so that its end, often a number, is
    // never clipped.
    // Never below the least size: a line still too long there is cut, its
    // whole text being the answer the page shows above.
    const double shown = note_size(note);
    const std::string size = shown < 15.0 ? fmt::format(" style=\"font-size:{}px\"", px(shown)) : std::string();
    body += fmt::format("<text class=\"zep-mt\" x=\"96\" y=\"20\"{}>{}</text>", size,
                        text_markup(fit_text(note, 420.0, std::atof(px(shown).c_str()), TextFace::Bold), shown));
}

namespace {

constexpr double kTitleSize = 15, kSmallestTitleSize = kLeastTextSize;
// Centred at 300, an x title keeps 2 units off the figure's right edge.
constexpr double kXTitleRoom = 2 * (518 - 300), kYTitleRoom = 300;

// The size an axis title is set in: 15 px, or smaller down to the least
// size as far as it needs to fit the room.
double title_size(std::string_view title, double room) {
    const double width = text_width(title, kTitleSize, TextFace::Bold);
    if (width <= room) return kTitleSize;
    return std::max(std::floor(kTitleSize * room / width * 10) / 10, kSmallestTitleSize);
}

std::string size_style(double size) {
    return size < kTitleSize ? fmt::format(" style=\"font-size:{}px\"", px(size)) : std::string();
}

// A y title laid out along the axis: one line, set smaller down to 11 px
// as far as it needs; a title that one line at 11 px cannot hold takes two
// lines, parted at a blank outside brackets where it can be ("Smallest
// non-negative solution" over "(none when there is no solution)"), else at
// any blank, the longer line as short as it can be; only a title that two
// lines cannot hold either is cut, on one line.
struct YTitle {
    double size = kTitleSize;
    std::vector<std::string> lines;
};

YTitle y_title_lines(std::string_view title) {
    const double one = title_size(title, kYTitleRoom);
    if (text_width(title, one, TextFace::Bold) <= kYTitleRoom) return {one, {std::string(title)}};
    std::optional<std::pair<std::string, std::string>> best;
    double best_width = 0;
    for (const bool outside : {true, false}) {
        for (size_t at = title.find(' '); at != std::string_view::npos; at = title.find(' ', at + 1)) {
            if (outside && find_outside_brackets(title, " ", at) != at) continue;
            const std::string_view first = title.substr(0, at), second = title.substr(at + 1);
            const double width = std::max(text_width(first, kTitleSize, TextFace::Bold),
                                          text_width(second, kTitleSize, TextFace::Bold));
            if (!best || width < best_width) {
                best = std::make_pair(std::string(first), std::string(second));
                best_width = width;
            }
        }
        if (best && kSmallestTitleSize * best_width / kTitleSize <= kYTitleRoom) break;
        best.reset();
    }
    if (!best) return {one, {fit_text(title, kYTitleRoom, one, TextFace::Bold)}};
    const std::string& longer =
        text_width(best->first, kTitleSize, TextFace::Bold) >= text_width(best->second, kTitleSize, TextFace::Bold)
            ? best->first
            : best->second;
    return {title_size(longer, kYTitleRoom), {best->first, best->second}};
}

// A y title with a note on what the axis gives once: the label on the
// first line and the note on the second, both at the size the wider one
// takes; a label that needs two lines itself is parted with the note as
// one title.
YTitle noted_title(const std::string& label, const std::string& note) {
    const double size = std::min(title_size(label, kYTitleRoom), title_size(note, kYTitleRoom));
    if (text_width(label, size, TextFace::Bold) <= kYTitleRoom && text_width(note, size, TextFace::Bold) <= kYTitleRoom)
        return {size, {label, note}};
    return y_title_lines(label + " " + note);
}

// The baseline of each line of a turned y title: x 16 for one line; two
// lines keep the same left edge, the second one line height further right.
// A raised exponent in the second line ("(× 10²³)") moves it further
// right by as much as the exponent stands above the line's capitals, a
// lowered index in the first ("Fₙ") by as much as it reaches below the
// line's descent.
double y_title_baseline(const YTitle& t, size_t line) {
    if (t.lines.size() == 1) return 16.0;
    // A raised exponent in the first line ("nᵏ" over "(values above …)")
    // moves both lines right by as much as it stands above the capitals.
    const double first_raised = std::max(std::ceil((text_ascent(t.lines[0], t.size) - 0.76 * t.size) * 10) / 10, 0.0);
    if (line == 0) return 12.0 + first_raised;
    const double raised = std::ceil((text_ascent(t.lines[1], t.size) - 0.76 * t.size) * 10) / 10;
    const double lowered = std::ceil((text_descent(t.lines[0], t.size) - 0.24 * t.size) * 10) / 10;
    return 12.0 + first_raised + 1.15 * t.size + raised + lowered;
}

// The room of the y tick labels, which end at x 90: from the y title's end
// (x 24, or the descent of its second line and a gap), at most kYTickRoom.
double y_tick_room(const YTitle& y_title) {
    const double title_end =
        y_title.lines.size() == 2 ? y_title_baseline(y_title, 1) + text_descent(y_title.lines[1], y_title.size) + 3
                                  : 90 - kYTickRoom;
    return std::min(kYTickRoom, 90 - title_end);
}

double widest_tick(const std::vector<AxisTick>& ticks, double size) {
    double widest = 0;
    for (const AxisTick& t : ticks) widest = std::max(widest, text_width(t.text, size, TextFace::Sans));
    return widest;
}

// The size of the y tick labels: the 14 px of class zep-t, or smaller for
// wide labels, which then end at x 90 and start right of the y title
// rather than over it; never under the least size (y_axis_texts writes
// labels too wide for that shorter).
double y_tick_size(const std::vector<AxisTick>& ticks, const YTitle& y_title) {
    const double room = y_tick_room(y_title);
    // A tenth at a time: an exponent keeps its least size as its number
    // shrinks, so the width is no multiple of the size.
    double size = kTickSize;
    while (size > kLeastTextSize && widest_tick(ticks, size) > room) size = std::round(size * 10 - 1) / 10;
    return std::max(size, kLeastTextSize);
}

bool ticks_fit(const std::vector<AxisTick>& ticks, const YTitle& y_title) {
    return widest_tick(ticks, kLeastTextSize) <= y_tick_room(y_title);
}

// A tick's text without its blanks: "1.5×10²³" for "1.5 × 10²³",
// "38053805" for "38 053 805".
std::string without_blanks(std::string_view text) {
    std::string shorter;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        if (text.compare(i, 3, "\u2009") == 0) {
            i += 2;
            continue;
        }
        shorter += text[i];
    }
    return shorter;
}

// Tick values written as `texts` without their blanks.
std::vector<AxisTick> ticks_as(const std::vector<AxisTick>& ticks, const std::vector<std::string>& texts) {
    std::vector<AxisTick> out;
    for (size_t i = 0; i < ticks.size(); ++i)
        out.push_back({ticks[i].value, without_blanks(texts[i]), ticks[i].exact, ticks[i].pixel});
    return out;
}

// The ticks with the part of their numbers the axis gives once in its
// title (y_axis_texts), where they then fit their room at the least size;
// none where neither form fits.
std::optional<YAxisTexts> given_once(const PlotAxis& y, const std::vector<AxisTick>& ticks, std::string_view y_label) {
    const auto title_of = [](const std::string& text) { return text.empty() ? YTitle{} : y_title_lines(text); };
    const auto done = [](std::string title, std::vector<AxisTick> drawn, const YTitle& t) {
        YAxisTexts out;
        out.title = std::move(title);
        out.ticks = std::move(drawn);
        out.tick_size = y_tick_size(out.ticks, t);
        out.title_size = t.size;
        out.title_lines = t.lines;
        return out;
    };
    // The least tick that is not 0, by magnitude.
    const TickValue* least = nullptr;
    for (const AxisTick& t : ticks)
        if (t.exact.mantissa != 0 && (least == nullptr || abs(rational_of(t.exact)) < abs(rational_of(*least))))
            least = &t.exact;
    if (!y.log && ticks.size() >= 2 && least != nullptr) {
        // The axis gives its power of ten once, in its title ("nᵏ (× 10²³)"),
        // and the ticks their mantissas, exactly: 9.9992 to 10 for
        // 9.9992 × 10²³ to 10²⁴, 1.0605 for 1.0605 × 10¹⁰.
        const int64_t e = lead_place(*least);
        if (e >= 4 || e <= -4) {
            std::vector<std::string> mantissas;
            for (const AxisTick& t : ticks)
                mantissas.push_back(tick_text(TickValue{t.exact.mantissa, t.exact.exponent - e}));
            // Joined by no-break spaces: a title of two lines never parts
            // the number the axis gives once from its label.
            const std::string titled = y_label.empty() ? fmt::format("×\u00a0{}", power_of_ten(e))
                                                       : fmt::format("{}\u00a0(×\u00a0{})", y_label, power_of_ten(e));
            const YTitle scaled_title = title_of(titled);
            const std::vector<AxisTick> scaled = ticks_as(ticks, mantissas);
            if (ticks_fit(scaled, scaled_title)) {
                return done(titled, scaled, scaled_title);
            }
        }
        // Ticks close together far from 0: the ticks give their distance
        // from a round number, and the title names that number once, apart
        // from the label, on a line of its own: "The largest prime p < n"
        // over "(values above 2 147 483 580)", ticks 20 to 80. Joined to the
        // label ("p < n − 2 147 483 600") the number would read as part of
        // the label's own relation. The number and the distances are
        // exact: each distance plus the number is its tick's value.
        const TickValue step = difference(ticks[1].exact, ticks[0].exact);
        // The lowest tick, or one step under it where the axis reaches
        // below it, so that every value the axis shows is above the number.
        const TickValue base = ticks.front().value > y.lo ? difference(ticks.front().exact, step) : ticks.front().exact;
        // The number in one piece: a title of two lines never parts it.
        std::string base_text = tick_text(base);
        for (size_t at = base_text.find(' '); at != std::string::npos; at = base_text.find(' ', at))
            base_text.replace(at, 1, "\u00a0");
        const std::string label = y_label.empty() ? std::string("Value") : std::string(y_label);
        const std::string note = fmt::format("(values above {})", base_text);
        const YTitle offset_title = noted_title(label, note);
        std::vector<std::string> offset_texts;
        for (const AxisTick& t : ticks) {
            const TickValue d = difference(t.exact, base);
            const std::string digits = bigint_decimal(abs(d.mantissa));
            // Each distance as its shorter form: "5×10¹³" for 50 000 000 000 000.
            const std::string plain = exact_number_text(d.mantissa < 0, digits, d.exponent);
            const std::string power = exact_power_text(d.mantissa < 0, digits, d.exponent);
            offset_texts.push_back(char_count(power) < char_count(plain) ? power : plain);
        }
        const std::vector<AxisTick> shifted = ticks_as(ticks, offset_texts);
        if (ticks_fit(shifted, offset_title)) {
            return done(label + " " + note, shifted, offset_title);
        }
    }
    return std::nullopt;
}

}  // namespace

YAxisTexts y_axis_texts(const std::optional<PlotAxis>& y, std::string_view y_label) {
    YAxisTexts out;
    const auto title_of = [](const std::string& text) { return text.empty() ? YTitle{} : y_title_lines(text); };
    out.title = std::string(y_label);
    YTitle title = title_of(out.title);
    const auto done = [&](std::vector<AxisTick> ticks, const YTitle& t) {
        out.ticks = std::move(ticks);
        out.tick_size = y_tick_size(out.ticks, t);
        out.title_size = t.size;
        out.title_lines = t.lines;
        return out;
    };
    if (!y) return done({}, title);
    const std::vector<AxisTick> ticks = axis_ticks(*y, false);
    // 14 px, or smaller down to the least size.
    if (y_tick_size(ticks, title) > kLeastTextSize) return done(ticks, title);
    // Without their blanks, at the least size.
    std::vector<std::string> texts;
    for (const AxisTick& t : ticks) texts.push_back(t.text);
    if (ticks_fit(ticks_as(ticks, texts), title)) return done(ticks_as(ticks, texts), title);
    // The power of ten or a round number given once, over every tick,
    // then over every other one: fewer ticks hold fewer wide distances.
    std::vector<AxisTick> set = ticks;
    while (set.size() >= 2) {
        if (std::optional<YAxisTexts> once = given_once(*y, set, y_label)) return *once;
        if (set.size() == 2) break;
        std::vector<AxisTick> fewer;
        for (size_t i = 0; i < set.size(); i += 2) fewer.push_back(set[i]);
        set = std::move(fewer);
    }
    // The two lowest ticks alone: their distances from the round number
    // one step under them are one and two steps, the shortest there are.
    if (ticks.size() > 2)
        if (std::optional<YAxisTexts> once = given_once(*y, {ticks[0], ticks[1]}, y_label)) return *once;
    // No form of the numbers fits beside the title: the axis shows none
    // rather than numbers over the title or past the canvas (the answer
    // line and the marker's label give the values).
    return done({}, title);
}

void draw_x_title(std::string& body, std::string_view title, double y) {
    if (title.empty()) return;
    const double size = title_size(title, kXTitleRoom);
    body += fmt::format("<text class=\"zep-l\" x=\"300.0\" y=\"{}\" text-anchor=\"middle\"{}>{}</text>",
                        shortest_number(y), size_style(size), text_markup(fit_text(title, kXTitleRoom, size, TextFace::Bold), size));
}

namespace {

// The boxes of the y axis's texts as y_axis_texts gives them.
std::vector<LabelBox> boxes_of(const std::optional<PlotAxis>& y, const YAxisTexts& texts) {
    std::vector<LabelBox> out;
    const YTitle y_title{texts.title_size, texts.title_lines};
    if (y) {
        // As drawn: the size with one decimal.
        const double size = std::atof(px(texts.tick_size).c_str());
        for (const AxisTick& t : texts.ticks) {
            const double baseline = std::atof(px(t.pixel + 5).c_str());
            out.push_back({90 - text_width(t.text, size, TextFace::Sans), baseline - text_ascent(t.text, size), 90,
                           baseline + text_descent(t.text, size)});
        }
    }
    // A turned line reads upwards: its capitals stand left of its baseline.
    for (size_t i = 0; i < y_title.lines.size(); ++i) {
        const double half = text_width(y_title.lines[i], y_title.size, TextFace::Bold) / 2;
        const double baseline = y_title_baseline(y_title, i);
        out.push_back({baseline - text_ascent(y_title.lines[i], y_title.size), 161 - half,
                       baseline + text_descent(y_title.lines[i], y_title.size), 161 + half});
    }
    return out;
}

// The parts of a grid line from `from` to `to` that keep kTextClearance
// clear of every box: the line stops short of a label in the plot and
// goes on past it. `at` is where the line stands across its course (its
// x for an upright line).
std::vector<std::pair<double, double>> grid_parts(double at, double from, double to, const std::vector<LabelBox>& clear_of,
                                                  bool upright) {
    std::vector<std::pair<double, double>> parts = {{from, to}};
    for (const LabelBox& box : clear_of) {
        const double lo = upright ? box.left : box.top, hi = upright ? box.right : box.bottom;
        if (!(at > lo - kTextClearance - 0.1 && at < hi + kTextClearance + 0.1)) continue;
        // A tenth more, rounded outwards: the markup writes the label's
        // place and the line's ends to a tenth.
        const double cut_lo = std::floor(((upright ? box.top : box.left) - kTextClearance - 0.1) * 10) / 10;
        const double cut_hi = std::ceil(((upright ? box.bottom : box.right) + kTextClearance + 0.1) * 10) / 10;
        std::vector<std::pair<double, double>> kept;
        for (const auto& [a, b] : parts) {
            if (cut_hi <= a || b <= cut_lo) {
                kept.emplace_back(a, b);
                continue;
            }
            if (a < cut_lo) kept.emplace_back(a, cut_lo);
            if (cut_hi < b) kept.emplace_back(cut_hi, b);
        }
        parts = std::move(kept);
    }
    return parts;
}

}  // namespace

void draw_axes(std::string& body, const std::optional<PlotAxis>& x, const std::optional<PlotAxis>& y,
               std::string_view x_label, std::string_view y_label, std::string_view note,
               const std::vector<LabelBox>& clear_of) {
    const YAxisTexts texts = y_axis_texts(y, y_label);
    const YTitle y_title{texts.title_size, texts.title_lines};
    // A whole coordinate as the shortest number ("44"), any other with one
    // decimal.
    const auto at_text = [](double v) { return v == std::round(v) ? shortest_number(v) : px(v); };
    if (x) {
        const std::vector<AxisTick> ticks = axis_ticks(*x, true);
        // The row of x tick numbers stands on the baseline 298, or lower
        // where a number at the plot's left end reaches under the y tick
        // numbers: it keeps kTextClearance below the lowest of them.
        double baseline = 298;
        const std::vector<LabelBox> beside = boxes_of(y, texts);
        for (const AxisTick& t : ticks) {
            const double half = text_width(t.text, 14, TextFace::Sans) / 2, at = t.pixel;
            for (const LabelBox& b : beside)
                if (at - half < b.right + kTextClearance && at + half > b.left - kTextClearance)
                    baseline = std::max(baseline, b.bottom + kTextClearance + text_ascent(t.text, 14));
        }
        baseline = std::ceil(baseline * 10) / 10;
        for (const AxisTick& t : ticks) {
            const double at = t.pixel;
            for (const auto& [a, b] : grid_parts(at, kPlotTop, kPlotBottom, clear_of, true))
                body += fmt::format("<line class=\"zep-g\" x1=\"{0}\" y1=\"{1}\" x2=\"{0}\" y2=\"{2}\"/>", px(at), at_text(a),
                                    at_text(b));
            body += fmt::format("<text class=\"zep-t\" x=\"{}\" y=\"{}\" text-anchor=\"middle\">{}</text>", px(at),
                                at_text(baseline), text_markup(t.text, 14));
        }
    }
    if (y) {
        const double tick_size = texts.tick_size;
        const std::string size = tick_size < 14.0 ? fmt::format(" style=\"font-size:{}px\"", px(tick_size)) : std::string();
        for (const AxisTick& t : texts.ticks) {
            const double Y = t.pixel;
            for (const auto& [a, b] : grid_parts(Y, kPlotLeft, kPlotRight, clear_of, false))
                body += fmt::format("<line class=\"zep-g\" x1=\"{1}\" y1=\"{0}\" x2=\"{2}\" y2=\"{0}\"/>", px(Y), at_text(a),
                                    at_text(b));
            body += fmt::format("<text class=\"zep-t\" x=\"90\" y=\"{}\" text-anchor=\"end\"{}>{}</text>", px(Y + 5),
                                size, text_markup(t.text, tick_size));
        }
    }
    body += "<rect class=\"zep-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>";
    draw_x_title(body, x_label, 326);
    // Turned and centred at y 161, the title has the height of the figure
    // but 20 units at either end: 300 units.
    for (size_t i = 0; i < y_title.lines.size(); ++i)
        body += fmt::format(
            "<text class=\"zep-l\" transform=\"translate({},161.0) rotate(-90)\" text-anchor=\"middle\"{}>{}</text>",
            shortest_number(y_title_baseline(y_title, i)), size_style(y_title.size), text_markup(y_title.lines[i], y_title.size));
    draw_note(body, note);
}

std::vector<LabelBox> y_axis_text_boxes(const std::optional<PlotAxis>& y, std::string_view y_label) {
    return boxes_of(y, y_axis_texts(y, y_label));
}

std::string polyline_path(const std::vector<PlotPoint>& points, const PlotAxis& x, const PlotAxis& y) {
    std::string d;
    bool pen_down = false;
    bool drawn = false;
    double last_y = 0.0, last_Y = 0.0;
    for (const PlotPoint& p : points) {
        if (!p || (x.log && p->first <= 0) || (y.log && p->second <= 0)) {
            pen_down = false;
            continue;
        }
        const double X = axis_pixel(x, p->first);
        const double Y = axis_pixel(y, p->second);
        if (!std::isfinite(X) || !std::isfinite(Y)) {
            pen_down = false;
            continue;
        }
        char letter = pen_down ? 'L' : 'M';
        // A jump across zero of more than 60 % of the plot height is a pole,
        // not a line.
        if (drawn && last_y * p->second < 0 && std::fabs(Y - last_Y) > 140.4) letter = 'M';
        d += fmt::format("{}{},{} ", letter, px(X), px(Y));
        pen_down = true;
        drawn = true;
        last_y = p->second;
        last_Y = Y;
    }
    while (!d.empty() && d.back() == ' ') d.pop_back();
    return d;
}

double legend_left(const std::vector<LegendEntry>& entries) {
    size_t count = 0;
    for (const LegendEntry& e : entries) count += e.name.empty() ? 0 : 1;
    count = std::min<size_t>(count, 4);
    if (count == 0) return 504;
    std::vector<std::string> names;
    for (const LegendEntry& e : entries) names.push_back(e.name);
    names = fit_labels(names, 408.0 / static_cast<double>(count) - 22, kLegendSize, TextFace::Sans);
    double x = 504;
    size_t drawn = 0;
    for (size_t k = entries.size(); k-- > 0 && drawn < 4;) {
        if (entries[k].name.empty()) continue;
        x -= text_width(names[k], kLegendSize, TextFace::Sans) + 22;
        ++drawn;
    }
    return x;
}

void draw_legend(std::string& body, const std::vector<LegendEntry>& entries) {
    // The entries drawn, at most four, share the width of the plot: each
    // name whole when it fits its share, else cut to it.
    size_t count = 0;
    for (const LegendEntry& e : entries) count += e.name.empty() ? 0 : 1;
    count = std::min<size_t>(count, 4);
    if (count == 0) return;
    std::vector<std::string> names;
    for (const LegendEntry& e : entries) names.push_back(e.name);
    const double share = 408.0 / static_cast<double>(count) - 22;
    names = fit_labels(names, share, kLegendSize, TextFace::Sans);
    double x = 504;
    size_t drawn = 0;
    for (size_t k = entries.size(); k-- > 0 && drawn < 4;) {
        const LegendEntry& e = entries[k];
        if (e.name.empty()) continue;
        const std::string& name = names[k];
        x -= text_width(name, kLegendSize, TextFace::Sans) + 22;
        body += fmt::format(
            "<rect class=\"{}\" x=\"{}\" y=\"28\" width=\"12\" height=\"10\"/><text class=\"zep-lt\" x=\"{}\" "
            "y=\"37\">{}</text>",
            e.swatch_class, px(x), px(x + 16), text_markup(name, kLegendSize));
        ++drawn;
    }
}

}  // namespace ze
