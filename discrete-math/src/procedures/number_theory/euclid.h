// Euclid's algorithm on runtime integers, shared by the gcd and lcm
// procedure and its tests.
//     euclid_gcd(84, 36) == 12     euclid_gcd(0, -12) == 12     euclid_gcd(0, 0) == 0
#pragma once

#include "runtime/py.h"

namespace dm {

// gcd(a, b) by (a, b) <- (b, a mod b) with the runtime's floor modulo until b
// is 0, then |a|; never negative. Exact on integers of any size.
ze::PyResult euclid_gcd(ze::PyValue a, ze::PyValue b);

}  // namespace dm
