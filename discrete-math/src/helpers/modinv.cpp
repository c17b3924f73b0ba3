/*
 * Runs the extended Euclidean algorithm to get a gcd with its two coefficients, and derives
 * modular inverses from the first coefficient. Each operation has a machine-word route and a
 * general route over runtime values; the runtime entry points pick by operand size. Both routes
 * use floor division, so they pass through the same quotients and give the same triple. An inverse
 * reduces its argument first, requires a gcd of 1, then brings the coefficient into the modulus's
 * range.
 */
#include "helpers/modinv.h"

#include <string>
#include <utility>

#include "runtime/pycompare.h"
#include "runtime/pyformat.h"
#include "runtime/pyops.h"
#include "helpers/work_steps.h"

namespace dm {

using ze::PyResult;
using ze::PyResultOf;
using ze::PyValue;

namespace {

using int128 = __int128;

// Remainder with the sign of m, where C++ % takes the sign of x: floor_mod(-2, 7) turns -2 into 5.
// m must not be zero.
int64_t floor_mod(int64_t x, int64_t m) {
    const int64_t r = x % m;
    return (r != 0 && ((r < 0) != (m < 0))) ? r + m : r;
}

bool within_machine_limit(const PyValue& v) {
    // A bool goes the general way: egcd(True, 0) keeps True as its g.
    return v.is_small_int() && v.as_small_int() >= -kEgcdMachineLimit && v.as_small_int() <= kEgcdMachineLimit;
}

// Copies the characters out, since the view is into a value that dies on return.
PyResultOf<std::string> message_text(const PyValue& v) {
    const PyValue text = PY_TRY(ze::format_value(v, ""));
    return std::string(text.str_view());
}

// If an operand can't be formatted, that formatting error is returned instead.
ze::PyError no_inverse(const PyValue& a, const PyValue& m, const PyValue& g) {
    PyResultOf<std::string> at = message_text(a), mt = message_text(m), gt = message_text(g);
    if (!at.ok()) return at.error();
    if (!mt.ok()) return mt.error();
    if (!gt.ok()) return gt.error();
    return ze::value_error(at.value() + " has no inverse modulo " + mt.value() + " (gcd is " + gt.value() + ")");
}

// One round's new remainder or coefficient: old - q * cur.
PyResult next_term(const PyValue& old, const PyValue& q, const PyValue& cur) {
    const PyValue product = PY_TRY(ze::py_mul(q, cur));
    return ze::py_sub(old, product);
}

}  // namespace

// Each round keeps old_r = a*old_s + b*old_t. For (3, 7) the quotients are 0, 2, 3 and the result
// is g = 1, x = -2, y = 1. With b = 0 no round runs and g is a itself, sign included.
PyResultOf<Egcd64> egcd_i64(int64_t a, int64_t b) {
    // The remainders shrink and the coefficients stay below max(|a|, |b|)
    // <= 2^62 in magnitude, so the quotients divide machine words; only
    // the products q·r, q·s and q·t are formed in 128 bits, where a
    // coefficient's product can reach 2^63.
    int64_t old_r = a, r = b, old_s = 1, s = 0, old_t = 0, t = 1;
    uint64_t rounds = 0;
    while (r != 0) {
        int64_t q = old_r / r;
        // Truncation becomes floor: -7 / 2 gives -3, corrected to -4, leaving remainder 1.
        if (old_r % r != 0 && ((old_r < 0) != (r < 0))) --q;
        int64_t next = static_cast<int64_t>(old_r - static_cast<int128>(q) * r);
        old_r = r;
        r = next;
        next = static_cast<int64_t>(old_s - static_cast<int128>(q) * s);
        old_s = s;
        s = next;
        next = static_cast<int64_t>(old_t - static_cast<int128>(q) * t);
        old_t = t;
        t = next;
        ++rounds;
    }
    // Three products and three subtractions a round.
    PY_TRY(charge_steps(6 * rounds));
    return Egcd64{old_r, old_s, old_t};
}

PyResultOf<int64_t> inverse_mod_i64(int64_t a, int64_t m) {
    const int64_t reduced = floor_mod(a, m);
    const Egcd64 e = PY_TRY(egcd_i64(reduced, m));
    // The message shows a as passed, not reduced: 10 modulo 6 reports 10, with gcd 2.
    if (e.g != 1) return no_inverse(PyValue(a), PyValue(m), PyValue(e.g));
    return floor_mod(e.x, m);
}

PyResult egcd(const PyValue& a, const PyValue& b) {
    if (within_machine_limit(a) && within_machine_limit(b)) {
        const Egcd64 e = PY_TRY(egcd_i64(a.as_small_int(), b.as_small_int()));
        return ze::py_tuple_from_vec({PyValue(e.g), PyValue(e.x), PyValue(e.y)});
    }
    PyValue old_r = a, r = b;
    PyValue old_s = PyValue::small_int(1), s = PyValue::small_int(0);
    PyValue old_t = PyValue::small_int(0), t = PyValue::small_int(1);
    const PyValue zero = PyValue::small_int(0);
    while (!ze::py_deep_equal(r, zero)) {
        const PyValue q = PY_TRY(ze::py_floordiv(old_r, r));
        PyValue next = PY_TRY(next_term(old_r, q, r));
        // q already holds this round's quotient, so r may be overwritten before the coefficients
        // are updated.
        old_r = std::exchange(r, std::move(next));
        next = PY_TRY(next_term(old_s, q, s));
        old_s = std::exchange(s, std::move(next));
        next = PY_TRY(next_term(old_t, q, t));
        old_t = std::exchange(t, std::move(next));
    }
    return ze::py_tuple_from_vec({old_r, old_s, old_t});
}

PyResult inverse_mod(const PyValue& a, const PyValue& m) {
    // A modulus below 1 takes the general route, which keeps zero away from the machine %.
    if (within_machine_limit(a) && within_machine_limit(m) && m.as_small_int() >= 1)
        return PyValue(PY_TRY(inverse_mod_i64(a.as_small_int(), m.as_small_int())));
    const PyValue reduced = PY_TRY(ze::py_mod(a, m));
    const PyValue e = PY_TRY(egcd(reduced, m));
    const auto& gxy = e.as_tuple().items;
    if (!ze::py_deep_equal(gxy[0], PyValue::small_int(1))) return no_inverse(a, m, gxy[0]);
    return ze::py_mod(gxy[1], m);
}

}  // namespace dm
