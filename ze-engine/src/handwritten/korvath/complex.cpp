/*
 * Works on complex numbers part by part with the runtime's add, subtract, multiply and divide;
 * taylor_at is built on cx_zero, cx_mul and cx_add. PY_TRY unwraps each step that may fail, so the
 * first error ends the function and goes to the caller. A zero divisor is not an error here but
 * the second alternative of CxQuotient, which the caller has to tell apart.
 */
#include "handwritten/korvath/complex.h"

#include <utility>

#include "mp/functions.h"
#include "runtime/hypot.h"
#include "runtime/pympf.h"
#include "runtime/pyops.h"

namespace ze {

PyResult mpf_of_int(int64_t v) { return make_mpf(PyValue(v)); }

PyResultOf<MpComplex> cx_zero() {
    PyValue re = PY_TRY(mpf_of_int(0));
    PyValue im = PY_TRY(mpf_of_int(0));
    return MpComplex{std::move(re), std::move(im)};
}

PyResultOf<MpComplex> cx_one() {
    PyValue re = PY_TRY(mpf_of_int(1));
    PyValue im = PY_TRY(mpf_of_int(0));
    return MpComplex{std::move(re), std::move(im)};
}

PyResultOf<MpComplex> mp_complex_from_real(PyValue v) {
    PyValue im = PY_TRY(mpf_of_int(0));
    return MpComplex{std::move(v), std::move(im)};
}

PyResultOf<MpComplex> cx_add(const MpComplex& a, const MpComplex& b) {
    PyValue re = PY_TRY(py_add(a.re, b.re));
    PyValue im = PY_TRY(py_add(a.im, b.im));
    return MpComplex{std::move(re), std::move(im)};
}

PyResultOf<MpComplex> cx_sub(const MpComplex& a, const MpComplex& b) {
    PyValue re = PY_TRY(py_sub(a.re, b.re));
    PyValue im = PY_TRY(py_sub(a.im, b.im));
    return MpComplex{std::move(re), std::move(im)};
}

PyResultOf<MpComplex> cx_mul(const MpComplex& a, const MpComplex& b) {
    const PyValue rr = PY_TRY(py_mul(a.re, b.re));
    const PyValue ii = PY_TRY(py_mul(a.im, b.im));
    PyValue re = PY_TRY(py_sub(rr, ii));
    const PyValue ri = PY_TRY(py_mul(a.re, b.im));
    const PyValue ir = PY_TRY(py_mul(a.im, b.re));
    PyValue im = PY_TRY(py_add(ri, ir));
    return MpComplex{std::move(re), std::move(im)};
}

PyResultOf<CxQuotient> cx_div(const MpComplex& a, const MpComplex& b) {
    const PyValue s = PY_TRY(py_add(PY_TRY(py_mul(b.re, b.re)), PY_TRY(py_mul(b.im, b.im))));
    // The square of a small divisor can be 0 as a double: b = (1e-200, 0) gives 1e-400. Testing
    // the parts as well keeps such a b out of the ZeroDivisor case.
    if (PY_TRY(py_to_float(s)) == 0.0 && PY_TRY(py_to_float(b.re)) == 0.0 && PY_TRY(py_to_float(b.im)) == 0.0)
        return CxQuotient{ZeroDivisor{}};
    // The numerator is a times the conjugate of b. For (-5, 10) / (3, 4), s is 25, nr is -15 + 40
    // = 25 and ni is 30 + 20 = 50, giving (1, 2).
    const PyValue nr = PY_TRY(py_add(PY_TRY(py_mul(a.re, b.re)), PY_TRY(py_mul(a.im, b.im))));
    const PyValue ni = PY_TRY(py_sub(PY_TRY(py_mul(a.im, b.re)), PY_TRY(py_mul(a.re, b.im))));
    PyValue re = PY_TRY(py_truediv(nr, s));
    PyValue im = PY_TRY(py_truediv(ni, s));
    return CxQuotient{MpComplex{std::move(re), std::move(im)}};
}

namespace {

// An empty optional means the mp layer declined; a result that holds an error is passed on as it
// is.
PyResult mp_or_unsupported(std::string_view name, const PyValue& x) {
    std::optional<PyResult> r = mp_function(name, x);
    if (!r) return unsupported("mp function");
    return std::move(*r);
}

}  // namespace

PyResultOf<MpComplex> cx_exp(const MpComplex& z) {
    const PyValue e = PY_TRY(mp_or_unsupported("exp", z.re));
    const PyValue c = PY_TRY(mp_or_unsupported("cos", z.im));
    PyValue re = PY_TRY(py_mul(e, c));
    const PyValue s = PY_TRY(mp_or_unsupported("sin", z.im));
    PyValue im = PY_TRY(py_mul(e, s));
    return MpComplex{std::move(re), std::move(im)};
}

PyResultOf<double> cx_abs(const MpComplex& z) {
    const double re = PY_TRY(py_to_float(z.re));
    const double im = PY_TRY(py_to_float(z.im));
    return complex_magnitude(re, im);
}

// Each pass is Horner's rule at p: the last running value is the remainder, which is the next
// coefficient, and the earlier ones are the quotient the next pass divides. [1, -3, 2] at 1 runs
// through 1, -2, 0, then 1, -1, then 1.
PyResultOf<std::vector<MpComplex>> taylor_at(const MpComplexPoly& c, const MpComplex& p, std::size_t k) {
    std::vector<MpComplex> out;
    out.reserve(k);
    MpComplexPoly work = c;
    for (std::size_t step = 0; step < k; ++step) {
        // Each pass shortens work by one, so it runs out when k exceeds the number of
        // coefficients.
        if (work.empty()) {
            out.push_back(PY_TRY(cx_zero()));
            continue;
        }
        MpComplex acc = PY_TRY(cx_zero());
        MpComplexPoly partial;
        partial.reserve(work.size());
        for (const MpComplex& w : work) {
            acc = PY_TRY(cx_add(PY_TRY(cx_mul(acc, p)), w));
            partial.push_back(acc);
        }
        out.push_back(std::move(partial.back()));
        partial.pop_back();
        work = std::move(partial);
    }
    return out;
}

}  // namespace ze
