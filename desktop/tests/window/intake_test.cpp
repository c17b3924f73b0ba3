// The job-result intake, the figure textures, and the three ways a stale
// answer could reach the wrong page or theme: each in both arrival orders.
#include <gtest/gtest.h>

#include "job_fakes.h"
#include "headless_ui.h"
#include "window/app.h"

namespace velmora {
namespace {

using test::CountingTextures;
using test::drawn_dark;
using test::HeadlessUi;
using test::ManualThreads;
using test::manual_shell;

struct IntakeTest : ::testing::Test {
    HeadlessUi ui;
    ManualThreads threads;
    std::shared_ptr<CountingTextures> textures = std::make_shared<CountingTextures>();
    std::unique_ptr<App> app = ui.create({}, manual_shell(threads, textures));

    CapabilityPage& page() {
        CapabilityPage* page = capability_page(*app);
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Opens mobius and takes its first answer.
    void open_with_answer() {
        open_capability(*app, "discrete_math", "mobius", true);
        threads.run(threads.started() - 1);
        job_intake(*app);
    }
    bool all_drawn(bool dark) {
        for (const ShownFigure& shown : page().figures)
            if (drawn_dark(shown.figure) != dark) return false;
        return !page().figures.empty();
    }
};

TEST_F(IntakeTest, ComputedFillsThePageWithTextures) {
    open_with_answer();
    EXPECT_FALSE(page().busy);
    ASSERT_EQ(page().figures.size(), 2u);
    EXPECT_NE(page().figures[0].texture, nullptr);
    EXPECT_EQ(page().figures[0].texture->width(), 1u);
    EXPECT_EQ(page().figures[1].figure.slug, "fig-1");
    EXPECT_EQ(textures->uploads, 2);
    EXPECT_FALSE(page().figures_dark);
}

TEST_F(IntakeTest, TwoComputesOnlyTheNewestAnswers) {
    open_with_answer();
    start_compute_job(*app);  // job n
    start_compute_job(*app);  // job n + 1
    const size_t n = threads.started() - 2;
    threads.run(n);
    job_intake(*app);
    EXPECT_TRUE(page().busy) << "the older job's answer is dropped";
    EXPECT_EQ(textures->uploads, 2) << "and its figures never become textures";
    threads.run(n + 1);
    job_intake(*app);
    EXPECT_FALSE(page().busy);
    EXPECT_EQ(textures->uploads, 4);
    EXPECT_EQ(textures->live.size(), 2u) << "the first answer's textures are freed";
}

TEST_F(IntakeTest, AnswerAfterLeavingThePageIsDropped) {
    open_capability(*app, "discrete_math", "mobius", true);
    app->page = AppPage{};
    threads.run(0);
    job_intake(*app);
    EXPECT_EQ(app->page.kind, AppPage::Kind::Home);
    EXPECT_EQ(textures->uploads, 0);
}

TEST_F(IntakeTest, ReleasingThePageFreesItsTextures) {
    open_with_answer();
    EXPECT_EQ(textures->live.size(), 2u);
    app->page = AppPage{};
    EXPECT_TRUE(textures->live.empty());
    EXPECT_EQ(textures->releases, 2);
}

TEST_F(IntakeTest, FiguresWithoutImagesAndMalformedImages) {
    app->shell.services.compute = [](const ModelEntry&, const CapabilityForm& form, bool dark, float) {
        ComputedJob job = test::quick_compute({}, form, dark, 1.0f);
        job.figures = test::theme_figures({"a", "fail", "c", "d"}, dark);
        // Three bytes short of 2 x 2 pixels.
        job.figures[2].image = std::make_shared<const FigureImage>(FigureImage{2, 2, std::vector<uint8_t>(13, 0)});
        // No pixels at all.
        job.figures[3].image = std::make_shared<const FigureImage>(FigureImage{0, 5, {}});
        return job;
    };
    open_with_answer();
    ASSERT_EQ(page().figures.size(), 4u);
    EXPECT_NE(page().figures[0].texture, nullptr);
    EXPECT_EQ(page().figures[1].texture, nullptr);
    EXPECT_EQ(page().figures[1].figure.slug, "fig-1");
    EXPECT_EQ(page().figures[2].texture, nullptr);
    EXPECT_EQ(page().figures[3].texture, nullptr);
    EXPECT_EQ(textures->uploads, 1);
}

// A job whose figures come after its answer: `while_drawing` runs where the
// job thread draws them, after the answer was sent.
void answer_first(App& app, std::function<void()> while_drawing) {
    app.shell.services.compute = [](const ModelEntry&, const CapabilityForm& form, bool dark, float) {
        ComputedJob job = test::quick_compute({}, form, dark, 1.0f);
        job.figures.clear();
        job.figures_follow = true;
        return job;
    };
    app.shell.services.figures = [while_drawing](const ModelEntry&, const std::string&, bool dark, float) {
        while_drawing();
        return test::theme_figures({"a", "b", "c"}, dark);
    };
}

TEST_F(IntakeTest, TheAnswerShowsBeforeItsFiguresArrive) {
    bool checked = false;
    answer_first(*app, [&] {
        job_intake(*app);
        EXPECT_FALSE(page().busy);
        ASSERT_TRUE(page().result.has_value());
        EXPECT_EQ(page().result->message, "answer for mobius");
        EXPECT_TRUE(page().figures_coming);
        EXPECT_TRUE(page().figures.empty());
        checked = true;
    });
    open_with_answer();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(page().figures_coming);
    ASSERT_EQ(page().figures.size(), 3u);
    EXPECT_EQ(textures->uploads, 3);
    EXPECT_EQ(page().result->message, "answer for mobius");
}

TEST_F(IntakeTest, FiguresOfAnOlderJobAreDropped) {
    open_with_answer();  // two figures shown
    answer_first(*app, [&] {
        job_intake(*app);
        start_compute_job(*app);  // a newer job while the figures are drawn
    });
    start_compute_job(*app);
    threads.run(threads.started() - 1);
    job_intake(*app);
    EXPECT_TRUE(page().busy) << "the newer job has not answered";
    EXPECT_FALSE(page().figures_coming);
    EXPECT_TRUE(page().figures.empty());
    EXPECT_EQ(textures->uploads, 2) << "the older job's figures never become textures";
}

TEST_F(IntakeTest, FiguresDrawnForAThemeSwitchedAwayAreDrawnAgain) {
    answer_first(*app, [&] {
        job_intake(*app);
        switch_theme(*app);  // to dark, with the answer shown and its figures on the way
    });
    open_with_answer();
    EXPECT_FALSE(page().figures_coming);
    EXPECT_TRUE(redrawing_figures(page())) << "light figures for a dark window: drawn again";
    threads.run(threads.started() - 1);
    job_intake(*app);
    EXPECT_TRUE(all_drawn(true));
    EXPECT_EQ(page().figures.size(), 3u);
}

TEST_F(IntakeTest, AnswerWithoutFiguresFreesTheOldTextures) {
    open_with_answer();
    app->shell.services.compute = [](const ModelEntry&, const CapabilityForm&, bool, float) {
        ComputedJob job;
        job.result.code = "INVALID_INPUT";
        job.result.message = "n must be at least 1";
        return job;
    };
    start_compute_job(*app);
    threads.run(threads.started() - 1);
    job_intake(*app);
    EXPECT_TRUE(page().figures.empty());
    EXPECT_TRUE(textures->live.empty());
    EXPECT_EQ(page().result->code, "INVALID_INPUT");
}

TEST_F(IntakeTest, RerenderedReplacesOnlyTheFigures) {
    open_with_answer();
    const std::optional<ComputeResult> before = page().result;
    switch_theme(*app);  // dark: the light figures are drawn again
    ASSERT_EQ(threads.started(), 2u);
    EXPECT_FALSE(page().busy);
    threads.run(1);
    job_intake(*app);
    EXPECT_TRUE(all_drawn(true));
    EXPECT_TRUE(page().figures_dark);
    EXPECT_FALSE(page().busy);
    EXPECT_EQ(page().result->message, before->message);

    // Switching to the theme the figures already have starts nothing.
    switch_theme(*app);
    switch_theme(*app);
    EXPECT_EQ(threads.started(), 3u) << "only the switch back to light redraws";
}

TEST_F(IntakeTest, RerenderedForAnOlderJobIsDropped) {
    open_with_answer();
    switch_theme(*app);       // redraw for dark, current job number
    start_compute_job(*app);  // a new job: the redraw is now stale
    threads.run(1);
    job_intake(*app);
    EXPECT_TRUE(all_drawn(false)) << "the stale redraw is dropped";
    threads.run(2);
    job_intake(*app);
    EXPECT_TRUE(all_drawn(true)) << "the new job drew for dark";
}

TEST_F(IntakeTest, RedrawThatThrowsKeepsTheFigureWithoutImage) {
    app->shell.services.compute = [](const ModelEntry&, const CapabilityForm& form, bool dark, float) {
        ComputedJob job = test::quick_compute({}, form, dark, 1.0f);
        job.figures = test::theme_figures({"a", "throw", "c"}, dark);
        return job;
    };
    open_with_answer();
    switch_theme(*app);
    threads.run(1);
    job_intake(*app);
    ASSERT_EQ(page().figures.size(), 3u);
    EXPECT_TRUE(drawn_dark(page().figures[0].figure));
    EXPECT_EQ(page().figures[1].figure.image, nullptr);
    EXPECT_EQ(page().figures[1].texture, nullptr);
    EXPECT_EQ(page().figures[1].figure.title, "Figure 1");
    EXPECT_TRUE(drawn_dark(page().figures[2].figure));
}

// Fault: a page opened without a job must not show the answer of the job
// started for the page before it, whether that answer was sent before or
// after the new page opened.
TEST_F(IntakeTest, OldPagesAnswerNeverReachesAPageOpenedWithoutAJob) {
    for (const bool answer_first : {true, false}) {
        open_capability(*app, "discrete_math", "mobius", true);
        const size_t job = threads.started() - 1;
        if (answer_first) threads.run(job);
        open_capability(*app, "discrete_math", "euler_phi", false);
        if (!answer_first) threads.run(job);
        job_intake(*app);
        EXPECT_FALSE(page().result) << "answer first: " << answer_first;
        EXPECT_EQ(page().key, "euler_phi");
        EXPECT_TRUE(page().figures.empty());
    }
}

// Fault: a job whose thread cannot start says so and leaves the page free.
TEST_F(IntakeTest, JobThatCannotStart) {
    open_with_answer();
    threads.refuse = true;
    start_compute_job(*app);
    EXPECT_FALSE(page().busy);
    ASSERT_TRUE(page().result);
    EXPECT_EQ(page().result->code, "INTERNAL_ERROR");
    EXPECT_EQ(page().result->message, "This computation could not be started. Try again.");
    EXPECT_TRUE(page().figures.empty());
    EXPECT_FALSE(page().request_text);
    threads.refuse = false;
    start_compute_job(*app);  // the next Compute works again
    threads.run(threads.started() - 1);
    job_intake(*app);
    EXPECT_EQ(page().result->code, "SOLVED");
}

// Fault: a theme switch while a Compute runs. No redraw starts while busy;
// the answer, drawn for the old theme, keeps its result and shows no
// figures until they are drawn again for the new theme.
TEST_F(IntakeTest, ThemeSwitchDuringACompute) {
    open_with_answer();  // light figures shown
    start_compute_job(*app);
    const size_t job = threads.started() - 1;
    switch_theme(*app);  // dark, while busy
    EXPECT_EQ(threads.started(), job + 1) << "no redraw while busy";
    EXPECT_TRUE(app->dark);
    threads.run(job);
    job_intake(*app);
    EXPECT_FALSE(page().busy);
    EXPECT_EQ(page().result->message, "answer for mobius");
    EXPECT_TRUE(page().figures.empty()) << "no light figures on the dark page";
    EXPECT_TRUE(redrawing_figures(page()));
    ASSERT_EQ(threads.started(), job + 2) << "the redraw started at once";
    threads.run(job + 1);
    job_intake(*app);
    EXPECT_TRUE(all_drawn(true));
    EXPECT_TRUE(page().figures_dark);
    EXPECT_FALSE(redrawing_figures(page()));
}

// The same with the theme switched back while the redraw runs: the redraw
// for dark is dropped whenever it lands; the one for light shows.
TEST_F(IntakeTest, ThemeSwitchedBackWhileTheRedrawRuns) {
    for (const bool dark_redraw_first : {true, false}) {
        open_with_answer();
        start_compute_job(*app);
        const size_t job = threads.started() - 1;
        switch_theme(*app);  // dark
        threads.run(job);
        job_intake(*app);    // the redraw for dark starts
        switch_theme(*app);  // light again: a redraw for light
        ASSERT_EQ(threads.started(), job + 3);
        const size_t for_dark = job + 1, for_light = job + 2;
        threads.run(dark_redraw_first ? for_dark : for_light);
        job_intake(*app);
        threads.run(dark_redraw_first ? for_light : for_dark);
        job_intake(*app);
        EXPECT_TRUE(all_drawn(false)) << "dark redraw first: " << dark_redraw_first;
        EXPECT_FALSE(page().figures_dark);
        EXPECT_FALSE(redrawing_figures(page()));
    }
}

// A redraw started before a Compute lands after or before the answer; either
// way the answer's own figures are the ones shown.
TEST_F(IntakeTest, RedrawAndAnswerInBothOrders) {
    for (const bool redraw_first : {true, false}) {
        open_with_answer();  // light
        switch_theme(*app);  // dark: redraw R with the current job number
        const size_t redraw = threads.started() - 1;
        start_compute_job(*app);  // job J for dark
        const size_t job = threads.started() - 1;
        threads.run(redraw_first ? redraw : job);
        job_intake(*app);
        threads.run(redraw_first ? job : redraw);
        job_intake(*app);
        EXPECT_TRUE(all_drawn(true)) << "redraw first: " << redraw_first;
        EXPECT_FALSE(page().busy);
        switch_theme(*app);  // back to light for the next round
        threads.run(threads.started() - 1);
        job_intake(*app);
    }
}

// When no thread can start for the redraw of an answer drawn for the old
// theme, its figures are shown as they are rather than not at all.
TEST_F(IntakeTest, RedrawThatCannotStartShowsTheFiguresAsDrawn) {
    open_with_answer();
    start_compute_job(*app);
    const size_t job = threads.started() - 1;
    switch_theme(*app);
    threads.refuse = true;
    threads.run(job);
    job_intake(*app);
    EXPECT_TRUE(all_drawn(false));
    EXPECT_FALSE(page().figures_dark);
    EXPECT_FALSE(redrawing_figures(page()));
}

}  // namespace
}  // namespace velmora
