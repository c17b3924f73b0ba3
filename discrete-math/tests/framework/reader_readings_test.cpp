// Questions a new user types, read on the model's own pack: other numbers
// in documented questions (exponents too), ordinals, values beyond an
// input's bound, values named "p=47", of-words and names in their plural or
// possessive forms, hyphenated words, and a value the words cannot place.
// Each row gives the capability, the inputs (exactly, all of them), the
// outcome and a piece of the message, or a text the message must not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ask/ask.h"
#include "ask/search.h"
#include "framework/lib.h"

namespace {

using ze::json::Value;

struct Row {
    const char* question;
    const char* capability;
    const char* inputs;   // the "inputs" member as written
    const char* outcome;
    const char* message;  // a piece of the message; with a leading "!" a piece it must not hold
};

void expect_rows(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        const Value out = ze::ask(dm::get_model(), r.question);
        const std::string text = ze::json::write(out);
        const Value* cap = out.find("capability");
        EXPECT_EQ(cap != nullptr && cap->is_string() ? cap->as_string() : "null", r.capability) << text;
        EXPECT_EQ(ze::json::write(*out.find("inputs")), r.inputs) << text;
        EXPECT_EQ(out.find("outcome")->as_string(), r.outcome) << text;
        const std::string message = out.find("message")->as_string();
        const std::string piece = r.message;
        if (piece.starts_with("!"))
            EXPECT_EQ(message.find(piece.substr(1)), std::string::npos) << text;
        else
            EXPECT_NE(message.find(piece), std::string::npos) << text;
    }
}

// A number of a documented question that holds one input's value is that
// input's slot wherever it stands, also after "^" and without a check that
// varies it.
TEST(ReaderReadings, NumbersOfDocumentedQuestions) {
    expect_rows({
        {"What is 3^201 mod 13?", "mod_pow", R"({"base":3,"exponent":201,"modulus":13})", "SOLVED", ""},
        {"What is 2^100 mod 13?", "mod_pow", R"({"base":2,"exponent":100,"modulus":13})", "SOLVED", ""},
        {"What is 5^100 mod 7?", "mod_pow", R"({"base":5,"exponent":100,"modulus":7})", "SOLVED", ""},
        {"Compute 3^45 (mod 100).", "mod_pow", R"({"base":3,"exponent":45,"modulus":100})", "SOLVED", ""},
        {"Find the inverse of 3 modulo 7", "mod_inverse", R"({"a":3,"m":7})", "SOLVED", ""},
        {"Find the inverse of 5 modulo 12.", "mod_inverse", R"({"a":5,"m":12})", "SOLVED", ""},
        {"What is the coefficient of x^3 in (2x + 3)^7?", "binomial_term", R"({"a":2,"b":3,"k":3,"n":7})", "SOLVED",
         ""},
        // A documented text that is the number as written: the digits.
        {"Convert 1101 from base 2 to base 10.", "base_convert", R"({"digits":"1101","from_base":2,"to_base":10})",
         "SOLVED", ""},
        {"Convert 4095 to hexadecimal.", "base_convert", R"({"digits":"4095","from_base":10,"to_base":16})", "SOLVED",
         ""},
        // The documented refusals still win over a keyed form the question fills.
        {"What is 3^200 mod 0?", "null", "{}", "INVALID_INPUT", "not answered"},
        {"Find the inverse of 4 modulo 10.", "null", "{}", "INVALID_INPUT", "not answered"},
    });
}

// A number with its ordinal suffix is that number, in forms and in the
// general pass.
TEST(ReaderReadings, Ordinals) {
    expect_rows({
        {"What is the 10th Fibonacci number?", "fibonacci", R"({"n":10})", "SOLVED", ""},
        {"What is the 31st Fibonacci number?", "fibonacci", R"({"n":31})", "SOLVED", ""},
        {"What is the 22nd Catalan number?", "catalan", R"({"n":22})", "SOLVED", ""},
        {"What is the 3rd Bell number?", "bell", R"({"n":3})", "SOLVED", ""},
        {"What is the 2nd prime?", "nth_prime", R"({"n":2})", "SOLVED", ""},
        {"Find the 15th Fibonacci number.", "fibonacci", R"({"n":15})", "SOLVED", ""},
        {"Calculate the 50th Fibonacci number.", "fibonacci", R"({"n":50})", "SOLVED", ""},
        {"What is the 400000th prime?", "null", "{}", "INVALID_INPUT", "not answered"},
    });
}

