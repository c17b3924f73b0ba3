// Compiling patterns: the rewrite from Python's syntax, the four compiled
// forms, the per-thread cache, and the bounded search over UTF-8 text.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "runtime/pyre.h"
#include "runtime/pyre_engine.h"

namespace ze {

namespace {

// ---------------------------------------------------------------------------
// Engine contexts

// Every pattern is compiled in UTF and Unicode-property mode (so \d, \w, \s
// and ignore-case follow Unicode) with these options on top:
//  - ALT_CIRCUMFLEX: a multi-line ^ also matches after a final newline, as in
//    Python (re.findall("(?m)^", "a\n") finds two positions);
//  - NEVER_BACKSLASH_C: \C could end a match inside a character.
// Newlines are LF only, so "." and $ treat "\r" as an ordinary character.
constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_CIRCUMFLEX | PCRE2_NEVER_BACKSLASH_C;

struct EngineContexts {
    pcre2_compile_context* compile = nullptr;
    pcre2_match_context* match = nullptr;

    EngineContexts() {
        compile = pcre2_compile_context_create(nullptr);
        if (compile) pcre2_set_newline(compile, PCRE2_NEWLINE_LF);
        match = pcre2_match_context_create(nullptr);
        if (match) {
            pcre2_set_match_limit(match, kReMatchLimit);
            pcre2_set_depth_limit(match, kReDepthLimit);
            pcre2_set_heap_limit(match, kReHeapLimitKiB);
        }
    }
    ~EngineContexts() {
        pcre2_compile_context_free(compile);
        pcre2_match_context_free(match);
    }
    EngineContexts(const EngineContexts&) = delete;
    EngineContexts& operator=(const EngineContexts&) = delete;
};

EngineContexts& engine_contexts() {
    thread_local EngineContexts contexts;
    return contexts;
}

std::string engine_message(int code) {
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    if (n < 0) return "engine error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

// ---------------------------------------------------------------------------
// Rewriting

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool all_digits(std::string_view s) { return std::all_of(s.begin(), s.end(), is_ascii_digit); }
bool all_hex(std::string_view s) { return std::all_of(s.begin(), s.end(), is_hex_digit); }

// The text between braces is a counted repetition: "m", "m,", ",n" or "m,n".
bool is_quantifier_body(std::string_view body) {
    const std::size_t comma = body.find(',');
    if (comma == std::string_view::npos) return !body.empty() && all_digits(body);
    const std::string_view low = body.substr(0, comma);
    const std::string_view high = body.substr(comma + 1);
    return (!low.empty() || !high.empty()) && all_digits(low) && all_digits(high);
}

// Verbose mode set inside the pattern by a leading flag group: "(?x)", "(?ix)".
bool has_leading_verbose_group(std::string_view p) {
    if (p.size() < 4 || p[0] != '(' || p[1] != '?') return false;
    bool verbose = false;
    for (std::size_t i = 2; i < p.size(); ++i) {
        const char c = p[i];
        if (c == ')') return verbose && i > 2;
        if (std::string_view("aiLmsux").find(c) == std::string_view::npos) return false;
        if (c == 'x') verbose = true;
    }
    return false;
}

// An escape that Python reads otherwise than the engine, rewritten; false
// when the escape is to be copied as it is.
//   \v          Python: the VT character; engine: any vertical space
//   \uXXXX      Python: a code point; engine: refused
//   \UXXXXXXXX  likewise, eight digits
bool rewrite_python_escape(std::string_view p, std::size_t& i, std::string& out) {
    const char d = p[i + 1];
    if (d == 'v') {
        out += "\\x0b";
        i += 2;
        return true;
    }
    const std::size_t digits = d == 'u' ? 4 : d == 'U' ? 8 : 0;
    if (digits == 0 || i + 2 + digits > p.size()) return false;
    const std::string_view hex = p.substr(i + 2, digits);
    if (!all_hex(hex)) return false;
    out += "\\x{";
    out += hex;
    out += '}';
    i += 2 + digits;
    return true;
}

// Python's \s is exactly the characters str.isspace() accepts; the engine's
// Unicode \s differs (it takes U+180E, which is no longer white space, and
// leaves out U+001C..U+001F). Both escapes become explicit ranges: the set
// and its complement, each usable inside or outside a bracketed class.
constexpr std::string_view kSpaceRanges =
    "\\t-\\r\\x1c-\\x20\\x85\\xa0\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}";
constexpr std::string_view kNonSpaceRanges =
    "\\x00-\\x08\\x0e-\\x1b\\x21-\\x84\\x86-\\x9f\\x{a1}-\\x{167f}\\x{1681}-\\x{1fff}"
    "\\x{200b}-\\x{2027}\\x{202a}-\\x{202e}\\x{2030}-\\x{205e}\\x{2060}-\\x{2fff}\\x{3001}-\\x{10ffff}";

bool rewrite_space_escape(char d, bool in_class, std::string& out) {
    if (d != 's' && d != 'S') return false;
    if (!in_class) out += '[';
    out += d == 's' ? kSpaceRanges : kNonSpaceRanges;
    if (!in_class) out += ']';
    return true;
}

}  // namespace

PyError re_error(std::string_view description) {
    std::string m = "re.error: ";
    m += description;
    return other_error(std::move(m));
}

// Reads the pattern once, inside or outside a bracketed class. Every
// character that matters is ASCII, so the UTF-8 bytes can be read one by one:
// the bytes of a multi-byte character are copied like ordinary characters.
//
//   outside a class             inside a class
//   \Z      -> \z (end only)    [  -> \[ (a literal bracket, as in Python)
//   \s \S   -> [ranges]         \s \S -> ranges (Python's white space)
//   [, [^   open a class        ]  closes the class
//   []  [^] -> [\]  [^\]        \Z and other escapes copied
//   {m,n}   copied; {,n} -> {0,n}; any other { -> \{, a lone } -> \}
//   (?#...) and, in verbose mode, # up to the newline: comments, copied
//           untouched (a "[" or "{" in them opens nothing)
//
// $ is copied: the engine's $ already is Python's (end of text, or before a
// final newline; before any newline in multi-line mode).
PyResultOf<std::string> translate_pattern(std::string_view p, int64_t flags) {
    const bool verbose = (flags & kReVerbose) != 0 || has_leading_verbose_group(p);
    std::string out;
    out.reserve(p.size() + 8);
    bool in_class = false;
    std::size_t i = 0;
    while (i < p.size()) {
        const char c = p[i];
        if (c == '\\') {
            if (i + 1 >= p.size()) return re_error("bad escape (end of pattern)");
            if (rewrite_python_escape(p, i, out)) continue;
            if (rewrite_space_escape(p[i + 1], in_class, out)) {
                i += 2;
                continue;
            }
            if (!in_class && p[i + 1] == 'Z') out += "\\z";
            else out.append(p.substr(i, 2));
            i += 2;
            continue;
        }
        if (in_class) {
            if (c == '[') out += "\\[";
            else out += c;
            if (c == ']') in_class = false;
            ++i;
            continue;
        }
        switch (c) {
            case '[': {
                out += '[';
                in_class = true;
                ++i;
                if (i < p.size() && p[i] == '^') {
                    out += '^';
                    ++i;
                }
                if (i < p.size() && p[i] == ']') {
                    out += "\\]";
                    ++i;
                }
                break;
            }
            case '{': {
                const std::size_t close = p.find('}', i + 1);
                if (close != std::string_view::npos && is_quantifier_body(p.substr(i + 1, close - i - 1))) {
                    if (p[i + 1] == ',') out += "{0";
                    else out += '{';
                    out.append(p.substr(i + 1, close - i));  // the body and the closing brace
                    i = close + 1;
                } else {
                    out += "\\{";
                    ++i;
                }
                break;
            }
            case '}':
                out += "\\}";
                ++i;
                break;
            case '(':
                // An inline comment "(?# ... )" runs to the first ")" whatever
                // it holds, so its text is copied as it is.
                if (p.substr(i, 3) == "(?#") {
                    const std::size_t close = p.find(')', i + 3);
                    const std::size_t end = close == std::string_view::npos ? p.size() : close + 1;
                    out.append(p.substr(i, end - i));
                    i = end;
                } else {
                    out += c;
                    ++i;
                }
                break;
            case '#':
                if (verbose) {
                    const std::size_t nl = p.find('\n', i);
                    const std::size_t end = nl == std::string_view::npos ? p.size() : nl + 1;
                    out.append(p.substr(i, end - i));
                    i = end;
                } else {
                    out += c;
                    ++i;
                }
                break;
            default:
                out += c;
                ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Patterns and the cache

PyPattern::~PyPattern() {
    pcre2_code_free(search_form);
    pcre2_code_free(match_form);
    pcre2_code_free(fullmatch_form);
    pcre2_code_free(end_anchored_form);
}

namespace {

struct CacheKeyView {
    std::string_view text;
    int64_t flags;
};
struct CacheKey {
    std::string text;
    int64_t flags;
    operator CacheKeyView() const { return {text, flags}; }
};
struct CacheHash {
    using is_transparent = void;
    std::size_t operator()(CacheKeyView k) const noexcept {
        return std::hash<std::string_view>{}(k.text) ^ (static_cast<std::size_t>(k.flags) * 0x9E3779B97F4A7C15ull);
    }
    std::size_t operator()(const CacheKey& k) const noexcept { return (*this)(CacheKeyView(k)); }
};
struct CacheEqual {
    using is_transparent = void;
    bool operator()(CacheKeyView a, CacheKeyView b) const noexcept { return a.flags == b.flags && a.text == b.text; }
    bool operator()(const CacheKey& a, CacheKeyView b) const noexcept { return (*this)(CacheKeyView(a), b); }
    bool operator()(CacheKeyView a, const CacheKey& b) const noexcept { return (*this)(a, CacheKeyView(b)); }
    bool operator()(const CacheKey& a, const CacheKey& b) const noexcept {
        return (*this)(CacheKeyView(a), CacheKeyView(b));
    }
};

// This thread's compiled patterns: unbounded, never evicted, released when
// the thread ends. Only successful compilations are stored.
using PatternCache = std::unordered_map<CacheKey, Rc<PyPattern>, CacheHash, CacheEqual>;

PatternCache& pattern_cache() {
    thread_local PatternCache cache;
    return cache;
}

PyResultOf<pcre2_code*> compile_form(const std::string& text) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), kCompileOptions,
                                         &code, &offset, engine_contexts().compile);
    if (!compiled) return re_error(engine_message(code));
    return compiled;
}

// The names of the groups, in ascending group number. The engine's table
// holds entries of a two-byte big-endian group number and the NUL-terminated
// name, ordered by name.
std::vector<std::pair<std::string, std::size_t>> named_groups_of(const pcre2_code* code) {
    uint32_t count = 0, entry_size = 0;
    PCRE2_SPTR table = nullptr;
    pcre2_pattern_info(code, PCRE2_INFO_NAMECOUNT, &count);
    std::vector<std::pair<std::string, std::size_t>> names;
    if (count == 0) return names;
    pcre2_pattern_info(code, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
    pcre2_pattern_info(code, PCRE2_INFO_NAMETABLE, &table);
    for (uint32_t k = 0; k < count; ++k) {
        const PCRE2_UCHAR* entry = table + static_cast<std::size_t>(k) * entry_size;
        const std::size_t group = (static_cast<std::size_t>(entry[0]) << 8) | entry[1];
        names.emplace_back(std::string(reinterpret_cast<const char*>(entry + 2)), group);
    }
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return names;
}

}  // namespace

PyResult re_compile(std::string_view pattern, int64_t flags) {
    PatternCache& cache = pattern_cache();
    if (auto hit = cache.find(CacheKeyView{pattern, flags}); hit != cache.end())
        return PyValue(PyKind::Pattern, hit->second.get());

    if ((flags & ~kReFlagMask) != 0) return unsupported("re flags " + std::to_string(flags));

    std::string prefix;
    if (flags != 0) {
        prefix = "(?";
        if (flags & kReIgnoreCase) prefix += 'i';
        if (flags & kReMultiline) prefix += 'm';
        if (flags & kReDotAll) prefix += 's';
        if (flags & kReVerbose) prefix += 'x';
        prefix += ')';
    }
    const std::string body = PY_TRY(translate_pattern(pattern, flags));

    Rc<PyPattern> compiled = make_rc<PyPattern>();
    compiled->source = std::string(pattern);
    compiled->flags = flags;
    // In verbose mode a pattern may end in a "#" comment, which runs to the
    // end of its line: the wrappers close on a line of their own, where the
    // newline is white space that verbose mode ignores.
    const bool verbose = (flags & kReVerbose) != 0 || has_leading_verbose_group(pattern);
    const std::string close = verbose ? "\n)" : ")";
    // Each form is owned by the pattern as soon as it exists, so a later
    // refusal frees the earlier forms with it.
    compiled->search_form = PY_TRY(compile_form(prefix + body));
    compiled->match_form = PY_TRY(compile_form(prefix + "\\A(?:" + body + close));
    compiled->fullmatch_form = PY_TRY(compile_form(prefix + "\\A(?:" + body + close + "\\z"));
    compiled->end_anchored_form = PY_TRY(compile_form(prefix + "(?:" + body + close + "\\z"));

    uint32_t captures = 0;
    pcre2_pattern_info(compiled->search_form, PCRE2_INFO_CAPTURECOUNT, &captures);
    compiled->group_count = captures;
    compiled->named_groups = named_groups_of(compiled->search_form);

    PyValue value(PyKind::Pattern, compiled.get());
    cache.insert_or_assign(CacheKey{std::string(pattern), flags}, std::move(compiled));
    return value;
}

// ---------------------------------------------------------------------------
// Searching

ReSearcher::ReSearcher(const PyPattern& pattern) : pattern_(pattern) {
    data_ = pcre2_match_data_create_from_pattern(pattern.search_form, nullptr);
}

ReSearcher::~ReSearcher() { pcre2_match_data_free(data_); }

PyResultOf<bool> ReSearcher::find(ReForm form, std::string_view text, std::size_t start, bool anchored) {
    if (!data_) return re_error("out of memory");
    const pcre2_code* code = nullptr;
    switch (form) {
        case ReForm::Search: code = pattern_.search_form; break;
        case ReForm::Match: code = pattern_.match_form; break;
        case ReForm::Fullmatch: code = pattern_.fullmatch_form; break;
        case ReForm::EndAnchored: code = pattern_.end_anchored_form; break;
    }
    const char* subject = text.data() ? text.data() : "";
    uint32_t options = anchored ? PCRE2_ANCHORED : 0;
    const bool checked = subject == checked_data_ && text.size() == checked_size_ && start >= checked_from_;
    if (checked) options |= PCRE2_NO_UTF_CHECK;
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject), text.size(), start, options, data_,
                               engine_contexts().match);
    if (rc < 0 && rc != PCRE2_ERROR_NOMATCH) return re_error(engine_message(rc));
    if (!checked) {
        checked_data_ = subject;
        checked_size_ = text.size();
        checked_from_ = start;
    }
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    // \K can move the reported start; a match must never end before it.
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
    if (ov[0] > ov[1]) return re_error("match start after its end");
    return true;
}

PyMatch::Span ReSearcher::span(std::size_t g) const {
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
    if (g >= pcre2_get_ovector_count(data_) || ov[2 * g] == PCRE2_UNSET) return {};
    return {ov[2 * g], ov[2 * g + 1]};
}

PyResultOf<ReMatchList> collect_matches(const PyPattern& pattern, std::string_view text) {
    ReSearcher searcher(pattern);
    ReMatchList out;
    out.stride = pattern.group_count + 1;
    std::size_t start = 0;
    bool reported = false;
    std::size_t last_end = 0;  // end of the last reported match
    while (start <= text.size()) {
        if (!PY_TRY(searcher.find(ReForm::Search, text, start))) break;
        const PyMatch::Span m = searcher.span(0);
        if (m.start != m.end) {
            out.add_from(searcher);
            reported = true;
            last_end = m.end;
            start = m.end;
            continue;
        }
        if (!(reported && last_end == m.end)) {
            out.add_from(searcher);
            reported = true;
            last_end = m.end;
        }
        if (m.end >= text.size()) break;
        start = next_char_offset(text, m.end);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Positions

std::size_t char_to_byte(std::string_view text, bool ascii, int64_t pos) {
    if (pos <= 0) return 0;
    if (ascii) return static_cast<uint64_t>(pos) >= text.size() ? text.size() : static_cast<std::size_t>(pos);
    int64_t seen = 0;
    for (std::size_t b = 0; b < text.size(); ++b) {
        if ((static_cast<unsigned char>(text[b]) & 0xC0) == 0x80) continue;
        if (seen == pos) return b;
        ++seen;
    }
    return text.size();
}

int64_t byte_to_char(std::string_view text, bool ascii, std::size_t byte) {
    if (byte > text.size()) byte = text.size();
    if (ascii) return static_cast<int64_t>(byte);
    int64_t n = 0;
    for (std::size_t b = 0; b < byte; ++b)
        if ((static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) ++n;
    return n;
}

std::size_t next_char_offset(std::string_view text, std::size_t byte) {
    std::size_t b = byte + 1;
    while (b < text.size() && (static_cast<unsigned char>(text[b]) & 0xC0) == 0x80) ++b;
    return b;
}

}  // namespace ze
