#include "json/json.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace std::literals;
using ze::json::Kind;
using ze::json::parse;
using ze::json::Value;
using ze::json::write;
using ze::json::write_pretty;

namespace {

Value must_parse(std::string_view text) {
    ze::json::Result r = parse(text);
    EXPECT_TRUE(r.ok()) << "input: " << text << "\nerror at " << r.error->offset << ": "
                        << r.error->message;
    return std::move(r.value);
}

uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }

}  // namespace

// Input -> compact output. Numbers come back with the exact text they were
// read with; strings come back with only the escapes the writer needs.
TEST(JsonRoundTrip, WritesBackWhatItRead) {
    const std::string hundred_digits =
        "1234567890123456789012345678901234567890123456789012345678901234567890"
        "123456789012345678901234567890";
    struct Case {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {hundred_digits, hundred_digits},
        {"-" + hundred_digits, "-" + hundred_digits},
        {"5", "5"},
        {"5.0", "5.0"},
        {"0.10", "0.10"},
        {"-0", "-0"},
        {"-0.0", "-0.0"},
        {"1e400", "1e400"},
        {"-1E-400", "-1E-400"},
        {"1E+2", "1E+2"},
        {R"({"z":1,"a":2})", R"({"z":1,"a":2})"},
        {R"([[],{},[[1]],{"a":{"b":[null,true,false]}}])", R"([[],{},[[1]],{"a":{"b":[null,true,false]}}])"},
        {" \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } } \n", R"({"a":[1,2],"b":{}})"},
        // Escapes decode; the writer keeps non-ASCII and '/' as they are.
        {R"("\u00e9\ud83d\ude00\n\"\\\/\b\f\r\t")", "\"é😀\\n\\\"\\\\/\\b\\f\\r\\t\""},
        {R"("\u0000\u001F\u007f")", "\"\\u0000\\u001f\x7f\""},
        {"\"日本語 ☃ 😀\"", "\"日本語 ☃ 😀\""},
        // A repeated key keeps the first position and the last value.
        {R"({"a":1,"b":2,"a":{"c":3}})", R"({"a":{"c":3},"b":2})"},
        {R"({"":0})", R"({"":0})"},
    };
    for (const Case& c : cases) {
        const ze::json::Result r = parse(c.input);
        ASSERT_TRUE(r.ok()) << "input: " << c.input << "\nerror: " << r.error->message;
        EXPECT_EQ(write(r.value), c.expected) << "input: " << c.input;
    }
}

TEST(JsonRoundTrip, FiveAndFivePointZeroStayDistinct) {
    const Value five = must_parse("5");
    const Value five_float = must_parse("5.0");
    EXPECT_NE(five, five_float);
    EXPECT_TRUE(five.is_integer_text());
    EXPECT_FALSE(five_float.is_integer_text());
    EXPECT_EQ(five.as_int64(), 5);
    EXPECT_EQ(five_float.as_int64(), std::nullopt);
    EXPECT_EQ(five.as_double(), five_float.as_double());
}

// Past the point where the reader switches from a linear scan to a hash index,
// repeated keys must still land on their first position.
TEST(JsonRoundTrip, RepeatedKeysInLargeObject) {
    std::string input = "{";
    std::string expected = "{";
    for (int i = 0; i < 40; ++i) {
        const std::string key = "\"k" + std::to_string(i) + "\":";
        input += key + std::to_string(i) + ",";
        // k0, k16, k17 and k39 are overwritten below.
        const bool replaced = i == 0 || i == 16 || i == 17 || i == 39;
        expected += key + (replaced ? "\"new" + std::to_string(i) + "\"" : std::to_string(i)) + ",";
    }
    input += R"("k0":"new0","k16":"new16","k17":"new17","k39":"new39"})";
    expected.back() = '}';
    EXPECT_EQ(write(must_parse(input)), expected);
}

