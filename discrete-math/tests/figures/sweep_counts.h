// Test support: what a sweep's caption counts against what its SVG draws.
// "(N points)" is the number of x places that carry a dot (the dots of one
// x share their cx), and the values left out (no answer, too long, not
// computed, beyond the axis) add up, with N, to the values of the range:
// to the count a sentence states ("(4 of 41)", "8 of the 20 values of the
// range") and to the range its caption names (rules A and B of the
// README's figures):
//   - "Computed at every 3rd d only": every 3rd whole number from lo to
//     hi, and the student's own value besides; every dot but one (the
//     student's) stands on that step from another;
//   - "Computed at 12 of the 40 values of the range only": every whole
//     number from lo to hi, 12 of them computed (drawn, without an answer
//     or beyond the axis);
//   - "Computed at primes only": the primes from lo to hi, and the
//     student's own value besides;
//   - no such sentence, on a sweep over whole numbers (its dots at whole
//     numbers): every whole number from lo to hi.
//
//     sweep_count_faults(figure)   "" when the caption counts what is drawn
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "caption_numbers.h"
#include "figures/frame.h"
#include "figures/knobs.h"
#include "figures/text_boxes_support.h"

namespace dm {

inline bool is_sweep(const ze::Figure& f) {
    return f.title.find(" as ") != std::string::npos && f.title.find(" varies") != std::string::npos;
}

namespace sweep_counts_detail {

// The first number the pattern's group 1 (and 2) matches, summed over every
// match when `all`.
inline std::optional<size_t> group_count(const std::string& text, const std::regex& pattern, int group = 1,
                                         bool all = false) {
    std::optional<size_t> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        std::string digits;
        for (const char ch : (*it)[group].str())
            if (ch >= '0' && ch <= '9') digits += ch;
        out = out.value_or(0) + std::stoul(digits);
        if (!all) break;
    }
    return out;
}

// A whole number as figures write it ("-8", "999 999 999 980" with thin
// spaces); none for any other text (a decimal, a power of ten).
inline std::optional<int64_t> whole_text(std::string text) {
    std::string digits;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "\u2009") == 0) {
            i += 2;
            continue;
        }
        digits += text[i];
    }
    static const std::regex whole(R"(-?\d{1,15})");
    if (!std::regex_match(digits, whole)) return std::nullopt;
    return std::stoll(digits);
}

inline double attribute(const std::string& element, const std::string& name) {
    const size_t at = element.find(" " + name + "=\"");
    return at == std::string::npos ? std::nan("") : std::strtod(element.c_str() + at + name.size() + 3, nullptr);
}

}  // namespace sweep_counts_detail

// The dots of a chart (circles of radius 3): their cx, one per dot.
inline std::vector<double> dot_places(const std::string& svg) {
    std::vector<double> out;
    for (size_t at = svg.find("<circle class=\"zep-d"); at != std::string::npos;
         at = svg.find("<circle class=\"zep-d", at + 1)) {
        const std::string element = svg.substr(at, svg.find("/>", at) - at);
        if (element.find(" r=\"3\"") != std::string::npos) out.push_back(sweep_counts_detail::attribute(element, "cx"));
    }
    return out;
}

// How a chart's cx reads back as x, with the slack of a cx written to a
// tenth (its tick numbers on their row, at 298 or lower where the first
// keeps clear of the y ticks, each under its grid line, whole or broken
// around a label): linear over lo - 6 % to hi + 6 % of the range (a sweep's x axis)
// where its tick numbers stand there, else linear through its ticks (an
// axis widened so that two long numbers stand apart), else logarithmic
// through two of them where the others stand so too; none otherwise.
inline std::optional<std::function<std::pair<double, double>(double)>> x_reader(const std::string& svg, double lo,
                                                                                 double hi) {
    static const std::regex tick(
        R"re(<line class="zep-g" x1="([-0-9.]+)" y1="[-0-9.]+" x2="[-0-9.]+" y2="[-0-9.]+"/>(?:<line class="zep-g"[^>]*/>)*<text class="zep-t" x="[-0-9.]+" y="(?:29[89]|30[0-9])(?:\.[0-9])?" text-anchor="middle">(.*?)</text>)re");
    std::vector<std::pair<double, double>> ticks;  // (value, cx)
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tick); it != std::sregex_iterator(); ++it)
        if (const std::optional<double> v = caption_number(ze::testing::text_as_read((*it)[2].str())))
            ticks.emplace_back(*v, std::stod((*it)[1].str()));
    const double span = hi - lo, left = lo - 0.06 * span, right = hi + 0.06 * span;
    const double per_px = (right - left) / 408.0;
    bool linear = true;
    for (const auto& [v, cx] : ticks) linear = linear && std::fabs(96.0 + (v - left) / per_px - cx) <= 0.3;
    if (linear)
        return [=](double cx) { return std::pair{left + (cx - 96.0) * per_px, 0.06 * per_px}; };
    if (ticks.size() < 2 || !(ticks.back().first > ticks.front().first)) return std::nullopt;
    // An axis widened past lo - 6 % to hi + 6 % so that two long tick
    // numbers stand apart: linear through its ticks, which stand less
    // than a power of ten apart (a logarithmic axis's ticks are powers of
    // ten).
    const double v0 = ticks.front().first, c0 = ticks.front().second;
    const double tick_per_px = (ticks.back().first - v0) / (ticks.back().second - c0);
    bool through_ticks = !(v0 > 0) || ticks.back().first < 10 * v0;
    for (const auto& [v, cx] : ticks) through_ticks = through_ticks && std::fabs(c0 + (v - v0) / tick_per_px - cx) <= 0.3;
    if (through_ticks)
        return [=](double cx) { return std::pair{v0 + (cx - c0) * tick_per_px, 0.06 * std::fabs(tick_per_px)}; };
    if (!(ticks.front().first > 0)) return std::nullopt;
    const double l0 = std::log10(ticks.front().first), p0 = ticks.front().second;
    const double decade_px = (ticks.back().second - p0) / (std::log10(ticks.back().first) - l0);
    for (const auto& [v, cx] : ticks)
        if (!(v > 0) || std::fabs(p0 + (std::log10(v) - l0) * decade_px - cx) > 0.3) return std::nullopt;
    return [=](double cx) {
        const double x = std::pow(10.0, l0 + (cx - p0) / decade_px);
        return std::pair{x, x * std::log(10.0) / decade_px * 0.06};
    };
}

