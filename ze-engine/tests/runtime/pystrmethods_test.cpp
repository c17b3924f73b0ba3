// The methods of str values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/pydict.h"
#include "runtime/pystrmethods.h"
#include "runtime_values.h"

namespace ze {
namespace {

// str -> 'text', list -> ['a', 'b'], int -> 3, bool -> True/False,
// an error -> "Kind message".
std::string show_value(const PyValue& v) {
    // The text goes between the quotes unescaped, so expected strings hold control characters and
    // quotes as they are, as in 'O'neil'.
    if (v.is_str()) return "'" + std::string(v.str_view()) + "'";
    if (v.is_small_int()) return std::to_string(v.as_small_int());
    if (v.is_bool()) return v.as_bool() ? "True" : "False";
    if (v.is_list()) {
        std::string s = "[";
        // A size above 1 means that something already follows the opening bracket, so a separator
        // is due.
        for (const PyValue& item : v.as_list().items) s += (s.size() > 1 ? ", " : "") + show_value(item);
        return s + "]";
    }
    return std::string("<") + py_type_name(v) + ">";
}

std::string show(const PyResult& r) { return r.ok() ? show_value(r.value()) : error_text(r.error()); }

// expected is the rendered result, which lets one column hold both values and errors.
struct Row {
    const char* text;
    const char* name;
    std::vector<PyValue> args;
    std::string expected;
};

void run_rows(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        const PyValue self = S(r.text);
        // Spells the call out for the failure message; the closing bracket is added where the
        // message is printed.
        std::string call = std::string("'") + r.text + "'." + r.name + "(";
        for (std::size_t i = 0; i < r.args.size(); ++i) call += (i ? ", " : "") + show_value(r.args[i]);
        EXPECT_EQ(show(call_str_method(r.name, self, r.args)), r.expected) << call << ")";
    }
}

// Rendered errors that many rows share. The comparison is on the full text, so both kind and
// message must match.
const std::string kNeedStr = "Type a str is required";
const std::string kNeedInt = "Type an integer is required";
const std::string kNotFound = "Value substring not found";

// Positions are characters: in 'héllo' the first l is at 2, though at byte 3. A negative start
// counts from the end, so -2 in 'aXbXc' means 3, and one too far back becomes 0. An empty sub
// matches at each position up to and including the end, which gives 4 for 'abc', but a start of 4
// lies past the end and matches nothing. Matches do not overlap, so 'aa' counts twice in 'aaaa'.
TEST(PyStrMethods, SearchCountsCharactersAndResolvesTheStart) {
    // 2**70 does not fit a 64-bit start, which must give an error and not a wrapped index.
    const PyValue big = py_int_from_big(BigInt(1) << 70);
    run_rows({
        {"abc", "find", {S("")}, "0"},
        {"abc", "find", {S(""), I(3)}, "3"},
        {"abc", "find", {S(""), I(4)}, "-1"},
        {"abc", "count", {S("")}, "4"},
        {"abc", "count", {S(""), I(3)}, "1"},
        {"abc", "count", {S(""), I(4)}, "0"},
        {"aXbXc", "find", {S("X"), I(-2)}, "3"},
        {"aXbXc", "find", {S("X"), PyValue(true)}, "1"},
        {"aXbXc", "find", {S("X"), PyValue()}, "1"},
        {"aXbXc", "find", {S("X"), I(-100)}, "1"},
        {"aXbXc", "find", {S("X"), I(INT64_MIN)}, "1"},
        {"aXbXc", "find", {S("X"), PyValue(2.0)}, kNeedInt},
        {"aXbXc", "find", {S("X"), big}, "Unsupported an integer beyond 64 bits"},
        {"aXbXc", "find", {I(1), PyValue(2.0)}, kNeedStr},  // the sub is checked first
        {"aXbXc", "find", {S("X"), I(2), I(3)}, "3"},       // no end bound is read
        {"aXbXc", "find", {}, "Type missing argument"},
        {"h\xc3\xa9llo", "find", {S("l")}, "2"},
        {"h\xc3\xa9llo", "find", {S("l"), I(3)}, "3"},
        {"日本語日本", "find", {S("本"), I(2)}, "4"},
        {"a\xc3\xa9日\xc3\xa9", "find", {S("\xc3\xa9"), I(-2)}, "3"},
        {"a\xc3\xa9日\xc3\xa9", "index", {S("日"), I(-3)}, "2"},
        {"aaaa", "count", {S("aa")}, "2"},
        {"日本日本日", "count", {S("日本")}, "2"},
        {"日本日本日", "count", {S(""), I(-2)}, "3"},
        {"abc", "index", {S("z")}, kNotFound},
        {"abc", "index", {S("a"), I(5)}, kNotFound},
        {"abc", "index", {S("c"), I(1)}, "2"},
    });
}

// A tuple is tried item by item until one matches, so a wrong type matters only if it is reached.
// A list is refused even when empty. The start is applied first: for endswith the suffix must fit
// entirely in the tail, so 'ab' fails from 1. Start 3 of 'abc' is the empty tail, which an empty
// prefix matches, while start 4 is out of range.
TEST(PyStrMethods, StartsWithAndEndsWith) {
    run_rows({
        {"abc", "startswith", {T({S("x"), S("ab")})}, "True"},
        {"abc", "startswith", {T({S("x"), I(5)})}, kNeedStr},
        {"abc", "startswith", {T({S("ab"), I(5)})}, "True"},  // the match comes before the bad item
        {"abc", "startswith", {T({})}, "False"},
        {"abc", "startswith", {S("c"), I(2)}, "True"},
        {"abc", "startswith", {S(""), I(4)}, "False"},
        {"abc", "startswith", {S(""), I(3)}, "True"},
        {"abc", "startswith", {L({})}, kNeedStr},
        {"abc", "startswith", {PyValue()}, kNeedStr},
        {"abc", "startswith", {I(1), I(0)}, kNeedStr},
        {"abc", "startswith", {}, "Type missing argument"},
        {"abc", "startswith", {S("abcd")}, "False"},
        {"abc", "startswith", {S("b"), I(-2)}, "True"},
        {"abc", "startswith", {S("a"), PyValue(1.0)}, kNeedInt},
        {"abc", "endswith", {S("bc")}, "True"},
        {"abc", "endswith", {S("")}, "True"},
        {"abc", "endswith", {T({S("x"), S("c")}), I(2)}, "True"},
        {"abc", "endswith", {S("ab"), I(1)}, "False"},  // the tail from 1 is "bc"
        {"日本語", "endswith", {S("語"), I(2)}, "True"},
        {"日本語", "startswith", {S("本"), I(1)}, "True"},
    });
}

// Without a separator, runs of whitespace split and leave no empty pieces; with one, empty pieces
// are kept. Matching goes from left to right, so 'a:::b' split by '::' leaves ':b'. An empty
// separator cuts at each character boundary, both ends included. splitlines breaks at \n and \r\n
// only, and a final line break adds no extra piece.
TEST(PyStrMethods, SplitAndSplitLines) {
    // Some literals are cut in two because a hex escape takes in every hex digit that follows:
    // "\xa0b" would be read as one escape, while "\xa0" "b" is the byte and then the letter.
    run_rows({
        {" a  b ", "split", {}, "['a', 'b']"},
        {"", "split", {}, "[]"},
        {" \t\n ", "split", {}, "[]"},
        {"a\xc2\xa0" "b\xe3\x80\x80" "c\xe2\x80\xa8", "split", {}, "['a', 'b', 'c']"},  // NBSP, U+3000, U+2028
        {"a\x1c" "b", "split", {}, "['a\x1c" "b']"},  // U+001C is no whitespace here
        {"a\xc2\x85" "b", "split", {}, "['a', 'b']"},    // U+0085 is
        {"a,,b,", "split", {S(",")}, "['a', '', 'b', '']"},
        {"", "split", {S(",")}, "['']"},
        {"a,b,c", "split", {S(","), I(1)}, "['a', 'b', 'c']"},  // no maximum is read
        {"abc", "split", {S("")}, "['', 'a', 'b', 'c', '']"},
        {"日本", "split", {S("")}, "['', '日', '本', '']"},
        {"a::b::", "split", {S("::")}, "['a', 'b', '']"},
        {"a:::b", "split", {S("::")}, "['a', ':b']"},
        {"abc", "split", {PyValue()}, kNeedStr},
        {"a\r\nb\n", "splitlines", {}, "['a', 'b']"},
        {"a\rb", "splitlines", {}, "['a\rb']"},
        {"\n", "splitlines", {}, "['']"},
        {"", "splitlines", {}, "[]"},
        {"a\n\nb", "splitlines", {}, "['a', '', 'b']"},
        {"a\xe2\x80\xa8" "b", "splitlines", {}, "['a\xe2\x80\xa8" "b']"},
    });
}

// The argument may be anything iterable: a str gives its characters and a dict its keys, here in
// insertion order. Items must be str and are not converted, so an int or None among them is an
// error. The separator goes only between items, so a single item comes back without one.
TEST(PyStrMethods, Join) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    pairs.emplace_back(S("x"), I(1));
    pairs.emplace_back(S("y"), I(2));
    const PyValue dict = py_dict_from_vec(std::move(pairs));
    run_rows({
        {",", "join", {L({S("a"), S("b")})}, "'a,b'"},
        {",", "join", {S("ab")}, "'a,b'"},
        {"-", "join", {S("日本")}, "'日-本'"},
        {"+", "join", {dict}, "'x+y'"},
        {",", "join", {L({})}, "''"},
        {",", "join", {T({S("only")})}, "'only'"},
        {",", "join", {L({I(1)})}, kNeedStr},
        {",", "join", {L({S("a"), PyValue()})}, kNeedStr},
        {",", "join", {}, "Type join"},
        {",", "join", {I(5)}, "Type object is not iterable"},
    });
}

