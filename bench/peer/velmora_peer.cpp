// The timing side of the peer comparison (bench/peer/peer_bench.py), one
// program with four modes:
//
//     velmora_peer examples          key<TAB>request, the worked example of every capability as its
//                                    form sends it
//     velmora_peer time FILE         FILE holds label<TAB>request lines; each request is solved
//                                    through run_json_request until about a quarter of a second has
//                                    passed (at least 5 runs, at least 3 for slow ones) and printed as
//                                    label<TAB>median seconds<TAB>runs<TAB>outcome code<TAB>answer
//     velmora_peer window KEY S=V..  the window's wait after Enter: compute_job (the solve, its
//                                    figures drawn and rasterised) on the form filled with S=V, median
//                                    seconds of 5 runs, then the same for the solve alone
//     velmora_peer overhead [KEY..]  per one-line capability (or per capability KEY given): the median
//                                    whole request through run_json_request, through solve_request,
//                                    and the procedure's own run and check called directly, in
//                                    microseconds, on the worked example
//
// Medians of single calls; the first call of each request is a warm-up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "../capability_keys.h"
#include "core/compute.h"
#include "core/data.h"
#include "core/form.h"
#include "framework/dispatch.h"
#include "framework/lib.h"
#include "json/json.h"
#include "runtime/pydict.h"
#include "runtime/pyjson.h"
#include "solver/coerce.h"
#include "solver/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

const velmora::ModelEntry& entry() { return velmora::model_table().front(); }

