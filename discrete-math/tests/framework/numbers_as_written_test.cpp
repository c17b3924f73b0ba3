// Numbers and edges are read as written: a question is never answered from
// part of a number, from a list with an entry dropped, from a page or year
// number, or with a strict bound read as inclusive, and an edge list run
// together with another dash or arrow is refused with a hint. Guard rows
// hold readings that were right and must stay so.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/typed_chars.h"
#include "ask/ask.h"
#include "ask/tokens.h"
#include "base/utf8.h"
#include "framework/lib.h"
#include "framework/question_rows.h"

namespace {

using namespace dm::rows;

TEST(NumbersAsWritten, Questions) {
    expect_questions({
        // A character inside a number never ends it or splits it: a letter
        // of any script, a modifier apostrophe, a control character leave
        // the number unread; what draws nothing is passed over. Before, each
        // read the number up to the character: p(1), [84, 3], [4, 6, 1], or
        // n = 1 and k = 0; "0x" read as 0.
        {"How many partitions of 1a0 are there?", "integer_partitions", "{}", "NEEDS_INPUT", "'1a0' is not a number"},
        {"Find the LCM of 4, 6 and 1\u4E2D0.", "gcd_lcm", "{}", "NEEDS_INPUT", R"('1\u4e2d0' is not a number)"},
        {"How many partitions of 1\u02BC000 are there?", "integer_partitions", "{}", "NEEDS_INPUT",
         "is not a number"},
        {"How many partitions of 1\x7F" "0 are there?", "integer_partitions", "{}", "NEEDS_INPUT",
         R"('1\u007f0' is not a number)"},
        {"How many partitions of 0x are there?", "integer_partitions", "{}", "NEEDS_INPUT", "'0x' is not a number"},
        {"What is the gcd of 84 and 3\u31646?", "gcd_lcm", R"({"numbers":[84,36]})", "SOLVED", ""},
        {"How many partitions of 1\u20640 are there?", "integer_partitions", R"({"n":10})", "SOLVED", ""},
        {"How many partitions of 1\u061C0 are there?", "integer_partitions", R"({"n":10})", "SOLVED", ""},
        {"How many partitions of 1\u180E0 are there?", "integer_partitions", R"({"n":10})", "SOLVED", ""},
        {"How many partitions of 1\u20610 are there?", "integer_partitions", R"({"n":10})", "SOLVED", ""},
        // Digit groups and characters that draw nothing.
        {"How many partitions of 1,000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        // Two groups with one plain space may be one number split by a slip:
        // withheld, named.
        {"How many partitions of 1 000 are there?", "integer_partitions", "{}", "NEEDS_INPUT",
         "'1 000' could be one number or two"},
        {"How many partitions of 1'000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u2019000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u2009000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u202F000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        // A no-break space is written between digit groups, as a thin space is.
        {"How many partitions of 1\u00A0000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u200D000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u200B000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u00AD000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\u200E000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1\uFEFF000 are there?", "integer_partitions", R"({"n":1000})", "SOLVED", ""},
        {"How many partitions of 1.000.000 are there?", "integer_partitions", R"({"n":1000000})", "INVALID_INPUT",
         "n: must be at most 2000, got 1000000."},
        {"Decrypt c = 2791 with the RSA private key d = 2 753, n = 3233.", "rsa_decrypt",
         R"({"c":2791,"n":3233})", "NEEDS_INPUT", "'2 753' could be one number or two"},
        {"Decrypt c = 2791 with the RSA private key d = 2\u2009753, n = 3233.", "rsa_decrypt",
         R"({"c":2791,"d":2753,"n":3233})", "SOLVED", "RSA decryption."},
        {"Is 1 000 003 prime?", "is_prime", R"({"n":1000003})", "SOLVED", ""},
        {"Is 1,000,003 prime?", "is_prime", R"({"n":1000003})", "SOLVED", "Primality test."},
        {"Compute the Jacobi symbol (1 001/9907).", "jacobi_symbol", "{}", "NEEDS_INPUT", ""},
        {"Compute the Jacobi symbol (1\u2009001/9907).", "jacobi_symbol", R"({"a":1001,"n":9907})", "SOLVED", ""},
        // Irregular groups, a tab, mixed separators: nothing is placed.
        {"How many partitions of 1 2 are there?", "integer_partitions", "{}", "NEEDS_INPUT", "'1 2' could be one number or several"},
        {"How many partitions of 1,00 are there?", "integer_partitions", "{}", "NEEDS_INPUT", "'1,00' is not a number"},
        {"How many partitions of 1\t000 are there?", "integer_partitions", "{}", "NEEDS_INPUT",
         R"('1\u0009000' is not a number)"},
        {"How many partitions of 1 000,000 are there?", "integer_partitions", "{}", "NEEDS_INPUT",
         "'1 000,000' is not a number"},
        {"How many partitions of 1.2.3 are there?", "integer_partitions", "{}", "NEEDS_INPUT",
         "'1.2.3' is not a number"},
        // Digits shown reversed by a right-to-left override are not read:
        // the box holds the slot's text as typed, which the field refuses.
        {"Is \u202E79 prime?", "is_prime", "{\"n\":\"\u202E79\"}", "NEEDS_INPUT", R"(n: '\u202e79' is not a number)"},
        // Comma groups where a list input could read a list.
        // A group after a glued comma beginning with 0 is only a group:
        // "1,000" is a thousand in a list too.
        {"Find the LCM of 1,000 and 10.", "gcd_lcm", R"({"numbers":[1000,10]})", "SOLVED", ""},
        {"Which tree has the Prüfer code 4,444?", "prufer_decode", "{}", "NEEDS_INPUT",
         "cannot tell whether '4,444' is one number or a list"},

        // A list entry is never dropped.
        {"Find the LCM of \uFF14, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT",
         R"(cannot read the entry '\uff14': its digit '\uff14' (fullwidth digit four) is of another script)"},
        {"Which tree has the Prüfer code 4, 4, 4, \uFF15?", "prufer_decode", "{}", "NEEDS_INPUT",
         R"(cannot read the entry '\uff15': its digit '\uff15' (fullwidth digit five) is of another script)"},
        {"Find the minimal sum of products of minterms I, 3, 5, 6 with 3 variables.", "minimal_sop_minterms", R"({"variables":3})", "NEEDS_INPUT", "'I' is not a number"},
        {"multinomial (\uFF18; 5,2,2)", "multinomial", R"({"counts":[5,2,2]})", "NEEDS_INPUT",
         R"('\uff18' is not a number)"},
        {"Find the LCM of \u0664, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT",
         "cannot read the entry '\u0664': its digit '\u0664' (arabic-indic digit four) is of another script"},
        {"Find the LCM of \u00B2, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'\u00B2' is not a number"},
        {"Find the LCM of 4, \u2087 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'\u2087' is not a number"},
        {"Find the LCM of \u2460, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'\u2460' is not a number"},
        {"Find the LCM of \u216B, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'\u216B' is not a number"},
        {"Find the LCM of l, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'l' is not a number"},
        {"Find the LCM of _4, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'_4' is not a number"},
        {"Find the LCM of NaN, 7 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'NaN' is not a finite number"},
        {"Find the LCM of 4, Infinity and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'Infinity' is not a finite number"},
        {"Find the LCM of 4, ., 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'.' is not a number"},
        {"Find the LCM of 4, _, 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'_' is not a number"},
        {"Which tree has the Prüfer code 4, 4, 4, .?", "prufer_decode", "{}", "NEEDS_INPUT", "'.' is not a number"},
        {"Find the minimal sum of products of minterms 1, 3, 5, NaN with 3 variables.", "minimal_sop_minterms",
         R"({"variables":3})", "NEEDS_INPUT", "'NaN' is not a finite number"},

        // A number token is read whole, with what is glued to it.
        // A power in superscript digits is its value in a list too, as in
        // every number place of a question.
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
        {"What is the gcd of 84 and 3\uFF16?", "gcd_lcm", "{}", "NEEDS_INPUT",
         R"(cannot read the entry '3\uff16': its digit '\uff16' (fullwidth digit six) is of another script)"},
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
        {"Modulo 35, find the inverse of 3. (see page 124)", "mod_inverse", R"({"a":3,"m":35})", "NEEDS_INPUT",
         "the sentence '(see page 124)'"},
        {"How many partitions of 11 are there? (see page 219)", "integer_partitions", R"({"n":11})", "NEEDS_INPUT",
         "the sentence '(see page 219)'"},
        {"Write -52 as a eight-bit two's-complement number. (from the 2025 exam)", "twos_complement",
         R"({"n":-52})", "NEEDS_INPUT", "it needs: bits"},
        {"question 39: What is the inverse of 3 modulo 35?", "mod_inverse", R"({"a":3,"m":35})", "SOLVED", ""},
        {"Q 12: How many partitions of 11 are there?", "integer_partitions", R"({"n":11})", "SOLVED", ""},
        {"Problem 7) Is 97 prime?", "is_prime", R"({"n":97})", "SOLVED", ""},
        {"Is 97 prime? (pp. 45-47)", "is_prime", R"({"n":97})", "NEEDS_INPUT", "the sentence '(pp. 45-47)'"},
        {"Is 97 prime? (2019)", "is_prime", R"({"n":97})", "NEEDS_INPUT", "the sentence '(2019)'"},
        {"From the 2019 midterm: is 97 prime?", "is_prime", R"({"n":97})", "NEEDS_INPUT",
         "the sentence 'From the 2019 midterm:' may change the question"},
        {"Chapter 3, exercise 14: What is the 10th Fibonacci number?", "fibonacci", R"({"n":10})", "SOLVED", ""},
        {"Section 2.3 question 5: Find the gcd of 84 and 36.", "gcd_lcm", R"({"numbers":[84,36]})", "SOLVED", ""},
        {"What is 3^200 mod 13? (from the 2021 final exam)", "mod_pow",
         R"({"base":3,"exponent":200,"modulus":13})", "NEEDS_INPUT", "the sentence '(from the 2021 final exam)'"},
        {"Encrypt m = 65 with the RSA public key e = 17, n = 3233. [p. 301]", "rsa_encrypt",
         R"({"e":17,"m":65,"n":3233})", "NEEDS_INPUT", "the sentence '[p. 301]'"},
        {"Decrypt c = 2790 with the RSA private key d = 2753, n = 3233 (question 3 on page 12).",
         "rsa_decrypt", R"({"c":2790,"d":2753,"n":3233})", "NEEDS_INPUT",
         "This looks like RSA decryption, but the question could not be read com"},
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
        {"Find the coefficient of x^2 in (1 - 5x)^6.", "binomial_term", R"({"a":-5,"b":1,"k":2,"n":6})", "SOLVED", ""},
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
        {"Is 5_61 prime?", "is_prime", "{}", "NEEDS_INPUT", "'5_61' is not a number"},
        {"Is 97.0 prime?", "is_prime", R"({"n":97})", "SOLVED", ""},
        {"Is 9l prime?", "is_prime", "{}", "NEEDS_INPUT", "'9l' is not a number"},
        // A list written wholly with glued commas gives each one meaning:
        // it reads entry by entry, as the form reads it. Beside a comma
        // with a blank after it, a glued one may be a decimal comma.
        {"Is the sequence 3,3,2,2,2 graphical?", "graphical_sequence", R"({"degrees":[3,3,2,2,2]})", "SOLVED", ""},
        {"Is the sequence 3, 3,2, 2, 2 graphical?", "graphical_sequence", "{}", "NEEDS_INPUT",
         "degrees: cannot read '3,2': a comma with no blank after it"},
        {"Is the sequence 3, 3, 2, 2, 2 graphical?", "graphical_sequence", R"({"degrees":[3,3,2,2,2]})", "SOLVED",
         ""},
        {"Find the LCM of 4, 6 and 10.", "gcd_lcm", R"({"numbers":[4,6,10]})", "SOLVED", ""},
        {"What is the gcd of 84 and 36?", "gcd_lcm", R"({"numbers":[84,36]})", "SOLVED", ""},
        {"Find the minimal sum of products of minterms 1, 3, 5, 6 with 3 variables.",
         "minimal_sop_minterms", R"({"minterms":[1,3,5,6],"variables":3})", "SOLVED",
         "Minimal sum of products from minterms (with don't-cares)."},
        {"Find the prime factorization of 1024.", "prime_factorization", R"({"n":1024})", "SOLVED", ""},

        // Every number of the question, and every word or mark that changes
        // one, is accounted for before a value is shown. A scale word or
        // suffix after a number: the number fills no field, and the reply
        // says what to write.
        {"What is the gcd of 84 and 2 thousand?", "extended_gcd", "{}", "NEEDS_INPUT", "'2 thousand': write 2000"},
        {"What is the integer square root of 5 hundred?", "integer_sqrt", "{}", "NEEDS_INPUT",
         "'5 hundred': write 500"},
        {"Möbius function of 2 thousand", "mobius", "{}", "NEEDS_INPUT", "'2 thousand': write 2000"},
        {"How many partitions of 5 hundred are there?", "integer_partitions", "{}", "NEEDS_INPUT",
         "'5 hundred': write 500"},
        {"integer square root of 1k", "integer_sqrt", "{}", "NEEDS_INPUT", "'1k' is not a number"},
        {"How many bracelets with twelve hundred beads can be made using 2 colours?", "bracelets", R"({"colours":2})",
         "NEEDS_INPUT", "'twelve hundred': write 1200"},
        {"What is 2 thousand choose 4?", "combinations", R"({"k":4})", "NEEDS_INPUT", "'2 thousand': write 2000"},
        // A power is never read as its base; a sign before it is the power's.
        {"How many derangements of 2^5 objects are there?", "derangements", "{}", "NEEDS_INPUT", "'2^5' is not a number"},
        {"How many derangements of 5^2 objects are there?", "derangements", "{}", "NEEDS_INPUT", "'5^2' is not a number"},
        {"How many derangements of 2^1000000000 objects are there?", "derangements", "{}", "NEEDS_INPUT", "'2^1000000000' is not a number"},
        {"Diffie-Hellman with p = 23, g = 10^3, a = 6, b = 15", "diffie_hellman", R"({"p":23,"a":6,"b":15})",
         "NEEDS_INPUT", "'10^3': write 1000"},
        {"What is -17^2 mod 5?", "mod_reduce", R"({"m":5})", "NEEDS_INPUT", "'-17^2' is not a number"},
        // A list entry that is not read leaves the whole list unread.
        {"Which tree has the Prüfer code 4, 4, 4, five?", "prufer_decode", "{}", "NEEDS_INPUT",
         "could not tell what 'five' is for"},
        {"Which tree has the Prüfer code four, 4, 4, 5?", "prufer_decode", "{}", "NEEDS_INPUT",
         "could not tell what 'four' is for"},
        {"Find the minimal sum of products of minterms 1, 3, 5, seven with 3 variables.", "minimal_sop_minterms",
         R"({"variables":3})", "NEEDS_INPUT", "could not tell what 'seven' is for"},
        {"Which tree has the Prüfer code 4, 4, 4, a dozen?", "prufer_decode", "{}", "NEEDS_INPUT",
         "could not tell what 'a dozen' is for"},
        {"Which tree has the Prüfer code 4, 4, 4, 5%?", "prufer_decode", "{}", "NEEDS_INPUT", "'5%' is not a number"},
        // A sentence without a word of the capability is context: its
        // numbers fill no field, and the question is answered without it.
        // A number of another role in the question's own sentence fills no
        // field and keeps the answer back.
        {"Bob is 19 years old. How many partitions of 10 are there?", "integer_partitions",
         R"({"n":10})", "NEEDS_INPUT", "the sentence 'Bob is 19 years old.'"},
        {"For the 3rd time: How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "NEEDS_INPUT",
         "the sentence 'For the 3rd time:'"},
        {"2. How many partitions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", ""},
        {"How many partitions of 10 are there? (on Windows 11)", "integer_partitions", R"({"n":10})", "NEEDS_INPUT",
         "the sentence '(on Windows 11)'"},
        {"How many partitions of 10 are there? I asked 3 friends.", "integer_partitions", R"({"n":10})", "NEEDS_INPUT",
         "the sentence 'I asked 3 friends.'"},
        {"How many partitions of 1;0 are there?", "integer_partitions", "{}", "NEEDS_INPUT", ""},
        {"How many partitions of 10.Bob is 19 years old", "integer_partitions", R"({"n":10})", "NEEDS_INPUT",
         "could not tell what '19' is for"},
        {"How many bracelets with five beads in four colors My 2nd attempt:", "bracelets", R"({"beads":5})",
         "NEEDS_INPUT", "could not tell what '2nd' is for"},
        // Shorthand: a count is no ordinal, a percentage no whole number.
        {"97 prime?", "next_prime", "{}", "NEEDS_INPUT", "could not tell what '97' is for"},
        {"12 prime?", "next_prime", "{}", "NEEDS_INPUT", "could not tell what '12' is for"},
        {"What is the gcd of 84 and 36%?", "gcd_lcm", "{}", "NEEDS_INPUT", "'36%' is not a number"},
        // A bound on the number of parts is no exact number of parts.
        {"How many partitions of 10 into at least 3 parts are there?", "partitions_distinct", R"({"n":10})",
         "NEEDS_INPUT", "could not tell what '3' is for"},
        {"How many partitions of 10 into fewer than 3 parts are there?", "partitions_distinct", R"({"n":10})",
         "NEEDS_INPUT", "could not tell what '3' is for"},
        {"How many partitions of 10 into up to 3 parts are there?", "partitions_distinct", R"({"n":10})",
         "NEEDS_INPUT", "could not tell what '3' is for"},
        {"How many partitions of 8 into 5 or fewer parts are there?", "partitions_distinct", R"({"n":8})",
         "NEEDS_INPUT", "could not tell what '5' is for"},
        // Dates, times, versions, fractions, intervals and a number word in
        // a bracket open no form with a number from them.
        {"on 12/03/2025 Find the coefficient of x^2 in (1 - 2x)^6.", "binomial_term", "{}", "NEEDS_INPUT",
         "could not tell what '12/03/2025' is for"},
        {"at 10:30 Find the coefficient of x^2 in (1 - 2x)^6.", "binomial_term", "{}", "NEEDS_INPUT",
         "could not tell what '10:30' is for"},
        {"In version 2.0 of my notes, Solve 5x = 3 mod 6.", "linear_congruence", R"({"a":5,"m":6})", "NEEDS_INPUT",
         "could not tell what '2.0' is for"},
        {"How many partitions of 1/2 are there?", "integer_partitions", "{}", "NEEDS_INPUT", "'1/2' is not a number"},
        {"How many numbers in [1, 1000] are divisible by 7 or 11?", "inclusion_exclusion", "{}", "NEEDS_INPUT",
         "could not tell what '7' is for"},
        {"Find the Stirling number of the second kind S(7, three).", "stirling2", "{}", "NEEDS_INPUT",
         "could not tell what 'three' is for"},
        // Guard rows: read as before.
        {"Is 97 prime?", "is_prime", R"({"n":97})", "SOLVED", ""},
        {"How many partitions of 10 into exactly 3 parts are there?", "partitions_k", R"({"k":3,"n":10})", "SOLVED",
         ""},
        // A power in superscript digits is its value in a list too, as in
        // every number place of a question.
        {"What is the gcd of 84 and 3\u2076?", "gcd_lcm", R"({"numbers":[84,729]})", "SOLVED", ""},
        {"choose 3 from 10", "combinations", R"({"n":10,"k":3})", "NEEDS_INPUT", "!could not tell"},
        {"Solve x^2 \u2261 10 (mod 13).", "sqrt_mod", R"({"a":10,"p":13})", "SOLVED", ""},
        {"How many non-negative integer solutions does x1 + x2 + x3 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10,"variables":3})", "SOLVED", ""},
        {"Is 5_61 prime?", "is_prime", "{}", "NEEDS_INPUT", "'5_61' is not a number"},
        {"What is 17^2 mod 5?", "mod_pow", R"({"base":17,"exponent":2,"modulus":5})", "SOLVED", ""},
    });
}

TEST(NumbersAsWritten, Requests) {
    expect_requests({
        // An invisible character inside a vertex name never makes a second
        // vertex that looks the same; names compare in NFC. Before: 2 with
        // "A" coloured twice, a forest of 6 vertices, two vertices "\u00e9".
        // Names that differ only in what draws nothing are refused, naming
        // both (issue 107, A).
        {"chromatic_number", R"({"edges":"AB-B, B-C, C-A\u2063B, C-D"})", "INVALID_INPUT",
         "edges: the names 'AB' and 'A\\u2063B' differ only in '\\u2063' (invisible separator), which draws nothing",
         ""},
        {"is_tree", R"({"edges":"12-2, 12-3, 1\u20602-4, 12-5"})", "INVALID_INPUT",
         "the names '12' and '1\\u20602' differ only in '\\u2060' (word joiner)", ""},
        // At a name's end it is a blank: one vertex.
        {"is_tree", R"({"edges":"1-2, 1-3, 3\u2060-4, 3-5"})", "SOLVED", "", "is_tree=true"},
        {"connected_components", R"({"edges":"e\u0301-b, \u00e9-c"})", "SOLVED", "", "count=1 sizes=[3]"},
        {"is_tree", R"({"edges":"1-2, 2-3, 3-1\u0000"})", "INVALID_INPUT",
         R"(edges: cannot read the edge '3-1\u0000': it holds \u0000, a control character.)", ""},
        // A dash run on into a name is refused with the edge as the form
        // writes it. Before: the vertices "<B" and "A|".
        {"topological_sort", R"({"edges":"A-<B"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A-<B'; write 'B->A'.", ""},
        {"topological_sort", R"({"edges":"A|->B"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A|->B'; write 'A->B'.", ""},
        // A blank inside a list entry separates only digit groups of three.
        // Before: gcd 1 and lcm 7800; 9 mod 63.
        {"gcd_lcm", R"({"numbers":"2 520, 3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"crt", R"({"residues":"1 000, 2","moduli":"1 009, 7"})", "SOLVED", "", "x=4027 modulus=7063"},
        // A blank that cannot stand between digit groups separates.
        {"gcd_lcm", R"({"numbers":"4, 6, 1 0"})", "INVALID_INPUT", "each number must be at least 1", ""},
        {"gcd_lcm", R"({"numbers":"4, 6, 1 00"})", "INVALID_INPUT", "each number must be at least 1", ""},
        {"gcd_lcm", R"({"numbers":"4, 6, 1 000"})", "SOLVED", "", "gcd=2 lcm=3000"},
        // A number field: a control character is named, what draws nothing
        // passed over.
        {"integer_partitions", R"({"n":"1\u00000"})", "INVALID_INPUT",
         R"(n: '1\u00000' is not a number: it holds \u0000, a control character.)", ""},
        {"integer_partitions", R"({"n":"1\u20630"})", "SOLVED", "", "partitions=42"},
        // Edges run together with another dash or arrow.
        {"directed_cycle", R"({"edges":"A=>B B=>A"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A=>B B=>A'; write 'A->B, B->A'.", ""},
        {"strongly_connected", R"({"edges":"A\u2192B B\u2192A"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A\u2192B B\u2192A'; write 'A->B, B->A'.", ""},
        {"connected_components", R"({"edges":"A\u2014B C\u2014D"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A\u2014B C\u2014D'; write 'A-B, C-D'.", ""},
        {"topological_sort", R"({"edges":"A--B B--C"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A--B B--C'; write 'A->B, B->C'.", ""},
        {"is_tree", R"({"edges":"1\u22122 2\u22123"})", "INVALID_INPUT",
         "edges: cannot read the edge '1\u22122 2\u22123'; write '1-2, 2-3'.", ""},
        {"connected_components", R"({"edges":"A-B C"})", "INVALID_INPUT",
         "edges: 'A-B C' reads as one edge between 'A-B' and 'C'; separate edges with commas.", ""},
        {"connected_components", R"({"edges":"A B, A-1 C"})", "INVALID_INPUT",
         "edges: 'A-1 C' reads as one edge between 'A-1' and 'C'; separate edges with commas.", ""},
        {"walks_count", R"({"edges":"A\u21d2B B\u21d2A","source":"A","target":"B","length":1})", "INVALID_INPUT",
         "edges: cannot read the edge 'A\u21d2B B\u21d2A'; write 'A-B, B-A'.", ""},
        {"bfs_order", R"({"edges":"A\u2010B B\u2010C","source":"A"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A\u2010B B\u2010C'; write 'A-B, B-C'.", ""},
        {"bipartite", R"({"edges":"A~B B~C, C-A"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A~B B~C'; write 'A-B, B-C'.", ""},
        {"girth", R"({"edges":"1:2 2:3, 3-1"})", "INVALID_INPUT", "edges: cannot read the edge '1:2 2:3'; write '1-2, 2-3'.",
         ""},
        {"strongly_connected", R"({"edges":"A\u2190B B\u2190A"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A\u2190B B\u2190A'; write 'B->A, A->B'.", ""},
        {"directed_cycle", R"({"edges":"A<=>B B\u2194C"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<=>B B\u2194C'; write 'A->B, B->A, B->C, C->B'.", ""},
        {"graph_triangles", R"({"edges":"1-->2 2->>3, 3-1"})", "INVALID_INPUT",
         "edges: cannot read the edge '1-->2 2->>3'; write '1-2, 2-3'.", ""},
        {"topological_sort", R"({"edges":"A=> B"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A=> B'; write 'A->B' or 'A B'.", ""},

        // Guard rows.
        {"is_tree", R"({"edges":"1-2, 2-3"})", "SOLVED", "", ""},
        {"topological_sort", R"({"edges":"A->B"})", "SOLVED", "", R"(order=["A","B"])"},
        {"connected_components", R"({"edges":"A B"})", "SOLVED", "", "count=1"},
        {"topological_sort", R"({"edges":"A C, B C, C D, B D"})", "SOLVED", "", R"(order=["A","B","C","D"])"},
        {"directed_cycle", R"({"edges":"A->B, B->A"})", "SOLVED", "", "has_cycle=true"},
        {"connected_components", R"({"edges":"A-B, C-D"})", "SOLVED", "", "count=2"},
        // A hyphen is no character of a name.
        {"connected_components", R"({"edges":"A-B-C D, -C E"})", "INVALID_INPUT",
         "edges: cannot read the name 'A-B-C': a name does not hold '-' (hyphen-minus)", ""},
        {"is_tree", R"({"edges":"1 2, 2 3"})", "SOLVED", "", "is_tree=true vertices=3"},
        {"is_tree", R"({"edges":"1\u20132, 2\u20133"})", "SOLVED", "", "is_tree=true vertices=3"},
        {"graph_triangles", R"({"edges":"1-2 4, 2-3 5, 3-1 6"})", "INVALID_INPUT", "unweighted", ""},
        {"is_tree", R"({"edges":"1-2 2-3"})", "INVALID_INPUT",
         "edges: '1-2 2-3' reads as one edge between '1-2' and '2-3'; separate edges with commas.", ""},
        {"topological_sort", R"({"edges":"A=>B"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A=>B'; write 'A->B' or 'A B'.", ""},
        // The form's number field reads comma groups, as the reader does.
        {"is_prime", R"({"n":"1,000,003"})", "SOLVED", "", ""},
        {"is_prime", R"({"n":"\uff14"})", "INVALID_INPUT", R"('\uff14' is not a number)", ""},
    });
}

// Two edges run together with any dash or arrow, or an edge run into a
// name, are answered by no capability that takes edges; what each would
// answer with the comma in its place is answered.
TEST(NumbersAsWritten, EdgesRunTogetherAreAnsweredByNoCapability) {
    static const char* const kMarks[] = {
        "=>",     "-->",    "->>",    "--",     "==>",    "=",      "~",      ":",      ">",      "<=",     "<=>",
        "\u2010", "\u2011", "\u2012", "\u2014", "\u2015", "\u2212", "\ufe63", "\uff0d", "\u2043", "\u2192", "\u27f6",
        "\u2794", "\u21d2", "\u2190", "\u2194", "\u21d4", "\u27f7", "\u2013>", "\u2500", "\u301c", "\uff5e"};
    struct Spelling {
        std::string edges, first, second;
    };
    std::vector<Spelling> spellings;
    for (const char* m : kMarks) {
        const std::string mark = m;
        spellings.push_back({"A" + mark + "B B" + mark + "C", "A", "B"});
        spellings.push_back({"1" + mark + "2 2" + mark + "3", "1", "2"});
        spellings.push_back({"A" + mark + "B C" + mark + "D, B C", "A", "B"});
    }
    for (const char* run_into : {"A-B C", "C A-B", "A B, B-C D", "A->B C", "1-2 3 4"})
        spellings.push_back({run_into, "A", "B"});
    size_t checked = 0;
    std::vector<std::string> answered;
    for (const ze::Procedure& p : dm::get_model().procedures) {
        const bool takes_edges = std::any_of(p.inputs.begin(), p.inputs.end(),
                                             [](const ze::InputSpec& in) { return in.type == "edges"; });
        if (!takes_edges) continue;
        for (const Spelling& s : spellings) {
            ze::RequestInputs inputs;
            for (const ze::InputSpec& in : p.inputs) {
                if (in.type == "edges") inputs.emplace_back(in.symbol, ze::InputValue::text(s.edges));
                else if (in.symbol == "source") inputs.emplace_back(in.symbol, ze::InputValue::text(s.first));
                else if (in.symbol == "target") inputs.emplace_back(in.symbol, ze::InputValue::text(s.second));
                else if (in.symbol == "length") inputs.emplace_back(in.symbol, ze::InputValue::integer(1));
            }
            ze::Outcome out;
            ze::solve_request(out, dm::get_model(), p.key, inputs, std::nullopt);
            ++checked;
            if (out.outcome == "SOLVED") answered.push_back(p.key + " '" + s.edges + "'");
        }
    }
    EXPECT_EQ(checked, 23u * spellings.size());
    EXPECT_TRUE(answered.empty()) << answered.size() << " answered of " << checked << ", first "
                                  << (answered.empty() ? "" : answered.front());
}

}  // namespace

namespace {

using ze::json::Value;

// Every dash of the Basic Multilingual Plane (its dash punctuation, and the
// plus and minus forms) before the number of "What is 17 mod 5?" and of a
// wording that the general pass reads, glued and after a blank: "-" and
// every dash the fields read as a minus sign (the minus, the hyphen, the
// non-breaking hyphen, the figure, en and em dashes, the small and the
// fullwidth hyphen-minus), which the reader writes as "-", are read as a
// sign; after any other the form never holds 17 or -17 read past the mark,
// and nothing is answered.
TEST(NumbersAsWritten, ADashBeforeANumberIsASignOrNoValue) {
    const ze::Model& model = dm::get_model();
    std::vector<char32_t> marks = {0x02D6, 0x02D7, 0x2043, 0x207A, 0x207B, 0x208A,
                                   0x208B, 0x2795, 0x2796, 0xFB29, 0xFE62, 0xFF0B};
    for (char32_t c = 0x21; c <= 0xFFFD; ++c)
        if (u_charType(static_cast<UChar32>(c)) == U_DASH_PUNCTUATION) marks.push_back(c);
    size_t asked = 0;
    std::vector<std::string> faults;
    for (const char32_t c : marks) {
        std::string mark;
        ze::append_utf8(mark, static_cast<uint32_t>(c));
        const bool sign = ze::is_minus_sign_char(c);
        for (const std::string gap : {"", " "})
        for (const std::string wording : {"What is {}17 mod 5?", "Find the remainder when {}17 is divided by 5."}) {
            std::string q = wording;
            q.replace(q.find("{}"), 2, mark + gap);
            const Value out = ze::ask(model, q);
            ++asked;
            const std::string outcome = out.find("outcome")->as_string();
            const Value* a = out.find("inputs") != nullptr ? out.find("inputs")->find("a") : nullptr;
            const std::string a_text = a != nullptr ? ze::json::write(*a) : "";
            // The documented wording answers a sign; the other one opens the
            // form with a = -17.
            const bool documented = wording.starts_with("What");
            if (sign ? (a_text != "-17" || (documented && outcome != "SOLVED"))
                     : (outcome == "SOLVED" || a_text == "17" || a_text == "-17"))
                faults.push_back(q + " -> " + outcome + " a = " + a_text);
        }
    }
    EXPECT_GT(asked, 50u);
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << asked << ", first " << faults.front();
}

}  // namespace
