/*
 * Turns a polynomial with rational coefficients into a list of complex roots paired with
 * multiplicities. mp_polyroots splits it into square-free factors, solves a linear factor by one
 * division, and hands the rest to factor_roots. That function raises the precision, makes the
 * factor monic and runs weierstrass_roots, which corrects all root guesses in turn until a sweep
 * moves none of them by eps or more. Roots are then cleaned, sorted within their factor and
 * rounded back to the caller's precision, which has to be set before the call.
 */
#include "handwritten/korvath/polyroots.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>

#include "handwritten/korvath/merge_sort.h"
#include "mp/precision.h"
#include "runtime/hypot.h"
#include "runtime/pympf.h"
#include "runtime/pyops.h"

namespace ze {

namespace {

constexpr int kMaxSweeps = 500;
constexpr uint64_t kExtraBits = 300;

PyError no_convergence() { return other_error("NoConvergence"); }

// The rational a/b as make_mpf(a) / b at the working precision.
PyResult rational_value(const Rational& q) {
    // Dividing two Python integers would give a 53-bit float, so the numerator becomes an mpf
    // first.
    const PyValue num = PY_TRY(make_mpf(py_int_from_big(q.get_num())));
    return py_truediv(num, py_int_from_big(q.get_den()));
}

// (0.4 + 0.9i)^j in doubles, by right-to-left binary powering.
std::pair<double, double> start_point(uint64_t j) {
    double r = 1.0, i = 0.0;
    double br = 0.4, bi = 0.9;
    // The pair (br, bi) holds the base raised to the power bit. For j = 2 the base is squared
    // once, to -0.65 + 0.72i, and that is the result; j = 0 skips the loop and gives 1.
    for (uint64_t bit = 1; bit <= j; bit <<= 1) {
        if (j & bit) {
            const double nr = r * br - i * bi;
            const double ni = i * br + r * bi;
            r = nr;
            i = ni;
        }
        const double sr = br * br - bi * bi;
        const double si = 2.0 * (br * bi);
        br = sr;
        bi = si;
        // At the top bit the next shift would make bit 0, and 0 <= j would hold forever.
        if (bit > (UINT64_MAX >> 1)) break;
    }
    return {r, i};
}

}  // namespace

std::pair<double, double> root_sort_key(const MpComplex& z) {
    const PyResultOf<double> im = py_to_float(z.im);
    const PyResultOf<double> re = py_to_float(z.re);
    return {im.ok() ? std::fabs(im.value()) : 0.0, re.ok() ? re.value() : 0.0};
}

bool sweeps_converged(const std::vector<double>& deltas, double eps) {
    for (double d : deltas)
        if (!(d < eps)) return false;  // NaN included
    return true;
}

// The branch order matters when both parts are below eps but the magnitude is not. With eps =
// 1e-10 and both parts 0.8e-10, the magnitude is about 1.13e-10, so im becomes 0 and re stays.
PyStatus clean_up_roots(std::vector<MpComplex>& roots, double eps) {
    for (MpComplex& z : roots) {
        const double re = PY_TRY(py_to_float(z.re));
        const double im = PY_TRY(py_to_float(z.im));
        const double m = complex_magnitude(re, im);
        if (std::isnan(m)) return no_convergence();
        if (m < eps) {
            z.re = PY_TRY(make_mpf(PyValue(0)));
            z.im = PY_TRY(make_mpf(PyValue(0)));
        } else if (std::fabs(im) < eps) {
            z.im = PY_TRY(make_mpf(PyValue(0)));
        } else if (std::fabs(re) < eps) {
            z.re = PY_TRY(make_mpf(PyValue(0)));
        }
    }
    return py_ok();
}

PyResultOf<std::vector<MpComplex>> weierstrass_roots(const MpComplexPoly& monic, double eps) {
    // At least one coefficient is required, because the unsigned subtraction would wrap on an
    // empty vector.
    const std::size_t n = monic.size() - 1;
    std::vector<MpComplex> z;
    z.reserve(n);
    for (std::size_t j = 0; j < n; ++j) {
        const auto [r, i] = start_point(j);
        PyValue re = PY_TRY(make_mpf(PyValue(r)));
        PyValue im = PY_TRY(make_mpf(PyValue(i)));
        z.push_back({std::move(re), std::move(im)});
    }
    // Starting at 1.0 keeps the first convergence test from passing before a sweep has run, for an
    // eps of at most 1.
    std::vector<double> delta(n, 1.0);
    for (int sweep = 0;; ++sweep) {
        // Testing before the limit lets the result of the last permitted sweep still count as
        // converged.
        if (sweeps_converged(delta, eps)) break;
        if (sweep == kMaxSweeps) return no_convergence();
        for (std::size_t i = 0; i < n; ++i) {
            MpComplex w = monic[0];
            // Horner's rule, highest coefficient first: for s^2 - 2 at z = 1, w goes 1, 1, -1.
            for (std::size_t c = 1; c < monic.size(); ++c) w = PY_TRY(cx_add(PY_TRY(cx_mul(w, z[i])), monic[c]));
            for (std::size_t j = 0; j < n; ++j) {
                if (j == i) continue;
                CxQuotient q = PY_TRY(cx_div(w, PY_TRY(cx_sub(z[i], z[j]))));
                // When the quotient holds no MpComplex, w stays as it was and this divisor is
                // skipped.
                if (MpComplex* v = std::get_if<MpComplex>(&q)) w = std::move(*v);
            }
            // The new value is stored at once, so later roots in the same sweep already use it.
            // For s^2 - 2 the guesses are 1 and 0.4 + 0.9i; the first becomes about 1.513 + 0.769i
            // before the second is corrected.
            z[i] = PY_TRY(cx_sub(z[i], w));
            delta[i] = complex_magnitude(PY_TRY(py_to_float(w.re)), PY_TRY(py_to_float(w.im)));
        }
    }
    // Cleaning has to come before sorting: leftover noise in im would otherwise decide the order
    // of real roots, since |im| is compared first.
    PY_TRY(clean_up_roots(z, eps));
    stable_merge_sort(z, [](const MpComplex& a, const MpComplex& b) {
        const auto ka = root_sort_key(a), kb = root_sort_key(b);
        if (ka.first < kb.first) return true;
        return ka.first == kb.first && ka.second < kb.second;
    });
    return z;
}

namespace {

// The roots of one square-free factor of degree n >= 2, with the precision
// raised by 300 bits for the iteration and the roots rounded back after it.
PyResultOf<std::vector<MpComplex>> factor_roots(const std::vector<PyValue>& coeffs) {
    // Taken from the caller's precision, before it is raised: 133 bits give 2^-132. Computed
    // inside the block, it would demand 300 bits more agreement.
    const double eps = std::ldexp(1.0, 1 - static_cast<int>(working_precision()));
    std::vector<MpComplex> roots;
    {
        PrecisionBlock raised(working_precision() + kExtraBits);
        MpComplexPoly monic;
        monic.reserve(coeffs.size());
        for (const PyValue& c : coeffs) {
            // Dividing by the leading coefficient, which must not be zero, gives the monic form
            // the iteration expects.
            PyValue re = PY_TRY(py_truediv(c, coeffs[0]));
            PyValue im = PY_TRY(make_mpf(PyValue(0)));
            monic.push_back({std::move(re), std::move(im)});
        }
        roots = PY_TRY(weierstrass_roots(monic, eps));
    }
    const PyValue zero = PY_TRY(make_mpf(PyValue(0)));
    for (MpComplex& z : roots) {
        // Adding zero changes nothing but the precision: the sum is rounded to the precision in
        // force, so this must stay outside the raised block.
        z.re = PY_TRY(py_add(z.re, zero));
        z.im = PY_TRY(py_add(z.im, zero));
    }
    return roots;
}

}  // namespace

PyResultOf<std::vector<Pole>> mp_polyroots(const Poly& poly) {
    std::vector<Pole> out;
    const SqfList sqf = poly_sqf_list(poly);
    for (const auto& [factor, k] : sqf.factors) {
        const Coeffs all = poly_all_coeffs(factor.coeffs);
        // A constant factor has no roots.
        if (all.size() < 2) continue;
        std::vector<PyValue> coeffs;
        coeffs.reserve(all.size());
        for (const Rational& q : all) coeffs.push_back(PY_TRY(rational_value(q)));
        if (coeffs.size() == 2) {
            // For a*s + b the root is -b/a; 2s - 3 gives 3/2.
            PyValue re = PY_TRY(py_truediv(PY_TRY(py_neg(coeffs[1])), coeffs[0]));
            PyValue im = PY_TRY(make_mpf(PyValue(0)));
            out.push_back({MpComplex{std::move(re), std::move(im)}, k});
            continue;
        }
        // Every root of a square-free factor shares that factor's multiplicity k. The output
        // follows the order of the factors and is not sorted across them.
        for (MpComplex& z : PY_TRY(factor_roots(coeffs))) out.push_back({std::move(z), k});
    }
    return out;
}

}  // namespace ze
