// A question is read as if it were typed alone: a greeting, a note, a story
// with numbers of its own or quotation marks around it change nothing; a
// letter the question defines is a value where the letter stands; a sign
// apart from its number is that number's; a number of another sentence
// fills no field of this one. Each reproducer row was answered wrongly or
// withheld with a false message before; the guard rows read as they did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/question_rows.h"

namespace {

using namespace dm::rows;

TEST(ReadAlone, Questions) {
    expect_questions({
        // Context taken out before anything is read: the rest reads as the
        // documented question. Before, a false note ("it needs: edges",
        // "describe a result") or another capability.
        {"Find the degree sequence of the graph with edges A-B, A-C, B-C, C-D. Thanks!", "graph_degrees",
         R"({"edges":[["A","B"],["A","C"],["B","C"],["C","D"]]})", "SOLVED", "Vertex degrees and degree sequence."},
        {"What is the order of 2 modulo 7? Thanks!", "multiplicative_order", R"({"a":2,"n":7})", "SOLVED",
         "Multiplicative order."},
        {"Tom ran 5 km today. What is the 9th Bell number?", "bell", R"({"n":9})", "SOLVED", "Bell numbers."},
        {"Please help. Is 97 prime?", "is_prime", R"({"n":97})", "SOLVED", "Primality test."},
        {"Hi! Is 97 prime?", "is_prime", R"({"n":97})", "SOLVED", "Primality test."},
        {"I'm stuck. Is 97 prime?", "is_prime", R"({"n":97})", "SOLVED", "Primality test."},
        {"\"Is 97 prime?\"", "is_prime", R"({"n":97})", "SOLVED", "Primality test."},
        {"Is 97 prime? (2 points)", "is_prime", R"({"n":97})", "SOLVED", "Primality test."},
        {"Does 6x + 9y = 4 have integer solutions? (2 points)", "linear_diophantine", R"({"a":6,"b":9,"c":4})",
         "SOLVED", "Linear Diophantine equation ax + by = c."},
        // Numbers of another sentence choose no capability: before, "graphical:
        // true" and "is 3, 7 graphical: false".
        {"Find the degree sequence of the graph with edges A-B, A-C, B-C, C-D. I got 3, 2, 2, 1.", "graph_degrees",
         R"({"edges":[["A","B"],["A","C"],["B","C"],["C","D"]]})", "SOLVED", "Vertex degrees and degree sequence."},
        {"Find the degree sequence of the graph with edges A-B, A-C, B-C, C-D. Apply the extended Euclidean "
         "algorithm to 3 and 7.",
         "graph_degrees", "{}", "NEEDS_INPUT", "(could not read the edges 'A-B, A-C, B-C, C-D' in this wording)"},
        // A defined letter is a value where the letter stands, whatever its
        // name: before, 11⁻¹ mod 5 = 1, S(3, 7) = 0 and p(3, 10) = 0.
        {"Let m = 5 and a = 11. Find the inverse of m modulo a.", "mod_inverse", R"({"a":5,"m":11})", "SOLVED",
         "Modular multiplicative inverse."},
        {"Let n = 3 and k = 7. Compute the Stirling number of the second kind S(k, n).", "stirling2",
         R"({"k":3,"n":7})", "SOLVED", "Stirling numbers of the second kind."},
        {"Let k = 10 and n = 3. How many partitions of k into exactly n parts are there?", "partitions_k",
         R"({"k":3,"n":10})", "SOLVED", "Partitions into exactly k parts."},
        {"How many partitions of k into exactly n parts are there, where k = 10 and n = 3?", "partitions_k",
         R"({"k":3,"n":10})", "SOLVED", "Partitions into exactly k parts."},
        {"Let n = 8. What is the n-bit two's complement of -5?", "twos_complement", R"({"bits":8,"n":-5})", "SOLVED",
         "Two's complement representation."},
        // A sign apart from its number is read, or refused, as the sign
        // glued to it: before, g = 5, k = 3 and 6 beads.
        {"Compute the Diffie-Hellman shared secret for p = 23, g = - 5, a = 7, b = 15.", "diffie_hellman",
         R"({"a":7,"b":15,"g":-5,"p":23})", "INVALID_INPUT", "g: must be at least 2, got -5."},
        {"How many partitions of 10 into exactly - 3 parts are there?", "partitions_k", R"({"k":-3,"n":10})",
         "INVALID_INPUT", "k: must be at least 0, got -3."},
        {"How many bracelets with \u2212 6 beads can be made using 2 colours?", "bracelets",
         R"({"beads":-6,"colours":2})", "INVALID_INPUT", "beads: must be at least 1, got -6."},
        // No number in a field the question does not give it: before, k = 13,
        // exponent = 3, bits = -84.
        {"In how many ways can I pick 3 of 13 books?", "combinations", "{}", "NEEDS_INPUT", "it needs: n, k;"},
        {"Compute 2^10 \u00D7 3 mod 7.", "mod_pow", R"({"modulus":7})", "NEEDS_INPUT", "!describe a result"},
        {"Write in two's complement notation in 8 bits: -84", "twos_complement", R"({"bits":8})", "NEEDS_INPUT",
         "could not tell what '-84' is for"},
        // Plain questions that read again: before, "could not tell what
        // '2694' is for" and "... '5' is for".
        {"What is the remainder of 2694 divided by 81?", "mod_reduce", R"({"a":2694,"m":81})", "SOLVED",
         "Remainder modulo m (Euclidean division)."},
        {"Find the remainder of 100 divided by 7.", "mod_reduce", R"({"a":100,"m":7})", "SOLVED",
         "Remainder modulo m (Euclidean division)."},
        {"Give the numerator and denominator of the Bernoulli number for n = 5.", "bernoulli", R"({"n":5})", "SOLVED",
         "Bernoulli numbers."},

        // Guard rows: read as before.
        {"Is 97 prime?", "is_prime", R"({"n":97})", "SOLVED", "Primality test."},
        {"How many partitions of 10 into exactly 3 parts are there?", "partitions_k", R"({"k":3,"n":10})", "SOLVED",
         "Partitions into exactly k parts."},
        {"How many partitions of 10 into distinct parts are there?", "partitions_distinct", R"({"n":10})", "SOLVED",
         "Partitions into distinct parts."},
        {"Find the degree sequence of the graph with edges A-B, A-C, B-C, C-D.", "graph_degrees",
         R"({"edges":[["A","B"],["A","C"],["B","C"],["C","D"]]})", "SOLVED", "Vertex degrees and degree sequence."},
        {"Compute the Diffie-Hellman shared secret for p = 23, g = -5, a = 7, b = 15.", "diffie_hellman",
         R"({"a":7,"b":15,"g":-5,"p":23})", "INVALID_INPUT", "g: must be at least 2, got -5."},
        {"Find the coefficient of x in (x - 5)^3.", "binomial_term", R"({"a":1,"b":-5,"k":1,"n":3})", "SOLVED", ""},
        {"Encrypt \"HELLO WORLD\" with a Caesar shift of 3.", "caesar_cipher",
         R"({"message":"HELLO WORLD","mode":"encrypt","shift":3})", "SOLVED", "Caesar (shift) cipher."},
        {"Bob is 19 years old. How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED",
         ""},
        {"Is the degree sequence 3, 3, 2, 2, 2 graphical?", "graphical_sequence", R"({"degrees":[3,3,2,2,2]})",
         "NEEDS_INPUT", "!it needs"},
        {"Is this sequence graphical? 3, 3, 2, 2, 2.", "graphical_sequence", R"({"degrees":[3,3,2,2,2]})",
         "NEEDS_INPUT", "!it needs"},
        // A letter that stands nowhere else is a value given by its name.
        {"Let p = 23 and g = 5. Compute the Diffie-Hellman shared secret for a = 6, b = 15.", "diffie_hellman",
         R"({"p":23,"g":5,"a":6,"b":15})", "SOLVED", "Diffie-Hellman key exchange."},
        // Two questions in one are not one question.
        {"Is 97 prime? Is 89 prime?", "next_prime", "{}", "NEEDS_INPUT", "could not tell what '97' is for"},
    });
}

// The wrappings of the documented questions: a greeting, a note, a mark
// count, a story with a number and quotation marks, before or after.
const std::vector<std::pair<std::string, std::string>>& wrappings() {
    static const std::vector<std::pair<std::string, std::string>> all = {
        {"", " Thanks!"},          {"Thanks! ", ""},          {"", " Please help."},        {"Please help. ", ""},
        {"", " Hi!"},              {"Hi! ", ""},              {"", " (2 points)"},          {"(2 points) ", ""},
        {"", " Tom ran 5 km today."}, {"Tom ran 5 km today. ", ""}, {"\"", "\""},          {"\u201C", "\u201D"},
    };
    return all;
}

// Every documented question, and every check of one, that reads alone
// reads the same wrapped: the same outcome object, member for member.
TEST(ReadAlone, WrappedDocumentedQuestionsReadTheSame) {
    const ze::Model& model = dm::get_model();
    std::vector<std::string> questions;
    for (const Value& f : model.forms) {
        questions.push_back(f.find("q")->as_string());
        if (const Value* checks = f.find("checks"))
            for (const Value& c : checks->as_array()) questions.push_back(c.find("q")->as_string());
    }
    size_t asked = 0, differ = 0;
    for (const std::string& q : questions) {
        const std::string alone = ze::json::write(ze::ask(model, q));
        for (const auto& [before, after] : wrappings()) {
            const std::string wrapped = before + q + after;
            const std::string out = ze::json::write(ze::ask(model, wrapped));
            ++asked;
            if (out == alone) continue;
            if (++differ <= 10) ADD_FAILURE() << wrapped << "\n  reads " << out << "\n  alone " << alone;
        }
    }
    EXPECT_GT(asked, 4000u);
    EXPECT_EQ(differ, 0u) << "of " << asked << " wrapped questions";
}

}  // namespace
