// The samples of a sweep: the values it plans over a knob's range and the
// points it computes there, coarse to fine over the plan or walking out one
// at a time from the student's value, until a limit of the figure stops it.
// Shared by the parts of the sweep figure (sweep.h).
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "figures/context.h"
#include "figures/sampler.h"
#include "figures/sweep.h"
#include "figures/values.h"

namespace ze {

// Whether x stands for the knob's own value: within a relative 1e-12 of it,
// or, for a whole number, that very number (1e-12 of 10¹² is 1, and the
// neighbour 999 999 999 999 is a value of its own).
bool near_current(double x, const SweepKnob& knob);
// Ascending by x, NaN last: a strict weak order even for NaN.
bool x_before(double a, double b);

struct SweepPoint {
    double x = 0.0;
    std::vector<std::optional<double>> values;  // one per tracked series
    std::optional<std::string> shade;
    bool base = false;

    bool answered() const {
        if (shade) return true;
        for (const auto& v : values)
            if (v) return true;
        return false;
    }
};

// The point the values of one sample give at x.
SweepPoint read_point(const std::vector<SampleValue>& values, const SweepKnob& knob, double x);

// A walk stops once this many of its points are answered, or after this
// many steps to either side.
inline constexpr size_t kWalkAnswered = 16;
inline constexpr int kWalkSteps = 400;

// The state of one sweep: its points and the values whose sample ran out
// of steps.
class Sweep {
public:
    Sweep(FigureSampler& sampler, const FigureContext& ctx, const SweepKnob& knob)
        : sampler_(sampler), ctx_(ctx), knob_(knob) {}

    std::vector<SweepPoint> points;
    std::vector<double> too_long;
    // The values the sweep set out to try and left untried once a limit of
    // the figure (its time, its samples or its steps) was reached; and
    // whether a walk stopped short for it.
    std::vector<double> untried;
    bool stopped_short = false;
    // Every value a pass set out to try, the student's own among them; and
    // whether the sweep walked out from the student's value one at a time.
    std::vector<double> planned;
    bool walked = false;

    // The three limits sample_solve checks before it solves; a value they
    // refuse counts as a sample refused, as sample_solve counts it.
    bool budget_allows() {
        if (sampler_.work_allows() && sampler_.time_allows()) return true;
        ++sampler_.limited;
        return false;
    }

    void add_base() {
        SweepPoint p = read_point(ctx_.values, knob_, knob_.value);
        if (ctx_.values.empty()) p.shade.reset();
        p.base = true;
        points.push_back(std::move(p));
    }
    bool has_base() const {
        for (const SweepPoint& p : points)
            if (p.base) return true;
        return false;
    }

    // Runs the sample at x; false when the figures' time ran out before it
    // started, so that x was not computed.
    bool run(double x) {
        const uint64_t stops = sampler_.clock_stops;
        const std::optional<std::vector<SampleValue>> values =
            sample_values(sampler_, inputs_with_knob(ctx_.inputs, knob_, x));
        if (sampler_.clock_stops != stops) return false;
        if (values) {
            points.push_back(read_point(*values, knob_, x));
        } else if (sampler_.exhausted) {
            too_long.push_back(x);
        } else {
            SweepPoint empty;
            empty.x = x;
            empty.values.assign(knob_.series.size(), std::nullopt);
            points.push_back(std::move(empty));
        }
        return true;
    }

    bool tried(double x) const {
        for (const SweepPoint& p : points)
            if (p.x == x) return true;
        return std::find(too_long.begin(), too_long.end(), x) != too_long.end();
    }

    void pass(const std::vector<double>& values) {
        planned.insert(planned.end(), values.begin(), values.end());
        for (const size_t i : bisection_order(values.size())) {
            const double x = values[i];
            if (tried(x)) continue;
            if (near_current(x, knob_)) {
                if (!has_base()) add_base();
                continue;
            }
            if (!budget_allows() || !run(x)) untried.push_back(x);
        }
        sort_points();
    }

    void walk(size_t n) {
        walked = true;
        add_base();
        const size_t most = 4 * std::max<size_t>(n, 24);
        size_t run_count = 0;
        for (int k = 1; k <= kWalkSteps; ++k) {
            for (const double x : {knob_.value - k, knob_.value + k}) {
                if (run_count >= most || answered() >= kWalkAnswered || !budget_allows()) {
                    stopped_short = run_count < most && answered() < kWalkAnswered;
                    sort_points();
                    return;
                }
                if ((knob_.lower && x < *knob_.lower) || (knob_.upper && x > *knob_.upper)) continue;
                if (!run(x)) {
                    untried.push_back(x);
                    stopped_short = true;
                    sort_points();
                    return;
                }
                ++run_count;
            }
        }
        sort_points();
    }

    size_t answered() const {
        size_t a = 0;
        for (const SweepPoint& p : points) a += p.answered();
        return a;
    }

    void sort_points() {
        std::stable_sort(points.begin(), points.end(),
                         [](const SweepPoint& a, const SweepPoint& b) { return x_before(a.x, b.x); });
    }

private:
    FigureSampler& sampler_;
    const FigureContext& ctx_;
    const SweepKnob& knob_;
};

}  // namespace ze
