// Internal to the re module: searching a compiled pattern over UTF-8 text,
// and the conversions between character positions and byte offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/pyre.h"

struct pcre2_real_match_data_8;

namespace ze {

// Engine bounds on one search (one call into the engine). The match limit
// caps the backtracking steps from any one start position: '(a+)+$' over 30
// a's and a '!' needs about 2^30 of them and stops at the cap after some
// 50 ms. The heap limit caps the memory of the backtracking frames (a few
// hundred thousand for a simple pattern); the depth limit only has to stay
// above what that memory allows.
inline constexpr uint32_t kReMatchLimit = 5'000'000;
inline constexpr uint32_t kReDepthLimit = 1'000'000;
inline constexpr uint32_t kReHeapLimitKiB = 64 * 1024;

enum class ReForm { Search, Match, Fullmatch, EndAnchored };

// Searches the forms of one pattern over one text. Owns the engine's match
// data for the length of one operation, so a replacement function that uses
// the same pattern again gets a searcher of its own.
class ReSearcher {
public:
    explicit ReSearcher(const PyPattern& pattern);
    ~ReSearcher();
    ReSearcher(const ReSearcher&) = delete;
    ReSearcher& operator=(const ReSearcher&) = delete;

    // The leftmost match of `form` in `text` that starts at byte `start` or
    // later (only at `start` when anchored). Text before `start` is context.
    // False when there is none; an engine failure is Other "re.error: {}".
    PyResultOf<bool> find(ReForm form, std::string_view text, std::size_t start, bool anchored = false);
    // Group g of the last match found.
    PyMatch::Span span(std::size_t g) const;
    std::size_t group_count() const { return pattern_.group_count; }

private:
    const PyPattern& pattern_;
    pcre2_real_match_data_8* data_ = nullptr;
    // The UTF-8 of a text is validated by the first search over it; later
    // searches of the same text from the same offset or later skip the check.
    const char* checked_data_ = nullptr;
    std::size_t checked_size_ = 0;
    std::size_t checked_from_ = 0;
};

// The spans of groups 0..n of several matches, stored flat.
struct ReMatchList {
    std::size_t stride = 1;  // groups per match, group 0 included
    std::vector<PyMatch::Span> spans;

    std::size_t size() const { return spans.size() / stride; }
    const PyMatch::Span& at(std::size_t match, std::size_t group) const { return spans[match * stride + group]; }
    void add_from(const ReSearcher& s) {
        for (std::size_t g = 0; g < stride; ++g) spans.push_back(s.span(g));
    }
};

// Every match of the whole text, found before anything is built from them.
// Searches start at 0; the next one starts at the end of a match, or one
// character after it for an empty match; an empty match that ends where the
// previously reported match ended is skipped. So "x*" over "axb" gives the
// spans (0,0), (1,2) and (3,3).
PyResultOf<ReMatchList> collect_matches(const PyPattern& pattern, std::string_view text);

// The byte offset where character `pos` begins, pos clamped to 0..L (L is the
// character length; its offset is the byte length).
std::size_t char_to_byte(std::string_view text, bool ascii, int64_t pos);
// The number of characters before byte offset `byte`.
int64_t byte_to_char(std::string_view text, bool ascii, std::size_t byte);
// The byte offset one character after `byte` (byte < text.size()).
std::size_t next_char_offset(std::string_view text, std::size_t byte);

// The regular-expression error: Other "re.error: {}".
PyError re_error(std::string_view description);

}  // namespace ze
