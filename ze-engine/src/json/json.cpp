#include "json/json.h"

#include "base/bulk.h"
#include "base/numtext.h"
#include "base/utf8.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>
#include <unordered_map>

namespace ze::json {

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

struct NumberScan {
    size_t end = 0;               // one past the number
    const char* error = nullptr;  // set when the text is not a number
    size_t error_at = 0;
    bool integer = true;          // no fraction and no exponent
};

// One past the run of digits from `pos`, eight bytes at a time: a value of
// hundreds of digits is scanned each time it is read or checked.
size_t digits_end(std::string_view s, size_t pos) {
    constexpr uint64_t high_nibbles = 0xF0F0F0F0F0F0F0F0u;
    constexpr uint64_t threes = 0x3030303030303030u;
    constexpr uint64_t sixes = 0x0606060606060606u;
    while (pos + 8 <= s.size()) {
        uint64_t word;
        std::memcpy(&word, s.data() + pos, 8);
        // Every byte is 0x30..0x39: its high nibble is 3, also after adding 6.
        if ((word & high_nibbles) != threes || ((word + sixes) & high_nibbles) != threes) break;
        pos += 8;
    }
    while (pos < s.size() && is_digit(s[pos])) ++pos;
    return pos;
}

// Scans -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)? from `pos`.
// Shared by the reader and by the debug check on trusted number text.
NumberScan scan_number(std::string_view s, size_t pos) {
    auto digit_at = [&](size_t i) { return i < s.size() && is_digit(s[i]); };
    auto fail = [](size_t at, const char* message) { return NumberScan{0, message, at, false}; };
    bool integer = true;
    if (pos < s.size() && s[pos] == '-') ++pos;
    if (!digit_at(pos)) return fail(pos, "expected digit");
    if (s[pos] == '0') {
        if (digit_at(++pos)) return fail(pos - 1, "leading zero in number");
    } else {
        pos = digits_end(s, pos);
    }
    if (pos < s.size() && s[pos] == '.') {
        integer = false;
        if (!digit_at(++pos)) return fail(pos, "expected digit after '.'");
        pos = digits_end(s, pos);
    }
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        integer = false;
        ++pos;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
        if (!digit_at(pos)) return fail(pos, "expected digit in exponent");
        while (digit_at(pos)) ++pos;
    }
    return NumberScan{pos, nullptr, 0, integer};
}


// Whether a number's text exceeds double's range upwards (rather than
// underflowing), judged from the position of its leading significant digit.
// Only called after from_chars reported the value out of range.
bool decimal_magnitude_at_least_one(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    const size_t e_pos = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e_pos);
    // Exponent, saturated at a billion: the answer is decided long before that.
    int64_t exponent = 0;
    if (e_pos != std::string_view::npos) {
        std::string_view exp_text = text.substr(e_pos + 1);
        const bool negative = !exp_text.empty() && exp_text.front() == '-';
        if (!exp_text.empty() && (exp_text.front() == '-' || exp_text.front() == '+'))
            exp_text.remove_prefix(1);
        for (char c : exp_text) exponent = std::min<int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
        if (negative) exponent = -exponent;
    }
    // Power of ten of the first nonzero mantissa digit.
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    int64_t lead = 0;
    bool found = false;
    for (size_t i = 0; i < mantissa.size() && !found; ++i) {
        if (mantissa[i] == '.' || mantissa[i] == '0') continue;
        lead = i < point ? static_cast<int64_t>(point - i - 1) : -static_cast<int64_t>(i - point);
        found = true;
    }
    return found && lead + exponent >= 0;
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it
// is not one. Follows the Unicode table of well-formed byte sequences, which
// excludes overlong forms (C0, C1, E0 80..9F, F0 80..8F), UTF-8-encoded
// surrogates (ED A0..BF) and code points past U+10FFFF (F4 90.., F5..FF).
size_t utf8_sequence_length(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) len = 2;
    else if (b0 == 0xE0) len = 3, lo = 0xA0;
    else if (b0 == 0xED) len = 3, hi = 0x9F;
    else if (b0 >= 0xE1 && b0 <= 0xEF) len = 3;
    else if (b0 == 0xF0) len = 4, lo = 0x90;
    else if (b0 >= 0xF1 && b0 <= 0xF3) len = 4;
    else if (b0 == 0xF4) len = 4, hi = 0x8F;
    else return 0;
    if (s.size() < len) return 0;
    const auto b1 = static_cast<unsigned char>(s[1]);
    if (b1 < lo || b1 > hi) return 0;
    for (size_t i = 2; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80 || b > 0xBF) return 0;
    }
    return len;
}