// A slot's value beyond the input's bound still reads; the solver refuses it
// with the bound, every digit kept, also beyond 64 bits.
TEST(ReaderReadings, ValuesBeyondTheBound) {
    expect_rows({
        {"Is 2305843009213693951 prime?", "is_prime", R"({"n":2305843009213693951})", "INVALID_INPUT",
         "n: must be at most 1000000000000000, got 2305843009213693951"},
        {"Is 10000000000000001 prime?", "is_prime", R"({"n":10000000000000001})", "INVALID_INPUT",
         "got 10000000000000001"},
        {"What is the 400001st prime?", "nth_prime", R"({"n":400001})", "INVALID_INPUT", "at most 300000"},
        {"Is 999999999999989 prime?", "is_prime", R"({"n":999999999999989})", "SOLVED", ""},
        // Beyond 64 bits the digits stay as typed: a double would echo
        // 99999999999999999999 as 100000000000000000000.
        {"Find the next prime after 99999999999999999999.", "next_prime", R"({"n":99999999999999999999})",
         "INVALID_INPUT", "n: must be at most 1000000000000000, got 99999999999999999999."},
        {"Is -123456789012345678901234567890 prime?", "is_prime", R"({"n":-123456789012345678901234567890})",
         "INVALID_INPUT", "n: must be at least 0, got -123456789012345678901234567890."},
        {"How many primes are there below 123456789012345678901234567890?", "prime_counting",
         R"({"x":123456789012345678901234567890})", "INVALID_INPUT", "got 123456789012345678901234567890."},
    });
}

// A word followed by "=" names a value and is never the unit of the number
// before it: p=47 is not 47 grams, n=3233 not 3233 metres.
TEST(ReaderReadings, NamedValues) {
    expect_rows({
        {"Compute the Diffie-Hellman shared secret for p=47 g=5 a=7 b=11.", "diffie_hellman",
         R"({"p":47,"g":5,"a":7,"b":11})", "NEEDS_INPUT", "this wording is not one it reads"},
        {"What is the Diffie-Hellman shared secret when p=97, g=5, a=36, b=58?", "diffie_hellman",
         R"({"p":97,"g":5,"a":36,"b":58})", "NEEDS_INPUT", "this wording is not one it reads"},
        {"Encrypt m=42 with the RSA public key e=17, n=3233.", "rsa_encrypt", R"({"e":17,"m":42,"n":3233})", "SOLVED",
         ""},
        {"Generate an RSA key from the primes p=11 and q=13 with e=7.", "rsa_keygen", R"({"e":7,"p":11,"q":13})",
         "SOLVED", ""},
    });
}

// Of-words, names and hyphenated words are compared in the form the
// vocabulary has: "derangements", "Pell's", "sum of products", "the Stirling
// number", "RSA-encrypt".
TEST(ReaderReadings, WordForms) {
    expect_rows({
        {"What is the number of derangements of 7 objects?", "derangements", R"({"n":7})", "NEEDS_INPUT",
         "this wording is not one it reads"},
        {"Compute the number of derangements of 9 letters.", "derangements", R"({"n":9})", "NEEDS_INPUT",
         "this wording is not one it reads"},
        {"Find the fundamental solution of Pell's equation with d = 2.", "pell_equation", R"({"d":2})",
         "NEEDS_INPUT", "!a result of"},
        {"Find the minimal sum of products of minterms 0, 1, 2, 3 with 3 variables.", "minimal_sop_minterms",
         R"({"minterms":[0,1,2,3],"variables":3})", "SOLVED", "!this wording is not one it reads"},
        {"What is the Stirling number of the second kind for n = 6 and k = 2?", "stirling2",
         R"({"n":6,"k":2})", "NEEDS_INPUT", "this wording is not one it reads"},
        {"Find the Bell number for n = 6.", "bell", R"({"n":6})", "NEEDS_INPUT", "this wording is not one it reads"},
        // Before, the words "RSA-encrypt" matched neither capability and
        // ElGamal encryption was read.
        {"RSA-encrypt m = 42 with e = 17 and n = 3233.", "rsa_encrypt", R"({"m":42,"e":17,"n":3233})",
         "NEEDS_INPUT", ""},
    });
}

