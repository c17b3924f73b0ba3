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
#include <optional>
#include <string>
#include <vector>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/combinatorics/counting.h"
#include "procedures/combinatorics/factorial_product.h"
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

// str(word).strip().upper() for a str of ASCII characters, which is all a
// form sends for a word of letters A-Z: the runtime's white space among
// them is the space and \t \n \v \f \r, and upper() maps a-z to A-Z and
// nothing else. Anything else (no str, or characters past ASCII, whose
// case mappings may change their number) is nullopt, for the runtime's own
// methods.
std::optional<std::string> ascii_cleaned(const PyValue& word) {
    if (!word.is_str() || !is_ascii(word.str_view())) return std::nullopt;
    const auto space = [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    std::string_view text = word.str_view();
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

bool only_capitals(std::string_view text) {
    for (const char ch : text)
        if (ch < 'A' || ch > 'Z') return false;
    return true;
}

}  // namespace

// The refusal of a word with no letters at all (an empty field).
constexpr const char* kEnterAWord = "enter a word of letters A-Z";

PyResult run(std::span<const PyValue> args) {
    // The word cleaned; past ASCII only the runtime's isalpha and isascii
    // can tell whether it is letters A-Z, within ASCII these are A-Z.
    std::string ascii;
    PyValue word;
    if (std::optional<std::string> cleaned = ascii_cleaned(args[0])) {
        ascii = std::move(*cleaned);
        if (ascii.empty()) return ze::value_error(kEnterAWord);
        if (!only_capitals(ascii)) return ze::value_error("the word must consist of letters A-Z only");
    } else {
        word = PY_TRY(cleaned_word(args[0]));
        if (word.str_view().empty()) return ze::value_error(kEnterAWord);
        if (!str_test("isalpha", word) || !str_test("isascii", word))
            return ze::value_error("the word must consist of letters A-Z only");
    }
    const std::string_view letters = word.is_str() ? word.str_view() : std::string_view(ascii);
    // len(word), one byte per letter here.
    const PyValue length = small(static_cast<int64_t>(letters.size()));
    if (PY_TRY(ze::py_compare(PY_TRY(factorial_limit()), length)).as_bool()) {
        const PyValue limit = PY_TRY(ze::format_value(PY_TRY(factorial_limit()), ""));
        return ze::value_error("at most " + std::string(limit.str_view()) + " letters");
    }

    // counts[ch] = counts.get(ch, 0) + 1, keys in order of first appearance.
    // The word is letters A-Z only here, so the letters are tallied in
    // machine integers; the one addition per letter is charged as the
    // runtime's + charges it, stopping where it would stop.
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

    // In order of first appearance, placed += c and arrangements *=
    // C(placed, c): a + and a * charged per letter type (math.comb counts
    // none), stopping where they would stop.
    PY_TRY(charge_steps_stopping_at_limit(2 * static_cast<uint64_t>(kinds)));
    ze::BigInt arrangements = 1, ways;
    unsigned long placed = 0;
    for (std::size_t i = 0; i < kinds; ++i) {
        const auto c = static_cast<unsigned long>(tally[static_cast<std::size_t>(order[i] - 'A')]);
        placed += c;
        mpz_bin_uiui(ways.get_mpz_t(), placed, c);
        arrangements *= ways;
    }

    // dict(sorted(counts.items())): the letters in alphabetical order.
    const PyValue by_letter = ze::py_new_dict();
    for (std::size_t slot = 0; slot < 26; ++slot) {
        if (tally[slot] == 0) continue;
        const char ch = static_cast<char>('A' + slot);
        by_letter.as_dict().set(ze::py_str_from(std::string_view(&ch, 1)), small(tally[slot]));
    }
    return outputs_dict({{"arrangements", ze::py_int_from_big(std::move(arrangements))},
                         {"length", length},
                         {"letter_counts", by_letter}});
}

// Counts every letter again with str.count and tests the defining relation
//     arrangements · (c1! c2! ⋯) = n!
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue raw = PY_TRY(item(inputs, "word"));
    std::optional<std::string> ascii = ascii_cleaned(raw);
    PyValue w = ascii ? PyValue() : PY_TRY(cleaned_word(raw));
    // Words of up to 20000 characters (all the run accepts and more) keep
    // their factorials well inside the runtime's integer size.
    if (const std::string_view text = ascii ? std::string_view(*ascii) : w.str_view();
        is_ascii(text) && text.size() <= 20000) {
        // One byte per character: sorted(set(w)) is the bytes present in
        // byte order, and w.count(c) how often each occurs.
        int64_t tally[128] = {};
        for (const char ch : text) ++tally[static_cast<unsigned char>(ch)];
        const PyValue arrangements = PY_TRY(item(outputs, "arrangements"));
        if (!is_plain_int(arrangements)) return PyValue::boolean(false);
        // letter_counts == {c: w.count(c) for c in sorted(set(w))}: as many
        // entries, each a one-character key of the word with its count.
        const PyValue counts = PY_TRY(item(outputs, "letter_counts"));
        std::size_t kinds = 0;
        for (const int64_t t : tally) kinds += t != 0 ? 1 : 0;
        if (!counts.is_dict() || counts.as_dict().items().size() != kinds) return PyValue::boolean(false);
        for (const auto& [key, count] : counts.as_dict().items()) {
            if (!key.is_str() || key.str_view().size() != 1) return PyValue::boolean(false);
            const auto byte = static_cast<unsigned char>(key.str_view()[0]);
            if (byte >= 128 || tally[byte] == 0 || !ze::py_deep_equal(count, small(tally[byte])))
                return PyValue::boolean(false);
        }
        if (!ze::py_deep_equal(PY_TRY(item(outputs, "length")), small(static_cast<int64_t>(text.size()))))
            return PyValue::boolean(false);
        // math.prod of the factorials, a * per factor, then the product
        // with the arrangements: charged as the runtime charges them.
        PY_TRY(charge_steps_stopping_at_limit(kinds + 1));
        ze::BigInt left = arrangements.is_small_int() ? ze::bigint_from_i64(arrangements.as_small_int())
                                                      : arrangements.as_big();
        std::vector<int64_t> counts_seen;
        for (const int64_t t : tally)
            if (t > 1) counts_seen.push_back(t);
        left *= counting::factorial_product(counts_seen);
        return PyValue::boolean(left == counting::factorial_big(static_cast<int64_t>(text.size())));
    }
    if (ascii) w = ze::py_str_from(*ascii);
    std::vector<std::pair<PyValue, PyValue>> expected_pairs;
    std::vector<PyValue> factorials;
    const PyValue letters = PY_TRY(ze::builtin_sorted(PY_TRY(ze::builtin_set(w)), false));
    for (const PyValue& letter : letters.as_list().items) {
        const PyValue count = PY_TRY(ze::call_str_method("count", w, std::span<const PyValue>(&letter, 1)));
        factorials.push_back(PY_TRY(counting::factorial(count)));
        expected_pairs.emplace_back(letter, count);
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
