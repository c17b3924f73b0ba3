// What the reader takes out or joins before it reads a question: a sign
// written apart from its number, context sentences and quotation marks
// around the question, and letters that the question defines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "ask/account.h"
#include "ask/asides.h"
#include "ask/letters.h"
#include "ask/taking_out.h"
#include "ask/tokens.h"
#include "base/utf8.h"

namespace ze {
namespace {

// Tokens as "kind:text" with "^" marking a token glued to the one before.
std::string shape(const std::vector<QuestionToken>& tokens) {
    std::string out;
    for (const QuestionToken& t : tokens) {
        if (!out.empty()) out += ' ';
        if (!t.after_space) out += '^';
        out += "WNGS"[static_cast<int>(t.kind)];
        out += ':' + t.text;
    }
    return out;
}

std::vector<QuestionToken> joined(std::string_view text) {
    std::vector<QuestionToken> t = tokenize_question(text);
    join_signs(t);
    return t;
}

std::string text_of(const std::vector<QuestionToken>& tokens) {
    std::string out;
    for (const QuestionToken& t : tokens) out += t.gap + t.text;
    return out;
}

// A sign apart from its number by any blank of the reader (every White_Space
// character) reads as the sign glued to it, for every character that the
// reader takes as a minus or a plus.
TEST(ReadAloneSigns, ApartReadsAsGlued) {
    const char* const signs[] = {"-", "+", "\u2212", "\u2013", "\u2014"};
    const char* const shapes[][2] = {
        {"g = {s}{b}5, a = 7", "g = {s}5, a = 7"},
        {"into exactly {s}{b}3 parts", "into exactly {s}3 parts"},
        {"with {s}{b}6 beads", "with {s}6 beads"},
        {"{s}{b}5th", "{s}5th"},
        {"of {s}{b}2.5e3 and", "of {s}2.5e3 and"},
        {"(2,{s}{b}7)", "(2,{s}7)"},
    };
    size_t blanks = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || !is_reader_space(c)) continue;
        ++blanks;
        std::string blank;
        append_utf8(blank, static_cast<uint32_t>(c));
        for (const char* sign : signs)
            for (const auto& [apart, glued] : shapes) {
                std::string a = apart, g = glued;
                a.replace(a.find("{s}"), 3, sign);
                a.replace(a.find("{b}"), 3, blank);
                g.replace(g.find("{s}"), 3, sign);
                EXPECT_EQ(shape(joined(a)), shape(tokenize_question(g))) << a;
            }
    }
    EXPECT_EQ(blanks, 25u);
}

TEST(ReadAloneSigns, OperatorsStay) {
    for (const char* text : {"12 - 5", "(x - 4)^3", "x2 - 1", "5! - 3", "[1, 2] - 3", "50% - 5", "2^10 - 7",
                             "(1, 2) + 3", "10 \u2212 6"}) {
        const std::vector<QuestionToken> t = joined(text);
        EXPECT_EQ(shape(t), shape(tokenize_question(text))) << text;
    }
}

const std::unordered_set<std::string>& words() {
    static const std::unordered_set<std::string> set = {"prime", "bell", "number", "degree", "sequence", "graph",
                                                        "edge", "point", "articulation", "encrypt", "shift",
                                                        "caesar", "graphical", "n"};
    return set;
}

std::string without_context(std::string_view question) {
    std::vector<QuestionToken> tokens = tokenize_question(question);
    read_written_numbers(tokens);
    Account account = empty_account(tokens);
    TracedTokens t = traced(tokens);
    take_out_harmless(t, account, words());
    return text_of(t.tokens);
}