// The argument of strip is a set of characters and not a prefix or suffix: 'ab' takes 'abcba' down
// to 'c'. An empty set strips nothing. replace with an empty pattern inserts before each character
// and once at the end, so 'ab' becomes '-a-b-' and the empty text becomes '-'.
TEST(PyStrMethods, StripAndReplace) {
    run_rows({
        {"xxaxx", "strip", {S("x")}, "'a'"},
        {"  a ", "lstrip", {}, "'a '"},
        {"  a ", "rstrip", {}, "'  a'"},
        {" a ", "strip", {S("")}, "' a '"},
        {"\xc2\x85 x\xe3\x80\x80", "strip", {}, "'x'"},
        {"\x1c" "a\x1c", "strip", {}, "'\x1c" "a\x1c'"},
        {"\xc3\xa9" "a\xc3\xa9", "strip", {S("\xc3\xa9")}, "'a'"},
        {"\xc3\xa9" "a\xc3\xa8", "strip", {S("\xc3\xa8")}, "'\xc3\xa9" "a'"},  // by code point, not by byte
        {"abcba", "strip", {S("ab")}, "'c'"},
        {"aaa", "strip", {S("a")}, "''"},
        {"abc", "strip", {PyValue()}, kNeedStr},
        {"aaa", "replace", {S("a"), S("b")}, "'bbb'"},
        {"aaa", "replace", {S("a"), S("b"), I(1)}, "'bbb'"},  // no count is read
        {"ab", "replace", {S(""), S("-")}, "'-a-b-'"},
        {"日本", "replace", {S(""), S("-")}, "'-日-本-'"},
        {"", "replace", {S(""), S("-")}, "'-'"},
        {"aaaa", "replace", {S("aa"), S("b")}, "'bb'"},
        {"abc", "replace", {S("b"), S("")}, "'ac'"},
        {"abc", "replace", {S("b")}, "Type missing argument"},
        {"abc", "replace", {I(1), I(2)}, kNeedStr},
    });
}

