/*
 * Turns JSON expression trees into PackExpr nodes and evaluates them in double-precision complex
 * arithmetic. Parsing recurses between expr_from_json and pack_expr_list, and the resulting tree
 * is then only read. eval_complex computes a value, while eval_with_error walks the same tree and
 * carries an absolute error bound beside the value. The log10 and sign functions work on the shape
 * of the tree, so they can answer where the value itself overflows or underflows. Symbol values
 * come from the PackEnv passed down each call, and failures travel back as error text or an empty
 * optional.
 */
#include "solver/packexpr.h"

#include <cmath>

#include "base/numtext.h"
#include "runtime/pyfmt.h"

namespace ze {

namespace {

constexpr double kE = 2.718281828459045;
constexpr double kPi = 3.141592653589793;
// Turns a natural exponent into a decimal one: e^1000 has log10 equal to 1000 / kLn10, about
// 434.29, although the value itself overflows a double.
constexpr double kLn10 = 2.302585092994046;

// A JSON number as a finite double, or none.
std::optional<double> finite_number(const json::Value& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.as_double();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

struct FuncName {
    std::string_view name;
    PackFunc func;
};
// Names are matched exactly, including the capital in Abs. LambertW is absent because its second
// argument decides between two PackFunc values, so call_from_json handles it before searching
// here.
constexpr FuncName kFuncNames[] = {
    {"sin", PackFunc::Sin},     {"cos", PackFunc::Cos},     {"tan", PackFunc::Tan},
    {"asin", PackFunc::Asin},   {"acos", PackFunc::Acos},   {"atan", PackFunc::Atan},
    {"exp", PackFunc::Exp},     {"expm1", PackFunc::Expm1}, {"log", PackFunc::Log},
    {"log1p", PackFunc::Log1p}, {"Abs", PackFunc::Abs},     {"sinh", PackFunc::Sinh},
    {"cosh", PackFunc::Cosh},   {"tanh", PackFunc::Tanh},
};

// Parses every element, so the first bad one decides the error. An empty array is accepted, and
// callers that need a minimum count check it themselves.
TextResult<std::vector<PackExpr>> member_list(const json::Value& v) {
    if (!v.is_array()) return text_error("bad list");
    return pack_expr_list(v.as_array());
}

// The meaning of x and y depends on the kind: Num uses x alone, Quot is x over y, and Complex is x
// + i y. A Symbol carries neither and gets its name set afterwards.
PackExpr leaf(PackExprKind kind, double x, double y = 0.0) {
    PackExpr e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

PackExpr branch(PackExprKind kind, std::vector<PackExpr> children) {
    PackExpr e;
    e.kind = kind;
    e.children = std::move(children);
    return e;
}

// Element i of a "q" or "c" array as a finite double, else the default.
double pair_part(const json::Array& a, size_t i, double fallback) {
    // The index is not checked here, so the caller must have established that the array has at
    // least two elements. An element that is not a finite number takes the default: a "q" of [5,
    // null] becomes 5/1.
    const std::optional<double> d = finite_number(a[i]);
    return d ? *d : fallback;
}

TextResult<PackExpr> call_from_json(const json::Value& f, const json::Value& args) {
    const std::string name = f.is_string() ? f.as_string() : std::string();
    // Sin is only a placeholder; the known flag decides whether func means anything.
    PackFunc func = PackFunc::Sin;
    bool known = false;
    if (name == "LambertW") {
        if (!args.is_array() || args.size() < 1 || args.size() > 2) return text_error("bad LambertW arguments");
        func = PackFunc::LambertW;
        // The optional second argument selects the branch and must be a literal number node. 0
        // keeps the principal branch and -1 selects the lower one; an expression that merely
        // evaluates to -1 is refused, since nothing is evaluated while parsing.
        if (args.size() == 2) {
            const json::Value* n = args.as_array()[1].find("n");
            const std::optional<double> b = n ? finite_number(*n) : std::nullopt;
            if (!b) return text_error("bad LambertW branch");
            if (*b == -1.0) func = PackFunc::LambertWLower;
            else if (*b != 0.0) return text_error("unsupported LambertW branch " + complex_part_text(*b));
        }
        known = true;
    } else {
        for (const FuncName& fn : kFuncNames) {
            if (fn.name == name) {
                func = fn.func;
                known = true;
                break;
            }
        }
    }
    if (!known) return text_error("unsupported function " + name);
    // For LambertW the branch argument is parsed too and stays in children as element 1.
    // Evaluation ignores it because the branch is already recorded in func.
    TextResult<std::vector<PackExpr>> list = member_list(args);
    if (!list.ok()) return text_error(list.error());
    // Evaluation reads the first argument; a call without one is refused here.
    if (list.value().empty()) return text_error("bad list");
    PackExpr e = branch(PackExprKind::Call, std::move(list.value()));
    e.func = func;
    return e;
}

}  // namespace

TextResult<std::vector<PackExpr>> pack_expr_list(const json::Array& items) {
    std::vector<PackExpr> out;
    out.reserve(items.size());
    for (const json::Value& item : items) {
        TextResult<PackExpr> e = expr_from_json(item);
        if (!e.ok()) return text_error(e.error());
        out.push_back(std::move(e.value()));
    }
    return out;
}

// Keys are tested in a fixed order and the first match wins, so a node holding both "n" and "s" is
// a number. A wrong type under "n", "c" or "s" is an error at once, whereas a "k" that is not a
// string or a "q" that is not an array falls through to the later tests.
TextResult<PackExpr> expr_from_json(const json::Value& node) {
    if (!node.is_object()) return text_error("an expression node must be an object");
    if (const json::Value* n = node.find("n")) {
        const std::optional<double> d = finite_number(*n);
        if (!d) return text_error("bad number");
        return leaf(PackExprKind::Num, *d);
    }
    if (const json::Value* k = node.find("k"); k && k->is_string()) {
        if (k->as_string() == "e") return leaf(PackExprKind::Num, kE);
        if (k->as_string() == "pi") return leaf(PackExprKind::Num, kPi);
        return text_error("unknown constant " + k->as_string());
    }
    if (const json::Value* q = node.find("q"); q && q->is_array()) {
        const json::Array& a = q->as_array();
        if (a.size() < 2) return text_error("bad list");
        // The two parts are stored undivided because power_value must recognise an exponent
        // written as 1/3, which the rounded quotient would no longer show. A zero denominator is
        // not refused here; it surfaces as an infinity or NaN on evaluation.
        return leaf(PackExprKind::Quot, pair_part(a, 0, 0.0), pair_part(a, 1, 1.0));
    }
    if (const json::Value* c = node.find("c")) {
        if (!c->is_array()) return text_error("bad complex");
        const json::Array& a = c->as_array();
        if (a.size() < 2) return text_error("bad list");
        return leaf(PackExprKind::Complex, pair_part(a, 0, 0.0), pair_part(a, 1, 0.0));
    }
    if (const json::Value* s = node.find("s")) {
        if (!s->is_string()) return text_error("bad symbol");
        PackExpr e = leaf(PackExprKind::Symbol, 0.0);
        e.name = s->as_string();
        return e;
    }
    if (const json::Value* plus = node.find("+")) {
        TextResult<std::vector<PackExpr>> list = member_list(*plus);
        if (!list.ok()) return text_error(list.error());
        return branch(PackExprKind::Sum, std::move(list.value()));
    }
    if (const json::Value* times = node.find("*")) {
        TextResult<std::vector<PackExpr>> list = member_list(*times);
        if (!list.ok()) return text_error(list.error());
        return branch(PackExprKind::Product, std::move(list.value()));
    }
    if (const json::Value* pow = node.find("^")) {
        TextResult<std::vector<PackExpr>> list = member_list(*pow);
        if (!list.ok()) return text_error(list.error());
        std::vector<PackExpr>& items = list.value();
        if (items.size() < 2) return text_error("bad power");
        // [a, b, c] is b ^ c: elements before the last two are dropped.
        std::vector<PackExpr> both;
        both.push_back(std::move(items[items.size() - 2]));
        both.push_back(std::move(items[items.size() - 1]));
        return branch(PackExprKind::Power, std::move(both));
    }
    const json::Value* f = node.find("f");
    const json::Value* a = node.find("a");
    if (!f || !a) return text_error("unknown expression node");
    return call_from_json(*f, *a);
}

namespace {

// One step of a product. Real times real stays real, so inf * 0.5 does not
// pick up a NaN imaginary part through 0 * inf.
Cx times(Cx p, Cx q) {
    if (p.im == 0.0 && q.im == 0.0) return {p.re * q.re, 0.0};
    return {p.re * q.re - p.im * q.im, p.re * q.im + p.im * q.re};
}

}  // namespace

// ---------------------------------------------------------------------------
// Complex functions. "b is zero" means exactly 0 of either sign.

Cx complex_exp(Cx z) {
    const double r = std::exp(z.re);
    // Keeps real input real after overflow: for z = 1000, r is infinite and r * sin(0) would give
    // a NaN imaginary part.
    if (z.im == 0.0) return {r, 0.0};
    return {r * std::cos(z.im), r * std::sin(z.im)};
}

// Principal logarithm. Negative reals take the general path, so log(-1) is 0 + pi i, and the sign
// of a zero imaginary part picks +pi or -pi. Zero gives -infinity rather than an error.
Cx complex_log(Cx z) {
    if (z.re > 0.0 && z.im == 0.0) return {std::log(z.re), 0.0};
    return {std::log(std::hypot(z.re, z.im)), std::atan2(z.im, z.re)};
}

Cx complex_sin(Cx z) {
    if (z.im == 0.0) return {std::sin(z.re), 0.0};
    return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}

Cx complex_cos(Cx z) {
    if (z.im == 0.0) return {std::cos(z.re), 0.0};
    return {std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im)};
}

Cx complex_pow(Cx base, Cx exponent) {
    const double a = base.re, b = base.im, c = exponent.re, d = exponent.im;
    if (b == 0.0) {
        // A real power with a real result goes to std::pow, which keeps the imaginary part at
        // exactly 0: (-2)^3 is -8. A negative base with a fractional exponent must not come here,
        // because std::pow would return NaN where a complex root exists.
        if (d == 0.0 && (a > 0.0 || c == std::trunc(c))) return {std::pow(a, c), 0.0};
        // A zero base has to be settled before the logarithm below, which would be -infinity.
        // 0^0.5 gives 0, 0^-0.5 gives infinity, and a complex exponent whose real part is not
        // positive gives NaN.
        if (a == 0.0) {
            if (c > 0.0) return {0.0, 0.0};
            return {d == 0.0 ? INFINITY : NAN, 0.0};
        }
    }
    // General case as exp(exponent * log base). For (-8)^(1/3), L is 2.079 + pi i, so r =
    // exp(0.693) = 2 and t = pi/3, giving 1 + 1.732i, the principal root and not -2.
    const Cx L = complex_log(base);
    if (d == 0.0 && L.im == 0.0) return {std::exp(c * L.re), 0.0};
    const double r = std::exp(c * L.re - d * L.im);
    const double t = L.re * d + c * L.im;
    // With a zero angle an infinite r times sin(0) would be NaN, so the result is returned as
    // real.
    if (t == 0.0) return {r, 0.0};
    return {r * std::cos(t), r * std::sin(t)};
}

namespace {

// log(i z + sqrt(1 - z^2)), shared by asin and acos.
Cx asin_log(Cx z) {
    const double a = z.re, b = z.im;
    Cx w;
    if (b == 0.0) {
        w = {1.0 - a * a, 0.0};
    } else {
        const double two_ab = 2.0 * a * b;
        // The imaginary part is forced to +0 when the product vanishes. A -0 beside a negative
        // real part would make atan2 return -pi and put the square root on the other side of the
        // branch cut.
        w = {1.0 - (a * a - b * b), two_ab == 0.0 ? 0.0 : -two_ab};
    }
    const Cx s = complex_pow(w, {0.5, 0.0});
    return complex_log({s.re - b, s.im + a});
}

}  // namespace

Cx complex_asin(Cx z) {
    if (z.im == 0.0 && std::fabs(z.re) <= 1.0) return {std::asin(z.re), 0.0};
    const Cx L = asin_log(z);
    // asin z is -i times the shared logarithm, which swaps the parts and negates one. For z = 2, w
    // is -3, s is about 1.732i and L is about 1.317 + 1.571i, so the result is about 1.571 -
    // 1.317i.
    return {L.im, -L.re};
}

Cx complex_acos(Cx z) {
    if (z.im == 0.0 && std::fabs(z.re) <= 1.0) return {std::acos(z.re), 0.0};
    const Cx L = asin_log(z);
    // Uses acos z = pi/2 - asin z, so both functions stay on matching branches; acos of 2 comes
    // out as about 0 + 1.317i.
    return {1.5707963267948966 - L.im, L.re};
}

// Solves w e^w = x for real w: the principal branch has w >= -1, the lower one w <= -1. The range
// checks come first because the square root and logarithms that follow need their arguments in
// range.
TextResult<double> lambert_w(double x, bool lower_branch) {
    if (std::isnan(x)) return text_error("LambertW of NaN");
    // e x + 1 with the part of e beyond the double kept, so c stays accurate
    // near the branch point x = -1/e.
    const double c = 1.4456468917292502e-16 * x + (kE * x + 1.0);
    if (c < 0.0) {
        // An x that rounding has pushed just below -1/e counts as the branch point itself, where
        // both branches meet at w = -1. Anything further below is an error.
        if (c >= -1.7763568394002505e-15) return -1.0;
        return text_error("LambertW below -1/e has no real value");
    }
    if (lower_branch && x >= 0.0) return text_error("the lower branch of LambertW is real only for -1/e <= x < 0");
    if (x == 0.0) return 0.0;
    if (x == INFINITY) return INFINITY;
    // Near -1/e both branches are a power series in p = sqrt(2 (e x + 1)); the principal branch
    // uses +p and the lower one -p.
    const double p = std::sqrt(2.0 * c);
    auto series = [](double q) {
        return -1.0 + q + q * q / -3.0 + 0.1527777777777778 * q * q * q - 0.07962962962962963 * q * q * q * q;
    };
    double w;
    if (lower_branch) {
        const double q = -p;
        // This close to the branch point the series is returned as it is. Its first omitted term
        // is of order p^5, below 1e-15, and the iteration would divide by w + 1, which is nearly
        // zero here.
        if (p < 0.001) return series(q);
        if (p < 0.5) {
            w = series(q);
        } else {
            // Asymptotic first guess. Here p >= 0.5 keeps -x below about 0.322, so -l1 exceeds 1
            // and its logarithm is defined. For x = -0.1 the guess is about -3.499 and the
            // iteration moves it to about -3.577.
            const double l1 = std::log(-x), l2 = std::log(-l1);
            w = l1 - l2 + l2 / l1;
        }
    } else {
        if (p < 0.001) return series(p);
        if (p < 0.5) {
            w = series(p);
        } else if (x < 3.0) {
            // The guess with nested logarithms breaks down near x = 1, where log(log x) is
            // singular, so moderate x starts from log(1 + x). For x = 1 that is 0.693, which
            // converges to about 0.5671.
            w = std::log(1.0 + x);
        } else {
            const double l1 = std::log(x), l2 = std::log(l1);
            w = l1 - l2 + l2 / l1;
        }
    }
    // Halley's iteration.
    for (int i = 0; i < 64; ++i) {
        const double E = std::exp(w);
        const double f = E * (w + 1.0) - (w + 2.0) * (w * E - x) / (2.0 * (w + 1.0));
        if (f == 0.0 || !std::isfinite(f)) break;
        const double step = (w * E - x) / f;
        w -= step;
        // Stops once the step is only a few rounding units of |w| + 1. Adding 1 keeps the test
        // reachable when w is close to 0.
        if ((std::fabs(w) + 1.0) * 0x1p-50 >= std::fabs(step)) return w;
    }
    // The loop can also end without meeting the step test. The last w still counts if w e^w
    // reproduces x to about 13 digits; otherwise the caller gets an error instead of a doubtful
    // number.
    if (!std::isfinite(w) || std::fabs(std::exp(w) * w - x) > std::fmax(std::fabs(x), 1e-300) * 1e-13)
        return text_error("LambertW did not converge");
    return w;
}

namespace {

// A call of func at z; log of a power node is handled by the caller.
TextResult<Cx> call_value(PackFunc func, Cx z) {
    const double a = z.re, b = z.im;
    switch (func) {
        case PackFunc::Sin: return complex_sin(z);
        case PackFunc::Cos: return complex_cos(z);
        case PackFunc::Tan: {
            // Computes sin/cos by multiplying with the conjugate of the cosine, so den is the
            // squared modulus of cos z.
            const Cx s = complex_sin(z), c = complex_cos(z);
            const double den = c.re * c.re + c.im * c.im;
            return Cx{(s.re * c.re + s.im * c.im) / den, (s.im * c.re - s.re * c.im) / den};
        }
        case PackFunc::Asin: return complex_asin(z);
        case PackFunc::Acos: return complex_acos(z);
        case PackFunc::Atan:
            if (b != 0.0 || std::isnan(b)) return text_error("complex atan");
            return Cx{std::atan(a), 0.0};
        case PackFunc::Exp: return complex_exp(z);
        case PackFunc::Expm1: {
            // std::expm1 keeps the digits that subtracting 1 would lose: for a = 1e-20 it returns
            // 1e-20, while exp(a) - 1 is 0.
            if (b == 0.0) return Cx{std::expm1(a), 0.0};
            const Cx ez = complex_exp(z);
            return Cx{ez.re - 1.0, ez.im};
        }
        case PackFunc::Log: return complex_log(z);
        case PackFunc::Log1p:
            // At or below -1 the real function has no finite value, so the complex logarithm takes
            // over: log1p(-3) becomes log(-2), about 0.693 + pi i.
            if (a > -1.0 && b == 0.0) return Cx{std::log1p(a), 0.0};
            return complex_log({1.0 + a, b});
        case PackFunc::Abs: return Cx{std::hypot(a, b), 0.0};
        case PackFunc::Sinh: return Cx{std::sinh(a), 0.0};
        case PackFunc::Cosh: return Cx{std::cosh(a), 0.0};
        case PackFunc::Tanh: return Cx{std::tanh(a), 0.0};
        case PackFunc::LambertW:
        case PackFunc::LambertWLower: {
            // A tiny imaginary part is taken as rounding residue and dropped. The limit grows with
            // the real part: 1e-12 for |a| up to 1, and 1e-9 for a = 1000.
            if (std::fabs(b) > std::fmax(std::fabs(a), 1.0) * 1e-12) return text_error("LambertW of a complex number");
            TextResult<double> w = lambert_w(a, func == PackFunc::LambertWLower);
            if (!w.ok()) return text_error(w.error());
            return Cx{w.value(), 0.0};
        }
    }
    return text_error("unsupported function");
}

// base ^ expo, where `exponent` is the exponent's node: an exponent written
// as the quotient 1/3 or -1/3 takes the real cube root of a nonnegative real
// base, so 8^(-1/3) is exactly 0.5; (-8)^(1/3) stays the principal complex root.
Cx power_value(const PackExpr& exponent, Cx base, Cx expo) {
    // The match is on the parts as written, so an exponent given as 2/6 or as a plain decimal
    // takes the ordinary complex_pow path.
    if (exponent.kind == PackExprKind::Quot && (exponent.x == 1.0 || exponent.x == -1.0) && exponent.y == 3.0) {
        if (base.re >= 0.0 && base.im == 0.0) {
            const double r = std::cbrt(base.re);
            return {exponent.x == 1.0 ? r : 1.0 / r, 0.0};
        }
        return complex_pow(base, {exponent.x / 3.0, 0.0});
    }
    return complex_pow(base, expo);
}

// A tree built by hand (not by expr_from_json) may lack children.
bool malformed(const PackExpr& e) {
    return (e.kind == PackExprKind::Power && e.children.size() < 2) ||
           (e.kind == PackExprKind::Call && e.children.empty());
}

TextResult<Cx> eval_call(const PackExpr& e, const PackEnv& env) {
    const PackExpr& arg = e.children[0];
    if (e.func == PackFunc::Log && arg.kind == PackExprKind::Power) {
        // log(x^y) as y log x when x > 0, without forming a power that may overflow.
        TextResult<Cx> base = eval_complex(arg.children[0], env);
        if (!base.ok()) return base;
        TextResult<Cx> expo = eval_complex(arg.children[1], env);
        if (!expo.ok()) return expo;
        const Cx B = base.value(), X = expo.value();
        // For log((1e200)^2) this gives 2 * 460.517 = 921.03, while the power itself would be
        // infinite. Any other combination needs the complex power, because y log x could land on a
        // different branch from the principal logarithm.
        if (B.re > 0.0 && B.im == 0.0 && X.im == 0.0) return Cx{X.re * std::log(B.re), 0.0};
        return complex_log(complex_pow(B, X));
    }
    TextResult<Cx> z = eval_complex(arg, env);
    if (!z.ok()) return z;
    return call_value(e.func, z.value());
}

}  // namespace

// Fails only for a bad tree, an unbound symbol or a function that refuses its argument. Division
// by zero and overflow are not errors: they return infinity or NaN, so callers that need a usable
// number test with isfinite.
TextResult<Cx> eval_complex(const PackExpr& e, const PackEnv& env) {
    if (malformed(e)) return text_error("bad list");
    switch (e.kind) {
        case PackExprKind::Num: return Cx{e.x, 0.0};
        case PackExprKind::Quot: return Cx{e.x / e.y, 0.0};
        case PackExprKind::Complex: return Cx{e.x, e.y};
        case PackExprKind::Symbol: {
            const auto it = env.find(e.name);
            if (it == env.end()) return text_error("no value for " + e.name);
            return Cx{it->second, 0.0};
        }
        case PackExprKind::Sum: {
            Cx total;
            for (const PackExpr& t : e.children) {
                TextResult<Cx> v = eval_complex(t, env);
                if (!v.ok()) return v;
                total.re += v.value().re;
                total.im += v.value().im;
            }
            return total;
        }
        case PackExprKind::Product: {
            Cx p{1.0, 0.0};
            for (const PackExpr& f : e.children) {
                TextResult<Cx> v = eval_complex(f, env);
                if (!v.ok()) return v;
                p = times(p, v.value());
            }
            return p;
        }
        case PackExprKind::Power: {
            TextResult<Cx> base = eval_complex(e.children[0], env);
            if (!base.ok()) return base;
            TextResult<Cx> expo = eval_complex(e.children[1], env);
            if (!expo.ok()) return expo;
            return power_value(e.children[1], base.value(), expo.value());
        }
        case PackExprKind::Call: return eval_call(e, env);
    }
    return text_error("unknown expression node");
}

// ---------------------------------------------------------------------------
// Evaluation with an error bound

namespace {

constexpr double kUnit = 0x1p-52;        // relative rounding unit of one operation
constexpr double kTiny = 0x1p-1022;      // smallest normal double, a floor for divisors
// Twice e. Near x = -1/e, W + 1 behaves like sqrt(2 e (x + 1/e)), so an error d in x moves W by
// about sqrt(kTwoE * d).
constexpr double kTwoE = 5.43656365691809;

double modulus(Cx z) { return std::hypot(z.re, z.im); }

// A bound that came out NaN (infinity over infinity, zero times infinity)
// says nothing, which is what +infinity says; NaN would instead slip through
// every "bound > tolerance" test.
double sound_bound(double b) { return std::isnan(b) ? INFINITY : b; }

// The derivative-based growth of the argument's bound d through a call;
// a = the argument's real part, A its value, W the call's value.
double scaled_call_bound(PackFunc func, double d, Cx A, Cx W) {
    const double a = A.re;
    switch (func) {
        case PackFunc::Sin:
        case PackFunc::Cos:
        case PackFunc::Abs:
        case PackFunc::Tanh: return d;
        case PackFunc::Tan: {
            const double w = modulus(W);
            return d * (w * w + 1.0);
        }
        case PackFunc::Asin:
        case PackFunc::Acos: {
            // Near |a| = 1 the derivative blows up but the function moves
            // only like sqrt(2 d).
            const double P = 1.0 / std::fmax(std::sqrt(std::fabs(1.0 - a * a)), kTiny);
            const double root = std::sqrt(2.0 * d);
            // At a = 1 with d = 1e-16 the derivative estimate is astronomically large, while the
            // square root gives about 1.4e-8, so the smaller one is used.
            return std::isnan(root) ? d * P : std::fmin(d * P, root);
        }
        case PackFunc::Atan: return d / (a * a + 1.0);
        case PackFunc::Exp: return d * modulus(W);
        case PackFunc::Expm1: return d * std::fmax(modulus(W) + 1.0, std::exp(a));
        case PackFunc::Log: return d / modulus(A);
        case PackFunc::Log1p: return d / std::fmax(std::fabs(a + 1.0), kTiny);
        case PackFunc::Sinh:
        case PackFunc::Cosh: return d * std::cosh(a);
        case PackFunc::LambertW:
        case PackFunc::LambertWLower: {
            // The derivative of W is 1 / ((W + 1) e^W), which blows up at W = -1. The square root
            // estimate caps it there, in the same way as for asin.
            const double P = 1.0 / std::fmax(std::fabs((W.re + 1.0) * std::exp(W.re)), kTiny);
            const double root = std::sqrt(kTwoE * d);
            return std::isnan(root) ? d * P : std::fmin(d * P, root);
        }
    }
    return INFINITY;
}

// The rounding share is taken from the sum of the terms' moduli, not from the modulus of the
// total, so cancellation shows. For 1e16 - 1e16 + 1 the value is 1, but the bound is about 8.9:
// 4.4 from the terms and 4.4 from adding them.
TextResult<CxBound> bounded_sum(const PackExpr& e, const PackEnv& env) {
    CxBound r{{0.0, 0.0}, 0.0};
    double moduli = 0.0;
    for (const PackExpr& t : e.children) {
        TextResult<CxBound> v = eval_with_error(t, env);
        if (!v.ok()) return v;
        r.value.re += v.value().value.re;
        r.value.im += v.value().value.im;
        r.bound += v.value().bound;
        moduli += modulus(v.value().value);
    }
    r.bound += kUnit * moduli;
    return r;
}

// Relative bounds add up over the factors; a zero factor contributes its
// absolute bound times the other factors' moduli instead.
TextResult<CxBound> bounded_product(const PackExpr& e, const PackEnv& env) {
    Cx p{1.0, 0.0};
    std::vector<double> mods, bounds;
    for (const PackExpr& f : e.children) {
        TextResult<CxBound> v = eval_with_error(f, env);
        if (!v.ok()) return v;
        p = times(p, v.value().value);
        mods.push_back(modulus(v.value().value));
        bounds.push_back(v.value().bound);
    }
    double relative = kUnit;
    double absolute = 0.0;
    for (size_t k = 0; k < mods.size(); ++k) {
        if (mods[k] > 0.0) {
            // Dividing by the factor's modulus makes its bound relative, which is why a factor of
            // exactly 0 needs the other branch. A 0 with bound 1e-17 beside a factor 5 adds 5e-17
            // to the absolute part.
            relative += bounds[k] / mods[k];
        } else {
            double others = 1.0;
            for (size_t j = 0; j < mods.size(); ++j)
                if (j != k) others *= mods[j];
            absolute += bounds[k] * others;
        }
    }
    return CxBound{p, modulus(p) * relative + absolute};
}

TextResult<CxBound> bounded_power(const PackExpr& e, const PackEnv& env) {
    TextResult<CxBound> base = eval_with_error(e.children[0], env);
    if (!base.ok()) return base;
    TextResult<CxBound> expo = eval_with_error(e.children[1], env);
    if (!expo.ok()) return expo;
    const Cx B = base.value().value, X = expo.value().value;
    const double bB = base.value().bound, bX = expo.value().bound;
    const Cx Z = power_value(e.children[1], B, X);
    const double mB = modulus(B), mZ = modulus(Z);
    // A negative power of a base that may be zero can be anything.
    if (X.re < 0.0 && bB >= mB) return CxBound{Z, INFINITY};
    double bound = kUnit * mZ;
    // First-order change of b^x: |b^x| times (dx |log b| + |x| db / |b|). A base of 10 with error
    // 0.01 and an exact exponent 3 gives 0.01 * 3 / 10 * 1000 = 3. A zero base cannot be divided
    // by, so its own bound is raised to the power instead.
    if (mB > 0.0) bound += (bX * std::fabs(std::log(mB)) + bB * modulus(X) / mB) * mZ;
    else if (bB > 0.0) bound += std::pow(bB, std::fmax(X.re, 0.0));
    return CxBound{Z, bound};
}

TextResult<CxBound> bounded_call(const PackExpr& e, const PackEnv& env) {
    TextResult<CxBound> arg = eval_with_error(e.children[0], env);
    if (!arg.ok()) return arg;
    const Cx A = arg.value().value;
    // log of a power has its own value path; everything else follows from A.
    TextResult<Cx> w = (e.func == PackFunc::Log && e.children[0].kind == PackExprKind::Power)
                           ? eval_complex(e, env)
                           : call_value(e.func, A);
    if (!w.ok()) return text_error(w.error());
    const Cx W = w.value();
    // If the inner power overflowed, its bound and A are both infinite and the quotient is NaN,
    // which eval_with_error turns into infinity. The log of such a power therefore has a finite
    // value but an unlimited bound.
    const double scaled = scaled_call_bound(e.func, arg.value().bound, A, W);
    return CxBound{W, scaled + 0x1p-51 * modulus(W)};
}

}  // namespace

// Every recursive step passes through here, so sound_bound is applied at each level and a parent
// never receives a NaN bound from a child.
TextResult<CxBound> eval_with_error(const PackExpr& e, const PackEnv& env) {
    if (malformed(e)) return text_error("bad list");
    TextResult<CxBound> r = text_error("unknown expression node");
    switch (e.kind) {
        case PackExprKind::Num:
        case PackExprKind::Quot:
        case PackExprKind::Complex:
        case PackExprKind::Symbol: {
            TextResult<Cx> v = eval_complex(e, env);
            if (!v.ok()) return text_error(v.error());
            // A leaf is assumed accurate to one rounding unit, symbol values from env included. A
            // leaf of exactly 0 has bound 0.
            r = CxBound{v.value(), kUnit * modulus(v.value())};
            break;
        }
        case PackExprKind::Sum: r = bounded_sum(e, env); break;
        case PackExprKind::Product: r = bounded_product(e, env); break;
        case PackExprKind::Power: r = bounded_power(e, env); break;
        case PackExprKind::Call: r = bounded_call(e, env); break;
    }
    if (r.ok()) r.value().bound = sound_bound(r.value().bound);
    return r;
}

std::optional<double> pack_log10_abs(const PackEnv& env, const PackExpr& e) {
    TextResult<Cx> v = eval_complex(e, env);
    if (!v.ok() || !std::isfinite(v.value().re) || !std::isfinite(v.value().im)) return std::nullopt;
    double m = std::hypot(v.value().re, v.value().im);
    if (!(m > 0.0)) return std::nullopt;
    // Subnormals carry fewer digits, so m is first scaled by 2^54 into the normal range and 54
    // log10(2) is taken off again. For m = 2^-1070 this is log10(2^-1016) - 16.26, about -322.10.
    if (m < 0x1p-1022) return std::log10(m * 0x1p54) - 54.0 * 0.30102999566398120;
    return std::log10(m);
}

// Returns log10 of the modulus even when the value does not fit a double, by applying logarithm
// rules to the node. Nothing is returned when the value is zero or the structure gives no clear
// answer.
std::optional<double> pack_log10_magnitude(const PackExpr& e, const PackEnv& env) {
    if (malformed(e)) return std::nullopt;
    switch (e.kind) {
        case PackExprKind::Sum: {
            if (std::optional<double> d = pack_log10_abs(env, e)) return d;
            std::vector<double> mags;
            for (const PackExpr& t : e.children) {
                const std::optional<double> m = pack_log10_magnitude(t, env);
                if (!m) return std::nullopt;
                mags.push_back(*m);
            }
            if (mags.empty()) return std::nullopt;
            double top = mags[0];
            for (double m : mags) top = std::fmax(top, m);
            int at_top = 0;
            for (double m : mags) {
                // One term must lead all others by more than 17 decades, so that the rest cannot
                // alter it at double precision. For exp(1000) + 5 the magnitudes are 434.29 and
                // 0.70, and the sum takes 434.29. Two terms sharing the top might cancel, so they
                // give no answer.
                if (m == top) ++at_top;
                else if (!(top - m > 17.0)) return std::nullopt;
            }
            if (at_top != 1) return std::nullopt;
            return top;
        }
        case PackExprKind::Product: {
            double total = 0.0;
            for (const PackExpr& f : e.children) {
                const std::optional<double> m = pack_log10_magnitude(f, env);
                if (!m) return std::nullopt;
                // Adding logarithms avoids the overflow of the plain product: exp(1000) *
                // exp(-1000) gives 434.29 - 434.29 = 0, where direct evaluation meets infinity
                // times 0.
                total += *m;
            }
            return total;
        }
        case PackExprKind::Power: {
            TextResult<Cx> x = eval_complex(e.children[1], env);
            // The exponent itself must be a finite real number, since only then is log10 |b^x|
            // equal to x log10 |b|. For 10^400 this yields 400 * 1.
            if (!x.ok() || !std::isfinite(x.value().re) || x.value().im != 0.0) return std::nullopt;
            const std::optional<double> m = pack_log10_magnitude(e.children[0], env);
            if (!m) return std::nullopt;
            return x.value().re * *m;
        }
        case PackExprKind::Call:
            if (e.func == PackFunc::Exp) {
                TextResult<Cx> a = eval_complex(e.children[0], env);
                if (!a.ok() || !std::isfinite(a.value().re) || a.value().im != 0.0) return std::nullopt;
                return a.value().re / kLn10;
            }
            return pack_log10_abs(env, e);
        default: return pack_log10_abs(env, e);
    }
}

bool pack_value_certain(const PackEnv& env, const PackExpr& e) {
    const TextResult<CxBound> v = eval_with_error(e, env);
    if (!v.ok()) return false;
    const Cx z = v.value().value;
    const double b = v.value().bound;
    if (!std::isfinite(z.re) || !std::isfinite(z.im) || !std::isfinite(b)) return false;
    // An error of at most half the modulus still leaves the value's sign and rough size settled.
    // An exact 0 with bound 0 passes, while the cancelled sum 1 with bound 8.9 does not.
    return b <= modulus(z) / 2.0;
}

// Says whether the result of pack_log10_magnitude can be relied on, following the same cases. A
// sum qualifies by its own value, or by having one dominant term while every term is reliable in
// turn.
bool pack_magnitude_reliable(const PackExpr& e, const PackEnv& env) {
    switch (e.kind) {
        case PackExprKind::Sum:
            if (pack_value_certain(env, e)) return true;
            if (!pack_log10_magnitude(e, env)) return false;
            for (const PackExpr& t : e.children)
                if (!pack_magnitude_reliable(t, env)) return false;
            return true;
        case PackExprKind::Product:
            for (const PackExpr& f : e.children)
                if (!pack_magnitude_reliable(f, env)) return false;
            return true;
        case PackExprKind::Power: {
            if (malformed(e)) return false;
            // log10 |b^x| = x m with m = log10 |b|: an error bX in x moves it by bX |m|.
            const TextResult<CxBound> x = eval_with_error(e.children[1], env);
            if (!x.ok()) return false;
            const Cx X = x.value().value;
            const double bX = x.value().bound;
            if (X.im != 0.0 || !std::isfinite(X.re) || !std::isfinite(bX)) return false;
            if (!pack_magnitude_reliable(e.children[0], env)) return false;
            const double m = pack_log10_magnitude(e.children[0], env).value_or(0.0);
            // The log10 may be off by half a decade, or by one part in 1e9 if that is more. The
            // second limit takes over once the log10 exceeds 5e8.
            return std::fmax(std::fabs(X.re * m) * 1e-9, 0.5) >= bX * std::fabs(m);
        }
        case PackExprKind::Call:
            if (e.func == PackFunc::Exp && !malformed(e)) {
                const TextResult<CxBound> a = eval_with_error(e.children[0], env);
                if (!a.ok()) return false;
                const Cx A = a.value().value;
                const double b = a.value().bound;
                if (A.im != 0.0 || !std::isfinite(A.re) || !std::isfinite(b)) return false;
                // Same tolerance as for a power, with the argument's bound converted to decades:
                // for exp(1000) the log10 is 434.29, so the half-decade limit applies.
                return std::fmax(std::fabs(A.re / kLn10) * 1e-9, 0.5) >= b / kLn10;
            }
            return pack_value_certain(env, e);
        default: return pack_value_certain(env, e);
    }
}

namespace {

// The sign of a finite, nonzero, real value.
std::optional<double> plain_sign(const PackExpr& e, const PackEnv& env) {
    const TextResult<Cx> v = eval_complex(e, env);
    if (!v.ok() || v.value().im != 0.0 || !std::isfinite(v.value().re) || v.value().re == 0.0) return std::nullopt;
    return v.value().re > 0.0 ? 1.0 : -1.0;
}

}  // namespace

// Gives 1.0 or -1.0, or nothing when the value is zero, complex or undecided. Products, powers and
// exp are settled from their parts, so overflow does not hide the sign.
std::optional<double> pack_sign(const PackExpr& e, const PackEnv& env) {
    switch (e.kind) {
        case PackExprKind::Sum: {
            if (std::optional<double> s = plain_sign(e, env)) return s;
            // Beyond doubles the sum has the sign of its one dominant term.
            const std::optional<double> m = pack_log10_magnitude(e, env);
            if (!m) return std::nullopt;
            for (const PackExpr& t : e.children) {
                const std::optional<double> mt = pack_log10_magnitude(t, env);
                // Exact comparison works because the sum's magnitude is a copy of its top term's,
                // and evaluating that term again gives the same double.
                if (mt && *mt == *m) return pack_sign(t, env);
            }
            return std::nullopt;
        }
        case PackExprKind::Product: {
            double sign = 1.0;
            for (const PackExpr& f : e.children) {
                const std::optional<double> s = pack_sign(f, env);
                if (!s) return std::nullopt;
                // Only signs are multiplied, so -3 * exp(1000) is correctly -1 even though the
                // product overflows.
                sign *= *s;
            }
            return sign;
        }
        case PackExprKind::Power: {
            if (malformed(e)) return std::nullopt;
            const std::optional<double> base = pack_sign(e.children[0], env);
            if (!base) return std::nullopt;
            // A positive base settles the sign before the exponent is evaluated. Below this point
            // the base is negative, and only an integer exponent keeps the result real.
            if (*base > 0.0) return 1.0;
            const TextResult<Cx> x = eval_complex(e.children[1], env);
            if (!x.ok() || x.value().im != 0.0) return std::nullopt;
            const double n = x.value().re;
            if (!std::isfinite(n) || std::trunc(n) != n) return std::nullopt;
            // fmod keeps the sign of n, so an odd negative exponent gives -1 rather than 1.
            // Testing for 0 handles both: (-2)^-3 is negative.
            return std::fmod(n, 2.0) == 0.0 ? 1.0 : -1.0;
        }
        case PackExprKind::Call:
            // Answers without evaluating the argument; plain_sign would find nothing for exp(1000)
            // because the value is infinite.
            if (e.func == PackFunc::Exp) return 1.0;
            return plain_sign(e, env);
        default: return plain_sign(e, env);
    }
}

bool pack_has_log1p(const PackExpr& e) {
    if (e.kind == PackExprKind::Call && e.func == PackFunc::Log1p) return true;
    for (const PackExpr& c : e.children)
        if (pack_has_log1p(c)) return true;
    return false;
}

std::optional<std::pair<double, double>> pack_eval_terms_at(const std::vector<PackExpr>& terms, const PackEnv& env,
                                                             const std::string& name, double value) {
    // The symbol is set in a copy, so the caller's environment stays unchanged and an existing
    // value under that name is overridden only for this evaluation.
    PackEnv at = env;
    at[name] = value;
    double sum = 0.0, bounds = 0.0;
    for (const PackExpr& t : terms) {
        const TextResult<CxBound> v = eval_with_error(t, at);
        // One failing, infinite or complex term voids the whole result. The bound is not tested,
        // so the second number returned can be infinity.
        if (!v.ok() || !std::isfinite(v.value().value.re) || v.value().value.im != 0.0) return std::nullopt;
        sum += v.value().value.re;
        // Adds up the terms' own bounds only; unlike bounded_sum, no share for rounding in this
        // addition is included.
        bounds += v.value().bound;
    }
    return std::make_pair(sum, bounds);
}

}  // namespace ze
