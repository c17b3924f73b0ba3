// The working half of the re module: matching at a position, findall, split
// and sub with its templates, the methods of re.Pattern and re.Match, and
// the module functions.
#include <algorithm>
#include <string>

#include "runtime/pyfmt.h"
#include "runtime/pyfunc.h"
#include "runtime/pyre.h"
#include "runtime/pyre_engine.h"

namespace ze {

// ---------------------------------------------------------------------------
// Match objects

std::string_view PyMatch::group_text(std::size_t g) const noexcept {
    // Group g must have taken part in the match: the span is used without a test. group_value asks
    // present() first, and match_method calls this directly just for group 0, which a match has in
    // any case.
    const Span& s = spans[g];
    return subject.str_view().substr(s.start, s.end - s.start);
}

// Spans hold byte offsets into the UTF-8 text, while Python code sees character positions. In "éa"
// the "a" starts at byte 2 but at character 1.
int64_t PyMatch::char_position(std::size_t byte_offset) const noexcept {
    const PyStr& text = subject.as_str();
    return byte_to_char(text.text, text.ascii, byte_offset);
}

// A group that took no part reports (-1, -1), as in Python. The test has to come before the
// conversion, since such a span has no offsets to convert.
std::pair<int64_t, int64_t> PyMatch::char_span(std::size_t g) const noexcept {
    const Span& s = spans[g];
    if (!s.present()) return {-1, -1};
    return {char_position(s.start), char_position(s.end)};
}

namespace {

// The spans are byte offsets into `subject`, so it has to be the same string that was searched,
// not a cut or converted one; group_text and char_span read it later through those offsets.
PyValue new_match(const PyPattern& pattern, std::vector<PyMatch::Span> spans, const PyValue& subject) {
    auto* m = new PyMatch;
    m->spans = std::move(spans);
    m->named_groups = pattern.named_groups;
    m->subject = subject;
    return PyValue(PyKind::Match, m);
}

// Copies the spans out of the searcher, which knows just its last match. Call this after a find
// that returned true and before the next find or the end of the searcher.
PyValue match_from_searcher(const PyPattern& pattern, const ReSearcher& searcher, const PyValue& subject) {
    std::vector<PyMatch::Span> spans;
    spans.reserve(pattern.group_count + 1);
    // Runs to group_count inclusive, because group 0, the whole match, is not part of that count:
    // a pattern with 2 groups gives 3 spans.
    for (std::size_t g = 0; g <= pattern.group_count; ++g) spans.push_back(searcher.span(g));
    return new_match(pattern, std::move(spans), subject);
}

// Builds the match object of match k from the flat list. With a stride of 3, match 2 takes the
// spans at indexes 6 to 8.
PyValue match_from_list(const PyPattern& pattern, const ReMatchList& list, std::size_t k, const PyValue& subject) {
    const auto first = list.spans.begin() + static_cast<std::ptrdiff_t>(k * list.stride);
    return new_match(pattern, std::vector<PyMatch::Span>(first, first + static_cast<std::ptrdiff_t>(list.stride)),
                     subject);
}

// The span must be present. `text` may be the full text or a prefix that holds the span, since
// both count offsets from byte 0.
std::string_view span_text(std::string_view text, const PyMatch::Span& s) {
    return text.substr(s.start, s.end - s.start);
}

// The end of the window as a byte offset: the end of the text when absent.
std::size_t end_byte(const PyStr& text, std::optional<int64_t> endpos) {
    // An endpos outside the text is clamped by char_to_byte: a negative one gives 0, one past the
    // end gives the byte length.
    return endpos ? char_to_byte(text.text, text.ascii, *endpos) : text.text.size();
}

}  // namespace

// ---------------------------------------------------------------------------
// Native entry points

// pos 0 uses the anchored forms directly. A later pos cannot use them (\A
// never matches after position 0), so the search form, or for fullmatch the
// end-anchored form, is tried at pos alone: the leftmost match that a search
// from pos would find, when it starts at pos.
PyResult re_match_at(const PyPattern& pattern, std::string_view mode, const PyValue& subject, int64_t pos,
                     std::optional<int64_t> endpos) {
    if (!subject.is_str()) return type_error("a str is required");
    const PyStr& str = subject.as_str();
    // Clamped as well, so a negative pos becomes byte 0 and takes the anchored branch below.
    const std::size_t s = char_to_byte(str.text, str.ascii, pos);
    const std::size_t e = end_byte(str, endpos);
    // A window that ends before it starts matches nothing, not even an empty pattern. When both
    // ends are equal the search goes on, as an empty match is still possible there.
    if (e < s) return PyValue::none();
    // The text is cut at the end but not at pos. Lookbehind and \b can still see what comes before
    // pos, "$" can match at e, and the spans found are valid offsets into the whole subject, which
    // the match object is given.
    const std::string_view cut = std::string_view(str.text).substr(0, e);
    // Modes other than "search" and "match" are treated as fullmatch in both branches below.
    const bool search = mode == "search";
    ReSearcher searcher(pattern);
    bool found = false;
    if (s == 0) {
        const ReForm form = search ? ReForm::Search : mode == "match" ? ReForm::Match : ReForm::Fullmatch;
        found = PY_TRY(searcher.find(form, cut, 0));
    } else {
        const bool full = !search && mode != "match";
        // The last argument pins match and fullmatch to s, while search may move on from it.
        // Matching "b" over "ab" from pos 1 finds (1,2); from pos 0 it fails, though a search
        // would succeed.
        found = PY_TRY(searcher.find(full ? ReForm::EndAnchored : ReForm::Search, cut, s, !search));
    }
    if (!found) return PyValue::none();
    return match_from_searcher(pattern, searcher, subject);
}

// Byte offsets of the whole matches, for native callers; the spans of the groups are dropped and
// nothing is converted to characters.
PyResultOf<ReByteSpans> re_match_spans(const PyPattern& pattern, std::string_view text) {
    const ReMatchList matches = PY_TRY(collect_matches(pattern, text));
    ReByteSpans out;
    out.reserve(matches.size());
    for (std::size_t k = 0; k < matches.size(); ++k) out.emplace_back(matches.at(k, 0).start, matches.at(k, 0).end);
    return out;
}

// re.split("(x)|(y)", "ayb") -> ['a', None, 'y', 'b']: each piece is followed
// by the groups of the match after it, None for a group that took no part.
PyResult re_split(const PyPattern& pattern, std::string_view text, int64_t maxsplit) {
    const ReMatchList matches = PY_TRY(collect_matches(pattern, text));
    std::vector<PyValue> items;
    std::size_t previous_end = 0;
    for (std::size_t k = 0; k < matches.size(); ++k) {
        // k equals the number of splits made so far. A maxsplit of 0 or less means no limit, and
        // testing the sign first keeps a negative value out of the unsigned cast. Splitting
        // "a,b,c" at "," with maxsplit 1 stops at k = 1 and gives ['a', 'b,c'].
        if (maxsplit > 0 && k >= static_cast<uint64_t>(maxsplit)) break;
        const PyMatch::Span& whole = matches.at(k, 0);
        // The piece is empty when a match starts where the previous one ended, or at the start of
        // the text; it is kept, so pieces and matches stay in step.
        items.push_back(py_str_from(text.substr(previous_end, whole.start - previous_end)));
        for (std::size_t g = 1; g < matches.stride; ++g) {
            const PyMatch::Span& s = matches.at(k, g);
            items.push_back(s.present() ? py_str_from(span_text(text, s)) : PyValue::none());
        }
        previous_end = whole.end;
    }
    // The rest of the text, with any matches beyond maxsplit still in it. It is added even when
    // empty, so the list has at least one item: the whole text when nothing matched.
    items.push_back(py_str_from(text.substr(previous_end)));
    return py_list_from_vec(std::move(items));
}

namespace {

// ---------------------------------------------------------------------------
// Replacement templates

// A template read once into literal runs and group references. Every error
// a template can have depends on the template and the pattern alone, so
// reading it at the first replacement reports what expanding it at each
// replacement would.
struct TemplatePiece {
    // Used when is_group is false; otherwise `group` holds a number already checked against the
    // pattern.
    std::string literal;
    std::size_t group = 0;
    bool is_group = false;
};

// Compares ASCII ranges directly, so the locale plays no part and the bytes of multi-byte
// characters are neither letters nor digits.
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// "\g<+12>" names group 12: optional '+', one or more ASCII digits, within
// 64 bits. Anything else is a group name.
std::optional<int64_t> group_number_of(std::string_view name) {
    // Drops a single sign. "++1" and "-1" then fail the digit test and are looked up as names.
    if (!name.empty() && name[0] == '+') name.remove_prefix(1);
    if (name.empty()) return std::nullopt;
    int64_t n = 0;
    for (char c : name) {
        if (!is_ascii_digit(c)) return std::nullopt;
        // Both steps are checked. For 9223372036854775808 the multiplication still fits, and
        // adding the final 8 overflows, so the text is taken as a name and normally ends as an
        // unknown group.
        if (__builtin_mul_overflow(n, int64_t{10}, &n) || __builtin_add_overflow(n, int64_t{c - '0'}, &n))
            return std::nullopt;
    }
    return n;
}

PyResultOf<std::vector<TemplatePiece>> read_template(std::string_view t, const PyPattern& pattern) {
    // Starts with one empty literal, so that pieces.back() is valid from the first character on.
    // An empty template keeps just this piece and replaces each match with nothing.
    std::vector<TemplatePiece> pieces(1);
    // The literal run to append to, with a new one opened after a group reference: "a\1b" becomes
    // literal "a", group 1, literal "b". Call it afresh for each append, because growing `pieces`
    // can invalidate the returned reference.
    auto literal = [&]() -> std::string& {
        if (pieces.back().is_group) pieces.emplace_back();
        return pieces.back().literal;
    };
    // Numbered and named references all pass through here. The range check lets re_sub index the
    // spans of a match with p.group without testing it again.
    auto group_ref = [&](int64_t n) -> PyStatus {
        if (n < 0 || static_cast<uint64_t>(n) > pattern.group_count)
            return re_error("invalid group reference " + std::to_string(n));
        TemplatePiece p;
        p.group = static_cast<std::size_t>(n);
        p.is_group = true;
        pieces.push_back(std::move(p));
        return py_ok();
    };
    std::size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c != '\\') {
            literal() += c;
            ++i;
            continue;
        }
        if (i + 1 == t.size()) {
            literal() += '\\';
            break;
        }
        const char d = t[i + 1];
        if (is_ascii_digit(d)) {
            // One digit, or two when a second follows: \0 is the whole match,
            // \12 group 12, and in \123 the 3 is ordinary text.
            int64_t n = d - '0';
            std::size_t j = i + 2;
            if (j < t.size() && is_ascii_digit(t[j])) n = n * 10 + (t[j++] - '0');
            PY_TRY(group_ref(n));
            i = j;
            continue;
        }
        if (d == 'g') {
            const std::size_t close = t.find('>', i + 1);
            if (close == std::string_view::npos) return re_error("missing >");
            if (close == i + 2) return re_error("missing <");
            const std::string_view name = t.substr(i + 3, close - (i + 3));
            // A number is tried first and a name second. An empty name, as in "\g<>", is not a
            // number and so goes to the name lookup.
            if (const auto n = group_number_of(name)) {
                PY_TRY(group_ref(*n));
            } else {
                bool known = false;
                for (const auto& [group_name, number] : pattern.named_groups) {
                    if (group_name != name) continue;
                    PY_TRY(group_ref(static_cast<int64_t>(number)));
                    known = true;
                    break;
                }
                if (!known) return re_error("unknown group name '" + std::string(name) + "'");
            }
            i = close + 1;
            continue;
        }
        // Digits and "g" are dealt with above. What remains is the known control escapes, an error
        // for other ASCII letters, and a kept backslash before anything else.
        switch (d) {
            case '\\': literal() += '\\'; break;
            case 'a': literal() += '\a'; break;
            case 'f': literal() += '\f'; break;
            case 'n': literal() += '\n'; break;
            case 'r': literal() += '\r'; break;
            case 't': literal() += '\t'; break;
            case 'v': literal() += '\v'; break;
            default:
                if (is_ascii_letter(d)) return re_error(std::string("bad escape \\") + d);
                // "\%" stays "\%"; the rest of a multi-byte character follows
                // as ordinary bytes.
                literal() += '\\';
                literal() += d;
        }
        // Steps over the backslash and one byte. If that byte began a multi-byte character, its
        // other bytes are copied by the next rounds; none of them can equal a backslash in UTF-8.
        i += 2;
    }
    return pieces;
}

}  // namespace

