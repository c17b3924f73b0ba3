// Polynomials in one generator: the payload of the runtime kind Poly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "expr.h"
#include "num.h"
#include "py.h"

namespace ze {

struct Poly {
    // Exact coefficients in ascending degree, trailing zeros trimmed (the zero
    // polynomial has none).
    std::vector<Rational> coeffs;
    std::string generator;
    // Present only for a polynomial whose coefficients are not all rational;
    // such a polynomial answers only degree, as_expr and all_coeffs.
    std::optional<std::vector<Expr>> expr_coeffs;
};

struct PyPoly final : RcObject {
    Poly value;
    explicit PyPoly(Poly p) : value(std::move(p)) {}
};
inline const Poly& PyValue::as_poly() const noexcept { assert(is_poly()); return payload_as<PyPoly>().value; }

inline PyValue make_poly_value(Poly p) { return PyValue(PyKind::Poly, new PyPoly(std::move(p))); }

}  // namespace ze
