/*
 * Turns the embedded JSON documents into typed records and hands out shared, lazily built copies
 * of them. A document passes through two stages: RawParser checks the syntax and builds a Raw
 * tree, then the read_value overloads copy that tree into the record types, with TypedReader
 * holding the first error. read_document joins the stages and words a failure with its line and
 * column. Above it, the model table ties an id to a model getter and its capability text, while
 * model_data and catalogue_index parse on first request and keep the result in function statics.
 * Bad capability data yields an empty ModelData, whereas a bad catalogue or model pack ends the
 * program.
 */
#include "data.h"

#include "documents.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace velmora {

// ---------------------------------------------------------------------------
// What the program carries. These are the only lines that know where the
// embedded documents and the model come from.

namespace {

// The views need not end in a zero byte, so their lengths are passed as precisions to `%.*s`. The
// flush comes before abort(), which does not promise to write out buffered streams. Callers rely
// on this never returning: they use the parsed value straight after the check.
[[noreturn]] void stop_program(std::string_view message, std::string_view detail) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(message.size()), message.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::fflush(stderr);
    std::abort();
}

// The model of "discrete_math", built from the embedded model pack on first
// use. It stands in for the model library's shared model (with its native
// procedures) until that library offers one; this getter is the one line of
// the model table to change then.
const ze::Model& discrete_math_model() {
    // A function static is initialised once even when several threads arrive together, so they all
    // get the same model and the reference stays good until the program ends.
    static const ze::Model model = [] {
        ze::TextResult<ze::Model> pack = ze::load_pack(dm::model_pack_json());
        if (!pack.ok()) stop_program("the bundled model data is valid", pack.error());
        return std::move(pack.value());
    }();
    return model;
}

// Both members are views, so the text behind them has to outlive every holder; model_table() keeps
// one of them for the rest of the run.
struct CarriedDocuments {
    std::string_view capability_data;
    std::string_view catalogue;
};

CarriedDocuments carried_documents() { return {dm::capability_data_json(), dm::catalogue_json()}; }

}  // namespace

// ---------------------------------------------------------------------------
// A JSON reader that keeps what the typed records must see and a generic tree
// would lose: every member of an object in order, repeats included, and the
// byte offset of each value for error descriptions.

namespace {

// One parsed value. `kind` decides which other members mean something: `flag` for Bool, `text` for
// String and Number, `items` for Array, `members` for Object. A number stays text so that later
// readers can tell 1 from 1.0 and no precision is lost here.
struct Raw {
    enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool flag = false;
    std::string text;  // a string's decoded contents or a number's text
    std::vector<Raw> items;
    std::vector<std::pair<std::string, Raw>> members;
    // Byte position of the value's first character. For an object member it is the position of the
    // value, not of its name.
    size_t offset = 0;
};

// Holds a plain byte offset; the line and column are worked out only when a read has failed, in
// read_document.
struct DocError {
    size_t offset = 0;
    std::string message;
};

// Deeper nesting than this is refused, so a hostile text cannot exhaust the stack.
constexpr int kMaxDepth = 512;

// Recursive descent over one text with a single cursor, `pos_`. Each value parser starts with the
// cursor on the value's first character and, on success, leaves it just past the last one. The
// cursor is not rewound, so an instance reads one document only, and the text must outlive it.
class RawParser {
public:
    explicit RawParser(std::string_view text) : s_(text) {}

    // Accepts exactly one value with blanks around it. An empty or blank text fails with "EOF
    // while parsing a value", and `{} {}` fails with "trailing characters" at the second brace.
    std::optional<Raw> parse_document() {
        skip_blanks();
        Raw root;
        if (!parse_value(root, 0)) return std::nullopt;
        skip_blanks();
        if (pos_ != s_.size()) {
            fail("trailing characters");
            return std::nullopt;
        }
        return root;
    }

    // Meaningful only after parse_document() has returned nothing; until then it is offset 0 with
    // an empty message.
    const DocError& error() const { return error_; }

private:
    std::string_view s_;
    size_t pos_ = 0;
    DocError error_;

