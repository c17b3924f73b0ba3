// Quadratic residues: the Jacobi symbol and square roots modulo a prime.
//
// jacobi evaluates (a/n) by quadratic reciprocity and the supplementary law
// for 2, halving and swapping like Euclid's algorithm, without factorising n:
//     (1001/9907) = -1    (2/15) = 1 (yet 2 is no square mod 15)    (6/9) = 0
//
// sqrt_mod_prime finds one root r of r^2 = a (mod p) by Tonelli-Shanks; the
// other root is p - r:
//     sqrt_mod_prime(10, 13) = 7     (7^2 = 49 = 3*13 + 10; the other is 6)
//
// Both run in 64-bit arithmetic (Montgomery form for the roots) and charge
// the work budget one step per + - * and ordering comparison of the
// algorithm, as the runtime would.
#pragma once

#include <cstdint>

#include "runtime/py.h"
#include "helpers/work_steps.h"

namespace dm {

// (a/n) for odd n >= 1 and any a: -1, 0 or 1. The loop only halves, swaps
// and reduces, so it charges no step.
int jacobi_u64(uint64_t a, uint64_t n);
// The same for runtime integers of any size (int or big int, not bool):
// the int -1, 0 or 1. An even or non-positive n is refused with a Value
// error rather than answered wrongly.
ze::PyResult jacobi(const ze::PyValue& a, const ze::PyValue& n);

// The smallest z >= 2 with z^((p-1)/2) = p - 1 (mod p), for an odd prime p.
// A modulus for which no such z below p exists (it is no prime) is refused
// with an Other error instead of searching on.
ze::PyResultOf<uint64_t> smallest_non_residue_u64(uint64_t p, StepMeter& meter);

// One square root of a modulo p: p = 2, or p an odd prime with a a nonzero
// quadratic residue. Outside that contract Tonelli-Shanks has no answer
// (a = 0 never leaves its squaring loop, a non-residue asks for a negative
// shift), so such calls are refused with an Other error.
ze::PyResultOf<uint64_t> sqrt_mod_prime_u64(uint64_t a, uint64_t p, StepMeter& meter);
ze::PyResultOf<uint64_t> sqrt_mod_prime_u64(uint64_t a, uint64_t p);

}  // namespace dm
