// The two questions of the pigeonhole principle, in exact integers.
//
// pigeonhole_needed: how many objects drawn from k categories make sure that
// some category holds r of them. k (r − 1) objects can still sit r − 1 to a
// category; one more cannot:
//     4 colours, 3 of one colour    4 · 2 + 1 = 9
//     4 suits, 5 of one suit        4 · 4 + 1 = 17
//
// pigeonhole_max: n objects in k boxes; some box holds at least ⌈n / k⌉,
// and a placement exists in which none holds more:
//     25 pigeons, 7 holes   4        28 pigeons, 7 holes   4 (not rounded up)
// The ceiling is −((−n) // k), with no floating point.
#include <optional>

#include "framework/procedure.h"
#include "helpers/work_steps.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::procedures {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

// ⌈x / k⌉ for k >= 1.
PyResult ceiling_quotient(const PyValue& x, const PyValue& k) {
    return ze::py_neg(PY_TRY(ze::py_floordiv(PY_TRY(ze::py_neg(x)), k)));
}

// The checks redo their few products and quotients on 128-bit integers when
// the values are ints of at most 120 bits (inputs up to 10^15 give products
// below 2^100), charging each comparison, sum and product as the runtime
// counts it, one step at a time in the same order.
using i128 = __int128;

std::optional<i128> int128_of(const PyValue& v) {
    if (v.is_small_int()) return v.as_small_int();
    if (!v.is_big_int()) return std::nullopt;
    mpz_srcptr z = v.as_big().get_mpz_t();
    if (mpz_sizeinbase(z, 2) > 120) return std::nullopt;
    uint64_t words[2] = {0, 0};
    std::size_t count = 0;
    mpz_export(words, &count, -1, sizeof(uint64_t), 0, 0, z);
    const i128 magnitude = static_cast<i128>((static_cast<unsigned __int128>(words[1]) << 64) | words[0]);
    return mpz_sgn(z) < 0 ? -magnitude : magnitude;
}

// ⌈x / k⌉ for k >= 1, as -((-x) // k).
i128 ceiling_quotient(i128 x, i128 k) {
    const i128 y = -x;
    i128 q = y / k;
    if (y % k != 0 && y < 0) q -= 1;
    return -q;
}

// A 128-bit integer as a runtime int: a machine integer when it fits one.
PyValue int_of(i128 v) {
    if (v >= INT64_MIN && v <= INT64_MAX) return PyValue::small_int(static_cast<int64_t>(v));
    const bool negative = v < 0;
    const auto magnitude = static_cast<unsigned __int128>(negative ? -v : v);
    const uint64_t words[2] = {static_cast<uint64_t>(magnitude), static_cast<uint64_t>(magnitude >> 64)};
    ze::BigInt big;
    mpz_import(big.get_mpz_t(), 2, -1, sizeof(uint64_t), 0, 0, words);
    if (negative) big = -big;
    return ze::py_int_from_big(std::move(big));
}

}  // namespace

