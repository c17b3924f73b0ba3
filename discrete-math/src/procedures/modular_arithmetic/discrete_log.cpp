// The discrete logarithm: the smallest x >= 0 with g^x ≡ h (mod m). The
// answer, the refusals and the work steps charged are those of baby-step
// giant-step with n = isqrt(m) + 1 (so n² > m):
//     baby steps   g^j for j = 0 .. n−1, each residue keeping its first j
//     giant steps  h·g^(−n·i) for i = 0 .. n; the first found in the table
//                  gives x = i·n + j, the smallest block and inside it the
//                  smallest j
//     g    h    m     x
//     3    13   17    4
//     2    3    7     refused (2 generates only 1, 2, 4)
//     3    13   18    refused (gcd 3)
// That walk answers the smallest solution x0 (block x0 // n is the first
// with a match) and charges one step per baby step, one per giant step
// before the match and 2 for i·n + j; without a solution all n + 1 giant
// steps run. For m near 10^12 it takes two million products, so the run
// finds x0 from the order of g and Pohlig–Hellman on machine integers
// (helpers/discrete_log64.h) and then charges those same steps, in the same
// batches and around the same runtime operations as the walk, so a work
// limit stops it at the same point with the same error. Moduli below 39601
// (n < 200), and any modulus whose factorisation fails, take the walk
// itself: a flat open-addressing table of machine integers (residue -> first
// j), and the products on machine integers charging the steps the runtime's
// operators would.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/procedure.h"
#include "helpers/discrete_log64.h"
#include "helpers/modinv.h"
#include "helpers/modmul64.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/modular_arithmetic/orders.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyfmt.h"
#include "runtime/pyintfns.h"
#include "runtime/pymath.h"
#include "runtime/pyops.h"

namespace dm::procedures::discrete_log {

using ze::PyResult;
using ze::PyValue;

namespace {

PyValue small(int64_t v) { return PyValue::small_int(v); }

PyResult no_exponent(std::span<const PyValue> args) {
    // A negative base is bracketed: -7ˣ would read as −(7ˣ).
    std::string base = ze::py_str(args[0]);
    if (base.starts_with('-')) base = "(" + base + ")";
    return ze::value_error("no exponent x satisfies " + base + "ˣ ≡ " + ze::py_str(args[1]) + " (mod " +
                           ze::py_str(args[2]) + ")");
}

// From this n on the answer is found from the order of g rather than by the
// walk: below it the walk's few hundred products cost less than factoring m
// and λ(m).
constexpr uint64_t kSolveFrom = 200;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    const PyValue base = PY_TRY(require_integer(args[0], "base", PyValue::none(), limit));
    const PyValue target = PY_TRY(require_integer(args[1], "target", PyValue::none(), limit));
    const PyValue bound = PY_TRY(ze::py_pow(small(10), small(12)));
    const PyValue modulus = PY_TRY(require_integer(args[2], "modulus", small(2), bound));
    if (!ze::py_deep_equal(PY_TRY(ze::math_gcd2(base, modulus)), small(1)))
        return ze::value_error("base and modulus must be coprime");
    const PyValue g = PY_TRY(ze::py_mod(base, modulus));
    const PyValue h = PY_TRY(ze::py_mod(target, modulus));
    const PyValue n_value = PY_TRY(ze::py_add(PY_TRY(ze::math_isqrt(modulus)), small(1)));
    // m <= 10^12: residues and their products fit machine integers.
    const auto m = static_cast<uint64_t>(modulus.as_small_int());
    const auto n = static_cast<uint64_t>(n_value.as_small_int());
    const auto g64 = static_cast<uint64_t>(g.as_small_int());

    if (n >= kSolveFrom) {
        const auto h64 = static_cast<uint64_t>(h.as_small_int());
        const SmallestLog found = smallest_log_u64(g64, h64, m);
        if (found.outcome != LogOutcome::kUnknown) {
            StepMeter meter;
            PY_TRY(meter.add_rounds(n));  // the baby steps
            PY_TRY(meter.flush());
            PY_TRY(ze::builtin_pow(PY_TRY(inverse_mod(g, modulus)), n_value, modulus));  // g^(−n)
            if (found.outcome == LogOutcome::kNone) {
                PY_TRY(meter.add_rounds(n + 1));  // every giant step
                PY_TRY(meter.flush());
                return no_exponent(args);
            }
            PY_TRY(meter.add_rounds(found.x / n));  // the giant steps before block x // n
            PY_TRY(meter.flush());
            PY_TRY(charge_steps(2));  // i·n + j
            return outputs_dict({{"x", small(static_cast<int64_t>(found.x))}});
        }
    }
    IndexTable table(n);  // residues below m <= 10^12 < 2^40, j < n <= 10^6 + 1 < 2^24
    StepMeter meter;
    uint64_t cur = 1;
    for (uint64_t j = 0; j < n; ++j) {
        table.add_first(cur, j);
        cur = mulmod_u64(cur, g64, m);  // cur·g (one step) mod m
        meter.add(1);
        PY_TRY(meter.poll());
    }
    PY_TRY(meter.flush());
    const PyValue factor_value = PY_TRY(ze::builtin_pow(PY_TRY(inverse_mod(g, modulus)), n_value, modulus));
    const auto factor = static_cast<uint64_t>(factor_value.as_small_int());
    auto gamma = static_cast<uint64_t>(h.as_small_int());
    for (uint64_t i = 0; i <= n; ++i) {
        if (const std::optional<uint64_t> j = table.find(gamma)) {
            PY_TRY(meter.flush());
            PY_TRY(charge_steps(2));  // i·n + j
            return outputs_dict({{"x", small(static_cast<int64_t>(i * n + *j))}});
        }
        gamma = mulmod_u64(gamma, factor, m);
        meter.add(1);
        PY_TRY(meter.poll());
    }
    PY_TRY(meter.flush());
    return no_exponent(args);
}

// g^x ≡ h with x >= 0, and x is below the order of g: the solutions are
// x0 + k·ord_m(g), so the smallest one is the only one below the order. This
// replaces a walk over all smaller exponents, which for m near 10^12 would
// take up to 10^12 rounds.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue m = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "modulus"))));
    const PyValue g = PY_TRY(ze::py_mod(PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "base")))), m));
    const PyValue h = PY_TRY(ze::py_mod(PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "target")))), m));
    const PyValue x = PY_TRY(item(outputs, "x"));
    if (!is_plain_int(x)) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_le(small(0), x)).as_bool()) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(ze::builtin_pow(g, x, m)), h)) return PyValue::boolean(false);
    // Without coprimality g has no order (the run refuses such inputs).
    if (!ze::py_deep_equal(PY_TRY(ze::math_gcd2(g, m)), small(1))) return PyValue::boolean(false);
    return ze::py_compare(x, PY_TRY(order_mod(g, m)));
}

constexpr Param params[] = {{"base"}, {"target"}, {"modulus"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::discrete_log