// Random documents survive write -> parse and write_pretty -> parse unchanged,
// including strings with every kind of character the writer has to escape.
TEST(JsonRoundTrip, RandomDocumentsSurviveBothWriters) {
    std::mt19937_64 rng(7);
    auto pick = [&](uint64_t n) { return rng() % n; };

    auto random_string = [&] {
        std::string s;
        for (uint64_t i = 0, n = pick(8); i < n; ++i) {
            static constexpr uint32_t samples[] = {0x0,    0x1F,   '"',     '\\',    '/',     'a',
                                                   0x7F,   0xE9,   0x7FF,   0x800,   0xD7FF,  0xE000,
                                                   0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
            const uint32_t cp = samples[pick(std::size(samples))];
            // Encoded by hand so the test does not lean on the reader's decoder.
            if (cp < 0x80) {
                s += static_cast<char>(cp);
            } else if (cp < 0x800) {
                s += static_cast<char>(0xC0 | (cp >> 6));
                s += static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                s += static_cast<char>(0xE0 | (cp >> 12));
                s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                s += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                s += static_cast<char>(0xF0 | (cp >> 18));
                s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                s += static_cast<char>(0x80 | (cp & 0x3F));
            }
        }
        return s;
    };

    auto random_value = [&](auto& self, int depth) -> Value {
        switch (pick(depth > 4 ? 4 : 6)) {
            case 0: return Value::boolean(pick(2) == 1);
            case 1: return Value::string(random_string());
            case 2: return pick(2) ? Value::from_int(static_cast<int64_t>(rng()))
                                   : Value::from_double(std::bit_cast<double>(rng()));
            case 3: return Value();
            case 4: {
                Value a = Value::array();
                for (uint64_t i = 0, n = pick(5); i < n; ++i) a.push_back(self(self, depth + 1));
                return a;
            }
            default: {
                Value o = Value::object();
                for (uint64_t i = 0, n = pick(5); i < n; ++i)
                    o.set(random_string(), self(self, depth + 1));
                return o;
            }
        }
    };

    for (int i = 0; i < 500; ++i) {
        const Value doc = random_value(random_value, 0);
        const std::string compact = write(doc);
        EXPECT_EQ(ze::json::written_size(doc), compact.size()) << compact;
        EXPECT_EQ(must_parse(compact), doc) << compact;
        EXPECT_EQ(must_parse(write_pretty(doc)), doc) << compact;
    }
}

// Expected text from CPython: repr(x) for each double.
TEST(JsonNumbers, FromDoubleMatchesPythonRepr) {
    struct Case {
        double value;
        const char* repr;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.30000000000000004, "0.30000000000000004"},
        {1e16, "1e+16"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {12345678901234567.0, "1.2345678901234568e+16"},
        {9007199254740992.0, "9007199254740992.0"},
        {1e21, "1e+21"},
        {1.23e20, "1.23e+20"},
        {1e100, "1e+100"},
        {1e-4, "0.0001"},
        {0.0001234, "0.0001234"},
        {1e-5, "1e-05"},
        {2.5e-7, "2.5e-07"},
        {-1.5e-10, "-1.5e-10"},
        {123456789.123, "123456789.123"},
        {0x1p-1074, "5e-324"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {5.0, "5.0"},
        {-5.0, "-5.0"},
        {100.0, "100.0"},
        {1.5, "1.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
    };
    for (const Case& c : cases) {
        const Value v = Value::from_double(c.value);
        EXPECT_EQ(v.number_text(), c.repr);
        EXPECT_EQ(bits(v.as_double()), bits(c.value)) << c.repr;
        EXPECT_EQ(bits(must_parse(write(v)).as_double()), bits(c.value)) << c.repr;
    }
}

TEST(JsonNumbers, NonFiniteDoublesBecomeNull) {
    for (double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(Value::from_double(d).is_null()) << d;
    }
}

TEST(JsonNumbers, IntegerConstructorsAtTheLimits) {
    EXPECT_EQ(Value::from_int(INT64_MIN).number_text(), "-9223372036854775808");
    EXPECT_EQ(Value::from_int(INT64_MIN).as_int64(), INT64_MIN);
    EXPECT_EQ(Value::from_int(0).number_text(), "0");
    EXPECT_EQ(Value::from_uint(UINT64_MAX).number_text(), "18446744073709551615");
    EXPECT_EQ(Value::from_uint(UINT64_MAX).as_int64(), std::nullopt);
}

// as_double expectations are CPython's float(text); as_int64 only answers for
// integer text in range.
TEST(JsonNumbers, Accessors) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        bool integer_text;
        std::optional<int64_t> as_int64;
        double as_double;
    };
    const Case cases[] = {
        {"0", true, 0, 0.0},
        {"-0", true, 0, -0.0},
        {"9223372036854775807", true, INT64_MAX, 0x1p63},
        {"-9223372036854775808", true, INT64_MIN, -0x1p63},
        {"9223372036854775808", true, std::nullopt, 0x1p63},
        {"123456789012345678901234567890", true, std::nullopt, 0x1.8ee90ff6c373ep+96},
        {"9007199254740993", true, 9007199254740993, 0x1p53},  // ties to even
        {"1.0", false, std::nullopt, 1.0},
        {"1e3", false, std::nullopt, 1000.0},
        {"1E3", false, std::nullopt, 1000.0},
        {"0.1", false, std::nullopt, 0x1.999999999999ap-4},
        {"2.2250738585072011e-308", false, std::nullopt, 0x0.fffffffffffffp-1022},
        {"2.4703282292062327e-324", false, std::nullopt, 0.0},
        {"2.4703282292062328e-324", false, std::nullopt, 0x1p-1074},
        {"1.7976931348623158e308", false, std::nullopt, 0x1.fffffffffffffp+1023},
        // Out of range: the accessor saturates, the text is untouched.
        {"1.7976931348623159e308", false, std::nullopt, inf},
        {"1e400", false, std::nullopt, inf},
        {"-1e400", false, std::nullopt, -inf},
        {"1e-400", false, std::nullopt, 0.0},
        {"-1e-400", false, std::nullopt, -0.0},
        {"0.000001e999999999999999999999", false, std::nullopt, inf},
        {"0e999999999999999999", false, std::nullopt, 0.0},
        {"-12345678901234567890.123456789", false, std::nullopt, -0x1.56a95319d63e1p+63},
        {"12345678901234567890e-20", false, std::nullopt, 0x1.f9add3746f65fp-4},
    };
    for (const Case& c : cases) {
        const Value v = must_parse(c.text);
        ASSERT_TRUE(v.is_number()) << c.text;
        EXPECT_EQ(v.number_text(), c.text);
        EXPECT_EQ(v.is_integer_text(), c.integer_text) << c.text;
        EXPECT_EQ(v.as_int64(), c.as_int64) << c.text;
        EXPECT_EQ(bits(v.as_double()), bits(c.as_double)) << c.text;
    }
    EXPECT_FALSE(Value::string("5").is_integer_text());
    EXPECT_EQ(Value::string("5").as_int64(), std::nullopt);
}

// Integer texts round to the nearest double, ties to even, as the decimal
// reader rounds them: around 2^64 and 2^128, at the 38 and 39 digit
// boundary, and on a random stream of 17 to 40 digit integers.
TEST(JsonNumbers, IntegerTextsRoundAsTheDecimalReader) {
    const auto reader = [](const std::string& text) {
        double d = 0;
        std::from_chars(text.data(), text.data() + text.size(), d);
        return d;
    };
    std::vector<std::string> texts = {
        "18446744073709551615", "18446744073709551616", "-18446744073709551617",
        "340282366920938463463374607431768211455",   // 2^128 - 1, 39 digits
        "99999999999999999999999999999999999999",    // 38 digits
        "-99999999999999999999999999999999999999",
        "9007199254740993", "9007199254740995", "-9007199254740993",
        "36893488147419107329",                      // 2^65 + 2^12 + 1: just above a tie
        "36893488147419107328",                      // 2^65 + 2^12: a tie, to even
    };
    std::mt19937_64 rng(38);
    for (int i = 0; i < 2000; ++i) {
        std::string text = i % 3 == 0 ? "-" : "";
        const int digits = 17 + static_cast<int>(rng() % 24);
        text += static_cast<char>('1' + rng() % 9);
        for (int k = 1; k < digits; ++k) text += static_cast<char>('0' + rng() % 10);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const Value v = must_parse(text);
        ASSERT_TRUE(v.is_integer_text()) << text;
        ASSERT_EQ(bits(v.as_double()), bits(reader(text))) << text;
    }
}

TEST(JsonParse, Rejections) {
    struct Case {
        std::string_view input;
        size_t offset;
        std::string_view message;
    };
    const std::string too_deep = std::string(ze::json::max_nesting_depth + 1, '[') +
                                 std::string(ze::json::max_nesting_depth + 1, ']');
    const Case cases[] = {
        {"", 0, "unexpected end of input"},
        {"  \n", 3, "unexpected end of input"},
        {"1 2", 2, "trailing text after value"},
        {"{} x", 3, "trailing text after value"},
        {"[1] // comment", 4, "trailing text after value"},
        {"/* comment */ 1", 0, "expected value"},
        {"\xEF\xBB\xBF{}", 0, "expected value"},  // byte order mark
        {"\f1", 0, "expected value"},              // not JSON whitespace
        {"[1,]", 2, "trailing comma"},
        {"[1 , ]", 3, "trailing comma"},
        {R"({"a":1,})", 6, "trailing comma"},
        {"[1,,2]", 3, "expected value"},
        {"[1 2]", 3, "expected ',' or ']'"},
        {"[1", 2, "expected ',' or ']'"},
        {"[", 1, "unexpected end of input"},
        {R"({"a" 1})", 5, "expected ':'"},
        {R"({"a":1 "b":2})", 7, "expected ',' or '}'"},
        {"{1:2}", 1, "expected string key"},
        {"{'a':1}", 1, "expected string key"},
        {R"({"a":)", 5, "unexpected end of input"},
        // Numbers.
        {"01", 0, "leading zero in number"},
        {"-01", 1, "leading zero in number"},
        {"[00]", 1, "leading zero in number"},
        {"+1", 0, "expected value"},
        {".5", 0, "expected value"},
        {"-", 1, "expected digit"},
        {"1.", 2, "expected digit after '.'"},
        {"1.e5", 2, "expected digit after '.'"},
        {"1e", 2, "expected digit in exponent"},
        {"1e+", 3, "expected digit in exponent"},
        {"0x10", 1, "trailing text after value"},
        // Long digit runs are read eight bytes at a time: a stray byte in
        // the middle, just past 0x39 or just before 0x30, and at the end.
        {"123456789012:456", 12, "trailing text after value"},
        {"1234567890123/56", 13, "trailing text after value"},
        {"[12345678901234567890?]", 21, "expected ',' or ']'"},
        {"1234567890.12345678x", 19, "trailing text after value"},
        {"12345678901234567.e5", 18, "expected digit after '.'"},
        {"NaN", 0, "expected value"},
        {"Infinity", 0, "expected value"},
        {"-Infinity", 1, "expected digit"},
        // Literals.
        {"tru", 0, "expected value"},
        {"True", 0, "expected value"},
        {"nulll", 4, "trailing text after value"},
        // Escapes.
        {R"("\x")", 1, "invalid escape"},
        {R"("\U0041")", 1, "invalid escape"},
        {R"("\u12G4")", 1, R"(invalid \u escape)"},
        {R"("\u12")", 1, R"(invalid \u escape)"},
        {R"("\uD800")", 1, R"(unpaired surrogate in \u escape)"},
        {R"("\uDC00")", 1, R"(unpaired surrogate in \u escape)"},
        {R"("ab\uDBFF\u0041")", 3, R"(unpaired surrogate in \u escape)"},
        {R"("\uD800\uD800")", 1, R"(unpaired surrogate in \u escape)"},
        {R"("\uD800\n")", 1, R"(unpaired surrogate in \u escape)"},
        // Invalid UTF-8: overlong forms, encoded surrogates, past U+10FFFF,
        // stray continuation bytes, truncated sequences.
        {"\"\xC0\xAF\"", 1, "invalid UTF-8 in string"},
        {"\"\xC1\xBF\"", 1, "invalid UTF-8 in string"},
        {"\"\xE0\x80\xAF\"", 1, "invalid UTF-8 in string"},
        {"\"\xE0\x9F\xBF\"", 1, "invalid UTF-8 in string"},
        {"\"\xF0\x8F\xBF\xBF\"", 1, "invalid UTF-8 in string"},
        {"\"\xED\xA0\x80\"", 1, "invalid UTF-8 in string"},
        {"\"\xED\xBF\xBF\"", 1, "invalid UTF-8 in string"},
        {"\"\xF4\x90\x80\x80\"", 1, "invalid UTF-8 in string"},
        {"\"\xF5\x80\x80\x80\"", 1, "invalid UTF-8 in string"},
        {"\"\xFF\"", 1, "invalid UTF-8 in string"},
        {"\"a\x80\"", 2, "invalid UTF-8 in string"},
        {"\"ab\xC3\"", 3, "invalid UTF-8 in string"},
        {"\"\xE2\x82\"", 1, "invalid UTF-8 in string"},
        {"\"\xE2\x82" "A\"", 1, "invalid UTF-8 in string"},
        {"\"\xF0\x9F\x98", 1, "invalid UTF-8 in string"},
        {"\xC3\xA9", 0, "expected value"},  // non-ASCII outside a string
        // Control characters must be escaped.
        {"\"a\nb\"", 2, "control character in string"},
        {"\"\t\"", 1, "control character in string"},
        {"\"\0\""sv, 1, "control character in string"},
        {"\"\x1F\"", 1, "control character in string"},
        // Unterminated.
        {"\"abc", 0, "unterminated string"},
        {R"(["a", "bc)", 6, "unterminated string"},
        {R"("abc\)", 0, "unterminated string"},
        {R"("abc\")", 0, "unterminated string"},
        // Depth.
        {too_deep, static_cast<size_t>(ze::json::max_nesting_depth), "nesting too deep"},
    };
    for (const Case& c : cases) {
        const ze::json::Result r = parse(c.input);
        ASSERT_FALSE(r.ok()) << "accepted: " << c.input;
        EXPECT_EQ(r.error->offset, c.offset) << "input: " << c.input;
        EXPECT_EQ(r.error->message, c.message) << "input: " << c.input;
        EXPECT_TRUE(r.value.is_null());
    }
}

TEST(JsonParse, NestingLimit) {
    const int limit = ze::json::max_nesting_depth;
    const std::string arrays = std::string(limit, '[') + std::string(limit, ']');
    EXPECT_TRUE(parse(arrays).ok());

    std::string objects;
    for (int i = 0; i < limit; ++i) objects += R"({"a":)";
    objects += "1" + std::string(limit, '}');
    EXPECT_TRUE(parse(objects).ok());
    const ze::json::Result deeper = parse("[" + objects + "]");
    ASSERT_FALSE(deeper.ok());
    EXPECT_EQ(deeper.error->message, "nesting too deep");

    // Far past the limit: fails cleanly instead of running out of stack.
    EXPECT_FALSE(parse(std::string(1'000'000, '[')).ok());
}

// Each row's raw UTF-8 sits on a boundary of the well-formed table and must be
// accepted, decoding to the same string as its \u escape.
TEST(JsonParse, Utf8BoundariesAccepted) {
    struct Case {
        const char* raw;
        const char* escaped;
    };
    const Case cases[] = {
        {"\"\x7F\"", R"("\u007f")"},
        {"\"\xC2\x80\"", R"("\u0080")"},
        {"\"\xDF\xBF\"", R"("\u07ff")"},
        {"\"\xE0\xA0\x80\"", R"("\u0800")"},
        {"\"\xED\x9F\xBF\"", R"("\ud7ff")"},
        {"\"\xEE\x80\x80\"", R"("\ue000")"},
        {"\"\xEF\xBF\xBF\"", R"("\uffff")"},
        {"\"\xF0\x90\x80\x80\"", R"("\ud800\udc00")"},
        {"\"\xF4\x8F\xBF\xBF\"", R"("\udbff\udfff")"},
    };
    for (const Case& c : cases) {
        const Value raw = must_parse(c.raw);
        EXPECT_EQ(raw, must_parse(c.escaped)) << c.escaped;
        EXPECT_EQ(write(raw), c.raw) << c.escaped;
    }
}

// A string's plain ASCII is read eight bytes at a time: whatever ends or
// breaks a run (the closing quote, an escape, a control character, a byte of
// a multi-byte character, a stray continuation byte) is met at every place
// in a word and after whole words of plain text.
TEST(JsonParse, StringRunsEndAtEveryPlace) {
    struct Case {
        std::string_view inner;  // after the plain text, before the closing quote
        std::string_view read;   // the string read, or empty for a rejection
        std::string_view message;
    };
    const Case cases[] = {
        {"", "", ""},
        {"\\n", "\n", ""},
        {"\\u00e9", "\xC3\xA9", ""},
        {"\xC3\xA9", "\xC3\xA9", ""},
        {"\x7F", "\x7F", ""},
        {" ~!", " ~!", ""},
        {"\x01", "", "control character in string"},
        {"\x1F", "", "control character in string"},
        {"\x80", "", "invalid UTF-8 in string"},
        {"\xFF", "", "invalid UTF-8 in string"},
        {"\\x", "", "invalid escape"},
    };
    for (size_t plain = 0; plain <= 17; ++plain) {
        const std::string before(plain, 'a');
        for (const Case& c : cases) {
            const std::string input = "\"" + before + std::string(c.inner) + "\"";
            const ze::json::Result r = parse(input);
            if (c.message.empty()) {
                ASSERT_TRUE(r.ok()) << plain << " then " << c.inner;
                EXPECT_EQ(r.value.as_string(), before + std::string(c.read)) << plain << " then " << c.inner;
            } else {
                ASSERT_FALSE(r.ok()) << plain << " then " << c.inner;
                EXPECT_EQ(r.error->message, c.message) << plain << " then " << c.inner;
                EXPECT_EQ(r.error->offset, 1 + plain) << plain << " then " << c.inner;
            }
        }
        // Unterminated after the plain text.
        const ze::json::Result open = parse("\"" + before);
        ASSERT_FALSE(open.ok());
        EXPECT_EQ(open.error->message, "unterminated string");
        EXPECT_EQ(open.error->offset, 0u);
    }
}

// Expected text from CPython: json.dumps(s, ensure_ascii=False).
TEST(JsonWrite, EscapesOnlyWhatItMust) {
    std::string s;
    for (int c = 0; c < 0x20; ++c) s += static_cast<char>(c);
    s += "\x7F\"\\/é😀";
    const std::string expected =
        R"("\u0000\u0001\u0002\u0003\u0004\u0005\u0006\u0007\b\t\n\u000b\f\r\u000e\u000f)"
        R"(\u0010\u0011\u0012\u0013\u0014\u0015\u0016\u0017\u0018\u0019\u001a\u001b\u001c\u001d\u001e\u001f)"
        "\x7F"
        R"(\"\\/é😀")";
    EXPECT_EQ(write(Value::string(s)), expected);
    EXPECT_EQ(ze::json::written_size(Value::string(s)), expected.size());
    EXPECT_EQ(must_parse(expected).as_string(), s);

    std::string text = "x";
    ze::json::write_append(text, must_parse(R"({"a":[1,"\n"]})"));
    EXPECT_EQ(text, R"(x{"a":[1,"\n"]})");
}

