#include "procedures/cryptography/letters.h"

#include <utility>

#include "framework/procedure.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyfmt.h"
#include "runtime/pyiter.h"
#include "runtime/pymethods.h"
#include "runtime/pyops.h"

namespace dm::crypto {

using ze::PyResult;
using ze::PyValue;

namespace {

// The characters of str(value).upper() that lie in "A" .. "Z", each a
// one-character str. The upper bound is compared only when the lower holds.
ze::PyResultOf<std::vector<PyValue>> capitals_of(const PyValue& value) {
    const PyValue text = ze::py_str_from(ze::py_str(value));
    const PyValue upper = PY_TRY(ze::call_method(text, "upper", {}));
    const PyValue a = ze::py_str_from("A");
    const PyValue z = ze::py_str_from("Z");
    std::vector<PyValue> out;
    for (const PyValue& ch : PY_TRY(ze::py_iter(upper))) {
        if (!PY_TRY(ze::py_le(a, ch)).as_bool()) continue;
        if (!PY_TRY(ze::py_le(ch, z)).as_bool()) continue;
        out.push_back(ch);
    }
    return out;
}

}  // namespace

PyResult letter_codes(const PyValue& message) {
    const PyValue offset = small(65);
    std::vector<PyValue> codes;
    for (const PyValue& ch : PY_TRY(capitals_of(message))) {
        // A one-character str between "A" and "Z" is one ASCII byte.
        const PyValue ord = small(static_cast<unsigned char>(ch.str_view()[0]));
        codes.push_back(PY_TRY(ze::py_sub(ord, offset)));
    }
    return ze::py_list_from_vec(std::move(codes));
}

PyResult message_letters(const PyValue& message) { return joined(PY_TRY(capitals_of(message))); }

PyResult joined(std::vector<PyValue> letters) {
    const PyValue list = ze::py_list_from_vec(std::move(letters));
    const PyValue args[] = {list};
    return ze::call_method(ze::py_str_from(""), "join", args);
}

PyResult letter_of(const PyValue& code) { return ze::builtin_chr(PY_TRY(ze::py_add(small(65), code))); }

bool encrypting(const PyValue& mode) { return ze::py_deep_equal(mode, ze::py_str_from("encrypt")); }

ze::PyError no_letters() { return ze::value_error("the message has no letters"); }

PyResult million() { return ze::py_pow(small(10), small(6)); }

PyResult cipher_round_trip(CipherRun run, std::span<const std::string_view> params, const PyValue& inputs,
                           const PyValue& outputs) {
    const PyValue result = PY_TRY(item(outputs, "result"));
    std::vector<PyValue> args{PY_TRY(item(inputs, "message"))};
    for (std::string_view p : params) args.push_back(PY_TRY(item(inputs, p)));
    const PyValue mode = PY_TRY(item(inputs, "mode"));
    args.push_back(mode);
    const PyValue again = PY_TRY(item(PY_TRY(run(args)), "result"));
    if (!ze::py_deep_equal(again, result)) return PyValue::boolean(false);

    // Back in the other mode from the result itself.
    args.front() = PY_TRY(item(outputs, "result"));
    args.back() = ze::py_str_from(encrypting(PY_TRY(item(inputs, "mode"))) ? "decrypt" : "encrypt");
    const PyValue back = PY_TRY(item(PY_TRY(run(args)), "result"));
    const PyValue letters = PY_TRY(message_letters(PY_TRY(item(inputs, "message"))));
    return PyValue::boolean(ze::py_deep_equal(back, letters));
}

}  // namespace dm::crypto