// Only the known harmless shapes go: a leading label or frame, quotation
// marks around the whole question, greetings, thanks and pleas, and notes of
// marks. Every other sentence stays, whatever it says, and the reader then
// names it and withholds the answer.
TEST(ReadAloneContext, OnlyHarmlessShapesGo) {
    struct Row {
        const char* question;
        const char* read;
    } rows[] = {
        {"Hi! Is 97 prime? Thanks!", "Is 97 prime?"},
        {"Please help. Is 97 prime?", "Is 97 prime?"},
        {"I'm stuck. Is 97 prime?", "Is 97 prime?"},
        {"Is 97 prime? Thanks in advance.", "Is 97 prime?"},
        {"Is 97 prime? Cheers, Sam", "Is 97 prime?"},
        {"Show your work. Is 97 prime?", "Is 97 prime?"},
        {"Is 97 prime? Thanks! Bye.", "Is 97 prime?"},
        // Labels and frames that lead the question.
        {"Q4: Is 97 prime?", "Is 97 prime?"},
        {"Q4) Is 97 prime?", "Is 97 prime?"},
        {"Question 3: Is 97 prime?", "Is 97 prime?"},
        {"Problem 1.6.3. Is 97 prime?", "Is 97 prime?"},
        {"Part 2(a): Is 97 prime?", "Is 97 prime?"},
        {"Problem 12 (b): Is 97 prime?", "Is 97 prime?"},
        {"Exercise 4.2. Is 97 prime?", "Is 97 prime?"},
        {"HW3 #5: Is 97 prime?", "Is 97 prime?"},
        {"#3) Is 97 prime?", "Is 97 prime?"},
        {"1) Is 97 prime?", "Is 97 prime?"},
        {"(a) Is 97 prime?", "Is 97 prime?"},
        {"Part (b): Is 97 prime?", "Is 97 prime?"},
        {"(Exercise 5) Is 97 prime?", "Is 97 prime?"},
        {"Question 1 of 10: Is 97 prime?", "Is 97 prime?"},
        {"Q.7 Is 97 prime?", "Is 97 prime?"},
        {"Problem 2.1 Is 97 prime?", "Is 97 prime?"},
        {"Section 2.3, exercise 14: Is 97 prime?", "Is 97 prime?"},
        {"Hallo, Aufgabe 3: Is 97 prime?", "Is 97 prime?"},
        {"Bonjour ! Question 2 : Is 97 prime?", "Is 97 prime?"},
        {"Is 97 prime? Thanks a lot \U0001F44D", "Is 97 prime?"},
        {"Is 97 prime? Dzi\u0119kuj\u0119!", "Is 97 prime?"},
        {"Frage 9: Is 97 prime?", "Is 97 prime?"},
        {"Homework question: Is 97 prime?", "Is 97 prime?"},
        {"Can you help me with this: Is 97 prime?", "Is 97 prime?"},
        {"My teacher asked: \"Is 97 prime?\"", "Is 97 prime?"},
        {"The book says \"Is 97 prime?\"", "Is 97 prime?"},
        {"Exam question - \"Is 97 prime?\"", "Is 97 prime?"},
        // Quotation marks around the whole question, also inside context.
        {"\"Is 97 prime?\"", "Is 97 prime?"},
        {"\"Is 97 prime\"?", "Is 97 prime?"},
        {"'Is 97 prime?'", "Is 97 prime?"},
        {"\u201CIs 97 prime?\u201D", "Is 97 prime?"},
        {"\u00ABIs 97 prime?\u00BB", "Is 97 prime?"},
        {"Hi! \"Is 97 prime?\" Thanks!", "Is 97 prime?"},
        {"\"Hi! Is 97 prime?\"", "Is 97 prime?"},
        {"\"Encrypt \"HELLO\" with a Caesar shift of 3.\"", "Encrypt \"HELLO\" with a Caesar shift of 3."},
        // Quotations inside the question stay; a mark inside one ends no
        // sentence.
        {"Encrypt \"HI. BYE!\" with a Caesar shift of 3. Thanks!", "Encrypt \"HI. BYE!\" with a Caesar shift of 3."},
        {"\"HELLO\" and \"BYE\"", "\"HELLO\" and \"BYE\""},
        // Stories, asides with a number, corrections, conditions, references
        // and sentences of other words stay.
        {"Tom ran 5 km today. What is the 9th Bell number?", "Tom ran 5 km today. What is the 9th Bell number?"},
        {"Is 97 prime? Sorry, 91.", "Is 97 prime? Sorry, 91."},
        {"Is 97 prime? Sorry, twelve.", "Is 97 prime? Sorry, twelve."},
        {"Is 97 prime? Thanks, Twelve.", "Is 97 prime? Thanks, Twelve."},
        {"Is 97 prime? I have 10 minutes left.", "Is 97 prime? I have 10 minutes left."},
        {"Is 97 prime? Kind regards, Student 42", "Is 97 prime? Kind regards, Student 42"},
        {"Actually, use 6 instead of 5. Is 97 prime?", "Actually, use 6 instead of 5. Is 97 prime?"},
        {"Students' marks. Is 97 prime?", "Students' marks. Is 97 prime?"},
        {"Is 97 prime? Ch. 6, Ex. 14.", "Is 97 prime? Ch. 6, Ex. 14."},
        {"Is 97 prime? (see page 219)", "Is 97 prime? (see page 219)"},
        {"Is 97 prime? Only the odd ones.", "Is 97 prime? Only the odd ones."},
        {"Is the sequence graphical? 3, 2, 2, 1.", "Is the sequence graphical? 3, 2, 2, 1."},
        {"Take p = 23. Is p prime?", "Take p = 23. Is p prime?"},
        {"What is it? Is 97 prime?", "What is it? Is 97 prime?"},
        // Nothing is taken when no sentence holds a word of a capability.
        {"Thanks! Bye.", "Thanks! Bye."},
        {"Hello there", "Hello there"},
        // A label's number needs its closing mark; a sentence ends only at a
        // mark before a blank.
        {"2 Is 97 prime?", "2 Is 97 prime?"},
        {"Is 97 prime?Thanks!", "Is 97 prime?Thanks!"},
    };
    for (const Row& r : rows) EXPECT_EQ(without_context(r.question), r.read) << r.question;
}