// The bytes of `word` (read little-endian) that end a plain run of a
// string, each marked by its high bit: '"', '\\', a control character or a
// byte of a multi-byte character. A zero byte of x shows in
// (x - 0x01..) & ~x & 0x80.., a byte below 0x20 in (x - 0x20..) & ~x & 0x80..;
// either may also mark bytes above the first true one, never below it, so
// the lowest mark is exact. Zero when the eight bytes are all plain.
uint64_t string_stops(uint64_t word) {
    static_assert(std::endian::native == std::endian::little, "the first byte read is the lowest");
    constexpr uint64_t ones = 0x0101010101010101u;
    constexpr uint64_t highs = 0x8080808080808080u;
    const auto has_zero = [](uint64_t x) { return (x - ones) & ~x & highs; };
    const uint64_t quote = has_zero(word ^ (ones * '"'));
    const uint64_t backslash = has_zero(word ^ (ones * '\\'));
    const uint64_t control = (word - ones * 0x20) & ~word & highs;
    return quote | backslash | control | (word & highs);
}

// The bytes of `word` equal to `c`, each marked by its high bit, exactly:
// the low seven bits of a byte added to 0x7F carry into the high bit unless
// they are all zero, and the byte's own high bit is or-ed in.
uint64_t byte_marks(uint64_t word, char c) {
    constexpr uint64_t lows = 0x7F7F7F7F7F7F7F7Fu;
    const uint64_t x = word ^ (0x0101010101010101u * static_cast<unsigned char>(c));
    return ~(((x & lows) + lows) | x | lows);
}

// The number of bytes marked in `marks` (as byte_marks marks them): the
// marks shifted to ones, summed into the top byte by the multiplication.
size_t mark_count(uint64_t marks) { return static_cast<size_t>(((marks >> 7) * 0x0101010101010101u) >> 56); }

// The quotes, brackets and braces of `word`, marked as byte_marks marks
// them: the bytes that end a comma count's run of plain bytes.
uint64_t structural_marks(uint64_t word) {
    return byte_marks(word, '"') | byte_marks(word, '[') | byte_marks(word, ']') | byte_marks(word, '{') |
           byte_marks(word, '}');
}

}  // namespace

// A number is a string and the variant's index, no more: ten million of
// them in a list are 400 MB, not 480.
static_assert(sizeof(Value) == sizeof(std::string) + alignof(std::string));

// The reader's way into a value: it fills each value where it will stay,
// instead of building it aside and moving it in.
struct ValueBuilder {
    static std::string& string(Value& v) { return v.data_.emplace<std::string>(); }
    static Array& array(Value& v) { return v.data_.emplace<Array>(); }
    static Object& object(Value& v) { return v.data_.emplace<Object>(); }
    static void boolean(Value& v, bool b) { v.data_.emplace<bool>(b); }
    static void number(Value& v, std::string_view text, bool integer) {
        if (integer) v.data_.emplace<Value::IntegerText>(std::string(text));
        else v.data_.emplace<Value::DecimalText>(std::string(text));
    }
};

namespace {

class Parser {
public:
    Parser(std::string_view in, const ParseOptions& options) : in_(in), options_(options) {}

    Result run() {
        Result result;
        if (options_.record_value_offsets) offsets_ = &result.value_offsets;
        skip_whitespace();
        if (parse_value(result.value, 0)) {
            skip_whitespace();
            if (pos_ != in_.size()) fail(pos_, "trailing text after value");
        }
        if (error_) {
            result.value = Value();
            result.error = std::move(error_);
            result.value_offsets.clear();
        }
        return result;
    }

    size_t position() const { return pos_; }

private:
    std::string_view in_;
    ParseOptions options_;
    std::vector<size_t>* offsets_ = nullptr;  // where value starts go, when asked for
    size_t pos_ = 0;
    size_t scan_left_ = in_.size();  // what reserve_rest may still read
    bool top_is_object_ = false;     // the value at the top is an object
    std::optional<ParseError> error_;

