// A withheld question's form holds only what the student typed in each
// field's own slot: a value stays only where the question types it whole,
// in the clause whose wording the form's capability reads, or in a
// statement of the field's letter that no slot of the question contradicts.
//
//   - a number parted by breaks, blanks, marks or a glued comma or dot
//     ("32\u2006\u007f33", "12,34", "10\u00a0000") fills nothing with a piece;
//   - a documented question's value the student did not type ("1 1 people")
//     fills nothing;
//   - another clause's number, joined by a line or paragraph separator, a
//     dash between blanks or "then", fills nothing;
//   - a statement fills only where the question's own wording does not write
//     the field; where both do, neither fills and the message names the
//     statement; a note in brackets or a line before the question fills
//     nothing, and a statement is never put into a formula.
//
// TypedFills.Rows holds the reproducers (each filled a value before) and
// guard rows that read as they did.
#include <gtest/gtest.h>

#include "framework/reading_rows.h"

namespace {

using dm::kWithheld;
using Row = dm::ReadingRow;

// clang-format off
const Row kRows[] = {
    // Before: {"c":32,"d":2753,"n":3233}.
    {"Decrypt c = 32\u2006\u007f33 with the RSA private key d = 2753, n = 3233.", kWithheld, "rsa_decrypt", "{\"d\":2753,\"n\":3233}", ""},
    // Before: {"p":11,"g":5,"a":18,"b":22}.
    {"In a Diffie-Hellman exchange with p = 47\u001f\n11 and g = 5, the secrets are a = 18 and b = 22. What is the shared key?", kWithheld, "diffie_hellman", "{}", ""},
    // Before: {"n":0}.
    {"What is the 1\u1ab0\u202f0th Catalan number?", kWithheld, "catalan", "{}", ""},
    // Before: {"n":1,"k":3}.
    {"How many partitions of 1\n\u03010 into exactly 3 parts are there?", kWithheld, "partitions_k", "{\"k\":3}", ""},
    // Before: {"n":10,"k":3}.
    {"How many onto functions are there from a 10\u00a0000-element set to a 3-element set?", kWithheld, "stirling2", "{\"k\":3}", ""},
    // Before: {"n":12}.
    {"How many derangements of 12,34 objects are there?", kWithheld, "derangements", "{}", ""},
    // Before: {"n":67,"k":3}.
    {"How many permutations of 1,23,45,67 elements have exactly 3 cycles?", kWithheld, "stirling1", "{\"k\":3}", ""},
    // Before: {"beads":5,"colours":3}.
    {"How many distinct bracelets of 100.000,5 beads in 3 colours are there?", kWithheld, "bracelets", "{\"colours\":3}", ""},
    // Before: {"n":127,"k":127}.
    {"In how many ways can 12\u2029\u007f7 people be arranged in a row?", kWithheld, "permutations", "{}", ""},
    // Before: {"n":5}.
    {"In how many ways can 1 1 people be arranged in a row?", kWithheld, "permutations", "{}", ""},
    // Before: {"n":5}.
    {"In how many ways can 12\n7 people be arranged in a row?", kWithheld, "permutations", "{}", ""},
    // Before: {"n":5}.
    {"In how many ways can 1\u20031 people be arranged in a row?", kWithheld, "permutations", "{}", ""},
    // Before: {"directed":true,"source":"3","edges":"(\u007f\\u001c\\u001c3->4)"}.
    {"Run BFS starting at 3 on the directed graph with edges (\u007f\u001c3->4).", kWithheld, "bfs_order", "{\"directed\":true,\"source\":\"3\"}", ""},
    // Before: {"p":61,"g":5}.
    {"Find the Diffie-Hellman shared secret for p = 23 and g = 5\u2028find the RSA private key d for p = 61, q = 53 and e = 17.", kWithheld, "diffie_hellman", "{\"g\":5}", ""},
    // Before: {"total":10,"variables":12,"lower":0}.
    {"Is 12 a perfect number\u2028how many non-negative integer solutions does x1 + x2 + x3 = 10 have?", kWithheld, "stars_and_bars", "{\"total\":10,\"lower\":0}", ""},
    // Before: {"total":12,"variables":97,"lower":1}.
    {"How many positive integer solutions does x1 + x2 + x3 = 12 have \u2014 is 97 a prime number?", kWithheld, "stars_and_bars", "{\"total\":12,\"lower\":1}", ""},
    // Before: {"n":3233,"k":3}.
    {"In how many ways can we partition a set of 7 elements into 3 non-empty subsets, then decrypt c = 2791 with the RSA private key d = 2753, n = 3233.", kWithheld, "stirling2", "{\"k\":3}", ""},
    // Before: {"n":1}.
    {"Is 999999999999989 a prime number \u2014 minus 1?", kWithheld, "is_prime", "{}", ""},
    // Before: {"modulus":2}.
    {"Find the last 3 digits of 7^222 \u2014 divided by 2.", kWithheld, "mod_pow", "{}", ""},
    // Before: {"n":10,"k":9}.
    {"Given k = 9, what is 10 choose 1?", kWithheld, "combinations", "{\"n\":10}", "both the statement"},
    // Before: {"n":9}.
    {"If n = 9, what is the smallest prime greater than 89676258843673?", kWithheld, "next_prime", "{}", "both the statement"},
    // Before: {"formula1":"p","formula2":"~(5 | t) & ~p"}.
    {"Suppose s = 5, is p equivalent to ~(s | t) & ~p?", kWithheld, "logic_equivalence", "{\"formula1\":\"p\"}", ""},
    // Before: {"k":7}.
    {"d (k = 7) In how many ways can 5 people be arranged in a row?", kWithheld, "permutations", "{}", ""},
    // Before: {"total":12,"variables":4,"lower":99}.
    {"PS: 99\nHow many positive integer solutions does x + y + z + w = 12 have?", kWithheld, "stars_and_bars", "{\"total\":12}", ""},
    // Guard, as before: {"k":5,"n":5}.
    {"In how many ways can 5 people be arranged in a row?", "SOLVED", "permutations", "{\"k\":5,\"n\":5}", ""},
    // Guard, as before: {"n":9}.
    {"Let n = 9. Is n prime?", "SOLVED", "is_prime", "{\"n\":9}", ""},
    // Guard, as before: {"e":17,"p":61,"q":53}.
    {"Find the Diffie-Hellman shared secret for p = 23 and g = 5; find the RSA private key d for p = 61, q = 53 and e = 17.", kWithheld, "rsa_keygen", "{\"e\":17,\"p\":61,\"q\":53}", ""},
    // Guard, as before: {"p":23,"g":5}.
    {"Find the Diffie-Hellman shared secret for p = 23 and g = 5. Also find the RSA private key d for p = 61, q = 53 and e = 17.", kWithheld, "diffie_hellman", "{\"p\":23,\"g\":5}", ""},
    // Guard, as before: {"n":6}.
    {"How many triangulations of a convex polygo\u0085n with 8 sides are there?", kWithheld, "catalan", "{\"n\":6}", ""},
    // Guard, as before: {"c":2790,"d":2753,"n":3233}.
    {"Decrypt c = 2790 with the RSA private key d = 2753, n = 3233.", "SOLVED", "rsa_decrypt", "{\"c\":2790,\"d\":2753,\"n\":3233}", ""},
    // Guard, as before: {"p":23,"g":5}.
    {"Find the Diffie-Hellman shared secret for p = 23 and g = 5.", kWithheld, "diffie_hellman", "{\"p\":23,\"g\":5}", ""},
    // Guard, as before: {"p":23,"g":5,"a":6,"b":15}.
    {"In a Diffie-Hellman exchange with p = 23 and g = 5, the secrets are a = 6 and b = 15. What is the shared key?", "SOLVED", "diffie_hellman", "{\"p\":23,\"g\":5,\"a\":6,\"b\":15}", ""},

};
// clang-format on

TEST(TypedFills, Rows) {
    for (const Row& r : kRows) dm::expect_reading(r.question, r.outcome, r.capability, r.inputs, r.says);
}

}  // namespace
