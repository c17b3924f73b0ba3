// The distinct orderings of a word's letters, repeated letters counted once:
// n! / (n1! n2! ⋯) over the letter counts. The word is cleaned first:
// stripped of surrounding white space and upper-cased by the full Unicode
// mapping, so "banana" is BANANA and "straße" is STRASSE (7 letters, 840
// arrangements); what remains must be the letters A-Z only.
//
// The count is built one letter type at a time, in order of first
// appearance: a letter that occurs c times takes c of the places filled so
// far, C(placed, c) ways, so n! itself is never formed:
//     MISSISSIPPI   M 1, I 4, S 4, P 2   1 · C(5, 4) · C(9, 4) · C(11, 2)
//                                        = 1 · 5 · 126 · 55 = 34650
#include <vector>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyformat.h"
#include "runtime/pyintfns.h"
#include "runtime/pyiter.h"
#include "runtime/pyops.h"
#include "runtime/pysort.h"
#include "runtime/pystrmethods.h"

namespace dm::procedures::word_arrangements {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

// str(word).strip().upper()
PyResult cleaned_word(const PyValue& word) {
    const PyValue text = ze::py_str_take(ze::py_str(word));
    const PyValue stripped = PY_TRY(ze::call_str_method("strip", text, {}));
    return ze::call_str_method("upper", stripped, {});
}

bool is_ascii(std::string_view text) {
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
    return true;
}

bool str_test(std::string_view method, const PyValue& word) {
    const PyResult r = ze::call_str_method(method, word, {});
    return r.ok() && ze::py_truthy(r.value());
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue word = PY_TRY(cleaned_word(args[0]));
    if (word.str_view().empty() || !str_test("isalpha", word) || !str_test("isascii", word))
        return ze::value_error("the word must consist of letters A-Z only");
    const PyValue length = PY_TRY(ze::builtin_len(word));
    if (PY_TRY(ze::py_compare(PY_TRY(factorial_limit()), length)).as_bool()) {
        const PyValue limit = PY_TRY(ze::format_value(PY_TRY(factorial_limit()), ""));
        return ze::value_error("at most " + std::string(limit.str_view()) + " letters");
    }

    // counts[ch] = counts.get(ch, 0) + 1, keys in order of first appearance.
    // The word is letters A-Z only here, so the letters are tallied in
    // machine integers; the one addition per letter is charged as the
    // runtime's + charges it, stopping where it would stop.
    const std::string_view letters = word.str_view();
    PY_TRY(charge_steps_stopping_at_limit(letters.size()));
    int64_t tally[26] = {};
    char order[26];
    std::size_t kinds = 0;
    for (const char ch : letters) {
        // The tests above let only A-Z through (isascii, isalpha, upper-cased).
        if (ch < 'A' || ch > 'Z') return ze::value_error("the word must consist of letters A-Z only");
        const auto slot = static_cast<std::size_t>(ch - 'A');
        if (tally[slot]++ == 0) order[kinds++] = ch;
    }
    const PyValue counts = ze::py_new_dict();
    for (std::size_t i = 0; i < kinds; ++i)
        counts.as_dict().set(ze::py_str_from(std::string_view(&order[i], 1)),
                             small(tally[static_cast<std::size_t>(order[i] - 'A')]));

    PyValue arrangements = small(1);
    PyValue placed = small(0);
    for (const auto& [letter, c] : counts.as_dict().items()) {
        placed = PY_TRY(ze::py_iadd(placed, c));
        arrangements = PY_TRY(ze::py_mul(arrangements, PY_TRY(ze::math_comb(placed, c))));
    }

    std::vector<PyValue> pairs;
    for (const auto& [letter, c] : counts.as_dict().items()) pairs.push_back(ze::py_tuple_from_vec({letter, c}));
    const PyValue by_letter = PY_TRY(ze::builtin_sorted(ze::py_list_from_vec(std::move(pairs)), false));
    return outputs_dict({{"arrangements", arrangements},
                         {"length", PY_TRY(ze::builtin_len(word))},
                         {"letter_counts", PY_TRY(ze::builtin_dict(by_letter))}});
}

// Counts every letter again with str.count and tests the defining relation
//     arrangements · (c1! c2! ⋯) = n!
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue w = PY_TRY(cleaned_word(PY_TRY(item(inputs, "word"))));
    std::vector<std::pair<PyValue, PyValue>> expected_pairs;
    std::vector<PyValue> factorials;
    if (const std::string_view text = w.str_view(); is_ascii(text)) {
        // One byte per character: sorted(set(w)) is the bytes present in
        // byte order, and w.count(c) how often each occurs.
        int64_t tally[128] = {};
        for (const char ch : text) ++tally[static_cast<unsigned char>(ch)];
        for (std::size_t c = 0; c < 128; ++c) {
            if (tally[c] == 0) continue;
            const char ch = static_cast<char>(c);
            const PyValue count = small(tally[c]);
            factorials.push_back(PY_TRY(counting::factorial(count)));
            expected_pairs.emplace_back(ze::py_str_from(std::string_view(&ch, 1)), count);
        }
    } else {
        const PyValue letters = PY_TRY(ze::builtin_sorted(PY_TRY(ze::builtin_set(w)), false));
        for (const PyValue& letter : letters.as_list().items) {
            const PyValue count = PY_TRY(ze::call_str_method("count", w, std::span<const PyValue>(&letter, 1)));
            factorials.push_back(PY_TRY(counting::factorial(count)));
            expected_pairs.emplace_back(letter, count);
        }
    }
    const PyValue expected = ze::py_dict_from_vec(std::move(expected_pairs));

    const PyValue arrangements = PY_TRY(item(outputs, "arrangements"));
    if (!is_plain_int(arrangements)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "letter_counts")), expected)) return PyValue::boolean(false);
    const PyValue n = PY_TRY(ze::builtin_len(w));
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "length")), n)) return PyValue::boolean(false);
    const PyValue left =
        PY_TRY(ze::py_mul(arrangements, PY_TRY(ze::math_prod(ze::py_list_from_vec(std::move(factorials))))));
    return PyValue::boolean(ze::py_deep_equal(left, PY_TRY(counting::factorial(n))));
}

constexpr Param params[] = {{"word"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::word_arrangements
