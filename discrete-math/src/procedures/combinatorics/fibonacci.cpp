// Fibonacci and Lucas numbers by their additive recurrence, n steps from the
// start values (F_0, F_1) = (0, 1) and (L_0, L_1) = (2, 1):
//     F_30 = 832040, F_93 = 12200160415121876738 (the first above 2^63 − 1)
//     L_10 = 123,    L_91 the first Lucas number above 2^63 − 1
// Both checks recompute by fast doubling, which the recurrence does not use:
//     F_2m = F_m (2 F_(m+1) − F_m),   F_(2m+1) = F_m² + F_(m+1)²
// and the Lucas check by L_n = 2 F_(n+1) − F_n.
#include <array>
#include <bit>
#include <utility>

#include "framework/procedure.h"
#include "exact/num.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::counting {

namespace {

using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMaxIndex = 1000;
// As deep as the recursion of the fast doubling may go; a 64-bit index
// needs 64 levels.
constexpr int kMaxDepth = 1000;

// F_n, or L_n from the start values (2, 1): n steps of (a, b) ← (b, a + b).
PyResult iterate(const PyValue& n_input, int64_t start, std::string_view output) {
    const PyValue n = PY_TRY(require_integer(n_input, "n", small(0), small(kMaxIndex)));
    // Machine words, charged as the runtime counts the n additions. F_1001
    // and L_1000 are below 2^700, so eleven 64-bit limbs hold every value.
    constexpr std::size_t kLimbs = 11;
    std::array<mp_limb_t, kLimbs> first{}, second{};
    first[0] = static_cast<mp_limb_t>(start);
    second[0] = 1;
    PY_TRY(charge_steps(static_cast<uint64_t>(n.as_small_int())));
    mp_limb_t* a = first.data();
    mp_limb_t* b = second.data();
    // Only the limbs in use are added: a carry out of the top one opens the
    // next (b, the larger, is the wider of the two).
    std::size_t used = 1;
    for (int64_t step = 0; step < n.as_small_int(); ++step) {
        if (mpn_add_n(a, a, b, used) != 0) a[used++] = 1;  // a + b, which becomes the new b
        std::swap(a, b);
    }
    ze::BigInt value;
    mpz_import(value.get_mpz_t(), kLimbs, -1, sizeof(mp_limb_t), 0, 0, a);
    return outputs_dict({{output, ze::py_int_from_big(std::move(value))}});
}

// The same doubling for a machine-size k >= 0 on GMP integers, from the top
// bit of k down. Each level is charged as the runtime charges it: 2·b,
// − a, a·(…), a·a, b·b, their sum, and one more sum for an odd k.
PyResult fibonacci_pair_by_words(int64_t k) {
    const auto bits = static_cast<unsigned>(std::bit_width(static_cast<uint64_t>(k)));
    const auto odd_levels = static_cast<uint64_t>(std::popcount(static_cast<uint64_t>(k)));
    PY_TRY(charge_steps(6 * static_cast<uint64_t>(bits) + odd_levels));
    ze::BigInt a = 0, b = 1, c, d;
    for (unsigned level = bits; level-- > 0;) {
        c = 2 * b - a;
        c *= a;
        d = a * a + b * b;
        if ((static_cast<uint64_t>(k) >> level) & 1) {
            a = d;
            b = c + d;
        } else {
            swap(a, c);
            swap(b, d);
        }
    }
    return ze::py_tuple_from_vec({ze::py_int_from_big(std::move(a)), ze::py_int_from_big(std::move(b))});
}

// The pair (F_k, F_(k+1)) by fast doubling from (F_(k>>1), F_((k>>1)+1)).
PyResult fibonacci_check_helper(const PyValue& k, int depth = 0) {
    // F_k has about 0.7·k bits: up to k = 10^6 every value stays well inside
    // the runtime's integer size.
    if (depth == 0 && k.is_small_int() && k.as_small_int() >= 0 && k.as_small_int() <= 1000000)
        return fibonacci_pair_by_words(k.as_small_int());
    if (ze::py_deep_equal(k, small(0))) return ze::py_tuple_from_vec({small(0), small(1)});
    if (depth >= kMaxDepth) return ze::other_error("maximum recursion depth exceeded");
    const PyValue half = PY_TRY(fibonacci_check_helper(PY_TRY(ze::py_rshift(k, small(1))), depth + 1));
    const PyValue& a = half.as_tuple().items[0];
    const PyValue& b = half.as_tuple().items[1];
    const PyValue c = PY_TRY(ze::py_mul(a, PY_TRY(ze::py_sub(PY_TRY(ze::py_mul(small(2), b)), a))));
    const PyValue d = PY_TRY(ze::py_add(PY_TRY(ze::py_mul(a, a)), PY_TRY(ze::py_mul(b, b))));
    if (ze::py_truthy(PY_TRY(ze::py_and(k, small(1))))) return ze::py_tuple_from_vec({d, PY_TRY(ze::py_add(c, d))});
    return ze::py_tuple_from_vec({c, d});
}

}  // namespace

}  // namespace dm::counting

namespace dm::procedures::fibonacci {

using ze::PyResult;
using ze::PyValue;

PyResult run(std::span<const PyValue> args) { return counting::iterate(args[0], 0, "fibonacci"); }

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue f = PY_TRY(item(outputs, "fibonacci"));
    if (!is_plain_int(f)) return PyValue::boolean(false);
    const PyValue pair = PY_TRY(counting::fibonacci_check_helper(PY_TRY(counting::int_input(inputs, "n"))));
    return PyValue::boolean(ze::py_deep_equal(f, pair.as_tuple().items[0]));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::fibonacci

namespace dm::procedures::lucas {

using ze::PyResult;
using ze::PyValue;

PyResult run(std::span<const PyValue> args) { return counting::iterate(args[0], 2, "lucas"); }

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue l = PY_TRY(item(outputs, "lucas"));
    if (!is_plain_int(l)) return PyValue::boolean(false);
    const PyValue pair = PY_TRY(counting::fibonacci_check_helper(PY_TRY(counting::int_input(inputs, "n"))));
    // L_n = 2 F_(n+1) − F_n
    const PyValue& f_n = pair.as_tuple().items[0];
    const PyValue& f_next = pair.as_tuple().items[1];
    const PyValue expected = PY_TRY(ze::py_sub(PY_TRY(ze::py_mul(counting::small(2), f_next)), f_n));
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "lucas")), expected));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::lucas