    // Keeps the first error; callers return false straight after.
    bool fail(size_t offset, const char* message) {
        if (!error_) error_ = ParseError{offset, message};
        return false;
    }

    int peek() const { return pos_ < in_.size() ? static_cast<unsigned char>(in_[pos_]) : -1; }

    void skip_whitespace() {
        while (pos_ < in_.size() &&
               (in_[pos_] == ' ' || in_[pos_] == '\t' || in_[pos_] == '\n' || in_[pos_] == '\r'))
            ++pos_;
    }

    bool expect_word(std::string_view word) {
        if (in_.size() - pos_ < word.size()) return fail(pos_, "expected value");
        for (size_t i = 0; i < word.size(); ++i)
            if (in_[pos_ + i] != word[i]) return fail(pos_, "expected value");
        pos_ += word.size();
        return true;
    }

    // `depth` counts the containers enclosing this value; `out` is null and
    // receives the value in place.
    bool parse_value(Value& out, int depth) {
        if (offsets_ && peek() != -1) offsets_->push_back(pos_);
        switch (peek()) {
            case -1: return fail(pos_, "unexpected end of input");
            case '{': return parse_object(out, depth + 1);
            case '[': return parse_array(out, depth + 1);
            case '"': return parse_string(ValueBuilder::string(out));
            case 't':
                if (!expect_word("true")) return false;
                ValueBuilder::boolean(out, true);
                return true;
            case 'f':
                if (!expect_word("false")) return false;
                ValueBuilder::boolean(out, false);
                return true;
            case 'n': return expect_word("null");
            default:
                if (peek() == '-' || is_digit(peek())) return parse_number(out);
                return fail(pos_, "expected value");
        }
    }

    bool parse_number(Value& out) {
        const NumberScan scan = scan_number(in_, pos_);
        if (scan.error) return fail(scan.error_at, scan.error);
        ValueBuilder::number(out, in_.substr(pos_, scan.end - pos_), scan.integer);
        pos_ = scan.end;
        return true;
    }

    bool read_hex4(size_t at, uint32_t& cp) const {
        if (at + 4 > in_.size()) return false;
        cp = 0;
        for (size_t i = at; i < at + 4; ++i) {
            const char c = in_[i];
            int v;
            if (c >= '0' && c <= '9') v = c - '0';
            else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
            else return false;
            cp = cp * 16 + static_cast<uint32_t>(v);
        }
        return true;
    }

    // At a backslash inside a string, with at least one byte after it.
    bool parse_escape(std::string& out) {
        const size_t start = pos_;
        const char e = in_[pos_ + 1];
        pos_ += 2;
        switch (e) {
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            case '/': out += '/'; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'u': break;
            default: return fail(start, "invalid escape");
        }
        uint32_t cp;
        if (!read_hex4(pos_, cp)) return fail(start, "invalid \\u escape");
        pos_ += 4;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(start, "unpaired surrogate in \\u escape");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate only counts with a low one right after it.
            uint32_t low;
            if (in_.substr(pos_, 2) != "\\u" || !read_hex4(pos_ + 2, low) || low < 0xDC00 || low > 0xDFFF)
                return fail(start, "unpaired surrogate in \\u escape");
            pos_ += 6;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, cp);
        return true;
    }

    // The end of the run of plain ASCII from pos_: eight bytes at a time
    // while eight remain, the first stop in a word found from its marks,
    // then byte by byte.
    size_t plain_run_end() const {
        size_t at = pos_;
        while (at + 8 <= in_.size()) {
            uint64_t word;
            std::memcpy(&word, in_.data() + at, 8);
            if (const uint64_t stops = string_stops(word)) return at + static_cast<size_t>(std::countr_zero(stops)) / 8;
            at += 8;
        }
        while (at < in_.size()) {
            const auto c = static_cast<unsigned char>(in_[at]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++at;
        }
        return at;
    }

    bool parse_string(std::string& out) {
        const size_t start = pos_++;  // the opening quote
        while (true) {
            // Copy a run of plain ASCII in one go; a run of megabytes (a
            // pasted list) into room backed by huge pages (base/bulk.h),
            // still growing at least twofold.
            const size_t run = pos_;
            pos_ = plain_run_end();
            const size_t length = pos_ - run;
            if (length >= kBulkRun && length > out.capacity() - out.size())
                reserve_bulk(out, std::max(out.size() + length, 2 * out.capacity()));
            out.append(in_.data() + run, length);

            const int c = peek();
            if (c == -1) return fail(start, "unterminated string");
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\\') {
                if (pos_ + 1 == in_.size()) return fail(start, "unterminated string");
                if (!parse_escape(out)) return false;
            } else if (c < 0x20) {
                return fail(pos_, "control character in string");
            } else {
                const size_t len = utf8_sequence_length(in_.substr(pos_));
                if (len == 0) return fail(pos_, "invalid UTF-8 in string");
                out.append(in_.substr(pos_, len));
                pos_ += len;
            }
        }
    }