// A mapping may change the number of characters, as with 'ß' to 'SS', so output cannot be assumed
// to be as long as the input. Lowercasing a sigma depends on its neighbours: at the end of a word
// it takes the final form. title starts a new word only after whitespace, so 'hello-world' and
// 'o'neil' get one capital each, and the spacing is kept.
TEST(PyStrMethods, CaseMappings) {
    run_rows({
        {"\xc3\x9f", "upper", {}, "'SS'"},
        {"stra\xc3\x9f" "e", "upper", {}, "'STRASSE'"},
        {"\xef\xac\x83", "upper", {}, "'FFI'"},                       // the ligature ffi
        {"\xce\x90", "upper", {}, "'\xce\x99\xcc\x88\xcc\x81'"},      // three characters from one
        {"ΟΔΟΣ ΑΣ.", "lower", {}, "'οδος ας.'"},                      // final sigma
        {"\xc4\xb0", "lower", {}, "'i\xcc\x87'"},                     // dotted capital I, no Turkish rule
        {"Hello World 42", "lower", {}, "'hello world 42'"},
        {"HELLO", "capitalize", {}, "'Hello'"},
        {"", "capitalize", {}, "''"},
        {"ΑΣ", "capitalize", {}, "'Ας'"},                             // the sigma sees the first letter
        {"\xc3\x9f" "A", "capitalize", {}, "'SSa'"},
        {"\xc7\x86" "emal", "capitalize", {}, "'\xc7\x84" "emal'"},   // full upper case, not title case
        {"hello  world", "title", {}, "'Hello  World'"},
        {"hello-world", "title", {}, "'Hello-world'"},
        {"o'neil", "title", {}, "'O'neil'"},
        {"a\tb c", "title", {}, "'A\tb C'"},
        {" lead", "title", {}, "' Lead'"},
        {"ΣΑΣ ΣΑΣ", "title", {}, "'Σας Σας'"},
        {"", "title", {}, "''"},
    });
}

