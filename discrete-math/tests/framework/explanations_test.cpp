// The explanation templates of the capability data, filled the way the answer
// view fills them: the inputs as the form sends them, the outputs of the
// solved request. Each row is an edge input of its capability (0, 1, 2, a
// prime, a square, a bound) and states both filled texts in full, so a
// template that reads false or ungrammatical for some input shows here.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "framework/documents.h"
#include "json/json.h"
#include "solver/explain.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::json::Value;

const Value& capability_data() {
    static const Value data = ze::json::parse(capability_data_json()).value;
    return data;
}

// Both templates of a capability filled for the request `inputs_json`; a
// template is none when some placeholder has no value (an output that is
// None), which makes the answer view fall back from "standard" to "short".
struct Filled {
    std::string outcome;
    std::optional<std::string> standard;
    std::optional<std::string> short_text;
};

Filled fill(std::string_view key, std::string_view inputs_json) {
    Filled f;
    const ze::Outcome o = solve_json(key, inputs_json);
    f.outcome = o.outcome;
    Value inputs = Value::object();
    const Value request = ze::json::parse(inputs_json).value;
    for (const auto& [name, v] : request.as_object()) {
        inputs.set(name, Value::object({{"value", v}, {"unit", Value::string("")}}));
    }
    Value outputs = Value::object();
    for (const ze::OutputRow& r : o.values) {
        outputs.set(r.symbol, Value::object({{"value", r.value}, {"unit", Value::string(r.unit)}}));
    }
    const Value context = Value::object({{"inputs", inputs}, {"outputs", outputs}});
    const Value* templates = capability_data().find("explain")->find(key);
    if (templates == nullptr) return f;
    f.standard = ze::explain(templates->find("standard")->as_string(), context);
    f.short_text = ze::explain(templates->find("short")->as_string(), context);
    return f;
}

struct Row {
    const char* key;
    const char* inputs;      // the request's inputs, as JSON
    const char* standard;    // nullptr: the template cannot be filled
    const char* short_text;
};

