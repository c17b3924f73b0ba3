/*
 * Computes the truncated power series of an expression around a point in doubles, where
 * coefficient k is the k-th derivative divided by k!. taylor_series checks the order and starts a
 * TaylorWalk, which expands children first and combines their series with the recurrences defined
 * above it. Series within one walk have order + 1 entries, and the recurrences index on that
 * basis. nth_derivative_at reads one coefficient and multiplies the factorial back in.
 */
#include "sym/taylor.h"

#include <cmath>
#include <unordered_map>
#include <utility>

#include "exact/num.h"
#include "symbolic/exprbuild.h"

namespace ze {

TaylorCoeffs taylor_const(double v, uint32_t order) {
    // The cast comes before the addition so that the largest 32-bit order does not wrap to a
    // length of 0.
    TaylorCoeffs c(static_cast<std::size_t>(order) + 1, 0.0);
    c[0] = v;
    return c;
}

TaylorCoeffs taylor_mul(const TaylorCoeffs& a, const TaylorCoeffs& b) {
    // b must be at least as long as a. Powers beyond the length are dropped: (1 + 2t)(3 + 4t) at
    // order 1 gives 3 and 1*4 + 2*3 = 10, without the t**2 term.
    TaylorCoeffs c(a.size(), 0.0);
    for (std::size_t k = 0; k < a.size(); ++k) {
        double s = 0.0;
        for (std::size_t i = 0; i <= k; ++i) s += a[i] * b[k - i];
        c[k] = s;
    }
    return c;
}

EvalOf<TaylorCoeffs> taylor_recip(const TaylorCoeffs& a) {
    if (a[0] == 0.0) return EvalFailure::ZeroDivision;
    TaylorCoeffs c(a.size(), 0.0);
    c[0] = 1.0 / a[0];
    // Each coefficient of a*c above the constant must vanish, which is solved for c[k]. For 2 + t,
    // c[0] is 0.5 and c[1] is -(1*0.5)/2 = -0.25.
    for (std::size_t k = 1; k < a.size(); ++k) {
        double s = 0.0;
        for (std::size_t j = 1; j <= k; ++j) s += a[j] * c[k - j];
        c[k] = -s / a[0];
    }
    return c;
}

// Miller's recurrence for the coefficients of a**p.
EvalOf<TaylorCoeffs> taylor_pow(const TaylorCoeffs& a, double p) {
    // The recurrence divides by a[0], so a zero constant term is refused even where the power has
    // a value, as with the square root at 0.
    if (a[0] == 0.0) return EvalFailure::ZeroDivision;
    TaylorCoeffs c(a.size(), 0.0);
    // For the square root of 4 + t, c[0] is 2 and c[1] is 0.5*1*2/(1*4) = 0.25. A negative a[0]
    // with a fractional p gives NaN here, so callers rule that out beforehand.
    c[0] = std::pow(a[0], p);
    for (std::size_t k = 1; k < a.size(); ++k) {
        double s = 0.0;
        for (std::size_t j = 1; j <= k; ++j)
            s += (static_cast<double>(j) * p - static_cast<double>(k - j)) * a[j] * c[k - j];
        c[k] = s / (static_cast<double>(k) * a[0]);
    }
    return c;
}

// c with c' = a' g and c0 = v.
TaylorCoeffs taylor_chain(const TaylorCoeffs& a, const TaylorCoeffs& g, double v) {
    // g is the series of the outer function's derivative taken at a. For log(2 + t), g is 0.5,
    // -0.25, so c[1] is 0.5 and c[2] is -0.25/2 = -0.125.
    TaylorCoeffs c(a.size(), 0.0);
    c[0] = v;
    for (std::size_t k = 1; k < a.size(); ++k) {
        double s = 0.0;
        for (std::size_t j = 1; j <= k; ++j) s += static_cast<double>(j) * a[j] * g[k - j];
        c[k] = s / static_cast<double>(k);
    }
    return c;
}

namespace {

struct SinCos {
    TaylorCoeffs s;
    TaylorCoeffs q;
};

// The two series are built together because each derivative needs the other function. Step k reads
// entries below k, so both can be filled in the same pass.
SinCos taylor_sincos(const TaylorCoeffs& a, bool hyperbolic) {
    SinCos r{TaylorCoeffs(a.size(), 0.0), TaylorCoeffs(a.size(), 0.0)};
    r.s[0] = hyperbolic ? std::sinh(a[0]) : std::sin(a[0]);
    r.q[0] = hyperbolic ? std::cosh(a[0]) : std::cos(a[0]);
    for (std::size_t k = 1; k < a.size(); ++k) {
        double ss = 0.0, qs = 0.0;
        for (std::size_t j = 1; j <= k; ++j) {
            ss += static_cast<double>(j) * a[j] * r.q[k - j];
            qs += static_cast<double>(j) * a[j] * r.s[k - j];
        }
        r.s[k] = ss / static_cast<double>(k);
        // The derivative of cos is -sin but that of cosh is +sinh; this sign is the one difference
        // between the two recurrences.
        r.q[k] = (hyperbolic ? qs : -qs) / static_cast<double>(k);
    }
    return r;
}

TaylorCoeffs taylor_exp(const TaylorCoeffs& a) {
    TaylorCoeffs c(a.size(), 0.0);
    c[0] = std::exp(a[0]);
    // This is the taylor_chain recurrence with c as its own g, since exp is its own derivative. j
    // starts at 1, so c[k] depends on earlier entries alone.
    for (std::size_t k = 1; k < a.size(); ++k) {
        double s = 0.0;
        for (std::size_t j = 1; j <= k; ++j) s += static_cast<double>(j) * a[j] * c[k - j];
        c[k] = s / static_cast<double>(k);
    }
    return c;
}

// 1 + sign * a*a.
TaylorCoeffs one_plus_square(const TaylorCoeffs& a, double sign) {
    TaylorCoeffs c = taylor_mul(a, a);
    for (double& x : c) x *= sign;
    c[0] += 1.0;
    return c;
}

// b**n for n < 2**32: n products from 1 while n is small, so small powers
// round exactly as the plain recurrence does; binary powering above 64,
// where n products would cost more than a series evaluation should.
TaylorCoeffs taylor_int_power(const TaylorCoeffs& b, uint64_t n, uint32_t order) {
    TaylorCoeffs r = taylor_const(1.0, order);
    if (n <= 64) {
        for (uint64_t i = 0; i < n; ++i) r = taylor_mul(r, b);
        return r;
    }
    TaylorCoeffs base = b;
    // For n = 70 = 64 + 4 + 2, r is multiplied by the 2nd, 4th and 64th powers as base is squared
    // along.
    while (n > 0) {
        if (n & 1) r = taylor_mul(r, base);
        n >>= 1;
        // The squaring after the last bit would be wasted work, so it is skipped.
        if (n > 0) base = taylor_mul(base, base);
    }
    return r;
}

// One expansion. A subtree shared in several places is expanded once.
class TaylorWalk {
public:
    // The context is kept by reference and must outlive the walk.
    TaylorWalk(const TaylorContext& ctx, uint32_t order) : ctx_(ctx), order_(order) {}

