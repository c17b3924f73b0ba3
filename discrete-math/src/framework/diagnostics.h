// Diagnostics of the procedure framework, for the developer only.
//
// Nothing here reaches a user. When the environment variable ZE_DEBUG exists
// (any value, the empty one included) the finish of a procedure writes lines
// such as
//     internal error: Unsupported("work limit")
//     check error: Value("could not convert string to float: 'x'")
//     check failed: residual 0.000001
// to standard error. The variable is looked up afresh at every line, so a
// test or a debugging session can switch it on and off while running.
#pragma once

#include <string>
#include <string_view>

#include "runtime/py.h"

namespace dm {

// Whether ZE_DEBUG is present in the environment right now.
bool debug_enabled();

// Writes one whole line (a line break is added) to standard error with a
// single call, so lines of concurrent threads do not interleave.
void write_diagnostic_line(std::string_view line);


// A double in plain decimal with the fewest digits that read back the same,
// never in exponent form: 1.0 -> "1", 0.5 -> "0.5", 1e-6 -> "0.000001",
// NaN -> "NaN", infinities -> "inf" and "-inf".
std::string plain_decimal(double x);

}  // namespace dm
