/*
 * Isolates the distinct real roots of the polynomial, then filters them by exact comparison with
 * both bounds, so rounding never decides whether a root is taken.
 */
#include "sym/rootsin.h"

#include <utility>
#include <vector>

#include "runtime/pyexpr.h"
#include "runtime/pyops.h"
#include "sym/realroots.h"

namespace ze {

PyResult real_roots_in_interval(const Poly& poly, double a, double b, bool open) {
    if (poly.coeffs.empty()) return value_error("the polynomial is identically zero");
    if (poly.coeffs.size() == 1) return py_list_from_vec({});
    const std::optional<Rational> lo = float_to_fraction(a);
    if (!lo) return value_error("not a finite number");
    const std::optional<Rational> hi = float_to_fraction(b);
    if (!hi) return value_error("not a finite number");

    std::vector<RealRoot> roots = PY_TRY(isolate_real_roots(poly));
    // root_compare picks a side by sign, so the polynomial must change sign at each root: x^2 does
    // not at 0, its square-free part x does.
    const Coeffs sqf = square_free_part(poly).coeffs;
    std::vector<PyValue> out;
    for (RealRoot& r : roots) {
        // Both calls may narrow r in place or make it exact, so they run before is_exact is read.
        const int above = root_compare(r, sqf, *lo);
        const int below = root_compare(r, sqf, *hi);
        const bool taken = open ? (above > 0 && below < 0) : (above >= 0 && below <= 0);
        if (!taken) continue;
        // A bound equal to the root has made it exact.
        if (r.is_exact()) out.push_back(make_expr_value(Expr::number(r.value())));
        else out.push_back(PyValue(root_float_value(r, sqf)));
    }
    return py_list_from_vec(std::move(out));
}

}  // namespace ze
