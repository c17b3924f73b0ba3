// Only a documented question read whole is answered. Around it, only the
// harmless shapes go (a label, a frame, a greeting, a note of marks, a
// definition of letters used standing alone); anything else withholds and
// is named. A wording that no documented question has opens the form.
//
// The table holds questions that were answered with a wrong value before
// (corrections, conditions, second questions, other wordings, values read
// from part of what is written, labels read as inputs) and false messages,
// beside guard rows that stay answered. The property runs every question
// corpus the tests have: every SOLVED answer was read by a documented
// question, and its account covers every character of the question.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "account_check.h"
#include "slot_questions.h"
#include "ask/ask.h"
#include "fixture_cases.h"
#include "framework/lib.h"

namespace {

using ze::json::Value;

struct Row {
    const char* question;
    bool solved;          // SOLVED, or withheld (any other outcome)
    const char* capability;  // "" for any
    const char* inputs;      // the "inputs" member as written; "" for any
    const char* says;        // a piece of the message; "" for any
    const char* never;       // a piece the message must not hold; "" for none
};

std::string capability_of(const Value& out) {
    const Value* cap = out.find("capability");
    return cap != nullptr && cap->is_string() ? cap->as_string() : "null";
}

TEST(ReadWhole, FaultsAndGuards) {
    const Row rows[] = {
        // A correction in any wording is no harmless shape. Before: p(10) =
        // 42, "6 beads", the old number, D(5) = 44.
        {"How many partitions of 10 are there? Sorry, twelve.", false, "integer_partitions", R"({"n":10})",
         "the sentence 'Sorry, twelve.'", ""},
        {"How many bracelets with 6 beads can be made using 2 colours? Should be 9.", false, "bracelets",
         R"({"beads":6,"colours":2})", "the sentence 'Should be 9.'", ""},
        {"How many partitions of 10 are there? Update: 2 \u2192 3.", false, "integer_partitions", R"({"n":10})",
         "the sentence 'Update: 2 \u2192 3.'", ""},
        {"How many partitions of 10 are there? *3", false, "integer_partitions", R"({"n":10})", "the sentence '*3'",
         ""},
        {"How many partitions of 10 are there? Wrong number, it's 8.", false, "integer_partitions", R"({"n":10})",
         "the sentence 'Wrong number, it's 8.'", ""},
        {"How many partitions of 10 are there? Read 6 as 7.", false, "integer_partitions", R"({"n":10})",
         "the sentence 'Read 6 as 7.'", ""},
        {"How many partitions of 10 are there? EDIT: 12", false, "integer_partitions", R"({"n":10})",
         "the sentence 'EDIT: 12'", ""},
        {"How many partitions of 10 are there? My bad: 5.", false, "integer_partitions", R"({"n":10})",
         "the sentence 'My bad: 5.'", ""},
        {"How many derangements of 5 objects are there? Sorry, double it.", false, "derangements", R"({"n":5})",
         "the sentence 'Sorry, double it.'", ""},
        // A condition. Before: 24 divisors, B5 = 52.
        {"How many divisors does 360 have? Only the ones less than 10.", false, "divisor_functions", R"({"n":360})",
         "the sentence 'Only the ones less than 10.'", ""},
        {"What is the 5th Bell number? Only count the odd ones.", false, "bell", R"({"n":5})",
         "the sentence 'Only count the odd ones.'", ""},
        // A second question. Before: only p(8) = 22, only the gcd.
        {"Find the inverse of 5 modulo 13. And how many partitions of 8?", false, "mod_inverse", R"({"a":5,"m":13})",
         "the sentence 'And how many partitions of 8?'", ""},
        {"Compute C(52, 6). Then find the gcd of 18 and 24.", false, "combinations", R"({"k":6,"n":52})",
         "the sentence 'Then find the gcd of 18 and 24.'", ""},
        // Wordings that no documented question has, which mean another
        // thing. Before: S(4, 3) = 6, 541, the integer square root, 69, 13,
        // 455.
        {"What is the number of functions from a 4-element set to a 3-element set?", false, "", "",
         "this wording is not one it reads", ""},
        {"What is the prime after the 100th prime?", false, "", "", "this wording is not one it reads", ""},
        {"Is n a perfect number where n = 28?", false, "", "", "this wording is not one it reads", ""},
        {"How many non-negative integer solutions does x + y + z = 11 have (answer < 10)?", false, "", "", "", ""},
        {"How many non-negative integer solutions does x1 + x1 + x2 = 12 have?", false, "", "", "", ""},
        {"How many non-negative integer solutions does x1 + x2 - x3 + x4 = 12 have?", false, "", "", "", ""},
        {"What is the greatest common divisor of 18893511 and 1154300 here?", false, "", "", "", ""},
        // A definition of one plain number only. Before: n = 2, 360, 4, 10.
        {"Let n = 2\u00b7360. How many divisors does n have?", false, "divisor_functions", "{}",
         "the sentence 'Let n = 2", ""},
        {"Let n = 360 or 361. How many divisors does n have?", false, "divisor_functions", "{}",
         "the sentence 'Let n = 360 or 361.'", ""},
        {"Let n = 4!. How many divisors does n have?", false, "divisor_functions", "{}",
         "the sentence 'Let n = 4!.'", ""},
        {"Let n \u2260 10. How many divisors does n have?", false, "divisor_functions", "{}",
         "the sentence 'Let n \u2260 10.'", ""},
        // A defined letter that names a vertex of an edge is no number to
        // put there. Before: the edges C->13 and B->13.
        {"Let D = 13. Find a topological sort of the directed graph with edges A->C, B->C, C->D, B->D.", false,
         "topological_sort", R"({"edges":[["A","C"],["B","C"],["C","D"],["B","D"]]})",
         "the letter 'D' in 'C->D' is not read", ""},
        {"Find a topological sort of the directed graph with edges A->C, B->C, C->D, B->D, where D = 13.", false,
         "topological_sort", "", "the letter 'D' in 'C->D' is not read", ""},
        {"Let A = 3. Find a topological sort of the directed graph with edges A->C, B->C.", false, "topological_sort",
         R"({"edges":[["A","C"],["B","C"]]})", "the letter 'A' in 'A->C' is not read", ""},
        // A label's numbers fill no field. Before: p(11, 2) = 5; b = 12.
        {"Part 2(a): How many partitions of 11 are there?", true, "integer_partitions", R"({"n":11})", "", ""},
        {"Problem 12 (b): How many partitions of 11 are there?", true, "integer_partitions", R"({"n":11})", "", ""},
        {"Problem 12 (b): What is the coefficient of x^3 in (2x + 4)^5?", true, "binomial_term",
         R"({"a":2,"b":4,"k":3,"n":5})", "", "12"},
        // False messages.
        {"Let k = 3. In how many ways can we choose 2k books from 10?", false, "combinations", "",
         "the letter 'k' in '2k' is not read", "write 2000"},
        {"Find all solutions of 3x \u2261 4 (mod 7).", false, "linear_congruence", "", "",
         "'all' asks for several values"},
        {"How many square roots does 4 have modulo 7?", false, "sqrt_mod", "", "",
         "'how many' asks for a count"},
        {"What is the coefficient of x^4 in (2x + 5)^7?", true, "binomial_term", R"({"a":2,"b":5,"k":4,"n":7})", "",
         "the asked quantity is the input"},
        {"Give me Euler's totient of 36 now.", false, "euler_phi", "", "", "'eulers'"},
        // A word of the page's purpose or explanation is the capability's
        // own: the reader may not read it here, but never says the
        // capability does not mention it.
        {"In how many ways can 3 books be chosen from 10 if order does not matter?", false, "combinations", "",
         "could not tell what 'order' means", "'order', which this capability does not mention"},

        // Guard rows: answered.
        {"Let m = 5 and a = 11. Find the inverse of m modulo a.", true, "mod_inverse", R"({"a":5,"m":11})", "", ""},
        {"Q: \"What is 10 choose 4?\"", true, "combinations", R"({"k":4,"n":10})", "", ""},
        {"How many divisors does 360 have? (4 Punkte)", true, "divisor_functions", R"({"n":360})", "", ""},
        {"Find the inverse of - 3 modulo 11.", true, "mod_inverse", R"({"a":-3,"m":11})", "", ""},
        {"Hi! Is 97 prime? Thanks in advance.", true, "is_prime", R"({"n":97})", "", ""},
        {"Is 97 prime? Cheers, Sam", true, "is_prime", R"({"n":97})", "", ""},
        {"I'm stuck. Is 97 prime? Show your work.", true, "is_prime", R"({"n":97})", "", ""},
        {"Is 97 prime? (3 marks, 5 minutes)", true, "is_prime", R"({"n":97})", "", ""},
        {"My teacher asked: \"Is 97 prime?\"", true, "is_prime", R"({"n":97})", "", ""},
        {"Given n = 7: is n prime?", true, "is_prime", R"({"n":7})", "", ""},
        {"How many partitions of k into exactly n parts are there, where k = 10 and n = 3?", true, "partitions_k",
         R"({"k":3,"n":10})", "", ""},
        {"Suppose k is 6 and n is 26. What is C(n, k)?", true, "combinations", R"({"k":6,"n":26})", "", ""},
        // Letters defined and not used standing alone, or not defined as a
        // plain number, withhold.
        {"Let p = 23. Compute the shared secret.", false, "", "", "", ""},
        {"Bob is 19 years old. Is 97 prime?", false, "is_prime", R"({"n":97})", "the sentence 'Bob is 19 years old.'",
         ""},
        {"Is 97 prime? (see page 12)", false, "is_prime", R"({"n":97})", "the sentence '(see page 12)'", ""},
        {"Is 97 prime? Ch. 6, Ex. 14.", false, "is_prime", R"({"n":97})", "the sentence 'Ch. 6, Ex. 14.'", ""},
    };
    for (const Row& r : rows) {
        const Value out = ze::ask(dm::get_model(), r.question);
        const std::string text = std::string(r.question) + " -> " + ze::json::write(out);
        EXPECT_EQ(out.find("outcome")->as_string() == "SOLVED", r.solved) << text;
        if (*r.capability != 0) {
            EXPECT_EQ(capability_of(out), r.capability) << text;
        }
        const std::string inputs = ze::json::write(*out.find("inputs"));
        if (*r.inputs != 0) {
            EXPECT_EQ(inputs, r.inputs) << text;
        }
        const std::string message = out.find("message")->as_string();
        if (*r.says != 0) {
            EXPECT_NE(message.find(r.says), std::string::npos) << text;
        }
        // What the message must not say, nor the form hold.
        if (*r.never != 0) {
            EXPECT_EQ(message.find(r.never), std::string::npos) << text;
            EXPECT_EQ(inputs.find(r.never), std::string::npos) << text;
        }
    }
}

// The general pass never answers: it opens the capability's form with what
// it read and shows the documented question those values answer.
TEST(ReadWhole, OtherWordingOpensTheForm) {
    const Value out = ze::ask(dm::get_model(), "Compute gcd(18893511, 1154300) for me.");
    EXPECT_EQ(out.find("outcome")->as_string(), "NEEDS_INPUT") << ze::json::write(out);
    EXPECT_EQ(out.find("answer"), nullptr);
    const Value sent = ze::ask(dm::get_model(), "What is the number of functions from a 4-element set to a 3-element set?");
    EXPECT_EQ(sent.find("message")->as_string(),
              "This looks like Stirling numbers of the second kind, but this wording is not one it reads; it answers "
              "'In how many ways can we partition a set of 4 elements into 3 non-empty subsets?': check the inputs "
              "and solve it from the form.");
}

// Words that lead a documented question up to a colon and are no frame the
// reader takes out ("Section on spanning trees:") are named, and the form
// that opens is the documented question's own. Before, the general pass
// named the capability of the words before the colon.
TEST(ReadWhole, WordsBeforeAColonAreNamedBesideTheDocumentedQuestion) {
    const struct {
        const char* question;
        const char* capability;
        const char* named;
    } rows[] = {
        {"Section on spanning trees: Count the triangles in the graph with edges 1-2, 1-3, 2-3.", "graph_triangles",
         "'Section on spanning trees:'"},
        {"Bridges and cut vertices: What is the girth of the graph with edges 1-2, 2-3, 3-1?", "girth",
         "'Bridges and cut vertices:'"},
        {"Homework on primes: Is 97 prime?", "is_prime", "'Homework on primes:'"},
    };
    for (const auto& r : rows) {
        const Value out = ze::ask(dm::get_model(), r.question);
        const std::string text = ze::json::write(out);
        EXPECT_EQ(out.find("outcome")->as_string(), "NEEDS_INPUT") << text;
        EXPECT_EQ(out.find("capability")->as_string(), r.capability) << text;
        EXPECT_EQ(out.find("reading")->as_string(), "form") << text;
        EXPECT_NE(out.find("message")->as_string().find(r.named), std::string::npos) << text;
    }
}

std::vector<std::string> corpus_questions() {
    std::vector<std::string> questions;
    const ze::Model& model = dm::get_model();
    const char* const labels[] = {"Question 3: ", "Q4) ", "Part 2(a): ", "(a) ", "Hi! ", "Can you help me with this: "};
    const char* const tails[] = {" Thanks!", " (2 points)", " Cheers, Sam"};
    for (const Value& f : model.forms) {
        std::vector<std::string> qs{f.find("q")->as_string()};
        if (const Value* checks = f.find("checks"))
            for (const Value& c : checks->as_array()) qs.push_back(c.find("q")->as_string());
        for (const std::string& q : qs) {
            questions.push_back(q);
            for (const char* l : labels) questions.push_back(l + q);
            for (const char* t : tails) questions.push_back(q + t);
        }
    }
    const std::vector<std::string> natural = dm::natural_fixture_questions();
    questions.insert(questions.end(), natural.begin(), natural.end());
    return questions;
}

// The faults of the answers not accounted for whole, and how many were
// answered.
std::vector<std::string> account_faults(const std::vector<std::string>& questions, size_t* solved) {
    return dm::faults_over(questions, solved, [](const std::string& q, std::vector<std::string>& faults, size_t& n) {
        const Value out = ze::ask(dm::get_model(), q);
        if (out.find("outcome")->as_string() == "SOLVED") ++n;
        if (const std::string fault = dm::account_fault(q, out); !fault.empty())
            faults.push_back(q + " (" + fault + ") -> " + ze::json::write(out).substr(0, 300));
    });
}

TEST(ReadWhole, EverySolvedAnswerIsAccountedForWhole) {
    dm::get_model();
    size_t solved = 0;
    const std::vector<std::string> faults = account_faults(corpus_questions(), &solved);
    for (size_t i = 0; i < faults.size() && i < 10; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u);
    EXPECT_GT(solved, 2000u);
}

TEST(ReadWhole, SharedCorpusSolvedAnswersAreAccountedForWhole) {
    const std::vector<std::string> questions = dm::shared_questions("reader-check");
    if (questions.empty()) GTEST_SKIP() << "no shared reader-check corpus beside the checkout";
    dm::get_model();
    size_t solved = 0;
    const std::vector<std::string> faults = account_faults(questions, &solved);
    for (size_t i = 0; i < faults.size() && i < 10; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << solved << " answered";
}

}  // namespace
