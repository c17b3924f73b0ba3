// Symbolic expressions and polynomials as runtime values: the payloads of the
// kinds Expr and Poly, and the expression of a runtime number.
#pragma once

#include <optional>

#include "runtime/py.h"
#include "symbolic/expr.h"
#include "symbolic/poly.h"

namespace ze {

// The runtime value payload of kind Expr.
struct PyExpr final : RcObject {
    Expr value;
    explicit PyExpr(Expr e) : value(std::move(e)) {}
};
inline const Expr& PyValue::as_expr() const noexcept { assert(is_expr()); return payload_as<PyExpr>().value; }

// A value of kind Expr holding e, without simplification.
inline PyValue make_expr_value(Expr e) { return PyValue(PyKind::Expr, new PyExpr(std::move(e))); }

// The runtime value payload of kind Poly.
struct PyPoly final : RcObject {
    Poly value;
    explicit PyPoly(Poly p) : value(std::move(p)) {}
};
inline const Poly& PyValue::as_poly() const noexcept { assert(is_poly()); return payload_as<PyPoly>().value; }

inline PyValue make_poly_value(Poly p) { return PyValue(PyKind::Poly, new PyPoly(std::move(p))); }

// The expression of a runtime number or expression value: bool, int, big int
// and Fraction exactly, a finite float through its exact integer ratio (0.1
// becomes a fraction with denominator 2**55), an Expr value as it is. None
// for NaN, the infinities and every other kind.
std::optional<Expr> number_to_expr(const PyValue& v);

}  // namespace ze
