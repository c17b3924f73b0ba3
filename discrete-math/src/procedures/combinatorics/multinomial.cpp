// The multinomial coefficient n! / (k1! k2! ⋯ km!) with n = k1 + ⋯ + km:
// the ways to split n distinct items into labelled groups of the given
// sizes.
//     sizes 2, 3, 5   10! / (2! 3! 5!) = 2520      sizes 1, 1, 1   3! = 6
// A stated total must equal the sum of the sizes ("10 people ... groups of
// 2, 3 and 5"), and the sum may be at most FACTORIAL_LIMIT (170). n! is
// divided by each k! in turn; every partial quotient is itself a
// multinomial coefficient, so each division is exact.
#include <optional>
#include <span>
#include <vector>

#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/work_steps.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "procedures/combinatorics/factorial_product.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyformat.h"
#include "runtime/pyintfns.h"
#include "runtime/pyiter.h"
#include "runtime/pyops.h"

namespace dm::procedures::multinomial {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMaxGroups = 30;

ze::PyResultOf<std::string> decimal(const PyValue& v) {
    const PyValue text = PY_TRY(ze::format_value(v, ""));
    return std::string(text.str_view());
}

// sum(sizes) for a list of ints, each py_add charged, stopping where the
// runtime's + would; on machine integers when they all are and the sum
// cannot overflow, else by the runtime's sum.
PyResult sum_of(const PyValue& sizes) {
    const std::vector<PyValue>& items = sizes.as_list().items;
    int64_t total = 0;
    for (const PyValue& k : items) {
        if (!k.is_small_int() || __builtin_add_overflow(total, k.as_small_int(), &total))
            return ze::builtin_sum(sizes);
    }
    PY_TRY(charge_steps_stopping_at_limit(items.size()));
    return small(total);
}

// int(x) for an entry of the counts as a check reads it: ints as they
// are, whole floats below 2^53 by truncation as int() does, anything else
// by int() itself.
PyResult whole(const PyValue& x) {
    if (x.is_small_int()) return x;
    if (x.is_float()) {
        const double d = x.as_float();
        if (d > -9007199254740992.0 && d < 9007199254740992.0) return small(static_cast<int64_t>(d));
    }
    return ze::builtin_int(x);
}

// coefficient · (k1! ⋯ km!) against n! in 128-bit words, when the answer is
// a machine integer and n! fits (n <= 33); none when the left side would
// overflow, and GMP decides.
std::optional<bool> sides_equal_in_words(const PyValue& c, std::span<const int64_t> ks, int64_t n) {
    if (!c.is_small_int() || n > 33) return std::nullopt;
    __int128 left = c.as_small_int();
    __int128 n_factorial = 1;
    counting::times_range_128(n_factorial, 2, static_cast<uint64_t>(n));  // 33! < 2^127
    for (const int64_t k : ks)
        if (!counting::times_range_128(left, 2, static_cast<uint64_t>(k))) return std::nullopt;
    return left == n_factorial;
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue sizes = PY_TRY(require_integer_list(args[0], "counts", small(0), PY_TRY(input_limit()), small(1),
                                                      small(kMaxGroups)));
    const PyValue n = PY_TRY(sum_of(sizes));
    const PyValue& total = args[1];
    if (!total.is_none()) {
        const PyValue t = PY_TRY(require_integer(total, "total", small(0), PY_TRY(input_limit())));
        if (!ze::py_deep_equal(t, n))
            return ze::value_error("the group sizes add up to " + PY_TRY(decimal(n)) + ", not to the stated total " +
                                   PY_TRY(decimal(total)));
    }
    if (PY_TRY(ze::py_compare(PY_TRY(factorial_limit()), n)).as_bool())
        return ze::value_error("the counts may add up to at most " + PY_TRY(decimal(PY_TRY(factorial_limit()))));
    // n! divided by each k! in turn divides exactly at every stage, so one
    // exact division by the product of the k! gives the same quotient; the
    // divisions count no steps. 0 <= k <= n <= 170 here.
    std::vector<int64_t> ks;
    ks.reserve(sizes.as_list().items.size());
    for (const PyValue& k : sizes.as_list().items) ks.push_back(k.as_small_int());
    const ze::BigInt denominator = counting::factorial_product(ks);
    ze::BigInt coefficient;
    mpz_fac_ui(coefficient.get_mpz_t(), static_cast<unsigned long>(n.as_small_int()));
    mpz_divexact(coefficient.get_mpz_t(), coefficient.get_mpz_t(), denominator.get_mpz_t());
    return outputs_dict({{"coefficient", ze::py_int_from_big(std::move(coefficient))}, {"total", n}});
}

// coefficient · (k1! ⋯ km!) = (k1 + ⋯ + km)!, from the sizes as the request
// gave them.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue c = PY_TRY(item(outputs, "coefficient"));
    if (!is_plain_int(c)) return PyValue::boolean(false);
    const PyValue counts = PY_TRY(item(inputs, "counts"));
    std::vector<PyValue> sizes;
    if (counts.is_list()) sizes.reserve(counts.as_list().items.size());
    for (const PyValue& x : PY_TRY(ze::py_iter(counts))) sizes.push_back(PY_TRY(whole(x)));
    // Sizes from 0 adding up to at most 20000, and a coefficient of up to a
    // million bits: the factorials and products stay well inside the
    // runtime's integer size and are formed in GMP, charged as the runtime
    // charges math.prod over the factorials (a step per factor), their sum
    // (a step per size) and the product with the coefficient.
    std::vector<int64_t> ks;
    ks.reserve(sizes.size());
    int64_t n = 0;
    for (const PyValue& k : sizes) {
        if (!k.is_small_int() || k.as_small_int() < 0 || k.as_small_int() > 20000) break;
        n += k.as_small_int();
        if (n > 20000) break;
        ks.push_back(k.as_small_int());
    }
    if (ks.size() == sizes.size() && (c.is_small_int() || ze::bit_length(c.as_big()) <= 1000000)) {
        PY_TRY(charge_steps(ks.size()));
        PY_TRY(charge_steps_stopping_at_limit(ks.size()));
        PY_TRY(ze::work_tick());
        if (std::optional<bool> equal = sides_equal_in_words(c, ks, n)) return PyValue::boolean(*equal);
        ze::BigInt left = counting::factorial_product(ks);
        if (c.is_small_int()) left *= static_cast<long>(c.as_small_int());
        else left *= c.as_big();
        return PyValue::boolean(left == counting::factorial_big(n));
    }
    std::vector<PyValue> factorials;
    for (const PyValue& k : sizes) factorials.push_back(PY_TRY(counting::factorial(k)));
    // A product well inside the runtime's integer size is formed in GMP,
    // charged one step per factor as math.prod charges it.
    uint64_t bits = 0;
    for (const PyValue& f : factorials) bits += f.is_small_int() ? 64 : ze::bit_length(f.as_big());
    PyValue p;
    if (bits <= ze::kMaxIntBits / 2) {
        PY_TRY(charge_steps(factorials.size()));
        ze::BigInt product = 1;
        for (const PyValue& f : factorials) {
            if (f.is_small_int()) product *= static_cast<long>(f.as_small_int());
            else product *= f.as_big();
        }
        p = ze::py_int_from_big(std::move(product));
    } else {
        p = PY_TRY(ze::math_prod(ze::py_list_from_vec(std::move(factorials))));
    }
    const PyValue s = PY_TRY(ze::builtin_sum(ze::py_list_from_vec(std::move(sizes))));
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(ze::py_mul(c, p)), PY_TRY(counting::factorial(s))));
}

constexpr Param params[] = {{"counts"}, {"total", Absent::None}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::multinomial
