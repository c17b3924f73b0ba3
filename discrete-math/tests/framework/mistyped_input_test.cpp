// A slightly mistyped input is refused, or asked about, and never answered
// as another request: questions through the reader and whole requests
// through the solver, each row with the reading or outcome it must give.
// Guard rows hold what reads right and must go on reading so.
#include <gtest/gtest.h>

#include "framework/question_rows.h"

namespace {

using namespace dm::rows;

TEST(MistypedInput, QuestionsReadAsTypedRefusedOrAsked) {
    expect_questions({
        // A number token read as the form's field reads it, or not placed.
        // "_" between digits that are no groups of three is no group mark.
        {"Test whether 5_61 is prime.", "is_prime", "{}", "NEEDS_INPUT", "'5_61' is not a number"},
        {"Is 1_000_003 a prime number?", "is_prime", R"({"n":1000003})", "SOLVED", "Primality test."},
        {"Encrypt m = 6_5 with the RSA public key e = 17, n = 3233.", "rsa_encrypt", R"({"e":17,"n":3233})",
         "NEEDS_INPUT", "'6_5' is not a number"},
        {"Find the RSA private key d for p = 61, q = 5_3 and e = 17.", "rsa_keygen", R"({"e":17,"p":61})",
         "NEEDS_INPUT", "'5_3' is not a number"},
        {"Test whether 0x561 is prime.", "is_prime", "{}", "NEEDS_INPUT", "it needs: n; '0x561' is not a number)"},
        {"Test whether 13195O is prime.", "is_prime", "{}", "NEEDS_INPUT", "'13195O' is not a number"},
        {"is 9l prime", "is_prime", "{}", "NEEDS_INPUT", "'9l' is not a number"},
        {"How many derangements of 0x5 objects are there?", "derangements", "{}", "NEEDS_INPUT",
         "'0x5' is not a number"},
        {"Compute the Diffie-Hellman shared secret for p = 23, g = 5O, a = 6, b = 15.", "diffie_hellman",
         R"({"a":6,"b":15,"p":23})", "NEEDS_INPUT", "it needs: g; '5O' is not a number"},
        // In a list the whole list is left unplaced.
        {"Is the sequence 3l, 3, 2, 2, 2 graphical?", "graphical_sequence", "{}", "NEEDS_INPUT",
         "'3l' is not a number"},
        {"Which tree has the Prüfer code 4l, 4, 4, 5?", "prufer_decode", "{}", "NEEDS_INPUT", "'4l' is not a number"},
        // Guard rows: numbers as typed, ordinals, and coefficients run into
        // a variable's name.
        {"Test whether 561 is prime.", "is_prime", R"({"n":561})", "SOLVED", ""},
        {"Is the sequence 3, 3, 2, 2, 2 graphical?", "graphical_sequence", R"({"degrees":[3,3,2,2,2]})", "SOLVED", ""},
        {"Which tree has the Prüfer code 4, 4, 4, 5?", "prufer_decode", R"({"sequence":[4,4,4,5]})", "SOLVED", ""},
        {"What is the 31st Fibonacci number?", "fibonacci", R"({"n":31})", "SOLVED", ""},
        {"Find all integer solutions of 20x + 18y = 30.", "linear_diophantine", R"({"a":20,"b":18,"c":30})", "SOLVED",
         ""},
        {"Find the fundamental solution of x^2 - 62y^2 = 1.", "pell_equation", R"({"d":62})", "SOLVED", ""},
        {"Solve 3x ≡ 5 (mod 7).", "linear_congruence", R"({"a":3,"b":5,"m":7})", "SOLVED", ""},
        // A fraction that rounds away in the double is still a fraction.
        {"Is 999999999999989.01 prime?", "is_prime", R"({"n":999999999999989.01})", "INVALID_INPUT",
         "expected a whole number written exactly"},
        // A list keeps the entry as written, and its field refuses it.
        {"Is the sequence 3.00000000000000000001, 3, 2, 2, 2 graphical?", "graphical_sequence", "{}", "NEEDS_INPUT",
         "expected a whole number written exactly"},

        // A stated number goes only into the field whose role it has.
        // Before, each took the field of the words nearest to it: n = 2,
        // n = 5, k = 11, k = 19, length = 2, lower = 16, lower = 9, n = 1,
        // variables = 0, variables = 4.
        {"How many ways can you choose 2 items from 7?", "combinations", R"({"n":7,"k":2})", "NEEDS_INPUT",
         "!it needs"},
        // No word ties 14 or 19 to n: the last number left over fills no field.
        {"In how many ways can 14 be written as a sum of exactly 5 positive integers, ignoring order?", "partitions_k",
         R"({"k":5})", "NEEDS_INPUT", "could not tell what '14' is for"},
        {"In how many ways can 7 scoops of ice cream be chosen from 11 flavours, if flavours may repeat?", "multisets",
         R"({"n":11,"k":7})", "NEEDS_INPUT", "!it needs"},
        {"Into exactly seven parts, how many ways can the number 19 be partitioned?", "partitions_k",
         R"({"k":7})", "NEEDS_INPUT", "could not tell what '19' is for"},
        {"In the graph with edges 1-2, 1-3, 1-4, 2-3, 2-4, 3-4, how many walks of length three go from 2 to 2?",
         "walks_count", R"({"length":3})", "NEEDS_INPUT",
         "could not read the edges '1-2, 1-3, 1-4, 2-3, 2-4, 3-4' in this wording"},
        {"How many solutions in positive integers does x + y + z = 16 have?", "stars_and_bars",
         R"({"total":16,"variables":3,"lower":1})", "NEEDS_INPUT", "this wording is not one it reads"},
        // The documented "x1 + x2 + x3 = 10" with other names and another total:
        // read as that documented question, its inputs in its order.
        {"How many non-negative integer solutions does x + y = 9 have?", "stars_and_bars",
         R"({"lower":0,"total":9,"variables":2})", "SOLVED", ""},
        {"How many integers in the range 1 to 250 are divisible by 7 or by 11?", "inclusion_exclusion",
         R"({"n":250})", "NEEDS_INPUT", "!it needs: n"},
        // The 0 of d(0) is no number of variables; it stays unplaced, and the
        // list that only its order would place fills no field beside it.
        {"Simplify F(A, B, C) = Σm(2, 3, 5) + d(0).", "minimal_sop_minterms", R"({"variables":3})", "NEEDS_INPUT",
         "could not tell what '0' is for"},
        {"Minimize the function of three variables whose true rows are 4, 7.", "minimal_sop_minterms",
         R"({"variables":3})", "NEEDS_INPUT", "it needs: minterms"},
        // "of" gives the whole after "partitions", not after "a sum"; a
        // number written as a word counts the word after it.
        {"How many partitions of 14 into 5 parts are there?", "partitions_k", R"({"n":14,"k":5})", "NEEDS_INPUT",
         "this wording is not one it reads"},
        {"How many partitions of 10 into exactly five parts are there?", "partitions_k",
         R"({"n":10,"k":5})", "NEEDS_INPUT", "this wording is not one it reads"},
        {"How many sequences of length four can be made from 26 letters?", "sequences_with_repetition",
         R"({"n":26,"k":4})", "NEEDS_INPUT", "!it needs"},
        {"FIND THE NUMBER OF PARTITIONS OF 20 INTO DISTINCT PARTS.", "partitions_distinct",
         R"({"n":20})", "NEEDS_INPUT", "this wording is not one it reads"},
        // The base of a power is not the value divided; "one hole" is no count.
        {"What is the remainder of 2^10 divided by 7?", "mod_reduce", R"({"m":7})", "NEEDS_INPUT", "it needs: a"},
        {"How many pigeons must be placed into 5 holes to guarantee one hole has 3?", "pigeonhole_needed",
         R"({"at_least":3})", "NEEDS_INPUT", "it needs: boxes"},
        // Guard rows: what reads right today.
        {"How many ways are there to choose 2 books from 8?", "combinations", R"({"k":2,"n":8})", "SOLVED", ""},
        {"What is 10 choose 3?", "combinations", R"({"k":3,"n":10})", "SOLVED", ""},
        {"How many partitions of 12 into exactly 4 parts are there?", "partitions_k", R"({"k":4,"n":12})", "SOLVED",
         ""},
        {"How many multisets of size 3 from 4 types are there?", "multisets", R"({"k":3,"n":4})", "SOLVED", ""},
        {"How many non-negative integer solutions does x1 + x2 + x3 = 7 have?", "stars_and_bars",
         R"({"lower":0,"total":7,"variables":3})", "SOLVED", ""},
        {"How many integers from 1 to 100 are divisible by 2 or 3?", "inclusion_exclusion",
         R"({"divisors":[2,3],"n":100})", "SOLVED", ""},
        {"Find the minimal sum of products of minterms 0, 1, 2, 3 with 3 variables.", "minimal_sop_minterms",
         R"({"minterms":[0,1,2,3],"variables":3})", "SOLVED", ""},
        {"How many walks of length 5 from A to B are there in the graph with edges A-B, B-C, C-A?", "walks_count",
         R"({"edges":[["A","B"],["B","C"],["C","A"]],"length":5,"source":"A","target":"B"})", "SOLVED", ""},
        {"What is the number of derangements of 7 objects?", "derangements", R"({"n":7})", "NEEDS_INPUT",
         "this wording is not one it reads"},

        // Readings that hold words in their letter case.
        {"factor 360", "prime_factorization", R"({"n":360})", "NEEDS_INPUT", "Prime factorization"},
        {"FACTOR 360", "prime_factorization", R"({"n":360})", "NEEDS_INPUT", "Prime factorization"},
        {"isqrt(1000)", "integer_sqrt", "{}", "NEEDS_INPUT", "Integer square root"},
        {"ISQRT(1000)", "integer_sqrt", "{}", "NEEDS_INPUT", "Integer square root"},
        {"x² − 61y² = 1, smallest solution?", "pell_equation", "{}", "NEEDS_INPUT", "Pell's equation"},
        {"X² − 61Y² = 1, SMALLEST SOLUTION?", "pell_equation", "{}", "NEEDS_INPUT", "Pell's equation"},
        {"ord_n(a) for a = 3, n = 7", "multiplicative_order", R"({"a":3,"n":7})", "NEEDS_INPUT",
         "Multiplicative order"},
        // All in capitals, "N = 7" tells no case: N is another name than n,
        // so 7 fills nothing. A's value goes where ORD_N(A) writes A.
        {"ORD_N(A) FOR A = 3, N = 7", "multiplicative_order", R"({"a":3})", "NEEDS_INPUT",
         "Multiplicative order"},
        // Guard rows: the documented questions in any letter case.
        {"What Is The Integer Square Root Of 1000?", "integer_sqrt", R"({"n":1000})", "SOLVED", ""},
        {"FIND THE PRIME FACTORIZATION OF 360.", "prime_factorization", R"({"n":360})", "SOLVED", ""},
        {"what is the order of 3 modulo 7?", "multiplicative_order", R"({"a":3,"n":7})", "SOLVED", ""},

        // Capabilities chosen by the question's words, not a one-letter name.
        {"Is p -> q equivalent to ~p | q?", "logic_equivalence", R"({"formula1":"p -> q","formula2":"~p | q"})", "SOLVED", ""},
        {"Is ¬p ∨ q equivalent to p → q?", "logic_equivalence", R"({"formula1":"¬p ∨ q","formula2":"p → q"})", "SOLVED", ""},
        {"Is p xor q equivalent to q xor p?", "logic_equivalence", R"({"formula1":"p xor q","formula2":"q xor p"})",
         "SOLVED", ""},
        {"evaluate p & q when p is true and q is false", "logic_evaluate", "{}", "NEEDS_INPUT",
         "it needs: formula, assignment"},
        {"factorise 360", "prime_factorization", "{}", "NEEDS_INPUT", "Prime factorization"},
        {"what is (-2)^5 mod 7", "mod_pow", R"({"modulus":7})", "NEEDS_INPUT", "Modular exponentiation"},
        {"What is 5^3 modulo 7?", "mod_pow", "{}", "NEEDS_INPUT", "Modular exponentiation"},
        {"What is the gcd of 462 and 1071?", "gcd_lcm", R"({"numbers":[462,1071]})", "SOLVED", ""},
        // Guard rows: p, q and e named with values read RSA; formulas and
        // powers in the documented wordings read as documented.
        {"Find the RSA private key d for p = 61, q = 53 and e = 17.", "rsa_keygen", R"({"e":17,"p":61,"q":53})",
         "SOLVED", ""},
        {"Are p -> q and ~p | q equivalent?", "logic_equivalence", R"({"formula1":"p -> q","formula2":"~p | q"})",
         "SOLVED", ""},
        {"Evaluate (p -> q) & ~r when p = true, q = false, r = false.", "logic_evaluate",
         R"({"assignment":"p = true, q = false, r = false","formula":"(p -> q) & ~r"})", "SOLVED", ""},
        {"What is 3^200 mod 13?", "mod_pow", R"({"base":3,"exponent":200,"modulus":13})", "SOLVED", ""},
        {"What is the gcd of 84 and 36?", "gcd_lcm", R"({"numbers":[84,36]})", "SOLVED", ""},
        {"Apply the extended Euclidean algorithm to 240 and 46.", "extended_gcd", R"({"a":240,"b":46})", "SOLVED", ""},
        {"What is the smallest primitive root modulo 23?", "primitive_root", R"({"p":23})", "SOLVED", ""},
        {"p ↔ q truth table", "truth_table", "{}", "NEEDS_INPUT", "it needs: formula"},

    });
}

TEST(MistypedInput, RequestsReadAsTypedOrRefused) {
    expect_requests({
        // Guard rows: what reads right today.
        {"is_tree", R"({"edges":"1-2, 2-3"})", "SOLVED", "", "is_tree=true"},
        {"is_prime", R"({"n":"5_61"})", "SOLVED", "", "is_prime=false"},
        {"is_prime", R"({"n":"97.0"})", "SOLVED", "", "is_prime=true"},
        {"directed_cycle", R"({"edges":"A->B, B->A"})", "SOLVED", "", "has_cycle=true"},
        {"topological_sort", R"({"edges":"A->B"})", "SOLVED", "", R"(order=["A","B"])"},
        {"is_prime", R"({"n":"1,000"})", "SOLVED", "", "is_prime=false"},

        // Edges with their separator left out.
        {"is_tree", R"({"edges":"1-2 3-4"})", "INVALID_INPUT",
         "edges: '1-2 3-4' reads as one edge between '1-2' and '3-4'; separate edges with commas.", ""},
        {"directed_cycle", R"({"edges":"A->B B->A"})", "INVALID_INPUT",
         "edges: 'A->B B->A' reads as one edge between 'A->B' and 'B->A'; separate edges with commas.", ""},
        {"connected_components", R"({"edges":"A-B C-D"})", "INVALID_INPUT",
         "'A-B C-D' reads as one edge between 'A-B' and 'C-D'", ""},
        {"is_tree", R"({"edges":"1-2\t3-4"})", "INVALID_INPUT", "reads as one edge between '1-2' and '3-4'", ""},
        {"topological_sort", R"({"edges":"A->B  B->C"})", "INVALID_INPUT",
         "edges: 'A->B  B->C' reads as one edge between 'A->B' and 'B->C'", ""},
        {"strongly_connected", R"({"edges":"A->B\u00a0B->A"})", "INVALID_INPUT",
         "reads as one edge between 'A->B' and 'B->A'", ""},
        {"graph_triangles", R"({"edges":"1-2 2-3 4, 3 1 4"})", "INVALID_INPUT",
         "edges: '1-2 2-3 4' reads as one edge between '1-2' and '2-3'", ""},
        // Every line break separates edges.
        {"is_tree", R"({"edges":"1-2\r2-3\r3-4"})", "SOLVED", "", "is_tree=true vertices=4"},
        {"connected_components", R"({"edges":"A-B\r\nC-D"})", "SOLVED", "", "count=2"},
        {"directed_cycle", R"({"edges":"A->B\u2028B->A"})", "SOLVED", "", "has_cycle=true"},
        {"topological_sort", R"({"edges":"B->A\u2029C->B"})", "SOLVED", "", R"(order=["C","B","A"])"},
        {"graph_triangles", R"({"edges":"1-2\u00852-3\u00853-1"})", "SOLVED", "", "triangles=1"},
        // Names that are no edge read as before; an edge and a name run
        // together are refused whatever the other pieces are.
        {"is_tree", R"({"edges":"1 2, 2 3"})", "SOLVED", "", "is_tree=true vertices=3"},
        {"connected_components", R"({"edges":"A-1 B, C D"})", "INVALID_INPUT",
         "edges: 'A-1 B' reads as one edge between 'A-1' and 'B'; separate edges with commas.", ""},

        // Reversed and two-way arrows.
        {"topological_sort", R"({"edges":"A<-B, B<-C"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<-B'; write 'B->A'.", ""},
        {"strongly_connected", R"({"edges":"A<->B"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<->B'; write 'A->B, B->A'.", ""},
        {"graph_triangles", R"({"edges":"A<-B, B<-C, C<-A"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<-B'; write 'B-A'.", ""},
        {"directed_cycle", R"({"edges":"A->B, B <- C"})", "INVALID_INPUT",
         "edges: cannot read the edge 'B <- C'; write 'C->B'.", ""},
        {"strongly_connected", R"({"edges":"A<\u2013>B"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<\u2013>B'; write 'A->B, B->A'.", ""},
        {"is_tree", R"({"edges":"1-2, 3<->2"})", "INVALID_INPUT", "edges: cannot read the edge '3<->2'; write '3-2'.",
         ""},
        {"connected_components", R"({"edges":"A< B"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A< B'; write 'A-B' or 'A B'.", ""},
        {"directed_cycle", R"({"edges":"A-B<"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A-B<'; write 'A->B' or 'A B'.", ""},
        // The arrows refused already, as they were.
        {"topological_sort", R"({"edges":"A=>B"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A=>B'; write 'A->B' or 'A B'.", ""},
        {"strongly_connected", R"({"edges":"A\u2194B"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A\u2194B'; write 'A->B' or 'A B'.", ""},

        // Wholeness decided from the written text.
        {"is_prime", R"({"n":"999999999999989.01"})", "INVALID_INPUT",
         "n: expected a whole number written exactly, got '999999999999989.01'.", ""},
        {"bell", R"({"n":"5.00000000000000000001"})", "INVALID_INPUT",
         "n: expected a whole number written exactly, got '5.00000000000000000001'.", ""},
        {"bell", R"({"n":5.00000000000000000001})", "INVALID_INPUT",
         "n: expected a whole number written exactly, got 5.00000000000000000001.", ""},
        {"bell", R"({"n":"\u22125.00000000000000000001"})", "INVALID_INPUT", "expected a whole number written exactly",
         ""},
        {"is_prime", R"({"n":"1e-400"})", "INVALID_INPUT", "n: expected a whole number written exactly, got '1e-400'.",
         ""},
        {"graphical_sequence", R"({"degrees":"3.00000000000000000001, 3, 2, 2, 2"})", "INVALID_INPUT",
         "degrees: expected a whole number written exactly, got '3.00000000000000000001'.", ""},
        {"graphical_sequence", R"({"degrees":[3, 3.00000000000000000001, 2, 2, 2]})", "INVALID_INPUT",
         "degrees: expected a whole number written exactly, got 3.00000000000000000001.", ""},
        {"gcd_lcm", R"({"numbers":"12, 18.0000000000000000001"})", "INVALID_INPUT",
         "numbers: expected a whole number written exactly, got '18.0000000000000000001'.", ""},
        // Whole as written, however written; a fraction the double keeps is refused as before.
        {"is_prime", R"({"n":"97.00000000000001"})", "INVALID_INPUT",
         "n: expected a whole number written exactly, got '97.00000000000001'.", ""},
        {"is_prime", R"({"n":97.0})", "SOLVED", "", "is_prime=true"},
        {"is_prime", R"({"n":"9.7e1"})", "SOLVED", "", "is_prime=true"},
        {"is_prime", R"({"n":"9700e-2"})", "SOLVED", "", "is_prime=true"},
        {"is_prime", R"({"n":"97.000000000000000000"})", "SOLVED", "", "is_prime=true"},
        {"graphical_sequence", R"({"degrees":"3.0, 3, 2, 2, 2"})", "SOLVED", "", "is_graphical=true"},
        {"graphical_sequence", R"({"degrees":[3.5, 3, 2, 2, 2]})", "INVALID_INPUT",
         "Graphical degree sequence: each degree must be a whole number.", ""},

    });
}

}  // namespace