// A note of marks in brackets goes wherever it stands; a number of marks
// outside brackets, or beside other words, stays.
TEST(ReadAloneContext, MarksOfAnExercise) {
    struct Row {
        const char* question;
        const char* read;
    } rows[] = {
        {"Is 97 prime? (2 points)", "Is 97 prime?"},
        {"(2 points) Is 97 prime?", "Is 97 prime?"},
        {"Is 97 prime? [5 marks]", "Is 97 prime?"},
        {"Is 97 prime? [3 marks]", "Is 97 prime?"},
        {"Is 97 prime? (4 Punkte)", "Is 97 prime?"},
        {"Is 97 prime? (3 marks, 5 minutes)", "Is 97 prime?"},
        {"Is 97 prime? (10 pts.)", "Is 97 prime?"},
        {"Is 97 prime? 2 points.", "Is 97 prime? 2 points."},
        {"Place 10 points into 9 boxes.", "Place 10 points into 9 boxes."},
        {"Is 97 prime? (2 points and 3 pigeons)", "Is 97 prime? (2 points and 3 pigeons)"},
        {"Is 97 prime? (5 minutes)", "Is 97 prime? (5 minutes)"},
    };
    for (const Row& r : rows) EXPECT_EQ(without_context(r.question), r.read) << r.question;
}

// The question with its letters placed, or "" when nothing is placed.
std::string placed(std::string_view question) {
    std::vector<QuestionToken> tokens = tokenize_question(question);
    read_written_numbers(tokens);
    Account account = empty_account(tokens);
    TracedTokens t = traced(tokens);
    place_letters(t, account);
    const bool defined = std::any_of(account.roles.begin(), account.roles.end(),
                                     [](const TokenAccount& r) { return r.role == TokenRole::Definition; });
    if (!defined) return "";
    return std::string(trim_reader_space(text_of(t.tokens)));
}

