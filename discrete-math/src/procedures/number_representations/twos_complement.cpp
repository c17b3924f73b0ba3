// The b-bit two's complement pattern of a signed integer (2 <= b <= 64) and
// the pattern read as an unsigned number, n mod 2^b:
//     n      bits   bits_text    unsigned
//     -5     8      11111011     251
//     127    8      01111111     127
//     -1     64     64 ones      18446744073709551615
//     128    8      refused: 128 does not fit (range -128 to 127)
// A negative n is written as |n| in binary with every bit inverted, plus 1.
#include <string>

#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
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

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", PyValue::none(), PY_TRY(input_limit())));
    const PyValue bits = PY_TRY(require_integer(args[1], "bits", small(2), small(64)));
    if (!n.is_small_int()) return ze::type_error("an int is required");  // |n| <= 10^15 after the bound
    // -2^(bits-1) <= n < 2^(bits-1) on machine integers, charged as the
    // runtime counts bits - 1, the first comparison, the second when the
    // first holds and, for a refusal, the highest value's - 1.
    const int width = static_cast<int>(bits.as_small_int());
    const int64_t value = n.as_small_int();
    const uint64_t half = uint64_t{1} << (width - 1);
    const int64_t lowest = static_cast<int64_t>(uint64_t{0} - half);  // -2^63 for 64 bits
    PY_TRY(charge_steps(1));
    PY_TRY(charge_steps(1));
    bool fits = lowest <= value;
    if (fits) {
        PY_TRY(charge_steps(1));
        fits = value < 0 || static_cast<uint64_t>(value) < half;
    }
    if (!fits) {
        PY_TRY(charge_steps(1));
        return ze::value_error(std::to_string(value) + " does not fit in " + std::to_string(width) +
                               "-bit two's complement (range " + std::to_string(lowest) + " to " +
                               std::to_string(half - 1) + ")");
    }
    // The pattern on machine integers: n mod 2^bits in binary, padded to
    // `bits` digits, is |n| inverted plus 1 for a negative n. Charged as the
    // runtime counts 0 <= n and, for a negative n, the + 1.
    PY_TRY(charge_steps(value < 0 ? 2 : 1));
    const uint64_t mask = width == 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
    const uint64_t pattern = static_cast<uint64_t>(value) & mask;
    std::string text(static_cast<std::size_t>(width), '0');
    for (int i = 0; i < width; ++i)
        if ((pattern >> i) & 1) text[static_cast<std::size_t>(width - 1 - i)] = '1';
    return outputs_dict({{"bits_text", ze::py_str_take(std::move(text))}, {"unsigned", PyValue(pattern)}});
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
    if (s.is_str() && n.is_small_int() && bits.is_small_int() && bits.as_small_int() >= 2 && bits.as_small_int() <= 64) {
        // The same tests on machine integers: exactly `bits` characters 0
        // and 1, read as unsigned, then less 2^bits (one subtraction) when the
        // top one is 1.
        const std::string_view text = s.str_view();
        const int64_t width = bits.as_small_int();
        if (static_cast<int64_t>(text.size()) != width) return PyValue::boolean(false);
        uint64_t u = 0;
        for (const char c : text) {
            if (c != '0' && c != '1') return PyValue::boolean(false);
            u = (u << 1) | static_cast<uint64_t>(c - '0');
        }
        const bool same_unsigned = unsigned_value.is_small_int()
                                       ? unsigned_value.as_small_int() >= 0 &&
                                             static_cast<uint64_t>(unsigned_value.as_small_int()) == u
                                       : mpz_cmp_ui(unsigned_value.as_big().get_mpz_t(), u) == 0;
        if (!same_unsigned) return PyValue::boolean(false);
        if (text[0] == '0') return PyValue::boolean(u == static_cast<uint64_t>(n.as_small_int()) && n.as_small_int() >= 0);
        PY_TRY(charge_steps(1));
        const __int128 signed_value = static_cast<__int128>(u) - (static_cast<__int128>(1) << width);
        return PyValue::boolean(signed_value == n.as_small_int());
    }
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
