// The question reader's general pass on the model's own pack: stated values
// read into the capabilities' inputs, and robustness over long and varied
// questions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/index.h"
#include "ask/value_reader.h"
#include "ask/values.h"
#include "fixture_cases.h"
#include "framework/lib.h"
#include "slot_questions.h"

namespace {

using ze::json::Value;

ze::Reading read_as(std::string_view key, std::string_view question) {
    const ze::Model& m = dm::get_model();
    const std::vector<ze::QuestionToken> t = ze::tokenize_question(question);
    return ze::read_values(*ze::reading_index(m), *m.find_procedure(key), t);
}

std::string inputs_text(const ze::Reading& r) {
    std::string out;
    for (const auto& [symbol, value] : r.inputs) out += symbol + "=" + ze::json::write(ze::input_value_json(value)) + " ";
    return out + "unread " + std::to_string(r.unread);
}

TEST(ReaderOnPack, ListsOfDegrees) {
    EXPECT_EQ(inputs_text(read_as("graphical_sequence", "Is the sequence 3, 3, 2, 2, 2 graphical?")),
              "degrees=[3,3,2,2,2] unread 0");
    // A one-vector capability with two numbers: no run of three, but the
    // question's only two numbers joined by "and", which no number input takes.
    EXPECT_EQ(inputs_text(read_as("graphical_sequence", "Are the degrees 84 and 36 graphical?")),
              "degrees=[84,36] unread 0");
    // A list that only its order placed is no value where a word of the
    // question is not the capability's: "gcd" says the numbers are no degrees.
    EXPECT_EQ(inputs_text(read_as("graphical_sequence", "What is the gcd of 84 and 36?")), "unread 0");
    EXPECT_EQ(inputs_text(read_as("graphical_sequence", "Is 84, 36 graphical?")), "unread 2");
}

TEST(ReaderOnPack, GeneralPass) {
    // The documented "Is the sequence 3, 3, 2, 2, 2 graphical?" with another
    // list in its slot is read as that documented question.
    const Value form = ze::ask(dm::get_model(), "Is the sequence 4, 3, 3, 2, 2 graphical?");
    EXPECT_EQ(ze::json::write(*form.find("inputs")), R"({"degrees":[4,3,3,2,2]})");
    EXPECT_EQ(form.find("reading")->as_string(), "form");

    const Value out = ze::ask(dm::get_model(), "Are the degrees 4, 3, 3, 2, 2 graphical?");
    const std::string text = ze::json::write(out);
    ASSERT_TRUE(out.find("capability")->is_string()) << text;
    EXPECT_EQ(out.find("capability")->as_string(), "graphical_sequence") << text;
    EXPECT_EQ(ze::json::write(*out.find("inputs")), R"({"degrees":[4,3,3,2,2]})");
    EXPECT_EQ(out.find("reading")->as_string(), "reader");

    // The diagnostic lines list that reading first.
    ::setenv("ZE_ASK_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    ze::ask(dm::get_model(), "Are the degrees 4, 3, 3, 2, 2 graphical?");
    const std::string lines = testing::internal::GetCapturedStderr();
    ::unsetenv("ZE_ASK_DEBUG");
    EXPECT_TRUE(lines.starts_with("graphical_sequence ")) << lines;
}

// Every outcome is an object with "outcome" and "message" that writes and
// reads back as JSON.
void expect_valid(const std::string& question) {
    const Value out = ze::ask(dm::get_model(), question);
    ASSERT_TRUE(out.is_object()) << question;
    ASSERT_NE(out.find("outcome"), nullptr) << question;
    ASSERT_NE(out.find("message"), nullptr) << question;
    const std::string text = ze::json::write(out);
    const ze::json::Result back = ze::json::parse(text);
    ASSERT_TRUE(back.ok()) << text;
}

std::string repeated(std::string_view piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(ReaderOnPack, LongQuestions) {
    // Each under 2000 characters and starting with a word the pack knows,
    // so the general pass reads all 399 tokens.
    std::string words = "graph";
    for (int i = 0; i < 398; ++i) words += std::string(" ") + static_cast<char>('a' + i / 26) + static_cast<char>('a' + i % 26);
    const std::vector<std::string> questions = {
        "graphical " + repeated("7 ", 398),
        "gcd " + repeated("x = 1 , ", 99) + "x =",
        "percent " + repeated("% ", 398),
        "degrees " + repeated("[1] ", 398),
        "graphical " + repeated("(1,2)", 398),
        words,
        "graphical sequence " + repeated("1, ", 198) + "1",  // one run of 199 numbers
        "degrees " + repeated("a = [1] ", 132) + "a =",
        repeated("tree ", 398) + "7",
    };
    for (const std::string& q : questions) {
        EXPECT_EQ(ze::tokenize_question(q).size(), ze::kQuestionTokenLimit - 1) << q.substr(0, 40);
        const Value out = ze::ask(dm::get_model(), q);
        EXPECT_NE(out.find("outcome")->as_string(), "INVALID_INPUT") << q.substr(0, 40);
        expect_valid(q);
    }
}

// Variants of the documented questions: numbers changed, units and symbols
// added, words swapped, dropped and doubled.
std::string variant(const std::string& question, dm::SplitMix64& rng) {
    std::vector<std::string> words;
    std::string w;
    for (const char c : question) {
        if (c == ' ') {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) words.push_back(w);
    if (words.empty()) return question;
    static const char* const extras[] = {"kg", "m/s", "%", "=", ":", "^", "2^3", "[1, 2]", "(1, 2)", "and",
                                         "-", "+", "not", "LCM", "x", "1e308", "-0", "nan", "5 %", "9999999999999999999"};
    const size_t edits = 1 + rng.next() % 4;
    for (size_t e = 0; e < edits; ++e) {
        const size_t at = rng.next() % words.size();
        switch (rng.next() % 6) {
            case 0: words[at] = std::to_string(static_cast<int64_t>(rng.next() % 2001) - 1000); break;
            case 1: words.insert(words.begin() + static_cast<ptrdiff_t>(at), extras[rng.next() % 20]); break;
            case 2: std::swap(words[at], words[rng.next() % words.size()]); break;
            case 3: if (words.size() > 1) words.erase(words.begin() + static_cast<ptrdiff_t>(at)); break;
            case 4: words.insert(words.begin() + static_cast<ptrdiff_t>(at), words[at]); break;
            default: words[at] += extras[rng.next() % 20]; break;
        }
    }
    std::string out;
    for (const std::string& x : words) out += (out.empty() ? "" : " ") + x;
    return out;
}

// What is wrong with the answer to `question`: "" when it is an object with
// "outcome" and "message" that writes and reads back as JSON.
std::string validity_fault(const std::string& question) {
    const Value out = ze::ask(dm::get_model(), question);
    if (!out.is_object()) return question + ": not an object";
    if (out.find("outcome") == nullptr || out.find("message") == nullptr)
        return question + ": no outcome or no message";
    const std::string text = ze::json::write(out);
    if (!ze::json::parse(text).ok()) return question + ": does not read back: " + text;
    return "";
}

// The 10,000 seeded variants, the same on every run. Each test asks one
// slice of them (every kSlices-th, from its own), so that CTest spreads the
// slices over its jobs, and each slice is asked on several threads.
constexpr size_t kVariants = 10000, kSlices = 4;

const std::vector<std::string>& seeded_variants() {
    static const std::vector<std::string> variants = [] {
        std::vector<std::string> questions, out;
        for (const Value& f : dm::get_model().forms) questions.push_back(f.find("q")->as_string());
        if (questions.empty()) return out;
        dm::SplitMix64 rng{20261213};
        for (size_t i = 0; i < kVariants; ++i) out.push_back(variant(questions[rng.next() % questions.size()], rng));
        return out;
    }();
    return variants;
}

class SeededVariants : public testing::TestWithParam<size_t> {};

TEST_P(SeededVariants, OfTheExamplesAnswerValidly) {
    const std::vector<std::string>& all = seeded_variants();
    ASSERT_EQ(all.size(), kVariants);
    std::vector<std::string> slice;
    for (size_t i = GetParam(); i < all.size(); i += kSlices) slice.push_back(all[i]);
    size_t asked = 0;
    const std::vector<std::string> faults =
        dm::faults_over(slice, &asked, [](const std::string& q, std::vector<std::string>& f, size_t& n) {
            ++n;
            if (std::string fault = validity_fault(q); !fault.empty()) f.push_back(std::move(fault));
        });
    EXPECT_EQ(asked, slice.size());
    for (size_t i = 0; i < faults.size() && i < 20; ++i) ADD_FAILURE() << faults[i];
    EXPECT_TRUE(faults.empty()) << faults.size() << " variants answered invalidly";
}

INSTANTIATE_TEST_SUITE_P(ReaderOnPack, SeededVariants, testing::Range<size_t>(0, kSlices),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return "slice" + std::to_string(info.param + 1) + "of" + std::to_string(kSlices);
                         });

}  // namespace
