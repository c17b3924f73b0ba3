#include "sym/compiled.h"

#include <fmt/format.h>
#include <memory>

#include "mp/eval.h"
#include "mp/float_eval.h"
#include "runtime/pyfunc.h"
#include "runtime/pympf.h"
#include "sym/sym.h"
#include "sym/symfloat.h"

namespace ze {

namespace {

// A compiled function walks its whole tree on every call; a tree that shares
// subtrees can be far larger than the memory it takes, so larger trees are
// refused at compile time rather than evaluated without end.
constexpr std::size_t kCompileNodeCap = 1'000'000;

std::optional<std::string> first_marker(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::ComplexInfinity: return std::string("ComplexInfinity");
        case ExprKind::NaN: return std::string("NaN");
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& a : e.args())
                if (std::optional<std::string> m = first_marker(a)) return m;
            return std::nullopt;
        case ExprKind::Pow:
            if (std::optional<std::string> m = first_marker(e.base())) return m;
            return first_marker(e.exponent());
        case ExprKind::Func: return first_marker(e.arg());
        default: return std::nullopt;
    }
}

PyError not_defined_error(EvalFailure f) {
    return value_error(fmt::format("the expression is not defined there ({})", eval_failure_name(f)));
}

PyError not_real_error() { return value_error("the expression is not real there"); }

// The position of the first name equal to s, or none.
std::optional<std::size_t> name_index(std::span<const std::string> names, std::string_view s) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == s) return i;
    return std::nullopt;
}

PyResult call_mp(const CompiledExpr& c, std::span<const PyValue> args) {
    std::vector<Mpf> values;
    values.reserve(args.size());
    for (const PyValue& a : args) {
        std::optional<Mpf> m = py_to_mpf(a);
        if (!m) return type_error("a number is required");
        values.push_back(std::move(*m));
    }
    const std::span<const std::string> names = c.names;
    const MpResolver resolve = [&](std::string_view s) -> std::optional<Mpf> {
        std::optional<std::size_t> i = name_index(names, s);
        if (!i || *i >= values.size()) return std::nullopt;
        return values[*i];
    };
    EvalOf<Mpf> r = mp_eval(c.expr, resolve, c.precision_bits);
    if (!r.ok()) return r.failure() == EvalFailure::NotReal ? not_real_error() : not_defined_error(r.failure());
    return mpf_value(std::move(r).value());
}

PyResult call_double(const CompiledExpr& c, std::span<const PyValue> args) {
    std::vector<double> values;
    values.reserve(args.size());
    for (const PyValue& a : args) values.push_back(PY_TRY(py_to_float(a)));
    const std::span<const std::string> names = c.names;
    const FloatResolver lookup = [&](std::string_view s) -> std::optional<double> {
        std::optional<std::size_t> i = name_index(names, s);
        if (!i || *i >= values.size()) return std::nullopt;
        return values[*i];
    };
    EvalOf<double> r = c.mp_mode ? expr_eval_float(c.expr, lookup) : expr_eval_number(c.expr, lookup, false);
    if (!r.ok()) {
        if (c.mp_mode && r.failure() == EvalFailure::NotReal) return not_real_error();
        return not_defined_error(r.failure());
    }
    return PyValue::from_double(r.value());
}

}  // namespace

std::optional<std::string> undefined_marker_name(const Expr& e) { return first_marker(e); }

PyResult compile_expr_float(const Expr& e, std::span<const std::string> names, bool mp_mode) {
    // First, since the walks below cost the tree's full size too.
    if (expr_node_count(e, kCompileNodeCap) > kCompileNodeCap)
        return unsupported("the expression is too large to evaluate");
    for (const std::string& s : expr_symbols(e))
        if (!name_index(names, s)) return value_error(fmt::format("unexpected variable {}", s));
    if (std::optional<std::string> marker = undefined_marker_name(e))
        return value_error(fmt::format("cannot evaluate {}", *marker));
    auto state = std::make_shared<const CompiledExpr>(
        CompiledExpr{std::vector<std::string>(names.begin(), names.end()), e, working_precision(), mp_mode});
    return make_function_value(
        [state](std::span<const PyValue> args) -> PyResult { return call_compiled(*state, args); });
}

PyResult call_compiled(const CompiledExpr& c, std::span<const PyValue> args) {
    // One step per call: the numerical routines call compiled functions in
    // their loops, and a caller's work limit must be able to end them.
    if (PyStatus tick = work_tick(); !tick.ok()) return std::move(tick).error();
    if (c.mp_mode && working_precision() >= 54) return call_mp(c, args);
    return call_double(c, args);
}

}  // namespace ze
