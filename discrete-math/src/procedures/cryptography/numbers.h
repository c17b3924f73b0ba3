// What the number capabilities of cryptography share: reading their integer
// inputs within 1..10^15-style bounds, and int(inputs[symbol]) for checks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/py.h"

namespace dm::crypto {

// One integer input of a run: its symbol and its least value; the greatest
// is INPUT_LIMIT (10^15) for every one of them.
struct IntegerInput {
    std::string_view symbol;
    int64_t lower;
};

// The converted values of at most five inputs, in their order.
struct Integers {
    static constexpr std::size_t kMost = 5;
    std::array<ze::PyValue, kMost> values;
    const ze::PyValue& operator[](std::size_t i) const { return values[i]; }
};

// require_integer of each argument in turn (at most Integers::kMost), the
// first refusal winning; the converted values in the same order.
ze::PyResultOf<Integers> require_integers(std::span<const ze::PyValue> args, std::span<const IntegerInput> inputs);

// int(inputs[symbol]), as the checks read an input.
ze::PyResult int_input(const ze::PyValue& inputs, std::string_view symbol);

// 0 <= value < bound, the upper test only when the lower holds; two steps
// of the work budget.
ze::PyResultOf<bool> within(const ze::PyValue& value, const ze::PyValue& bound);

// pow(base, exponent, modulus), the runtime's square-and-multiply.
ze::PyResult power_mod(const ze::PyValue& base, const ze::PyValue& exponent, const ze::PyValue& modulus);

}  // namespace dm::crypto