namespace pigeonhole_needed {

PyResult run(std::span<const PyValue> args) {
    const PyValue boxes = PY_TRY(require_integer(args[0], "boxes", small(1), PY_TRY(input_limit())));
    const PyValue at_least = PY_TRY(require_integer(args[1], "at_least", small(1), PY_TRY(input_limit())));
    // Machine integers (both at most the input limit, 10^15 by default: the
    // product stays below 2^100) multiply in 128 bits, charged as the
    // runtime's -, * and + are, one step each in that order.
    if (boxes.is_small_int() && at_least.is_small_int() && boxes.as_small_int() < (int64_t{1} << 50) &&
        at_least.as_small_int() < (int64_t{1} << 50)) {
        PY_TRY(ze::work_tick());
        const i128 fewer = static_cast<i128>(at_least.as_small_int()) - 1;
        PY_TRY(ze::work_tick());
        const i128 below = static_cast<i128>(boxes.as_small_int()) * fewer;
        PY_TRY(ze::work_tick());
        return outputs_dict({{"needed", int_of(below + 1)}});
    }
    const PyValue below = PY_TRY(ze::py_mul(boxes, PY_TRY(ze::py_sub(at_least, small(1)))));
    return outputs_dict({{"needed", PY_TRY(ze::py_add(below, small(1)))}});
}

// With `needed` objects some category must hold at_least of them, and with
// one fewer it need not: needed is the least number that guarantees it.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue needed = PY_TRY(item(outputs, "needed"));
    const PyValue boxes = PY_TRY(counting::int_input(inputs, "boxes"));
    const PyValue at_least = PY_TRY(counting::int_input(inputs, "at_least"));
    if (!is_plain_int(needed)) return PyValue::boolean(false);
    if (boxes.is_small_int() && boxes.as_small_int() >= 1 && at_least.is_small_int()) {
        if (const std::optional<i128> n = int128_of(needed)) {
            const i128 k = boxes.as_small_int(), r = at_least.as_small_int();
            PY_TRY(charge_steps(1));  // at_least <= ⌈needed / boxes⌉
            if (!(r <= ceiling_quotient(*n, k))) return PyValue::boolean(false);
            PY_TRY(charge_steps(1));  // needed - 1
            PY_TRY(charge_steps(1));  // ⌈(needed - 1) / boxes⌉ < at_least
            return PyValue::boolean(ceiling_quotient(*n - 1, k) < r);
        }
    }
    if (!PY_TRY(ze::py_le(at_least, PY_TRY(ceiling_quotient(needed, boxes)))).as_bool())
        return PyValue::boolean(false);
    const PyValue one_fewer = PY_TRY(ceiling_quotient(PY_TRY(ze::py_sub(needed, small(1))), boxes));
    return ze::py_compare(one_fewer, at_least);
}

constexpr Param params[] = {{"boxes"}, {"at_least"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace pigeonhole_needed

namespace pigeonhole_max {

PyResult run(std::span<const PyValue> args) {
    const PyValue items = PY_TRY(require_integer(args[0], "items", small(1), PY_TRY(input_limit())));
    const PyValue boxes = PY_TRY(require_integer(args[1], "boxes", small(1), PY_TRY(input_limit())));
    return outputs_dict({{"guaranteed", PY_TRY(ceiling_quotient(items, boxes))}});
}

// Boxes holding guaranteed − 1 each cannot take all the items; boxes holding
// guaranteed each can, so no larger load is certain.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue guaranteed = PY_TRY(item(outputs, "guaranteed"));
    const PyValue items = PY_TRY(counting::int_input(inputs, "items"));
    const PyValue boxes = PY_TRY(counting::int_input(inputs, "boxes"));
    if (!is_plain_int(guaranteed)) return PyValue::boolean(false);
    if (items.is_small_int() && boxes.is_small_int()) {
        if (const std::optional<i128> g = int128_of(guaranteed); g && *g > -(i128{1} << 60) && *g < (i128{1} << 60)) {
            const i128 n = items.as_small_int(), k = boxes.as_small_int();
            PY_TRY(charge_steps(1));  // guaranteed - 1
            PY_TRY(charge_steps(1));  // (guaranteed - 1) * boxes
            PY_TRY(charge_steps(1));  // short_of < items
            if (!((*g - 1) * k < n)) return PyValue::boolean(false);
            PY_TRY(charge_steps(1));  // guaranteed * boxes
            PY_TRY(charge_steps(1));  // items <= guaranteed * boxes
            return PyValue::boolean(n <= *g * k);
        }
    }
    const PyValue short_of = PY_TRY(ze::py_mul(PY_TRY(ze::py_sub(guaranteed, small(1))), boxes));
    if (!PY_TRY(ze::py_compare(short_of, items)).as_bool()) return PyValue::boolean(false);
    return ze::py_le(items, PY_TRY(ze::py_mul(guaranteed, boxes)));
}

constexpr Param params[] = {{"items"}, {"boxes"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace pigeonhole_max

}  // namespace dm::procedures
