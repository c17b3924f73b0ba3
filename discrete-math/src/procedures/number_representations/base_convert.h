// Positional notation in bases 2 to 36 with the digits 0-9 then A-Z.
//     int_to_base(255, 16) == "FF"     int_to_base(-5, 2) == "-101"     int_to_base(0, 7) == "0"
#pragma once

#include "helpers/module_constant.h"
#include "runtime/py.h"

namespace dm {

// The digit alphabet "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ": a digit's value
// is its position.
ze::PyResult build_digits();
inline constexpr ModuleConstant<&build_digits> DIGITS{};

// The digits of the integer n in base 2..36, upper-case, "-" in front of a
// negative n, no leading zeros.
ze::PyResult int_to_base(const ze::PyValue& n, const ze::PyValue& base);

}  // namespace dm
