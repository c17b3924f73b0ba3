// The methods of Expr and Poly values.
//
// None is served yet: every name fails with the unknown-method error of the
// receiver's family, the texts that stay in force once the methods exist:
//     Expr                                  "expression method .<name>"
//     Poly with exact coefficients          "polynomial method .<name>"
//     Poly with expression coefficients     "method .<name> of a polynomial with irrational coefficients"
#include <string>

#include "runtime/pyexpr.h"
#include "runtime/pymethods.h"

namespace ze {

PyResult expr_poly_method(const PyValue& self, std::string_view name, std::span<const PyValue> /*args*/) {
    const std::string n(name);
    if (self.is_poly()) {
        if (self.as_poly().expr_coeffs) return unsupported("method ." + n + " of a polynomial with irrational coefficients");
        return unsupported("polynomial method ." + n);
    }
    return unsupported("expression method ." + n);
}

}  // namespace ze
