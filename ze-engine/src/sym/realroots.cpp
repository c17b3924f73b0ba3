#include "sym/realroots.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace ze {

namespace {

// A chain member scaled by a positive factor to integer coefficients: its
// sign at every point is that of the rational polynomial, and evaluating it
// needs no fraction reduction.
struct IntPoly {
    std::vector<BigInt> c;  // ascending degree, leading entry nonzero
};

IntPoly integer_form(const Coeffs& p) {
    BigInt l = 1;
    for (const Rational& q : p) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), q.get_den().get_mpz_t());
    IntPoly out;
    out.c.reserve(p.size());
    BigInt g = 0;
    for (const Rational& q : p) {
        BigInt v = q.get_num() * (l / q.get_den());
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), v.get_mpz_t());
        out.c.push_back(std::move(v));
    }
    if (g > 1)
        for (BigInt& v : out.c) mpz_divexact(v.get_mpz_t(), v.get_mpz_t(), g.get_mpz_t());
    return out;
}

// The sign of p(n/d) for d > 0: the sign of d^deg * p(n/d), computed as
// sum c_i n^i d^(deg-i) by Horner's rule in integers.
int sign_at(const IntPoly& p, const Rational& x) {
    if (p.c.empty()) return 0;
    const BigInt& n = x.get_num();
    const BigInt& d = x.get_den();
    BigInt acc = p.c.back();
    if (d == 1) {
        for (std::size_t i = p.c.size() - 1; i-- > 0;) {
            acc *= n;
            acc += p.c[i];
        }
        return sgn(acc);
    }
    BigInt dpow = 1;
    for (std::size_t i = p.c.size() - 1; i-- > 0;) {
        acc *= n;
        dpow *= d;
        acc += p.c[i] * dpow;
    }
    return sgn(acc);
}

std::size_t sign_changes(std::span<const IntPoly> chain, const Rational& x) {
    std::size_t changes = 0;
    int last = 0;
    for (const IntPoly& p : chain) {
        const int s = sign_at(p, x);
        if (s == 0) continue;
        if (last != 0 && s != last) ++changes;
        last = s;
    }
    return changes;
}

// The number of distinct roots in (lo, hi].
std::size_t roots_between(std::span<const IntPoly> chain, const Rational& lo, const Rational& hi) {
    const std::size_t a = sign_changes(chain, lo), b = sign_changes(chain, hi);
    return a > b ? a - b : 0;
}

// IEEE 754 total order on doubles, as a key that orders like the doubles.
int64_t total_order_key(double d) {
    int64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return bits < 0 ? static_cast<int64_t>(static_cast<uint64_t>(bits) ^ 0x7fffffffffffffffULL) : bits;
}

// The Sturm chain of p0: p0, p0', then the negated remainders.
PyResultOf<std::vector<IntPoly>> sturm_chain(const Poly& p0) {
    std::vector<Poly> chain{p0, poly_diff(p0)};
    for (;;) {
        PY_TRY(work_tick());
        const Poly& a = chain[chain.size() - 2];
        const Poly& b = chain.back();
        Poly r = poly_divmod(a, b.coeffs).second;
        if (r.coeffs.empty()) break;
        // Only the signs matter: a positive scale keeps the remainders short.
        Poly neg = poly_neg(r);
        Rational scale = 1 / abs(neg.coeffs.back());
        for (Rational& c : neg.coeffs) c *= scale;
        chain.push_back(std::move(neg));
    }
    std::vector<IntPoly> out;
    out.reserve(chain.size());
    for (const Poly& p : chain) out.push_back(integer_form(p.coeffs));
    return out;
}

