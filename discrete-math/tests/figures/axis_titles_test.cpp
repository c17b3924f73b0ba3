// What a page's axes and shades say: an axis title states only what its
// axis shows (a round number the axis gives once stands apart from the
// label's relation), every figure of a page draws one answer text in one
// colour, the same in every legend, and an axis along x shows two tick
// numbers at least.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "figures/frame.h"
#include "figures/text_boxes_support.h"
#include "fixture_cases.h"
#include "framework/lib.h"
#include "solved_figures.h"
#include "worked_examples.h"

namespace dm {
namespace {

// The contents of the text elements of a class, each as a reader reads
// it, with the element's head.
struct DrawnText {
    std::string head;
    std::string text;
};
std::vector<DrawnText> texts_of_class(const std::string& svg, const std::string& cls) {
    std::vector<DrawnText> out;
    const std::string key = "<text class=\"" + cls + "\"";
    for (size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
        const size_t open = svg.find('>', at), close = svg.find("</text>", at);
        if (open == std::string::npos || close == std::string::npos) break;
        out.push_back({svg.substr(at, open - at), ze::testing::text_as_read(svg.substr(open + 1, close - open - 1))});
    }
    return out;
}

// The axis titles as read: the x title, and the lines of the turned y
// title joined by a blank.
std::vector<std::string> axis_titles(const std::string& svg) {
    std::vector<std::string> out;
    std::string turned;
    for (const DrawnText& t : texts_of_class(svg, "zep-l")) {
        if (t.head.find("rotate(-90)") != std::string::npos) turned += (turned.empty() ? "" : " ") + t.text;
        else out.push_back(t.text);
    }
    if (!turned.empty()) out.push_back(turned);
    return out;
}

// A title that joins a long number to its label's relation: a relation
// sign ("<", ">", "≤", "≥", "between") or a minus followed, before any
// bracket opens, by a number of five digits or more or by a power of ten
// ("r with 0 ≤ r < m − 153 222 950 000"). A number in brackets after the
// label ("(values above 153 222 900 000)", "(× 10²³)") stands apart.
std::optional<std::string> joined_number(const std::string& title) {
    static const std::vector<std::string> kRelations = {"<", ">", "\u2264", "\u2265", "between", "\u2212"};
    for (const std::string& sign : kRelations)
        for (size_t at = title.find(sign); at != std::string::npos; at = title.find(sign, at + 1)) {
            size_t digits = 0;
            for (size_t i = at + sign.size(); i < title.size() && title[i] != '(';) {
                if (std::isdigit(static_cast<unsigned char>(title[i]))) {
                    if (++digits >= 5) return title.substr(at);
                    ++i;
                } else if (title.compare(i, 2, "\u00d7") == 0) {
                    return title.substr(at);
                } else if (title[i] == ' ') {
                    ++i;
                } else if (title.compare(i, 2, "\u00a0") == 0) {
                    i += 2;
                } else if (title.compare(i, 3, "\u2009") == 0) {
                    i += 3;
                } else {
                    digits = 0;  // a number ends at anything but a group blank
                    ++i;
                }
            }
        }
    return std::nullopt;
}

std::vector<std::string> title_faults(const ze::Figure& f) {
    std::vector<std::string> out;
    for (const std::string& title : axis_titles(f.svg))
        if (const std::optional<std::string> joined = joined_number(title))
            out.push_back("\"" + f.title + "\": axis title \"" + title + "\"");
    return out;
}

// The colour a style sheet class fills with, without its alpha:
// "zep-b2" -> "#18a874".
std::string class_colour(const std::string& cls) {
    const std::string sheet(ze::figure_style_sheet());
    const size_t at = sheet.find("." + cls + "{fill:#");
    if (at == std::string::npos) return "?" + cls;
    return sheet.substr(at + cls.size() + 7, 7);
}

// The answer texts a figure shades by, each with its legend swatch's
// colour: a band legend (a swatch in its colour inline) and a map's legend
// (a swatch of a bar class); and the colours of the figure's bands, marks
// and cells.
struct Shades {
    std::vector<std::pair<std::string, std::string>> legend;  // text, colour
    std::set<std::string> drawn;
};
Shades shades_of(const ze::Figure& f) {
    Shades out;
    const std::string& svg = f.svg;
    const bool map = f.caption.find(" combinations (") != std::string::npos;
    for (size_t at = svg.find("<rect "); at != std::string::npos; at = svg.find("<rect ", at + 1)) {
        const size_t end = svg.find("/>", at);
        const std::string head = svg.substr(at, end - at);
        const bool swatch = head.find("width=\"12\" height=\"10\"") != std::string::npos;
        std::string colour;
        if (const auto style = ze::testing::attribute(head, "style"); style && style->rfind("fill:#", 0) == 0)
            colour = style->substr(5, 7);
        else if (const auto cls = ze::testing::attribute(head, "class")) {
            if (cls->rfind("zep-s", 0) == 0 || (map && cls->rfind("zep-b", 0) == 0)) colour = class_colour(*cls);
            else continue;
        } else {
            continue;
        }
        if (!swatch) {
            out.drawn.insert(colour);
            continue;
        }
        const size_t open = svg.find('>', end + 2), close = svg.find("</text>", end);
        if (svg.compare(end + 2, 5, "<text") != 0 || open == std::string::npos || close == std::string::npos) continue;
        out.legend.emplace_back(ze::testing::text_as_read(svg.substr(open + 1, close - open - 1)), colour);
    }
    // The marks of samples too narrow for a band, and a map's dots.
    for (size_t at = svg.find("style=\"stroke:#"); at != std::string::npos; at = svg.find("style=\"stroke:#", at + 1))
        if (svg.compare(at + 21, 16, ";stroke-width:2;") == 0) out.drawn.insert(svg.substr(at + 14, 7));
    if (map)
        for (size_t at = svg.find("<circle class=\"zep-b"); at != std::string::npos; at = svg.find("<circle class=\"zep-b", at + 1))
            out.drawn.insert(class_colour(svg.substr(at + 15, svg.find('"', at + 15) - at - 15)));
    return out;
}

// A page that draws one answer text in two colours, two texts of one
// figure in one colour, or a band in a colour its legend does not name.
std::vector<std::string> colour_faults(const std::vector<ze::Figure>& page) {
    std::vector<std::string> out;
    std::map<std::string, std::pair<std::string, std::string>> first;  // text -> colour, figure
    for (const ze::Figure& f : page) {
        const Shades s = shades_of(f);
        std::set<std::string> named;
        for (const auto& [text, colour] : s.legend) {
            if (!named.insert(colour).second) out.push_back("\"" + f.title + "\" gives two texts " + colour);
            const auto [at, added] = first.emplace(text, std::pair{colour, f.title});
            if (!added && at->second.first != colour)
                out.push_back("\"" + text + "\" is " + at->second.first + " in \"" + at->second.second + "\" and " +
                              colour + " in \"" + f.title + "\"");
        }
        if (!s.legend.empty())
            for (const std::string& colour : s.drawn)
                if (!named.count(colour)) out.push_back("\"" + f.title + "\" shades " + colour + " that its legend does not name");
    }
    return out;
}

// The tick numbers along x: one under each vertical grid line, on the row
// of x tick numbers (which stands lower where its first number would reach
// under the y tick numbers).
size_t x_ticks(const std::string& svg) {
    size_t n = 0;
    for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const std::string head = svg.substr(at, svg.find('>', at) - at);
        if (ze::testing::on_x_tick_row(head) && head.find("text-anchor=\"middle\"") != std::string::npos) ++n;
    }
    return n;
}

size_t vertical_grid_lines(const std::string& svg) {
    size_t n = 0;
    for (size_t at = svg.find("<line class=\"zep-g\""); at != std::string::npos; at = svg.find("<line class=\"zep-g\"", at + 1))
        if (svg.compare(svg.find("y1=", at), 9, "y1=\"44\" x") == 0) ++n;
    return n;
}

enum class Check { Title, Colours, Ticks };

struct Row {
    const char* key;
    std::vector<std::pair<std::string, std::string>> inputs;
    Check check;
    uint64_t budget = 0;  // the most samples the figures may take; 0: as the desktop asks
};

std::vector<ze::Figure> figures_of(const Row& row) {
    const auto still = [] { return int64_t{0}; };
    if (row.budget == 0) return solve_with_figures(row.key, typed(row.inputs), still).figures;
    return solve_with_figures(row.key, typed(row.inputs), still, row.budget).figures;
}

// The pages the faults were found on.
TEST(AxisTitles, ReproducersTitlesColoursAndTicks) {
    const std::vector<Row> rows = {
        // "The largest prime p < n − 2 147 483 600", ticks 0 to 60.
        {"previous_prime", {{"n", "2147483647"}}, Check::Title},
        // "The smallest prime p > n − 2 147 483 630".
        {"next_prime", {{"n", "2147483647"}}, Check::Title},
        // The m-sweep: "aᵉ mod m, between 0 and m − 1 − 43 080 200 000".
        {"mod_pow", {{"base", "999999999999998"}, {"exponent", "1"}, {"modulus", "53237337987"}}, Check::Title},
        // The second figure: "r with 0 ≤ r < m − 153 222 950 000".
        {"mod_reduce", {{"a", "-999999999995829"}, {"m", "190614298269"}}, Check::Title},
        // "1000000000000000x - 999999999999999y = 7": the a-sweep's "yes"
        // pink and "no" green, the b-sweep's "no" pink and "yes" green.
        {"linear_diophantine", {{"a", "1000000000000000"}, {"b", "-999999999999999"}, {"c", "7"}}, Check::Colours},
        // A sweep of two points near 10¹¹: "1 × 10¹¹ + 2" alone under it.
        {"cf_sqrt", {{"d", "100000000002"}}, Check::Ticks, 12},
    };
    for (const Row& row : rows) {
        const std::vector<ze::Figure> page = figures_of(row);
        ASSERT_FALSE(page.empty()) << row.key;
        size_t checked = 0;
        switch (row.check) {
            case Check::Title:
                for (const ze::Figure& f : page) {
                    for (const std::string& fault : title_faults(f)) ADD_FAILURE() << row.key << ": " << fault;
                    checked += axis_titles(f.svg).size();
                }
                break;
            case Check::Colours: {
                size_t shaded = 0;
                for (const ze::Figure& f : page) shaded += !shades_of(f).legend.empty();
                EXPECT_GE(shaded, 2u) << row.key;
                for (const std::string& fault : colour_faults(page)) ADD_FAILURE() << row.key << ": " << fault;
                checked = shaded;
                break;
            }
            case Check::Ticks:
                for (const ze::Figure& f : page) {
                    if (vertical_grid_lines(f.svg) == 0) continue;
                    ++checked;
                    EXPECT_GE(x_ticks(f.svg), 2u) << row.key << " \"" << f.title << "\": " << f.caption;
                }
                break;
        }
        EXPECT_GT(checked, 0u) << row.key;
    }
}

// The checks themselves, on texts and a page made up to hold each fault.
TEST(AxisTitles, ChecksFindEachFault) {
    EXPECT_TRUE(joined_number("The largest prime p < n \u2212 2\u00a0147\u00a0483\u00a0600"));
    EXPECT_TRUE(joined_number("aᵉ mod m, between 0 and m \u2212 1 \u2212 43 080 200 000"));
    EXPECT_TRUE(joined_number("Value \u2212 1.1111109 \u00d7 10²²"));
    EXPECT_FALSE(joined_number("The largest prime p < n (values above 2\u00a0147\u00a0483\u00a0580)"));
    EXPECT_FALSE(joined_number("nᵏ\u00a0(\u00d7\u00a010²³)"));
    EXPECT_FALSE(joined_number("aᵉ mod m, between 0 and m \u2212 1"));
    const auto band_legend = [](const std::string& a, const std::string& b) {
        return "<rect style=\"fill:" + a + "\" x=\"104\" y=\"246\" width=\"12\" height=\"10\"/><text class=\"zep-lt\" "
               "x=\"120\" y=\"256\">yes</text><rect style=\"fill:" + b + "\" x=\"104\" y=\"262\" width=\"12\" "
               "height=\"10\"/><text class=\"zep-lt\" x=\"120\" y=\"272\">no</text>";
    };
    const ze::Figure one{"a", "A as a varies", band_legend("#e0306f", "#18a874"), ""};
    const ze::Figure swapped{"b", "A as b varies", band_legend("#18a874", "#e0306f"), ""};
    const ze::Figure same{"c", "A as c varies", band_legend("#e0306f", "#e0306f"), ""};
    EXPECT_TRUE(colour_faults({one, one}).empty());
    EXPECT_EQ(colour_faults({one, swapped}).size(), 2u);
    EXPECT_FALSE(colour_faults({same}).empty());
}

// Every capability's worked example with each whole or number input set,
// in turn and then all at once, to values whose axes need a round number or
// a power of ten given once: near ±2³¹, from 10¹² to 10¹⁸ and near ±2⁶³,
// within each input's bounds. No axis title of any figure joins such a
// number to its label.
TEST(AxisTitles, NoTitleJoinsANumberToItsRelation) {
    static const std::vector<std::string> kValues = {
        "2147483647",          "2147483629",          "2147483649",           "-2147483649",
        "999999999989",        "1000000000039",       "10000000000000",       "99999999999973",
        "100000000000007",     "999999999999989",     "-999999999999989",     "1000000000000000",
        "1000000000000037",    "10000000000000061",   "100000000000000003",   "999999999999999989",
        "1000000000000000000", "-1000000000000000000", "9223372036854775783", "-9223372036854775783"};
    size_t pages = 0, titles = 0, noted = 0, faults = 0;
    std::string report;
    const auto check = [&](const std::string& key, const ze::RequestInputs& inputs, const std::string& what) {
        const std::vector<ze::Figure> page = solve_with_figures(key, inputs).figures;
        pages += !page.empty();
        for (const ze::Figure& f : page) {
            for (const std::string& title : axis_titles(f.svg)) {
                ++titles;
                noted += title.find("(values above ") != std::string::npos;
            }
            for (const std::string& fault : title_faults(f))
                if (faults++ < 12) report += "\n  " + key + " " + what + ": " + fault;
        }
    };
    for (const WorkedExample& w : worked_examples()) {
        const ze::Procedure* p = get_model().find_procedure(w.key);
        if (p == nullptr) continue;
        const auto within = [](const ze::InputSpec& spec, const std::string& value) {
            const double v = std::stod(value);
            return (spec.type == "integer" || spec.type == "number") && !(spec.min && v < spec.min->value) &&
                   !(spec.max && v > spec.max->value);
        };
        for (const std::string& value : kValues) {
            ze::RequestInputs all = w.inputs;
            size_t set = 0;
            for (const ze::InputSpec& spec : p->inputs) {
                if (!within(spec, value)) continue;
                ze::RequestInputs one = w.inputs;
                for (auto& [name, given] : one)
                    if (name == spec.symbol) given = ze::InputValue::text(value);
                for (auto& [name, given] : all)
                    if (name == spec.symbol) given = ze::InputValue::text(value);
                check(w.key, one, spec.symbol + " = " + value);
                ++set;
            }
            if (set >= 2) check(w.key, all, "every number = " + value);
        }
    }
    RecordProperty("pages", static_cast<int>(pages));
    RecordProperty("titles", static_cast<int>(titles));
    RecordProperty("noted", static_cast<int>(noted));
    EXPECT_GT(pages, 400u);
    EXPECT_GT(titles, 1000u);
    EXPECT_GT(noted, 20u) << "titles that give a round number once";
    EXPECT_EQ(faults, 0u) << report;
}

// Every capability's worked example and its seeded requests at and near
// each bound of each input: each page gives each answer text one colour in
// every figure and legend, and every axis along x shows two tick numbers
// at least.
TEST(AxisTitles, EveryPageGivesEachAnswerOneColour) {
    SplitMix64 draw{20261230};
    size_t pages = 0, shaded = 0, colour_faulty = 0, one_tick = 0;
    std::string report;
    const auto check = [&](const std::string& key, const ze::RequestInputs& inputs, const std::string& what) {
        const std::vector<ze::Figure> page = solve_with_figures(key, inputs).figures;
        ++pages;
        for (const ze::Figure& f : page) {
            shaded += !shades_of(f).legend.empty();
            if (vertical_grid_lines(f.svg) > 0 && x_ticks(f.svg) < 2 && one_tick++ < 6)
                report += "\n  " + what + " \"" + f.title + "\": " + std::to_string(x_ticks(f.svg)) + " x tick";
        }
        for (const std::string& fault : colour_faults(page))
            if (colour_faulty++ < 8) report += "\n  " + what + ": " + fault;
    };
    over_examples_near_bounds(draw, true, check);
    RecordProperty("shaded", static_cast<int>(shaded));
    EXPECT_GT(shaded, 50u);
    EXPECT_EQ(colour_faulty, 0u) << report;
    EXPECT_EQ(one_tick, 0u) << report;
}

}  // namespace
}  // namespace dm
