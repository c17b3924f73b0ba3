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

PyValue small(int64_t v) { return PyValue::small_int(v); }

// The characters of a UTF-8 text, each as its own text.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i + 1;
        while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
        out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// The position of one character in the digit alphabet, -1 when it is not
// one of its characters.
int64_t digit_value(std::string_view digits, std::string_view c) {
    if (c.size() != 1) return -1;
    const std::size_t at = digits.find(c[0]);
    return at == std::string_view::npos ? -1 : static_cast<int64_t>(at);
}

PyResult str_method(std::string_view name, const PyValue& self, std::initializer_list<PyValue> args = {}) {
    return ze::call_str_method(name, self, std::span<const PyValue>(args.begin(), args.size()));
}

// str(x) stripped, upper-cased, without "_" and then without " ".
PyResult normalised_text(const PyValue& x) {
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
            return ze::py_str_take(std::move(out));
        }
    }
    PyValue s = ze::py_str_take(ze::py_str(x));
    s = PY_TRY(str_method("strip", s));
    s = PY_TRY(str_method("upper", s));
    s = PY_TRY(str_method("replace", s, {ze::py_str_from("_"), ze::py_str_from("")}));
    return str_method("replace", s, {ze::py_str_from(" "), ze::py_str_from("")});
}

bool starts_with_minus(const PyValue& s) { return s.str_view().starts_with('-'); }

// Σ DIGITS.index(c) · base^i over the characters c of `text` taken from the
// right (i = 0 for the last): the value by positional sums, not by Horner's
// rule. A character outside the alphabet is the Value error of index(). The
// sum is formed in GMP integers and charged as the runtime counts each
// character's product, sum and next power.
PyResult positional_value(std::string_view text, const PyValue& base) {
    const PyValue digits = PY_TRY(DIGITS.read());
    const std::vector<std::string_view> chars = characters(text);
    const std::optional<ze::BigInt> b = ze::py_to_bigint(base);
    if (!b) return ze::type_error("an int is required");
    // The sum and the power in machine words while they fit (a base of 2 to
    // 36 keeps most texts there), in GMP integers from the first that would
    // not.
    const bool small_base = base.is_small_int() && base.as_small_int() >= 2;
    const uint64_t b_word = small_base ? static_cast<uint64_t>(base.as_small_int()) : 0;
    uint64_t sum_word = 0, power_word = 1;
    bool wide = !small_base;
    ze::BigInt sum = 0, power = 1;
    for (std::size_t k = chars.size(); k-- > 0;) {
        const int64_t d = digit_value(digits.str_view(), chars[k]);
        if (d < 0) return ze::value_error("substring not found");
        PY_TRY(charge_steps(3));
        if (!wide) {
            uint64_t term = 0, next_sum = 0, next_power = 0;
            if (!__builtin_mul_overflow(power_word, static_cast<uint64_t>(d), &term) &&
                !__builtin_add_overflow(sum_word, term, &next_sum) &&
                !__builtin_mul_overflow(power_word, b_word, &next_power)) {
                sum_word = next_sum;
                power_word = next_power;
                continue;
            }
            sum = ze::bigint_from_u64(sum_word);
            power = ze::bigint_from_u64(power_word);
            wide = true;
        }
        mpz_addmul_ui(sum.get_mpz_t(), power.get_mpz_t(), static_cast<unsigned long>(d));
        power *= *b;
    }
    if (!wide) return PyValue(sum_word);
    return ze::py_int_from_big(std::move(sum));
}

}  // namespace

PyResult build_digits() { return ze::py_str_from(kDigits); }

