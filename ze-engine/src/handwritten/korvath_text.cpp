/*
 * Turns typed formulas into expression values and into callable functions over doubles. A call
 * enters through call_korvath_text, which picks a handler by name; parse_text and _fn read their
 * text through read_text, while compile_float starts from a value that converts to an expression.
 * Both function builders end in make_float_function, which checks the symbols once and keeps the
 * expression and names in shared, immutable state. Later calls of the function value land in
 * call_float_function, which binds arguments by position and evaluates.
 */
#include "handwritten/korvath_text.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "handwritten/handwritten.h"
#include "mp/eval.h"
#include "mp/float_eval.h"
#include "runtime/pyexpr.h"
#include "runtime/pyfunc.h"
#include "sym/compiled.h"
#include "sym/pysym.h"
#include "symparse/mathtext.h"
#include "symparse/normalise.h"

namespace ze {

namespace {

// The names of the call's argument 1 when present, else t and y.
PyResultOf<std::vector<std::string>> names_argument(std::span<const PyValue> args) {
    if (args.size() > 1) return variable_names(args[1]);
    return std::vector<std::string>{"t", "y"};
}

// Steps shared by parse_text and _fn: the names, then the text read by the
// typed-text reader.
PyResultOf<std::pair<Expr, std::vector<std::string>>> read_text(std::span<const PyValue> args,
                                                                 std::string_view function) {
    std::vector<std::string> names = PY_TRY(names_argument(args));
    const PyValue text = PY_TRY(arg_at(args, 0, "text", function));
    if (!text.is_str()) return value_error("the expression is missing");
    ExprRead read = parse_text_expr(text.str_view(), names);
    if (!read.ok()) return value_error(read.message());
    return std::pair{std::move(read).expr(), std::move(names)};
}

// Value and NotReal share one name, so a caller cannot tell a result that is not real from a value
// failure.
const char* failure_name(EvalFailure f) {
    switch (f) {
        case EvalFailure::ZeroDivision: return "ZeroDivisionError";
        case EvalFailure::Overflow: return "OverflowError";
        case EvalFailure::Value:
        case EvalFailure::NotReal: break;
    }
    return "ValueError";
}

struct FloatFunction {
    Expr expr;
    std::vector<std::string> names;
};

// The argument count is not compared with the names. A surplus value is converted but bound to
// nothing; a missing one matters once its symbol is looked up, as y is in y - t called with t
// alone.
PyResult call_float_function(const FloatFunction& f, std::span<const PyValue> args) {
    std::vector<double> values;
    values.reserve(args.size());
    for (const PyValue& a : args) values.push_back(PY_TRY(py_to_float(a)));
    const FloatResolver lookup = [&](std::string_view name) { return lookup_bound_value(name, f.names, values); };
    const EvalOf<double> r = expr_eval_number(f.expr, lookup, true);
    if (!r.ok()) return value_error(std::string("the expression is not defined there (") + failure_name(r.failure()) + ")");
    // A successful evaluation can still carry an infinity or NaN, so this is tested apart from the
    // failure above.
    if (!std::isfinite(r.value())) return value_error("the expression is not finite there");
    return PyValue::from_double(r.value());
}

PyResult parse_text(std::span<const PyValue> args) {
    auto [e, names] = PY_TRY(read_text(args, "parse_text"));
    return make_expr_value(std::move(e));
}

PyResult fn(std::span<const PyValue> args) {
    const auto [e, names] = PY_TRY(read_text(args, "_fn"));
    return make_float_function(e, names);
}

PyResult compile_float(std::span<const PyValue> args) {
    const PyValue arg = PY_TRY(arg_at(args, 0, "e", "compile_float"));
    const Expr e = PY_TRY(value_to_expr(arg));
    // The expression is converted before the names are read, so its error wins when both are bad;
    // read_text takes them in the opposite order.
    const std::vector<std::string> names = PY_TRY(names_argument(args));
    return make_float_function(e, names);
}

}  // namespace

std::optional<double> lookup_bound_value(std::string_view name, std::span<const std::string> names,
                                         std::span<const double> values) {
    // Passing values.size() makes a name beyond the supplied values give none, which keeps the
    // index below in range.
    const std::optional<std::size_t> i = bound_name_position(names, values.size(), name);
    if (!i) return std::nullopt;
    return values[*i];
}

PyResult make_float_function(const Expr& e, std::span<const std::string> names) {
    for (const std::string& s : expr_symbols(e)) {
        bool known = false;
        for (const std::string& n : names) known = known || n == s;
        if (!known) return value_error("unexpected variable " + s);
    }
    if (const std::optional<std::string> marker = undefined_marker_name(e)) return value_error("cannot evaluate " + *marker);
    // The names are copied out of the span because the function value can outlive the caller's
    // vector.
    auto state = std::make_shared<const FloatFunction>(FloatFunction{e, std::vector<std::string>(names.begin(), names.end())});
    return make_function_value([state](std::span<const PyValue> args) { return call_float_function(*state, args); });
}

std::optional<PyResult> call_korvath_text(std::string_view function, std::span<const PyValue> args) {
    if (function == "parse_text") return parse_text(args);
    if (function == "compile_float") return compile_float(args);
    if (function == "_fn") return fn(args);
    return std::nullopt;
}

}  // namespace ze
