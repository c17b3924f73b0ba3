// The small readers and comparisons the question reader shares: the unit
// written after a number, a bracketed group read as a numeric list, numbers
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
#include "solver/coerce.h"
#include "solver/units.h"

namespace ze {

inline constexpr double kCloseTolerance = 1e-9;
inline constexpr double kAgreeTolerance = 1e-6;
// Elements of one list, and levels of brackets, that a numeric list may have.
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

// The separator of a list in brackets that stands where an entry is
// missing: "," in "[2, , 1]", "[, 2]" and "[2, 1,]"; none when every entry
// is written.
std::optional<std::string> missing_entry_mark(std::string_view text);

// A mark that stands beside a number as its unit: "%", "\u2030", "\u2031",
// "\u00b0", "\u2032", "\u2033", a currency sign or another symbol. A
// number with one beside it fills no field of a pure number (rule E).
bool unit_mark(const QuestionToken& t);

// "(5, 5)" -> [5, 5]; "[[1,2],[3,4],]" -> [[1, 2], [3, 4]] (the loose
// reader); "5", "[1 2]", "[[[[1]]]]", texts inside -> none.
std::optional<json::Value> parse_bracket_value(std::string_view text);
// Reads "[1, 2.5, -3e2]" loosely from chars[index] on; index moves past it.
std::optional<json::Value> parse_loose_list(const std::u32string& chars, size_t& index, int depth);
bool is_numeric_tree(int level, const json::Value& v);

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
