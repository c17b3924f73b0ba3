// The method table of Expr and Poly values and the sympy-style functions.
//
// Every name lives in one table, built once, sorted by family, then by the
// name's length, then by its bytes; a lookup is a binary search. A handler
// gets the receiver (if any), the name and the arguments.
#include "symcalc/methods.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "runtime/pydict.h"
#include "runtime/pyexpr.h"
#include "runtime/pyiter.h"
#include "runtime/pymethods.h"
#include "runtime/pyops.h"
#include "sym/pysym.h"
#include "sym/realroots.h"
#include "sym/sym.h"
#include "sym/symedit.h"
#include "sym/symfloat.h"
#include "symbolic/exprbuild.h"
#include "symbolic/exprdisplay.h"
#include "symparse/mathtext.h"

namespace ze {

namespace {

enum class Family : uint8_t { ExprMethod, PolyMethod, SymbolicPolyMethod, Function };

// The handler signature shared by the whole table. A method call sets exactly one of the two
// receiver pointers, and a plain function call leaves both null. The struct owns nothing:
// receiver, name and arguments belong to the caller and must outlive the call. Function handlers
// may read args[0] unchecked because sympy_call refuses an empty list; method handlers get no such
// promise and must test the size themselves.
struct Call {
    const Expr* expr = nullptr;  // the Expr receiver
    const Poly* poly = nullptr;  // the Poly receiver
    std::string_view name;
    std::span<const PyValue> args;
};

using Handler = PyResult (*)(const Call&);

struct Entry {
    Family family;
    std::string_view name;
    Handler handler;
};

// Both the sort in table() and the search in find() go through this comparison, so a change to the
// order here stays consistent between them. Lengths are compared before bytes, so "N" comes before
// "Abs" within the functions.
bool entry_less(const Entry& a, Family f, std::string_view n) {
    if (a.family != f) return a.family < f;
    if (a.name.size() != n.size()) return a.name.size() < n.size();
    return a.name < n;
}

std::string named(std::string_view head, std::string_view name, std::string_view tail = {}) {
    std::string s(head);
    s.append(name).append(tail);
    return s;
}

// ---------------------------------------------------------------------------
// Functions (sympy_call)

// The count after a variable in diff: the float value truncated toward
// zero; negative and NaN count 0, 2**64 and above 2**64 - 1.
uint64_t diff_count(double x) {
    // These two tests must come before the cast: converting NaN, a value of 2**64 or more, or one
    // of -1 or less to uint64_t is undefined behaviour. A count of 2.9 passes both and becomes 2.
    if (std::isnan(x) || x <= 0) return 0;
    if (x >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(x);
}

// The n-th derivative in v. It stops early at the Number 0, at a fixed
// point, or at a short cycle (sin has period 4), whose remaining orders
// are then counted off exactly; past kMaxDiffOrder orders without one of
// those it refuses.
PyResultOf<Expr> nth_diff(Expr e, const std::string& v, uint64_t n) {
    // The window bounds both memory and the number of comparisons per order. With eight
    // derivatives kept, a cycle of period 8 is the longest that can be recognised.
    constexpr std::size_t kWindow = 8;
    std::vector<Expr> recent{e};  // derivatives of orders done - recent.size() + 1 .. done
    for (uint64_t done = 0; done < n; ++done) {
        // The loop condition is tested first, so order 10000 itself is still computed; only a
        // request that needs one more step is refused.
        if (done >= kMaxDiffOrder) return unsupported("diff of order above " + std::to_string(kMaxDiffOrder));
        // All later derivatives of 0 are 0 as well, so the remaining orders can be skipped however
        // many there are.
        if (e.is_number() && sgn(e.number_value()) == 0) return e;
        Expr d = PY_TRY(sym_diff_bounded(e, v));
        for (std::size_t j = 0; j < recent.size(); ++j) {
            if (!expr_eq(recent[j], d)) continue;
            // d (order done + 1) repeats recent[j]: the sequence has period p.
            const uint64_t p = recent.size() - j;
            const uint64_t left = n - (done + 1);
            // From recent[j] on, the derivatives repeat with period p, so only the remainder of
            // the outstanding orders matters. For the fifth derivative of sin, the fourth matches
            // recent[0] with p = 4 and left = 1, which gives recent[1], cos. The index stays below
            // j + p, the size of the window.
            return recent[j + left % p];
        }
        recent.push_back(d);
        if (recent.size() > kWindow) recent.erase(recent.begin());
        e = std::move(d);
    }
    return e;
}

// The arguments after the expression are read as variables, each with an optional count behind it.
// In diff(e, x, 2, y) the 2 belongs to x, and y gets the default count of 1. The variables are
// applied from left to right, each to the result of the one before.
PyResult fn_diff(const Call& c) {
    Expr e = PY_TRY(value_to_expr(c.args[0]));
    if (c.args.size() == 1) return type_error("diff() needs a variable");
    for (std::size_t i = 1; i < c.args.size(); ++i) {
        const std::string v = PY_TRY(value_as_variable(c.args[i]));
        uint64_t n = 1;
        if (i + 1 < c.args.size() && (c.args[i + 1].is_int() || c.args[i + 1].is_float())) {
            n = diff_count(PY_TRY(py_to_float(c.args[i + 1])));
            // Skips the count just consumed, so that the loop does not read it as the next
            // variable.
            ++i;
        }
        e = PY_TRY(nth_diff(std::move(e), v, n));
    }
    return expr_result(std::move(e));
}

// Ints and floats convert directly; other values become an expression that is evaluated in doubles
// with no variable bound. A failed evaluation is returned as a value, not raised as an error: a
// complex NaN when the result is not real, a plain NaN otherwise.
PyResult fn_n(const Call& c) {
    const PyValue& a = c.args[0];
    if (a.is_int() || a.is_float()) return PyValue(PY_TRY(py_to_float(a)));
    const Expr e = PY_TRY(value_to_expr(a));
    const EvalOf<double> r = expr_eval_float(e, [](std::string_view) { return std::optional<double>(); });
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (r.ok()) return PyValue(r.value());
    if (r.failure() == EvalFailure::NotReal) return PyValue::complex(nan, nan);
    return PyValue(nan);
}

// Text goes through the maths reader, which is offered just the four variable names listed here,
// and its message becomes a Value error. A Poly is handed back unchanged, so S does not turn it
// into an expression.
PyResult fn_s(const Call& c) {
    const PyValue& a = c.args[0];
    if (a.is_str()) {
        static const std::string kVariables[] = {"x", "y", "z", "t"};
        ExprRead r = parse_math_text(a.str_view(), kVariables);
        if (!r.ok()) return value_error(r.message());
        return expr_result(std::move(r).expr());
    }
    if (a.is_poly()) return a;
    return expr_result(PY_TRY(value_to_expr(a)));
}

PyResult fn_poly(const Call& c) {
    if (c.args.size() < 2) return unsupported("Poly without a generator");
    std::string g = PY_TRY(value_as_variable(c.args[1]));
    if (c.args[0].is_poly()) {
        // A relabelled copy; expression coefficients are kept.
        Poly p = c.args[0].as_poly();
        // Only the generator's name changes, so relabelling the polynomial x**2 + 1 to y gives
        // y**2 + 1 without expanding anything again.
        p.generator = std::move(g);
        return make_poly_value(std::move(p));
    }
    const Expr e = PY_TRY(value_to_expr(c.args[0]));
    // Rational coefficients are tried first, since that form supports the larger set of methods.
    // NotPolynomial ends the call at once; other failures fall through to a second attempt with
    // expressions as coefficients.
    PolyOrFailure p = expr_to_poly(e, g);
    if (p.ok()) return make_poly_value(std::move(*p.poly));
    if (p.failure == PolyFailure::NotPolynomial) return other_error("PolynomialError");
    // The list runs from the constant term upwards. The loop below removes zeros from its high
    // end, because s_degree takes the degree from the length: a leftover leading 0 would raise the
    // degree by one.
    std::optional<CoeffList> list = expr_coeff_list(e, g);
    if (!list) return other_error("PolynomialError");
    while (!list->empty() && list->back().is_number() && sgn(list->back().number_value()) == 0) list->pop_back();
    // The rational list stays empty here. It is the presence of the expression list that makes
    // poly_method choose the other method family.
    return make_poly_value(Poly{{}, std::move(g), std::move(*list)});
}

// An exact Number gives its sign without rounding, so even 10**-400, which a double would flush to
// 0, yields 1. Other expressions are judged by their float value, and one that cannot be evaluated
// without variables is refused as Unsupported.
PyResult fn_sign(const Call& c) {
    std::optional<Expr> e = number_to_expr(c.args[0]);
    if (!e) return type_error("sign() of this value");
    int s = 0;
    if (e->is_number()) {
        s = sgn(e->number_value());
    } else {
        const EvalOf<double> r = expr_eval_float(*e, [](std::string_view) { return std::optional<double>(); });
        if (!r.ok()) return unsupported("sign");
        const double x = r.value();
        s = x > 0 ? 1 : (x < 0 ? -1 : 0);
    }
    return make_expr_value(Expr::integer(s));
}

// The product starts from the Expr 1, which is therefore the result for an empty iterable. Items
// are multiplied in from left to right, and the first failing multiplication ends the call.
PyResult fn_prod(const Call& c) {
    const std::vector<PyValue> items = PY_TRY(py_iter(c.args[0]));
    PyValue acc = make_expr_value(Expr::integer(1));
    for (const PyValue& v : items) acc = PY_TRY(py_mul(acc, v));
    return acc;
}

PyResult fn_sqrt(const Call& c) { return expr_result(expr_sqrt(PY_TRY(value_to_expr(c.args[0])))); }

// The kind is a template parameter so that each function gets its own plain function pointer, as
// Handler requires; a lambda capturing the kind could not be stored in the table.
template <FuncKind K>
PyResult fn_func(const Call& c) {
    return expr_result(expr_func(K, PY_TRY(value_to_expr(c.args[0]))));
}

// ---------------------------------------------------------------------------
// Expr methods

PyResult m_has(const Call& c) {
    // True as soon as one argument is found. Arguments that are not expressions are skipped
    // without an error, and a call with no arguments gives False.
    for (const PyValue& a : c.args)
        if (a.is_expr() && expr_has(*c.expr, a.as_expr())) return PyValue::boolean(true);
    return PyValue::boolean(false);
}

// Takes either one dict or a name followed by a value. All pairs are converted before expr_subs
// runs, so a bad key or value fails the call before any substitution is made, and the pairs are
// handed over together in the dict's own order.
PyResult m_subs(const Call& c) {
    if (c.args.empty()) return type_error(named(".", c.name, "() missing an argument"));
    std::vector<SubstitutionPair> pairs;
    if (c.args.size() == 1) {
        if (!c.args[0].is_dict()) return type_error("subs() arguments");
        for (const PyPair& item : c.args[0].as_dict().items()) {
            std::string name = PY_TRY(value_as_variable(item.first));
            Expr value = PY_TRY(value_to_expr(item.second));
            pairs.push_back({std::move(name), std::move(value)});
        }
    } else {
        std::string name = PY_TRY(value_as_variable(c.args[0]));
        Expr value = PY_TRY(value_to_expr(c.args[1]));
        pairs.push_back({std::move(name), std::move(value)});
    }
    return expr_result(expr_subs(*c.expr, pairs));
}

// Puts the receiver in front and reuses fn_diff, so e.diff(x, 2) runs as diff(e, x, 2). With no
// arguments the list holds just the receiver, and fn_diff reports the missing variable.
PyResult m_diff(const Call& c) {
    std::vector<PyValue> args{make_expr_value(*c.expr)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    return sympy_call("diff", args);
}

PyResult m_evalf(const Call& c) {
    const PyValue self = make_expr_value(*c.expr);
    // The span borrows the local value, which lives until the call returns. Arguments given to
    // evalf are not passed on, so a requested precision has no effect.
    return sympy_call("N", std::span<const PyValue>(&self, 1));
}

PyResult m_expand(const Call& c) { return expr_result(PY_TRY(expr_expand_budgeted(*c.expr))); }

PyResult m_as_expr(const Call& c) { return make_expr_value(*c.expr); }

PyResult m_integrate(const Call& c) { return sym_integrate(*c.expr, c.args); }

// ---------------------------------------------------------------------------
// Poly methods

PyValue number_list(const Coeffs& c) {
    std::vector<PyValue> out;
    for (const Rational& q : poly_all_coeffs(c)) out.push_back(make_expr_value(Expr::number(q)));
    return py_list_from_vec(std::move(out));
}

PyResult p_diff(const Call& c) { return make_poly_value(poly_diff(*c.poly)); }

PyResult p_eval(const Call& c) {
    if (c.args.empty()) return eval_needs_point_error();
    const PyValue& x = c.args[0];
    // Floats are kept away from the exact path on purpose: number_to_expr could otherwise turn 2.0
    // into a Number, and the result would be an Expr instead of a float.
    if (!x.is_float()) {
        if (std::optional<Expr> e = number_to_expr(x); e && e->is_number())
            return make_expr_value(Expr::number(horner_eval(c.poly->coeffs, e->number_value())));
    }
    // Reached by floats and by points that are not exact Numbers, which are converted to a double
    // here or fail with the conversion's error.
    const double t = PY_TRY(py_to_float(x));
    double s = 0.0;
    // Horner's rule from the highest coefficient down. For x**2 + 1 at 2.0 the coefficients are 1,
    // 0, 1 and s goes 1, 2, 5. The zero polynomial has no coefficients and gives 0.0.
    for (std::size_t k = c.poly->coeffs.size(); k-- > 0;) s = t * s + fraction_to_float(c.poly->coeffs[k]);
    return PyValue(s);
}

PyResult p_monic(const Call& c) { return make_poly_value(poly_monic(*c.poly)); }

PyResult p_degree(const Call& c) {
    // The zero polynomial is stored as an empty list, and its degree is the float minus infinity.
    // Other polynomials give an int, so callers can meet either type.
    if (c.poly->coeffs.empty()) return PyValue(-std::numeric_limits<double>::infinity());
    return PyValue(static_cast<int64_t>(c.poly->coeffs.size()) - 1);
}

PyResult p_as_expr(const Call& c) { return make_expr_value(poly_to_expr(*c.poly)); }

PyResult p_sqf_part(const Call& c) { return make_poly_value(poly_sqf_part(*c.poly)); }

PyResult p_sqf_list(const Call& c) {
    // The result is a local copy, so the loop below may move each factor out of it; the constant
    // is read afterwards and is not touched by those moves.
    SqfList s = poly_sqf_list(*c.poly);
    std::vector<PyValue> factors;
    factors.reserve(s.factors.size());
    for (auto& [f, m] : s.factors)
        factors.push_back(py_tuple_from_vec({make_poly_value(std::move(f)), PyValue(static_cast<int64_t>(m))}));
    return py_tuple_from_vec({make_expr_value(Expr::number(s.constant)), py_list_from_vec(std::move(factors))});
}

PyResult p_integrate(const Call& c) { return make_poly_value(poly_antiderivative(*c.poly)); }

PyResult p_all_coeffs(const Call& c) { return number_list(c.poly->coeffs); }

// Poly with expression coefficients.
PyResult s_degree(const Call& c) { return PyValue(static_cast<int64_t>(c.poly->expr_coeffs->size()) - 1); }

// Storage runs from the constant term up but the list returned starts with the leading
// coefficient, hence the backward walk. The index is unsigned, so the test and decrement are
// combined to stop cleanly at 0.
PyResult s_all_coeffs(const Call& c) {
    std::vector<PyValue> out;
    for (std::size_t k = c.poly->expr_coeffs->size(); k-- > 0;) out.push_back(make_expr_value((*c.poly->expr_coeffs)[k]));
    return py_list_from_vec(std::move(out));
}

PyResult s_as_expr(const Call& c) { return expr_result(poly_value_expr(*c.poly)); }

// ---------------------------------------------------------------------------
// The table

const std::vector<Entry>& table() {
    // Initialised on the first call, in a thread-safe way as the language guarantees, and not
    // changed afterwards, so the returned reference stays valid. The names are string literals,
    // which keeps the string views valid too.
    static const std::vector<Entry> entries = [] {
        // The order written here does not matter for lookup, since the sort below fixes it. The
        // same name may appear once per family; within one family a second entry of that name
        // would never be found.
        std::vector<Entry> t = {
            {Family::ExprMethod, "has", m_has},
            {Family::ExprMethod, "subs", m_subs},
            {Family::ExprMethod, "diff", m_diff},
            {Family::ExprMethod, "evalf", m_evalf},
            {Family::ExprMethod, "expand", m_expand},
            {Family::ExprMethod, "as_expr", m_as_expr},
            {Family::ExprMethod, "integrate", m_integrate},
            {Family::PolyMethod, "diff", p_diff},
            {Family::PolyMethod, "eval", p_eval},
            {Family::PolyMethod, "monic", p_monic},
            {Family::PolyMethod, "degree", p_degree},
            {Family::PolyMethod, "as_expr", p_as_expr},
            {Family::PolyMethod, "sqf_part", p_sqf_part},
            {Family::PolyMethod, "sqf_list", p_sqf_list},
            {Family::PolyMethod, "integrate", p_integrate},
            {Family::PolyMethod, "all_coeffs", p_all_coeffs},
            {Family::SymbolicPolyMethod, "degree", s_degree},
            {Family::SymbolicPolyMethod, "all_coeffs", s_all_coeffs},
            {Family::SymbolicPolyMethod, "as_expr", s_as_expr},
            {Family::Function, "diff", fn_diff},
            {Family::Function, "N", fn_n},
            {Family::Function, "S", fn_s},
            {Family::Function, "Poly", fn_poly},
            {Family::Function, "sign", fn_sign},
            {Family::Function, "prod", fn_prod},
            {Family::Function, "sqrt", fn_sqrt},
            {Family::Function, "Abs", fn_func<FuncKind::Abs>},
            {Family::Function, "sin", fn_func<FuncKind::Sin>},
            {Family::Function, "cos", fn_func<FuncKind::Cos>},
            {Family::Function, "tan", fn_func<FuncKind::Tan>},
            {Family::Function, "sec", fn_func<FuncKind::Sec>},
            {Family::Function, "csc", fn_func<FuncKind::Csc>},
            {Family::Function, "cot", fn_func<FuncKind::Cot>},
            {Family::Function, "asin", fn_func<FuncKind::Asin>},
            {Family::Function, "acos", fn_func<FuncKind::Acos>},
            {Family::Function, "atan", fn_func<FuncKind::Atan>},
            {Family::Function, "sinh", fn_func<FuncKind::Sinh>},
            {Family::Function, "cosh", fn_func<FuncKind::Cosh>},
            {Family::Function, "tanh", fn_func<FuncKind::Tanh>},
            {Family::Function, "exp", fn_func<FuncKind::Exp>},
            {Family::Function, "log", fn_func<FuncKind::Log>},
        };
        // Insertion sort: a fixed table of compile-time names.
        for (std::size_t i = 1; i < t.size(); ++i)
            for (std::size_t j = i; j > 0 && entry_less(t[j], t[j - 1].family, t[j - 1].name); --j) std::swap(t[j], t[j - 1]);
        return t;
    }();
    return entries;
}

Handler find(Family f, std::string_view name) {
    const std::vector<Entry>& t = table();
    // The 0 is only a placeholder for the searched value; the real key, family and name, is
    // captured by the lambda.
    auto it = std::lower_bound(t.begin(), t.end(), 0, [&](const Entry& e, int) { return entry_less(e, f, name); });
    // lower_bound gives the first entry not below the key, which need not be a match. Looking up
    // the function "Diff" lands on "Poly", and this test turns that into a null handler.
    if (it != t.end() && it->family == f && it->name == name) return it->handler;
    return nullptr;
}

}  // namespace

PyResult expr_method(const Expr& self, std::string_view name, std::span<const PyValue> args) {
    const Handler h = find(Family::ExprMethod, name);
    if (!h) return unsupported(named("expression method .", name));
    return h(Call{&self, nullptr, name, args});
}

PyResult poly_method(const Poly& self, std::string_view name, std::span<const PyValue> args) {
    // Expression coefficients select a separate, smaller family. Falling back to the PolyMethod
    // handlers would be wrong, because those read the rational list, which fn_poly leaves empty in
    // this case.
    if (self.expr_coeffs) {
        const Handler h = find(Family::SymbolicPolyMethod, name);
        if (!h) return unsupported(named("method .", name, " of a polynomial with irrational coefficients"));
        return h(Call{nullptr, &self, name, args});
    }
    const Handler h = find(Family::PolyMethod, name);
    if (!h) return unsupported(named("polynomial method .", name));
    return h(Call{nullptr, &self, name, args});
}

PyResult sympy_call(std::string_view name, std::span<const PyValue> args) {
    const Handler h = find(Family::Function, name);
    if (!h) return unsupported(named("sympy.", name));
    // Checked after the lookup, so an unknown name is reported as Unsupported even when it is
    // called with no arguments. The function handlers rely on this test when they read args[0].
    if (args.empty()) return type_error(named("sympy.", name, "() missing an argument"));
    return h(Call{nullptr, nullptr, name, args});
}

std::string show_expr(const Expr& e) {
    const std::string s = expr_str(e);
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Looks one character ahead, with a bounds test for a star at the very end, and skips the
        // second star of a pair. A single star stays, so 2*x**3 becomes 2*x^3.
        if (s[i] == '*' && i + 1 < s.size() && s[i + 1] == '*') {
            out += '^';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The runtime's seam for method calls on Expr and Poly values.
PyResult expr_poly_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    // A value that is not a Poly is taken to be an Expr without a further test, so callers must
    // pass one of these two types.
    if (self.is_poly()) return poly_method(self.as_poly(), name, args);
    return expr_method(self.as_expr(), name, args);
}

}  // namespace ze