    EvalOf<TaylorCoeffs> series(const Expr& e) {
        const ExprNode* node = e.node();
        if (node != nullptr) {
            auto it = memo_.find(node);
            if (it != memo_.end()) return it->second;
        }
        EvalOf<TaylorCoeffs> r = series_node(e);
        // Only successes are stored. A failure is passed up by every caller in the walk, so its
        // node is not asked for again.
        if (node != nullptr && r.ok()) memo_.emplace(node, r.value());
        return r;
    }

private:
    EvalOf<TaylorCoeffs> series_node(const Expr& e) {
        switch (e.kind()) {
            case ExprKind::Number: return taylor_const(fraction_to_float(e.number_value()), order_);
            case ExprKind::Pi: return taylor_const(3.141592653589793, order_);
            case ExprKind::E: return taylor_const(2.718281828459045, order_);
            case ExprKind::Symbol: {
                if (e.symbol_name() != ctx_.variable) return EvalFailure::Value;
                // Near the point the variable is point + t, so its series is point, 1, 0 and so
                // on. At order 0 there is no second entry to set.
                TaylorCoeffs c = taylor_const(ctx_.point, order_);
                if (order_ >= 1) c[1] = 1.0;
                return c;
            }
            case ExprKind::Add: {
                TaylorCoeffs acc(static_cast<std::size_t>(order_) + 1, 0.0);
                for (const Expr& t : e.args()) {
                    const TaylorCoeffs c = EVAL_TRY(series(t));
                    for (std::size_t k = 0; k < acc.size(); ++k) acc[k] += c[k];
                }
                return acc;
            }
            case ExprKind::Mul: {
                TaylorCoeffs acc = taylor_const(1.0, order_);
                for (const Expr& f : e.args()) acc = taylor_mul(acc, EVAL_TRY(series(f)));
                return acc;
            }
            case ExprKind::Pow: return series_pow(e.base(), e.exponent());
            case ExprKind::Func: return series_func(e.func(), EVAL_TRY(series(e.arg())));
            case ExprKind::ComplexInfinity:
            case ExprKind::NaN: return EvalFailure::Value;
        }
        return EvalFailure::Value;
    }

