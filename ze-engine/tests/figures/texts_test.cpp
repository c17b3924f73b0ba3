#include "figures/texts.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <string_view>

#include "figure_support.h"

namespace ze {
namespace {

// The advances of a TrueType face by character, read from its cmap
// (format 4, Unicode) and hmtx tables; empty when the file cannot be read.
std::map<char32_t, uint16_t> face_advances(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto u16 = [&](size_t at) -> uint32_t {
        return at + 2 <= data.size() ? (static_cast<uint8_t>(data[at]) << 8) | static_cast<uint8_t>(data[at + 1]) : 0;
    };
    const auto u32 = [&](size_t at) { return (u16(at) << 16) | u16(at + 2); };
    std::map<std::string, size_t> table;
    for (uint32_t i = 0; i < u16(4); ++i) table[data.substr(12 + 16 * i, 4)] = u32(12 + 16 * i + 8);
    std::map<char32_t, uint16_t> out;
    if (!table.count("cmap") || !table.count("hmtx") || !table.count("hhea")) return out;
    const size_t cmap = table["cmap"], hmtx = table["hmtx"];
    const uint32_t metrics = u16(table["hhea"] + 34);
    for (uint32_t i = 0; i < u16(cmap + 2); ++i) {
        const uint32_t platform = u16(cmap + 4 + 8 * i), encoding = u16(cmap + 6 + 8 * i);
        const size_t sub = cmap + u32(cmap + 8 + 8 * i);
        if (!((platform == 3 && encoding == 1) || (platform == 0 && encoding == 3)) || u16(sub) != 4) continue;
        const uint32_t segs = u16(sub + 6) / 2;
        const size_t ends = sub + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs, ranges = deltas + 2 * segs;
        for (uint32_t s = 0; s < segs; ++s)
            for (uint32_t c = u16(starts + 2 * s); c <= u16(ends + 2 * s) && c != 0xFFFF; ++c) {
                uint32_t glyph = 0;
                if (u16(ranges + 2 * s) == 0) {
                    glyph = (c + u16(deltas + 2 * s)) & 0xFFFF;
                } else {
                    glyph = u16(ranges + 2 * s + u16(ranges + 2 * s) + 2 * (c - u16(starts + 2 * s)));
                    if (glyph != 0) glyph = (glyph + u16(deltas + 2 * s)) & 0xFFFF;
                }
                if (glyph != 0) out[c] = static_cast<uint16_t>(u16(hmtx + 4 * std::min(glyph, metrics - 1)));
            }
        break;
    }
    return out;
}

// A name is measured for the room it is given: where the measure falls
// short of the glyphs drawn, it runs past that room (names in Cyrillic,
// Greek, Armenian or Georgian ran 3 to 5 px past a network figure's
// edge). Every character of those scripts, Hebrew and Latin beyond ASCII
// that the faces draw is measured at least as wide as its glyph.
TEST(FigureTexts, LettersOfEveryScriptMeasuredNoNarrowerThanDrawn) {
    const std::string folder = "/usr/share/fonts/truetype/dejavu/";
    for (const auto& [file, face] : {std::pair{"DejaVuSans.ttf", TextFace::Sans}, {"DejaVuSans-Bold.ttf", TextFace::Bold}}) {
        const std::map<char32_t, uint16_t> advances = face_advances(folder + file);
        if (advances.empty()) GTEST_SKIP() << "no " << folder << file;
        EXPECT_EQ(advances.at(U'A'), face == TextFace::Sans ? 1401 : 1585);
        size_t checked = 0, short_of = 0;
        std::string report;
        for (const auto& [first, last] : {std::pair{0xA0u, 0x24Fu}, {0x370u, 0x52Fu}, {0x530u, 0x58Fu},
                                          {0x590u, 0x5FFu}, {0x10A0u, 0x10FFu}, {0x1E00u, 0x1FFFu}})
            for (char32_t c = first; c <= last; ++c) {
                const auto found = advances.find(c);
                if (found == advances.end()) continue;
                ++checked;
                const double measured = text_width(utf8_text(std::u32string(1, c)), 2048, face);
                if (measured + 1e-9 < found->second && ++short_of <= 12)
                    report += " U+" + std::to_string(static_cast<uint32_t>(c)) + " " + std::to_string(measured) + "<" +
                              std::to_string(found->second);
            }
        EXPECT_GT(checked, 1000u) << file;
        EXPECT_EQ(short_of, 0u) << file << ":" << report;
    }
}

TEST(FigureTexts, XmlEscape) {
    struct Row {
        std::string in, out;
    } rows[] = {
        {"a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;"},
        {"&lt;", "&amp;lt;"},
        {"it's", "it's"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        // Characters XML 1.0 forbids are dropped, so any message stays well-formed.
        {std::string("a\x01" "b\x08" "c\x0b" "d\x0c" "e\x1f" "f", 11), "abcdef"},
        {std::string("nul\0x", 5), "nulx"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF!", "!"},   // U+FFFE, U+FFFF
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},     // U+FFFD itself stays
        {"bad \xC3 byte", "bad \xEF\xBF\xBD byte"},
        {"λ ≤ 5", "λ ≤ 5"},
    };
    for (const Row& r : rows) EXPECT_EQ(xml_escape(r.in), r.out) << r.in;
}

// A superscript character is a small glyph (a tick number's "¹⁵" read
// at 5 px in a window 340 px wide): every one is drawn as its plain
// character, raised, at 0.8 of its text's size and never under the least
// size, and measured so.
TEST(FigureTexts, ExponentsRaisedAtTheLeastSizeOrMore) {
    struct Row {
        std::string text;
        double size;
        std::string markup;
    } rows[] = {
        {"1 × 10¹⁵ − 10", 14, "1 × 10<tspan baseline-shift=\"5.6\" style=\"font-family:system-ui,sans-serif;font-size:12.3px\">15</tspan> − 10"},
        {"1.5×10⁻⁵", 12.3, "1.5×10<tspan baseline-shift=\"4.9\" style=\"font-family:system-ui,sans-serif;font-size:12.3px\">−5</tspan>"},
        {"nᵏ (× 10²³)", 20, "n<tspan baseline-shift=\"8.0\" style=\"font-family:system-ui,sans-serif;font-size:16.0px\">k</tspan> (× 10"
                             "<tspan baseline-shift=\"8.0\" style=\"font-family:system-ui,sans-serif;font-size:16.0px\">23</tspan>)"},
        {"a⁽ⁿ⁺¹⁾ < b", 15, "a<tspan baseline-shift=\"6.0\" style=\"font-family:system-ui,sans-serif;font-size:12.3px\">(n+1)</tspan> &lt; b"},
        {"x 1 000", 14, "x 1 000"},
    };
    for (const Row& r : rows) EXPECT_EQ(text_markup(r.text, r.size), r.markup) << r.text;
    // Measured as drawn: "10" at 14 and "15" at 12.3 in the sans.
    EXPECT_NEAR(text_width("10¹⁵", 14, TextFace::Sans), 2 * 1303 * 14 / 2048.0 + 2 * 1303 * 12.3 / 2048.0, 1e-9);
    EXPECT_NEAR(text_ascent("10¹⁵", 14), 5.6 + 0.76 * 12.3, 1e-9);
    // A bold text's exponent is bold too, counted at the bold advances.
    EXPECT_NEAR(text_width("10²⁰⁵", 15, TextFace::Bold), 2 * 1425 * 15 / 2048.0 + 3 * 1425 * 12.3 / 2048.0, 1e-9);
    EXPECT_NEAR(text_ascent("1015", 14), 0.76 * 14, 1e-9);
    // Every character: those with a superscript form's place come back to
    // it, and no other character is raised.
    size_t raised = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const char32_t plain = raised_plain(c);
        if (plain == 0) continue;
        ++raised;
        EXPECT_EQ(superscript_form(plain), c) << static_cast<uint32_t>(c);
    }
    for (const char32_t c : std::u32string_view(U"0123456789+-=()abcdefghijklmnoprstuvwxyz"))
        EXPECT_EQ(raised_plain(superscript_form(c)), c == U'-' ? U'\u2212' : c) << static_cast<uint32_t>(c);
    EXPECT_EQ(raised, 40u);
    for (double size = 10; size <= 40; size += 0.1) {
        EXPECT_GE(exponent_size(size), kLeastTextSize) << size;
        EXPECT_GE(exponent_rise(size), 0.35 * size) << size;
    }
}

// A subscript character is as small a glyph as a superscript one (a
// title's "Bₙ" read at 5.5 px): every one is drawn as its plain character,
// lowered, at the exponent size, and measured so.
TEST(FigureTexts, IndicesLoweredAtTheLeastSizeOrMore) {
    struct Row {
        std::string text;
        double size;
        std::string markup;
    } rows[] = {
        {"Bₙ", 15, "B<tspan baseline-shift=\"-3.0\" style=\"font-size:12.3px\">n</tspan>"},
        {"Fₙ₋₁ < x₁₀", 20, "F<tspan baseline-shift=\"-4.0\" style=\"font-size:16.0px\">n−1</tspan> &lt; x"
                             "<tspan baseline-shift=\"-4.0\" style=\"font-size:16.0px\">10</tspan>"},
        // A raised run beside a lowered one: each in its own span.
        {"aᵢ²", 14, "a<tspan baseline-shift=\"-2.8\" style=\"font-size:12.3px\">i</tspan>"
                    "<tspan baseline-shift=\"5.6\" style=\"font-family:system-ui,sans-serif;font-size:12.3px\">2</tspan>"},
        {"x 1 000", 14, "x 1 000"},
    };
    for (const Row& r : rows) EXPECT_EQ(text_markup(r.text, r.size), r.markup) << r.text;
    // Measured as drawn: "B" at 15 and "n" at 12.3 in the bold, reaching
    // the drop and the small size's descent below the line.
    EXPECT_NEAR(text_width("Bₙ", 15, TextFace::Bold), text_width("B", 15, TextFace::Bold) + text_width("n", 12.3, TextFace::Bold),
                1e-9);
    EXPECT_NEAR(text_descent("Bₙ", 15), 3.0 + 0.24 * 12.3, 1e-9);
    EXPECT_NEAR(text_descent("Bn", 15), 0.24 * 15, 1e-9);
    EXPECT_NEAR(text_ascent("Bₙ", 15), 0.76 * 15, 1e-9);
    // Every character: exactly those whose compatibility mapping is a
    // subscript come down, each to the one character of its mapping (its
    // NFKC form), and each lowers a character no other one does.
    UErrorCode err = U_ZERO_ERROR;
    const UNormalizer2* nfkc = unorm2_getNFKCInstance(&err);
    ASSERT_TRUE(U_SUCCESS(err));
    std::map<char32_t, char32_t> by_plain;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const bool sub = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_DECOMPOSITION_TYPE) == U_DT_SUB;
        const char32_t plain = lowered_plain(c);
        EXPECT_EQ(plain != 0, sub) << static_cast<uint32_t>(c);
        if (!sub) continue;
        EXPECT_EQ(raised_plain(c), 0u) << static_cast<uint32_t>(c);
        UChar one[2], normal[8];
        int32_t n = 0;
        U16_APPEND_UNSAFE(one, n, static_cast<UChar32>(c));
        err = U_ZERO_ERROR;
        const int32_t m = unorm2_normalize(nfkc, one, n, normal, 8, &err);
        ASSERT_TRUE(U_SUCCESS(err)) << static_cast<uint32_t>(c);
        // "₋" reads as the minus sign, as "⁻" does.
        const char32_t expected = m == 1 ? (normal[0] == u'\u2212' ? U'\u2212' : normal[0]) : 0;
        EXPECT_EQ(plain, expected) << static_cast<uint32_t>(c);
        EXPECT_TRUE(by_plain.emplace(plain, c).second) << static_cast<uint32_t>(c);
        EXPECT_EQ(subscript_form(plain), c) << static_cast<uint32_t>(c);
    }
    // The digits, signs and letters of U+2080–U+209C, U+1D62–U+1D6A, U+2C7C
    // and the Cyrillic letters of U+1E051–U+1E06A.
    EXPECT_EQ(by_plain.size(), 64u);
    for (const char32_t c : std::u32string_view(U"0123456789+\u2212=()aeoxəhklmnpstijruvβγρφχ"))
        EXPECT_EQ(by_plain.count(c), 1u) << static_cast<uint32_t>(c);
}

