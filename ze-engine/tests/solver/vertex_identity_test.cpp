// The identity of vertex names (issue 107): two entries of one list name one
// vertex exactly when they are written alike, and two names that a student
// cannot tell apart are refused.
//
//   Numbers     exact values of names and JSON numbers, however written.
//   Generator   every letter and digit the list tests use, each with every
//               confusable of it from ICU's data beside it (alone, inside a
//               name, in a text and in a JSON list); every character that
//               draws nothing inside a name and at its end beside the name
//               without it; every writing of one number (leading zeros, a
//               sign, a decimal point, an exponent, a JSON integer and
//               float) of 1 to 400 digits beside its plain writing. Every
//               such list is read as one vertex or refused, and no two
//               vertices of a list read share an identity key.
//   ASCII keys  every name of one to three printable ASCII characters keyed
//               as ICU's spoof checker keys it.
//   Scale       the longest list a graph takes (159,600 edges over 400
//               names) is read in one pass, not one per name.
#include "solver/vertex_identity.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uspoof.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "json/json.h"
#include "solver/edge_list.h"
#include "edge_text_support.h"

namespace ze {
namespace {


std::string exact(std::string_view text) {
    const std::optional<ExactNumber> n = exact_number(text);
    return n ? n->plain(2000).value_or("(long) " + n->key()) : "none";
}

TEST(VertexIdentity, ExactNumbers) {
    EXPECT_EQ(exact("001"), "1");
    EXPECT_EQ(exact("+1"), "1");
    EXPECT_EQ(exact("1.0"), "1");
    EXPECT_EQ(exact("1.50"), "1.5");
    EXPECT_EQ(exact("1e3"), "1000");
    EXPECT_EQ(exact("1E+3"), "1000");
    EXPECT_EQ(exact("2500e-3"), "2.5");
    EXPECT_EQ(exact("-0.0"), "0");
    EXPECT_EQ(exact("\u22122"), "-2");
    EXPECT_EQ(exact("0.000"), "0");
    EXPECT_EQ(exact("1e-3"), "0.001");
    EXPECT_EQ(exact("9007199254740993.0"), "9007199254740993");
    EXPECT_EQ(exact("10000000000000001.0"), "10000000000000001");
    EXPECT_EQ(exact("\u0661\u0662"), "12");
    EXPECT_EQ(exact("1\u0662"), "none");
    EXPECT_EQ(exact(".5"), "0.5");
    EXPECT_EQ(exact("5."), "5");
    EXPECT_EQ(exact("1.e3"), "1000");
    for (const char* no : {"", ".", "1.2.3", "1e", "e3", "1_000", "0x10", "A", "1e3.5", "--1", ".e3"})
        EXPECT_EQ(exact(no), "none") << no;
    // Exponents beyond 64 bits stay exact.
    const std::optional<ExactNumber> a = exact_number("1e99999999999999999999999");
    const std::optional<ExactNumber> b = exact_number("10e99999999999999999999998");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->key(), b->key());
    EXPECT_FALSE(a->plain(1000));
    EXPECT_NE(exact_number("1e99999999999999999999999")->key(), exact_number("1e99999999999999999999998")->key());
}

// The read edges of a list, or none when it is refused.
std::optional<CoercedInput::Edges> read_edges(const InputValue& v) {
    const CoerceAnswer a = coerce_edges(edge_input_spec(), v);
    if (a.kind != CoerceAnswer::Kind::Value || !a.value) return std::nullopt;
    return a.value->as_edges();
}

std::optional<CoercedInput::Edges> read_text(const std::string& text) { return read_edges(InputValue::text(text)); }

std::optional<CoercedInput::Edges> read_json(const std::string& text) {
    static std::vector<std::unique_ptr<json::Value>> kept;  // the borrowed documents outlive their reading
    const json::Result r = json::parse(text);
    EXPECT_TRUE(r.ok()) << text;
    if (!r.ok()) return std::nullopt;
    kept.push_back(std::make_unique<json::Value>(r.value));
    return read_edges(InputValue::json_borrowed(*kept.back()));
}

// No two vertices of a read list share an identity key.
void expect_keys_apart(const CoercedInput::Edges& edges, const std::string& context) {
    std::set<std::string> names;
    for (const Edge& e : edges) {
        names.insert(e.first);
        names.insert(e.second);
    }
    std::map<std::string, std::string> looks, numbers;
    for (const std::string& n : names) {
        const auto [it, added] = looks.emplace(look_key(n), n);
        EXPECT_TRUE(added) << context << ": '" << n << "' and '" << it->second << "' share a look";
        if (const std::optional<ExactNumber> x = exact_number(n)) {
            const auto [jt, fresh] = numbers.emplace(x->key(), n);
            EXPECT_TRUE(fresh) << context << ": '" << n << "' and '" << jt->second << "' write one number";
        }
    }
}

// The two names were read as one vertex, or the list was refused.
void expect_one_vertex_or_refused(const std::optional<CoercedInput::Edges>& edges, const std::string& a,
                                  const std::string& b, const std::string& context) {
    if (!edges) return;
    expect_keys_apart(*edges, context);
    std::set<std::string> names;
    for (const Edge& e : *edges) {
        names.insert(e.first);
        names.insert(e.second);
    }
    const std::string na = nfc_text(a), nb = nfc_text(b);
    // a and b as the list reads them: a JSON number by its value.
    EXPECT_TRUE(names.count(na) + names.count(nb) > 0) << context;
    if (na != nb) {
        EXPECT_FALSE(names.count(na) && names.count(nb)) << context << ": read as two vertices";
    }
}

// Every code point whose confusable skeleton is that of an ASCII letter or
// digit, with it.
std::vector<std::pair<char32_t, char>> confusables() {
    std::vector<std::pair<char32_t, char>> out;
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* checker = uspoof_open(&status);
    if (U_FAILURE(status)) return out;
    std::map<std::string, std::vector<char>> by_skeleton;
    char buffer[64];
    const auto skeleton = [&](const std::string& text) {
        UErrorCode e = U_ZERO_ERROR;
        const int32_t n = uspoof_getSkeletonUTF8(checker, 0, text.data(), static_cast<int32_t>(text.size()), buffer,
                                                 sizeof buffer, &e);
        return U_SUCCESS(e) ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    };
    for (char c = '0'; c <= 'z'; ++c)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            by_skeleton[skeleton(std::string(1, c))].push_back(c);
    for (UChar32 c = 0x21; c <= 0x10FFFF; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || u_charType(c) == U_UNASSIGNED || c == 0x7F) continue;
        const auto it = by_skeleton.find(skeleton(utf8_char(static_cast<char32_t>(c))));
        if (it == by_skeleton.end()) continue;
        for (const char letter : it->second)
            if (static_cast<UChar32>(letter) != c) out.emplace_back(static_cast<char32_t>(c), letter);
    }
    uspoof_close(checker);
    return out;
}