// Only the first character of the fill is used, and an empty fill means a space. When center has
// an odd number of fills, the width decides the side: 'ab' in 5 needs three and puts two on the
// left, 'abc' in 6 needs three and puts two on the right. zfill inserts its zeros after a leading
// sign, which counts towards the width. A width no larger than the text, negative ones included,
// returns the text unchanged.
TEST(PyStrMethods, FillToWidth) {
    run_rows({
        {"ab", "center", {I(-3)}, "'ab'"},
        {"ab", "zfill", {I(1)}, "'ab'"},
        {"ab", "ljust", {I(4), S("xy")}, "'abxx'"},
        {"ab", "rjust", {I(4), S("")}, "'  ab'"},
        {"ab", "center", {PyValue(4.5)}, kNeedInt},
        {"ab", "center", {PyValue(4.5), I(1)}, kNeedInt},   // the width is checked before the fill
        {"ab", "center", {I(5), I(1)}, kNeedStr},
        {"ab", "center", {I(5), S("*")}, "'**ab*'"},
        {"abc", "center", {I(6), S("*")}, "'*abc**'"},
        {"ab", "center", {I(6), S("*")}, "'**ab**'"},
        {"abc", "center", {I(7), S("*")}, "'**abc**'"},
        {"ab", "center", {I(5), S("\xc3\xa9")}, "'\xc3\xa9\xc3\xa9" "ab\xc3\xa9'"},
        {"日本", "center", {I(5), S("*")}, "'**日本*'"},   // widths count characters
        // Long fills are copied in doubling blocks: every count, odd or even,
        // and multi-byte fills must come out whole.
        {"ab", "center", {I(11), S("\xc3\xa9")}, "'\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" "ab\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9'"},
        {"x", "ljust", {I(9), S("\xf0\x9f\x98\x80")}, "'x\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80'"},
        {"ab", "rjust", {I(8), S("\xc3\x9f")}, "'\xc3\x9f\xc3\x9f\xc3\x9f\xc3\x9f\xc3\x9f\xc3\x9f" "ab'"},
        {"ab", "rjust", {I(7), S("*")}, "'*****ab'"},
        {"ab", "ljust", {PyValue(true)}, "'ab'"},
        {"ab", "center", {}, "Type width"},
        {"ab", "zfill", {}, "Type zfill"},
        {"-42", "zfill", {I(5)}, "'-0042'"},
        {"+5", "zfill", {I(3)}, "'+05'"},
        {"-", "zfill", {I(3)}, "'-00'"},
        {"", "zfill", {I(2)}, "'00'"},
        {"日", "zfill", {I(3)}, "'00日'"},
        {"ab", "zfill", {PyValue(3.0)}, kNeedInt},
        {"ab", "zfill", {py_int_from_big(BigInt(1) << 64)}, "Unsupported an integer beyond 64 bits"},
        // Widths no result can have fail in order instead of exhausting memory.
        {"ab", "zfill", {I(int64_t{1} << 40)}, "Overflow"},
        {"ab", "center", {I(INT64_MAX), S("\xc3\xa9")}, "Overflow"},
    });
}

