/*
 * Runs the catalogued capabilities on their worked examples and turns the outcome into a printed
 * report and an exit status. Worker threads take one model at a time from a shared counter, and
 * each finished model adds a report under a lock. Once the workers are joined, the calling thread
 * sorts and totals the reports, then runs the question and formula checks itself. Figure drawing,
 * question reading and typesetting come in as optional services; one that is absent is listed as
 * not checked and fails the run.
 */
#include "core/selftest.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "core/app_info.h"
#include "core/form.h"
#include "core/search.h"

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is changed, so a difference is never
// negative.
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Like the compute job threads: deep recursion in a procedure needs room.
constexpr size_t worker_stack_bytes = size_t{64} * 1024 * 1024;

// Entries of the not-answered and figure-not-drawn lists printed in full;
// the summary still counts them all.
constexpr size_t listed_entries = 40;
constexpr size_t listed_formula_failures = 20;

// What one worker found for one model.
struct SelftestReport {
    size_t model_index = 0;
    std::vector<std::string> not_answered;
    std::vector<std::string> crashed;
    std::vector<std::string> figure_not_drawn;
    double slowest_ms = 0.0;
    std::string slowest_name;
    uint64_t capabilities = 0;
    uint64_t solved = 0;
    uint64_t figures = 0;
    uint64_t with_figures = 0;
    uint64_t explained = 0;
    double wall_ms = 0.0;
};

// Shared by the workers: the next model to take, and the reports under one
// lock held only to append.
struct WorkerShared {
    // Points at the caller's setup, which must outlive the workers; run_selftest_with joins them
    // before it returns.
    const SelftestSetup* setup = nullptr;
    std::atomic<size_t> next_model{0};
    std::mutex lock;
    std::vector<SelftestReport> reports;
    // Atomic because workers set it in a catch block, outside the lock.
    std::atomic<bool> report_lost{false};
};

// One case: the capability `key` of model `entry`, computed from its worked
// example. Anything thrown inside is caught here and lists the case as
// crashed; the worker goes on with the next case.
void run_case(const SelftestSetup& setup, const ModelEntry& entry, std::string_view key, SelftestReport& report) {
    // The case is counted before its computation can fail, so one that crashes or is not answered
    // leaves solved below capabilities and the run cannot pass.
    ++report.capabilities;
    const std::string name = fmt::format("{}/{}", entry.id, key);
    const Clock::time_point start = Clock::now();

    bool crashed = false;
    // Tells a capability that has no form from one that was tried and not solved. Both are listed
    // as not answered, with different texts.
    bool in_data = false;
    ComputeResult result;
    std::vector<RenderedFigure> figures;
    try {
        const std::optional<CapabilityForm> form =
            build_capability_form(entry.model(), setup.data(entry.id), key);
        if (form) {
            in_data = true;
            result = run_request(entry, *form);
            // Figures are asked for only when the request was solved, and from the request text
            // the computation gave back. If drawing throws, the case is listed as crashed although
            // it was solved, and the early return below keeps it out of the solved count.
            if (result.solved && setup.services.figures) figures = setup.services.figures(entry, result.request_text);
        }
    } catch (const std::exception& e) {
        crashed = true;
        if (setup.verbose) setup.err(fmt::format("{}: stopped unexpectedly: {}\n", name, e.what()));
    } catch (...) {
        crashed = true;
        if (setup.verbose) setup.err(fmt::format("{}: stopped unexpectedly\n", name));
    }

    const double case_ms = ms_since(start);
    if (case_ms > report.slowest_ms) {
        report.slowest_ms = case_ms;
        report.slowest_name = name;
    }
    if (crashed) {
        report.crashed.push_back(name);
        return;
    }
    if (!in_data) {
        report.not_answered.push_back(fmt::format("{}: not in the model's data", name));
        return;
    }
    if (!result.solved) {
        report.not_answered.push_back(fmt::format("{}: {} {}", name, result.code, result.message));
    } else {
        ++report.solved;
        if (result.explanation) ++report.explained;
    }
    if (!figures.empty()) {
        ++report.with_figures;
        for (const RenderedFigure& figure : figures) {
            ++report.figures;
            // A figure without an image is still counted in figures, and this entry alone is
            // enough to fail the run.
            if (!figure.image) report.figure_not_drawn.push_back(fmt::format("{}#{}", name, figure.slug));
        }
    }
}

