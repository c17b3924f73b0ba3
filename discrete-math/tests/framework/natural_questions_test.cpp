// Questions as a new user types them, none copied from the documented ones:
// other numbers, ordinals, plurals, exponents, values named "p=47 g=5",
// edge lists and formulas in words. Each row of
// fixtures/natural_questions.txt gives its fault class, the question, the
// capability, inputs and outcome it should get, and whether the reader
// reads it fully (all three as stated), first as it did before the reader's
// fixes of the classes ordinal to misplaced, then now:
//     ordinal <TAB> What is the 31st Fibonacci number? <TAB> fibonacci <TAB> {"n": 31} <TAB> SOLVED <TAB> 0 1
// The test holds the reader to the "now" column, so a question that reads
// never silently stops reading, and prints the figures per class. A row
// whose outcome is NEEDS_INPUT is a wording that no documented question
// has: it is never answered, and it reads when the form opens with the
// row's capability and inputs. The rows of class "form" are the general
// pass's: a question whose formula or edges follow it, or whose result
// another sentence names, or that a yes-or-no or "how many ways" asks; the
// last column printed counts the rows whose form opens under the row's
// capability, filled or not.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/values.h"
#include "fixture_cases.h"
#include "framework/lib.h"
#include "letter_case.h"

namespace {

using ze::json::Value;

struct Row {
    std::string fault;
    std::string question;
    std::string key;
    Value inputs;
    std::string outcome;
    bool read_before = false;
    bool read_now = false;
};

std::vector<Row> natural_rows() {
    std::ifstream in(dm::fixture_path("natural_questions.txt"));
    std::vector<Row> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string field; std::getline(ss, field, '\t');) f.push_back(field);
        EXPECT_EQ(f.size(), 6u) << line;
        if (f.size() != 6) continue;
        const ze::json::Result inputs = ze::json::parse(f[3]);
        EXPECT_TRUE(inputs.ok()) << line;
        if (!inputs.ok()) continue;
        rows.push_back({f[0], f[1], f[2], inputs.value, f[4], f[5] == "1 1" || f[5] == "1 0", f[5].ends_with(" 1")});
    }
    return rows;
}

// Whole numbers are compared by their digits, so 2^61 - 1 is not 2^61;
// the rest as the reader compares values.
bool same_value(const Value& read, const Value& expected) {
    if (read.is_number() && expected.is_number() && read.is_integer_text() && expected.is_integer_text())
        return read.number_text() == expected.number_text();
    return ze::values_agree(read, expected, false);
}

// "" when the answer is the row's capability, inputs and outcome; else what
// differs.
std::string difference(const Row& row, const Value& out) {
    const Value* cap = out.find("capability");
    const std::string key = cap != nullptr && cap->is_string() ? cap->as_string() : "null";
    if (key != row.key) return "capability " + key;
    if (out.find("outcome")->as_string() != row.outcome) return "outcome " + out.find("outcome")->as_string();
    const Value& read = *out.find("inputs");
    if (read.size() != row.inputs.size()) return "inputs " + ze::json::write(read);
    for (const ze::json::Member& m : row.inputs.as_object()) {
        const Value* v = read.find(m.first);
        if (v == nullptr || !same_value(*v, m.second)) return "inputs " + ze::json::write(read);
    }
    return "";
}

TEST(NaturalQuestions, ReadAsTheFixtureStates) {
    const std::vector<Row> rows = natural_rows();
    ASSERT_GE(rows.size(), 200u);
    // NATURAL_QUESTIONS_VERBOSE=1 prints every question that does not read.
    const bool verbose = std::getenv("NATURAL_QUESTIONS_VERBOSE") != nullptr;
    // class -> rows, read before, read now, and rows whose form opens (or
    // answer comes) under the row's capability
    std::map<std::string, std::array<size_t, 4>> figures;
    for (const Row& row : rows) {
        const Value out = ze::ask(dm::get_model(), row.question);
        const std::string diff = difference(row, out);
        const bool read = diff.empty();
        if (verbose && !read) std::printf("%s || %s || %s\n", row.question.c_str(), diff.c_str(), ze::json::write(out).c_str());
        std::array<size_t, 4>& f = figures[row.fault];
        ++f[0];
        f[1] += row.read_before ? 1 : 0;
        f[2] += read ? 1 : 0;
        f[3] += !diff.starts_with("capability ") ? 1 : 0;
        EXPECT_FALSE(row.read_before && !read) << row.question << " no longer reads: " << diff << "\n"
                                               << ze::json::write(out);
        EXPECT_EQ(read, row.read_now) << row.question << ": " << (read ? "reads now" : diff) << "\n"
                                      << ze::json::write(out);
    }
    std::string table = "class        rows  before  now  form\n";
    std::array<size_t, 4> total{};
    for (const auto& [fault, f] : figures) {
        char line[80];
        std::snprintf(line, sizeof line, "%-12s %4zu  %6zu  %3zu  %4zu\n", fault.c_str(), f[0], f[1], f[2], f[3]);
        table += line;
        for (size_t i = 0; i < 4; ++i) total[i] += f[i];
    }
    char line[80];
    std::snprintf(line, sizeof line, "%-12s %4zu  %6zu  %3zu  %4zu\n", "all", total[0], total[1], total[2], total[3]);
    std::printf("%s%s", table.c_str(), line);
}

// The same questions in capitals and in alternating letter case read as
// written: the values and names (edge names, formulas, cipher texts) keep
// their case, every other word changes.
TEST(NaturalQuestions, LetterCaseOfWordsChangesNoReading) {
    size_t changed = 0;
    for (const Row& row : natural_rows()) {
        std::set<std::string> values;
        dm::collect_value_words(row.inputs, values);
        const Value original = ze::ask(dm::get_model(), row.question);
        for (dm::CaseStyle style : {dm::CaseStyle::Upper, dm::CaseStyle::Alternating}) {
            const std::string q = dm::recased(row.question, values, style);
            if (q == row.question) continue;
            ++changed;
            const Value out = ze::ask(dm::get_model(), q);
            for (const char* member : {"capability", "outcome", "inputs", "reading"}) {
                const Value* want = original.find(member);
                const Value* got = out.find(member);
                EXPECT_EQ(want != nullptr ? ze::json::write(*want) : "", got != nullptr ? ze::json::write(*got) : "")
                    << member << " of \"" << q << "\" (written \"" << row.question << "\")";
            }
        }
    }
    EXPECT_GT(changed, 400u);
}

}  // namespace
