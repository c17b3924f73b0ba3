/*
 * Checks the regular expression runtime by turning each result or error into text and comparing it
 * with text in the form Python prints. Most tests are tables: a row goes through compiled() and
 * re_match_at, or through module_call, which compiles and runs in one step, and outcome() renders
 * what comes back. Positions in and out count characters, except for re_match_spans, which reports
 * bytes. Patterns come from a per-thread cache, so tests that use the same source and flags on one
 * thread may share one pattern object. The rows also pin error texts, so rewording a message in
 * the runtime breaks them.
 */
#include "runtime/pyre.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/pydict.h"
#include "runtime/pyfunc.h"
#include "runtime_values.h"

using namespace std::literals;
using namespace ze;

namespace {

// Python's repr of the values these tests produce, written here so that the
// expected texts can be pasted from python3 unchanged.
std::string show(const PyValue& v);

// Wraps the text in single quotes and escapes just the five characters below. A quote inside the
// text is not escaped and does not switch the outer quotes, and other bytes, UTF-8 sequences
// included, are copied as they are, so an expected text must hold those raw.
std::string show_str(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            // The vertical tab is the one control character written as a hex escape. The others
            // without a case here, such as \x07 and \x0c, stay raw, which the "\\a\\f\\v" row of
            // the sub table depends on.
            case '\x0b': out += "\\x0b"; break;
            default: out += c;
        }
    }
    return out + "'";
}

// Calls show() for each item, and show() calls back here for nested lists and tuples, which is why
// show() is declared ahead of both.
std::string show_seq(std::span<const PyValue> items, const char* open, const char* close, bool tuple) {
    std::string out = open;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += show(items[i]);
    }
    // Python writes a one-element tuple as ('a',), and without the comma it would read as a
    // parenthesised value. A list never gets one.
    if (tuple && items.size() == 1) out += ",";
    return out + close;
}

// Kinds without a case give their type name in angle brackets, so an unexpected value still yields
// a readable failure instead of stopping the test.
std::string show(const PyValue& v) {
    switch (v.kind()) {
        case PyKind::None: return "None";
        case PyKind::Bool: return v.as_bool() ? "True" : "False";
        case PyKind::Int: return std::to_string(v.as_small_int());
        case PyKind::Str: return show_str(v.str_view());
        case PyKind::List: return show_seq(v.as_list().items, "[", "]", false);
        case PyKind::Tuple: return show_seq(v.as_tuple().items, "(", ")", true);
        case PyKind::Dict: {
            std::string out = "{";
            bool first = true;
            // Entries appear in the order items() yields them, so the groupdict rows check the
            // order of the names as well as the values.
            for (const auto& [k, x] : v.as_dict().items()) {
                if (!first) out += ", ";
                first = false;
                out += show(k) + ": " + show(x);
            }
            return out + "}";
        }
        case PyKind::Match: {
            // Group 0 is the whole match. A match of "b" in "abc" reads (1, 2) 'b', so one string
            // checks both the span and the text cut from it.
            const auto [s, e] = v.as_match().char_span(0);
            return "(" + std::to_string(s) + ", " + std::to_string(e) + ") " + show_str(v.as_match().group_text(0));
        }
        case PyKind::Pattern: return "re.compile(" + show_str(v.as_pattern().source) + ")";
        default: return std::string("<") + py_type_name(v) + ">";
    }
}

// The result as text: show() of the value, or "Kind: message" of the error.
std::string outcome(const PyResult& r) {
    // A str value is shown in quotes and an error is not, so a successful str result cannot be
    // mistaken for an error text.
    if (r.ok()) return show(r.value());
    return std::string(py_error_kind_name(r.error().kind)) + ": " + r.error().message;
}

// A pattern that fails to compile is recorded as a test failure, but the test goes on and gets
// None. Callers that loop over a table check is_pattern() before as_pattern(); the others pass
// patterns that are expected to compile.
PyValue compiled(std::string_view pattern, int64_t flags = 0) {
    PyResult r = re_compile(pattern, flags);
    EXPECT_TRUE(r.ok()) << "pattern " << pattern << ": " << outcome(r);
    return r.ok() ? r.value() : PyValue::none();
}

