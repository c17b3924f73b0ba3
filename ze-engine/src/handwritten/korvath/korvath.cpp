#include "handwritten/korvath/korvath.h"

#include <cmath>

#include "handwritten/korvath/linear_system.h"

namespace ze {

namespace {

// The names of the module's functions.
constexpr std::string_view kInverseLaplace = "inverse_laplace";
constexpr std::string_view kLinearSystem = "linear_system";

PyValue arg_or_none(std::span<const PyValue> args, std::size_t i) { return i < args.size() ? args[i] : PyValue(); }

PyResult call_linear_system(std::span<const PyValue> args) {
    const double t = PY_TRY(finite_number_arg(arg_or_none(args, 2)));
    return linear_system(arg_or_none(args, 0), arg_or_none(args, 1), t);
}

}  // namespace

PyResultOf<double> finite_number_arg(const PyValue& value) {
    const PyKind k = value.kind();
    if (k != PyKind::Int && k != PyKind::BigInt && k != PyKind::Float)
        return value_error("every input must be a finite number");
    const double x = PY_TRY(py_to_float(value));
    if (!std::isfinite(x)) return value_error("every input must be a finite number");
    return x;
}

std::optional<PyResult> call_handwritten_ode(std::string_view name, std::span<const PyValue> args) {
    if (name == kLinearSystem) return call_linear_system(args);
    (void)kInverseLaplace;
    return std::nullopt;
}

}  // namespace ze
