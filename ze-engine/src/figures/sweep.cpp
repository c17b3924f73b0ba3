#include "figures/sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <numeric>
#include <tuple>

#include <fmt/format.h>

#include "base/numtext.h"
#include "figures/axes.h"
#include "figures/charts.h"
#include "figures/knobs.h"
#include "figures/texts.h"
#include "figures/values.h"
#include "solver/coerce.h"

namespace ze {

namespace {

constexpr size_t kMaxCandidates = 64;
constexpr size_t kWalkAnswered = 16;
constexpr int kWalkSteps = 400;

// Whether x stands for the knob's own value: within a relative 1e-12 of it,
// or, for a whole number, that very number (1e-12 of 10¹² is 1, and the
// neighbour 999 999 999 999 is a value of its own).
bool near_current(double x, const SweepKnob& knob) {
    const double c = knob.value;
    if (knob.integer) return x == c;
    return std::fabs(x - c) <= std::max(std::fabs(c), 1e-300) * 1e-12;
}

// Ascending by x, NaN last: a strict weak order even for NaN.
bool x_before(double a, double b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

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

SweepPoint read_point(const std::vector<SampleValue>& values, const SweepKnob& knob, double x) {
    SweepPoint p;
    p.x = x;
    for (const AnswerRef& ref : knob.series) p.values.push_back(answer_number(values, ref));
    if (knob.text_answer)
        if (const SampleValue* v = find_value(values, *knob.text_answer)) p.shade = short_value_text(v->value);
    return p;
}

std::string unit_suffix_of(const std::string& unit) {
    return unit.empty() || unit == "1" ? std::string() : " " + unit;
}

// A series as the legend and the mark name it: "largest prime factor",
// "r[2]" for entry 2 of r.
std::string series_label(const AnswerRef& ref) {
    const std::string name = output_short_name(ref.name);
    return ref.index ? fmt::format("{}[{}]", name, *ref.index + 1) : name;
}

// A series as the caption's sentence names it: an output by its meaning
// when its name reads as program text, as inputs are ("gives largest prime
// factor = 2", never "gives largest_prime_factor = 2").
std::string series_words(const AnswerRef& ref, const std::vector<SampleValue>& values) {
    const SampleValue* v = find_value(values, ref.name);
    const std::string words = v != nullptr ? output_words(*v) : output_short_name(ref.name);
    return ref.index ? fmt::format("entry {} of {}", *ref.index + 1, words) : words;
}

std::string g4(double x) { return number_text(x); }


// Whole numbers up to 2^53 are exact as doubles: a range of them is
// counted exactly; beyond, a sweep counts the values it tried.
constexpr double kExactWhole = 9007199254740992.0;

// The values of the range a sweep over whole numbers names, lo to hi,
// which its caption counts: every whole number, every step-th from
// `start` (the student's own value besides), or the primes the sweep
// walked through. Not `known` for a sweep over a number that need not be
// whole: its caption counts the values it set out to try.
//     walk 96 .. 104:                         step 1, 9 values
//     planned 0, 12, 24, 36 and 20, lo 0, hi 36:   step 12 from 0, 4 values and 20
struct WholeRange {
    bool known = false;
    bool primes = false;
    double step = 1;
    double start = 0;
    uint64_t values = 0;
};

// The sentence that says which whole values a sweep computed when it left
// out any of its range: the primes of a prime input, every step-th value
// where every computed value lies on that step from the range's start (the
// student's own value aside), else how many of the range's values it
// computed; and that nothing between them is claimed: no shade covers
// them, and a line between two points is no value. Empty when it computed
// every whole number of its range.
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

// The user's own value of a knob: "your n", and "your source base" or "your
// first number" for a knob a sentence names with "the".
std::string your_words(std::string_view knob_words) {
    if (knob_words.starts_with("the ")) knob_words.remove_prefix(4);
    return fmt::format("your {}", knob_words);
}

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

// What a sweep's caption counts of the values of the range it names, lo to
// hi. Each value is drawn (a dot on the chart; with no line drawn, a shaded
// sample) or left out for exactly one reason, so the counts add up to
// `values`.
struct RangeCount {
    size_t drawn = 0;
    size_t no_answer = 0;     // refused, or no number where a line is drawn
    size_t beyond = 0;        // every value off the y axis: named as such
    size_t too_long = 0;      // its sample stopped at its step limit
    size_t not_computed = 0;  // left untried at a limit of the figure
    size_t values = 0;
    bool untried_beyond = false;  // a value past the range was left untried
};

bool in_list(const std::vector<double>& list, double x) { return std::find(list.begin(), list.end(), x) != list.end(); }

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The range of whole numbers lo to hi a sweep names, as its plan spread
// it: a walk out from the student's value tries every whole number; a pass
// the values it was given, whose common step is the range's; a prime input
// the primes between its nearest ones.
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

// The count of the kept points (whose entries the series hold in the same
// order), the dots drawn at `dotted`, and the values the sweep left to too
// long or untried; none when a kept point fits no reason.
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

// What a sweep is about, whole: the first series' label, or the text
// answer's when the answer does not change.
std::string sweep_about(const FigureContext& ctx, const SweepKnob& knob, bool flat) {
    std::string about;
    if (!knob.series.empty() && !flat) about = answer_label(knob.series.front(), ctx.values, kWholeText);
    else if (knob.text_answer) about = output_label(ctx.values, *knob.text_answer);
    // What follows a semicolon tells what shows in exceptional cases ("; none
    // for n = 0 and n = 1"): the title and the caption name the quantity.
    if (const size_t semicolon = about.find("; "); semicolon != std::string::npos) about.erase(semicolon);
    return about;
}

}  // namespace

std::string beyond_axis_sentences(const std::vector<LineSeries>& series, const PlotAxis& y, std::string_view x_words,
                                  std::string_view unit) {
    return beyond_axis_sentences(series, y, [&](double x) { return fmt::format("{} = {}{}", x_words, g4(x), unit); });
}

std::string sweep_subject(const FigureContext& ctx, const SweepKnob& knob, bool flat) {
    return output_short_label(sweep_about(ctx, knob, flat));
}

std::string sweep_varied(const SweepKnob& knob) { return lower_first(label_stem(knob.label)); }

std::string sweep_title(const FigureContext& ctx, const SweepKnob& knob, bool flat) {
    // A clause after a comma in the input's name closes with a comma too:
    // "as the second prime q, different from p, varies".
    const std::string varied = sweep_varied(knob);
    return fmt::format("{} as {}{} varies", first_upper(sweep_subject(ctx, knob, flat)), varied,
                       varied.find(", ") != std::string::npos ? "," : "");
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
        const int64_t h = std::max<int64_t>(std::min<int64_t>(static_cast<int64_t>(n / 2), 8), 1);
        for (int64_t k = -h; k <= h; ++k) {
            const double v = c + static_cast<double>(k) * s;
            if (v >= lo && v <= hi) values.push_back(v);
        }
    } else if (knob.integer) {
        const double m = std::floor(hi - lo) + 1.0;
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
    if (!has_current) values.push_back(c);
    std::stable_sort(values.begin(), values.end(), x_before);
    return values;
}

std::vector<double> even_subsample(const std::vector<double>& values, size_t n) {
    const size_t length = values.size();
    if (n < 2 || n >= length) return values;
    std::vector<double> out;
    size_t accumulated = 0;  // i * (L - 1)
    for (size_t i = 0; i < n; ++i, accumulated += length - 1) out.push_back(values[accumulated / (n - 1)]);
    return out;
}

std::vector<size_t> bisection_order(size_t n) {
    if (n == 0) return {};
    if (n == 1) return {0};
    std::vector<size_t> order = {0, n - 1};
    std::deque<std::pair<size_t, size_t>> queue = {{0, n - 1}};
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

std::string sweep_axis_label(const SweepKnob& knob) {
    // Whole: the axis fits its title to the room it has.
    std::string label = first_upper(knob.label);
    if (!knob.unit.empty() && knob.unit != "1") label += fmt::format(" ({})", knob.unit);
    return label;
}

std::string output_label(const std::vector<SampleValue>& values, std::string_view name) {
    for (const SampleValue& v : values)
        if (v.name == name) return v.label.empty() ? v.name : v.label;
    return std::string(name);
}

std::optional<FigureContent> sweep_figure(FigureSampler& sampler, const FigureContext& ctx, const SweepKnob& knob,
                                          size_t n) {
    if (knob.series.empty() && !knob.text_answer) return std::nullopt;
    const double x0 = knob.value;
    Sweep sweep(sampler, ctx, knob);

    if (knob.wide_integer) {
        sweep.walk(n);
    } else {
        const bool refine = !knob.integer && !knob.step && !knob.candidates;
        sweep.pass(sweep_values(knob, std::max<size_t>(n, 3)));
        const size_t a = sweep.answered();
        const size_t p = sweep.points.size();
        if (refine && a > 0 && 2 * a < p && samples_left(sampler) >= 8) {
            size_t first = p, last = 0;
            for (size_t i = 0; i < p; ++i)
                if (sweep.points[i].answered()) {
                    first = std::min(first, i);
                    last = i;
                }
            const double lo = sweep.points[first == 0 ? 0 : first - 1].x;
            const double hi = sweep.points[last + 1 < p ? last + 1 : last].x;
            const uint64_t left = samples_left(sampler);
            const uint64_t m = std::max<uint64_t>(std::min<uint64_t>(left, 8), left / 2);
            const uint64_t c = std::min<uint64_t>(m, 25);
            std::vector<double> more;
            if (m >= 2)
                for (uint64_t i = 1; i < c; ++i)
                    more.push_back(lo + (hi - lo) * static_cast<double>(i) / static_cast<double>(c));
            sweep.pass(more);
        }
    }

    // 5. Enough answered points.
    std::vector<const SweepPoint*> answered;
    for (const SweepPoint& p : sweep.points)
        if (p.answered()) answered.push_back(&p);
    const bool discrete = knob.integer || knob.step.has_value();
    if (answered.size() < (discrete ? 2u : 3u)) return std::nullopt;

    // 6. Shading by a short text answer that takes 2 to 4 values.
    std::vector<std::string> shades;
    for (const SweepPoint* p : answered)
        if (p->shade && std::find(shades.begin(), shades.end(), *p->shade) == shades.end()) shades.push_back(*p->shade);
    const bool shaded = shades.size() >= 2 && shades.size() <= 4;

    // 7. Flatness.
    std::optional<double> y_min, y_max;
    for (const SweepPoint* p : answered)
        for (const auto& v : p->values)
            if (v && !std::isnan(*v)) {
                y_min = y_min ? std::min(*y_min, *v) : *v;
                y_max = y_max ? std::max(*y_max, *v) : *v;
            }
    const bool flat =
        !y_min || *y_max - *y_min <= std::max(std::fabs(*y_min), std::fabs(*y_max)) * 1e-12;
    if (flat && !shaded) return std::nullopt;

    // 8. The drawn range reaches the user's value.
    double x_min = answered.front()->x, x_max = answered.front()->x;
    for (const SweepPoint* p : answered) {
        x_min = std::min(x_min, p->x);
        x_max = std::max(x_max, p->x);
    }
    const double lo = std::isnan(x0) ? x_min : std::min(x_min, x0);
    const double hi = std::isnan(x0) ? x_max : std::max(x_max, x0);
    // Answers whose places still read the same show no change that a reader
    // could see.
    const std::vector<std::string> answered_ends = number_texts({x_min, x_max});
    if (answered_ends[0] == answered_ends[1]) return std::nullopt;
    // The ends of the drawn range, which the caption names, and the user's
    // value, written so that different values read differently.
    const std::vector<std::string> x_texts = number_texts({lo, hi, std::isnan(x0) ? lo : x0});
    std::vector<const SweepPoint*> kept;
    for (const SweepPoint& p : sweep.points)
        if (p.x >= lo && p.x <= hi) kept.push_back(&p);

    // 9. Series with at least two values.
    std::vector<LineSeries> series;
    if (!flat) {
        for (size_t s = 0; s < knob.series.size(); ++s) {
            LineSeries line{series_label(knob.series[s]), {}};
            size_t present = 0;
            for (const SweepPoint* p : kept) {
                const std::optional<double>& v = p->values[s];
                line.points.push_back(v ? PlotPoint(std::make_pair(p->x, *v)) : PlotPoint());
                present += v.has_value();
            }
            if (present >= 2) series.push_back(std::move(line));
        }
    }
    // 10. Bands.
    // Each text in the colour the page gives it, the same in every figure.
    std::vector<BandSample> bands;
    if (shaded) {
        const std::vector<size_t> colours = ctx.colours->of(shades);
        for (const SweepPoint* p : kept) {
            std::optional<size_t> colour;
            for (size_t k = 0; k < shades.size() && p->shade; ++k)
                if (shades[k] == *p->shade) colour = colours[k];
            bands.push_back({p->x, p->shade, knob.integer, colour});
        }
    }

    // 11. The y axis.
    std::string y_title;
    if (!knob.series.empty() && !series.empty()) {
        const AnswerRef& first = knob.series.front();
        const SampleValue* base = find_value(ctx.values, first.name);
        const std::string base_unit = base != nullptr ? base->unit : std::string();
        if (knob.series.size() == 1 || series.size() == 1) {
            // The answer's label when it is short enough for the axis, else
            // the output's short name. A label that only its cut made short
            // ("Smallest non-negative solution...") is named instead by the
            // words of its quantity, whole ("Smallest non-negative
            // solution"): an axis title is never a label cut short.
            const std::string unit_text =
                base_unit.empty() || base_unit == "1" ? std::string() : fmt::format(" ({})", base_unit);
            const std::string label = answer_label(first, ctx.values);
            const std::string quantity =
                first_upper(output_short_label(base != nullptr && !base->label.empty() ? base->label : first.name)) +
                (first.index ? fmt::format(", entry {}", *first.index + 1) : std::string()) + unit_text;
            const bool whole = label == answer_label(first, ctx.values, kWholeText);
            if (char_count(label) < 35 && whole) y_title = label;
            else if (char_count(label) < 35 && char_count(quantity) < 35) y_title = quantity;
            else y_title = series_label(first) + unit_text;
        } else {
            y_title = !first.index && base != nullptr && !base_unit.empty() && base_unit != "1"
                          ? fmt::format("Value ({})", base_unit)
                          : std::string("Value");
        }
    }

    // 12. The user's own point.
    const std::string label_x = element_label(knob);
    const std::string unit = unit_suffix_of(knob.unit);
    std::optional<double> y0;
    if (!knob.series.empty()) y0 = answer_number(ctx.values, knob.series.front());
    PlotPoint marker;
    std::string marker_text, short_marker_text;
    if (!flat && y0) {
        marker = std::make_pair(x0, *y0);
        // The answer alone, which the caption's "Marked:" places: the label
        // where the lines leave no room for the whole one.
        short_marker_text = fmt::format("{} = {}", series_label(knob.series.front()), g4(*y0));
        marker_text = fmt::format("{} at {} = {}", short_marker_text, label_x, x_texts[2]);
        // The marker's label holds 40 characters: a long one keeps the answer
        // whole rather than a cut "at n =...".
        if (char_count(marker_text) > 40) marker_text = short_marker_text;
    } else {
        marker_text = fmt::format("{} = {}", your_words(label_x), x_texts[2]);
    }

    std::string beyond;
    const std::optional<PlotAxis> y_axis = line_chart_y_axis(series, marker);
    if (y_axis) beyond = beyond_axis_sentences(series, *y_axis, label_x, unit);

    FigureContent content;
    std::vector<double> dotted;
    content.body = line_chart_body(series, bands, lo, hi, sweep_axis_label(knob), y_title, marker, marker_text,
                                   ctx.answer_line, discrete, knob.decade, LineDots::Every, &dotted, short_marker_text);

    // 13. The caption counts what the chart draws: every value of the range
    // it names is a dot (a shaded sample when no line is drawn) or is left
    // out under one reason. A value the count cannot place withholds the
    // figure rather than let its caption miscount.
    if (series.empty() && !shaded) return std::nullopt;  // neither lines nor bands: nothing to show
    const WholeRange range = whole_range(knob, sweep, lo, hi);
    const std::optional<RangeCount> count = count_range(sweep, kept, series, y_axis, dotted, lo, hi, range);
    if (!count || count->drawn == 0) return std::nullopt;

    // 14. What the figure is about, whole: the window wraps the title, and
    // the caption's sentence names it in full.
    const std::string about = sweep_about(ctx, knob, flat);
    content.title = sweep_title(ctx, knob, flat);

    const bool lines = !series.empty();
    const auto counted = [](size_t n) { return number_text(static_cast<double>(n)); };
    std::string caption = fmt::format("{} as {} runs from {} to {}{}, every other input as you entered it ({} {}{}).",
                                      first_upper(label_stem(about)), label_x, x_texts[0], x_texts[1], unit,
                                      count->drawn, lines ? "point" : "value", count->drawn == 1 ? "" : "s");
    // Which values of the range were computed, before any count of them.
    caption += stepped_sentence(knob, range, kept.size(),
                                shaded          ? "the values between are not shaded"
                                : series.size() == 1 ? "the line only joins the computed points"
                                                     : "the lines only join the computed points");
    if (count->no_answer != 0)
        caption += fmt::format(" Values in this range where the inputs admit no answer ({} of {}) are left out.",
                               count->no_answer, counted(count->values));
    if (count->too_long != 0)
        caption += fmt::format(" {} value{} that would take too long to compute here {} left out.", count->too_long,
                               count->too_long == 1 ? "" : "s", count->too_long == 1 ? "is" : "are");
    // Drawn with fewer points than planned: the caption says so, whatever
    // the load that caused it.
    if (count->not_computed != 0)
        caption += fmt::format(" {} of the {} values of the range {} not computed: the figure reached its limit of "
                               "time or work.",
                               counted(count->not_computed), counted(count->values),
                               count->not_computed == 1 ? "was" : "were");
    if (sweep.stopped_short || count->untried_beyond)
        caption += " The range stops short: the figure reached its limit of time or work.";
    caption += beyond;
    if (marker)
        caption += fmt::format(" Marked: {} = {}{} gives {} = {}.", your_words(label_x), x_texts[2], unit,
                               series_words(knob.series.front(), ctx.values), g4(*y0));
    if (shaded) {
        std::string joined;
        for (size_t i = 0; i < shades.size(); ++i) joined += (i ? ", " : "") + shades[i];
        caption += fmt::format(" Shaded by {}: {}.",
                               lower_first(output_short_label(output_label(ctx.values, *knob.text_answer))), joined);
    }
    content.caption = std::move(caption);
    return content;
}

std::string ordinal(double n) {
    const int64_t whole = static_cast<int64_t>(n);
    const int64_t last_two = whole % 100, last = whole % 10;
    const char* suffix = last_two >= 11 && last_two <= 13 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return number_text(n) + suffix;
}

}  // namespace ze
