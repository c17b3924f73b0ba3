// Canonical powers and exact rational powers.
//     x**0 -> 1, E**x -> exp(x), (x**2)**(1/2) -> Abs(x), (2*x)**3 -> 8*x**3
//     12**(1/2) -> 2*3**(1/2), 8**(2/3) -> 4, (-8)**(1/3) stays a power
#include "symbolic/exprbuild.h"

namespace ze {

namespace {

// m**n with the runtime's size limit: none when the result would have more
// than kMaxIntBits bits. The size is known before any work from the bit
// length L of m: the result has between (L-1)*n + 1 and L*n bits, so a result
// surely too large is refused at once and only a borderline one is computed.
std::optional<BigInt> bounded_int_pow(const BigInt& m, uint64_t n) {
    if (n == 0) return BigInt(1);
    if (sgn(m) == 0) return BigInt(0);
    if (mpz_cmpabs_ui(m.get_mpz_t(), 1) == 0) return BigInt(sgn(m) < 0 && (n & 1) ? -1 : 1);
    const uint64_t bits = bit_length(m);  // at least 2 here
    unsigned __int128 lower = static_cast<unsigned __int128>(bits - 1) * n + 1;
    if (lower > kMaxIntBits) return std::nullopt;
    // Now n < kMaxIntBits, which fits every unsigned long.
    BigInt r;
    mpz_pow_ui(r.get_mpz_t(), m.get_mpz_t(), static_cast<unsigned long>(n));
    if (bit_length(r) > kMaxIntBits) return std::nullopt;
    return r;
}

// b**n exactly for a whole n in 64 bits (b nonzero when n < 0); none when the
// numerator or denominator would exceed the size limit.
std::optional<Rational> bounded_rational_pow(const Rational& b, const BigInt& n) {
    if (!fits_i64(n)) return std::nullopt;
    const int64_t k = bigint_to_i64(n);
    const uint64_t mag = k < 0 ? uint64_t{0} - static_cast<uint64_t>(k) : static_cast<uint64_t>(k);
    std::optional<BigInt> num = bounded_int_pow(b.get_num(), mag);
    if (!num) return std::nullopt;
    std::optional<BigInt> den = bounded_int_pow(b.get_den(), mag);
    if (!den) return std::nullopt;
    Rational q;
    if (k >= 0) {
        q.get_num() = std::move(*num);
        q.get_den() = std::move(*den);
    } else {
        // (1/b)**|k|: the sign moves with the numerator's power to the top.
        if (sgn(*num) < 0) {
            *num = -*num;
            *den = -*den;
        }
        q.get_num() = std::move(*den);
        q.get_den() = std::move(*num);
    }
    return q;
}

// The primes below 100000, the trial divisors of perfect_power_split (a
// composite never divides once its prime factors' q-th powers are gone).
const std::vector<uint32_t>& trial_primes() {
    static const std::vector<uint32_t> primes = [] {
        constexpr uint32_t kLimit = 99999;
        std::vector<bool> composite(kLimit + 1, false);
        std::vector<uint32_t> out;
        for (uint32_t p = 2; p <= kLimit; ++p) {
            if (composite[p]) continue;
            out.push_back(p);
            for (uint64_t m = uint64_t{p} * p; m <= kLimit; m += p) composite[m] = true;
        }
        return out;
    }();
    return primes;
}

// The product of the trial primes (about 144,000 bits). One gcd with it tells
// which of them divide a large n, so that a number of millions of bits is not
// divided by each of the 9,592 primes in turn.
const BigInt& trial_primorial() {
    static const BigInt product = [] {
        BigInt p(1);
        for (const uint32_t q : trial_primes()) p *= static_cast<unsigned long>(q);
        return p;
    }();
    return product;
}

bool is_integer_number(const Expr& e) { return e.is_number() && e.number_value().get_den() == 1; }

bool is_even_integer_number(const Expr& e) {
    return is_integer_number(e) && mpz_even_p(e.number_value().get_num_mpz_t());
}

}  // namespace

std::pair<BigInt, BigInt> perfect_power_split(const BigInt& n, uint32_t q) {
    BigInt s(1), m(n), square, factor;
    // A prime below the bound divides m exactly when it divides the gcd of n
    // and the primorial: taking out other primes does not change that.
    BigInt witness;
    const bool large = bit_length(n) > 4096;
    if (large) mpz_gcd(witness.get_mpz_t(), n.get_mpz_t(), trial_primorial().get_mpz_t());
    const BigInt& divisible = large ? witness : m;
    for (const uint32_t p : trial_primes()) {
        mpz_ui_pow_ui(square.get_mpz_t(), p, 2);
        if (cmp(square, m) > 0) break;
        if (!mpz_divisible_ui_p(divisible.get_mpz_t(), p)) continue;
        // Take out every factor p, then put back the part that does not fill
        // a whole q-th power: e = q*w + rest.
        BigInt prime(static_cast<unsigned long>(p));
        const mp_bitcnt_t e = mpz_remove(m.get_mpz_t(), m.get_mpz_t(), prime.get_mpz_t());
        mpz_pow_ui(factor.get_mpz_t(), prime.get_mpz_t(), static_cast<unsigned long>(e / q));
        s *= factor;
        mpz_pow_ui(factor.get_mpz_t(), prime.get_mpz_t(), static_cast<unsigned long>(e % q));
        m *= factor;
    }
    BigInt root;
    if (mpz_root(root.get_mpz_t(), m.get_mpz_t(), q) != 0) return {s * root, BigInt(1)};
    return {s, m};
}

std::optional<Expr> rational_pow(const Rational& b, const Rational& e) {
    if (e.get_den() == 1) {
        if (!fits_i64(e.get_num())) return std::nullopt;
        if (sgn(b) == 0) return sgn(e) > 0 ? Expr() : Expr::complex_infinity();
        std::optional<Rational> r = bounded_rational_pow(b, e.get_num());
        if (!r) return std::nullopt;
        return Expr::number(std::move(*r));
    }
    if (sgn(b) == 0) return sgn(e) > 0 ? Expr() : Expr::complex_infinity();
    if (sgn(b) < 0) return std::nullopt;  // no root of a negative number
    const BigInt& p = e.get_num();
    const BigInt& qq = e.get_den();
    if (bit_length(qq) > 32) return std::nullopt;
    const uint32_t q = static_cast<uint32_t>(mpz_get_ui(qq.get_mpz_t()));
    // e = k + r/q with 0 < r < q.
    BigInt k, rem;
    mpz_fdiv_qr(k.get_mpz_t(), rem.get_mpz_t(), p.get_mpz_t(), qq.get_mpz_t());
    const uint32_t r = static_cast<uint32_t>(mpz_get_ui(rem.get_mpz_t()));
    if (!fits_i64(k)) return std::nullopt;
    std::optional<Rational> c = bounded_rational_pow(b, k);
    if (!c) return std::nullopt;
    auto [s1, t1] = perfect_power_split(b.get_num(), q);
    auto [s2, t2] = perfect_power_split(b.get_den(), q);
    // s1/s2 divides b, so its r-th power is below b and within the limit.
    std::optional<Rational> extracted = bounded_rational_pow(make_rational(s1, s2), BigInt(static_cast<unsigned long>(r)));
    if (!extracted) return std::nullopt;
    *c *= *extracted;
    if (bit_length(c->get_num()) > kMaxIntBits || bit_length(c->get_den()) > kMaxIntBits) return std::nullopt;
    if (t1 == 1 && t2 == 1) return Expr::number(std::move(*c));
    // The roots are built as nodes in a fixed order, numerator's first:
    // (3/2)**(1/2) is 3**(1/2)*2**(-1/2), not re-sorted.
    const Rational root_exp = make_rational(BigInt(static_cast<unsigned long>(r)), qq);
    std::vector<Expr> roots;
    if (t1 != 1) roots.push_back(Expr::raw_pow(Expr::number(Rational(t1)), Expr::number(root_exp)));
    if (t2 != 1) roots.push_back(Expr::raw_pow(Expr::number(Rational(t2)), Expr::number(-root_exp)));
    Expr term = roots.size() == 1 ? roots[0] : Expr::raw_mul(std::move(roots));
    return expr_scale(std::move(*c), std::move(term));
}

Expr expr_pow(Expr base, Expr exponent) {
    if (base.is(ExprKind::NaN) || exponent.is(ExprKind::NaN)) return Expr::nan();
    if (exponent.is_number() && sgn(exponent.number_value()) == 0) return Expr::integer(1);
    if (expr_is_one(exponent)) return base;
    if (base.is(ExprKind::E)) return expr_func(FuncKind::Exp, std::move(exponent));
    if (base.is(ExprKind::ComplexInfinity)) {
        if (!exponent.is_number()) return Expr::nan();
        return sgn(exponent.number_value()) > 0 ? Expr::complex_infinity() : Expr();
    }
    if (expr_is_one(base)) return base;
    if (!exponent.is_number()) return Expr::raw_pow(std::move(base), std::move(exponent));

    // The exponent is a Number other than 0 and 1 from here on.
    const Rational& n = exponent.number_value();
    if (base.is(ExprKind::Func) && base.func() == FuncKind::Abs && is_even_integer_number(exponent))
        return expr_pow(base.arg(), std::move(exponent));
    if (base.is(ExprKind::Pow) && n == rational_from_ints(1, 2) && is_even_integer_number(base.exponent()) &&
        sgn(base.exponent().number_value()) > 0 && !expr_is_constant(base.base())) {
        // sqrt(x**(2k)) = Abs(x)**k for a real x.
        Rational half = base.exponent().number_value() / 2;
        return expr_pow(expr_func(FuncKind::Abs, base.base()), Expr::number(std::move(half)));
    }
    if (base.is_number()) {
        if (std::optional<Expr> exact = rational_pow(base.number_value(), n)) return *exact;
        // Reached for an integer exponent beyond 64 bits.
        if (sgn(base.number_value()) == 0) return sgn(n) < 0 ? Expr::complex_infinity() : Expr();
    }
    if (n.get_den() != 1) return Expr::raw_pow(std::move(base), std::move(exponent));

    switch (base.kind()) {
        case ExprKind::Func:
            if (base.func() == FuncKind::Exp) return expr_func(FuncKind::Exp, expr_mul2(base.arg(), exponent));
            break;
        case ExprKind::Pow: return expr_pow(base.base(), expr_mul2(base.exponent(), exponent));
        case ExprKind::Mul: {
            std::vector<Expr> powers;
            powers.reserve(base.args().size());
            for (const Expr& f : base.args()) powers.push_back(expr_pow(f, exponent));
            return expr_product(powers);
        }
        default: break;
    }
    return Expr::raw_pow(std::move(base), std::move(exponent));
}

Expr expr_sqrt(Expr base) { return expr_pow(std::move(base), Expr::number(rational_from_ints(1, 2))); }

}  // namespace ze
