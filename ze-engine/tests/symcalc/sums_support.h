// Helpers of the series-sum, point-value and quadrature tests: reading a
// fixture beside this header, and a result as text ("0.25" for a float,
// "Value the series diverges" for an error).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mp/mp_support.h"
#include "runtime/py.h"
#include "runtime/pyfmt.h"

namespace ze {
inline namespace sums_test {

// The fields of every line of fixtures/<name> beside this header.
inline std::vector<std::vector<std::string>> sums_fixture(const std::string& name) {
    return fixture_rows_beside(__FILE__, name);
}

inline std::string result_text(const PyResult& r) {
    if (r.ok()) return py_repr(r.value());
    std::string out = py_error_kind_name(r.error().kind);
    if (!r.error().message.empty()) out += " " + r.error().message;
    return out;
}

// The float of a successful result; NaN (so every comparison fails) else.
inline double float_of(const PyResult& r) {
    if (!r.ok() || !r.value().is_float()) return std::numeric_limits<double>::quiet_NaN();
    return r.value().as_float();
}

}  // namespace sums_test
}  // namespace ze
