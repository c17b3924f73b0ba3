#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The decimal digits with a comma before every group of three counted from
// the right: 0 -> "0", 999 -> "999", 1234567 -> "1,234,567".
std::string group_digits(uint64_t n);

}  // namespace velmora