    bool parse_array(Value& out, int depth) {
        if (depth > max_nesting_depth) return fail(pos_, "nesting too deep");
        ++pos_;  // '['
        Array& items = ValueBuilder::array(out);
        skip_whitespace();
        if (peek() == ']') {
            ++pos_;
            return true;
        }
        // The first item is read aside: whether a comma follows it gives the
        // array room for one item or two, so a single item or a pair (an
        // edge ["a", "b"]) takes one block of its size, not a block per growth.
        Value first;
        if (!parse_value(first, depth)) return false;
        skip_whitespace();
        items.reserve(peek() == ',' ? 2 : 1);
        items.push_back(std::move(first));
        while (true) {
            if (peek() == ']') {
                ++pos_;
                break;
            }
            if (peek() != ',') return fail(pos_, "expected ',' or ']'");
            const size_t comma = pos_++;
            skip_whitespace();
            if (peek() == ']') return fail(comma, "trailing comma");
            // A long array learns its length once, so its items are placed
            // without the copies and fresh pages of repeated growth.
            if (items.size() == kCountAfter) reserve_rest(items);
            if (!parse_value(items.emplace_back(), depth)) return false;
            skip_whitespace();
        }
        return true;
    }

    static constexpr size_t kCountAfter = 256;
    static constexpr size_t kBulkRun = size_t{1} << 20;

    // At an item of an array that already holds kCountAfter items: reserves
    // room for the items still to come, counted by a quick scan to the
    // array's closing bracket. The scans of one parse read at most the
    // input's length in all, so nested long arrays stay linear; a scan that
    // would pass that, or meets the end of the input, reserves nothing.
    void reserve_rest(Array& items) {
        size_t depth = 0, commas = 0;
        const size_t stop = std::min(in_.size(), pos_ + scan_left_);
        size_t at = pos_;
        while (at < stop) {
            // Eight bytes at a time from a digit (the lists of millions are
            // of numbers): the commas up to the first quote, bracket or
            // brace count, and that byte is read alone.
            if (is_digit(in_[at]) && at + 8 <= stop) {
                uint64_t word;
                std::memcpy(&word, in_.data() + at, 8);
                const uint64_t structural = structural_marks(word);
                uint64_t comma_marks = byte_marks(word, ',');
                if (structural == 0) {
                    if (depth == 0) commas += mark_count(comma_marks);
                    at += 8;
                    continue;
                }
                const auto before = static_cast<unsigned>(std::countr_zero(structural)) / 8;
                comma_marks &= (uint64_t{1} << (8 * before)) - 1;
                if (depth == 0) commas += mark_count(comma_marks);
                at += before;
            }
            const char c = in_[at];
            if (c == '"') {
                for (++at; at < stop && in_[at] != '"'; ++at)
                    if (in_[at] == '\\') ++at;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (depth == 0) break;
                --depth;
            } else if (c == ',' && depth == 0) {
                ++commas;
            }
            ++at;
        }
        scan_left_ -= std::min(scan_left_, at - pos_);
        if (at < stop) reserve_bulk(items, items.size() + commas + 1);
    }

