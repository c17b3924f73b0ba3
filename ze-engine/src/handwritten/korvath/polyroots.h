// All complex roots of a polynomial with rational coefficients, with their
// multiplicities, at the calling thread's working precision.
//
// Multiplicities come exactly from a square-free decomposition. Each
// square-free factor of degree two or more is solved by the Weierstrass
// (Durand-Kerner) iteration as mpmath's polyroots does it: starting points
// (0.4 + 0.9i)^j, 300 extra bits, at most 500 sweeps, then roots sorted by
// (|im|, re). The same input always gives the same roots in the same order.
//
//     s^2 + 1            [(-i, 1), (i, 1)]
//     (s - 1)^3 (s + 2)  [(-2, 1), (1, 3)]    (degree-1 factors: no iteration)
//     s^2 - 2            [(-sqrt 2, 1), (sqrt 2, 1)]
#pragma once

#include <utility>
#include <vector>

#include "handwritten/korvath/complex.h"
#include "handwritten/korvath/results.h"
#include "runtime/py.h"
#include "symbolic/poly.h"

namespace ze {

// Other "NoConvergence" when a factor's iteration does not settle within 500
// sweeps, or settles on a root that is NaN; errors of the arithmetic pass on.
PyResultOf<std::vector<Pole>> mp_polyroots(const Poly& poly);

// (|float(im)|, float(re)); a part that does not convert counts as 0.
std::pair<double, double> root_sort_key(const MpComplex& z);

// The pieces of the iteration, open for tests.
//
// Whether a sweep's corrections are all below eps. A NaN correction is not
// below anything: the sweep has not converged.
bool sweeps_converged(const std::vector<double>& deltas, double eps);
// The roots of a monic polynomial (coefficients highest first, at least
// degree 2) at the working precision in force; eps is the convergence bound.
// The roots come cleaned up (parts below eps set to 0) and sorted.
PyResultOf<std::vector<MpComplex>> weierstrass_roots(const MpComplexPoly& monic, double eps);
// Sets tiny roots to 0, tiny imaginary (else real) parts to 0; a root whose
// size is NaN fails with Other "NoConvergence".
PyStatus clean_up_roots(std::vector<MpComplex>& roots, double eps);

}  // namespace ze
