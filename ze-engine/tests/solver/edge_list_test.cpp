// Edge lists written with the punctuation and digits people type: a full
// stop after every line or doubled at the end, every bracket pair of
// Unicode around the list, around an edge, at a name's end or inside it,
// stops and commas of other scripts and widths, digits of twenty scripts.
// Punctuation is read as punctuation or refused, never kept in a name; a
// list writes all its digits in one script, or it is refused.
#include "solver/edge_list.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"
#include "edge_text_support.h"

namespace ze {
namespace {

InputSpec edges_spec() {
    InputSpec s;
    s.symbol = "x";
    s.type = "edges";
    return s;
}

// Every bracket pair of Unicode: each opening punctuation (Ps) with the
// paired bracket Unicode gives it, else the closing punctuation right after
// it; each opening quotation mark (Pi) with the closing one (Pf) nearest
// after it; and the angle brackets '<' '>'.
std::vector<std::pair<char32_t, char32_t>> bracket_pairs() {
    std::vector<std::pair<char32_t, char32_t>> out{{'<', '>'}};
    std::vector<char32_t> finals;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if (u_charType(static_cast<UChar32>(c)) == U_FINAL_PUNCTUATION) finals.push_back(c);
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const int8_t type = u_charType(static_cast<UChar32>(c));
        if (type == U_START_PUNCTUATION) {
            char32_t partner = static_cast<char32_t>(u_getBidiPairedBracket(static_cast<UChar32>(c)));
            if (partner == c) partner = c + 1;
            if (u_charType(static_cast<UChar32>(partner)) == U_END_PUNCTUATION) out.emplace_back(c, partner);
        } else if (type == U_INITIAL_PUNCTUATION) {
            for (const char32_t f : finals)
                if (f > c) {
                    out.emplace_back(c, f);
                    break;
                }
        }
    }
    return out;
}

// The zeros of twenty scripts' digits: ASCII, Arabic-Indic, extended
// Arabic-Indic, NKo, Devanagari, Bengali, Gurmukhi, Gujarati, Oriya, Tamil,
// Telugu, Kannada, Malayalam, Thai, Lao, Tibetan, Myanmar, Khmer, fullwidth
// and mathematical bold.
constexpr char32_t kZeros[] = {'0',    0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6,
                               0x0C66, 0x0CE6, 0x0D66, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x17E0, 0xFF10, 0x1D7CE};

// A number written with the digits of the script of `zero`.
std::string digits_in(uint64_t n, char32_t zero) {
    std::string out;
    for (const char c : std::to_string(n)) out += utf8_char(zero + static_cast<char32_t>(c - '0'));
    return out;
}

struct Draws {
    uint64_t state;
    uint64_t operator()(uint64_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % n;
    }
};

// Whether a name starts with an opening bracket or quotation mark, or ends
// with a closing one whose partner it does not hold.
bool has_loose_bracket(const std::string& name) {
    std::vector<char32_t> c;
    for (size_t i = 0; i < name.size();) c.push_back(next_utf8_char(name, i));
    if (c.empty()) return false;
    if (opens_like_bracket(c.front())) return true;
    if (!closes_like_bracket(c.back())) return false;
    int depth = 0;
    for (size_t k = c.size(); k-- > 0;) {
        depth += closes_like_bracket(c[k]) ? 1 : opens_like_bracket(c[k]) ? -1 : 0;
        if (depth == 0) return false;
    }
    return true;
}

// How many scripts the digits of a text are written in.
size_t digit_scripts(const std::string& text) {
    std::vector<char32_t> zeros;
    for (size_t i = 0; i < text.size();)
        if (const std::optional<char32_t> z = digit_zero(next_utf8_char(text, i)))
            if (std::find(zeros.begin(), zeros.end(), *z) == zeros.end()) zeros.push_back(*z);
    return zeros.size();
}

// Random edge lists over names of one kind, each written with one of the
// shapes below, and the edges meant. Each is read as the edges meant (names,
// weights and all) or refused with a message that starts with the input's
// name; a list written only with the punctuation the list reads, whose
// digits are of one script, is read. No name read holds a full stop, a
// bracket at its start or end, or a stop or comma of another script unless
// it was written with it; no list read mixes digit scripts, and a list that
// mixes them is refused naming the digit.
TEST(EdgeListText, PunctuationNeverJoinsANameAndDigitsKeepOneScript) {
    const std::vector<std::pair<char32_t, char32_t>> pairs = bracket_pairs();
    ASSERT_GT(pairs.size(), 80u);
    const char* const plain_names[] = {"A", "B", "C", "D", "x1", "v_2", "Ab", "\u00c5", "\u0416"};
    const char* const stop_names[] = {"St.", "a.b"};
    const char32_t foreign_stops[] = {0x3002, 0xFF0E, 0xFF61, 0x0964, 0x06D4};
    const char32_t foreign_separators[] = {0xFF0C, 0x3001, 0xFF1B, 0x060C, 0x061B, 0xFE50};
    const char* const separators[] = {", ", ",", "; ", "\n", "\r\n", ",\n"};
    Draws draw{94};
    size_t lists = 0, read = 0, must = 0, every_pair = 0, mixed_scripts = 0, scripts_read = 0;
    std::vector<bool> pair_used(pairs.size(), false);
    for (int n = 0; n < 20000; ++n) {
        // The names: plain, numbers in one script, or with names of stops.
        const size_t kind = draw(4);
        const char32_t zero = kZeros[draw(std::size(kZeros))];
        std::vector<std::string> pool;
        if (kind == 1) {
            for (uint64_t v : {1, 2, 3, 4, 5, 12, 40}) pool.push_back(digits_in(v, zero));
        } else {
            pool.assign(std::begin(plain_names), std::end(plain_names));
            if (kind == 2) pool.insert(pool.end(), std::begin(stop_names), std::end(stop_names));
        }
        // A name holding a bracket pair inside it ("v⟨1⟩") is a name.
        const std::pair<char32_t, char32_t> pair = pairs[n % pairs.size()];
        pair_used[n % pairs.size()] = true;
        // Quotation marks and angle brackets are no brackets of a name.
        const bool name_pair = u_charType(static_cast<UChar32>(pair.first)) == U_START_PUNCTUATION;
        const std::string pair_name = "v" + utf8_char(pair.first) + "1" + utf8_char(pair.second);
        if (draw(4) == 0) pool.push_back(pair_name);
        // 0: plain; 1: a stop after every edge, one edge a line; 2: a doubled
        // stop at the end; 3: the pair around the list; 4: around each edge;
        // 5: at one name's start or end; 6: a stop or separator of another
        // script; 7: one digit of another script in one name.
        const size_t shape = draw(8);
        const char* separator = separators[draw(std::size(separators))];
        const size_t count = 1 + draw(5);
        CoercedInput::Edges meant;
        std::vector<const char*> marks;
        for (size_t e = 0; e < count; ++e) {
            // A name written with a stop ("St.") ends no edge: there the
            // stop is punctuation unless the list writes the name elsewhere.
            Edge edge;
            edge.first = pool[draw(pool.size())];
            do edge.second = pool[draw(pool.size())];
            while (edge.second == edge.first || edge.second.ends_with('.'));
            meant.push_back(edge);
            marks.push_back(draw(2) ? "-" : "->");
        }
        bool pair_in_name = false;
        for (const Edge& e : meant) pair_in_name = pair_in_name || e.first == pair_name || e.second == pair_name;
        // Letters of one script and a digit of another make no name.
        const bool two_scripts_in_name = shape == 7 && kind != 1;
        if (shape == 7) {
            // One name written with a digit of another script: one of its
            // digits, or one more after it ("x1" as "x\u0661", "A" as "A1").
            const size_t at = static_cast<size_t>(std::find(std::begin(kZeros), std::end(kZeros), zero) - kZeros);
            const char32_t other = kZeros[(at + 1 + draw(std::size(kZeros) - 1)) % std::size(kZeros)];
            Edge& edge = meant[draw(meant.size())];
            std::string& name = draw(2) ? edge.first : edge.second;
            std::string out;
            bool done = false;
            for (size_t i = 0; i < name.size();) {
                const size_t from = i;
                const char32_t c = next_utf8_char(name, i);
                const std::optional<char32_t> z = digit_zero(c);
                if (z && !done) out += utf8_char(other + (c - *z)), done = true;
                else out += name.substr(from, i - from);
            }
            name = done ? out : out + utf8_char(other + 1);
        }
        std::vector<std::string> written;
        for (size_t e = 0; e < count; ++e) written.push_back(meant[e].first + marks[e] + meant[e].second);
        // A name that ends an edge before a stop is written with it only
        // where every such name is (the stop is then read as punctuation).
        bool punctuation_in_name = false, goes_on = false;
        std::string text;
        switch (shape) {
            case 1:
                separator = draw(2) ? "\n" : "\r\n";
                for (std::string& w : written) w += draw(3) ? "." : "..";
                break;
            case 2:
                // Three stops say the list goes on: refused.
                if (draw(2)) written.back() += "..";
                else written.back() += "...", goes_on = true;
                break;
            case 4:
                for (std::string& w : written) w = utf8_char(pair.first) + w + utf8_char(pair.second);
                punctuation_in_name = pair.first != '(' && pair.first != '[' && pair.first != '{' &&
                                      pair.first != 0xFF08 && pair.first != 0xFF3B && pair.first != 0xFF5B;
                break;
            case 5: {
                std::string& w = written[draw(written.size())];
                if (draw(2)) w = utf8_char(pair.first) + w;
                else w += utf8_char(pair.second);
                punctuation_in_name = true;
                break;
            }
            case 6: {
                const bool stop = draw(2) == 0;
                const char32_t c = stop ? foreign_stops[draw(std::size(foreign_stops))]
                                        : foreign_separators[draw(std::size(foreign_separators))];
                if (stop) written.back() += utf8_char(c);
                else separator = nullptr, text = utf8_char(c);
                punctuation_in_name = true;
                break;
            }
            default: break;
        }
        const std::string between = separator != nullptr ? std::string(separator) : text;
        std::string list;
        for (size_t e = 0; e < written.size(); ++e) list += (e ? between : "") + written[e];
        if (shape == 3) {
            list = utf8_char(pair.first) + list + utf8_char(pair.second);
            punctuation_in_name = pair.first != '(' && pair.first != '[' && pair.first != '{' &&
                                  pair.first != 0xFF08 && pair.first != 0xFF3B && pair.first != 0xFF5B;
        }
        const bool mixes = digit_scripts(list) > 1;
        ++lists;
        mixed_scripts += mixes ? 1 : 0;
        const CoerceAnswer a = coerce_input(edges_spec(), InputValue::text(list));
        const std::string shown = visible_controls(list);
        // Written only with what the list reads, in one script, with no
        // name that keeps a stop: read as meant.
        const bool must_read = !punctuation_in_name && !mixes && kind != 2 && !goes_on && (name_pair || !pair_in_name) &&
                               !two_scripts_in_name;
        must += must_read ? 1 : 0;
        if (must_read) {
            EXPECT_TRUE(a.value.has_value()) << shown << " -> " << a.message;
        }
        if (!a.value) {
            EXPECT_EQ(a.kind, CoerceAnswer::Kind::Message) << shown;
            EXPECT_TRUE(a.message.starts_with("x: ")) << a.message;
            if (goes_on) {
                EXPECT_NE(a.message.find("says the list goes on"), std::string::npos) << shown << " -> " << a.message;
            } else if (mixes && !punctuation_in_name) {
                EXPECT_NE(a.message.find("is of another script than the other digits"), std::string::npos)
                    << shown << " -> " << a.message;
            }
            continue;
        }
        ++read;
        scripts_read += kind == 1 && zero != '0' ? 1 : 0;
        EXPECT_FALSE(mixes) << shown;
        // Names compare in NFC ("\u2329" is "\u3008").
        for (Edge& e : meant) e.first = name_as_compared(e.first), e.second = name_as_compared(e.second);
        for (std::string& name : pool) name = name_as_compared(name);
        EXPECT_EQ(a.value->as_edges(), meant) << shown;
        std::vector<std::string_view> names;
        for (const Edge& e : a.value->as_edges())
            for (const std::string* name : {&e.first, &e.second}) {
                names.push_back(*name);
                const bool meant_name = std::find(pool.begin(), pool.end(), *name) != pool.end();
                EXPECT_TRUE(meant_name || (!name->ends_with('.') && !has_loose_bracket(*name)))
                    << "the name " << visible_controls(*name) << " of " << shown;
                for (size_t i = 0; i < name->size();)
                    EXPECT_FALSE(is_foreign_terminal_punctuation(next_utf8_char(*name, i))) << shown;
            }
        EXPECT_FALSE(odd_digit(names).has_value()) << shown;
    }
    for (const bool used : pair_used) every_pair += used ? 1 : 0;
    EXPECT_EQ(every_pair, pairs.size());
    // (Three stops at the end, quotation marks as a name's brackets and a
    // name of letters with a digit of another script are refused: about a
    // fifth of the lists are bound to be read.)
    EXPECT_GT(must, lists / 5);
    EXPECT_GT(scripts_read, lists / 20);
    EXPECT_GT(mixed_scripts, lists / 10);
    std::printf("edge lists: %zu (%zu bracket pairs), read %zu, must read %zu, one script not ASCII read %zu\n", lists,
                pairs.size(), read, must, scripts_read);
}

// Whether a name keeps to the name grammar, checked here on its own: letters,
// numbers ("\u2081", "\u2160") and "_"; after the first character also combining marks, ".", "'",
// "\u2032" and a pair of brackets (opening and closing punctuation, paired)
// that opens after the first character; or a number with a sign ("-1").
bool keeps_name_grammar(const std::string& name) {
    std::vector<char32_t> c;
    for (size_t i = 0; i < name.size();) c.push_back(next_utf8_char(name, i));
    if (c.empty()) return false;
    const bool signed_number = (c[0] == '-' || c[0] == '+' || c[0] == 0x2212) && c.size() > 1 &&
                               std::all_of(c.begin() + 1, c.end(), [](char32_t d) { return d >= '0' && d <= '9'; });
    if (signed_number) return true;
    std::vector<char32_t> open;
    for (size_t k = 0; k < c.size(); ++k) {
        const auto u = static_cast<UChar32>(c[k]);
        const uint32_t mask = U_GET_GC_MASK(u);
        if ((mask & (U_GC_L_MASK | U_GC_N_MASK)) != 0 || c[k] == '_') continue;
        if (k == 0) return false;
        if ((mask & U_GC_M_MASK) != 0 || c[k] == '.' || c[k] == '\'' || c[k] == 0x2032) continue;
        if (!open.empty() && c[k] == open.back()) {
            open.pop_back();
            continue;
        }
        if (u_charType(u) == U_START_PUNCTUATION) {
            // Its partner: the paired bracket, else the closing punctuation after it.
            char32_t partner = static_cast<char32_t>(u_getBidiPairedBracket(u));
            if (partner == c[k]) partner = c[k] + 1;
            if (u_charType(static_cast<UChar32>(partner)) == U_END_PUNCTUATION) {
                open.push_back(partner);
                continue;
            }
        }
        return false;
    }
    return open.empty();
}

// Every punctuation mark and symbol of Unicode (the classes P* and S*, which
// hold the ASCII quotes and the backtick), at each place a mark may stand in
// an edge list: at a name's start, at its end, inside it, around each edge,
// around the list, after the last edge. The names, separators and the way
// edges are written are drawn. Each list is read as written (the mark part of
// a name the grammar allows it in) or as the edges without the mark, or
// refused with a message that names the input; no name read breaks the
// name grammar.
TEST(EdgeListText, EveryMarkAtEveryPlaceIsPunctuationOrRefused) {
    std::vector<char32_t> marks;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const uint32_t mask = U_GET_GC_MASK(static_cast<UChar32>(c));
        if ((mask & (U_GC_P_MASK | U_GC_S_MASK)) != 0) marks.push_back(c);
    }
    ASSERT_GT(marks.size(), 5000u);
    ASSERT_NE(std::find(marks.begin(), marks.end(), U'"'), marks.end());
    ASSERT_NE(std::find(marks.begin(), marks.end(), U'\''), marks.end());
    const std::vector<std::vector<std::string>> pools = {{"A", "B", "C"}, {"x1", "y2", "z3"}, {"1", "2", "3"}};
    const char* const separators[] = {", ", ",", "; ", "\n"};
    const char* const arrows[] = {"-", "->", " - "};
    Draws draw{100};
    size_t lists = 0, read = 0, as_written = 0;
    for (const char32_t c : marks) {
        const std::string m = utf8_char(c);
        // Around an edge or the list, an opening bracket closes with its partner.
        const auto u = static_cast<UChar32>(c);
        const std::string closing =
            u_charType(u) == U_START_PUNCTUATION ? utf8_char(static_cast<char32_t>(u_getBidiPairedBracket(u))) : m;
        for (int place = 0; place < 6; ++place) {
            const std::vector<std::string>& pool = pools[draw(pools.size())];
            const char* separator = separators[draw(std::size(separators))];
            const char* arrow = arrows[draw(std::size(arrows))];
            // The triangle over the pool, and the names as written.
            std::string names[3][2];
            for (size_t e = 0; e < 3; ++e) names[e][0] = pool[e], names[e][1] = pool[(e + 1) % 3];
            std::string before[3], after[3], head, tail;
            const size_t e = draw(3), side = draw(2);
            switch (place) {
                case 0: names[e][side] = m + names[e][side]; break;
                case 1: names[e][side] += m; break;
                case 2: names[e][side].insert(1, m); break;
                case 3:
                    for (size_t k = 0; k < 3; ++k) before[k] = m, after[k] = closing;
                    break;
                case 4: head = m, tail = closing; break;
                default: tail = m; break;
            }
            std::string list = head;
            for (size_t k = 0; k < 3; ++k)
                list += (k ? separator : "") + before[k] + names[k][0] + arrow + names[k][1] + after[k];
            list += tail;
            ++lists;
            const CoerceAnswer a = coerce_input(edges_spec(), InputValue::text(list));
            const std::string shown = visible_controls(list) + " (U+" + std::to_string(c) + ")";
            if (!a.value) {
                EXPECT_EQ(a.kind, CoerceAnswer::Kind::Message) << shown;
                EXPECT_TRUE(a.message.starts_with("x: ")) << shown << " -> " << a.message;
                continue;
            }
            ++read;
            const CoercedInput::Edges& got = a.value->as_edges();
            for (const Edge& edge : got)
                for (const std::string* name : {&edge.first, &edge.second})
                    EXPECT_TRUE(keeps_name_grammar(*name))
                        << "the name " << visible_controls(*name) << " of " << shown;
            // As written: each mark on the name it touches.
            CoercedInput::Edges plain, written;
            for (size_t k = 0; k < 3; ++k) {
                plain.push_back({pool[k], pool[(k + 1) % 3], std::nullopt});
                std::string first = (k == 0 ? head : "") + before[k] + names[k][0];
                std::string second = names[k][1] + after[k] + (k == 2 ? tail : "");
                written.push_back({name_as_compared(first), name_as_compared(second), std::nullopt});
            }
            as_written += got == written && got != plain ? 1 : 0;
            EXPECT_TRUE(got == plain || got == written) << shown;
        }
    }
    // The quotation marks around the list or every edge, a final "?" or "!",
    // "_" and the marks a name holds inside are read.
    EXPECT_GT(read, 80u);
    EXPECT_GT(as_written, 10u);
    std::printf("marks: %zu, lists: %zu, read %zu, with the mark in a name %zu\n", marks.size(), lists, read,
                as_written);
}

