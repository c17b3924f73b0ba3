// A working precision saved on entry to a scope and put back on every way
// out of it, errors included.
#pragma once

#include <cstdint>

#include "runtime/pympf.h"

namespace ze {

class PrecisionRestore {
public:
    // Saves the precision in force now.
    PrecisionRestore() : saved_(working_precision()) {}
    // Takes a precision saved by the caller (the value precision_context
    // returned).
    explicit PrecisionRestore(uint64_t saved) : saved_(saved) {}
    PrecisionRestore(const PrecisionRestore&) = delete;
    PrecisionRestore& operator=(const PrecisionRestore&) = delete;
    ~PrecisionRestore() { set_working_precision(saved_); }

private:
    uint64_t saved_;
};

}  // namespace ze
