/*
 * Runs the str methods of the runtime: call_str_method looks the name up in a table and hands the
 * receiver and its arguments to the matching function. Text is UTF-8 stored with an ASCII flag and
 * a character count, so the work is done on bytes, and positions, widths and counts are converted
 * to and from characters at the edges. The searching and prefix methods share search_start, which
 * turns a start argument into a view of the remaining text. Join, replace, zfill and the
 * justifying methods compute the size of their result and check it before they build anything.
 * Views into the receiver and the arguments are held until the result is made, so those values
 * must stay alive and unchanged through the call.
 */
#include "runtime/pystrmethods.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/pyiter.h"

namespace ze {

namespace {

using u128 = unsigned __int128;

// No method builds a text longer than this many bytes; a wider zfill or
// center, or a replace or join that would pass it, fails with Overflow
// instead of exhausting memory.
constexpr u128 kMaxResultBytes = u128{1} << 28;

// The size comes in as 128 bits so that a huge pad times a 4-byte fill character cannot wrap to a
// small number and pass. Exactly 2^28 bytes is still allowed.
PyStatus check_result_size(u128 bytes) {
    if (bytes > kMaxResultBytes) return overflow_error();
    return py_ok();
}

// Continuation bytes have the form 10xxxxxx: 0xA9 & 0xC0 is 0x80, while 'a' (0x61) gives 0x40 and
// a lead byte gives 0xC0.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The code point starting at byte i of valid UTF-8 text; i moves past it.
char32_t next_code_point(std::string_view s, std::size_t& i) {
    // The byte at i is read without a check, so callers must have i < s.size().
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // The lead byte alone gives the length: 0xF0 and up starts four bytes, 0xE0 three, anything
    // else here two.
    const int len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
    // The mask drops the length bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t c = b0 & (0x3F >> (len - 1));
    std::size_t k = i + 1;
    // Each further byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9, "é". The
    // second bound keeps the read inside a view that ends early; i still moves by at least one
    // byte, so loops over the text end.
    for (; k < i + len && k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
    i = k;
    return c;
}

// The byte where the character ending at byte j (exclusive) starts.
std::size_t previous_char_start(std::string_view s, std::size_t j) {
    // It steps back before it tests, because j is one past the character; j must be above 0 or it
    // would wrap. For "aé" with j = 3 it passes the continuation byte at 2 and stops at 1.
    do --j;
    while (j > 0 && is_continuation(s[j]));
    return j;
}

// The length is in bytes, for cutting one whole character off with substr; i must lie inside the
// text.
std::size_t char_length_at(std::string_view s, std::size_t i) {
    std::size_t j = i;
    next_code_point(s, j);
    return j - i;
}

// True for empty text too. map_case uses this to choose between its byte loop and ICU.
bool is_ascii_text(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Setting bit 0x20 folds upper case onto lower, so one range test does for both: 'A' (0x41)
// becomes 0x61, while '[' (0x5B) becomes 0x7B, just past 'z'.
bool ascii_letter(char32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// In ASCII these are the space and the codes 9 to 13, tab to carriage return. Only characters from
// 0x80 up pay for the ICU property lookup, as in the three tests below.
bool is_whitespace(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}
// The Alphabetic property is wider than the letter categories; it also covers letter numbers such
// as the Roman numeral U+2160.
bool is_letter(char32_t c) {
    if (c < 0x80) return ascii_letter(c);
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}
// Characters without case answer false both here and in is_lowercase, which is why digits and
// punctuation do not make cased_only fail.
bool is_uppercase(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}
bool is_lowercase(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

// The two ASCII cases lie 32 apart ('a' is 97, 'A' is 65); every other byte comes back unchanged.
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

enum class CaseMapping { Upper, Lower };

// The full Unicode case mapping of UTF-8 text in the root locale (no Turkish
// dotless i, no Lithuanian accents); lowering applies the final-sigma rule
// with the whole text as context.
PyResultOf<std::string> map_case(std::string_view text, CaseMapping mapping) {
    // ASCII letters map one byte to one byte and need no context in the root locale, so this path
    // never opens ICU and keeps the length.
    if (is_ascii_text(text)) {
        std::string out(text);
        for (char& c : out) c = mapping == CaseMapping::Upper ? ascii_upper(c) : ascii_lower(c);
        return out;
    }
    // One character grows to at most three times its bytes ("ΐ" -> "Ϊ́").
    if (text.size() > INT32_MAX / 4) return overflow_error();
    UErrorCode err = U_ZERO_ERROR;
    UCaseMap* csm = ucasemap_open("", 0, &err);
    if (U_FAILURE(err)) return other_error("case mapping unavailable");
    // The size limit above keeps this within the int32_t that ICU takes as capacity: 536870911 * 3
    // + 4 is 1610612737, below INT32_MAX.
    std::string out(text.size() * 3 + 4, '\0');
    // Each run resets err, because ICU functions return at once when handed a code that already
    // reports failure, and reads the capacity afresh, because out may have been resized in
    // between.
    auto run = [&] {
        err = U_ZERO_ERROR;
        const auto cap = static_cast<int32_t>(out.size());
        const auto len = static_cast<int32_t>(text.size());
        return mapping == CaseMapping::Upper ? ucasemap_utf8ToUpper(csm, out.data(), cap, text.data(), len, &err)
                                             : ucasemap_utf8ToLower(csm, out.data(), cap, text.data(), len, &err);
    };
    int32_t n = run();
    // On overflow ICU still returns the full length it needs, so a second run with exactly that
    // size fits.
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(static_cast<std::size_t>(n));
        n = run();
    }
    // The map is closed before err is looked at, so that the failing and the successful exit both
    // release it.
    ucasemap_close(csm);
    if (U_FAILURE(err)) return other_error("case mapping failed");
    // The buffer was sized for the worst case; what lies beyond the n bytes written is cut off.
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The first character upper-cased, the rest lower-cased. The rest is lowered
// in the context of the whole text, so a capital sigma after the first
// letter still counts as final: "ΑΣ" -> "Ας". Lowering the first character
// never depends on context (nothing precedes it), so the whole text lowered
// starts with the first character lowered alone.
PyResultOf<std::string> capitalize_text(std::string_view text) {
    // This has to come first, since char_length_at reads the byte at 0.
    if (text.empty()) return std::string();
    const std::size_t k = char_length_at(text, 0);
    // Upper-casing one character can give several: "ß" becomes "SS".
    std::string out = PY_TRY(map_case(text.substr(0, k), CaseMapping::Upper));
    const std::string lowered = PY_TRY(map_case(text, CaseMapping::Lower));
    const std::string first_lowered = PY_TRY(map_case(text.substr(0, k), CaseMapping::Lower));
    // The cut uses the lowered size of the first character, not k, because lowering can change the
    // byte count: "İ" goes from two bytes to three. For "ΑΣ" the whole lowers to "ας", the first
    // two bytes are dropped and "ς" is appended to "Α". If the prefix did not match, the rest is
    // lowered on its own.
    if (lowered.starts_with(first_lowered)) out.append(lowered, first_lowered.size());
    else out += PY_TRY(map_case(text.substr(k), CaseMapping::Lower));
    return out;
}

// A borrowed view with the flag and length the string already stores, so methods need not count
// characters again. It is valid only while the string lives.
struct TextRef {
    std::string_view text;
    bool ascii;
    std::size_t length;  // characters
};

TextRef text_ref(const PyValue& self) {
    const PyStr& s = self.as_str();
    return {s.text, s.ascii, s.length};
}

// A slice of ASCII text is ASCII as well, so the flag of the whole string may be passed along with
// a part of it.
std::size_t char_count(std::string_view text, bool ascii) { return ascii ? text.size() : utf8_char_count(text); }

PyValue new_str(std::string_view text) { return py_str_from(text); }

// ---------------------------------------------------------------------------
// Searching

enum class SearchKind { Find, Index, Count };

// Matching is done on bytes and the answer is given in characters: in "héllo" the first "l" is at
// byte 3, the two characters "hé" come before it, and find returns 2.
PyResult search(const PyValue& self, std::span<const PyValue> args, SearchKind kind) {
    const std::string_view sub = PY_TRY(text_arg(args, 0));
    const TextRef t = text_ref(self);
    std::string_view hay = t.text;
    std::size_t offset = 0;
    if (args.size() >= 2) {
        const SearchStart s = PY_TRY(search_start(self, args));
        // A start past the end finds nothing, not even an empty sub: "abc".find("", 4) is -1,
        // though a start of 3 gives 3.
        if (s.beyond_end) {
            if (kind == SearchKind::Index) return value_error("substring not found");
            return PyValue::small_int(kind == SearchKind::Find ? -1 : 0);
        }
        hay = s.tail;
        offset = s.start;
    }
    if (kind == SearchKind::Count) {
        // An empty sub matches at every character boundary, so "abc" counts 4. It is settled here
        // because the loop below would never advance with it.
        if (sub.empty()) return PyValue(char_count(hay, t.ascii) + 1);
        int64_t n = 0;
        // The search resumes after the whole match, so matches do not overlap: "aaa".count("aa")
        // is 1.
        for (std::size_t pos = hay.find(sub); pos != std::string_view::npos; pos = hay.find(sub, pos + sub.size())) ++n;
        return PyValue::small_int(n);
    }
    const std::size_t pos = hay.find(sub);
    if (pos == std::string_view::npos) {
        if (kind == SearchKind::Index) return value_error("substring not found");
        return PyValue::small_int(-1);
    }
    // The offset restores the characters skipped by the start: "héllo".find("o", 2) searches
    // "llo", finds byte 2 and returns 4.
    return PyValue(offset + char_count(hay.substr(0, pos), t.ascii));
}

// With a start, the affix must fit in the remaining text: "abc".endswith("bc", 2) is false, since
// only "c" is left.
PyResult prefix_test(const PyValue& self, std::span<const PyValue> args, bool at_start) {
    if (args.empty()) return type_error("missing argument");
    auto matches = [at_start](std::string_view text, std::string_view affix) {
        return at_start ? text.starts_with(affix) : text.ends_with(affix);
    };
    if (args.size() == 1 && !args[0].is_tuple()) {
        const std::string_view affix = PY_TRY(text_arg(args, 0));
        return PyValue(matches(self.str_view(), affix));
    }
    // A tuple without a start also comes this way and gets the whole text as its tail.
    const SearchStart s = PY_TRY(search_start(self, args));
    if (s.beyond_end) return PyValue(false);
    // A single str becomes a span of one, so the loop serves both forms without copying the tuple.
    const std::span<const PyValue> candidates =
        args[0].is_tuple() ? std::span<const PyValue>(args[0].as_tuple().items) : args.first(1);
    for (const PyValue& c : candidates) {
        // Items are checked as they are reached, so a match before a non-str item returns true
        // without an error. An empty tuple gives false.
        if (!c.is_str()) return type_error("a str is required");
        if (matches(s.tail, c.str_view())) return PyValue(true);
    }
    return PyValue(false);
}

// ---------------------------------------------------------------------------
// Stripping

enum Ends { kLeft = 1, kRight = 2, kBoth = 3 };

// The set of characters of a chars argument: a bitmap for ASCII, a list for
// the rest (strip sets are short).
class CharSet {
public:
    // The argument is split into code points, not bytes, so that characters which share some UTF-8
    // bytes are not confused.
    explicit CharSet(std::string_view chars) {
        for (std::size_t i = 0; i < chars.size();) {
            const char32_t c = next_code_point(chars, i);
            if (c < 0x80) ascii_.set(c);
            else others_.push_back(c);
        }
    }
    bool contains(char32_t c) const {
        // The range check must come first: bitset::test throws for a position of 128 or more.
        if (c < 0x80) return ascii_.test(c);
        return std::find(others_.begin(), others_.end(), c) != others_.end();
    }

private:
    std::bitset<128> ascii_;
    std::vector<char32_t> others_;
};

template <class Pred>
std::string_view strip_view(std::string_view s, int ends, Pred strip_it) {
    // The result is always s[i, j) with both ends on character boundaries. The right scan stops at
    // i, so text made up only of stripped characters gives an empty view.
    std::size_t i = 0, j = s.size();
    if (ends & kLeft) {
        while (i < j) {
            // The decoder moves the index it is given, so a copy looks ahead and i moves only once
            // the character is accepted.
            std::size_t next = i;
            if (!strip_it(next_code_point(s, next))) break;
            i = next;
        }
    }
    if (ends & kRight) {
        while (j > i) {
            std::size_t k = previous_char_start(s, j);
            std::size_t at = k;
            if (!strip_it(next_code_point(s, at))) break;
            j = k;
        }
    }
    return s.substr(i, j - i);
}

PyResult strip(const PyValue& self, std::span<const PyValue> args, int ends) {
    if (args.empty()) return new_str(strip_view(self.str_view(), ends, is_whitespace));
    const std::string_view chars = PY_TRY(text_arg(args, 0));
    // The argument is a set of characters, not a prefix or suffix: "abcba".strip("ab") is "c".
    const CharSet set(chars);
    return new_str(strip_view(self.str_view(), ends, [&set](char32_t c) { return set.contains(c); }));
}

// ---------------------------------------------------------------------------
// Filling to a width

enum class Justify { Left, Right, Center };

// `count` copies of `piece` appended to out, by doubling the copied run: a
// fill of 2^28 bytes takes a few dozen block copies, not 2^28 appends.
void append_repeated(std::string& out, std::string_view piece, uint64_t count) {
    if (count == 0 || piece.empty()) return;
    // The text already in out is not part of the pattern; doubling starts from this point.
    const std::size_t start = out.size();
    // Callers check the size of the result first, so this product cannot wrap.
    const std::size_t total = piece.size() * count;
    out += piece;
    while (out.size() - start < total) {
        const std::size_t have = out.size() - start;
        // The run always holds whole pieces, so copying from its start keeps the pattern in step.
        // For five copies of "*" it grows 1, 2, 4 and then 5, the last copy being cut to what is
        // missing.
        out.append(out, start, std::min(have, total - have));
    }
}

PyResult justify(const PyValue& self, std::span<const PyValue> args, Justify how) {
    if (args.empty()) return type_error("width");
    const int64_t width = PY_TRY(arg_int(args[0]));
    std::string_view fill = " ";
    if (args.size() >= 2) {
        if (!args[1].is_str()) return type_error("a str is required");
        const std::string_view f = args[1].str_view();
        // Only the first character of a longer fill is used, all its bytes together; an empty fill
        // leaves the space in place.
        if (!f.empty()) fill = f.substr(0, char_length_at(f, 0));
    }
    const TextRef t = text_ref(self);
    // Width counts characters. The signed comparison also sends negative widths out here, before
    // the unsigned subtraction below could wrap.
    if (width <= static_cast<int64_t>(t.length)) return new_str(t.text);
    const uint64_t pad = static_cast<uint64_t>(width) - t.length;
    // The pad counts characters while the limit is in bytes, so a fill of "é" costs two for each.
    PY_TRY(check_result_size(t.text.size() + static_cast<u128>(pad) * fill.size()));
    uint64_t left = 0;
    switch (how) {
        case Justify::Left: left = 0; break;
        case Justify::Right: left = pad; break;
        // An odd pad puts the extra character on the left exactly when the
        // width is odd: "ab" to 5 is "**ab*", "abc" to 6 is "*abc**".
        case Justify::Center: left = pad / 2 + (pad & static_cast<uint64_t>(width) & 1); break;
    }
    std::string out;
    out.reserve(t.text.size() + pad * fill.size());
    append_repeated(out, fill, left);
    out += t.text;
    // The right side takes whatever the left did not, so the two always add up to pad.
    append_repeated(out, fill, pad - left);
    return py_str_take(std::move(out));
}

// ---------------------------------------------------------------------------
// Predicates

template <class Pred>
bool every_char(std::string_view s, Pred pred) {
    // Empty text passes, which is why the predicates built on this test for it themselves.
    for (std::size_t i = 0; i < s.size();)
        if (!pred(next_code_point(s, i))) return false;
    return true;
}

// At least one letter and no character of the opposite case.
bool cased_only(std::string_view s, bool (*opposite)(char32_t)) {
    bool letter = false;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = next_code_point(s, i);
        if (opposite(c)) return false;
        // Other characters are let through but do not count as a letter: "A1" is upper, while "1"
        // and the empty string are not.
        letter = letter || is_letter(c);
    }
    return letter;
}

using StrMethod = PyResult (*)(const PyValue&, std::span<const PyValue>);

struct MethodEntry {
    std::string_view name;
    StrMethod method;
};

// A method can be called by name only if it has a row here. The lookup takes the first match, so
// names must stay unique.
constexpr MethodEntry kMethods[] = {
    {"find", str_find},           {"index", str_index},         {"count", str_count},
    {"startswith", str_startswith}, {"endswith", str_endswith}, {"split", str_split},
    {"splitlines", str_splitlines}, {"join", str_join},         {"strip", str_strip},
    {"lstrip", str_lstrip},       {"rstrip", str_rstrip},       {"replace", str_replace},
    {"upper", str_upper},         {"lower", str_lower},         {"capitalize", str_capitalize},
    {"title", str_title},         {"zfill", str_zfill},         {"ljust", str_ljust},
    {"rjust", str_rjust},         {"center", str_center},       {"isdigit", str_isdigit},
    {"isascii", str_isascii},     {"isalpha", str_isalpha},     {"isupper", str_isupper},
    {"islower", str_islower},     {"isspace", str_isspace},
};

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers

std::size_t utf8_char_count(std::string_view text) {
    // Each character has exactly one byte that is not a continuation byte, so "né", three bytes
    // long, counts 2.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !is_continuation(c); }));
}

// Past the end it gives the size of the text, so the result is always a valid place to cut. In
// "héllo", 2 characters lead to byte 3; text that is not ASCII is walked from the front.
std::size_t utf8_byte_offset(std::string_view text, bool ascii, std::size_t chars) {
    if (ascii) return std::min(chars, text.size());
    std::size_t i = 0;
    for (; chars > 0 && i < text.size(); --chars) {
        ++i;
        while (i < text.size() && is_continuation(text[i])) ++i;
    }
    return i;
}

// The view returned points into the argument and must not outlive it.
PyResultOf<std::string_view> text_arg(std::span<const PyValue> args, std::size_t i) {
    if (args.size() <= i) return type_error("missing argument");
    if (!args[i].is_str()) return type_error("a str is required");
    return args[i].str_view();
}

PyResultOf<SearchStart> search_start(const PyValue& self, std::span<const PyValue> args) {
    const TextRef t = text_ref(self);
    if (args.size() < 2 || args[1].is_none()) return SearchStart{t.text, 0, false};
    const PyValue& a = args[1];
    // Large integers are told apart before the type test, so that they fail as unsupported and not
    // as the wrong type.
    if (a.is_big_int()) return unsupported("an integer beyond 64 bits");
    if (!a.is_bool_or_small_int()) return type_error("an integer is required");
    const int64_t k = a.as_i64();
    const uint64_t n = t.length;
    uint64_t s;
    // A start beyond the text is clamped to n + 1, which marks it as past the end. A negative one
    // counts back from the end and stops at 0: with n = 5, -2 gives 3 and -9 gives 0. Negating k +
    // 1 and adding the 1 back unsigned avoids overflow for the smallest int64_t.
    if (k >= 0) s = std::min<uint64_t>(static_cast<uint64_t>(k), n + 1);
    else s = static_cast<uint64_t>(-(k + 1)) + 1 >= n ? 0 : n - (static_cast<uint64_t>(-(k + 1)) + 1);
    // A start equal to n is still valid and leaves an empty tail, where an empty text can match.
    if (s > n) return SearchStart{std::string_view(), s, true};
    return SearchStart{t.text.substr(utf8_byte_offset(t.text, t.ascii, s)), s, false};
}

PyResult call_str_method(std::string_view name, const PyValue& self, std::span<const PyValue> args) {
    for (const MethodEntry& m : kMethods) {
        // The name is settled before the receiver is checked, so an unknown method is reported as
        // unsupported for a receiver of any type.
        if (m.name != name) continue;
        if (!self.is_str()) return type_error("a str is required");
        return m.method(self, args);
    }
    return unsupported("str." + std::string(name));
}

// ---------------------------------------------------------------------------
// The methods

PyResult str_find(const PyValue& self, std::span<const PyValue> args) { return search(self, args, SearchKind::Find); }
PyResult str_index(const PyValue& self, std::span<const PyValue> args) { return search(self, args, SearchKind::Index); }
PyResult str_count(const PyValue& self, std::span<const PyValue> args) { return search(self, args, SearchKind::Count); }

PyResult str_startswith(const PyValue& self, std::span<const PyValue> args) { return prefix_test(self, args, true); }
PyResult str_endswith(const PyValue& self, std::span<const PyValue> args) { return prefix_test(self, args, false); }

PyResult str_split(const PyValue& self, std::span<const PyValue> args) {
    const std::string_view text = self.str_view();
    std::vector<PyValue> pieces;
    if (args.empty()) {
        // Runs of whitespace separate; whitespace at the ends gives nothing.
        std::size_t piece = std::string_view::npos;
        // piece is the byte where the current word began, or npos between words. For " ab c" it is
        // set to 1, the space at 3 pushes "ab", and "c" is still open when the loop ends.
        for (std::size_t i = 0; i < text.size();) {
            // Decoding moves i past the character, so its start is kept to end the word before the
            // whitespace.
            const std::size_t at = i;
            if (is_whitespace(next_code_point(text, i))) {
                if (piece != std::string_view::npos) pieces.push_back(new_str(text.substr(piece, at - piece)));
                piece = std::string_view::npos;
            } else if (piece == std::string_view::npos) {
                piece = at;
            }
        }
        // The last word has no whitespace after it to close it. Empty or blank text never opens a
        // word and gives an empty list.
        if (piece != std::string_view::npos) pieces.push_back(new_str(text.substr(piece)));
        return py_list_from_vec(std::move(pieces));
    }
    const std::string_view sep = PY_TRY(text_arg(args, 0));
    if (sep.empty()) {
        // The empty separator matches at every character boundary, both
        // ends included: "abc" gives "", "a", "b", "c", "".
        pieces.push_back(new_str(""));
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t at = i;
            next_code_point(text, i);
            pieces.push_back(new_str(text.substr(at, i - at)));
        }
        pieces.push_back(new_str(""));
        return py_list_from_vec(std::move(pieces));
    }
    std::size_t from = 0;
    // Neighbouring separators give empty pieces: "a,,b" on "," is "a", "", "b". Since n matches
    // make n + 1 pieces, empty text gives one empty piece.
    for (std::size_t pos = text.find(sep); pos != std::string_view::npos; pos = text.find(sep, from)) {
        pieces.push_back(new_str(text.substr(from, pos - from)));
        from = pos + sep.size();
    }
    pieces.push_back(new_str(text.substr(from)));
    return py_list_from_vec(std::move(pieces));
}

PyResult str_splitlines(const PyValue& self, std::span<const PyValue>) {
    // Lines end only at "\n" (with a "\r" right before it dropped too); a
    // final "\n" starts no further line.
    const std::string_view text = self.str_view();
    std::vector<PyValue> lines;
    std::size_t from = 0;
    // After a final "\n", from equals the size, so the loop ends without adding an empty line;
    // empty text gives an empty list.
    while (from < text.size()) {
        const std::size_t nl = text.find('\n', from);
        if (nl == std::string_view::npos) {
            // The last line has no "\n", so a "\r" at its end is kept: "a\r" stays as it is.
            lines.push_back(new_str(text.substr(from)));
            break;
        }
        // "a\r\n\nb" gives "a", "" and "b": the empty line in the middle counts.
        std::string_view line = text.substr(from, nl - from);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(new_str(line));
        from = nl + 1;
    }
    return py_list_from_vec(std::move(lines));
}

PyResult str_join(const PyValue& self, std::span<const PyValue> args) {
    if (args.empty()) return type_error("join");
    // The items are collected first because they are gone through twice, once to check and measure
    // them and once to join them.
    const std::vector<PyValue> items = PY_TRY(py_iter(args[0]));
    const std::string_view sep = self.str_view();
    u128 total = 0;
    for (const PyValue& item : items) {
        if (!item.is_str()) return type_error("a str is required");
        total += item.str_view().size();
    }
    // Without the test for empty, size() - 1 would wrap for no items; then the result is an empty
    // string.
    if (!items.empty()) total += static_cast<u128>(items.size() - 1) * sep.size();
    PY_TRY(check_result_size(total));
    std::string out;
    out.reserve(static_cast<std::size_t>(total));
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += sep;
        out += items[i].str_view();
    }
    return py_str_take(std::move(out));
}

PyResult str_strip(const PyValue& self, std::span<const PyValue> args) { return strip(self, args, kBoth); }
PyResult str_lstrip(const PyValue& self, std::span<const PyValue> args) { return strip(self, args, kLeft); }
PyResult str_rstrip(const PyValue& self, std::span<const PyValue> args) { return strip(self, args, kRight); }

PyResult str_replace(const PyValue& self, std::span<const PyValue> args) {
    const std::string_view old_text = PY_TRY(text_arg(args, 0));
    const std::string_view new_text = PY_TRY(text_arg(args, 1));
    const TextRef t = text_ref(self);
    std::string out;
    if (old_text.empty()) {
        // new goes in at every character boundary: "ab" -> "-a-b-".
        PY_TRY(check_result_size(t.text.size() + static_cast<u128>(t.length + 1) * new_text.size()));
        out.reserve(t.text.size() + (t.length + 1) * new_text.size());
        out += new_text;
        for (std::size_t i = 0; i < t.text.size();) {
            const std::size_t at = i;
            next_code_point(t.text, i);
            out += t.text.substr(at, i - at);
            out += new_text;
        }
        return py_str_take(std::move(out));
    }
    // The matches are counted in a pass of their own, so that the size is known before any memory
    // goes to the result.
    uint64_t n = 0;
    for (std::size_t pos = t.text.find(old_text); pos != std::string_view::npos;
         pos = t.text.find(old_text, pos + old_text.size()))
        ++n;
    // Matches do not overlap, so the subtraction cannot go below zero. Replacing "X" by "--" in
    // "aXbX" gives 4 - 2 + 4 = 6 bytes.
    PY_TRY(check_result_size(t.text.size() - n * old_text.size() + static_cast<u128>(n) * new_text.size()));
    std::size_t from = 0;
    // The search goes on in the original text, so what was inserted is never matched again:
    // "aa".replace("a", "aa") is "aaaa".
    for (std::size_t pos = t.text.find(old_text); pos != std::string_view::npos; pos = t.text.find(old_text, from)) {
        out += t.text.substr(from, pos - from);
        out += new_text;
        from = pos + old_text.size();
    }
    // This is the text after the last match, or all of it when nothing matched.
    out += t.text.substr(from);
    return py_str_take(std::move(out));
}

PyResult str_upper(const PyValue& self, std::span<const PyValue>) {
    return py_str_take(PY_TRY(map_case(self.str_view(), CaseMapping::Upper)));
}

PyResult str_lower(const PyValue& self, std::span<const PyValue>) {
    return py_str_take(PY_TRY(map_case(self.str_view(), CaseMapping::Lower)));
}

PyResult str_capitalize(const PyValue& self, std::span<const PyValue>) {
    return py_str_take(PY_TRY(capitalize_text(self.str_view())));
}

PyResult str_title(const PyValue& self, std::span<const PyValue>) {
    // Only U+0020 separates words, and each word is capitalised: the spacing
    // stays as it was, "hello-world" -> "Hello-world", a tab joins words.
    const std::string_view text = self.str_view();
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (true) {
        const std::size_t sp = text.find(' ', from);
        // For the last word npos serves as the length and takes the rest. Two spaces in a row give
        // an empty word, which adds nothing, so both spaces remain. Each word is lowered in its
        // own context, so a sigma ending any word can become final.
        out += PY_TRY(capitalize_text(text.substr(from, sp == std::string_view::npos ? sp : sp - from)));
        if (sp == std::string_view::npos) break;
        out += ' ';
        from = sp + 1;
    }
    return py_str_take(std::move(out));
}

PyResult str_zfill(const PyValue& self, std::span<const PyValue> args) {
    if (args.empty()) return type_error("zfill");
    const int64_t width = PY_TRY(arg_int(args[0]));
    const TextRef t = text_ref(self);
    // The width includes a sign, and any width not above the length, negative ones included,
    // returns the text as it is; the subtraction below relies on this.
    if (width <= static_cast<int64_t>(t.length)) return new_str(t.text);
    const uint64_t pad = static_cast<uint64_t>(width) - t.length;
    PY_TRY(check_result_size(t.text.size() + static_cast<u128>(pad)));
    // A leading sign stays in front of the zeros: "-42" -> "-0042".
    const std::size_t sign = !t.text.empty() && (t.text[0] == '+' || t.text[0] == '-') ? 1 : 0;
    std::string out;
    out.reserve(t.text.size() + pad);
    // sign is 0 or 1, so without a sign this adds nothing and the zeros come first.
    out += t.text.substr(0, sign);
    out.append(pad, '0');
    out += t.text.substr(sign);
    return py_str_take(std::move(out));
}

PyResult str_ljust(const PyValue& self, std::span<const PyValue> args) { return justify(self, args, Justify::Left); }
PyResult str_rjust(const PyValue& self, std::span<const PyValue> args) { return justify(self, args, Justify::Right); }
PyResult str_center(const PyValue& self, std::span<const PyValue> args) { return justify(self, args, Justify::Center); }

PyResult str_isdigit(const PyValue& self, std::span<const PyValue>) {
    const std::string_view s = self.str_view();
    // Only '0' to '9' count. Testing bytes is enough, because the bytes of a longer UTF-8
    // character are all 0x80 or above and fail.
    return PyValue(!s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// Answers from the flag kept with the string, without a scan.
PyResult str_isascii(const PyValue& self, std::span<const PyValue>) { return PyValue(self.as_str().ascii); }

PyResult str_isalpha(const PyValue& self, std::span<const PyValue>) {
    const std::string_view s = self.str_view();
    // Empty text has to be ruled out here, since every_char accepts it; isspace does the same.
    return PyValue(!s.empty() && every_char(s, is_letter));
}

PyResult str_isupper(const PyValue& self, std::span<const PyValue>) {
    // The predicate passed is the case that must not occur, so isupper hands over is_lowercase and
    // islower the reverse.
    return PyValue(cased_only(self.str_view(), is_lowercase));
}

PyResult str_islower(const PyValue& self, std::span<const PyValue>) {
    return PyValue(cased_only(self.str_view(), is_uppercase));
}

PyResult str_isspace(const PyValue& self, std::span<const PyValue>) {
    const std::string_view s = self.str_view();
    return PyValue(!s.empty() && every_char(s, is_whitespace));
}

}  // namespace ze
