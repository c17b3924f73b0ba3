// Test helpers for asymptotic series: short makers and a one-line text of a
// series or outcome, {-1: 1, 0: x} k=6, so tables compare whole values.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "symbolic/exprdisplay.h"
#include "symcalc/asymptotic.h"
#include "exprtree.h"

namespace ze::seriestest {

inline Rational q(int64_t n, uint64_t d = 1) { return rational_from_i64(n, d); }

// An exact series from (exponent, coefficient) entries; zero entries dropped.
inline AsymptoticSeries ser(std::initializer_list<std::pair<Rational, Expr>> entries,
                            std::optional<Rational> kept = std::nullopt) {
    SeriesTerms t;
    for (const auto& [e, c] : entries) t.emplace(e, c);
    AsymptoticSeries s = series_from_terms(std::move(t));
    s.kept_order = kept;
    return s;
}

inline std::string rat_str(const Rational& r) {
    return r.get_den() == 1 ? r.get_num().get_str() : r.get_num().get_str() + "/" + r.get_den().get_str();
}

inline std::string show(int v) { return std::to_string(v); }

inline std::string show(const AsymptoticSeries& s) {
    std::string out = "{";
    bool first = true;
    for (const auto& [e, c] : s.coefficients) {
        out += (first ? "" : ", ") + rat_str(e) + ": " + expr_str(c);
        first = false;
    }
    out += "}";
    if (s.kept_order) out += " k=" + rat_str(*s.kept_order);
    return out;
}

inline std::string show(const SeriesOutcome& o) {
    switch (o.kind) {
        case OutcomeKind::Series: return show(o.series);
        case OutcomeKind::ExponentiallySmall: return "Small";
        case OutcomeKind::ExponentiallyLarge: return o.sign > 0 ? "Large(+1)" : "Large(-1)";
        case OutcomeKind::Oscillating: return "Osc";
    }
    return "?";
}

// The value's text, or the failure's: NotModelled("...") or the error's diagnostic.
template <class T>
std::string show(const Modelled<T>& m) {
    if (m.is_not_modelled()) return m.not_modelled().display();
    if (m.is_error()) return m.error().diagnostic();
    return show(m.value());
}

inline std::string nm(NotModelledReason r) { return NotModelled{r}.display(); }

}  // namespace ze::seriestest
