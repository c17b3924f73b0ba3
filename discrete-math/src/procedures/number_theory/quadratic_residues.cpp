#include "procedures/number_theory/quadratic_residues.h"

#include <bit>
#include <utility>

#include "helpers/modmul64.h"
#include "exact/num.h"

namespace dm {

using ze::BigInt;
using ze::PyResult;
using ze::PyResultOf;
using ze::PyValue;

// Worked example, (8/21): 8 = 2^3 and 21 = 5 (mod 8), so each halving flips
// the sign: r = -1 with a = 1; swapping gives (21/1), n = 1, result -1.
int jacobi_u64(uint64_t a, uint64_t n) {
    a %= n;
    int r = 1;
    while (a != 0) {
        // (2/n) = -1 exactly for n = 3 or 5 (mod 8).
        const int twos = std::countr_zero(a);
        a >>= twos;
        if ((twos & 1) != 0 && (n % 8 == 3 || n % 8 == 5)) r = -r;
        std::swap(a, n);
        // Two odd numbers that are both 3 (mod 4) change the sign.
        if (a % 4 == 3 && n % 4 == 3) r = -r;
        a %= n;
    }
    return n == 1 ? r : 0;  // otherwise n ended as gcd(a, n) > 1
}

namespace {

int jacobi_big(BigInt a, BigInt n) {
    mpz_fdiv_r(a.get_mpz_t(), a.get_mpz_t(), n.get_mpz_t());
    int r = 1;
    while (a != 0) {
        const mp_bitcnt_t twos = mpz_scan1(a.get_mpz_t(), 0);
        mpz_fdiv_q_2exp(a.get_mpz_t(), a.get_mpz_t(), twos);
        const unsigned long n8 = mpz_fdiv_ui(n.get_mpz_t(), 8);
        if ((twos & 1) != 0 && (n8 == 3 || n8 == 5)) r = -r;
        std::swap(a, n);
        if (mpz_fdiv_ui(a.get_mpz_t(), 4) == 3 && mpz_fdiv_ui(n.get_mpz_t(), 4) == 3) r = -r;
        mpz_fdiv_r(a.get_mpz_t(), a.get_mpz_t(), n.get_mpz_t());
    }
    return n == 1 ? r : 0;
}

PyResultOf<BigInt> integer_of(const PyValue& v) {
    if (v.is_small_int()) return BigInt(static_cast<long>(v.as_small_int()));
    if (v.is_big_int()) return v.as_big();
    return ze::type_error("an integer is required");
}

ze::PyError outside_contract(const char* what) { return ze::other_error(std::string("sqrt_mod_prime: ") + what); }

}  // namespace

PyResult jacobi(const PyValue& a, const PyValue& n) {
    if (a.is_small_int() && n.is_small_int() && n.as_small_int() >= 1 && n.as_small_int() % 2 == 1) {
        const int64_t x = a.as_small_int(), m = n.as_small_int();
        const int64_t reduced = ((x % m) + m) % m;  // floor modulo; |x % m| < m so no overflow
        return PyValue::small_int(jacobi_u64(static_cast<uint64_t>(reduced), static_cast<uint64_t>(m)));
    }
    const BigInt x = PY_TRY(integer_of(a));
    const BigInt m = PY_TRY(integer_of(n));
    if (m < 1 || mpz_even_p(m.get_mpz_t())) return ze::value_error("n must be odd and positive");
    return PyValue::small_int(jacobi_big(x, m));
}

PyResultOf<uint64_t> smallest_non_residue_u64(uint64_t p, StepMeter& meter) {
    if (p < 3 || p % 2 == 0) return outside_contract("p must be an odd prime");
    const Montgomery64 mg(p);
    const uint64_t minus_one = p - mg.one();  // p - 1 in Montgomery form
    const uint64_t half = (p - 1) / 2;
    for (uint64_t z = 2; z < p; ++z) {
        meter.add(2);  // p - 1 twice: in the exponent and on the right
        if (mg.pow(mg.to_form(z), half) == minus_one) return z;
        meter.add(1);  // z + 1
        PY_TRY(meter.poll());
    }
    return outside_contract("p must be an odd prime");
}

// Tonelli-Shanks, in Montgomery form; the roots it meets are the roots of
// the plain algorithm, so the same one of the two comes back:
//     (10, 13) -> 7    (2, 17) -> 6    (5, 41) -> 28    (3, 97) -> 87
PyResultOf<uint64_t> sqrt_mod_prime_u64(uint64_t a, uint64_t p, StepMeter& meter) {
    if (p == 2) return a % 2;
    if (p < 3 || p % 2 == 0) return outside_contract("p must be an odd prime");
    a %= p;
    if (a == 0) return outside_contract("a must not be divisible by p");
    const Montgomery64 mg(p);
    const uint64_t one = mg.one();
    const uint64_t form_a = mg.to_form(a);
    if (mg.pow(form_a, (p - 1) / 2) != one) return outside_contract("a must be a quadratic residue");

    // p - 1 = q * 2^s with q odd.
    const int s = std::countr_zero(p - 1);
    const uint64_t q = (p - 1) >> s;
    meter.add(1 + static_cast<uint64_t>(s));
    const uint64_t z = PY_TRY(smallest_non_residue_u64(p, meter));

    int m = s;
    uint64_t c = mg.pow(mg.to_form(z), q);
    uint64_t t = mg.pow(form_a, q);
    uint64_t r = mg.pow(form_a, (q + 1) / 2);
    meter.add(1);  // q + 1
    while (t != one) {
        // i: the least number of squarings that takes t to 1; i < m.
        int i = 0;
        for (uint64_t u = t; u != one; ++i) {
            if (i + 1 >= m) return outside_contract("p must be an odd prime");
            u = mg.mul(u, u);
            meter.add(2);  // u * u, i + 1
        }
        // b = c^(2^(m - i - 1)).
        uint64_t b = c;
        for (int k = 0; k < m - i - 1; ++k) b = mg.mul(b, b);
        meter.add(2);  // m - i - 1
        const uint64_t bb = mg.mul(b, b);
        m = i;
        c = bb;
        t = mg.mul(t, bb);
        r = mg.mul(r, b);
        meter.add(4);  // b * b, t * b * b, r * b
        PY_TRY(meter.poll());
    }
    return mg.from_form(r);
}

PyResultOf<uint64_t> sqrt_mod_prime_u64(uint64_t a, uint64_t p) {
    StepMeter meter;
    const uint64_t r = PY_TRY(sqrt_mod_prime_u64(a, p, meter));
    PY_TRY(meter.flush());
    return r;
}

}  // namespace dm