    bool parse_object(Value& out, int depth) {
        if (depth > max_nesting_depth) return fail(pos_, "nesting too deep");
        ++pos_;  // '{'
        Object& members = ValueBuilder::object(out);
        // Repeated keys are found by a linear scan while the object is small;
        // past that a hash index keeps input with many keys from going quadratic.
        constexpr size_t linear_limit = 16;
        std::optional<std::unordered_map<std::string, size_t>> index;
        // The earlier member named as the last one, if any.
        auto repeat_of_last = [&]() -> std::optional<size_t> {
            const std::string& key = members.back().first;
            const size_t earlier = members.size() - 1;
            if (!index) {
                // Names of one length mostly differ in their first byte.
                for (size_t i = 0; i < earlier; ++i) {
                    const std::string& name = members[i].first;
                    if (name.size() == key.size() && (key.empty() || name[0] == key[0]) && name == key) return i;
                }
                return std::nullopt;
            }
            const auto it = index->find(key);
            return it == index->end() ? std::nullopt : std::optional<size_t>(it->second);
        };

        skip_whitespace();
        if (peek() == '}') {
            ++pos_;
            return true;
        }
        // The object at the top (a request, an outcome) and the objects that
        // are its members (a request's inputs) are given room for a few
        // members at once instead of growing one by one; other objects, which
        // may be many (a list of millions), grow as they fill.
        if (depth == 1) top_is_object_ = true;
        if (depth == 1 || (depth == 2 && top_is_object_)) members.reserve(4);
        while (true) {
            if (peek() != '"') return fail(pos_, "expected string key");
            // The member is read where it stays; a repeated name gives its
            // value to the earlier member and is dropped.
            members.emplace_back();
            if (!parse_string(members.back().first)) return false;
            skip_whitespace();
            if (peek() != ':') return fail(pos_, "expected ':'");
            ++pos_;
            skip_whitespace();
            const std::optional<size_t> earlier =
                options_.keep_repeated_members ? std::nullopt : repeat_of_last();
            if (earlier) {
                Value value;
                if (!parse_value(value, depth)) return false;
                members.pop_back();
                members[*earlier].second = std::move(value);
            } else {
                if (!parse_value(members.back().second, depth)) return false;
                if (!options_.keep_repeated_members) {
                    if (members.size() == linear_limit + 1) {
                        index.emplace();
                        for (size_t i = 0; i < members.size(); ++i) index->emplace(members[i].first, i);
                    } else if (index) {
                        index->emplace(members.back().first, members.size() - 1);
                    }
                }
            }

            skip_whitespace();
            if (peek() == '}') {
                ++pos_;
                break;
            }
            if (peek() != ',') return fail(pos_, "expected ',' or '}'");
            const size_t comma = pos_++;
            skip_whitespace();
            if (peek() == '}') return fail(comma, "trailing comma");
        }
        return true;
    }
};

// The length of a string's compact written form, quotes included.
size_t written_string_size(std::string_view s) {
    size_t n = 2;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') n += 2;
        else if (c < 0x20) n += 6;
        else n += 1;
    }
    return n;
}

}  // namespace

