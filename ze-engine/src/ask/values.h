// The small readers and comparisons the question reader shares: the unit
// written after a number, a list of numbers read by the solver, numbers
// and lists compared with a relative tolerance, documented JSON values
// compared, and a stated value turned into JSON.
//
// Two tolerances, both relative with a floor, both false for a value that
// is not finite:
//     close  |a - b| <= 1e-9 * max(|a|, |b|, 1e-300)   value read vs documented
//     agree  |a - b| <= 1e-6 * max(|a|, |b|, 1e-300)   documented vs documented
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ask/tokens.h"
#include "json/json.h"
#include "solver/bracket_value.h"
#include "solver/coerce.h"
#include "solver/units.h"

namespace ze {

inline constexpr double kCloseTolerance = 1e-9;
inline constexpr double kAgreeTolerance = 1e-6;
// Entries of one list written without brackets that the reader gathers.
inline constexpr size_t kListElementLimit = 2000;

bool numbers_within(double a, double b, double tolerance);

// The unit written right after the number at p: "m/s^2" after 9.8 (5
// tokens), "kg" after 5 in "5 kg m" (the second word follows a space).
struct UnitReading {
    std::string text;
    size_t token_count = 0;
    Unit unit;
};
std::optional<UnitReading> read_unit_after(std::span<const QuestionToken> tokens, size_t p);

// A mark that stands beside a number as its unit: "%", "\u2030", "\u2031",
// "\u00b0", "\u2032", "\u2033", a currency sign or another symbol. A
// number with one beside it fills no field of a pure number (rule E).
bool unit_mark(const QuestionToken& t);

// A list, in brackets or bare, with "and" (or `joiner`) before its last
// entry, "[2, 1, 0 and 0]", "[2, 1, 0, and 0]" or "2, 1, 0 and 0", as the
// same list written with commas only; any other text as it is. "and" stands before the last entry only: "[2 and 1, 0]"
// stays as written, which no list reads.
std::string and_before_last_entry(const std::string& text, std::string_view joiner = "and");

// The numbers of a list written in the question, in brackets or bare, as
// the solver's list grammar reads them with the question reader's strict
// rules (solver/bracket_value.h); none where the grammar refuses the text:
//     "(5, 5)" -> [5, 5]; "[[1, 2], [3, 4]]" -> [[1, 2], [3, 4]]
//     "[84, 3 6]", "[2, , 1]", "5 kg", "[2 or 3]" -> none
std::optional<json::Value> list_numbers(std::string_view text);
// The same, or the grammar's refusal naming `name`.
BracketValue question_list(std::string_view text, std::string_view name);
// The same for a Group token, read as it was typed: "(1\u2009000, 3)" is
// [1000, 3].
std::optional<json::Value> group_numbers(const QuestionToken& group);

// A JSON number's value when its text reads as a finite double.
std::optional<double> finite_json_number(const json::Value& v);

// The nesting depth along first elements: 5 is 0, [] and [1, 2] are 1,
// [[1], [2]] is 2.
size_t list_depth(const json::Value& v);

// The whole number written in `text` when it fits 64 bits: "-12",
// "2305843009213693951" (which a double holds only to 2^53), "31st";
// none for "1e20", "2.5" or 20 digits.
std::optional<int64_t> exact_integer(std::string_view text);

// A number the question states, written `text` and read as `x`, as the value
// of an input; `integer` when the input takes whole numbers. A whole number
// is an integer there ("61", "61.0", "1e3"; beyond 2^53 from its digits).
// Digits beyond 64 bits stay a float that keeps them as written, so that the
// solver's refusal quotes the number typed rather than its nearest double;
// "2.5" and "1e20" stay floats, so the solver names what it accepts.
InputValue stated_number(double x, std::string_view text, bool integer);

bool values_close(const json::Value& a, const json::Value& b);
bool same_dimensions(const Dims& a, const Dims& b);
bool is_dimensionless(const Dims& a);
json::Value input_value_json(const InputValue& v);
bool values_agree(const json::Value& a, const json::Value& b, bool si);
// Exact JSON equality: 5 and 5.0 differ; object members in any order.
bool same_json_value(const json::Value& a, const json::Value& b);
// Whether two token lists of equal length differ from `start` on: numbers
// by value (close), everything else by written text.
bool tokens_differ(std::span<const QuestionToken> a, std::span<const QuestionToken> b, size_t start);

}  // namespace ze