    EvalOf<TaylorCoeffs> series_pow(const Expr& base, const Expr& exponent) {
        // The base is expanded before the exponent is looked at, so its failure wins, even for an
        // exponent of 0.
        const TaylorCoeffs b = EVAL_TRY(series(base));
        if (exponent.is_number()) {
            const Rational& q = exponent.number_value();
            if (q.get_den() == 1) {
                const BigInt magnitude = abs(q.get_num());
                // 2**32 has 33 bits and is refused; 2**32 - 1 is the largest magnitude accepted,
                // and it fits get_ui.
                if (bit_length(magnitude) > 32) return EvalFailure::Overflow;
                const uint64_t n = magnitude.get_ui();
                if (n == 0) return taylor_const(1.0, order_);
                TaylorCoeffs p = taylor_int_power(b, n, order_);
                // The power is built first and then inverted, so a base that is 0 at the point is
                // reported as ZeroDivision by taylor_recip.
                if (sgn(q.get_num()) < 0) return taylor_recip(p);
                return p;
            }
            // A negative base has no real fractional power in this evaluator. A zero base goes on
            // to taylor_pow, which returns ZeroDivision.
            if (b[0] < 0.0) return EvalFailure::NotReal;
            return taylor_pow(b, fraction_to_float(q));
        }
        // base**exponent = exp(exponent * log(base)).
        // The log node lives as long as the walk: the memo is keyed by node
        // address, which a freed node could hand on to a new one.
        const Expr log_base = expr_func(FuncKind::Log, base);
        keep_.push_back(log_base);
        // The logarithm sets the domain of this route: x**x gives ZeroDivision at 0 and NotReal at
        // -1.
        const TaylorCoeffs l = EVAL_TRY(series(log_base));
        const TaylorCoeffs y = EVAL_TRY(series(exponent));
        return taylor_exp(taylor_mul(y, l));
    }