// Every digit of every script in a name beside an ASCII digit, and beside a
// digit of its own script: refused in the first case, naming the digit, and
// read as written in the second.
TEST(EdgeListText, EveryDigitOfEveryScript) {
    size_t scripts = 0;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        const std::optional<char32_t> zero = digit_zero(c);
        if (!zero) continue;
        scripts += c == *zero ? 1 : 0;
        const std::string d = utf8_char(c), one = utf8_char(*zero + 1);
        const CoerceAnswer mixed = coerce_input(edges_spec(), InputValue::text(d + "-2, 2-3"));
        ASSERT_EQ(mixed.kind, CoerceAnswer::Kind::Message) << std::hex << static_cast<uint32_t>(c);
        EXPECT_NE(mixed.message.find(char_name(c)), std::string::npos) << mixed.message;
        const CoerceAnswer alike = coerce_input(edges_spec(), InputValue::text(d + "-" + one));
        ASSERT_TRUE(alike.value.has_value()) << std::hex << static_cast<uint32_t>(c) << " " << alike.message;
        EXPECT_EQ(alike.value->as_edges()[0].first, d);
    }
    EXPECT_GT(scripts, 60u);
}

}  // namespace
// The edges a text reads to, "A>B B>C", or "!" and the refusal.
std::string read_edges(const std::string& text) {
    const CoerceAnswer a = coerce_edges(edges_spec(), InputValue::text(text));
    if (!a.value) return "!" + a.message;
    std::string out;
    for (const Edge& e : a.value->as_edges()) out += (out.empty() ? "" : " ") + e.first + ">" + e.second;
    return out;
}

