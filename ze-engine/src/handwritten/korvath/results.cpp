/*
 * Converts high-precision poles to doubles and builds the list of values shown to the user.
 * pole_list_value drops negligible imaginary parts, splits real from complex poles, sorts each
 * group, and rounds to 12 digits last, so sorting sees the unrounded doubles. Rounding goes
 * through decimal text, printed and parsed back.
 */
#include "handwritten/korvath/results.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "handwritten/korvath/merge_sort.h"
#include "runtime/hypot.h"

namespace ze {

namespace {

// x printed with the given format and read back; x itself when reading back
// fails. glibc prints the exact binary value correctly rounded.
double reread(const char* format, double x) {
    // The first call measures the text, since "%.9f" of a double near 1e308 needs over 300
    // characters; the extra byte holds the terminator.
    const int need = std::snprintf(nullptr, 0, format, x);
    if (need <= 0) return x;
    std::string text(static_cast<std::size_t>(need) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, x);
    char* end = nullptr;
    const double back = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return x;
    return back;
}

double round9(double v) { return reread("%.9f", v); }

// The IEEE total order of doubles as a signed integer key (-0.0 before +0.0).
int64_t total_order_key(double x) {
    int64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    // Flipping all bits but the sign makes larger negative magnitudes sort lower: -0.0 maps to -1
    // and +0.0 to 0. NaNs get a fixed place too.
    return bits < 0 ? bits ^ INT64_MAX : bits;
}

}  // namespace

PyResultOf<double> round_result_value(double x) {
    if (!std::isfinite(x)) return value_error("the result is not finite (it overflows)");
    // Also turns -0.0 into +0.0.
    if (x == 0.0) return 0.0;
    // One digit before the point and 11 after make 12 significant digits.
    return reread("%.11e", x);
}

PyResultOf<std::vector<ComplexDouble>> poles_to_doubles(const std::vector<Pole>& poles) {
    std::vector<ComplexDouble> out;
    out.reserve(poles.size());
    for (const Pole& p : poles) {
        // Multiplicity is not carried over, so a triple pole appears once.
        const double re = PY_TRY(py_to_float(p.root.re));
        const double im = PY_TRY(py_to_float(p.root.im));
        out.push_back({re, im});
    }
    return out;
}

void clean_tiny_imaginary(std::vector<ComplexDouble>& zs) {
    for (ComplexDouble& z : zs) {
        const double m = complex_magnitude(z.re, z.im);
        // Relative above magnitude 1, absolute below: 1e6 gives 1e-19, 0.5 gives 1e-25.
        const double threshold = (std::isnan(m) ? 1.0 : std::fmax(m, 1.0)) * 1e-25;
        if (std::fabs(z.im) <= threshold) z.im = 0.0;  // false for a NaN im
    }
}

bool complex_order(const ComplexDouble& a, const ComplexDouble& b) {
    // Rounding to 9 decimals lets real parts differing by noise, such as 1 and 1 + 1e-13, tie, so
    // a conjugate pair stays together with its positive imaginary part first.
    const double ka = round9(a.re), kb = round9(b.re);
    if (ka == kb) return a.im > b.im;
    return ka < kb;
}

PyResult pole_list_value(const std::vector<Pole>& poles) {
    std::vector<ComplexDouble> d = PY_TRY(poles_to_doubles(poles));
    clean_tiny_imaginary(d);
    std::vector<double> reals;
    std::vector<ComplexDouble> complexes;
    for (const ComplexDouble& z : d) {
        // The exact test relies on the cleanup above having stored 0.0.
        if (z.im == 0.0) reals.push_back(z.re);
        else complexes.push_back(z);
    }
    stable_merge_sort(reals, [](double a, double b) { return total_order_key(a) < total_order_key(b); });
    stable_merge_sort(complexes, complex_order);
    std::vector<PyValue> out;
    out.reserve(d.size());
    // Real poles precede complex ones, and one non-finite value fails the whole list.
    for (double r : reals) out.push_back(PyValue(PY_TRY(round_result_value(r))));
    for (const ComplexDouble& z : complexes) {
        const double re = PY_TRY(round_result_value(z.re));
        const double im = PY_TRY(round_result_value(z.im));
        out.push_back(PyValue::complex(re, im));
    }
    return py_list_from_vec(std::move(out));
}

}  // namespace ze
