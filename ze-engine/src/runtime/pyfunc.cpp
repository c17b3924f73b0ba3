#include "runtime/pyfunc.h"

#include <utility>

namespace ze {

PyFunction::~PyFunction() {
    // Cleared before the captures are released (members are destroyed after
    // this body), so code run by their destructors cannot revive us.
    if (lifeline) lifeline->target = nullptr;
}

PyError not_callable_error() { return type_error("object is not callable"); }

PyResult call_value(const PyValue& f, std::span<const PyValue> args) {
    if (!f.is_function()) return not_callable_error();
    // Our own reference keeps the function alive for the whole call, even if
    // the callee drops the last other one (by reassigning the cell, list item
    // or variable that held it).
    const PyValue keep = f;
    const PyFunction& fn = keep.as_function();
    if (!fn.call) return not_callable_error();
    return fn.call(args);
}

WeakFunction::WeakFunction(const PyValue& f) {
    if (!f.is_function()) return;
    const PyFunction& fn = f.as_function();
    if (!fn.lifeline) {
        fn.lifeline = make_rc<FnLifeline>();
        fn.lifeline->target = const_cast<PyFunction*>(&fn);
    }
    lifeline_ = fn.lifeline;
}

std::optional<PyValue> WeakFunction::lock() const {
    if (!lifeline_ || lifeline_->target == nullptr) return std::nullopt;
    return PyValue(PyKind::Function, lifeline_->target);
}

Rc<VarCell> new_var_cell() { return make_rc<VarCell>(); }

PyResult var_cell_get(const VarCell& cell) {
    if (!cell.value) return other_error("NameError");
    return *cell.value;
}

void var_cell_set(VarCell& cell, PyValue value) {
    // The old value is released only after the new one is in place: its
    // release may run destructors (of a function that captured this cell,
    // say) that must find the cell in a consistent state.
    std::optional<PyValue> old = std::exchange(cell.value, std::move(value));
    old.reset();
}

Rc<FnCell> new_fn_cell() { return make_rc<FnCell>(); }

void fn_cell_set(FnCell& cell, const PyValue& f) {
    if (!f.is_function()) return;
    WeakFunction old = std::exchange(cell.weak, WeakFunction(f));
    (void)old;
}

PyResult fn_cell_get(const FnCell& cell) {
    std::optional<PyValue> f = cell.weak.lock();
    if (!f) return unsupported("a recursive inner function called after its scope ended");
    return std::move(*f);
}

PyResult fn_cell_call(const FnCell& cell, std::span<const PyValue> args) {
    const PyValue f = PY_TRY(fn_cell_get(cell));
    return call_value(f, args);
}

}  // namespace ze
