// Test support: what a sweep's caption counts against what its SVG draws.
// "(N points)" is the number of x places that carry a dot (the dots of one
// x share their cx), and the values left out (no answer, too long, not
// computed, beyond the axis) add up, with N, to the values of the range:
// to the count a sentence states ("(4 of 41)", "8 of the 20 values of the
// range") and, on a range of whole numbers whose dots mostly step by 1, to
// every whole number from its low end to its high end; one whose dots step
// over whole numbers says which it computed.
//
//     sweep_count_faults(figure)   "" when the caption counts what is drawn
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "figures/frame.h"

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
        out = out.value_or(0) + std::stoul((*it)[group].str());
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

// "" when the sweep's caption counts what its SVG draws; else what is wrong.
inline std::string sweep_count_faults(const ze::Figure& f) {
    using namespace sweep_counts_detail;
    const std::string& c = f.caption;
    static const std::regex points(R"(\((\d+) points?\)\.)"), values(R"(\((\d+) values?\)\.)"),
        no_answer(R"(admit no answer \((\d+) of (\d+)\))"), too_long(R"( (\d+) values? that would take too long)"),
        untried(R"( (\d+) of the (\d+) values of the range (?:was|were) not computed)"),
        beyond_words(R"( (\d+) values? (?:lies|lie) (?:above|below) the axis)"),
        range(R"( runs from (.+?) to (.+?), every other input as you entered it \()");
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
    for (const size_t m : stated)
        if (!adds_up(m)) fault(sums() + " do not add up to the " + std::to_string(m) + " values the caption states");

    // A range of whole numbers whose dots step by 1 holds every whole number
    // from its low end to its high end: the dots' x read back from their cx
    // on the axis of a sweep over whole steps (its ends 6 % of the range in
    // from the plot's edges).
    std::smatch m;
    if (!std::regex_search(c, m, range)) {
        fault("the caption names no range");
        return faults;
    }
    const std::optional<int64_t> lo = whole_text(m[1].str()), hi = whole_text(m[2].str());
    if (!lo || !hi || *hi <= *lo || *hi - *lo > 400 || places.size() < 2) return faults;
    const double span = static_cast<double>(*hi - *lo), left = *lo - 0.06 * span, right = *hi + 0.06 * span;
    std::vector<int64_t> xs;
    for (const double cx : places) {
        const double x = left + (cx - 96.0) / 408.0 * (right - left);
        if (std::fabs(x - std::round(x)) > 0.25) return faults;  // not a sweep over whole steps
        xs.push_back(static_cast<int64_t>(std::llround(x)));
    }
    // Most dots have a neighbour one step on (a range two apart has at most
    // the user's own value between two of its steps).
    size_t ones = 0;
    for (const int64_t x : xs) ones += std::find(xs.begin(), xs.end(), x + 1) != xs.end();
    const bool step_one = 2 * ones >= xs.size();
    const size_t whole_values = static_cast<size_t>(*hi - *lo + 1);
    if (step_one && !adds_up(whole_values))
        fault(sums() + " do not add up to the " + std::to_string(whole_values) + " whole numbers from " +
              std::to_string(*lo) + " to " + std::to_string(*hi));
    // Dots that step over whole numbers the caption does not count: the
    // caption says which it computed ("every 2nd", "primes only"), so that
    // no line or shade between two dots is read as the values between.
    if (!step_one && !adds_up(whole_values) && c.find(" Computed at ") == std::string::npos)
        fault("the dots step over whole numbers from " + std::to_string(*lo) + " to " + std::to_string(*hi) +
              " and the caption does not say which it computed");
    return faults;
}

}  // namespace dm