    // Records the error at the current cursor and answers false, so a caller can write `return
    // fail(...)`. It overwrites any earlier error, which is harmless only as long as callers give
    // up at once; a parser that carried on after a failure would lose the first cause.
    bool fail(std::string message) {
        error_ = {pos_, std::move(message)};
        return false;
    }

    // Only blank, tab, line feed and carriage return separate tokens.
    void skip_blanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }

    // The first character alone decides the kind. `depth` counts the containers around this value
    // and matters only to arrays and objects, since scalars do not recurse.
    bool parse_value(Raw& out, int depth) {
        if (pos_ >= s_.size()) return fail("EOF while parsing a value");
        // Taken before the dispatch, because the parsers below move the cursor.
        out.offset = pos_;
        const char c = s_[pos_];
        switch (c) {
        case '{': return parse_object(out, depth);
        case '[': return parse_array(out, depth);
        case '"':
            out.kind = Raw::Kind::String;
            return parse_string(out.text);
        case 't': return parse_literal("true", out, Raw::Kind::Bool, true);
        case 'f': return parse_literal("false", out, Raw::Kind::Bool, false);
        case 'n': return parse_literal("null", out, Raw::Kind::Null, false);
        default:
            if (c == '-' || (c >= '0' && c <= '9')) return parse_number(out);
            return fail("expected value");
        }
    }

    // substr() clamps at the end of the text, so a cut-off `tru` compares unequal instead of
    // reading past it. What follows the word is left to the caller: `truex` passes here and then
    // fails as "trailing characters" or as a missing comma or bracket.
    bool parse_literal(std::string_view word, Raw& out, Raw::Kind kind, bool flag) {
        if (s_.substr(pos_, word.size()) != word) return fail("expected value");
        pos_ += word.size();
        out.kind = kind;
        out.flag = flag;
        return true;
    }

    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, kept as written.
    bool parse_number(Raw& out) {
        // The scan only checks the form and remembers where it began. For `-12.5e+3` it steps over
        // the sign, 12, .5 and e+3, and the whole text is kept; nothing is converted, so no number
        // is too large at this stage.
        const size_t start = pos_;
        if (s_[pos_] == '-') ++pos_;
        if (pos_ >= s_.size() || !is_digit(s_[pos_])) return fail("invalid number");
        // A leading zero must be the entire integer part: `0` and `0.5` pass, `01` is refused.
        if (s_[pos_] == '0') {
            ++pos_;
            if (pos_ < s_.size() && is_digit(s_[pos_])) return fail("invalid number");
        } else {
            while (pos_ < s_.size() && is_digit(s_[pos_])) ++pos_;
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            // A digit must follow the point, so `1.` is refused; the exponent below has the same
            // rule, which refuses `1e` and `1e+`.
            if (pos_ >= s_.size() || !is_digit(s_[pos_])) return fail("invalid number");
            while (pos_ < s_.size() && is_digit(s_[pos_])) ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (pos_ >= s_.size() || !is_digit(s_[pos_])) return fail("invalid number");
            while (pos_ < s_.size() && is_digit(s_[pos_])) ++pos_;
        }
        out.kind = Raw::Kind::Number;
        out.text = std::string(s_.substr(start, pos_ - start));
        return true;
    }

    // Splits the code point into groups of six bits, lowest last, behind a lead byte that tells
    // the length. U+20AC takes the three-byte branch: 0xE0|2, 0x80|2, 0x80|0x2C gives E2 82 AC.
    // Surrogates are not checked here; parse_string has to refuse or combine them first.
    static void append_utf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Expects the cursor just after the `u` and moves it over four digits in either case: `00e9`
    // gives 0xE9. The length test cannot wrap around because the cursor never passes the end of
    // the text. On a bad digit the recorded position is one past that digit.
    bool parse_hex4(uint32_t& out) {
        if (s_.size() - pos_ < 4) return fail("invalid escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[pos_++];
            uint32_t d = 0;
            if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
            else return fail("invalid escape");
            out = out * 16 + d;
        }
        return true;
    }

