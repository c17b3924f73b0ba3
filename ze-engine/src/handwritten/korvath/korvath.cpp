#include "handwritten/korvath/korvath.h"

#include <cmath>

namespace ze {

PyResultOf<double> finite_number_arg(const PyValue& value) {
    const PyKind k = value.kind();
    if (k != PyKind::Int && k != PyKind::BigInt && k != PyKind::Float)
        return value_error("every input must be a finite number");
    const double x = PY_TRY(py_to_float(value));
    if (!std::isfinite(x)) return value_error("every input must be a finite number");
    return x;
}

std::optional<PyResult> call_handwritten_ode(std::string_view name, std::span<const PyValue> args) {
    (void)name;
    (void)args;
    return std::nullopt;
}

}  // namespace ze