double seconds_of(const std::function<void()>& call) {
    const Clock::time_point start = Clock::now();
    call();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The median of single calls, after one warm-up call: at least `min_runs`
// (3 once the calls take over half a second in all), on until `budget`
// seconds have passed, at most `max_runs`.
double median_seconds(const std::function<void()>& call, int& runs, double budget = 0.25, int min_runs = 5,
                      int max_runs = 20001) {
    call();
    std::vector<double> times;
    double total = 0.0;
    while (static_cast<int>(times.size()) < max_runs) {
        const double t = seconds_of(call);
        times.push_back(t);
        total += t;
        const auto n = static_cast<int>(times.size());
        if (n >= min_runs && total >= budget) break;
        if (n >= 3 && total >= 2.0) break;
    }
    runs = static_cast<int>(times.size());
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// The answer in one line: symbol=value pairs, at most 60 bytes.
std::string answer_of(const velmora::ComputeResult& r) {
    std::string s;
    if (!r.solved) s = r.message;
    for (const velmora::ResultRow& row : r.rows) s += (s.empty() ? "" : " ") + row.symbol + "=" + row.raw_text;
    for (char& c : s)
        if (c == '\t' || c == '\n') c = ' ';
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

int examples() {
    for (const std::string& key : capability_keys()) {
        const std::optional<velmora::CapabilityForm> form = velmora::capability_form(key);
        if (form) fmt::print("{}\t{}\n", key, velmora::build_form_request(*form).text);
    }
    return 0;
}

int time_requests(const char* path) {
    std::ifstream in(path);
    if (!in) {
        fmt::print(stderr, "velmora_peer: cannot read {}\n", path);
        return 1;
    }
    (void)velmora::run_json_request(entry(), R"({"key":"mobius","inputs":{"n":"30"}})");  // builds the model
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string label = line.substr(0, tab);
        const std::string request = line.substr(tab + 1);
        velmora::ComputeResult last;
        int runs = 0;
        const double t = median_seconds([&] { last = velmora::run_json_request(entry(), request); }, runs);
        fmt::print("{}\t{:.9f}\t{}\t{}\t{}\n", label, t, runs, last.code, answer_of(last));
        std::fflush(stdout);
    }
    return 0;
}

int window(int argc, char** argv) {
    std::optional<velmora::CapabilityForm> form = velmora::capability_form(argv[2]);
    if (!form) {
        fmt::print(stderr, "velmora_peer: no capability {}\n", argv[2]);
        return 1;
    }
    for (int a = 3; a < argc; ++a) {
        const std::string_view arg = argv[a];
        const std::size_t eq = arg.find('=');
        for (velmora::FormField& field : form->fields)
            if (field.symbol == arg.substr(0, eq)) field.value = std::string(arg.substr(eq + 1));
    }
    velmora::ComputedJob job;
    int runs = 0;
    const double whole =
        median_seconds([&] { job = velmora::compute_job(entry(), *form, true, 1.0f); }, runs, 1.0, 5, 5);
    velmora::ComputeResult result;
    const double solve = median_seconds([&] { result = velmora::run_request(entry(), *form); }, runs, 1.0, 5, 5);
    fmt::print("{}\t{:.6f}\t{:.6f}\t{}\t{} figures\n", argv[2], whole, solve, job.result.code, job.figures.size());
    return 0;
}

// The one-line capabilities on their worked examples: the whole request
// through the bridge, the engine's solve_request on the same inputs, and the
// procedure's own run and check.
int overhead(int argc, char** argv) {
    std::vector<std::string> keys = {"mod_reduce",     "mod_pow",           "mod_inverse",    "integer_sqrt",
                                     "pigeonhole_max", "pigeonhole_needed", "twos_complement"};
    if (argc > 2) keys.assign(argv + 2, argv + argc);
    (void)velmora::run_json_request(entry(), R"({"key":"mobius","inputs":{"n":"30"}})");
    const ze::Model& model = entry().model();
    for (const std::string& key : keys) {
        const std::optional<velmora::CapabilityForm> form = velmora::capability_form(key);
        if (!form) {
            fmt::print(stderr, "velmora_peer: no capability {}\n", key);
            return 1;
        }
        const std::string request = velmora::build_form_request(*form).text;
        const ze::json::Result read = ze::json::parse(request);
        const ze::RequestInputs inputs = velmora::request_input_list(read.value);

        int runs = 0;
        const double bridge = median_seconds([&] { (void)velmora::run_json_request(entry(), request); }, runs);
        const double solve = median_seconds(
            [&] {
                ze::Outcome out;
                ze::solve_request(out, model, key, inputs, std::nullopt);
            },
            runs);

        // The run's arguments and the check's inputs dict as the dispatcher
        // builds them from the coerced inputs.
        const dm::ProcedureSpec& spec = *dm::find_procedure_spec(key);
        const ze::Procedure& proc = *model.find_procedure(key);
        std::vector<ze::PyValue> args;
        std::vector<std::pair<ze::PyValue, ze::PyValue>> pairs;
        for (const dm::Param& p : spec.params) {
            for (const auto& [name, value] : inputs) {
                if (name != p.symbol) continue;
                for (const ze::InputSpec& s : proc.inputs) {
                    if (s.symbol != name) continue;
                    const ze::CoerceAnswer a = ze::coerce_input(s, value);
                    args.push_back(ze::input_to_py(*a.value));
                    pairs.emplace_back(ze::py_str_from(name), ze::input_to_py(*a.value));
                }
            }
        }
        const ze::PyValue in_dict = ze::py_dict_from_vec(std::move(pairs));
        const double own = median_seconds(
            [&] {
                const ze::PyResult out = spec.run(args);
                (void)spec.check(in_dict, out.value());
            },
            runs);
        fmt::print("{}\t{:.3f}\t{:.3f}\t{:.3f}\n", key, bridge * 1e6, solve * 1e6, own * 1e6);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::keep_freed_memory();  // as the program does at start
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "examples") return examples();
    if (mode == "time" && argc == 3) return time_requests(argv[2]);
    if (mode == "window" && argc >= 3) return window(argc, argv);
    if (mode == "overhead") return overhead(argc, argv);
    fmt::print(stderr, "usage: velmora_peer examples | time FILE | window KEY SYMBOL=VALUE... | overhead [KEY...]\n");
    return 2;
}
