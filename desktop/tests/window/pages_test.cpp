// The capability page's cards drawn headless: layout rules, the form, the
// answer view and the figures, read back from the frame's text.
#include <gtest/gtest.h>

#include <cctype>

#include "framework/lib.h"
#include "headless_ui.h"
#include "job_fakes.h"
#include "window/answer_view.h"
#include "window/cards.h"
#include "window/figures_panel.h"
#include "window/form_panel.h"
#include "window/page_area.h"

namespace velmora {
namespace {

using test::HeadlessUi;
using test::ManualThreads;
using test::manual_shell;

TEST(PageLayout, ColumnAndFormColumns) {
    EXPECT_EQ(page_column(1300.0f, 1.0f).width, 1180.0f);
    EXPECT_EQ(page_column(1300.0f, 1.0f).margin, 60.0f);
    EXPECT_EQ(page_column(800.0f, 1.0f).width, 786.0f);
    EXPECT_EQ(page_column(800.0f, 1.0f).margin, 7.0f);
    EXPECT_EQ(page_column(2600.0f, 2.0f).width, 2360.0f);
    const std::pair<float, int> rows[] = {{200, 1}, {329, 1}, {330, 1}, {660, 2}, {989, 2}, {990, 3}, {5000, 3}};
    for (const auto& [width, columns] : rows) EXPECT_EQ(form_columns(width), columns) << width;
}

TEST(AnswerView, Texts) {
    const std::pair<const char*, const char*> headings[] = {
        {"SOLVED", "Answer"},
        {"NO_SOLUTION", "No admissible answer"},
        {"UNRECOGNIZED_FORMAT", "Not understood"},
        {"AMBIGUOUS", "More than one reading"},
        {"OUT_OF_SCOPE", "Outside this model"},
        {"MISSING_INPUT", "A value is missing"},
        {"INVALID_INPUT", "An input cannot be used"},
        {"NEEDS_INPUT", "Not computed"},
        {"INTERNAL_ERROR", "Not computed"},
        {"solved", "Not computed"},
    };
    for (const auto& [code, heading] : headings) EXPECT_EQ(answer_heading(code), heading) << code;

    const std::pair<double, const char*> times[] = {
        {0.5, "0.50 ms"}, {0.004, "0.00 ms"}, {12.34, "12.3 ms"}, {99.94, "99.9 ms"}, {1234.6, "1235 ms"},
    };
    for (const auto& [ms, shown] : times)
        EXPECT_EQ(elapsed_line(ms), std::string("Computed in ") + shown + " on this computer.") << ms;

    const std::string digits(2000, '7');
    EXPECT_EQ(shown_value(digits), std::string(1500, '7') + " \xE2\x80\xA6");
    EXPECT_EQ(shown_value(std::string(1500, '7')), std::string(1500, '7'));
    std::string greek;
    for (int i = 0; i < 1501; ++i) greek += "\xCE\xBB";  // λ, two bytes each
    EXPECT_EQ(shown_value(greek), greek.substr(0, 3000) + " \xE2\x80\xA6");
    EXPECT_EQ(shown_explanation(std::string(4001, 'w')), std::string(4000, 'w') + " \xE2\x80\xA6");
    EXPECT_EQ(shown_explanation(std::string(4000, 'w')), std::string(4000, 'w'));

    ResultRow row{"t", "time", "1.5", "1.5000001", ""};
    EXPECT_EQ(copy_text(row), "1.5000001");
    row.unit = "s";
    EXPECT_EQ(copy_text(row), "1.5000001 s");
}

TEST(FiguresPanel, ShownSize) {
    const ImVec2 wide = figure_shown_size(2000.0f, 1040, 680, 1.0f);
    EXPECT_EQ(wide.x, 832.0f);
    EXPECT_EQ(wide.y, 544.0f);
    const ImVec2 narrow = figure_shown_size(416.0f, 1040, 680, 1.0f);
    EXPECT_EQ(narrow.x, 416.0f);
    EXPECT_EQ(narrow.y, 272.0f);
    EXPECT_EQ(figure_shown_size(2000.0f, 1040, 680, 2.0f).x, 1664.0f);
    // A column narrower than 340 points (the side panel dragged to its
    // widest in the smallest window) still shows the figure 340 wide: its
    // texts are sized to read at 8 pixels there, and no smaller.
    for (const float available : {0.0f, 120.0f, 200.0f, 339.0f}) {
        const ImVec2 least = figure_shown_size(available, 1040, 680, 1.0f);
        EXPECT_EQ(least.x, 340.0f) << available;
        EXPECT_EQ(least.y, 340.0f * 680.0f / 1040.0f) << available;
        EXPECT_EQ(figure_shown_size(available, 1040, 680, 2.0f).x, 680.0f) << available;
    }
    // An image smaller than that is never blown up past its own size.
    EXPECT_EQ(figure_shown_size(100.0f, 200, 100, 1.0f).x, 160.0f);
}

TEST(FormPanel, Hints) {
    FormField field;
    field.required = true;
    EXPECT_STREQ(value_hint(field), "");
    field.required = false;
    EXPECT_STREQ(value_hint(field), "leave empty for the default");
    field.input_type = "vector";
    EXPECT_STREQ(value_hint(field), "e.g. 1, 2, 3");
    field.input_type = "matrix";
    EXPECT_STREQ(value_hint(field), "e.g. [[1, 2], [3, 4]]");
}

// The assumptions every capability states, as the answer's "Assumes:" line
// shows them: one that holds programming notation is a formula, never text.
// A text that matches no condition stays text.
TEST(AnswerView, EveryAssumptionWithNotationIsAFormula) {
    const ModelData* data = model_data("discrete_math");
    ASSERT_NE(data, nullptr);
    size_t formulas = 0;
    for (const auto& [key, cap] : data->caps) {
        const ze::Procedure* p = dm::get_model().find_procedure(key);
        ASSERT_NE(p, nullptr) << key;
        const std::vector<AssumptionPiece> pieces = assumption_pieces(p->assumptions, &cap);
        ASSERT_EQ(pieces.size(), p->assumptions.size()) << key;
        for (const AssumptionPiece& piece : pieces) {
            if (piece.formula != nullptr) {
                ++formulas;
                continue;
            }
            for (const char* notation : {"^", "<=", ">=", "!=", "*", "sqrt(", "floor(", "phi("})
                EXPECT_EQ(piece.text.find(notation), std::string::npos) << key << ": " << piece.text;
        }
    }
    EXPECT_GE(formulas, 60u);
    const CapData& twos = data->caps.at("twos_complement");
    const std::vector<AssumptionPiece> pieces =
        assumption_pieces({"-2^(b-1) <= n < 2^(b-1)", "a word of its own"}, &twos);
    EXPECT_NE(pieces[0].formula, nullptr);
    EXPECT_EQ(pieces[1].formula, nullptr);
    EXPECT_EQ(pieces[1].text, "a word of its own");
    EXPECT_EQ(assumption_pieces({"-2^(b-1) <= n < 2^(b-1)"}, nullptr)[0].formula, nullptr);
}

// Programming notation in a text the page draws: "^" before an exponent
// (a "^" between blanks is the xor a formula is typed with), "<=", ">=",
// "!=", "*", "sqrt(", "floor(", "ceil(", "phi(" and an index after "_".
std::string notation_in(std::string_view text) {
    for (const char* piece : {"<=", ">=", "!=", "*", "sqrt(", "floor(", "ceil(", "phi("})
        if (text.find(piece) != std::string_view::npos) return piece;
    for (size_t at = text.find('^'); at != std::string_view::npos; at = text.find('^', at + 1))
        if (at + 1 < text.size() && text[at + 1] != ' ') return "^";
    for (size_t at = text.find('_'); at != std::string_view::npos; at = text.find('_', at + 1))
        if (at + 2 == text.size() || (at + 2 < text.size() && !std::isalnum(static_cast<unsigned char>(text[at + 2]))))
            return "_";
    return "";
}

// Every meaning of every capability as the page draws it, the tile under an
// output's value and the caption beside an input's box, holds no programming
// notation: "the ciphertext c = m^e mod n" is drawn "the ciphertext c = mᵉ
// mod n". The data keeps its texts.
TEST(AnswerView, MeaningsAreDrawnAsMathematics) {
    const ModelData* data = model_data("discrete_math");
    ASSERT_NE(data, nullptr);
    size_t forms = 0, meanings = 0;
    for (const auto& [key, cap] : data->caps) {
        const std::optional<CapabilityForm> form = capability_form(key);
        ASSERT_TRUE(form) << key;
        ++forms;
        for (const FormField& field : form->fields) {
            ++meanings;
            EXPECT_EQ(notation_in(field_caption(field)), "") << key << ": " << field_caption(field);
        }
        for (const Output& output : cap.outputs) {
            ResultRow row;
            row.symbol = output.symbol;
            row.meaning = output.meaning;
            ++meanings;
            EXPECT_EQ(notation_in(tile_meaning(row)), "") << key << ": " << tile_meaning(row);
        }
    }
    EXPECT_EQ(forms, 99u);
    EXPECT_GT(meanings, 300u);
    struct Row {
        const char *meaning, *shown;
    } rows[] = {
        {"the ciphertext c = m^e mod n", "the ciphertext c = mᵉ mod n"},
        {"the pattern read as an unsigned integer (n mod 2^b)", "the pattern read as an unsigned integer (n mod 2ᵇ)"},
        {"the Bell number B_n", "the Bell number Bₙ"},
        {"integer part floor(sqrt(d))", "integer part ⌊√d⌋"},
    };
    for (const Row& r : rows) EXPECT_EQ(tile_meaning(ResultRow{"x", r.meaning, "1", "1", ""}), r.shown);
    FormField optional;
    optional.meaning = "the modulus m (2..10^12)";
    EXPECT_EQ(field_caption(optional), "the modulus m (2..10¹²) (optional)");
    optional.meaning = "the formula: ~ & ^ | -> <->";
    EXPECT_EQ(field_caption(optional), "the formula: ~ & ^ | -> <-> (optional)");
}

struct PageTest : ::testing::Test {
    HeadlessUi ui;
    ManualThreads threads;
    std::unique_ptr<App> app = ui.create({}, manual_shell(threads));
    std::string frames(int n = 3) {
        std::string text;
        for (int i = 0; i < n; ++i) text = ui.frame(*app);
        return text;
    }
    CapabilityPage& page() { return *capability_page(*app); }
};

TEST_F(PageTest, CapabilityPageWithItsAnswer) {
    open_capability(*app, "discrete_math", "mobius", true);
    std::string text = frames();
    EXPECT_NE(text.find("DISCRETE MATH \xC2\xB7 NUMBER THEORY"), std::string::npos) << text;
    EXPECT_NE(text.find(page().title), std::string::npos);
    EXPECT_NE(text.find("Fill in the inputs (prefilled with a worked example), then press Compute."),
              std::string::npos);
    EXPECT_EQ(text.find("Find"), std::string::npos);
    EXPECT_NE(text.find("Runs on this computer, offline."), std::string::npos);
    EXPECT_EQ(text.find("Answer"), std::string::npos) << "no answer before the job returns";

    threads.run(0);
    text = frames();
    EXPECT_NE(text.find("Answer"), std::string::npos) << text;
    EXPECT_NE(text.find("Computed in "), std::string::npos);
    EXPECT_NE(text.find("FIGURES FOR THESE INPUTS"), std::string::npos);
    EXPECT_NE(text.find("This figure could not be drawn."), std::string::npos) << "no texture store here";
}

// Two's complement assumes "-2^(b-1) <= n < 2^(b-1)": the answer's
// "Assumes:" line typesets it as its condition's formula, so the drawn text
// holds none of its notation.
TEST_F(PageTest, AssumptionsThatHoldMathematicsAreTypeset) {
    app->shell.services.compute = [](const ModelEntry&, const CapabilityForm&, bool, float) {
        ComputedJob job;
        job.result.code = "SOLVED";
        job.result.solved = true;
        job.result.assumptions = {"-2^(b-1) <= n < 2^(b-1)", "a word of its own"};
        return job;
    };
    open_capability(*app, "discrete_math", "twos_complement", true);
    threads.run(0);
    const std::string text = frames();
    const size_t assumes = text.find("Assumes:");
    ASSERT_NE(assumes, std::string::npos) << text;
    const std::string line = text.substr(assumes, text.find('\n', assumes) - assumes);
    for (const char* piece : {"^", "<=", "2^(b-1)"}) EXPECT_EQ(line.find(piece), std::string::npos) << line;
    EXPECT_NE(text.find("a word of its own"), std::string::npos) << text;
}

// rsa_encrypt's page draws its tile's meaning and the method line as
// mathematics.
TEST_F(PageTest, TileMeaningAndMethodLineAreMathematics) {
    app->shell.services.compute = default_job_services().compute;  // the engine's own answer
    open_capability(*app, "discrete_math", "rsa_encrypt", true);
    threads.run(threads.started() - 1);
    const std::string text = frames();
    ASSERT_TRUE(page().result && page().result->solved) << text;
    EXPECT_NE(text.find("the ciphertext c = mᵉ mod n"), std::string::npos) << text;
    EXPECT_NE(text.find("RSA encryption: c = mᵉ mod n by square-and-multiply"), std::string::npos) << text;
    EXPECT_EQ(text.find("m^e"), std::string::npos) << text;
}

// The capability's purpose under its formula reads as mathematics too, for
// every capability ("F_n = F_(n-1) + F_(n-2)" is drawn "Fₙ = Fₙ₋₁ + Fₙ₋₂").
TEST_F(PageTest, PurposeIsDrawnAsMathematics) {
    const ModelData* data = model_data("discrete_math");
    ASSERT_NE(data, nullptr);
    for (const auto& [key, cap] : data->caps) EXPECT_EQ(notation_in(meaning_text(cap.purpose)), "") << key;
    open_capability(*app, "discrete_math", "fibonacci", false);
    const std::string text = frames();
    EXPECT_NE(text.find("Fₙ with F₀ = 0, F₁ = 1, Fₙ = Fₙ₋₁ + Fₙ₋₂ (exact integer)."), std::string::npos) << text;
    EXPECT_EQ(text.find("F_n"), std::string::npos) << text;
}

TEST_F(PageTest, UnsolvedAnswerShowsTheMessage) {
    app->shell.services.compute = [](const ModelEntry&, const CapabilityForm&, bool, float) {
        ComputedJob job;
        job.result.code = "NEEDS_INPUT";
        job.result.message = "n is missing";
        return job;
    };
    open_capability(*app, "discrete_math", "mobius", true);
    threads.run(0);
    const std::string text = frames();
    EXPECT_NE(text.find("Not computed"), std::string::npos);
    EXPECT_NE(text.find("n is missing"), std::string::npos);
    EXPECT_EQ(text.find("Computed in"), std::string::npos);
    EXPECT_EQ(text.find("No figure is drawn"), std::string::npos);
    EXPECT_EQ(text.find("Figures are not available"), std::string::npos);
}

// A field left empty: the page heads the engine's NEEDS_INPUT "A value is
// missing" and names the empty fields by their labels, not by the capability
// key and a programming call.
TEST_F(PageTest, MissingValueNamesTheFieldsByTheirLabels) {
    struct Row {
        std::vector<size_t> cleared;  // fields of combinations emptied before Compute
        const char* message;
    };
    const Row rows[] = {
        {{1}, "Fill in \u201Cnumber chosen (0 to n)\u201D, then press Compute."},
        {{0, 1}, "Fill in \u201Cnumber of items to choose from (0 to 1000)\u201D and \u201Cnumber chosen (0 to n)\u201D, then "
                 "press Compute."},
    };
    app->shell.services.compute = default_job_services().compute;  // the engine's own answer
    for (const Row& row : rows) {
        open_capability(*app, "discrete_math", "combinations", false);
        for (size_t i : row.cleared) page().form.fields.at(i).value = "  ";
        start_compute_job(*app);
        threads.run(threads.started() - 1);
        const std::string text = frames();
        EXPECT_EQ(page().result->code, "MISSING_INPUT");
        EXPECT_NE(text.find("A value is missing"), std::string::npos) << text;
        EXPECT_NE(text.find(row.message), std::string::npos) << text;
        EXPECT_EQ(text.find("Not computed"), std::string::npos);
        EXPECT_EQ(text.find("solve("), std::string::npos);
    }
}

TEST(AnswerView, PageResultOfAMissingValue) {
    CapabilityForm form;
    form.key = "crt";
    for (const char* symbol : {"a", "b", "c"}) {
        FormField field;
        field.symbol = symbol;
        field.meaning = std::string("the value ") + symbol;
        field.required = true;
        form.fields.push_back(field);
    }
    form.fields[2].meaning.clear();  // a field without a label is named by its symbol
    ComputeResult needs;
    needs.code = "NEEDS_INPUT";
    needs.message = "crt needs a, b, c (...). Example: solve('crt', a=1, b=2, c=3).";
    struct Row {
        const char* request;
        const char* code;
        const char* message;
    };
    const Row rows[] = {
        {R"({"key": "crt", "inputs": {}, "target": null})", "MISSING_INPUT",
         "Fill in \u201Cthe value a\u201D, \u201Cthe value b\u201D and \u201Cc\u201D, then press Compute."},
        {R"({"key": "crt", "inputs": {"a": "1"}, "target": null})", "MISSING_INPUT",
         "Fill in \u201Cthe value b\u201D and \u201Cc\u201D, then press Compute."},
        // Nothing the request left out: the engine's own words stay.
        {R"({"key": "crt", "inputs": {"a": "1", "b": "2", "c": "3"}, "target": null})", "NEEDS_INPUT",
         needs.message.c_str()},
        {"not json", "NEEDS_INPUT", needs.message.c_str()},
        {"", "NEEDS_INPUT", needs.message.c_str()},
    };
    for (const Row& row : rows) {
        const ComputeResult shown = page_result(needs, form, row.request);
        EXPECT_EQ(shown.code, row.code) << row.request;
        EXPECT_EQ(shown.message, row.message) << row.request;
    }
    ComputeResult invalid = needs;
    invalid.code = "INVALID_INPUT";
    EXPECT_EQ(page_result(invalid, form, R"({"inputs": {}})").message, needs.message);
    form.target = "a";  // a target's field is never sent, so it is not missing
    EXPECT_EQ(page_result(needs, form, R"({"inputs": {"b": "2"}})").message, "Fill in \u201Cc\u201D, then press Compute.");
}

TEST_F(PageTest, SolvedWithoutFiguresSaysSoUnlessBusy) {
    app->shell.services.compute = [](const ModelEntry&, const CapabilityForm&, bool, float) {
        ComputedJob job;
        job.result.code = "SOLVED";
        job.result.solved = true;
        job.result.elapsed_ms = 0.5;
        return job;
    };
    open_capability(*app, "discrete_math", "mobius", true);
    threads.run(0);
    const std::string note = figures_available() ? "No figure is drawn for these inputs."
                                                 : "Figures are not available in this build.";
    std::string text = frames();
    EXPECT_NE(text.find(note), std::string::npos) << text;
    EXPECT_NE(text.find("Computed in 0.50 ms on this computer."), std::string::npos);
    start_compute_job(*app);
    text = frames();
    EXPECT_EQ(text.find(note), std::string::npos) << "not while a new computation runs";
}

// A page keeps an answer as it shows it: a value or an explanation longer
// than its tile or card shows is held cut as drawn (the period of
// √3000000019 has 103,210 terms), and the value to copy whole. The page
// draws and copies what the whole answer would give.
TEST_F(PageTest, ALongAnswerIsKeptAsItIsShown) {
    app->shell.services.compute = [](const ModelEntry& entry, const CapabilityForm& form, bool, float) {
        return compute_answer(entry, form);
    };
    app->shell.services.figures = [](const ModelEntry&, const std::string&, bool, float) {
        return std::vector<RenderedFigure>{};
    };
    open_capability(*app, "discrete_math", "cf_sqrt", false);
    page().form.fields.at(0).value = "3000000019";
    const ComputeResult whole = run_request(*page().model_entry, page().form);
    ASSERT_TRUE(whole.solved && whole.explanation);
    start_compute_job(*app);
    threads.run(0);
    const std::string text = frames();
    ASSERT_TRUE(page().result);
    const ComputeResult& kept = *page().result;
    ASSERT_EQ(kept.rows.size(), whole.rows.size());
    for (size_t i = 0; i < whole.rows.size(); ++i) {
        const ResultRow& row = whole.rows[i];
        SCOPED_TRACE(row.symbol);
        EXPECT_EQ(kept.rows[i].value_text, shown_value(row.value_text));
        EXPECT_EQ(shown_value(kept.rows[i].value_text), shown_value(row.value_text));
        EXPECT_EQ(copy_text(kept.rows[i]), copy_text(row));
        EXPECT_NE(text.find(shown_value(row.value_text)), std::string::npos);
    }
    EXPECT_GT(whole.rows[1].value_text.size(), 1500u * 8);
    EXPECT_LT(kept.rows[1].value_text.size(), 1510u);
    EXPECT_EQ(*kept.explanation, shown_explanation(*whole.explanation));
    EXPECT_EQ(shown_explanation(*kept.explanation), shown_explanation(*whole.explanation));
    EXPECT_LT(kept.explanation->size(), 4010u);
    EXPECT_NE(text.find(shown_explanation(*whole.explanation)), std::string::npos);
}

TEST_F(PageTest, ResetRestoresTheWorkedExampleAndComputes) {
    open_capability(*app, "discrete_math", "mobius", false);
    FormField& field = page().form.fields.at(0);
    const std::string example = field.example_value;
    field.value = "12345";
    act_on_form_requests(*app, page(), FormRequests{false, true});
    EXPECT_EQ(page().form.fields[0].value, example);
    EXPECT_EQ(threads.started(), 1u);
    act_on_form_requests(*app, page(), FormRequests{false, true});  // even with nothing changed
    EXPECT_EQ(threads.started(), 2u);
    act_on_form_requests(*app, page(), FormRequests{});
    EXPECT_EQ(threads.started(), 2u);
}

TEST_F(PageTest, EnterInAValueBoxComputesTheTypedValue) {
    open_capability(*app, "discrete_math", "mobius", false);
    frames();
    app->focus_input = page().form.fields.at(0).symbol;
    frames(2);
    EXPECT_FALSE(app->focus_input) << "taken once";
    ui.type("97");
    frames(1);
    EXPECT_EQ(page().form.fields[0].value, "97") << "the focused box had its text selected";
    ui.press(*app, test::key_enter);
    EXPECT_EQ(threads.started(), 1u);
}

TEST_F(PageTest, HomePageListsTheTopics) {
    const std::string text = frames();
    EXPECT_NE(text.find("Discrete Math"), std::string::npos);
    EXPECT_NE(text.find("Number theory"), std::string::npos) << text;
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(PageInput, TheEngineGetsValidUtf8) {
    test::HeadlessUi ui;
    test::ManualThreads threads;
    auto sent = std::make_shared<std::string>();
    AppShell shell = test::manual_shell(threads);
    shell.services.compute = [sent](const ModelEntry& entry, const CapabilityForm& form, bool dark, float scale) {
        *sent = form.fields.at(0).value;
        return test::quick_compute(entry, form, dark, scale);
    };
    const auto app = ui.create({}, std::move(shell));
    open_capability(*app, "discrete_math", "mobius", false);
    capability_page(*app)->form.fields.at(0).value = "9\xFF" "7";
    start_compute_job(*app);
    threads.run(0);
    EXPECT_EQ(*sent, "9\xEF\xBF\xBD" "7");
    EXPECT_EQ(capability_page(*app)->form.fields[0].value, "9\xFF" "7") << "the box keeps what was typed";
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A 100,000-digit value and a megabyte message draw within ImGui's 16-bit
// vertex indices (an overflow stops the program with an assertion).
TEST(PageInput, HugeTextsStayDrawable) {
    test::HeadlessUi ui;
    ImGui::NewFrame();
    ImGui::Begin("probe");
    value_tooltip(std::string(100000, '7'));
    ComputeResult result;
    result.code = "INVALID_INPUT";
    result.message = "n: got '" + std::string(1 << 20, '7') + "'";
    answer_ui(result, palette_for(false));
    ImGui::End();
    ImGui::Render();
    EXPECT_LT(ImGui::GetDrawData()->TotalVtxCount, 65536 * 2);
}

}  // namespace
}  // namespace velmora