// Arrays past a few hundred items are read the same as short ones, whatever
// their items hold: brackets, commas and escaped quotes inside strings,
// nested long arrays and objects. Broken long arrays fail where short ones do.
TEST(JsonParse, LongArrays) {
    auto repeat = [](std::string_view item, int n) {
        std::string s = "[";
        for (int i = 0; i < n; ++i) {
            if (i > 0) s += ", ";
            s += item;
        }
        return s + "]";
    };
    const std::string nested = repeat(repeat("7", 300), 300);
    for (const std::string& text :
         {repeat("1", 257), repeat("-2.5e3", 5000), repeat(R"("a,]\"[{")", 1000), nested,
          repeat(R"({"k": [1, 2], "s": "}]"})", 400), repeat("[]", 300)}) {
        const Value doc = must_parse(text);
        EXPECT_EQ(must_parse(write(doc)), doc);
        EXPECT_EQ(ze::json::written_size(doc), write(doc).size());
    }
    EXPECT_EQ(must_parse(repeat("1", 1000)).size(), 1000u);
    EXPECT_EQ(must_parse(nested).as_array()[299].size(), 300u);
    EXPECT_EQ(must_parse(repeat(R"("a,]\"[{")", 1000)).as_array()[999].as_string(), "a,]\"[{");

    struct Broken {
        std::string text;
        size_t offset;
        std::string message;
    };
    const std::string long_open = repeat("1", 400);
    const std::vector<Broken> broken = {
        {long_open.substr(0, long_open.size() - 1), long_open.size() - 1, "expected ',' or ']'"},
        {long_open.substr(0, long_open.size() - 1) + ",]", long_open.size() - 1, "trailing comma"},
        {long_open.substr(0, long_open.size() - 1) + ", \"abc]", long_open.size() + 1, "unterminated string"},
        {long_open.substr(0, long_open.size() - 1) + " 2]", long_open.size(), "expected ',' or ']'"},
    };
    for (const Broken& b : broken) {
        const ze::json::Result r = parse(b.text);
        ASSERT_FALSE(r.ok()) << b.message;
        EXPECT_EQ(r.error->offset, b.offset) << b.message;
        EXPECT_EQ(r.error->message, b.message);
    }
}

