/*
 * Exact arithmetic on polynomials in one generator with rational coefficients. Coefficients run
 * from the lowest degree up and are trimmed, so the last one is nonzero, the zero polynomial is
 * the empty list and the degree is the size minus one. The poly_ functions mostly hand these lists
 * to the local helpers and wrap the result with the first operand's generator; a second operand's
 * generator is not compared. Long division carries the rest: gcd repeats it, and the square-free
 * functions apply gcd to a polynomial and its derivative.
 */
#include "symbolic/poly.h"

#include <algorithm>

namespace ze {

namespace {

// Only the generator is taken from like; its optional last member is not carried over to the new
// coefficients.
Poly with_coeffs(const Poly& like, Coeffs c) {
    poly_trim(c);
    return Poly{std::move(c), like.generator, std::nullopt};
}

Coeffs add(const Coeffs& a, const Coeffs& b) {
    Coeffs r(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < a.size(); ++i) r[i] += a[i];
    for (std::size_t i = 0; i < b.size(); ++i) r[i] += b[i];
    // Leading terms can cancel: (x + 1) + (-x) leaves a zero on top that must go.
    poly_trim(r);
    return r;
}

Coeffs mul(const Coeffs& a, const Coeffs& b) {
    // Besides being the right product, this keeps the size below from wrapping around when both
    // lists are empty.
    if (a.empty() || b.empty()) return {};
    Coeffs r(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
    poly_trim(r);
    return r;
}

Coeffs derivative(const Coeffs& a) {
    Coeffs r;
    for (std::size_t i = 1; i < a.size(); ++i) r.push_back(a[i] * Rational(static_cast<long>(i)));
    poly_trim(r);
    return r;
}

Coeffs monic(Coeffs a) {
    if (a.empty()) return a;
    const Rational lead = a.back();
    for (Rational& c : a) c /= lead;
    return a;
}

// Quotient and remainder of a by a nonzero b.
std::pair<Coeffs, Coeffs> divmod(Coeffs a, const Coeffs& b) {
    if (a.size() < b.size()) return {{}, a};
    Coeffs q(a.size() - b.size() + 1);
    // Each step cancels the highest remaining term of a. For x**2 - 1 by x - 1, t is 1 at k = 1
    // and again 1 at k = 0, giving the quotient x + 1 and an empty remainder.
    for (std::size_t k = q.size(); k-- > 0;) {
        const Rational t = a[k + b.size() - 1] / b.back();
        q[k] = t;
        for (std::size_t j = 0; j < b.size(); ++j) a[k + j] -= t * b[j];
    }
    a.resize(b.size() - 1);
    poly_trim(a);
    poly_trim(q);
    return {q, a};
}

// Monic greatest common divisor; gcd(0, 0) is 0.
Coeffs gcd(Coeffs a, Coeffs b) {
    // Each remainder is shorter than its divisor, so the loop ends.
    while (!b.empty()) {
        Coeffs r = divmod(std::move(a), b).second;
        a = std::move(b);
        b = std::move(r);
    }
    return monic(std::move(a));
}

Coeffs exact_div(const Coeffs& a, const Coeffs& b) { return divmod(a, b).first; }

}  // namespace

void poly_trim(Coeffs& c) {
    while (!c.empty() && sgn(c.back()) == 0) c.pop_back();
}

Poly poly_new(Coeffs coeffs, std::string generator) {
    poly_trim(coeffs);
    return Poly{std::move(coeffs), std::move(generator), std::nullopt};
}

Poly poly_constant(std::string generator, const Rational& c) {
    return poly_new(Coeffs{c}, std::move(generator));
}

// d must be trimmed and not empty, as the division uses its last coefficient.
std::pair<Poly, Poly> poly_divmod(const Poly& a, const Coeffs& d) {
    if (a.coeffs.size() < d.size()) return {with_coeffs(a, {}), a};
    auto [q, r] = divmod(a.coeffs, d);
    return {with_coeffs(a, std::move(q)), with_coeffs(a, std::move(r))};
}

Poly poly_gcd(const Poly& a, const Poly& b) { return with_coeffs(a, gcd(a.coeffs, b.coeffs)); }

Poly poly_add(const Poly& a, const Coeffs& b) { return with_coeffs(a, add(a.coeffs, b)); }
Poly poly_mul(const Poly& a, const Coeffs& b) { return with_coeffs(a, mul(a.coeffs, b)); }

Poly poly_neg(const Poly& a) {
    Coeffs c = a.coeffs;
    for (Rational& x : c) x = -x;
    return with_coeffs(a, std::move(c));
}

// The power 0 gives 1, for the zero polynomial as well.
Poly poly_pow(const Poly& a, uint32_t n) {
    Coeffs r{Rational(1)};
    for (uint32_t i = 0; i < n; ++i) r = mul(r, a.coeffs);
    return with_coeffs(a, std::move(r));
}

Poly poly_diff(const Poly& a) { return with_coeffs(a, derivative(a.coeffs)); }

Poly poly_antiderivative(const Poly& a) {
    if (a.coeffs.empty()) return with_coeffs(a, {});
    Coeffs r(a.coeffs.size() + 1);
    // The constant of integration is 0: 3*x**2 + 2 becomes x**3 + 2*x.
    for (std::size_t i = 0; i < a.coeffs.size(); ++i) r[i + 1] = a.coeffs[i] / Rational(static_cast<long>(i + 1));
    return with_coeffs(a, std::move(r));
}

// The zero polynomial is returned as it is, symbolic coefficients included.
Poly poly_monic(const Poly& a) { return a.coeffs.empty() ? a : with_coeffs(a, monic(a.coeffs)); }

Poly poly_sqf_part(const Poly& a) {
    if (a.coeffs.empty()) return with_coeffs(a, {});
    // The gcd holds each repeated factor one time fewer: for (x - 1)**2*(x + 2) it is x - 1, and
    // dividing leaves (x - 1)*(x + 2).
    const Coeffs g = gcd(a.coeffs, derivative(a.coeffs));
    return with_coeffs(a, monic(exact_div(a.coeffs, g)));
}

// The input equals the constant times each listed factor raised to its number.
SqfList poly_sqf_list(const Poly& a) {
    SqfList out;
    if (a.coeffs.empty()) {
        out.constant = 0;
        return out;
    }
    out.constant = a.coeffs.back();
    const Coeffs f = monic(a.coeffs);
    if (f.size() <= 1) return out;
    // Yun: with g = gcd(f, f'), b = f/g, d = f'/g - b', each step splits off
    // the product of the factors of the next multiplicity.
    const Coeffs df = derivative(f);
    const Coeffs g = gcd(f, df);
    Coeffs b = exact_div(f, g);
    Coeffs d = add(exact_div(df, g), [&] {
        Coeffs n = derivative(b);
        for (Rational& x : n) x = -x;
        return n;
    }());
    // For x**3 + x**2, b starts as x**2 + x and d as x + 1. Round 1 splits off x + 1 and leaves b
    // = x, d = 0; round 2 splits off x, and b = 1 ends the loop.
    for (uint32_t i = 1; b.size() > 1; ++i) {
        const Coeffs factor = gcd(b, d);
        // A multiplicity that does not occur yields the factor 1, which is skipped while i still
        // advances.
        if (factor.size() > 1) out.factors.emplace_back(with_coeffs(a, factor), i);
        b = exact_div(b, factor);
        Coeffs c = exact_div(d, factor);
        Coeffs nb = derivative(b);
        for (Rational& x : nb) x = -x;
        d = add(c, nb);
    }
    return out;
}

// Highest degree first, the reverse of the stored order; zero gives one 0, so the result is not
// empty.
Coeffs poly_all_coeffs(const Coeffs& c) {
    if (c.empty()) return {Rational(0)};
    return Coeffs(c.rbegin(), c.rend());
}

}  // namespace ze