TEST(VertexIdentity, EveryConfusableOfALetterOrDigitIsOneVertexOrRefused) {
    const std::vector<std::pair<char32_t, char>> pairs = confusables();
    ASSERT_GT(pairs.size(), 1000u);  // ICU's data holds thousands
    size_t refused = 0, read = 0;
    for (const auto& [c, letter] : pairs) {
        const std::string look = utf8_char(c), plain(1, letter);
        for (const auto& [a, b] : {std::pair{plain, look}, std::pair{"x" + plain + "y", "x" + look + "y"},
                                   std::pair{plain + "7", look + "7"}}) {
            // The other names hold no letter or digit that looks like one
            // of these (no 0, 1, I, l, O).
            const std::string text = a + "-Q, Q-W, W-" + b + ", W-Z";
            const std::optional<CoercedInput::Edges> t = read_text(text);
            expect_one_vertex_or_refused(t, a, b, text);
            (t ? read : refused) += 1;
            const std::string list = "[[" + json::write(json::Value::string(a)) + ", \"Q\"], [\"Q\", \"W\"], [\"W\", " +
                                     json::write(json::Value::string(b)) + "]]";
            expect_one_vertex_or_refused(read_json(list), a, b, list);
        }
    }
    EXPECT_GT(refused, pairs.size());
}

