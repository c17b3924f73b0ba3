// The answer card, the explanation card and the figure cards drawn headless
// with the program's fonts: every capability's worked example computed, its
// answer and explanation cards drawn at the window's smallest size (the
// side panel at its default and at its widest) and at the size the window
// opens with. Every text of the cards, the "Assumes:" line's formulas among
// them, is whole inside its card:
// wrapped, shrunk to 70 % at most, or in a strip that scrolls far enough
// to show it; and every figure title is whole, on as many lines as it takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "core/compute.h"
#include "headless_ui.h"
#include "job_fakes.h"
#include "window/cards.h"

namespace velmora {
namespace {

using test::HeadlessUi;
using test::ManualThreads;
using test::manual_shell;

constexpr float slack = 0.5f;  // ImGui puts item edges on whole pixels

// What is wrong with a text as the card recorded it, or "".
std::string cut_text(const CardTextShown& shown) {
    if (shown.cut) return "it ends in \"…\" in place of the rest";
    if (shown.scale < 0.7f - 1e-3f) return "it is shrunk to " + std::to_string(shown.scale);
    if (shown.max.x - shown.min.x <= 0.0f && !shown.text.empty()) return "it takes no room";
    // How far a strip can still scroll either way.
    const float left_room = shown.scroll_x, right_room = shown.scroll_max_x - shown.scroll_x;
    if (shown.min.x < shown.room_min.x - left_room - slack || shown.max.x > shown.room_max.x + right_room + slack)
        return "it spans " + std::to_string(shown.min.x) + " to " + std::to_string(shown.max.x) + ", the card's room " +
               std::to_string(shown.room_min.x) + " to " + std::to_string(shown.room_max.x) + " scrolling by " +
               std::to_string(shown.scroll_max_x);
    return "";
}

struct Window {
    const char* name;
    ImVec2 size;
    float side_panel;
    bool may_scroll;  // whether some text may need a strip that scrolls
};

const Window kWindows[] = {
    {"smallest window", ImVec2(760, 520), side_panel_default_width, false},
    {"smallest window, widest side panel", ImVec2(760, 520), side_panel_max_width, true},
    {"opening size", ImVec2(1320, 860), side_panel_default_width, false},
};

// Each capability's worked example, computed once for every window.
const std::map<std::string, ComputeResult>& worked_answers() {
    static const std::map<std::string, ComputeResult> answers = [] {
        std::map<std::string, ComputeResult> out;
        HeadlessUi ui;
        ManualThreads threads;
        AppShell shell = manual_shell(threads);
        shell.services.compute = [](const ModelEntry& entry, const CapabilityForm& form, bool, float) {
            return compute_answer(entry, form);
        };
        std::unique_ptr<App> app = ui.create({}, std::move(shell));
        const ModelData* data = model_data("discrete_math");
        if (data == nullptr) return out;
        size_t ran = 0;
        for (const auto& [key, cap] : data->caps) {
            if (!open_capability(*app, "discrete_math", key, true)) continue;
            while (ran < threads.started()) threads.run(ran++);
            ui.settle(*app);
            const CapabilityPage& page = *capability_page(*app);
            if (page.result) out.emplace(key, *page.result);
        }
        return out;
    }();
    return answers;
}

TEST(AnswerCard, EveryCardTextIsWholeAtEverySize) {
    const ModelData* data = model_data("discrete_math");
    ASSERT_NE(data, nullptr);
    const std::map<std::string, ComputeResult>& answers = worked_answers();
    ASSERT_EQ(answers.size(), data->caps.size());
    for (const Window& window : kWindows) {
        HeadlessUi ui;
        ManualThreads threads;
        std::unique_ptr<App> app = ui.create({}, manual_shell(threads));
        ImGui::GetIO().DisplaySize = window.size;
        app->side_panel_width = window.side_panel;
        size_t cards = 0, texts = 0, formula_lines = 0, shrunk = 0, scrolled = 0;
        for (const auto& [key, result] : answers) {
            ASSERT_TRUE(open_capability(*app, "discrete_math", key, false)) << key;
            CapabilityPage& page = *capability_page(*app);
            page.result = result;
            ui.settle(*app);
            const std::string where = std::string(window.name) + ": " + key;
            EXPECT_TRUE(result.solved) << where << ": " << result.message;
            ++cards;
            size_t assumes = 0, elapsed = 0, explanations = 0;
            for (const CardTextShown& shown : page.card_texts) {
                if (shown.card != "answer" && shown.card != "explanation") continue;
                ++texts;
                EXPECT_EQ(cut_text(shown), "") << where << ": \"" << shown.text << "\"";
                if (!window.may_scroll) {
                    EXPECT_EQ(shown.scroll_max_x, 0.0f) << where << ": \"" << shown.text << "\"";
                }
                assumes += shown.text == "Assumes:" || shown.text.starts_with("Assumes: ");
                elapsed += shown.text.starts_with("Computed in ");
                explanations += shown.text == "What this means";
                formula_lines += shown.text.find(" (line ") != std::string::npos;
                shrunk += shown.scale < 1.0f;
                if (shown.scale < 1.0f && !window.may_scroll) std::printf("  shrunk: %s: %s (%.2f)\n", key.c_str(), shown.text.c_str(), shown.scale);
                scrolled += shown.scroll_max_x > 0.0f;
            }
            EXPECT_EQ(assumes, result.assumptions.empty() ? 0u : 1u) << where;
            EXPECT_EQ(elapsed, 1u) << where;
            EXPECT_EQ(explanations, result.explanation ? 1u : 0u) << where;
            // Every assumption has its record.
            for (const std::string& assumption : result.assumptions) {
                bool found = false;
                for (const CardTextShown& shown : page.card_texts)
                    found = found || shown.text.find(assumption) != std::string::npos;
                EXPECT_TRUE(found) << where << ": \"" << assumption << "\" is not drawn";
            }
        }
        std::printf("%s: %zu cards, %zu texts, %zu lines of broken formulas, %zu shrunk, %zu scrolling\n",
                    window.name, cards, texts, formula_lines, shrunk, scrolled);
    }
}

// The lines a student read cut at 760 x 520: each now whole, the formula's
// last piece on the line after its first.
TEST(AnswerCard, AssumptionsThatWereCutBreakBetweenPieces) {
    const std::map<std::string, ComputeResult>& answers = worked_answers();
    struct Row {
        const char* key;
        const char* assumption;  // of the capability's conditions
    };
    const Row rows[] = {
        {"elgamal_encrypt", "inputs accepted: 3 ≤ p ≤ 10¹⁵, 2 ≤ g ≤ 10¹⁵, 1 ≤ x, k, m ≤ 10¹⁵"},
        {"minimal_sop_minterms", "each minterm and don't-care is one of the row numbers 0 to 2ⁿ − 1 for n variables; "
                                 "at most 64 in each list"},
        {"crt", "inputs accepted: 2 to 12 congruences, each residue and modulus at most 10¹⁵ in size, moduli at least 1"},
        {"stars_and_bars", "inputs accepted: 0 ≤ total ≤ 2000, 1 ≤ variables ≤ 50, 0 ≤ lower, upper ≤ 2000"},
    };
    HeadlessUi ui;
    ManualThreads threads;
    std::unique_ptr<App> app = ui.create({}, manual_shell(threads));
    ImGui::GetIO().DisplaySize = ImVec2(760, 520);
    for (const Row& row : rows) {
        ASSERT_TRUE(answers.count(row.key)) << row.key;
        ASSERT_TRUE(open_capability(*app, "discrete_math", row.key, false)) << row.key;
        CapabilityPage& page = *capability_page(*app);
        page.result = answers.at(row.key);
        ui.settle(*app);
        size_t lines = 0;
        for (const CardTextShown& shown : page.card_texts) {
            if (!shown.text.starts_with(row.assumption)) continue;
            ++lines;
            EXPECT_EQ(cut_text(shown), "") << row.key << ": " << shown.text;
            EXPECT_EQ(shown.scale, 1.0f) << row.key << ": broken, not shrunk";
        }
        EXPECT_GE(lines, 2u) << row.key << ": \"" << row.assumption << "\" is not broken into lines at 760 x 520";
    }
}

// Figure titles of every length, in a column as narrow as the window's
// smallest size with the widest side panel makes it: each title whole, on
// as many lines as it takes.
TEST(FigureCards, TitlesAreWholeOnAsManyLinesAsTheyTake) {
    HeadlessUi ui;
    ManualThreads threads;
    auto textures = std::make_shared<test::CountingTextures>();
    std::unique_ptr<App> app = ui.create({}, manual_shell(threads, textures));
    const std::string clause = "Smallest non-negative solution of the congruence as the modulus varies, ";
    for (const Window& window : kWindows) {
        ImGui::GetIO().DisplaySize = window.size;
        app->side_panel_width = window.side_panel;
        ASSERT_TRUE(open_capability(*app, "discrete_math", "linear_congruence", false));
        CapabilityPage& page = *capability_page(*app);
        ComputeResult result;
        result.code = "SOLVED";
        result.solved = true;
        page.result = result;
        std::vector<std::string> titles;
        for (size_t n = 1; n <= 6; ++n) {
            std::string title;
            for (size_t i = 0; i < n; ++i) title += clause;
            title += "last words";
            titles.push_back(title);
        }
        std::vector<RenderedFigure> figures;
        for (const std::string& title : titles) {
            RenderedFigure figure;
            figure.title = title;
            figure.image = test::theme_image(false);
            figures.push_back(std::move(figure));
        }
        page.figures = load_figure_textures(textures, figures);
        ui.settle(*app);
        for (size_t f = 0; f < titles.size(); ++f) {
            const std::string card = "figure " + std::to_string(f + 1);
            std::string shown_title;
            for (const CardTextShown& shown : page.card_texts) {
                if (shown.card != card) continue;
                EXPECT_EQ(cut_text(shown), "") << window.name << ", " << card << ": " << shown.text;
                shown_title += (shown_title.empty() ? "" : " ") + shown.text;
            }
            EXPECT_EQ(shown_title, titles[f]) << window.name << ", " << card;
        }
    }
}

// The reading card at the window's smallest size and with the widest side
// panel, for every capability's name and for the longest names a reading
// gives: the name stands beside "Read as:" where it fits, else wraps between
// its words on the lines under it; every text lies inside the card, and one
// cut short ends in "…" (a link wider than the card). "Greatest common
// divisor and least common mul" ran past the card's edge at 760 x 520.
TEST(ReadingCard, TheNameWrapsInsideTheCard) {
    const ModelData* data = model_data("discrete_math");
    ASSERT_NE(data, nullptr);
    HeadlessUi ui;
    ManualThreads threads;
    std::unique_ptr<App> app = ui.create({}, manual_shell(threads));
    size_t wrapped = 0, cut_words = 0, visited = 0;
    for (const Window& window : kWindows) {
        ImGui::GetIO().DisplaySize = window.size;
        app->side_panel_width = window.side_panel;
        for (const auto& [key, cap] : data->caps) {
            // Every other page is the reading's own; on the rest it is
            // another reading the user picked, " (your choice)" after it.
            const bool own = visited++ % 2 == 0;
            QuestionReading reading;
            const std::string other = key == "mobius" ? "euler_phi" : "mobius";
            reading.head = own ? make_search_result("discrete_math", key, cap.name, "", 0.0f)
                               : make_search_result("discrete_math", other, other, "", 0.0f);
            reading.alternatives = {
                make_search_result("discrete_math", "stars_and_bars",
                                   "Integer solutions of x₁ + … + xₖ = n (stars and bars)", "", 0.0f),
                make_search_result("discrete_math", "gcd_lcm", "Greatest common divisor and least common multiple", "",
                                   0.0f)};
            if (!own) reading.alternatives.push_back(make_search_result("discrete_math", key, cap.name, "", 0.0f));
            reading.has_answer = false;
            reading.message = "the question names no value for every input";
            app->question_reading = reading;
            app->asked_question = "  What is the gcd of 12 and 18?  ";
            open_capability_with_inputs(*app, "discrete_math", key);
            ui.settle(*app);
            const CapabilityPage& page = *capability_page(*app);
            const std::string where = std::string(window.name) + ": " + key;
            std::vector<CardTextShown> name;
            bool after_read_as = false, question = false, choice = false;
            for (const CardTextShown& shown : page.card_texts) {
                if (shown.card != "reading") continue;
                // A text cut short says so: it ends in "…" (the record of a
                // link holds its whole text).
                CardTextShown whole = shown;
                whole.cut = false;
                EXPECT_EQ(cut_text(whole), "") << where << ": \"" << shown.text << "\"";
                if (shown.text == "Read as:") {
                    after_read_as = true;
                    continue;
                }
                if (shown.text == " (your choice)") {
                    choice = true;
                    continue;
                }
                if (after_read_as && !question && !shown.text.starts_with("Your question: ")) name.push_back(shown);
                question = question || shown.text.starts_with("Your question: ");
            }
            EXPECT_TRUE(question) << where << ": no question line";
            EXPECT_EQ(choice, !own) << where;
            // The lines hold the name's words in order, each whole, or a
            // word wider than the card alone on its line, ending in "…".
            std::string rest = page.title;
            for (const CardTextShown& shown : name) {
                if (shown.cut) {
                    const std::string head = shown.text.substr(0, shown.text.size() - std::string("…").size());
                    EXPECT_TRUE(shown.text.ends_with("…") && rest.starts_with(head)) << where << ": " << shown.text;
                    const size_t blank = rest.find(' ');
                    ++cut_words;
                    rest = blank == std::string::npos ? "" : rest.substr(blank + 1);
                    continue;
                }
                EXPECT_TRUE(rest.starts_with(shown.text))
                    << where << ": \"" << shown.text << "\" in \"" << rest << "\"";
                rest = rest.size() > shown.text.size() ? rest.substr(shown.text.size() + 1) : "";
            }
            EXPECT_EQ(rest, "") << where << ": the name is not drawn whole";
            wrapped += name.size() > 1;
        }
    }
    // At 760 x 520 the long names take two lines.
    EXPECT_GT(wrapped, 10u);
    std::printf("reading cards: %zu names on more than one line, %zu words cut\n", wrapped, cut_words);
}

// A wrapped text keeps each bound whole: "_" marks a no-break space. The
// blanks between clauses, and the words of prose, stay breaks.
TEST(CardTexts, BoundsHeldTogether) {
    struct Row {
        const char* text;
        const char* held;
    } rows[] = {
        {"inputs accepted: 3 ≤ p ≤ 10¹⁵, 2 ≤ g ≤ 10¹⁵, 1 ≤ a, b ≤ 10¹⁵",
         "inputs accepted: 3_≤_p_≤_10¹⁵, 2_≤_g_≤_10¹⁵, 1_≤_a,_b_≤_10¹⁵"},
        {"1 ≤ x, k, m ≤ 10¹⁵", "1_≤_x,_k,_m_≤_10¹⁵"},
        {"0 ≤ lower, upper ≤ 2000", "0_≤_lower,_upper_≤_2000"},
        {"x₁ + … + xₖ = n", "x₁ + … + xₖ_=_n"},
        {"1 < g < p", "1_<_g_<_p"},
        {"two or more whole numbers, each at least 1", "two or more whole numbers, each at_least_1"},
        {"2 to 20 numbers, each at most 10¹⁵", "2 to 20 numbers, each at_most_10¹⁵"},
        {"p and q are distinct primes", "p and q are distinct primes"},
        // A list of numbers, or names with no bound around them, breaks.
        {"n ≥ 1, k, m and r", "n_≥_1, k, m and r"},
        {"a, b ≤ 5", "a, b_≤_5"},
        {"the moduli, 2, 3, 5", "the moduli, 2, 3, 5"},
        {"", ""},
        {"≤", "≤"},
        {"  two  blanks ", "  two  blanks "},
    };
    for (const Row& row : rows) {
        std::string expected = row.held;
        for (size_t at = expected.find('_'); at != std::string::npos; at = expected.find('_', at))
            expected.replace(at, 1, "\u00A0");
        EXPECT_EQ(bounds_held(row.text), expected) << row.text;
    }
}

}  // namespace
}  // namespace velmora
