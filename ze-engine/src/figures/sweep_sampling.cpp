/*
 * Plans the values a sweep tries for a knob and turns one sample's answers into a point.
 * sweep_values builds an ascending list that holds the current value, even_subsample thins such a
 * list, and Sweep::pass runs its list in the index order bisection_order gives. near_current
 * serves both the plan and the pass, so the two agree on which entry is the current value.
 */
#include "figures/sweep_sampling.h"

#include <cmath>
#include <cstdint>
#include <deque>

#include "figures/knobs.h"

namespace ze {

namespace {

constexpr size_t kMaxCandidates = 64;

}  // namespace

bool near_current(double x, const SweepKnob& knob) {
    const double c = knob.value;
    if (knob.integer) return x == c;
    // The tolerance scales with the value, about 1e-6 at 1e6, and absorbs the rounding of computed
    // grid values.
    return std::fabs(x - c) <= std::max(std::fabs(c), 1e-300) * 1e-12;
}

bool x_before(double a, double b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

SweepPoint read_point(const std::vector<SampleValue>& values, const SweepKnob& knob, double x) {
    SweepPoint p;
    p.x = x;
    // An answer without a number still takes its place, so entries stay aligned with knob.series.
    for (const AnswerRef& ref : knob.series) p.values.push_back(answer_number(values, ref));
    if (knob.text_answer)
        if (const SampleValue* v = find_value(values, *knob.text_answer)) p.shade = short_value_text(v->value);
    return p;
}

std::vector<double> sweep_values(const SweepKnob& knob, size_t count) {
    const auto [lo, hi] = sweep_range(knob);
    const double c = knob.value;
    const size_t n = std::max<size_t>(count, 2);
    std::vector<double> values;
    if (knob.prime && !knob.candidates) {
        values = nearest_primes(knob, std::max<size_t>(n / 2, 1));
    } else if (knob.candidates) {
        for (const double v : *knob.candidates) {
            if (values.size() >= kMaxCandidates) break;
            if (std::isfinite(v)) values.push_back(v);
        }
    } else if (knob.step) {
        const double s = *knob.step;
        // Steps to each side: a count of 9 gives 4, so up to 9 values; the cap of 8 allows 17 at
        // most.
        const int64_t h = std::max<int64_t>(std::min<int64_t>(static_cast<int64_t>(n / 2), 8), 1);
        for (int64_t k = -h; k <= h; ++k) {
            const double v = c + static_cast<double>(k) * s;
            if (v >= lo && v <= hi) values.push_back(v);
        }
    } else if (knob.integer) {
        const double m = std::floor(hi - lo) + 1.0;
        // Rounding up keeps the grid within n values: 0 to 36 with n = 9 gives stride 5 and 0, 5,
        // ..., 35, so hi itself can be missed.
        const double stride = std::max(std::ceil(m / static_cast<double>(n)), 1.0);
        const double count_of_values = std::ceil(m / stride);
        for (double i = 0; i < count_of_values && i < 1e6; ++i) values.push_back(lo + i * stride);
    } else if (knob.decade && lo > 0) {
        for (size_t i = 0; i < n; ++i)
            values.push_back(lo * std::pow(hi / lo, static_cast<double>(i) / static_cast<double>(n - 1)));
    } else {
        for (size_t i = 0; i < n; ++i)
            values.push_back(lo + static_cast<double>(i) * (hi - lo) / static_cast<double>(n - 1));
    }
    bool has_current = false;
    for (const double v : values) has_current = has_current || near_current(v, knob);
    // This can make the list one longer than count.
    if (!has_current) values.push_back(c);
    std::stable_sort(values.begin(), values.end(), x_before);
    return values;
}

std::vector<double> even_subsample(const std::vector<double>& values, size_t n) {
    const size_t length = values.size();
    // Below 2, the division by n - 1 would fail.
    if (n < 2 || n >= length) return values;
    std::vector<double> out;
    size_t accumulated = 0;  // i * (L - 1)
    // Nine values cut to 4 take indices 0, 2, 5, 8.
    for (size_t i = 0; i < n; ++i, accumulated += length - 1) out.push_back(values[accumulated / (n - 1)]);
    return out;
}

std::vector<size_t> bisection_order(size_t n) {
    if (n == 0) return {};
    if (n == 1) return {0};
    std::vector<size_t> order = {0, n - 1};
    std::deque<std::pair<size_t, size_t>> queue = {{0, n - 1}};
    // First in, first out finishes each level before the next; a gap with no index inside ends its
    // branch.
    while (!queue.empty()) {
        const auto [a, b] = queue.front();
        queue.pop_front();
        const size_t m = (a + b) / 2;
        if (m == a || m == b) continue;
        order.push_back(m);
        queue.emplace_back(a, m);
        queue.emplace_back(m, b);
    }
    return order;
}

}  // namespace ze
