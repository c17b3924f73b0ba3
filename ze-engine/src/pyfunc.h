// Function values: callables that take a borrowed sequence of arguments.
#pragma once

#include <functional>
#include <span>

#include "py.h"

namespace ze {

using PyCallable = std::function<PyResult(std::span<const PyValue>)>;

// The payload of a function value. Whatever the callable captured is released
// with the last reference to the function.
struct PyFunction final : RcObject {
    PyCallable call;
    explicit PyFunction(PyCallable c) : call(std::move(c)) {}
};
inline const PyFunction& PyValue::as_function() const noexcept { assert(is_function()); return payload_as<PyFunction>(); }

inline PyValue make_function_value(PyCallable c) { return PyValue(PyKind::Function, new PyFunction(std::move(c))); }

}  // namespace ze
