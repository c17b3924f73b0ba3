// The tick labels along an axis: each tick's value written exactly, long
// whole numbers as a power of ten or as their distance from a round number
// where that is shorter, and the labels of the x axis kept apart.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "exact/num.h"
#include "figures/axes.h"
#include "figures/texts.h"
#include "solver/coerce.h"

namespace ze {

namespace {

// A round whole number below 2^53 as a text that names it exactly, in its
// fewest digits: "1 × 10¹⁵", "4.5035996273705 × 10¹⁵" for
// 4 503 599 627 370 500 (never "4.5036 × 10¹⁵"); none where fifteen
// digits do not hold it.
std::optional<std::string> exact_round_text(double base) {
    if (std::fabs(base) < 1e15) return power_of_ten_text(base);
    const int64_t whole = static_cast<int64_t>(base);
    uint64_t k = whole < 0 ? 0 - static_cast<uint64_t>(whole) : static_cast<uint64_t>(whole);
    while (k != 0 && k % 10 == 0) k /= 10;
    int digits = 0;
    for (; k != 0; k /= 10) ++digits;
    if (digits > 15) return std::nullopt;
    return number_text(base, digits);
}

// The width of the widest of the texts in the sans face at the size.
double widest_width(const std::vector<std::string>& texts, double size) {
    double widest = 0;
    for (const std::string& t : texts) widest = std::max(widest, text_width(t, size, TextFace::Sans));
    return widest;
}

// Whole ticks close together far from 0 as a round number and their
// distance from it, exactly, when that is shorter: 999 999 999 999 960 to
// 10¹⁵ read "10¹⁵ − 40" to "10¹⁵". The round number is a multiple of a
// power of ten nearest the ticks' middle, with every tick less than that
// power from it; of these the one whose widest label is shortest. Empty
// when the ticks are not whole or nothing is shorter.
std::vector<std::string> offset_texts(const std::vector<double>& values) {
    constexpr double kExact = 9007199254740992.0;  // 2^53: every whole double below it is exact
    if (values.size() < 2) return {};
    double lo = values.front(), hi = values.front();
    for (const double v : values) {
        if (!std::isfinite(v) || std::trunc(v) != v || std::fabs(v) >= kExact) return {};
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const double middle = lo + (hi - lo) / 2;
    std::vector<std::string> best;
    size_t best_width = 0;
    for (int e = 15; e >= 1; --e) {
        const double unit = std::pow(10.0, e);
        const double base = std::round(middle / unit) * unit;
        if (base == 0 || std::fabs(base) >= kExact) continue;
        bool near = true;
        for (const double v : values) near = near && std::fabs(v - base) < unit;
        if (!near) continue;
        const std::optional<std::string> exact = exact_round_text(base);
        if (!exact) continue;
        const std::string& round = *exact;
        std::vector<std::string> out;
        size_t width = 0;
        for (const double v : values) {
            out.push_back(v == base ? round
                                    : fmt::format("{} {} {}", round, v < base ? "\u2212" : "+", number_text(std::fabs(v - base))));
            width = std::max(width, char_count(out.back()));
        }
        if (best.empty() || width < best_width) {
            best = std::move(out);
            best_width = width;
        }
    }
    return best;
}

}  // namespace

std::vector<AxisTick> axis_ticks(const PlotAxis& axis, bool across) {
    std::vector<TickValue> exact = tick_values(axis);
    // Two labels along the x axis keep a digit's width apart at least: wider
    // than any blank inside a number, so that a row never reads as one.
    const double least_gap = text_width("0", kTickSize, TextFace::Sans);
    for (;;) {
        std::vector<double> values;
        std::vector<std::string> texts;
        for (const TickValue& t : exact) {
            values.push_back(tick_double(t));
            texts.push_back(tick_text(t));
        }
        const auto widest_of = [](const std::vector<std::string>& ts) {
            size_t w = 0;
            for (const std::string& t : ts) w = std::max(w, char_count(t));
            return w;
        };
        // The y labels share the left margin with the rotated y title: they
        // have kYTickRoom pixels; along the x axis, over nine characters.
        const bool long_labels = across ? widest_of(texts) > 9 : widest_width(texts, kTickSize) > kYTickRoom;
        if (long_labels) {
            // Long whole numbers ("200 000 000 000 000") read better, and as
            // exactly, as a power of ten ("2 × 10¹⁴") when that is shorter,
            // or as their distance from a round number ("10¹⁵ − 40").
            std::vector<std::string> scaled;
            for (const TickValue& t : exact)
                scaled.push_back(exact_power_text(t.mantissa < 0, bigint_decimal(abs(t.mantissa)), t.exponent));
            if (widest_width(scaled, kTickSize) < widest_width(texts, kTickSize)) texts = std::move(scaled);
            std::vector<std::string> offset = offset_texts(values);
            if (!offset.empty() && widest_width(offset, kTickSize) < widest_width(texts, kTickSize)) texts = std::move(offset);
        }
        std::vector<AxisTick> ticks;
        for (size_t i = 0; i < values.size(); ++i) {
            // Ticks at one place (closer than a double tells apart) read as one: the first stays.
            if (!ticks.empty() && ticks.back().value == values[i]) continue;
            ticks.push_back(AxisTick{values[i], std::move(texts[i]), exact[i], tick_pixel(axis, exact[i])});
        }
        if (!across) return ticks;
        // A label centred on its tick must end inside the 520-wide figure:
        // one that the edge would clip ("999 999 989" of 999 999 989 200)
        // is left out with its tick.
        std::erase_if(ticks, [&](const AxisTick& t) {
            const double half = text_width(t.text, kTickSize, TextFace::Sans) / 2;
            return !(t.pixel - half >= 2 && t.pixel + half <= 518);
        });
        // Labels centred under ticks of the x axis never run into each
        // other, however few are left: every other tick goes until each two
        // neighbours stand apart.
        bool apart = true;
        for (size_t i = 1; i < ticks.size() && apart; ++i) {
            const double gap = std::fabs(ticks[i].pixel - ticks[i - 1].pixel) -
                               (text_width(ticks[i].text, kTickSize, TextFace::Sans) +
                                text_width(ticks[i - 1].text, kTickSize, TextFace::Sans)) / 2;
            apart = gap >= least_gap;
        }
        if (apart) return ticks;
        std::vector<TickValue> fewer;
        for (size_t i = 0; i < ticks.size(); i += 2) fewer.push_back(ticks[i].exact);
        exact = std::move(fewer);
    }
}

PlotAxis with_two_ticks(const PlotAxis& axis) {
    if (axis.log || !(axis.hi > axis.lo) || axis_ticks(axis, true).size() >= 2) return axis;
    const double span = axis.hi - axis.lo;
    for (int k = 1; k <= 80; ++k) {
        PlotAxis wider = axis;
        wider.lo = axis.lo - span * 0.05 * k;
        wider.hi = axis.hi + span * 0.05 * k;
        if (axis_ticks(wider, true).size() >= 2) return wider;
    }
    return axis;
}

}  // namespace ze
