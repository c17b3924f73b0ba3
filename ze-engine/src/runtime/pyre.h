// The runtime's `re` module: compiled patterns (re.Pattern), match objects
// (re.Match), the module functions and the native entry points that engine
// code calls directly.
//
// Patterns use Python's syntax. They are rewritten for the backtracking
// engine underneath (PCRE2, UTF and Unicode-property mode) and compiled in
// four anchored forms, which a per-thread cache keeps by (pattern text,
// flags). Positions that scripts see count characters; the engine works on
// UTF-8 bytes, so a match stores byte spans and converts them when asked:
//
//     re.search("b", "äbc").span()  ->  (1, 2)   although "ä" is two bytes
//
// Every match is bounded: a pattern that backtracks catastrophically fails
// with Other "re.error: match limit exceeded" instead of running on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/py.h"

// The engine's compiled expression; only the .cpp files see its definition.
struct pcre2_real_code_8;

namespace ze {

// Flag bits of re_compile; any other bit is refused.
inline constexpr int64_t kReIgnoreCase = 2;
inline constexpr int64_t kReMultiline = 8;
inline constexpr int64_t kReDotAll = 16;
inline constexpr int64_t kReVerbose = 64;
inline constexpr int64_t kReFlagMask = kReIgnoreCase | kReMultiline | kReDotAll | kReVerbose;  // 90

// A compiled pattern. Immutable after creation; shared by the per-thread
// cache and by every re.Pattern value made from it.
struct PyPattern final : RcObject {
    std::string source;  // the text exactly as the caller passed it
    int64_t flags = 0;
    // The rewritten pattern P with the flag prefix F, compiled as
    //   search       F P
    //   match        F \A(?:P)
    //   fullmatch    F \A(?:P)\z
    //   end-anchored F (?:P)\z
    pcre2_real_code_8* search_form = nullptr;
    pcre2_real_code_8* match_form = nullptr;
    pcre2_real_code_8* fullmatch_form = nullptr;
    pcre2_real_code_8* end_anchored_form = nullptr;
    std::size_t group_count = 0;  // capture groups, group 0 not counted
    // (name, group number) in ascending group number.
    std::vector<std::pair<std::string, std::size_t>> named_groups;

    PyPattern() = default;
    ~PyPattern() override;
};

// One match. Spans are byte offsets into the UTF-8 subject; the subject is
// shared, so the match keeps it alive. A match does not refer to its pattern.
struct PyMatch final : RcObject {
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
    struct Span {
        std::size_t start = kAbsent;
        std::size_t end = kAbsent;
        bool present() const noexcept { return start != kAbsent; }
    };
    std::vector<Span> spans;  // groups 0..n; group 0 is always present
    std::vector<std::pair<std::string, std::size_t>> named_groups;
    PyValue subject;  // a str

    std::size_t group_count() const noexcept { return spans.size() - 1; }
    // The text of a group that took part (g must be in range and present).
    std::string_view group_text(std::size_t g) const noexcept;
    // A byte offset of the subject as a character position.
    int64_t char_position(std::size_t byte_offset) const noexcept;
    // (start, end) of group g in characters, (-1, -1) when it took no part.
    std::pair<int64_t, int64_t> char_span(std::size_t g) const noexcept;
};

inline const PyPattern& PyValue::as_pattern() const noexcept { assert(is_pattern()); return payload_as<PyPattern>(); }
inline const PyMatch& PyValue::as_match() const noexcept { assert(is_match()); return payload_as<PyMatch>(); }

// Byte spans (start, end) of whole matches, as re_match_spans returns them.
using ReByteSpans = std::vector<std::pair<std::size_t, std::size_t>>;

// ---------------------------------------------------------------------------
// Compiling

// A re.Pattern value for (pattern, flags), from this thread's cache or newly
// compiled. Fails with Unsupported "re flags {}" for a bit outside 2, 8, 16
// and 64, and with Other "re.error: {}" when the pattern does not compile.
PyResult re_compile(std::string_view pattern, int64_t flags);

// The pattern text as handed to the engine (without the flag prefix):
//   "a{,2}"  -> "a{0,2}"      "x{}"   -> "x\{\}"
//   "[]a]"   -> "[\]a]"       "\Z"    -> "\z"
// Fails with Other "re.error: bad escape (end of pattern)" for a trailing
// lone backslash. Comments, "(?#...)" and in verbose mode "# ...", are copied
// untouched.
PyResultOf<std::string> translate_pattern(std::string_view pattern, int64_t flags);

// ---------------------------------------------------------------------------
// Native entry points

// One match of `mode` ("search", "match" or "fullmatch"; any other text acts
// as "fullmatch") in the subject (a str) between the character positions pos
// and endpos (absent: the end). Text before pos is context: look-behind sees
// it, but \A and ^ (outside multi-line mode) match only at position 0.
// Result: a re.Match or None.
PyResult re_match_at(const PyPattern& pattern, std::string_view mode, const PyValue& subject, int64_t pos,
                     std::optional<int64_t> endpos = std::nullopt);
// The pieces of `text` between the matches, each followed by the texts of
// groups 1..n (None for a group that took no part); maxsplit <= 0: no limit.
PyResult re_split(const PyPattern& pattern, std::string_view text, int64_t maxsplit);
// The subject (a str) with its first `count` matches (all when count <= 0)
// replaced by repl: a template str or a function value called with the match.
PyResult re_sub(const PyPattern& pattern, const PyValue& repl, const PyValue& subject, int64_t count);
// Byte spans of all matches of the whole text, in order.
PyResultOf<ReByteSpans> re_match_spans(const PyPattern& pattern, std::string_view text);

// ---------------------------------------------------------------------------
// Module functions and methods

// re.name(pattern, *args) with flags. A str pattern is compiled with the
// flags, a re.Pattern is used as it is; "compile" returns the pattern and
// every other name is the pattern method of that name.
PyResult re_module_call(std::string_view name, const PyValue& pattern, std::span<const PyValue> args,
                        int64_t flags);
// The methods of re.Pattern: search, match, fullmatch, findall, split, sub.
PyResult pattern_method(const PyValue& pattern, std::string_view name, std::span<const PyValue> args);
// The methods of re.Match: group, groups, groupdict, start, end, span.
PyResult match_method(const PyValue& match, std::string_view name, std::span<const PyValue> args);
// m[g] and m.group(g): the text of group g (an int 0..n or a group name), or
// None when it took no part. Any other selector fails with Index.
PyResult match_group(const PyMatch& match, const PyValue& g);

}  // namespace ze
