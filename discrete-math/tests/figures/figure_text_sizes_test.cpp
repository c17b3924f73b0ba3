// Every text of a figure is drawn at 8 pixels or more at the scale the
// window draws it: at the window's smallest a figure's 520 units take 340
// pixels of its card, so each text is set at 8 · 520 / 340 units or more.
// Long tick numbers are written shorter or fewer, never shrunk below that.
// Held where y ticks such as "999 999 999 999 960" were set at 5.4 units,
// on every capability's worked example and seeded requests at and near
// each bound of each number input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "figures/axes.h"
#include "figures/frame.h"
#include "figures/text_boxes_support.h"
#include "fixture_cases.h"
#include "solved_figures.h"
#include "worked_examples.h"

namespace dm {
namespace {

// The pixels a text takes on the screen for each unit of its size.
constexpr double kShownScale = ze::kSmallestShownWidth / 520.0;
constexpr double kLeastSize = 8.0 / kShownScale;

// The size a style sheet rule gives a class ("zep-t" -> 14); the figure's
// own font-size, 12, for a class without one.
double class_size(const std::string& sheet, const std::string& cls) {
    const std::string rule = "." + cls + "{";
    for (size_t at = sheet.find(rule); at != std::string::npos; at = sheet.find(rule, at + 1)) {
        const size_t end = sheet.find('}', at);
        const size_t size = sheet.find("font-size:", at);
        if (size != std::string::npos && size < end) return std::strtod(sheet.c_str() + size + 10, nullptr);
    }
    return 12.0;
}

struct SmallText {
    double size = 0;
    std::string text;
};

// Every text element with a glyph drawn under kLeastSize: its size as
// drawn (a style's font-size over an attribute's over its class's), a
// raised span's own size, a superscript character's glyph at its small
// share of the size ("10¹⁵" at 14 units draws "¹⁵" at 7.8).
std::vector<SmallText> small_texts(const std::string& svg) {
    const std::string sheet(ze::figure_style_sheet());
    std::vector<SmallText> out;
    for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const size_t open = svg.find('>', at);
        if (open == std::string::npos) break;
        const std::string head = svg.substr(at, open - at);
        double size = 12.0;
        if (const size_t c = head.find(" class=\""); c != std::string::npos)
            size = class_size(sheet, head.substr(c + 8, head.find('"', c + 8) - c - 8));
        if (const size_t a = head.find(" font-size=\""); a != std::string::npos)
            size = std::strtod(head.c_str() + a + 12, nullptr);
        if (const size_t s = head.find("font-size:"); s != std::string::npos)
            size = std::strtod(head.c_str() + s + 10, nullptr);
        const size_t close = svg.find("</text>", open);
        if (close == std::string::npos) break;
        const std::string content = svg.substr(open + 1, close - open - 1);
        const double least = ze::testing::least_glyph_size(ze::testing::text_spans(content, size));
        if (least < kLeastSize) out.push_back({least, content.substr(0, 60)});
    }
    return out;
}

TEST(FigureTextSizes, ReproducersReadAtEightUnits) {
    const std::vector<std::pair<const char*, std::vector<std::pair<std::string, std::string>>>> rows = {
        {"mod_reduce", {{"a", "999999999999997"}, {"m", "1000000000000000"}}},
        // Exponents of tick numbers, titles and answer lines, "1 × 10¹⁵ − 10",
        // "2×10¹⁵", "1 × 10⁴⁵", "nᵏ (× 10²³)", "lcm = 2.82147 × 10²³",
        // drawn as superscript glyphs at 7 to 8.4 units.
        {"pigeonhole_needed", {{"boxes", "111111111111111"}, {"at_least", "100000000"}}},
        {"sequences_with_repetition", {{"n", "1000000"}, {"k", "4"}}},
        {"gcd_lcm", {{"numbers", "176971997233, 144936422178, 11"}}},
        // A bar chart's category tick "1.5×10⁹".
        {"pell_equation", {{"d", "61"}}},
        // Indices of titles, "Bₙ", "Fₙ", "Cₙ", drawn as subscript glyphs
        // at about 8.4 units.
        {"bell", {{"n", "12"}}},
        {"fibonacci", {{"n", "30"}}},
        {"catalan", {{"n", "12"}}},
    };
    for (const auto& [key, in] : rows) {
        const Solved solved = solve_with_figures(key, typed(in));
        EXPECT_FALSE(solved.figures.empty()) << key;
        for (const ze::Figure& f : solved.figures)
            for (const SmallText& t : small_texts(f.svg))
                ADD_FAILURE() << key << " \"" << f.title << "\": \"" << t.text << "\" at " << t.size << " units";
    }
}

// The seeded draw of every capability: its worked example, and each integer
// or number input at its bounds and one to three steps inside them.
TEST(FigureTextSizes, EveryCapabilitysFiguresReadAtEightUnits) {
    SplitMix64 draw{20261230};
    size_t figures = 0, texts_small = 0;
    std::map<std::string, size_t> by_key;
    std::string report;
    const auto check = [&](const std::string& key, const ze::RequestInputs& inputs, const std::string& what) {
        for (const ze::Figure& f : solve_with_figures(key, inputs).figures) {
            ++figures;
            for (const SmallText& t : small_texts(f.svg)) {
                ++texts_small;
                if (by_key[key]++ < 2)
                    report += "\n  " + what + " \"" + f.title + "\": \"" + t.text + "\" at " + std::to_string(t.size) + " units";
            }
        }
    };
    over_examples_near_bounds(draw, true, check);
    RecordProperty("figures", static_cast<int>(figures));
    EXPECT_GT(figures, 300u);
    EXPECT_EQ(texts_small, 0u) << by_key.size() << " capabilities draw texts under 8 px at the window's smallest scale:" << report;
}

// On the same draw every text as drawn (its own size or its class's)
// stands inside the canvas and clear of every other text: y tick numbers
// such as "2.8214656905×10²³" ran 36 units past the left edge, and
// "9.9996×10²³" over the axis title "nᵏ". A tick number too wide for its
// room is written shorter or the axis gives part of it once, in its title.
TEST(FigureTextSizes, EveryCapabilitysTextsStayOnTheCanvasApart) {
    SplitMix64 draw{20261230};
    size_t figures = 0, faulty = 0;
    std::string report;
    const auto check = [&](const std::string& key, const ze::RequestInputs& inputs, const std::string& what) {
        for (const ze::Figure& f : solve_with_figures(key, inputs).figures) {
            ++figures;
            for (const std::string& fault : ze::testing::text_faults(f.svg))
                if (faulty++ < 12) report += "\n  " + what + " \"" + f.title + "\": " + fault;
        }
    };
    over_examples_near_bounds(draw, true, check);
    RecordProperty("figures", static_cast<int>(figures));
    EXPECT_GT(figures, 300u);
    EXPECT_EQ(faulty, 0u) << "of " << figures << " figures:" << report;
}

// The texts, and raised spans of texts, that a viewer sets in a monospace
// face: its 0 has a dot inside, which at the window's smallest scale closes
// into an 8 ("1 000 000" read as "1 888 888", "10²⁰⁵" as "10²⁸⁵"). The
// face comes from the text's class in the style sheet, or from a style of
// its own. One line each.
std::vector<std::string> monospace_texts(const std::string& svg) {
    const std::string sheet(ze::figure_style_sheet());
    const auto monospace_class = [&](const std::string& cls) {
        const size_t at = sheet.find("." + cls + "{");
        return at != std::string::npos && sheet.substr(at, sheet.find('}', at) - at).find("monospace") != std::string::npos;
    };
    std::vector<std::string> out;
    for (const ze::testing::TextBox& box : ze::testing::svg_text_boxes(svg)) {
        const size_t open = box.markup.find('>');
        const std::string head = box.markup.substr(0, open);
        bool mono = monospace_class(ze::testing::attribute(head, "class").value_or("")) ||
                    head.find("monospace") != std::string::npos;
        for (const ze::testing::TextSpan& span : ze::testing::text_spans(box.markup.substr(open + 1), box.size))
            mono = mono || (span.family && span.family->find("monospace") != std::string::npos);
        if (mono) out.push_back(box.markup.substr(0, 160));
    }
    return out;
}

// The reproducers of texts that crowded each other or read wrong, each a
// figure whose every text now stands 2 units clear of the others, of the
// grid lines and of the frame, and whose digits, raised ones too, stand
// in the sans face.
TEST(FigureTextSizes, ReproducersStandClearAndRaiseDigitsInTheSansFace) {
    struct Row {
        const char* key;
        std::vector<std::pair<std::string, std::string>> inputs;
        const char* fault;
    };
    const std::vector<Row> rows = {
        // The first x tick "1 × 10¹⁵ − 20" right under the y tick "0".
        {"diffie_hellman", {{"p", "23"}, {"g", "5"}, {"a", "6"}, {"b", "999999999999999"}}, "the lower-left corner"},
        {"rsa_encrypt", {{"m", "65"}, {"e", "17"}, {"n", "1000000000000000"}}, "the lower-left corner"},
        // "■ no ■ yesμ = 0 at n = 121 264 539 547 792" on one line above the plot.
        {"mobius", {{"n", "121264539547792"}}, "a band legend against the marker label"},
        // "bell = 52 at n = 5" with the grid line y = 100 through its middle.
        {"bell", {{"n", "5"}}, "a marker label across a grid line"},
        // F(1000)'s ticks "1×10²⁰⁵ … 1×10²⁰⁸" read as 10²⁸⁵ … 10²⁸⁸.
        {"fibonacci", {{"n", "1000"}}, "raised digits in the monospace face"},
    };
    for (const Row& row : rows) {
        const Solved solved = solve_with_figures(row.key, typed(row.inputs));
        ASSERT_FALSE(solved.figures.empty()) << row.key;
        for (const ze::Figure& f : solved.figures) {
            for (const std::string& fault : ze::testing::clearance_faults(f.svg))
                ADD_FAILURE() << row.key << " (" << row.fault << ") \"" << f.title << "\": " << fault;
            for (const std::string& text : monospace_texts(f.svg))
                ADD_FAILURE() << row.key << " (" << row.fault << ") \"" << f.title << "\": a monospace text: " << text;
        }
    }
}

// On the same draw every text stands at least 2 units clear of every
// other text, of every grid line and of the frame's edges, each raised or
// lowered run measured where it is drawn. The first x tick "1 × 10¹⁵ − 20"
// stood right under the y tick "0", a band legend ran into the marker
// label beside it in the strip above the plot, and the grid line y = 100
// ran through the middle of "bell = 52 at n = 5". No text, nor any raised
// digit of one, stands in a monospace face, whose dotted 0 reads as an 8.
TEST(FigureTextSizes, EveryCapabilitysTextsStandClear) {
    SplitMix64 draw{20261230};
    size_t figures = 0, faulty = 0;
    std::string report;
    const auto check = [&](const std::string& key, const ze::RequestInputs& inputs, const std::string& what) {
        for (const ze::Figure& f : solve_with_figures(key, inputs).figures) {
            ++figures;
            for (const std::string& fault : ze::testing::clearance_faults(f.svg))
                if (faulty++ < 12) report += "\n  " + what + " \"" + f.title + "\": " + fault;
            for (const std::string& text : monospace_texts(f.svg))
                if (faulty++ < 12) report += "\n  " + what + " \"" + f.title + "\": a monospace text: " + text;
        }
    };
    over_examples_near_bounds(draw, true, check);
    RecordProperty("figures", static_cast<int>(figures));
    EXPECT_GT(figures, 300u);
    EXPECT_EQ(faulty, 0u) << "of " << figures << " figures:" << report;
}

// Network pages of every name length from 1 to 64 characters, in six
// shapes of 2 to 32 nodes (a star, a ring, a path with leaves, a broom, a
// grid, a dense graph), with names in Latin, accented Latin, Greek,
// Cyrillic, Hebrew and digits. Names shrank to 10 units (6.5 px) where the
// room was short; a name that has no room at the least size is cut, and
// the caption gives it whole.
TEST(FigureTextSizes, NetworkNamesOfEveryLengthReadAtEightUnits) {
    static const std::vector<std::vector<std::string>> scripts = {
        {"a", "b", "c", "d", "e", "f", "g", "h"},
        {"é", "ñ", "ö", "ł", "ç", "a", "r", "s"},
        {"α", "β", "γ", "δ", "ε", "ζ", "η", "θ"},
        {"д", "ж", "и", "к", "л", "м", "н", "п"},
        {"א", "ב", "ג", "ד", "ה", "ו", "ז", "ח"},
        {"1", "2", "3", "4", "5", "6", "7", "8"}};
    static const std::vector<std::string> keys = {"graph_degrees", "bfs_order", "bridges", "connected_components",
                                                  "graph_diameter", "articulation_points"};
    SplitMix64 draw{20261216};
    const auto below = [&](size_t n) { return static_cast<size_t>(draw.next() % n); };
    size_t pages = 0, texts_small = 0;
    std::string report;
    for (size_t length = 1; length <= 64; ++length) {
        for (size_t shape = 0; shape < 6; ++shape) {
            const size_t n = 2 + below(31);
            const std::vector<std::string>& letters = scripts[below(scripts.size())];
            std::vector<std::string> names;
            for (size_t i = 0; i < n; ++i) {
                const std::string tag = std::to_string(i);
                std::string name;
                for (size_t k = 0; k + tag.size() < std::max(length, tag.size() + 1); ++k) name += letters[below(letters.size())];
                names.push_back(name + tag);
            }
            std::vector<std::pair<size_t, size_t>> edges;
            switch (shape) {
                case 0: for (size_t i = 1; i < n; ++i) edges.emplace_back(0, i); break;
                case 1: for (size_t i = 0; i < n; ++i) if (n > 2 || i == 0) edges.emplace_back(i, (i + 1) % n); break;
                case 2: for (size_t i = 1; i < n; ++i) edges.emplace_back(i % 2 == 0 ? i - 2 : (i > 1 ? i - 1 : 0), i); break;
                case 3: for (size_t i = 1; i < n; ++i) edges.emplace_back(i <= n / 2 ? i - 1 : n / 2, i); break;
                case 4: {
                    const size_t w = std::max<size_t>(2, static_cast<size_t>(std::sqrt(static_cast<double>(n))));
                    for (size_t i = 1; i < n; ++i) edges.emplace_back(i % w == 0 ? i - w : i - 1, i);
                    for (size_t i = w + 1; i < n; ++i) if (i % w != 0) edges.emplace_back(i - w, i);
                    break;
                }
                default:
                    for (size_t i = 1; i < n; ++i) edges.emplace_back(below(i), i);
                    for (size_t e = 0; e < n && edges.size() < 60; ++e) {
                        const size_t a = below(n), b = below(n);
                        if (a != b) edges.emplace_back(std::min(a, b), std::max(a, b));
                    }
                    std::sort(edges.begin(), edges.end());
                    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
                    break;
            }
            std::string list;
            for (const auto& [a, b] : edges) list += (list.empty() ? "" : ", ") + names[a] + "-" + names[b];
            const std::string& key = keys[shape];
            std::vector<std::pair<std::string, std::string>> in = {{"edges", list}};
            if (key == "bfs_order") in.emplace_back("source", names[0]);
            for (const ze::Figure& f : solve_with_figures(key, typed(in)).figures) {
                ++pages;
                for (const SmallText& t : small_texts(f.svg))
                    if (texts_small++ < 8)
                        report += "\n  " + key + ", " + std::to_string(n) + " nodes of " + std::to_string(length) +
                                  " characters: \"" + t.text + "\" at " + std::to_string(t.size) + " units";
            }
        }
    }
    EXPECT_GT(pages, 300u);
    EXPECT_EQ(texts_small, 0u) << "texts under 8 px at the window's smallest scale:" << report;
}

}  // namespace
}  // namespace dm