    // Length of the well-formed UTF-8 sequence at pos_, 0 when there is none.
    size_t utf8_length() const {
        // byte() does no bounds check, so the cursor must be inside the text, and later bytes may
        // be read only after cont() has confirmed them. That is why the cont() tests come before
        // the range tests on the second byte.
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(s_[pos_ + i]); };
        const size_t left = s_.size() - pos_;
        const unsigned char b0 = byte(0);
        const auto cont = [&](size_t i) { return i < left && (byte(i) & 0xC0) == 0x80; };
        // Two-byte leads start at C2, because C0 and C1 could only spell code points below 0x80,
        // which fit in one byte.
        if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
        if (b0 >= 0xE0 && b0 <= 0xEF) {
            if (!cont(1) || !cont(2)) return 0;
            if (b0 == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
            if (b0 == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
            return 3;
        }
        if (b0 >= 0xF0 && b0 <= 0xF4) {
            if (!cont(1) || !cont(2) || !cont(3)) return 0;
            if (b0 == 0xF0 && byte(1) < 0x90) return 0;  // overlong
            if (b0 == 0xF4 && byte(1) >= 0x90) return 0;  // beyond U+10FFFF
            return 4;
        }
        // Reached by stray continuation bytes and by leads that start no valid sequence: C0, C1
        // and F5 to FF.
        return 0;
    }

    // Used for values and for object keys, with the cursor on the opening quote. Decoded text is
    // appended without clearing `out`, so callers pass an empty string; after a failure it holds
    // the part decoded so far.
    bool parse_string(std::string& out) {
        ++pos_;  // the opening quote
        while (true) {
            if (pos_ >= s_.size()) return fail("EOF while parsing a string");
            const unsigned char c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            // Raw line breaks and tabs inside a string are refused; they must be written as
            // escapes.
            if (c < 0x20) return fail("control character in string");
            if (c == '\\') {
                ++pos_;
                if (pos_ >= s_.size()) return fail("EOF while parsing a string");
                // The cursor moves past the escape letter at once, so an "invalid escape" for an
                // unknown letter is reported one byte after it.
                const char e = s_[pos_++];
                switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!parse_hex4(cp)) return false;
                    // A low surrogate may only come second, so meeting one first is an error. This
                    // test and the pair check below keep surrogates out of append_utf8, which
                    // would otherwise write invalid UTF-8.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone trailing surrogate in escape");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low = 0;
                        if (s_.substr(pos_, 2) != "\\u") return fail("unpaired surrogate in escape");
                        pos_ += 2;
                        if (!parse_hex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return fail("unpaired surrogate in escape");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append_utf8(out, cp);
                    break;
                }
                default: return fail("invalid escape");
                }
                continue;
            }
            if (c < 0x80) {
                out += static_cast<char>(c);
                ++pos_;
                continue;
            }
            // Bytes outside ASCII are copied unchanged, but only as whole well-formed sequences,
            // so a decoded string is valid UTF-8 throughout.
            const size_t n = utf8_length();
            if (n == 0) return fail("invalid UTF-8 in string");
            out.append(s_.substr(pos_, n));
            pos_ += n;
        }
    }

    bool parse_array(Raw& out, int depth) {
        // The outermost container has depth 0, so 512 nested levels are accepted and the 513th is
        // refused. Arrays and objects share the count, which also bounds the recursion in to_json.
        if (depth >= kMaxDepth) return fail("recursion limit exceeded");
        out.kind = Raw::Kind::Array;
        ++pos_;
        skip_blanks();
        // The empty array is settled before the loop. Inside the loop a value must follow every
        // comma, so `[1,]` fails with "expected value" at the bracket.
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        while (true) {
            skip_blanks();
            Raw item;
            if (!parse_value(item, depth + 1)) return false;
            out.items.push_back(std::move(item));
            skip_blanks();
            if (pos_ >= s_.size()) return fail("EOF while parsing a list");
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (s_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return fail("expected `,` or `]`");
        }
    }

    bool parse_object(Raw& out, int depth) {
        if (depth >= kMaxDepth) return fail("recursion limit exceeded");
        out.kind = Raw::Kind::Object;
        ++pos_;
        skip_blanks();
        // As with arrays, only an empty object may close here; after a comma a name must come, so
        // `{"a":1,}` fails with "key must be a string".
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return true;
        }
        while (true) {
            skip_blanks();
            if (pos_ >= s_.size()) return fail("EOF while parsing an object");
            if (s_[pos_] != '"') return fail("key must be a string");
            std::string key;
            if (!parse_string(key)) return false;
            skip_blanks();
            if (pos_ >= s_.size() || s_[pos_] != ':') return fail("expected `:`");
            ++pos_;
            skip_blanks();
            Raw value;
            if (!parse_value(value, depth + 1)) return false;
            // Repeated names are stored without complaint because the readers treat them
            // differently: read_record refuses them, while maps and generic values let the later
            // one win.
            out.members.emplace_back(std::move(key), std::move(value));
            skip_blanks();
            if (pos_ >= s_.size()) return fail("EOF while parsing an object");
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (s_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return fail("expected `,` or `}`");
        }
    }
};

