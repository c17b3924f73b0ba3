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
    if (mpz_popcount(d.get_mpz_t()) == 1) {
        // A bisection point n / 2^k: the powers of d are shifts.
        const mp_bitcnt_t k = mpz_scan1(d.get_mpz_t(), 0);
        BigInt term;
        mp_bitcnt_t shift = 0;
        for (std::size_t i = p.c.size() - 1; i-- > 0;) {
            acc *= n;
            shift += k;
            mpz_mul_2exp(term.get_mpz_t(), p.c[i].get_mpz_t(), shift);
            acc += term;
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

// The fraction with the smallest denominator strictly between lo and hi
// (lo < hi), by their continued fractions: (1/3, 1/2) gives 2/5.
Rational simplest_between(Rational lo, Rational hi) {
    // x = a0 + 1/(a1 + 1/(...)): collect the shared terms, then close.
    std::vector<BigInt> terms;
    for (;;) {
        BigInt f;
        mpz_fdiv_q(f.get_mpz_t(), lo.get_num_mpz_t(), lo.get_den_mpz_t());
        if (Rational(f + 1) < hi) {
            terms.push_back(f + 1);
            break;
        }
        // Here f <= lo < hi <= f + 1; the reciprocals of the fractional
        // parts swap the ends, and lo == f sends the upper end to infinity.
        terms.push_back(f);
        const Rational lo_frac = lo - f, hi_frac = hi - f;
        if (sgn(lo_frac) == 0) {
            BigInt g;
            const Rational r = 1 / hi_frac;
            mpz_fdiv_q(g.get_mpz_t(), r.get_num_mpz_t(), r.get_den_mpz_t());
            terms.push_back(g + 1);
            break;
        }
        lo = 1 / hi_frac;
        hi = 1 / lo_frac;
    }
    Rational x(terms.back());
    for (std::size_t i = terms.size() - 1; i-- > 0;) x = Rational(terms[i]) + 1 / x;
    return x;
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

// The primitive part of an integer polynomial, its leading coefficient made
// positive.
void make_primitive(std::vector<BigInt>& c) {
    while (!c.empty() && sgn(c.back()) == 0) c.pop_back();
    if (c.empty()) return;
    BigInt g = 0;
    for (const BigInt& v : c) mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), v.get_mpz_t());
    if (sgn(c.back()) < 0) g = -g;
    for (BigInt& v : c) mpz_divexact(v.get_mpz_t(), v.get_mpz_t(), g.get_mpz_t());
}

// The greatest common divisor of two integer polynomials up to a constant,
// by the primitive remainder sequence: every pseudo-remainder is cut to its
// primitive part, so the coefficients stay as short as the result allows
// (Euclid over the rationals lets them grow without bound).
std::vector<BigInt> primitive_gcd(std::vector<BigInt> a, std::vector<BigInt> b) {
    make_primitive(a);
    make_primitive(b);
    if (a.size() < b.size()) std::swap(a, b);
    while (!b.empty()) {
        // a := lc(b)^(deg a - deg b + 1) * a mod b
        const BigInt lead = b.back();
        while (a.size() >= b.size()) {
            const BigInt top = a.back();
            const std::size_t shift = a.size() - b.size();
            for (BigInt& v : a) v *= lead;
            for (std::size_t j = 0; j < b.size(); ++j) a[shift + j] -= top * b[j];
            a.pop_back();
            while (!a.empty() && sgn(a.back()) == 0) a.pop_back();
        }
        make_primitive(a);
        std::swap(a, b);
    }
    return a;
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
        // A rational root has a denominator dividing m_den. The simplest
        // fraction inside the interval is the root once the interval is
        // narrow enough, so test it now and then: the halving would end at
        // the same exact root, only after up to 2 log2(m_den) steps. The
        // tests come at steps 0, 1, 2, 4, 8, ... and every 64th step: each
        // costs a continued fraction as long as the ends, and with long
        // coefficients (m_den of 2,048 bits) a test every few steps took
        // most of the refinement's second.
        if (step < 64 ? (step & (step - 1)) == 0 : step % 64 == 0) {
            Rational r = simplest_between(lo, hi);
            if (mpz_divisible_p(m_den.get_mpz_t(), r.get_den_mpz_t()) && sign_at(p0, r) == 0)
                return RealRoot::exact(std::move(r));
        }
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

// The bit length of the longest coefficient of the primitive integer form.
uint64_t coefficient_bits(const Coeffs& c) {
    uint64_t bits = 0;
    for (const BigInt& v : integer_form(c).c) bits = std::max<uint64_t>(bits, bit_length(v));
    return bits;
}

}  // namespace

Poly square_free_part(const Poly& a) {
    if (a.coeffs.size() < 2) return poly_monic(poly_new(a.coeffs, a.generator));
    IntPoly p = integer_form(a.coeffs);
    std::vector<BigInt> dp;
    for (std::size_t i = 1; i < p.c.size(); ++i) dp.push_back(p.c[i] * static_cast<unsigned long>(i));
    const std::vector<BigInt> g = primitive_gcd(p.c, std::move(dp));
    Coeffs gq;
    for (const BigInt& v : g) gq.push_back(Rational(v));
    Poly quotient = poly_divmod(poly_new(a.coeffs, a.generator), poly_monic(poly_new(std::move(gq), a.generator)).coeffs).first;
    return poly_monic(quotient);
}

bool isolation_input_within_caps(const Poly& poly) {
    // A cheap look at the raw fractions first, so that a coefficient of a
    // million bits is refused before any arithmetic on it.
    if (poly.coeffs.size() > kMaxIsolationInputDegree + 1) return false;
    uint64_t raw_bits = 0;
    for (const Rational& q : poly.coeffs) raw_bits += bit_length(q.get_num()) + bit_length(q.get_den());
    if (raw_bits > 4 * kMaxIsolationInputSize) return false;
    const uint64_t degree = poly.coeffs.empty() ? 0 : poly.coeffs.size() - 1;
    return degree * coefficient_bits(poly.coeffs) <= kMaxIsolationInputSize;
}

bool isolation_within_caps(const Poly& sqf_part) {
    const std::size_t degree = sqf_part.coeffs.empty() ? 0 : sqf_part.coeffs.size() - 1;
    return degree <= kMaxIsolationDegree && degree * coefficient_bits(sqf_part.coeffs) <= kMaxIsolationSize;
}

PyError isolation_caps_error() {
    return value_error("the polynomial is too large to find its real roots (at most degree " +
                       std::to_string(kMaxIsolationDegree) + " without repeated roots, and shorter coefficients)");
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
    if (!isolation_input_within_caps(poly)) return isolation_caps_error();
    const Poly p0 = square_free_part(poly);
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
