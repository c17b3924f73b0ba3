// What the three classical ciphers share: reading a text as letters A to Z,
// writing letter codes back as text, and the check that runs a cipher forth
// and back.
//
// A letter code is 0 for A up to 25 for Z. A text is upper-cased with the
// full Unicode mapping first, so one character may give several letters and
// only the capitals A to Z count:
//     letter_codes("Hi, Bob!")   [7, 8, 1, 14, 1]
//     letter_codes("straße")     [18, 19, 17, 0, 18, 18, 4]   (ß -> SS)
//     letter_codes("é 42")       []                             (É is no A-Z)
// Every + - and ordering comparison is charged to the work budget as the
// runtime counts it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/py.h"

namespace dm::crypto {

inline ze::PyValue small(int64_t v) { return ze::PyValue::small_int(v); }

// [ord(ch) - 65 for ch in str(message).upper() if "A" <= ch <= "Z"].
ze::PyResult letter_codes(const ze::PyValue& message);

// The same codes as machine integers, with the same work steps.
ze::PyResultOf<std::vector<int64_t>> letter_code_values(const ze::PyValue& message);

// The same letters as one text of capitals, with the same work steps as
// letter_codes (a letter's code is its byte less "A").
ze::PyResultOf<std::string> letter_capitals(const ze::PyValue& message);

// The same selection keeping the characters: the letters of the message as
// one str of capitals.
ze::PyResult message_letters(const ze::PyValue& message);

// mode == "encrypt".
bool encrypting(const ze::PyValue& mode);

// The Value error of a message without letters.
ze::PyError no_letters();

// The 10 ** 6 bound of shifts and affine coefficients.
inline ze::PyValue million() { return small(1000000); }

// A cipher's run giving its result as the text alone: (message,
// parameters..., mode) -> the letters of outputs["result"].
using CipherText = ze::PyResultOf<std::string> (*)(std::span<const ze::PyValue> args);

// The check of a cipher whose parameters are `params` (in run order):
//   1. the run again on the inputs gives outputs["result"];
//   2. the run in the other mode on that result gives the message's letters.
// False at the first that fails; errors pass to the finish's wrapping. The
// runs give their texts alone, so no outputs dicts are made.
ze::PyResult cipher_text_round_trip(CipherText text, std::span<const std::string_view> params,
                                    const ze::PyValue& inputs, const ze::PyValue& outputs);

}  // namespace dm::crypto