// Every code point that draws nothing, as base/typed_chars decides it from
// its Unicode properties (joiners, variation selectors, tags, the soft
// hyphen, the invisible operators, ...). At a name's start or end, beside a
// separator, a mark between names or a blank, it is a blank; inside a name
// it is the name's, and two names that differ only by it are refused,
// naming both.
TEST(EdgeListText, WhatDrawsNothingIsABlankOutsideANameAndTheNamesInside) {
    std::vector<char32_t> silent;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if ((c < 0xD800 || c > 0xDFFF) && is_silent_char(c)) silent.push_back(c);
    ASSERT_GT(silent.size(), 300u);
    for (const char32_t c : silent) {
        const std::string s = utf8_char(c);
        const std::string outside[] = {
            "A-B, B-C, C-A" + s,   s + "A-B, B-C, C-A",   "A-B," + s + " B-C, C-A", "A-B, " + s + "B-C, C-A",
            "A" + s + "-B, B-C, C-A", "A-" + s + "B, B-C, C-A", "A-B" + s + ", B-C, C-A", "A B, B C, C A" + s,
            "A " + s + "B, B C, C A", "A" + s + " B, B C, C A", "[A-B, B-C, C-A" + s + "]", "A-B;" + s + "B-C;C-A",
            "A-B\n" + s + "B-C\nC-A" + s + "\n"};
        for (const std::string& t : outside) EXPECT_EQ(read_edges(t), "A>B B>C C>A") << t;
        EXPECT_EQ(read_edges("A" + s + "B-C, C-D"), "A" + s + "B>C C>D") << utf8_char(c);
        const std::string both = read_edges("AB-C, C-D, A" + s + "B-D");
        EXPECT_TRUE(both.starts_with("!x: the names 'AB' and ") && both.find("differ only in") != std::string::npos)
            << both;
    }
}