// Refines an isolating candidate (lo, hi) of p0 until it is shorter than eps
// or exact, then tries the simplest fraction near its middle.
PyResultOf<RealRoot> refine(const IntPoly& p0, std::span<const Rational> c, const BigInt& m_den, const Rational& eps,
                            Rational lo, Rational hi) {
    if (sign_at(p0, hi) == 0) return RealRoot::exact(std::move(hi));
    const int s = sign_at(p0, lo);
    for (int step = 0; step < 4000; ++step) {
        if (hi - lo <= eps) break;
        PY_TRY(work_tick());
        Rational m = (lo + hi) / 2;
        const int sm = sign_at(p0, m);
        if (sm == 0) return RealRoot::exact(std::move(m));
        if (sm == s) lo = std::move(m);
        else hi = std::move(m);
    }
    PyResultOf<Rational> r = limit_denominator((lo + hi) / 2, m_den);
    if (r.ok() && lo < r.value() && r.value() < hi && sgn(horner_eval(c, r.value())) == 0)
        return RealRoot::exact(std::move(r).value());
    return RealRoot::interval(std::move(lo), std::move(hi));
}

}  // namespace

bool isolation_within_caps(const Poly& sqf_part) {
    if (sqf_part.coeffs.size() > kMaxIsolationDegree + 1) return false;
    const IntPoly p = integer_form(sqf_part.coeffs);
    for (const BigInt& v : p.c)
        if (bit_length(v) > kMaxIsolationCoeffBits) return false;
    return true;
}

PyError isolation_caps_error() {
    return value_error("the polynomial is too large to isolate its real roots (degree at most " +
                       std::to_string(kMaxIsolationDegree) + " without repeated roots)");
}

Rational horner_eval(std::span<const Rational> c, const Rational& x) {
    Rational acc = 0;
    for (std::size_t i = c.size(); i-- > 0;) {
        acc *= x;
        acc += c[i];
    }
    return acc;
}

std::size_t sturm_sign_changes(std::span<const Poly> chain, const Rational& x) {
    std::size_t changes = 0;
    int last = 0;
    for (const Poly& p : chain) {
        const int s = sgn(horner_eval(p.coeffs, x));
        if (s == 0) continue;
        if (last != 0 && s != last) ++changes;
        last = s;
    }
    return changes;
}

