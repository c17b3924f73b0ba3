/*
 * Builds expression values and evaluates them in doubles. The static makers set a kind and fill
 * either the inline rational or a shared node, and the accessors assert the kind before reading
 * that payload back. Evaluation enters at expr_to_float and recurses through eval_checked, which
 * adds a finiteness test around eval; sums, products, powers and functions send their operands
 * back through eval_checked, and the first operand that fails ends the whole evaluation with its
 * failure code.
 */
#include "symbolic/expr.h"

#include <cmath>

namespace ze {

namespace {

// Indexed by the numeric value of FuncKind, so the order must match the enum; a swapped pair would
// print one function under the other's name.
const char* const kFuncNames[kFuncKindCount] = {
    "sin", "cos", "tan", "sec", "csc", "cot", "asin", "acos",
    "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs",
};

// Fills the node while it is still mutable, because the returned handle exposes it only as const.
// Kinds other than Func pass Sin as a filler, which func() never hands out since it asserts the
// kind.
Rc<const ExprNode> make_node(std::string name, std::vector<Expr> args, FuncKind func) {
    auto* node = new ExprNode;
    node->name = std::move(name);
    node->args = std::move(args);
    node->func = func;
    return Rc<const ExprNode>(node);
}

}  // namespace

const char* func_kind_name(FuncKind kind) { return kFuncNames[static_cast<int>(kind)]; }

// The kind is left alone because a default Expr is already a Number, and no node is allocated.
Expr Expr::number(Rational q) {
    Expr x;
    x.number_ = std::move(q);
    return x;
}
Expr Expr::integer(int64_t n) { return number(rational_from_i64(n)); }


Expr Expr::pi() { Expr x; x.kind_ = ExprKind::Pi; return x; }
Expr Expr::e() { Expr x; x.kind_ = ExprKind::E; return x; }
Expr Expr::complex_infinity() { Expr x; x.kind_ = ExprKind::ComplexInfinity; return x; }
Expr Expr::nan() { Expr x; x.kind_ = ExprKind::NaN; return x; }

Expr Expr::symbol(std::string name) {
    Expr x;
    x.kind_ = ExprKind::Symbol;
    x.node_ = make_node(std::move(name), {}, FuncKind::Sin);
    return x;
}
Expr Expr::raw_add(std::vector<Expr> terms) {
    Expr x;
    x.kind_ = ExprKind::Add;
    x.node_ = make_node({}, std::move(terms), FuncKind::Sin);
    return x;
}
Expr Expr::raw_mul(std::vector<Expr> factors) {
    Expr x;
    x.kind_ = ExprKind::Mul;
    x.node_ = make_node({}, std::move(factors), FuncKind::Sin);
    return x;
}
// The order in the vector matters: base() reads element 0 and exponent() reads element 1.
Expr Expr::raw_pow(Expr base, Expr exponent) {
    Expr x;
    x.kind_ = ExprKind::Pow;
    std::vector<Expr> args;
    args.reserve(2);
    args.push_back(std::move(base));
    args.push_back(std::move(exponent));
    x.node_ = make_node({}, std::move(args), FuncKind::Sin);
    return x;
}
Expr Expr::raw_func(FuncKind kind, Expr arg) {
    Expr x;
    x.kind_ = ExprKind::Func;
    std::vector<Expr> args;
    args.push_back(std::move(arg));
    x.node_ = make_node({}, std::move(args), kind);
    return x;
}

// With asserts compiled out, nothing guards these accessors: a Number has no node, so asking it
// for a symbol name would dereference an empty handle. The reference returned here points into
// this Expr itself, while the node accessors point into the shared node.
const Rational& Expr::number_value() const { assert(is_number()); return number_; }
const std::string& Expr::symbol_name() const { assert(is_symbol()); return node_->name; }
std::span<const Expr> Expr::args() const {
    assert(kind_ == ExprKind::Add || kind_ == ExprKind::Mul);
    return node_->args;
}
const Expr& Expr::base() const { assert(kind_ == ExprKind::Pow); return node_->args[0]; }
const Expr& Expr::exponent() const { assert(kind_ == ExprKind::Pow); return node_->args[1]; }
FuncKind Expr::func() const { assert(kind_ == ExprKind::Func); return node_->func; }
const Expr& Expr::arg() const { assert(kind_ == ExprKind::Func); return node_->args[0]; }

std::optional<double> no_symbols(std::string_view) { return std::nullopt; }

namespace {

ExprFloat real(double v) { return {true, v, ExprFloatFailure::NotReal}; }
ExprFloat fail(ExprFloatFailure f) { return {false, 0.0, f}; }

// Evaluation without the final finiteness test, which the caller applies
// except where a power returns its value directly.
ExprFloat eval(const Expr& e, SymbolLookup lookup, bool& direct);

// The flag starts false on every call, so a power's exemption covers only its own value and not
// the expression around it. With x = 10, x**400 yields infinity as a success, but x**400 + 1 fails
// with NotReal because the infinite sum is tested here.
ExprFloat eval_checked(const Expr& e, SymbolLookup lookup) {
    bool direct = false;
    ExprFloat r = eval(e, lookup, direct);
    if (r.ok && !direct && !std::isfinite(r.value)) return fail(ExprFloatFailure::NotReal);
    return r;
}

// The base is evaluated first, so its failure wins over one in the exponent. Integer exponents and
// 1/2 are recognised from the exact rational, before any rounding to double.
ExprFloat eval_pow(const Expr& e, SymbolLookup lookup, bool& direct) {
    const ExprFloat b = eval_checked(e.base(), lookup);
    if (!b.ok) return b;
    const double base = b.value;
    const Expr& exponent = e.exponent();
    if (exponent.is_number() && exponent.number_value().get_den() == 1) {
        const BigInt& n = exponent.number_value().get_num();
        // An exponent outside the int range fails whatever the base is, even 1; passing this test
        // also means the cast below cannot truncate.
        if (!mpz_fits_sint_p(n.get_mpz_t())) return fail(ExprFloatFailure::NotReal);
        const int k = static_cast<int>(mpz_get_si(n.get_mpz_t()));
        // Must come before the flag is set: std::pow would give an infinity for 0**(-1), and the
        // exemption would let it through as a value.
        if (base == 0.0 && k < 0) return fail(ExprFloatFailure::NotReal);
        direct = true;  // an overflow to infinity is the answer here
        return real(std::pow(base, static_cast<double>(k)));
    }
    if (exponent.is_number() && exponent.number_value() == Rational(1, 2)) {
        if (base < 0.0) return fail(ExprFloatFailure::OutOfDomain);
        direct = true;
        return real(std::sqrt(base));
    }
    // The flag stays false here, so an overflow on this path becomes NotReal. A negative base
    // needs a whole exponent value: (-8)**(1/3) is OutOfDomain, while -2 raised to a symbol bound
    // to 3.0 gives -8.
    const ExprFloat x = eval_checked(exponent, lookup);
    if (!x.ok) return x;
    if (base < 0.0 && x.value != std::trunc(x.value)) return fail(ExprFloatFailure::OutOfDomain);
    if (base == 0.0 && x.value < 0.0) return fail(ExprFloatFailure::NotReal);
    return real(std::pow(base, x.value));
}

// Poles are not tested one by one: csc(0) computes 1/0, and eval_checked turns the infinity into
// NotReal. Only arguments that should report OutOfDomain, and the zero of log, are caught
// explicitly.
ExprFloat eval_func(FuncKind kind, double x) {
    switch (kind) {
        case FuncKind::Sin: return real(std::sin(x));
        case FuncKind::Cos: return real(std::cos(x));
        case FuncKind::Tan: return real(std::tan(x));
        case FuncKind::Sec: return real(1.0 / std::cos(x));
        case FuncKind::Csc: return real(1.0 / std::sin(x));
        case FuncKind::Cot: return real(std::cos(x) / std::sin(x));
        case FuncKind::Asin:
            if (std::fabs(x) > 1.0) return fail(ExprFloatFailure::OutOfDomain);
            return real(std::asin(x));
        case FuncKind::Acos:
            if (std::fabs(x) > 1.0) return fail(ExprFloatFailure::OutOfDomain);
            return real(std::acos(x));
        case FuncKind::Atan: return real(std::atan(x));
        case FuncKind::Sinh: return real(std::sinh(x));
        case FuncKind::Cosh: return real(std::cosh(x));
        case FuncKind::Tanh: return real(std::tanh(x));
        case FuncKind::Exp: return real(std::exp(x));
        case FuncKind::Log:
            // Without this test std::log would return NaN, and the caller would report NotReal
            // instead of OutOfDomain.
            if (x < 0.0) return fail(ExprFloatFailure::OutOfDomain);
            if (x == 0.0) return fail(ExprFloatFailure::NotReal);
            return real(std::log(x));
        case FuncKind::Abs: return real(std::fabs(x));
    }
    return fail(ExprFloatFailure::NotReal);
}

ExprFloat eval(const Expr& e, SymbolLookup lookup, bool& direct) {
    switch (e.kind()) {
        case ExprKind::Number: return real(fraction_to_float(e.number_value()));
        case ExprKind::Pi: return real(3.141592653589793);
        case ExprKind::E: return real(2.718281828459045);
        case ExprKind::Symbol: {
            const std::optional<double> v = lookup(e.symbol_name());
            if (!v) return fail(ExprFloatFailure::NotReal);
            return real(*v);
        }
        // Terms are added in stored order, so rounding depends on that order. A power term may
        // arrive as infinity; opposite infinities add to NaN, which eval_checked rejects.
        case ExprKind::Add: {
            double sum = 0.0;
            for (const Expr& t : e.args()) {
                const ExprFloat r = eval_checked(t, lookup);
                if (!r.ok) return r;
                sum += r.value;
            }
            return real(sum);
        }
        // A zero factor does not stop the loop, so a later factor that fails still fails the
        // product. Zero times an infinite power gives NaN, hence NotReal.
        case ExprKind::Mul: {
            double product = 1.0;
            for (const Expr& f : e.args()) {
                const ExprFloat r = eval_checked(f, lookup);
                if (!r.ok) return r;
                product *= r.value;
            }
            return real(product);
        }
        case ExprKind::Pow: return eval_pow(e, lookup, direct);
        case ExprKind::Func: {
            const ExprFloat x = eval_checked(e.arg(), lookup);
            if (!x.ok) return x;
            return eval_func(e.func(), x.value);
        }
        case ExprKind::ComplexInfinity:
        case ExprKind::NaN: return fail(ExprFloatFailure::NotReal);
    }
    return fail(ExprFloatFailure::NotReal);
}

}  // namespace

ExprFloat expr_to_float(const Expr& e, SymbolLookup lookup) { return eval_checked(e, lookup); }

}  // namespace ze