// "line L column C" of a byte offset, both counted from 1.
std::string describe_position(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + " column " + std::to_string(column);
}

// ---------------------------------------------------------------------------
// Typed reading. Each read_value overload fills its target from one value or
// records the first error and answers false; the first error ends the read.

class TypedReader {
public:
    // Unlike RawParser::fail, this keeps the first error and ignores later ones. The position
    // comes from the value at fault, since the text has already been parsed.
    bool fail(const Raw& at, std::string message) {
        if (!error_) error_ = DocError{at.offset, std::move(message)};
        return false;
    }
    const std::optional<DocError>& error() const { return error_; }

private:
    std::optional<DocError> error_;
};

// What a value is, for "invalid type: ..., expected ..." descriptions.
std::string describe_unexpected(const Raw& v) {
    switch (v.kind) {
    case Raw::Kind::Null: return "null";
    case Raw::Kind::Bool: return v.flag ? "boolean `true`" : "boolean `false`";
    case Raw::Kind::Number:
        // Decided by spelling, not by value: `1e2` is called a floating point although it equals a
        // whole number.
        if (v.text.find_first_of(".eE") == std::string::npos) return "integer `" + v.text + "`";
        return "floating point `" + v.text + "`";
    case Raw::Kind::String: return "string \"" + v.text + "\"";
    case Raw::Kind::Array: return "sequence";
    case Raw::Kind::Object: return "map";
    }
    return "value";
}

// Always answers false, so an overload can return its result directly.
bool wrong_kind(TypedReader& r, const Raw& v, std::string_view expected) {
    return r.fail(v, "invalid type: " + describe_unexpected(v) + ", expected " + std::string(expected));
}

// Copies the tree recursively. Numbers are passed on as written, without a detour through a binary
// value.
ze::json::Value to_json(const Raw& v) {
    switch (v.kind) {
    case Raw::Kind::Null: return ze::json::Value::null();
    case Raw::Kind::Bool: return ze::json::Value::boolean(v.flag);
    case Raw::Kind::Number: return ze::json::Value::number_text(v.text);
    case Raw::Kind::String: return ze::json::Value::string(v.text);
    case Raw::Kind::Array: {
        ze::json::Array items;
        items.reserve(v.items.size());
        for (const Raw& item : v.items) items.push_back(to_json(item));
        return ze::json::Value::array(std::move(items));
    }
    case Raw::Kind::Object: {
        // Members in document order; a repeated name keeps its first place
        // and takes the later value.
        ze::json::Value object = ze::json::Value::object();
        for (const auto& [name, value] : v.members) object.set(name, to_json(value));
        return object;
    }
    }
    return ze::json::Value::null();
}

bool read_value(TypedReader& r, const Raw& v, std::string& out) {
    if (v.kind != Raw::Kind::String) return wrong_kind(r, v, "a string");
    out = v.text;
    return true;
}

