// A withheld question opens its capability's form filled only with values
// the question gives for each field: a number that stands whole, or that
// stands as a documented question writes its slot. A part of an expression
// ("m+1", "N/2", "2^8 - 1", "9.1 × 10¹", "28 squared"), a label's number
// ("Lab 9:"), a number of a condition the reading does not read, and a
// letter's definition where the letter stands at another field's place
// ("choose n books from 10 (n = 3)") fill nothing; the message names what
// was left out with a true sentence.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ask/ask.h"
#include "framework/lib.h"
#include "framework/question_rows.h"

namespace {

using namespace dm::rows;
using ze::json::Value;

// Each row filled a field with a wrong number before (the second row of a
// question checks its message).
TEST(WholeValues, NoFieldHoldsAPartOrAnotherFieldsValue) {
    expect_questions({
        // A defined letter inside an expression: the letter note says it, and
        // the sentence of its definition is not named as unread.
        {"Let m = 4. How many derangements of m+1 objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "the letter 'm' in 'm+1' is not read: write the number it stands for"},
        {"Let m = 4. How many derangements of m+1 objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "!the sentence 'Let m = 4.'"},
        {"Let n = 7. In how many ways can we write n - 2 as a sum of positive integers?", "integer_partitions", "{}",
         "NEEDS_INPUT", "!the sentence"},
        {"Let m = 52. Find the RSA private key d for p = 67, q = m + 1 and e = 17.", "rsa_keygen",
         R"({"p":67,"e":17})", "NEEDS_INPUT", "the letter 'm' in 'm + 1' is not read"},
        {"Let y = 7. Write -128 in y + 2-bit two's complement.", "twos_complement", R"({"n":-128})", "NEEDS_INPUT",
         "it needs: bits"},
        {"Let n = 8. What is the coefficient of x^3 in (2x + n/2)^5?", "binomial_term", R"({"a":2})", "NEEDS_INPUT",
         "the letter 'n' in 'x + n/2' is not read"},
        {"Let N = 12. How many bracelets with N/2 beads can be made using 3 colours?", "bracelets",
         R"({"colours":3})", "NEEDS_INPUT", "it needs: beads"},
        {"Given n = 1: find the coefficient of x^2 in (n - 3x)^6.", "binomial_term", R"({"b":1})", "NEEDS_INPUT",
         "the letter 'n' in 'n - 3' is not read"},
        {"Let a = 7. Let a = 4. Find the LCM of a, 6 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT",
         "the letter 'a' is given two values"},
        {"Let a = 7. Let a = 4. Find the LCM of a, 6 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "!the sentence"},
        // Numbers joined by operators or power words, quoted as typed
        // ("10\u00b9" whole, where the quote dropped its power before).
        {"How many derangements of 2^8 - 1 objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "'2^8 - 1' is not read: write the number it stands for"},
        {"Is 9.1 \u00d7 10\u00b9 composite?", "is_prime", "{}", "NEEDS_INPUT",
         "'9.1 \u00d7 10\u00b9' is not read: write the number it stands for"},
        {"Find the RSA private key d for p = 6.1 \u00d7 10\u00b9, q = 53 and e = 7.", "rsa_keygen", R"({"q":53,"e":7})",
         "NEEDS_INPUT", "'6.1 \u00d7 10\u00b9' is not read"},
        {"In how many ways can we arrange 4 books out of 1 \u00d7 10\u00b9?", "permutations", R"({"k":4})", "NEEDS_INPUT",
         "'1 \u00d7 10\u00b9' is not read"},
        {"What is Euler's totient of 28 squared?", "euler_phi", "{}", "NEEDS_INPUT",
         "'28 squared' is not read: write the number it stands for"},
        {"What is the M\u00f6bius function of 28 squared?", "mobius", "{}", "NEEDS_INPUT", "'28 squared' is not read"},
        {"How many onto functions are there from a - 5-element set to a 4-element set?", "stirling2", R"({"k":4})",
         "NEEDS_INPUT", "'a - 5' is not read"},
        // A letter's definition fills the field whose place the letter holds,
        // or nothing.
        {"k | 4\nWhat is the coefficient of x^3 in (2x + k)^5?", "binomial_term", R"({"a":2,"b":4})", "NEEDS_INPUT",
         "it needs: n, k"},
        {"n | 10\nHow many non-negative integer solutions does x1 + x2 + x3 = n have?", "stars_and_bars",
         R"({"total":10,"variables":3,"lower":0})", "NEEDS_INPUT", "this wording is not one it reads"},
        {"How many ways are there to choose n books from 10 (n = 3)?", "combinations", R"({"n":10,"k":3})",
         "NEEDS_INPUT", ""},
        {"Compute P(k, 3), where k equals 10.", "permutations", R"({"n":10})", "NEEDS_INPUT", "it needs: k"},
        {"Letting K be 10: Compute P(K, 4).", "permutations", R"({"n":10})", "NEEDS_INPUT", "it needs: k"},
        {"Let K = 10 and k = K. Compute P(k, 3).", "permutations", "{}", "NEEDS_INPUT",
         "the letter 'K' is not read: write the number it stands for"},
        {"Given a = 4, I = 10: How many sequences of length a can be formed from I digits with repetition allowed?",
         "sequences_with_repetition", R"({"n":10})", "NEEDS_INPUT", "it needs: k"},
        {"Given k\u2081 = 12: How many positive integer solutions does x + y + z + w = k\u2081 have?", "stars_and_bars",
         R"({"total":12,"lower":1})", "NEEDS_INPUT", ""},
        {"Given x_2 = 17, x_4 = 53, x_1 = 2790, x_3 = 61: Decrypt c = x_1 with RSA from p = x_3, q = x_4 and e = "
         "x_2 using the CRT.",
         "rsa_decrypt_pq", R"({"c":2790,"p":61,"q":53,"e":17})", "NEEDS_INPUT", ""},
        {"Given a = 3: Solve 4x = a mod 6.", "linear_congruence", R"({"a":4,"b":3,"m":6})", "NEEDS_INPUT", ""},
        {"Which tree has the Pr\u00fcfer code 4, 4, 4, r when r is 6?", "prufer_decode", "{}", "NEEDS_INPUT",
         "the letter 'r' is not read"},
        {"Let m = 2. Minimise the function with minterms 0, 2, 8, 10, 12, 15 and don't-cares 5, 7 of m\u00b2 "
         "variables.",
         "minimal_sop_minterms", "{}", "NEEDS_INPUT", "the letter 'm' in 'm\u00b2' is not read"},
        // A label's number fills nothing: the documented question after the
        // colon is read, the label named.
        {"Lab 9: How many non-negative integer solutions does x1 + x2 + x3 = 11 have?", "stars_and_bars",
         R"({"lower":0,"total":11,"variables":3})", "NEEDS_INPUT", "the sentence 'Lab 9:'"},
        {"\u554f\u984c 3: How many positive integer solutions does x + y + z + w = 12 have? Page 88, #12.",
         "stars_and_bars", R"({"lower":1,"total":12,"variables":4})", "NEEDS_INPUT", "'Page 88, #12.'"},
        {"P\u0159\u00edklad 2: Find the coefficient of x^2 in (2 - 2x)^6.", "binomial_term",
         R"({"a":-2,"b":2,"k":2,"n":6})", "NEEDS_INPUT", "the sentence 'P\u0159\u00edklad 2:'"},
        // A number of a condition the reading does not read, and a bound it
        // writes on every variable.
        {"In how many ways can 7 people be arranged in a row if 2 of them must be adjacent?", "permutations",
         R"({"k":7})", "NEEDS_INPUT", "could not tell what '2' is for"},
        {"In how many ways can 9 people be arranged in a row if 3 particular people must sit consecutively?",
         "permutations", R"({"k":9})", "NEEDS_INPUT", "could not tell what '3' is for"},
        {"How many non-negative integer solutions does x1 + x2 + x3 = 9 have with each variable at least 2?",
         "stars_and_bars", R"({"total":9,"variables":3})", "NEEDS_INPUT", "could not tell what '2' is for"},
    });
}

// Guards: a number that stands as a documented slot of its field does, a
// range's end, a sign the number keeps, a letter at its own field's place,
// and the article "a" beside a definition of the letter a keep their values.
TEST(WholeValues, DocumentedNotationAndWholeValuesStay) {
    expect_questions({
        {"Please, what is the coefficient of x^3 in (2x + 4)^5 here?", "binomial_term", R"({"a":2})", "NEEDS_INPUT",
         ""},
        {"Find the fundamental solution of x^2 - 13y^2 = 1 please.", "pell_equation", R"({"d":13})", "NEEDS_INPUT",
         ""},
        {"Solve the Pell equation x^2 = 124y^2 + 1 in positive integers", "pell_equation", R"({"d":124})",
         "NEEDS_INPUT", "!is not read"},
        {"How many integers from 1 - 1001 are divisible by 3, 5 or 7?", "inclusion_exclusion", R"({"n":1001})",
         "NEEDS_INPUT", ""},
        {"How many onto functions are there from a + 5-element set to a 4-element set?", "stirling2",
         R"({"n":5,"k":4})", "NEEDS_INPUT", ""},
        {"How many partitions of n are there (n = 10)?", "integer_partitions", R"({"n":10})", "NEEDS_INPUT",
         "it answers 'How many partitions of 10 are there?'"},
        {"Write 1105 as a sum of two squares, where a = 7.", "two_squares", R"({"n":1105})", "NEEDS_INPUT", ""},
        {"In how many ways is 50 a sum of two squares, where a = 9?", "two_squares", R"({"n":50})", "NEEDS_INPUT", ""},
        {"ord_n(a) for a = 3, n = 7", "multiplicative_order", R"({"a":3,"n":7})", "NEEDS_INPUT", ""},
        {"Compute the Diffie-Hellman shared secret for p=47 g=5 a=7 b=11.", "diffie_hellman",
         R"({"p":47,"g":5,"a":7,"b":11})", "NEEDS_INPUT", ""},
    });
}

// The numbers a reply's inputs hold, at any depth.
void collect_numbers(const Value& v, std::vector<double>& out) {
    if (v.is_number()) out.push_back(v.as_double());
    if (v.is_array())
        for (const Value& x : v.as_array()) collect_numbers(x, out);
    if (v.is_object())
        for (const auto& [name, x] : v.as_object()) collect_numbers(x, out);
}

// Every shape of expression in a field's place: a number and a letter, a
// letter and a number, two numbers, and a power with another term, joined
// by every operator the reader knows with and without blanks; the words
// "times", "plus", "minus", "squared" and "cubed"; coefficients written
// glued and apart; superscripts. With and without a definition of the
// letter before the question. No field holds a number of the expression
// (nor the letter's value), the message names something of it, and no
// message says the definition's sentence was not read.
TEST(WholeValues, NoFieldHoldsAPartOfAnyExpressionShape) {
    struct Template {
        const char* text;  // "{}" is the expression
    };
    const std::vector<Template> templates = {
        {"What is the number of derangements of {} objects?"},
        {"Compute the number of partitions of {}, please."},
        {"How many bracelets with {} beads can be made using 3 colours?"},
        {"In how many ways can we arrange {} books out of 10?"},
        {"What is Euler's totient of {}?"},
        {"Please find the next prime after {}."},
    };
    struct Shape {
        std::string text;
        std::set<double> parts;
        bool letter;
    };
    std::vector<Shape> shapes;
    for (const char* op : {"+", "-", "*", "/", "^", "\u00d7", "\u00b7", "\u2212", "\u2013", "**"})
        for (const char* blank : {"", " "}) {
            const std::string o = std::string(blank) + op + blank;
            shapes.push_back({"7" + o + "n", {7}, true});
            shapes.push_back({"n" + o + "7", {7}, true});
            shapes.push_back({"7" + o + "4", {7, 4}, false});
            shapes.push_back({"2^7" + o + "4", {2, 7, 4, 128}, false});
        }
    for (const char* word : {"times", "plus", "minus"}) {
        shapes.push_back({std::string("7 ") + word + " n", {7}, true});
        shapes.push_back({std::string("n ") + word + " 7", {7}, true});
        shapes.push_back({std::string("7 ") + word + " 4", {7, 4}, false});
    }
    shapes.push_back({"7 squared", {7}, false});
    shapes.push_back({"7 cubed", {7}, false});
    shapes.push_back({"4n", {4}, true});
    shapes.push_back({"4 n", {4}, true});
    shapes.push_back({"7n + 4", {7, 4}, true});
    shapes.push_back({"n\u00b2 + 7", {7}, true});
    shapes.push_back({"4n\u00b2", {4}, true});
    shapes.push_back({"7\u00b2 + 4", {7, 49, 4}, false});
    shapes.push_back({"7 \u00d7 4\u00b2", {7, 4, 16}, false});

    struct Case {
        std::string question;
        std::set<double> parts;
    };
    std::vector<Case> cases;
    for (const Template& t : templates)
        for (const Shape& shape : shapes)
            for (const bool defined : {false, true}) {
                if (defined && !shape.letter) continue;
                std::string question = t.text;
                question.replace(question.find("{}"), 2, shape.text);
                std::set<double> parts = shape.parts;
                if (defined) {
                    question = "Let n = 5. " + question;
                    parts.insert(5);
                }
                cases.push_back({question, parts});
            }
    // The questions are asked on every core, then checked in order.
    std::vector<Value> answers(cases.size());
    {
        const ze::Model& model = dm::get_model();
        const size_t threads = std::max<size_t>(std::thread::hardware_concurrency(), 4);
        std::vector<std::thread> pool;
        for (size_t k = 0; k < threads; ++k)
            pool.emplace_back([&, k] {
                for (size_t i = k; i < cases.size(); i += threads) answers[i] = ze::ask(model, cases[i].question);
            });
        for (std::thread& t : pool) t.join();
    }
    size_t asked = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::set<double>& parts = cases[i].parts;
        const Value& out = answers[i];
        const std::string context = cases[i].question + " -> " + ze::json::write(out);
        std::vector<double> held;
        collect_numbers(*out.find("inputs"), held);
        for (const double x : held) EXPECT_EQ(parts.count(x), 0u) << context;
        const std::string message = out.find("message")->as_string();
        const bool named = message.find("is not read") != std::string::npos ||
                           message.find("': write ") != std::string::npos ||
                           message.find("could not tell what") != std::string::npos ||
                           message.find("is not a number") != std::string::npos;
        EXPECT_TRUE(named) << context;
        EXPECT_EQ(message.find("the sentence 'Let n = 5.'"), std::string::npos) << context;
        ++asked;
    }
    EXPECT_GT(asked, 800u);
}

}  // namespace
