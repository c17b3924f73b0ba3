// The natural order of vertex names: values compare through their texts,
// texts that are whole numbers compare by value and come before all other
// texts, and other texts compare character by character.
//
//     "10", "9", "100", "2"      ->  2, 9, 10, 100
//     "-3", "2", "-10", "0"      ->  -10, -3, 0, 2
//     "b", "a10", "a9", "10"     ->  10, a10, a9, b
//
// Only "-" is a sign ("+5" is an ordinary text), and leading zeros do not
// count ("007" is 7; "-0", "0" and "00" are all zero). Only ASCII digits make
// a whole number: a name with other numeric characters (v₁, a fullwidth ２,
// the Roman numeral Ⅰ) is a text and takes its place among the texts, as
// the graph procedures' own vertex order puts it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/py.h"

namespace ze {

// The sort key of one text: a whole number (sign and digits without leading
// zeros; no digits for zero) or the text itself.
struct NaturalKey {
    bool numeric = false;
    bool negative = false;  // numeric only; zero is never negative
    std::string text;       // the digits when numeric, else the whole text
};

PyResultOf<NaturalKey> _nkey(std::string_view text);

// Whether a comes strictly before b, comparing the keys of py_str(a) and
// py_str(b). Never fails: a key that cannot be made is stored in
// error_slot (replacing what was there) and the answer is false.
bool natural_less(const PyValue& a, const PyValue& b, std::optional<PyError>& error_slot);

// Sorts v stably by natural_less: values that compare equal (the int 5 and
// the str "5", or "05" and "5") keep their order. A failed comparison counts
// as "not before" and the sort runs to the end; the caller then looks at
// error_slot and fails with the error it holds.
void natural_sort(std::vector<PyValue>& v, std::optional<PyError>& error_slot);

}  // namespace ze
