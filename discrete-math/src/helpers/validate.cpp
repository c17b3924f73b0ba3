#include "helpers/validate.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyfmt.h"
#include "runtime/pyformat.h"
#include "runtime/pyiter.h"
#include "runtime/pymath.h"
#include "runtime/pystrmethods.h"
#include "solver/list_text.h"

namespace dm {

using ze::PyError;
using ze::PyErrorKind;
using ze::PyResult;
using ze::PyResultOf;
using ze::PyValue;

namespace {

// The text of a value in a message: format(value, "") (a str as itself, an
// integer as its decimal digits).
PyResultOf<std::string> message_text(const PyValue& v) {
    const PyValue text = PY_TRY(ze::format_value(v, ""));
    return std::string(text.str_view());
}

PyResult whole_number_refusal(const PyValue& name) {
    return ze::value_error(PY_TRY(message_text(name)) + " must be a whole number");
}

// int() of a finite float or of the stripped str() text of any other value.
PyResult exact_integer(const PyValue& value, const PyValue& name) {
    if (value.is_int()) return value;
    if (value.is_bool()) return whole_number_refusal(name);
    if (value.is_float()) {
        const PyValue finite = PY_TRY(ze::math_call("isfinite", value));
        if (!ze::py_truthy(finite)) return whole_number_refusal(name);
        const PyValue truncated = PY_TRY(ze::builtin_int(value));
        if (!ze::py_deep_equal(value, truncated)) return whole_number_refusal(name);
        return truncated;
    }
    const PyValue text = ze::py_str_take(ze::py_str(value));
    const PyValue stripped = PY_TRY(ze::call_str_method("strip", text, {}));
    PyResult read = ze::builtin_int(stripped);
    if (!read.ok() && read.error().kind == PyErrorKind::Value) return whole_number_refusal(name);
    return read;
}

}  // namespace

PyResult build_input_limit() { return PyValue(kInputLimit); }

PyResult input_limit() { return INPUT_LIMIT.read(); }

PyResult build_factorial_limit() { return PyValue(kFactorialLimit); }

PyResult factorial_limit() { return FACTORIAL_LIMIT.read(); }

PyResult require_integer(const PyValue& value, const PyValue& name, const PyValue& lower, const PyValue& upper) {
    const PyValue n = PY_TRY(exact_integer(value, name));
    if (!lower.is_none()) {
        const PyValue below = PY_TRY(ze::py_compare(n, lower));
        if (ze::py_truthy(below))
            return ze::value_error(PY_TRY(message_text(name)) + " must be at least " + PY_TRY(message_text(lower)));
    }
    if (!upper.is_none()) {
        const PyValue magnitude = PY_TRY(ze::builtin_abs(n));
        const PyValue above = PY_TRY(ze::py_compare(upper, magnitude));
        if (ze::py_truthy(above))
            return ze::value_error(PY_TRY(message_text(name)) + " must be at most " + PY_TRY(message_text(upper)) +
                                   " in size");
    }
    return n;
}

PyResult require_integer(const PyValue& value, std::string_view name, const PyValue& lower, const PyValue& upper) {
    // A machine integer against machine bounds: the same comparisons, steps
    // and messages as below, without making a runtime text of the name.
    const auto bound = [](const PyValue& b) { return b.is_none() || b.is_small_int(); };
    if (value.is_small_int() && bound(lower) && bound(upper)) {
        const int64_t n = value.as_small_int();
        if (!lower.is_none()) {
            PY_TRY(ze::work_tick());
            if (n < lower.as_small_int())
                return ze::value_error(std::string(name) + " must be at least " + std::to_string(lower.as_small_int()));
        }
        if (!upper.is_none()) {
            PY_TRY(ze::work_tick());
            const int64_t most = upper.as_small_int();
            const uint64_t magnitude = n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
            if (most < 0 || static_cast<uint64_t>(most) < magnitude)
                return ze::value_error(std::string(name) + " must be at most " + std::to_string(most) + " in size");
        }
        return value;
    }
    return require_integer(value, ze::py_str_from(name), lower, upper);
}

bool is_plain_int(const PyValue& x) { return x.is_int(); }

namespace {

// The entries of a hand-written list, cut by the list grammar every list
// input is read by: "[3, 5, 7]" -> 3, 5, 7; "2 520; 3 150" -> 2520, 3150.
// The "[", "]" and blanks at both ends are dropped first, so "[[3, 5]]"
// reads as [3, 5]. An entry of plain digits is an int; any other entry a
// str, for int() to read or refuse. A text the grammar refuses ("8\n4, 36")
// is refused with its message.
PyResultOf<std::vector<PyValue>> entries_of_text(const PyValue& text, const PyValue& name) {
    std::string_view inner = text.str_view();
    const auto bracket_or_blank = [](char c) { return c == '[' || c == ']' || c == ' '; };
    while (!inner.empty() && bracket_or_blank(inner.front())) inner.remove_prefix(1);
    while (!inner.empty() && bracket_or_blank(inner.back())) inner.remove_suffix(1);
    const ze::ListText list = ze::read_list_text(inner, PY_TRY(message_text(name)));
    if (!list.refusal.empty()) return ze::value_error(list.refusal);
    std::vector<PyValue> entries;
    entries.reserve(list.entries.size());
    for (const std::string& e : list.entries) {
        // 18 digits always fit a machine word.
        const size_t first = !e.empty() && (e[0] == '-' || e[0] == '+') ? 1 : 0;
        bool plain = e.size() > first && e.size() - first <= 18;
        for (size_t i = first; plain && i < e.size(); ++i) plain = e[i] >= '0' && e[i] <= '9';
        if (!plain) {
            entries.push_back(ze::py_str_from(e));
            continue;
        }
        int64_t n = 0;
        for (size_t i = first; i < e.size(); ++i) n = n * 10 + (e[i] - '0');
        entries.emplace_back(e[0] == '-' ? -n : n);
    }
    return entries;
}

// One entry of a list, in a list's refusal: "numbers" -> "number",
// "moduli" -> "modulus", "dont_cares" -> "don't-care"; a name that is no
// plural -> "entry of the sequence".
std::string entry_noun(std::string_view list) {
    if (list == "moduli") return "modulus";
    if (list == "dont_cares") return "don't-care";
    if (list.size() > 1 && list.back() == 's' && list[list.size() - 2] != 's')
        return std::string(list.substr(0, list.size() - 1));
    return "entry of the " + std::string(list);
}

// A bound as a reader writes it: a power of ten from 10^4 on as "10¹⁵",
// any other number in digits.
std::string bound_text(std::string_view digits) {
    static const char* const kSuperscripts[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    const bool power = digits.size() >= 5 && digits[0] == '1' &&
                       digits.find_first_not_of('0', 1) == std::string_view::npos;
    if (!power) return std::string(digits);
    std::string out = "10";
    for (const char d : std::to_string(digits.size() - 1)) out += kSuperscripts[d - '0'];
    return out;
}

// The refusal of one entry of the list `list`, from the refusal
// require_integer gave it under the list's name: "numbers must be at most
// 1000000000000000 in size" -> "each number must be at most 10¹⁵" (a bound
// on entries that are at least 0 is a bound on their value), "numbers must
// be at least 1" -> "each number must be at least 1".
PyError entry_refusal(PyError e, std::string_view list, bool non_negative) {
    const std::string head = std::string(list) + " must ";
    if (e.kind != ze::PyErrorKind::Value || e.message.rfind(head, 0) != 0) return e;
    std::string rest = e.message.substr(head.size());
    const std::string most = "be at most ", size = " in size";
    if (rest.rfind(most, 0) == 0 && rest.size() > most.size() + size.size() &&
        rest.compare(rest.size() - size.size(), size.size(), size) == 0) {
        const std::string digits = rest.substr(most.size(), rest.size() - most.size() - size.size());
        rest = most + bound_text(digits) + (non_negative ? "" : size);
    }
    e.message = "each " + entry_noun(list) + " must " + rest;
    return e;
}

}  // namespace

PyResult require_integer_list(const PyValue& value, const PyValue& name, const PyValue& lower,
                              const PyValue& upper, const PyValue& min_count, const PyValue& max_count) {
    std::vector<PyValue> integers;
    // Each entry is checked under the list's name; its refusal is then
    // worded for one entry.
    const bool non_negative = lower.is_small_int() && lower.as_small_int() >= 0;
    const auto entry = [&](const PyValue& v) -> PyResult {
        PyResult r = require_integer(v, name, lower, upper);
        if (r.ok() || !name.is_str()) return r;
        return entry_refusal(std::move(r).error(), name.str_view(), non_negative);
    };
    {
        std::vector<PyValue> entries;
        if (value.is_str()) entries = PY_TRY(entries_of_text(value, name));
        else if (value.is_list()) entries = value.as_list().items;
        else entries = PY_TRY(ze::py_iter(value));
        integers.reserve(entries.size());
        for (const PyValue& item : entries) {
            // A whole float below 2^63 is the machine integer int() makes of it.
            if (item.is_float() && std::isfinite(item.as_float()) && item.as_float() == std::trunc(item.as_float()) &&
                std::fabs(item.as_float()) < 0x1p63) {
                const PyValue whole(static_cast<int64_t>(item.as_float()));
                integers.push_back(PY_TRY(entry(whole)));
                continue;
            }
            integers.push_back(PY_TRY(entry(item)));
        }
    }

    // "minterms: allows at most 64 entries, got 65", worded as the input
    // coercion words its own count limits.
    const PyValue count(static_cast<int64_t>(integers.size()));
    const std::string got = ", got " + std::to_string(integers.size());
    auto counted = [](const std::string& n) { return n + (n == "1" ? " entry" : " entries"); };
    const PyValue too_few = PY_TRY(ze::py_compare(count, min_count));
    if (ze::py_truthy(too_few))
        return ze::value_error(PY_TRY(message_text(name)) + ": needs at least " +
                               counted(PY_TRY(message_text(min_count))) + got);
    if (!max_count.is_none()) {
        const PyValue too_many = PY_TRY(ze::py_compare(max_count, count));
        if (ze::py_truthy(too_many))
            return ze::value_error(PY_TRY(message_text(name)) + ": allows at most " +
                                   counted(PY_TRY(message_text(max_count))) + got);
    }
    return ze::py_list_from_vec(std::move(integers));
}

PyResult require_integer_list(const PyValue& value, std::string_view name, const PyValue& lower,
                              const PyValue& upper, const PyValue& min_count, const PyValue& max_count) {
    return require_integer_list(value, ze::py_str_from(name), lower, upper, min_count, max_count);
}

}  // namespace dm