// re.name(pattern, *args) with flags 0.
PyResult module_call(std::string_view name, std::string_view pattern, std::vector<PyValue> args) {
    // Tests that need other flags call re_module_call themselves, since the flags travel beside
    // the argument list and not in it.
    return re_module_call(name, S(pattern), args, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Compiling

TEST(PyReCompile, AcceptsOnlyTheFourFlagBits) {
    // The sums cover combinations: 10 is 2+8, 74 is 2+8+64, and 90 is 2+8+16+64, all four at once.
    const int64_t accepted[] = {0, 2, 8, 16, 64, 10, 74, 90};
    for (int64_t flags : accepted) EXPECT_TRUE(re_compile("a", flags).ok()) << "flags " << flags;
    // One foreign bit refuses the whole value, even next to good ones: 3 is 2+1 and 91 is 90+1.
    // The negative values have the sign bit set, and INT64_MIN has nothing else, so a check of the
    // low bits alone would let it through.
    const int64_t refused[] = {1, 4, 32, 128, 3, 91, -1, -2, INT64_MIN};
    for (int64_t flags : refused)
        EXPECT_EQ(outcome(re_compile("a", flags)), "Unsupported: re flags " + std::to_string(flags));
}

// Python's syntax over the engine: the first match of re.search(pattern,
// subject, flags), values from python3 except where noted.
TEST(PyReCompile, PythonSyntaxSearches) {
    struct Case {
        std::string pattern;
        int64_t flags;
        std::string subject;
        std::string expected;  // "None" or "(start, end) 'text'"
    };
    // Braces count as a quantifier only in the forms {n}, {n,}, {,m} and {n,m}; "x{2", "x{a}" and
    // "x{1,2,3}" match their own text. A "]" placed first in a class is a member of it, so "[]a]+"
    // takes characters 1 to 4 of "b]a]c". "$" also matches before a final newline, while "\\Z"
    // matches only at the very end, hence the two different results for "a\n".
    const Case cases[] = {
        {"a$", 0, "a", "(0, 1) 'a'"},
        {"a$", 0, "a\n", "(0, 1) 'a'"},
        {"a$", 0, "a\nb", "None"},
        {"a$", 8, "a\nb", "(0, 1) 'a'"},
        {"(?m)a$", 0, "a\nb", "(0, 1) 'a'"},
        {"x{2}", 0, "axxb", "(1, 3) 'xx'"},
        {"x{2}", 0, "axb", "None"},
        {"x{,2}", 0, "xxx", "(0, 2) 'xx'"},
        {"ax{,2}b", 0, "ab", "(0, 2) 'ab'"},
        {"x{1,2}", 0, "xxx", "(0, 2) 'xx'"},
        {"x{}", 0, "x{}", "(0, 3) 'x{}'"},
        {"x{,}", 0, "x{,}", "(0, 4) 'x{,}'"},  // literal braces by rule (python3 reads x{0,})
        {"x{a}", 0, "x{a}", "(0, 4) 'x{a}'"},
        {"x{2", 0, "x{2", "(0, 3) 'x{2'"},
        {"x{1,2,3}", 0, "x{1,2,3}", "(0, 8) 'x{1,2,3}'"},
        {"a}", 0, "a}", "(0, 2) 'a}'"},
        {"[]a]+", 0, "b]a]c", "(1, 4) ']a]'"},
        {"[^]]+", 0, "]ab]", "(1, 3) 'ab'"},
        {"[[]", 0, "a[b", "(1, 2) '['"},
        {"[[:alpha:]]+", 0, "x:a]", "(2, 4) 'a]'"},  // a class of [:alph, then "]+"
        {"a\\Z", 0, "a\n", "None"},
        {"a\\Z", 0, "xa", "(1, 2) 'a'"},
        {"[\\]]", 0, "a]", "(1, 2) ']'"},
        {"\\d+", 0, "x\u0661\u06623y", "(1, 4) '\u0661\u06623'"},
        {"\\w+", 0, "  h\u00e9llo w\u00f6rld", "(2, 7) 'h\u00e9llo'"},
        {"\u00c9", 2, "\u00e9", "(0, 1) '\u00e9'"},
        {"a.b", 0, "a\nb", "None"},
        {"a.b", 16, "a\nb", "(0, 3) 'a\\nb'"},
        {"a\\r?$", 0, "a\r", "(0, 2) 'a\\r'"},
        {"\\v", 0, "a\nb\x0b" "c", "(3, 4) '\\x0b'"},
        {"\\u00e9", 0, "caf\u00e9", "(3, 4) '\u00e9'"},
        {"(?<=a)b", 0, "ab", "(1, 2) 'b'"},
        {"(a)\\1", 0, "xaay", "(1, 3) 'aa'"},
        {"(?P<q>a)(?P=q)", 0, "aa", "(0, 2) 'aa'"},
        // Verbose: a bracket or brace inside a comment opens nothing.
        {"A B # [ not a class\n C", 64, "ABC", "(0, 3) 'ABC'"},
        {"(?x) a b # [{2\n c{2}", 0, "abcc", "(0, 4) 'abcc'"},
        {"[# ]+", 64, "a# #b", "(1, 4) '# #'"},
        {"a\\#b", 64, "a#b", "(0, 3) 'a#b'"},
        {"a(?#[{)b", 0, "ab", "(0, 2) 'ab'"},
    };
    for (const Case& c : cases) {
        const PyValue p = compiled(c.pattern, c.flags);
        // compiled() has already reported the failure, and None holds no pattern to search with,
        // so the loop moves on to the remaining rows.
        if (!p.is_pattern()) continue;
        EXPECT_EQ(outcome(re_match_at(p.as_pattern(), "search", S(c.subject), 0)), c.expected)
            << "pattern " << c.pattern << " flags " << c.flags;
    }
    // A multi-line ^ also matches after a final newline, as in Python.
    EXPECT_EQ(outcome(module_call("findall", "(?m)^", {S("a\n")})), "['', '']");
    // The same result must come from flag 8 as from the inline (?m). In "a\n" the two empty
    // matches are at 0 and at 2, after the newline.
    EXPECT_EQ(outcome(re_module_call("findall", S("^"), std::vector{S("a\n")}, 8)), "['', '']");
}

// \s is Python's white space (str.isspace), not the engine's Unicode set:
// U+180E is not white space, U+001C..U+001F are.
TEST(PyReCompile, WhiteSpaceEscapesFollowPython) {
    // Every code point python3's re.match(r'\s', c) accepts, then U+180E,
    // U+200B and "x" that it refuses.
    const std::string spaces =
        "\t\n\v\f\r\x1c\x1d\x1e\x1f \u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005"
        "\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000";
    // These three characters are the counterpart of the list above: the first two are easily taken
    // for spaces, and "x" is plainly not one.
    const std::string others = "\u180e\u200bx";
    // All the spaces come first, so a correct \s+ finds exactly one run. A space missed in the
    // middle would split the run and change the count, but one missed at either end would not; the
    // fullmatch checks further down catch that case.
    const std::string text = spaces + others;
    struct Case { const char* pattern; const char* expected; };
    const Case cases[] = {
        {"\\s+", "1"},          // one run: every space, none of the others
        {"[\\s]+", "1"},
        {"\\S+", "1"},
        {"[^\\s]+", "1"},
        {"[\\S]+", "1"},
        {"[x\\s]+", "2"},       // the spaces, then "x"
    };
    for (const Case& c : cases) {
        const PyResult r = module_call("findall", c.pattern, {S(text)});
        // Stops the test on an error, because the next line reads the value as a list.
        ASSERT_TRUE(r.ok()) << c.pattern;
        EXPECT_EQ(std::to_string(r.value().as_list().items.size()), c.expected) << c.pattern;
    }
    // One side searches the mixed text and the other only the spaces. Equal results show that the
    // run ends exactly where the other characters begin, and that \s means the same inside a class
    // as outside.
    EXPECT_EQ(outcome(module_call("findall", "\\s+", {S(text)})), outcome(module_call("findall", "[\\s]+", {S(spaces)})));
    EXPECT_TRUE(module_call("fullmatch", "\\s+", {S(spaces)}).value().is_match());
    EXPECT_TRUE(module_call("fullmatch", "\\S+", {S(others)}).value().is_match());
    EXPECT_TRUE(module_call("fullmatch", "[\\S]+", {S(others)}).value().is_match());
    // Tried alone as well, so that the result does not depend on neighbouring characters.
    EXPECT_EQ(outcome(module_call("findall", "\\s", {S("\u180e")})), "[]");
}

TEST(PyReCompile, Errors) {
    // A single backslash at the end has nothing to escape, outside a class or within one. Two
    // backslashes make one literal backslash, so the third pattern is valid.
    EXPECT_EQ(outcome(re_compile("ab\\", 0)), "Other: re.error: bad escape (end of pattern)");
    EXPECT_EQ(outcome(re_compile("[a\\", 0)), "Other: re.error: bad escape (end of pattern)");
    EXPECT_TRUE(re_compile("ab\\\\", 0).ok());
    // These rows check only the error kind and the "re.error: " prefix, so the wording after it
    // may change freely.
    const char* refused[] = {"(", "a)", "[a", "*a", "a{3,1}", "(?P<n>a)(?P<n>b)", "[\\Z]"};
    for (const char* p : refused) {
        PyResult r = re_compile(p, 0);
        ASSERT_FALSE(r.ok()) << p;
        EXPECT_EQ(r.error().kind, PyErrorKind::Other) << p;
        EXPECT_TRUE(r.error().message.starts_with("re.error: ")) << p << ": " << r.error().message;
        // The message must be longer than the prefix, which means some reason has to follow it.
        EXPECT_GT(r.error().message.size(), "re.error: "sv.size()) << p;
    }
}

// Text that is not UTF-8 is refused with an error, never read past.
TEST(PyReCompile, InvalidUtf8IsAnError) {
    // The literal is cut before "b" because b is a hex digit and would otherwise be read as part
    // of the \xfe escape.
    const std::string bad = "a\xff\xfe" "b";
    std::vector<PyResult> results;
    results.push_back(re_compile(bad, 0));
    results.push_back(module_call("search", "b", {S(bad)}));
    // The same bad text with a start position. Positions count characters, and this one falls
    // among bytes that form none, so the error has to come before any offset is used.
    results.push_back(module_call("search", "b", {S(bad), I(2)}));
    results.push_back(module_call("findall", "x*", {S(bad)}));
    // The subject comes after the replacement in sub, so here the bad text is the second argument.
    results.push_back(module_call("sub", "b", {S("-"), S(bad)}));
    for (const PyResult& r : results) {
        ASSERT_FALSE(r.ok()) << outcome(r);
        EXPECT_TRUE(r.error().message.starts_with("re.error: ")) << r.error().message;
    }
}

TEST(PyReCompile, CacheSharesOnePatternPerThread) {
    // Equal payload pointers mean one shared object. All three values stay alive during the
    // comparisons, so an address cannot have been freed and used again.
    const PyValue a = compiled("c(a|b)+");
    const PyValue b = compiled("c(a|b)+");
    // The flags belong to the cache key: the same source with flag 2 must not return the pattern
    // compiled with 0.
    const PyValue other_flags = compiled("c(a|b)+", 2);
    EXPECT_EQ(a.payload(), b.payload());
    EXPECT_NE(a.payload(), other_flags.payload());
    EXPECT_EQ(a.as_pattern().source, "c(a|b)+");
    EXPECT_EQ(other_flags.as_pattern().flags, 2);

    // Another thread compiles its own copy.
    const RcObject* there = nullptr;
    // The join ends the thread before "there" is read, so no lock is needed. The pointer is only
    // compared and must not be followed, since the result that held the object is local to the
    // lambda.
    std::thread([&] {
        PyResult r = re_compile("c(a|b)+", 0);
        there = r.ok() ? r.value().payload() : nullptr;
    }).join();
    // Checked first because a null pointer would also differ from a.payload() and let the next
    // line pass without a compiled pattern.
    EXPECT_NE(there, nullptr);
    EXPECT_NE(there, a.payload());

    // A failed compilation is not kept: it fails again.
    EXPECT_FALSE(re_compile("(", 0).ok());
    EXPECT_FALSE(re_compile("(", 0).ok());
}

TEST(PyReCompile, GroupCountAndNamedGroups) {
    const PyPattern& p = compiled("(a)(?P<word>b)(c)(?:d)").as_pattern();
    // "(?:d)" groups without capturing, so it does not count. The named group takes its number
    // from its place among the capturing ones, which makes "word" group 2.
    EXPECT_EQ(p.group_count, 3u);
    ASSERT_EQ(p.named_groups.size(), 1u);
    EXPECT_EQ(p.named_groups[0], (std::pair<std::string, std::size_t>{"word", 2}));

    // Listed by group number, whatever the alphabetical order of the names.
    const PyPattern& q = compiled("(?P<z>a)(?P<b>b)(?P<m>c)").as_pattern();
    ASSERT_EQ(q.named_groups.size(), 3u);
    EXPECT_EQ(q.named_groups[0].first, "z");
    EXPECT_EQ(q.named_groups[1].first, "b");
    EXPECT_EQ(q.named_groups[2].first, "m");
}

// A catastrophic pattern over user text ends with an error instead of
// running for ages. The bound is a hang guard, over ten times the figure of
// `make bench` (Regex/CatastrophicBacktracking, about 80 ms on a loaded machine).
TEST(PyReScale, CatastrophicBacktrackingFailsFast) {
    struct Case {
        std::string pattern;
        std::string subject;
        const char* op;
    };
    // The final "!" makes "$" fail after every attempt. "(a+)+" can divide thirty letters in 2^29
    // ways, over 500 million, and a plain backtracking search would try them all before giving up.
    const std::string thirty = std::string(30, 'a') + "!";
    // The operations vary so that the limit is seen to hold for a single match as well as for the
    // loops of findall, sub and split.
    const Case cases[] = {
        {"(a+)+$", thirty, "search"},
        {"(a+)+$", std::string(5000, 'a') + "!", "search"},
        {"(a|aa)+$", thirty, "match"},
        {"(a+)+$", thirty, "findall"},
        {"(a+)+$", thirty, "sub"},
        {"(a+)+$", thirty, "split"},
    };
    for (const Case& c : cases) {
        // The steady clock is not moved by changes to the system time, so the measured span can be
        // relied on.
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<PyValue> args{S(c.subject)};
        // sub takes its replacement before the subject. The sv literal makes this a comparison of
        // text; two plain char pointers would be compared by address.
        if (c.op == "sub"sv) args.insert(args.begin(), S("-"));
        PyResult r = module_call(c.op, c.pattern, args);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_EQ(outcome(r), "Other: re.error: match limit exceeded") << c.pattern << " " << c.op;
        EXPECT_LT(seconds, 2.0) << c.pattern << " " << c.op;
    }
}

// The bounds stop runaway backtracking, not ordinary work over long text.
TEST(PyReCompile, LongTextWithinBounds) {
    // 60000 characters with 20000 commas. The text ends in a comma, so split returns an empty last
    // piece and the count is 20001. The fullmatch then repeats its group 20000 times in a single
    // match and still has to stay under the limit.
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "ab,";
    PyResult pieces = module_call("split", ",", {S(text)});
    ASSERT_TRUE(pieces.ok()) << outcome(pieces);
    EXPECT_EQ(pieces.value().as_list().items.size(), 20001u);
    PyResult whole = module_call("fullmatch", "(?:ab,)*", {S(text)});
    ASSERT_TRUE(whole.ok()) << outcome(whole);
    EXPECT_TRUE(whole.value().is_match());
}

// ---------------------------------------------------------------------------
// Matching at a position

TEST(PyReMatchAt, ModesAndPositionsCountCharacters) {
    struct Case {
        const char* mode;
        std::string pattern;
        std::string subject;
        int64_t pos;
        // An empty value means no end position was given, which differs from -1 or any other
        // number.
        std::optional<int64_t> endpos;
        std::string expected;
    };
    // A start position does not become the start of the text: "^b" from 1 in "ab" fails, and
    // "(?<=a)b" can still see the "a" before it. An end position does act as the end, so "b$"
    // matches "abc" cut at 2. Values out of range are clamped: -5 becomes 0, 10 becomes the length
    // 2, and an end of -1 means 0, not the last character. fullmatch must try later alternatives,
    // so "a|ab" takes both characters of "ab".
    const Case cases[] = {
        {"search", "b", "abc", 0, {}, "(1, 2) 'b'"},
        {"search", "b", "\u00e4bc", 0, {}, "(1, 2) 'b'"},
        {"search", "\u00e9", "a\u00e9\u20ac\u00e9", 2, {}, "(3, 4) '\u00e9'"},
        {"search", "^b", "ab", 1, {}, "None"},
        {"search", "\\Ab", "ab", 1, {}, "None"},
        {"match", "b", "ab", 1, {}, "(1, 2) 'b'"},
        {"match", "b", "xab", 1, {}, "None"},
        {"match", "ab", "xabc", 1, {}, "(1, 3) 'ab'"},
        {"match", "a", "ba", 0, {}, "None"},
        {"match", "(?<=a)b", "ab", 1, {}, "(1, 2) 'b'"},
        {"fullmatch", "b", "abc", 1, 2, "(1, 2) 'b'"},
        {"fullmatch", "b", "abc", 1, {}, "None"},
        {"fullmatch", "ab", "abc", 0, 2, "(0, 2) 'ab'"},
        {"fullmatch", "ab", "abc", 0, {}, "None"},
        {"fullmatch", "a|ab", "ab", 0, {}, "(0, 2) 'ab'"},
        {"fullmatch", "a|ab", "xab", 1, {}, "(1, 3) 'ab'"},
        {"fullmatch", "\u00e9+", "a\u00e9\u00e9", 1, {}, "(1, 3) '\u00e9\u00e9'"},
        {"fullmatch", "", "", 0, {}, "(0, 0) ''"},
        {"search", "a", "ab", -5, {}, "(0, 1) 'a'"},
        {"search", "$", "ab", 10, {}, "(2, 2) ''"},
        {"search", "b", "ab", 2, 1, "None"},
        {"search", "c", "abc", 0, -1, "None"},
        {"search", "b$", "abc", 0, 2, "(1, 2) 'b'"},
        {"search", "b\\Z", "abc", 0, 2, "(1, 2) 'b'"},
        {"search", "c", "abc", 0, 99, "(2, 3) 'c'"},
    };
    for (const Case& c : cases) {
        const PyValue p = compiled(c.pattern);
        EXPECT_EQ(outcome(re_match_at(p.as_pattern(), c.mode, S(c.subject), c.pos, c.endpos)), c.expected)
            << c.mode << " " << c.pattern << " in " << c.subject << " pos " << c.pos;
    }
}

// A verbose pattern may end in a "#" comment; every mode still closes its
// anchoring around it (python3 gives the same spans).
TEST(PyReMatchAt, VerbosePatternEndingInAComment) {
    // A closing anchor appended straight after such a pattern would become part of its comment,
    // and fullmatch of "a b" would then accept "abc". The pattern "a#" appears with both flags:
    // under 64 the "#" begins a comment and only "a" remains, under 0 it is an ordinary character.
    const struct {
        std::string pattern;
        int64_t flags;
        const char* mode;
        std::string subject;
        std::string expected;
    } cases[] = {
        {"a b  # two letters", 64, "fullmatch", "ab", "(0, 2) 'ab'"},
        {"a b  # two letters", 64, "match", "abc", "(0, 2) 'ab'"},
        {"a b  # two letters", 64, "search", "xab", "(1, 3) 'ab'"},
        {"a b  # two letters", 64, "fullmatch", "abc", "None"},
        {"(?x) \\d+ # digits", 0, "fullmatch", "123", "(0, 3) '123'"},
        {"(?ix) A # a comment with ) and (", 0, "match", "a", "(0, 1) 'a'"},
        {"a#", 64, "fullmatch", "a", "(0, 1) 'a'"},
        {"a#", 0, "fullmatch", "a#", "(0, 2) 'a#'"},
    };
    for (const auto& c : cases) {
        const PyValue p = compiled(c.pattern, c.flags);
        ASSERT_TRUE(p.is_pattern()) << c.pattern;
        EXPECT_EQ(outcome(re_match_at(p.as_pattern(), c.mode, S(c.subject), 0)), c.expected)
            << c.mode << " " << c.pattern << " in " << c.subject;
    }
    // Through the module, as a procedure calls it.
    EXPECT_EQ(outcome(re_module_call("split", S("x # sep"), std::vector{S("axb")}, 64)), "['a', 'b']");
    EXPECT_EQ(outcome(re_module_call("fullmatch", S("a b # c"), std::vector{S("ab")}, 64)), "(0, 2) 'ab'");
}

// ---------------------------------------------------------------------------
// findall, split and sub

TEST(PyReFindall, Table) {
    struct Case {
        std::string pattern;
        // The subject, then the optional start and end positions, passed on exactly as listed.
        std::vector<PyValue> args;
        std::string expected;
    };
    // Without groups each item is the matched text, with one group that group's text, with several
    // a tuple. A group that took no part gives '' here, unlike split and Match.groups, which give
    // None. For "x*" on "axb" the matches are empty at 0, "x" at 1 to 2 and empty at 3; the empty
    // one at 2 touches the "x" and is dropped. Starting from 1, it stays, giving three items.
    const Case cases[] = {
        {"\\d+", {S("a1b22")}, "['1', '22']"},
        {"(a)(b)?", {S("ab a")}, "[('a', 'b'), ('a', '')]"},
        {"(\\w)(\\d)?", {S("a1 b")}, "[('a', '1'), ('b', '')]"},
        {"(a)x|b", {S("axb")}, "['a', '']"},
        // Over the whole text an empty match right after a match is dropped.
        {"x*", {S("axb")}, "['', 'x', '']"},
        {"a|", {S("bab")}, "['', 'a', '']"},
        // From a position it is kept.
        {"x*", {S("axb"), I(1)}, "['x', '', '']"},
        {"x*", {S("axb"), I(2), I(1)}, "['']"},  // endpos before pos: the window runs to pos
        {"(a)", {S("aaa"), I(1), I(2)}, "['a']"},
        {"\u00e9", {S("a\u00e9b"), I(2)}, "[]"},
        {"\\w+", {S("h\u00e9llo w\u00f6rld"), I(3)}, "['lo', 'w\u00f6rld']"},
        {"\\w+", {S("ab cd"), I(0), PyValue::none()}, "['ab', 'cd']"},
        {"\\w+", {S("ab cd"), I(0), I(4), I(1)}, "['ab', 'cd']"},  // endpos only with exactly three
        {"z", {S("abc")}, "[]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(module_call("findall", c.pattern, c.args)), c.expected) << c.pattern;
}

TEST(PyReSplit, Table) {
    struct Case {
        std::string pattern;
        std::string text;
        std::optional<int64_t> maxsplit;
        std::string expected;
    };
    // Text captured by groups is placed between the pieces, with None for a group that took no
    // part. A limit of 0 or -1 splits everywhere. "x*" on "axb" cuts at 0, at 1 to 2 and at 3,
    // which leaves '', 'a', 'b' and ''.
    const Case cases[] = {
        {"(,)", "a,b", {}, "['a', ',', 'b']"},
        {",", "a,b,c", 1, "['a', 'b,c']"},
        {",", "a,b,c", 0, "['a', 'b', 'c']"},
        {",", "a,b,c", -1, "['a', 'b', 'c']"},
        {"(x)|(y)", "ayb", {}, "['a', None, 'y', 'b']"},
        {"x", "abc", {}, "['abc']"},
        {",", ",a,", {}, "['', 'a', '']"},
        {"[;,]\\s*", "1, 2;3", {}, "['1', '2', '3']"},
        {"\u00e9", "a\u00e9b\u00e9c", {}, "['a', 'b', 'c']"},
        {"x*", "axb", {}, "['', 'a', 'b', '']"},
    };
    for (const Case& c : cases) {
        std::vector<PyValue> args{S(c.text)};
        // Left out altogether when the row has no limit, so the default is tested apart from an
        // explicit 0.
        if (c.maxsplit) args.push_back(I(*c.maxsplit));
        EXPECT_EQ(outcome(module_call("split", c.pattern, args)), c.expected) << c.pattern << " " << c.text;
    }
    // The native entry point takes a plain text.
    EXPECT_EQ(outcome(re_split(compiled("[,\\s;]+").as_pattern(), "3, 5; 7", 0)), "['3', '5', '7']");
}

TEST(PyReSub, Table) {
    struct Case {
        std::string pattern;
        // Held as a value and not as a string, so that a row can pass an integer or another kind.
        PyValue repl;
        std::string subject;
        std::optional<int64_t> count;
        std::string expected;
    };
    // A group that took no part inserts nothing, as "<\\2>" shows for the "a" of "ab". "\\12"
    // means group 12 when two digits follow, here the twelfth digit, 2. A backslash before a
    // character such as "%" or at the end of the template is kept. "x*" on "abxd" replaces at 0,
    // 1, 2 to 3 and 4, but not at 3, directly after the "x".
    const Case cases[] = {
        {"x*", S("-"), "abxd", {}, "'-a-b-d-'"},
        {"a", S("\\g<0>\\g<0>"), "bab", {}, "'baab'"},
        {"a", S("<\\0>"), "bab", {}, "'b<a>b'"},
        {"(b)", S("[\\1]"), "abc", {}, "'a[b]c'"},
        {"(a)|(b)", S("<\\2>"), "ab", {}, "'<><b>'"},
        {"(?P<w>\\w+)", S("\\g<w>!"), "hi you", {}, "'hi! you!'"},
        {"(a)", S("\\g<+1>"), "a", {}, "'a'"},
        {"(a)", S("\\g<01>"), "a", {}, "'a'"},
        {"(\\d)(\\d)(\\d)(\\d)(\\d)(\\d)(\\d)(\\d)(\\d)(\\d)(\\d)(\\d)", S("\\12"), "123456789012", {}, "'2'"},
        {"(a)", S("\\013"), "a", {}, "'a3'"},  // two digits at most: group 01, then "3"
        {"a", S("\\%"), "a", {}, "'\\\\%'"},
        {"a", S("end\\"), "a", {}, "'end\\\\'"},
        {"a", S("\\n|\\t|\\\\|\\r"), "a", {}, "'\\n|\\t|\\\\|\\r'"},
        {"a", S("\\a\\f\\v"), "a", {}, "'\x07\x0c\\x0b'"},
        {"a", S("x"), "aaaa", 2, "'xxaa'"},
        {"a", S("x"), "aaaa", 0, "'xxxx'"},
        {"a", S("x"), "aaaa", -3, "'xxxx'"},
        {"\u00e9", S("e"), "caf\u00e9 \u00e9t\u00e9", {}, "'cafe ete'"},
        // Nothing to replace: the template and repl are never looked at.
        {"z", S("\\q"), "abc", {}, "'abc'"},
        {"z", I(5), "abc", {}, "'abc'"},
    };
    for (const Case& c : cases) {
        std::vector<PyValue> args{c.repl, S(c.subject)};
        if (c.count) args.push_back(I(*c.count));
        EXPECT_EQ(outcome(module_call("sub", c.pattern, args)), c.expected) << c.pattern << " " << show(c.repl);
    }
}

TEST(PyReSub, TemplateAndReplErrors) {
    struct Case {
        std::string pattern;
        PyValue repl;
        std::string expected;
    };
    // Escaped letters without a meaning in a template are errors, "\\b" among them. A group number
    // too large to be an integer is reported as an unknown name and does not wrap round to some
    // valid group.
    const Case cases[] = {
        {"a", S("\\1"), "Other: re.error: invalid group reference 1"},
        {"(a)", S("\\g<2>"), "Other: re.error: invalid group reference 2"},
        {"(a)", S("x\\g<99999999999999999999>"), "Other: re.error: unknown group name '99999999999999999999'"},
        {"a", S("\\q"), "Other: re.error: bad escape \\q"},
        {"a", S("\\b"), "Other: re.error: bad escape \\b"},
        {"a", S("\\g<1"), "Other: re.error: missing >"},
        {"a", S("\\g"), "Other: re.error: missing >"},
        {"(?P<w>a)", S("\\g<v>"), "Other: re.error: unknown group name 'v'"},
        {"a", S("\\g<>"), "Other: re.error: unknown group name ''"},
        {"a", S("\\g>"), "Other: re.error: missing <"},
        {"a", I(5), "Type: repl must be a str or a function"},
        {"a", PyValue::none(), "Type: repl must be a str or a function"},
    };
    // The subject "bab" contains a match for every pattern above. That matters because a faulty
    // replacement raises no error when nothing matches.
    for (const Case& c : cases)
        EXPECT_EQ(outcome(module_call("sub", c.pattern, {c.repl, S("bab")})), c.expected)
            << c.pattern << " " << show(c.repl);
}

TEST(PyReSub, FunctionReplacement) {
    // lambda m: m.group(1).upper() * 2, written with the match methods.
    const PyValue doubled = make_function_value([](std::span<const PyValue> args) -> PyResult {
        const PyValue g = PY_TRY(match_method(args[0], "group", std::vector{I(1)}));
        std::string up(g.str_view());
        // This arithmetic is right only for the letters a to z, which is all that "\\w" can hand
        // over from the subject "ab c".
        for (char& c : up) c = static_cast<char>(c - 'a' + 'A');
        return S(up + up);
    });
    EXPECT_EQ(outcome(module_call("sub", "(\\w)", {doubled, S("ab c")})), "'AABB CC'");

    // The match handed over counts characters and may be used for another
    // search with the same pattern while the substitution runs.
    const PyValue spans = make_function_value([](std::span<const PyValue> args) -> PyResult {
        const PyValue span = PY_TRY(match_method(args[0], "span", {}));
        // The source and flags equal those of the substitution in progress, so this search may run
        // on the same cached pattern object. Any state kept in the pattern during a match would be
        // overwritten here.
        const PyValue again = PY_TRY(module_call("search", "a", {S("ba")}));
        return S(show(span) + show(again));
    });
    PyResult r = module_call("sub", "a", {spans, S("xa\u00e9a")});
    ASSERT_TRUE(r.ok()) << outcome(r);
    // The second "a" is character 3 but byte 4, because the é before it takes two bytes, so (3, 4)
    // shows that characters are counted. The inner search reports (1, 2) both times.
    EXPECT_EQ(r.value().str_view(), "x(1, 2)(1, 2) 'a'\u00e9(3, 4)(1, 2) 'a'");

    // A result of another kind is turned into text; an error is the result.
    const PyValue five = make_function_value([](std::span<const PyValue>) -> PyResult { return I(5); });
    EXPECT_EQ(outcome(module_call("sub", "a", {five, S("bab")})), "'b5b'");
    const PyValue failing =
        make_function_value([](std::span<const PyValue>) -> PyResult { return value_error("no"); });
    // The function's error comes back with its own kind and message and is not wrapped as a
    // re.error.
    EXPECT_EQ(outcome(module_call("sub", "a", {failing, S("bab")})), "Value: no");
}

// ---------------------------------------------------------------------------
// Match objects

TEST(PyReMatchObject, Methods) {
    // re.search('(a)(?P<n>x)?(?P<b>b)', 'zéab'): group 2 takes no part.
    const PyValue m = module_call("search", "(a)(?P<n>x)?(?P<b>b)", {S("z\u00e9ab")}).value();
    // The subject has "a" at character 2 and "b" at 3, while é makes the byte offsets one higher,
    // so every position below also checks the conversion to characters.
    ASSERT_TRUE(m.is_match());
    struct Case {
        const char* method;
        std::vector<PyValue> args;
        std::string expected;
    };
    // One argument gives a plain value, several give a tuple, and one bad group spoils the whole
    // call. A group that exists but took no part is not an error: it gives None, or -1 for its
    // positions. True and 1.0 are refused as group numbers, although both equal 1. The argument of
    // groups and groupdict replaces None for such groups.
    const Case cases[] = {
        {"group", {}, "'ab'"},
        {"group", {I(1)}, "'a'"},
        {"group", {I(2)}, "None"},
        {"group", {S("b")}, "'b'"},
        {"group", {I(1), I(3)}, "('a', 'b')"},
        {"group", {I(1), I(2), I(3)}, "('a', None)"},
        {"group", {I(5)}, "Index: "},
        {"group", {I(-1)}, "Index: "},
        {"group", {PyValue::boolean(true)}, "Index: "},
        {"group", {S("zz")}, "Index: "},
        {"group", {PyValue(1.0)}, "Index: "},
        {"group", {I(1), I(9)}, "Index: "},
        {"groups", {}, "('a', None, 'b')"},
        {"groups", {S("-")}, "('a', '-', 'b')"},
        {"groupdict", {}, "{'n': None, 'b': 'b'}"},
        {"groupdict", {I(0)}, "{'n': 0, 'b': 'b'}"},
        {"start", {}, "2"},
        {"end", {}, "4"},
        {"span", {}, "(2, 4)"},
        {"start", {I(2)}, "-1"},
        {"end", {I(2)}, "-1"},
        {"span", {I(2)}, "(-1, -1)"},
        {"span", {S("b")}, "(3, 4)"},
        {"start", {I(4)}, "Index: "},
        {"expand", {S("x")}, "Unsupported: Match.expand"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(match_method(m, c.method, c.args)), c.expected) << c.method << " " << c.args.size();
    // The direct entry point also tells a known name without a match, which gives None, from an
    // unknown one, which is an index error in the rows above.
    EXPECT_EQ(outcome(match_group(m.as_match(), S("n"))), "None");
}

// ---------------------------------------------------------------------------
// Module functions and pattern methods

TEST(PyReModule, DispatchAndArgumentErrors) {
    const PyValue p = compiled("b");
    // Compiling a pattern object returns that same object, and the flags given with it, here 2,
    // have no effect.
    PyResult same = re_module_call("compile", p, {}, 2);
    ASSERT_TRUE(same.ok());
    EXPECT_EQ(same.value().payload(), p.payload());

    struct Case {
        const char* name;
        PyValue pattern;
        std::vector<PyValue> args;
        std::string expected;
    };
    // A position must be an integer: None, a float and a str are type errors, while True is
    // accepted as 1, in contrast to group numbers. An integer beyond 64 bits gets an error of its
    // own and is not cut down. Function names the runtime does not offer end in "Unsupported" with
    // the name in the message.
    const Case cases[] = {
        {"search", I(5), {S("a")}, "Type: a str is required"},
        {"compile", PyValue::none(), {}, "Type: a str is required"},
        {"search", S("("), {S("a")}, "Other: re.error: missing closing parenthesis"},
        {"search", S("b"), {}, "Type: search()"},
        {"findall", S("b"), {}, "Type: findall()"},
        {"split", S("b"), {}, "Type: split()"},
        {"sub", S("b"), {S("x")}, "Type: sub()"},
        {"search", S("b"), {I(1)}, "Type: a str is required"},
        {"sub", S("b"), {S("x"), I(1)}, "Type: a str is required"},
        {"search", S("b"), {S("ab"), PyValue::none()}, "Type: an integer is required"},
        {"search", S("b"), {S("ab"), PyValue(1.5)}, "Type: an integer is required"},
        {"search", S("b"), {S("ab"), py_int_from_big(BigInt("100000000000000000000"))},
         "Unsupported: an integer beyond 64 bits"},
        {"search", S("b"), {S("ab"), PyValue::boolean(true)}, "(1, 2) 'b'"},
        {"match", S("b"), {S("ab"), I(0), I(2)}, "None"},
        {"split", S("b"), {S("ab"), S("1")}, "Type: an integer is required"},
        {"sub", S("b"), {S("x"), S("ab"), S("1")}, "Type: an integer is required"},
        {"sub", S("b"), {S("x"), S("abb"), I(1), S("extra")}, "'axx'"},  // count only with exactly three
        {"finditer", S("b"), {S("ab")}, "Unsupported: re.finditer"},
        {"subn", S("b"), {S("x"), S("ab")}, "Unsupported: re.subn"},
        {"escape", S("b"), {S("ab")}, "Unsupported: re.escape"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(re_module_call(c.name, c.pattern, c.args, 0)), c.expected) << c.name << " " << show(c.pattern);

    // A method on a compiled pattern takes the same arguments as the module function, without the
    // pattern in front.
    EXPECT_EQ(outcome(pattern_method(p, "fullmatch", std::vector{S("b")})), "(0, 1) 'b'");
    // The flags of a module call reach the compile step: with 2, "B" finds "b", and a refused flag
    // comes back as the result of the search itself.
    EXPECT_EQ(outcome(re_module_call("search", S("B"), std::vector{S("ab")}, 2)), "(1, 2) 'b'");
    EXPECT_EQ(outcome(re_module_call("search", S("a"), std::vector{S("ab")}, 1)), "Unsupported: re flags 1");
}

TEST(PyReNative, MatchSpansAreBytes) {
    // The first é fills bytes 0 and 1, so "x" is 2 to 3, and "yz" after the second é is 6 to 8.
    // Counted in characters they would be 1 to 2 and 4 to 6.
    auto spans = re_match_spans(compiled("[A-Za-z_]+").as_pattern(), "\u00e9x+\u00e9yz(1)");
    ASSERT_TRUE(spans.ok());
    EXPECT_EQ(spans.value(), (ReByteSpans{{2, 3}, {6, 8}}));
    // Empty matches follow the same rule as findall over a whole text: the one at 2, right after
    // the "x", is left out.
    auto empties = re_match_spans(compiled("x*").as_pattern(), "axb");
    ASSERT_TRUE(empties.ok());
    EXPECT_EQ(empties.value(), (ReByteSpans{{0, 0}, {1, 2}, {3, 3}}));
    // The match limit holds on this path too, and its error replaces the whole list, so no partial
    // spans are returned.
    auto failing = re_match_spans(compiled("(a+)+$").as_pattern(), std::string(30, 'a') + "!");
    ASSERT_FALSE(failing.ok());
    EXPECT_EQ(failing.error().message, "re.error: match limit exceeded");
}