// Where the words put a value into an input but match a required input that
// stays empty as well ("choose" is n's word, "chosen" k's), the value stays
// unplaced: an empty field rather than a wrong one. The word before a value
// that gives it its role still places it: "choose 3" is k, "from 10" n.
TEST(ReaderReadings, UnplacedRatherThanMisplaced) {
    expect_rows({
        {"how many ways to choose 3 from 10", "combinations", R"({"n":10,"k":3})", "NEEDS_INPUT", "!it needs"},
        {"How many ways to choose 4 from 9?", "combinations", R"({"n":9,"k":4})", "NEEDS_INPUT", "!it needs"},
        {"In how many ways can 3 people be chosen from 12?", "combinations", R"({"n":12,"k":3})", "NEEDS_INPUT",
         "!it needs"},
        // "items" is n's word only: 7 keeps its place; "arrange 3" is k.
        {"How many ways to arrange 3 of 7 items?", "permutations", R"({"n":7,"k":3})", "NEEDS_INPUT", "!it needs"},
        // With words for both values nothing changes.
        {"How many ways are there to choose 2 books from 8?", "combinations", R"({"k":2,"n":8})", "SOLVED", ""},
    });
}

// The note on a question read in part names the inputs it needs as their
// fields are labelled, not by a symbol with an underscore.
TEST(ReaderReadings, NotesNameInputsAsTheirFieldsAreLabelled) {
    expect_rows({
        {"How many socks must be drawn from a drawer with 4 colours?", "pigeonhole_needed", R"({"boxes":4})",
         "NEEDS_INPUT", "it needs: the guaranteed count r in one category;"},
        {"Convert 1011 from base 2.", "base_convert", "{}", "NEEDS_INPUT",
         "it needs: digits, the source base, the target base;"},
        {"Minimise the function with minterms 1, 3 of 3 variables, the rows whose value does not matter being 5.",
         "minimal_sop_minterms", R"({"variables":3})", "NEEDS_INPUT", "of the optional input the don't-care rows,"},
    });
}

// The names students use for a capability are in its texts, so the search
// finds it by them.
TEST(CapabilitySearch, CommonNames) {
    const struct {
        const char* text;
        const char* key;
        size_t within;  // the capability is among the first hits
    } rows[] = {
        {"binomial", "combinations", 2},       {"binomial coefficient", "combinations", 2},
        {"n choose k", "combinations", 1},     {"subfactorial", "derangements", 1},
        {"vigenere", "vigenere_cipher", 1},    {"shift cipher", "caesar_cipher", 1},
        {"graph coloring", "chromatic_number", 1}, {"prufer code", "prufer_encode", 2},
        {"disjunctive normal form", "minimal_dnf", 1}, {"Dyck paths", "catalan", 1},
    };
    for (const auto& row : rows) {
        const ze::json::Result hits = ze::json::parse(ze::search_capabilities(dm::get_model(), row.text, 60));
        ASSERT_TRUE(hits.ok());
        size_t rank = 0;
        while (rank < hits.value.size() && hits.value.as_array()[rank].find("key")->as_string() != row.key) ++rank;
        EXPECT_LT(rank, std::min(row.within, hits.value.size())) << row.text << ": " << row.key << " is hit " << rank + 1
                                                                 << " of " << hits.value.size();
    }
}

}  // namespace