// An edge list holds only edges: words after the last edge, in every
// separator form, every form of edge and in brackets, are refused naming
// them; without them the list reads. Entries written like the edges before
// them, or naming their vertices where only the names' writing differs,
// stay edges.
TEST(EdgeListText, WordsAfterTheLastEdgeAreRefusedInEverySeparatorForm) {
    const std::vector<std::vector<std::string>> lists = {
        {"1-2", "2-3", "3-1", "3-4"}, {"1 2", "2 3", "3 1", "3 4"}, {"1->2", "2->3", "3->1"},
        {"A-B", "B-C", "C-A", "C-D"}, {"A B", "B C", "C A"},        {"x1-x2", "x2-x3"},
        {"1 - 2", "2 - 3"},           {"A-B 4", "B-C 2"}};
    const char* const separators[] = {", ", ",", "; ", ";", "\n", "\r\n", ",\n", " ;\n"};
    const char* const tails[] = {"et cetera",  "no more", "and more",     "\u0438 \u0442.\u0434.", "z. B.",
                                 "et-cetera",  "usw.",    "and so on",    "etc etc",            "and so forth",
                                 "u. s. w.",   "e così via", "und so weiter", "many thanks",     "et al."};
    size_t refused = 0;
    for (const std::vector<std::string>& edges : lists)
        for (const char* sep : separators)
            for (const char* tail : tails)
                for (const bool brackets : {false, true}) {
                    // "z. B." and "\u0438 \u0442.\u0434." are edges
                    // written as the edges of letters with a blank are.
                    const std::string_view t = tail;
                    if (edges[0] == "A B" && (t == "z. B." || t == "\u0438 \u0442.\u0434."))
                        continue;
                    std::string list;
                    for (const std::string& e : edges) list += (list.empty() ? "" : sep) + e;
                    const std::string with = (brackets ? "[" : "") + list + sep + tail + (brackets ? "]" : "");
                    const std::string without = (brackets ? "[" : "") + list + (brackets ? "]" : "");
                    const std::string got = read_edges(with);
                    ASSERT_FALSE(read_edges(without).starts_with("!")) << without;
                    EXPECT_TRUE(got.starts_with("!x: ")) << with << " -> " << got;
                    EXPECT_NE(got.find(tail), std::string::npos) << with << " -> " << got;
                    EXPECT_EQ(got.find("400"), std::string::npos) << with << " -> " << got;
                    ++refused;
                }
    EXPECT_EQ(refused, (8u * 15u - 2u) * 8u * 2u);
    // A long list followed by words is refused for the words, never for the
    // vertices they would add.
    std::string path;
    for (int k = 1; k < 400; ++k) path += (k > 1 ? ", " : "") + std::to_string(k) + "-" + std::to_string(k + 1);
    EXPECT_NE(read_edges(path + ", et cetera").find("'et cetera' is not an edge"), std::string::npos);
    EXPECT_NE(read_edges(path + ", 400-401").find("at most 400 vertices"), std::string::npos);
    // Edges whose names are written otherwise stay edges; an edge written
    // with a blank among edges written with a mark, or the other way round,
    // is refused: a list writes every edge one way.
    EXPECT_EQ(read_edges("Alice-Bob, Bob-C, C-D"), "Alice>Bob Bob>C C>D");
    EXPECT_EQ(read_edges("1-2, 2-3, 3-x4"), "1>2 2>3 3>x4");
    EXPECT_TRUE(read_edges("A B, B-C, C-D").starts_with("!x: 'A B' is written with a blank")) << read_edges("A B, B-C, C-D");
    EXPECT_TRUE(read_edges("A-B, B C").starts_with("!x: 'B C' is written with a blank")) << read_edges("A-B, B C");
}

