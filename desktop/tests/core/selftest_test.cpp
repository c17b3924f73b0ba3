/*
 * Runs the self-test against made-up services and a small catalogue, and checks its report, its
 * exit code and its error output. SelftestRun starts out as a run that passes; a test changes its
 * public fields, calls go() once, and reads the lines returned together with code, out and err.
 * The services stand in for figure drawing, question reading and typesetting, so each fault can be
 * caused alone and the counts in the report are known beforehand. The last tests check the thread
 * count and the box check by themselves.
 */
#include "core/selftest.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace velmora {
namespace {

// A final newline adds no empty line here, so lines.back() is the last line printed, which the
// tests take to be the summary.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The bool from starts_with adds 0 or 1.
size_t count_starting(const std::vector<std::string>& lines, std::string_view prefix) {
    size_t n = 0;
    for (const std::string& line : lines) n += line.starts_with(prefix);
    return n;
}

bool has_line(const std::vector<std::string>& lines, std::string_view wanted) {
    for (const std::string& line : lines)
        if (line == wanted) return true;
    return false;
}

// One model with one topic holding the given keys in order. The id must be the one the model data
// is looked up by; a key absent from that data is reported as not answered.
std::vector<IndexModel> catalogue_with(std::vector<std::string> keys) {
    IndexModel model;
    model.id = "discrete_math";
    model.display = "Discrete Math";
    IndexTopic topic;
    topic.name = "Everything";
    for (std::string& key : keys) topic.caps.push_back(IndexCap{std::move(key), "", "procedure"});
    model.topics.push_back(std::move(topic));
    return {std::move(model)};
}

// A single opaque black pixel. What matters is that the pointer is not null: a figure with a null
// image counts as not drawn.
std::shared_ptr<const FigureImage> some_image() { return std::make_shared<FigureImage>(FigureImage{1, 1, {0, 0, 0, 255}}); }

// Services that do everything right: two drawn figures per solved case,
// every question read as its own capability, every formula typeset.
SelftestServices working_services() {
    SelftestServices s;
    s.figures = [](const ModelEntry&, const std::string&) {
        return std::vector<RenderedFigure>{{"a", "A", "", "<svg/>", some_image()}, {"b", "B", "", "<svg/>", some_image()}};
    };
    // Only a question containing this word is read, so of the two worked questions one is
    // recognised, which gives the 50.0% in the expected ASK line.
    s.ask = [](std::string_view question) -> std::optional<QuestionReadingIds> {
        if (question.find("Möbius") != std::string_view::npos) return QuestionReadingIds{"discrete_math", "mobius", {}};
        return std::nullopt;
    };
    // The check is lent to the body for the length of the call, not returned. Its box grows with
    // the size and is finite and wide: size 20 gives 60 x 20+5, which passes.
    s.with_typesetter = [](const std::function<void(const TypesetCheck&)>& body) {
        body([](const ze::json::Value&, float size) { return typeset_box_check(size * 3, size, size / 4); });
    };
    return s;
}

// The model's capability data cut down to the two capabilities the test
// catalogue lists, so the counted questions and formulas stay fixed while
// the model grows.
const ModelData* two_capability_data(std::string_view id) {
    // Static, so the pointer handed out stays valid after the call and the copy is cut only once,
    // even if two threads ask for it at the same time.
    static const ModelData cut = [] {
        ModelData d = *model_data("discrete_math");
        // Both maps must be cut to the same keys, since capabilities and explanations are counted
        // separately.
        std::erase_if(d.caps, [](const auto& kv) { return kv.first != "mobius" && kv.first != "graphical_sequence"; });
        std::erase_if(d.explain,
                      [](const auto& kv) { return kv.first != "mobius" && kv.first != "graphical_sequence"; });
        return d;
    }();
    // Another id falls through to the real lookup.
    return id == "discrete_math" ? &cut : model_data(id);
}

// A self-test run with captured output.
struct SelftestRun {
    // Each field is a copy owned by the run, so a test may change it before go() without touching
    // the shared model table or another run.
    std::vector<IndexModel> catalogue = catalogue_with({"mobius", "graphical_sequence"});
    std::vector<ModelEntry> models{model_table().begin(), model_table().end()};
    SelftestServices services = working_services();
    std::function<const ModelData*(std::string_view)> data = two_capability_data;
    bool verbose = false;

