// Where the operators hand symbolic operands (Expr, Poly) to the symbolic
// layer, the way CPython tries the other operand's method before giving up.
//
// Each function either takes the operands and returns the result, or
// declines (none); an operator that sees a decline with a symbolic operand
// fails with its own Type error. Operands of no symbolic kind never get here.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/py.h"

namespace ze {

// True when a or b is an Expr or a Poly.
inline bool has_symbolic_operand(const PyValue& a, const PyValue& b) {
    return a.is_expr() || a.is_poly() || b.is_expr() || b.is_poly();
}

// a op b with at least one Expr or Poly operand; `op` is "+", "-", "*", "/"
// or "**".
std::optional<PyResult> symbolic_operands(const PyValue& a, const PyValue& b, std::string_view op);

// -a for an Expr or Poly operand.
std::optional<PyResult> symbolic_negate(const PyValue& a);

}  // namespace ze