void run_model(WorkerShared& shared, size_t model_index) {
    const SelftestSetup& setup = *shared.setup;
    const ModelEntry& entry = setup.models[model_index];
    if (setup.verbose) setup.err(fmt::format("start {}\n", entry.id));
    SelftestReport report;
    report.model_index = model_index;
    const Clock::time_point start = Clock::now();
    // A model the catalogue does not list still adds a report, with all its counts 0.
    // run_selftest_with names it among the missing checks, so that the zeros do not read as
    // success.
    if (const IndexModel* index = find_index_model(*setup.catalogue, entry.id))
        for (const IndexTopic& topic : index->topics)
            for (const IndexCap& cap : topic.caps) run_case(setup, entry, cap.key, report);
    report.wall_ms = ms_since(start);
    const std::lock_guard<std::mutex> guard(shared.lock);
    shared.reports.push_back(std::move(report));
}

// The body of a worker thread. Cases catch their own failures; what can
// still throw here is the bookkeeping around them (a report that cannot be
// allocated). No exception may leave a thread function, and a run that
// lost a report must not pass, so the loss is recorded instead.
void* selftest_worker(void* arg) {
    WorkerShared& shared = *static_cast<WorkerShared*>(arg);
    for (;;) {
        // fetch_add hands each index to one worker, so no model is run twice. With 3 models and 8
        // workers, indexes 0 to 2 are work, and the next eight each tell one worker to stop.
        const size_t index = shared.next_model.fetch_add(1);
        if (index >= shared.setup->models.size()) return nullptr;
        try {
            run_model(shared, index);
        } catch (...) {
            shared.report_lost = true;
        }
    }
}

// Counts folded over the reports of all models.
struct Totals {
    uint64_t capabilities = 0;
    uint64_t solved = 0;
    uint64_t figures = 0;
    uint64_t with_figures = 0;
    uint64_t explained = 0;
    std::vector<std::string> not_answered;
    std::vector<std::string> crashed;
    std::vector<std::string> figure_not_drawn;
    double slowest_ms = 0.0;
    std::string slowest_name;
};

