/*
 * Computes exact integer results by trying machine words first and handing over to GMP when an
 * operand or a running value does not fit. The public functions check operand kinds and signs,
 * then call helpers that rely on those checks. Work limits are tested before the expensive step
 * they guard, so an oversized request returns an error instead of running for long. Products of
 * consecutive numbers, for factorial and the exact path of comb, share one recursive splitter.
 */
#include "runtime/pyintfns.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>

#include "runtime/pyiter.h"
#include "runtime/pyops.h"

namespace ze {

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

// Negating as unsigned makes INT64_MIN come out as 2^63, where a signed negation would overflow.
uint64_t magnitude(int64_t v) { return v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

BigInt bigint_from_u128(u128 v) {
    BigInt hi = bigint_from_u64(static_cast<uint64_t>(v >> 64));
    hi <<= 64;
    return hi + bigint_from_u64(static_cast<uint64_t>(v));
}

// ---------------------------------------------------------------------------
// pow(b, e, m)

// The inverse of b modulo m (2 <= m <= 2^63, b < m), or none when
// gcd(b, m) != 1. Extended Euclid: the invariant s * b == r (mod m) holds
// for both rows, and every coefficient stays within m in magnitude.
std::optional<uint64_t> inverse_mod_u64(uint64_t b, uint64_t m) {
    // For b = 3, m = 7 the remainders run 3, 7, 3, 1, 0 and old_s ends at -2, which is brought
    // into range as -2 + 7 = 5; indeed 3 * 5 = 15 = 1 (mod 7).
    i128 old_r = b, r = m, old_s = 1, s = 0;
    while (r != 0) {
        const i128 q = old_r / r;
        // The new value is computed from the old pair before exchange overwrites r, so both rows
        // advance together. q must be taken first, since it needs the old pair too.
        old_r = std::exchange(r, old_r - q * r);
        old_s = std::exchange(s, old_s - q * s);
    }
    // old_r is now gcd(b, m). For b = 0 it is m, so zero is reported as having no inverse.
    if (old_r != 1) return std::nullopt;
    old_s %= static_cast<i128>(m);
    if (old_s < 0) old_s += m;
    return static_cast<uint64_t>(old_s);
}

// b^e mod m (m >= 1) by square-and-multiply from the lowest bit of e.
uint64_t pow_mod_u64(uint64_t b, uint64_t e, uint64_t m) {
    // 1 % m makes the result 0 for m = 1, even when e is 0. Both factors stay below m, so their
    // product fits 128 bits. For 2^10 mod 1000 the set bits of 10 multiply in 4 and 256, and 1024
    // leaves 24.
    u128 r = 1 % m, base = b % m;
    while (e != 0) {
        if (e & 1) r = r * base % m;
        base = base * base % m;
        e >>= 1;
    }
    return static_cast<uint64_t>(r);
}

PyResult pow_small(int64_t b, int64_t e, int64_t m) {
    if (m == 0) return value_error("pow() 3rd argument cannot be 0");
    const uint64_t mod = magnitude(m);
    // The modulus can be 2^63, which does not fit int64_t, hence 128 bits. The remainder takes the
    // sign of b and is lifted into [0, mod): -7 with modulus 5 gives -2, then 3.
    i128 base = static_cast<i128>(b) % static_cast<i128>(mod);
    if (base < 0) base += mod;
    uint64_t ub = static_cast<uint64_t>(base);
    uint64_t ue = magnitude(e);
    if (e < 0) {
        // Modulo 1 everything is 0, and inverse_mod_u64 requires a modulus of at least 2.
        if (mod == 1) {
            ub = 0;
        } else {
            const std::optional<uint64_t> inv = inverse_mod_u64(ub, mod);
            if (!inv) return value_error("base is not invertible for the given modulus");
            ub = *inv;
        }
    }
    // ub is already the inverse when e was negative, so ue is just |e|. For a negative m a nonzero
    // residue then moves down by mod: pow(2, 3, -5) has r = 3 and returns -(5 - 3) = -2.
    const uint64_t r = pow_mod_u64(ub, ue, mod);
    // r < mod <= 2^63, so mod - r fits a signed 64-bit integer when r > 0.
    if (m < 0 && r != 0) return PyValue::small_int(-static_cast<int64_t>(mod - r));
    return PyValue::small_int(static_cast<int64_t>(r));
}

PyResult pow_big(const BigInt& b, const BigInt& e_signed, const BigInt& m) {
    if (sgn(m) == 0) return value_error("pow() 3rd argument cannot be 0");
    const BigInt mod = abs(m);
    BigInt base = bigint_mod_floor(b, mod);
    const BigInt e = abs(e_signed);
    if (sgn(e_signed) < 0) {
        // As in pow_small, modulus 1 is settled without an inverse. mpz_invert otherwise replaces
        // base in place and returns 0 when no inverse exists.
        if (mod == 1) {
            base = 0;
        } else if (mpz_invert(base.get_mpz_t(), base.get_mpz_t(), mod.get_mpz_t()) == 0) {
            return value_error("base is not invertible for the given modulus");
        }
    }
    // The cost of the modular power grows as bits(e) * bits(m)^2; 128-bit
    // arithmetic keeps the product itself from wrapping round.
    const u128 mbits = bit_length(mod);
    // With a 1024-bit modulus, mbits squared is 2^20, so exponents of up to 2^20 bits pass.
    if (static_cast<u128>(bit_length(e)) * mbits * mbits > (u128{1} << 40)) return int_too_large_error();
    // Zero is already the answer for modulus 1, so the power is skipped there.
    BigInt r = 0;
    if (mod != 1) mpz_powm(r.get_mpz_t(), base.get_mpz_t(), e.get_mpz_t(), mod.get_mpz_t());
    if (sgn(m) < 0 && sgn(r) != 0) r -= mod;
    return py_int_from_big(std::move(r));
}

// ---------------------------------------------------------------------------
// gcd and lcm

std::string not_an_integer_message(const PyValue& v) {
    return std::string("'") + py_type_name(v) + "' object cannot be interpreted as an integer";
}

bool is_integer_kind(const PyValue& v) { return v.is_bool_or_small_int() || v.is_big_int(); }

// The running result of a gcd or lcm: a machine word while it fits, a big
// integer from the first time it does not.
class GcdAccumulator {
public:
    // The starting value is the neutral one, gcd(0, x) = x and lcm(1, x) = x, and is also the
    // result for no arguments.
    GcdAccumulator(bool lcm) : lcm_(lcm), small_(lcm ? 1 : 0) {}

    // Expects an integer kind, which math_gcd checks first; the unchecked dereference of
    // py_to_bigint below depends on it. Once the accumulator is big, small arguments take the GMP
    // path as well.
    PyStatus take(const PyValue& v) {
        if (!big_ && v.is_bool_or_small_int()) {
            take_small(magnitude(v.as_i64()));
            return py_ok();
        }
        if (!big_) {
            big_value_ = bigint_from_u64(small_);
            big_ = true;
        }
        const BigInt x = *py_to_bigint(v);
        if (lcm_) mpz_lcm(big_value_.get_mpz_t(), big_value_.get_mpz_t(), x.get_mpz_t());
        else mpz_gcd(big_value_.get_mpz_t(), big_value_.get_mpz_t(), x.get_mpz_t());
        if (bit_length(big_value_) > kMaxIntBits) return int_too_large_error();
        return py_ok();
    }

    // small_ is unsigned because it can exceed INT64_MAX: the gcd of INT64_MIN alone is 2^63.
    PyValue result() const { return big_ ? py_int_from_big(big_value_) : PyValue(small_); }

private:
    void take_small(uint64_t x) {
        if (!lcm_) {
            small_ = std::gcd(small_, x);
        } else if (small_ == 0 || x == 0) {
            // A zero makes the lcm 0 for good. Handling it here also keeps gcd(0, 0) = 0 from
            // becoming a divisor below.
            small_ = 0;
        } else {
            // Dividing before multiplying keeps both factors under 2^64, so the product fits 128
            // bits: lcm(4, 6) is 4 / 2 * 6 = 12.
            const u128 l = static_cast<u128>(small_ / std::gcd(small_, x)) * x;
            if ((l >> 64) == 0) {
                small_ = static_cast<uint64_t>(l);
            } else {
                big_value_ = bigint_from_u128(l);
                big_ = true;
            }
        }
    }

    bool lcm_;
    // Goes from false to true and not back; from then on big_value_ holds the result and small_ is
    // stale.
    bool big_ = false;
    uint64_t small_;
    BigInt big_value_;
};

// A range of at most this many numbers is multiplied in order.
constexpr i128 kLeafRange = 16;

// 128-bit bounds keep v and mid + 1 from overflowing next to INT64_MAX. The range 1 to 40 splits
// at 20 and then again, into four leaves of 10 numbers.
BigInt range_product_wide(i128 start, i128 end) {
    if (end < start) return 1;
    if (end - start + 1 <= kLeafRange) {
        BigInt acc = bigint_from_i64(static_cast<int64_t>(start));
        for (i128 v = start + 1; v <= end; ++v) acc *= static_cast<long>(v);
        return acc;
    }
    const i128 mid = start + (end - start) / 2;
    return range_product_wide(start, mid) * range_product_wide(mid + 1, end);
}

}  // namespace

PyResult builtin_pow(const PyValue& b, const PyValue& e, const PyValue& m) {
    const PyValue* args[] = {&b, &e, &m};
    // One big operand sends all three to GMP, and also selects which message a non-integer gets.
    const bool any_big = b.is_big_int() || e.is_big_int() || m.is_big_int();
    if (!any_big) {
        for (const PyValue* a : args)
            if (!a->is_bool_or_small_int()) return type_error("an integer is required");
        return pow_small(b.as_i64(), e.as_i64(), m.as_i64());
    }
    for (const PyValue* a : args)
        if (!is_integer_kind(*a)) return type_error("pow() 3rd argument not allowed unless all arguments are integers");
    return pow_big(*py_to_bigint(b), *py_to_bigint(e), *py_to_bigint(m));
}

PyResult math_comb(const PyValue& nv, const PyValue& kv) {
    const int64_t n = PY_TRY(arg_int(nv));
    const int64_t k = PY_TRY(arg_int(kv));
    if (n < 0) return value_error("n must be a non-negative integer");
    if (k < 0) return value_error("k must be a non-negative integer");
    if (k > n) return PyValue::small_int(0);
    // C(n, k) equals C(n, n - k), so the smaller index shortens both paths.
    const int64_t j = std::min(k, n - k);

    // Running C(n, i) in 128 bits. While r <= (2^63 - 1) / (n + 1) the next
    // product r * (n - i + 1) stays below 2^63, so nothing overflows; the
    // first r past that bound hands over to the exact path.
    const u128 bound = static_cast<u128>(INT64_MAX) / (static_cast<u128>(n) + 1);
    u128 r = 1;
    bool machine = true;
    for (int64_t i = 1; i <= j; ++i) {
        r = r * static_cast<u128>(n - i + 1) / static_cast<u128>(i);
        // This is tested after the last step too, so a result that would fit may still come from
        // the exact path. For n = INT64_MAX the bound is 0, and even k = 1 goes that way.
        if (r > bound) {
            machine = false;
            break;
        }
    }
    if (machine) return PyValue::small_int(static_cast<int64_t>(r));

    // Tested first so that the logarithm loop below runs at most 200000 times.
    if (j > 200000) return int_too_large_error();
    double log_size = -0.0;  // log2 of the numerator, an upper bound on the result's bits
    for (int64_t i = 0; i < j; ++i) log_size += std::log2(static_cast<double>(n - i));
    if (log_size > 4194304.0) return int_too_large_error();
    BigInt num = range_product(n - j + 1, n);
    const BigInt den = range_product(2, j);
    // The numerator n * ... * (n - j + 1) is a multiple of j!, which mpz_divexact requires: its
    // result is meaningless when the division leaves a remainder.
    mpz_divexact(num.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
    return py_int_checked(std::move(num));
}

PyResult math_factorial(const PyValue& n) {
    if (!n.is_small_int()) return type_error("factorial() only accepts integral values");
    const int64_t v = n.as_small_int();
    if (v < 0) return value_error("factorial() not defined for negative values");
    if (v > 200000) return int_too_large_error();
    // For 0 and 1 the range is empty and its product is 1.
    return py_int_checked(range_product(2, v));
}

PyResult math_gcd(std::string_view name, std::span<const PyValue> args) {
    if (name != "gcd" && name != "lcm") return unsupported("math." + std::string(name));
    GcdAccumulator acc(name == "lcm");
    for (const PyValue& a : args) {
        if (!is_integer_kind(a)) return type_error(not_an_integer_message(a));
        PY_TRY(acc.take(a));
    }
    return acc.result();
}

PyResult math_gcd2(const PyValue& a, const PyValue& b) {
    if (!is_integer_kind(a) || !is_integer_kind(b)) return type_error("an integer is required");
    if (a.is_bool_or_small_int() && b.is_bool_or_small_int())
        return PyValue(std::gcd(magnitude(a.as_i64()), magnitude(b.as_i64())));
    BigInt g;
    // The converted operands are temporaries that live until the end of this statement, so the
    // pointers stay valid for the call.
    mpz_gcd(g.get_mpz_t(), py_to_bigint(a)->get_mpz_t(), py_to_bigint(b)->get_mpz_t());
    return py_int_from_big(std::move(g));
}

PyResult math_prod(const PyValue& x) {
    const std::vector<PyValue> items = PY_TRY(py_iter(x));
    // The 1 is the left operand of the first multiplication, and the result when x is empty.
    PyValue product = PyValue::small_int(1);
    for (const PyValue& item : items) product = PY_TRY(py_mul(product, item));
    return product;
}

BigInt range_product(int64_t start, int64_t end) { return range_product_wide(start, end); }

}  // namespace ze