// Null empties the target. A record field that is missing altogether never gets here and keeps its
// default.
bool read_value(TypedReader& r, const Raw& v, std::optional<std::string>& out) {
    if (v.kind == Raw::Kind::Null) {
        out.reset();
        return true;
    }
    if (v.kind != Raw::Kind::String) return wrong_kind(r, v, "a string or null");
    out = v.text;
    return true;
}

// 0 to 255, written as plain digits: 256, -1, 1.0, 1e2 and "7" are refused.
bool read_value(TypedReader& r, const Raw& v, uint8_t& out) {
    // This test must come first: it leaves only digits, so std::stoi below cannot throw for want
    // of a number.
    if (v.kind != Raw::Kind::Number || v.text.find_first_not_of("0123456789") != std::string::npos)
        return wrong_kind(r, v, "an integer from 0 to 255");
    // The length test guards std::stoi against overflow and is evaluated first. `1000` is refused
    // by length, `256` by value. Leading zeros cannot stretch a small number, as the parser has
    // already refused them.
    if (v.text.size() > 3 || std::stoi(v.text) > 255)
        return r.fail(v, "invalid value: integer `" + v.text + "`, expected an integer from 0 to 255");
    out = static_cast<uint8_t>(std::stoi(v.text));
    return true;
}

// Any kind is accepted, null included, so this overload cannot fail.
bool read_value(TypedReader&, const Raw& v, ze::json::Value& out) {
    out = to_json(v);
    return true;
}

bool read_value(TypedReader&, const Raw& v, std::optional<ze::json::Value>& out) {
    // A null becomes an empty optional, so the record cannot tell it from a field that was left
    // out.
    if (v.kind == Raw::Kind::Null) out.reset();
    else out = to_json(v);
    return true;
}

bool read_value(TypedReader& r, const Raw& v, EqRun& out);
bool read_value(TypedReader& r, const Raw& v, ExampleValue& out);
bool read_value(TypedReader& r, const Raw& v, IndexCap& out);
bool read_value(TypedReader& r, const Raw& v, Output& out);
bool read_value(TypedReader& r, const Raw& v, CapData& out);
bool read_value(TypedReader& r, const Raw& v, Explain& out);
bool read_value(TypedReader& r, const Raw& v, ModelData& out);
bool read_value(TypedReader& r, const Raw& v, IndexTopic& out);
bool read_value(TypedReader& r, const Raw& v, IndexModel& out);

// Reads the elements in order and stops at the first bad one, leaving the earlier ones in `out`.
// That partial result does not escape, because read_document drops the whole value on failure. An
// empty array gives an empty vector.
template <class T>
bool read_value(TypedReader& r, const Raw& v, std::vector<T>& out) {
    if (v.kind != Raw::Kind::Array) return wrong_kind(r, v, "a sequence");
    out.clear();
    out.reserve(v.items.size());
    for (const Raw& item : v.items) {
        T element{};
        if (!read_value(r, item, element)) return false;
        out.push_back(std::move(element));
    }
    return true;
}

// A repeated key keeps the later value.
template <class T>
bool read_value(TypedReader& r, const Raw& v, std::unordered_map<std::string, T>& out) {
    if (v.kind != Raw::Kind::Object) return wrong_kind(r, v, "a map");
    out.clear();
    out.reserve(v.members.size());
    for (const auto& [key, value] : v.members) {
        T element{};
        // Every occurrence of a repeated key is read, so an earlier value of the wrong kind fails
        // the map even though a later one would replace it.
        if (!read_value(r, value, element)) return false;
        out.insert_or_assign(key, std::move(element));
    }
    return true;
}

// Tuples: an array of exactly N elements, each of its own kind.
template <class... Parts>
bool read_tuple(TypedReader& r, const Raw& v, Parts&... parts) {
    constexpr size_t n = sizeof...(Parts);
    const std::string expected = "a tuple of size " + std::to_string(n);
    if (v.kind != Raw::Kind::Array) return wrong_kind(r, v, expected);
    // The length must be checked before the fold below, which indexes the items without bounds
    // checks.
    if (v.items.size() != n)
        return r.fail(v, "invalid length " + std::to_string(v.items.size()) + ", expected " + expected);
    size_t i = 0;
    // `&&` evaluates from left to right, so `i++` pairs the first item with the first part, and
    // the fold stops at the first part that fails.
    return (read_value(r, v.items[i++], parts) && ...);
}

