// Necklaces and bracelets: the colourings of a ring of n beads in k colours
// up to rotation (necklaces) and up to rotation and reflection (bracelets),
// by Burnside's lemma. Rotations are summed over the divisors d of n, φ(d)
// of them turning by n/d beads and fixing k^(n/d) colourings:
//     N = (1/n) Σ_{d | n} φ(d) k^(n/d)
//     B = (N + k^((n+1)/2)) / 2                 n odd
//     B = (N + (k + 1) k^(n/2) / 2) / 2         n even
// (beads 6, colours 2: N = (64 + 8 + 2·4 + 2·2) / 6 = 14, B = (14 + 12) / 2 = 13).
// Both keys compute both counts; the key `bracelets` gives them bracelets
// first. They share one check.
#include <vector>

#include "framework/procedure.h"
#include "helpers/factor.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "procedures/number_theory/arithmetic_functions.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::necklaces {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMax = 60;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "beads", small(1), small(kMax)));
    const PyValue k = PY_TRY(require_integer(args[1], "colours", small(1), small(kMax)));
    PyValue necklaces = k;  // one bead: one necklace per colour
    if (PY_TRY(ze::py_compare(small(1), n)).as_bool()) {
        std::vector<PyValue> terms;
        const PyValue divisors = PY_TRY(divisor_list(PY_TRY(factorize(n))));
        for (const PyValue& d : divisors.as_list().items) {
            const PyValue phi = PY_TRY(item(PY_TRY(run_euler_phi(d)), "phi"));
            const PyValue fixed = PY_TRY(ze::py_pow(k, PY_TRY(ze::py_floordiv(n, d))));
            terms.push_back(PY_TRY(ze::py_mul(phi, fixed)));
        }
        necklaces = PY_TRY(ze::py_floordiv(PY_TRY(ze::builtin_sum(ze::py_list_from_vec(std::move(terms)))), n));
    }
    PyValue flips;  // twice the bracelets, less the necklaces
    if (ze::py_truthy(PY_TRY(ze::py_mod(n, small(2))))) {
        flips = PY_TRY(ze::py_pow(k, PY_TRY(ze::py_floordiv(PY_TRY(ze::py_add(n, small(1))), small(2)))));
    } else {
        const PyValue half = PY_TRY(ze::py_pow(k, PY_TRY(ze::py_floordiv(n, small(2)))));
        flips = PY_TRY(ze::py_floordiv(PY_TRY(ze::py_mul(PY_TRY(ze::py_add(k, small(1))), half)), small(2)));
    }
    const PyValue bracelets = PY_TRY(ze::py_floordiv(PY_TRY(ze::py_add(necklaces, flips)), small(2)));
    return outputs_dict({{"necklaces", necklaces}, {"bracelets", bracelets}});
}

// Burnside's lemma again, rotation by rotation: turning by i beads fixes
// k^gcd(i, n) colourings (gcd(0, n) = n for the identity). The n reflections
// fix n k^((n+1)/2) colourings for odd n, (n/2)(k^(n/2) + k^(n/2+1)) for even
// n. Then n N is the rotation sum and 2n B the sum over all 2n symmetries.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "beads"))));
    const PyValue k = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "colours"))));
    const int64_t rotations = PY_TRY(ze::arg_int(n));
    std::vector<PyValue> terms;
    for (int64_t i = 0; i < rotations; ++i) terms.push_back(PY_TRY(ze::py_pow(k, PY_TRY(ze::math_gcd2(small(i), n)))));
    const PyValue rotation_sum = PY_TRY(ze::builtin_sum(ze::py_list_from_vec(std::move(terms))));
    PyValue reflection_sum;
    if (ze::py_truthy(PY_TRY(ze::py_mod(n, small(2))))) {
        const PyValue e = PY_TRY(ze::py_floordiv(PY_TRY(ze::py_add(n, small(1))), small(2)));
        reflection_sum = PY_TRY(ze::py_mul(n, PY_TRY(ze::py_pow(k, e))));
    } else {
        const PyValue e = PY_TRY(ze::py_floordiv(n, small(2)));
        const PyValue both = PY_TRY(ze::py_add(PY_TRY(ze::py_pow(k, e)), PY_TRY(ze::py_pow(k, PY_TRY(ze::py_add(e, small(1)))))));
        reflection_sum = PY_TRY(ze::py_mul(e, both));
    }
    const PyValue necklaces = PY_TRY(item(outputs, "necklaces"));
    if (!is_plain_int(necklaces)) return PyValue::boolean(false);
    const PyValue bracelets = PY_TRY(item(outputs, "bracelets"));
    if (!is_plain_int(bracelets)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(ze::py_mul(necklaces, n)), rotation_sum)) return PyValue::boolean(false);
    const PyValue all = PY_TRY(ze::py_add(rotation_sum, reflection_sum));
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(ze::py_mul(PY_TRY(ze::py_mul(bracelets, small(2))), n)), all));
}

constexpr Param params[] = {{"beads"}, {"colours"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::necklaces

namespace dm::procedures::bracelets {

namespace {

using ze::PyResult;
using ze::PyValue;

// The same two counts, the bracelets first.
PyResult bracelets_first(const PyValue& counts) {
    const PyValue bracelets = PY_TRY(item(counts, "bracelets"));
    const PyValue necklaces = PY_TRY(item(counts, "necklaces"));
    return outputs_dict({{"bracelets", bracelets}, {"necklaces", necklaces}});
}

}  // namespace

PyResult run(std::span<const PyValue> args) { return bracelets_first(PY_TRY(necklaces::run(args))); }

constexpr Param params[] = {{"beads"}, {"colours"}};
extern constinit const ProcedureSpec spec{params, &run, &necklaces::check};

}  // namespace dm::procedures::bracelets