TEST(VertexIdentity, EveryCharacterThatDrawsNothingIsOneVertexOrRefused) {
    size_t count = 0;
    for (UChar32 c = 0x80; c <= 0x10FFFF; ++c) {
        if (!is_silent_char(static_cast<char32_t>(c))) continue;
        ++count;
        const std::string s = utf8_char(static_cast<char32_t>(c));
        // Inside a name it is the name's, and refused beside the name
        // without it; at a name's end it is a blank, and one vertex.
        for (const auto& [a, b, inside] :
             {std::tuple<std::string, std::string, bool>{"AB", "A" + s + "B", true}, {"AB", "AB" + s, false},
              {"\u0915\u094d\u0937", "\u0915\u094d" + s + "\u0937", true}, {"7", "7" + s, false}}) {
            const std::string text = a + "-Q, Q-W, W-" + b + ", W-Z";
            const std::optional<CoercedInput::Edges> t = read_text(text);
            expect_one_vertex_or_refused(t, a, b, text);
            EXPECT_EQ(t.has_value(), !inside) << text;
            const std::string list = "[[" + json::write(json::Value::string(a)) + ", \"Q\"], [\"Q\", \"W\"], [\"W\", " +
                                     json::write(json::Value::string(b)) + "]]";
            const std::optional<CoercedInput::Edges> j = read_json(list);
            expect_one_vertex_or_refused(j, a, b, list);
            EXPECT_EQ(j.has_value(), !inside) << list;
        }
    }
    EXPECT_GT(count, 1000u);
}

// A number of n digits, the first not 0, from a seeded stream.
std::string digits_of(size_t n, uint64_t& state) {
    std::string out;
    for (size_t k = 0; k < n; ++k) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto d = static_cast<char>('0' + (state >> 33) % 10);
        out += k == 0 && d == '0' ? '7' : d;
    }
    return out;
}

TEST(VertexIdentity, EveryWritingOfOneNumberIsOneVertexOrRefused) {
    uint64_t state = 107;
    for (size_t n = 1; n <= 400; ++n) {
        const std::string d = digits_of(n, state);
        // The writings of d as a name, and as a JSON number.
        std::vector<std::string> names = {"0" + d, "00" + d, "+" + d, d + ".0", d + ".000", d + "e0", d + "E0",
                                          d + "0e-1", d.substr(0, 1) + "." + d.substr(1) + "e" + std::to_string(n - 1)};
        if (n > 1) names.push_back(d.substr(0, n - 1) + "." + d.substr(n - 1) + "e1");
        std::vector<std::string> numbers = {d + ".0", d + "e0", d + "0e-1", d + ".00e+0"};
        if (n > 1) numbers.push_back(d.substr(0, 1) + "." + d.substr(1) + "e" + std::to_string(n - 1));
        for (const std::string& w : names) {
            const std::string text = d + "-Q, Q-W, W-" + w + ", W-Z";
            const std::optional<CoercedInput::Edges> t = read_text(text);
            expect_one_vertex_or_refused(t, d, w, text);
            EXPECT_FALSE(t) << text;
            const std::string negative = "\u2212" + d + "-Q, Q-W, W-\u2212" + w + ", W-Z";
            const std::optional<CoercedInput::Edges> m = read_text(negative);
            expect_one_vertex_or_refused(m, "\u2212" + d, "\u2212" + w, negative);
            // A name in a JSON list beside the JSON integer.
            const std::string list = "[[" + d + ", \"Q\"], [\"Q\", \"W\"], [\"W\", \"" + w + "\"]]";
            expect_one_vertex_or_refused(read_json(list), d, w, list);
        }
        for (const std::string& w : numbers) {
            // JSON numbers are named by their value: one vertex.
            for (const std::string& sign : {std::string(), std::string("-")}) {
                const std::string list =
                    "[[" + sign + d + ", \"Q\"], [\"Q\", \"W\"], [\"W\", " + sign + w + "], [\"W\", \"Z\"]]";
                const std::optional<CoercedInput::Edges> j = read_json(list);
                ASSERT_TRUE(j) << list;
                expect_one_vertex_or_refused(j, sign + d, sign + d, list);
                EXPECT_EQ((*j)[2].second, sign + d) << list;
            }
            // A JSON number beside the name written as text.
            const std::string mixed = "[[\"" + d + "\", \"Q\"], [\"Q\", \"W\"], [\"W\", " + w + "]]";
            const std::optional<CoercedInput::Edges> x = read_json(mixed);
            ASSERT_TRUE(x) << mixed;
            EXPECT_EQ((*x)[2].second, d) << mixed;
        }
        // Two numbers one apart stay two vertices.
        const std::string next = d + "1";
        const std::string apart = "[[" + d + "0, \"Q\"], [\"Q\", \"W\"], [\"W\", " + next + "]]";
        const std::optional<CoercedInput::Edges> y = read_json(apart);
        ASSERT_TRUE(y) << apart;
        expect_keys_apart(*y, apart);
    }
}

