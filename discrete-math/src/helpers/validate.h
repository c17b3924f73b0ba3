// Checks that every procedure applies to its integer inputs.
//
// Procedures receive their inputs as runtime values (an int, a float, a str,
// a list ...). Before computing, an integer input is turned into an exact
// runtime integer and its range is checked; a refusal is a Value error whose
// message names the input:
//
//     require_integer(7.5, "n", 1, INPUT_LIMIT)    n must be a whole number
//     require_integer(0, "n", 1, INPUT_LIMIT)      n must be at least 1
//     require_integer(-10**16, "n", None, INPUT_LIMIT)
//                               n must be at most 1000000000000000 in size
//
// A bound given as None is no bound. The upper bound limits the magnitude, so
// with INPUT_LIMIT both 10^15 and -10^15 pass.
#pragma once

#include <cstdint>
#include <string_view>

#include "helpers/module_constant.h"
#include "runtime/py.h"

namespace dm {

// The usual upper bound of integer inputs.
inline constexpr int64_t kInputLimit = 1000000000000000;  // 10^15

ze::PyResult build_input_limit();
inline constexpr ModuleConstant<&build_input_limit> INPUT_LIMIT{};

// This thread's copy of INPUT_LIMIT, the int 10^15.
ze::PyResult input_limit();

// The bound of inputs whose factorial a procedure forms: 170! is the largest
// factorial below the largest double, about 7.26e306.
inline constexpr int64_t kFactorialLimit = 170;

ze::PyResult build_factorial_limit();
inline constexpr ModuleConstant<&build_factorial_limit> FACTORIAL_LIMIT{};

// This thread's copy of FACTORIAL_LIMIT, the int 170.
ze::PyResult factorial_limit();

// The exact integer of `value` (an int, or a big int beyond 64 bits) within
// the bounds, or a Value error. `name` is the input's name as messages show
// it (a str); `lower` and `upper` are integers or None.
//   - True and False are refused: they are not whole-number inputs here.
//   - A float must be finite and integral (7.0 -> 7, 1e20 -> a big int).
//   - Any other non-integer is read from its str() text, stripped, as int()
//     reads it: " 42 " -> 42, Fraction(6, 3) -> 2; "4.0" and "" are refused.
// Errors other than Value errors from that reading pass through.
ze::PyResult require_integer(const ze::PyValue& value, const ze::PyValue& name, const ze::PyValue& lower,
                             const ze::PyValue& upper);
// The same with the name as text: require_integer(v, "n", PyValue(1), limit).
ze::PyResult require_integer(const ze::PyValue& value, std::string_view name, const ze::PyValue& lower,
                             const ze::PyValue& upper);

// True for an int or a big int; False for every other kind, bool included.
bool is_plain_int(const ze::PyValue& x);

// A new list of the exact integers of `value`, each checked as
// require_integer checks it. A str is read as a list written by hand: the
// outer "[", "]" and spaces are dropped and the rest cut into entries by
// the list grammar of every list input (solver/list_text.h), so "[3, 5, 7]",
// "3 5 7" and "3; 5; 7" all give [3, 5, 7], "2 520; 3 150" gives
// [2520, 3150], and "3, 5; 7" is refused for its two separators. Any other
// value is iterated. The entries are checked
// first, then their number against `min_count` (an integer) and `max_count`
// (an integer or None):
//     numbers: needs at least 2 entries, got 1
//     numbers: allows at most 20 entries, got 21
ze::PyResult require_integer_list(const ze::PyValue& value, const ze::PyValue& name, const ze::PyValue& lower,
                                  const ze::PyValue& upper, const ze::PyValue& min_count,
                                  const ze::PyValue& max_count);
ze::PyResult require_integer_list(const ze::PyValue& value, std::string_view name, const ze::PyValue& lower,
                                  const ze::PyValue& upper, const ze::PyValue& min_count,
                                  const ze::PyValue& max_count);

}  // namespace dm