// Expected text from CPython: json.dumps(doc, indent=2).
TEST(JsonWrite, PrettyMatchesPythonIndentTwo) {
    const Value doc = must_parse(R"({"a":[1,{}],"b":{"c":[]},"d":"x"})");
    EXPECT_EQ(write_pretty(doc),
              "{\n"
              "  \"a\": [\n"
              "    1,\n"
              "    {}\n"
              "  ],\n"
              "  \"b\": {\n"
              "    \"c\": []\n"
              "  },\n"
              "  \"d\": \"x\"\n"
              "}");
    EXPECT_EQ(write_pretty(Value::from_int(3)), "3");
}

TEST(JsonValue, ObjectEditingKeepsOrder) {
    Value o = Value::object();
    o.set("z", Value::from_int(1));
    o.set("a", Value::from_int(2));
    o.set("z", Value::string("again"));  // replaces in place
    o["m"] = Value::boolean(true);        // appends
    o["a"] = Value::null();               // existing key, same position
    EXPECT_EQ(write(o), R"({"z":"again","a":null,"m":true})");
    EXPECT_EQ(o.size(), 3u);
    ASSERT_NE(o.find("m"), nullptr);
    EXPECT_TRUE(o.find("m")->as_bool());
    EXPECT_EQ(o.find("missing"), nullptr);

    // Lookups into a document of unknown shape need no kind check.
    EXPECT_EQ(Value::array().find("z"), nullptr);
    EXPECT_EQ(Value::from_int(1).find("z"), nullptr);
    EXPECT_EQ(Value::string("abc").size(), 0u);

    Value a = Value::array();
    a.push_back(std::move(o));
    a.push_back(Value::from_double(0.5));
    EXPECT_EQ(write(a), R"([{"z":"again","a":null,"m":true},0.5])");
    EXPECT_EQ(a.as_array()[0].kind(), Kind::Object);
}