// The edge inputs of each capability: zero and one where the input allows
// them, a small prime, a square, a typical value and the input's bound. Where
// an output is None (is_prime below 2) the standard template cannot be filled
// and the answer view shows the short one alone.
TEST(Explanations, ReadTrueForTheEdgeInputsOfEachCapability) {
    const Row rows[] = {
        // graphical_sequence
        {"graphical_sequence", R"({"degrees": "0"})",
         "This calculation decides whether some simple graph, without loops or repeated edges, has the degree "
         "sequence 0. The Havel-Hakimi reduction repeatedly removes the largest remaining degree d and takes one "
         "from each of the next d largest degrees; the sequence is graphical when this ends with only zeros, and it "
         "is not when a degree would fall below zero or too few other vertices are left to connect to. The answer "
         "is yes, and an independent test of the Erdős-Gallai inequalities, with the degrees sorted largest first, "
         "agrees with it.",
         "Is there a simple graph with the degree sequence 0? yes."},
        {"graphical_sequence", R"({"degrees": "1"})",
         "This calculation decides whether some simple graph, without loops or repeated edges, has the degree "
         "sequence 1. The Havel-Hakimi reduction repeatedly removes the largest remaining degree d and takes one "
         "from each of the next d largest degrees; the sequence is graphical when this ends with only zeros, and it "
         "is not when a degree would fall below zero or too few other vertices are left to connect to. The answer "
         "is no, and an independent test of the Erdős-Gallai inequalities, with the degrees sorted largest first, "
         "agrees with it.",
         "Is there a simple graph with the degree sequence 1? no."},
        {"graphical_sequence", R"({"degrees": "3, 3, 2, 2, 2"})",
         "This calculation decides whether some simple graph, without loops or repeated edges, has the degree "
         "sequence 3, 3, 2, 2, 2. The Havel-Hakimi reduction repeatedly removes the largest remaining degree d and "
         "takes one from each of the next d largest degrees; the sequence is graphical when this ends with only "
         "zeros, and it is not when a degree would fall below zero or too few other vertices are left to connect "
         "to. The answer is yes, and an independent test of the Erdős-Gallai inequalities, with the degrees sorted "
         "largest first, agrees with it.",
         "Is there a simple graph with the degree sequence 3, 3, 2, 2, 2? yes."},
        {"graphical_sequence", R"({"degrees": "4, 4, 1, 1"})",
         "This calculation decides whether some simple graph, without loops or repeated edges, has the degree "
         "sequence 4, 4, 1, 1. The Havel-Hakimi reduction repeatedly removes the largest remaining degree d and "
         "takes one from each of the next d largest degrees; the sequence is graphical when this ends with only "
         "zeros, and it is not when a degree would fall below zero or too few other vertices are left to connect "
         "to. The answer is no, and an independent test of the Erdős-Gallai inequalities, with the degrees sorted "
         "largest first, agrees with it.",
         "Is there a simple graph with the degree sequence 4, 4, 1, 1? no."},
        // carmichael_lambda
        {"carmichael_lambda", R"({"n": 1})",
         "This calculation finds the least exponent m ≥ 1 with a^m ≡ 1 modulo 1 for every a coprime to 1. It takes "
         "the least common multiple of λ(p^e) over the prime powers p^e of the factorisation of 1, where λ(p^e) = "
         "p^(e−1)(p − 1) for an odd prime p, λ(2) = 1, λ(4) = 2 and λ(2^e) = 2^(e−2) for e ≥ 3; 1 has no prime "
         "power and λ(1) = 1. The result is 1. It divides Euler's totient of 1 and equals it exactly when the units "
         "modulo 1 have a primitive root.",
         "Carmichael's function of 1 is 1."},
        {"carmichael_lambda", R"({"n": 2})",
         "This calculation finds the least exponent m ≥ 1 with a^m ≡ 1 modulo 2 for every a coprime to 2. It takes "
         "the least common multiple of λ(p^e) over the prime powers p^e of the factorisation of 2, where λ(p^e) = "
         "p^(e−1)(p − 1) for an odd prime p, λ(2) = 1, λ(4) = 2 and λ(2^e) = 2^(e−2) for e ≥ 3; 1 has no prime "
         "power and λ(1) = 1. The result is 1. It divides Euler's totient of 2 and equals it exactly when the units "
         "modulo 2 have a primitive root.",
         "Carmichael's function of 2 is 1."},
        {"carmichael_lambda", R"({"n": 16})",
         "This calculation finds the least exponent m ≥ 1 with a^m ≡ 1 modulo 16 for every a coprime to 16. It "
         "takes the least common multiple of λ(p^e) over the prime powers p^e of the factorisation of 16, where "
         "λ(p^e) = p^(e−1)(p − 1) for an odd prime p, λ(2) = 1, λ(4) = 2 and λ(2^e) = 2^(e−2) for e ≥ 3; 1 has no "
         "prime power and λ(1) = 1. The result is 4. It divides Euler's totient of 16 and equals it exactly when "
         "the units modulo 16 have a primitive root.",
         "Carmichael's function of 16 is 4."},
        {"carmichael_lambda", R"({"n": 1000000000000000})",
         "This calculation finds the least exponent m ≥ 1 with a^m ≡ 1 modulo 1000000000000000 for every a coprime "
         "to 1000000000000000. It takes the least common multiple of λ(p^e) over the prime powers p^e of the "
         "factorisation of 1000000000000000, where λ(p^e) = p^(e−1)(p − 1) for an odd prime p, λ(2) = 1, λ(4) = 2 "
         "and λ(2^e) = 2^(e−2) for e ≥ 3; 1 has no prime power and λ(1) = 1. The result is 50000000000000. It "
         "divides Euler's totient of 1000000000000000 and equals it exactly when the units modulo 1000000000000000 "
         "have a primitive root.",
         "Carmichael's function of 1000000000000000 is 50000000000000."},
        // divisor_functions
        {"divisor_functions", R"({"n": 1})",
         "This calculation factorises 1 into prime powers p^e and forms every divisor by choosing one power p^k, "
         "with 0 ≤ k ≤ e, of each of its primes; 1 has no prime factor and the single divisor 1. The divisor count, "
         "the product of the numbers e + 1, is 1, and the ascending list of divisors is [1]. The divisor sum is 1, "
         "and leaving out 1 itself the proper divisors add up to 0. A number is perfect when its proper divisors "
         "add up to exactly the number, abundant when they add up to more and deficient when they add up to less; 1 "
         "is deficient.",
         "The divisor count of 1 is 1 and its divisor sum is 1; the proper divisors add up to 0, so 1 is deficient."},
        {"divisor_functions", R"({"n": 2})",
         "This calculation factorises 2 into prime powers p^e and forms every divisor by choosing one power p^k, "
         "with 0 ≤ k ≤ e, of each of its primes; 1 has no prime factor and the single divisor 1. The divisor count, "
         "the product of the numbers e + 1, is 2, and the ascending list of divisors is [1, 2]. The divisor sum is "
         "3, and leaving out 2 itself the proper divisors add up to 1. A number is perfect when its proper divisors "
         "add up to exactly the number, abundant when they add up to more and deficient when they add up to less; 2 "
         "is deficient.",
         "The divisor count of 2 is 2 and its divisor sum is 3; the proper divisors add up to 1, so 2 is deficient."},
        {"divisor_functions", R"({"n": 4})",
         "This calculation factorises 4 into prime powers p^e and forms every divisor by choosing one power p^k, "
         "with 0 ≤ k ≤ e, of each of its primes; 1 has no prime factor and the single divisor 1. The divisor count, "
         "the product of the numbers e + 1, is 3, and the ascending list of divisors is [1, 2, 4]. The divisor sum "
         "is 7, and leaving out 4 itself the proper divisors add up to 3. A number is perfect when its proper "
         "divisors add up to exactly the number, abundant when they add up to more and deficient when they add up "
         "to less; 4 is deficient.",
         "The divisor count of 4 is 3 and its divisor sum is 7; the proper divisors add up to 3, so 4 is deficient."},
        {"divisor_functions", R"({"n": 28})",
         "This calculation factorises 28 into prime powers p^e and forms every divisor by choosing one power p^k, "
         "with 0 ≤ k ≤ e, of each of its primes; 1 has no prime factor and the single divisor 1. The divisor count, "
         "the product of the numbers e + 1, is 6, and the ascending list of divisors is [1, 2, 4, 7, 14, 28]. The "
         "divisor sum is 56, and leaving out 28 itself the proper divisors add up to 28. A number is perfect when "
         "its proper divisors add up to exactly the number, abundant when they add up to more and deficient when "
         "they add up to less; 28 is perfect.",
         "The divisor count of 28 is 6 and its divisor sum is 56; the proper divisors add up to 28, so 28 is "
         "perfect."},
        {"divisor_functions", R"({"n": 999999999989})",
         "This calculation factorises 999999999989 into prime powers p^e and forms every divisor by choosing one "
         "power p^k, with 0 ≤ k ≤ e, of each of its primes; 1 has no prime factor and the single divisor 1. The "
         "divisor count, the product of the numbers e + 1, is 2, and the ascending list of divisors is [1, "
         "999999999989]. The divisor sum is 999999999990, and leaving out 999999999989 itself the proper divisors "
         "add up to 1. A number is perfect when its proper divisors add up to exactly the number, abundant when "
         "they add up to more and deficient when they add up to less; 999999999989 is deficient.",
         "The divisor count of 999999999989 is 2 and its divisor sum is 999999999990; the proper divisors add up to "
         "1, so 999999999989 is deficient."},
        // euler_phi
        {"euler_phi", R"({"n": 1})",
         "This calculation counts the whole numbers k from 1 to 1 with gcd(k, 1) = 1. It factorises 1 and applies "
         "the product formula φ(n) = n ∏ (1 − 1/p) over the distinct primes p dividing n, dividing by each p before "
         "multiplying by p − 1 so that every step stays a whole number. The result is 1. It equals n − 1 exactly "
         "when n is prime, and φ(1) = 1 because 1 is coprime to itself.",
         "Euler's totient φ(1), the number of k from 1 to 1 with gcd(k, 1) = 1, is 1."},
        {"euler_phi", R"({"n": 2})",
         "This calculation counts the whole numbers k from 1 to 2 with gcd(k, 2) = 1. It factorises 2 and applies "
         "the product formula φ(n) = n ∏ (1 − 1/p) over the distinct primes p dividing n, dividing by each p before "
         "multiplying by p − 1 so that every step stays a whole number. The result is 1. It equals n − 1 exactly "
         "when n is prime, and φ(1) = 1 because 1 is coprime to itself.",
         "Euler's totient φ(2), the number of k from 1 to 2 with gcd(k, 2) = 1, is 1."},
        {"euler_phi", R"({"n": 36})",
         "This calculation counts the whole numbers k from 1 to 36 with gcd(k, 36) = 1. It factorises 36 and "
         "applies the product formula φ(n) = n ∏ (1 − 1/p) over the distinct primes p dividing n, dividing by each "
         "p before multiplying by p − 1 so that every step stays a whole number. The result is 12. It equals n − 1 "
         "exactly when n is prime, and φ(1) = 1 because 1 is coprime to itself.",
         "Euler's totient φ(36), the number of k from 1 to 36 with gcd(k, 36) = 1, is 12."},
        {"euler_phi", R"({"n": 1000000000000000})",
         "This calculation counts the whole numbers k from 1 to 1000000000000000 with gcd(k, 1000000000000000) = 1. "
         "It factorises 1000000000000000 and applies the product formula φ(n) = n ∏ (1 − 1/p) over the distinct "
         "primes p dividing n, dividing by each p before multiplying by p − 1 so that every step stays a whole "
         "number. The result is 400000000000000. It equals n − 1 exactly when n is prime, and φ(1) = 1 because 1 is "
         "coprime to itself.",
         "Euler's totient φ(1000000000000000), the number of k from 1 to 1000000000000000 with gcd(k, "
         "1000000000000000) = 1, is 400000000000000."},
        // integer_sqrt
        {"integer_sqrt", R"({"n": 0})",
         "This calculation finds the largest whole number whose square does not exceed 0, in exact integer "
         "arithmetic without floating point. That integer square root is 0, and 0 - 0^2 leaves the remainder 0. The "
         "number is a perfect square exactly when that remainder is 0; here the answer is yes.",
         "The integer square root of 0 is 0 with remainder 0; is 0 a perfect square? yes."},
        {"integer_sqrt", R"({"n": 1})",
         "This calculation finds the largest whole number whose square does not exceed 1, in exact integer "
         "arithmetic without floating point. That integer square root is 1, and 1 - 1^2 leaves the remainder 0. The "
         "number is a perfect square exactly when that remainder is 0; here the answer is yes.",
         "The integer square root of 1 is 1 with remainder 0; is 1 a perfect square? yes."},
        {"integer_sqrt", R"({"n": 2})",
         "This calculation finds the largest whole number whose square does not exceed 2, in exact integer "
         "arithmetic without floating point. That integer square root is 1, and 2 - 1^2 leaves the remainder 1. The "
         "number is a perfect square exactly when that remainder is 0; here the answer is no.",
         "The integer square root of 2 is 1 with remainder 1; is 2 a perfect square? no."},
        {"integer_sqrt", R"({"n": 1000000000000000})",
         "This calculation finds the largest whole number whose square does not exceed 1000000000000000, in exact "
         "integer arithmetic without floating point. That integer square root is 31622776, and 1000000000000000 - "
         "31622776^2 leaves the remainder 38053824. The number is a perfect square exactly when that remainder is "
         "0; here the answer is no.",
         "The integer square root of 1000000000000000 is 31622776 with remainder 38053824; is 1000000000000000 a "
         "perfect square? no."},
        // is_prime
        {"is_prime", R"({"n": 0})",
         nullptr,
         "Is 0 prime, a whole number above 1 with no divisor other than 1 and itself? no."},
        {"is_prime", R"({"n": 1})",
         nullptr,
         "Is 1 prime, a whole number above 1 with no divisor other than 1 and itself? no."},
        {"is_prime", R"({"n": 2})",
         "This calculation tests whether 2 is prime, that is above 1 and divisible only by 1 and itself. It first "
         "tries division by the primes up to 37 and, when none of them decides, runs the strong Miller-Rabin test "
         "to seven fixed bases, which is exact for every number below 2^64. The answer is yes. The smallest prime "
         "dividing 2 is 2: the number itself when it is prime, otherwise the least prime of its factorisation by "
         "trial division and Pollard's rho method.",
         "Is 2 prime, a whole number above 1 with no divisor other than 1 and itself? yes."},
        {"is_prime", R"({"n": 4})",
         "This calculation tests whether 4 is prime, that is above 1 and divisible only by 1 and itself. It first "
         "tries division by the primes up to 37 and, when none of them decides, runs the strong Miller-Rabin test "
         "to seven fixed bases, which is exact for every number below 2^64. The answer is no. The smallest prime "
         "dividing 4 is 2: the number itself when it is prime, otherwise the least prime of its factorisation by "
         "trial division and Pollard's rho method.",
         "Is 4 prime, a whole number above 1 with no divisor other than 1 and itself? no."},
        {"is_prime", R"({"n": 999999999999989})",
         "This calculation tests whether 999999999999989 is prime, that is above 1 and divisible only by 1 and "
         "itself. It first tries division by the primes up to 37 and, when none of them decides, runs the strong "
         "Miller-Rabin test to seven fixed bases, which is exact for every number below 2^64. The answer is yes. "
         "The smallest prime dividing 999999999999989 is 999999999999989: the number itself when it is prime, "
         "otherwise the least prime of its factorisation by trial division and Pollard's rho method.",
         "Is 999999999999989 prime, a whole number above 1 with no divisor other than 1 and itself? yes."},
        // jacobi_symbol
        {"jacobi_symbol", R"({"a": 0, "n": 1})",
         "This calculation evaluates the Jacobi symbol (0/1) by quadratic reciprocity, without factorising 1. It "
         "reduces a modulo n, takes out factors of 2 by the supplementary law, where (2/n) is -1 exactly when n is "
         "3 or 5 modulo 8, and swaps the two numbers, changing the sign when both are 3 modulo 4, until the top "
         "number is 0. The result is 1; it is 0 exactly when a and n have a common factor above 1. A symbol of 1 "
         "does not prove that a is a square modulo a composite n.",
         "The Jacobi symbol (0/1) is 1."},
        {"jacobi_symbol", R"({"a": 6, "n": 9})",
         "This calculation evaluates the Jacobi symbol (6/9) by quadratic reciprocity, without factorising 9. It "
         "reduces a modulo n, takes out factors of 2 by the supplementary law, where (2/n) is -1 exactly when n is "
         "3 or 5 modulo 8, and swaps the two numbers, changing the sign when both are 3 modulo 4, until the top "
         "number is 0. The result is 0; it is 0 exactly when a and n have a common factor above 1. A symbol of 1 "
         "does not prove that a is a square modulo a composite n.",
         "The Jacobi symbol (6/9) is 0."},
        {"jacobi_symbol", R"({"a": -1, "n": 15})",
         "This calculation evaluates the Jacobi symbol (-1/15) by quadratic reciprocity, without factorising 15. It "
         "reduces a modulo n, takes out factors of 2 by the supplementary law, where (2/n) is -1 exactly when n is "
         "3 or 5 modulo 8, and swaps the two numbers, changing the sign when both are 3 modulo 4, until the top "
         "number is 0. The result is -1; it is 0 exactly when a and n have a common factor above 1. A symbol of 1 "
         "does not prove that a is a square modulo a composite n.",
         "The Jacobi symbol (-1/15) is -1."},
        {"jacobi_symbol", R"({"a": 1001, "n": 9907})",
         "This calculation evaluates the Jacobi symbol (1001/9907) by quadratic reciprocity, without factorising "
         "9907. It reduces a modulo n, takes out factors of 2 by the supplementary law, where (2/n) is -1 exactly "
         "when n is 3 or 5 modulo 8, and swaps the two numbers, changing the sign when both are 3 modulo 4, until "
         "the top number is 0. The result is -1; it is 0 exactly when a and n have a common factor above 1. A "
         "symbol of 1 does not prove that a is a square modulo a composite n.",
         "The Jacobi symbol (1001/9907) is -1."},
        // legendre_symbol
        {"legendre_symbol", R"({"a": 0, "p": 7})",
         "This calculation evaluates the Legendre symbol (0/7) for the odd prime 7 by quadratic reciprocity, the "
         "same steps that give the Jacobi symbol, without factorising anything. A symbol of 1 means that a is a "
         "nonzero square modulo p, -1 that it is no square modulo p, and 0 that p divides a. Here the symbol is 0, "
         "and Euler's criterion, a raised to the power (p - 1)/2 modulo p, agrees with it.",
         "The Legendre symbol (0/7) is 0."},
        {"legendre_symbol", R"({"a": 2, "p": 3})",
         "This calculation evaluates the Legendre symbol (2/3) for the odd prime 3 by quadratic reciprocity, the "
         "same steps that give the Jacobi symbol, without factorising anything. A symbol of 1 means that a is a "
         "nonzero square modulo p, -1 that it is no square modulo p, and 0 that p divides a. Here the symbol is -1, "
         "and Euler's criterion, a raised to the power (p - 1)/2 modulo p, agrees with it.",
         "The Legendre symbol (2/3) is -1."},
        {"legendre_symbol", R"({"a": 5, "p": 11})",
         "This calculation evaluates the Legendre symbol (5/11) for the odd prime 11 by quadratic reciprocity, the "
         "same steps that give the Jacobi symbol, without factorising anything. A symbol of 1 means that a is a "
         "nonzero square modulo p, -1 that it is no square modulo p, and 0 that p divides a. Here the symbol is 1, "
         "and Euler's criterion, a raised to the power (p - 1)/2 modulo p, agrees with it.",
         "The Legendre symbol (5/11) is 1."},
        // mobius
        {"mobius", R"({"n": 1})",
         "This calculation factorises 1 into primes and looks at the exponents. When some prime appears more than "
         "once, its square divides the number, which is then not squarefree, and the Möbius function is 0. "
         "Otherwise the number is a product of distinct primes and the Möbius function is +1 for an even count of "
         "them and -1 for an odd count; the number 1 has no prime factor at all and gets +1. Here the squarefree "
         "test gives yes and the Möbius function is 1.",
         "The Möbius function of 1 is 1; is 1 squarefree? yes."},
        {"mobius", R"({"n": 2})",
         "This calculation factorises 2 into primes and looks at the exponents. When some prime appears more than "
         "once, its square divides the number, which is then not squarefree, and the Möbius function is 0. "
         "Otherwise the number is a product of distinct primes and the Möbius function is +1 for an even count of "
         "them and -1 for an odd count; the number 1 has no prime factor at all and gets +1. Here the squarefree "
         "test gives yes and the Möbius function is -1.",
         "The Möbius function of 2 is -1; is 2 squarefree? yes."},
        {"mobius", R"({"n": 4})",
         "This calculation factorises 4 into primes and looks at the exponents. When some prime appears more than "
         "once, its square divides the number, which is then not squarefree, and the Möbius function is 0. "
         "Otherwise the number is a product of distinct primes and the Möbius function is +1 for an even count of "
         "them and -1 for an odd count; the number 1 has no prime factor at all and gets +1. Here the squarefree "
         "test gives no and the Möbius function is 0.",
         "The Möbius function of 4 is 0; is 4 squarefree? no."},
        {"mobius", R"({"n": 30})",
         "This calculation factorises 30 into primes and looks at the exponents. When some prime appears more than "
         "once, its square divides the number, which is then not squarefree, and the Möbius function is 0. "
         "Otherwise the number is a product of distinct primes and the Möbius function is +1 for an even count of "
         "them and -1 for an odd count; the number 1 has no prime factor at all and gets +1. Here the squarefree "
         "test gives yes and the Möbius function is -1.",
         "The Möbius function of 30 is -1; is 30 squarefree? yes."},
        // next_prime
        {"next_prime", R"({"n": 0})",
         "This calculation looks for the first prime strictly above 0, testing 0 + 1 first and then each larger "
         "number in turn with a Miller-Rabin test that is exact below 2^64, so 0 itself never counts, prime or not. "
         "The first number that passes is 2; an independent primality test confirms that it is prime and that no "
         "number between 0 and it is.",
         "The smallest prime greater than 0 is 2."},
        {"next_prime", R"({"n": 1})",
         "This calculation looks for the first prime strictly above 1, testing 1 + 1 first and then each larger "
         "number in turn with a Miller-Rabin test that is exact below 2^64, so 1 itself never counts, prime or not. "
         "The first number that passes is 2; an independent primality test confirms that it is prime and that no "
         "number between 1 and it is.",
         "The smallest prime greater than 1 is 2."},
        {"next_prime", R"({"n": 2})",
         "This calculation looks for the first prime strictly above 2, testing 2 + 1 first and then each larger "
         "number in turn with a Miller-Rabin test that is exact below 2^64, so 2 itself never counts, prime or not. "
         "The first number that passes is 3; an independent primality test confirms that it is prime and that no "
         "number between 2 and it is.",
         "The smallest prime greater than 2 is 3."},
        {"next_prime", R"({"n": 1000000000000000})",
         "This calculation looks for the first prime strictly above 1000000000000000, testing 1000000000000000 + 1 "
         "first and then each larger number in turn with a Miller-Rabin test that is exact below 2^64, so "
         "1000000000000000 itself never counts, prime or not. The first number that passes is 1000000000000037; an "
         "independent primality test confirms that it is prime and that no number between 1000000000000000 and it "
         "is.",
         "The smallest prime greater than 1000000000000000 is 1000000000000037."},
        // nth_prime
        {"nth_prime", R"({"n": 1})",
         "This calculation finds prime number 1 in increasing order, with 2 as the first. The n-th prime lies below "
         "n (ln n + ln ln n) from n = 6 on, so a sieve of Eratosthenes up to that bound (up to 15 for smaller n) "
         "holds it; counting the primes of the sieve upwards, prime number 1 is 2. An independent primality test "
         "and a recount of the primes up to 2 confirm it.",
         "Prime number 1, counting 2 as the first, is 2."},
        {"nth_prime", R"({"n": 2})",
         "This calculation finds prime number 2 in increasing order, with 2 as the first. The n-th prime lies below "
         "n (ln n + ln ln n) from n = 6 on, so a sieve of Eratosthenes up to that bound (up to 15 for smaller n) "
         "holds it; counting the primes of the sieve upwards, prime number 2 is 3. An independent primality test "
         "and a recount of the primes up to 3 confirm it.",
         "Prime number 2, counting 2 as the first, is 3."},
        {"nth_prime", R"({"n": 3})",
         "This calculation finds prime number 3 in increasing order, with 2 as the first. The n-th prime lies below "
         "n (ln n + ln ln n) from n = 6 on, so a sieve of Eratosthenes up to that bound (up to 15 for smaller n) "
         "holds it; counting the primes of the sieve upwards, prime number 3 is 5. An independent primality test "
         "and a recount of the primes up to 5 confirm it.",
         "Prime number 3, counting 2 as the first, is 5."},
        {"nth_prime", R"({"n": 11})",
         "This calculation finds prime number 11 in increasing order, with 2 as the first. The n-th prime lies "
         "below n (ln n + ln ln n) from n = 6 on, so a sieve of Eratosthenes up to that bound (up to 15 for smaller "
         "n) holds it; counting the primes of the sieve upwards, prime number 11 is 31. An independent primality "
         "test and a recount of the primes up to 31 confirm it.",
         "Prime number 11, counting 2 as the first, is 31."},
        {"nth_prime", R"({"n": 22})",
         "This calculation finds prime number 22 in increasing order, with 2 as the first. The n-th prime lies "
         "below n (ln n + ln ln n) from n = 6 on, so a sieve of Eratosthenes up to that bound (up to 15 for smaller "
         "n) holds it; counting the primes of the sieve upwards, prime number 22 is 79. An independent primality "
         "test and a recount of the primes up to 79 confirm it.",
         "Prime number 22, counting 2 as the first, is 79."},
        {"nth_prime", R"({"n": 300000})",
         "This calculation finds prime number 300000 in increasing order, with 2 as the first. The n-th prime lies "
         "below n (ln n + ln ln n) from n = 6 on, so a sieve of Eratosthenes up to that bound (up to 15 for smaller "
         "n) holds it; counting the primes of the sieve upwards, prime number 300000 is 4256233. An independent "
         "primality test and a recount of the primes up to 4256233 confirm it.",
         "Prime number 300000, counting 2 as the first, is 4256233."},
        // previous_prime
        {"previous_prime", R"({"n": 3})",
         "This calculation looks for the last prime strictly below 3, testing 3 - 1 first and then each smaller "
         "number in turn with a Miller-Rabin test that is exact below 2^64, so 3 itself never counts, prime or not; "
         "as n is at least 3, the walk stops at 2 at the latest. The first number that passes is 2; an independent "
         "primality test confirms that it is prime and that no number between it and 3 is.",
         "The largest prime less than 3 is 2."},
        {"previous_prime", R"({"n": 4})",
         "This calculation looks for the last prime strictly below 4, testing 4 - 1 first and then each smaller "
         "number in turn with a Miller-Rabin test that is exact below 2^64, so 4 itself never counts, prime or not; "
         "as n is at least 3, the walk stops at 2 at the latest. The first number that passes is 3; an independent "
         "primality test confirms that it is prime and that no number between it and 4 is.",
         "The largest prime less than 4 is 3."},
        {"previous_prime", R"({"n": 1000000000000000})",
         "This calculation looks for the last prime strictly below 1000000000000000, testing 1000000000000000 - 1 "
         "first and then each smaller number in turn with a Miller-Rabin test that is exact below 2^64, so "
         "1000000000000000 itself never counts, prime or not; as n is at least 3, the walk stops at 2 at the "
         "latest. The first number that passes is 999999999999989; an independent primality test confirms that it "
         "is prime and that no number between it and 1000000000000000 is.",
         "The largest prime less than 1000000000000000 is 999999999999989."},
        // prime_counting
        {"prime_counting", R"({"x": 0})",
         "This calculation counts the primes up to and including 0 with the sieve of Eratosthenes: among the "
         "numbers from 2 up to the bound, each prime p with p · p ≤ 0 strikes out its multiples from p · p on, and "
         "the numbers left are exactly the primes. Their number is 0, and a second count with a separate sieve "
         "agrees.",
         "The number of primes less than or equal to 0 is 0."},
        {"prime_counting", R"({"x": 1})",
         "This calculation counts the primes up to and including 1 with the sieve of Eratosthenes: among the "
         "numbers from 2 up to the bound, each prime p with p · p ≤ 1 strikes out its multiples from p · p on, and "
         "the numbers left are exactly the primes. Their number is 0, and a second count with a separate sieve "
         "agrees.",
         "The number of primes less than or equal to 1 is 0."},
        {"prime_counting", R"({"x": 2})",
         "This calculation counts the primes up to and including 2 with the sieve of Eratosthenes: among the "
         "numbers from 2 up to the bound, each prime p with p · p ≤ 2 strikes out its multiples from p · p on, and "
         "the numbers left are exactly the primes. Their number is 1, and a second count with a separate sieve "
         "agrees.",
         "The number of primes less than or equal to 2 is 1."},
        {"prime_counting", R"({"x": 4})",
         "This calculation counts the primes up to and including 4 with the sieve of Eratosthenes: among the "
         "numbers from 2 up to the bound, each prime p with p · p ≤ 4 strikes out its multiples from p · p on, and "
         "the numbers left are exactly the primes. Their number is 2, and a second count with a separate sieve "
         "agrees.",
         "The number of primes less than or equal to 4 is 2."},
        {"prime_counting", R"({"x": 5000000})",
         "This calculation counts the primes up to and including 5000000 with the sieve of Eratosthenes: among the "
         "numbers from 2 up to the bound, each prime p with p · p ≤ 5000000 strikes out its multiples from p · p "
         "on, and the numbers left are exactly the primes. Their number is 348513, and a second count with a "
         "separate sieve agrees.",
         "The number of primes less than or equal to 5000000 is 348513."},
        // prime_factorization
        {"prime_factorization", R"({"n": 2})",
         "This calculation writes 2 as a product of prime powers. It divides out the primes up to 47, then splits "
         "whatever remains with a deterministic Miller-Rabin test, a perfect-square test and Pollard's rho method "
         "until every part is prime. The result is 2, each prime in ascending order with its exponent when that is "
         "above 1, or as [prime, exponent] pairs [[2, 1]]. The count of distinct prime factors is 1, and counted "
         "with multiplicity it is 1; the smallest prime factor is 2 and the largest is 2. Multiplying the prime "
         "powers back gives 2 again.",
         "The prime factorization of 2 is 2, with largest prime factor 2 and smallest prime factor 2."},
        {"prime_factorization", R"({"n": 4})",
         "This calculation writes 4 as a product of prime powers. It divides out the primes up to 47, then splits "
         "whatever remains with a deterministic Miller-Rabin test, a perfect-square test and Pollard's rho method "
         "until every part is prime. The result is 2^2, each prime in ascending order with its exponent when that "
         "is above 1, or as [prime, exponent] pairs [[2, 2]]. The count of distinct prime factors is 1, and counted "
         "with multiplicity it is 2; the smallest prime factor is 2 and the largest is 2. Multiplying the prime "
         "powers back gives 4 again.",
         "The prime factorization of 4 is 2^2, with largest prime factor 2 and smallest prime factor 2."},
        {"prime_factorization", R"({"n": 360})",
         "This calculation writes 360 as a product of prime powers. It divides out the primes up to 47, then splits "
         "whatever remains with a deterministic Miller-Rabin test, a perfect-square test and Pollard's rho method "
         "until every part is prime. The result is 2^3 × 3^2 × 5, each prime in ascending order with its exponent "
         "when that is above 1, or as [prime, exponent] pairs [[2, 3], [3, 2], [5, 1]]. The count of distinct prime "
         "factors is 3, and counted with multiplicity it is 6; the smallest prime factor is 2 and the largest is 5. "
         "Multiplying the prime powers back gives 360 again.",
         "The prime factorization of 360 is 2^3 × 3^2 × 5, with largest prime factor 5 and smallest prime factor 2."},
        {"prime_factorization", R"({"n": 1000000000000000})",
         "This calculation writes 1000000000000000 as a product of prime powers. It divides out the primes up to "
         "47, then splits whatever remains with a deterministic Miller-Rabin test, a perfect-square test and "
         "Pollard's rho method until every part is prime. The result is 2^15 × 5^15, each prime in ascending order "
         "with its exponent when that is above 1, or as [prime, exponent] pairs [[2, 15], [5, 15]]. The count of "
         "distinct prime factors is 2, and counted with multiplicity it is 30; the smallest prime factor is 2 and "
         "the largest is 5. Multiplying the prime powers back gives 1000000000000000 again.",
         "The prime factorization of 1000000000000000 is 2^15 × 5^15, with largest prime factor 5 and smallest "
         "prime factor 2."},
        // sqrt_mod
        {"sqrt_mod", R"({"a": 1, "p": 2})",
         "This calculation solves x^2 ≡ 1 (mod 2) for x from 0 to p - 1. When p divides a the only root is 0; "
         "modulo 2 every number is its own square. Otherwise Euler's criterion decides: a raised to the power (p - "
         "1)/2 is 1 modulo p for a square and p - 1 for a non-square, which has no root. For a square, the "
         "Tonelli-Shanks algorithm finds one root r, and p - r is the other. The list of roots is [1], of length 1, "
         "and each root in it squares back to a modulo p.",
         "Modulo 2, the list of square roots of 1 is [1], of length 1."},
        {"sqrt_mod", R"({"a": 3, "p": 7})",
         "This calculation solves x^2 ≡ 3 (mod 7) for x from 0 to p - 1. When p divides a the only root is 0; "
         "modulo 2 every number is its own square. Otherwise Euler's criterion decides: a raised to the power (p - "
         "1)/2 is 1 modulo p for a square and p - 1 for a non-square, which has no root. For a square, the "
         "Tonelli-Shanks algorithm finds one root r, and p - r is the other. The list of roots is [], of length 0, "
         "and each root in it squares back to a modulo p.",
         "Modulo 7, the list of square roots of 3 is [], of length 0."},
        {"sqrt_mod", R"({"a": 0, "p": 13})",
         "This calculation solves x^2 ≡ 0 (mod 13) for x from 0 to p - 1. When p divides a the only root is 0; "
         "modulo 2 every number is its own square. Otherwise Euler's criterion decides: a raised to the power (p - "
         "1)/2 is 1 modulo p for a square and p - 1 for a non-square, which has no root. For a square, the "
         "Tonelli-Shanks algorithm finds one root r, and p - r is the other. The list of roots is [0], of length 1, "
         "and each root in it squares back to a modulo p.",
         "Modulo 13, the list of square roots of 0 is [0], of length 1."},
        {"sqrt_mod", R"({"a": 10, "p": 13})",
         "This calculation solves x^2 ≡ 10 (mod 13) for x from 0 to p - 1. When p divides a the only root is 0; "
         "modulo 2 every number is its own square. Otherwise Euler's criterion decides: a raised to the power (p - "
         "1)/2 is 1 modulo p for a square and p - 1 for a non-square, which has no root. For a square, the "
         "Tonelli-Shanks algorithm finds one root r, and p - r is the other. The list of roots is [6, 7], of length "
         "2, and each root in it squares back to a modulo p.",
         "Modulo 13, the list of square roots of 10 is [6, 7], of length 2."},
        // two_squares
        {"two_squares", R"({"n": 0})",
         "This calculation tries every x from 0 while 2x^2 stays at most 0, and keeps x with y = the integer square "
         "root of n - x^2 whenever y^2 is exactly n - x^2. That gives the list of pairs [[0, 0]], of length 1. "
         "Counting signs and order as well, each pair with 0 < x < y stands for 8 representations, each other pair "
         "for 4, except [0, 0] (n = 0 only), which stands for 1; together they make r2 = 1. For n ≥ 1 this agrees "
         "with the divisor formula r2 = 4 (d1 - d3), where d1 and d3 count the divisors of n that are 1 and 3 "
         "modulo 4.",
         "The list of pairs [x, y] with 0 <= x <= y and x^2 + y^2 = 0 is [[0, 0]], of length 1, and r2(0) = 1."},
        {"two_squares", R"({"n": 1})",
         "This calculation tries every x from 0 while 2x^2 stays at most 1, and keeps x with y = the integer square "
         "root of n - x^2 whenever y^2 is exactly n - x^2. That gives the list of pairs [[0, 1]], of length 1. "
         "Counting signs and order as well, each pair with 0 < x < y stands for 8 representations, each other pair "
         "for 4, except [0, 0] (n = 0 only), which stands for 1; together they make r2 = 4. For n ≥ 1 this agrees "
         "with the divisor formula r2 = 4 (d1 - d3), where d1 and d3 count the divisors of n that are 1 and 3 "
         "modulo 4.",
         "The list of pairs [x, y] with 0 <= x <= y and x^2 + y^2 = 1 is [[0, 1]], of length 1, and r2(1) = 4."},
        {"two_squares", R"({"n": 3})",
         "This calculation tries every x from 0 while 2x^2 stays at most 3, and keeps x with y = the integer square "
         "root of n - x^2 whenever y^2 is exactly n - x^2. That gives the list of pairs [], of length 0. Counting "
         "signs and order as well, each pair with 0 < x < y stands for 8 representations, each other pair for 4, "
         "except [0, 0] (n = 0 only), which stands for 1; together they make r2 = 0. For n ≥ 1 this agrees with the "
         "divisor formula r2 = 4 (d1 - d3), where d1 and d3 count the divisors of n that are 1 and 3 modulo 4.",
         "The list of pairs [x, y] with 0 <= x <= y and x^2 + y^2 = 3 is [], of length 0, and r2(3) = 0."},
        {"two_squares", R"({"n": 25})",
         "This calculation tries every x from 0 while 2x^2 stays at most 25, and keeps x with y = the integer "
         "square root of n - x^2 whenever y^2 is exactly n - x^2. That gives the list of pairs [[0, 5], [3, 4]], of "
         "length 2. Counting signs and order as well, each pair with 0 < x < y stands for 8 representations, each "
         "other pair for 4, except [0, 0] (n = 0 only), which stands for 1; together they make r2 = 12. For n ≥ 1 "
         "this agrees with the divisor formula r2 = 4 (d1 - d3), where d1 and d3 count the divisors of n that are 1 "
         "and 3 modulo 4.",
         "The list of pairs [x, y] with 0 <= x <= y and x^2 + y^2 = 25 is [[0, 5], [3, 4]], of length 2, and r2(25) "
         "= 12."},
        {"two_squares", R"({"n": 1000000000000})",
         "This calculation tries every x from 0 while 2x^2 stays at most 1000000000000, and keeps x with y = the "
         "integer square root of n - x^2 whenever y^2 is exactly n - x^2. That gives the list of pairs [[0, "
         "1000000], [75840, 997120], [280000, 960000], [352000, 936000], [537600, 843200], [600000, 800000], "
         "[658944, 752192]], of length 7. Counting signs and order as well, each pair with 0 < x < y stands for 8 "
         "representations, each other pair for 4, except [0, 0] (n = 0 only), which stands for 1; together they "
         "make r2 = 52. For n ≥ 1 this agrees with the divisor formula r2 = 4 (d1 - d3), where d1 and d3 count the "
         "divisors of n that are 1 and 3 modulo 4.",
         "The list of pairs [x, y] with 0 <= x <= y and x^2 + y^2 = 1000000000000 is [[0, 1000000], [75840, "
         "997120], [280000, 960000], [352000, 936000], [537600, 843200], [600000, 800000], [658944, 752192]], of "
         "length 7, and r2(1000000000000) = 52."},
    };
    for (const Row& row : rows) {
        const Filled f = fill(row.key, row.inputs);
        const std::string what = std::string(row.key) + " " + row.inputs;
        ASSERT_EQ(f.outcome, "SOLVED") << what;
        EXPECT_EQ(f.standard.value_or("(none)"), row.standard ? row.standard : "(none)") << what;
        EXPECT_EQ(f.short_text.value_or("(none)"), row.short_text ? row.short_text : "(none)") << what;
    }
}

}  // namespace
}  // namespace dm

