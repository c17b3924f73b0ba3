// Units written as text (km/h, m/s^2, kWh, N·m, mm², °C) and the dimension
// exponents shared with the quantity kinds of the model pack.
//
// A value v in a unit is v * scale + offset in base units (kilogram, metre,
// second, ampere, kelvin, mole, candela, radian): 25 °C is 298.15 K, 3 km/h
// is 0.8333 m/s.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "solver/packexpr.h"

namespace ze {

// A reduced fraction with a positive denominator; 0 is 0/1.
struct DimExponent {
    int64_t num = 0;
    int64_t den = 1;
    bool operator==(const DimExponent&) const = default;
};

// Mass, length, time, electric current, temperature, amount of substance,
// luminous intensity, angle.
using Dims = std::array<DimExponent, 8>;

// One dimension text of the pack or the exponent of a unit power:
//   "2" -> 2/1   " -3 / 6 " -> -1/2   "0.25" -> 1/4   ".5" -> 1/2   "2." -> 2/1
//   "1/0", "x", "" and decimals with more than 18 fraction digits -> none
std::optional<DimExponent> parse_exponent(std::string_view text);

struct Unit {
    double scale = 1.0;
    Dims dims{};
    double offset = 0.0;
};

// Refusals (no final full stop): "empty or oversized unit" (empty, or more
// than 60 characters after normalising), "not a unit: {}" (the text as
// given), "unknown unit: {}" (the word), "unbalanced parenthesis", "an offset
// unit cannot be combined with another unit", "an offset unit cannot be
// raised to a power".
TextResult<Unit> unit_from_text(std::string_view text);

}  // namespace ze
