// Rewrites an integer written in one base (2..36) in another, with its value
// in base 10:
//     digits   from  to   result     decimal
//     1011     2     10   11         11
//     ff       16    2    11111111   255
//     -FF      16    10   -255       -255
//     1_000 000 10   2    11110100001001000000   1000000
// The text is stripped, upper-cased by the full Unicode rules (so "ﬀ" reads
// as "FF") and freed of "_" and " " before its digits are read; at most 200
// digits, and a value of magnitude at most 10^300.
#include "procedures/number_representations/base_convert.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/procedure.h"
#include "exact/num.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyfmt.h"
#include "runtime/pyops.h"
#include "runtime/pystrmethods.h"

namespace dm {

using ze::PyResult;
using ze::PyResultOf;
using ze::PyValue;

namespace {

constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::size_t kMaxDigits = 200;
// The refusal of a value beyond 10^300 states the bound, as the assumptions do.
constexpr std::string_view kTooLarge = "the number is too large: at most 10³⁰⁰ in absolute value";

PyValue small(int64_t v) { return PyValue::small_int(v); }

// The end of the UTF-8 character that starts at byte `i` of `text`.
std::size_t character_end(std::string_view text, std::size_t i) {
    std::size_t j = i + 1;
    while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
    return j;
}

std::size_t character_count(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Each byte's position in the digit alphabet, -1 for a byte that is none
// of its characters.
constexpr std::array<int8_t, 256> kDigitOfByte = [] {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < kDigits.size(); ++i) table[static_cast<unsigned char>(kDigits[i])] = static_cast<int8_t>(i);
    return table;
}();

// As `rounds` calls of charge_steps(per_round): the same steps when the
// budget holds them, and otherwise the refusal of the first call that passes
// the limit, with the counter where that call leaves it.
ze::PyStatus charge_rounds(uint64_t rounds, uint64_t per_round) {
    ze::WorkBudget& b = ze::work_budget();
    if (b.steps <= b.limit && rounds <= (b.limit - b.steps) / per_round) return charge_steps(rounds * per_round);
    const uint64_t failing_round = b.steps > b.limit ? 1 : (b.limit - b.steps) / per_round + 1;
    return charge_steps(failing_round * per_round);
}

PyResult str_method(std::string_view name, const PyValue& self, std::initializer_list<PyValue> args = {}) {
    return ze::call_str_method(name, self, std::span<const PyValue>(args.begin(), args.size()));
}

// str(x) stripped, upper-cased, without "_" and then without " ".
PyResultOf<std::string> normalised_text(const PyValue& x) {
    if (x.is_str()) {
        // An ASCII text in one pass: the blanks strip removes (space, tab to
        // carriage return) off both ends, a to z upper-cased, "_" and " "
        // dropped.
        std::string_view view = x.str_view();
        if (std::all_of(view.begin(), view.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
            while (!view.empty() && blank(view.front())) view.remove_prefix(1);
            while (!view.empty() && blank(view.back())) view.remove_suffix(1);
            std::string out;
            out.reserve(view.size());
            for (const char c : view) {
                if (c == '_' || c == ' ') continue;
                out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            }
            return out;
        }
    }
    PyValue s = ze::py_str_take(ze::py_str(x));
    s = PY_TRY(str_method("strip", s));
    s = PY_TRY(str_method("upper", s));
    s = PY_TRY(str_method("replace", s, {ze::py_str_from("_"), ze::py_str_from("")}));
    s = PY_TRY(str_method("replace", s, {ze::py_str_from(" "), ze::py_str_from("")}));
    return std::string(s.str_view());
}

// text.lstrip("-").
std::string_view without_leading_minuses(std::string_view text) {
    while (text.starts_with('-')) text.remove_prefix(1);
    return text;
}

// The value of `text`, whose characters are all digits below `base`, read
// by GMP.
ze::BigInt read_by_gmp(std::string_view text, int64_t base) {
    ze::BigInt value;
    mpz_set_str(value.get_mpz_t(), std::string(text).c_str(), static_cast<int>(base));
    return value;
}

// Σ DIGITS.index(c) · base^i over the characters c of `text` taken from the
// right (i = 0 for the last): the value of the digits by place, a digit at
// or above the base counted as it is. A character outside the alphabet is
// the Value error of index(), raised once the characters to its right are
// charged; each character is charged as the runtime counts its product, sum
// and next power. The same sum is formed by Horner's rule in a machine word
// while it fits, past it read by GMP when every digit is below the base, and
// only otherwise added up place by place.
PyResult positional_value(std::string_view text, const PyValue& base) {
    const bool small_base = base.is_small_int() && base.as_small_int() >= 2;
    std::optional<ze::BigInt> b;
    if (!small_base) {
        b = ze::py_to_bigint(base);
        if (!b) return ze::type_error("an int is required");
    }
    const uint64_t b_word = small_base ? static_cast<uint64_t>(base.as_small_int()) : 0;
    // The digits from the right up to the first character that is none.
    std::size_t first = text.size();
    bool below_base = small_base;
    while (first > 0) {
        const auto byte = static_cast<unsigned char>(text[first - 1]);
        const int d = byte < 0x80 ? kDigitOfByte[byte] : -1;
        if (d < 0) break;
        if (static_cast<uint64_t>(d) >= b_word) below_base = false;
        --first;
    }
    PY_TRY(charge_rounds(text.size() - first, 3));
    if (first != 0) return ze::value_error("substring not found");

    if (small_base) {
        uint64_t word = 0;
        bool fits = true;
        for (const char c : text) {
            const auto d = static_cast<uint64_t>(kDigitOfByte[static_cast<unsigned char>(c)]);
            if (__builtin_mul_overflow(word, b_word, &word) || __builtin_add_overflow(word, d, &word)) {
                fits = false;
                break;
            }
        }
        if (fits) return PyValue(word);
    }
    if (below_base && b_word <= kDigits.size()) return ze::py_int_from_big(read_by_gmp(text, base.as_small_int()));
    // Digits at or above the base (a text the check is given, not one the
    // run wrote): the sums themselves.
    if (!b) b = ze::bigint_from_u64(b_word);
    ze::BigInt sum = 0, power = 1;
    for (std::size_t end = text.size(); end > 0; --end) {
        const auto d = static_cast<unsigned long>(kDigitOfByte[static_cast<unsigned char>(text[end - 1])]);
        mpz_addmul_ui(sum.get_mpz_t(), power.get_mpz_t(), d);
        power *= *b;
    }
    return ze::py_int_from_big(std::move(sum));
}

// 10^300, the largest magnitude a converted number may have.
const ze::BigInt& largest_magnitude() {
    static const ze::BigInt bound = [] {
        ze::BigInt p;
        mpz_ui_pow_ui(p.get_mpz_t(), 10, 300);
        return p;
    }();
    return bound;
}

}  // namespace

PyResult build_digits() { return ze::py_str_from(kDigits); }

PyResult int_to_base(const PyValue& n, const PyValue& base) {
    if (!base.is_small_int() || base.as_small_int() < 2 || base.as_small_int() > static_cast<int64_t>(kDigits.size()))
        return ze::other_error("int_to_base needs a base from 2 to 36");
    if (ze::py_deep_equal(n, small(0))) return ze::py_str_from("0");
    if (n.is_small_int()) {
        // n < 0 is one step; the remainders of repeated division by the
        // base, last first, are the digits.
        PY_TRY(charge_steps(1));
        const int64_t v = n.as_small_int();
        uint64_t magnitude = v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        const auto b = static_cast<uint64_t>(base.as_small_int());
        char buffer[66];
        std::size_t at = sizeof buffer;
        while (magnitude != 0) {
            buffer[--at] = kDigits[magnitude % b];
            magnitude /= b;
        }
        if (v < 0) buffer[--at] = '-';
        return ze::py_str_from(std::string_view(buffer + at, sizeof buffer - at));
    }
    PY_TRY(ze::py_compare(n, small(0)));  // n < 0, one step; GMP writes the sign
    // The remainders of repeated division by the base, last first, are the
    // digits GMP writes; its capitals are DIGITS.
    const std::optional<ze::BigInt> value = ze::py_to_bigint(n);
    if (!value) return ze::type_error("int_to_base needs an int");
    return ze::py_str_take(value->get_str(-static_cast<int>(base.as_small_int())));
}

namespace procedures::base_convert {

PyResult run(std::span<const PyValue> args) {
    const PyValue from_base = PY_TRY(require_integer(args[1], "from_base", small(2), small(36)));
    const PyValue to_base = PY_TRY(require_integer(args[2], "to_base", small(2), small(36)));
    const std::string normalised = PY_TRY(normalised_text(args[0]));
    std::string_view text = normalised;
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    const std::size_t count = character_count(text);
    if (count == 0 || count > kMaxDigits) return ze::value_error("give the number's digits (at most 200)");

    const int64_t base = from_base.as_small_int();
    // Horner's rule, charged as the runtime's product and sum for each digit
    // up to the first character that is no digit in the base. It runs in a
    // machine word until the value would pass 2^64; a longer number is read
    // by GMP.
    std::size_t valid = 0;
    while (valid < text.size()) {
        const auto byte = static_cast<unsigned char>(text[valid]);
        const int d = byte < 0x80 ? kDigitOfByte[byte] : -1;
        if (d < 0 || d >= base) break;
        ++valid;
    }
    PY_TRY(charge_rounds(valid, 2));
    if (valid != text.size()) {
        const std::string_view c = text.substr(valid, character_end(text, valid) - valid);
        return ze::value_error("'" + std::string(c) + "' is not a digit in base " + std::to_string(base));
    }
    uint64_t word = 0;
    bool wide = false;
    for (const char c : text) {
        const auto d = static_cast<uint64_t>(kDigitOfByte[static_cast<unsigned char>(c)]);
        if (__builtin_mul_overflow(word, static_cast<uint64_t>(base), &word) || __builtin_add_overflow(word, d, &word)) {
            wide = true;
            break;
        }
    }
    // 10 ** 300 < abs(value), one step: never for a value below 2^64.
    PY_TRY(charge_steps(1));
    PyValue value;
    if (wide) {
        ze::BigInt magnitude = read_by_gmp(text, base);
        if (magnitude > largest_magnitude()) return ze::value_error(std::string(kTooLarge));
        value = ze::py_int_from_big(std::move(magnitude));
    } else {
        value = PyValue(word);
    }
    if (negative) value = PY_TRY(ze::py_neg(value));
    return outputs_dict({{"result", PY_TRY(int_to_base(value, to_base))}, {"decimal", value}});
}

// Both texts are read again by positional sums; the decimal must be their
// common value, and the result must be written canonically in the target
// base: digits below it and no leading zero.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const std::string s = PY_TRY(normalised_text(PY_TRY(item(inputs, "digits"))));
    const PyValue fb = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "from_base"))));
    const PyValue tb = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "to_base"))));
    PyValue v = PY_TRY(positional_value(without_leading_minuses(s), fb));
    if (s.starts_with('-')) v = PY_TRY(ze::py_neg(v));

    const PyValue r = PY_TRY(item(outputs, "result"));
    if (!r.is_str()) return ze::type_error("a str is required");
    const std::string_view unsigned_r = without_leading_minuses(r.str_view());
    PyValue w = PY_TRY(positional_value(unsigned_r, tb));
    if (r.str_view().starts_with('-')) w = PY_TRY(ze::py_neg(w));
    if (unsigned_r.empty()) return ze::index_error();  // its first character is read below
    const bool canonical = r.str_view() == "0" || unsigned_r.front() != '0';

    const PyValue decimal = PY_TRY(item(outputs, "decimal"));
    if (!is_plain_int(decimal) || !ze::py_deep_equal(decimal, v) || !ze::py_deep_equal(w, v) || !canonical)
        return PyValue::boolean(false);
    // The result was read above, so its characters are all digits, one byte
    // each.
    if (tb.is_small_int()) {
        // d < to_base for each digit, one step each, up to the first that
        // fails.
        std::size_t compared = 0;
        bool below = true;
        while (compared < unsigned_r.size() && below) {
            below = kDigitOfByte[static_cast<unsigned char>(unsigned_r[compared])] < tb.as_small_int();
            ++compared;
        }
        PY_TRY(charge_rounds(compared, 1));
        return PyValue::boolean(below);
    }
    for (const char c : unsigned_r)
        if (!PY_TRY(ze::py_compare(small(kDigitOfByte[static_cast<unsigned char>(c)]), tb)).as_bool())
            return PyValue::boolean(false);
    return PyValue::boolean(true);
}

constexpr Param params[] = {{"digits"}, {"from_base"}, {"to_base"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace procedures::base_convert

}  // namespace dm
