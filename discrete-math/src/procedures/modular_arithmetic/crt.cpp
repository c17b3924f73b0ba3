// The Chinese remainder theorem for 2 to 12 congruences x ≡ r_i (mod m_i),
// the moduli not necessarily coprime: the least non-negative solution and
// the lcm of the moduli, modulo which it is unique.
//     residues     moduli       x     modulus
//     [2, 3, 2]    [3, 5, 7]    23    105
//     [1, 3]       [4, 6]       9     12
//     [1, 2]       [4, 6]       refused: the congruences are inconsistent
// The congruences are merged one at a time into x (mod M): with g =
// gcd(M, m), a solution exists only when g divides r - x, and then
// x + M·k with k ≡ ((r - x)/g)·(M/g)^-1 (mod m/g) solves both.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <vector>

#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/modinv.h"
#include "helpers/modmul64.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyiter.h"
#include "runtime/pyops.h"

namespace dm::procedures::crt {

using ze::PyResult;
using ze::PyValue;

namespace {

PyValue small(int64_t v) { return PyValue::small_int(v); }

bool is_zero(const PyValue& v) { return ze::py_deep_equal(v, small(0)); }

// [int(v) for v in values]
ze::PyResultOf<std::vector<PyValue>> ints_of(const PyValue& values) {
    std::vector<PyValue> out;
    for (const PyValue& v : PY_TRY(ze::py_iter(values))) out.push_back(PY_TRY(ze::builtin_int(v)));
    return out;
}

// r mod m in 0 .. m - 1 (m >= 1).
uint64_t floor_mod(int64_t r, uint64_t m) {
    const int64_t rest = r % static_cast<int64_t>(m);
    return static_cast<uint64_t>(rest < 0 ? rest + static_cast<int64_t>(m) : rest);
}

ze::PyError inconsistent() {
    return ze::value_error("the congruences are inconsistent: no integer satisfies all of them");
}

// The solution x (mod M) of the congruences merged so far: on machine words
// while M stays below 2^63, then on GMP.
class Solution {
public:
    uint64_t x_mod(uint64_t m) const { return big_ ? mpz_fdiv_ui(x_.get_mpz_t(), m) : x_word_ % m; }
    uint64_t modulus_mod(uint64_t m) const {
        return big_ ? mpz_fdiv_ui(modulus_.get_mpz_t(), m) : modulus_word_ % m;
    }
    uint64_t modulus_gcd(uint64_t m) const {
        return big_ ? mpz_gcd_ui(nullptr, modulus_.get_mpz_t(), m) : std::gcd(modulus_word_, m);
    }
    // (r - x) / g mod m_part, for g dividing r - x.
    uint64_t quotient_mod(int64_t r, uint64_t g, uint64_t m_part) const {
        if (!big_) {
            const __int128 quotient = (static_cast<__int128>(r) - static_cast<__int128>(x_word_)) / g;
            const __int128 rest = quotient % static_cast<__int128>(m_part);
            return static_cast<uint64_t>(rest < 0 ? rest + m_part : rest);
        }
        ze::BigInt quotient = ze::bigint_from_i64(r) - x_;
        mpz_divexact_ui(quotient.get_mpz_t(), quotient.get_mpz_t(), g);
        return mpz_fdiv_ui(quotient.get_mpz_t(), m_part);
    }
    // x + M·k modulo M·m_part, for k < m_part: x + M·k is below M·m_part.
    void extend(uint64_t k, uint64_t m_part) {
        if (!big_) {
            if (static_cast<unsigned __int128>(modulus_word_) * m_part <= static_cast<uint64_t>(INT64_MAX)) {
                x_word_ += modulus_word_ * k;
                modulus_word_ *= m_part;
                return;
            }
            x_ = ze::bigint_from_u64(x_word_);
            modulus_ = ze::bigint_from_u64(modulus_word_);
            big_ = true;
        }
        mpz_addmul_ui(x_.get_mpz_t(), modulus_.get_mpz_t(), k);
        mpz_mul_ui(modulus_.get_mpz_t(), modulus_.get_mpz_t(), m_part);
    }
    PyValue x() const { return big_ ? ze::py_int_from_big(x_) : PyValue(x_word_); }
    PyValue modulus() const { return big_ ? ze::py_int_from_big(modulus_) : PyValue(modulus_word_); }

private:
    bool big_ = false;
    uint64_t x_word_ = 0, modulus_word_ = 1;
    ze::BigInt x_, modulus_;
};

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    const PyValue residues = PY_TRY(require_integer_list(args[0], "residues", PyValue::none(), limit, small(2), small(12)));
    const PyValue moduli = PY_TRY(require_integer_list(args[1], "moduli", small(1), limit, small(2), small(12)));
    const std::vector<PyValue>& rs = residues.as_list().items;
    const std::vector<PyValue>& ms = moduli.as_list().items;
    if (rs.size() != ms.size()) return ze::value_error("give one residue for each modulus");
    // The entries are ints of at most 10^15 in size, the moduli positive.
    // Per congruence the runtime counts r - x and 1 < m/g, then when m/g > 1
    // the inverse's rounds and t·inverse, then x + M·k, M·k and M·(m/g);
    // the steps gathered are charged before a refusal and at the end.
    Solution x;
    uint64_t steps = 0;
    for (std::size_t i = 0; i < rs.size(); ++i) {
        const int64_t r = rs[i].as_small_int();
        const auto m = static_cast<uint64_t>(ms[i].as_small_int());
        const uint64_t g = x.modulus_gcd(m);
        steps += 1;  // r - x
        if (x.x_mod(g) != floor_mod(r, g)) {
            PY_TRY(charge_steps(steps));
            return inconsistent();
        }
        const uint64_t m_part = m / g;
        steps += 1;  // 1 < m_part
        uint64_t k = 0;  // m divides M: x already satisfies this congruence
        if (m_part > 1) {
            const uint64_t a = x.modulus_mod(m) / g;  // (M / g) mod m_part
            const auto inverse = static_cast<uint64_t>(PY_TRY(inverse_mod_i64(static_cast<int64_t>(a), static_cast<int64_t>(m_part))));
            k = mulmod_u64(x.quotient_mod(r, g, m_part), inverse, m_part);
            steps += 1;  // t * inverse
        }
        steps += 3;
        if (m_part > 1) x.extend(k, m_part);
    }
    PY_TRY(charge_steps(steps));
    return outputs_dict({{"x", x.x()}, {"modulus", x.modulus()}});
}

namespace {

// int(v) of every entry, for a list of ints and of whole floats within
// 2^53 (as the inputs come); nothing for any other value.
std::optional<std::vector<int64_t>> machine_ints(const PyValue& list) {
    if (!list.is_list()) return std::nullopt;
    std::vector<int64_t> out;
    out.reserve(list.as_list().items.size());
    for (const PyValue& v : list.as_list().items) {
        if (v.is_small_int()) {
            out.push_back(v.as_small_int());
        } else if (v.is_float() && std::abs(v.as_float()) <= 9007199254740992.0 &&
                   v.as_float() == std::trunc(v.as_float())) {
            out.push_back(static_cast<int64_t>(v.as_float()));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// The check below on machine words and GMP, for residues and positive
// moduli of machine size: the same verdicts and the same steps (one for
// 0 <= x, one for x < modulus, one per difference x - r).
PyResult check_machine(const std::vector<int64_t>& rs, const std::vector<int64_t>& ms, const PyValue& x,
                       const PyValue& modulus) {
    ze::BigInt lcm = 1;
    for (const int64_t m : ms) mpz_lcm_ui(lcm.get_mpz_t(), lcm.get_mpz_t(), static_cast<unsigned long>(m));
    const bool is_lcm = modulus.is_small_int() ? mpz_cmp_si(lcm.get_mpz_t(), modulus.as_small_int()) == 0
                                               : mpz_cmp(lcm.get_mpz_t(), modulus.as_big().get_mpz_t()) == 0;
    if (!is_lcm) return PyValue::boolean(false);
    PY_TRY(charge_steps(1));  // 0 <= x
    const int sign = x.is_small_int() ? (x.as_small_int() > 0) - (x.as_small_int() < 0) : mpz_sgn(x.as_big().get_mpz_t());
    if (sign < 0) return PyValue::boolean(false);
    PY_TRY(charge_steps(1));  // x < modulus
    const bool below = x.is_small_int() ? mpz_cmp_si(lcm.get_mpz_t(), x.as_small_int()) > 0
                                        : mpz_cmp(x.as_big().get_mpz_t(), lcm.get_mpz_t()) < 0;
    if (!below) return PyValue::boolean(false);
    const std::size_t pairs = std::min(rs.size(), ms.size());
    PY_TRY(charge_steps(pairs));  // x - r
    for (std::size_t i = 0; i < pairs; ++i) {
        const auto m = static_cast<uint64_t>(ms[i]);
        const uint64_t x_mod = x.is_small_int() ? floor_mod(x.as_small_int(), m) : mpz_fdiv_ui(x.as_big().get_mpz_t(), m);
        if (x_mod != floor_mod(rs[i], m)) return PyValue::boolean(false);
    }
    return PyValue::boolean(true);
}

}  // namespace

// The modulus is the lcm of the moduli and x a solution in 0 .. modulus - 1;
// solutions repeat with the period lcm, so that x is the least one.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue residues = PY_TRY(item(inputs, "residues"));
    const PyValue moduli = PY_TRY(item(inputs, "moduli"));
    const std::optional<std::vector<int64_t>> machine_rs = machine_ints(residues);
    const std::optional<std::vector<int64_t>> machine_ms = machine_rs ? machine_ints(moduli) : std::nullopt;
    if (machine_ms && std::all_of(machine_ms->begin(), machine_ms->end(), [](int64_t m) { return m >= 1; })) {
        const PyValue x = PY_TRY(item(outputs, "x"));
        const PyValue modulus = PY_TRY(item(outputs, "modulus"));
        if (!is_plain_int(x) || !is_plain_int(modulus)) return PyValue::boolean(false);
        return check_machine(*machine_rs, *machine_ms, x, modulus);
    }
    const std::vector<PyValue> rs = PY_TRY(ints_of(residues));
    const std::vector<PyValue> ms = PY_TRY(ints_of(moduli));
    const PyValue x = PY_TRY(item(outputs, "x"));
    const PyValue modulus = PY_TRY(item(outputs, "modulus"));
    if (!is_plain_int(x) || !is_plain_int(modulus)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(modulus, PY_TRY(ze::math_gcd("lcm", ms)))) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_le(small(0), x)).as_bool()) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_compare(x, modulus)).as_bool()) return PyValue::boolean(false);
    std::vector<bool> satisfied;  // zip(rs, ms): every pair is tested, then all()
    for (std::size_t i = 0; i < rs.size() && i < ms.size(); ++i)
        satisfied.push_back(is_zero(PY_TRY(ze::py_mod(PY_TRY(ze::py_sub(x, rs[i])), ms[i]))));
    for (bool s : satisfied)
        if (!s) return PyValue::boolean(false);
    return PyValue::boolean(true);
}

constexpr Param params[] = {{"residues"}, {"moduli"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::crt
