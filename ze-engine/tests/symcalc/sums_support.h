// Helpers of the series-sum, point-value and quadrature tests: reading a
// fixture beside this header, and a result as text ("0.25" for a float,
// "Value the series diverges" for an error).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/py.h"
#include "runtime/pyfmt.h"

namespace ze {
inline namespace sums_test {

// The white-space separated fields of every line of fixtures/<name>, lines
// starting with '#' skipped.
inline std::vector<std::vector<std::string>> sums_fixture(const std::string& name) {
    const std::string here(__FILE__);
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::vector<std::string> row;
        for (std::string f; fields >> f;) row.push_back(f);
        rows.push_back(std::move(row));
    }
    return rows;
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
