// Module-level constants of the procedures, built lazily once per thread.
//
// A procedure module keeps values such as INPUT_LIMIT or the table of small
// primes as runtime values. Runtime values are reference-counted without
// atomics, so each thread builds and owns its own copy: the first read on a
// thread runs the initialiser and stores its result (a value or an error);
// every read, the first included, returns a copy of what is stored. The slot
// is released when the thread ends.
//
//     PyResult build_answer() { return PyValue(42); }
//     inline constexpr ModuleConstant<&build_answer> ANSWER{};
//     const PyValue v = PY_TRY(ANSWER.read());   // builds on first use
#pragma once

#include <optional>

#include "runtime/py.h"

namespace dm {

template <ze::PyResult (*Initialiser)()>
class ModuleConstant {
public:
    // This thread's copy: a value shares its payload with the slot (a tuple
    // gains one reference, it is not duplicated); an error is copied with its
    // message. A failing initialiser is not run again.
    ze::PyResult read() const {
        std::optional<ze::PyResult>& slot = this_thread_slot();
        if (!slot) slot.emplace(Initialiser());
        return *slot;
    }

private:
    static std::optional<ze::PyResult>& this_thread_slot() {
        thread_local std::optional<ze::PyResult> slot;
        return slot;
    }
};

}  // namespace dm