void append_all(std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

double share_percent(uint64_t count, uint64_t total) {
    // A total of 0 is divided as 1, so an empty set prints 0% rather than NaN; 3 of 4 gives 75.
    return static_cast<double>(count) * 100.0 / static_cast<double>(total == 0 ? 1 : total);
}

// The worked questions: how often the reader picks the question's own
// capability, and how often it is at least among the offered readings.
// These figures inform; they do not decide the verdict.
void question_check(const SelftestSetup& setup) {
    uint64_t questions = 0;
    uint64_t read_as_own = 0;
    uint64_t own_in_top = 0;
    for (const ModelEntry& entry : setup.models) {
        if (find_index_model(*setup.catalogue, entry.id) == nullptr) continue;
        const ModelData* data = setup.data(entry.id);
        if (data == nullptr) continue;
        for (const auto& [key, cap] : data->caps) {
            if (cap.question.empty()) continue;
            // Counted before the service is looked at, so the line printed without a reader still
            // states how many questions there are.
            ++questions;
            if (!setup.services.ask) continue;
            const std::optional<QuestionReadingIds> reading = setup.services.ask(cap.question);
            if (!reading) continue;
            const bool own = reading->model_id == entry.id && reading->key == key;
            if (own) ++read_as_own;
            // A question read as its own counts here too, so own_in_top is at least read_as_own.
            // With 10 questions, 7 read as own and 2 more found among the alternatives, the line
            // shows 70.0% and 90.0%.
            const bool in_top = own || std::any_of(reading->alternatives.begin(), reading->alternatives.end(),
                                                   [&](const auto& alt) {
                                                       return alt.first == entry.id && alt.second == key;
                                                   });
            if (in_top) ++own_in_top;
        }
    }
    if (!setup.services.ask) {
        setup.out(fmt::format("ASK example_questions={} not available: the question reader is not part of this build\n",
                              questions));
        return;
    }
    setup.out(fmt::format("ASK example_questions={} read_as_own_capability={} ({:.1f}%) own_in_top6={} ({:.1f}%)\n",
                          questions, read_as_own, share_percent(read_as_own, questions), own_in_top,
                          share_percent(own_in_top, questions)));
}

// Typesets every formula and condition formula of the capability data.
// Returns the number of failures (or of formulas left unchecked when
// typesetting is not available).
size_t formula_check(const SelftestSetup& setup) {
    uint64_t formulas = 0;
    uint64_t typeset = 0;
    uint64_t conditions = 0;
    uint64_t conditions_typeset = 0;
    std::vector<std::string> failures;

    const auto check_all = [&](const TypesetCheck* check) {
        for (const ModelEntry& entry : setup.models) {
            if (find_index_model(*setup.catalogue, entry.id) == nullptr) continue;
            const ModelData* data = setup.data(entry.id);
            if (data == nullptr) continue;
            for (const auto& [key, cap] : data->caps) {
                // A formula counts when it has text or math, but only math can be typeset. The
                // summary's shown_as_text is the difference, so it takes in failed formulas as
                // well: 10 formulas with 7 typeset, 1 failed and 2 without math give 3.
                if (!cap.eq.empty() || cap.math) ++formulas;
                if (cap.math && check != nullptr) {
                    const TypesetResult r = (*check)(*cap.math, 21.0f);
                    if (r.error) failures.push_back(fmt::format("{}/{}: {}", entry.id, key, *r.error));
                    else ++typeset;
                }
                // Counts all conditions, while conditions_typeset grows only for those whose math
                // was typeset, so the two may differ without a failure.
                conditions += cap.conditions.size();
                for (const std::optional<ze::json::Value>& math : cap.cond_math) {
                    if (!math || math->is_null() || check == nullptr) continue;
                    const TypesetResult r = (*check)(*math, 15.5f);
                    if (r.error) failures.push_back(fmt::format("{}/{} (condition): {}", entry.id, key, *r.error));
                    else ++conditions_typeset;
                }
            }
        }
    };

    if (!setup.services.with_typesetter) {
        check_all(nullptr);
        setup.out(fmt::format("MATH formulas={} conditions={} not available: formula typesetting is not part of "
                              "this build\n",
                              formulas, conditions));
        // Nothing was checked, yet the count is 0: the run fails through the missing list in
        // run_selftest_with instead.
        return 0;
    }
    // The service must call back before it returns, since check_all writes to locals by reference
    // and the counts are printed right after.
    setup.services.with_typesetter([&](const TypesetCheck& check) { check_all(&check); });
    for (size_t i = 0; i < failures.size() && i < listed_formula_failures; ++i)
        setup.out(fmt::format("  formula not typeset: {}\n", failures[i]));
    setup.out(fmt::format("MATH formulas={} typeset={} ({:.2f}%) shown_as_text={} conditions={} "
                          "conditions_with_typeset_math={} failed={}\n",
                          formulas, typeset, share_percent(typeset, formulas), formulas - typeset, conditions,
                          conditions_typeset, failures.size()));
    return failures.size();
}

// The exit status of a self-test that could not start its workers: neither
// PASS (0) nor FAIL (1).
constexpr int could_not_start = 101;

}  // namespace

unsigned selftest_thread_count(unsigned processors) {
    // hardware_concurrency() gives 0 when the number is unknown, and two workers are used then.
    // Otherwise 4 processors give 4 workers and 16 give 8.
    if (processors == 0) return 2;
    return std::min(processors, 8u);
}

