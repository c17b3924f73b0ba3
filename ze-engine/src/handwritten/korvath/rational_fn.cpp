/*
 * Walks an expression tree and builds one numerator and one denominator polynomial in s for it.
 * Each Add, Mul or Pow node reads its children recursively, then combines their fractions by the
 * usual rules without cancelling common factors. Degrees are checked before the polynomials are
 * multiplied, so an oversized product is refused rather than built. The first failure in a child
 * is passed straight up, while a constant that is not rational is replaced by 1 and reported
 * through the shared flag.
 */
#include "handwritten/korvath/rational_fn.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "exact/num.h"

namespace ze {

namespace {

constexpr uint64_t kMaxDegree = 40;
constexpr int kMaxDepth = 64;

using Read = std::variant<RationalFn, RationalFnFailure>;

// The zero polynomial, with no coefficients, counts as degree 0 like any other constant.
uint64_t degree(const Poly& p) { return p.coeffs.empty() ? 0 : p.coeffs.size() - 1; }

Poly constant(const Rational& c) { return poly_constant("s", c); }

Poly mul(const Poly& a, const Poly& b) { return poly_mul(a, b.coeffs); }

}  // namespace

bool has_symbols(const Expr& e) { return !expr_is_constant(e); }

PyError rational_function_error(RationalFnFailure kind) {
    if (kind == RationalFnFailure::TooLarge) return value_error("denominators up to degree 10 are supported");
    return value_error("F(s) must be a rational function of s");
}

// The flag is set here but not cleared, so the caller must start it at false. It may be set even
// when the call ends in a failure.
std::variant<RationalFn, RationalFnFailure> rational_function_of_s(const Expr& e, bool& nonrational_constant,
                                                                  int depth) {
    if (depth > kMaxDepth) return RationalFnFailure::TooLarge;
    switch (e.kind()) {
    case ExprKind::Number:
        return RationalFn{constant(e.number_value()), constant(Rational(1))};
    case ExprKind::Symbol:
        if (e.symbol_name() == "s") return RationalFn{poly_new(Coeffs{Rational(0), Rational(1)}, "s"), constant(Rational(1))};
        return RationalFnFailure::NotRational;
    case ExprKind::Add: {
        Poly n = constant(Rational(0)), d = constant(Rational(1));
        for (const Expr& term : e.args()) {
            Read r = rational_function_of_s(term, nonrational_constant, depth + 1);
            if (auto* f = std::get_if<RationalFnFailure>(&r)) return *f;
            const RationalFn& t = std::get<RationalFn>(r);
            // Degrees are those of the uncancelled product: a sum whose denominator has reached
            // s^40 is refused when another 1/s is added.
            if (degree(d) + degree(t.den) > kMaxDegree) return RationalFnFailure::TooLarge;
            if (std::max(degree(n) + degree(t.den), degree(t.num) + degree(d)) > kMaxDegree)
                return RationalFnFailure::TooLarge;
            // n must be updated before d, since it needs the old denominator. For 1/s + 1/(s + 1),
            // n goes 0, 1, 2s + 1 while d goes 1, s, s(s + 1).
            n = poly_add(mul(n, t.den), mul(t.num, d).coeffs);
            d = mul(d, t.den);
        }
        return RationalFn{std::move(n), std::move(d)};
    }
    case ExprKind::Mul: {
        Poly n = constant(Rational(1)), d = constant(Rational(1));
        for (const Expr& factor : e.args()) {
            Read r = rational_function_of_s(factor, nonrational_constant, depth + 1);
            if (auto* f = std::get_if<RationalFnFailure>(&r)) return *f;
            const RationalFn& t = std::get<RationalFn>(r);
            if (degree(n) + degree(t.num) > kMaxDegree || degree(d) + degree(t.den) > kMaxDegree)
                return RationalFnFailure::TooLarge;
            n = mul(n, t.num);
            d = mul(d, t.den);
        }
        return RationalFn{std::move(n), std::move(d)};
    }
    case ExprKind::Pow: {
        const Expr& exponent = e.exponent();
        // Symbol-free powers such as pi**2 or 2**(1/2) skip this branch and end as constants
        // below; s**(1/2) also skips it and ends as NotRational.
        if (exponent.is_number() && exponent.number_value().get_den() == 1 && has_symbols(e.base())) {
            const std::optional<int64_t> k = bigint_as_i64(exponent.number_value().get_num());
            if (!k) return RationalFnFailure::TooLarge;
            // |k| computed without negating INT64_MIN.
            const uint64_t mag = *k < 0 ? uint64_t(-(*k + 1)) + 1 : uint64_t(*k);
            // Bounding the exponent first keeps the degree products below from overflowing and
            // makes the narrowing to 32 bits lossless.
            if (mag > kMaxDegree) return RationalFnFailure::TooLarge;
            Read r = rational_function_of_s(e.base(), nonrational_constant, depth + 1);
            if (auto* f = std::get_if<RationalFnFailure>(&r)) return *f;
            const RationalFn& b = std::get<RationalFn>(r);
            // A base of degree 2 raised to 21 would reach degree 42 and is refused.
            if (degree(b.num) * mag > kMaxDegree || degree(b.den) * mag > kMaxDegree) return RationalFnFailure::TooLarge;
            const uint32_t m = static_cast<uint32_t>(mag);
            if (*k >= 0) return RationalFn{poly_pow(b.num, m), poly_pow(b.den, m)};
            // A negative exponent swaps the two parts: (s + 1)**-2 has numerator 1 and denominator
            // (s + 1)^2.
            return RationalFn{poly_pow(b.den, m), poly_pow(b.num, m)};
        }
        break;
    }
    default:
        break;
    }
    if (has_symbols(e)) return RationalFnFailure::NotRational;
    // The constant's value is lost here: 2*pi/(s + 1) reads as 2/(s + 1) with the flag set.
    nonrational_constant = true;
    return RationalFn{constant(Rational(1)), constant(Rational(1))};
}

}  // namespace ze
