#include "procedures/combinatorics/counting.h"

#include "framework/procedure.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::counting {

using ze::PyResult;
using ze::PyValue;

PyResult int_input(const PyValue& inputs, std::string_view key) { return ze::builtin_int(PY_TRY(item(inputs, key))); }

PyResult product(const PyValue& a, const PyValue& b, const PyValue& c) {
    return ze::py_mul(PY_TRY(ze::py_mul(a, b)), c);
}

PyResult factorial(const PyValue& n) { return ze::math_factorial(n); }

PyResult ten_to_the_300() { return ze::py_pow(small(10), small(300)); }

ze::PyResultOf<bool> exceeds_ten_to_the_300(const PyValue& value) {
    return PY_TRY(ze::py_compare(PY_TRY(ten_to_the_300()), value)).as_bool();
}

}  // namespace dm::counting