PyResultOf<std::vector<RealRoot>> isolate_real_roots(const Poly& poly) {
    if (poly.coeffs.size() < 2) return std::vector<RealRoot>{};
    const Poly p0 = poly_sqf_part(poly);
    if (!isolation_within_caps(p0)) return isolation_caps_error();
    const std::vector<IntPoly> chain = PY_TRY(sturm_chain(p0));
    const Coeffs& c = p0.coeffs;
    const std::size_t n = c.size();

    // Cauchy's bound: every root lies strictly inside (-B, B).
    Rational bound = 1;
    for (std::size_t i = 0; i + 1 < n; ++i) bound += abs(c[i]) / abs(c[n - 1]);

    std::vector<RealRoot> candidates;
    std::vector<std::pair<Rational, Rational>> stack{{-bound, bound}};
    while (!stack.empty()) {
        PY_TRY(work_tick());
        auto [lo, hi] = std::move(stack.back());
        stack.pop_back();
        const std::size_t k = roots_between(chain, lo, hi);
        if (k == 0) continue;
        if (k == 1) {
            candidates.push_back(RealRoot::interval(std::move(lo), std::move(hi)));
            continue;
        }
        Rational m = (lo + hi) / 2;
        if (sign_at(chain[0], m) == 0) {
            // A root at the midpoint: step away from it on both sides by a
            // window narrow enough to hold no other root, so a neighbour
            // closer than (hi - lo)/1024 (x^2 - x/1000 at 0) is not lost.
            Rational w = (hi - lo) / 1024;
            while (roots_between(chain, m - w, m + w) != 1) {
                PY_TRY(work_tick());
                w /= 2;
            }
            candidates.push_back(RealRoot::exact(m));
            stack.emplace_back(m + w, hi);
            stack.emplace_back(lo, m - w);
        } else {
            stack.emplace_back(m, hi);
            stack.emplace_back(std::move(lo), std::move(m));
        }
    }

    // Monic p0, so the leading coefficient of its integer form is the
    // common denominator of its coefficients.
    BigInt m_den = 1;
    for (const Rational& q : c) mpz_lcm(m_den.get_mpz_t(), m_den.get_mpz_t(), q.get_den().get_mpz_t());
    m_den = abs(m_den * c.back().get_num() / c.back().get_den());
    if (m_den < 1) m_den = 1;
    const Rational eps = Rational(1) / (2 * Rational(m_den) * Rational(m_den));

    std::vector<RealRoot> roots;
    roots.reserve(candidates.size());
    for (RealRoot& r : candidates) {
        if (r.is_exact()) roots.push_back(std::move(r));
        else roots.push_back(PY_TRY(refine(chain[0], c, m_den, eps, std::move(r.lo), std::move(r.hi))));
    }

    // Stable order by float value: equal floats keep the candidate order.
    std::vector<std::pair<int64_t, std::size_t>> keys;
    keys.reserve(roots.size());
    for (std::size_t i = 0; i < roots.size(); ++i) keys.emplace_back(total_order_key(root_float_value(roots[i], c)), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RealRoot> sorted;
    sorted.reserve(roots.size());
    for (const auto& [key, i] : keys) sorted.push_back(std::move(roots[i]));
    return sorted;
}

PyResultOf<Rational> limit_denominator(const Rational& x, const BigInt& max_den) {
    if (max_den < 1) return value_error("max_denominator should be at least 1");
    if (x.get_den() <= max_den) return x;
    BigInt h0 = 0, k0 = 1, h1 = 1, k1 = 0;
    BigInt num = x.get_num(), den = x.get_den();
    for (;;) {
        BigInt a;
        mpz_fdiv_q(a.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
        BigInt k2 = k0 + a * k1;
        if (k2 > max_den) break;
        BigInt h2 = h0 + a * h1;
        h0 = std::move(h1);
        k0 = std::move(k1);
        h1 = std::move(h2);
        k1 = std::move(k2);
        BigInt rem = num - a * den;
        num = std::move(den);
        den = std::move(rem);
    }
    BigInt j;
    const BigInt span = max_den - k0;
    mpz_fdiv_q(j.get_mpz_t(), span.get_mpz_t(), k1.get_mpz_t());
    // Of the two candidates h1/k1 and (h0 + j h1)/(k0 + j k1), the first is
    // taken when it is at least as close to x.
    if (2 * den * (k0 + j * k1) <= x.get_den()) return make_rational(h1, k1);
    return make_rational(h0 + j * h1, k0 + j * k1);
}

int root_compare(RealRoot& root, std::span<const Rational> sqf, const Rational& x) {
    if (root.is_exact()) return cmp(root.lo, x) < 0 ? -1 : (cmp(root.lo, x) > 0 ? 1 : 0);
    if (x <= root.lo) return 1;
    if (x >= root.hi) return -1;
    const int sx = sgn(horner_eval(sqf, x));
    if (sx == 0) {
        root = RealRoot::exact(x);
        return 0;
    }
    if (sx == sgn(horner_eval(sqf, root.lo))) {
        root.lo = x;
        return 1;
    }
    root.hi = x;
    return -1;
}

double root_float_value(const RealRoot& root, std::span<const Rational> sqf) {
    if (root.is_exact()) return fraction_to_float(root.lo);
    Rational lo = root.lo, hi = root.hi;
    const int s = sgn(horner_eval(sqf, lo));
    for (int step = 0; step < 200; ++step) {
        const double fl = fraction_to_float(lo), fh = fraction_to_float(hi);
        const double fm = (fl + fh) * 0.5;
        if (fl >= fm || fm >= fh) break;
        Rational m = (lo + hi) / 2;
        const int sm = sgn(horner_eval(sqf, m));
        if (sm == 0) return fraction_to_float(m);
        if (sm == s) lo = std::move(m);
        else hi = std::move(m);
    }
    return fraction_to_float((lo + hi) / 2);
}

}  // namespace ze
