/*
 * Converts a runtime number to an exact symbolic one by switching on its kind, reporting every
 * failure as an empty optional.
 */
#include "runtime/pyexpr.h"

#include <cmath>

namespace ze {

std::optional<Expr> number_to_expr(const PyValue& v) {
    switch (v.kind()) {
        case PyKind::Bool:
        case PyKind::Int: return Expr::integer(v.as_i64());
        case PyKind::BigInt: return Expr::number(Rational(v.as_big()));
        case PyKind::Float: {
            // NaN and the infinities have no integer ratio, so they leave before the conversion.
            if (!std::isfinite(v.as_float())) return std::nullopt;
            PyResultOf<Rational> q = float_as_integer_ratio(v.as_float());
            // The error is dropped here; callers see the same nullopt as for an unsupported kind.
            if (!q.ok()) return std::nullopt;
            return Expr::number(std::move(q).value());
        }
        case PyKind::Fraction: return Expr::number(v.as_fraction());
        case PyKind::Expr: return v.as_expr();
        default: return std::nullopt;
    }
}

}  // namespace ze