// The byte reader looks at each distinct name of a list once. The lists
// below meet a name again after the one that decides: the first name that
// breaks the grammar, wherever it stands, names that cannot be told apart,
// an empty entry, the last vertex a graph holds. Each is read as the
// patterns read it, and as written here.
TEST(EdgeListText, EachNameIsDecidedWhereverItStandsInTheList) {
    std::string path400;  // 400 names, then the first one again
    for (int k = 1; k < 400; ++k) path400 += "v" + std::to_string(k) + "-v" + std::to_string(k + 1) + ", ";
    path400 += "v400-v1";
    const std::string kOneWay = "write each vertex one way, and two vertices with names that look different";
    const std::string kEmpty = "write every edge, with one separator between two edges";
    const struct {
        std::string text;
        std::string expected;
    } rows[] = {
        {"A-B, B-C, C-A, A-B", "A>B B>C C>A A>B"},
        {"A-B, B:-C, C-A:, B:-A", "!x: cannot read the name 'B:': a name does not end with ':' (colon); write it as 'B'"},
        {"A-B, B-C:, C:-A, A-C:", "!x: cannot read the name 'C:': a name does not end with ':' (colon); write it as 'C'"},
        {"A-B, A-B, B-C, C-A\"",
         "!x: cannot read the name 'A\"': a name does not end with '\"' (quotation mark); write it as 'A'"},
        {"A B, B C, C A, A B:", "!x: cannot read the edge 'A B:'; write 'A-B 4' or 'A B 4'"},
        {"1-2, 2-3, 3-1, 1-02", "!x: the names '2' and '02' write one number; write it one way, as '2'"},
        {"x-y, y-z, z-x, x-y, x.-z",
         "!x: the names 'x' and 'x.' differ only in a final full stop, so they cannot be told apart; " + kOneWay},
        // The look-alike character named is the one of the script the list
        // writes less: ASCII names count their letters as Latin and their
        // other characters as of every script, as ICU says
        // (AsciiCharactersAreLatinLettersOrCommon).
        {"A-B, B-C, C-A, A-B, B-C, 0-O",
         "!x: the names '0' and 'O' look alike (one holds '0' (digit zero)), so they cannot be told apart; " + kOneWay},
        {"\u0420-Q, Q-R, R-P",
         "!x: the names '\u0420' and 'P' look alike (one holds '\u0420' (cyrillic capital letter er)), so they cannot "
         "be told apart; " + kOneWay},
        {"\u0420-\u0414, \u0414-\u0416, \u0416-P",
         "!x: the names '\u0420' and 'P' look alike (one holds 'P' (latin capital letter p)), so they cannot be told "
         "apart; " + kOneWay},
        {"1-2,, 2-3", "!x: no edge stands between ',' and ',' after '1-2'; " + kEmpty},
        {"1-2, 2-3,", "!x: the list ends with ',' after '2-3', with no edge after it; " + kEmpty},
        {"1-2;\n;2-3", "!x: no edge stands between ';' and ';' after '1-2'; " + kEmpty},
        {"1-2\n\n2-3\r\n\r\n3-1", "1>2 2>3 3>1"},
        {path400, "400 vertices"},
        {path400 + ", v1-v401", "!x: a graph has at most 400 vertices; got more than 400"},
    };
    for (const auto& row : rows) {
        std::string got = read_edges(row.text);
        EXPECT_EQ(got, read_edges(through_patterns(row.text))) << row.text.substr(0, 60);
        if (!got.starts_with("!")) {
            std::set<std::string> names;
            for (size_t a = 0; a < got.size();) {
                size_t b = got.find_first_of("> ", a);
                if (b == std::string::npos) b = got.size();
                names.insert(got.substr(a, b - a));
                a = b + 1;
            }
            if (names.size() > 8) got = std::to_string(names.size()) + " vertices";
        }
        EXPECT_EQ(got, row.expected) << row.text.substr(0, 60);
    }
}