namespace {

bool reads_back_as_text(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        i += ascii_prefix_length(s.substr(i));
        if (i == s.size()) break;
        const size_t len = utf8_sequence_length(s.substr(i));
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// `depth` counts the containers enclosing `v`, as the reader counts them.
bool reads_back_at(const Value& v, int depth) {
    switch (v.kind()) {
        case Kind::Null:
        case Kind::Bool: return true;
        case Kind::Number: {
            const std::string& text = v.number_text();
            const NumberScan scan = scan_number(text, 0);
            return scan.error == nullptr && scan.end == text.size();
        }
        case Kind::String: return reads_back_as_text(v.as_string());
        case Kind::Array: {
            if (depth + 1 > max_nesting_depth) return false;
            for (const Value& item : v.as_array())
                if (!reads_back_at(item, depth + 1)) return false;
            return true;
        }
        case Kind::Object: {
            if (depth + 1 > max_nesting_depth) return false;
            const Object& members = v.as_object();
            // A repeated name would read back as one member: a linear check
            // for small objects, an index past that (as the reader does).
            constexpr size_t linear_limit = 16;
            std::unordered_map<std::string_view, bool> seen;
            for (size_t i = 0; i < members.size(); ++i) {
                const std::string& name = members[i].first;
                if (!reads_back_as_text(name)) return false;
                if (members.size() <= linear_limit) {
                    for (size_t j = 0; j < i; ++j)
                        if (members[j].first == name) return false;
                } else if (!seen.try_emplace(name, true).second) {
                    return false;
                }
                if (!reads_back_at(members[i].second, depth + 1)) return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace

bool reads_back_as_is(const Value& value, int enclosing) { return reads_back_at(value, enclosing); }

bool string_reads_back_as_is(std::string_view text) { return reads_back_as_text(text); }

size_t written_size(const Value& v) {
    switch (v.kind()) {
        case Kind::Null: return 4;
        case Kind::Bool: return v.as_bool() ? 4 : 5;
        case Kind::Number: return v.number_text().size();
        case Kind::String: return written_string_size(v.as_string());
        case Kind::Array: {
            const Array& items = v.as_array();
            size_t n = 2 + (items.empty() ? 0 : items.size() - 1);
            for (const Value& item : items) n += written_size(item);
            return n;
        }
        case Kind::Object: {
            const Object& members = v.as_object();
            size_t n = 2 + (members.empty() ? 0 : members.size() - 1);
            for (const Member& m : members) n += written_string_size(m.first) + 1 + written_size(m.second);
            return n;
        }
    }
    return 0;
}

namespace {

class Writer {
public:
    Writer(bool pretty, std::string& out) : pretty_(pretty), out_(out) {}

    void write_value(const Value& v, int depth) {
        switch (v.kind()) {
            case Kind::Null: out_ += "null"; break;
            case Kind::Bool: out_ += v.as_bool() ? "true" : "false"; break;
            case Kind::Number: out_ += v.number_text(); break;
            case Kind::String: write_string(v.as_string()); break;
            case Kind::Array: {
                const Array& items = v.as_array();
                out_ += '[';
                for (size_t i = 0; i < items.size(); ++i) {
                    if (i > 0) out_ += ',';
                    newline(depth + 1);
                    write_value(items[i], depth + 1);
                }
                if (!items.empty()) newline(depth);
                out_ += ']';
                break;
            }
            case Kind::Object: {
                const Object& members = v.as_object();
                out_ += '{';
                for (size_t i = 0; i < members.size(); ++i) {
                    if (i > 0) out_ += ',';
                    newline(depth + 1);
                    write_string(members[i].first);
                    out_ += pretty_ ? ": " : ":";
                    write_value(members[i].second, depth + 1);
                }
                if (!members.empty()) newline(depth);
                out_ += '}';
                break;
            }
        }
    }

private:
    bool pretty_;
    std::string& out_;

    void newline(int depth) {
        if (!pretty_) return;
        out_ += '\n';
        out_.append(static_cast<size_t>(depth) * 2, ' ');
    }

    void write_string(std::string_view s) {
        static constexpr char hex[] = "0123456789abcdef";
        out_ += '"';
        size_t run = 0;  // the start of the run of characters written as they are
        for (size_t i = 0; i < s.size(); ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            out_.append(s.substr(run, i - run));
            run = i + 1;
            switch (c) {
                case '"': out_ += "\\\""; break;
                case '\\': out_ += "\\\\"; break;
                case '\b': out_ += "\\b"; break;
                case '\f': out_ += "\\f"; break;
                case '\n': out_ += "\\n"; break;
                case '\r': out_ += "\\r"; break;
                case '\t': out_ += "\\t"; break;
                default:
                    out_ += "\\u00";
                    out_ += hex[c >> 4];
                    out_ += hex[c & 0xF];
            }
        }
        out_.append(s.substr(run));
        out_ += '"';
    }
};

}  // namespace

Value Value::boolean(bool b) {
    Value v;
    v.data_ = b;
    return v;
}

Value Value::string(std::string s) {
    Value v;
    v.data_.emplace<std::string>(std::move(s));
    return v;
}

Value Value::array(Array items) {
    Value v;
    v.data_ = std::move(items);
    return v;
}

Value Value::object(Object members) {
    Value v;
    v.data_ = std::move(members);
    return v;
}

Value Value::number_text(std::string text) {
    // One scan checks the syntax and tells whether the number is whole, which
    // is kept rather than asked again (a 300-digit value is shown, explained
    // and checked).
    const NumberScan scan = scan_number(text, 0);
    assert(scan.error == nullptr && scan.end == text.size());
    Value v;
    if (scan.integer) v.data_.emplace<IntegerText>(std::move(text));
    else v.data_.emplace<DecimalText>(std::move(text));
    return v;
}

// A machine integer's digits are number syntax as they stand.
Value Value::from_int(int64_t n) {
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    Value v;
    v.data_.emplace<IntegerText>(std::string(buf, end));
    return v;
}

Value Value::from_uint(uint64_t n) {
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    Value v;
    v.data_.emplace<IntegerText>(std::string(buf, end));
    return v;
}

Value Value::from_double(double d) {
    if (!std::isfinite(d)) return Value();
    return number_text(float_repr(d));
}

bool Value::as_bool() const {
    assert(is_bool());
    return std::get<bool>(data_);
}

const std::string& Value::as_string() const {
    assert(is_string());
    return std::get<std::string>(data_);
}

const Array& Value::as_array() const {
    assert(is_array());
    return std::get<Array>(data_);
}

Array& Value::as_array() {
    assert(is_array());
    return std::get<Array>(data_);
}

const Object& Value::as_object() const {
    assert(is_object());
    return std::get<Object>(data_);
}

Object& Value::as_object() {
    assert(is_object());
    return std::get<Object>(data_);
}

const std::string& Value::number_text() const {
    assert(is_number());
    if (const IntegerText* integer = std::get_if<IntegerText>(&data_)) return integer->text;
    return std::get<DecimalText>(data_).text;
}

bool Value::is_integer_text() const {
    return std::holds_alternative<IntegerText>(data_);
}

std::optional<int64_t> Value::as_int64() const {
    if (!is_integer_text()) return std::nullopt;
    const std::string& text = number_text();
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

double Value::as_double() const {
    const std::string& text = number_text();
    // An integer of up to 38 digits reads exactly into 128 bits, whose
    // conversion rounds to nearest, ties to even, as the decimal reader
    // does; "-0" gives -0.0 either way.
    if (is_integer_text()) {
        const bool negative = !text.empty() && text.front() == '-';
        const std::size_t first = negative ? 1 : 0;
        if (text.size() > first && text.size() - first <= 38) {
            unsigned __int128 magnitude = 0;
            bool digits = true;
            for (std::size_t i = first; i < text.size() && digits; ++i) {
                const unsigned digit = static_cast<unsigned char>(text[i]) - '0';
                digits = digit < 10;
                magnitude = magnitude * 10 + digit;
            }
            if (digits) {
                const double d = static_cast<double>(magnitude);
                return negative ? -d : d;
            }
        }
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves d untouched here, so pick the limit ourselves.
        const bool negative = text.front() == '-';
        const double limit = decimal_magnitude_at_least_one(text) ? HUGE_VAL : 0.0;
        return negative ? -limit : limit;
    }
    return d;
}

size_t Value::size() const {
    if (is_array()) return as_array().size();
    if (is_object()) return as_object().size();
    return 0;
}

void Value::push_back(Value item) { as_array().push_back(std::move(item)); }

void Value::set(std::string_view key, Value value) {
    assert(is_object());
    if (Value* existing = find(key)) *existing = std::move(value);
    else as_object().emplace_back(std::string(key), std::move(value));
}

const Value* Value::find(std::string_view key) const {
    if (!is_object()) return nullptr;
    for (const Member& m : as_object())
        if (m.first == key) return &m.second;
    return nullptr;
}

Value* Value::find(std::string_view key) {
    return const_cast<Value*>(std::as_const(*this).find(key));
}

Value& Value::operator[](std::string_view key) {
    assert(is_object());
    if (Value* existing = find(key)) return *existing;
    return as_object().emplace_back(std::string(key), Value()).second;
}

Result parse(std::string_view text, const ParseOptions& options) {
    Parser parser(text, options);
    try {
        return parser.run();
    } catch (const std::bad_alloc&) {
        // The only exception the reader can meet; report it like any other failure.
        Result failed;
        failed.error = ParseError{parser.position(), "out of memory"};
        return failed;
    }
}

TextPosition text_position(std::string_view text, size_t offset) {
    TextPosition at;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++at.line;
            at.column = 1;
        } else {
            ++at.column;
        }
    }
    return at;
}

std::string write(const Value& value) {
    std::string out;
    reserve_bulk(out, written_size(value));
    write_append(out, value);
    return out;
}

void write_append(std::string& out, const Value& value) { Writer(/*pretty=*/false, out).write_value(value, 0); }

std::string write_pretty(const Value& value) {
    std::string out;
    Writer(/*pretty=*/true, out).write_value(value, 0);
    return out;
}

}  // namespace ze::json
