#include "symcalc/conditions.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "sym/pysym.h"
#include "sym/realroots.h"
#include "sym/symfloat.h"
#include "symbolic/exprbuild.h"
#include "symcalc/series_functions.h"

namespace ze {

namespace {

constexpr int kSamples = 4000;  // intervals; 4001 sample points
constexpr int kGoldenSteps = 80;
constexpr std::size_t kMaxRefinements = 64;

bool satisfies(ConditionKind kind, double y) {
    switch (kind) {
        case ConditionKind::NonZero: return y != 0.0;
        case ConditionKind::Positive: return y > 0.0;
        default: return y >= 0.0;
    }
}

// Decided from the real roots of P: only the roots in [lo, hi] matter.
PyResultOf<bool> holds_exactly(ConditionKind kind, const Poly& p, const Rational& lo, const Rational& hi) {
    if (p.coeffs.empty()) return kind == ConditionKind::NonNegative;
    std::vector<RealRoot> roots = PY_TRY(isolate_real_roots(p));
    const Coeffs sqf = square_free_part(p).coeffs;
    std::vector<Rational> inside;  // each in-range root, or its interval's midpoint
    for (RealRoot& r : roots) {
        if (root_compare(r, sqf, lo) < 0 || root_compare(r, sqf, hi) > 0) continue;
        inside.push_back(r.is_exact() ? r.value() : (r.lo + r.hi) / 2);
    }
    switch (kind) {
        case ConditionKind::NonZero: return inside.empty();
        case ConditionKind::Positive: return inside.empty() && sgn(horner_eval(p.coeffs, lo)) > 0;
        default: break;
    }
    // NonNegative: the sign at both ends and between neighbouring roots.
    std::vector<Rational> points;
    points.reserve(inside.size() + 2);
    points.push_back(lo);
    for (Rational& r : inside) points.push_back(std::move(r));
    points.push_back(hi);
    if (sgn(horner_eval(p.coeffs, lo)) < 0 || sgn(horner_eval(p.coeffs, hi)) < 0) return false;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (points[i] == points[i + 1]) continue;
        if (sgn(horner_eval(p.coeffs, (points[i] + points[i + 1]) / 2)) < 0) return false;
    }
    return true;
}

// Evaluates u at points of the variable v, the lookup made once.
class PointEvaluator {
public:
    PointEvaluator(const Expr& u, const std::string& v)
        : u_(u), v_(v), lookup_([this](std::string_view name) -> std::optional<double> {
              if (name == v_) return x_;
              return std::nullopt;
          }) {}
    PointEvaluator(const PointEvaluator&) = delete;
    PointEvaluator& operator=(const PointEvaluator&) = delete;

    // u at x; none when the evaluation fails.
    std::optional<double> at(double x) {
        x_ = x;
        const EvalOf<double> r = expr_eval_float(u_, lookup_);
        if (!r.ok()) return std::nullopt;
        return r.value();
    }

