/*
 * Computes a symbolic expression in doubles by recursion over its tree, each node combining the
 * results of its operands. Sums go either through an exact accumulator or left to right, as one
 * flag passed down the recursion decides. Powers and functions test their operands for poles and
 * domain errors before calling the math library, and look for an infinite result afterwards. A
 * failure code in an operand ends the whole evaluation. Nothing is shared between calls.
 */
#include "mp/float_eval.h"

#include <cmath>
#include <vector>

namespace ze {

PyResultOf<double> take_float(PyValue value) { return py_to_float(value); }

// The partials together hold the exact sum of the finite values seen so far. The first loop keeps
// that true for each new value, and the second rounds the partials to one double.
double exact_float_sum(std::span<const double> values) {
    // Non-overlapping partials, smallest magnitude first: each new value is
    // split against every partial into an exact low part (kept when nonzero)
    // and a high part that moves on.
    std::vector<double> partials;
    for (double x : values) {
        std::size_t kept = 0;
        // Compacts the list in place: at most one low part is written per partial read, so a write
        // never overtakes the read position.
        for (double y : partials) {
            // The low part below is exact only when x has the larger magnitude. With x = 1e16 and
            // y = 1, hi is 1e16 and lo is 1, the part that rounding dropped.
            if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
            const double hi = x + y;
            const double lo = y - (hi - x);
            if (lo != 0.0) partials[kept++] = lo;  // NaN counts as nonzero
            x = hi;
        }
        partials.resize(kept);
        partials.push_back(x);
    }
    double hi = 0.0;
    std::size_t n = partials.size();
    if (n == 0) return hi;
    hi = partials[--n];
    double lo = 0.0;
    // Adds from the largest partial down and stops at the first inexact step; the partials below
    // it are too small to matter except in a tie.
    while (n > 0) {
        const double x = hi;
        const double y = partials[--n];
        hi = x + y;
        const double yr = hi - x;
        lo = y - yr;
        if (lo != 0.0) break;
    }
    // Half-way case: when lo and the next partial point the same way, the
    // true sum lies beyond the tie, so round away from hi.
    if (n > 0 && ((lo < 0.0 && partials[n - 1] < 0.0) || (lo > 0.0 && partials[n - 1] > 0.0))) {
        // Doubling lo and adding it comes back unchanged only if lo is exactly half a unit of hi.
        // With hi = 1, lo = 2^-53 and a positive partial below, y is 2^-52 and the result becomes
        // 1 + 2^-52.
        const double y = lo * 2.0;
        const double x = hi + y;
        const double yr = x - hi;
        if (y == yr) hi = x;
    }
    return hi;
}

namespace {

bool is_finite(double x) { return std::isfinite(x); }

// The base is evaluated first, so its failure wins over one in the exponent. Literal integers and
// 1/2 are recognised on the exact rational, before any rounding; other exponents are evaluated as
// doubles.
EvalOf<double> eval_pow(const Expr& e, const FloatResolver& resolve, bool exact_sums) {
    const double q = EVAL_TRY(expr_eval_number(e.base(), resolve, exact_sums));
    const Expr& exponent = e.exponent();
    if (exponent.is_number()) {
        const Rational& r = exponent.number_value();
        if (r.get_den() == 1) {
            const BigInt& num = r.get_num();
            int n;
            if (sgn(num) >= 0)
                n = mpz_cmp_si(num.get_mpz_t(), INT32_MAX) > 0 ? INT32_MAX : static_cast<int>(num.get_si());
            else
                n = mpz_cmp_si(num.get_mpz_t(), INT32_MIN) < 0 ? INT32_MIN : static_cast<int>(num.get_si());
            if (q == 0.0 && n < 0) return EvalFailure::ZeroDivision;
            const double t = std::pow(q, static_cast<double>(n));
            // The pole at zero was ruled out above, so an infinity from a finite base means the
            // result was too large. An infinite base may give infinity.
            if (is_finite(q) && std::isinf(t)) return EvalFailure::Overflow;
            return t;
        }
        if (r == Rational(1, 2)) {
            if (q < 0.0) return EvalFailure::Value;
            return std::sqrt(q);
        }
    }
    const double y = EVAL_TRY(expr_eval_number(exponent, resolve, exact_sums));
    if (q == 0.0 && y < 0.0) return EvalFailure::ZeroDivision;
    // A negative base needs a whole exponent for a real result: -8 to the 0.5 fails, -8 to the 3.0
    // gives -512. An infinite exponent goes on to pow.
    if (is_finite(y) && q < 0.0 && std::floor(y) != y) return EvalFailure::Value;
    const double t = std::pow(q, y);
    if (is_finite(q) && is_finite(y) && std::isinf(t)) return EvalFailure::Overflow;
    return t;
}

// NaN makes the range and zero tests below false, so a NaN argument comes out as NaN, not as a
// failure code.
EvalOf<double> eval_func(FuncKind kind, double x) {
    switch (kind) {
        case FuncKind::Sin:
        case FuncKind::Cos:
        case FuncKind::Tan:
            if (std::isinf(x)) return EvalFailure::Value;
            return kind == FuncKind::Sin ? std::sin(x) : kind == FuncKind::Cos ? std::cos(x) : std::tan(x);
        case FuncKind::Sec: {
            if (std::isinf(x)) return EvalFailure::Value;
            const double c = std::cos(x);
            if (c == 0.0) return EvalFailure::ZeroDivision;
            return 1.0 / c;
        }
        case FuncKind::Csc:
        case FuncKind::Cot: {
            if (std::isinf(x)) return EvalFailure::Value;
            const double s = std::sin(x);
            if (s == 0.0) return EvalFailure::ZeroDivision;
            return kind == FuncKind::Csc ? 1.0 / s : std::cos(x) / s;
        }
        case FuncKind::Asin:
        case FuncKind::Acos:
            if (std::fabs(x) > 1.0) return EvalFailure::Value;
            return kind == FuncKind::Asin ? std::asin(x) : std::acos(x);
        case FuncKind::Atan: return std::atan(x);
        case FuncKind::Tanh: return std::tanh(x);
        case FuncKind::Sinh:
        case FuncKind::Cosh:
        case FuncKind::Exp: {
            const double r = kind == FuncKind::Sinh ? std::sinh(x) : kind == FuncKind::Cosh ? std::cosh(x) : std::exp(x);
            // Only a finite argument can overflow; exp of infinity is returned as infinity.
            if (is_finite(x) && std::isinf(r)) return EvalFailure::Overflow;
            return r;
        }
        case FuncKind::Log:
            if (x <= 0.0) return EvalFailure::Value;
            return std::log(x);
        case FuncKind::Abs: return std::fabs(x);
    }
    return EvalFailure::Value;
}

}  // namespace

EvalOf<double> expr_eval_number(const Expr& e, const FloatResolver& resolve, bool exact_sums) {
    switch (e.kind()) {
        case ExprKind::Number: return fraction_to_float(e.number_value());
        case ExprKind::Pi: return 3.141592653589793;
        case ExprKind::E: return 2.718281828459045;
        case ExprKind::Symbol: {
            std::optional<double> v = resolve(e.symbol_name());
            if (!v) return EvalFailure::Value;
            return *v;
        }
        case ExprKind::Add: {
            if (exact_sums) {
                std::vector<double> terms;
                // The terms are evaluated in order and all collected before summing, so the first
                // failing term ends the sum with its code.
                for (const Expr& t : e.args()) terms.push_back(EVAL_TRY(expr_eval_number(t, resolve, true)));
                return exact_float_sum(terms);
            }
            std::span<const Expr> args = e.args();
            // Starts from the first operand, which must exist. Starting from 0.0 would turn a sum
            // of negative zeros into a positive zero.
            double acc = EVAL_TRY(expr_eval_number(args[0], resolve, false));
            for (std::size_t i = 1; i < args.size(); ++i) acc += EVAL_TRY(expr_eval_number(args[i], resolve, false));
            return acc;
        }
        case ExprKind::Mul: {
            std::span<const Expr> args = e.args();
            double acc = EVAL_TRY(expr_eval_number(args[0], resolve, exact_sums));
            for (std::size_t i = 1; i < args.size(); ++i)
                acc *= EVAL_TRY(expr_eval_number(args[i], resolve, exact_sums));
            return acc;
        }
        case ExprKind::Pow: return eval_pow(e, resolve, exact_sums);
        case ExprKind::Func: return eval_func(e.func(), EVAL_TRY(expr_eval_number(e.arg(), resolve, exact_sums)));
        case ExprKind::ComplexInfinity:
        case ExprKind::NaN: return EvalFailure::Value;
    }
    return EvalFailure::Value;
}

}  // namespace ze