// The cased tests look only for letters of the wrong case, but need a letter: 'ABC1' is upper and
// 'a b' is lower, while '1' and the empty text are neither. isascii is the one test that holds for
// empty text.
TEST(PyStrMethods, Predicates) {
    struct PredRow {
        const char* text;
        const char* truths;  // the methods that answer True, in the order below
    } rows[] = {
        {"", "isascii"},
        {"123", "isdigit isascii"},
        {"\xd9\xa3", ""},                        // Arabic-Indic three: no ASCII digit
        {"abc", "isascii isalpha islower"},
        {"ABC1", "isascii isupper"},
        {"1", "isdigit isascii"},
        {"A1b", "isascii"},
        {"h\xc3\xa9llo", "isalpha islower"},
        {"\xc3\x89T\xc3\x89", "isalpha isupper"},
        // Letters without case count as letters and are neither upper- nor
        // lowercase, so both tests hold (Python would say False to both).
        {"日本", "isalpha isupper islower"},
        {"日本A", "isalpha isupper"},
        {" \t\n", "isascii isspace"},
        {"\xe3\x80\x80\xc2\x85", "isspace"},
        {"\x1c", "isascii"},                     // U+001C is no whitespace
        {"a b", "isascii islower"},
    };
    // The order here fixes the order of the words in truths, so a new name must be put in the same
    // place in the rows.
    const char* const names[] = {"isdigit", "isascii", "isalpha", "isupper", "islower", "isspace"};
    for (const PredRow& r : rows) {
        // Collecting all six answers checks the False ones too: a method that wrongly holds adds a
        // word and breaks the equality.
        std::string truths;
        for (const char* name : names) {
            const PyResult v = call_str_method(name, S(r.text), {});
            // Stops before as_bool() is called on an error or on a value of another kind.
            ASSERT_TRUE(v.ok() && v.value().is_bool()) << name;
            if (v.value().as_bool()) truths += (truths.empty() ? "" : " ") + std::string(name);
        }
        EXPECT_EQ(truths, r.truths) << "'" << r.text << "'";
    }
}

// Names are matched exactly, case included, so 'Upper' is as unknown as 'format', and the error
// carries the name as it was given.
TEST(PyStrMethods, UnknownNamesAndResultsAreNewValues) {
    run_rows({
        {"abc", "format", {}, "Unsupported str.format"},
        {"abc", "Upper", {}, "Unsupported str.Upper"},
        {"abc", "rsplit", {S(",")}, "Unsupported str.rsplit"},
    });
    const PyValue s = S("abc");
    const PyResult same = call_str_method("strip", s, {});
    ASSERT_TRUE(same.ok());
    // strip has nothing to remove here, yet the result must be a separate object and not the
    // receiver handed back.
    EXPECT_NE(same.value().payload(), s.payload());
    EXPECT_EQ(same.value().as_str().length, 3u);
}

TEST(PyStrMethods, CharacterOffsets) {
    // One character each of one, two, three and four bytes, so ten bytes count as 4.
    EXPECT_EQ(utf8_char_count("h\xc3\xa9日\xf0\x9f\x98\x80"), 4u);
    // Three characters of 1, 2 and 3 bytes come before index 3, hence offset 6. An index past the
    // end gives the byte length, 7, and with the flag set the ASCII text gives the index itself.
    EXPECT_EQ(utf8_byte_offset("h\xc3\xa9日x", false, 3), 6u);
    EXPECT_EQ(utf8_byte_offset("h\xc3\xa9日x", false, 9), 7u);
    EXPECT_EQ(utf8_byte_offset("hello", true, 3), 3u);
    // A four-byte character is one character everywhere.
    run_rows({{"\xf0\x9f\x98\x80x", "find", {S("x")}, "1"}, {"x", "center", {I(3), S("\xf0\x9f\x98\x80")}, "'\xf0\x9f\x98\x80x\xf0\x9f\x98\x80'"}});
}

}  // namespace
}  // namespace ze
