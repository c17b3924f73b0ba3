// The b-bit two's complement pattern of a signed integer (2 <= b <= 64) and
// the pattern read as an unsigned number, n mod 2^b:
//     n      bits   bits_text    unsigned
//     -5     8      11111011     251
//     127    8      01111111     127
//     -1     64     64 ones      18446744073709551615
//     128    8      refused: 128 does not fit (range -128 to 127)
// A negative n is written as |n| in binary with every bit inverted, plus 1.
#include <string>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyfmt.h"
#include "runtime/pyformat.h"
#include "runtime/pyiter.h"
#include "runtime/pyops.h"
#include "runtime/pystrmethods.h"

namespace dm::procedures::twos_complement {

using ze::PyResult;
using ze::PyValue;

namespace {

PyValue small(int64_t v) { return PyValue::small_int(v); }

// format(v, "b").zfill(width)
PyResult binary_padded(const PyValue& v, const PyValue& width) {
    const PyValue digits = PY_TRY(ze::format_value(v, "b"));
    return ze::call_str_method("zfill", digits, std::span<const PyValue>(&width, 1));
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", PyValue::none(), PY_TRY(input_limit())));
    const PyValue bits = PY_TRY(require_integer(args[1], "bits", small(2), small(64)));
    const PyValue half = PY_TRY(ze::py_lshift(PY_TRY(ze::py_sub(bits, small(1)))));
    const PyValue lowest = PY_TRY(ze::py_neg(half));
    if (!PY_TRY(ze::py_le(lowest, n)).as_bool() || !PY_TRY(ze::py_compare(n, half)).as_bool()) {
        const PyValue highest = PY_TRY(ze::py_sub(half, small(1)));
        return ze::value_error(ze::py_str(n) + " does not fit in " + ze::py_str(bits) +
                               "-bit two's complement (range " + ze::py_str(lowest) + " to " + ze::py_str(highest) +
                               ")");
    }
    PyValue bits_text;
    if (PY_TRY(ze::py_le(small(0), n)).as_bool()) {
        bits_text = PY_TRY(binary_padded(n, bits));
    } else {
        const PyValue magnitude = PY_TRY(binary_padded(PY_TRY(ze::py_neg(n)), bits));
        std::string inverted;
        for (const char bit : magnitude.str_view()) inverted += bit == '0' ? '1' : '0';
        const PyValue plus_one = PY_TRY(ze::py_add(PY_TRY(ze::builtin_int_base2(ze::py_str_take(std::move(inverted)))), small(1)));
        const PyValue padded = PY_TRY(binary_padded(plus_one, bits));
        bits_text = PY_TRY(ze::py_getslice(padded, -bits.as_small_int(), std::nullopt, std::nullopt));
    }
    const PyValue unsigned_value = PY_TRY(ze::builtin_int_base2(bits_text));
    return outputs_dict({{"bits_text", bits_text}, {"unsigned", unsigned_value}});
}

// A pattern of exactly `bits` characters 0 and 1 whose unsigned reading is
// the unsigned output and whose signed reading (less 2^bits when the top bit
// is set) is n.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "n"))));
    const PyValue bits = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "bits"))));
    const PyValue s = PY_TRY(item(outputs, "bits_text"));
    const PyValue unsigned_value = PY_TRY(item(outputs, "unsigned"));
    if (!is_plain_int(unsigned_value)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(ze::builtin_len(s)), bits)) return PyValue::boolean(false);
    const PyValue binary_digits = PY_TRY(ze::builtin_set(ze::py_str_from("01")));
    if (!PY_TRY(ze::set_issubset(PY_TRY(ze::builtin_set(s)), binary_digits))) return PyValue::boolean(false);
    const PyValue u = PY_TRY(ze::builtin_int_base2(s));
    if (!ze::py_deep_equal(u, unsigned_value)) return PyValue::boolean(false);
    PyValue signed_value = u;
    if (ze::py_deep_equal(PY_TRY(ze::py_getitem(s, small(0))), ze::py_str_from("1")))
        signed_value = PY_TRY(ze::py_sub(u, PY_TRY(ze::py_lshift(bits))));
    return PyValue::boolean(ze::py_deep_equal(signed_value, n));
}

constexpr Param params[] = {{"n"}, {"bits"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::twos_complement
