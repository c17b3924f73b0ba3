// Exact rationals and polynomials in x written as texts, for test tables:
//     q("-3/6")               -1/2
//     px({"-2", "0", "1"})    x^2 - 2 (coefficients in ascending order)
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "symbolic/poly.h"

namespace ze::symtest {

inline Rational q(const std::string& text) {
    Rational r(text);
    r.canonicalize();
    return r;
}

inline Poly px(const std::vector<std::string>& ascending) {
    Coeffs c;
    for (const std::string& t : ascending) c.push_back(q(t));
    return poly_new(std::move(c), "x");
}

}  // namespace ze::symtest