// look_key keys a name of printable ASCII from a table of each character's
// skeleton, without asking ICU for the name: over every such name of one to
// three characters ("rn", "l1I", "0O", " a.") the key is the skeleton ICU
// gives the whole name. A name ending in a stop is keyed without it.
TEST(VertexIdentity, EveryAsciiNameOfUpToThreeCharactersKeysAsIcuSkeleton) {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* checker = uspoof_open(&status);
    ASSERT_TRUE(U_SUCCESS(status));
    char buffer[64];
    size_t names = 0, wrong = 0;
    std::string name;
    for (size_t length = 1; length <= 3; ++length) {
        size_t count = 1;
        for (size_t k = 0; k < length; ++k) count *= 95;
        for (size_t n = 0; n < count; ++n) {
            name.clear();
            for (size_t k = 0, rest = n; k < length; ++k, rest /= 95) name += static_cast<char>(0x20 + rest % 95);
            if (name.back() == '.') continue;
            ++names;
            UErrorCode e = U_ZERO_ERROR;
            const int32_t size = uspoof_getSkeletonUTF8(checker, 0, name.data(), static_cast<int32_t>(name.size()),
                                                        buffer, sizeof buffer, &e);
            ASSERT_TRUE(U_SUCCESS(e)) << name;
            const std::string icu(buffer, static_cast<size_t>(size));
            if (look_key(name) != icu && ++wrong <= 10)
                ADD_FAILURE() << "'" << name << "': look_key '" << look_key(name) << "', ICU '" << icu << "'";
        }
    }
    uspoof_close(checker);
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(names, 800000u);
}

// A guard against a reading that keys each name against the names before it
// (hours here), not a speed claim: `make bench` reports the figures
// (EdgeList/*, about 50 ms for a sixth of these edges), and the bound leaves
// ten times that and more on a loaded machine.
TEST(VertexIdentity, LongestListIsReadInLinearTime) {
    // Every ordered pair of 400 names: the most edges and vertices a graph
    // takes, each name written 798 times.
    const auto vertex = [](int i) {
        std::string out = "v000";
        out[1] = static_cast<char>('0' + i / 100);
        out[2] = static_cast<char>('0' + i / 10 % 10);
        out[3] = static_cast<char>('0' + i % 10);
        return out;
    };
    std::string text;
    for (int i = 0; i < 400; ++i)
        for (int j = 0; j < 400; ++j)
            if (i != j) text += (text.empty() ? "" : ", ") + vertex(i) + "-" + vertex(j);
    double best = 1e9;
    for (int round = 0; round < 3 && best > 2.0; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const std::optional<CoercedInput::Edges> edges = read_text(text);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ASSERT_TRUE(edges);
        ASSERT_EQ(edges->size(), 159600u);
        EXPECT_EQ((*edges)[159599].first, "v399");
    }
    EXPECT_LT(best, 20.0);
}

}  // namespace
}  // namespace ze
