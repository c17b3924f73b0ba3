// Function values and the cells that inner functions share with the scope
// that defines them.
//
// A function value holds a PyFunction: a shared, immutable callable that takes
// a borrowed sequence of arguments. Whatever it captured (copies of values,
// VarCells, FnCells) is released with its last reference.
//
// An inner function that assigns a variable of its defining scope shares it
// through a VarCell:
//
//     Rc<VarCell> total = new_var_cell();          // unbound
//     PyValue add = make_function_value([total](std::span<const PyValue> a) -> PyResult {
//         const PyValue t = PY_TRY(var_cell_get(*total));
//         var_cell_set(*total, PY_TRY(py_add(t, a[0])));
//         return PyValue::none();
//     });
//
// A recursive inner function reaches itself through an FnCell, which holds
// only a weak reference: a strong one would make the function keep its own
// cell alive and the cell keep the function, so neither would ever be freed.
//
//     Rc<FnCell> self = new_fn_cell();
//     PyValue fact = make_function_value([self](std::span<const PyValue> a) -> PyResult {
//         ... PY_TRY(fn_cell_call(*self, args)) ...
//     });
//     fn_cell_set(*self, fact);
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>

#include "runtime/py.h"

namespace ze {

using PyCallable = std::function<PyResult(std::span<const PyValue>)>;

struct PyFunction;

// The shared record through which weak references find a function. The
// function points it back at itself while it lives and clears it as the first
// act of its destruction, so a weak reference never reaches a function that is
// being or has been destroyed.
struct FnLifeline final : RcObject {
    PyFunction* target = nullptr;
};

// The payload of a function value. Whatever the callable captured is released
// with the last reference to the function.
struct PyFunction final : RcObject {
    PyCallable call;
    explicit PyFunction(PyCallable c) : call(std::move(c)) {}
    ~PyFunction() override;

    // Made on the first weak reference; shared with every weak reference.
    mutable Rc<FnLifeline> lifeline;
};
inline const PyFunction& PyValue::as_function() const noexcept { assert(is_function()); return payload_as<PyFunction>(); }

inline PyValue make_function_value(PyCallable c) { return PyValue(PyKind::Function, new PyFunction(std::move(c))); }

// f(args...): calls a function value with the arguments; its result, error
// included, comes back unchanged and the call counts no work step of its own.
// Any other kind fails with Type "object is not callable".
PyResult call_value(const PyValue& f, std::span<const PyValue> args);
// The error of calling a value that is not a function.
PyError not_callable_error();

// A reference to a function value that does not keep it alive.
class WeakFunction {
public:
    WeakFunction() = default;
    // A weak reference to f; empty when f is not a function value.
    explicit WeakFunction(const PyValue& f);
    // A new strong reference while the function still exists.
    std::optional<PyValue> lock() const;
    bool empty() const { return !lifeline_; }

private:
    Rc<FnLifeline> lifeline_;
};

// A variable shared by a function and the inner functions that capture it.
// Unbound until its first assignment; never unbound again.
struct VarCell final : RcObject {
    std::optional<PyValue> value;
};

Rc<VarCell> new_var_cell();
// A copy of the value; Other "NameError" while the cell is unbound.
PyResult var_cell_get(const VarCell& cell);
// Stores the value, releasing the one it replaces.
void var_cell_set(VarCell& cell, PyValue value);

// The cell through which a recursive inner function calls itself.
struct FnCell final : RcObject {
    WeakFunction weak;
};

Rc<FnCell> new_fn_cell();
// Points the cell at a function value; any other kind leaves it unchanged.
void fn_cell_set(FnCell& cell, const PyValue& f);
// The function of the cell as a new strong reference, or Unsupported "a
// recursive inner function called after its scope ended" when the cell is
// empty or its function no longer exists.
PyResult fn_cell_get(const FnCell& cell);
// fn_cell_get, then the call as in call_value.
PyResult fn_cell_call(const FnCell& cell, std::span<const PyValue> args);

}  // namespace ze
