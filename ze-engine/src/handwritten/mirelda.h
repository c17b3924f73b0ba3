// The hand-written module mirelda: the molar heat capacity of a solid in the
// Debye model,
//
//     Cv = 9R (T/theta_D)^3 * integral from 0 to theta_D/T of t^4 e^t / (e^t - 1)^2 dt,
//
// with Cv/(3R), both rounded to 12 significant digits:
//
//     sorrelin(428, 300)   {"Cv": 22.5785007936, "Cv_over_3R": 0.905189821262}
//     sorrelin(300, 0.999) Value "T is below theta_D/300: use the low-temperature T^3 law"
//     sorrelin(1, 100000)  Value "T is above about 29662 times theta_D: use the high-temperature limit Cv = 3R"
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "runtime/py.h"

namespace ze {

// The function of the module by name, or nothing when it holds none.
std::optional<PyResult> call_mirelda(std::string_view function, std::span<const PyValue> args);

// sorrelin(theta_D, T): the dict {"Cv": ..., "Cv_over_3R": ...}.
PyResult sorrelin(std::span<const PyValue> args);

// v written with 12 significant digits and read back; 0 for either zero, a
// non-finite v unchanged: 0.1 + 0.2 gives 0.3.
double round_12_digits(double v);

}  // namespace ze
