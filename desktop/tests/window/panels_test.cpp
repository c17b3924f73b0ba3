// The top bar, the About window, the side panel's search and browse list,
// the home page and the question cards, driven through ImGuiIO.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/group_digits.h"
#include "headless_ui.h"
#include "job_fakes.h"
#include "window/model_home.h"
#include "window/question_cards.h"

namespace velmora {
namespace {

using test::HeadlessUi;
using test::ManualThreads;
using test::manual_shell;

constexpr int key_down = 264;
constexpr int key_up = 265;

// Members are built in the order they are declared, and the initialiser of app uses both ui and
// threads, so app has to stay last. It is then also destroyed first, while the two it was built
// from still exist.
struct PanelsTest : ::testing::Test {
    HeadlessUi ui;
    ManualThreads threads;
    std::unique_ptr<App> app = ui.create({}, manual_shell(threads));
    // Returns the text of the last frame only; the earlier ones are drawn so that input and state
    // changes settle before a test looks. With n = 0 nothing is drawn and the string is empty.
    std::string frames(int n = 3) {
        std::string text;
        for (int i = 0; i < n; ++i) text = ui.frame(*app);
        return text;
    }
    // Reaches the search box through Ctrl+K, with a frame on each side of the shortcut so that the
    // box is ready before the text comes. Ctrl has to be up again before typing, because ImGui
    // text fields drop characters that arrive while it is held.
    void search_for(const char* text) {
        frames(1);
        ui.ctrl(true);
        ui.press(*app, test::key_k);
        ui.ctrl(false);
        frames(1);
        ui.type(text);
        frames(2);
    }
    // The lookup result is dereferenced without a check, so the fixture relies on the catalogue
    // holding "discrete_math".
    const IndexModel& own() { return *find_index_model(catalogue_index(), "discrete_math"); }
};

TEST(ModelHome, Columns) {
    // The widths sit on both sides of each step: 719 still gives one column and 720 two, 1079
    // still two and 1080 three. The last row shows that the count stays at three however wide the
    // page gets.
    const std::pair<float, int> rows[] = {{300, 1}, {359, 1}, {719, 1}, {720, 2}, {1079, 2}, {1080, 3}, {4000, 3}};
    for (const auto& [width, columns] : rows) EXPECT_EQ(topic_columns(width), columns) << width;
}

TEST_F(PanelsTest, HomePageHeaderAndTopics) {
    const std::string text = frames();
    const IndexModel& model = own();
    EXPECT_NE(text.find("MATHEMATICS"), std::string::npos) << text;
    EXPECT_NE(text.find("Discrete Math"), std::string::npos);
    // The counts come from the index and follow it, but the model version is written out here and
    // in AboutWindowCounts, so both need an edit when it changes.
    EXPECT_NE(text.find(fmt::format("{} capabilities in {} topics \xC2\xB7 version 1.0.3", capability_count(model),
                                    model.topics.size())),
              std::string::npos);
    // Walking the index covers a new topic or capability without an edit here.
    for (const IndexTopic& topic : model.topics) {
        EXPECT_NE(text.find(topic.name), std::string::npos);
        for (const IndexCap& cap : topic.caps) EXPECT_NE(text.find(cap.display), std::string::npos) << cap.key;
    }
}

TEST_F(PanelsTest, AboutWindowCounts) {
    app->about_open = true;
    const std::string text = frames();
    const IndexModel& model = own();
    EXPECT_NE(text.find("Version 1.2.0"), std::string::npos) << text;
    // The capability count passes through group_digits here, while the home page header prints the
    // bare number.
    EXPECT_NE(text.find(fmt::format("{} capabilities in {} topics (model version 1.0.3).",
                                    group_digits(capability_count(model)), model.topics.size())),
              std::string::npos);
    EXPECT_NE(text.find("The app makes no network connection."), std::string::npos);
}

TEST_F(PanelsTest, ThemeButtonNamesTheOtherTheme) {
    // The blank after the escaped bytes also ends the escape: in "\xBE Dark" the D is a hex digit
    // and would be taken into it if it followed directly.
    EXPECT_NE(frames().find("\xE2\x98\xBE Dark"), std::string::npos);
    switch_theme(*app);
    EXPECT_NE(frames().find("\xE2\x98\x80 Light"), std::string::npos);
}

TEST_F(PanelsTest, SearchKeysAndBrowseList) {
    std::string text = frames();
    EXPECT_NE(text.find("Overview \xC2\xB7 "), std::string::npos) << "an empty search shows the browse list";
    search_for("prime");
    text = frames();
    EXPECT_EQ(app->search_text, "prime");
    EXPECT_EQ(text.find("Overview \xC2\xB7 "), std::string::npos);
    // Runs the search with the panel's own limit, so the expected order and length are the
    // panel's. At least two results are needed because the steps below move the highlight from
    // index 0 to index 1.
    const std::vector<SearchResult> results = search_model("prime", kSearchPanelLimit);
    ASSERT_GE(results.size(), 2u);
    EXPECT_NE(text.find(results[0].name), std::string::npos);
    EXPECT_EQ(app->selected_result, 0u);
    ui.press(*app, key_up);
    EXPECT_EQ(app->selected_result, 0u) << "ArrowUp on the first changes nothing";
    ui.press(*app, key_down);
    EXPECT_EQ(app->selected_result, 1u);
    // Starts from index 1 and presses more often than there are results: with 5 results, 7 presses
    // would run to index 8 if the highlight were not held at 4.
    for (size_t i = 0; i < results.size() + 2; ++i) ui.press(*app, key_down);
    EXPECT_EQ(app->selected_result, results.size() - 1) << "ArrowDown on the last changes nothing";
    // The box still has the focus, so the letter is added to "prime" and the search becomes
    // "primes", which is the query the opened page is compared with below.
    ui.type("s");
    frames(2);
    EXPECT_EQ(app->selected_result, 0u) << "typing resets the highlight";

    ui.press(*app, test::key_enter);
    frames(1);
    ASSERT_NE(capability_page(*app), nullptr);
    EXPECT_EQ(capability_page(*app)->key, search_model("primes", kSearchPanelLimit).at(0).key);
    // Searching and moving the highlight start no job; the single one comes from opening the page.
    EXPECT_EQ(threads.started(), 1u);
}

TEST_F(PanelsTest, EscapeEmptiesTheSearch) {
    search_for("graph");
    ui.press(*app, test::key_escape);
    const std::string text = frames();
    EXPECT_EQ(app->search_text, "");
    EXPECT_NE(text.find("Overview \xC2\xB7 "), std::string::npos);
}

TEST_F(PanelsTest, NothingMatches) {
    search_for("zzqqxxjj");
    EXPECT_NE(frames().find("Nothing matches. Try fewer or shorter words."), std::string::npos);
}

TEST_F(PanelsTest, TypedQuestionReadingCard) {
    app->question_text = "  Is 97 prime?  ";
    submit_question(*app);
    ASSERT_NE(capability_page(*app), nullptr);
    const std::string text = frames();
    EXPECT_NE(text.find("Read as:"), std::string::npos) << text;
    EXPECT_NE(text.find("Your question: Is 97 prime?"), std::string::npos);
    EXPECT_NE(text.find("Read from the question: n = 97."), std::string::npos);
    EXPECT_EQ(text.find("(your choice)"), std::string::npos);
    // This test never calls threads.run, so the card is checked while the job is started but its
    // answer has not been produced.
    EXPECT_EQ(threads.started(), 1u);

    // The brand leads home and drops the reading.
    const ImRect bar = HeadlessUi::window_rect("##top_bar");
    // The point 30 pixels from the bar's left edge, at half its height, has to lie on the brand;
    // click_brand uses the same spot, so a change to the bar's layout affects both.
    ui.click(*app, bar.Min.x + 30.0f, bar.GetCenter().y);
    EXPECT_EQ(app->page.kind, AppPage::Kind::Home);
    EXPECT_FALSE(app->question_reading);
    // Opening the question's own capability again tells a dropped reading from one that the home
    // page merely did not draw.
    open_capability(*app, "discrete_math", "is_prime", false);
    EXPECT_EQ(frames().find("Read as:"), std::string::npos);
}

TEST_F(PanelsTest, UnreadQuestionCard) {
    app->question_text = "zzzz qqqq";
    submit_question(*app);
    const std::string text = frames();
    EXPECT_NE(text.find("Not read"), std::string::npos) << text;
    EXPECT_NE(text.find("Your question: zzzz qqqq"), std::string::npos);
    EXPECT_NE(text.find(app->unread_question->message), std::string::npos);
}

// The cards show the question that was read, whatever the box holds now.
TEST_F(PanelsTest, QuestionCardsShowTheQuestionAsRead) {
    app->question_text = "  zzzz qqqq ";
    submit_question(*app);
    app->question_text.clear();
    std::string text = frames();
    // The line end right after the text shows that the blanks behind the question are cut as well;
    // a search without it would also match an untrimmed question.
    EXPECT_NE(text.find("Your question: zzzz qqqq\n"), std::string::npos) << text;

    app->question_text = "Is 97 prime?";
    submit_question(*app);
    app->question_text = "something else";
    text = frames();
    EXPECT_NE(text.find("Read as:"), std::string::npos) << text;
    EXPECT_NE(text.find("Your question: Is 97 prime?\n"), std::string::npos) << text;
    // The first and the last match are the same position when the text is drawn no more than once;
    // a card that repeated it would make them differ.
    EXPECT_EQ(text.find("something else"), text.rfind("something else")) << "only the box shows the new text";
}

// A job that answers solved unless the form's first value is "bad".
ComputedJob solved_unless_bad(const ModelEntry& entry, const CapabilityForm& form, bool dark, float scale) {
    ComputedJob job = test::quick_compute(entry, form, dark, scale);
    // The outcome is chosen by the form handed to the job, so a test steers it by what it writes
    // into the first field. The check for no fields comes first because some form may have none to
    // index.
    if (!form.fields.empty() && form.fields[0].value == "bad") {
        job.result.code = "INVALID_INPUT";
        job.result.solved = false;
        job.figures.clear();
    }
    return job;
}

// Adds a compute function whose outcome a test can choose, and helpers that are meant to be
// chained: read_question opens a page, unread_question puts a second question above it, and
// user_computes needs that page to be still open.
struct QuestionCardRules : PanelsTest {
    // Index of the next job to run. It persists between calls of run_jobs, so a job is run once
    // even when a test computes several times.
    size_t ran = 0;
    // The replacement is in place before a test asks its first question, so the question's own job
    // goes through it too.
    void SetUp() override { app->shell.services.compute = solved_unless_bad; }
    // The started count is read again on each turn, so a job started while another runs is run as
    // well. The frames afterwards let the app take in the answers before anything is checked.
    void run_jobs() {
        while (ran < threads.started()) threads.run(ran++);
        frames();
    }
    // "Is 97 prime?" read and its page answered; the reading card is up.
    void read_question() {
        app->question_text = "Is 97 prime?";
        submit_question(*app);
        run_jobs();
        // A failed ASSERT leaves only this helper; the calling test goes on with its next
        // statement.
        ASSERT_NE(frames().find("Read as:"), std::string::npos) << "the question's own answer keeps the card";
    }
    // A question no model reads, shown above the open page.
    void unread_question() {
        app->question_text = "zzzz qqqq";
        submit_question(*app);
        ASSERT_NE(frames().find("Not read"), std::string::npos);
    }
    // True when either card is up, so a false result means that both are gone. Each call draws
    // three more frames.
    bool cards_shown() {
        const std::string text = frames();
        return text.find("Read as:") != std::string::npos || text.find("Not read") != std::string::npos;
    }
    void user_computes(const char* value) {
        // Writes straight into the form instead of typing, which leaves the focus where it was. It
        // needs an open capability page with at least one field.
        capability_page(*app)->form.fields[0].value = value;
        ui.press(*app, test::key_enter);  // nothing has the focus: Enter computes the page
        run_jobs();
    }
    void click_brand() {
        const ImRect bar = HeadlessUi::window_rect("##top_bar");
        ui.click(*app, bar.Min.x + 30.0f, bar.GetCenter().y);
    }
};

TEST_F(QuestionCardRules, AnotherCapabilityDropsThem) {
    read_question();
    unread_question();
    open_capability(*app, "discrete_math", "mobius", true);
    EXPECT_FALSE(cards_shown());
    // Returning to the page the question opened shows that the cards were dropped, not just hidden
    // on the other page.
    open_capability(*app, "discrete_math", "is_prime", true);
    EXPECT_FALSE(cards_shown()) << "nor do they come back with the question's page";
}

TEST_F(QuestionCardRules, HomeDropsThem) {
    read_question();
    unread_question();
    click_brand();
    EXPECT_EQ(app->page.kind, AppPage::Kind::Home);
    EXPECT_FALSE(cards_shown());

    unread_question();
    EXPECT_TRUE(cards_shown()) << "a question not read on the home page is told there";
    // Setting the page directly bypasses the link, so the test has to make the link's drop call
    // itself.
    app->page = AppPage{AppPage::Kind::ModelOverview, "discrete_math", nullptr};
    drop_question_cards(*app);  // what the overview link does
    EXPECT_FALSE(cards_shown());
}

TEST_F(QuestionCardRules, OnlyTheUsersSolvedComputationDropsThem) {
    read_question();
    unread_question();
    user_computes("bad");
    EXPECT_TRUE(cards_shown()) << "an answer that is no solution leaves the cards";
    // This is the value the question already had, and its own solved answer kept the card in
    // read_question. What counts is therefore who computes, not whether the input changed.
    user_computes("97");
    EXPECT_FALSE(cards_shown());
    // Looks at the state as well as the drawing, so neither card can return on a later frame.
    EXPECT_FALSE(app->question_reading);
    EXPECT_FALSE(app->unread_question);
}

TEST_F(QuestionCardRules, PartialReadingCardGoesOnceTheFormIsComputed) {
    // A reading without an answer: the card says so in red until the user
    // fills in the form and computes.
    QuestionReading reading;
    reading.head = make_search_result("discrete_math", "mobius", "mobius", "", 0.0f);
    reading.message = "could not be read completely";
    reading.needs = {"n"};
    app->question_reading = reading;
    app->asked_question = "mobius of what";
    // The reading is stored before this call because the call reads it to fill the form;
    // has_answer was not set and n is needed, so the page opens without an answer.
    open_capability_with_inputs(*app, "discrete_math", "mobius");
    EXPECT_NE(frames().find("could not be read completely"), std::string::npos);
    user_computes("30");
    EXPECT_EQ(frames().find("could not be read completely"), std::string::npos);
}

TEST(QuestionCards, ReadInputsText) {
    QuestionReading reading;
    // The third member is the unit: "kg" is added after a blank, while an empty unit leaves no
    // trailing blank before the comma.
    reading.inputs = {{"n", "97", ""}, {"m", "5", "kg"}};
    EXPECT_EQ(read_inputs_text(reading), "n = 97, m = 5 kg");
    // An input whose symbol has an underscore is named as its field is labelled.
    QuestionReading base;
    // The head ties the symbols to a capability's form, where the labels are found; the reading
    // above has no head and prints its bare symbols.
    base.head = make_search_result("discrete_math", "base_convert", "Base (radix) conversion", "", 0.0f);
    base.inputs = {{"digits", "1011", ""}, {"from_base", "37", ""}, {"to_base", "10", ""}};
    EXPECT_EQ(read_inputs_text(base), "digits = 1011, the source base = 37, the target base = 10");
    // A box that holds the question's text its field refuses was not read.
    QuestionReading refused;
    refused.inputs = {{"c", "279\u001e\u20000", ""}, {"d", "2753", ""}, {"n", "3233", ""}};
    refused.needs = {"c"};
    EXPECT_EQ(read_inputs_text(refused), "d = 2753, n = 3233");
    // Only c is left, and it is still listed in needs, so nothing counts as read and the text is
    // empty.
    refused.inputs.resize(1);
    EXPECT_EQ(read_inputs_text(refused), "");
}

// A slot that a control character and a wide blank break: its box holds the
// slot's whole text as typed, the card names the refusal, and "Read from the
// question" lists only what the fields read.
TEST_F(PanelsTest, BrokenSlotShowsItsTypedText) {
    app->question_text = "Decrypt c = 279\u001e\u20000 with the RSA private key d = 2753, n = 3233.";
    submit_question(*app);
    ASSERT_NE(capability_page(*app), nullptr);
    EXPECT_EQ(capability_page(*app)->key, "rsa_decrypt");
    const std::string text = frames();
    EXPECT_NE(text.find("Read from the question: d = 2753, n = 3233."), std::string::npos) << text;
    EXPECT_NE(text.find("the question holds \\u001e, a control character, and \\u2000 (en quad) inside"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("c: '279\\u001e"), std::string::npos) << text;
    // The field keeps the raw characters, unlike the message, which shows them as escapes.
    for (const FormField& field : capability_page(*app)->form.fields) {
        if (field.symbol == "c") {
            EXPECT_EQ(field.value, "279\u001e\u20000");
        }
    }
    EXPECT_EQ(threads.started(), 0u) << "nothing is computed from a refused box";
}

// open_capability_with_inputs, with readings built by hand.
struct WithInputsTest : PanelsTest {
    // The key doubles as the display name, and needs defaults to empty, which stands for a reading
    // that lacks no input.
    QuestionReading reading_of(const char* key, std::vector<QuestionInput> inputs, bool answer,
                               std::vector<std::string> needs = {}) {
        QuestionReading reading;
        reading.head = make_search_result("discrete_math", key, key, "", 0.0f);
        reading.inputs = std::move(inputs);
        reading.has_answer = answer;
        reading.needs = std::move(needs);
        return reading;
    }
};

// The steps share one app and the started count runs on through them (1, 2, 2, 3, 4), so adding,
// removing or moving a step shifts the numbers after it.
TEST_F(WithInputsTest, Table) {
    // Without a reading: the worked example, computed.
    open_capability_with_inputs(*app, "discrete_math", "mobius");
    EXPECT_EQ(threads.started(), 1u);

    // The reading's own page with an answer: computed with the value read.
    app->question_reading = reading_of("mobius", {{"n", "42", ""}}, true);
    open_capability_with_inputs(*app, "discrete_math", "mobius");
    EXPECT_EQ(capability_page(*app)->form.fields[0].value, "42");
    EXPECT_EQ(threads.started(), 2u);
    // The extra parentheses are needed because the preprocessor does not group by braces and would
    // split the macro's arguments at the comma inside them.
    EXPECT_EQ(app->question_capability, (ModelCapability{"discrete_math", "mobius"}));

    // Its own page without an answer: the first needed input takes the focus.
    app->question_reading = reading_of("mobius", {}, false, {"n"});
    open_capability_with_inputs(*app, "discrete_math", "mobius");
    EXPECT_EQ(capability_page(*app)->form.fields[0].value, "") << "fields the reading lacks are emptied";
    EXPECT_EQ(app->focus_input, "n");
    // Still two: a reading that lacks an input opens the page without starting a job.
    EXPECT_EQ(threads.started(), 2u);

    // Another reading's page that the reading fills completely: computed.
    app->focus_input.reset();
    // has_answer is false, as in the step before, yet a job starts: on a page other than the
    // reading's own, it is enough that the reading fills the whole form.
    app->question_reading = reading_of("mobius", {{"n", "42", ""}}, false);
    open_capability_with_inputs(*app, "discrete_math", "euler_phi");
    EXPECT_EQ(capability_page(*app)->form.fields[0].value, "42");
    EXPECT_EQ(threads.started(), 3u);
    EXPECT_EQ(app->question_capability, (ModelCapability{"discrete_math", "euler_phi"}));

    // Another reading's page that the reading fills none of: its worked example, computed.
    open_capability_with_inputs(*app, "discrete_math", "gcd_lcm");
    // The reading still holds only n, which fits no field here, so the form is left alone rather
    // than emptied as on the reading's own page.
    EXPECT_FALSE(capability_page(*app)->form.fields[0].value.empty()) << "the worked example stays";
    EXPECT_EQ(threads.started(), 4u);

    // A key without a form: nothing opens, the question's page is noted.
    const size_t before = threads.started();
    open_capability_with_inputs(*app, "discrete_math", "no_such_key");
    EXPECT_EQ(threads.started(), before);
}

}  // namespace
}  // namespace velmora
