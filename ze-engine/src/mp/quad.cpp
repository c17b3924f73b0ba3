/*
 * Estimates an integral by applying one 15-point rule to the whole interval, then halving the
 * piece with the largest error until the summed error is small against the summed value. mp_quad
 * settles the order of the ends, maps infinite ends onto (0, 1] and wraps the runtime function for
 * quad_adaptive. That keeps its pieces in one vector, gets value and error for each from gk15_rule
 * and adds them up in totals. An error from the integrand stops the run at once and is returned.
 */
#include "mp/quad.h"

#include <bit>
#include <cmath>
#include <vector>

#include "runtime/pyfunc.h"

namespace ze {

namespace {

// QUADPACK's QK15: the Kronrod nodes from the outermost inward (and 0); the
// Gauss nodes are the second, fourth and sixth of them and 0. The weights
// are the interpolatory weights of these nodes (tools/qk15_weights.py).
constexpr double kKronrodNodes[7] = {0.9914553711208126, 0.9491079123427585, 0.8648644233597691,
                                     0.7415311855993945, 0.5860872354676911, 0.4058451513773972,
                                     0.20778495500789848};
// Each weight serves both nodes +h and -h: twice their sum plus the centre weight is 2, the length
// of [-1, 1].
constexpr double kKronrodWeights[7] = {0.022935322010529224, 0.06309209262997856, 0.10479001032225019,
                                       0.14065325971552592,  0.1690047266392679,  0.19035057806478542,
                                       0.20443294007529889};
constexpr double kGaussWeights[3] = {0.1294849661688697, 0.27970539148927664, 0.3818300505051189};
constexpr double kKronrodCentre = 0.20948214108472782;
constexpr double kGaussCentre = 0.4179591836734694;
constexpr int kMaxSplits = 4000;

struct QuadInterval {
    double a, b;
    PyComplex value;
    double error;
};

PyResultOf<QuadInterval> gk15_rule(const QuadIntegrand& g, double a, double b) {
    const double c = (a + b) * 0.5, e = (b - a) * 0.5;
    const PyComplex fc = PY_TRY(g(c));
    PyComplex k{kKronrodCentre * fc.re, kKronrodCentre * fc.im};
    PyComplex gauss{kGaussCentre * fc.re, kGaussCentre * fc.im};
    for (int i = 0; i < 7; ++i) {
        const double h = kKronrodNodes[i] * e;
        const PyComplex f1 = PY_TRY(g(c - h));
        const PyComplex f2 = PY_TRY(g(c + h));
        const PyComplex pair{f1.re + f2.re, f1.im + f2.im};
        k.re += kKronrodWeights[i] * pair.re;
        k.im += kKronrodWeights[i] * pair.im;
        // Odd i are the Gauss nodes: i = 1, 3, 5 use kGaussWeights 0, 1, 2, so the second estimate
        // costs no further calls of g.
        if (i % 2 == 1) {
            gauss.re += kGaussWeights[i / 2] * pair.re;
            gauss.im += kGaussWeights[i / 2] * pair.im;
        }
    }
    const PyComplex value{e * k.re, e * k.im};
    const double error = std::fabs(e * (k.re - gauss.re)) + std::fabs(e * (k.im - gauss.im));
    return QuadInterval{a, b, value, error};
}

// A key that orders doubles as IEEE 754's totalOrder does (-NaN < -inf <
// ... < -0 < +0 < ... < +inf < +NaN).
int64_t total_order_key(double x) {
    const int64_t bits = std::bit_cast<int64_t>(x);
    // For a negative x the mask is 0x7fffffffffffffff, which flips all but the sign bit and so
    // reverses the order among negatives; otherwise it is 0.
    return bits ^ static_cast<int64_t>(static_cast<uint64_t>(bits >> 63) >> 1);
}

QuadResult totals(const std::vector<QuadInterval>& pieces) {
    QuadResult r;
    for (const QuadInterval& p : pieces) {
        r.value.re += p.value.re;
        r.value.im += p.value.im;
        r.error += p.error;
    }
    return r;
}

// A complex result passes as it is; anything else goes through py_to_float, so an mpf or a
// Fraction is rounded to a double here and a str fails.
PyResultOf<PyComplex> integrand(const PyValue& f, double x) {
    const PyValue arg(x);
    const PyValue y = PY_TRY(call_value(f, std::span<const PyValue>(&arg, 1)));
    if (y.is_complex()) return y.as_complex();
    return PyComplex{PY_TRY(py_to_float(y)), 0.0};
}

// The factor 1 / t^2 of the tail mappings: t = 0.25 multiplies the value by 16.
PyComplex scaled(PyComplex z, double t) { return {z.re / (t * t), z.im / (t * t)}; }

}  // namespace

PyResultOf<QuadResult> quad_adaptive(const QuadIntegrand& g, double a, double b, QuadStats* stats) {
    std::vector<QuadInterval> pieces{PY_TRY(gk15_rule(g, a, b))};
    int splits = 0;
    const auto finish = [&] {
        if (stats) *stats = {splits, pieces.size()};
        return totals(pieces);
    };
    for (;;) {
        const QuadResult t = totals(pieces);
        // A NaN error never passes this test.
        if (t.error <= std::max(1e-14 * std::hypot(t.value.re, t.value.im), 1e-300)) return finish();
        // With >= the last of equal errors wins, and a positive NaN ranks above +inf, so a piece
        // with an undefined error is split first.
        std::size_t worst = 0;
        for (std::size_t i = 1; i < pieces.size(); ++i)
            if (total_order_key(pieces[i].error) >= total_order_key(pieces[worst].error)) worst = i;
        // A copy, because the last piece overwrites this slot; the left half then takes the last
        // slot and the right half is appended.
        const QuadInterval chosen = pieces[worst];
        pieces[worst] = pieces.back();
        const double mid = (chosen.a + chosen.b) * 0.5;
        // mid is not strictly inside, as with 1 and the next double, where it rounds to 1. The
        // piece must still go back into the last slot, or the piece moved to worst would count
        // twice.
        if (!(chosen.a < mid && mid < chosen.b)) {
            pieces.back() = PY_TRY(gk15_rule(g, chosen.a, chosen.b));
            return finish();
        }
        pieces.back() = PY_TRY(gk15_rule(g, chosen.a, mid));
        pieces.push_back(PY_TRY(gk15_rule(g, mid, chosen.b)));
        if (++splits >= kMaxSplits) return finish();
    }
}

PyResultOf<QuadResult> mp_quad(const PyValue& f, double a, double b) {
    if (a == b) return QuadResult{};
    if (a > b) {
        // The ends now ascend, so this recurses once; the error estimate keeps its sign.
        QuadResult r = PY_TRY(mp_quad(f, b, a));
        r.value = {-r.value.re, -r.value.im};
        return r;
    }
    const bool lower_infinite = a == -HUGE_VAL, upper_infinite = b == HUGE_VAL;
    if (!lower_infinite && !upper_infinite)
        return quad_adaptive([&](double x) { return integrand(f, x); }, a, b);
    // x = a + (1 - t) / t maps (0, 1] onto [a, inf), with dx = dt / t^2.
    const auto upper_tail = [&](double from) {
        return [&f, from](double t) -> PyResultOf<PyComplex> {
            return scaled(PY_TRY(integrand(f, from + (1.0 - t) / t)), t);
        };
    };
    const auto lower_tail = [&](double to) {
        return [&f, to](double t) -> PyResultOf<PyComplex> {
            return scaled(PY_TRY(integrand(f, to - (1.0 - t) / t)), t);
        };
    };
    if (!lower_infinite) return quad_adaptive(upper_tail(a), 0.0, 1.0);
    if (!upper_infinite) return quad_adaptive(lower_tail(b), 0.0, 1.0);
    // The line is cut at 0, and each side has its own tolerance and split limit.
    const QuadResult left = PY_TRY(quad_adaptive(lower_tail(0.0), 0.0, 1.0));
    const QuadResult right = PY_TRY(quad_adaptive(upper_tail(0.0), 0.0, 1.0));
    return QuadResult{{left.value.re + right.value.re, left.value.im + right.value.im}, left.error + right.error};
}

}  // namespace ze