// A list's own marks come off an ASCII list too, before its edges are
// read: quotation marks around every edge or around the list, and a final
// "?" or "!". A list with none keeps every byte.
TEST(EdgeListText, TheMarksOfAnAsciiListComeOff) {
    const struct {
        const char* text;
        const char* expected;
    } rows[] = {
        {"['1-2', '2-3']", "1>2 2>3"},
        {"\"A-B\", \"B-C\"", "A>B B>C"},
        {"'A-B, B-C'", "A>B B>C"},
        {"A-B, B-C?", "A>B B>C"},
        {"A-B, B-C!", "A>B B>C"},
        // Quotes around some edges only stay, for the names to refuse.
        {"'A-B', B-C", "!x: cannot read the name \"'A\": a name does not start with \"'\" (apostrophe); write it as 'A'"},
        {"A'-B, B-A'", "A'>B B>A'"},
        {"A-B, B-C", "A>B B>C"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(read_edges(row.text), row.expected) << row.text;
        EXPECT_EQ(read_edges(through_patterns(row.text)), row.expected) << row.text;
    }
}

// Random lists over a few names that recur: names of the grammar and names
// that break it, one number written two ways, names that differ only in a
// final stop or look alike, words; every form of edge, weights or none,
// every separator, now and then an empty entry. Read byte by byte, each is
// read as the patterns read it.
TEST(EdgeListText, RecurringNamesReadByteByByteAsThePatternsReadThem) {
    static const char* const kNames[] = {"A",  "B",  "C",    "x1", "v_2", "1",      "2",  "01", "1.0",
                                         "-1", "x.", "x",    "St.", "et", "cetera", "A:", "B>", "#1",
                                         "A\"", "v(1)", "A'", "E",   "O",  "0",      "l",  "I",  "St"};
    static const char* const kMarks[] = {"-", " ", "->", " - "};
    static const char* const kSeparators[] = {", ", ",", "; ", "\n", ",\n", " ;\r\n"};
    uint64_t state = 2026;
    const auto next = [&state](size_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<size_t>(state >> 33) % n;
    };
    size_t read = 0, refused = 0;
    for (int i = 0; i < 20000; ++i) {
        // Most lists draw from a few names, so that they recur.
        const size_t pool = 2 + next(std::size(kNames) - 1);
        const size_t first = next(std::size(kNames) - pool + 1);
        const char* mark = kMarks[next(std::size(kMarks))];
        const char* separator = kSeparators[next(std::size(kSeparators))];
        const bool weighted = next(4) == 0;
        std::string text = next(40) == 0 ? separator : "";
        for (size_t e = 1 + next(30); e > 0; --e) {
            text += std::string(kNames[first + next(pool)]) + (next(20) == 0 ? kMarks[next(std::size(kMarks))] : mark) +
                    kNames[first + next(pool)];
            if (weighted) text += " " + std::to_string(next(9));
            if (e > 1) text += next(40) == 0 ? std::string(separator) + separator : std::string(separator);
        }
        if (next(40) == 0) text += separator;
        const std::string got = read_edges(text);
        // (A message that quotes across the first separator quotes the
        // no-break space too.)
        std::string patterned = read_edges(through_patterns(text));
        for (size_t at; (at = patterned.find("\u00a0")) != std::string::npos;) patterned.erase(at, 2);
        EXPECT_EQ(got, patterned) << text;
        (got.starts_with("!") ? refused : read) += 1;
    }
    // Both outcomes are drawn often.
    EXPECT_GT(read, 1000u);
    EXPECT_GT(refused, 1000u);
}

// An ASCII name's characters are counted by script without asking ICU for
// each: its letters are Latin and its other characters Common, as ICU says
// of every ASCII character.
TEST(EdgeListText, AsciiCharactersAreLatinLettersOrCommon) {
    for (char32_t c = 0; c < 0x80; ++c) {
        UErrorCode err = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &err);
        ASSERT_TRUE(U_SUCCESS(err));
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        EXPECT_EQ(script, letter ? USCRIPT_LATIN : USCRIPT_COMMON) << static_cast<uint32_t>(c);
    }
}

}  // namespace ze
