/*
 * Builds the app headless from start options and checks the state it opens in: page, form, theme,
 * question reading and job numbers. Each test hands ui.create a shell made around ManualThreads,
 * which counts the threads started and runs a job only when the test calls run, so a page can be
 * seen busy before its answer exists. Results reach the page through job_intake, after the jobs
 * have run. The later tests drive the same app on through submit_question, open_capability and
 * start_compute_job.
 */
#include "window/app.h"

#include <gtest/gtest.h>

#include "core/app_info.h"
#include "job_fakes.h"
#include "headless_ui.h"
#include "window/panels.h"

namespace velmora {
namespace {

using test::HeadlessUi;
using test::ManualThreads;
using test::manual_shell;

// The open value is a model id, or a model id and a capability key split at the first slash. It is
// matched exactly, case included, and a value that names nothing known lands on the home page
// without starting a thread.
TEST(CreateApp, OpenValues) {
    HeadlessUi ui;
    struct Row {
        const char* open;
        AppPage::Kind kind;
        const char* key;  // of a capability page
    };
    const Row rows[] = {
        {"discrete_math", AppPage::Kind::ModelOverview, ""},
        {"discrete_math/", AppPage::Kind::ModelOverview, ""},
        {"discrete_math/mobius", AppPage::Kind::Capability, "mobius"},
        {"discrete_math/mobius/extra", AppPage::Kind::Home, ""},  // key "mobius/extra" does not exist
        {"another_model/mobius", AppPage::Kind::Home, ""},
        {"/mobius", AppPage::Kind::Home, ""},
        {"Discrete_math/mobius", AppPage::Kind::Home, ""},
    };
    for (const Row& row : rows) {
        // Made anew for each row so that started() counts this row's threads alone, and declared
        // before the app so that it outlives it.
        ManualThreads threads;
        const auto app = ui.create({.open = std::string(row.open)}, manual_shell(threads));
        EXPECT_EQ(app->page.kind, row.kind) << row.open;
        if (row.kind == AppPage::Kind::ModelOverview) {
            EXPECT_EQ(app->page.model_id, "discrete_math");
        }
        if (row.kind == AppPage::Kind::Capability) {
            const CapabilityPage* page = capability_page(*app);
            // ASSERT rather than EXPECT, since the lines below go through the pointer.
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->key, row.key);
            EXPECT_TRUE(page->busy) << "the open computes at once";
            EXPECT_EQ(threads.started(), 1u);
        } else {
            EXPECT_EQ(threads.started(), 0u) << row.open;
        }
    }
}

TEST(CreateApp, InitialStateAndWarmUp) {
    HeadlessUi ui;
    ManualThreads threads;
    AppShell shell = manual_shell(threads);
    // Set before the shell is moved into create, which is where the warm-up thread starts. With it
    // on, the count below is 1 although no page computes and job_number stays 0.
    shell.warm_up = true;
    const auto app = ui.create({}, std::move(shell));
    EXPECT_EQ(app->page.kind, AppPage::Kind::Home);
    EXPECT_EQ(app->job_number, 0u);
    EXPECT_EQ(app->selected_result, 0u);
    EXPECT_TRUE(app->search_text.empty());
    EXPECT_TRUE(app->question_text.empty());
    EXPECT_FALSE(app->question_reading || app->unread_question || app->focus_input || app->opened_capability ||
                 app->question_capability);
    EXPECT_FALSE(app->focus_search || app->about_open || app->scroll_to_top);
    EXPECT_EQ(app->side_panel_width, 330.0f);
    EXPECT_EQ(threads.started(), 1u) << "the warm-up thread";

    // A warm-up that cannot start is no failure.
    ManualThreads refusing;
    // The refusal has to be in place before create, because create itself tries to start the
    // warm-up.
    refusing.refuse = true;
    AppShell refused = manual_shell(refusing);
    refused.warm_up = true;
    EXPECT_EQ(ui.create({}, std::move(refused))->page.kind, AppPage::Kind::Home);
}

TEST(CreateApp, ThemeValue) {
    HeadlessUi ui;
    struct Row {
        std::optional<std::string> theme;
        bool toolkit_dark;
        bool dark;
    };
    // Only the exact lower-case names decide; anything else, an empty string or no value falls
    // back to the toolkit's setting. "Light" with a dark toolkit therefore gives dark, while
    // "light" with the same toolkit gives light.
    const Row rows[] = {
        {"dark", false, true},  {"light", true, false}, {"Light", true, true},  {"Dark", false, false},
        {"blue", true, true},   {std::nullopt, false, false}, {std::nullopt, true, true}, {"", false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(decide_dark(row.theme, row.toolkit_dark), row.dark) << row.theme.value_or("(none)");
        ManualThreads threads;
        AppShell shell = manual_shell(threads);
        shell.toolkit_dark = row.toolkit_dark;
        const auto app = ui.create({.theme = row.theme}, std::move(shell));
        EXPECT_EQ(app->dark, row.dark);
        // The toolkit's style is the decided theme's.
        const ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
        EXPECT_EQ(bg.x, imgui_colour_vec(palette_for(row.dark).surface).x);
    }
}

// The question box's hint shows a question this model answers as written:
// asked as it stands, it reads as combinations with n = 10 and k = 3 and is
// computed at once.
TEST(CreateApp, HintQuestionIsAnsweredAsWritten) {
    constexpr std::string_view lead = "Ask in words, e.g. ";
    // Must hold before the substr below: cutting at lead.size() throws when the hint is shorter
    // than the lead.
    ASSERT_TRUE(kQuestionHint.starts_with(lead));
    const std::string question(kQuestionHint.substr(lead.size()));
    HeadlessUi ui;
    ManualThreads threads;
    const auto app = ui.create({.ask = question}, manual_shell(threads));
    ASSERT_TRUE(app->question_reading) << question;
    EXPECT_EQ(app->question_reading->head.key, "combinations");
    EXPECT_FALSE(app->unread_question);
    ASSERT_NE(capability_page(*app), nullptr);
    const CapabilityForm& form = capability_page(*app)->form;
    // The size is asserted first because indexing fields[0] and fields[1] past the end would be
    // undefined.
    ASSERT_EQ(form.fields.size(), 2u);
    EXPECT_EQ(form.fields[0].value, "10");
    EXPECT_EQ(form.fields[1].value, "3");
    EXPECT_EQ(threads.started(), 1u);
}

TEST(CreateApp, AskWinsOverOpen) {
    HeadlessUi ui;
    ManualThreads threads;
    const auto app = ui.create({.open = std::string("discrete_math/mobius"), .ask = std::string("Is 97 prime?")},
                               manual_shell(threads));
    EXPECT_EQ(app->question_text, "Is 97 prime?");
    ASSERT_TRUE(app->question_reading);
    EXPECT_EQ(app->question_reading->head.key, "is_prime");
    EXPECT_FALSE(app->unread_question);
    // The reading opens its own page; the open value is ignored.
    ASSERT_NE(capability_page(*app), nullptr);
    EXPECT_EQ(capability_page(*app)->key, "is_prime");
    // The page opened by the reading is recorded as the question's own; opening another capability
    // directly empties this, as BuildsThePage checks.
    EXPECT_EQ(app->question_capability, (ModelCapability{"discrete_math", "is_prime"}));
    EXPECT_EQ(capability_page(*app)->form.fields.at(0).value, "97");
    EXPECT_EQ(threads.started(), 1u) << "the reading has an answer: computed at once";

    // An empty ask value goes into the box and reads nothing.
    const auto empty = ui.create({.ask = std::string()}, manual_shell(threads));
    EXPECT_EQ(empty->question_text, "");
    EXPECT_FALSE(empty->question_reading || empty->unread_question);

    // Text that cannot be read drops the earlier reading of "Is 97 prime?" and sets
    // unread_question in its place.
    app->question_text = "zzzz qqqq";
    submit_question(*app);
    EXPECT_FALSE(app->question_reading);
    ASSERT_TRUE(app->unread_question);
    // Relies on the step before: unread_question is still set from "zzzz qqqq", so a blank submit
    // that cleared it would show here.
    app->question_text = "  ";
    submit_question(*app);  // a blank question changes nothing
    EXPECT_TRUE(app->unread_question);
}

TEST(OpenCapability, BuildsThePage) {
    HeadlessUi ui;
    ManualThreads threads;
    const auto app = ui.create({}, manual_shell(threads));
    // The last argument says whether to compute at once. With false the page opens idle and no
    // thread starts; the open of euler_phi further down passes true and gets one thread and a busy
    // page.
    ASSERT_TRUE(open_capability(*app, "discrete_math", "mobius", false));
    const CapabilityPage* page = capability_page(*app);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->key, "mobius");
    EXPECT_EQ(page->title, model_data("discrete_math")->find_cap("mobius")->name);
    EXPECT_EQ(page->topic, "Number theory");
    EXPECT_EQ(page->form.key, "mobius");
    // Compares addresses: the page points at the model's own entry, not at a copy of it.
    EXPECT_EQ(page->cap_data, model_data("discrete_math")->find_cap("mobius"));
    EXPECT_EQ(page->model_entry, find_model_entry("discrete_math"));
    EXPECT_TRUE(page->figures.empty());
    EXPECT_FALSE(page->result || page->request_text || page->busy);
    EXPECT_EQ(page->figures_dark, app->dark);
    EXPECT_TRUE(app->scroll_to_top);
    EXPECT_EQ(app->opened_capability, (ModelCapability{"discrete_math", "mobius"}));
    EXPECT_EQ(threads.started(), 0u);

    // Unknown keys and other models change nothing.
    app->question_capability = ModelCapability{"discrete_math", "mobius"};
    // Taken after the successful open, and with question_capability filled by hand, so that a
    // failed open that touched either one would be noticed.
    const uint64_t job = app->job_number;
    EXPECT_FALSE(open_capability(*app, "discrete_math", "no_such_key", true));
    EXPECT_FALSE(open_capability(*app, "another_model", "mobius", true));
    // The trailing blank is part of the id and is not trimmed, so this model is unknown.
    EXPECT_FALSE(open_capability(*app, "discrete_math ", "mobius", true));
    // The same pointer as before: a failed open leaves the old page standing instead of rebuilding
    // it.
    EXPECT_EQ(capability_page(*app), page);
    EXPECT_EQ(app->job_number, job);
    EXPECT_TRUE(app->question_capability);

    // A successful open empties question_capability.
    ASSERT_TRUE(open_capability(*app, "discrete_math", "euler_phi", true));
    EXPECT_FALSE(app->question_capability);
    EXPECT_EQ(threads.started(), 1u);
    EXPECT_TRUE(capability_page(*app)->busy);
}

TEST(StartComputeJob, NumbersJobsAndCopiesTheForm) {
    HeadlessUi ui;
    ManualThreads threads;
    const auto app = ui.create({}, manual_shell(threads));
    start_compute_job(*app);  // no page: nothing
    EXPECT_EQ(app->job_number, 0u);
    EXPECT_EQ(threads.started(), 0u);

    open_capability(*app, "discrete_math", "mobius", false);
    // Read after the open, so the check below counts only the two starts and does not depend on
    // what opening a page adds to the number.
    const uint64_t opened = app->job_number;
    start_compute_job(*app);
    // A second start while the first job is still waiting is not refused: it gets its own number
    // and its own thread.
    start_compute_job(*app);
    EXPECT_EQ(app->job_number, opened + 2);
    CapabilityPage* page = capability_page(*app);
    page->form.key = "edited later";  // the running jobs keep their copies
    // Opening with false started no thread, so indexes 0 and 1 are the two jobs above. Both run
    // after the edit, and a job reading the live form would answer for "edited later".
    threads.run(0);
    threads.run(1);
    // The finished jobs do not fill the page by themselves; this call moves the result and the
    // request text into it and ends busy.
    job_intake(*app);
    ASSERT_TRUE(page->result);
    EXPECT_EQ(page->result->message, "answer for mobius");
    EXPECT_EQ(page->request_text, "{\"key\":\"mobius\"}");
    EXPECT_TRUE(page->result->request_text.empty()) << "the request text is kept beside the result";
    EXPECT_FALSE(page->busy);
}

TEST(AppInfo, NamesOfTheProgram) {
    EXPECT_EQ(window_title(), "Velmora Discrete Math");
    EXPECT_EQ(program_name(), "velmora-discrete-math");
}

}  // namespace
}  // namespace velmora