// With keep_repeated_members every member stays, in document order, at every
// depth and past the size where the default reader switches to a hash index;
// find() answers the first of equal keys. The default reader on the same
// input merges, as before.
TEST(JsonParseOptions, KeepRepeatedMembersKeepsEveryMemberAsRead) {
    std::string wide = "{";
    for (int i = 0; i < 20; ++i) wide += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    wide += R"("k18":"again","k3":"again"})";
    struct Case {
        std::string input;
        std::string kept;    // write() of the result with the option
        std::string merged;  // write() of the default result
    };
    const Case cases[] = {
        {R"({"a":1,"b":2,"a":3})", R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        {R"({"a":1,"a":1})", R"({"a":1,"a":1})", R"({"a":1})"},
        {R"([{"x":{"y":1,"y":[2]}},{"x":0,"x":null}])", R"([{"x":{"y":1,"y":[2]}},{"x":0,"x":null}])",
         R"([{"x":{"y":[2]}},{"x":null}])"},
        // Keys compare after decoding: "\u0061" is "a".
        {R"({"a":1,"\u0061":2})", R"({"a":1,"a":2})", R"({"a":2})"},
        {wide, wide.substr(0, wide.size() - 1) + "}", ""},
    };
    ze::json::ParseOptions keep;
    keep.keep_repeated_members = true;
    for (const Case& c : cases) {
        const ze::json::Result kept = parse(c.input, keep);
        ASSERT_TRUE(kept.ok()) << c.input;
        EXPECT_EQ(write(kept.value), c.kept) << c.input;
        if (!c.merged.empty()) {
            EXPECT_EQ(write(must_parse(c.input)), c.merged) << c.input;
        }
    }
    const Value first = parse(R"({"a":1,"b":2,"a":3})", keep).value;
    ASSERT_NE(first.find("a"), nullptr);
    EXPECT_EQ(first.find("a")->number_text(), "1");
    EXPECT_EQ(first.size(), 3u);
    const Value many = parse(wide, keep).value;
    EXPECT_EQ(many.size(), 22u);
    EXPECT_EQ(many.find("k18")->number_text(), "18");
    EXPECT_EQ(many.as_object().back().second.as_string(), "again");
    // Errors are unchanged by the option.
    const ze::json::Result bad = parse(R"({"a":1,"a":})", keep);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error->offset, 11u);
    EXPECT_EQ(bad.error->message, "expected value");
}