    std::string out;
    std::string err;
    // Neither of the codes the tests expect, 0 for a pass and 1 for a failure, so a run that never
    // happened cannot look like one.
    int code = -1;

    std::vector<std::string> go() {
        // The run uses two threads, so appending to err takes a lock. Appending to out takes none,
        // so the self-test must not write its report from two threads at once.
        std::mutex err_lock;
        SelftestSetup setup;
        setup.title = "Velmora Discrete Math";
        setup.models = models;
        // The setup only points at the catalogue, which this object owns and keeps alive
        // throughout the call.
        setup.catalogue = &catalogue;
        setup.data = data;
        setup.services = services;
        setup.threads = 2;
        setup.verbose = verbose;
        setup.out = [this](std::string_view text) { out += text; };
        setup.err = [&](std::string_view text) {
            const std::lock_guard<std::mutex> guard(err_lock);
            err += text;
        };
        // out and err are appended to, not cleared, so a second go() on the same object would
        // return both reports.
        code = run_selftest_with(setup);
        return lines_of(out);
    }
};

TEST(Selftest, EverythingSolvedDrawnAndTypesetPasses) {
    SelftestRun run;
    const std::vector<std::string> lines = run.go();
    EXPECT_EQ(run.code, 0) << run.out;
    ASSERT_GE(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines[0], "Velmora Discrete Math 1.2.0 self-test: 1 models");
    EXPECT_EQ(lines[1], "model                       caps  solved  figures  explain        ms");
    // The prefix stops before the time, which differs from run to run. Two capabilities with two
    // figures each make the 4. The next check compares line lengths, so the columns still line up
    // with the header.
    EXPECT_TRUE(lines[2].starts_with("discrete_math                  2       2        4        2 ")) << lines[2];
    EXPECT_EQ(lines[2].size(), lines[1].size()) << lines[2];
    // One of the two questions is not read as its own: informative only.
    EXPECT_TRUE(has_line(lines, "ASK example_questions=2 read_as_own_capability=1 (50.0%) own_in_top6=1 (50.0%)"))
        << run.out;
    EXPECT_TRUE(has_line(lines, "MATH formulas=2 typeset=2 (100.00%) shown_as_text=0 conditions=3 "
                                "conditions_with_typeset_math=2 failed=0"))
        << run.out;
    const std::string& summary = lines.back();
    // The slowest case and its time vary, so the summary is checked on both sides of them.
    EXPECT_TRUE(summary.starts_with("SUMMARY models=1 capabilities=2 solved=2 not_answered=0 crashed=0 figures=4 "
                                    "(capabilities with figures 2) figures_not_drawn=0 explained=2 slowest="))
        << summary;
    EXPECT_TRUE(summary.ends_with(" threads=2 => PASS")) << summary;
    EXPECT_TRUE(run.err.empty()) << run.err;
}

// Each row breaks one thing in a run that would pass and expects exit code 1 with its line in the
// report. A service that is absent fails the run too: what could not be checked does not count as
// passed.
TEST(Selftest, FaultsAreListedAndFailTheRun) {
    struct Row {
        const char* name;
        std::function<void(SelftestRun&)> arrange;
        std::vector<std::string> expected_lines;
    };
    const Row rows[] = {
        {"capability missing from the data",
         [](SelftestRun& r) { r.catalogue = catalogue_with({"mobius", "no_such_cap", "graphical_sequence"}); },
         {"  not answered: discrete_math/no_such_cap: not in the model's data"}},
        {"a figure without image",
         [](SelftestRun& r) {
             r.services.figures = [](const ModelEntry&, const std::string& request) {
                 // Both capabilities get the drawn figure, but only the request for mobius keeps
                 // the one without an image, so just that figure is reported.
                 std::vector<RenderedFigure> figures{{"drawn", "", "", "", some_image()}, {"blank", "", "", "", {}}};
                 if (request.find("mobius") == std::string::npos) figures.pop_back();
                 return figures;
             };
         },
         {"  figure not drawn: discrete_math/mobius#blank"}},
        {"a case that throws; the others still run",
         [](SelftestRun& r) {
             r.services.figures = [](const ModelEntry&, const std::string& request) -> std::vector<RenderedFigure> {
                 // Thrown for one capability only. The expected row shows 2 capabilities but 1
                 // solved and 1 explained, so the crashed case counts as neither while the other
                 // one is finished.
                 if (request.find("mobius") != std::string::npos) throw std::runtime_error("boom");
                 return {};
             };
         },
         {"  crashed: discrete_math/mobius",
          "discrete_math                  2       1        0        1 "}},
        {"a formula that does not typeset",
         [](SelftestRun& r) {
             r.services.with_typesetter = [](const std::function<void(const TypesetCheck&)>& body) {
                 body([](const ze::json::Value&, float size) {
                     // Width 0 is refused, and only size 21 gets it; other sizes get a box that
                     // passes. Both formulas appear in the expected lines, so 21 is the size they
                     // are laid out at.
                     return size == 21.0f ? typeset_box_check(0.0f, 1.0f, 0.5f) : typeset_box_check(1, 1, 1);
                 });
             };
         },
         {"  formula not typeset: discrete_math/mobius: empty or not finite: 0 x 1+0.5",
          "  formula not typeset: discrete_math/graphical_sequence: empty or not finite: 0 x 1+0.5"}},
        {"no figure drawing in this build",
         [](SelftestRun& r) { r.services.figures = nullptr; },
         {"  not checked: figures (figure drawing is not part of this build)"}},
        {"no question reader in this build",
         [](SelftestRun& r) { r.services.ask = nullptr; },
         {"ASK example_questions=2 not available: the question reader is not part of this build",
          "  not checked: worked questions (the question reader is not part of this build)"}},
        {"no formula typesetting in this build",
         [](SelftestRun& r) { r.services.with_typesetter = nullptr; },
         {"MATH formulas=2 conditions=3 not available: formula typesetting is not part of this build",
          "  not checked: formulas (formula typesetting is not part of this build)"}},
        {"a model the catalogue does not list",
         [](SelftestRun& r) { r.models.push_back(ModelEntry{"other_model", model_table().front().model, {}}); },
         {"  not checked: capabilities of other_model (the catalogue does not list the model)"}},
    };
    for (const Row& row : rows) {
        // A fresh run for each row, so one fault does not carry over into the next.
        SelftestRun run;
        row.arrange(run);
        const std::vector<std::string> lines = run.go();
        EXPECT_EQ(run.code, 1) << row.name << "\n" << run.out;
        EXPECT_TRUE(lines.back().ends_with("=> FAIL")) << row.name << "\n" << run.out;
        for (const std::string& wanted : row.expected_lines) {
            // An expected text ending in a space is a prefix, used where the time follows, and
            // must start exactly one line. Other texts must equal a whole line.
            const bool found = wanted.ends_with(' ') ? count_starting(lines, wanted) == 1 : has_line(lines, wanted);
            EXPECT_TRUE(found) << row.name << ": missing \"" << wanted << "\"\n" << run.out;
        }
    }
}

// The report prints at most 40 unanswered capabilities and 20 failed formulas, while the totals
// still count all 45 and 25.
TEST(Selftest, LongListsPrintTheirFirstEntriesAndCountThemAll) {
    std::vector<std::string> keys;
    for (int i = 0; i < 45; ++i) keys.push_back("missing_" + std::to_string(i));
    SelftestRun run;
    run.catalogue = catalogue_with(keys);
    // 25 capabilities whose formulas all fail to typeset.
    static const ModelData many_formulas = [] {
        // The catalogue lists missing_0 to missing_44 and the data holds c0 to c24, so no key is
        // found. The formulas are counted all the same, because they are taken from the data and
        // not from the catalogue.
        ModelData data;
        for (int i = 0; i < 25; ++i) {
            CapData cap;
            cap.name = "c";
            cap.math = ze::json::Value::string("x");
            data.caps.emplace("c" + std::to_string(i), std::move(cap));
        }
        return data;
    }();
    run.data = [](std::string_view) { return &many_formulas; };
    run.services.with_typesetter = [](const std::function<void(const TypesetCheck&)>& body) {
        // A width that is not a number is refused at whatever size is asked for, so all the
        // formulas fail.
        body([](const ze::json::Value&, float) { return typeset_box_check(std::nanf(""), 1, 1); });
    };
    const std::vector<std::string> lines = run.go();
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(count_starting(lines, "  not answered: "), 40u) << run.out;
    EXPECT_EQ(count_starting(lines, "  formula not typeset: "), 20u) << run.out;
    EXPECT_TRUE(has_line(lines, "  not answered: discrete_math/missing_0: not in the model's data"));
    EXPECT_TRUE(lines.back().starts_with("SUMMARY models=1 capabilities=45 solved=0 not_answered=45 crashed=0"))
        << lines.back();
    // No worked questions at all: the shares divide by 1.
    EXPECT_TRUE(has_line(lines, "ASK example_questions=0 read_as_own_capability=0 (0.0%) own_in_top6=0 (0.0%)"))
        << run.out;
    // A formula that fails to typeset is counted both as shown as text and as failed, hence 25 in
    // each.
    EXPECT_TRUE(has_line(lines, "MATH formulas=25 typeset=0 (0.00%) shown_as_text=25 conditions=0 "
                                "conditions_with_typeset_math=0 failed=25"))
        << run.out;
}

// The same crash happens in both runs, and only the verbose one may write to err. It names the
// model when it starts, and gives the capability with the text of the exception when a case stops.
TEST(Selftest, VerboseRunsReportProgressAndStopsOnStandardError) {
    for (const bool verbose : {false, true}) {
        SelftestRun run;
        run.verbose = verbose;
        run.services.figures = [](const ModelEntry&, const std::string&) -> std::vector<RenderedFigure> {
            throw std::runtime_error("boom");
        };
        run.go();
        if (verbose) {
            EXPECT_NE(run.err.find("start discrete_math\n"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("discrete_math/mobius: stopped unexpectedly: boom\n"), std::string::npos)
                << run.err;
        } else {
            EXPECT_TRUE(run.err.empty()) << run.err;
        }
    }
}

TEST(Selftest, ThreadCountIsTheProcessorCountUpToEight) {
    // A count of 0 gives 2 threads, not none; 1 to 8 are used as they are, and 16 is cut to 8.
    const std::pair<unsigned, unsigned> rows[] = {{0, 2}, {1, 1}, {3, 3}, {8, 8}, {16, 8}};
    for (const auto& [processors, threads] : rows) EXPECT_EQ(selftest_thread_count(processors), threads) << processors;
}

TEST(Selftest, LaidOutBoxMustBeFiniteAndWide) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float width, ascent, descent;
        const char* error;  // nullptr: accepted
    };
    // The message shows width x ascent+descent in short form, 12.5 and 3 without trailing zeros.
    // NaN needs a test of its own kind, since comparing it with 0 is false either way.
    const Row rows[] = {
        {63.5f, 21.0f, 5.25f, nullptr},
        {0.0f, 12.5f, 3.0f, "empty or not finite: 0 x 12.5+3"},
        {-2.0f, 1.0f, 1.0f, "empty or not finite: -2 x 1+1"},
        {10.0f, inf, 1.0f, "empty or not finite: 10 x inf+1"},
        {std::nanf(""), 1.0f, 0.1f, "empty or not finite: nan x 1+0.1"},
    };
    for (const Row& row : rows) {
        const TypesetResult r = typeset_box_check(row.width, row.ascent, row.descent);
        if (row.error == nullptr) {
            // The message after << is evaluated only when the check fails, that is, when there is
            // an error to dereference.
            EXPECT_FALSE(r.error.has_value()) << *r.error;
        } else {
            // Must stop the test here, because the next line dereferences the optional.
            ASSERT_TRUE(r.error.has_value()) << row.error;
            EXPECT_EQ(*r.error, row.error);
        }
    }
}

}  // namespace
}  // namespace velmora
