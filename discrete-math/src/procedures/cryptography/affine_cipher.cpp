// The affine cipher modulo 26: E(x) = a x + b, D(y) = a^(-1) (y - b).
//     message           a    b    mode      result
//     "AFFINE CIPHER"   5    8    encrypt   IHHWVCSWFRCP
//     "IHHWVCSWFRCP"    5    8    decrypt   AFFINECIPHER
//     "abc"             -3   0    decrypt   ARI        (-3 has the inverse 17)
// a must be coprime to 26: 0, even numbers and multiples of 13 are refused,
// and before the message is read, so a = 13 is refused even without letters.
#include <numeric>
#include <string>

#include "framework/procedure.h"
#include "helpers/modinv.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/cryptography/letters.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::affine_cipher {

using ze::PyResult;
using ze::PyValue;

// The run's result text.
ze::PyResultOf<std::string> encipher(std::span<const PyValue> args) {
    const PyValue bound = crypto::million();
    const PyValue a = PY_TRY(require_integer(args[1], "a", PyValue::none(), bound));
    const PyValue b = PY_TRY(require_integer(args[2], "b", PyValue::none(), bound));
    // gcd(a, 26) on machine integers (|a| <= 10^6): the runtime charges no
    // steps for it.
    if (std::gcd(a.as_small_int(), int64_t{26}) != 1) return ze::value_error("a must be coprime to 26");
    std::string letters = PY_TRY(crypto::letter_capitals(args[0]));
    if (letters.empty()) return crypto::no_letters();

    // a x + b or a^(-1) (y - b), reduced modulo 26, on machine integers
    // (|a|, |b| <= 10^6), charged as the runtime counts the product, the sum
    // or difference and 65 + the remainder.
    const bool encrypt = crypto::encrypting(args[3]);
    const int64_t factor = encrypt ? a.as_small_int() : PY_TRY(inverse_mod_i64(a.as_small_int(), 26));
    const int64_t shift = b.as_small_int();
    PY_TRY(charge_steps(3 * letters.size()));
    // Both are factor · x + offset: the images of 0, 1, ..., 25 step by the
    // factor modulo 26.
    const int64_t step = (factor % 26 + 26) % 26;
    int64_t y = ((encrypt ? shift : -factor * shift) % 26 + 26) % 26;
    char image[26];
    for (char& letter : image) {
        letter = static_cast<char>('A' + y);
        y += step;
        if (y >= 26) y -= 26;
    }
    for (char& c : letters) c = image[c - 'A'];
    return letters;
}

PyResult run(std::span<const PyValue> args) {
    return outputs_dict({{"result", ze::py_str_take(PY_TRY(encipher(args)))}});
}

constexpr std::string_view kParameters[] = {"a", "b"};

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    return crypto::cipher_text_round_trip(&encipher, kParameters, inputs, outputs);
}

constexpr Param params[] = {{"message"}, {"a"}, {"b"}, {"mode"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::affine_cipher
