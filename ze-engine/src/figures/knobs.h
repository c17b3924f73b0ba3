// Sweep knobs: the numbers of a request's inputs that figures may vary (a
// whole integer or number input, an entry of a vector or matrix, a number
// written inside a text). They are built once per request, probed with a
// few trial solves to learn whether they move the answer, and ordered by
// that effect.
//
//     integer 30, lower bound 1:  sweep range 10 .. 50
//     integer 3:                  sweep range 0 .. 7
//     "send 12 apples and 3.5 pears at 1234567":  one knob, 12
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/context.h"
#include "figures/sampler.h"

namespace ze {

// The range a knob is swept or probed over, from its value and flags,
// clamped to its bounds and never empty.
std::pair<double, double> sweep_range(const SweepKnob& knob);

// Whether an input's meaning names a prime: its first clause is "prime"
// after at most an article and one of "odd", "first", "second", and before
// at most one more word, "modulus" or a one-letter symbol ("a prime
// modulus", "an odd prime", "the second prime q, different from p"; never
// "multiplier (coprime to 26)" nor "the largest prime factor of n"). The
// second member: only odd primes.
std::pair<bool, bool> names_prime(std::string_view meaning);
// Whether n is prime (exact for every n below 2^64).
bool is_prime_u64(uint64_t n);
// The primes of the knob's bounds nearest its value, at most `per_side`
// below it and as many above, each found within 5,000 of the last,
// ascending; its value among them when it is prime itself.
std::vector<double> nearest_primes(const SweepKnob& knob, size_t per_side);

// The candidate knobs of the request, merged and filtered, before probing.
std::vector<SweepKnob> candidate_knobs(const FigureContext& ctx);
// Candidates, count, probes and order: the knobs figures use. A knob whose
// probe the figures' time stopped is neither kept nor dropped: it goes to
// `undecided` (when given), each with the request's own answer series, so
// that the figures it might have had can be named as left out.
std::vector<SweepKnob> build_knobs(FigureSampler& sampler, const FigureContext& ctx,
                                   std::vector<SweepKnob>* undecided = nullptr);

// The knob as a sentence names it: the input as messages name it ("n", "the
// source base"), an entry of a list as its label says ("the second
// number", "the first number in the weights"), "the entry in row 1 column 2
// of M", or "the number in s".
std::string element_label(const SweepKnob& knob);

}  // namespace ze
