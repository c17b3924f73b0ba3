// Bernoulli numbers B_n as exact fractions, with B_1 = −1/2, from
//     Σ_{k=0..m} C(m + 1, k) B_k = 0,  B_0 = 1
// solved for B_m = −(Σ_{k<m} C(m + 1, k) B_k) / (m + 1):
//     B_1 = −1/2, B_2 = 1/6, B_4 = −1/30, B_10 = 5/66, B_12 = −691/2730
//     every odd index above 1 gives 0; B_200 = −(222 digits)/1366530
// The outputs are the numerator (with the sign), the denominator (positive)
// and the double nearest the fraction.
#include <algorithm>
#include <vector>

#include "framework/procedure.h"
#include "exact/num.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::bernoulli {

namespace {

using counting::small;
using ze::BigInt;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMax = 200;
// The runtime steps at the start of a row of the check's table: m + 1.
constexpr uint64_t kRowStart = 1;

PyResult fraction(const PyValue& numerator, const PyValue& denominator) {
    const PyValue parts[] = {numerator, denominator};
    return ze::make_fraction(parts);
}

// lcm(1, 2, …, m): a common denominator of B_0 … B_(m−1), since the
// denominator of B_k is a product of primes p with p − 1 dividing k, each at
// most k + 1 (von Staudt–Clausen); it also clears every 1/(k + 1) of the
// check's table.
BigInt lcm_up_to(int64_t m) {
    BigInt l = 1;
    for (int64_t i = 2; i <= m; ++i) mpz_lcm_ui(l.get_mpz_t(), l.get_mpz_t(), static_cast<unsigned long>(i));
    return l;
}

// a / d in lowest terms as a runtime Fraction.
PyValue reduced(const BigInt& a, const BigInt& d) {
    ze::Rational q(a, d);
    q.canonicalize();
    return ze::py_fraction_from(std::move(q));
}

}  // namespace

// The recurrence is run on the integers A_k = B_k · D, D = lcm(1, …, n + 1):
//     A_m = −(Σ_{k<m} C(m + 1, k) A_k) / (m + 1),
// an exact division, since A_m is whole. The binomials C(m + 1, k) are one
// row of Pascal's triangle, moved down a row for each m. Each m is charged
// as the runtime counts its m products, the m additions of the sum, m + 1
// and the division.
PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), small(kMax)));
    const int64_t top = n.as_small_int();
    const BigInt d = lcm_up_to(top + 1);
    std::vector<BigInt> a{d};
    a.reserve(static_cast<std::size_t>(top) + 1);
    std::vector<BigInt> binomial{1, 1};  // C(m + 1, 0..m + 1), for m = 0
    BigInt sum;
    for (int64_t m = 1; m <= top; ++m) {
        PY_TRY(charge_steps(2 * static_cast<uint64_t>(m) + 2));
        // C(m + 1, ·) from C(m, ·), right to left.
        binomial.emplace_back(1);
        for (std::size_t k = binomial.size() - 2; k >= 1; --k) binomial[k] += binomial[k - 1];
        sum = 0;
        for (std::size_t k = 0; k < static_cast<std::size_t>(m); ++k)
            mpz_addmul(sum.get_mpz_t(), binomial[k].get_mpz_t(), a[k].get_mpz_t());
        mpz_divexact_ui(sum.get_mpz_t(), sum.get_mpz_t(), static_cast<unsigned long>(m + 1));
        a.push_back(-sum);
    }
    const PyValue bn = reduced(a.back(), d);
    return outputs_dict({{"numerator", PY_TRY(ze::attr_numerator(bn))},
                         {"denominator", PY_TRY(ze::attr_denominator(bn))},
                         {"value", PY_TRY(ze::builtin_float(bn))}});
}

// Recomputes B_n by the Akiyama–Tanigawa table: row m starts from
// 1/(m + 1) and A[j − 1] ← j (A[j − 1] − A[j]) for j = m..1 leaves B_m in
// A[0], in the convention B_1 = +1/2, so that one is negated. The outputs
// must be plain ints, make that fraction with a positive denominator, and
// the value must be the fraction's double exactly. The table is kept as
// integers times lcm(1, …, n + 1), which the steps leave whole; each row is
// charged as the runtime counts m + 1, the fraction 1/(m + 1) and each j's
// subtraction and product.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue k = PY_TRY(counting::int_input(inputs, "n"));
    const int64_t top = PY_TRY(ze::arg_int(k));
    if (top < 0) return ze::index_error();  // A[0] of an empty table
    const BigInt d = lcm_up_to(top + 1);
    std::vector<BigInt> a(static_cast<std::size_t>(top) + 1);
    for (int64_t m = 0; m <= top; ++m) {
        PY_TRY(charge_steps(kRowStart + 2 * static_cast<uint64_t>(m)));
        mpz_divexact_ui(a[static_cast<std::size_t>(m)].get_mpz_t(), d.get_mpz_t(), static_cast<unsigned long>(m + 1));
        for (int64_t j = m; j >= 1; --j) {
            const auto i = static_cast<std::size_t>(j);
            a[i - 1] -= a[i];
            a[i - 1] *= static_cast<unsigned long>(j);
        }
    }
    PyValue b = reduced(a[0], d);
    if (top == 1) b = PY_TRY(ze::py_neg(b));
    const PyValue numerator = PY_TRY(item(outputs, "numerator"));
    if (!is_plain_int(numerator)) return PyValue::boolean(false);
    const PyValue denominator = PY_TRY(item(outputs, "denominator"));
    if (!is_plain_int(denominator)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(fraction(numerator, denominator)), b)) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_compare(small(0), denominator)).as_bool()) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "value")), PY_TRY(ze::builtin_float(b))));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::bernoulli