bool read_value(TypedReader& r, const Raw& v, EqRun& out) { return read_tuple(r, v, out.text, out.style); }
bool read_value(TypedReader& r, const Raw& v, ExampleValue& out) { return read_tuple(r, v, out.value, out.unit); }
bool read_value(TypedReader& r, const Raw& v, IndexCap& out) {
    return read_tuple(r, v, out.key, out.display, out.kind);
}

// One declared member of a record type. The function hides the member's own type, so strings,
// lists and maps can sit together in one field list.
template <class R>
struct Field {
    std::string_view name;
    bool required = false;
    std::function<bool(TypedReader&, const Raw&, R&)> read;
};

// Builds a Field from a pointer to member; the type T of that member selects the read_value
// overload. Fields are optional unless `required` is passed.
template <class R, class T>
Field<R> field(std::string_view name, T R::*member, bool required = false) {
    return {name, required, [member](TypedReader& r, const Raw& v, R& record) { return read_value(r, v, record.*member); }};
}

// How a record is named in error descriptions: "struct CapData", and for an
// array form that ends before a required field "struct CapData with 11 elements".
template <class R>
struct RecordShape {
    std::string_view name;
    std::vector<Field<R>> fields;
};

// Reads a record in either of two forms: an object, matched by name, or an array, matched by
// position in the field list. The order of a shape's fields is therefore part of the format:
// moving one changes what the array form means, though not the object form.
template <class R>
bool read_record(TypedReader& r, const Raw& v, R& out, const RecordShape<R>& shape) {
    const std::string name(shape.name);
    if (v.kind == Raw::Kind::Object) {
        std::vector<bool> seen(shape.fields.size(), false);
        for (const auto& [member, value] : v.members) {
            const auto it = std::find_if(shape.fields.begin(), shape.fields.end(),
                                         [&](const Field<R>& f) { return f.name == member; });
            if (it == shape.fields.end()) continue;  // undeclared members are skipped
            const size_t index = static_cast<size_t>(it - shape.fields.begin());
            // The error points at the second value. Only declared names are tracked, so an
            // undeclared name may repeat freely.
            if (seen[index]) return r.fail(value, "duplicate field `" + member + "`");
            seen[index] = true;
            if (!it->read(r, value, out)) return false;
        }
        // Runs after all members, since they may come in any order. The first missing required
        // field in shape order is named, at the position of the object itself. Optional fields
        // that are missing keep what `out` already held.
        for (size_t i = 0; i < shape.fields.size(); ++i)
            if (shape.fields[i].required && !seen[i])
                return r.fail(v, "missing field `" + std::string(shape.fields[i].name) + "`");
        return true;
    }
    if (v.kind == Raw::Kind::Array) {
        const size_t count = shape.fields.size();
        // A short array is accepted if all the fields it leaves out are optional. CapData requires
        // only its first field, so one element is enough, while `[]` fails with "invalid length 0,
        // expected struct CapData with 11 elements".
        for (size_t i = 0; i < count; ++i) {
            if (i < v.items.size()) {
                if (!shape.fields[i].read(r, v.items[i], out)) return false;
            } else if (shape.fields[i].required) {
                return r.fail(v, "invalid length " + std::to_string(v.items.size()) + ", expected " + name +
                                     " with " + std::to_string(count) + " elements");
            }
        }
        // Surplus elements are refused, unlike undeclared object members. The test follows the
        // loop, so a bad element among the declared ones is reported first; otherwise the position
        // is that of the first extra element.
        if (v.items.size() > count)
            return r.fail(v.items[count], "invalid length " + std::to_string(v.items.size()) + ", expected " +
                                              name + " with " + std::to_string(count) + " elements");
        return true;
    }
    return wrong_kind(r, v, name);
}

