// The four precision settings of the arbitrary-precision layer, after
// mpmath's workprec, workdps, extraprec and extradps.
//
//     precision_context("workdps", 30)   -> 103 bits
//     precision_context("workprec", 0)   -> 1 bit (a computed 0 becomes 1)
//     precision_context("extradps", 10)  at 53 bits -> 87 bits
//
// A precision block keeps the previous precision that precision_context
// returns and hands it back to set_working_precision when it ends, on every
// path; PrecisionBlock does that for C++ callers.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/py.h"
#include "runtime/pympf.h"

namespace ze {

// The bits of n decimal digits: max(1, round((trunc(n) + 1) * log2(10))),
// saturating at 0 and 2^64 - 1 (15 digits give 53, 30 give 103).
uint64_t dps_to_prec(double n);

// Converts value with py_to_float, computes the new precision from name
// ("workprec", "workdps", "extraprec", "extradps"; any other name adds like
// "extraprec"), installs it and returns the precision it replaced. A value
// that is not a number, or a precision beyond kMaxMpfPrecision (including an
// "extradps" sum that would fall below zero), fails and leaves the
// precision as it was.
PyResultOf<uint64_t> precision_context(std::string_view name, const PyValue& value);

// Restores the saved precision when it goes out of scope.
class PrecisionBlock {
public:
    explicit PrecisionBlock(uint64_t bits) : saved_(swap_working_precision(bits)) {}
    PrecisionBlock(const PrecisionBlock&) = delete;
    PrecisionBlock& operator=(const PrecisionBlock&) = delete;
    ~PrecisionBlock() { set_working_precision(saved_); }

private:
    uint64_t saved_;
};

}  // namespace ze
