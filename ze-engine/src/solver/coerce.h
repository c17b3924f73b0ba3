// Request inputs and their coercion by declared type.
//
// A request input arrives as JSON and becomes an InputValue; coerce_input
// reads it by the type of its InputSpec ("integer", "text", "choice",
// "boolean", "vector", "matrix", "edges") into the CoercedInput a native
// procedure receives, or refuses it with one sentence that starts with the
// input's symbol:
//     integer  " 1,000 "       -> 1000
//     vector   "[1, 2.5, −3]"  -> {1, 2.5, -3}
//     vector   "2 520; 3 150"  -> {2520, 3150}
//     edges    "A-B 4, B->C 2" -> {A, B, 4}, {B, C, 2}
//     integer  "1,2"           -> "n: expected a whole number written exactly, got '1,2'"
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/coerced.h"
#include "json/json.h"
#include "solver/pack.h"
#include "base/utf8.h"

namespace ze {

// ---------------------------------------------------------------------------
// Unicode text helpers shared by the solver's readers. Text is UTF-8; a byte
// that does not start a valid sequence reads as U+FFFD and is skipped alone.

bool is_white_space_char(char32_t c);      // Unicode White_Space
bool is_alphabetic_char(char32_t c);       // Unicode Alphabetic
bool is_letter_or_digit_char(char32_t c);  // Alphabetic or a decimal digit of any script
// White space removed at both ends.
std::string_view trim_white_space(std::string_view text);
// The characters for which is_space holds removed at both ends.
template <class IsSpace>
std::string_view trim_chars(std::string_view text, IsSpace is_space) {
    size_t start = 0;
    while (start < text.size()) {
        size_t next = start;
        if (!is_space(next_utf8_char(text, next))) break;
        start = next;
    }
    size_t end = text.size();
    while (end > start) {
        size_t begin = end - 1;
        while (begin > start && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
        size_t next = begin;
        const char32_t c = next_utf8_char(text, next);
        if (next != end || !is_space(c)) break;
        end = begin;
    }
    return text.substr(start, end - start);
}
// Full Unicode lower-casing (root locale).
std::string lower_text(std::string_view text);
// Characters (Unicode scalar values).
size_t char_count(std::string_view text);

// ---------------------------------------------------------------------------
// Inputs inside messages. A message quotes at most kQuotedChars characters of
// an input, then "…", so a pasted megabyte gives a one-line message; control
// characters are written visibly, never raw (a NUL would cut the line short).

inline constexpr size_t kQuotedChars = 60;
// The first kQuotedChars characters of a text, "…" after them when it is longer.
std::string cut_for_message(std::string_view text);
// A text a message shows as it is (a key, a name): cut, and control characters
// written as "\u0001":   "mod_pow\0" -> mod_pow\u0000
std::string shown_in_message(std::string_view text);
// Every control character of a message written as "\u0001", nothing cut;
// so is every character the window's font cannot draw ("５" -> \uff15).
std::string visible_controls(std::string_view text);
// A text quoted the way the runtime's repr writes it, cut inside the quotes:
//     'abc…'
std::string quoted_for_message(std::string_view text);
// One character as a message names it, quoted, with its Unicode name:
//     "'\uff0c' (fullwidth comma)"
std::string named_char(char32_t c);

// A digit of a list written in another script than most of its digits: a
// name written "\uff11" and one written "1" would be two vertices that look
// alike, "\u0661\u0662" beside "18" a number of another script.
struct OddDigit {
    size_t text = 0;    // which of the texts holds it
    size_t at = 0;      // its first byte there
    char32_t digit = 0;
    char32_t zero = 0;  // the zero of the script most digits are written in
};
// The first digit of the texts not written in the script most of their
// digits are written in (ASCII where it is among the most, else the first
// met), or none when all are written in one.
std::optional<OddDigit> odd_digit(std::span<const std::string_view> texts);
// The text with every digit written in the script of `zero`: "\uff11-2" ->
// "1-2".
std::string with_digits_of(std::string_view text, char32_t zero);
// ": its digit '\uff11' (fullwidth digit one) is of another script than the
// other digits of the list; write all digits in one script, as in '1-2'",
// where `shown` is the text quoted before it, rewritten in the advice, and
// `whole` what the digits are compared over ("the list", "the name").
std::string odd_digit_clause(const OddDigit& odd, std::string_view shown, std::string_view whole = "the list");

// ---------------------------------------------------------------------------
// Request input values

class InputValue {
public:
    enum class Kind : uint8_t { Null, Bool, Array, Object, Text, Int, Float };

    static InputValue null() { return InputValue(Kind::Null); }
    static InputValue boolean(bool b);
    static InputValue text(std::string t);
    static InputValue integer(int64_t n);
    static InputValue floating(double d);
    // A JSON number whose double would echo differently, with its text as
    // written (99999999999999999999, 1e400, whose double is +inf).
    static InputValue floating_as_written(double d, std::string written);
    // An array or an object, kept as JSON.
    static InputValue json_container(json::Value v);
    // An array, an object or a string (as Text) that stays where it is: `v`
    // must outlive this value and its copies.
    static InputValue json_borrowed(const json::Value& v);

    Kind kind() const { return kind_; }
    bool as_bool() const { return flag_; }
    int64_t as_int() const { return int_; }
    double as_float() const { return float_; }
    // Text; a Float's text as written, or empty.
    const std::string& as_text() const {
        return kind_ == Kind::Text && borrowed_ != nullptr ? borrowed_->as_string() : text_;
    }
    const json::Value& as_json() const { return borrowed_ != nullptr ? *borrowed_ : json_; }  // Array and Object

private:
    explicit InputValue(Kind k) : kind_(k) {}
    Kind kind_;
    bool flag_ = false;
    int64_t int_ = 0;
    double float_ = 0.0;
    std::string text_;
    json::Value json_;
    const json::Value* borrowed_ = nullptr;
};

// A JSON number written as a 64-bit integer becomes Int; any other number a
// Float (+-inf beyond the doubles: 1e400, kept with its text); a string Text;
// the rest is kept.
InputValue input_value_from_json(const json::Value& v);
// The same, but an array, an object or a string is borrowed, not copied: `v`
// must outlive the value. A request's inputs are read this way while the
// request is solved, so a list of millions, or a text of millions of
// entries, is not copied before it is counted.
InputValue input_value_borrowing_json(const json::Value& v);
// The elements of an Array, or the keys of an Object as Text; otherwise none.
// Elements that are arrays or objects are borrowed from v: v must outlive the list.
std::optional<std::vector<InputValue>> json_to_input_list(const InputValue& v);
// A JSON value as the runtime's repr writes the matching value:
//     {"a": [1, 2.5, null, true]}  ->  {'a': [1, 2.5, null, true]}
std::string input_value_text(const json::Value& v);
// An input inside messages: 'text' quoted, 7, 2.5, 1e400 (as written), null,
// true, [...];
// cut after kQuotedChars characters ('aaa…', [1, 2, …).
std::string input_value_repr(const InputValue& v);
// A Text unchanged; anything else as input_value_repr.
std::string input_value_str(const InputValue& v);
// "['A', 'B']"
std::string edge_item_text(const std::vector<InputValue>& item);

// One number inside an integer, vector, matrix or edge weight; always finite.
// Refusals: "{}: {} is not a number", "{}: expected a number, got True",
// "{}: {} is not a finite number".
TextResult<double> input_to_number(const InputValue& v, std::string_view name);

// Splits "[1, 2; 3]" into "1", "2", "3": one outer pair of brackets is
// dropped, then the text is cut at white space, "," and ";". The entries of
// a matrix's row; a list input is read by the list grammar
// (solver/list_text.h).
std::vector<std::string> split_list_text(std::string_view text);
// How many pieces split_list_text gives, counted without making them.
size_t list_piece_count(std::string_view text);
// Cuts "1, 2], [3, 4" into the rows "1, 2" and "3, 4".
std::vector<std::string> split_bracket_rows(std::string_view text);

// The answer of coerce_input: a value, a refusal with a message (no final
// full stop), or a refusal that only says the value has the wrong shape
// (the caller words that one).
struct CoerceAnswer {
    enum class Kind : uint8_t { Value, Message, WrongForm };
    Kind kind = Kind::WrongForm;
    std::optional<CoercedInput> value;
    std::string message;

    static CoerceAnswer of(CoercedInput v) { return {Kind::Value, std::move(v), {}}; }
    static CoerceAnswer refuse(std::string m) { return {Kind::Message, std::nullopt, std::move(m)}; }
    static CoerceAnswer wrong_form() { return {}; }
};

// What the rest of a request says about one input. A graph's edges are
// written u-v or u->v as the input's meaning says, unless the request makes
// the graph directed by a toggle of its own (an input "whether the graph is
// directed (edges u->v)" set to true): then the edges a refusal advises are
// written u->v.
struct CoerceContext {
    bool directed_graph = false;
};

CoerceAnswer coerce_input(const InputSpec& spec, const InputValue& value, const CoerceContext& context = {});

}  // namespace ze