// "" when the sweep's caption counts what its SVG draws; else what is wrong.
inline std::string sweep_count_faults(const ze::Figure& f) {
    using namespace sweep_counts_detail;
    const std::string& c = f.caption;
    // A count may be grouped with thin spaces ("968 749 999 943").
#define DM_COUNT "(\\d(?:\\d|\u2009)*)"
    static const std::regex points(R"(\((\d+) points?\)\.)"), values(R"(\((\d+) values?\)\.)"),
        no_answer("admit no answer \\((\\d+) of " DM_COUNT "\\)"), too_long(R"( (\d+) values? that would take too long)"),
        untried(" " DM_COUNT " of the " DM_COUNT " values of the range (?:was|were) not computed"),
        beyond_words(R"( (\d+) values? (?:lies|lie) (?:above|below) the axis)"),
        range(R"( runs from (.+?) to (.+?), every other input as you entered it \()"),
        every(" Computed at every " DM_COUNT "(?:st|nd|rd|th) .+? only: "),
        some(" Computed at " DM_COUNT " of the " DM_COUNT " values of the range only: ");
#undef DM_COUNT
    const std::vector<double> dots = dot_places(f.svg);
    // With more than one line a place may hold a dot of each, and a value
    // beyond the axis beside a dot: the places are the distinct cx, and the
    // values beyond bound the sum from above only. One line has a place for
    // each dot (two far-apart ranks of a wide range may share a cx).
    const bool one_line = f.svg.find("class=\"zep-d2\"") == std::string::npos &&
                          f.svg.find("class=\"zep-c2\"") == std::string::npos;
    std::vector<double> places;
    for (const double x : dots)
        if (one_line || std::find(places.begin(), places.end(), x) == places.end()) places.push_back(x);
    const std::optional<size_t> n_points = group_count(c, points), n_values = group_count(c, values);
    if (!n_points && !n_values) return "no \"(N points)\" in the caption";
    std::string faults;
    const auto fault = [&](const std::string& text) { faults += (faults.empty() ? "" : "; ") + text; };
    size_t n = 0;
    if (n_points) {
        n = *n_points;
        if (n != places.size())
            fault("the caption counts " + std::to_string(n) + " points and the chart dots " +
                  std::to_string(places.size()) + " places");
    } else {
        // Only shaded samples, no line: no dots either.
        n = *n_values;
        if (!dots.empty()) fault("a figure of shaded values draws dots");
    }
    if (n == 0) fault("nothing is drawn");
    const size_t e = group_count(c, no_answer).value_or(0), t = group_count(c, too_long).value_or(0),
                 u = group_count(c, untried).value_or(0), b = group_count(c, beyond_words, 1, true).value_or(0);
    const size_t counted = n + e + t + u;
    const auto adds_up = [&](size_t m) { return one_line ? counted + b == m : counted <= m && m <= counted + b; };
    const auto sums = [&] {
        return std::to_string(n) + " drawn + " + std::to_string(e) + " no answer + " + std::to_string(t) +
               " too long + " + std::to_string(u) + " not computed + " + std::to_string(b) + " beyond the axis";
    };
    std::vector<size_t> stated;
    if (const std::optional<size_t> m = group_count(c, no_answer, 2)) stated.push_back(*m);
    if (const std::optional<size_t> m = group_count(c, untried, 2)) stated.push_back(*m);
    const std::optional<size_t> some_computed = group_count(c, some), some_of = group_count(c, some, 2);
    if (some_of) stated.push_back(*some_of);
    for (const size_t m : stated)
        if (!adds_up(m)) fault(sums() + " do not add up to the " + std::to_string(m) + " values the caption states");
    // "Computed at 12 of the 20 values": the values drawn, without an
    // answer or beyond the axis, which the sweep computed.
    if (some_computed) {
        const size_t computed = n + e;
        if (one_line ? *some_computed != computed + b : *some_computed < computed || *some_computed > computed + b)
            fault("the caption says " + std::to_string(*some_computed) + " values were computed and counts " +
                  std::to_string(computed) + " drawn or without an answer and " + std::to_string(b) + " beyond the axis");
    }
    const std::optional<size_t> step = group_count(c, every);
    const bool primes = c.find(" Computed at primes only: ") != std::string::npos;
    if ((step ? 1 : 0) + (some_computed ? 1 : 0) + (primes ? 1 : 0) > 1) fault("two sentences say what was computed");
    if (step && *step < 2) fault("a step of " + std::to_string(*step));

    std::smatch m;
    if (!std::regex_search(c, m, range)) {
        fault("the caption names no range");
        return faults;
    }
    const std::optional<int64_t> lo = whole_text(m[1].str()), hi = whole_text(m[2].str());
    if (!lo || !hi || *hi <= *lo) return faults;
    const uint64_t whole_values = static_cast<uint64_t>(*hi - *lo) + 1;
    const auto total_fits = [&](uint64_t want) {
        return one_line ? counted + b == want : counted <= want && want <= counted + b;
    };
    // The values of the range a step names: every step-th whole number
    // from its first computed value, and the student's own value besides.
    if (step) {
        const uint64_t g = static_cast<uint64_t>(*hi - *lo) / *step + 1;
        if (!total_fits(g) && !total_fits(g + 1))
            fault(sums() + " do not add up to the " + std::to_string(g) + " values (" + std::to_string(g + 1) +
                  " with yours) from " + std::to_string(*lo) + " to " + std::to_string(*hi) + " at every " +
                  std::to_string(*step) + "th");
    }
    if (some_computed && *some_of != whole_values)
        fault("the caption counts " + std::to_string(*some_of) + " values of the range from " + std::to_string(*lo) +
              " to " + std::to_string(*hi) + ", which holds " + std::to_string(whole_values));
    if (primes && whole_values <= 1000000) {
        uint64_t count = 0;
        for (int64_t x = *lo; x <= *hi; ++x) count += x >= 2 && ze::is_prime_u64(static_cast<uint64_t>(x));
        if (!total_fits(count) && !total_fits(count + 1))
            fault(sums() + " do not add up to the " + std::to_string(count) + " primes from " + std::to_string(*lo) +
                  " to " + std::to_string(*hi));
    }
    if (places.size() < 2) return faults;
    // The dots' x read back from their cx on the x axis, each with the
    // slack of its cx written to a tenth; none where the axis is neither
    // linear over the range widened by 6 % each side nor logarithmic
    // through its tick numbers.
    const std::optional<std::function<std::pair<double, double>(double)>> read_x = x_reader(f.svg, *lo, *hi);
    if (!read_x) return faults;
    std::vector<double> xs, slacks;
    for (const double cx : places) {
        const auto [x, slack] = (*read_x)(cx);
        xs.push_back(x);
        slacks.push_back(slack);
    }
    const double slack = *std::max_element(slacks.begin(), slacks.end());
    if (step && static_cast<double>(*step) >= 8 * slack) {
        // Every dot but the student's on the step from one of the first two.
        const double s = static_cast<double>(*step);
        bool on_step = false;
        for (size_t anchor = 0; anchor < 2 && !on_step; ++anchor) {
            size_t off = 0;
            for (const double x : xs) {
                const double r = std::fmod(std::fabs(x - xs[anchor]), s);
                off += std::min(r, s - r) > 2 * slack + 0.01;
            }
            on_step = off <= 1;
        }
        if (!on_step) fault("the dots do not stand every " + std::to_string(*step) + " apart");
    }
    if (!(slack < 0.05)) return faults;
    for (const double x : xs)
        if (std::fabs(x - std::round(x)) > 0.25) return faults;  // not a sweep over whole steps
    // A sweep over whole numbers that says nothing of what it computed
    // computed every whole number of its range: its counts add up to them.
    if (!step && !some_computed && !primes && !total_fits(whole_values))
        fault(sums() + " do not add up to the " + std::to_string(whole_values) + " whole numbers from " +
              std::to_string(*lo) + " to " + std::to_string(*hi) + ", and the caption does not say which it computed");
    return faults;
}

}  // namespace dm