TEST(FigureTexts, CutsKeepHeadOrTail) {
    EXPECT_EQ(cut_text("abcdefghij", 8), "abcde...");
    EXPECT_EQ(cut_text("abcdefghij", 10), "abcdefghij");
    EXPECT_EQ(cut_text("ééééééééé", 5), "éé...");
    // Blanks before the dots go.
    EXPECT_EQ(shorten_text("abc   defgh", 9), "abc...");
    EXPECT_EQ(cut_text("abc   defgh", 9), "abc...");
    const std::string seventy(70, 'x');
    EXPECT_EQ(shorten_text(std::string(58, 'a') + " " + std::string(11, 'b'), 62), std::string(58, 'a') + "...");
    EXPECT_EQ(shorten_text(seventy, 70), seventy);
    EXPECT_EQ(keep_tail("abcdefgh", 6), "..efgh");
    EXPECT_EQ(keep_tail("abcdef", 6), "abcdef");
    EXPECT_EQ(keep_tail("αβγδεζη", 4), "..ζη");
}

// A cut ends after a whole word (blanks, punctuation, "_" and "-" part
// words) and outside a number; only one word longer than the room is cut
// inside.
TEST(FigureTexts, CutsEndAfterAWholeWord) {
    const std::string t = "\u2009";
    struct Row {
        std::string text;
        size_t n;
        std::string cut;
    } rows[] = {
        {"An optimal colouring: each vertex with its colour 1..χ", 48, "An optimal colouring: each vertex with its..."},
        {"The number of assignments that make the formula false", 48, "The number of assignments that make the..."},
        {"Lcm of the moduli: the solution is unique modulo it", 48, "Lcm of the moduli: the solution is unique..."},
        // Never inside a bracket pair: before the bracket, or the pair whole.
        {"The repeating block (it ends with 2a0)", 34, "The repeating block..."},
        {"The partial quotients [a0, a1, ..., an]", 34, "The partial quotients..."},
        {"The partial quotients [a0, a1, ..., an]", 25, "The partial quotients..."},
        {"The terms [a0, a1] of the fraction", 30, "The terms [a0, a1] of the..."},
        {"f(x, y) = the sum of both numbers", 20, "f(x, y) = the sum..."},
        // A first word that opens a bracket and runs past the room is cut inside it.
        {"[abcdefghijklmnop]", 10, "[abcdef..."},
        {"period_length", 12, "period..."},
        {"divisible_by_none", 12, "divisible..."},
        {"non-negative exponent", 12, "non..."},
        {"send 12 apples and 3.5 pears", 24, "send 12 apples and..."},
        {"x = 1" + t + "000" + t + "000 and more", 14, "x =..."},
        {"abcdefghijklm", 12, "abcdefghi..."},
        {"abcdefghijkl", 12, "abcdefghijkl"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(cut_text(r.text, r.n), r.cut) << r.text;
        EXPECT_EQ(shorten_text(r.text, r.n), r.cut) << r.text;
    }
}

// Labels of different items never read the same: both show more until
// they differ; equal names share their label.
TEST(FigureTexts, DistinctLabels) {
    struct Row {
        std::vector<std::string> names;
        size_t n;
        std::vector<std::string> labels;
    } rows[] = {
        {{"divisible_by_any", "divisible_by_none"}, 12, {"divisible_by_any", "divisible_by_none"}},
        {{"abcdefghijkl", "abcdefghijklm"}, 12, {"abcdefghijkl", "abcdefghi..."}},
        {{"abcdefghijklmn", "abcdefghijklmo"}, 12, {"abcdefghijklmn", "abcdefghijklmo"}},
        {{"period_length", "a0"}, 12, {"period...", "a0"}},
        {{"the first answer", "the second answer", "the first answer"}, 10,
         {"the first...", "the...", "the first..."}},
        {{"LO", "LO", "HK"}, 12, {"LO", "LO", "HK"}},
    };
    for (const Row& r : rows) EXPECT_EQ(distinct_labels(r.names, r.n), r.labels) << r.names[0];
}

// Widths from the advances of the embedded faces, and cuts to a room in
// units: a label is cut only when its room is too small, then to that room.
TEST(FigureTexts, WidthsAndFitsByRoom) {
    struct WidthRow {
        std::string text;
        double size;
        TextFace face;
        double width;
    } widths[] = {
        // The ten digits of each face advance alike.
        {"0123456789", 14, TextFace::Sans, 10 * 1303 * 14 / 2048.0},
        {"9876543210", 15, TextFace::Bold, 10 * 1425 * 15 / 2048.0},
        {"abc", 13, TextFace::Sans, (1255 + 1300 + 1126) * 13 / 2048.0},
        {"abc", 13, TextFace::Bold, (1382 + 1466 + 1214) * 13 / 2048.0},
        // Digit groups part by thin spaces, narrower than a blank.
        {"1\u2009000", 13, TextFace::Bold, (4 * 1425 + 409) * 13 / 2048.0},
        {"", 15, TextFace::Bold, 0},
    };
    for (const WidthRow& r : widths) EXPECT_NEAR(text_width(r.text, r.size, r.face), r.width, 1e-9) << r.text;

    struct FitRow {
        std::string text;
        double room;
        std::string out;
    } fits[] = {
        // 137.1 units in a room of 408: whole (a count of 12 cut it).
        {"cyclomatic_number", 408, "cyclomatic_number"},
        {"cyclomatic_number", 137.1, "cyclomatic_number"},
        // Too small a room: cut at a word's end, to what the room holds.
        {"cyclomatic_number", 120, "cyclomatic..."},
        {"abcdefghijkl", 75, "abcdefg..."},
        {"x", 0, "..."},
    };
    for (const FitRow& r : fits) {
        const std::string got = fit_text(r.text, r.room, 14, TextFace::Sans);
        EXPECT_EQ(got, r.out) << r.text << " in " << r.room;
        if (got != r.text && r.room > 30) {
            EXPECT_LE(text_width(got, 14, TextFace::Sans), r.room) << got;
        }
    }
    // Different names stay apart; names parting only at their ends show
    // their ends when the room cannot hold the parting place.
    EXPECT_EQ(fit_labels({"divisible_by_any", "divisible_by_none"}, 120, 14, TextFace::Sans),
              (std::vector<std::string>{"divisible_by_any", "divisible_by..."}));
    EXPECT_EQ(fit_labels({"divisible_by_any", "divisible_by_none"}, 90, 14, TextFace::Sans),
              (std::vector<std::string>{"..ble_by_any", "..le_by_none"}));
    const std::vector<std::string> ends =
        fit_labels({"number of trees of graph a", "number of trees of graph b"}, 80, 13, TextFace::Sans);
    EXPECT_EQ(ends[0], keep_tail("number of trees of graph a", char_count(ends[0])));
    EXPECT_NE(ends[0], ends[1]);
    for (const std::string& e : ends) EXPECT_LE(text_width(e, 13, TextFace::Sans), 80) << e;
    // Three such names: the third shows its end too, not a head that reads
    // as any of the three ("WrocławWrocławWrocławWrocł...").
    const std::vector<std::string> three = {"WrocławWrocławWrocławWrocławW0", "WrocławWrocławWrocławWrocławW1",
                                            "WrocławWrocławWrocławWrocławW2"};
    for (const double room : {100.0, 200.0, 252.0}) {
        const std::vector<std::string> shown = fit_labels(three, room, 14, TextFace::Sans);
        for (size_t i = 0; i < three.size(); ++i) {
            EXPECT_EQ(shown[i], keep_tail(three[i], char_count(shown[i]))) << room << ": " << shown[i];
            EXPECT_LE(text_width(shown[i], 14, TextFace::Sans), room) << shown[i];
        }
    }
}

TEST(FigureTexts, CaseOfTheFirstCharacter) {
    EXPECT_EQ(first_upper("mass"), "Mass");
    EXPECT_EQ(first_upper("ßig"), "SSig");
    EXPECT_EQ(first_upper("éclat"), "Éclat");
    EXPECT_EQ(first_upper(""), "");
    EXPECT_EQ(lower_first("The answer"), "the answer");
    EXPECT_EQ(lower_first("RSA modulus"), "RSA modulus");
    EXPECT_EQ(lower_first("GCD of a and b"), "GCD of a and b");
    EXPECT_EQ(lower_first("Éclat"), "éclat");
    EXPECT_EQ(lower_first("1st"), "1st");
    EXPECT_EQ(lowercase_first("RSA modulus"), "rSA modulus");
    EXPECT_EQ(label_stem("mass of the body (kg)"), "mass of the body");
    EXPECT_EQ(label_stem("f (x) (m)"), "f (x)");
    EXPECT_EQ(label_stem("plain"), "plain");
    // A group that closes before the end is part of a formula.
    EXPECT_EQ(label_stem("k (r − 1) + 1"), "k (r − 1) + 1");
    EXPECT_EQ(label_stem("C(n, k) = n! / (k! (n − k)!)"), "C(n, k) = n! / (k! (n − k)!)");
    EXPECT_EQ(label_stem("the rank (r − 1) + 1 (of the set)"), "the rank (r − 1) + 1");
    EXPECT_EQ(label_stem("an unclosed (group"), "an unclosed (group");
}

// A meaning that opens with a mathematical symbol keeps its case: the
// symbol's case is part of what it means ("a⁻¹ mod m" is no "A⁻¹ mod m").
TEST(FigureTexts, FirstUpperLeavesASymbolAlone) {
    struct Row {
        std::string in, out;
    } rows[] = {
        {"the ciphertext c = mᵉ mod n", "The ciphertext c = mᵉ mod n"},
        {"a prime modulus", "A prime modulus"},
        {"a maximum clique (the lexicographically smallest)", "A maximum clique (the lexicographically smallest)"},
        {"mod m", "Mod m"},
        {"a⁻¹ mod m", "a⁻¹ mod m"},
        {"c = mᵉ mod n", "c = mᵉ mod n"},
        {"p(n)", "p(n)"},
        {"q = ⌊a/m⌋", "q = ⌊a/m⌋"},
        {"n − isqrt²", "n − isqrt²"},
        {"b/g: the step of x between solutions", "b/g: the step of x between solutions"},
        {"k (r − 1) + 1", "k (r − 1) + 1"},
        {"mᵉ mod n", "mᵉ mod n"},
        {"Fₙ", "Fₙ"},
        {"x", "x"},
        {"a", "a"},
        {"ε-neighbourhood", "ε-neighbourhood"},
        {"éclat", "Éclat"},
    };
    for (const Row& r : rows) EXPECT_EQ(first_upper(r.in), r.out) << r.in;
}

// Only an ordinary capitalised first word loses its capital: acronyms,
// formulas and single letters keep theirs.
TEST(FigureTexts, Decapitalize) {
    struct Row {
        std::string in, out;
    } rows[] = {
        {"Number of partitions of n", "number of partitions of n"},
        {"The greatest common divisor", "the greatest common divisor"},
        {"An optimal colouring: each vertex", "an optimal colouring: each vertex"},
        {"GCD of a and b", "GCD of a and b"},
        {"RSA modulus", "RSA modulus"},
        {"C(n, k) = n! / (k! (n-k)!)", "C(n, k) = n! / (k! (n-k)!)"},
        {"X coordinate", "X coordinate"},
        {"Éclat de rire", "éclat de rire"},
        {"Two's complement", "Two's complement"},
        {"Mass", "mass"},
        {"number of parts", "number of parts"},
        {"", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(decapitalize(r.in), r.out) << r.in;
}

// Meanings of the data as figures show them: the notation becomes
// mathematics, the words stay as written.
TEST(FigureTexts, MathText) {
    struct Row {
        std::string in, out;
    } rows[] = {
        {"c = m^e mod n", "c = mᵉ mod n"},
        {"d = e^(-1) mod phi(n)", "d = e⁻¹ mod φ(n)"},
        {"a^{-1} mod m", "a⁻¹ mod m"},
        {"Integer part floor(sqrt(d))", "Integer part ⌊√d⌋"},
        {"sqrt(n + 1) and ceil(x/2)", "√(n + 1) and ⌈x/2⌉"},
        {"r with 0 <= r < m", "r with 0 ≤ r < m"},
        {"x >= 1, y != 0", "x ≥ 1, y ≠ 0"},
        {"C(n, k) a^k b^(n-k)", "C(n, k) aᵏ bⁿ⁻ᵏ"},
        {"-2^(b-1) <= n", "−2ᵇ⁻¹ ≤ n"},
        {"n - isqrt^2", "n − isqrt²"},
        {"a*b and 2**10", "a·b and 2¹⁰"},
        {"the modulus m (2..10^12)", "the modulus m (2..10¹²)"},
        {"The Möbius function mu(n): 1, -1 or 0", "The Möbius function μ(n): 1, −1 or 0"},
        // Indices are written below the line; a name with an underscore stays.
        {"the Bell number B_n", "the Bell number Bₙ"},
        {"the residues r_i", "the residues rᵢ"},
        {"ord_n(a)", "ordₙ(a)"},
        {"L_(k-1) + L_(k-2)", "Lₖ₋₁ + Lₖ₋₂"},
        {"0 <= x_min < b/gcd", "0 ≤ x_min < b/gcd"},
        {"x_j and x_", "x_j and x_"},
        // Words keep their hyphens and names their letters.
        {"non-negative letters A-Z", "non-negative letters A-Z"},
        {"graph of alpha(x) and sqrtish", "graph of alpha(x) and sqrtish"},
        // No superscript q: the power is said in words.
        {"x^q", "x to the power q"},
        // Unclosed or empty pieces are left as they are.
        {"sqrt(2", "sqrt(2"},
        {"x^", "x^"},
        {"", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(math_text(r.in), r.out) << r.in;
}

TEST(FigureTexts, ComplexValues) {
    auto parse = [](const char* t) { return json::parse(t).value; };
    EXPECT_EQ(complex_from_json(parse(R"({"re": 1, "im": -2})")), std::make_pair(1.0, -2.0));
    EXPECT_EQ(complex_from_json(parse("5")), std::make_pair(5.0, 0.0));
    EXPECT_FALSE(complex_from_json(parse(R"({"re": 1})")));
    EXPECT_FALSE(complex_from_json(parse(R"("1+2i")")));
    EXPECT_FALSE(complex_from_json(parse("1e999")));
    EXPECT_EQ(complex_text(2, 0), "2");
    EXPECT_EQ(complex_text(0, -1), "0 - 1i");
    EXPECT_EQ(complex_text(1e-7, 3), "1 × 10⁻⁷ + 3i");
    EXPECT_EQ(complex_text(1.5, -0.25), "1.5 - 0.25i");
    EXPECT_EQ(complex_text(3, -0.0), "3");
}

// Numbers as figures write them: whole numbers exactly (thin spaces between
// groups from 5 digits on, up to 15 digits), larger ones and small or large
// fractions as a mantissa times a power of ten, never "e+" or "e-".
TEST(FigureTexts, NumberForms) {
    const std::string t = "\u2009";
    struct Row {
        double x;
        int digits;
        std::string want;
    };
    const Row rows[] = {
        {0.0, 4, "0"},
        {-0.0, 4, "0"},
        {7, 4, "7"},
        {9999, 4, "9999"},
        {10000, 4, "10" + t + "000"},
        {-1234567, 4, "-1" + t + "234" + t + "567"},
        {1000000007, 4, "1" + t + "000" + t + "000" + t + "007"},
        {1000000007, 3, "1" + t + "000" + t + "000" + t + "007"},  // under graph nodes too
        {999999999999999, 4, "999" + t + "999" + t + "999" + t + "999" + t + "999"},
        {1e15, 4, "1 × 10¹⁵"},
        {2.62144e23, 4, "2.62144 × 10²³"},
        {1208925819614629174706176.0, 4, "1.20893 × 10²⁴"},  // 2^80: six digits
        {3.14159, 4, "3.142"},
        {3.14159, 3, "3.14"},
        {1234.5, 4, "1234"},
        {12345.678, 4, "1.235 × 10⁴"},
        {0.0001, 4, "0.0001"},
        {0.00001234, 4, "1.234 × 10⁻⁵"},
        {-9.87654e-12, 4, "-9.877 × 10⁻¹²"},
        {99999.5, 4, "1 × 10⁵"},
    };
    for (const Row& r : rows) EXPECT_EQ(number_text(r.x, r.digits), r.want) << r.x;
    EXPECT_EQ(number_text(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(number_text(std::nan("")), "nan");

    // Side by side, different values read differently.
    EXPECT_EQ(number_texts({1.00001, 1.00002, 1.00003}), (std::vector<std::string>{"1.00001", "1.00002", "1.00003"}));
    EXPECT_EQ(number_texts({0.5, 1, 1.5}), (std::vector<std::string>{"0.5", "1", "1.5"}));
    // 15 digits cannot tell these apart: the texts stay as they are, and
    // the axis or the sweep that shows them leaves one out.
    EXPECT_EQ(number_texts({1e16, 1e16 + 2}), (std::vector<std::string>{"1 × 10¹⁶", "1 × 10¹⁶"}));

    // Exact powers of ten for labels short of room.
    EXPECT_EQ(power_of_ten_text(2e14), "2 × 10¹⁴");
    EXPECT_EQ(power_of_ten_text(1000000010), "1.00000001 × 10⁹");
    EXPECT_EQ(power_of_ten_text(9999), "9999");
    EXPECT_EQ(power_of_ten_text(0.5), "0.5");

    // A cut never splits a number, nor a word.
    EXPECT_EQ(cut_text("x = 1" + t + "000" + t + "000" + t + "007 at n = 5", 12), "x =...");
    EXPECT_EQ(cut_text("x = 2.5 × 10²³ and more", 14), "x =...");
    EXPECT_EQ(cut_text("x = 12 and more words", 12), "x = 12...");
    EXPECT_EQ(cut_text("short", 12), "short");
}

// "=" only before the exact value as the row gives it (every digit of a
// whole number, 6 significant digits of any other), and only where it fits
// the room; else "≈" and the value rounded.
TEST(FigureTexts, StatedNumbers) {
    const std::string t = "\u2009";
    struct Row {
        const char* json;
        size_t room;
        std::string want;
    };
    const Row rows[] = {
        {"1000000000000037", 40, "= 1" + t + "000" + t + "000" + t + "000" + t + "000" + t + "037"},
        {"1000000000000037", 20, "\u2248 1 × 10¹⁵"},
        {"999999989998300000018", 40, "= 999" + t + "999" + t + "989" + t + "998" + t + "300" + t + "000" + t + "018"},
        {"67379449595254843852699636792665969652321946648374400833740986348378276368807261348", 40,
         "\u2248 6.73794 × 10⁸²"},
        {"6192.123188405797", 40, "= 6192.12"},
        {"6192.123188405797", 5, "\u2248 6192"},
        {"123456.7", 40, "= 123" + t + "457"},
        {"-0.0000123456789", 40, "= -1.23457 × 10⁻⁵"},
        {"-3.6e215", 40, "= -3.6 × 10²¹⁵"},
        {"-42", 1, "= -42"},  // the rounded text is the exact one: "=" whatever the room
        {"0.25", 40, "= 0.25"},
    };
    for (const Row& r : rows) {
        const std::optional<NumberWords> w = number_words(json::parse(r.json).value);
        ASSERT_TRUE(w) << r.json;
        EXPECT_EQ(stated_number(*w, r.room), r.want) << r.json << " in " << r.room;
    }
    EXPECT_FALSE(number_words(json::parse("\"5\"").value));
    EXPECT_FALSE(number_words(json::parse("1e999").value));
    // A computed float: whole below 2⁵³, or read back from 6 digits.
    EXPECT_EQ(number_label(number_words(9007199254740991.0), 40), "9" + t + "007" + t + "199" + t + "254" + t + "740" + t + "991");
    EXPECT_EQ(number_label(number_words(9007199254740992.0), 40), "\u2248 9.0072 × 10¹⁵");
    EXPECT_EQ(number_label(number_words(0.1), 40), "0.1");
    EXPECT_EQ(number_label(number_words(1.0 / 3), 40), "\u2248 0.3333");
    // The groups of the ticks.
    EXPECT_EQ(grouped_digits("1234"), "1234");
    EXPECT_EQ(grouped_digits("12345"), "12" + t + "345");
}

TEST(FigureTexts, SplitItems) {
    EXPECT_EQ(split_items(" 1, 2;;3  4 ", ',', ';', ' '), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(split_items(", ;", ',', ';', ' ').empty());
}

// Names in a caption: whole up to 40 characters, else 39 of them around a
// "…", the head alone while that tells them apart, else the head and the
// fewest last characters that do, one split for all; the head where no
// split does (names that differ only in their middle).
TEST(FigureTexts, NamesForCaption) {
    const std::string x59(59, 'x'), x60(60, 'x');
    const std::string e = "\u2026";
    struct Row {
        std::vector<std::string> names, shown;
    } rows[] = {
        {{"Aberdeen", std::string(40, 'a'), "Zürich"}, {"Aberdeen", std::string(40, 'a'), "Zürich"}},
        {{"v00_" + x59, "v01_" + x59}, {"v00_" + std::string(35, 'x') + e, "v01_" + std::string(35, 'x') + e}},
        {{"Llanfair" + x60 + "00", "Llanfair" + x60 + "01", "Llanfair" + x60 + "00"},
         {"Llanfair" + std::string(30, 'x') + e + "0", "Llanfair" + std::string(30, 'x') + e + "1",
          "Llanfair" + std::string(30, 'x') + e + "0"}},
        // Of 41 characters: cut, and a whole name of 40 that reads like
        // the cut one only where it holds "…".
        {{std::string(41, 'b'), std::string(39, 'b') + e}, {std::string(38, 'b') + e + "b", std::string(39, 'b') + e}},
        {{"Ünïcödé" + x60, "Ünïcödé" + x60 + "ß"},
         {"Ünïcödé" + std::string(31, 'x') + e + "x", "Ünïcödé" + std::string(31, 'x') + e + "ß"}},
        {{"a" + x60 + "b", "c" + x60 + "b"}, {"a" + std::string(38, 'x') + e, "c" + std::string(38, 'x') + e}},
        {{x60 + "1" + x60, x60 + "2" + x60}, {std::string(39, 'x') + e, std::string(39, 'x') + e}},
        {{}, {}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(names_for_caption(r.names), r.shown) << (r.names.empty() ? "" : r.names[0]);
        for (const std::string& shown : names_for_caption(r.names)) EXPECT_LE(utf8_chars(shown).size(), 40u) << shown;
    }
}

}  // namespace
}  // namespace ze
