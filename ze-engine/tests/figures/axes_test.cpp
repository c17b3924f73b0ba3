// The numbers and titles of plot axes over values far from 0: every narrow
// range of whole numbers shows two tick numbers at least, each one that is
// written from a round number ("1 × 10¹⁵ + 4") reading as its value
// exactly; and a y axis that gives a round number once names it on a line
// of its own, never joined to its label's relation.
#include "figures/axes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmpxx.h>

#include "tick_reader_support.h"

namespace ze {
namespace {

using Whole = __int128;

// A tick or title number read back exactly: "2 147 483 580" (blanks,
// no-break and thin spaces between groups), "-1 × 10¹⁵", "4.5035996273705
// × 10¹⁵", each optionally followed by " − d" or " + d". None for any other
// text, or a mantissa with more places than its power of ten.
std::optional<Whole> read_whole(const std::string& text) {
    static const char* const kRaised[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string t;  // digits, '-', '+', '.', 'x' for "×", 'a'..'j' for raised digits
    for (size_t i = 0; i < text.size();) {
        bool raised = false;
        for (int d = 0; d < 10 && !raised; ++d)
            if (text.compare(i, std::string(kRaised[d]).size(), kRaised[d]) == 0) {
                t += static_cast<char>('a' + d);
                i += std::string(kRaised[d]).size();
                raised = true;
            }
        if (raised) continue;
        if (text.compare(i, 3, "\u2212") == 0) {
            t += '-';
            i += 3;
        } else if (text.compare(i, 2, "\u00d7") == 0) {
            t += 'x';
            i += 2;
        } else if (text.compare(i, 2, "\u00a0") == 0) {
            i += 2;
        } else if (text.compare(i, 3, "\u2009") == 0) {
            i += 3;
        } else if (text[i] == ' ') {
            ++i;
        } else {
            t += text[i++];
        }
    }
    size_t i = 0;
    const bool negative = i < t.size() && t[i] == '-';
    if (negative) ++i;
    Whole mantissa = 0;
    int places = -1, digits = 0;
    for (; i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.'); ++i) {
        if (t[i] == '.') {
            places = 0;
            continue;
        }
        mantissa = mantissa * 10 + (t[i] - '0');
        ++digits;
        if (places >= 0) ++places;
    }
    if (digits == 0) return std::nullopt;
    places = std::max(places, 0);
    int exponent = 0;
    if (i < t.size() && t[i] == 'x') {
        if (t.compare(i, 3, "x10") != 0) return std::nullopt;
        i += 3;
        for (; i < t.size() && t[i] >= 'a' && t[i] <= 'j'; ++i) exponent = exponent * 10 + (t[i] - 'a');
    }
    if (exponent < places) return std::nullopt;
    for (int k = 0; k < exponent - places; ++k) mantissa *= 10;
    Whole value = negative ? -mantissa : mantissa;
    if (i == t.size()) return value;
    const char sign = t[i++];
    Whole distance = 0;
    if (i == t.size() || (sign != '-' && sign != '+')) return std::nullopt;
    for (; i < t.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
        distance = distance * 10 + (t[i] - '0');
    }
    return sign == '+' ? value + distance : value - distance;
}

bool from_round_number(const std::string& text) {
    return text.find(" \u2212 ") != std::string::npos || text.find(" + ") != std::string::npos;
}

// Bases near 2³¹, 10¹¹ to 10¹⁵ and up to 2⁵³, where tick numbers grow too
// long to stand whole under the plot.
const std::vector<double> kBases = {2147483647.0,     2147483648.0,     99999999999.0,    1e11,
                                    123456789012.0,   1e12,             1e13,             1e14,
                                    999999999999999.0, 1e15,            3e15 + 12345,     4503599627370000.0,
                                    4503599627370496.0, 7777777777777777.0, 9007199254740000.0};

// Every range of 2 to 41 whole numbers (a sweep draws at most 41 points)
// starting up to 40 below each base,
// padded as a line chart pads a range of whole steps: two tick numbers at
// least, and each written from a round number reads as its value. Held
// where 10¹⁵ to 10¹⁵ + 1 showed "1 × 10¹⁵" alone (the end's "1 × 10¹⁵ + 1"
// reached past the figure's edge), 10¹⁵ to 10¹⁵ + 8 lost "1 × 10¹⁵ + 4"
// (15 digits read it as "1 × 10¹⁵"), and 4 503 599 627 370 495 read
// "4.5036 × 10¹⁵ − 5", a round number written short.
TEST(AxisTicks, EveryNarrowWholeRangeShowsTwoTicksReadExactly) {
    size_t axes = 0, fewer = 0, misread = 0;
    std::string report;
    for (const double base : kBases)
        for (int below = 0; below <= 40; ++below)
            for (int count = 2; count <= 41; ++count) {
                const double lo = base - below, hi = lo + (count - 1);
                if (!(hi > lo)) continue;
                const double pad = (hi - lo) * 0.06;
                PlotAxis axis = x_axis(lo - pad, hi + pad);
                axis.whole = true;
                ++axes;
                const std::vector<AxisTick> ticks = axis_ticks(with_two_ticks(axis), true);
                const std::string where = fmt::format("{:.0f} to {:.0f}:", lo, hi);
                if (ticks.size() < 2 && fewer++ < 6) {
                    report += "\n  " + where;
                    for (const AxisTick& t : ticks) report += " \"" + t.text + "\"";
                }
                for (const AxisTick& t : ticks) {
                    if (!from_round_number(t.text)) continue;
                    const std::optional<Whole> read = read_whole(t.text);
                    if ((!read || *read != static_cast<Whole>(static_cast<int64_t>(t.value))) && misread++ < 6)
                        report += fmt::format("\n  {} \"{}\" for {:.0f}", where, t.text, t.value);
                }
            }
    EXPECT_GT(axes, 24000u);
    EXPECT_EQ(fewer, 0u) << report;
    EXPECT_EQ(misread, 0u) << report;
}

// The reader of the test itself, on each form it reads.
TEST(AxisTicks, TickReaderReadsEachForm) {
    const std::vector<std::pair<std::string, Whole>> rows = {
        {"2 147 483 580", 2147483580},
        {"2\u00a0147\u00a0483\u00a0580", 2147483580},
        {"-1 × 10¹⁵", -static_cast<Whole>(1000000000000000)},
        {"1 × 10¹⁵ \u2212 20", 999999999999980},
        {"1 × 10¹⁵ + 4", 1000000000000004},
        {"4.5035996273705 × 10¹⁵", 4503599627370500},
        {"5×10¹³", 50000000000000},
    };
    for (const auto& [text, value] : rows) {
        const std::optional<Whole> read = read_whole(text);
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_TRUE(*read == value) << text;
    }
    EXPECT_FALSE(read_whole("4.50359962737 × 10²").has_value());
    EXPECT_FALSE(read_whole("Value").has_value());
}

// Y axes over every span of 40 to 4 × 10⁶ starting at each base (and at
// the base's negative), titled by labels that hold a relation: the ticks
// give their distance from a round number only with that number on a line
// of its own, "(values above N)", N at or below every value of the axis,
// and each tick plus N its value. Held where the title read "The largest
// prime p < n − 2 147 483 600".
TEST(AxisTitles, ARoundNumberGivenOnceStandsApartFromTheLabel) {
    const std::vector<std::string> labels = {"The largest prime p < n", "r with 0 ≤ r < m",
                                             "aᵉ mod m, between 0 and m − 1", "The smallest prime p > n", ""};
    size_t axes = 0, noted = 0, faults = 0;
    std::string report;
    for (const double base : kBases)
        for (const double sign : {1.0, -1.0})
            for (const double span : {40.0, 73.0, 180.0, 999.0, 5000.0, 123456.0, 4e6})
                for (const std::string& label : labels) {
                    const double lo = sign * base, hi = lo + span;
                    const PlotAxis y = y_axis(lo - span * 0.06, hi + span * 0.06);
                    const YAxisTexts texts = y_axis_texts(y, label);
                    ++axes;
                    const auto fault = [&](const std::string& what) {
                        if (faults++ < 8)
                            report += fmt::format("\n  {:.0f} to {:.0f}, \"{}\": {}", lo, hi, label, what);
                    };
                    std::string joined;
                    for (const std::string& line : texts.title_lines) joined += (joined.empty() ? "" : " | ") + line;
                    const size_t note = joined.find("(values above ");
                    if (note == std::string::npos) {
                        // No round number given once: the label alone, or
                        // with the power of ten in brackets after it.
                        std::string read;
                        for (const std::string& line : texts.title_lines) read += (read.empty() ? "" : " ") + line;
                        for (size_t at = read.find("\u00a0"); at != std::string::npos; at = read.find("\u00a0"))
                            read.replace(at, 2, " ");
                        const std::string rest = read.rfind(label, 0) == 0 ? read.substr(label.size()) : read;
                        const bool scale = rest.rfind(label.empty() ? "\u00d7 10" : " (\u00d7 10", 0) == 0 &&
                                           (label.empty() || rest.back() == ')');
                        if (read.rfind(label, 0) != 0 || !(rest.empty() || scale)) fault("title \"" + joined + "\"");
                        continue;
                    }
                    ++noted;
                    // The note is the title's last line, whole.
                    const std::string& last = texts.title_lines.back();
                    if (texts.title_lines.size() != 2 || last.rfind("(values above ", 0) != 0 || last.back() != ')') {
                        fault("title \"" + joined + "\"");
                        continue;
                    }
                    if (texts.title_lines[0] != (label.empty() ? "Value" : label)) fault("first line \"" + texts.title_lines[0] + "\"");
                    const std::optional<Whole> round = read_whole(last.substr(14, last.size() - 15));
                    if (!round) {
                        fault("note \"" + last + "\"");
                        continue;
                    }
                    if (static_cast<double>(*round) > y.lo) fault("note \"" + last + "\" above the axis's low end");
                    for (const AxisTick& t : texts.ticks) {
                        const std::optional<Whole> distance = read_whole(t.text);
                        if (!distance || std::fabs(static_cast<double>(*round + *distance) - t.value) > std::fabs(t.value) * 1e-15)
                            fault("tick \"" + t.text + "\" at " + fmt::format("{:.0f}", t.value));
                    }
                }
    EXPECT_GT(noted, 50u) << "of " << axes << " axes";
    EXPECT_EQ(faults, 0u) << report;
}


// A tick's value exactly, as a rational.
mpq_class exact_of(const AxisTick& t) {
    return mpq_class(t.exact.mantissa) * testing::power_of_ten_q(t.exact.exponent);
}

// Where a value stands on a linear axis, exactly.
mpq_class exact_pixel(const PlotAxis& a, const mpq_class& v) {
    return mpq_class(a.pixel_lo) + (v - mpq_class(a.lo)) / (mpq_class(a.hi) - mpq_class(a.lo)) *
                                       (mpq_class(a.pixel_hi) - mpq_class(a.pixel_lo));
}

// What is wrong with one tick: its label, read with the title's scale or
// round number, is not the tick's value, or that value does not stand
// where the markup draws the tick (its coordinate written to a tenth), or
// stands outside the axis.
std::string tick_fault(const PlotAxis& a, const AxisTick& t, const std::optional<mpq_class>& scale,
                       const std::optional<mpq_class>& base) {
    std::optional<mpq_class> read = testing::read_axis_number(t.text);
    if (!read) return "unreadable \"" + t.text + "\"";
    if (base) *read += *base;
    else if (scale) *read *= *scale;
    if (*read != exact_of(t)) return "\"" + t.text + "\" for " + tick_text(t.exact);
    const double drawn = std::atof(px(t.pixel).c_str());
    const mpq_class off = exact_pixel(a, *read) - mpq_class(drawn);
    if (abs(off) > mpq_class(1, 20) + mpq_class(1, 1000000)) return fmt::format("\"{}\" drawn {:.3f} units off", t.text, off.get_d());
    if (*read < mpq_class(a.lo) - (mpq_class(a.hi) - mpq_class(a.lo)) / 1000000 ||
        *read > mpq_class(a.hi) + (mpq_class(a.hi) - mpq_class(a.lo)) / 1000000)
        return "\"" + t.text + "\" outside the axis";
    return "";
}

// Axes over values from 10⁹ to 10²⁵ and their negatives, spans from the
// values' size down to ten-trillionths of it, of whole numbers or not, as
// a sweep pads them (6 % each side): every tick label along x and y, read
// with the power of ten or the round number its title gives once, is its
// tick's value exactly and stands where that value does (to the tenth the
// markup writes); two x labels stand a digit's width apart at least, and
// none reaches past the canvas. Held where ticks read 1.06, 1.061 and 1.062
// (× 10¹⁰) at 1.0605, 1.061 and 1.0615, a title gave "(values above
// 8.7899586 × 10²²)" for 8.78995865 × 10²², and two labels of 15 digits
// ran into one.
TEST(AxisTicks, EveryLabelIsItsTicksValueExactly) {
    std::mt19937_64 rng(122);
    const auto unit = [&] { return static_cast<double>(rng() >> 11) * 0x1p-53; };
    const std::vector<std::string> labels = {"n", "The largest prime p < n", "Number of boxes needed", "nᵏ", ""};
    const double digit = text_width("0", kTickSize, TextFace::Sans);
    size_t axes = 0, scaled = 0, based = 0, faults = 0;
    std::string report;
    const auto fault = [&](const std::string& where, const std::string& what) {
        if (faults++ < 12) report += "\n  " + where + ": " + what;
    };
    for (int i = 0; i < 4000; ++i) {
        const double size = std::pow(10.0, 9 + 16 * unit());
        const double sign = rng() % 4 == 0 ? -1.0 : 1.0;
        const double span = size * std::pow(10.0, -13 * unit());
        const bool whole = rng() % 2 == 0;
        double lo = sign * size, hi = lo + span;
        if (whole) {
            lo = std::floor(lo);
            hi = std::ceil(hi);
        }
        if (!(hi > lo)) continue;
        const double pad = (hi - lo) * 0.06;
        const std::string where = fmt::format("{:.17g} to {:.17g}", lo, hi);
        PlotAxis x = x_axis(lo - pad, hi + pad);
        x.whole = whole;
        x = with_two_ticks(x);
        const std::vector<AxisTick> xt = axis_ticks(x, true);
        for (size_t k = 0; k < xt.size(); ++k) {
            if (const std::string f = tick_fault(x, xt[k], std::nullopt, std::nullopt); !f.empty()) fault("x " + where, f);
            const double half = text_width(xt[k].text, kTickSize, TextFace::Sans) / 2;
            if (xt[k].pixel - half < 0 || xt[k].pixel + half > 520) fault("x " + where, "\"" + xt[k].text + "\" off the canvas");
            if (k > 0 && std::fabs(xt[k].pixel - xt[k - 1].pixel) - half -
                                 text_width(xt[k - 1].text, kTickSize, TextFace::Sans) / 2 < digit)
                fault("x " + where, "\"" + xt[k - 1].text + "\" and \"" + xt[k].text + "\" read as one");
        }
        PlotAxis y = y_axis(lo - pad, hi + pad);
        y.whole = whole;
        const std::string& label = labels[rng() % labels.size()];
        const YAxisTexts yt = y_axis_texts(y, label);
        ++axes;
        const std::optional<mpq_class> base = testing::axis_base(yt.title);
        const std::optional<mpq_class> scale = yt.title != label ? testing::axis_scale(yt.title) : std::nullopt;
        scaled += !base && scale;
        based += base.has_value();
        for (const AxisTick& t : yt.ticks)
            if (const std::string f = tick_fault(y, t, scale, base); !f.empty()) fault("y " + where + " \"" + yt.title + "\"", f);
        // Every y text on the canvas and apart from the others.
        const std::vector<LabelBox> boxes = y_axis_text_boxes(y, label);
        for (size_t k = 0; k < boxes.size(); ++k) {
            if (boxes[k].left < 0 || boxes[k].top < 0) fault("y " + where, "a text off the canvas");
            for (size_t j = k + 1; j < boxes.size(); ++j)
                if (boxes[k].left < boxes[j].right && boxes[j].left < boxes[k].right && boxes[k].top < boxes[j].bottom &&
                    boxes[j].top < boxes[k].bottom)
                    fault("y " + where + " \"" + yt.title + "\"", "two texts over each other");
        }
    }
    EXPECT_GT(scaled, 100u) << "of " << axes;
    EXPECT_GT(based, 100u) << "of " << axes;
    EXPECT_EQ(faults, 0u) << report;
}

}  // namespace
}  // namespace ze
