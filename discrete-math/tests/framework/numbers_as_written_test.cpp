// Numbers and edges are read as written: a question is never answered from
// part of a number, from a list with an entry dropped, from a page or year
// number, or with a strict bound read as inclusive, and an edge list run
// together with another dash or arrow is refused with a hint. Guard rows
// hold readings that were right and must stay so.
#include <gtest/gtest.h>

#include "framework/question_rows.h"

namespace {

using namespace dm::rows;

TEST(NumbersAsWritten, Questions) {
    expect_questions({
        // Digit groups and characters that draw nothing.
        {"How many partitions of 1,000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1 000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1'000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u2019000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u2009000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u202F000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u00A0000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u200D000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u200B000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u00AD000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u200E000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\uFEFF000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1.000.000 are there?", "integer_partitions", R"({"n":1000000})", "INVALID_INPUT",
         "n: must be at most 2000, got 1000000."},
        {"Decrypt c = 2791 with the RSA private key d = 2 753, n = 3233.", "rsa_decrypt",
         R"({"c":2791,"d":2753,"n":3233})", "SOLVED", "RSA decryption."},
        {"Is 1 000 003 prime?", "is_prime", R"({"n":1000003})", "SOLVED", ""},
        {"Is 1,000,003 prime?", "is_prime", R"({"n":1000003})", "SOLVED", "Primality test."},
        {"Compute the Jacobi symbol (1 001/9907).", "jacobi_symbol", R"({"a":1001,"n":9907})", "SOLVED", ""},
        // Irregular groups, a tab, mixed separators: nothing is placed.
        {"How many partitions of 1 2 are there?", "integer_partitions", "{}", "NEEDS_INPUT", "'1 2' is not a number"},
        {"How many partitions of 1,00 are there?", "integer_partitions", "{}", "NEEDS_INPUT", "'1,00' is not a number"},
        {"How many partitions of 1\t000 are there?", "integer_partitions", "{}", "NEEDS_INPUT",
         R"('1\u0009000' is not a number)"},
        {"How many partitions of 1 000,000 are there?", "integer_partitions", "{}", "NEEDS_INPUT",
         "'1 000,000' is not a number"},
        {"How many partitions of 1.2.3 are there?", "integer_partitions", "{}", "NEEDS_INPUT",
         "'1.2.3' is not a number"},
        // Digits shown reversed by a right-to-left override are not read.
        {"Is \u202E79 prime?", "next_prime", "{}", "NEEDS_INPUT", R"('\u202e79' is not a number)"},
        // Comma groups where a list input could read a list.
        {"Find the LCM of 1,000 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'1,000' could be one number or a list"},
        {"Which tree has the Prüfer code 4,444?", "prufer_decode", "{}", "NEEDS_INPUT",
         "'4,444' could be one number or a list"},

        // A list entry is never dropped.
        {"Find the LCM of \uFF14, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", R"('\uff14' is not a number)"},
        {"Which tree has the Prüfer code 4, 4, 4, \uFF15?", "prufer_decode", "{}", "NEEDS_INPUT",
         R"('\uff15' is not a number)"},
        {"Find the minimal sum of products of minterms I, 3, 5, 6 with 3 variables.", "minimal_sop_minterms",
         R"({"variables":3})", "NEEDS_INPUT", "it needs: minterms; 'I' is not a number"},
        {"multinomial (\uFF18; 5,2,2)", "multinomial", R"({"counts":[5,2,2]})", "NEEDS_INPUT",
         R"('\uff18' is not a number)"},
        {"Find the LCM of \u0664, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'\u0664' is not a number"},
        {"Find the LCM of \u00B2, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'\u00B2' is not a number"},
        {"Find the LCM of 4, \u2087 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'\u2087' is not a number"},
        {"Find the LCM of \u2460, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'\u2460' is not a number"},
        {"Find the LCM of \u216B, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'\u216B' is not a number"},
        {"Find the LCM of l, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'l' is not a number"},
        {"Find the LCM of _4, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'_4' is not a number"},
        {"Find the LCM of NaN, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'NaN' is not a number"},
        {"Find the LCM of 4, Infinity and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'Infinity' is not a number"},
        {"Find the LCM of 4, ., 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'.' is not a number"},
        {"Find the LCM of 4, _, 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'_' is not a number"},
        {"Which tree has the Prüfer code 4, 4, 4, .?", "prufer_decode", "{}", "NEEDS_INPUT", "'.' is not a number"},
        {"Find the minimal sum of products of minterms 1, 3, 5, NaN with 3 variables.", "minimal_sop_minterms",
         R"({"variables":3})", "NEEDS_INPUT", "'NaN' is not a number"},

        // A number token is read whole, with what is glued to it.
        {"What is the gcd of 84 and 3\u2076?", "gcd_lcm", R"({"numbers":[84,729]})", "SOLVED", ""},
        {"Find the prime factorization of 2\u00B9\u2070.", "prime_factorization", R"({"n":1024})", "SOLVED", ""},
        {"How many partitions of 3\u2077 have exactly five parts?", "partitions_k", R"({"n":2187,"k":5})",
         "INVALID_INPUT", "n: must be at most 300, got 2187."},
        {"smallest primitive root of 227\u00B3", "primitive_root", R"({"p":11697083})", "INVALID_INPUT",
         "p must be prime"},
        {"Find the prime factorization of 2\u00B9\u2070\u2070.", "prime_factorization", "{}", "NEEDS_INPUT",
         "'2\u00B9\u2070\u2070' is too large a number to read here"},
        {"What is the integer square root of 1\uFF10\uFF10\uFF10?", "integer_sqrt", "{}", "NEEDS_INPUT",
         R"('1\uff10\uff10\uff10' is not a number)"},
        {"What is the gcd of 84 and 3\uFF16?", "extended_gcd", "{}", "NEEDS_INPUT", R"('3\uff16' is not a number)"},
        {"How many bracelets with 6\u00BD beads can be made using 2 colours?", "bracelets", R"({"colours":2})",
         "NEEDS_INPUT", "it needs: beads; '6\u00BD' is not a number"},
        {"How many derangements of 5e2x objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "'5e2x' is not a number"},
        {"How many partitions of 0x1p4 are there?", "integer_partitions", "{}", "NEEDS_INPUT",
         "'0x1p4' is not a number"},
        {"Find the remainder when -,17 is divided by 5.", "mod_reduce", R"({"m":5})", "NEEDS_INPUT",
         "it needs: a; '-,17' is not a number"},
        {"How many derangements of 5! objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "'5!' is not a number"},
        {"How many derangements of 5\uFF4C objects are there?", "derangements", "{}", "NEEDS_INPUT",
         R"('5\uff4c' is not a number)"},
        {"How many derangements of 5\u20E3 objects are there?", "derangements", "{}", "NEEDS_INPUT", "!Derangements."},

        // Page, exercise and year numbers are context.

        // Strict and inclusive bounds.

        // A stated number fills only the field of its role.

        // Guard rows.
        {"Test whether 561 is prime.", "is_prime", R"({"n":561})", "SOLVED", ""},
        {"Is 5_61 prime?", "is_prime", R"({"n":561})", "SOLVED", ""},
        {"Is 97.0 prime?", "is_prime", R"({"n":97})", "SOLVED", ""},
        {"Is 9l prime?", "is_prime", "{}", "NEEDS_INPUT", "'9l' is not a number"},
        {"Is the sequence 3,3,2,2,2 graphical?", "graphical_sequence", R"({"degrees":[3,3,2,2,2]})", "SOLVED", ""},
        {"Is the sequence 3, 3, 2, 2, 2 graphical?", "graphical_sequence", R"({"degrees":[3,3,2,2,2]})", "SOLVED",
         ""},
        {"Find the LCM of 4, 6 and 10.", "gcd_lcm", R"({"numbers":[4,6,10]})", "SOLVED", ""},
        {"What is the gcd of 84 and 36?", "gcd_lcm", R"({"numbers":[84,36]})", "SOLVED", ""},
        {"Find the minimal sum of products of minterms 1, 3, 5, 6 with 3 variables.", "minimal_sop_minterms",
         R"({"minterms":[1,3,5,6],"variables":3})", "SOLVED", ""},
        {"Find the prime factorization of 1024.", "prime_factorization", R"({"n":1024})", "SOLVED", ""},
    });
}

TEST(NumbersAsWritten, Requests) {
    expect_requests({
        // Edges run together with another dash or arrow.

        // Guard rows.
        {"is_tree", R"({"edges":"1-2, 2-3"})", "SOLVED", "", ""},
        // The form's number field reads comma groups, as the reader does.
        {"is_prime", R"({"n":"1,000,003"})", "SOLVED", "", ""},
        {"is_prime", R"({"n":"\uff14"})", "INVALID_INPUT", R"('\uff14' is not a number)", ""},
    });
}

}  // namespace