TEST(JsonParseOptions, ValueOffsetsInReadingOrder) {
    struct Case {
        std::string_view input;
        std::vector<size_t> offsets;
    };
    const Case cases[] = {
        {"7", {0}},
        {"  \n true ", {4}},
        {R"({"a": [1]})", {0, 6, 7}},
        {R"([[], {}, "s\"x", -1.5e3, null])", {0, 1, 5, 9, 17, 25}},
        // Repeated members are all kept, so each has its own offset.
        {R"({"k":1,"k":{"k":2}})", {0, 5, 11, 16}},
        // Offsets are bytes: the two-byte é shifts what follows by two.
        {"[\"\xC3\xA9\",\n 0]", {0, 1, 8}},
    };
    ze::json::ParseOptions options;
    options.keep_repeated_members = true;
    options.record_value_offsets = true;
    for (const Case& c : cases) {
        const ze::json::Result r = parse(c.input, options);
        ASSERT_TRUE(r.ok()) << c.input;
        EXPECT_EQ(r.value_offsets, c.offsets) << c.input;
    }
    EXPECT_TRUE(parse(R"({"a":[1,2]})").value_offsets.empty());  // only when asked for
    EXPECT_TRUE(parse(R"({"a":[1,2]]})", options).value_offsets.empty());  // nothing after a failure
}