PyResult int_to_base(const PyValue& n, const PyValue& base) {
    if (!base.is_small_int() || base.as_small_int() < 2 || base.as_small_int() > static_cast<int64_t>(kDigits.size()))
        return ze::other_error("int_to_base needs a base from 2 to 36");
    if (ze::py_deep_equal(n, small(0))) return ze::py_str_from("0");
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
    PyValue text = PY_TRY(normalised_text(args[0]));
    const bool negative = starts_with_minus(text);
    if (negative) text = ze::py_str_from(text.str_view().substr(1));
    const std::vector<std::string_view> chars = characters(text.str_view());
    if (chars.empty() || chars.size() > kMaxDigits) return ze::value_error("give the number's digits (at most 200)");

    const PyValue digits = PY_TRY(DIGITS.read());
    const int64_t base = from_base.as_small_int();
    // Horner's rule in a GMP integer, charged as the runtime's product and
    // sum for each digit.
    // It runs in a machine word until the value would pass 2^64.
    uint64_t word = 0;
    bool wide = false;
    ze::BigInt magnitude = 0;
    for (std::string_view c : chars) {
        const int64_t d = digit_value(digits.str_view(), c);
        if (d < 0 || d >= base)
            return ze::value_error("'" + std::string(c) + "' is not a digit in base " + std::to_string(base));
        PY_TRY(charge_steps(2));
        if (!wide) {
            uint64_t next = 0;
            if (!__builtin_mul_overflow(word, static_cast<uint64_t>(base), &next) &&
                !__builtin_add_overflow(next, static_cast<uint64_t>(d), &next)) {
                word = next;
                continue;
            }
            magnitude = ze::bigint_from_u64(word);
            wide = true;
        }
        magnitude *= static_cast<unsigned long>(base);
        magnitude += static_cast<unsigned long>(d);
    }
    PyValue value = wide ? ze::py_int_from_big(std::move(magnitude)) : PyValue(word);
    if (negative) value = PY_TRY(ze::py_neg(value));
    if (value.is_small_int()) {
        PY_TRY(charge_steps(1));  // 10 ** 300 < abs(value): never for a 64-bit value
    } else {
        const PyValue bound = PY_TRY(ze::py_pow(small(10), small(300)));
        if (PY_TRY(ze::py_compare(bound, PY_TRY(ze::builtin_abs(value)))).as_bool())
            return ze::value_error("the number is too large");
    }
    return outputs_dict({{"result", PY_TRY(int_to_base(value, to_base))}, {"decimal", value}});
}

// Both texts are read again by positional sums; the decimal must be their
// common value, and the result must be written canonically in the target
// base: digits below it and no leading zero.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue s = PY_TRY(normalised_text(PY_TRY(item(inputs, "digits"))));
    const PyValue fb = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "from_base"))));
    const PyValue tb = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "to_base"))));
    const PyValue minus = ze::py_str_from("-");
    const PyValue unsigned_s = PY_TRY(str_method("lstrip", s, {minus}));
    PyValue v = PY_TRY(positional_value(unsigned_s.str_view(), fb));
    if (starts_with_minus(s)) v = PY_TRY(ze::py_neg(v));

    const PyValue r = PY_TRY(item(outputs, "result"));
    if (!r.is_str()) return ze::type_error("a str is required");
    const PyValue unsigned_r = PY_TRY(str_method("lstrip", r, {minus}));
    PyValue w = PY_TRY(positional_value(unsigned_r.str_view(), tb));
    if (starts_with_minus(r)) w = PY_TRY(ze::py_neg(w));
    if (unsigned_r.str_view().empty()) return ze::index_error();  // its first character is read below
    const bool canonical = r.str_view() == "0" || unsigned_r.str_view().front() != '0';

    const PyValue decimal = PY_TRY(item(outputs, "decimal"));
    if (!is_plain_int(decimal) || !ze::py_deep_equal(decimal, v) || !ze::py_deep_equal(w, v) || !canonical)
        return PyValue::boolean(false);
    const PyValue digits = PY_TRY(DIGITS.read());
    for (std::string_view c : characters(unsigned_r.str_view())) {
        const int64_t d = digit_value(digits.str_view(), c);
        if (tb.is_small_int()) {
            PY_TRY(charge_steps(1));  // d < to_base
            if (d >= tb.as_small_int()) return PyValue::boolean(false);
        } else if (!PY_TRY(ze::py_compare(small(d), tb)).as_bool()) {
            return PyValue::boolean(false);
        }
    }
    return PyValue::boolean(true);
}

constexpr Param params[] = {{"digits"}, {"from_base"}, {"to_base"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace procedures::base_convert

}  // namespace dm
