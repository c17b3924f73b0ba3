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

        // A list entry is never dropped.

        // A number token is read whole, with what is glued to it.

        // Page, exercise and year numbers are context.
        {"Modulo 35, find the inverse of 3. (see page 124)", "mod_inverse", R"({"a":3,"m":35})", "NEEDS_INPUT",
         "!could not be placed"},
        {"How many partitions of 11 are there? (see page 219)", "integer_partitions", R"({"n":11})", "SOLVED", ""},
        {"Write -52 as a eight-bit two's-complement number. (from the 2025 exam)", "twos_complement",
         R"({"n":-52})", "NEEDS_INPUT", "it needs: bits"},
        {"question 39: What is the inverse of 3 modulo 35?", "mod_inverse", R"({"a":3,"m":35})", "SOLVED", ""},
        {"Q 12: How many partitions of 11 are there?", "integer_partitions", R"({"n":11})", "SOLVED", ""},
        {"Problem 7) Is 97 prime?", "is_prime", R"({"n":97})", "SOLVED", ""},
        {"Is 97 prime? (pp. 45-47)", "is_prime", R"({"n":97})", "SOLVED", ""},
        {"Is 97 prime? (2019)", "is_prime", R"({"n":97})", "SOLVED", ""},
        {"From the 2019 midterm: is 97 prime?", "is_prime", R"({"n":97})", "SOLVED", ""},
        {"Chapter 3, exercise 14: What is the 10th Fibonacci number?", "fibonacci", R"({"n":10})", "SOLVED", ""},
        {"Section 2.3 question 5: Find the gcd of 84 and 36.", "gcd_lcm", R"({"numbers":[84,36]})", "SOLVED", ""},
        {"What is 3^200 mod 13? (from the 2021 final exam)", "mod_pow", R"({"base":3,"exponent":200,"modulus":13})",
         "SOLVED", ""},
        {"Encrypt m = 65 with the RSA public key e = 17, n = 3233. [p. 301]", "rsa_encrypt",
         R"({"e":17,"m":65,"n":3233})", "SOLVED", ""},
        {"Decrypt c = 2790 with the RSA private key d = 2753, n = 3233 (question 3 on page 12).", "rsa_decrypt",
         R"({"c":2790,"d":2753,"n":3233})", "SOLVED", ""},
        // A number in brackets after a function's name, or a count of exams,
        // is a value.
        {"Compute phi (2019).", "euler_phi", R"({"n":2019})", "SOLVED", ""},
        {"Is 2019 prime?", "is_prime", R"({"n":2019})", "SOLVED", ""},

        // Strict and inclusive bounds. The count of the primes p <= x takes
        // x = N - 1 for "less than N"; the largest prime p < n takes n = N + 1
        // for "at most N"; a bound of the other side or out of range places
        // nothing and says why.
        {"How many primes are there less than 13?", "prime_counting", R"({"x":12})", "SOLVED", ""},
        {"How many primes are there below 97?", "prime_counting", R"({"x":96})", "SOLVED", ""},
        {"How many primes are there less than 2?", "prime_counting", R"({"x":1})", "SOLVED", ""},
        {"How many primes are there less than 101?", "prime_counting", R"({"x":100})", "SOLVED", ""},
        {"How many primes are there less than 0?", "prime_counting", "{}", "NEEDS_INPUT",
         "'less than 0' makes x = -1, out of its range"},
        {"How many primes are there less than 5000002?", "prime_counting", "{}", "NEEDS_INPUT",
         "'less than 5000002' makes x = 5000001, out of its range"},
        {"Count the primes below 1000.", "prime_counting", R"({"x":999})", "NEEDS_INPUT", ""},
        {"How many primes are under 13?", "prime_counting", R"({"x":12})", "NEEDS_INPUT", ""},
        {"How many primes p < 13 are there?", "prime_counting", R"({"x":12})", "NEEDS_INPUT", ""},
        {"What is the largest prime less than or equal to 97?", "previous_prime", R"({"n":98})", "NEEDS_INPUT", ""},
        {"What is the largest prime no greater than 97?", "next_prime", "{}", "NEEDS_INPUT", "it needs: n"},
        {"How many non-negative integer solutions does x1 + x2 + x3 + x4 = 12 have with each variable less than 5?",
         "stars_and_bars", R"({"total":12,"variables":4,"lower":0,"upper":4})", "NEEDS_INPUT", ""},

        // A stated number fills only the field of its role: a letter before
        // it names its input, a coefficient's place is its variable's, a
        // vertex's name is no length.
        {"encrypt 'QUIET PLEASE' affine a 17 b 16", "affine_cipher", R"({"a":17,"b":16,"mode":"encrypt"})",
         "NEEDS_INPUT", "it needs: message;"},
        {"Solve the Pell equation x^2 = 124y^2 + 1 in positive integers", "pell_equation", R"({"d":124})",
         "NEEDS_INPUT", ""},
        {"How many 2-step walks start at 4 and end at 1?", "walks_count", R"({"length":2})", "NEEDS_INPUT",
         "it needs: edges, source, target;"},
        {"walks with five edges from 4 to 2", "walks_count", "{}", "NEEDS_INPUT",
         "it needs: edges, source, target, length;"},
        {"Find the coefficient of x in (x - 5)^3.", "binomial_term", R"({"a":1,"b":-5,"k":1,"n":3})", "SOLVED", ""},
        // A coefficient after a minus sign is not read without its sign
        // (the first row a guard: the form does not read it, nor the reader).
        {"Find the coefficient of x^2 in (1 - 5x)^6.", "binomial_term", "{}", "NEEDS_INPUT", ""},
        {"What is the coefficient of x^3 in (2x - 3)^5?", "binomial_term", R"({"a":2})", "NEEDS_INPUT", ""},

        // Guard rows.
        {"Test whether 561 is prime.", "is_prime", R"({"n":561})", "SOLVED", ""},
        {"How many primes are at most 13?", "prime_counting", R"({"x":13})", "SOLVED", ""},
        {"choose 3 from 10", "combinations", R"({"n":10,"k":3})", "NEEDS_INPUT", ""},
        {"How many ways are there to choose 3 books from 10?", "combinations", R"({"k":3,"n":10})", "SOLVED", ""},
        {"Find the fundamental solution of x^2 - 62y^2 = 1.", "pell_equation", R"({"d":62})", "SOLVED", ""},
        {"Encrypt \"AFFINE CIPHER\" with the affine cipher a = 5, b = 8.", "affine_cipher",
         R"({"a":5,"b":8,"message":"AFFINE CIPHER","mode":"encrypt"})", "SOLVED", ""},
        {"How many walks of length 3 from A to B are there in the graph with edges A-B, B-C, C-A?", "walks_count",
         R"({"edges":[["A","B"],["B","C"],["C","A"]],"length":3,"source":"A","target":"B"})", "SOLVED", ""},
        {"Find all integer solutions of 20x + 18y = 30.", "linear_diophantine", R"({"a":20,"b":18,"c":30})", "SOLVED",
         ""},
        {"How many primes are there less than 100?", "prime_counting", R"({"x":99})", "SOLVED", ""},
        {"How many primes are at most 1000?", "prime_counting", R"({"x":1000})", "SOLVED", ""},
        {"What is the largest prime less than 100?", "previous_prime", R"({"n":100})", "SOLVED", ""},
        {"What is the smallest prime greater than 100?", "next_prime", R"({"n":100})", "SOLVED", ""},
        {"How many integers from 1 to 100 are divisible by 2 or 3?", "inclusion_exclusion",
         R"({"divisors":[2,3],"n":100})", "SOLVED", ""},
        {"How many non-negative integer solutions does x1 + x2 + x3 + x4 = 12 have with each variable at most 5?",
         "stars_and_bars", R"({"lower":0,"total":12,"upper":5,"variables":4})", "SOLVED", ""},
        {"How many positive integers less than 36 are coprime to 36?", "euler_phi", R"({"n":36})", "SOLVED", ""},
        {"How many primes are there below 123456789012345678901234567890?", "prime_counting",
         R"({"x":123456789012345678901234567890})", "INVALID_INPUT", "got 123456789012345678901234567890."},
    });
}

TEST(NumbersAsWritten, Requests) {
    expect_requests({
        // Edges run together with another dash or arrow.

        // Guard rows.
        {"is_tree", R"({"edges":"1-2, 2-3"})", "SOLVED", "", ""},
    });
}

}  // namespace
