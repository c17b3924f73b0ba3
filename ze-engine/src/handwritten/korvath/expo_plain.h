// Powers of plain term lists: every term with factor 1 and small rational
// rates and phases, as sums of sines, cosines and exponentials of rational
// multiples of t are. Such terms are held as machine integers during the
// repeated products of a power instead of as expressions, and turned back
// into terms once at the end; the result is the one expo_pow would form.
#pragma once

#include <cstdint>
#include <optional>

#include "handwritten/korvath/expo_algebra.h"

namespace ze {

// expo_pow(list, k) for k >= 1 when every term of the list (and of every
// intermediate product) is plain; none when some term or rate is not, and
// the general route must be taken.
std::optional<PyResultOf<ExpoList>> plain_expo_pow(const ExpoList& list, int64_t k);

}  // namespace ze