// re.sub("x*", "-", "abxd") -> "-a-b-d-": the empty match at 2, right after
// the "x", is not replaced (see collect_matches).
PyResult re_sub(const PyPattern& pattern, const PyValue& repl, const PyValue& subject, int64_t count) {
    if (!subject.is_str()) return type_error("a str is required");
    const std::string_view text = subject.str_view();
    // The list is complete before the first replacement, so a replacement function that uses the
    // same pattern cannot disturb the matches still to come.
    const ReMatchList matches = PY_TRY(collect_matches(pattern, text));
    std::size_t replaced = matches.size();
    // A count of 0 or less replaces every match.
    if (count > 0 && static_cast<uint64_t>(count) < replaced) replaced = static_cast<std::size_t>(count);
    // Returns before `repl` is looked at, so a bad template or a repl of the wrong type is
    // reported just when there is something to replace.
    if (replaced == 0) return py_str_from(text);
    if (!repl.is_str() && !repl.is_function()) return type_error("repl must be a str or a function");

    std::vector<TemplatePiece> pieces;
    if (repl.is_str()) pieces = PY_TRY(read_template(repl.str_view(), pattern));

    std::string out;
    out.reserve(text.size());
    std::size_t previous_end = 0;
    for (std::size_t k = 0; k < replaced; ++k) {
        const PyMatch::Span& whole = matches.at(k, 0);
        out.append(text.substr(previous_end, whole.start - previous_end));
        if (repl.is_str()) {
            // A reference to a group that took no part adds nothing: "[\1]" for the pattern
            // "(a)|b" turns "b" into "[]".
            for (const TemplatePiece& p : pieces) {
                if (!p.is_group) out += p.literal;
                else if (const PyMatch::Span& s = matches.at(k, p.group); s.present()) out += span_text(text, s);
            }
        } else {
            // The function receives a full match object with all groups, built from the stored
            // spans. If the call fails, the error leaves re_sub and the partial output is dropped.
            const PyValue m = match_from_list(pattern, matches, k, subject);
            const PyValue r = PY_TRY(repl.as_function().call(std::span<const PyValue>(&m, 1)));
            out += py_str(r);
        }
        previous_end = whole.end;
    }
    // Text after the last replaced match, including matches beyond count: replacing "a" by "b" in
    // "aaa" with count 2 gives "bba".
    out.append(text.substr(previous_end));
    return py_str_take(std::move(out));
}

