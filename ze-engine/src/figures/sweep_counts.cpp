#include "figures/sweep_counts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

#include "base/numtext.h"
#include "figures/knobs.h"
#include "figures/texts.h"

namespace ze {

namespace {

// Whole numbers up to 2^53 are exact as doubles: a range of them is
// counted exactly; beyond, a sweep counts the values it tried.
constexpr double kExactWhole = 9007199254740992.0;

bool in_list(const std::vector<double>& list, double x) { return std::find(list.begin(), list.end(), x) != list.end(); }

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::string stepped_sentence(const SweepKnob& knob, const WholeRange& range, size_t computed,
                             std::string_view between) {
    if (!range.known) return std::string();
    std::string what = element_label(knob);
    if (what.starts_with("the ")) what.erase(0, 4);
    if (range.primes) return fmt::format(" Computed at primes only: {}.", between);
    if (range.step > 1) return fmt::format(" Computed at every {} {} only: {}.", ordinal(range.step), what, between);
    if (computed >= range.values) return std::string();
    return fmt::format(" Computed at {} of the {} values of the range only: {}.", computed,
                       number_text(static_cast<double>(range.values)), between);
}

WholeRange whole_range(const SweepKnob& knob, const Sweep& sweep, double lo, double hi) {
    WholeRange r;
    const auto whole = [](double x) { return std::fabs(x) < kExactWhole && std::trunc(x) == x; };
    // A range of 10¹⁵ values or more would be counted in rounded numbers:
    // its caption counts the values the sweep tried instead.
    if (!knob.integer || !whole(lo) || !whole(hi) || hi < lo || hi - lo >= 1e15) return r;
    std::vector<int64_t> others;  // the planned values of the range but the student's
    for (const double x : sweep.planned) {
        if (!(x >= lo && x <= hi) || near_current(x, knob)) continue;
        if (!whole(x)) return r;
        others.push_back(static_cast<int64_t>(x));
    }
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    const bool own = knob.value >= lo && knob.value <= hi;
    r.known = true;
    r.start = lo;
    if (knob.prime && !knob.candidates && !sweep.walked) {
        r.primes = true;
        r.values = others.size() + (own ? 1 : 0);
        return r;
    }
    uint64_t step = 0;
    if (!sweep.walked && others.size() >= 2)
        for (const int64_t x : others) step = std::gcd(step, static_cast<uint64_t>(x - others.front()));
    if (step <= 1) {
        r.values = static_cast<uint64_t>(static_cast<int64_t>(hi) - static_cast<int64_t>(lo)) + 1;
        return r;
    }
    const int64_t s = static_cast<int64_t>(step), a = others.front();
    r.step = static_cast<double>(step);
    r.start = static_cast<double>(a);
    const int64_t first = -floor_div(a - static_cast<int64_t>(lo), s), last = floor_div(static_cast<int64_t>(hi) - a, s);
    r.values = static_cast<uint64_t>(last - first + 1);
    if (own && (static_cast<int64_t>(knob.value) - a) % s != 0) ++r.values;
    return r;
}

std::optional<RangeCount> count_range(const Sweep& sweep, const std::vector<const SweepPoint*>& kept,
                                      const std::vector<LineSeries>& series, const std::optional<PlotAxis>& y,
                                      const std::vector<double>& dotted, double lo, double hi,
                                      const WholeRange& range) {
    RangeCount c;
    for (size_t i = 0; i < kept.size(); ++i) {
        const SweepPoint& p = *kept[i];
        bool any_value = false;
        for (const std::optional<double>& v : p.values) any_value = any_value || v.has_value();
        if (series.empty()) {
            if (p.shade) ++c.drawn;
            else if (!any_value) ++c.no_answer;
            else return std::nullopt;
            continue;
        }
        if (in_list(dotted, p.x)) {
            ++c.drawn;
            continue;
        }
        size_t present = 0, off_axis = 0;
        for (const LineSeries& line : series) {
            const PlotPoint& q = line.points[i];
            if (!q) continue;
            ++present;
            off_axis += y && !y->log && (q->second < y->lo || q->second > y->hi);
        }
        if (present == 0 && !any_value) ++c.no_answer;
        else if (present != 0 && off_axis == present) ++c.beyond;
        else return std::nullopt;
    }
    // A value is counted once: a sample is never run twice at one x, and an
    // untried value a later pass ran is counted by what that gave.
    std::vector<double> seen;
    for (const SweepPoint& p : sweep.points) seen.push_back(p.x);
    for (const double x : sweep.too_long) {
        if (in_list(seen, x)) continue;
        seen.push_back(x);
        c.too_long += x >= lo && x <= hi;
    }
    for (const double x : sweep.untried) {
        if (in_list(seen, x)) continue;
        seen.push_back(x);
        if (x >= lo && x <= hi) ++c.not_computed;
        else c.untried_beyond = true;
    }
    c.values = kept.size() + c.too_long + c.not_computed;
    // A range of whole numbers counts each of its values: every one the
    // sweep did not compute, planned or not, is counted as not computed,
    // so that the counts add up to the range the caption names.
    if (range.known) {
        const uint64_t tried = kept.size() + c.too_long;
        if (tried > range.values) return std::nullopt;
        c.not_computed = range.values - tried;
        c.values = range.values;
    }
    return c;
}

std::string ordinal(double n) {
    const int64_t whole = static_cast<int64_t>(n);
    const int64_t last_two = whole % 100, last = whole % 10;
    const char* suffix = last_two >= 11 && last_two <= 13 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return number_text(n) + suffix;
}

}  // namespace ze
