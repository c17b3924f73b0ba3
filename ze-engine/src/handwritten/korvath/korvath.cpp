/*
 * Maps a function name to one of three wrappers that check and convert positional arguments before
 * calling inverse_laplace, linear_system or expo_terms. Failures travel back as error values
 * through PY_TRY, so the first failing check decides the message. An unknown name gives an empty
 * optional, which callers can tell apart from a function that ran and failed.
 */
#include "handwritten/korvath/korvath.h"

#include <cmath>

#include <string>

#include "handwritten/korvath/expo.h"
#include "handwritten/korvath/laplace.h"
#include "handwritten/korvath/linear_system.h"
#include "symparse/normalise.h"

namespace ze {

namespace {

// The names of the module's functions.
constexpr std::string_view kInverseLaplace = "inverse_laplace";
constexpr std::string_view kLinearSystem = "linear_system";

// An omitted argument becomes a default value, so it fails the same type check as a wrong one.
PyValue arg_or_none(std::span<const PyValue> args, std::size_t i) { return i < args.size() ? args[i] : PyValue(); }

// The text of argument 0 read over the one variable; Value "the expression
// is missing" when it is absent or not a str.
PyResultOf<Expr> read_text_arg(std::span<const PyValue> args, const char* variable) {
    const PyValue text = arg_or_none(args, 0);
    if (!text.is_str()) return value_error("the expression is missing");
    const std::string variables[] = {variable};
    ExprRead read = parse_text_expr(text.str_view(), variables);
    if (!read.ok()) return value_error(read.message());
    return std::move(read).expr();
}

// t is checked before the text is looked at: F = 5 with t = -1 fails on t.
PyResult call_inverse_laplace(std::span<const PyValue> args) {
    const double t = PY_TRY(finite_number_arg(arg_or_none(args, 1)));
    // -0.0 passes this test and later takes the t == 0.0 branch of inverse_laplace.
    if (t < 0) return value_error("t must be >= 0");
    const Expr F = PY_TRY(read_text_arg(args, "s"));
    return inverse_laplace(F, t);
}

PyResult call_expo_terms(std::span<const PyValue> args) {
    // A truthy second argument is refused before the text is read, so this error wins over a
    // missing expression.
    if (args.size() > 1 && py_truthy(args[1])) return unsupported("_expo_terms(exact=True)");
    const Expr f = PY_TRY(read_text_arg(args, "t"));
    return expo_terms(f);
}

PyResult call_linear_system(std::span<const PyValue> args) {
    // t is converted first, so a bad t is reported before any fault in the matrix or the start
    // vector.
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

// Arguments beyond those a wrapper reads are ignored without an error.
std::optional<PyResult> call_handwritten_ode(std::string_view name, std::span<const PyValue> args) {
    if (name == kInverseLaplace) return call_inverse_laplace(args);
    if (name == kLinearSystem) return call_linear_system(args);
    if (name == "_expo_terms") return call_expo_terms(args);
    return std::nullopt;
}

}  // namespace ze