bool read_value(TypedReader& r, const Raw& v, Output& out) {
    // The shape is built on the first call and shared afterwards. No field is required, so `{}`
    // and `[]` both give a default Output.
    static const RecordShape<Output> shape{
        "struct Output",
        {field("symbol", &Output::symbol), field("meaning", &Output::meaning), field("unit", &Output::unit)}};
    return read_record(r, v, out, shape);
}

bool read_value(TypedReader& r, const Raw& v, CapData& out) {
    // Only the name is required; an entry that carries nothing else still loads, with its other
    // members at their defaults.
    static const RecordShape<CapData> shape{"struct CapData",
                                            {field("name", &CapData::name, true),
                                             field("kind", &CapData::kind),
                                             field("purpose", &CapData::purpose),
                                             field("eq", &CapData::eq),
                                             field("math", &CapData::math),
                                             field("conditions", &CapData::conditions),
                                             field("cond_math", &CapData::cond_math),
                                             field("outputs", &CapData::outputs),
                                             field("question", &CapData::question),
                                             field("target", &CapData::target),
                                             field("example", &CapData::example)}};
    return read_record(r, v, out, shape);
}

bool read_value(TypedReader& r, const Raw& v, Explain& out) {
    // The document's name `short` is a C++ keyword, hence the different member name.
    static const RecordShape<Explain> shape{
        "struct Explain", {field("standard", &Explain::standard), field("short", &Explain::short_text)}};
    return read_record(r, v, out, shape);
}

bool read_value(TypedReader& r, const Raw& v, ModelData& out) {
    // The last required field, `caps`, is fifth, so the array form needs at least five elements,
    // and `dist` and `version` must then be present as well.
    static const RecordShape<ModelData> shape{"struct ModelData",
                                              {field("id", &ModelData::id, true),
                                               field("dist", &ModelData::dist),
                                               field("display", &ModelData::display, true),
                                               field("version", &ModelData::version),
                                               field("caps", &ModelData::caps, true),
                                               field("explain", &ModelData::explain)}};
    return read_record(r, v, out, shape);
}

bool read_value(TypedReader& r, const Raw& v, IndexTopic& out) {
    static const RecordShape<IndexTopic> shape{
        "struct IndexTopic", {field("name", &IndexTopic::name, true), field("caps", &IndexTopic::caps, true)}};
    return read_record(r, v, out, shape);
}

bool read_value(TypedReader& r, const Raw& v, IndexModel& out) {
    // All six fields are required, so the array form must have exactly six elements and `{}` fails
    // with "missing field `id`".
    static const RecordShape<IndexModel> shape{"struct IndexModel",
                                               {field("id", &IndexModel::id, true),
                                                field("display", &IndexModel::display, true),
                                                field("field", &IndexModel::field, true),
                                                field("summary", &IndexModel::summary, true),
                                                field("version", &IndexModel::version, true),
                                                field("topics", &IndexModel::topics, true)}};
    return read_record(r, v, out, shape);
}

// Syntax is checked over the whole text before any typing, so a syntax error near the end is
// reported ahead of a wrong type near the start. The result receives its value only when both
// stages succeed; on failure it carries just the error.
template <class T>
DocumentRead<T> read_document(std::string_view text) {
    DocumentRead<T> result;
    RawParser parser(text);
    const std::optional<Raw> root = parser.parse_document();
    if (!root) {
        result.error = parser.error().message + " at " + describe_position(text, parser.error().offset);
        return result;
    }
    TypedReader reader;
    T value{};
    if (!read_value(reader, *root, value)) {
        // The error can be dereferenced because every false answer from a read_value overload has
        // gone through TypedReader::fail. A new overload that returned false without it would
        // break this line.
        result.error = reader.error()->message + " at " + describe_position(text, reader.error()->offset);
        return result;
    }
    result.value = std::move(value);
    return result;
}

}  // namespace

DocumentRead<ModelData> read_model_data(std::string_view text) { return read_document<ModelData>(text); }

DocumentRead<std::vector<IndexModel>> read_catalogue(std::string_view text) {
    return read_document<std::vector<IndexModel>>(text);
}

