// Every token of a question is accounted for, words and marks included: a
// word that the chosen capability's texts do not use, a misspelt word or one
// written with a look-alike letter, a mark or word beside a number that the
// reader does not apply, and a character that the character rule refuses
// withhold the answer and are named. A greeting, a note, a label or a story
// around the question is taken out first, a letter the question defines is
// its value where it stands and a sign apart from its number is the number's.
// A sentence that may correct or add to the question, and a letter glued to
// a number or an operator, withhold the answer and are named.
// Guard rows hold readings that were right and must stay so; the documented questions and their checks are
// guarded whole below.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/values.h"
#include "fixture_cases.h"
#include "framework/lib.h"
#include "framework/question_rows.h"

namespace {

using namespace dm::rows;
using ze::json::Value;

TEST(EveryToken, Questions) {
    expect_questions({
        // A word that changes what is counted. Before, each was answered as
        // if the word were not there: 10 (distinct parts) or 8 (exactly 3).
        {"How many partitions of 10 into even parts are there?", "partitions_distinct", R"({"n":10})", "NEEDS_INPUT",
         "could not tell what 'even' means for Partitions into distinct parts"},
        {"How many partitions of 10 into prime parts are there?", "partitions_distinct", R"({"n":10})", "NEEDS_INPUT",
         "could not tell what 'prime' means"},
        {"How many partitions of 10 into positive parts are there?", "partitions_distinct", R"({"n":10})",
         "NEEDS_INPUT", "the question does not say 'distinct'"},
        {"How many partitions of 10 into nonzero parts are there?", "partitions_distinct", R"({"n":10})",
         "NEEDS_INPUT", "'nonzero'"},
        {"How many partitions of 10 with all parts even are there?", "partitions_distinct", R"({"n":10})",
         "NEEDS_INPUT", "'even'"},
        {"How many partitions of 10 into parts are there?", "partitions_distinct", R"({"n":10})", "NEEDS_INPUT",
         "the question does not say 'distinct'"},
        {"How many partitions of 10 into distinct even parts are there?", "partitions_distinct", R"({"n":10})",
         "NEEDS_INPUT", "could not tell what 'even' means for Partitions into distinct parts"},
        {"How many partitions of 10 into exactly 3 prime parts are there?", "partitions_k", R"({"n":10,"k":3})",
         "NEEDS_INPUT", "could not tell what 'prime' means for Partitions into exactly k parts"},
        {"How many partitions of 10 into exactly 3 even parts are there?", "partitions_k", R"({"n":10,"k":3})",
         "NEEDS_INPUT", "'even'"},
        {"How many partitions of 10 into exactly 3 unequal parts are there?", "partitions_k", R"({"n":10,"k":3})",
         "NEEDS_INPUT", "'unequal'"},
        {"How many partitions of 10 into prime numbers are there?", "integer_partitions", R"({"n":10})",
         "NEEDS_INPUT", "'prime'"},
        {"How many partitions of 10 into 3 parts or fewer are there?", "partitions_distinct", R"({"n":10})",
         "NEEDS_INPUT", "'fewer'"},
        {"How many partitions of 10 into upto 3 parts are there?", "partitions_distinct", R"({"n":10})",
         "NEEDS_INPUT", "'upto'"},
        {"How many partitions of 10 into atleast 3 parts are there?", "partitions_distinct", R"({"n":10})",
         "NEEDS_INPUT", "'atleast'"},
        {"How many partitions of 10 into at lest 3 parts are there?", "partitions_distinct", R"({"n":10})",
         "NEEDS_INPUT", "'lest'"},
        {"How many partitions of 10 into at l\u0435ast 3 parts are there?", "partitions_distinct", R"({"n":10})",
         "NEEDS_INPUT", "'l\u0435ast'"},

        // A mark or word beside a number that the reader does not apply.
        // Before, each was read as D(5) = 44 or as 6.
        {"How many derangements of 5 k objects are there?", "derangements", "{}", "NEEDS_INPUT", "'5 k'"},
        {"How many derangements of 5\uFF05 objects are there?", "derangements", "{}", "NEEDS_INPUT", "'5\\uff05' is not a number"},
        {"How many derangements of 5\u2030 objects are there?", "derangements", "{}", "NEEDS_INPUT", "'5\u2030' is not a number"},
        // A mark between the number and a word it is joined to.
        {"How many onto functions are there from a 5\u2030-element set to a 3-element set?", "stirling2", R"({"k":3})", "NEEDS_INPUT", "'5\u2030' is not a number"},
        {"How many derangements of 5\u066A objects are there?", "derangements", "{}", "NEEDS_INPUT", "'5\u066a' is not a number"},
        {"How many derangements of %5 objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "'%5' is not a number of this question"},
        {"How many derangements of 5 per cent objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "'5 per cent'"},
        {"How many derangements of 5M objects are there?", "derangements", "{}", "NEEDS_INPUT", "'5M'"},
        {"How many derangements of 5bn objects are there?", "derangements", "{}", "NEEDS_INPUT", "'5bn'"},
        {"How many derangements of 5 lakh objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "'5 lakh': write 500000"},
        {"How many derangements of 5 crore objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "'5 crore': write 50000000"},
        {"How many derangements of 5 score objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "'5 score': write 100"},
        {"How many derangements of 5 gross objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "'5 gross': write 720"},
        {"How many derangements of 5!! objects are there?", "derangements", "{}", "NEEDS_INPUT", "'5!!'"},
        {"How many derangements of 5\u1D57\u02B0 objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "'5\u1D57\u02B0'"},
        {"How many derangements of 5\u00BA objects are there?", "derangements", "{}", "NEEDS_INPUT", "'5\u00BA'"},
        {"How many derangements of about 6 objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "'about 6' is not a number of this question"},
        {"How many derangements of ~6 objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "'~6' is not a number of this question"},
        {"How many derangements of \u22486 objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "'\u22486' is not a number of this question"},
        {"Is 97\u2030 prime?", "is_prime", "{}", "NEEDS_INPUT", "'97\u2030' is not a number"},
        // A numeral of another script, or a number word of two words, as a
        // list entry. Before, the entry was dropped: [4, 4, 5], [1, 3, 5].
        {"Which tree has the Pr\u00FCfer code \u56DB, 4, 4, 5?", "prufer_decode", "{}", "NEEDS_INPUT", "'\\u56db' is not a number"},
        {"Find the minimal sum of products of minterms 1, 3, 5, \u4E03 with 3 variables.", "minimal_sop_minterms", R"({"variables":3})", "NEEDS_INPUT", "'\\u4e03' is not a number"},
        {"Which tree has the Pr\u00FCfer code 4, 4, 4, forty two?", "prufer_decode", "{}", "NEEDS_INPUT", "'forty'"},
        {"Find the minimal sum of products of minterms 1, 3, 5, forty with 6 variables.", "minimal_sop_minterms",
         R"({"variables":6})", "NEEDS_INPUT", "'forty'"},

        // Characters that draw nothing are dropped inside words too; what
        // the character rule refuses is refused wherever it stands.
        {"How many partitions of 10 into at le\u200Bast 3 parts are there?", "partitions_distinct", R"({"n":10})",
         "NEEDS_INPUT", "could not tell what 'le\\u200bast' means"},
        {"How many parti\u200Btions of 10 are there?", "integer_partitions", R"({"n":10})", "SOLVED", ""},
        {"How many partitions of 10 are there?\u0007", "integer_partitions", R"({"n":10})", "NEEDS_INPUT",
         "\\u0007, a control character"},
        // A control character beside a word breaks no slot: the slot holds
        // its number.
        {"How many partitions\u0007 of 10 are there?", "integer_partitions", R"({"n":10})", "NEEDS_INPUT",
         "\\u0007, a control character, after 'partitions'"},
        {"How many partitions of 10 are there? \uFDD0", "integer_partitions", R"({"n":10})", "NEEDS_INPUT",
         "the sentence '\\ufdd0'"},
        {"How many partitions of 10 \u0378 are there?", "integer_partitions", R"({"n":10})", "NEEDS_INPUT",
         "\\u0378"},

        // Guard rows: read as before.
        {"Is 97 prime?", "is_prime", R"({"n":97})", "SOLVED", ""},
        {"How many partitions of 10 into exactly 3 parts are there?", "partitions_k", R"({"k":3,"n":10})", "SOLVED",
         ""},
        {"How many partitions of 10 into distinct parts are there?", "partitions_distinct", R"({"n":10})", "SOLVED",
         ""},
        {"Find the number of partitions of 12.", "integer_partitions", R"({"n":12})", "NEEDS_INPUT",
         "this wording is not one it reads"},
        {"How many partitions of 12 into distinct parts?", "partitions_distinct", R"({"n":12})", "NEEDS_INPUT",
         "this wording is not one it reads"},
        {"How many derangements of 5 objects are there?", "derangements", R"({"n":5})", "SOLVED", ""},
        {"How many derangements of 5 objects are there.", "derangements", R"({"n":5})", "SOLVED", ""},
        {"Is 97, by any chance, prime?", "is_prime", "{}", "NEEDS_INPUT", "'chance'"},
        {"Which tree has the Pr\u00FCfer code 4, 4, 4, 5?", "prufer_decode", R"({"sequence":[4,4,4,5]})", "SOLVED", ""},

        // Context taken out before anything is read: the rest reads as the
        // documented question. Before, a false note ("it needs: edges",
        // "describe a result") or another capability.
        {"Find the degree sequence of the graph with edges A-B, A-C, B-C, C-D. Thanks!", "graph_degrees",
         R"({"edges":[["A","B"],["A","C"],["B","C"],["C","D"]]})", "SOLVED", "Vertex degrees and degree sequence."},
        {"What is the order of 2 modulo 7? Thanks!", "multiplicative_order", R"({"a":2,"n":7})", "SOLVED",
         "Multiplicative order."},
        {"Tom ran 5 km today. What is the 9th Bell number?", "bell", R"({"n":9})", "NEEDS_INPUT",
         "the sentence 'Tom ran 5 km today.'"},
        {"Please help. Is 97 prime?", "is_prime", R"({"n":97})", "SOLVED", "Primality test."},
        {"Hi! Is 97 prime?", "is_prime", R"({"n":97})", "SOLVED", "Primality test."},
        {"I'm stuck. Is 97 prime?", "is_prime", R"({"n":97})", "SOLVED", "Primality test."},
        {"\"Is 97 prime?\"", "is_prime", R"({"n":97})", "SOLVED", "Primality test."},
        {"Is 97 prime? (2 points)", "is_prime", R"({"n":97})", "SOLVED", "Primality test."},
        {"Does 6x + 9y = 4 have integer solutions? (2 points)", "linear_diophantine", R"({"a":6,"b":9,"c":4})",
         "SOLVED", "Linear Diophantine equation ax + by = c."},
        // Numbers of another sentence choose no capability: before, "graphical:
        // true" and "is 3, 7 graphical: false". Numbers that no word owns may
        // be inputs: that sentence is named and the answer withheld.
        {"Find the degree sequence of the graph with edges A-B, A-C, B-C, C-D. I got 3, 2, 2, 1.", "graph_degrees",
         R"({"edges":[["A","B"],["A","C"],["B","C"],["C","D"]]})", "NEEDS_INPUT", "the sentence 'I got 3, 2, 2, 1.' may change the question"},
        {"Find the degree sequence of the graph with edges A-B, A-C, B-C, C-D. Apply the extended Euclidean "
         "algorithm to 3 and 7.",
         "graph_degrees", R"({"edges":[["A","B"],["A","C"],["B","C"],["C","D"]]})", "NEEDS_INPUT",
         "the sentence 'Apply the extended Euclidean algorithm to 3 and 7.'"},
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
        {"What is the remainder of 2694 divided by 81?", "mod_reduce", R"({"a":2694,"m":81})", "NEEDS_INPUT",
         "this wording is not one it reads"},
        {"Find the remainder of 100 divided by 7.", "mod_reduce", R"({"a":100,"m":7})", "NEEDS_INPUT",
         "this wording is not one it reads"},
        {"Give the numerator and denominator of the Bernoulli number for n = 5.", "bernoulli",
         R"({"n":5})", "NEEDS_INPUT", "this wording is not one it reads"},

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
        {"Bob is 19 years old. How many partitions of 10 are there?", "integer_partitions",
         R"({"n":10})", "NEEDS_INPUT", "the sentence 'Bob is 19 years old.'"},
        {"Is the degree sequence 3, 3, 2, 2, 2 graphical?", "graphical_sequence",
         R"({"degrees":[3,3,2,2,2]})", "NEEDS_INPUT", "this wording is not one it reads"},
        {"Is this sequence graphical? 3, 3, 2, 2, 2.", "graphical_sequence", R"({})", "NEEDS_INPUT",
         "the sentence '3, 3, 2, 2, 2.'"},
        // A definition of a letter that stands nowhere else is no harmless
        // shape: it is named, and the answer withheld.
        {"Let p = 23 and g = 5. Compute the Diffie-Hellman shared secret for a = 6, b = 15.", "diffie_hellman",
         R"({"a":6,"b":15})", "NEEDS_INPUT", "the sentence 'Let p = 23 and g = 5.'"},
        // Two questions in one are not one question: the first is read alone
        // and the second named.
        {"Is 97 prime? Is 89 prime?", "is_prime", R"({"n":97})", "NEEDS_INPUT", "the sentence 'Is 89 prime?'"},

        // A sentence that corrects or adds to the question is named and the
        // answer withheld; the rest is read as if alone, so the reply names
        // the capability asked. Before, each but one was answered with the
        // old numbers: C(52, 5), p(10), 97 prime, ...
        {"Compute C(52, 5). Actually, use 6 instead of 5.", "combinations", R"({"k":5,"n":52})", "NEEDS_INPUT",
         "the sentence 'Actually, use 6 instead of 5.'"},
        {"How many partitions of 10 are there? Oops, not 10 but 12.", "integer_partitions", R"({"n":10})", "NEEDS_INPUT",
         "the sentence 'Oops, not 10 but 12.'"},
        {"Is 97 prime? Sorry, 91.", "is_prime", R"({"n":97})", "NEEDS_INPUT",
         "the sentence 'Sorry, 91.'"},
        {"What is the gcd of 84 and 36? Also include 18.", "gcd_lcm", R"({"numbers":[84,36]})", "NEEDS_INPUT",
         "the sentence 'Also include 18.'"},
        {"Is the sequence 3, 3, 2, 2, 2 graphical? Sorry, I meant 3, 3, 3, 2, 2.", "graphical_sequence", R"({"degrees":[3,3,2,2,2]})", "NEEDS_INPUT",
         "the sentence 'Sorry, I meant 3, 3, 3, 2, 2.'"},
        {"Find the LCM of 4, 6 and 10. Also include 9.", "gcd_lcm", R"({"numbers":[4,6,10]})", "NEEDS_INPUT",
         "the sentence 'Also include 9.'"},
        {"Actually, use 6 instead of 5. Compute C(52, 5).", "combinations", R"({"k":5,"n":52})", "NEEDS_INPUT",
         "the sentence 'Actually, use 6 instead of 5.'"},
        {"Sorry, 91. Is 97 prime?", "is_prime", R"({"n":97})", "NEEDS_INPUT",
         "the sentence 'Sorry, 91.'"},
        {"Is 97 prime? Now do it for 11.", "is_prime", R"({"n":97})", "NEEDS_INPUT",
         "the sentence 'Now do it for 11.'"},
        {"How many derangements of 5 objects are there? Actually I meant 6 objects.", "derangements", R"({"n":5})", "NEEDS_INPUT",
         "the sentence 'Actually I meant 6 objects.'"},
        {"What is the order of 3 modulo 7? Correction: 7 should be 10.", "multiplicative_order", R"({"a":3,"n":7})", "NEEDS_INPUT",
         "the sentence 'Correction: 7 should be 10.'"},
        {"Find the LCM of 4, 6 and 10. Add 12 to the list.", "gcd_lcm", R"({"numbers":[4,6,10]})", "NEEDS_INPUT",
         "the sentence 'Add 12 to the list.'"},
        // A defined letter glued to a number, a coefficient or an operator is
        // named and never pasted as digits. Before: p(26), 32 mod 7, pi(2099),
        // (x - 24)^3, p(25), 55, c = 22, 21560.
        {"Let n = 6. How many partitions of 2n are there?", "integer_partitions", R"({})", "NEEDS_INPUT",
         "the letter 'n' in '2n' is not read: write the number it stands for"},
        {"Let n = 2. What is 3n mod 7?", "mod_reduce", R"({"m":7})", "NEEDS_INPUT",
         "the letter 'n' in '3n' is not read: write the number it stands for"},
        {"Let x = 100. How many primes are there less than 2x?", "prime_counting", R"({})", "NEEDS_INPUT",
         "the letter 'x' in '2x' is not read: write the number it stands for"},
        {"Let a = 4. Find the coefficient of x in (x - 2a)^3.", "binomial_term", R"({"a":1,"k":1,"n":3})", "NEEDS_INPUT",
         "the letter 'a' in '2a' is not read: write the number it stands for"},
        {"Let z = 5. How many partitions of 2z are there?", "integer_partitions", R"({})", "NEEDS_INPUT",
         "the letter 'z' in '2z' is not read: write the number it stands for"},
        {"Let n = 6. How many partitions of 2 n are there?", "integer_partitions", "{}", "NEEDS_INPUT",
         "the letter 'n' in '2 n' is not read: write the number it stands for"},
        {"Let k = 5. In how many ways is 5k a sum of two squares?", "two_squares", R"({})", "NEEDS_INPUT",
         "the letter 'k' in '5k' is not read: write the number it stands for"},
        {"Let t = 2. Does 6x + 9y = 2t have integer solutions?", "linear_diophantine", R"({"a":6,"b":9})", "NEEDS_INPUT",
         "the letter 't' in '2t' is not read: write the number it stands for"},
        {"Let y = 1560. What is 17^-1 mod 2y?", "mod_inverse", R"({"a":17})", "NEEDS_INPUT",
         "the letter 'y' in '2y' is not read: write the number it stands for"},
        {"Let n = 3. How many derangements of n + 1 objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "the letter 'n' in 'n + 1' is not read: write the number it stands for"},
        {"Let n = 3. In how many ways can we write n\u00B2 as a sum of exactly 4 positive integers?", "partitions_k", R"({"k":4})", "NEEDS_INPUT",
         "the letter 'n' in 'n\u00B2' is not read: write the number it stands for"},
        {"Let b = 3. Let b = 2. What is the order of b modulo 7?", "multiplicative_order", R"({"n":7})", "NEEDS_INPUT",
         "the letter 'b' is given two values"},
        // A letter is read where it stands, never by its name: before, the
        // 1000th prime, n-th prime of 97, lower = 13, bits = -5; a label's
        // number fills no field (before, a = 9).
        {"Given n = 1000: how many primes are \u2264 n?", "prime_counting", R"({"x":1000})", "NEEDS_INPUT",
         ""},
        {"Given n = 97: is n prime?", "is_prime", R"({"n":97})", "SOLVED",
         "Primality test."},
        {"Given s = 13: How many positive integer solutions does x + y + z + w = s have?", "stars_and_bars", R"({"lower":1,"total":13,"variables":4})", "SOLVED",
         "Integer solutions of x\u2081 + \u2026 + x\u2096 = n (stars and bars)."},
        {"Frage 9: Find the coefficient of x^2 in (1 - 2x)^6.", "binomial_term", R"({"a":-2,"b":1,"k":2,"n":6})", "SOLVED",
         "Coefficient in a binomial expansion."},
        {"Given n = 8: What is the n-bit two's complement of -5?", "twos_complement", R"({"bits":8,"n":-5})", "SOLVED",
         "Two's complement representation."},
        // A mark, an ordinal or a suffix glued to a number withholds, named.
        // Before, each was read without it: p = 23, g = 5, [4, 4, 4, 5], n = 5,
        // 6 beads, [4, 6, 10], a = 2.
        {"Compute the Diffie-Hellman shared secret for p = 23!, g = 5, a = 6, b = 15.", "diffie_hellman", R"({"a":6,"b":15,"g":5})", "NEEDS_INPUT", "'23!' is not a number"},
        {"Compute the Diffie-Hellman shared secret for p = 23, g = 5th, a = 6, b = 15.", "diffie_hellman", R"({"a":6,"b":15,"p":23})", "NEEDS_INPUT", "'5th' is not a number"},
        {"Which tree has the Pr\u00FCfer code 4th, 4, 4, 5?", "prufer_decode", "{}", "NEEDS_INPUT", "'4th' is not a number"},
        {"How many onto functions are there from a 5!-element set to a 3-element set?", "stirling2", R"({"k":3})", "NEEDS_INPUT", "'5!' is not a number"},
        {"How many bracelets with 6 k beads can be made using 2 colours?", "bracelets", R"({"colours":2})", "NEEDS_INPUT",
         "could not tell what '6 k' is for"},
        {"Find the LCM of ^4, 6 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "'^4' is not a number"},
        {"What is the remainder when 2,^100 is divided by 7?", "mod_reduce", R"({"m":7})", "NEEDS_INPUT",
         "'2,^100' is not a number of this question"},
        // Labels and frames that lead the question are taken out. Before,
        // 'it needs: numbers' and words named as foreign.
        {"Q4: Find the LCM of 4, 6 and 10.", "gcd_lcm", R"({"numbers":[4,6,10]})", "SOLVED",
         "Greatest common divisor and least common multiple."},
        {"Q: Find the greatest common divisor of 253 and 105.", "gcd_lcm", R"({"numbers":[253,105]})", "SOLVED",
         "Greatest common divisor and least common multiple."},
        {"Part (b): Find the greatest common divisor of 253 and 105.", "gcd_lcm", R"({"numbers":[253,105]})", "SOLVED",
         "Greatest common divisor and least common multiple."},
        {"Homework question: Find the greatest common divisor of 253 and 105.", "gcd_lcm",
         R"({"numbers":[253,105]})", "SOLVED", "Greatest common divisor and least common multiple."},
        {"Can you help me with this: Find the greatest common divisor of 253 and 105.", "gcd_lcm",
         R"({"numbers":[253,105]})", "SOLVED", "Greatest common divisor and least common multiple."},
        {"My teacher asked: \"Find the greatest common divisor of 253 and 105.\"", "gcd_lcm",
         R"({"numbers":[253,105]})", "SOLVED", "Greatest common divisor and least common multiple."},
        {"Hallo, Aufgabe 3: Is 97 prime?", "is_prime", R"({"n":97})", "SOLVED",
         "Primality test."},
        {"Exam question - \"Is 97 prime?\"", "is_prime", R"({"n":97})", "SOLVED",
         "Primality test."},
        // Guard rows: read as before.
        {"Bob is 19 years old. How many partitions of 10 are there?", "integer_partitions",
         R"({"n":10})", "NEEDS_INPUT", "the sentence 'Bob is 19 years old.'"},
        {"Let m = 5 and a = 11. Find the inverse of m modulo a.", "mod_inverse", R"({"a":5,"m":11})", "SOLVED",
         "Modular multiplicative inverse."},
        {"Find the inverse of - 3 modulo 11.", "mod_inverse", R"({"a":-3,"m":11})", "SOLVED",
         "Modular multiplicative inverse."},
        {"Find all square roots of 4 modulo 7.", "sqrt_mod", R"({"a":4,"p":7})", "NEEDS_INPUT",
         "this wording is not one it reads"},
        {"Hi! Is 97 prime? Thanks!", "is_prime", R"({"n":97})", "SOLVED",
         "Primality test."},
        {"Is 97 prime? I have 10 minutes left.", "is_prime", R"({"n":97})", "NEEDS_INPUT",
         "the sentence 'I have 10 minutes left.'"},
        {"Is 97 prime? (see page 12)", "is_prime", R"({"n":97})", "NEEDS_INPUT", "the sentence '(see page 12)'"},
        {"Is 97 prime? (from the 2023 exam)", "is_prime", R"({"n":97})", "NEEDS_INPUT",
         "the sentence '(from the 2023 exam)'"},
        {"Find the LCM of 4, 6 and 10. Kind regards, Student 42", "gcd_lcm", R"({"numbers":[4,6,10]})", "NEEDS_INPUT",
         "the sentence 'Kind regards, Student 42'"},
        // The quantity asked is the quantity shown. Before, each was answered
        // with the smallest primitive root, 2, 5 and 2, or with the onto
        // functions S(10, 3) * 3! though all functions were asked for.
        {"Find all primitive roots modulo 11.", "primitive_root", R"({"p":11})", "NEEDS_INPUT",
         "'all' asks for several values, and this capability gives one"},
        {"How many primitive roots are there modulo 23?", "primitive_root", R"({"p":23})", "NEEDS_INPUT",
         "'how many' asks for a count, which this capability does not give"},
        {"What are the primitive roots modulo 13?", "primitive_root", R"({"p":13})", "NEEDS_INPUT",
         "'roots' asks for several values"},
        {"Find all primitive roots modulo 11 . Verify that there are exactly φ(10) of them.", "primitive_root",
         R"({"p":11})", "NEEDS_INPUT", "'all' asks for several values"},
        {"How many functions are there from a 10-element set to a 3-element set?", "stirling2", R"({"n":10,"k":3})",
         "NEEDS_INPUT", "the result is the 'onto' one, which the question does not say"},
        {"How many proper divisors does 100 have?", "divisor_functions", R"({"n":100})", "NEEDS_INPUT",
         "the asked 'proper' belongs to another result of this capability"},
        // Plain questions read again: the noun of what is counted, the other
        // spelling, the words of the request's frame. Before, "could not tell
        // what 'colors' / 'pens' / 'possible' / 'work' / 'following' /
        // 'Euclid's' means". "colors" is now the documented "colours".
        {"How many necklaces with 6 beads can be made using 2 colors?", "necklaces",
         R"({"beads":6,"colours":2})", "SOLVED", "Necklaces"},
        {"How many derangements of 7 pens are there?", "derangements", R"({"n":7})", "NEEDS_INPUT",
         "this wording is not one it reads"},
        {"Given 5 colours of beads, how many bracelets with 4 beads are possible?", "bracelets",
         R"({"beads":4,"colours":5})", "NEEDS_INPUT", "this wording is not one it reads"},
        {"We work mod 7. Find the multiplicative order of 2.", "multiplicative_order", R"({"a":2})", "NEEDS_INPUT",
         "the sentence 'We work mod 7.'"},
        {"Use Euclid's algorithm to compute gcd(18893511, 1154300).", "gcd_lcm",
         R"({"numbers":[18893511,1154300]})", "NEEDS_INPUT", "this wording is not one it reads"},
        {"Find a primitive root for each of the following primes. p = 23", "primitive_root", R"({})", "NEEDS_INPUT",
         "the sentence 'p = 23'"},
        // A documented question with other values in its bracket reads as
        // that question. Before, "it needs: n, k", the values written.
        {"Compute C(52, 6).", "combinations", R"({"k":6,"n":52})", "SOLVED", "Combinations C(n, k)."},
        {"Let n = 7 and k = 4. Compute the Stirling number of the second kind S(n, k).", "stirling2",
         R"({"k":4,"n":7})", "SOLVED", "Stirling numbers of the second kind."},
        {"Compute C(4, 7).", "null", "{}", "INVALID_INPUT", "This documented question is not answered"},
        // Messages that are true: a word or mark of the capability's own
        // documented questions is no foreign word; a yes-or-no question
        // says which answer it asks for. Before, "the asked 'encrypt' is
        // not a word of this capability", "... asks about '+' ...", "...
        // does not say which quantity it asks for".
        {"Encrypt \"HELLO\" using the affine cipher with a = 5 and b = 8.", "affine_cipher",
         R"({"a":5,"b":8,"mode":"encrypt"})", "NEEDS_INPUT", "!not a word of this capability"},
        {"Decrypt the message \"IHHWVCSWFRCP\" with the affine cipher a = 5, b = 8.", "affine_cipher",
         R"({"a":5,"b":8,"mode":"decrypt"})", "NEEDS_INPUT", "!not a word of this capability"},
        {"Encrypt ATTACK with the Vigenère cipher, key LEMON.", "vigenere_cipher", R"({"mode":"encrypt"})",
         "NEEDS_INPUT", "!not a word of this capability"},
        {"Solve the linear congruence 3x ≡ 4 (mod 7).", "linear_congruence", R"({"a":3,"b":4,"m":7})",
         "NEEDS_INPUT", "!'solve'"},
        {"Convert 255 to binary.", "base_convert", "{}", "NEEDS_INPUT", "!'convert'"},
        {"Convert the decimal number 255 to binary.", "base_convert", "{}", "NEEDS_INPUT", "!'decimal'"},
        {"Find the continued fraction expansion of sqrt(23).", "cf_sqrt", "{}", "NEEDS_INPUT", "!'expansion'"},
        {"How many non-negative integer solutions does x1 + x2 = 5 have?", "stars_and_bars", R"({"lower":0,"total":5,"variables":2})", "SOLVED", ""},
        {"What is the coefficient of x^2 in (x + 1)^5?", "binomial_term", "{}", "NEEDS_INPUT", "!'+'"},
        {"Is p | ~p a tautology?", "logic_tautology", R"({"formula":"p | ~p"})", "SOLVED", "!'|'"},
        {"Are p | q and q | p equivalent?", "logic_equivalence", R"({"formula1":"p | q","formula2":"q | p"})", "SOLVED", "!'|'"},
        {"Is the sequence 1, 1, 4, 4, 4, 6, 6, 7, 8 graphical?", "graphical_sequence",
         R"({"degrees":[1,1,4,4,4,6,6,7,8]})", "SOLVED", "Graphical degree sequence."},
        {"Hello!", "null", "{}", "UNRECOGNIZED_FORMAT", "No capability of this model matches these words."},

        // Guard rows: read as before.
        {"Find all square roots of 4 modulo 7.", "sqrt_mod", R"({"a":4,"p":7})", "NEEDS_INPUT",
         "this wording is not one it reads"},
        {"What is the primitive root of 41?", "primitive_root", R"({"p":41})", "SOLVED", ""},
        {"What is the smallest primitive root modulo 13?", "primitive_root", R"({"p":13})", "SOLVED", ""},
        {"How many onto functions are there from a 10-element set to a 3-element set?", "stirling2",
         R"({"k":3,"n":10})", "SOLVED", ""},
        {"How many divisors does 360 have?", "divisor_functions", R"({"n":360})", "SOLVED", ""},
        {"Find all integer solutions of 12x + 18y = 30.", "linear_diophantine", R"({"a":12,"b":18,"c":30})", "SOLVED",
         ""},
        {"How many derangements of 7 red pens are there?", "derangements", R"({"n":7})", "NEEDS_INPUT", "'red'"},
        {"How many partitions of 10 into 3 primes are there?", "integer_partitions", R"({"n":10})", "NEEDS_INPUT",
         "'primes'"},
        {"Hi! Is 97 prime?", "is_prime", R"({"n":97})", "SOLVED", "Primality test."},
    });
}

// Every documented question reads as documented, and so does every check of
// it that read so before the reader accounted for every token (all of them
// but those listed).
TEST(EveryToken, DocumentedQuestionsAndChecksReadAsBefore) {
    const ze::Model& model = dm::get_model();
    // Checks that did not read as documented before either (a wording the
    // documented form does not match, read by the general reader).
    std::set<std::string> unread_before;
    std::ifstream in(dm::fixture_path("checks_unread_before.txt"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') unread_before.insert(line);
    ASSERT_GT(unread_before.size(), 400u) << "tests/fixtures/checks_unread_before.txt";
    size_t asked = 0;
    for (const Value& f : model.forms) {
        const Value* key = f.find("key");
        if (key == nullptr || !key->is_string() || f.find("outcome")->as_string() != "SOLVED") continue;
        std::vector<std::pair<std::string, const Value*>> cases = {{f.find("q")->as_string(), f.find("inputs")}};
        if (const Value* checks = f.find("checks"))
            for (const Value& c : checks->as_array()) cases.emplace_back(c.find("q")->as_string(), c.find("inputs"));
        for (const auto& [q, inputs] : cases) {
            if (unread_before.contains(q)) continue;
            ++asked;
            const Value out = ze::ask(model, q);
            const std::string text = q + " -> " + ze::json::write(out);
            const Value* cap = out.find("capability");
            EXPECT_EQ(cap != nullptr && cap->is_string() ? cap->as_string() : "null", key->as_string()) << text;
            EXPECT_EQ(out.find("outcome")->as_string(), "SOLVED") << text;
            const Value& read = *out.find("inputs");
            EXPECT_EQ(read.size(), inputs->size()) << text;
            for (const ze::json::Member& m : inputs->as_object()) {
                const Value* v = read.find(m.first);
                EXPECT_TRUE(v != nullptr && ze::values_agree(*v, m.second, false)) << m.first << ": " << text;
            }
        }
    }
    EXPECT_GT(asked, 400u);
}

}  // namespace
