// A slightly mistyped input is refused, or asked about, and never answered
// as another request: questions through the reader and whole requests
// through the solver, each row with the reading or outcome it must give.
// Guard rows hold what reads right and must go on reading so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/ask.h"
#include "test_support.h"

namespace {

using ze::json::Value;

struct QuestionRow {
    const char* question;
    const char* capability;  // "null" when no capability is chosen
    const char* inputs;      // the "inputs" member as written
    const char* outcome;
    const char* message;     // a piece of the message; with a leading "!" a piece it must not hold
};

struct RequestRow {
    const char* key;
    const char* inputs;   // the request's inputs as JSON
    const char* outcome;
    const char* message;  // a piece of the message ("" for any)
    const char* values;   // a piece of the values as "symbol=value ..." ("" for any)
};

void expect_piece(const std::string& text, const std::string& piece, const std::string& context) {
    if (piece.starts_with("!"))
        EXPECT_EQ(text.find(piece.substr(1)), std::string::npos) << context;
    else
        EXPECT_NE(text.find(piece), std::string::npos) << context;
}

void expect_questions(const std::vector<QuestionRow>& rows) {
    for (const QuestionRow& r : rows) {
        const Value out = ze::ask(dm::get_model(), r.question);
        const std::string text = ze::json::write(out);
        const Value* cap = out.find("capability");
        EXPECT_EQ(cap != nullptr && cap->is_string() ? cap->as_string() : "null", r.capability) << text;
        EXPECT_EQ(ze::json::write(*out.find("inputs")), r.inputs) << text;
        EXPECT_EQ(out.find("outcome")->as_string(), r.outcome) << text;
        expect_piece(out.find("message")->as_string(), r.message, text);
    }
}

void expect_requests(const std::vector<RequestRow>& rows) {
    for (const RequestRow& r : rows) {
        const ze::Outcome out = dm::solve_json(r.key, r.inputs);
        const std::string context = std::string(r.key) + " " + r.inputs + " -> " + out.outcome + ": " + out.message +
                                    " | " + dm::values_text(out);
        EXPECT_EQ(out.outcome, r.outcome) << context;
        expect_piece(out.message, r.message, context);
        expect_piece(dm::values_text(out), r.values, context);
    }
}

TEST(MistypedInput, QuestionsReadAsTypedRefusedOrAsked) {
    expect_questions({
        // A number token read as the form's field reads it, or not placed.
        {"Test whether 5_61 is prime.", "is_prime", R"({"n":561})", "SOLVED", "Primality test."},
        {"Is 1_000_003 a prime number?", "is_prime", R"({"n":1000003})", "SOLVED", "Primality test."},
        {"Encrypt m = 6_5 with the RSA public key e = 17, n = 3233.", "rsa_encrypt", R"({"e":17,"m":65,"n":3233})",
         "SOLVED", "RSA encryption."},
        {"Find the RSA private key d for p = 61, q = 5_3 and e = 17.", "rsa_keygen", R"({"e":17,"p":61,"q":53})",
         "SOLVED", ""},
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

        // A stated number goes only into the field whose role it has.

        // Readings that hold words in their letter case.
        {"factor 360", "prime_factorization", R"({"n":360})", "NEEDS_INPUT", "Prime factorization"},
        {"FACTOR 360", "prime_factorization", R"({"n":360})", "NEEDS_INPUT", "Prime factorization"},
        {"isqrt(1000)", "integer_sqrt", "{}", "NEEDS_INPUT", "Integer square root"},
        {"ISQRT(1000)", "integer_sqrt", "{}", "NEEDS_INPUT", "Integer square root"},
        {"x² − 61y² = 1, smallest solution?", "pell_equation", "{}", "NEEDS_INPUT", "Pell's equation"},
        {"X² − 61Y² = 1, SMALLEST SOLUTION?", "pell_equation", "{}", "NEEDS_INPUT", "Pell's equation"},
        {"ord_n(a) for a = 3, n = 7", "multiplicative_order", R"({"a":3,"n":7})", "NEEDS_INPUT",
         "Multiplicative order"},
        {"ORD_N(A) FOR A = 3, N = 7", "multiplicative_order", R"({"a":3,"n":7})", "NEEDS_INPUT",
         "Multiplicative order"},
        // Guard rows: the documented questions in any letter case.
        {"What Is The Integer Square Root Of 1000?", "integer_sqrt", R"({"n":1000})", "SOLVED", ""},
        {"FIND THE PRIME FACTORIZATION OF 360.", "prime_factorization", R"({"n":360})", "SOLVED", ""},
        {"what is the order of 3 modulo 7?", "multiplicative_order", R"({"a":3,"n":7})", "SOLVED", ""},

        // Capabilities chosen by the question's words, not a one-letter name.
        {"Is p -> q equivalent to ~p | q?", "logic_equivalence", "{}", "NEEDS_INPUT", "it needs: formula1, formula2"},
        {"Is ¬p ∨ q equivalent to p → q?", "logic_equivalence", "{}", "NEEDS_INPUT", "it needs: formula1, formula2"},
        {"Is p xor q equivalent to q xor p?", "logic_equivalence", "{}", "NEEDS_INPUT", "it needs: formula1, formula2"},
        {"evaluate p & q when p is true and q is false", "logic_evaluate", "{}", "NEEDS_INPUT",
         "it needs: formula, assignment"},
        {"factorise 360", "prime_factorization", "{}", "NEEDS_INPUT", "Prime factorization"},
        {"what is (-2)^5 mod 7", "mod_pow", "{}", "NEEDS_INPUT", "Modular exponentiation"},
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

        // Edges with their separator left out.

        // Reversed and two-way arrows.

        // Wholeness decided from the written text.

    });
}

}  // namespace