TypesetResult typeset_box_check(float width, float ascent, float descent) {
    TypesetResult result{std::nullopt, width, ascent, descent};
    // A box passes when all three sizes are finite and the width is above 0; ascent and descent
    // may be 0 or negative. The sizes stay in the result even when an error is set.
    if (!std::isfinite(width) || !std::isfinite(ascent) || !std::isfinite(descent) || !(width > 0.0f))
        result.error = fmt::format("empty or not finite: {} x {}+{}", width, ascent, descent);
    return result;
}

SelftestServices available_services() {
    SelftestServices services;
    if (figures_available())
        services.figures = [](const ModelEntry& entry, const std::string& request_text) {
            return figures_for_request(entry.model, request_text, false, 1.0f);
        };
    // Reduces an answer to ids. A notice becomes nullopt, which question_check counts as a
    // question not read; a reading gives its head and its alternatives in their order.
    services.ask = [](std::string_view question) -> std::optional<QuestionReadingIds> {
        const QuestionAnswer answer = ask_question(question);
        const QuestionReading* reading = std::get_if<QuestionReading>(&answer);
        if (reading == nullptr) return std::nullopt;
        QuestionReadingIds ids{reading->head.model_id, reading->head.key, {}};
        for (const SearchResult& alt : reading->alternatives) ids.alternatives.emplace_back(alt.model_id, alt.key);
        return ids;
    };
    // Formula typesetting needs the window's fonts, so the window's layer
    // adds it (desktop_selftest_services).
    return services;
}