namespace {

// ---------------------------------------------------------------------------
// findall

PyValue findall_item(const ReMatchList& matches, std::size_t k, std::string_view text) {
    // A group that took no part counts as an empty string here, unlike in re_split, which gives
    // None.
    auto group = [&](std::size_t g) {
        const PyMatch::Span& s = matches.at(k, g);
        return s.present() ? py_str_from(span_text(text, s)) : py_str_from("");
    };
    // The stride includes group 0, so 1 means no groups and the item is the whole match, while 2
    // means one group and the item is its text. With more, it is a tuple without group 0:
    // "(a)|(b)" over "ab" gives [('a', ''), ('', 'b')].
    if (matches.stride == 1) return group(0);
    if (matches.stride == 2) return group(1);
    std::vector<PyValue> items;
    items.reserve(matches.stride - 1);
    for (std::size_t g = 1; g < matches.stride; ++g) items.push_back(group(g));
    return py_tuple_from_vec(std::move(items));
}

// Over the whole string: collect_matches. Over a window: every match from pos
// on is kept, an empty one right after a non-empty one too, so
// re.compile("x*").findall("axb", 1) -> ['x', '', ''].
PyResult findall(const PyPattern& pattern, const PyValue& string, int64_t pos, std::optional<int64_t> endpos) {
    // The caller must have checked that `string` is a str, as pattern_method does.
    const PyStr& str = string.as_str();
    const std::string_view text = str.text;
    const std::size_t s = char_to_byte(text, str.ascii, pos);
    const std::size_t e = end_byte(str, endpos);
    ReMatchList matches;
    // Compares the clamped offsets, so an explicit pos of 0 and an endpos at or past the end also
    // count as the whole string.
    if (s == 0 && e == text.size()) {
        matches = PY_TRY(collect_matches(pattern, text));
    } else {
        const std::size_t window = std::max(s, e);  // endpos before pos: the window runs to pos
        const std::string_view cut = text.substr(0, window);
        // One searcher serves the whole loop. The text stays the same and `start` does not go
        // back, so the UTF-8 check is made once.
        ReSearcher searcher(pattern);
        // Must be set before add_from, which copies `stride` groups; the default of 1 would lose
        // all but group 0.
        matches.stride = pattern.group_count + 1;
        std::size_t start = s;
        while (start <= window) {
            if (!PY_TRY(searcher.find(ReForm::Search, cut, start))) break;
            matches.add_from(searcher);
            const PyMatch::Span m = searcher.span(0);
            // An empty match has to move on by one character, or the same one would be found again
            // forever. The window test comes first because next_char_offset needs an offset before
            // the end. For "x*" over "axb" from 1: (1,2) sets start to 2, the empty (2,2) sets it
            // to 3, and (3,3) ends the loop.
            if (m.start != m.end) start = m.end;
            else if (m.end >= window) break;
            else start = next_char_offset(cut, m.end);
        }
    }
    std::vector<PyValue> items;
    items.reserve(matches.size());
    for (std::size_t k = 0; k < matches.size(); ++k) items.push_back(findall_item(matches, k, text));
    return py_list_from_vec(std::move(items));
}

// ---------------------------------------------------------------------------
// Method arguments

enum class PatternOp { Search, Match, Fullmatch, Findall, Split, Sub };

// "compile" has no entry, as re_module_call answers it before it gets to the methods.
std::optional<PatternOp> pattern_op(std::string_view name) {
    if (name == "search") return PatternOp::Search;
    if (name == "match") return PatternOp::Match;
    if (name == "fullmatch") return PatternOp::Fullmatch;
    if (name == "findall") return PatternOp::Findall;
    if (name == "split") return PatternOp::Split;
    if (name == "sub") return PatternOp::Sub;
    return std::nullopt;
}

// The group a selector names: an int 0..n or the name of a named group.
// Everything else, bool and big int included, fails with Index.
PyResultOf<std::size_t> group_index(const PyMatch& m, const PyValue& g) {
    if (g.is_small_int()) {
        const int64_t n = g.as_small_int();
        // The sign is tested before the unsigned cast. n equal to group_count() is valid, because
        // that count leaves out group 0.
        if (n < 0 || static_cast<uint64_t>(n) > m.group_count()) return index_error();
        return static_cast<std::size_t>(n);
    }
    if (g.is_str()) {
        for (const auto& [name, number] : m.named_groups)
            if (name == g.str_view()) return number;
    }
    return index_error();
}

// The caller chooses what stands for a group that took no part: None for group(), the optional
// default for groups() and groupdict().
PyValue group_value(const PyMatch& m, std::size_t g, const PyValue& absent) {
    return m.spans[g].present() ? py_str_from(m.group_text(g)) : absent;
}

}  // namespace

