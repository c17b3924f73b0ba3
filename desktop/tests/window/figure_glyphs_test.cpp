// Every character a figure draws has a glyph in the embedded fonts: the
// title (bold) and caption (sans) that the page draws, and the SVG's texts,
// which librsvg sets in the same DejaVu faces. Checked on the figures of all worked
// examples and of requests whose answers bring the long-number forms
// (thin spaces, "×", superscript exponents).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/driver.h"
#include "figures/texts.h"
#include "framework/documents.h"
#include "framework/lib.h"
#include "svg_texts.h"
#include "json/json.h"
#include "runtime/py.h"
#include "solver/engine.h"
#include "window/fonts.h"
#include "window/headless_fonts.h"

namespace velmora {
namespace {

using Inputs = std::vector<std::pair<std::string, std::string>>;

// The worked example of every capability, its inputs typed as a user would.
std::vector<std::pair<std::string, Inputs>> worked_examples() {
    std::vector<std::pair<std::string, Inputs>> out;
    const ze::json::Result data = ze::json::parse(dm::capability_data_json());
    const ze::json::Value* caps = data.ok() ? data.value.find("caps") : nullptr;
    if (caps == nullptr || !caps->is_object()) return out;
    for (const auto& [key, cap] : caps->as_object()) {
        const ze::Procedure* p = dm::get_model().find_procedure(key);
        const ze::json::Value* example = cap.find("example");
        if (p == nullptr || example == nullptr) continue;
        Inputs inputs;
        for (const ze::InputSpec& spec : p->inputs) {
            const ze::json::Value* pair = example->find(spec.symbol);
            if (pair == nullptr || !pair->is_array() || pair->size() < 1) continue;
            std::string text = pair->as_array()[0].as_string();
            if (pair->size() > 1 && !pair->as_array()[1].as_string().empty()) text += " " + pair->as_array()[1].as_string();
            inputs.emplace_back(spec.symbol, text);
        }
        out.emplace_back(key, std::move(inputs));
    }
    return out;
}

std::vector<ze::Figure> figures_of(const std::string& key, const Inputs& in) {
    ze::FigureRequest request;
    request.model = &dm::get_model();
    request.key = key;
    for (const auto& [name, text] : in) request.inputs.emplace_back(name, ze::InputValue::text(text));
    request.clock = [] { return int64_t{0}; };
    ze::Outcome outcome;
    const uint64_t s0 = ze::work_budget().steps;
    ze::solve_request(outcome, dm::get_model(), key, request.inputs, std::nullopt);
    request.outcome = std::move(outcome);
    request.outcome_steps = ze::work_budget().steps - s0;
    return ze::build_figures(request);
}

using test::classed_svg_texts;

// Characters of `text` that `family` has no glyph for, or U+FFFD.
void expect_glyphs(std::string_view family, std::string_view text, const std::string& where, size_t& checked) {
    const ImFont* font = family_font(family);
    ASSERT_NE(font, nullptr);
    for (const char32_t c : ze::utf8_chars(text)) {
        ++checked;
        if (c < 0x20) continue;
        EXPECT_NE(c, U'\uFFFD') << where << ": " << text;
        EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
            << where << ": U+" << std::hex << static_cast<unsigned>(c) << " in " << family << ": " << text;
    }
}

void expect_figure_glyphs(const std::string& key, const std::vector<ze::Figure>& figures, size_t& checked) {
    static const std::set<std::string> mono = {"zep-t", "zep-mt", "zep-vt", "zep-ht"};
    static const std::set<std::string> bold = {"zep-l", "zep-bt", "zep-nt", "zep-ct"};
    for (const ze::Figure& f : figures) {
        expect_glyphs("bold", f.title, key + " (title)", checked);
        expect_glyphs("sans", f.caption, key + " (caption)", checked);
        for (const auto& [cls, text] : classed_svg_texts(f.svg))
            expect_glyphs(mono.contains(cls) ? "mono" : bold.contains(cls) ? "bold" : "sans", text,
                          key + " (" + cls + ")", checked);
    }
}

TEST(FigureGlyphs, EveryWorkedExampleFigureTextHasGlyphs) {
    test::HeadlessFonts imgui;
    const auto examples = worked_examples();
    ASSERT_GE(examples.size(), 99u);
    size_t checked = 0;
    for (const auto& [key, inputs] : examples) expect_figure_glyphs(key, figures_of(key, inputs), checked);
    EXPECT_GT(checked, 20000u);
}

// Outcomes whose numbers take the long forms: thin-space groups, "× 10ⁿ"
// with a superscript exponent, a negative exponent.
TEST(FigureGlyphs, LongNumberFormsHaveGlyphs) {
    test::HeadlessFonts imgui;
    const std::vector<std::pair<std::string, Inputs>> requests = {
        {"is_prime", {{"n", "1000000007"}}},
        {"cf_sqrt", {{"d", "999999989179"}}},
        {"derangements", {{"n", "30"}}},
        {"pigeonhole_max", {{"items", "733333333333333"}, {"boxes", "1"}}},
        {"logic_contradiction", {{"formula", "p | q"}}},
    };
    size_t checked = 0;
    for (const auto& [key, inputs] : requests) expect_figure_glyphs(key, figures_of(key, inputs), checked);
    for (const std::string_view family : {"sans", "bold", "mono"})
        expect_glyphs(family, ze::number_text(1e-7) + ze::number_text(2.62144e23) + ze::number_text(1000000007) +
                                  ze::power_of_ten_text(2e14) + ze::number_text(-9.87654e-12),
                      "number forms", checked);
    EXPECT_GT(checked, 500u);
}

}  // namespace
}  // namespace velmora
