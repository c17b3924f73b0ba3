// What the figures claim and how they cut their texts, checked on requests
// that once drew false or broken texts and on every capability's worked
// example: the letter-shift figure only on the ciphers' pages, no word cut
// in half, no two different items under one label, and only whole ticks on
// an axis whose values are all whole numbers.
#include <unicode/uchar.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "figures/driver.h"
#include "figures/text_boxes_support.h"
#include "figures/texts.h"
#include "figures/worked_examples.h"
#include "solved_figures.h"
#include "framework/documents.h"
#include "framework/lib.h"
#include "json/json.h"
#include "runtime/py.h"
#include "solver/engine.h"

namespace dm {
namespace {

struct Request {
    std::string key;
    ze::RequestInputs inputs;
    std::optional<uint64_t> budget{};  // samples: 1 leaves room for the fallback figures only
};


// The figures of a request on a clock that stands still.
std::vector<ze::Figure> figures_of(const Request& r) {
    ze::FigureRequest request;
    request.model = &get_model();
    request.key = r.key;
    request.inputs = r.inputs;
    request.budget = r.budget;
    request.clock = [] { return int64_t{0}; };
    ze::Outcome outcome;
    const uint64_t s0 = ze::work_budget().steps;
    ze::solve_request(outcome, get_model(), r.key, r.inputs, std::nullopt);
    EXPECT_EQ(outcome.outcome, "SOLVED") << r.key << ": " << outcome.message;
    request.outcome = std::move(outcome);
    request.outcome_steps = ze::work_budget().steps - s0;
    return ze::build_figures(request);
}

// Every capability's worked example, typed as a user would.
std::vector<Request> worked_example_requests() {
    std::vector<Request> out;
    for (WorkedExample& w : worked_examples()) out.push_back({std::move(w.key), std::move(w.inputs)});
    return out;
}

// One <text> element of a figure: its opening tag and its content, markup
// dropped and the escapes read back.
struct SvgText {
    std::string tag, text;
};

// A raised exponent reads in its superscript form: "1 × 10¹⁵".
std::vector<SvgText> svg_texts(const std::string& svg) {
    std::vector<SvgText> out;
    for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const size_t open = svg.find('>', at), close = svg.find("</text>", at);
        if (open == std::string::npos || close == std::string::npos) break;
        out.push_back({svg.substr(at, open - at), ze::testing::text_as_read(svg.substr(open + 1, close - open - 1))});
    }
    return out;
}

bool is_x_tick(const SvgText& t) {
    return t.tag.starts_with("<text class=\"zep-t\"") && ze::testing::on_x_tick_row(t.tag);
}
bool is_y_tick(const SvgText& t) {
    return t.tag.starts_with("<text class=\"zep-t\"") && t.tag.find(" x=\"90\"") != std::string::npos;
}

// The caption without the inputs as typed, which are the user's own.
std::string own_caption(const ze::Figure& f) { return f.caption.substr(0, f.caption.rfind(" Your inputs: ")); }

// ---- Words

bool word_char(char32_t c) {
    if (u_isalnum(static_cast<UChar32>(c))) return true;
    const int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_OTHER_NUMBER || type == U_NON_SPACING_MARK || type == U_MODIFIER_LETTER;
}

std::u32string lowered(std::u32string w) {
    for (char32_t& c : w) c = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
    return w;
}

bool ellipsis_at(const std::u32string& t, size_t i) {
    return t[i] == U'…' || t.compare(i, 3, U"...") == 0;
}

// The words of a text, lower-cased; the word just before an ellipsis (the
// end of a cut) is left out.
void add_words(std::set<std::u32string>& words, std::string_view text) {
    const std::u32string t = ze::utf8_chars(text);
    for (size_t i = 0; i < t.size();) {
        if (!word_char(t[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < t.size() && word_char(t[j])) ++j;
        if (j == t.size() || !ellipsis_at(t, j)) words.insert(lowered(t.substr(i, j - i)));
        i = j;
    }
}

// The words that cuts end with: the run of word characters just before
// each ellipsis of a text.
std::vector<std::u32string> cut_words(std::string_view text) {
    const std::u32string t = ze::utf8_chars(text);
    std::vector<std::u32string> out;
    for (size_t i = 1; i < t.size(); ++i) {
        if (!ellipsis_at(t, i) || (t[i] == '.' && t[i - 1] == '.')) continue;
        size_t k = i;
        while (k > 0 && word_char(t[k - 1])) --k;
        if (k < i) out.push_back(lowered(t.substr(k, i - k)));
    }
    return out;
}

// Every word a figure of the request may quote whole: the capability's
// names and meanings (also as the figures write them), the inputs as
// typed, the answer's values, and the words of the figures' own texts.
std::set<std::u32string> vocabulary(const Request& r, const std::vector<ze::Figure>& figures) {
    std::set<std::u32string> words;
    if (const ze::Procedure* p = get_model().find_procedure(r.key)) {
        add_words(words, p->name);
        for (const ze::InputSpec& s : p->inputs)
            for (const std::string& t : {s.symbol, s.meaning, ze::math_text(s.meaning)}) add_words(words, t);
        for (const ze::OutputSpec& s : p->outputs)
            for (const std::string& t : {s.symbol, s.meaning, ze::math_text(s.meaning)}) add_words(words, t);
    }
    for (const auto& [name, value] : r.inputs)
        if (value.kind() == ze::InputValue::Kind::Text) add_words(words, value.as_text());
    ze::Outcome outcome;
    ze::solve_request(outcome, get_model(), r.key, r.inputs, std::nullopt);
    for (const ze::OutputRow& row : outcome.values) add_words(words, ze::json::write(row.value));
    for (const ze::Figure& f : figures) {
        add_words(words, f.title);
        add_words(words, f.caption);
        for (const SvgText& t : svg_texts(f.svg)) add_words(words, t.text);
    }
    return words;
}

// ---- Numbers

// The numbers written in a text: digits with their thin-space groups and
// decimal part, and a "× 10ⁿ" (or "×10ⁿ") after them. Whole: no decimal part, or a
// mantissa whose decimals a positive power of ten covers.
std::vector<bool> numbers_whole(std::string_view text) {
    const std::u32string t = ze::utf8_chars(text);
    std::vector<bool> out;
    const auto digit = [&](size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    for (size_t i = 0; i < t.size();) {
        if (!digit(i) || (i > 0 && (word_char(t[i - 1]) || t[i - 1] == '.'))) {
            ++i;
            continue;
        }
        size_t j = i;
        while (digit(j) || (t[j] == U'\u2009' && digit(j + 1))) ++j;
        size_t decimals = 0;
        if (j + 1 < t.size() && t[j] == '.' && digit(j + 1)) {
            ++j;
            while (digit(j)) ++j, ++decimals;
        }
        int power = 0;
        // With its blanks, or without them where a y tick is written short.
        const size_t times = t.compare(j, 5, U" × 10") == 0 ? 5 : t.compare(j, 3, U"×10") == 0 ? 3 : 0;
        if (times > 0) {
            size_t k = j + times;
            const bool negative = k < t.size() && t[k] == U'⁻';
            if (negative) ++k;
            std::u32string raised = U"⁰¹²³⁴⁵⁶⁷⁸⁹";
            for (; k < t.size() && raised.find(t[k]) != std::u32string::npos; ++k)
                power = power * 10 + static_cast<int>(raised.find(t[k]));
            if (negative) power = -power;
            j = k;
        }
        out.push_back(static_cast<int>(decimals) <= power);
        i = j;
    }
    return out;
}

bool all_whole(std::string_view text) {
    const std::vector<bool> w = numbers_whole(text);
    return std::all_of(w.begin(), w.end(), [](bool b) { return b; });
}

// ---- The checks every figure of a request passes

const std::vector<std::string> kCiphers = {"caesar_cipher", "affine_cipher", "vigenere_cipher"};

void expect_sound_figures(const Request& r, const std::vector<ze::Figure>& figures, bool whole_words) {
    const std::string what = r.key;
    const std::set<std::u32string> words = vocabulary(r, figures);
    const bool cipher = std::find(kCiphers.begin(), kCiphers.end(), r.key) != kCiphers.end();
    for (const ze::Figure& f : figures) {
        const std::vector<SvgText> texts = svg_texts(f.svg);
        // The letter-shift figure says that letters moved along the alphabet.
        if (!cipher) {
            EXPECT_FALSE(f.title.starts_with("How far each letter of")) << what << ": " << f.title;
        }

        // No word cut in half: a cut ends after a whole word.
        if (whole_words) {
            std::vector<std::string> shown = {f.title, own_caption(f)};
            for (const SvgText& t : texts) shown.push_back(t.text);
            for (const std::string& text : shown)
                for (const std::u32string& w : cut_words(text))
                    EXPECT_TRUE(words.contains(w)) << what << ": a word cut in half (\"" << ze::utf8_text(w)
                                                   << "\") in \"" << text << "\"";
        }

        // Labels of one kind that read the same stand for one name: a cut
        // label never equals another label of its kind.
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const std::string& a = texts[i].text;
                const bool cut = a.ends_with("...") || a.ends_with("…");
                const std::string kind_i = texts[i].tag.substr(0, texts[i].tag.find(" x="));
                const std::string kind_j = texts[j].tag.substr(0, texts[j].tag.find(" x="));
                if (cut && kind_i == kind_j) {
                    EXPECT_NE(a, texts[j].text) << what << ": " << f.title;
                }
            }

        // An axis of whole numbers ticks whole numbers: when every number
        // the figure writes besides its ticks is whole, so is every tick.
        std::string written = f.title + " " + own_caption(f);
        std::vector<std::string> ticks;
        for (const SvgText& t : texts)
            if (is_x_tick(t) || is_y_tick(t)) ticks.push_back(t.text);
            else written += " " + t.text;
        if (!all_whole(written)) continue;
        for (const std::string& tick : ticks) EXPECT_TRUE(all_whole(tick)) << what << ": tick " << tick << " in " << f.title;
    }
}

// ---- The requests that showed faults

struct Row {
    Request request;
    std::vector<std::string> titles;  // titles some figure has, whole
    std::vector<std::string> never;   // pieces no figure text holds
    std::vector<std::string> y_ticks{};  // the y ticks of the first figure with y ticks, when given
    bool whole_words = true;  // false: a single name longer than its label must be cut inside
};

std::vector<std::string> first_y_ticks(const std::vector<ze::Figure>& figures) {
    for (const ze::Figure& f : figures) {
        std::vector<std::string> ticks;
        for (const SvgText& t : svg_texts(f.svg))
            if (is_y_tick(t)) ticks.push_back(t.text);
        if (!ticks.empty()) return ticks;
    }
    return {};
}

TEST(FigureLabels, RequestsThatDrewFalseOrBrokenTexts) {
    const std::string thin = "\u2009";
    const std::string shift = "How far each letter of";
    const std::vector<Row> rows = {
        // No letter moves in a formula or a numeral, however many letters
        // the answer has.
        {{"minimal_cnf", typed({{"formula", "((s | r) & (r -> p))"}})}, {}, {shift, "along the alphabet"}},
        {{"minimal_dnf", typed({{"formula", "p -> q"}})}, {}, {shift, "along the alphabet"}},
        {{"base_convert", typed({{"digits", "b76g54oe70bgf8ok"}, {"from_base", "25"}, {"to_base", "15"}})},
         {},
         {shift, "along the alphabet"}},
        // Titles are wrapped by the window, never cut.
        {{"chromatic_number", typed({{"edges", "A-B, B-C, C-A, C-D"}})},
         {"An optimal colouring: each vertex with its colour 1 to χ, as computed"},
         {"co..."}},
        {{"logic_tautology", typed({{"formula", "p -> q"}}), 1},
         {"The number of assignments that make the formula false, as computed"},
         {"formu..."}},
        {{"discrete_log", typed({{"base", "3"}, {"target", "13"}, {"modulus", "17"}})},
         {"The smallest non-negative exponent with gˣ ≡ h as the value h varies"},
         {"≡ ..."}},
        {{"crt", typed({{"residues", "5, 5"}, {"moduli", "6, 10"}})},
         {"Lcm of the moduli as the second number in the moduli mᵢ varies"},
         {"mod...", "leas..."}},
        {{"pigeonhole_max", typed({{"items", "25"}, {"boxes", "7"}})},
         {"The largest load every placement must reach in some box as number of boxes k varies"},
         {"mus..."}},
        // A bar label ends with a whole word.
        {{"cf_sqrt", typed({{"d", "2"}})}, {"The computed values side by side"}, {"period_le..."}},
        // Two names, two labels.
        {{"chromatic_number", typed({{"edges", "abcdefghijkl-abcdefghijklm"}})},
         {"An optimal colouring: each vertex with its colour 1 to χ, as computed"},
         {"abcdefg..."},
         {},
         false},
        {{"inclusion_exclusion", typed({{"n", "1000"}, {"divisors", "3, 5, 7"}}), 1},
         {"The computed values side by side"},
         {"divisible..."}},
        // Whole answers, whole ticks.
        {{"is_prime", typed({{"n", "2"}})}, {}, {}, {"2", "3", "4", "5"}},
        {{"legendre_symbol", typed({{"a", "2"}, {"p", "7"}})}, {}, {}, {"-1", "0", "1"}},
        {{"prime_counting", typed({{"x", "5000000"}})}, {}, {}, {"348" + thin + "512", "348" + thin + "513"}},
    };
    for (const Row& row : rows) {
        const std::string what = row.request.key + " " + row.request.inputs.front().second.as_text();
        const std::vector<ze::Figure> figures = figures_of(row.request);
        ASSERT_FALSE(figures.empty()) << what;
        expect_sound_figures(row.request, figures, row.whole_words);
        for (const std::string& title : row.titles) {
            bool found = false;
            for (const ze::Figure& f : figures) found = found || f.title == title;
            EXPECT_TRUE(found) << what << ": no figure titled \"" << title << "\"; the first is \"" << figures[0].title
                               << "\"";
        }
        for (const ze::Figure& f : figures) {
            std::vector<std::string> shown = {f.title, own_caption(f)};
            for (const SvgText& t : svg_texts(f.svg)) shown.push_back(t.text);
            for (const std::string& piece : row.never)
                for (const std::string& text : shown)
                    EXPECT_EQ(text.find(piece), std::string::npos) << what << ": \"" << text << "\"";
        }
        if (!row.y_ticks.empty()) {
            EXPECT_EQ(first_y_ticks(figures), row.y_ticks) << what;
        }
    }
}

// The letter-shift figure still shows the ciphers' letters moving.
TEST(FigureLabels, CiphersShowTheirLettersMoving) {
    const std::vector<Request> ciphers = {
        {"caesar_cipher", typed({{"message", "HELLO WORLD"}, {"shift", "3"}, {"mode", "encrypt"}})},
        {"vigenere_cipher", typed({{"message", "ATTACK AT DAWN"}, {"key", "LEMON"}, {"mode", "encrypt"}})},
    };
    for (const Request& r : ciphers) {
        bool drawn = false;
        for (const ze::Figure& f : figures_of(r)) drawn = drawn || f.title == "How far each letter of message moves";
        EXPECT_TRUE(drawn) << r.key;
    }
}

// The number written under a node is that node's own: a list sorted by
// size (the degree sequence) is not read in node order.
TEST(FigureLabels, NodesShowTheirOwnValues) {
    struct NodeRow {
        Request request;
        std::vector<std::pair<std::string, std::string>> under;  // node name, the text under it
    };
    const std::vector<NodeRow> rows = {
        {{"graph_degrees", typed({{"edges", "A-B, A-C, B-C, C-D"}})}, {{"A", "2"}, {"B", "2"}, {"C", "3"}, {"D", "1"}}},
        {{"graph_degrees", typed({{"edges", "1-2, 2-3, 2-4, 4-5"}})},
         {{"1", "1"}, {"2", "3"}, {"3", "1"}, {"4", "2"}, {"5", "1"}}},
    };
    for (const NodeRow& row : rows) {
        std::vector<std::pair<std::string, std::string>> under;
        for (const ze::Figure& f : figures_of(row.request)) {
            const std::vector<SvgText> texts = svg_texts(f.svg);
            for (size_t i = 0; i + 1 < texts.size(); ++i)
                if (texts[i].tag.find("zep-nt") != std::string::npos &&
                    texts[i + 1].tag.find("zep-vt") != std::string::npos)
                    under.emplace_back(texts[i].text, texts[i + 1].text);
        }
        EXPECT_EQ(under, row.under) << row.request.key;
    }
}

// Every capability's worked example: no false figure, no word cut in half,
// no two items under one label, whole ticks on whole axes.
TEST(FigureLabels, EveryWorkedExample) {
    const std::vector<Request> examples = worked_example_requests();
    EXPECT_EQ(examples.size(), 99u);
    size_t figures = 0;
    for (const Request& r : examples) {
        const std::vector<ze::Figure> drawn = figures_of(r);
        figures += drawn.size();
        expect_sound_figures(r, drawn, true);
    }
    EXPECT_GT(figures, 99u);
}

}  // namespace
}  // namespace dm
