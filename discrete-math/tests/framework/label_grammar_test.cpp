// The labels around a question take out only labels: a number that an
// operator joins to what follows is the question's own ("3 - 17 mod 5"),
// bullets and label words with their designators are labels, and no number
// of a label, a greeting, a sign-off, a note in brackets or a definition of
// a letter the question does not use fills a field.
//
// The guard rows are generated from every documented question and check:
// each is asked alone, behind every label and bullet style, and with each
// greeting before and after it, and must read the same; behind a number and
// a dash it is never answered.
#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "account_check.h"
#include "base/utf8.h"
#include "framework/reading_rows.h"
#include "framework/slot_questions.h"
#include "test_support.h"

namespace {

using ze::json::Value;

using dm::kWithheld;

struct LabelRow {
    const char* question;
    const char* capability;
    const char* inputs;   // the inputs read, as JSON
    const char* outcome;  // kWithheld for any outcome but SOLVED
    const char* message;  // a piece of the message; with a leading "!" a piece it must not hold
};

void expect_row(const LabelRow& r) { dm::expect_reading(r.question, r.outcome, r.capability, r.inputs, r.message); }

// A number and a dash before an expression subtract: the answer is never
// the expression's value with the number dropped. Bullets and labels
// without a mark are taken out; the numbers of a sign-off, a bracketed note
// and an unused letter's definition fill nothing.
TEST(LabelGrammar, Reproducers) {
    const LabelRow rows[] = {
        // A number and a dash: a subtraction, in each dash.
        {"3 - 17 mod 5", "", "", kWithheld, ""},
        {"3 \u2013 17 mod 5", "", "", kWithheld, ""},
        {"3 \u2212 17 mod 5", "", "", kWithheld, ""},
        {"100 \u2212 phi(36)", "", "", kWithheld, ""},
        {"100 - phi(36)", "", "", kWithheld, ""},
        {"100 \u2013 phi(36)", "", "", kWithheld, ""},
        {"1 - 12 choose 4", "", "", kWithheld, ""},
        {"1 \u2013 12 choose 4", "", "", kWithheld, ""},
        {"1 \u2212 12 choose 4", "", "", kWithheld, ""},
        {"12 \u2013 C(8,2)", "", "", kWithheld, ""},
        // A label word and its number before a dash is a label.
        {"Q3 - How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", ""},
        {"Question 3 - How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", ""},
        // Bullets, answered as the question alone is, with no suggestion.
        {"\u2022 How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", "!it answers"},
        {"- How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", "!it answers"},
        {"* How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", "!it answers"},
        {"a) How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", "!it answers"},
        {"(i) How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", "!it answers"},
        {"iv) How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", "!it answers"},
        {"\u2013 How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", "!it answers"},
        {"\u00b7 How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", "!it answers"},
        // A dash before a number is its sign, no bullet.
        {"- 5 mod 3", "mod_reduce", R"({"a":-5,"m":3})", "SOLVED", ""},
        // A label word with its designator and no mark, before a capital.
        {"Ex. 7 Find the coefficient of x in (x - 4)^3.", "binomial_term", R"({"a":1,"b":-4,"k":1,"n":3})", "SOLVED",
         ""},
        {"Problem 2.1 How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", ""},
        {"Q.6 How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", ""},
        {"No. 12 How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", ""},
        {"[3] Find the minimal sum of products of minterms 1, 3, 5, 7 with 3 variables.", "minimal_sop_minterms",
         R"({"minterms":[1,3,5,7],"variables":3})", "SOLVED", ""},
        {"[Q3] Compute the Stirling number of the second kind S(8, 3).", "stirling2", R"({"k":3,"n":8})", "SOLVED", ""},
        {"Soal 4: Use the Chinese remainder theorem with residues 2, 2 and moduli 4, 9.", "crt",
         R"({"moduli":[4,9],"residues":[2,2]})", "SOLVED", ""},
        {"\u0386\u03c3\u03ba\u03b7\u03c3\u03b7 2: Compute 7^222 (mod 1000).", "mod_pow",
         R"({"base":7,"exponent":222,"modulus":1000})", "SOLVED", ""},
        {"\u4f60\u597d\uff0c\u7b2c3\u9898\uff1a How many partitions of 10 are there?", "integer_partitions",
         R"({"n":10})", "SOLVED", ""},
        {"Hello \U0001F44B Q2: How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED",
         ""},
        {"\u041f\u0440\u0438\u0432\u0435\u0442! \u0417\u0430\u0434\u0430\u0447\u0430 3. How many partitions of 10 are "
         "there?",
         "integer_partitions", R"({"n":10})", "SOLVED", ""},
        // Greetings and a smiley after the question.
        {"How many partitions of 10 are there? Thanks! :-)", "integer_partitions", R"({"n":10})", "SOLVED", ""},
        {"How many partitions of 10 are there? \u8c22\u8c22\uff01", "integer_partitions", R"({"n":10})", "SOLVED", ""},
        // A list in square brackets is a value, no label, also after a frame
        // word ("is").
        {"Is [2] the degree sequence of a simple graph?", "graphical_sequence", R"({"degrees":[2]})", "SOLVED", ""},
        {"[2] the degree sequence", "", "", kWithheld, ""},
        // A bracket after a frame word is the question's own, no label.
        {"Is (p) a tautology?", "logic_tautology", R"j({"formula":"(p)"})j", "SOLVED", ""},
        // A label closed by its part's bracket, before a number.
        {"Part 4(c) 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?",
         "pigeonhole_max", R"({"boxes":9,"items":100})", "SOLVED", ""},
        // The label word's dot may close the label alone: the number that
        // follows is the question's.
        {"Problem. 7 people sit at a round table.", "", "", kWithheld, ""},
        // A sign-off with a number run into the question: its own sentence.
        {"Regards, Team 4 How many positive integer solutions does x + y + z + w = 12 have?", "stars_and_bars",
         R"({"lower":1,"total":12,"variables":4})", kWithheld, "the sentence 'Regards, Team 4'"},
        {"Thanks, Student 42 How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", kWithheld,
         "the sentence 'Thanks, Student 42'"},
        // A letter before a bracket names a function, not the letter.
        {"Let S = 2. Compute the Stirling number of the second kind S(7, 3).", "stirling2", R"({"k":3,"n":7})",
         kWithheld, "the sentence 'Let S = 2.'"},
        // A note in brackets that closes the question.
        {"How many positive integer solutions does x + y + z + w = 12 have (answer < 10)?", "stars_and_bars",
         R"({"lower":1,"total":12,"variables":4})", kWithheld, "'(answer < 10)?'"},
        {"In how many ways can 10 identical balls be placed into 4 distinct boxes (answer < 10)?", "stars_and_bars",
         R"({"lower":0,"total":10,"variables":4})", kWithheld, "'(answer < 10)?'"},
        {"Compute the 12th Bernoulli number (answer < 10).", "bernoulli", R"({"n":12})", kWithheld,
         "'(answer < 10).'"},
        // The question's own brackets stay: "(mod 7)", "(x - 4)^3".
        {"Compute 7^222 (mod 1000).", "mod_pow", R"({"base":7,"exponent":222,"modulus":1000})", "SOLVED", ""},
        {"Find the coefficient of x in (x - 4)^3.", "binomial_term", R"({"a":1,"b":-4,"k":1,"n":3})", "SOLVED", ""},
    };
    for (const LabelRow& r : rows) expect_row(r);
}


struct Wrap {
    std::string before, after;
    bool needs_capital = false;  // only before a question that starts with a capital
};

// Each label style of the grammar: label words with designators and each
// closing mark, a designator alone, labels in brackets, bullets; then each
// greeting, thanks, sign-off and plea, before and after.
std::vector<Wrap> wraps() {
    std::vector<Wrap> out;
    const char* const words[] = {"Question", "Problem", "Exercise", "Ex.", "Part", "Aufgabe",
                                 "Soal",     "Week",    "No.",      "Q",   "\u554f\u984c"};
    const char* const designators[] = {"1.6.3", "12b", "#5", "2(a)", "(b)"};
    const auto label_styles = [&](const std::string& label) {
        for (const char* close : {":", ".", ")", " -"}) out.push_back({label + close + " ", "", false});
        out.push_back({label + " ", "", true});
    };
    for (const char* w : words) label_styles(std::string(w) + " 3");
    for (const char* d : designators) label_styles(std::string("Question ") + d);
    for (const char* glued : {"Q4", "Q.6", "HW3 #5", "Q12b"}) label_styles(glued);
    for (const char* alone : {"1)", "3.", "2:", "#3)", "(a)", "(iv)", "a)", "B)", "iv)", "(Exercise 5)", "Part 4(c)", "Problem 12 (b)",
                              "Tutorial 4, Q2:", "Quiz 4, question 1:"})
        out.push_back({std::string(alone) + " ", "", false});
    // A part in square brackets is a label only before a capital: "[2] the
    // degree sequence ..." is a list.
    for (const char* bracketed : {"[3]", "[b]", "[Q3]", "[1.2]"}) out.push_back({std::string(bracketed) + " ", "", true});
    for (const char* bullet : {"\u2022", "\u25e6", "\u25aa", "\u2023", "\u25cf"}) out.push_back({std::string(bullet) + " ", "", false});
    for (const char* bullet : {"-", "\u2013", "\u2014", "*", "\u00b7"}) out.push_back({std::string(bullet) + " ", "", true});
    // Two shapes together.
    out.push_back({"\u2022 Q3: ", "", false});
    out.push_back({"- Question 2: ", "", false});
    out.push_back({"Hi! a) ", "", false});
    for (const char* greeting : {"Hi!", "Hello!", "Hey there!", "Good morning!", "Thanks!", "Thank you.",
                                 "Thanks in advance.", "Cheers, Sam", "Kind regards, Anna", "Please help.",
                                 "I'm stuck.", "Best, Tom"}) {
        // Before the question a greeting is a sentence: it ends in a mark.
        const std::string g = greeting;
        out.push_back({g + (g.ends_with(".") || g.ends_with("!") ? " " : ". "), "", false});
        out.push_back({"", std::string(" ") + greeting, false});
    }
    return out;
}

// The outcome object without its account, which says where the question's
// characters went and so differs by the shapes taken out.
std::string without_account(Value out) {
    if (out.is_object()) std::erase_if(out.as_object(), [](const ze::json::Member& m) { return m.first == "account"; });
    return ze::json::write(out);
}

bool starts_with_capital(const std::string& q) { return !q.empty() && q[0] >= 'A' && q[0] <= 'Z'; }


// Every documented question reads the same behind every label, bullet and
// greeting as alone: the same outcome object, member for member.
TEST(LabelGrammar, DocumentedQuestionsReadTheSameBehindEveryLabel) {
    const ze::Model& model = dm::get_model();
    const std::vector<Wrap> all_wraps = wraps();
    size_t asked = 0;
    const std::vector<std::string> faults =
        dm::faults_over(dm::documented_questions(), &asked, [&](const std::string& q, std::vector<std::string>& out, size_t& n) {
            const Value alone_out = ze::ask(model, q);
            const std::string alone = without_account(alone_out);
            for (const Wrap& w : all_wraps) {
                if (w.needs_capital && !starts_with_capital(q)) continue;
                const std::string wrapped = w.before + q + w.after;
                const Value read = ze::ask(model, wrapped);
                ++n;
                if (const std::string got = without_account(read); got != alone)
                    out.push_back("[" + w.before + "|" + w.after + "] " + wrapped + "\n  reads " + got.substr(0, 300) + "\n  alone " + alone.substr(0, 300));
                else if (const std::string fault = dm::account_fault(wrapped, read); !fault.empty())
                    out.push_back(wrapped + " (" + fault + ")");
            }
        });
    // How many questions each wrap changes, then the first changes.
    std::map<std::string, size_t> by_wrap;
    for (const std::string& f : faults) ++by_wrap[f.substr(0, f.find(']') + 1)];
    std::string counts;
    for (const auto& [wrap, count] : by_wrap) counts += "\n  " + wrap + " " + std::to_string(count);
    for (size_t i = 0; i < faults.size() && i < 10; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << asked << " wrapped questions, by wrap:" << counts;
    EXPECT_GT(asked, 50000u);
}

// A number joined by a dash to a documented question is no label: the
// question is never answered as if the number were not there.
TEST(LabelGrammar, NumberAndDashBeforeAQuestionIsNoLabel) {
    const ze::Model& model = dm::get_model();
    size_t asked = 0;
    const std::vector<std::string> faults =
        dm::faults_over(dm::documented_questions(), &asked, [&](const std::string& q, std::vector<std::string>& out, size_t& n) {
            if (dm::member_text(ze::ask(model, q), "outcome") != "SOLVED") return;
            for (const char* number : {"3", "100"})
                for (const char* dash : {" -", " \u2013", " \u2014", " \u2212", "-"}) {
                        const std::string asked_text = std::string(number) + dash + " " + q;
                        const Value read = ze::ask(model, asked_text);
                        ++n;
                        if (dm::member_text(read, "outcome") == "SOLVED")
                            out.push_back(asked_text + " -> " + ze::json::write(read).substr(0, 300));
                }
        });
    for (size_t i = 0; i < faults.size() && i < 10; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << asked;
    EXPECT_GT(asked, 5000u);
}

// Every mark of the Basic Multilingual Plane (punctuation and symbols)
// before a documented question and a blank: only a bullet is taken out and
// the question answered; any other mark stays, and the answer is withheld.
// "-" and "*" are bullets only before a capital, so every mark is tried
// before a question that starts with one.
TEST(LabelGrammar, OnlyBulletsLeadAnAnsweredQuestion) {
    const ze::Model& model = dm::get_model();
    const std::string q = "How many partitions of 10 are there?";
    const std::string alone = without_account(ze::ask(model, q));
    // The bullets, and the marks the reader writes as one ("\u2013" and
    // "\u2212" are "-", "\u00b7" is "*").
    const std::vector<std::string> bullets = {"\u2022", "\u25e6", "\u2023", "\u25aa", "\u25cf", "\u25cb",
                                              "\u25a0", "\u25ba", "-", "*"};
    size_t asked = 0, answered = 0;
    for (uint32_t c = 0x21; c <= 0xFFFD; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const int8_t type = u_charType(static_cast<UChar32>(c));
        const bool mark = (type >= U_DASH_PUNCTUATION && type <= U_OTHER_PUNCTUATION) ||
                          (type >= U_MATH_SYMBOL && type <= U_OTHER_SYMBOL) || type == U_INITIAL_PUNCTUATION ||
                          type == U_FINAL_PUNCTUATION;
        if (!mark) continue;
        std::string text;
        ze::append_utf8(text, c);
        const std::string asked_text = text + " " + q;
        const Value out = ze::ask(model, asked_text);
        ++asked;
        if (dm::member_text(out, "outcome") != "SOLVED") continue;
        ++answered;
        // Answered: as alone, and the mark is a bullet as the reader reads it.
        EXPECT_EQ(without_account(out), alone) << asked_text;
        const Value* account = out.find("account");
        const std::string read = account != nullptr ? account->find("text")->as_string() : "";
        const std::string lead = read.substr(0, read.find(' '));
        EXPECT_NE(std::find(bullets.begin(), bullets.end(), lead), bullets.end())
            << asked_text << " is answered, read as '" << read << "'";
    }
    EXPECT_GT(asked, 3000u);
    EXPECT_GE(answered, bullets.size());
}

}  // namespace
