/*
 * Computes the real value of an expression as a double by a recursive walk that evaluates children
 * before their parent. expr_eval_float is the entry point; it hands powers to eval_pow, which
 * calls back into it, and function values to eval_func. Symbols get their values from the caller's
 * lookup. The first failure met is passed straight up and ends the walk, so the order of
 * evaluation decides which code the caller sees.
 */
#include "sym/symfloat.h"

#include <climits>
#include <cmath>
#include <utility>

#include "exact/num.h"

namespace ze {

namespace {

// A whole-number exponent as a 32-bit int, saturating at both ends.
int saturating_i32(const BigInt& k) {
    // Both comparisons come before get_si, which would keep just the low bits of a number that
    // does not fit. An exponent of 2**40 becomes 2147483647.
    if (mpz_cmp_si(k.get_mpz_t(), INT32_MAX) > 0) return INT32_MAX;
    if (mpz_cmp_si(k.get_mpz_t(), INT32_MIN) < 0) return INT32_MIN;
    return static_cast<int>(k.get_si());
}

EvalOf<double> eval_pow(const Expr& e, const FloatSymbolLookup& lookup) {
    const double b = EVAL_TRY(expr_eval_float(e.base(), lookup));
    const Expr& exponent = e.exponent();
    if (exponent.is_number()) {
        const Rational& q = exponent.number_value();
        if (q.get_den() == 1) {
            const int n = saturating_i32(q.get_num());
            // std::pow would return an infinity for 0 to a negative power, so the case is caught
            // first. 0**0 passes and gives 1.
            if (b == 0.0 && n < 0) return EvalFailure::ZeroDivision;
            return std::pow(b, static_cast<double>(n));
        }
        // The exponent is compared as an exact fraction, before any rounding, and sqrt then
        // replaces the general pow.
        if (q == Rational(1, 2)) {
            if (b < 0.0) return EvalFailure::NotReal;
            return std::sqrt(b);
        }
    }
    const double y = EVAL_TRY(expr_eval_float(exponent, lookup));
    if (b == 0.0 && y < 0.0) return EvalFailure::ZeroDivision;
    // A negative base needs a whole exponent: -8 to the power 1/3 has y = 0.333..., which differs
    // from its truncation 0. An infinite or NaN y skips this test and is left to std::pow.
    if (b < 0.0 && std::isfinite(y) && y != std::trunc(y)) return EvalFailure::NotReal;
    return std::pow(b, y);
}

EvalOf<double> eval_func(FuncKind kind, double a) {
    switch (kind) {
        case FuncKind::Sin: return std::sin(a);
        case FuncKind::Cos: return std::cos(a);
        case FuncKind::Tan: return std::tan(a);
        case FuncKind::Sec: return 1.0 / std::cos(a);
        // sin(0.0) is exactly 0, so the divisor is tested here and for cot.
        case FuncKind::Csc: {
            const double s = std::sin(a);
            if (s == 0.0) return EvalFailure::ZeroDivision;
            return 1.0 / s;
        }
        case FuncKind::Cot: {
            const double s = std::sin(a);
            if (s == 0.0) return EvalFailure::ZeroDivision;
            return std::cos(a) / s;
        }
        case FuncKind::Asin:
            // A NaN argument compares false here and goes through asin as NaN, a value and not a
            // failure.
            if (std::fabs(a) > 1.0) return EvalFailure::NotReal;
            return std::asin(a);
        case FuncKind::Acos:
            if (std::fabs(a) > 1.0) return EvalFailure::NotReal;
            return std::acos(a);
        case FuncKind::Atan: return std::atan(a);
        case FuncKind::Sinh: return std::sinh(a);
        case FuncKind::Cosh: return std::cosh(a);
        case FuncKind::Tanh: return std::tanh(a);
        case FuncKind::Exp: return std::exp(a);
        case FuncKind::Log:
            if (a < 0.0) return EvalFailure::NotReal;
            return std::log(a);  // log(0) is -inf, a value
        case FuncKind::Abs: return std::fabs(a);
    }
    return EvalFailure::Value;
}

}  // namespace

FloatSymbolLookup single_symbol_lookup(std::string name, double value) {
    // The closure owns its copy of the name, so the lookup can outlive the caller's string. Other
    // names yield nullopt, which the evaluator turns into EvalFailure::Value.
    return [name = std::move(name), value](std::string_view s) -> std::optional<double> {
        if (s == name) return value;
        return std::nullopt;
    };
}

EvalOf<double> expr_eval_float(const Expr& e, const FloatSymbolLookup& lookup) {
    switch (e.kind()) {
        case ExprKind::Number: return fraction_to_float(e.number_value());
        case ExprKind::Pi: return 3.141592653589793;
        case ExprKind::E: return 2.718281828459045;
        case ExprKind::Symbol: {
            std::optional<double> v = lookup(e.symbol_name());
            if (!v) return EvalFailure::Value;
            return *v;
        }
        case ExprKind::Add: {
            std::span<const Expr> terms = e.args();
            // The sum starts from its first term and so relies on a stored Add having at least
            // one. Mul does the same.
            double acc = EVAL_TRY(expr_eval_float(terms[0], lookup));
            for (std::size_t i = 1; i < terms.size(); ++i) acc += EVAL_TRY(expr_eval_float(terms[i], lookup));
            return acc;
        }
        case ExprKind::Mul: {
            std::span<const Expr> factors = e.args();
            double acc = EVAL_TRY(expr_eval_float(factors[0], lookup));
            for (std::size_t i = 1; i < factors.size(); ++i) acc *= EVAL_TRY(expr_eval_float(factors[i], lookup));
            return acc;
        }
        case ExprKind::Pow: return eval_pow(e, lookup);
        case ExprKind::Func: return eval_func(e.func(), EVAL_TRY(expr_eval_float(e.arg(), lookup)));
        case ExprKind::ComplexInfinity:
        case ExprKind::NaN: return EvalFailure::Value;
    }
    return EvalFailure::Value;
}

const char* eval_failure_name(EvalFailure f) {
    // Value and NotReal stay distinct as codes but share one name in messages.
    switch (f) {
        case EvalFailure::ZeroDivision: return "ZeroDivisionError";
        case EvalFailure::Overflow: return "OverflowError";
        case EvalFailure::Value:
        case EvalFailure::NotReal: return "ValueError";
    }
    return "ValueError";
}

}  // namespace ze
