// The question reader's figures.
//
//     Ask/IndexBuild           build_reading_index of the model (median of 15;
//                              the label gives the worst)
//     Ask/DocumentedQuestions  ask() on every documented question and every
//                              check question, the procedures stubbed out so
//                              the reading is timed rather than the
//                              mathematics (median over the questions; the
//                              label gives the worst and the count)
//     Ask/BadInput/<case>      ask() on one malformed question (median of 15)
//     Search/<text>            search_capabilities with the search panel's 60
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ask/ask.h"
#include "ask/index.h"
#include "ask/search.h"
#include "json/json.h"
#include "stubbed_model.h"

namespace {

// Times `run` 15 times; the median is the benchmark's time, the worst its label.
template <class F>
void median_of_15(benchmark::State& state, F run) {
    for (auto _ : state) {
        std::vector<double> times;
        for (int pass = 0; pass < 15; ++pass) {
            const BenchClock::time_point start = BenchClock::now();
            run();
            times.push_back(seconds_since(start));
        }
        std::sort(times.begin(), times.end());
        state.SetIterationTime(times[times.size() / 2]);
        state.SetLabel(fmt::format("worst {:.3f} ms", times.back() * 1e3));
    }
}

void bm_index_build(benchmark::State& state) {
    median_of_15(state, [] { benchmark::DoNotOptimize(ze::build_reading_index(dm::get_model())); });
}

void bm_documented(benchmark::State& state) {
    const std::vector<std::string> questions = documented_questions(dm::get_model());
    const ze::Model& model = stubbed_model();
    ze::ask(model, "warm up");  // the index is built once, outside the timing
    for (auto _ : state) {
        std::vector<double> times;
        for (const std::string& q : questions) {
            const BenchClock::time_point start = BenchClock::now();
            benchmark::DoNotOptimize(ze::ask(model, q));
            times.push_back(seconds_since(start));
        }
        std::sort(times.begin(), times.end());
        state.SetIterationTime(times[times.size() / 2]);
        state.SetLabel(fmt::format("worst {:.3f} ms over {} questions", times.back() * 1e3, times.size()));
    }
}

void bm_bad_input(benchmark::State& state, const std::string& question) {
    const ze::Model& model = stubbed_model();
    ze::ask(model, "warm up");
    median_of_15(state, [&] { benchmark::DoNotOptimize(ze::ask(model, question)); });
}

void bm_search(benchmark::State& state, const std::string& text) {
    ze::search_capabilities(dm::get_model(), "warm up", 1);
    median_of_15(state, [&] { benchmark::DoNotOptimize(ze::search_capabilities(dm::get_model(), text, 60)); });
}

std::string repeated(std::string_view piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

const bool registered = [] {
    const auto timed = [](benchmark::internal::Benchmark* b) {
        b->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
    };
    timed(benchmark::RegisterBenchmark("Ask/IndexBuild", bm_index_build));
    timed(benchmark::RegisterBenchmark("Ask/DocumentedQuestions", bm_documented));
    const std::pair<const char*, std::string> bad[] = {
        {"Empty", ""},
        {"100KB", std::string(100 * 1024, 'x')},
        {"2000Chars", repeated("\u00E9", 2000)},
        {"2001Chars", repeated("\u00E9", 2001)},
        {"399Tokens", repeated("n ", 399)},
        {"400Tokens", repeated("n ", 400)},
        {"ControlBytes", "\x01\x02"},
        {"InvalidUtf8", "\xFF\xFE\xC3 \xE2\x82"},
        {"NumbersOnly", "12 34 56"},
        {"LeadInOnly", "what is the"},
        {"LongBracket", "[" + repeated("1, ", 650) + "1]"},
    };
    for (const auto& [name, question] : bad)
        timed(benchmark::RegisterBenchmark(fmt::format("Ask/BadInput/{}", name).c_str(), bm_bad_input, question));
    for (const char* text : {"prime", "is prime", "primality test of a number", "factorisaton"})
        timed(benchmark::RegisterBenchmark(fmt::format("Search/{}", text).c_str(), bm_search, std::string(text)));
    return true;
}();

}  // namespace