// Returns 0 for PASS, 1 for FAIL and 101 when a worker could not be started. setup.out is called
// from this thread only, but setup.err is also called by the workers, so it must cope with several
// threads at once.
int run_selftest_with(const SelftestSetup& setup) {
    const Clock::time_point start = Clock::now();
    setup.out(fmt::format("{} {} self-test: {} models\n", setup.title, app_version, setup.models.size()));

    // Scoped workers: started here, joined here. The stack size is set with
    // pthread attributes since std::thread cannot ask for one.
    WorkerShared shared;
    shared.setup = &setup;
    std::vector<pthread_t> threads;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, worker_stack_bytes);
    int start_error = 0;
    for (unsigned i = 0; i < setup.threads; ++i) {
        pthread_t thread;
        // pthread_create returns its error instead of setting errno, hence the strerror on
        // start_error below. The loop stops at the first failure, with threads holding just those
        // that did start.
        start_error = pthread_create(&thread, &attr, selftest_worker, &shared);
        if (start_error != 0) break;
        threads.push_back(thread);
    }
    pthread_attr_destroy(&attr);
    // The join comes before the error is acted on: the workers use shared, which lives in this
    // stack frame, so an earlier return would pull it from under them. Workers that did start
    // therefore finish the models first, even when the status will be 101.
    for (const pthread_t thread : threads) pthread_join(thread, nullptr);
    if (start_error != 0) {
        if (setup.verbose) setup.err(fmt::format("a self-test thread starts: {}\n", std::strerror(start_error)));
        return could_not_start;
    }

    std::vector<SelftestReport> reports = std::move(shared.reports);
    // Reports arrive in the order the models finish. Sorting by index puts the output in table
    // order on each run, and it settles ties for the slowest case, where the earlier model is
    // kept.
    std::stable_sort(reports.begin(), reports.end(),
                     [](const SelftestReport& a, const SelftestReport& b) { return a.model_index < b.model_index; });

    setup.out(fmt::format("{:<26} {:>5} {:>7} {:>8} {:>8} {:>9}\n", "model", "caps", "solved", "figures", "explain",
                          "ms"));
    Totals totals;
    for (const SelftestReport& report : reports) {
        setup.out(fmt::format("{:<26} {:>5} {:>7} {:>8} {:>8} {:>9.0f}\n", setup.models[report.model_index].id,
                              report.capabilities, report.solved, report.figures, report.explained, report.wall_ms));
        totals.capabilities += report.capabilities;
        totals.solved += report.solved;
        totals.figures += report.figures;
        totals.with_figures += report.with_figures;
        totals.explained += report.explained;
        append_all(totals.not_answered, report.not_answered);
        append_all(totals.crashed, report.crashed);
        append_all(totals.figure_not_drawn, report.figure_not_drawn);
        if (report.slowest_ms > totals.slowest_ms) {
            totals.slowest_ms = report.slowest_ms;
            totals.slowest_name = report.slowest_name;
        }
    }
    for (size_t i = 0; i < totals.not_answered.size() && i < listed_entries; ++i)
        setup.out(fmt::format("  not answered: {}\n", totals.not_answered[i]));
    for (const std::string& name : totals.crashed) setup.out(fmt::format("  crashed: {}\n", name));
    for (size_t i = 0; i < totals.figure_not_drawn.size() && i < listed_entries; ++i)
        setup.out(fmt::format("  figure not drawn: {}\n", totals.figure_not_drawn[i]));

    question_check(setup);
    const size_t formula_failures = formula_check(setup);

    // Checks that did not run: each is named, and each fails the run.
    std::vector<std::string> missing;
    if (!setup.services.figures) missing.push_back("figures (figure drawing is not part of this build)");
    if (!setup.services.ask) missing.push_back("worked questions (the question reader is not part of this build)");
    if (!setup.services.with_typesetter)
        missing.push_back("formulas (formula typesetting is not part of this build)");
    for (const ModelEntry& entry : setup.models)
        if (find_index_model(*setup.catalogue, entry.id) == nullptr)
            missing.push_back(fmt::format("capabilities of {} (the catalogue does not list the model)", entry.id));
    if (shared.report_lost) missing.push_back("a model's report (its worker stopped unexpectedly)");
    for (const std::string& step : missing) setup.out(fmt::format("  not checked: {}\n", step));

    // The question percentages are not among the conditions, though an absent question reader is,
    // through missing. With 200 capabilities, 199 solved fails the run, and so does 200 solved
    // with one figure lacking its image.
    const bool pass = totals.solved == totals.capabilities && totals.crashed.empty() &&
                      totals.figure_not_drawn.empty() && formula_failures == 0 && missing.empty();
    const double total_s = ms_since(start) / 1000.0;
    setup.out(fmt::format("SUMMARY models={} capabilities={} solved={} not_answered={} crashed={} figures={} "
                          "(capabilities with figures {}) figures_not_drawn={} explained={} slowest={:.0f}ms ({}) "
                          "total={:.1f}s threads={} => {}\n",
                          setup.models.size(), totals.capabilities, totals.solved, totals.not_answered.size(),
                          totals.crashed.size(), totals.figures, totals.with_figures, totals.figure_not_drawn.size(),
                          totals.explained, totals.slowest_ms, totals.slowest_name, total_s, setup.threads,
                          pass ? "PASS" : "FAIL"));
    return pass ? 0 : 1;
}

SelftestSetup carried_selftest_setup() {
    const std::vector<IndexModel>& catalogue = catalogue_index();
    SelftestSetup setup;
    setup.title = window_title();
    setup.models = model_table();
    setup.catalogue = &catalogue;
    setup.data = [](std::string_view id) { return model_data(id); };
    setup.services = available_services();
    setup.threads = selftest_thread_count(std::thread::hardware_concurrency());
    // The variable's presence is what counts; an empty value turns verbose on too.
    setup.verbose = std::getenv("VELMORA_SELFTEST_VERBOSE") != nullptr;
    setup.out = [](std::string_view text) {
        // A string_view need not end in a zero, so the length is passed. The flush shows progress
        // at once, even when the output goes to a pipe.
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    };
    setup.err = [](std::string_view text) {
        // stdio locks the stream for each call, so writing a message in one call keeps the lines
        // of different workers apart.
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    };
    return setup;
}

int run_selftest() { return run_selftest_with(carried_selftest_setup()); }

int run_selftest(SelftestServices services) {
    SelftestSetup setup = carried_selftest_setup();
    // The given services replace the whole set and are not merged with it, so one left unset
    // counts as missing even if available_services() offers it.
    setup.services = std::move(services);
    return run_selftest_with(setup);
}

}  // namespace velmora