TEST(JsonTextPosition, LineAndColumnOfAByteOffset) {
    struct Case {
        std::string_view text;
        size_t offset;
        size_t line;
        size_t column;
    };
    const Case cases[] = {
        {"", 0, 1, 1},
        {"abc", 0, 1, 1},
        {"abc", 2, 1, 3},
        {"abc", 3, 1, 4},
        {"ab\ncd", 2, 1, 3},  // the line feed itself ends line 1
        {"ab\ncd", 3, 2, 1},
        {"ab\n\n\ncd", 6, 4, 2},
        {"a\r\nb", 3, 2, 1},  // a carriage return is an ordinary byte
        {"\xC3\xA9x", 2, 1, 3},  // columns count bytes
        {"ab\nc", 99, 2, 2},  // past the end: the end
    };
    for (const Case& c : cases) {
        const ze::json::TextPosition at = ze::json::text_position(c.text, c.offset);
        EXPECT_EQ(at.line, c.line) << c.text << " @" << c.offset;
        EXPECT_EQ(at.column, c.column) << c.text << " @" << c.offset;
    }
}

namespace {

Value nested_arrays(int depth) {
    Value v = Value::from_int(1);
    for (int i = 0; i < depth; ++i) v = Value::array({std::move(v)});
    return v;
}

Value object_of(std::vector<std::string> names) {
    Value v = Value::object();
    for (std::string& name : names) v.as_object().emplace_back(std::move(name), Value::from_int(1));
    return v;
}

}  // namespace