// ---------------------------------------------------------------------------
// Methods and module functions

PyResult pattern_method(const PyValue& pattern, std::string_view name, std::span<const PyValue> args) {
    const std::optional<PatternOp> op = pattern_op(name);
    if (!op) return unsupported("re." + std::string(name));
    if (!pattern.is_pattern()) return type_error("a re.Pattern is required");
    const PyPattern& p = pattern.as_pattern();
    // sub takes its replacement before the string, so the string is args[1] there and args[0] for
    // the other operations. The size check below has to come before that index is used.
    const std::size_t needed = *op == PatternOp::Sub ? 2 : 1;
    if (args.size() < needed) return type_error(std::string(name) + "()");
    const PyValue& string = args[needed - 1];
    if (!string.is_str()) return type_error("a str is required");

    switch (*op) {
        case PatternOp::Split: {
            // The default of 0 is what re_split reads as no limit; count for sub works the same
            // way.
            const int64_t maxsplit = args.size() >= 2 ? PY_TRY(arg_int(args[1])) : 0;
            return re_split(p, string.str_view(), maxsplit);
        }
        case PatternOp::Sub: {
            const int64_t count = args.size() == 3 ? PY_TRY(arg_int(args[2])) : 0;
            return re_sub(p, args[0], string, count);
        }
        // The other four operations share the optional pos and endpos, which are read once below.
        default: break;
    }
    const int64_t pos = args.size() >= 2 ? PY_TRY(arg_int(args[1])) : 0;
    std::optional<int64_t> endpos;
    // None means the same as leaving endpos out: the optional stays empty and the window runs to
    // the end of the text.
    if (args.size() == 3 && !args[2].is_none()) endpos = PY_TRY(arg_int(args[2]));
    switch (*op) {
        case PatternOp::Search: return re_match_at(p, "search", string, pos, endpos);
        case PatternOp::Match: return re_match_at(p, "match", string, pos, endpos);
        case PatternOp::Fullmatch: return re_match_at(p, "fullmatch", string, pos, endpos);
        // Just Findall gets here, since Split and Sub have returned above.
        default: return findall(p, string, pos, endpos);
    }
}

