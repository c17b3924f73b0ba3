// The multiplicative order, shared by multiplicative_order and the check of
// discrete_log:
//     order_mod(2, 7) == 3      order_mod(3, 100) == 20      order_mod(1, 2) == 1
#pragma once

#include "runtime/py.h"

namespace dm {

// The smallest k >= 1 with a^k ≡ 1 (mod n), for a reduced modulo n and
// coprime to n. Starts from Carmichael's λ(n), which every order divides,
// and divides out each prime q of it while a^(k/q) stays 1.
ze::PyResult order_mod(const ze::PyValue& a, const ze::PyValue& n);

}  // namespace dm
