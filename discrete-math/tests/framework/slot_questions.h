// What the tests of the documented questions' slots share: a member of an
// answer as text, a question written again with other text in some of its
// tokens, and the seeded draws that pick the values:
//     member_text(out, "outcome")              "SOLVED"; a non-string member as JSON
//     rewritten(tokens, {{3, 1, "86"}})        "What is the gcd of 86 and 36?"
//     SlotDraws d{{seed}}; d.between(2, 9)     the same draws on every platform
//     expect_reply(model, {question, ...})     one row of a reproducer table
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../fixture_cases.h"
#include "ask/ask.h"
#include "ask/tokens.h"
#include "framework/lib.h"
#include "json/json.h"

namespace dm {

// The member `name` of an answer: a string as it is, anything else as JSON,
// "" when absent.
inline std::string member_text(const ze::json::Value& out, const char* name) {
    const ze::json::Value* v = out.find(name);
    if (v == nullptr) return "";
    return v->is_string() ? v->as_string() : ze::json::write(*v);
}

struct Replacement {
    size_t from = 0;  // question tokens from..from+count-1 become `text`
    size_t count = 0;
    std::string text;
};

// The text of `tokens` with the gaps written before them, each edit's
// tokens replaced by its text.
inline std::string rewritten(const std::vector<ze::QuestionToken>& tokens, std::vector<Replacement> edits) {
    std::sort(edits.begin(), edits.end(), [](const Replacement& a, const Replacement& b) { return a.from < b.from; });
    std::string out;
    size_t e = 0;
    for (size_t i = 0; i < tokens.size();) {
        const std::string gap = i == 0 ? "" : tokens[i].gap;
        if (e < edits.size() && edits[e].from == i) {
            out += gap + edits[e].text;
            i += std::max<size_t>(1, edits[e].count);
            ++e;
            continue;
        }
        out += gap + tokens[i].text;
        ++i;
    }
    return out;
}

// A row of a table of questions and the reply each gets.
struct ReplyRow {
    const char* question;
    const char* capability;  // "null" for none
    const char* inputs;      // the inputs read, as JSON
    const char* outcome;
    const char* reading;     // "form" for a documented question read whole
    const char* message;     // a piece of the message ("" for any)
};

inline void expect_reply(const ze::Model& model, const ReplyRow& r) {
    const ze::json::Value out = ze::ask(model, r.question);
    const std::string text = std::string(r.question) + " -> " + ze::json::write(out);
    EXPECT_EQ(member_text(out, "capability"), r.capability) << text;
    EXPECT_EQ(member_text(out, "inputs"), r.inputs) << text;
    EXPECT_EQ(member_text(out, "outcome"), r.outcome) << text;
    EXPECT_EQ(member_text(out, "reading"), r.reading) << text;
    EXPECT_NE(member_text(out, "message").find(r.message), std::string::npos) << text;
}

// A small seeded generator (splitmix64): the same draws on every platform.
struct SlotDraws : SplitMix64 {
    // A whole number in [lo, hi].
    int64_t between(int64_t lo, int64_t hi) {
        return lo + static_cast<int64_t>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    size_t below(size_t n) { return static_cast<size_t>(next() % n); }
    bool chance(size_t one_in) { return below(one_in) == 0; }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[below(v.size())];
    }
};

// How many questions of a shared corpus the default run reads: a seeded
// sample, the same on every run, so that a test over the 99,000 questions
// of the reader check stays within its time on a busy machine. With
// ZE_SHARED_CORPUS=whole in the environment every question is read.
inline constexpr size_t kSharedSample = 9000;

inline bool whole_shared_corpus() {
    const char* value = std::getenv("ZE_SHARED_CORPUS");
    return value != nullptr && std::string_view(value) == "whole";
}

// `sample` questions of `questions` drawn with a fixed seed, in corpus order.
inline std::vector<std::string> seeded_sample(const std::vector<std::string>& questions, size_t sample) {
    if (questions.size() <= sample) return questions;
    std::vector<size_t> order(questions.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    SplitMix64 rng{20261216};
    for (size_t i = 0; i < sample; ++i) std::swap(order[i], order[i + rng.next() % (order.size() - i)]);
    std::vector<char> chosen(questions.size(), 0);
    for (size_t i = 0; i < sample; ++i) chosen[order[i]] = 1;
    std::vector<std::string> out;
    for (size_t i = 0; i < questions.size(); ++i)
        if (chosen[i] != 0) out.push_back(questions[i]);
    return out;
}

// The "q" members of a shared corpus beside the checkout
// (../shared/<folder>/corpus.jsonl), a seeded sample of kSharedSample of
// them unless ZE_SHARED_CORPUS=whole; none when it is not there, as in a
// clone outside the project's folder.
inline std::vector<std::string> shared_questions(const char* folder) {
    std::vector<std::string> questions;
    // tests/fixtures/x -> the checkout's root.
    const std::filesystem::path root = fixture_path("x").parent_path().parent_path().parent_path().parent_path();
    for (const char* up : {"..", "../.."}) {
        std::ifstream in(root / up / "shared" / folder / "corpus.jsonl");
        if (!in) continue;
        for (std::string line; std::getline(in, line);) {
            const ze::json::Result row = ze::json::parse(line);
            if (!row.ok()) continue;
            if (const ze::json::Value* q = row.value.find("q"); q != nullptr && q->is_string())
                questions.push_back(q->as_string());
        }
        break;
    }
    return whole_shared_corpus() ? questions : seeded_sample(questions, kSharedSample);
}

// Every documented question and check, as the model's forms write them.
inline std::vector<std::string> documented_questions() {
    std::vector<std::string> questions;
    for (const ze::json::Value& f : get_model().forms) {
        questions.push_back(f.find("q")->as_string());
        if (const ze::json::Value* checks = f.find("checks"))
            for (const ze::json::Value& c : checks->as_array()) questions.push_back(c.find("q")->as_string());
    }
    return questions;
}

// A documented question or check that is answered as written, with its
// capability and inputs.
struct AnsweredDocumented {
    std::string question;
    std::string key;
    ze::json::Value inputs;
};

// The documented questions and checks that are answered as written, read
// once per test program.
inline const std::vector<AnsweredDocumented>& answered_documented() {
    static const std::vector<AnsweredDocumented> out = [] {
        std::vector<AnsweredDocumented> all;
        for (const std::string& q : documented_questions()) {
            const ze::json::Value a = ze::ask(get_model(), q);
            if (member_text(a, "outcome") != "SOLVED") continue;
            const ze::json::Value* inputs = a.find("inputs");
            all.push_back({q, member_text(a, "capability"), inputs != nullptr ? *inputs : ze::json::Value::object()});
        }
        return all;
    }();
    return out;
}

// The questions of the natural-question fixture (its second field).
inline std::vector<std::string> natural_fixture_questions() {
    std::vector<std::string> questions;
    std::ifstream natural(fixture_path("natural_questions.txt"));
    for (std::string line; std::getline(natural, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream ss(line);
        std::string fault, question;
        if (std::getline(ss, fault, '\t') && std::getline(ss, question, '\t')) questions.push_back(question);
    }
    return questions;
}

// Runs `check(question, faults, count)` on every question on one thread
// per core (four at least), each keeping its own faults and count; the
// faults of all, and the counts added to *counted.
template <class Check>
std::vector<std::string> faults_over(const std::vector<std::string>& questions, size_t* counted, Check check) {
    const size_t kThreads = std::max<size_t>(std::thread::hardware_concurrency(), 4);
    std::vector<std::vector<std::string>> faults(kThreads);
    std::vector<size_t> counts(kThreads, 0);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < kThreads; ++k)
        threads.emplace_back([&, k] {
            for (size_t i = k; i < questions.size(); i += kThreads) check(questions[i], faults[k], counts[k]);
        });
    for (std::thread& t : threads) t.join();
    std::vector<std::string> all;
    for (size_t k = 0; k < kThreads; ++k) {
        all.insert(all.end(), faults[k].begin(), faults[k].end());
        *counted += counts[k];
    }
    return all;
}

}  // namespace dm