// A selector that names no group is an Index error, while an existing group that took no part
// gives None.
PyResult match_group(const PyMatch& match, const PyValue& g) {
    const std::size_t index = PY_TRY(group_index(match, g));
    return group_value(match, index, PyValue::none());
}

PyResult match_method(const PyValue& match, std::string_view name, std::span<const PyValue> args) {
    if (!match.is_match()) return type_error("a re.Match is required");
    const PyMatch& m = match.as_match();
    if (name == "group") {
        if (args.empty()) return py_str_from(m.group_text(0));
        if (args.size() == 1) return match_group(m, args[0]);
        PyValue first = PY_TRY(match_group(m, args[0]));
        PyValue second = PY_TRY(match_group(m, args[1]));
        return py_tuple_from_vec({std::move(first), std::move(second)});
    }
    if (name == "groups" || name == "groupdict") {
        // Shared by both methods: the optional argument replaces None for groups that took no
        // part.
        const PyValue absent = args.empty() ? PyValue::none() : args[0];
        if (name == "groups") {
            std::vector<PyValue> items;
            items.reserve(m.group_count());
            // Starts at 1 to leave out the whole match. "(a)|(b)" matched on "b" gives (None,
            // 'b').
            for (std::size_t g = 1; g <= m.group_count(); ++g) items.push_back(group_value(m, g, absent));
            return py_tuple_from_vec(std::move(items));
        }
        std::vector<std::pair<PyValue, PyValue>> pairs;
        pairs.reserve(m.named_groups.size());
        for (const auto& [group_name, number] : m.named_groups)
            pairs.emplace_back(py_str_from(group_name), group_value(m, number, absent));
        return py_dict_from_vec(std::move(pairs));
    }
    if (name == "start" || name == "end" || name == "span") {
        // Without an argument the whole match is meant. For a group that exists but took no part,
        // char_span gives -1 for both ends, so start() returns -1 and does not fail.
        const std::size_t g = args.empty() ? 0 : PY_TRY(group_index(m, args[0]));
        const auto [start, end] = m.char_span(g);
        if (name == "start") return PyValue::small_int(start);
        if (name == "end") return PyValue::small_int(end);
        return py_tuple_from_vec({PyValue::small_int(start), PyValue::small_int(end)});
    }
    return unsupported("Match." + std::string(name));
}

// Runs a module function as the method of the same name. `args` holds what follows the pattern, in
// the order the method expects: the string for search, or repl, string and count for sub.
PyResult re_module_call(std::string_view name, const PyValue& pattern, std::span<const PyValue> args,
                        int64_t flags) {
    PyValue compiled;
    // A compiled pattern is used as it is and `flags` is not read; the flags matter just when a
    // str is compiled here.
    if (pattern.is_pattern()) compiled = pattern;
    else if (pattern.is_str()) compiled = PY_TRY(re_compile(pattern.str_view(), flags));
    else return type_error("a str is required");
    if (name == "compile") return compiled;
    return pattern_method(compiled, name, args);
}

}  // namespace ze
