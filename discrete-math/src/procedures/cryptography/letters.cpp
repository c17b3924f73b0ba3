#include "procedures/cryptography/letters.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "framework/procedure.h"
#include "helpers/work_steps.h"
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

// The characters of str(value).upper() that lie in "A" .. "Z", as one
// text. The upper bound is compared only when the lower holds; both
// comparisons are charged as the runtime's <= on one-character strs counts
// them. A character outside ASCII starts with a byte above "Z", so it passes
// the first test and fails the second, as its code point does.
ze::PyResultOf<std::string> capitals_of(const PyValue& value) {
    if (value.is_str()) {
        // An ASCII text upper-cases letter by letter, a to z only; every
        // character is one byte and compared as above.
        const std::string_view view = value.str_view();
        if (std::all_of(view.begin(), view.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            std::string out;
            uint64_t comparisons = 0;
            // Without branches: every byte is written and the end moves past
            // it only when it is a capital.
            out.resize(view.size());
            char* end = out.data();
            for (const char byte : view) {
                const auto c = static_cast<unsigned char>(byte);
                const auto upper = static_cast<unsigned char>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 32 : 0));
                comparisons += 1 + (upper >= 'A');  // "A" <= ch, then ch <= "Z"
                *end = static_cast<char>(upper);
                end += static_cast<unsigned char>(upper - 'A') < 26;
            }
            out.resize(static_cast<std::size_t>(end - out.data()));
            PY_TRY(charge_steps(comparisons));
            return out;
        }
    }
    const PyValue text = ze::py_str_from(ze::py_str(value));
    const PyValue upper = PY_TRY(ze::call_method(text, "upper", {}));
    std::string out;
    uint64_t comparisons = 0;
    for (const char byte : upper.str_view()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c & 0xC0) == 0x80) continue;  // inside a character
        ++comparisons;                     // "A" <= ch
        if (c < 'A') continue;
        ++comparisons;  // ch <= "Z"
        if (c > 'Z') continue;
        out += static_cast<char>(c);
    }
    PY_TRY(charge_steps(comparisons));
    return out;
}

}  // namespace

ze::PyResultOf<std::vector<int64_t>> letter_code_values(const PyValue& message) {
    const std::string capitals = PY_TRY(capitals_of(message));
    PY_TRY(charge_steps(capitals.size()));  // ord(ch) - 65 for each
    std::vector<int64_t> codes;
    codes.reserve(capitals.size());
    for (const char c : capitals) codes.push_back(c - 'A');
    return codes;
}

ze::PyResultOf<std::string> letter_capitals(const PyValue& message) {
    std::string capitals = PY_TRY(capitals_of(message));
    PY_TRY(charge_steps(capitals.size()));  // ord(ch) - 65 for each
    return capitals;
}

PyResult letter_codes(const PyValue& message) {
    std::vector<PyValue> codes;
    for (const int64_t code : PY_TRY(letter_code_values(message))) codes.push_back(small(code));
    return ze::py_list_from_vec(std::move(codes));
}

PyResult message_letters(const PyValue& message) { return ze::py_str_take(PY_TRY(capitals_of(message))); }

bool encrypting(const PyValue& mode) {
    if (mode.is_str()) return mode.str_view() == "encrypt";
    return ze::py_deep_equal(mode, ze::py_str_from("encrypt"));
}

ze::PyError no_letters() { return ze::value_error("the message has no letters"); }

PyResult cipher_text_round_trip(CipherText text, std::span<const std::string_view> params, const PyValue& inputs,
                                const PyValue& outputs) {
    const PyValue result = PY_TRY(item(outputs, "result"));
    const PyValue message = PY_TRY(item(inputs, "message"));
    // message, the parameters, mode: at most two parameters.
    std::array<PyValue, 4> args;
    if (params.size() + 2 > args.size()) return ze::other_error("a cipher takes at most two parameters");
    std::size_t count = 0;
    args[count++] = message;
    for (std::string_view p : params) args[count++] = PY_TRY(item(inputs, p));
    const PyValue mode = PY_TRY(item(inputs, "mode"));
    args[count++] = mode;
    const std::span<const PyValue> call(args.data(), count);
    const std::string again = PY_TRY(text(call));
    if (!result.is_str() || result.str_view() != again) return PyValue::boolean(false);

    // Back in the other mode from the result itself.
    args.front() = result;
    args[count - 1] = ze::py_str_from(encrypting(mode) ? "decrypt" : "encrypt");
    const std::string back = PY_TRY(text(call));
    const std::string letters = PY_TRY(capitals_of(message));
    return PyValue::boolean(back == letters);
}

}  // namespace dm::crypto
