// The question reader on free wordings beside the documented questions:
// the documented questions and checks read as written (the plain reading),
// and 2,000 seeded questions that wrap them in what a student writes
// around a question (a story with numbers, a date, a phone number, a second
// question), or tell a story and ask after it. The procedures are stubbed
// out, so the reading is timed rather than the mathematics.
//
//     AskReader/FreeWordings   median over the free wordings; the label
//                              gives their median, 99th percentile and
//                              worst, the plain reading's median and worst,
//                              and the ratios free / plain of both
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ask/ask.h"
#include "json/json.h"
#include "stubbed_model.h"

namespace {

uint64_t next_draw(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

template <size_t N>
const char* pick(const char* const (&items)[N], uint64_t& rng) {
    return items[next_draw(rng) % N];
}

// A date written one of the ways students write one.
std::string date(uint64_t& rng) {
    const uint64_t d = 1 + next_draw(rng) % 28, m = 1 + next_draw(rng) % 12, y = 2019 + next_draw(rng) % 8;
    switch (next_draw(rng) % 3) {
        case 0: return fmt::format("{:02}/{:02}/{}", d, m, y);
        case 1: return fmt::format("{}-{:02}-{:02}", y, m, d);
        default: return fmt::format("March {}, {}", d, y);
    }
}

std::string phone(uint64_t& rng) {
    return fmt::format("555-{:04}", next_draw(rng) % 10000);
}

// One free wording: a documented question with what a student writes
// around it, or a story and a question after it.
std::string free_wording(const std::vector<std::string>& documented, uint64_t& rng) {
    static const char* const people[] = {"Seven friends", "Twelve students", "A class of 30 pupils", "Five cousins",
                                         "Our team of 9", "Eight players"};
    static const char* const plans[] = {"want to split up into teams", "are lining up for a photo",
                                        "sit around a round table", "share 20 identical sweets",
                                        "choose a committee of 3", "pick 4 books from a shelf of 10"};
    static const char* const asks[] = {"How many ways?", "In how many ways can they do it?",
                                       "How many different ways are there?", "What is the answer?"};
    static const char* const seconds[] = {"Also, what is 17 + 25?", "And is 91 prime?",
                                          "What about the same with 12?", "Can you also explain why?"};
    const std::string& q = documented[next_draw(rng) % documented.size()];
    switch (next_draw(rng) % 6) {
        case 0: return fmt::format("{} {}.", q, fmt::format("(asked on {})", date(rng)));
        case 1: return fmt::format("Homework due {}. {}", date(rng), q);
        case 2: return fmt::format("{} Call me at {} if it is unclear.", q, phone(rng));
        case 3: return fmt::format("{} {}", q, pick(seconds, rng));
        case 4:
            return fmt::format("{} {} on {}. {}", pick(people, rng), pick(plans, rng), date(rng), pick(asks, rng));
        default:
            return fmt::format("My sister, whose number is {}, asked me this on {}. {} {}", phone(rng), date(rng), q,
                               pick(seconds, rng));
    }
}

struct Times {
    double median = 0, p99 = 0, worst = 0;
};

Times read_all(const ze::Model& model, const std::vector<std::string>& questions) {
    std::vector<double> times;
    times.reserve(questions.size());
    for (const std::string& q : questions) {
        const BenchClock::time_point start = BenchClock::now();
        benchmark::DoNotOptimize(ze::ask(model, q));
        times.push_back(seconds_since(start));
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 99 / 100], times.back()};
}

void bm_free_wordings(benchmark::State& state) {
    const ze::Model& model = stubbed_model();
    const std::vector<std::string> plain = documented_questions(model);
    std::vector<std::string> free;
    uint64_t rng = 20260311;
    for (int i = 0; i < 2000 && !plain.empty(); ++i) free.push_back(free_wording(plain, rng));
    ze::ask(model, "warm up");
    for (auto _ : state) {
        const Times p = read_all(model, plain);
        const Times f = read_all(model, free);
        state.SetIterationTime(f.median);
        state.SetLabel(fmt::format(
            "free {} median {:.3f} ms p99 {:.3f} ms worst {:.3f} ms; plain {} median {:.3f} ms worst {:.3f} ms; "
            "ratio median {:.2f} worst {:.2f}",
            free.size(), f.median * 1e3, f.p99 * 1e3, f.worst * 1e3, plain.size(), p.median * 1e3, p.worst * 1e3,
            f.median / p.median, f.worst / p.worst));
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("AskReader/FreeWordings", bm_free_wordings)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