    // u at an end of the interval: exactly when replacing v by the rational
    // end gives a number, else in doubles at the end's float.
    std::optional<double> at_end(const Rational& end, double end_f) {
        const Expr exact = expr_replace_symbol(u_, v_, Expr::number(end));
        if (exact.is_number()) return fraction_to_float(exact.number_value());
        return at(end_f);
    }

private:
    const Expr& u_;
    const std::string& v_;
    double x_ = 0.0;
    FloatSymbolLookup lookup_;
};

// The least |u| on [a, b] by golden-section search; none when an evaluation
// fails.
std::optional<double> golden_section_min(PointEvaluator& u, double a, double b) {
    for (int step = 0; step < kGoldenSteps; ++step) {
        const double p = a + 0.381966 * (b - a);
        const std::optional<double> up = u.at(p);
        if (!up) return std::nullopt;
        const double q = a + 0.618034 * (b - a);
        const std::optional<double> uq = u.at(q);
        if (!uq) return std::nullopt;
        if (std::abs(*uq) > std::abs(*up)) b = q;
        else a = p;
    }
    return u.at((a + b) * 0.5);
}

// Decided from 4001 samples, local minima of |u| refined by a golden-section
// search for a zero that falls between samples.
PyResultOf<bool> holds_numerically(ConditionKind kind, const Expr& expr, const std::string& v, const Rational& lo,
                                   const Rational& hi) {
    PointEvaluator u(expr, v);
    const double lo_f = fraction_to_float(lo), hi_f = fraction_to_float(hi);
    std::vector<double> xs(kSamples + 1), ys(kSamples + 1);
    for (int k = 0; k <= kSamples; ++k) {
        PY_TRY(work_tick());
        const double x = static_cast<double>(k) * (hi_f - lo_f) / kSamples + lo_f;
        const std::optional<double> y = k == 0 ? u.at_end(lo, lo_f) : k == kSamples ? u.at_end(hi, hi_f) : u.at(x);
        if (!y || !std::isfinite(*y) || !satisfies(kind, *y)) return false;
        xs[k] = x;
        ys[k] = *y;
    }
    double largest = std::abs(ys[kSamples]);
    for (int k = 0; k < kSamples; ++k) {
        if ((ys[k] > 0 && ys[k + 1] < 0) || (ys[k] < 0 && ys[k + 1] > 0)) return false;
        largest = std::max(largest, std::abs(ys[k]));
    }
    const double tol = std::max(largest, 1e-300) * 1e-13;

    // The interior local minima of |u| (plateaus included). A flat or noisy
    // stretch makes nearly every sample one, at 161 evaluations each, so only
    // the kMaxRefinements smallest are searched: a zero between samples shows
    // as one of the smallest values.
    std::vector<std::pair<double, int>> minima;
    for (int k = 1; k < kSamples; ++k)
        if (std::abs(ys[k - 1]) >= std::abs(ys[k]) && std::abs(ys[k]) <= std::abs(ys[k + 1]))
            minima.emplace_back(std::abs(ys[k]), k);
    if (minima.size() > kMaxRefinements) {
        std::stable_sort(minima.begin(), minima.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        minima.resize(kMaxRefinements);
    }
    for (const auto& [magnitude, k] : minima) {
        PY_TRY(work_tick());
        const std::optional<double> w = golden_section_min(u, xs[k - 1], xs[k + 1]);
        if (!w) return false;
        if (std::abs(*w) > tol || kind == ConditionKind::NonNegative) {
            if (!std::isnan(*w) && !satisfies(kind, *w)) return false;
        } else if (std::abs(*w) <= tol) {
            return false;
        }
    }
    return true;
}

PyResultOf<bool> holds_on(ConditionKind kind, const Expr& u, const std::string& v, const Rational& lo,
                          const Rational& hi) {
    const PolyOrFailure p = expr_to_poly(u, v);
    // A polynomial past the isolation caps is sampled like any other function.
    if (p.ok() && (p.poly->coeffs.size() < 2 ||
                   (isolation_input_within_caps(*p.poly) && isolation_within_caps(square_free_part(*p.poly)))))
        return holds_exactly(kind, *p.poly, lo, hi);
    return holds_numerically(kind, u, v, lo, hi);
}

}  // namespace

PyResultOf<bool> condition_holds_on(const DomainCondition& condition, const std::string& v, const Rational& lo,
                                    const Rational& hi) {
    if (condition.kind != ConditionKind::WithinUnit) return holds_on(condition.kind, condition.u, v, lo, hi);
    // -1 <= u <= 1 as 1 - u >= 0, then 1 + u >= 0.
    const Expr one = Expr::integer(1);
    if (!PY_TRY(holds_on(ConditionKind::NonNegative, expr_sum({one, expr_neg(condition.u)}), v, lo, hi))) return false;
    return holds_on(ConditionKind::NonNegative, expr_sum({one, condition.u}), v, lo, hi);
}

}  // namespace ze
