// Questions the reader once answered as if a piece of them were not there,
// or withheld with a message that quoted something else, each with what it
// does now; writings the reading allows that were withheld; and guard rows
// that stay answered. Each row says what the reader must do with one
// question: answer it with the given inputs, or withhold it with a message
// that names the piece.
//
// The pieces, by kind:
//   - a frame, label, bullet, greeting, sign-off or note in brackets that
//     holds a number, a number word or a change word;
//   - a mark after a slot or a closing bracket ("C(5, 2)!"), a base subscript
//     ("101_2"), a letter written in the other case ("X" beside "x");
//   - a joiner, a glued comma or an ellipsis where the documented wording
//     writes none ("84 and 36,5", "C-A, ...");
//   - a near wording: the message quotes a documented wording of the
//     capability it opens, with the student's numbers or the form's own, and
//     names a piece that the question writes.
//
// The generators and property tests of each kind stay beside their kind
// (counting_asides, marks_in_slots, list_joiners, near_wording).
#include <gtest/gtest.h>

#include <string>

#include "framework/reading_rows.h"

namespace {

using dm::kWithheld;

using Row = dm::ReadingRow;

// clang-format off
const Row kRows[] = {
    // ---- Around the question: nothing set aside holds a number or a change.
    // A frame that holds a number. Before: D(7) = 1,854; the shift 3; the
    // frame taken out with its number after a label or a bullet.
    {"With 9: How many derangements of 7 objects are there?", kWithheld, "derangements", R"({"n":7})", "'With 9:'"},
    {"With 4: Encrypt \"HELLO WORLD\" with a Caesar shift of 3.", kWithheld, "", "", "'With 4:'"},
    {"Q8 - with 8: How many derangements of 7 objects are there?", kWithheld, "derangements", R"({"n":7})", "'with 8:'"},
    {"Can you help me with this one on 9: How many derangements of 7 objects are there?", kWithheld, "derangements",
     R"({"n":7})", "on 9:'"},
    {"Please help me to 9: How many derangements of 7 objects are there?", kWithheld, "derangements", R"({"n":7})",
     "to 9:'"},
    {"1) With 5: How many derangements of 7 objects are there?", kWithheld, "derangements", R"({"n":7})", "'With 5:'"},
    {"\u2022 With 4: How many partitions of 10 are there?", kWithheld, "integer_partitions", R"({"n":10})", "'With 4:'"},
    {"Part (b) with 200: How many partitions of 10 are there?", kWithheld, "integer_partitions", R"({"n":10})",
     "'with 200:'"},
    {"Question 10, same but 12: How many partitions of 10 are there?", kWithheld, "", "", "same but 12:'"},
    // A number word, in a frame that has "one" as its pronoun.
    {"Can you help me with one: How many partitions of 10 are there?", kWithheld, "integer_partitions", R"({"n":10})",
     "with one:'"},
    // A dash after a label's number before an operand is no label's dash.
    // Before: a = 3.
    {"Q4 - 3 - Find the coefficient of x in (x - 4)^3.", kWithheld, "", "", ""},
    // A greeting and a sign-off with a number, after a dash. Before: lower = 42.
    {"Thanks!! - Student 42 How many positive integer solutions does x + y + z + w = 12 have?", kWithheld,
     "stars_and_bars", R"({"lower":1,"total":12,"variables":4})", "'Thanks!! - Student 42'"},
    // A number after a greeting is no label. Before: answered, "4466."
    // dropped as a label.
    {"Thanks! 4466. Find the prime factorization of 360.", kWithheld, "prime_factorization", "", "'4466.'"},
    {"Hi! 12) Find the prime factorization of 360.", kWithheld, "prime_factorization", "", "'12'"},
    // A note in brackets that bounds the answer. Before: n = 5.
    {"Compute phi(100) (< 5).", kWithheld, "euler_phi", R"({"n":100})", "'(< 5).'"},
    {"Compute phi(100) (\u2264 5).", kWithheld, "euler_phi", R"({"n":100})", "5).'"},
    // A note in brackets with a number after a formula is no part of the
    // formula. Before: the formula 'p ^ q (not 3064)' refused at '3064)'.
    {"Give a minimal product of sums for p ^ q (not 3064).", kWithheld, "minimal_cnf", R"({"formula":"p ^ q"})",
     "'(not 3064).'"},
    // A bullet is never a sign: the keyboard's "-" or a star before a
    // number that counts the word after it is a bullet (rule G of the
    // lists' table); another dash there may be a sign meant, so it
    // withholds. Before: items = -100.
    {"- 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?", "SOLVED",
     "pigeonhole_max", R"({"boxes":9,"items":100})", ""},
    {"\u2013 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?", kWithheld,
     "pigeonhole_max", "{}", "'\u2013'"},
    {"* 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?", "SOLVED",
     "pigeonhole_max", R"({"boxes":9,"items":100})", ""},
    // A plea with a comma before a documented question reads. Before:
    // withheld.
    {"Please, how many partitions of 10 are there?", "SOLVED", "integer_partitions", R"({"n":10})", ""},
    {"Please, How many partitions of 10 are there?", "SOLVED", "integer_partitions", R"({"n":10})", ""},
    {"Hi Sam, compute C(52, 5).", "SOLVED", "combinations", R"({"k":5,"n":52})", ""},
    {"Please, the negative one. How many partitions of 10 are there?", kWithheld, "", "", "the negative one"},
    // A letter defined as an expression fills nothing. Before: n = 52.
    {"Let n = 52 mod 7. Compute C(n, 5).", kWithheld, "combinations", "{}", "the letter 'n'"},
    // Two unknowns with coefficients are no sum of two variables: no count
    // of variables is written. Before: stars and bars with variables = 2.
    {"Find all integer solutions of 12x - 18y = 30.", kWithheld, "", "!variables", ""},
    {"How many solutions does 2x + 3y = 12 have?", kWithheld, "", "!variables", ""},

    // ---- Marks after a slot or a bracket, marks in a number, letter case.
    // A "!" after a closing bracket was taken as the sentence's mark: 10,
    // 12 and -1.
    {"Compute C(5, 2)!.", kWithheld, "combinations", "{}", "'(5, 2)!' holds '!'"},
    {"Compute phi(36)!.", kWithheld, "euler_phi", "{}", "'36)!'"},
    {"What is the Legendre symbol (5/13)!?", kWithheld, "legendre_symbol", "{}",
     "'!' is not in its documented wording 'What is the Legendre symbol (5/13)?'"},
    {"Find the Jacobi symbol (2/21)!.", kWithheld, "jacobi_symbol", "{}",
     "'!' is not in its documented wording 'Find the Jacobi symbol (2/21).'"},
    {"Factorize 12!.", kWithheld, "prime_factorization", "{}", "'12!' is not a number"},
    // A base subscript was read as more digits: n = 1012, 63A6, b = 48.
    {"Is 101_2 prime?", kWithheld, "is_prime", "{}", "'101_2' is not a number"},
    {"Convert 255_10 to hexadecimal.", kWithheld, "base_convert", R"({"from_base":10,"to_base":16})", "'255_10'"},
    {"What is the coefficient of x^3 in (2x + 4_8)^5?", kWithheld, "binomial_term", R"({"a":2,"k":3,"n":5})",
     "'4_8' is not a number"},
    {"Is 101\u2082 prime?", kWithheld, "is_prime", "{}", "'101\u2082' is not a number"},
    // "_" between digits that are no groups of three: read as 561.
    {"Is 5_61 prime?", kWithheld, "is_prime", "{}", "'5_61' is not a number"},
    // A mark inside a number: no other number fills its field.
    {"How many onto functions are there from a 5\u0304-element set to a 3-element set?", kWithheld, "stirling2",
     R"({"k":3})", "'5\u0304' is not a number"},
    // Two unknowns that differ in case were one: x = 8 (mod 15).
    {"Solve x \u2261 2 (mod 3), X \u2261 3 (mod 5).", kWithheld, "crt", "{}", "one unknown alone on the left"},
    {"Solve x \u2261 2 (mod 3), y \u2261 3 (mod 5).", kWithheld, "crt", "{}", "one unknown alone on the left"},
    // A capital letter given a value named the lower-case input: A is the
    // first party's public value, not the secret a; the affine cipher's
    // keys are a and b.
    {"Compute the Diffie-Hellman shared secret for p = 23, g = 5, A = 6, b = 15.", kWithheld, "diffie_hellman",
     R"({"p":23,"g":5,"b":15})", "'A' is not the name of an input"},
    {"Compute the Diffie-Hellman shared secret for p = 23, g = 5, a = 6, B = 15.", kWithheld, "diffie_hellman",
     R"({"p":23,"g":5,"a":6})", "'B' is not the name of an input"},
    {"Encrypt \"AFFINE CIPHER\" with the affine cipher A = 5, b = 8.", kWithheld, "affine_cipher", "",
     "'A' is not the name of an input"},
    {"Encrypt \"AFFINE CIPHER\" with the affine cipher a = 5, B = 8.", kWithheld, "affine_cipher", "",
     "'B' is not the name of an input"},
    {"Make an RSA key with P = 61, q = 53 and e = 17.", kWithheld, "rsa_keygen", "", "'P' is not the name of an input"},
    // All in capitals, a question tells no letter's case: A may be the
    // public value or the secret.
    {"COMPUTE THE DIFFIE-HELLMAN SHARED SECRET FOR P = 23, G = 5, A = 6, B = 15.", kWithheld, "diffie_hellman", "{}",
     "'A' is not the name of an input"},
    {"ENCRYPT \"AFFINE CIPHER\" WITH THE AFFINE CIPHER A = 5, B = 8.", kWithheld, "affine_cipher",
     R"({"mode":"encrypt"})", "'A' is not the name of an input"},
    // The four blanks written between digit groups, and one pair of
    // brackets around a number. Before: withheld.
    {"Is 1\u00a0009 prime?", "SOLVED", "is_prime", R"({"n":1009})", ""},
    {"Is 1\u2009009 prime?", "SOLVED", "is_prime", R"({"n":1009})", ""},
    {"Is 1\u202f009 prime?", "SOLVED", "is_prime", R"({"n":1009})", ""},
    {"Compute C(1\u2009000, 6).", "SOLVED", "combinations", R"({"k":6,"n":1000})", ""},
    {"Compute C(1\u00a0000, 6).", "SOLVED", "combinations", R"({"k":6,"n":1000})", ""},
    {"Is (17) prime?", "SOLVED", "is_prime", R"({"n":17})", ""},
    // "_" between groups of three.
    {"Is 1_000_003 prime?", "SOLVED", "is_prime", R"({"n":1000003})", ""},

    // ---- Joiners, glued commas and ellipses in lists.
    // A comma glued to digits after the joiner is no third entry. Before:
    // SOLVED with [84, 36, 5], [4, 6, 10, 5], [3, 5, 7, 5].
    {"What is the gcd of 84 and 36,5?", "NEEDS_INPUT", "gcd_lcm", "{}",
     "numbers: cannot read the entry '84 and': the list mixes separators"},
    {"Find the LCM of 4, 6 and 10,5.", "NEEDS_INPUT", "gcd_lcm", "{}", "the list mixes separators"},
    {"How many integers from 1 to 1000 are divisible by 3, 5 or 7,5?", "NEEDS_INPUT", "inclusion_exclusion",
     R"({"n":1000})", "divisors: cannot read the entry '5 or': the list mixes separators"},
    {"What is the gcd of 84,36 and 5?", "NEEDS_INPUT", "gcd_lcm", "{}",
     "numbers: cannot read '84,36': a comma with no blank after it"},
    {"What is the gcd of 84, 36,5?", "NEEDS_INPUT", "gcd_lcm", "{}", "write two entries as '36, 5'"},
    {"Find the LCM of 4,6, 10.", "NEEDS_INPUT", "gcd_lcm", "{}", "cannot read '4,6'"},
    {"How many integers from 1 to 1000 are divisible by 3,5 or 7?", "NEEDS_INPUT", "inclusion_exclusion",
     R"({"n":1000})", "divisors: cannot read '3,5': a comma with no blank after it"},
    // A list written wholly with glued commas, and nothing else between its
    // entries, gives each comma one meaning: it reads entry by entry, as the
    // form reads it. Before (the glued comma always withheld): NEEDS_INPUT.
    {"What is the gcd of 84,36?", "SOLVED", "gcd_lcm", R"({"numbers":[84,36]})", ""},
    {"Is the sequence 3,3,2,2,2 graphical?", "SOLVED", "graphical_sequence", R"({"degrees":[3,3,2,2,2]})", ""},
    {"Decode the Pr\u00fcfer sequence 1,4.", "SOLVED", "prufer_decode", R"({"sequence":[1,4]})", ""},
    {"Find the minimal sum of products of minterms 0,2,8 with 4 variables.", "SOLVED", "minimal_sop_minterms",
     R"({"minterms":[0,2,8],"variables":4})", ""},
    {"Compute the multinomial coefficient for 4,3,2.", "SOLVED", "multinomial", R"({"counts":[4,3,2]})", ""},
    {"Find the greatest common divisor of 4,117,575,6.", "SOLVED", "gcd_lcm", R"({"numbers":[4,117,575,6]})", ""},
    // Glued commas between digit groups of three stay a group mark, or
    // withhold: the list could be one number.
    {"What is the gcd of 120,180,300?", "NEEDS_INPUT", "gcd_lcm", "{}", "one number or a list"},
    {"What is the gcd of 36,1,000?", "NEEDS_INPUT", "gcd_lcm", "{}", "is one number or a list"},
    // A joiner stands before the last entry only. Before: SOLVED with [84,
    // 36, 5], [4, 6, 10], [3, 2, 5, 7].
    {"What is the gcd of 84 and 36, 5?", "NEEDS_INPUT", "gcd_lcm", "{}",
     "numbers: cannot read the entry '84 and 36': it holds the word 'and'; write the entries with one separator, as "
     "in '84, 36'"},
    {"Find the LCM of 4 and 6 and 10.", "NEEDS_INPUT", "gcd_lcm", "{}", "numbers: 'and' is not a number"},
    {"How many integers from 1 to 1001 are divisible by 3 or 2, 5 or 7?", "NEEDS_INPUT", "inclusion_exclusion",
     R"({"n":1001})", "divisors: cannot read the entry '3 or 2': it holds the word 'or'"},
    // A list that says it goes on. Before: SOLVED with the three edges
    // written (chromatic number 3), or the numbers written. An edge list is
    // withheld with the field's own message.
    {"What is the chromatic number of the graph with edges A-B, B-C, C-A, ...?", "NEEDS_INPUT", "chromatic_number",
     "{}",
     "edges: cannot read the end of the list '...': '...' says the list goes on; write every edge of the graph"},
    {"What is the chromatic number of the graph with edges A-B, B-C, C-A...?", "NEEDS_INPUT", "chromatic_number", "{}",
     "edges: cannot read the end of the list 'C-A...': '...' says the list goes on"},
    {"What is the chromatic number of the graph with edges A-B, B-C, C-A, \u2026?", "NEEDS_INPUT", "chromatic_number",
     "{}", "edges: cannot read the end of the list '\u2026': '\u2026' says the list goes on"},
    {"What is the chromatic number of the graph with edges A-B, B-C, C-A, etc.?", "NEEDS_INPUT", "chromatic_number",
     "{}", "edges: 'etc' is not an edge: an edge list holds only edges"},
    {"Is the graph with edges A-B, B-C, C-A, ... bipartite?", "NEEDS_INPUT", "bipartite", "{}",
     "edges: cannot read the end of the list '...': '...' says the list goes on"},
    {"What is the chromatic number of the graph with edges A-B, B-C, C-A and so on?", "NEEDS_INPUT",
     "chromatic_number", "{}", "edges: cannot read the edge 'C-A and so on'"},
    {"What is the gcd of 84, 36, ...?", "NEEDS_INPUT", "gcd_lcm", "{}", "numbers: '...' is not a number"},
    {"Find the LCM of 4, 6, 10 etc.", "NEEDS_INPUT", "gcd_lcm", "{}", "cannot read the entry '10 etc'"},
    {"Find the LCM of 4, 6 and 10 and so on.", "NEEDS_INPUT", "gcd_lcm", "{}", "it holds the word 'and'"},
    // A ";" in a list is named in the list, not called a sentence. Before:
    // the form opened with 84 alone, "the sentence '36?' may change the
    // question".
    {"What is the gcd of 84; 36?", "SOLVED", "gcd_lcm", R"({"numbers":[84,36]})", "!the sentence"},
    // What the form reads, the question reads: "and" before the last entry
    // inside brackets, each edge in its own brackets. Before: withheld.
    {"Is [2, 1, 0 and 0] the degree sequence of a simple graph?", "SOLVED", "graphical_sequence",
     R"({"degrees":[2,1,0,0]})", ""},
    {"Find the articulation points of the graph with edges (A-B), (B-C), (C-A), (C-D), (D-E).", "SOLVED",
     "articulation_points", R"({"edges":[["A","B"],["B","C"],["C","A"],["C","D"],["D","E"]]})", ""},
    {"What is the chromatic number of the graph with edges [A-B], [B-C], [C-A]?", "SOLVED", "chromatic_number",
     R"({"edges":[["A","B"],["B","C"],["C","A"]]})", ""},

    // ---- Near wordings: what the message quotes is true.
    // A mark in a number is part of it: the wording keeps the form's own
    // number there, never the digits left ("C(2, 5)", "P(0, 3)").
    {"Compute C(\uff152, 5).", "NEEDS_INPUT", "combinations", "{}",
     "'\\uff15' (fullwidth digit five) is not in its documented wording 'Compute C(52, 5).'"},
    {"Compute P(\uff110, 3).", "NEEDS_INPUT", "integer_partitions", "{}", "!P(0, 3)"},
    // The wording is the documented question whole, with the words it
    // leads with.
    {"Fin\U0001d427d the prime factorization of 360.", "NEEDS_INPUT", "prime_factorization", R"({"n":360})",
     "is not in its documented wording 'Find the prime factorization of 360.'"},
    // The near documented question is Bell's: its wording is not quoted
    // beside the Stirling numbers' form; the piece is named with it.
    {"In how many ways can we partition a set of 4 or 6 elements?", "NEEDS_INPUT", "stirling2", R"({"n":4})",
     "!is not in its documented wording"},
    {"In how many ways can we partition a set of 4 or 6 elements?", "NEEDS_INPUT", "stirling2", R"({"n":4})",
     "'or 6' is not in the nearest documented wording of Bell numbers"},
    // A joiner left hanging after a documented question: the form of that
    // question opens, and the message names the joiner. Before: Integer
    // partitions, for the "P".
    {"Compute P(10, 4) or.", kWithheld, "permutations", "", "'or'"},
    // No wording that leaves out the edge D-E.
    {"Find the articulation points of the graph with edges A-B, B-C, C-A, C-D and D-E.", "NEEDS_INPUT",
     "articulation_points", "{}", "!C-A, C-D.'"},
    // A word glued to a documented word across a mark the form does not
    // write there changes the word: "non-hexadecimal" is no "hexadecimal".
    // Before: the target base 16 filled the form.
    {"Convert 255 to non-hexadecimal.", "NEEDS_INPUT", "base_convert", "{}", "!documented wording"},
    {"Convert 255 to hexadecimal-free.", "NEEDS_INPUT", "base_convert", "{}", "!documented wording"},
    // The near pass still names what it reads past, and the form's own mark
    // joins a word to its token.
    {"Compute C\u2074(52, 5).", "NEEDS_INPUT", "combinations", R"({"k":5,"n":52})",
     "'\u2074' (superscript four) is not in its documented wording 'Compute C(52, 5).'"},
    {"Test whether 561 and is prime.", "NEEDS_INPUT", "is_prime", R"({"n":561})",
     "'and' is not in its documented wording 'Test whether 561 is prime.'"},
    {"How many 6 and-letter strings can be made from 26 letters with repetition?", "NEEDS_INPUT",
     "sequences_with_repetition", R"({"k":6,"n":26})",
     "'and-letter' is not in its documented wording 'How many 6-letter strings can be made from 26 letters"},

    // ---- Guard rows: documented questions, alone or with a harmless
    // label, bullet, greeting or list, stay answered.
    {"Compute C(52, 5).", "SOLVED", "combinations", R"({"k":5,"n":52})", ""},
    {"Solve x \u2261 2 (mod 3), x \u2261 3 (mod 5).", "SOLVED", "crt", R"({"moduli":[3,5],"residues":[2,3]})", ""},
    {"Convert 255 to hexadecimal.", "SOLVED", "base_convert", R"({"digits":"255","from_base":10,"to_base":16})", ""},
    {"How many derangements of 7 objects are there?", "SOLVED", "derangements", R"({"n":7})", ""},
    {"Q4: Test whether 561 is prime.", "SOLVED", "is_prime", R"({"n":561})", ""},
    {"\u2022 How many partitions of 10 are there?", "SOLVED", "integer_partitions", R"({"n":10})", ""},
    {"Q3 - How many partitions of 10 are there?", "SOLVED", "integer_partitions", R"({"n":10})", ""},
    {"Hey, quick one: What is the 10th Catalan number?", "SOLVED", "catalan", R"({"n":10})", ""},
    {"Ex. 5.3 - 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?", "SOLVED",
     "pigeonhole_max", R"({"boxes":9,"items":100})", ""},
    {"- 5 mod 3", "SOLVED", "mod_reduce", R"({"a":-5,"m":3})", ""},
    {"Compute P(10, 4).", "SOLVED", "permutations", R"({"k":4,"n":10})", ""},
    {"Give a minimal product of sums for p ^ q.", "SOLVED", "minimal_cnf", R"({"formula":"p ^ q"})", ""},
    {"Thanks! Find the prime factorization of 360.", "SOLVED", "prime_factorization", R"({"n":360})", ""},
    {"1. Find the prime factorization of 360.", "SOLVED", "prime_factorization", R"({"n":360})", ""},
    {"Solve X \u2261 2 (mod 3), X \u2261 3 (mod 5).", "SOLVED", "crt", R"({"moduli":[3,5],"residues":[2,3]})", ""},
    {"What is the coefficient of x^3 in (2x + 4)^5?", "SOLVED", "binomial_term", "", ""},
    {"Compute the Diffie-Hellman shared secret for p = 23, g = 5, a = 6, b = 15.", "SOLVED", "diffie_hellman",
     R"({"a":6,"b":15,"g":5,"p":23})", ""},
    {"ENCRYPT \"AFFINE CIPHER\" WITH THE AFFINE CIPHER a = 5, b = 8.", "SOLVED", "affine_cipher",
     R"({"a":5,"b":8,"message":"AFFINE CIPHER","mode":"encrypt"})", ""},
    {"What is the gcd of 84 and 36?", "SOLVED", "gcd_lcm", R"({"numbers":[84,36]})", ""},
    {"Find the LCM of 4, 6 and 10.", "SOLVED", "gcd_lcm", R"({"numbers":[4,6,10]})", ""},
    {"Find the LCM of 4, 6, and 10.", "SOLVED", "gcd_lcm", R"({"numbers":[4,6,10]})", ""},
    {"What is the gcd of 1,000 and 36?", "SOLVED", "gcd_lcm", R"({"numbers":[1000,36]})", ""},
    {"How many integers from 1 to 1000 are divisible by 3, 5 or 7?", "SOLVED", "inclusion_exclusion",
     R"({"divisors":[3,5,7],"n":1000})", ""},
    {"Find the articulation points of the graph with edges A-B, B-C, C-A, C-D, D-E.", "SOLVED", "articulation_points",
     R"({"edges":[["A","B"],["B","C"],["C","A"],["C","D"],["D","E"]]})", ""},
    {"Is [2, 1, 0, 0] the degree sequence of a simple graph?", "SOLVED", "graphical_sequence",
     R"({"degrees":[2,1,0,0]})", ""},
    {"What is the chromatic number of the graph with edges A-B, B-C, C-A?", "SOLVED", "chromatic_number",
     R"({"edges":[["A","B"],["B","C"],["C","A"]]})", ""},
    {"What is the chromatic number of the graph with edges 915-699,957-699,375-915?", "SOLVED", "chromatic_number",
     R"({"edges":[["915","699"],["957","699"],["375","915"]]})", ""},
};
// clang-format on

TEST(ReaderReproducers, EachQuestionIsAnsweredOrWithheldAsItsRowSays) {
    for (const Row& r : kRows) dm::expect_reading(r.question, r.outcome, r.capability, r.inputs, r.says);
}

// Lists read entry by entry (rules A to G of the reading). Each row went
// wrong before, as said above it; the guard rows were answered and stay so.
// clang-format off
const Row kListRows[] = {
    // ---- A: every question returns. Before: these never returned (a list
    // entry with two blanks before it, the first no digit-group blank).
    {"What is the gcd of 84,\r\n36?", "SOLVED", "gcd_lcm", R"({"numbers":[84,36]})", ""},
    {"What is the gcd of 84,\n\n36?", "SOLVED", "gcd_lcm", R"({"numbers":[84,36]})", ""},
    {"What is the gcd of 84,\t\t36?", "SOLVED", "gcd_lcm", R"({"numbers":[84,36]})", ""},
    {"What is the gcd of 84 and\n 36?", "SOLVED", "gcd_lcm", R"({"numbers":[84,36]})", ""},
    {"Is the sequence 3,\u3000 3, 2, 2, 2 graphical?", "SOLVED", "graphical_sequence", R"({"degrees":[3,3,2,2,2]})", ""},
    {"Compute the multinomial coefficient for 2,\u2028 3, 5.", "SOLVED", "multinomial", R"({"counts":[2,3,5]})", ""},
    // Digits parted by line ends or tabs: one number or several.
    {"Find the LCM of 4\r\n6.", kWithheld, "gcd_lcm", "!numbers", "one number or several"},
    {"What is the gcd of 84\n 36?", kWithheld, "gcd_lcm", "!numbers", "one number or several"},

    // ---- B: a blank between digits that are no groups of three. Before:
    // minterms 0, 2, 8, 1, 0, 13, 15; gcd 3; 60; graphical; [79, 676].
    {"Minimise the function with minterms 0, 2, 8, 1\u202f0, 13, 15 and don't-cares 5, 7 of 4 variables.", kWithheld,
     "", "!minterms", "' is one number or several"},
    {"What is the gcd of 84 and 3\u202f6?", kWithheld, "gcd_lcm", "!numbers", "one number or several"},
    {"Compute the multinomial coefficient for 2, 3, 1\u00a00.", kWithheld, "multinomial", "!counts",
     "one number or several"},
    {"Is the sequence 3, 3, 2, 2, 2\u202f0 graphical?", kWithheld, "graphical_sequence", "!degrees",
     "one number or several"},
    {"What is the gcd of 84 and 3\u20096?", kWithheld, "gcd_lcm", "!numbers", "one number or several"},
    {"How many integers from 1 to 100 are divisible by 79\u2007676?", kWithheld, "inclusion_exclusion", "!divisors",
     "one number or several"},
    {"How many integers from 1 to 100 are divisible by 79\u2002676?", kWithheld, "inclusion_exclusion", "!divisors", ""},
    {"How many integers from 1 to 100 are divisible by 79\u2003676?", kWithheld, "inclusion_exclusion", "!divisors", ""},
    {"How many integers from 1 to 100 are divisible by 79\u3000676?", kWithheld, "inclusion_exclusion", "!divisors", ""},
    {"How many integers from 1 to 100 are divisible by 79\u200a676?", kWithheld, "inclusion_exclusion", "!divisors", ""},

    // ---- C: an entry is never empty. Before: the tree of [4, 4]; 2,520;
    // 1; 3 spanning trees; answered.
    {"Decode the Pr\u00fcfer sequence , , 4, 4.", kWithheld, "prufer_decode", "!sequence",
     "sequence: the list starts with ',', with no entry before it"},
    {"Compute the multinomial coefficient for 2, 3, , 5.", kWithheld, "multinomial", "!counts", "','"},
    {"In how many ways can 10 people be split into groups of sizes ,,10?", kWithheld, "", "!sizes", "',"},
    {"How many spanning trees does the graph with edges 1-2, 2-3, 3-1;; have?", kWithheld, "", "!edges", "';"},
    {"What is the gcd of 84, , 36?", kWithheld, "gcd_lcm", "!numbers", "','"},
    {"Is the graph with edges , 1-2, 2-3 bipartite?", kWithheld, "bipartite", "!edges", "','"},

    // A list in brackets with an empty entry. Before: a graphical sequence
    // of [2, 1, 0, 0].
    {"Is [2, 1, 0, 0,] the degree sequence of a simple graph?", kWithheld, "graphical_sequence", "!degrees", ""},
    {"Compute the multinomial coefficient for [2, 3, , 5].", kWithheld, "multinomial", "!counts",
     "counts: no entry stands between ',' and ',' after '3'"},

    // ---- An edge list that says it goes on. Before: girth 4.
    {"What is the girth of the graph with edges A-B, B-C, C-D, D-A, . . .?", kWithheld, "", "!edges",
     "edges: cannot read the end of the list '. . .': '. . .' says the list goes on"},

    // ---- D: a number fills a field only from the question's own slot.
    // Before: n = 3 (answered with k > n); c = 42; d = 42; a = 3; a = 11.
    {"{n = 3} In how many ways can 5 people be arranged in a row?", kWithheld, "", "!\"n\":3", "'{n = 3}'"},
    {"Decrypt c = 2790 with the RSA private key d = 2753, n = 3233 {c 42}.", kWithheld, "rsa_decrypt", "!42",
     "'{c 42}'"},
    {"Best, D 42 Find the continued fraction of sqrt(23).", kWithheld, "", "!42", "'Best, D 42'"},
    {"Please, 3 Find the coefficient of x in (x - 4)^3.", kWithheld, "", "!\"a\":3", "'3' is no part of the question"},
    {"Set 11 \u2014 Find the coefficient of x^2 in (1 - 2x)^6.", kWithheld, "", "!11", ""},
    {"Lab 11 - Find the coefficient of x^2 in (1 - 2x)^6.", kWithheld, "", "!11", ""},
    {"Drill 11 \u2014 Find the coefficient of x^2 in (1 - 2x)^6.", kWithheld, "", "!11", ""},
    {"Lesson 11 \u2014 Find the coefficient of x^2 in (1 - 2x)^6.", kWithheld, "", "!11", ""},
    // A second question after a documented one: its numbers are its own,
    // and the documented question's are not the second's. Before: a = 1,
    // the "1" of "from 1 to 100", both ways round.
    {"How many integers from 1 to 100 are divisible by 2 or 3 and compute the Legendre symbol (-1/13).", kWithheld,
     "legendre_symbol", "!\"a\":1", ""},
    {"Compute the Legendre symbol (-1/13) and how many integers from 1 to 100 are divisible by 2 or 3?", kWithheld,
     "legendre_symbol", "!\"a\":1", ""},

    // ---- E: a unit or mark beside a number withholds and fills nothing.
    // Before: c = 27.9; c = 2790.
    {"Decrypt c = 2790 % with the RSA private key d = 2753, n = 3233.", kWithheld, "rsa_decrypt", "!\"c\"", ""},
    {"Decrypt c = 2790 \u2030 with the RSA private key d = 2753, n = 3233.", kWithheld, "rsa_decrypt", "!\"c\"", ""},
    {"Decrypt c = 2790% with the RSA private key d = 2753, n = 3233.", kWithheld, "rsa_decrypt", "!\"c\"", ""},

    // ---- F: messages are true. Before: a wording with the entry left out;
    // the double's digits; "'－1' is not a number".
    {"How many integers from 1 to 1000 are divisible by 3, 5 or seven?", kWithheld, "", "", "!divisible by 3, 5?'"},
    {"Is 1e23 prime?", kWithheld, "is_prime", "", "!99999999999999991611392"},
    {"Is 1e23 prime?", kWithheld, "is_prime", "", "1e23"},
    // A sentence set aside is quoted as typed, its sign apart from the number.
    // Before: "'Hi Sam, -100 letters ...'".
    {"Hi Sam, - 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?", kWithheld,
     "pigeonhole_max", "", "'Hi Sam, - 100 letters are put into 9 mailboxes;'"},
    {"Use the Chinese remainder theorem with residues \uff0d1, 2 and moduli 4, 9.", "SOLVED", "crt",
     R"({"moduli":[4,9],"residues":[-1,2]})", ""},
    {"Use the Chinese remainder theorem with residues \u20101, 2 and moduli 4, 9.", "SOLVED", "crt",
     R"({"moduli":[4,9],"residues":[-1,2]})", ""},
    {"Use the Chinese remainder theorem with residues \ufe631, 2 and moduli 4, 9.", "SOLVED", "crt",
     R"({"moduli":[4,9],"residues":[-1,2]})", ""},

    {"Find all integer solutions of 12x + 18y = \u201230.", "SOLVED", "linear_diophantine", R"({"a":12,"b":18,"c":-30})",
     ""},

    // ---- G: what the README reads, reads. Before: withheld.
    {"How many integers from 1 to 1000 are divisible by [3, 5 or 7]?", "SOLVED", "inclusion_exclusion",
     R"({"divisors":[3,5,7],"n":1000})", ""},
    {"Compute the multinomial coefficient for [2, 3, and 5].", "SOLVED", "multinomial", R"({"counts":[2,3,5]})", ""},
    {"Compute the multinomial coefficient for [2, 3 and 5].", "SOLVED", "multinomial", R"({"counts":[2,3,5]})", ""},
    {"What is the gcd of [84 and 36]?", "SOLVED", "gcd_lcm", R"({"numbers":[84,36]})", ""},
    {"Find the 3,547th prime number.", "SOLVED", "nth_prime", R"({"n":3547})", ""},
    {"Find the 3_547th prime number.", "SOLVED", "nth_prime", R"({"n":3547})", ""},
    {"Find the 3'547th prime number.", "SOLVED", "nth_prime", R"({"n":3547})", ""},
    {"Compute C(1_000, 3).", "SOLVED", "combinations", R"({"k":3,"n":1000})", ""},
    {"Compute C(1'000, 3).", "SOLVED", "combinations", R"({"k":3,"n":1000})", ""},
    {"- 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?", "SOLVED",
     "pigeonhole_max", R"({"boxes":9,"items":100})", ""},
    {"Hi Sam, 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?", "SOLVED",
     "pigeonhole_max", R"({"boxes":9,"items":100})", ""},
    {"Please, 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?", "SOLVED",
     "pigeonhole_max", R"({"boxes":9,"items":100})", ""},
    {"Hello, 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?", "SOLVED",
     "pigeonhole_max", R"({"boxes":9,"items":100})", ""},
    {"[3] 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?", "SOLVED",
     "pigeonhole_max", R"({"boxes":9,"items":100})", ""},

    // A comma glued before three digits beside a comma with a blank, in
    // brackets. Before: [5, 6, 12], where "5,006" may be one number.
    {"Find the LCM of (5,006, 12).", "SOLVED", "gcd_lcm", R"({"numbers":[5006,12]})", ""},
    {"Find the LCM of (5,006 , 12).", "SOLVED", "gcd_lcm", R"({"numbers":[5006,12]})", ""},
    {"Find the LCM of (12, 5,006).", "SOLVED", "gcd_lcm", R"({"numbers":[12,5006]})", ""},
    // A comma glued after a number whose groups a blank parts. Before:
    // [1000, 36], where "1 000,36" may be 1000.36.
    {"What is the gcd of 1\u00a0000,36?", kWithheld, "gcd_lcm", "!numbers",
     "cannot tell whether '1\u00a0000,36' is one number or a list"},
    {"What is the gcd of 12, 1\u202f000,5?", kWithheld, "gcd_lcm", "!numbers", "one number or a list"},
    // "and" named as a vertex after an edge's mark. Before: withheld as an
    // empty entry after the joiner.
    {"Is the directed graph with edges from->to, to->and, and->from acyclic?", "SOLVED", "directed_cycle",
     R"({"edges":[["from","to"],["to","and"],["and","from"]]})", ""},

    // ---- Guard rows: answered as before.
    {"What is the gcd of 1\u00a0000, 36?", "SOLVED", "gcd_lcm", R"({"numbers":[1000,36]})", ""},
    {"Find the LCM of (5,6,12).", "SOLVED", "gcd_lcm", R"({"numbers":[5,6,12]})", ""},
    {"Find the LCM of (5, 6, 12).", "SOLVED", "gcd_lcm", R"({"numbers":[5,6,12]})", ""},
    {"Find the LCM of (5006, 12).", "SOLVED", "gcd_lcm", R"({"numbers":[5006,12]})", ""},
    {"What is the gcd of 84 and 36?", "SOLVED", "gcd_lcm", R"({"numbers":[84,36]})", ""},
    {"Compute the multinomial coefficient for 2, 3, 5.", "SOLVED", "multinomial", R"({"counts":[2,3,5]})", ""},
    {"Is 1\u00a0009 prime?", "SOLVED", "is_prime", R"({"n":1009})", ""},
    {"Decode the Pr\u00fcfer sequence 4, 4.", "SOLVED", "prufer_decode", R"({"sequence":[4,4]})", ""},
    {"Find the 3547th prime number.", "SOLVED", "nth_prime", R"({"n":3547})", ""},
    {"Compute the multinomial coefficient for 2, 3, 1\u00a0000.", kWithheld, "multinomial", R"({"counts":[2,3,1000]})",
     "at most 170"},
    {"What is the gcd of 84 and 1\u202f008?", "SOLVED", "gcd_lcm", R"({"numbers":[84,1008]})", ""},
    {"Find the LCM of 4, 6, and 10.", "SOLVED", "gcd_lcm", R"({"numbers":[4,6,10]})", ""},
};
// clang-format on

TEST(ReaderReproducers, ListsReadEntryByEntry) {
    for (const Row& r : kListRows) dm::expect_reading(r.question, r.outcome, r.capability, r.inputs, r.says);
}

}  // namespace