// A caller that holds a value skips writing and reading it only when the
// text would give the very same value back; each refusal here is a value
// whose text reads back otherwise (or not at all).
TEST(JsonReadsBackAsIs, TellsWhenTheTextGivesTheValueBack) {
    std::vector<std::string> many_names;
    for (int i = 0; i < 40; ++i) many_names.push_back("n" + std::to_string(i));
    std::vector<std::string> many_names_repeated = many_names;
    many_names_repeated.push_back("n7");

    struct Case {
        const char* label;
        Value value;
        bool as_is;
    };
    const Case cases[] = {
        {"plain outcome", parse(R"({"outcome":"SOLVED","values":[["a",[1,-2.5e3,"x\u0000\n\"é😀"],""]]})").value, true},
        {"empty containers", Value::array({Value::array(), Value::object()}), true},
        {"deepest nesting the reader takes", nested_arrays(ze::json::max_nesting_depth), true},
        {"one level deeper", nested_arrays(ze::json::max_nesting_depth + 1), false},
        {"invalid UTF-8 in a string", Value::array({Value::string("ok"), Value::string("bad \xff")}), false},
        {"surrogate in a string", Value::string("\xed\xa0\x80"), false},
        {"truncated sequence", Value::string("\xc3"), false},
        {"invalid UTF-8 in a name", object_of({"\xc0\xaf"}), false},
        {"a name twice in a small object", object_of({"a", "b", "a"}), false},
        {"many names", object_of(many_names), true},
        {"a name twice in a large object", object_of(many_names_repeated), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ze::json::reads_back_as_is(c.value), c.as_is);
        const ze::json::Result read = parse(write(c.value));
        EXPECT_EQ(read.ok() && read.value == c.value, c.as_is);
    }
}

// A value written inside other containers reads back only while the
// containers around it leave room under the reader's nesting limit; a
// string reads back when it is well-formed UTF-8.
TEST(JsonReadsBackAsIs, CountsTheContainersAroundTheValue) {
    const int limit = ze::json::max_nesting_depth;
    struct Case {
        int depth;      // lists in the value
        int enclosing;  // containers around it
        bool as_is;
    };
    const Case cases[] = {{limit - 3, 3, true}, {limit - 2, 3, false}, {0, limit, true}, {1, limit, false},
                          {limit, 0, true}};
    for (const Case& c : cases) {
        const Value value = nested_arrays(c.depth);
        EXPECT_EQ(ze::json::reads_back_as_is(value, c.enclosing), c.as_is) << c.depth << " in " << c.enclosing;
        Value document = value;
        for (int i = 0; i < c.enclosing; ++i) document = Value::array({std::move(document)});
        const ze::json::Result read = parse(write(document));
        EXPECT_EQ(read.ok() && read.value == document, c.as_is) << c.depth << " in " << c.enclosing;
    }
    for (const auto& [text, as_is] : std::vector<std::pair<std::string, bool>>{
             {"", true}, {"caf\xc3\xa9 \xf0\x9f\x98\x80", true}, {"\xff", false}, {"\xc3", false},
             {"\xed\xa0\x80", false}, {"a\x01 b\x1f", true}}) {
        const std::string bytes = text;
        EXPECT_EQ(ze::json::string_reads_back_as_is(bytes), as_is) << bytes;
    }
}
