// What a hand-written call gives, as one text for test tables: the repr of
// its value, or its error kind and message ("Value: T is above ..."; the
// kind alone when there is no message).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "handwritten/handwritten.h"
#include "runtime/pyfmt.h"
#include "symbolic/exprbuild.h"

namespace ze {
inline namespace handwritten_test {

inline std::string text_of(const PyResult& r) {
    if (!r.ok()) {
        std::string out = py_error_kind_name(r.error().kind);
        if (!r.error().message.empty()) out += ": " + r.error().message;
        return out;
    }
    return py_repr(r.value());
}

inline std::string call_text(std::string_view name, std::vector<PyValue> args) {
    return text_of(call_handwritten(name, args));
}

// The polynomial sum c_k s^k, its integer coefficients given as texts in
// ascending degree: the numerators and denominators of the F(s) tables.
inline Expr poly_in_s(const std::vector<const char*>& ascending) {
    std::vector<Expr> terms;
    for (std::size_t k = 0; k < ascending.size(); ++k)
        terms.push_back(expr_mul2(Expr::number(Rational(BigInt(ascending[k]))),
                                  expr_pow(Expr::symbol("s"), Expr::integer(static_cast<int64_t>(k)))));
    return expr_sum(terms);
}

}  // namespace handwritten_test
}  // namespace ze
