// The question reader's general pass: stated values, asked outputs and
// their checks, timed with the procedures stubbed out.
//
//     AskReader/Variants         ask() on 10,000 seeded variants of the
//                                documented questions (numbers changed,
//                                units and symbols added, words swapped,
//                                dropped and doubled); median over the
//                                questions, the label gives the worst
//     AskReader/Long/<case>      ask() on one 399-token question (median of
//                                15; the label gives the worst)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ask/ask.h"
#include "json/json.h"
#include "stubbed_model.h"

namespace {

// One SplitMix64 step: it advances the caller's state and returns a mixed copy, so a fixed seed
// replays the same draws in the same order. Adding, removing or reordering a call changes every
// later draw.
uint64_t split_mix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The same edits as the reader's robustness test.
std::string variant(const std::string& question, uint64_t& rng) {
    std::vector<std::string> words;
    std::string w;
    for (const char c : question) {
        // Splits on single spaces, and the empty check drops the empty words that leading or
        // doubled spaces would give.
        if (c == ' ') {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) words.push_back(w);
    // Every draw below is reduced modulo words.size(), so a question without words has to leave
    // here.
    if (words.empty()) return question;
    static const char* const extras[] = {"kg", "m/s", "%", "=", ":", "^", "2^3", "[1, 2]", "(1, 2)", "and",
                                         "-", "+", "not", "LCM", "x", "1e308", "-0", "nan", "5 %", "9999999999999999999"};
    const uint64_t edits = 1 + split_mix(rng) % 4;
    for (uint64_t e = 0; e < edits; ++e) {
        // Drawn afresh for each edit because the insertions and the erase change the size. The
        // erase keeps the last word, so the modulus stays above zero.
        const size_t at = split_mix(rng) % words.size();
        switch (split_mix(rng) % 6) {
            // The remainder is 0 to 2000, so the number runs from -1000 to 1000; a remainder of
            // 250 gives -750.
            case 0: words[at] = std::to_string(static_cast<int64_t>(split_mix(rng) % 2001) - 1000); break;
            // The 20 here and in the default case is the length of extras and must change with it.
            // An entry holding a space, such as "5 %", counts as one word for later edits.
            case 1: words.insert(words.begin() + static_cast<ptrdiff_t>(at), extras[split_mix(rng) % 20]); break;
            case 2: std::swap(words[at], words[split_mix(rng) % words.size()]); break;
            case 3: if (words.size() > 1) words.erase(words.begin() + static_cast<ptrdiff_t>(at)); break;
            // Inserting an element of the vector into itself is allowed: the library keeps the
            // value intact while elements move.
            case 4: words.insert(words.begin() + static_cast<ptrdiff_t>(at), words[at]); break;
            // Glued on without a space, so "12" can become "12kg".
            default: words[at] += extras[split_mix(rng) % 20]; break;
        }
    }
    std::string out;
    for (const std::string& x : words) out += (out.empty() ? "" : " ") + x;
    return out;
}

// Takes one sample per question, so the median and worst are across questions, not across repeated
// runs of one.
void bm_variants(benchmark::State& state) {
    const ze::Model& model = stubbed_model();
    std::vector<std::string> documented;
    for (const ze::json::Value& f : model.forms)
        if (const ze::json::Value* q = f.find("q"); q != nullptr && q->is_string()) documented.push_back(q->as_string());
    // The unedited questions are timed as well, so the label's count is theirs plus the 10,000
    // variants.
    std::vector<std::string> questions = documented;
    uint64_t rng = 20261213;
    for (int i = 0; i < 10000 && !documented.empty(); ++i)
        questions.push_back(variant(documented[split_mix(rng) % documented.size()], rng));
    // An untimed call first, so that one-time setup is not charged to the first question.
    ze::ask(model, "warm up");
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

void bm_long(benchmark::State& state, const std::string& question) {
    const ze::Model& model = stubbed_model();
    ze::ask(model, "warm up");
    for (auto _ : state) {
        std::vector<double> times;
        for (int pass = 0; pass < 15; ++pass) {
            const BenchClock::time_point start = BenchClock::now();
            benchmark::DoNotOptimize(ze::ask(model, question));
            times.push_back(seconds_since(start));
        }
        std::sort(times.begin(), times.end());
        // With 15 sorted samples this is times[7], the eighth.
        state.SetIterationTime(times[times.size() / 2]);
        state.SetLabel(fmt::format("worst {:.3f} ms", times.back() * 1e3));
    }
}

std::string repeated(std::string_view piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The initialiser runs during static initialisation, which registers the benchmarks before main
// starts.
const bool registered = [] {
    const auto timed = [](benchmark::internal::Benchmark* b) {
        // Manual time makes the library report the median passed to SetIterationTime. One
        // iteration is enough, since each body does its own repeated timing.
        b->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
    };
    timed(benchmark::RegisterBenchmark("AskReader/Variants", bm_variants));
    // Each under 2000 characters and starting with a word the pack knows,
    // so the general pass reads all 399 tokens.
    std::string words = "graph";
    // Two-letter words from "aa" to "ph", all different: i = 27 gives "bb". With "graph" they make
    // 399.
    for (int i = 0; i < 398; ++i) words += fmt::format(" {}{}", static_cast<char>('a' + i / 26), static_cast<char>('a' + i % 26));
    // The repeat counts are set by the tokens in each piece: "x = 1 , " has four, so 99 of them
    // with "gcd" and "x =" give 396 + 3 = 399.
    const std::pair<const char*, std::string> long_questions[] = {
        {"Numbers", "graphical " + repeated("7 ", 398)},
        {"Assignments", "gcd " + repeated("x = 1 , ", 99) + "x ="},
        {"Percents", "percent " + repeated("% ", 398)},
        {"Brackets", "degrees " + repeated("[1] ", 398)},
        {"Pairs", "graphical " + repeated("(1,2)", 398)},
        {"DistinctWords", words},
        {"OneRun", "graphical sequence " + repeated("1, ", 198) + "1"},
        {"NamedLists", "degrees " + repeated("a = [1] ", 132) + "a ="},
        {"RepeatedWord", repeated("tree ", 398) + "7"},
    };
    for (const auto& [name, question] : long_questions)
        timed(benchmark::RegisterBenchmark(fmt::format("AskReader/Long/{}", name).c_str(), bm_long, question));
    return true;
}();

}  // namespace
