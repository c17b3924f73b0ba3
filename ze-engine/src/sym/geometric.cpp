/*
 * Splits factors such as b**(a*n + c) into an exact constant and an exact ratio. When the index is
 * in the exponent, expr_to_poly reads that exponent and the base is raised to both of its
 * coefficients; a whole power around such a factor is handled by recursion. Powers are bounded in
 * size before they are computed, and a refusal travels up as Failed. Separately, the
 * Euler-Maclaurin coefficients are built from exact Bernoulli numbers and rounded last.
 */
#include "sym/geometric.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "sym/pysym.h"

namespace ze {

namespace {

constexpr uint64_t kMaxPowerBits = 4'000'000;
constexpr uint64_t kMaxBaseBits = 256;
constexpr int64_t kMaxIndexCoefficient = 64;
constexpr int64_t kMaxConstantExponent = 4096;
constexpr unsigned kMaxDepth = 8;

GeometricOutcome failed() { return {GeometricKind::Failed, {}, {}}; }
GeometricOutcome not_geometric() { return {GeometricKind::NotGeometric, {}, {}}; }

// b**(a*n + c): the exponent must be a polynomial of degree exactly 1 in the
// index with integer coefficients a and c (c may be 0).
GeometricOutcome index_power(const Expr& base, const Expr& exponent, std::string_view index) {
    // The exponent is known to hold the index here, so a base that is no usable number is Failed,
    // not NotGeometric.
    if (!base.is_number()) return failed();
    const Rational& b = base.number_value();
    if (sgn(b) == 0 || rational_size_bits(b) > kMaxBaseBits) return failed();
    const PolyOrFailure poly = expr_to_poly(exponent, index);
    if (!poly.ok()) return failed();
    const std::vector<Rational>& coeffs = poly.poly->coeffs;
    if (coeffs.size() != 2 || coeffs[0].get_den() != 1 || coeffs[1].get_den() != 1) return failed();
    const std::optional<int64_t> c = bigint_as_i64(coeffs[0].get_num());
    const std::optional<int64_t> a = bigint_as_i64(coeffs[1].get_num());
    if (!a || !c || std::llabs(*a) > kMaxIndexCoefficient || std::llabs(*c) > kMaxConstantExponent) return failed();
    // 2**(3*n - 1) has c = -1 and a = 3, so the coefficient is 1/2 and the ratio 8.
    std::optional<Rational> coefficient = rational_pow_int(b, *c);
    if (!coefficient) return failed();
    std::optional<Rational> ratio = rational_pow_int(b, *a);
    if (!ratio) return failed();
    return {GeometricKind::Geometric, std::move(*coefficient), std::move(*ratio)};
}

}  // namespace

uint64_t rational_size_bits(const Rational& q) { return bit_length(q.get_num()) + bit_length(q.get_den()); }

std::optional<Rational> rational_pow_int(const Rational& base, int64_t exponent) {
    // Tested before the zero base, so 0**0 is 1.
    if (exponent == 0) return Rational(1);
    if (sgn(base) == 0) {
        if (exponent > 0) return Rational(0);
        return std::nullopt;
    }
    // |e| as unsigned, so that -2**63 is no overflow.
    uint64_t e = exponent < 0 ? 0 - static_cast<uint64_t>(exponent) : static_cast<uint64_t>(exponent);
    const uint64_t size = rational_size_bits(base);
    uint64_t product = 0;
    // The bound looks at the operands, not the result: 2 counts 3 bits, so exponent 1,333,333
    // passes and 1,333,334 is refused; even 1**2000001 is refused.
    if (__builtin_mul_overflow(size, e, &product) || product > kMaxPowerBits) return std::nullopt;
    Rational b = exponent < 0 ? Rational(1) / base : base;
    Rational result(1);
    for (;;) {
        if (e & 1) result *= b;
        // Leaving before the squaring spares a last, largest square that no bit would use: for e =
        // 5 the result takes b and b**4, and b**8 is never formed.
        if (e < 2) break;
        b *= b;
        e /= 2;
    }
    return result;
}

bool expr_has_symbol(const Expr& e, std::string_view name) {
    for (const std::string& s : expr_symbols(e))
        if (s == name) return true;
    return false;
}

GeometricOutcome geometric_factor(const Expr& factor, std::string_view index, unsigned depth) {
    if (depth > kMaxDepth || !factor.is(ExprKind::Pow)) return not_geometric();
    const Expr& base = factor.base();
    const Expr& exponent = factor.exponent();
    if (expr_has_symbol(exponent, index)) return index_power(base, exponent, index);

    // (b**(a*n + c))**k with a small integer k.
    if (!expr_has_symbol(base, index) || !exponent.is_number() || exponent.number_value().get_den() != 1)
        return not_geometric();
    const std::optional<int64_t> k = bigint_as_i64(exponent.number_value().get_num());
    if (!k || std::llabs(*k) > kMaxIndexCoefficient) return not_geometric();
    GeometricOutcome inner = geometric_factor(base, index, depth + 1);
    // n**2 gets here with the bare n as its base, which is no Pow, and so stays NotGeometric;
    // (x**n)**2 passes Failed on.
    if (inner.kind != GeometricKind::Geometric) return inner;
    // (3**(2*n + 1))**2 turns the inner pair (3, 9) into (9, 81).
    std::optional<Rational> coefficient = rational_pow_int(inner.coefficient, *k);
    if (!coefficient) return failed();
    std::optional<Rational> ratio = rational_pow_int(inner.ratio, *k);
    if (!ratio) return failed();
    return {GeometricKind::Geometric, std::move(*coefficient), std::move(*ratio)};
}

std::array<double, 6> euler_maclaurin_coefficients() {
    // Bernoulli numbers from B_m = -1/(m+1) * sum_{j<m} C(m+1, j) B_j, so B1 = -1/2.
    std::vector<Rational> bernoulli{Rational(1)};
    for (int m = 1; m <= 12; ++m) {
        Rational sum(0);
        BigInt binomial(1);  // C(m+1, j), advanced along the row
        for (int j = 0; j < m; ++j) {
            sum += Rational(binomial) * bernoulli[j];
            // The product comes first because it is divisible by j + 1: for m = 3 the row runs 1,
            // 4, 6, and 4 * 3 / 2 is exact.
            binomial = binomial * (m + 1 - j) / (j + 1);
        }
        Rational bm = -sum / Rational(m + 1);
        bm.canonicalize();
        bernoulli.push_back(bm);
    }
    std::array<double, 6> out{};
    BigInt factorial(1);
    int f = 1;
    for (int k = 1; k <= 6; ++k) {
        // f is kept between rounds, so (2k - 2)! grows to (2k)! by two more factors.
        for (; f <= 2 * k; ++f) factorial *= f;
        Rational q = bernoulli[2 * k] / Rational(factorial);
        q.canonicalize();
        // Both parts of each q fit in 53 bits, so only the division rounds.
        out[k - 1] = rational_to_f64(q);
    }
    return out;
}

double rational_to_f64(const Rational& q) {
    return fraction_to_float(Rational(q.get_num())) / fraction_to_float(Rational(q.get_den()));
}

}  // namespace ze
