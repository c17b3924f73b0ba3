/*
 * Answers calls by function name, converting runtime values into expressions, polynomials,
 * variable names and doubles before handing them to the symbolic and numerical layers. Control
 * enters at call_pontrel, which compares the name with a fixed list and passes the argument span
 * on unchanged. A handler converts its arguments one after another, and the first failure ends the
 * call through PY_TRY. Evaluation failures become value errors with the failure's name in them,
 * and results are wrapped again as runtime values. Nothing is kept between calls here.
 */
#include "handwritten/pontrel.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "handwritten/handwritten.h"
#include "handwritten/pontrel_numeric.h"
#include "runtime/pyexpr.h"
#include "runtime/pyfmt.h"
#include "sym/compiled.h"
#include "sym/pysym.h"
#include "sym/rootsin.h"
#include "sym/symfloat.h"
#include "sym/taylor.h"
#include "symcalc/at_point.h"
#include "symcalc/continuity.h"
#include "symcalc/methods.h"
#include "symcalc/nsum.h"
#include "symcalc/tanh_sinh.h"
#include "symparse/mathtext.h"

namespace ze {

namespace {

using Args = std::span<const PyValue>;

// The name and function serve the lookup of the argument; a value that is present but does not
// convert gives py_to_float's own error.
PyResultOf<double> float_arg(Args args, std::size_t i, std::string_view name, std::string_view function) {
    const PyValue v = PY_TRY(arg_at(args, i, name, function));
    return py_to_float(v);
}

PyError not_defined_error(EvalFailure f) {
    return value_error(std::string("the expression is not defined there (") + eval_failure_name(f) + ")");
}

// parse_expr, _parse_expr and _parse_cached: one reader under three names.
PyResult parse_expr(Args args, std::string_view function) {
    const PyValue text = PY_TRY(arg_at(args, 0, "text", function));
    // Absent names are passed as a null pointer, which leaves the choice of default to
    // parse_expr_value.
    return parse_expr_value(text, args.size() > 1 ? &args[1] : nullptr);
}

PyResult poly_of(Args args) {
    // The variable is settled before the text is read because it is used twice: as the sole name
    // given to the reader and as the variable in which the polynomial is collected. With no second
    // argument both are x.
    std::string variable = "x";
    if (args.size() > 1) variable = PY_TRY(value_as_variable(args[1]));
    const PyValue text = PY_TRY(arg_at(args, 0, "text", "poly_of"));
    const PyValue names = py_tuple_from_vec({py_str_from(variable)});
    const PyValue v = PY_TRY(parse_expr_value(text, &names));
    const Expr e = PY_TRY(value_to_expr(v));
    PolyOrFailure p = expr_to_poly(e, variable);
    // Irrational coefficients get their own message, since such an expression may well be a
    // polynomial, as sqrt(2)*x is; the other failures share the general one.
    if (!p.ok()) {
        if (p.failure == PolyFailure::IrrationalCoefficients)
            return value_error("the polynomial needs rational coefficients");
        return value_error("this capability needs a polynomial");
    }
    return make_poly_value(std::move(*p.poly));
}

PyResult show(Args args) {
    const PyValue arg = PY_TRY(arg_at(args, 0, "e", "show"));
    const Expr e = PY_TRY(value_to_expr(arg));
    return py_str_take(show_expr(e));
}

PyResult number(Args args) {
    const PyValue text = PY_TRY(arg_at(args, 0, "text", "number"));
    // Numbers are converted directly and skip the reader. Other values are read through their str
    // form, so the argument need not be a string.
    if (text.is_int() || text.is_float()) return PyValue::from_double(PY_TRY(py_to_float(text)));
    const std::string s = py_str(text);
    const ExprRead read = parse_math_text(s, {});
    if (!read.ok()) return value_error(read.message());
    // No symbol has a value here: text that still needs one, such as x + 1, fails to evaluate and
    // gets the message below, with the text quoted by repr.
    const FloatSymbolLookup unbound = [](std::string_view) -> std::optional<double> { return std::nullopt; };
    const EvalOf<double> r = expr_eval_float(read.expr(), unbound);
    if (!r.ok() || !std::isfinite(r.value())) return value_error(py_repr(py_str_from(s)) + " is not a finite real number");
    return PyValue::from_double(r.value());
}

PyResult fx(Args args) {
    const PyValue text = PY_TRY(arg_at(args, 0, "text", "fx"));
    const PyValue* names = args.size() > 1 ? &args[1] : nullptr;
    const PyValue v = PY_TRY(parse_expr_value(text, names));
    // The reader and the compiler take the names separately. Without names the reader gets null
    // and the compiled function takes x alone; with them, the order of the names is the order of
    // the function's arguments.
    std::vector<std::string> variables{"x"};
    if (names != nullptr) variables = PY_TRY(variable_names(*names));
    const Expr e = PY_TRY(value_to_expr(v));
    const PyValue f = PY_TRY(compile_expr_float(e, variables, true));
    return py_tuple_from_vec({v, f});
}

PyResult compile(Args args) {
    const PyValue arg = PY_TRY(arg_at(args, 0, "e", "_compile"));
    const Expr e = PY_TRY(value_to_expr(arg));
    const PyValue names_arg = PY_TRY(arg_at(args, 1, "names", "_compile"));
    const std::vector<std::string> names = PY_TRY(variable_names(names_arg));
    return compile_expr_float(e, names, true);
}

// at(e, names, v1, v2, ...): one point value per name after the names; with
// none, a constant expression is evaluated.
PyResult at(Args args) {
    const PyValue arg = PY_TRY(arg_at(args, 0, "expression", "at"));
    const Expr e = PY_TRY(value_to_expr(arg));
    // args[1] and subspan(2) below need at least two arguments. With exactly two, the span of
    // point values is empty.
    if (args.size() == 1) return type_error("at() missing names");
    const std::vector<std::string> names = PY_TRY(variable_names(args[1]));
    return eval_at_point(e, names, args.subspan(2));
}

PyResult mp_diff(Args args) {
    const PyValue text = PY_TRY(arg_at(args, 0, "text", "_mp_diff"));
    const PyValue v = PY_TRY(parse_expr_value(text, nullptr));
    const Expr e = PY_TRY(value_to_expr(v));
    const double a = PY_TRY(float_arg(args, 1, "a", "_mp_diff"));
    // The order is fixed at 1 and the variable at x, so this is the first derivative at a; for x^2
    // at 3 it is 6.
    const EvalOf<double> d = nth_derivative_at(e, "x", a, 1);
    if (!d.ok()) return not_defined_error(d.failure());
    return PyValue::from_double(d.value());
}

PyResult continuous_on(Args args) {
    const PyValue arg = PY_TRY(arg_at(args, 0, "e", "continuous_on"));
    const Expr e = PY_TRY(value_to_expr(arg));
    const std::string v = PY_TRY(value_as_variable(PY_TRY(arg_at(args, 1, "var", "continuous_on"))));
    const double a = PY_TRY(float_arg(args, 2, "a", "continuous_on"));
    const double b = PY_TRY(float_arg(args, 3, "b", "continuous_on"));
    // The outcome travels as an error: PY_TRY returns it when the check fails, and None means that
    // the check passed.
    PY_TRY(continuous_on_interval(e, v, a, b));
    return PyValue::none();
}

PyResult real_roots_in(Args args) {
    const PyValue arg = PY_TRY(arg_at(args, 0, "p", "real_roots_in"));
    const Poly p = PY_TRY(value_as_poly(arg));
    const double a = PY_TRY(float_arg(args, 1, "a", "real_roots_in"));
    const double b = PY_TRY(float_arg(args, 2, "b", "real_roots_in"));
    return real_roots_in_interval(p, a, b, true);
}

PyResult quad(Args args) {
    const PyValue f = PY_TRY(arg_at(args, 0, "f", "quad"));
    const double a = PY_TRY(float_arg(args, 1, "a", "quad"));
    const double b = PY_TRY(float_arg(args, 2, "b", "quad"));
    // The function value goes on as it came; just the two bounds are converted here.
    return numeric_quad(f, a, b, PyValue::none());
}

PyResult nsum(Args args) {
    const PyValue a = PY_TRY(arg_at(args, 0, "a", "_nsum"));
    const PyValue k = PY_TRY(arg_at(args, 1, "k", "_nsum"));
    return series_sum(a, k);
}

}  // namespace

// Names are compared exactly, case and leading underscore included. parse_expr also receives the
// name, so that an error about a missing argument speaks of the function that was called, not of a
// shared one.
PyResult call_pontrel(std::string_view function, Args args) {
    if (function == "parse_expr" || function == "_parse_expr" || function == "_parse_cached")
        return parse_expr(args, function);
    if (function == "poly_of") return poly_of(args);
    if (function == "show") return show(args);
    if (function == "number") return number(args);
    if (function == "fx") return fx(args);
    if (function == "_compile") return compile(args);
    if (function == "at") return at(args);
    if (function == "_mp_diff") return mp_diff(args);
    if (function == "continuous_on") return continuous_on(args);
    if (function == "real_roots_in") return real_roots_in(args);
    if (function == "quad") return quad(args);
    if (function == "_nsum") return nsum(args);
    if (function == "_gl") return gauss_legendre_integral(args);
    if (function == "_verify_ratio") return verify_ratio(args);
    if (function == "dulcave") return dulcave(args);
    // An unknown name is an Unsupported result and not an empty optional, so the caller has no
    // further module to try from this answer.
    return unsupported("helper " + std::string(function));
}

}  // namespace ze
