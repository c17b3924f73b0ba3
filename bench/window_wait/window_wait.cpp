// The real window's waits and memory on the heaviest valid page, under a
// virtual X server (make bench runs it through xvfb-run):
//
//     velmora_window_wait                the whole printout: the first frame (median of five fresh
//                                        processes), then the heaviest page
//     velmora_window_wait first-frame    one fresh window: milliseconds from the start of main to the
//                                        first frame and to the first settled frame of the home page
//     velmora_window_wait heavy [RUNS]   the cf_sqrt page with d = 999999989179, Enter pressed RUNS
//                                        times (default 50): each run's time from Enter to the answer
//                                        drawn and to its figures drawn, peak memory after 1 and 6
//                                        runs, resident size after 6 and RUNS runs
//
// Figures, never pass or fail: each line states its target and the load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "core/compute.h"
#include "window/app.h"
#include "window/window.h"

namespace {

using namespace velmora;
using Clock = std::chrono::steady_clock;

const Clock::time_point process_start = Clock::now();

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// A line of /proc/self/status in megabytes (VmHWM: the peak resident size;
// VmRSS: the resident size now).
double status_mb(std::string_view field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0 && line.size() > field.size() && line[field.size()] == ':')
            return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
    return -1.0;
}

std::string load() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

std::unique_ptr<MainWindow> open_window(LaunchOptions launch) {
    std::string error;
    std::unique_ptr<MainWindow> window = MainWindow::open(std::move(launch), error);
    if (!window) fmt::print(stderr, "velmora_window_wait: no window: {}\n", error);
    return window;
}

int first_frame() {
    std::unique_ptr<MainWindow> window = open_window({});
    if (!window) return 1;
    window->draw_frame();
    const double first = ms_since(process_start);
    while (!window->idle()) {
        window->wait_for_events();
        window->draw_frame();
    }
    fmt::print("{:.1f}\t{:.1f}\n", first, ms_since(process_start));
    std::fflush(stdout);
    std::_Exit(0);
}

struct Run {
    double answer_ms = -1.0;
    double figures_ms = -1.0;
};

// Enter on the page: the job starts, and the loop runs as the program's
// own does until the answer and then its figures are on the screen (the
// frame after they were taken in is drawn and swapped).
Run press_enter(MainWindow& window) {
    App& app = window.app();
    const Clock::time_point start = Clock::now();
    start_user_compute_job(app);
    Run run;
    const Clock::time_point end = start + std::chrono::seconds(120);
    while (Clock::now() < end) {
        window.wait_for_events();
        window.draw_frame();
        const CapabilityPage* page = capability_page(app);
        if (page == nullptr) break;
        if (run.answer_ms < 0 && page->result && !page->busy) run.answer_ms = ms_since(start);
        if (run.answer_ms >= 0 && !page->figures_coming && !redrawing_figures(*page)) {
            run.figures_ms = ms_since(start);
            break;
        }
    }
    return run;
}

int heavy(int runs) {
    std::unique_ptr<MainWindow> window = open_window({});
    if (!window) return 1;
    App& app = window->app();
    if (!open_capability(app, "discrete_math", "cf_sqrt", false)) {
        fmt::print(stderr, "velmora_window_wait: no cf_sqrt page\n");
        return 1;
    }
    for (FormField& field : capability_page(app)->form.fields)
        if (field.symbol == "d") field.value = "999999989179";
    window->draw_frame();
    std::vector<Run> all;
    double peak1 = 0, peak6 = 0, rss6 = 0;
    for (int i = 1; i <= runs; ++i) {
        all.push_back(press_enter(*window));
        const CapabilityPage* page = capability_page(app);
        if (i == 1) {
            fmt::print("  answer: {} ({}), {} figures\n", page->result ? page->result->code : "none",
                       page->result && !page->result->rows.empty() ? page->result->rows.back().value_text : "",
                       page->figures.size());
            peak1 = status_mb("VmHWM");
        }
        if (i == 6) {
            peak6 = status_mb("VmHWM");
            rss6 = status_mb("VmRSS");
        }
    }
    const double rss_end = status_mb("VmRSS");
    const Run& first = all.front();
    std::vector<double> answers, figures;
    for (size_t i = 1; i < all.size() && i < 6; ++i) {
        answers.push_back(all[i].answer_ms);
        figures.push_back(all[i].figures_ms);
    }
    fmt::print("  first run: answer {:.0f} ms, figures {:.0f} ms after Enter\n", first.answer_ms, first.figures_ms);
    fmt::print("  warm (median of runs 2-6): answer {:.0f} ms (target < 1000), figures {:.0f} ms (target < 2000)\n",
               median(answers), median(figures));
    fmt::print("  peak memory after 1 run {:.0f} MB, after 6 runs {:.0f} MB (target < 300)\n", peak1, peak6);
    if (runs >= 6)
        fmt::print("  resident after 6 runs {:.0f} MB, after {} runs {:.0f} MB: {:+.2f} MB a run (target: no growth)\n",
                   rss6, runs, rss_end, runs > 6 ? (rss_end - rss6) / (runs - 6) : 0.0);
    std::fflush(stdout);
    std::_Exit(0);
}

int whole(const char* self) {
    fmt::print("Window waits under the virtual X server (load {}):\n", load());
    std::vector<double> first, settled;
    for (int i = 0; i < 5; ++i) {
        FILE* pipe = popen(fmt::format("'{}' first-frame", self).c_str(), "r");
        if (pipe == nullptr) break;
        double a = -1, b = -1;
        if (std::fscanf(pipe, "%lf %lf", &a, &b) == 2) {
            first.push_back(a);
            settled.push_back(b);
        }
        pclose(pipe);
    }
    fmt::print("  first frame {:.0f} ms, first settled (full) frame {:.0f} ms after start, median of {} (target < 500)\n",
               median(first), median(settled), first.size());
    std::fflush(stdout);
    fmt::print("Heaviest page, cf_sqrt d = 999999989179 (load {}):\n", load());
    std::fflush(stdout);
    return heavy(50);
}

}  // namespace

int main(int argc, char** argv) {
    keep_freed_memory();  // as the program does at start
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "first-frame") return first_frame();
    if (mode == "heavy") return heavy(argc > 2 ? std::max(1, std::atoi(argv[2])) : 50);
    if (mode.empty()) return whole(argv[0]);
    fmt::print(stderr, "usage: velmora_window_wait [first-frame | heavy [RUNS]]\n");
    return 2;
}