// Returns null for an unknown key. The pointer leads into the map, so it lasts only as long as
// this ModelData and its entry do.
const CapData* ModelData::find_cap(std::string_view key) const {
    const auto it = caps.find(std::string(key));
    return it == caps.end() ? nullptr : &it->second;
}

// Null is an ordinary answer here: `explain` is an optional field, and a document without it
// leaves the map empty.
const Explain* ModelData::find_explain(std::string_view key) const {
    const auto it = explain.find(std::string(key));
    return it == explain.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------
// The model table and the capability data slots.

std::span<const ModelEntry> model_table() {
    // The getter is stored as a function pointer, so listing a model does not build it. The array
    // is static, which keeps the returned span and pointers to its entries valid. An entry's
    // position also selects its slot in model_data.
    static const ModelEntry table[] = {
        {"discrete_math", &discrete_math_model, carried_documents().capability_data},
    };
    return table;
}

const ModelEntry* find_model_entry(std::string_view model_id) {
    for (const ModelEntry& entry : model_table())
        if (entry.id == model_id) return &entry;
    return nullptr;
}

// The error text is dropped: a malformed document gives a ModelData with no id and no
// capabilities, so callers see lookups fail rather than a stop.
ModelData capability_data_from(std::string_view text) {
    DocumentRead<ModelData> read = read_model_data(text);
    return read.ok() ? std::move(*read.value) : ModelData{};
}

// Parses afresh on every call and returns an independent copy; model_data is the cached way in. An
// index past the table gives an empty ModelData.
ModelData load_capability_data(size_t model_index) {
    const std::span<const ModelEntry> table = model_table();
    if (model_index >= table.size()) return {};
    return capability_data_from(table[model_index].capability_data);
}

namespace {

// A std::once_flag can be neither copied nor moved, so the slots live in a fixed array instead of
// a growing vector.
struct DataSlot {
    std::once_flag once;
    ModelData data;
};

}  // namespace

// Null means that the id is not in the table. A known id whose document is malformed still gives a
// pointer, to an empty ModelData. The slots are static and filled once, so the pointer stays valid
// and later calls do not parse again.
const ModelData* model_data(std::string_view model_id) {
    // One slot per table entry, made on the first request for any model.
    static const std::unique_ptr<DataSlot[]> slots = std::make_unique<DataSlot[]>(model_table().size());
    const std::span<const ModelEntry> table = model_table();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].id != model_id) continue;
        DataSlot& slot = slots[i];
        // Threads asking for the same model wait here until the first has filled the slot. Each
        // slot has its own flag, so loading one model does not hold up another.
        std::call_once(slot.once, [&] { slot.data = load_capability_data(i); });
        return &slot.data;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The catalogue.

std::vector<IndexModel> catalogue_from(std::string_view text) {
    // The whole document is read before anything is dropped, so a malformed
    // entry of another model stops the program too.
    DocumentRead<std::vector<IndexModel>> read = read_catalogue(text);
    // stop_program does not return, which is what allows `*read.value` to be used below without
    // another check.
    if (!read.ok()) stop_program("the bundled index is valid", read.error);
    // Entries keep their document order. A catalogue that names no model of the table gives an
    // empty list, not an error.
    std::vector<IndexModel> kept;
    for (IndexModel& entry : *read.value)
        if (find_model_entry(entry.id) != nullptr) kept.push_back(std::move(entry));
    return kept;
}

std::vector<IndexModel> load_catalogue_index() { return catalogue_from(carried_documents().catalogue); }

// Read on the first call and shared from then on, so a malformed catalogue stops the program at
// that call and not at start-up.
const std::vector<IndexModel>& catalogue_index() {
    static const std::vector<IndexModel> catalogue = load_catalogue_index();
    return catalogue;
}

// Returns the first entry with this id, as the catalogue is not checked for repeated ids, or null.
// The pointer leads into the caller's vector and is lost if that vector is changed or destroyed.
const IndexModel* find_index_model(const std::vector<IndexModel>& catalogue, std::string_view model_id) {
    for (const IndexModel& entry : catalogue)
        if (entry.id == model_id) return &entry;
    return nullptr;
}

}  // namespace velmora