    EvalOf<TaylorCoeffs> series_func(FuncKind kind, const TaylorCoeffs& a) {
        const double a0 = a[0];
        switch (kind) {
            case FuncKind::Sin: return taylor_sincos(a, false).s;
            case FuncKind::Cos: return taylor_sincos(a, false).q;
            case FuncKind::Tan:
            case FuncKind::Tanh: {
                // Both are s/q from one paired expansion. A zero constant in the divisor comes
                // back as ZeroDivision from taylor_recip.
                SinCos sc = taylor_sincos(a, kind == FuncKind::Tanh);
                return taylor_mul(sc.s, EVAL_TRY(taylor_recip(sc.q)));
            }
            case FuncKind::Sec: return taylor_recip(taylor_sincos(a, false).q);
            case FuncKind::Csc: return taylor_recip(taylor_sincos(a, false).s);
            case FuncKind::Cot: {
                SinCos sc = taylor_sincos(a, false);
                return taylor_mul(sc.q, EVAL_TRY(taylor_recip(sc.s)));
            }
            case FuncKind::Sinh: return taylor_sincos(a, true).s;
            case FuncKind::Cosh: return taylor_sincos(a, true).q;
            case FuncKind::Exp: return taylor_exp(a);
            case FuncKind::Log:
                // log(0) has no expansion because its derivative 1/a is unbounded there, so it
                // fails here although expr_eval_float returns -inf.
                if (a0 == 0.0) return EvalFailure::ZeroDivision;
                if (a0 < 0.0) return EvalFailure::NotReal;
                return taylor_chain(a, EVAL_TRY(taylor_recip(a)), std::log(a0));
            case FuncKind::Asin:
            case FuncKind::Acos: {
                // The endpoints are excluded along with the outside: at a0 = 1 the term 1 - a*a is
                // 0 and its power -1/2 does not exist.
                if (std::fabs(a0) >= 1.0) return EvalFailure::NotReal;
                const TaylorCoeffs g = EVAL_TRY(taylor_pow(one_plus_square(a, -1.0), -0.5));
                TaylorCoeffs c = taylor_chain(a, g, std::asin(a0));
                if (kind == FuncKind::Acos) {
                    // acos is pi/2 - asin, so the coefficients past the constant are those of asin
                    // negated. The constant is overwritten afterwards, or it would be -asin(a0).
                    for (double& x : c) x = -x;
                    c[0] = std::acos(a0);
                }
                return c;
            }
            case FuncKind::Atan:
                return taylor_chain(a, EVAL_TRY(taylor_recip(one_plus_square(a, 1.0))), std::atan(a0));
            case FuncKind::Abs: {
                // The absolute value has no derivative at 0, so even order 0 fails there.
                if (a0 == 0.0) return EvalFailure::Value;
                // Away from 0 the function is a or -a as a whole. A NaN constant is used as the
                // sign itself, which turns the full series into NaN.
                const double sign = std::isnan(a0) ? a0 : a0 < 0.0 ? -1.0 : 1.0;
                TaylorCoeffs c = a;
                for (double& x : c) x *= sign;
                return c;
            }
        }
        return EvalFailure::Value;
    }

    const TaylorContext& ctx_;
    uint32_t order_;
    // Entries hold for one point and one order, which is why the memo belongs to a single walk.
    std::unordered_map<const ExprNode*, TaylorCoeffs> memo_;
    std::vector<Expr> keep_;
};

}  // namespace

EvalOf<TaylorCoeffs> taylor_series(const Expr& e, const TaylorContext& context, uint32_t order) {
    // The order is checked before any series is allocated, since the cost of one product grows
    // with its square.
    if (order > kMaxTaylorOrder) return EvalFailure::Overflow;
    TaylorWalk walk(context, order);
    return walk.series(e);
}

EvalOf<double> nth_derivative_at(const Expr& e, std::string_view variable, double point, uint32_t n) {
    const TaylorContext ctx{std::string(variable), point};
    const TaylorCoeffs c = EVAL_TRY(taylor_series(e, ctx, n));
    double factorial = 1.0;
    for (uint32_t i = 2; i <= n; ++i) factorial *= static_cast<double>(i);
    // For x**3 at 2 with n = 2 the series is 8 + 12t + 6t**2, so the result is 2*6 = 12, which
    // matches 6*x.
    return factorial * c[n];
}

}  // namespace ze
