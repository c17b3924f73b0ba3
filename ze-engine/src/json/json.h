// A small JSON document model, reader and writer for the engine.
//
// Why our own: every number keeps its decimal text exactly as it was read or
// produced, so a 100-digit integer passes through untouched and `5` stays
// distinct from `5.0`. Packaged libraries convert numbers to int64/double on
// the way in and lose both.
//
// Objects keep their members in insertion order. Lookup is a linear scan,
// which is the right trade for the small documents the engine exchanges.
//
// No global state: distinct values may be used from distinct threads freely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ze::json {

class Value;
using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;
using Object = std::vector<Member>;

enum class Kind { Null, Bool, Number, String, Array, Object };

class Value {
public:
    Value() = default;  // null

    static Value null() { return Value(); }
    static Value boolean(bool b);
    static Value string(std::string s);  // s must be valid UTF-8; the writer copies it as is
    static Value array(Array items = {});
    static Value object(Object members = {});

    // Numbers. `number_text` trusts its argument to be JSON number syntax
    // ("-12", "0.5", "1e400"); the text is what gets written back.
    static Value number_text(std::string text);
    static Value from_int(int64_t n);
    static Value from_uint(uint64_t n);
    // Text as Python's repr(float) gives it: the shortest digits that read back
    // to the same double, always marked as a float ("5.0", "1e+16", "1e-05").
    // JSON has no inf or nan, so a non-finite double becomes null.
    static Value from_double(double d);

    Kind kind() const {
        static constexpr Kind kinds[] = {Kind::Null,   Kind::Bool,   Kind::Number, Kind::String,
                                         Kind::Array,  Kind::Object, Kind::Number};
        return kinds[data_.index()];
    }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_bool() const { return kind() == Kind::Bool; }
    bool is_number() const { return kind() == Kind::Number; }
    bool is_string() const { return kind() == Kind::String; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_object() const { return kind() == Kind::Object; }

    // Each as_x() asserts is_x().
    bool as_bool() const;
    const std::string& as_string() const;
    const Array& as_array() const;
    Array& as_array();
    const Object& as_object() const;
    Object& as_object();

    const std::string& number_text() const;  // asserts is_number()
    // is_integer_text() and as_int64() answer false / nullopt for non-numbers.
    // True for a number written without '.', 'e' or 'E' ("-7", "10000000000000000000000").
    bool is_integer_text() const;
    // The value when the text is an integer that fits in int64_t; otherwise nullopt
    // ("1.0" and "1e3" are not integer text).
    std::optional<int64_t> as_int64() const;
    // Correctly rounded. Text beyond double's range gives +-inf or +-0; the text
    // itself is kept, so such numbers still round-trip through the writer.
    double as_double() const;  // asserts is_number()

    // Element count of an array or member count of an object; 0 for other kinds.
    size_t size() const;

    void push_back(Value item);  // arrays only
    // Objects only. An existing key keeps its position and takes the new value.
    void set(std::string_view key, Value value);
    // nullptr when the key is absent or this is not an object, so lookups into
    // an untrusted document need no kind check first.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // Objects only. Appends a null member when the key is absent.
    Value& operator[](std::string_view key);

    // Structural equality. Numbers compare by text, so 1 != 1.0.
    friend bool operator==(const Value&, const Value&) = default;

private:
    // Distinct types so a number's text never gets confused with a string.
    // Which of the two holds the text tells whether it is an integer (no
    // '.', 'e' or 'E'), so a number takes no more room than a string: a
    // value is one string and the variant's index, and a list of millions
    // of numbers costs no more per entry than that. Texts of up to 15
    // characters live inside the string, without a heap block of their own.
    struct IntegerText {
        std::string text;
        friend bool operator==(const IntegerText&, const IntegerText&) = default;
    };
    struct DecimalText {  // written with a fraction or an exponent
        std::string text;
        friend bool operator==(const DecimalText&, const DecimalText&) = default;
    };
    // Alternative order matches Kind, with the second kind of number last.
    std::variant<std::monostate, bool, IntegerText, std::string, Array, Object, DecimalText> data_;

    friend struct ValueBuilder;  // the reader, which fills values in place
};

struct ParseError {
    size_t offset = 0;  // byte offset into the input where the problem was found
    std::string message;
};

struct Result {
    Value value;                      // null when parsing failed
    std::optional<ParseError> error;  // set when parsing failed
    // With ParseOptions::record_value_offsets: the byte offset where each value
    // starts, in reading order (a container before its contents; keys are not
    // values). "{"a": [1]}" gives {0, 6, 7}.
    std::vector<size_t> value_offsets;
    bool ok() const { return !error.has_value(); }
};

struct ParseOptions {
    // Objects keep every member as read, in order, repeats included, so the
    // caller can see (and refuse) a key named twice: {"a":1,"a":2} has two
    // members, and find("a") gives the first. Together with value_offsets,
    // the values then line up one to one with a walk of the result in
    // document order.
    bool keep_repeated_members = false;
    bool record_value_offsets = false;
};

// Containers nested deeper than this are rejected, so hostile input cannot
// exhaust the stack of the recursive reader (or of the destructor afterwards).
inline constexpr int max_nesting_depth = 512;

// Strict RFC 8259 reader: one value, optionally surrounded by whitespace.
// Rejects comments, trailing commas, leading zeros, NaN/Infinity, invalid
// UTF-8, unpaired surrogate escapes and raw control characters in strings.
// A repeated object key keeps the first key's position with the last value,
// the same outcome as assigning the members in order, unless
// options.keep_repeated_members asks for every member. Never throws.
Result parse(std::string_view text, const ParseOptions& options = {});

// Where a byte offset (such as ParseError::offset) lies in `text`: line and
// column, both counted from 1, the column in bytes. An offset past the end
// counts as the end.
struct TextPosition {
    size_t line = 1;
    size_t column = 1;
};
TextPosition text_position(std::string_view text, size_t offset);

// Compact form: {"a":1,"b":[1,2]}. Non-ASCII is written as UTF-8, '/' unescaped.
std::string write(const Value& value);
// The same, appended to `out`.
void write_append(std::string& out, const Value& value);
// The length of write(value), so a caller can allocate a long text once:
// an answer of millions of numbers is then not regrown and copied.
size_t written_size(const Value& value);
// Whether parse(write(value)) gives `value` back unchanged: every string and
// member name is well-formed UTF-8, every number text is JSON number syntax,
// no object names a member twice and no container is nested deeper than
// max_nesting_depth. A caller that holds a value can then skip writing and
// reading it again; for any other value the text is the only true answer.
// `enclosing` counts the containers the value is written inside of: a row
// value inside {"values":[[...]]} has 3.
bool reads_back_as_is(const Value& value, int enclosing = 0);
// Whether a string (or member name) reads back as itself: well-formed UTF-8.
bool string_reads_back_as_is(std::string_view text);
// Two-space indent, ": " after keys; empty containers stay "[]" and "{}".
std::string write_pretty(const Value& value);

}  // namespace ze::json