TEST(ReadAloneLetters, ValuesGoWhereTheLettersStand) {
    struct Row {
        const char* question;
        const char* placed;  // "" when nothing is placed
    } rows[] = {
        {"Let m = 5 and a = 11. Find the inverse of m modulo a.", "Find the inverse of 5 modulo 11."},
        {"Let a = 11 and m = 5. Find the inverse of m modulo a.", "Find the inverse of 5 modulo 11."},
        {"Let n = 3 and k = 7. Compute the Stirling number of the second kind S(k, n).",
         "Compute the Stirling number of the second kind S(7, 3)."},
        {"Let k = 10 and n = 3. How many partitions of k into exactly n parts are there?",
         "How many partitions of 10 into exactly 3 parts are there?"},
        {"How many partitions of k into exactly n parts are there, where k = 10 and n = 3?",
         "How many partitions of 10 into exactly 3 parts are there?"},
        {"Let n = 8. What is the n-bit two's complement of -5?", "What is the 8-bit two's complement of -5?"},
        {"Suppose n is 12. Is n prime?", "Is 12 prime?"},
        {"Let x be -4. Find x mod 7.", "Find -4 mod 7."},
        {"k = 7, n = 3. Find S(k, n).", "Find S(7, 3)."},
        // Only one plain number is a definition.
        {"Let L = [3, 2, 1]. Is L graphical?", ""},
        {"Let n = 2\u00b7360. How many divisors does n have?", ""},
        {"Let n = 360 or 361. How many divisors does n have?", ""},
        {"Let n = 4!. How many divisors does n have?", ""},
        {"Let n \u2260 10. How many divisors does n have?", ""},
        {"Let n = 5?. How many divisors does n have?", ""},
        // A letter used nowhere makes the definition no harmless shape:
        // nothing is placed, and the sentence is named.
        {"Let p = 23 and g = 5. Compute the secret for a = 7 mod p.", ""},
        {"Let p = 23. Compute the shared secret.", ""},
        // "a" before a word is an article; "I" is no letter.
        {"Let a = 3. Find a number n with n mod 7 = a.", "Find a number n with n mod 7 = 3."},
        {"Let I = 3. Can I add I to 4?", ""},
        // Defined twice, or given again by name: nothing is placed.
        {"Let n = 3 and n = 4. Is n prime?", ""},
        {"Let n = 3. Give the Bernoulli number for n = 5.", ""},
        // A definition with anything else in its sentence is none.
        {"Let n = 8 be the bits. What is the n-bit code?", ""},
        // Letters in quotations and edges are no uses.
        {"Let K = 3. Encrypt \"K\" with shift K.", "Encrypt \"K\" with shift 3."},
        {"Let A = 2. Find the degrees of A-B, B-C.", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(placed(r.question), r.placed) << r.question;
}

// A letter glued to a number, a coefficient or an operator, or given two
// values, is named and nothing is placed; a letter that stands alone is
// placed, also after a leading clause of definitions.
TEST(ReadAloneLetters, GluedLettersAreNamedNeverPasted) {
    struct Row {
        const char* question;
        const char* doubt;   // "" when none
        const char* placed;  // "" when nothing is placed
    } rows[] = {
        {"Let n = 6. How many partitions of 2n are there?", "the letter 'n' in '2n' is not read", ""},
        {"Let n = 6. How many partitions of 2 n are there?", "the letter 'n' in '2 n' is not read", ""},
        {"Let n = 2. What is 3n mod 7?", "the letter 'n' in '3n' is not read", ""},
        {"Let a = 4. Find the coefficient of x in (x - 2a)^3.", "the letter 'a' in '2a' is not read", ""},
        {"Let n = 3. How many derangements of n + 1 objects?", "the letter 'n' in 'n + 1' is not read", ""},
        {"Let m = 4. How many derangements of m+1 objects?", "the letter 'm' in 'm+1' is not read", ""},
        {"Let n = 3. How many derangements of n - 1 objects?", "the letter 'n' in 'n - 1' is not read", ""},
        {"Let n = 3. How many derangements of 2*n objects?", "the letter 'n' in '2*n' is not read", ""},
        {"Let n = 2. How many primes are below n^2?", "the letter 'n' in 'n^2' is not read", ""},
        {"Let n = 2. How many primes are below n\u00b2?", "the letter 'n' in 'n\u00b2' is not read", ""},
        {"Let n = 2. How many primes are below n!?", "the letter 'n' in 'n!' is not read", ""},
        {"Let b = 3. Let b = 2. What is the order of b modulo 7?", "the letter 'b' is given two values", ""},
        {"Let c = 243. Apply it to c and 46. (Correction: c = 241.)", "the letter 'c' is given two values", ""},
        // Alone, the letter is its value where it stands.
        {"Let m = 5 and a = 11. Find the inverse of m modulo a.", "", "Find the inverse of 5 modulo 11."},
        {"Given n = 1000: how many primes are <= n?", "", "how many primes are <= 1000?"},
        {"For n = 97, is n prime?", "", "is 97 prime?"},
        {"Given s = 13: how many solutions does x + y = s have?", "", "how many solutions does x + y = 13 have?"},
        {"Let n = 8. What is the n-bit two's complement of -5?", "", "What is the 8-bit two's complement of -5?"},
        // A letter used nowhere is no use: nothing to name.
        {"Let t = 13. Find the coefficient of x^2 in (1 - 2x)^6.", "", ""},
    };
    for (const Row& r : rows) {
        std::vector<QuestionToken> t = tokenize_question(r.question);
        read_written_numbers(t);
        const std::string doubt = defined_letter_doubt(t);
        if (*r.doubt == 0)
            EXPECT_EQ(doubt, "") << r.question;
        else
            EXPECT_NE(doubt.find(r.doubt), std::string::npos) << r.question << " -> " << doubt;
        EXPECT_EQ(placed(r.question), r.placed) << r.question;
    }
}

}  // namespace
}  // namespace ze
