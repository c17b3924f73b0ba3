/*
 * Rewrites an expression tree as a list of terms c * factor * i^quarter * t^n * e^(a t + a0 + i (b
 * t + b0)), and at the end turns them into complex doubles. read_expo_terms picks a reader by node
 * kind; the readers call it again for the children, one level deeper, and join the lists with the
 * exact operations of expo_algebra. Zero is the empty list throughout, so a sum that cancels needs
 * no special case until expo_terms reports it.
 */
#include "handwritten/korvath/expo.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "symbolic/exprbuild.h"

namespace ze {

namespace {

constexpr uint32_t kMaxDepth = 64;
constexpr std::size_t kMaxSumTerms = 4000;
constexpr uint32_t kMaxTPower = 12;
constexpr int64_t kMaxRepeat = 400;
constexpr int64_t kMaxConstantPower = 64;
constexpr const char* kPowerMessage = "powers of t up to 12 are supported";

// The whole of e becomes one opaque factor; expo_normalize moves it into c when it is a plain
// number.
ExpoList constant_factor(const Expr& e) {
    ExpoTerm t = expo_unit();
    t.factor = e;
    return {expo_normalize(std::move(t))};
}

ExpoList one_term(ExpoTerm t) { return ExpoList{std::move(t)}; }

// The whole number an exponent stands for, when it is one that fits 64 bits.
std::optional<int64_t> whole_exponent(const Expr& e) {
    if (!e.is_number() || e.number_value().get_den() != 1) return std::nullopt;
    if (!fits_i64(e.number_value().get_num())) return std::nullopt;
    return bigint_to_i64(e.number_value().get_num());
}

PyResultOf<ExpoList> read_sum(const Expr& e, uint32_t depth) {
    ExpoList all;
    for (const Expr& term : e.args()) {
        ExpoList part = PY_TRY(read_expo_terms(term, depth + 1));
        for (ExpoTerm& t : part) all.push_back(std::move(t));
    }
    // The limit counts terms before like ones are merged, so terms that would cancel count too.
    if (all.size() > kMaxSumTerms) return value_error(FORM_MESSAGE);
    return expo_combine(std::move(all));
}

PyResultOf<ExpoList> read_product(const Expr& e, uint32_t depth) {
    // The unit term is the neutral start. A zero factor empties acc for good, yet the later
    // factors are still read and can still fail.
    ExpoList acc{expo_unit()};
    for (const Expr& factor : e.args()) {
        const ExpoList part = PY_TRY(read_expo_terms(factor, depth + 1));
        acc = PY_TRY(expo_mul(acc, part));
    }
    return acc;
}

PyResultOf<ExpoList> read_power(const Expr& e, uint32_t depth) {
    const Expr& base = e.base();
    const Expr& exponent = e.exponent();
    // A base with t needs a whole-number exponent, so t^t ends here with an error; only a base
    // free of t goes on to the cases below.
    if (depends_on_t(base)) {
        const std::optional<int64_t> k = whole_exponent(exponent);
        if (!k) return value_error(FORM_MESSAGE);
        const ExpoList terms = PY_TRY(read_expo_terms(base, depth + 1));
        // An exponent of 0 comes this way too and yields the unit term. The size test also refuses
        // a base that cancelled to nothing, before terms[0] is touched, and the lower bound on k
        // makes the negation below free of overflow.
        if (*k < 1) {
            // Only a term without a power of t has a reciprocal: 1/exp(t), not 1/t.
            if (terms.size() != 1 || terms[0].n != 0 || *k < -kMaxRepeat) return value_error(FORM_MESSAGE);
            return expo_pow(one_term(expo_recip(terms[0])), -*k);
        }
        // For (t^5)^3 the whole division 12 / 5 is 2 and 3 exceeds it, so the power is refused,
        // while (t^5)^2 passes. Without any power of t, highest stays 0 and only the repeat limit
        // applies.
        uint32_t highest = 0;
        for (const ExpoTerm& t : terms) highest = std::max(highest, t.n);
        // k * highest > 12, asked without forming a product that may overflow.
        if (highest > 0 && static_cast<uint64_t>(*k) > kMaxTPower / highest) return value_error(kPowerMessage);
        if (*k > kMaxRepeat) return value_error(FORM_MESSAGE);
        return expo_pow(terms, *k);
    }
    if (depends_on_t(exponent)) {
        // a^f(t) = e^(f(t) ln a) for a constant a > 0.
        const ExprFloat value = expr_to_float(base, no_symbols);
        // Written as a negated comparison so that a NaN is refused as well.
        if (!value.ok || !(value.value > 0)) return value_error(FORM_MESSAGE);
        const ExpoList rate = PY_TRY(read_expo_terms(expr_mul2(exponent, expr_func(FuncKind::Log, base)), depth + 1));
        return one_term(PY_TRY(expo_exp(rate)));
    }
    // A constant sum is multiplied out so that its parts can merge with other terms: (1 + pi)^2
    // becomes 1 + 2 pi + pi^2. With any other exponent, such as 1/2 or 65, it stays one opaque
    // factor.
    if (base.is(ExprKind::Add)) {
        const std::optional<int64_t> k = whole_exponent(exponent);
        if (k && *k >= 1 && *k <= kMaxConstantPower) {
            const ExpoList terms = PY_TRY(read_expo_terms(base, depth + 1));
            return expo_pow(terms, *k);
        }
    }
    return constant_factor(e);
}

ExpoList negated(ExpoList list) {
    for (ExpoTerm& t : list) t = expo_scale(std::move(t), Rational(-1), 0);
    return list;
}

// sin, cos, sinh, cosh and exp through Euler's formulas:
//     cosh x = 1/2 e^x + 1/2 e^-x            sinh x = 1/2 e^x - 1/2 e^-x
//     cos x  = 1/2 e^(ix) + 1/2 e^(-ix)      sin x  = -1/2 i e^(ix) + 1/2 i e^(-ix)
PyResultOf<ExpoList> read_function(const Expr& e, uint32_t depth) {
    const FuncKind kind = e.func();
    switch (kind) {
        case FuncKind::Exp:
        case FuncKind::Sinh:
        case FuncKind::Cosh:
        case FuncKind::Sin:
        case FuncKind::Cos: break;
        default:
            // Functions outside the list are accepted when they are free of t, log(2) for one, and
            // kept whole.
            if (depends_on_t(e)) return value_error(FORM_MESSAGE);
            return constant_factor(e);
    }
    const ExpoList arg = PY_TRY(read_expo_terms(e.arg(), depth + 1));
    const Rational half = rational_half();
    if (kind == FuncKind::Exp) return one_term(PY_TRY(expo_exp(arg)));
    if (kind == FuncKind::Sinh || kind == FuncKind::Cosh) {
        const ExpoTerm p = PY_TRY(expo_exp(arg));
        const ExpoTerm m = PY_TRY(expo_exp(negated(arg)));
        return expo_combine({expo_scale(p, half, 0), expo_scale(m, kind == FuncKind::Sinh ? Rational(-half) : half, 0)});
    }
    // For cos(pi) the phases are pi and -pi; expo_normalize folds each into a coefficient of -1,
    // and the two halves merge into the single term -1.
    const ExpoTerm p = PY_TRY(expo_exp(expo_times_i(arg)));
    const ExpoTerm m = PY_TRY(expo_exp(expo_times_neg_i(arg)));
    if (kind == FuncKind::Cos) return expo_combine({expo_scale(p, half, 0), expo_scale(m, half, 0)});
    // The last argument 1 multiplies by i. For sin(0) both exponentials are the unit term, so the
    // two halves cancel and the list comes back empty.
    return expo_combine({expo_scale(p, Rational(-half), 1), expo_scale(m, half, 1)});
}

// A constant field of a term as a double, or none.
std::optional<double> field_value(const Expr& e) {
    const ExprFloat v = expr_to_float(e, no_symbols);
    if (!v.ok) return std::nullopt;
    return v.value;
}

PyError not_complex() { return type_error("can't convert expression to complex"); }

}  // namespace

bool depends_on_t(const Expr& e) {
    for (const std::string& name : expr_symbols(e))
        if (name == "t") return true;
    return false;
}

PyResultOf<ExpoList> read_expo_terms(const Expr& e, uint32_t depth) {
    if (depth > kMaxDepth) return value_error(FORM_MESSAGE);
    switch (e.kind()) {
        case ExprKind::Number: {
            // A zero must not become a term with c = 0, since expo_recip divides by c.
            if (sgn(e.number_value()) == 0) return ExpoList{};
            ExpoTerm t = expo_unit();
            t.c = e.number_value();
            return one_term(std::move(t));
        }
        case ExprKind::Pi: return constant_factor(e);
        case ExprKind::E: {
            ExpoTerm t = expo_unit();
            // Stored as the exponent a0 = 1, just as exp(1) is read, so that the two merge as like
            // terms.
            t.a0 = Expr::integer(1);
            return one_term(std::move(t));
        }
        case ExprKind::Symbol: {
            if (e.symbol_name() != "t") return constant_factor(e);
            ExpoTerm t = expo_unit();
            t.n = 1;
            return one_term(std::move(t));
        }
        case ExprKind::Add: return read_sum(e, depth);
        case ExprKind::Mul: return read_product(e, depth);
        case ExprKind::Pow: return read_power(e, depth);
        case ExprKind::Func: return read_function(e, depth);
        case ExprKind::ComplexInfinity:
        case ExprKind::NaN: break;
    }
    return value_error(FORM_MESSAGE);
}

PyResult expo_terms(const Expr& f) {
    const ExpoList terms = PY_TRY(read_expo_terms(f, 0));
    if (terms.empty()) return value_error("the function is identically zero");
    std::vector<PyValue> out;
    out.reserve(terms.size());
    for (const ExpoTerm& t : terms) {
        // Checked again on the finished terms, because products add powers: in t^7 * (t^6 + 1)
        // each factor passes read_power, but one term has n = 13.
        if (t.n > kMaxTPower) return value_error(kPowerMessage);
        const double cf = fraction_to_float(t.c);
        const std::optional<double> factor = field_value(t.factor);
        const std::optional<double> a0 = field_value(t.a0);
        const std::optional<double> b0 = field_value(t.b0);
        if (!factor || !a0 || !b0) return not_complex();
        const double m = (cf * *factor) * std::exp(*a0);
        double re = m * std::cos(*b0);
        // A zero phase gets an exact 0 here, as an infinite m times sin(0) would be NaN.
        double im = *b0 == 0 ? 0.0 : m * std::sin(*b0);
        // Multiplying by i turns (re, im) into (-im, re). Normalized terms have quarter 0 or 1,
        // the sign of i^2 having gone into c.
        if (t.quarter == 1) {
            const double r = re;
            re = -im;
            im = r;
        }
        const std::optional<double> a = field_value(t.a);
        const std::optional<double> b = field_value(t.b);
        if (!a || !b) return not_complex();
        std::vector<PyValue> tuple;
        // Adding 0.0 turns a negative zero into a positive one: the first term of sin(t) has re =
        // -0.0 after the turn by i.
        tuple.push_back(PyValue::complex(re + 0.0, im + 0.0));
        tuple.push_back(PyValue::small_int(t.n));
        tuple.push_back(PyValue::complex(*a + 0.0, *b + 0.0));
        out.push_back(py_tuple_from_vec(std::move(tuple)));
    }
    return py_list_from_vec(std::move(out));
}

}  // namespace ze
