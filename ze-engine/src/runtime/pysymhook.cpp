// Until the symbolic layer takes over these entry points, every symbolic
// operand is declined, so x + 1 on an Expr x fails with the operator's Type
// error instead of computing.
#include "runtime/pysymhook.h"

namespace ze {

std::optional<PyResult> symbolic_operands(const PyValue&, const PyValue&, std::string_view) {
    return std::nullopt;
}

std::optional<PyResult> symbolic_negate(const PyValue&) { return std::nullopt; }

}  // namespace ze
