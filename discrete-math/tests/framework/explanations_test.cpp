// The explanation templates of the capability data, filled the way the answer
// view fills them: the inputs as the form sends them, the outputs of the
// solved request. Each row is an edge input of its capability (0, 1, 2, a
// prime, a square, a bound) and states both filled texts in full, so a
// template that reads false or ungrammatical for some input shows here.
#include <gtest/gtest.h>

#include <cstddef>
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

// Gives each fill the same parsed capability data. The JSON text is parsed on the first call and
// the tree is kept, so a table with dozens of rows pays for one parse. The result is a reference
// to data that lasts until the program ends, which is why fill can hold a plain pointer into the
// tree while it works on a row.
const Value& capability_data() {
    // The static is what makes returning a reference valid: an ordinary local would be destroyed
    // on return and leave the caller with a dangling reference. C++ runs the initialiser once,
    // even if several threads arrive together. Being const, the tree cannot be changed by one row
    // in a way that the next row would see.
    static const Value data = ze::json::parse(capability_data_json()).value;
    return data;
}

// Both templates of a capability filled for the request `inputs_json`; a
// template is none when some placeholder has no value (an output that is
// None), which makes the answer view fall back from "standard" to "short".
struct Filled {
    // The solver's own outcome word, kept as text. It is carried along with the two filled texts
    // so that expect_rows can require "SOLVED" before it looks at them; fill itself does not judge
    // it.
    std::string outcome;
    // Optional rather than a plain string, so that a template that could not be filled differs
    // from one that was filled. It stays empty in two cases: the capability has no templates at
    // all, or explain found no value for a placeholder. For is_prime with n = 0 this member is
    // empty while short_text holds a sentence.
    std::optional<std::string> standard;
    // Filled independently of standard, so one of the two can be present without the other. In the
    // tables below it is expected to be empty for just partitions_k and minimal_cnf, where
    // standard is empty as well.
    std::optional<std::string> short_text;
};

// Runs one request through the solver and then through the template filler. The request text is
// used twice: solve_json gets it as it stands, and it is parsed again here to supply the input
// values that the texts quote. The context handed to explain has two members, inputs and outputs,
// each mapping a name to an object with value and unit. For {"n": 4} the inputs member becomes
// {"n": {"value": 4, "unit": ""}}. The outcome is returned unchecked, so a caller has to test it
// before relying on the texts.
Filled fill(std::string_view key, std::string_view inputs_json) {
    // Starts with both optionals empty, so the early return further down needs no extra work to
    // report that there is neither text.
    Filled f;
    // The solver has to run before the context is built, because the outputs half of the context
    // comes from its result rows. Both templates are filled from this one result, so the standard
    // and the short text of a row cannot disagree through separate solves.
    const ze::Outcome o = solve_json(key, inputs_json);
    // Stored before the template lookup, so that it is also set on the early return. A
    // partitions_k row depends on this: it has no templates, yet expect_rows still requires its
    // outcome to be "SOLVED".
    f.outcome = o.outcome;
    Value inputs = Value::object();
    // The parsed request gets a name so that the object whose members the loop walks stays alive
    // for the whole loop, however as_object() hands them out. Called on the temporary parse result
    // in the loop header, it could leave the loop reading a destroyed object.
    const Value request = ze::json::parse(inputs_json).value;
    // Values are taken from the request as written, not as the solver may have normalised them, so
    // the texts quote what the user typed: the Vigenère key "lemon" appears in lower case although
    // the result is in capitals. An optional input that the request leaves out gets no entry here.
    // That matters for minimal_sop_minterms, whose standard text quotes the don't-care rows:
    // without dont_cares the standard text is none, and the rows below expect nullptr.
    // stars_and_bars without bounds is still filled, as its text does not quote them.
    for (const auto& [name, v] : request.as_object()) {
        // The requests in the tables give bare values, so the wrapper object is made here. It
        // gives an input the same two members, value and unit, as an output has, so that inputs
        // and outputs present one shape to explain.
        inputs.set(name, Value::object({{"value", v}, {"unit", Value::string("")}}));
    }
    Value outputs = Value::object();
    // Each output row goes in, with no filter on its value. An output that is None therefore
    // reaches explain as such, and it is there that the lack of a value makes a template come back
    // as none; for a forest this is what happens to the girth.
    for (const ze::OutputRow& r : o.values) {
        // Outputs are keyed by their symbol, the name a template has to use to reach them. Unlike
        // the inputs, they bring their own unit from the solver. Renaming a symbol in a capability
        // therefore also changes which placeholders can be filled, and the affected rows would
        // then show "(none)" or a different text.
        outputs.set(r.symbol, Value::object({{"value", r.value}, {"unit", Value::string(r.unit)}}));
    }
    // Put together after both loops, so it is built from finished objects. Inputs and outputs sit
    // under separate members, so an input and an output that share a name cannot overwrite each
    // other.
    const Value context = Value::object({{"inputs", inputs}, {"outputs", outputs}});
    // The first lookup expects an explain member at the top of the capability data and uses its
    // result directly; the second may come back null, which is tested on the next line. The
    // pointer refers into the static tree of capability_data(), so it stays valid for the rest of
    // the function.
    const Value* templates = capability_data().find("explain")->find(key);
    // The path taken by partitions_k and minimal_cnf: the outcome is already set and both texts
    // stay empty, which matches the two nullptr entries in their rows. If either capability is
    // given templates later, its row fails here by design of the comparison and needs the two full
    // texts in place of the nullptrs.
    if (templates == nullptr) return f;
    // An entry that exists is expected to hold both a standard and a short template as strings,
    // since neither lookup is tested. explain returns an optional, and its empty state is passed
    // on unchanged instead of being turned into an error.
    f.standard = ze::explain(templates->find("standard")->as_string(), context);
    // Filled even when the standard text succeeded, although the answer view would then not fall
    // back to it. So the tables also pin down short texts for inputs where they would not be
    // shown, such as the girth of a triangle, whose short text speaks of a graph without a cycle.
    f.short_text = ze::explain(templates->find("short")->as_string(), context);
    return f;
}

// One line of a table: a request and the two texts it must produce. Rows are written as brace
// lists, so the four members are set by position. All of them have the same type, and swapping the
// standard and the short text would still compile and only show up as a failing comparison. The
// pointers refer to string literals, which live as long as the program, so a row owns nothing and
// can be copied freely.
struct Row {
    // Used both to choose the solver and to find the templates. It need not be unique: a
    // capability has one row for each input tried, and the same key may occur in more than one
    // table.
    const char* key;
    // Written as a raw string literal so that the JSON quotes need no escaping. The JSON types
    // have to match what the capability takes: {"n": 16} is a number, the lists of degrees,
    // residues or counts are strings such as "3, 2, 1", and directed is a boolean. The same text
    // is repeated in the failure message, so it also identifies the row.
    const char* inputs;      // the request's inputs, as JSON
    // The whole text in UTF-8, written as adjacent literals that the compiler joins, so a piece
    // has to end with the space that separates it from the next. The comparison is exact, which
    // makes similar characters matter: the template wording mostly uses the minus sign −, integers
    // are printed with a plain hyphen, and a decimal in powers of ten uses − again. The Bernoulli
    // rows show this: "-0.5" for n = 1, but "−3.64708 × 10²¹⁵" for n = 200.
    const char* standard;    // nullptr: the template cannot be filled
    // Here too nullptr stands for a text that does not exist. It should be set whenever the
    // capability has a short template that can be filled, even if the standard text is present,
    // because both are compared for each row.
    const char* short_text;
};

// Both filled texts of every row, as the row states them.
template <std::size_t N>
void expect_rows(const Row (&rows)[N]) {
    // N comes from the type of the array, so the loop covers the whole table and a new row needs
    // no count to be updated. Rows are handled in the order of the table and share nothing but the
    // parsed capability data, so they can be added, removed or reordered freely.
    for (const Row& row : rows) {
        // One call per row, with all three comparisons below reading the same result. The request
        // is therefore solved once per row, which matters for the costly inputs at the upper
        // bounds.
        const Filled f = fill(row.key, row.inputs);
        // Names the row in the failure message. The comparisons stand on the same source lines for
        // all rows of all tables, so the line that the test framework reports does not tell which
        // row failed. For the third Möbius row this text reads: mobius {"n": 4}.
        const std::string what = std::string(row.key) + " " + row.inputs;
        // The fatal form is used because the texts mean little when the request was not solved. It
        // returns from expect_rows at once, so the remaining rows of that table are not checked in
        // that run, and it compiles only because this function returns void. It also limits what a
        // table can hold: a request that the solver refuses cannot be a row, while an answer such
        // as "no solution" can, as long as its outcome is "SOLVED".
        ASSERT_EQ(f.outcome, "SOLVED") << what;
        EXPECT_EQ(f.standard.value_or("(none)"), row.standard ? row.standard : "(none)") << what;
        // The same comparison for the short text, made whether or not the standard one matched, so
        // a single run shows both differences of a row.
        EXPECT_EQ(f.short_text.value_or("(none)"), row.short_text ? row.short_text : "(none)") << what;
    }
}

// The edge inputs of each capability: zero and one where the input allows
// them, a small prime, a square, a typical value and the input's bound. Where
// an output is None (is_prime below 2) the standard template cannot be filled
// and the answer view shows the short one alone.
TEST(Explanations, ReadTrueForTheEdgeInputsOfEachCapability) {
    // The wording around the values is the same for each row of a key, so a sentence has to hold
    // for all inputs at once; that is why the texts carry clauses such as "1 has no prime power
    // and λ(1) = 1". The numbers can be checked by hand. For carmichael_lambda, 16 = 2⁴ gives 2⁴⁻²
    // = 4. 10¹⁵ = 2¹⁵ · 5¹⁵ gives the least common multiple of 2¹³ and 4 · 5¹⁴, which is 2¹³ · 5¹⁴
    // = 50000000000000.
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
         "This calculation finds the least exponent m ≥ 1 with aᵐ ≡ 1 modulo 1 for every a coprime to 1. It "
         "takes the least common multiple of λ(pᵉ) over the prime powers pᵉ of the factorisation of 1, where "
         "λ(pᵉ) = pᵉ⁻¹(p − 1) for an odd prime p, λ(2) = 1, λ(4) = 2 and λ(2ᵉ) = 2ᵉ⁻² for e ≥ 3; 1 has no "
         "prime power and λ(1) = 1. The result is 1. It divides Euler's totient of 1 and equals it exactly "
         "when the units modulo 1 have a primitive root.",
         "Carmichael's function of 1 is 1."},
        {"carmichael_lambda", R"({"n": 2})",
         "This calculation finds the least exponent m ≥ 1 with aᵐ ≡ 1 modulo 2 for every a coprime to 2. It "
         "takes the least common multiple of λ(pᵉ) over the prime powers pᵉ of the factorisation of 2, where "
         "λ(pᵉ) = pᵉ⁻¹(p − 1) for an odd prime p, λ(2) = 1, λ(4) = 2 and λ(2ᵉ) = 2ᵉ⁻² for e ≥ 3; 1 has no "
         "prime power and λ(1) = 1. The result is 1. It divides Euler's totient of 2 and equals it exactly "
         "when the units modulo 2 have a primitive root.",
         "Carmichael's function of 2 is 1."},
        {"carmichael_lambda", R"({"n": 16})",
         "This calculation finds the least exponent m ≥ 1 with aᵐ ≡ 1 modulo 16 for every a coprime to 16. It "
         "takes the least common multiple of λ(pᵉ) over the prime powers pᵉ of the factorisation of 16, where "
         "λ(pᵉ) = pᵉ⁻¹(p − 1) for an odd prime p, λ(2) = 1, λ(4) = 2 and λ(2ᵉ) = 2ᵉ⁻² for e ≥ 3; 1 has no "
         "prime power and λ(1) = 1. The result is 4. It divides Euler's totient of 16 and equals it exactly "
         "when the units modulo 16 have a primitive root.",
         "Carmichael's function of 16 is 4."},
        {"carmichael_lambda", R"({"n": 1000000000000000})",
         "This calculation finds the least exponent m ≥ 1 with aᵐ ≡ 1 modulo 1000000000000000 for every a "
         "coprime to 1000000000000000. It takes the least common multiple of λ(pᵉ) over the prime powers pᵉ of "
         "the factorisation of 1000000000000000, where λ(pᵉ) = pᵉ⁻¹(p − 1) for an odd prime p, λ(2) = 1, λ(4) "
         "= 2 and λ(2ᵉ) = 2ᵉ⁻² for e ≥ 3; 1 has no prime power and λ(1) = 1. The result is 50000000000000. It "
         "divides Euler's totient of 1000000000000000 and equals it exactly when the units modulo "
         "1000000000000000 have a primitive root.",
         "Carmichael's function of 1000000000000000 is 50000000000000."},
        // divisor_functions
        {"divisor_functions", R"({"n": 1})",
         "This calculation factorises 1 into prime powers pᵉ and forms every divisor by choosing one power pᵏ, "
         "with 0 ≤ k ≤ e, of each of its primes; 1 has no prime factor and the single divisor 1. The divisor "
         "count, the product of the numbers e + 1, is 1, and the ascending list of divisors is [1]. The "
         "divisor sum is 1, and leaving out 1 itself the proper divisors add up to 0. A number is perfect when "
         "its proper divisors add up to exactly the number, abundant when they add up to more and deficient "
         "when they add up to less; 1 is deficient.",
         "The divisor count of 1 is 1 and its divisor sum is 1; the proper divisors add up to 0, so 1 is deficient."},
        {"divisor_functions", R"({"n": 2})",
         "This calculation factorises 2 into prime powers pᵉ and forms every divisor by choosing one power pᵏ, "
         "with 0 ≤ k ≤ e, of each of its primes; 1 has no prime factor and the single divisor 1. The divisor "
         "count, the product of the numbers e + 1, is 2, and the ascending list of divisors is [1, 2]. The "
         "divisor sum is 3, and leaving out 2 itself the proper divisors add up to 1. A number is perfect when "
         "its proper divisors add up to exactly the number, abundant when they add up to more and deficient "
         "when they add up to less; 2 is deficient.",
         "The divisor count of 2 is 2 and its divisor sum is 3; the proper divisors add up to 1, so 2 is deficient."},
        {"divisor_functions", R"({"n": 4})",
         "This calculation factorises 4 into prime powers pᵉ and forms every divisor by choosing one power pᵏ, "
         "with 0 ≤ k ≤ e, of each of its primes; 1 has no prime factor and the single divisor 1. The divisor "
         "count, the product of the numbers e + 1, is 3, and the ascending list of divisors is [1, 2, 4]. The "
         "divisor sum is 7, and leaving out 4 itself the proper divisors add up to 3. A number is perfect when "
         "its proper divisors add up to exactly the number, abundant when they add up to more and deficient "
         "when they add up to less; 4 is deficient.",
         "The divisor count of 4 is 3 and its divisor sum is 7; the proper divisors add up to 3, so 4 is deficient."},
        {"divisor_functions", R"({"n": 28})",
         "This calculation factorises 28 into prime powers pᵉ and forms every divisor by choosing one power "
         "pᵏ, with 0 ≤ k ≤ e, of each of its primes; 1 has no prime factor and the single divisor 1. The "
         "divisor count, the product of the numbers e + 1, is 6, and the ascending list of divisors is [1, 2, "
         "4, 7, 14, 28]. The divisor sum is 56, and leaving out 28 itself the proper divisors add up to 28. A "
         "number is perfect when its proper divisors add up to exactly the number, abundant when they add up "
         "to more and deficient when they add up to less; 28 is perfect.",
         "The divisor count of 28 is 6 and its divisor sum is 56; the proper divisors add up to 28, so 28 is "
         "perfect."},
        {"divisor_functions", R"({"n": 999999999989})",
         "This calculation factorises 999999999989 into prime powers pᵉ and forms every divisor by choosing "
         "one power pᵏ, with 0 ≤ k ≤ e, of each of its primes; 1 has no prime factor and the single divisor 1. "
         "The divisor count, the product of the numbers e + 1, is 2, and the ascending list of divisors is [1, "
         "999999999989]. The divisor sum is 999999999990, and leaving out 999999999989 itself the proper "
         "divisors add up to 1. A number is perfect when its proper divisors add up to exactly the number, "
         "abundant when they add up to more and deficient when they add up to less; 999999999989 is deficient.",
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
         "arithmetic without floating point. That integer square root is 0, and 0 − 0² leaves the remainder 0. "
         "The number is a perfect square exactly when that remainder is 0; here the answer is yes.",
         "The integer square root of 0 is 0 with remainder 0; is 0 a perfect square? yes."},
        {"integer_sqrt", R"({"n": 1})",
         "This calculation finds the largest whole number whose square does not exceed 1, in exact integer "
         "arithmetic without floating point. That integer square root is 1, and 1 − 1² leaves the remainder 0. "
         "The number is a perfect square exactly when that remainder is 0; here the answer is yes.",
         "The integer square root of 1 is 1 with remainder 0; is 1 a perfect square? yes."},
        {"integer_sqrt", R"({"n": 2})",
         "This calculation finds the largest whole number whose square does not exceed 2, in exact integer "
         "arithmetic without floating point. That integer square root is 1, and 2 − 1² leaves the remainder 1. "
         "The number is a perfect square exactly when that remainder is 0; here the answer is no.",
         "The integer square root of 2 is 1 with remainder 1; is 2 a perfect square? no."},
        {"integer_sqrt", R"({"n": 1000000000000000})",
         "This calculation finds the largest whole number whose square does not exceed 1000000000000000, in "
         "exact integer arithmetic without floating point. That integer square root is 31622776, and "
         "1000000000000000 − 31622776² leaves the remainder 38053824. The number is a perfect square exactly "
         "when that remainder is 0; here the answer is no.",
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
         "This calculation tests whether 2 is prime, that is above 1 and divisible only by 1 and itself. It "
         "first tries division by the primes up to 37 and, when none of them decides, runs the strong "
         "Miller-Rabin test to seven fixed bases, which is exact for every number below 2⁶⁴. The answer is "
         "yes. The smallest prime dividing 2 is 2: the number itself when it is prime, otherwise the least "
         "prime of its factorisation by trial division and Pollard's rho method.",
         "Is 2 prime, a whole number above 1 with no divisor other than 1 and itself? yes."},
        {"is_prime", R"({"n": 4})",
         "This calculation tests whether 4 is prime, that is above 1 and divisible only by 1 and itself. It "
         "first tries division by the primes up to 37 and, when none of them decides, runs the strong "
         "Miller-Rabin test to seven fixed bases, which is exact for every number below 2⁶⁴. The answer is no. "
         "The smallest prime dividing 4 is 2: the number itself when it is prime, otherwise the least prime of "
         "its factorisation by trial division and Pollard's rho method.",
         "Is 4 prime, a whole number above 1 with no divisor other than 1 and itself? no."},
        {"is_prime", R"({"n": 999999999999989})",
         "This calculation tests whether 999999999999989 is prime, that is above 1 and divisible only by 1 and "
         "itself. It first tries division by the primes up to 37 and, when none of them decides, runs the "
         "strong Miller-Rabin test to seven fixed bases, which is exact for every number below 2⁶⁴. The answer "
         "is yes. The smallest prime dividing 999999999999989 is 999999999999989: the number itself when it is "
         "prime, otherwise the least prime of its factorisation by trial division and Pollard's rho method.",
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
         "This calculation looks for the first prime strictly above 0, testing 0 + 1 first and then each "
         "larger number in turn with a Miller-Rabin test that is exact below 2⁶⁴, so 0 itself never counts, "
         "prime or not. The first number that passes is 2; an independent primality test confirms that it is "
         "prime and that no number between 0 and it is.",
         "The smallest prime greater than 0 is 2."},
        {"next_prime", R"({"n": 1})",
         "This calculation looks for the first prime strictly above 1, testing 1 + 1 first and then each "
         "larger number in turn with a Miller-Rabin test that is exact below 2⁶⁴, so 1 itself never counts, "
         "prime or not. The first number that passes is 2; an independent primality test confirms that it is "
         "prime and that no number between 1 and it is.",
         "The smallest prime greater than 1 is 2."},
        {"next_prime", R"({"n": 2})",
         "This calculation looks for the first prime strictly above 2, testing 2 + 1 first and then each "
         "larger number in turn with a Miller-Rabin test that is exact below 2⁶⁴, so 2 itself never counts, "
         "prime or not. The first number that passes is 3; an independent primality test confirms that it is "
         "prime and that no number between 2 and it is.",
         "The smallest prime greater than 2 is 3."},
        {"next_prime", R"({"n": 1000000000000000})",
         "This calculation looks for the first prime strictly above 1000000000000000, testing 1000000000000000 "
         "+ 1 first and then each larger number in turn with a Miller-Rabin test that is exact below 2⁶⁴, so "
         "1000000000000000 itself never counts, prime or not. The first number that passes is "
         "1000000000000037; an independent primality test confirms that it is prime and that no number between "
         "1000000000000000 and it is.",
         "The smallest prime greater than 1000000000000000 is 1000000000000037."},
        // nth_prime
        {"nth_prime", R"({"n": 1})",
         "This calculation finds the prime in place 1 of the increasing list 2, 3, 5, 7, 11, … of all primes. The "
         "n-th prime lies below n (ln n + ln ln n) from n = 6 on, so a sieve of Eratosthenes up to that bound (up "
         "to 15 for smaller n) holds it; counting the primes of the sieve upwards, the prime in place 1 is 2. An "
         "independent primality test and a recount of the primes up to 2 confirm it.",
         "The prime in place 1 of the list 2, 3, 5, 7, 11, … of all primes is 2."},
        {"nth_prime", R"({"n": 2})",
         "This calculation finds the prime in place 2 of the increasing list 2, 3, 5, 7, 11, … of all primes. The "
         "n-th prime lies below n (ln n + ln ln n) from n = 6 on, so a sieve of Eratosthenes up to that bound (up "
         "to 15 for smaller n) holds it; counting the primes of the sieve upwards, the prime in place 2 is 3. An "
         "independent primality test and a recount of the primes up to 3 confirm it.",
         "The prime in place 2 of the list 2, 3, 5, 7, 11, … of all primes is 3."},
        {"nth_prime", R"({"n": 3})",
         "This calculation finds the prime in place 3 of the increasing list 2, 3, 5, 7, 11, … of all primes. The "
         "n-th prime lies below n (ln n + ln ln n) from n = 6 on, so a sieve of Eratosthenes up to that bound (up "
         "to 15 for smaller n) holds it; counting the primes of the sieve upwards, the prime in place 3 is 5. An "
         "independent primality test and a recount of the primes up to 5 confirm it.",
         "The prime in place 3 of the list 2, 3, 5, 7, 11, … of all primes is 5."},
        {"nth_prime", R"({"n": 11})",
         "This calculation finds the prime in place 11 of the increasing list 2, 3, 5, 7, 11, … of all primes. The "
         "n-th prime lies below n (ln n + ln ln n) from n = 6 on, so a sieve of Eratosthenes up to that bound (up "
         "to 15 for smaller n) holds it; counting the primes of the sieve upwards, the prime in place 11 is 31. An "
         "independent primality test and a recount of the primes up to 31 confirm it.",
         "The prime in place 11 of the list 2, 3, 5, 7, 11, … of all primes is 31."},
        {"nth_prime", R"({"n": 22})",
         "This calculation finds the prime in place 22 of the increasing list 2, 3, 5, 7, 11, … of all primes. The "
         "n-th prime lies below n (ln n + ln ln n) from n = 6 on, so a sieve of Eratosthenes up to that bound (up "
         "to 15 for smaller n) holds it; counting the primes of the sieve upwards, the prime in place 22 is 79. An "
         "independent primality test and a recount of the primes up to 79 confirm it.",
         "The prime in place 22 of the list 2, 3, 5, 7, 11, … of all primes is 79."},
        {"nth_prime", R"({"n": 300000})",
         "This calculation finds the prime in place 300000 of the increasing list 2, 3, 5, 7, 11, … of all primes. "
         "The n-th prime lies below n (ln n + ln ln n) from n = 6 on, so a sieve of Eratosthenes up to that bound "
         "(up to 15 for smaller n) holds it; counting the primes of the sieve upwards, the prime in place 300000 "
         "is 4256233. An independent primality test and a recount of the primes up to 4256233 confirm it.",
         "The prime in place 300000 of the list 2, 3, 5, 7, 11, … of all primes is 4256233."},
        // previous_prime
        {"previous_prime", R"({"n": 3})",
         "This calculation looks for the last prime strictly below 3, testing 3 - 1 first and then each "
         "smaller number in turn with a Miller-Rabin test that is exact below 2⁶⁴, so 3 itself never counts, "
         "prime or not; as n is at least 3, the walk stops at 2 at the latest. The first number that passes is "
         "2; an independent primality test confirms that it is prime and that no number between it and 3 is.",
         "The largest prime less than 3 is 2."},
        {"previous_prime", R"({"n": 4})",
         "This calculation looks for the last prime strictly below 4, testing 4 - 1 first and then each "
         "smaller number in turn with a Miller-Rabin test that is exact below 2⁶⁴, so 4 itself never counts, "
         "prime or not; as n is at least 3, the walk stops at 2 at the latest. The first number that passes is "
         "3; an independent primality test confirms that it is prime and that no number between it and 4 is.",
         "The largest prime less than 4 is 3."},
        {"previous_prime", R"({"n": 1000000000000000})",
         "This calculation looks for the last prime strictly below 1000000000000000, testing 1000000000000000 "
         "- 1 first and then each smaller number in turn with a Miller-Rabin test that is exact below 2⁶⁴, so "
         "1000000000000000 itself never counts, prime or not; as n is at least 3, the walk stops at 2 at the "
         "latest. The first number that passes is 999999999999989; an independent primality test confirms that "
         "it is prime and that no number between it and 1000000000000000 is.",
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
         "This calculation solves x² ≡ 1 (mod 2) for x from 0 to p - 1. When p divides a the only root is 0; "
         "modulo 2 every number is its own square. Otherwise Euler's criterion decides: a raised to the power "
         "(p - 1)/2 is 1 modulo p for a square and p - 1 for a non-square, which has no root. For a square, "
         "the Tonelli-Shanks algorithm finds one root r, and p - r is the other. The list of roots is [1], of "
         "length 1, and each root in it squares back to a modulo p.",
         "Modulo 2, the list of square roots of 1 is [1], of length 1."},
        {"sqrt_mod", R"({"a": 3, "p": 7})",
         "This calculation solves x² ≡ 3 (mod 7) for x from 0 to p - 1. When p divides a the only root is 0; "
         "modulo 2 every number is its own square. Otherwise Euler's criterion decides: a raised to the power "
         "(p - 1)/2 is 1 modulo p for a square and p - 1 for a non-square, which has no root. For a square, "
         "the Tonelli-Shanks algorithm finds one root r, and p - r is the other. The list of roots is [], of "
         "length 0, and each root in it squares back to a modulo p.",
         "Modulo 7, the list of square roots of 3 is [], of length 0."},
        {"sqrt_mod", R"({"a": 0, "p": 13})",
         "This calculation solves x² ≡ 0 (mod 13) for x from 0 to p - 1. When p divides a the only root is 0; "
         "modulo 2 every number is its own square. Otherwise Euler's criterion decides: a raised to the power "
         "(p - 1)/2 is 1 modulo p for a square and p - 1 for a non-square, which has no root. For a square, "
         "the Tonelli-Shanks algorithm finds one root r, and p - r is the other. The list of roots is [0], of "
         "length 1, and each root in it squares back to a modulo p.",
         "Modulo 13, the list of square roots of 0 is [0], of length 1."},
        {"sqrt_mod", R"({"a": 10, "p": 13})",
         "This calculation solves x² ≡ 10 (mod 13) for x from 0 to p - 1. When p divides a the only root is 0; "
         "modulo 2 every number is its own square. Otherwise Euler's criterion decides: a raised to the power "
         "(p - 1)/2 is 1 modulo p for a square and p - 1 for a non-square, which has no root. For a square, "
         "the Tonelli-Shanks algorithm finds one root r, and p - r is the other. The list of roots is [6, 7], "
         "of length 2, and each root in it squares back to a modulo p.",
         "Modulo 13, the list of square roots of 10 is [6, 7], of length 2."},
        // two_squares
        {"two_squares", R"({"n": 0})",
         "This calculation tries every x from 0 while 2x² stays at most 0, and keeps x with y = the integer "
         "square root of n − x² whenever y² is exactly n − x². That gives the list of pairs [[0, 0]], of "
         "length 1. Counting signs and order as well, each pair with 0 < x < y stands for 8 representations, "
         "each other pair for 4, except [0, 0] (n = 0 only), which stands for 1; together they make r2 = 1. "
         "For n ≥ 1 this agrees with the divisor formula r2 = 4 (d1 - d3), where d1 and d3 count the divisors "
         "of n that are 1 and 3 modulo 4.",
         "The list of pairs [x, y] with 0 ≤ x ≤ y and x² + y² = 0 is [[0, 0]], of length 1, and r2(0) = 1."},
        {"two_squares", R"({"n": 1})",
         "This calculation tries every x from 0 while 2x² stays at most 1, and keeps x with y = the integer "
         "square root of n − x² whenever y² is exactly n − x². That gives the list of pairs [[0, 1]], of "
         "length 1. Counting signs and order as well, each pair with 0 < x < y stands for 8 representations, "
         "each other pair for 4, except [0, 0] (n = 0 only), which stands for 1; together they make r2 = 4. "
         "For n ≥ 1 this agrees with the divisor formula r2 = 4 (d1 - d3), where d1 and d3 count the divisors "
         "of n that are 1 and 3 modulo 4.",
         "The list of pairs [x, y] with 0 ≤ x ≤ y and x² + y² = 1 is [[0, 1]], of length 1, and r2(1) = 4."},
        {"two_squares", R"({"n": 3})",
         "This calculation tries every x from 0 while 2x² stays at most 3, and keeps x with y = the integer "
         "square root of n − x² whenever y² is exactly n − x². That gives the list of pairs [], of length 0. "
         "Counting signs and order as well, each pair with 0 < x < y stands for 8 representations, each other "
         "pair for 4, except [0, 0] (n = 0 only), which stands for 1; together they make r2 = 0. For n ≥ 1 "
         "this agrees with the divisor formula r2 = 4 (d1 - d3), where d1 and d3 count the divisors of n that "
         "are 1 and 3 modulo 4.",
         "The list of pairs [x, y] with 0 ≤ x ≤ y and x² + y² = 3 is [], of length 0, and r2(3) = 0."},
        {"two_squares", R"({"n": 25})",
         "This calculation tries every x from 0 while 2x² stays at most 25, and keeps x with y = the integer "
         "square root of n − x² whenever y² is exactly n − x². That gives the list of pairs [[0, 5], [3, 4]], "
         "of length 2. Counting signs and order as well, each pair with 0 < x < y stands for 8 "
         "representations, each other pair for 4, except [0, 0] (n = 0 only), which stands for 1; together "
         "they make r2 = 12. For n ≥ 1 this agrees with the divisor formula r2 = 4 (d1 - d3), where d1 and d3 "
         "count the divisors of n that are 1 and 3 modulo 4.",
         "The list of pairs [x, y] with 0 ≤ x ≤ y and x² + y² = 25 is [[0, 5], [3, 4]], of length 2, and "
         "r2(25) = 12."},
        {"two_squares", R"({"n": 1000000000000})",
         "This calculation tries every x from 0 while 2x² stays at most 1000000000000, and keeps x with y = "
         "the integer square root of n − x² whenever y² is exactly n − x². That gives the list of pairs [[0, "
         "1000000], [75840, 997120], [280000, 960000], [352000, 936000], [537600, 843200], [600000, 800000], "
         "[658944, 752192]], of length 7. Counting signs and order as well, each pair with 0 < x < y stands "
         "for 8 representations, each other pair for 4, except [0, 0] (n = 0 only), which stands for 1; "
         "together they make r2 = 52. For n ≥ 1 this agrees with the divisor formula r2 = 4 (d1 - d3), where "
         "d1 and d3 count the divisors of n that are 1 and 3 modulo 4.",
         "The list of pairs [x, y] with 0 ≤ x ≤ y and x² + y² = 1000000000000 is [[0, 1000000], [75840, "
         "997120], [280000, 960000], [352000, 936000], [537600, 843200], [600000, 800000], [658944, 752192]], "
         "of length 7, and r2(1000000000000) = 52."},
    };
    // The array itself is passed, not a pointer to its first row, since the length is deduced from
    // its type. The call is the whole action of the test: everything above it is data, and adding
    // a case means adding a row.
    expect_rows(rows);
}


// The other topics the same way. Counts of 1 and 0 read grammatically ("the
// number of bridges is 1"), a value that may be None (the smallest solution
// of an unsolvable congruence, the cycle of a graph without one) is left out
// of the standard text or the short one says what its absence means, and no
// text repeats the edge list, which may run to a megabyte. partitions_k and
// minimal_cnf have no templates.
TEST(Explanations, CombinatoricsReadTrueAtTheEdgeInputs) {
    // Many results here exceed 64 bits and are written out digit by digit, in both texts of the
    // row. Two smaller ones show the counting. Bracelets of 6 beads in 3 colours: the rotations
    // fix 3 + 9 + 27 + 9 + 3 + 729 = 780 colourings, so there are 780 / 6 = 130 necklaces; the
    // reflections fix 3 · 81 + 3 · 27 = 324, and (780 + 324) / 12 = 92. stars_and_bars with total
    // 12, 4 variables and upper bound 5: C(15, 3) − 4 · C(9, 3) + 6 · C(3, 3) = 455 − 336 + 6 =
    // 125.
    const Row rows[] = {
        // bell
        {"bell", R"({"n": 0})",
         "This calculation counts the partitions of a set of size 0: the ways to split it into non-empty "
         "blocks, where neither the order of the blocks nor the order inside a block matters. It builds the "
         "Bell triangle (Aitken's array) in exact integers: each row starts with the last entry of the row "
         "before, each further entry is the sum of its left neighbour and the entry above that neighbour, and "
         "row n starts with Bₙ. The result is 1. The empty set has exactly one partition, the one without "
         "blocks, so B₀ = 1, and B₁ = 1 as well.",
         "The Bell number for a set of size 0 is calculated as 1."},
        {"bell", R"({"n": 1})",
         "This calculation counts the partitions of a set of size 1: the ways to split it into non-empty "
         "blocks, where neither the order of the blocks nor the order inside a block matters. It builds the "
         "Bell triangle (Aitken's array) in exact integers: each row starts with the last entry of the row "
         "before, each further entry is the sum of its left neighbour and the entry above that neighbour, and "
         "row n starts with Bₙ. The result is 1. The empty set has exactly one partition, the one without "
         "blocks, so B₀ = 1, and B₁ = 1 as well.",
         "The Bell number for a set of size 1 is calculated as 1."},
        {"bell", R"({"n": 5})",
         "This calculation counts the partitions of a set of size 5: the ways to split it into non-empty "
         "blocks, where neither the order of the blocks nor the order inside a block matters. It builds the "
         "Bell triangle (Aitken's array) in exact integers: each row starts with the last entry of the row "
         "before, each further entry is the sum of its left neighbour and the entry above that neighbour, and "
         "row n starts with Bₙ. The result is 52. The empty set has exactly one partition, the one without "
         "blocks, so B₀ = 1, and B₁ = 1 as well.",
         "The Bell number for a set of size 5 is calculated as 52."},
        {"bell", R"({"n": 200})",
         "This calculation counts the partitions of a set of size 200: the ways to split it into non-empty "
         "blocks, where neither the order of the blocks nor the order inside a block matters. It builds the "
         "Bell triangle (Aitken's array) in exact integers: each row starts with the last entry of the row "
         "before, each further entry is the sum of its left neighbour and the entry above that neighbour, and "
         "row n starts with Bₙ. The result is "
         "624748477619370179475169176526172040868676631541156088557319107233592458655068693596197197036539240046478541880130367251305801992731793116433134463929399319082714196961652168013602803041772182448739785880587721883539643696750170168607678730423675712080858884633763266376601388. "
         "The empty set has exactly one partition, the one without blocks, so B₀ = 1, and B₁ = 1 as well.",
         "The Bell number for a set of size 200 is calculated as "
         "62474847761937017947516917652617204086867663154115608855731910723359245865506869359619719703653924004"
         "64785418801303672513058019927317931164331344639293993190827141969616521680136028030417721824487397858"
         "80587721883539643696750170168607678730423675712080858884633763266376601388."},
        // bernoulli
        {"bernoulli", R"({"n": 0})",
         "This calculation finds the Bernoulli number with index 0, in the convention with B₁ = −1/2. Starting "
         "from B₀ = 1 it solves the recurrence Σ C(m + 1, k) Bₖ = 0, the sum over k from 0 to m, for each Bₘ in "
         "turn, in exact fractions, so no rounding enters. The result is the fraction 1/1 in lowest terms, with a "
         "positive denominator, which rounds to the decimal 1. Every Bernoulli number of odd index from 3 on is 0, "
         "and from B₂ on the others alternate in sign.",
         "The Bernoulli number Bₙ for n = 0 is the fraction 1/1 in lowest terms, which rounds to the decimal 1."},
        {"bernoulli", R"({"n": 1})",
         "This calculation finds the Bernoulli number with index 1, in the convention with B₁ = −1/2. Starting "
         "from B₀ = 1 it solves the recurrence Σ C(m + 1, k) Bₖ = 0, the sum over k from 0 to m, for each Bₘ in "
         "turn, in exact fractions, so no rounding enters. The result is the fraction -1/2 in lowest terms, with a "
         "positive denominator, which rounds to the decimal -0.5. Every Bernoulli number of odd index from 3 on is "
         "0, and from B₂ on the others alternate in sign.",
         "The Bernoulli number Bₙ for n = 1 is the fraction -1/2 in lowest terms, which rounds to the decimal -0.5."},
        {"bernoulli", R"({"n": 3})",
         "This calculation finds the Bernoulli number with index 3, in the convention with B₁ = −1/2. Starting "
         "from B₀ = 1 it solves the recurrence Σ C(m + 1, k) Bₖ = 0, the sum over k from 0 to m, for each Bₘ in "
         "turn, in exact fractions, so no rounding enters. The result is the fraction 0/1 in lowest terms, with a "
         "positive denominator, which rounds to the decimal 0. Every Bernoulli number of odd index from 3 on is 0, "
         "and from B₂ on the others alternate in sign.",
         "The Bernoulli number Bₙ for n = 3 is the fraction 0/1 in lowest terms, which rounds to the decimal 0."},
        {"bernoulli", R"({"n": 12})",
         "This calculation finds the Bernoulli number with index 12, in the convention with B₁ = −1/2. Starting "
         "from B₀ = 1 it solves the recurrence Σ C(m + 1, k) Bₖ = 0, the sum over k from 0 to m, for each Bₘ in "
         "turn, in exact fractions, so no rounding enters. The result is the fraction -691/2730 in lowest terms, "
         "with a positive denominator, which rounds to the decimal -0.253114. Every Bernoulli number of odd index "
         "from 3 on is 0, and from B₂ on the others alternate in sign.",
         "The Bernoulli number Bₙ for n = 12 is the fraction -691/2730 in lowest terms, which rounds to the "
         "decimal -0.253114."},
        {"bernoulli", R"({"n": 200})",
         "This calculation finds the Bernoulli number with index 200, in the convention with B₁ = −1/2. Starting "
         "from B₀ = 1 it solves the recurrence Σ C(m + 1, k) Bₖ = 0, the sum over k from 0 to m, for each Bₘ in "
         "turn, in exact fractions, so no rounding enters. The result is the fraction "
         "-498384049428333414764928632140399662108495887457206674968055822617263669621523687568865802302210999132601412697613279391058654527145340515840099290478026350382802884371712359337984274122861159800280019110197888555893671151/1366530 "
         "in lowest terms, with a positive denominator, which rounds to the decimal −3.64708 × 10²¹⁵. Every "
         "Bernoulli number of odd index from 3 on is 0, and from B₂ on the others alternate in sign.",
         "The Bernoulli number Bₙ for n = 200 is the fraction "
         "-498384049428333414764928632140399662108495887457206674968055822617263669621523687568865802302210999132601412697613279391058654527145340515840099290478026350382802884371712359337984274122861159800280019110197888555893671151/1366530 "
         "in lowest terms, which rounds to the decimal −3.64708 × 10²¹⁵."},
        // binomial_term
        {"binomial_term", R"({"a": 2, "b": 3, "n": 5, "k": 2})",
         "This calculation expands (a x + b)ⁿ with a = 2, b = 3 and n = 5 by the binomial theorem: the term "
         "with xᵏ is C(n, k) (a x)ᵏ bⁿ⁻ᵏ, so its coefficient is C(n, k) aᵏ bⁿ⁻ᵏ, taken here for k = 2 in exact "
         "integers of any size. The result is 1080. A power 0⁰ counts as 1, so with a = 0 only x⁰ can have a "
         "coefficient other than 0, and with b = 0 only xⁿ can; the coefficients of all k add up to (a + b)ⁿ. "
         "For k > n the expansion has no xᵏ term, so the coefficient is 0.",
         "In the expansion of (a x + b)ⁿ with a = 2, b = 3 and n = 5, the coefficient of x to the power 2 is "
         "1080."},
        {"binomial_term", R"({"a": 0, "b": 5, "n": 3, "k": 0})",
         "This calculation expands (a x + b)ⁿ with a = 0, b = 5 and n = 3 by the binomial theorem: the term "
         "with xᵏ is C(n, k) (a x)ᵏ bⁿ⁻ᵏ, so its coefficient is C(n, k) aᵏ bⁿ⁻ᵏ, taken here for k = 0 in exact "
         "integers of any size. The result is 125. A power 0⁰ counts as 1, so with a = 0 only x⁰ can have a "
         "coefficient other than 0, and with b = 0 only xⁿ can; the coefficients of all k add up to (a + b)ⁿ. "
         "For k > n the expansion has no xᵏ term, so the coefficient is 0.",
         "In the expansion of (a x + b)ⁿ with a = 0, b = 5 and n = 3, the coefficient of x to the power 0 is "
         "125."},
        {"binomial_term", R"({"a": 1, "b": -1, "n": 0, "k": 0})",
         "This calculation expands (a x + b)ⁿ with a = 1, b = -1 and n = 0 by the binomial theorem: the term "
         "with xᵏ is C(n, k) (a x)ᵏ bⁿ⁻ᵏ, so its coefficient is C(n, k) aᵏ bⁿ⁻ᵏ, taken here for k = 0 in exact "
         "integers of any size. The result is 1. A power 0⁰ counts as 1, so with a = 0 only x⁰ can have a "
         "coefficient other than 0, and with b = 0 only xⁿ can; the coefficients of all k add up to (a + b)ⁿ. "
         "For k > n the expansion has no xᵏ term, so the coefficient is 0.",
         "In the expansion of (a x + b)ⁿ with a = 1, b = -1 and n = 0, the coefficient of x to the power 0 is "
         "1."},
        {"binomial_term", R"({"a": -1, "b": 0, "n": 1000, "k": 1000})",
         "This calculation expands (a x + b)ⁿ with a = -1, b = 0 and n = 1000 by the binomial theorem: the "
         "term with xᵏ is C(n, k) (a x)ᵏ bⁿ⁻ᵏ, so its coefficient is C(n, k) aᵏ bⁿ⁻ᵏ, taken here for k = 1000 "
         "in exact integers of any size. The result is 1. A power 0⁰ counts as 1, so with a = 0 only x⁰ can "
         "have a coefficient other than 0, and with b = 0 only xⁿ can; the coefficients of all k add up to (a "
         "+ b)ⁿ. For k > n the expansion has no xᵏ term, so the coefficient is 0.",
         "In the expansion of (a x + b)ⁿ with a = -1, b = 0 and n = 1000, the coefficient of x to the power "
         "1000 is 1."},
        {"binomial_term", R"({"a": 2, "b": 3, "n": 3, "k": 4})",
         "This calculation expands (a x + b)ⁿ with a = 2, b = 3 and n = 3 by the binomial theorem: the term "
         "with xᵏ is C(n, k) (a x)ᵏ bⁿ⁻ᵏ, so its coefficient is C(n, k) aᵏ bⁿ⁻ᵏ, taken here for k = 4 in exact "
         "integers of any size. The result is 0. A power 0⁰ counts as 1, so with a = 0 only x⁰ can have a "
         "coefficient other than 0, and with b = 0 only xⁿ can; the coefficients of all k add up to (a + b)ⁿ. "
         "For k > n the expansion has no xᵏ term, so the coefficient is 0.",
         "In the expansion of (a x + b)ⁿ with a = 2, b = 3 and n = 3, the coefficient of x to the power 4 is "
         "0."},
        // bracelets
        {"bracelets", R"({"beads": 1, "colours": 1})",
         "This calculation counts the colourings of a circle of n beads with k colours, for n = 1 and k = 1, "
         "where two colourings that differ by a rotation or a reflection count as the same bracelet. By "
         "Burnside's lemma the count is the average number of colourings left unchanged by the n rotations and "
         "n reflections: a rotation by j steps fixes k to the power gcd(j, n) of them, a reflection k to the "
         "power (n + 1)/2 for odd n, and k to the power n/2 + 1 or n/2 for even n, as its axis passes through "
         "two beads or none. The number of bracelets is 1; counting only rotations as the same, the number of "
         "necklaces is 1.",
         "The number of bracelets of n beads in k colours, counting rotations and reflections as the same, is "
         "1 for n = 1 and k = 1."},
        {"bracelets", R"({"beads": 2, "colours": 2})",
         "This calculation counts the colourings of a circle of n beads with k colours, for n = 2 and k = 2, "
         "where two colourings that differ by a rotation or a reflection count as the same bracelet. By "
         "Burnside's lemma the count is the average number of colourings left unchanged by the n rotations and "
         "n reflections: a rotation by j steps fixes k to the power gcd(j, n) of them, a reflection k to the "
         "power (n + 1)/2 for odd n, and k to the power n/2 + 1 or n/2 for even n, as its axis passes through "
         "two beads or none. The number of bracelets is 3; counting only rotations as the same, the number of "
         "necklaces is 3.",
         "The number of bracelets of n beads in k colours, counting rotations and reflections as the same, is "
         "3 for n = 2 and k = 2."},
        {"bracelets", R"({"beads": 6, "colours": 3})",
         "This calculation counts the colourings of a circle of n beads with k colours, for n = 6 and k = 3, "
         "where two colourings that differ by a rotation or a reflection count as the same bracelet. By "
         "Burnside's lemma the count is the average number of colourings left unchanged by the n rotations and "
         "n reflections: a rotation by j steps fixes k to the power gcd(j, n) of them, a reflection k to the "
         "power (n + 1)/2 for odd n, and k to the power n/2 + 1 or n/2 for even n, as its axis passes through "
         "two beads or none. The number of bracelets is 92; counting only rotations as the same, the number of "
         "necklaces is 130.",
         "The number of bracelets of n beads in k colours, counting rotations and reflections as the same, is "
         "92 for n = 6 and k = 3."},
        {"bracelets", R"({"beads": 60, "colours": 60})",
         "This calculation counts the colourings of a circle of n beads with k colours, for n = 60 and k = 60, "
         "where two colourings that differ by a rotation or a reflection count as the same bracelet. By "
         "Burnside's lemma the count is the average number of colourings left unchanged by the n rotations and "
         "n reflections: a rotation by j steps fixes k to the power gcd(j, n) of them, a reflection k to the "
         "power (n + 1)/2 for odd n, and k to the power n/2 + 1 or n/2 for even n, as its axis passes through "
         "two beads or none. The number of bracelets is "
         "407280649839077145744356268948121698880507084800003373219558405523152626842397407941448979088897581998648; "
         "counting only rotations as the same, the number of necklaces is "
         "814561299678154291488712537896243397761014169600000003684565328678889310516794815882897958177795163997296.",
         "The number of bracelets of n beads in k colours, counting rotations and reflections as the same, is "
         "40728064983907714574435626894812169888050708480000337321955840552315262684239740794144897908889758199"
         "8648 for n = 60 and k = 60."},
        // catalan
        {"catalan", R"({"n": 0})",
         "This calculation finds the Catalan number Cₙ for n = 0 from the closed form Cₙ = C(2n, n)/(n + 1), "
         "with the binomial coefficient built in exact integers, so the final division leaves no remainder. "
         "The result is 1. Cₙ counts, among many other things, the balanced strings of n pairs of brackets, "
         "the full binary trees with n + 1 leaves, the triangulations of a convex polygon with n + 2 sides, "
         "and the monotone paths across an n by n grid that never cross its diagonal; C₀ = C₁ = 1.",
         "The Catalan number Cₙ, among other things the number of balanced strings of n pairs of brackets for "
         "n = 0, is 1."},
        {"catalan", R"({"n": 1})",
         "This calculation finds the Catalan number Cₙ for n = 1 from the closed form Cₙ = C(2n, n)/(n + 1), "
         "with the binomial coefficient built in exact integers, so the final division leaves no remainder. "
         "The result is 1. Cₙ counts, among many other things, the balanced strings of n pairs of brackets, "
         "the full binary trees with n + 1 leaves, the triangulations of a convex polygon with n + 2 sides, "
         "and the monotone paths across an n by n grid that never cross its diagonal; C₀ = C₁ = 1.",
         "The Catalan number Cₙ, among other things the number of balanced strings of n pairs of brackets for "
         "n = 1, is 1."},
        {"catalan", R"({"n": 10})",
         "This calculation finds the Catalan number Cₙ for n = 10 from the closed form Cₙ = C(2n, n)/(n + 1), "
         "with the binomial coefficient built in exact integers, so the final division leaves no remainder. "
         "The result is 16796. Cₙ counts, among many other things, the balanced strings of n pairs of "
         "brackets, the full binary trees with n + 1 leaves, the triangulations of a convex polygon with n + 2 "
         "sides, and the monotone paths across an n by n grid that never cross its diagonal; C₀ = C₁ = 1.",
         "The Catalan number Cₙ, among other things the number of balanced strings of n pairs of brackets for "
         "n = 10, is 16796."},
        {"catalan", R"({"n": 500})",
         "This calculation finds the Catalan number Cₙ for n = 500 from the closed form Cₙ = C(2n, n)/(n + 1), "
         "with the binomial coefficient built in exact integers, so the final division leaves no remainder. "
         "The result is "
         "539497486917039060909410566119711128734834348196703167679426896420410037336371644508208550747509720888947317534973145917768881736628103627844100238921194561723883202123256952806711505149177419849031086149939116975191706558395784192643914160118616272189452807591091542120727401415762287153293056320. "
         "Cₙ counts, among many other things, the balanced strings of n pairs of brackets, the full binary "
         "trees with n + 1 leaves, the triangulations of a convex polygon with n + 2 sides, and the monotone "
         "paths across an n by n grid that never cross its diagonal; C₀ = C₁ = 1.",
         "The Catalan number Cₙ, among other things the number of balanced strings of n pairs of brackets for "
         "n = 500, is "
         "539497486917039060909410566119711128734834348196703167679426896420410037336371644508208550747509720888947317534973145917768881736628103627844100238921194561723883202123256952806711505149177419849031086149939116975191706558395784192643914160118616272189452807591091542120727401415762287153293056320."},
        // combinations
        {"combinations", R"({"n": 0, "k": 0})",
         "This calculation counts, for n = 0 and k = 0, the subsets of size k of a set of n distinct items, "
         "the order of choosing left aside: C(n, k) = n!/(k! (n − k)!). It never forms the factorials: with m "
         "the smaller of k and n − k, it multiplies m times by the next factor n − m + i and divides exactly "
         "by i, so that after step i the running value is itself the binomial coefficient C(n − m + i, i). The "
         "result is 1. Choosing none or all of the items can be done in exactly one way, and choosing k or n − "
         "k items gives the same count.",
         "C(0, 0), the number of ways to choose k of n distinct items when the order does not matter, is 1."},
        {"combinations", R"({"n": 52, "k": 5})",
         "This calculation counts, for n = 52 and k = 5, the subsets of size k of a set of n distinct items, "
         "the order of choosing left aside: C(n, k) = n!/(k! (n − k)!). It never forms the factorials: with m "
         "the smaller of k and n − k, it multiplies m times by the next factor n − m + i and divides exactly "
         "by i, so that after step i the running value is itself the binomial coefficient C(n − m + i, i). The "
         "result is 2598960. Choosing none or all of the items can be done in exactly one way, and choosing k "
         "or n − k items gives the same count.",
         "C(52, 5), the number of ways to choose k of n distinct items when the order does not matter, is "
         "2598960."},
        {"combinations", R"({"n": 10, "k": 10})",
         "This calculation counts, for n = 10 and k = 10, the subsets of size k of a set of n distinct items, "
         "the order of choosing left aside: C(n, k) = n!/(k! (n − k)!). It never forms the factorials: with m "
         "the smaller of k and n − k, it multiplies m times by the next factor n − m + i and divides exactly "
         "by i, so that after step i the running value is itself the binomial coefficient C(n − m + i, i). The "
         "result is 1. Choosing none or all of the items can be done in exactly one way, and choosing k or n − "
         "k items gives the same count.",
         "C(10, 10), the number of ways to choose k of n distinct items when the order does not matter, is 1."},
        {"combinations", R"({"n": 1000, "k": 1})",
         "This calculation counts, for n = 1000 and k = 1, the subsets of size k of a set of n distinct "
         "items, the order of choosing left aside: C(n, k) = n!/(k! (n − k)!). It never forms the factorials: "
         "with m the smaller of k and n − k, it multiplies m times by the next factor n − m + i and divides "
         "exactly by i, so that after step i the running value is itself the binomial coefficient C(n − m + i, "
         "i). The result is 1000. Choosing none or all of the items can be done in exactly one way, and "
         "choosing k or n − k items gives the same count.",
         "C(1000, 1), the number of ways to choose k of n distinct items when the order does not matter, is "
         "1000."},
        // derangements
        {"derangements", R"({"n": 0})",
         "This calculation counts, for n = 0, the derangements of n items: the orderings that leave no item "
         "in its original place. It runs the recurrence D(n) = (n − 1)(D(n − 1) + D(n − 2)) from D(0) = 1 and "
         "D(1) = 0 in exact integers: the first item moves to one of the n − 1 other places, and the item it "
         "displaces either takes the first place or does not. The result is 1. Divided by the n! orderings in "
         "all it gives the probability 1 that a random ordering is a derangement, which tends to 1/e ≈ "
         "0.367879 as n grows.",
         "For n = 0, the derangements, orderings of n items with no item in its own place, number 1, a share "
         "1 of all n! orderings."},
        {"derangements", R"({"n": 1})",
         "This calculation counts, for n = 1, the derangements of n items: the orderings that leave no item "
         "in its original place. It runs the recurrence D(n) = (n − 1)(D(n − 1) + D(n − 2)) from D(0) = 1 and "
         "D(1) = 0 in exact integers: the first item moves to one of the n − 1 other places, and the item it "
         "displaces either takes the first place or does not. The result is 0. Divided by the n! orderings in "
         "all it gives the probability 0 that a random ordering is a derangement, which tends to 1/e ≈ "
         "0.367879 as n grows.",
         "For n = 1, the derangements, orderings of n items with no item in its own place, number 0, a share "
         "0 of all n! orderings."},
        {"derangements", R"({"n": 4})",
         "This calculation counts, for n = 4, the derangements of n items: the orderings that leave no item "
         "in its original place. It runs the recurrence D(n) = (n − 1)(D(n − 1) + D(n − 2)) from D(0) = 1 and "
         "D(1) = 0 in exact integers: the first item moves to one of the n − 1 other places, and the item it "
         "displaces either takes the first place or does not. The result is 9. Divided by the n! orderings in "
         "all it gives the probability 0.375 that a random ordering is a derangement, which tends to 1/e ≈ "
         "0.367879 as n grows.",
         "For n = 4, the derangements, orderings of n items with no item in its own place, number 9, a share "
         "0.375 of all n! orderings."},
        {"derangements", R"({"n": 170})",
         "This calculation counts, for n = 170, the derangements of n items: the orderings that leave no item "
         "in its original place. It runs the recurrence D(n) = (n − 1)(D(n − 1) + D(n − 2)) from D(0) = 1 and "
         "D(1) = 0 in exact integers: the first item moves to one of the n − 1 other places, and the item it "
         "displaces either takes the first place or does not. The result is "
         "26698540009084058848264955812321395825887959914198665082198457007742552148309697659197907700457385302"
         "46744326201317924694742766543832700228152902829335499252974344037732279189873094934785783380657349786"
         "34971084683496689467404021927270404994985783725662784944343394933411766002839100809578574414283136939"
         "3521. Divided by the n! orderings in all it gives the probability 0.367879 that a random ordering is "
         "a derangement, which tends to 1/e ≈ 0.367879 as n grows.",
         "For n = 170, the derangements, orderings of n items with no item in its own place, number "
         "26698540009084058848264955812321395825887959914198665082198457007742552148309697659197907700457385302"
         "46744326201317924694742766543832700228152902829335499252974344037732279189873094934785783380657349786"
         "34971084683496689467404021927270404994985783725662784944343394933411766002839100809578574414283136939"
         "3521, a share 0.367879 of all n! orderings."},
        // fibonacci
        {"fibonacci", R"({"n": 0})",
         "This calculation finds the Fibonacci number Fₙ for n = 0. Starting from F₀ = 0 and F₁ = 1 it applies "
         "the recurrence Fₖ = Fₖ₋₁ + Fₖ₋₂ once for each index up to n, keeping only the last two terms, in "
         "exact integers of any size. The result is 0. Two consecutive Fibonacci numbers share no common "
         "factor, and the ratio of one to the one before it tends to the golden ratio (1 + √5)/2 ≈ 1.618034.",
         "The Fibonacci number Fₙ for n = 0, counting from F₀ = 0 and F₁ = 1, is 0."},
        {"fibonacci", R"({"n": 1})",
         "This calculation finds the Fibonacci number Fₙ for n = 1. Starting from F₀ = 0 and F₁ = 1 it applies "
         "the recurrence Fₖ = Fₖ₋₁ + Fₖ₋₂ once for each index up to n, keeping only the last two terms, in "
         "exact integers of any size. The result is 1. Two consecutive Fibonacci numbers share no common "
         "factor, and the ratio of one to the one before it tends to the golden ratio (1 + √5)/2 ≈ 1.618034.",
         "The Fibonacci number Fₙ for n = 1, counting from F₀ = 0 and F₁ = 1, is 1."},
        {"fibonacci", R"({"n": 30})",
         "This calculation finds the Fibonacci number Fₙ for n = 30. Starting from F₀ = 0 and F₁ = 1 it "
         "applies the recurrence Fₖ = Fₖ₋₁ + Fₖ₋₂ once for each index up to n, keeping only the last two "
         "terms, in exact integers of any size. The result is 832040. Two consecutive Fibonacci numbers share "
         "no common factor, and the ratio of one to the one before it tends to the golden ratio (1 + √5)/2 ≈ "
         "1.618034.",
         "The Fibonacci number Fₙ for n = 30, counting from F₀ = 0 and F₁ = 1, is 832040."},
        {"fibonacci", R"({"n": 1000})",
         "This calculation finds the Fibonacci number Fₙ for n = 1000. Starting from F₀ = 0 and F₁ = 1 it "
         "applies the recurrence Fₖ = Fₖ₋₁ + Fₖ₋₂ once for each index up to n, keeping only the last two "
         "terms, in exact integers of any size. The result is "
         "43466557686937456435688527675040625802564660517371780402481729089536555417949051890403879840079255169295922593080322634775209689623239873322471161642996440906533187938298969649928516003704476137795166849228875. "
         "Two consecutive Fibonacci numbers share no common factor, and the ratio of one to the one before it "
         "tends to the golden ratio (1 + √5)/2 ≈ 1.618034.",
         "The Fibonacci number Fₙ for n = 1000, counting from F₀ = 0 and F₁ = 1, is "
         "43466557686937456435688527675040625802564660517371780402481729089536555417949051890403879840079255169295922593080322634775209689623239873322471161642996440906533187938298969649928516003704476137795166849228875."},
        // inclusion_exclusion
        {"inclusion_exclusion", R"({"n": 1, "divisors": "2"})",
         "This calculation counts the whole numbers from 1 to n = 1 that are divisible by at least one of the "
         "divisors 2. By inclusion-exclusion it adds, over every non-empty subset of the divisors, the number "
         "of multiples of their least common multiple, ⌊n / lcm⌋, with a plus sign for subsets of odd size and "
         "a minus sign for those of even size, so that a number divisible by several of the divisors is "
         "counted exactly once. The result is 0, and the count of the numbers from 1 to n divisible by none of "
         "them is 1.",
         "Of the numbers 1 to 1, the count divisible by at least one of 2 is 0; by none, 1."},
        {"inclusion_exclusion", R"({"n": 100, "divisors": "2, 3, 5"})",
         "This calculation counts the whole numbers from 1 to n = 100 that are divisible by at least one of "
         "the divisors 2, 3, 5. By inclusion-exclusion it adds, over every non-empty subset of the divisors, "
         "the number of multiples of their least common multiple, ⌊n / lcm⌋, with a plus sign for subsets of "
         "odd size and a minus sign for those of even size, so that a number divisible by several of the "
         "divisors is counted exactly once. The result is 74, and the count of the numbers from 1 to n "
         "divisible by none of them is 26.",
         "Of the numbers 1 to 100, the count divisible by at least one of 2, 3, 5 is 74; by none, 26."},
        {"inclusion_exclusion", R"({"n": 10, "divisors": "1"})",
         "This calculation counts the whole numbers from 1 to n = 10 that are divisible by at least one of the "
         "divisors 1. By inclusion-exclusion it adds, over every non-empty subset of the divisors, the number "
         "of multiples of their least common multiple, ⌊n / lcm⌋, with a plus sign for subsets of odd size and "
         "a minus sign for those of even size, so that a number divisible by several of the divisors is "
         "counted exactly once. The result is 10, and the count of the numbers from 1 to n divisible by none "
         "of them is 0.",
         "Of the numbers 1 to 10, the count divisible by at least one of 1 is 10; by none, 0."},
        {"inclusion_exclusion", R"({"n": 1000000000000000, "divisors": "2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13"})",
         "This calculation counts the whole numbers from 1 to n = 1000000000000000 that are divisible by at "
         "least one of the divisors 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13. By inclusion-exclusion it adds, "
         "over every non-empty subset of the divisors, the number of multiples of their least common multiple, "
         "⌊n / lcm⌋, with a plus sign for subsets of odd size and a minus sign for those of even size, so that "
         "a number divisible by several of the divisors is counted exactly once. The result is "
         "808191808191810, and the count of the numbers from 1 to n divisible by none of them is "
         "191808191808190.",
         "Of the numbers 1 to 1000000000000000, the count divisible by at least one of 2, 3, 4, 5, 6, 7, 8, "
         "9, 10, 11, 12, 13 is 808191808191810; by none, 191808191808190."},
        // integer_partitions
        {"integer_partitions", R"({"n": 0})",
         "This calculation counts the partitions of n = 0: the ways to write n as a sum of positive whole "
         "numbers when the order of the parts does not matter; 3, 2 + 1 and 1 + 1 + 1 give p(3) = 3. Euler's "
         "pentagonal number theorem gives the recurrence p(m) = Σ (−1)ʲ⁺¹ (p(m − j(3j − 1)/2) + p(m − j(3j + "
         "1)/2)) over j ≥ 1, where p(0) = 1 counts the empty sum and p of a negative number is 0; it is "
         "applied to every m up to n in exact integers. The result is 1.",
         "The number of partitions of 0, the ways to write it as a sum of positive whole numbers when the "
         "order of the parts does not matter, is 1."},
        {"integer_partitions", R"({"n": 1})",
         "This calculation counts the partitions of n = 1: the ways to write n as a sum of positive whole "
         "numbers when the order of the parts does not matter; 3, 2 + 1 and 1 + 1 + 1 give p(3) = 3. Euler's "
         "pentagonal number theorem gives the recurrence p(m) = Σ (−1)ʲ⁺¹ (p(m − j(3j − 1)/2) + p(m − j(3j + "
         "1)/2)) over j ≥ 1, where p(0) = 1 counts the empty sum and p of a negative number is 0; it is "
         "applied to every m up to n in exact integers. The result is 1.",
         "The number of partitions of 1, the ways to write it as a sum of positive whole numbers when the "
         "order of the parts does not matter, is 1."},
        {"integer_partitions", R"({"n": 5})",
         "This calculation counts the partitions of n = 5: the ways to write n as a sum of positive whole "
         "numbers when the order of the parts does not matter; 3, 2 + 1 and 1 + 1 + 1 give p(3) = 3. Euler's "
         "pentagonal number theorem gives the recurrence p(m) = Σ (−1)ʲ⁺¹ (p(m − j(3j − 1)/2) + p(m − j(3j + "
         "1)/2)) over j ≥ 1, where p(0) = 1 counts the empty sum and p of a negative number is 0; it is "
         "applied to every m up to n in exact integers. The result is 7.",
         "The number of partitions of 5, the ways to write it as a sum of positive whole numbers when the "
         "order of the parts does not matter, is 7."},
        {"integer_partitions", R"({"n": 2000})",
         "This calculation counts the partitions of n = 2000: the ways to write n as a sum of positive whole "
         "numbers when the order of the parts does not matter; 3, 2 + 1 and 1 + 1 + 1 give p(3) = 3. Euler's "
         "pentagonal number theorem gives the recurrence p(m) = Σ (−1)ʲ⁺¹ (p(m − j(3j − 1)/2) + p(m − j(3j + "
         "1)/2)) over j ≥ 1, where p(0) = 1 counts the empty sum and p of a negative number is 0; it is "
         "applied to every m up to n in exact integers. The result is "
         "4720819175619413888601432406799959512200344166.",
         "The number of partitions of 2000, the ways to write it as a sum of positive whole numbers when the "
         "order of the parts does not matter, is 4720819175619413888601432406799959512200344166."},
        // lattice_paths
        {"lattice_paths", R"({"right": 0, "up": 0})",
         "This calculation counts the monotone lattice paths from (0, 0) to (m, n) = (0, 0): routes made of "
         "single steps, each one unit right or one unit up. Every such path has m + n steps, and it is fixed "
         "by choosing which m of them go right, so the number of paths is the binomial coefficient C(m + n, "
         "m), computed in exact integers. The result is 1. When either count is 0 the only path is the "
         "straight one, and from (0, 0) to itself it is the empty path; an a by b grid of squares has C(a + b, "
         "a) corner-to-corner paths.",
         "The number of paths from (0, 0) to (0, 0) by unit steps right and up is 1."},
        {"lattice_paths", R"({"right": 3, "up": 2})",
         "This calculation counts the monotone lattice paths from (0, 0) to (m, n) = (3, 2): routes made of "
         "single steps, each one unit right or one unit up. Every such path has m + n steps, and it is fixed "
         "by choosing which m of them go right, so the number of paths is the binomial coefficient C(m + n, "
         "m), computed in exact integers. The result is 10. When either count is 0 the only path is the "
         "straight one, and from (0, 0) to itself it is the empty path; an a by b grid of squares has C(a + b, "
         "a) corner-to-corner paths.",
         "The number of paths from (0, 0) to (3, 2) by unit steps right and up is 10."},
        {"lattice_paths", R"({"right": 0, "up": 1000})",
         "This calculation counts the monotone lattice paths from (0, 0) to (m, n) = (0, 1000): routes made "
         "of single steps, each one unit right or one unit up. Every such path has m + n steps, and it is "
         "fixed by choosing which m of them go right, so the number of paths is the binomial coefficient C(m + "
         "n, m), computed in exact integers. The result is 1. When either count is 0 the only path is the "
         "straight one, and from (0, 0) to itself it is the empty path; an a by b grid of squares has C(a + b, "
         "a) corner-to-corner paths.",
         "The number of paths from (0, 0) to (0, 1000) by unit steps right and up is 1."},
        {"lattice_paths", R"({"right": 500, "up": 500})",
         "This calculation counts the monotone lattice paths from (0, 0) to (m, n) = (500, 500): routes made "
         "of single steps, each one unit right or one unit up. Every such path has m + n steps, and it is "
         "fixed by choosing which m of them go right, so the number of paths is the binomial coefficient C(m + "
         "n, m), computed in exact integers. The result is "
         "27028824094543656951561469362597527549615200844654828700739287510662542870552219389861248392450237016"
         "53626060850215461048022097500506799175498942196995184754236654842637517333561624640797378873443645741"
         "61119497604571044985756287880514600994219426752366915856603136862602484428109296905863799821216320. "
         "When either count is 0 the only path is the straight one, and from (0, 0) to itself it is the empty "
         "path; an a by b grid of squares has C(a + b, a) corner-to-corner paths.",
         "The number of paths from (0, 0) to (500, 500) by unit steps right and up is "
         "27028824094543656951561469362597527549615200844654828700739287510662542870552219389861248392450237016"
         "53626060850215461048022097500506799175498942196995184754236654842637517333561624640797378873443645741"
         "61119497604571044985756287880514600994219426752366915856603136862602484428109296905863799821216320."},
        // lucas
        {"lucas", R"({"n": 0})",
         "This calculation finds the Lucas number Lₙ for n = 0. Starting from L₀ = 2 and L₁ = 1 it applies the "
         "recurrence Lₖ = Lₖ₋₁ + Lₖ₋₂, the Fibonacci rule with other starting values, once for each index up "
         "to n, in exact integers of any size. The result is 2. Lucas and Fibonacci numbers are tied by Lₙ = "
         "Fₙ₋₁ + Fₙ₊₁ for n ≥ 1, and from n = 2 on Lₙ is the whole number nearest to φⁿ, where φ = (1 + √5)/2 "
         "is the golden ratio.",
         "The Lucas number Lₙ for n = 0, counting from L₀ = 2 and L₁ = 1, is 2."},
        {"lucas", R"({"n": 1})",
         "This calculation finds the Lucas number Lₙ for n = 1. Starting from L₀ = 2 and L₁ = 1 it applies the "
         "recurrence Lₖ = Lₖ₋₁ + Lₖ₋₂, the Fibonacci rule with other starting values, once for each index up "
         "to n, in exact integers of any size. The result is 1. Lucas and Fibonacci numbers are tied by Lₙ = "
         "Fₙ₋₁ + Fₙ₊₁ for n ≥ 1, and from n = 2 on Lₙ is the whole number nearest to φⁿ, where φ = (1 + √5)/2 "
         "is the golden ratio.",
         "The Lucas number Lₙ for n = 1, counting from L₀ = 2 and L₁ = 1, is 1."},
        {"lucas", R"({"n": 10})",
         "This calculation finds the Lucas number Lₙ for n = 10. Starting from L₀ = 2 and L₁ = 1 it applies "
         "the recurrence Lₖ = Lₖ₋₁ + Lₖ₋₂, the Fibonacci rule with other starting values, once for each index "
         "up to n, in exact integers of any size. The result is 123. Lucas and Fibonacci numbers are tied by "
         "Lₙ = Fₙ₋₁ + Fₙ₊₁ for n ≥ 1, and from n = 2 on Lₙ is the whole number nearest to φⁿ, where φ = (1 + "
         "√5)/2 is the golden ratio.",
         "The Lucas number Lₙ for n = 10, counting from L₀ = 2 and L₁ = 1, is 123."},
        {"lucas", R"({"n": 1000})",
         "This calculation finds the Lucas number Lₙ for n = 1000. Starting from L₀ = 2 and L₁ = 1 it applies "
         "the recurrence Lₖ = Lₖ₋₁ + Lₖ₋₂, the Fibonacci rule with other starting values, once for each index "
         "up to n, in exact integers of any size. The result is "
         "97194177735908175207981982079326473737797879155345685082728081084772518818444815269080619149045968297679578305403209347401163036907660573971740862463751801641201490284097309096322681531675707666695323797578127. "
         "Lucas and Fibonacci numbers are tied by Lₙ = Fₙ₋₁ + Fₙ₊₁ for n ≥ 1, and from n = 2 on Lₙ is the "
         "whole number nearest to φⁿ, where φ = (1 + √5)/2 is the golden ratio.",
         "The Lucas number Lₙ for n = 1000, counting from L₀ = 2 and L₁ = 1, is "
         "97194177735908175207981982079326473737797879155345685082728081084772518818444815269080619149045968297679578305403209347401163036907660573971740862463751801641201490284097309096322681531675707666695323797578127."},
        // multinomial
        {"multinomial", R"({"counts": "0"})",
         "This calculation counts the ways to split n distinct items into labelled groups of the sizes 0, "
         "which add up to n = 0, the order inside each group left aside; it is also the number of distinct "
         "arrangements of a word in which each letter occurs as often as its group size. The count is the "
         "multinomial coefficient n!/(k1! k2! ··· km!), formed in exact integers by dividing n! by the "
         "factorial of each size in turn. The result is 1. A group of size 0 changes nothing, since 0! = 1, "
         "and a stated total must equal the sum of the sizes.",
         "For the group sizes 0, which add up to n = 0, the multinomial coefficient n!/(k1! k2! ···) is 1."},
        {"multinomial", R"({"counts": "1"})",
         "This calculation counts the ways to split n distinct items into labelled groups of the sizes 1, "
         "which add up to n = 1, the order inside each group left aside; it is also the number of distinct "
         "arrangements of a word in which each letter occurs as often as its group size. The count is the "
         "multinomial coefficient n!/(k1! k2! ··· km!), formed in exact integers by dividing n! by the "
         "factorial of each size in turn. The result is 1. A group of size 0 changes nothing, since 0! = 1, "
         "and a stated total must equal the sum of the sizes.",
         "For the group sizes 1, which add up to n = 1, the multinomial coefficient n!/(k1! k2! ···) is 1."},
        {"multinomial", R"({"counts": "3, 2, 1", "total": 6})",
         "This calculation counts the ways to split n distinct items into labelled groups of the sizes 3, 2, "
         "1, which add up to n = 6, the order inside each group left aside; it is also the number of distinct "
         "arrangements of a word in which each letter occurs as often as its group size. The count is the "
         "multinomial coefficient n!/(k1! k2! ··· km!), formed in exact integers by dividing n! by the "
         "factorial of each size in turn. The result is 60. A group of size 0 changes nothing, since 0! = 1, "
         "and a stated total must equal the sum of the sizes.",
         "For the group sizes 3, 2, 1, which add up to n = 6, the multinomial coefficient n!/(k1! k2! ···) is "
         "60."},
        {"multinomial", R"({"counts": "2, 0, 2"})",
         "This calculation counts the ways to split n distinct items into labelled groups of the sizes 2, 0, "
         "2, which add up to n = 4, the order inside each group left aside; it is also the number of distinct "
         "arrangements of a word in which each letter occurs as often as its group size. The count is the "
         "multinomial coefficient n!/(k1! k2! ··· km!), formed in exact integers by dividing n! by the "
         "factorial of each size in turn. The result is 6. A group of size 0 changes nothing, since 0! = 1, "
         "and a stated total must equal the sum of the sizes.",
         "For the group sizes 2, 0, 2, which add up to n = 4, the multinomial coefficient n!/(k1! k2! ···) is "
         "6."},
        // multisets
        {"multisets", R"({"n": 1, "k": 0})",
         "This calculation counts, for n = 1 and k = 0, the multisets of size k drawn from n types: the "
         "choices of k items where a type may be taken more than once and the order does not matter. By stars "
         "and bars such a choice is a row of k stars and n − 1 bars that separate the types, so the count is "
         "the binomial coefficient C(n + k − 1, k), computed in exact integers. The result is 1. Choosing no "
         "item at all can be done in exactly one way, and from a single type there is exactly one multiset of "
         "each size.",
         "The number of multisets of size k from n types, C(n + k − 1, k), is 1 for n = 1 and k = 0."},
        {"multisets", R"({"n": 1, "k": 1000})",
         "This calculation counts, for n = 1 and k = 1000, the multisets of size k drawn from n types: the "
         "choices of k items where a type may be taken more than once and the order does not matter. By stars "
         "and bars such a choice is a row of k stars and n − 1 bars that separate the types, so the count is "
         "the binomial coefficient C(n + k − 1, k), computed in exact integers. The result is 1. Choosing no "
         "item at all can be done in exactly one way, and from a single type there is exactly one multiset of "
         "each size.",
         "The number of multisets of size k from n types, C(n + k − 1, k), is 1 for n = 1 and k = 1000."},
        {"multisets", R"({"n": 3, "k": 2})",
         "This calculation counts, for n = 3 and k = 2, the multisets of size k drawn from n types: the "
         "choices of k items where a type may be taken more than once and the order does not matter. By stars "
         "and bars such a choice is a row of k stars and n − 1 bars that separate the types, so the count is "
         "the binomial coefficient C(n + k − 1, k), computed in exact integers. The result is 6. Choosing no "
         "item at all can be done in exactly one way, and from a single type there is exactly one multiset of "
         "each size.",
         "The number of multisets of size k from n types, C(n + k − 1, k), is 6 for n = 3 and k = 2."},
        {"multisets", R"({"n": 1000, "k": 100})",
         "This calculation counts, for n = 1000 and k = 100, the multisets of size k drawn from n types: the "
         "choices of k items where a type may be taken more than once and the order does not matter. By stars "
         "and bars such a choice is a row of k stars and n − 1 bars that separate the types, so the count is "
         "the binomial coefficient C(n + k − 1, k), computed in exact integers. The result is "
         "12936065214746850331180147907471448069247159295717938566153419309336225323736586147427319703060689657"
         "09834240274125000692652085569972128251492160. Choosing no item at all can be done in exactly one "
         "way, and from a single type there is exactly one multiset of each size.",
         "The number of multisets of size k from n types, C(n + k − 1, k), is "
         "12936065214746850331180147907471448069247159295717938566153419309336225323736586147427319703060689657"
         "09834240274125000692652085569972128251492160 for n = 1000 and k = 100."},
        // necklaces
        {"necklaces", R"({"beads": 1, "colours": 1})",
         "This calculation counts the colourings of a circle of n beads with k colours, for n = 1 and k = 1, "
         "where two colourings that differ by a rotation count as the same necklace. By Burnside's lemma the "
         "count is the average, over the n rotations, of the number of colourings each leaves unchanged; a "
         "rotation by j steps fixes k to the power gcd(j, n) of them, so the count is the sum of k to the "
         "power gcd(j, n) over j from 1 to n, divided by n. The number of necklaces is 1; counting reflections "
         "as the same as well, the number of bracelets is 1.",
         "The number of necklaces of n beads in k colours, counting rotations as the same, is 1 for n = 1 and "
         "k = 1."},
        {"necklaces", R"({"beads": 2, "colours": 2})",
         "This calculation counts the colourings of a circle of n beads with k colours, for n = 2 and k = 2, "
         "where two colourings that differ by a rotation count as the same necklace. By Burnside's lemma the "
         "count is the average, over the n rotations, of the number of colourings each leaves unchanged; a "
         "rotation by j steps fixes k to the power gcd(j, n) of them, so the count is the sum of k to the "
         "power gcd(j, n) over j from 1 to n, divided by n. The number of necklaces is 3; counting reflections "
         "as the same as well, the number of bracelets is 3.",
         "The number of necklaces of n beads in k colours, counting rotations as the same, is 3 for n = 2 and "
         "k = 2."},
        {"necklaces", R"({"beads": 6, "colours": 3})",
         "This calculation counts the colourings of a circle of n beads with k colours, for n = 6 and k = 3, "
         "where two colourings that differ by a rotation count as the same necklace. By Burnside's lemma the "
         "count is the average, over the n rotations, of the number of colourings each leaves unchanged; a "
         "rotation by j steps fixes k to the power gcd(j, n) of them, so the count is the sum of k to the "
         "power gcd(j, n) over j from 1 to n, divided by n. The number of necklaces is 130; counting "
         "reflections as the same as well, the number of bracelets is 92.",
         "The number of necklaces of n beads in k colours, counting rotations as the same, is 130 for n = 6 "
         "and k = 3."},
        {"necklaces", R"({"beads": 60, "colours": 2})",
         "This calculation counts the colourings of a circle of n beads with k colours, for n = 60 and k = 2, "
         "where two colourings that differ by a rotation count as the same necklace. By Burnside's lemma the "
         "count is the average, over the n rotations, of the number of colourings each leaves unchanged; a "
         "rotation by j steps fixes k to the power gcd(j, n) of them, so the count is the sum of k to the "
         "power gcd(j, n) over j from 1 to n, divided by n. The number of necklaces is 19215358428046176; "
         "counting reflections as the same as well, the number of bracelets is 9607680019329456.",
         "The number of necklaces of n beads in k colours, counting rotations as the same, is "
         "19215358428046176 for n = 60 and k = 2."},
        // partitions_distinct
        {"partitions_distinct", R"({"n": 0})",
         "This calculation counts the partitions of n = 0 into distinct parts: the ways to write n as a sum "
         "of positive whole numbers, no two of them equal, when the order does not matter; 5, 4 + 1 and 3 + 2 "
         "give q(5) = 3. It keeps a count for every total from 0 to n and takes the part sizes 1, 2, ..., n in "
         "turn, each at most once, as in a 0/1 knapsack; q(0) = 1 counts the empty sum. The result is 1, which "
         "by Euler's theorem is also the number of partitions of n into odd parts.",
         "The number of ways to write 0 as a sum of distinct positive whole numbers, the order of the parts "
         "left aside, is 1."},
        {"partitions_distinct", R"({"n": 1})",
         "This calculation counts the partitions of n = 1 into distinct parts: the ways to write n as a sum "
         "of positive whole numbers, no two of them equal, when the order does not matter; 5, 4 + 1 and 3 + 2 "
         "give q(5) = 3. It keeps a count for every total from 0 to n and takes the part sizes 1, 2, ..., n in "
         "turn, each at most once, as in a 0/1 knapsack; q(0) = 1 counts the empty sum. The result is 1, which "
         "by Euler's theorem is also the number of partitions of n into odd parts.",
         "The number of ways to write 1 as a sum of distinct positive whole numbers, the order of the parts "
         "left aside, is 1."},
        {"partitions_distinct", R"({"n": 5})",
         "This calculation counts the partitions of n = 5 into distinct parts: the ways to write n as a sum "
         "of positive whole numbers, no two of them equal, when the order does not matter; 5, 4 + 1 and 3 + 2 "
         "give q(5) = 3. It keeps a count for every total from 0 to n and takes the part sizes 1, 2, ..., n in "
         "turn, each at most once, as in a 0/1 knapsack; q(0) = 1 counts the empty sum. The result is 3, which "
         "by Euler's theorem is also the number of partitions of n into odd parts.",
         "The number of ways to write 5 as a sum of distinct positive whole numbers, the order of the parts "
         "left aside, is 3."},
        {"partitions_distinct", R"({"n": 1000})",
         "This calculation counts the partitions of n = 1000 into distinct parts: the ways to write n as a "
         "sum of positive whole numbers, no two of them equal, when the order does not matter; 5, 4 + 1 and 3 "
         "+ 2 give q(5) = 3. It keeps a count for every total from 0 to n and takes the part sizes 1, 2, ..., "
         "n in turn, each at most once, as in a 0/1 knapsack; q(0) = 1 counts the empty sum. The result is "
         "8635565795744155161506, which by Euler's theorem is also the number of partitions of n into odd "
         "parts.",
         "The number of ways to write 1000 as a sum of distinct positive whole numbers, the order of the "
         "parts left aside, is 8635565795744155161506."},
        // partitions_k
        {"partitions_k", R"({"n": 5, "k": 2})",
         nullptr,
         nullptr},
        // permutations
        {"permutations", R"({"n": 0, "k": 0})",
         "This calculation counts, for n = 0 and k = 0, the ordered arrangements of k items chosen from n "
         "distinct items, where the order matters and no item is used twice: n choices for the first place, n "
         "− 1 for the second, and so on for k places. The count is the falling factorial P(n, k) = n (n − 1) "
         "··· (n − k + 1) = n!/(n − k)!, multiplied out in exact integers: 1. Arranging no item can be done in "
         "exactly one way, and arranging all n items gives n!.",
         "P(0, 0), the number of ordered arrangements of k of n distinct items, is 1."},
        {"permutations", R"({"n": 5, "k": 0})",
         "This calculation counts, for n = 5 and k = 0, the ordered arrangements of k items chosen from n "
         "distinct items, where the order matters and no item is used twice: n choices for the first place, n "
         "− 1 for the second, and so on for k places. The count is the falling factorial P(n, k) = n (n − 1) "
         "··· (n − k + 1) = n!/(n − k)!, multiplied out in exact integers: 1. Arranging no item can be done in "
         "exactly one way, and arranging all n items gives n!.",
         "P(5, 0), the number of ordered arrangements of k of n distinct items, is 1."},
        {"permutations", R"({"n": 10, "k": 3})",
         "This calculation counts, for n = 10 and k = 3, the ordered arrangements of k items chosen from n "
         "distinct items, where the order matters and no item is used twice: n choices for the first place, n "
         "− 1 for the second, and so on for k places. The count is the falling factorial P(n, k) = n (n − 1) "
         "··· (n − k + 1) = n!/(n − k)!, multiplied out in exact integers: 720. Arranging no item can be done "
         "in exactly one way, and arranging all n items gives n!.",
         "P(10, 3), the number of ordered arrangements of k of n distinct items, is 720."},
        {"permutations", R"({"n": 170, "k": 170})",
         "This calculation counts, for n = 170 and k = 170, the ordered arrangements of k items chosen from n "
         "distinct items, where the order matters and no item is used twice: n choices for the first place, n "
         "− 1 for the second, and so on for k places. The count is the falling factorial P(n, k) = n (n − 1) "
         "··· (n − k + 1) = n!/(n − k)!, multiplied out in exact integers: "
         "72574156153079989673967282111292631147169916812964513765435777989005618434017061578523507492426174595"
         "11490991237838520776666022565442753025328900773207510902400430280058295603966612599658257104398558294"
         "25756896631343961226257109494680671120556888045719334021266145280000000000000000000000000000000000000"
         "0000. Arranging no item can be done in exactly one way, and arranging all n items gives n!.",
         "P(170, 170), the number of ordered arrangements of k of n distinct items, is "
         "72574156153079989673967282111292631147169916812964513765435777989005618434017061578523507492426174595"
         "11490991237838520776666022565442753025328900773207510902400430280058295603966612599658257104398558294"
         "25756896631343961226257109494680671120556888045719334021266145280000000000000000000000000000000000000"
         "0000."},
        // pigeonhole_max
        {"pigeonhole_max", R"({"items": 1, "boxes": 1})",
         "This calculation applies the generalised pigeonhole principle to n objects placed into k boxes, for "
         "n = 1 and k = 1. If every box held at most ⌈n/k⌉ − 1 objects, the boxes together would hold at most "
         "k (⌈n/k⌉ − 1), fewer than n, so some box must receive at least ⌈n/k⌉; spreading the objects as "
         "evenly as possible shows that no larger load is forced. The result is ⌈n/k⌉ = 1, computed in exact "
         "integers. With at least as many boxes as objects it is 1.",
         "Placing n objects into k boxes, for n = 1 and k = 1, some box always receives at least ⌈n/k⌉ = 1 of "
         "them."},
        {"pigeonhole_max", R"({"items": 10, "boxes": 3})",
         "This calculation applies the generalised pigeonhole principle to n objects placed into k boxes, for "
         "n = 10 and k = 3. If every box held at most ⌈n/k⌉ − 1 objects, the boxes together would hold at most "
         "k (⌈n/k⌉ − 1), fewer than n, so some box must receive at least ⌈n/k⌉; spreading the objects as "
         "evenly as possible shows that no larger load is forced. The result is ⌈n/k⌉ = 4, computed in exact "
         "integers. With at least as many boxes as objects it is 1.",
         "Placing n objects into k boxes, for n = 10 and k = 3, some box always receives at least ⌈n/k⌉ = 4 "
         "of them."},
        {"pigeonhole_max", R"({"items": 3, "boxes": 10})",
         "This calculation applies the generalised pigeonhole principle to n objects placed into k boxes, for "
         "n = 3 and k = 10. If every box held at most ⌈n/k⌉ − 1 objects, the boxes together would hold at most "
         "k (⌈n/k⌉ − 1), fewer than n, so some box must receive at least ⌈n/k⌉; spreading the objects as "
         "evenly as possible shows that no larger load is forced. The result is ⌈n/k⌉ = 1, computed in exact "
         "integers. With at least as many boxes as objects it is 1.",
         "Placing n objects into k boxes, for n = 3 and k = 10, some box always receives at least ⌈n/k⌉ = 1 "
         "of them."},
        {"pigeonhole_max", R"({"items": 1000000000000000, "boxes": 1})",
         "This calculation applies the generalised pigeonhole principle to n objects placed into k boxes, for "
         "n = 1000000000000000 and k = 1. If every box held at most ⌈n/k⌉ − 1 objects, the boxes together "
         "would hold at most k (⌈n/k⌉ − 1), fewer than n, so some box must receive at least ⌈n/k⌉; spreading "
         "the objects as evenly as possible shows that no larger load is forced. The result is ⌈n/k⌉ = "
         "1000000000000000, computed in exact integers. With at least as many boxes as objects it is 1.",
         "Placing n objects into k boxes, for n = 1000000000000000 and k = 1, some box always receives at "
         "least ⌈n/k⌉ = 1000000000000000 of them."},
        // pigeonhole_needed
        {"pigeonhole_needed", R"({"boxes": 1, "at_least": 1})",
         "This calculation finds the fewest objects that force at least r of them into one of k categories, "
         "for r = 1 and k = 1. With k (r − 1) objects every category can hold exactly r − 1, so none reaches "
         "r; with one object more the categories cannot all stay below r, since k categories of at most r − 1 "
         "objects hold only k (r − 1). The answer is k (r − 1) + 1 = 1, computed in exact integers. For r = 1 "
         "a single object suffices.",
         "The least number of objects that always puts at least r of them into one of k categories is k (r − "
         "1) + 1 = 1 for k = 1 and r = 1."},
        {"pigeonhole_needed", R"({"boxes": 4, "at_least": 3})",
         "This calculation finds the fewest objects that force at least r of them into one of k categories, "
         "for r = 3 and k = 4. With k (r − 1) objects every category can hold exactly r − 1, so none reaches "
         "r; with one object more the categories cannot all stay below r, since k categories of at most r − 1 "
         "objects hold only k (r − 1). The answer is k (r − 1) + 1 = 9, computed in exact integers. For r = 1 "
         "a single object suffices.",
         "The least number of objects that always puts at least r of them into one of k categories is k (r − "
         "1) + 1 = 9 for k = 4 and r = 3."},
        {"pigeonhole_needed", R"({"boxes": 1000000000000000, "at_least": 1000000000000000})",
         "This calculation finds the fewest objects that force at least r of them into one of k categories, "
         "for r = 1000000000000000 and k = 1000000000000000. With k (r − 1) objects every category can hold "
         "exactly r − 1, so none reaches r; with one object more the categories cannot all stay below r, since "
         "k categories of at most r − 1 objects hold only k (r − 1). The answer is k (r − 1) + 1 = "
         "999999999999999000000000000001, computed in exact integers. For r = 1 a single object suffices.",
         "The least number of objects that always puts at least r of them into one of k categories is k (r − "
         "1) + 1 = 999999999999999000000000000001 for k = 1000000000000000 and r = 1000000000000000."},
        // sequences_with_repetition
        {"sequences_with_repetition", R"({"n": 1, "k": 0})",
         "This calculation counts, for n = 1 and k = 0, the sequences of length k whose entries are taken from "
         "n symbols, where a symbol may appear any number of times and the order of the entries matters. By "
         "the multiplication principle each of the k positions is an independent choice among all n symbols, "
         "so the count is nᵏ, computed in exact integers. The result is 1. For k = 0 the only sequence is the "
         "empty one, so the count is 1, and with a single symbol there is exactly one sequence of each length.",
         "The number of sequences of length k over n symbols, repetition allowed, is nᵏ = 1 for n = 1 and k = "
         "0."},
        {"sequences_with_repetition", R"({"n": 1, "k": 7})",
         "This calculation counts, for n = 1 and k = 7, the sequences of length k whose entries are taken from "
         "n symbols, where a symbol may appear any number of times and the order of the entries matters. By "
         "the multiplication principle each of the k positions is an independent choice among all n symbols, "
         "so the count is nᵏ, computed in exact integers. The result is 1. For k = 0 the only sequence is the "
         "empty one, so the count is 1, and with a single symbol there is exactly one sequence of each length.",
         "The number of sequences of length k over n symbols, repetition allowed, is nᵏ = 1 for n = 1 and k = "
         "7."},
        {"sequences_with_repetition", R"({"n": 10, "k": 4})",
         "This calculation counts, for n = 10 and k = 4, the sequences of length k whose entries are taken "
         "from n symbols, where a symbol may appear any number of times and the order of the entries matters. "
         "By the multiplication principle each of the k positions is an independent choice among all n "
         "symbols, so the count is nᵏ, computed in exact integers. The result is 10000. For k = 0 the only "
         "sequence is the empty one, so the count is 1, and with a single symbol there is exactly one sequence "
         "of each length.",
         "The number of sequences of length k over n symbols, repetition allowed, is nᵏ = 10000 for n = 10 and "
         "k = 4."},
        {"sequences_with_repetition", R"({"n": 1000000, "k": 50})",
         "This calculation counts, for n = 1000000 and k = 50, the sequences of length k whose entries are "
         "taken from n symbols, where a symbol may appear any number of times and the order of the entries "
         "matters. By the multiplication principle each of the k positions is an independent choice among all "
         "n symbols, so the count is nᵏ, computed in exact integers. The result is "
         "1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000. "
         "For k = 0 the only sequence is the empty one, so the count is 1, and with a single symbol there is "
         "exactly one sequence of each length.",
         "The number of sequences of length k over n symbols, repetition allowed, is nᵏ = "
         "1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000 "
         "for n = 1000000 and k = 50."},
        // stars_and_bars
        {"stars_and_bars", R"({"total": 0, "variables": 1})",
         "This calculation counts the solutions of x₁ + x₂ + ··· + xₖ = n in whole numbers for n = 0 and k = 1, "
         "where every variable is at least the lower bound L, 0 when none is given, and at most the upper bound U "
         "when one is given. Giving every variable L first leaves n − kL to share freely, which stars and bars "
         "counts as C(n − kL + k − 1, k − 1). The upper bound is enforced by inclusion-exclusion: for each j, the "
         "C(k, j) choices of j variables pushed above U are subtracted or added back with alternating signs. The "
         "result is 1; a total below kL has no solution.",
         "The number of whole-number solutions of x₁ + ··· + xₖ = 0 for k = 1, each xᵢ within the bounds given (by "
         "default ≥ 0), is 1."},
        {"stars_and_bars", R"({"total": 12, "variables": 4})",
         "This calculation counts the solutions of x₁ + x₂ + ··· + xₖ = n in whole numbers for n = 12 and k = 4, "
         "where every variable is at least the lower bound L, 0 when none is given, and at most the upper bound U "
         "when one is given. Giving every variable L first leaves n − kL to share freely, which stars and bars "
         "counts as C(n − kL + k − 1, k − 1). The upper bound is enforced by inclusion-exclusion: for each j, the "
         "C(k, j) choices of j variables pushed above U are subtracted or added back with alternating signs. The "
         "result is 455; a total below kL has no solution.",
         "The number of whole-number solutions of x₁ + ··· + xₖ = 12 for k = 4, each xᵢ within the bounds given "
         "(by default ≥ 0), is 455."},
        {"stars_and_bars", R"({"total": 12, "variables": 4, "lower": 1})",
         "This calculation counts the solutions of x₁ + x₂ + ··· + xₖ = n in whole numbers for n = 12 and k = 4, "
         "where every variable is at least the lower bound L, 0 when none is given, and at most the upper bound U "
         "when one is given. Giving every variable L first leaves n − kL to share freely, which stars and bars "
         "counts as C(n − kL + k − 1, k − 1). The upper bound is enforced by inclusion-exclusion: for each j, the "
         "C(k, j) choices of j variables pushed above U are subtracted or added back with alternating signs. The "
         "result is 165; a total below kL has no solution.",
         "The number of whole-number solutions of x₁ + ··· + xₖ = 12 for k = 4, each xᵢ within the bounds given "
         "(by default ≥ 0), is 165."},
        {"stars_and_bars", R"({"total": 12, "variables": 4, "lower": 0, "upper": 5})",
         "This calculation counts the solutions of x₁ + x₂ + ··· + xₖ = n in whole numbers for n = 12 and k = 4, "
         "where every variable is at least the lower bound L, 0 when none is given, and at most the upper bound U "
         "when one is given. Giving every variable L first leaves n − kL to share freely, which stars and bars "
         "counts as C(n − kL + k − 1, k − 1). The upper bound is enforced by inclusion-exclusion: for each j, the "
         "C(k, j) choices of j variables pushed above U are subtracted or added back with alternating signs. The "
         "result is 125; a total below kL has no solution.",
         "The number of whole-number solutions of x₁ + ··· + xₖ = 12 for k = 4, each xᵢ within the bounds given "
         "(by default ≥ 0), is 125."},
        {"stars_and_bars", R"({"total": 3, "variables": 4, "lower": 1})",
         "This calculation counts the solutions of x₁ + x₂ + ··· + xₖ = n in whole numbers for n = 3 and k = 4, "
         "where every variable is at least the lower bound L, 0 when none is given, and at most the upper bound U "
         "when one is given. Giving every variable L first leaves n − kL to share freely, which stars and bars "
         "counts as C(n − kL + k − 1, k − 1). The upper bound is enforced by inclusion-exclusion: for each j, the "
         "C(k, j) choices of j variables pushed above U are subtracted or added back with alternating signs. The "
         "result is 0; a total below kL has no solution.",
         "The number of whole-number solutions of x₁ + ··· + xₖ = 3 for k = 4, each xᵢ within the bounds given (by "
         "default ≥ 0), is 0."},
        {"stars_and_bars", R"({"total": 2000, "variables": 50})",
         "This calculation counts the solutions of x₁ + x₂ + ··· + xₖ = n in whole numbers for n = 2000 and k = "
         "50, where every variable is at least the lower bound L, 0 when none is given, and at most the upper "
         "bound U when one is given. Giving every variable L first leaves n − kL to share freely, which stars and "
         "bars counts as C(n − kL + k − 1, k − 1). The upper bound is enforced by inclusion-exclusion: for each j, "
         "the C(k, j) choices of j variables pushed above U are subtracted or added back with alternating signs. "
         "The result is "
         "1699035696064405006325229889699178617452274227011916132242332626515718245175634710067496228748579456; a "
         "total below kL has no solution.",
         "The number of whole-number solutions of x₁ + ··· + xₖ = 2000 for k = 50, each xᵢ within the bounds given "
         "(by default ≥ 0), is "
         "1699035696064405006325229889699178617452274227011916132242332626515718245175634710067496228748579456."},
        // stirling1
        {"stirling1", R"({"n": 0, "k": 0})",
         "This calculation finds the unsigned Stirling number of the first kind c(n, k) for n = 0 and k = 0: "
         "the number of permutations of n elements that split into exactly k disjoint cycles. It fills a table "
         "by the recurrence c(n, k) = (n − 1) c(n − 1, k) + c(n − 1, k − 1), since element n either is "
         "inserted after one of the other n − 1 elements in their cycles or forms a cycle of its own, from "
         "c(0, 0) = 1. The result is 1, and the signed Stirling number s(n, k) = (−1)ⁿ⁻ᵏ c(n, k) is 1. Both "
         "are 0 when k > n, and when k = 0 < n.",
         "The number of permutations of n elements with exactly k cycles, c(n, k), is 1 for n = 0 and k = 0."},
        {"stirling1", R"({"n": 1, "k": 0})",
         "This calculation finds the unsigned Stirling number of the first kind c(n, k) for n = 1 and k = 0: "
         "the number of permutations of n elements that split into exactly k disjoint cycles. It fills a table "
         "by the recurrence c(n, k) = (n − 1) c(n − 1, k) + c(n − 1, k − 1), since element n either is "
         "inserted after one of the other n − 1 elements in their cycles or forms a cycle of its own, from "
         "c(0, 0) = 1. The result is 0, and the signed Stirling number s(n, k) = (−1)ⁿ⁻ᵏ c(n, k) is 0. Both "
         "are 0 when k > n, and when k = 0 < n.",
         "The number of permutations of n elements with exactly k cycles, c(n, k), is 0 for n = 1 and k = 0."},
        {"stirling1", R"({"n": 4, "k": 2})",
         "This calculation finds the unsigned Stirling number of the first kind c(n, k) for n = 4 and k = 2: "
         "the number of permutations of n elements that split into exactly k disjoint cycles. It fills a table "
         "by the recurrence c(n, k) = (n − 1) c(n − 1, k) + c(n − 1, k − 1), since element n either is "
         "inserted after one of the other n − 1 elements in their cycles or forms a cycle of its own, from "
         "c(0, 0) = 1. The result is 11, and the signed Stirling number s(n, k) = (−1)ⁿ⁻ᵏ c(n, k) is 11. Both "
         "are 0 when k > n, and when k = 0 < n.",
         "The number of permutations of n elements with exactly k cycles, c(n, k), is 11 for n = 4 and k = 2."},
        {"stirling1", R"({"n": 3, "k": 5})",
         "This calculation finds the unsigned Stirling number of the first kind c(n, k) for n = 3 and k = 5: "
         "the number of permutations of n elements that split into exactly k disjoint cycles. It fills a table "
         "by the recurrence c(n, k) = (n − 1) c(n − 1, k) + c(n − 1, k − 1), since element n either is "
         "inserted after one of the other n − 1 elements in their cycles or forms a cycle of its own, from "
         "c(0, 0) = 1. The result is 0, and the signed Stirling number s(n, k) = (−1)ⁿ⁻ᵏ c(n, k) is 0. Both "
         "are 0 when k > n, and when k = 0 < n.",
         "The number of permutations of n elements with exactly k cycles, c(n, k), is 0 for n = 3 and k = 5."},
        {"stirling1", R"({"n": 100, "k": 1})",
         "This calculation finds the unsigned Stirling number of the first kind c(n, k) for n = 100 and k = 1: "
         "the number of permutations of n elements that split into exactly k disjoint cycles. It fills a table "
         "by the recurrence c(n, k) = (n − 1) c(n − 1, k) + c(n − 1, k − 1), since element n either is "
         "inserted after one of the other n − 1 elements in their cycles or forms a cycle of its own, from "
         "c(0, 0) = 1. The result is "
         "933262154439441526816992388562667004907159682643816214685929638952175999932299156089414639761565182862536979208272237582511852109168640000000000000000000000, "
         "and the signed Stirling number s(n, k) = (−1)ⁿ⁻ᵏ c(n, k) is "
         "-933262154439441526816992388562667004907159682643816214685929638952175999932299156089414639761565182862536979208272237582511852109168640000000000000000000000. "
         "Both are 0 when k > n, and when k = 0 < n.",
         "The number of permutations of n elements with exactly k cycles, c(n, k), is "
         "93326215443944152681699238856266700490715968264381621468592963895217599993229915608941463976156518286"
         "2536979208272237582511852109168640000000000000000000000 for n = 100 and k = 1."},
        // stirling2
        {"stirling2", R"({"n": 0, "k": 0})",
         "This calculation finds the Stirling number of the second kind S(n, k) for n = 0 and k = 0: the "
         "number of ways to split a set of n elements into exactly k non-empty blocks, neither the blocks nor "
         "their contents in any order. It fills a table by the recurrence S(n, k) = k S(n − 1, k) + S(n − 1, k "
         "− 1), since element n either joins one of the k blocks of the others or forms a block of its own, "
         "from S(0, 0) = 1. The result is 1. Labelling the k blocks in each of the k! possible ways gives the "
         "number of onto functions from an n-set to a k-set: 1.",
         "The number of ways to split a set of n elements into k non-empty blocks, S(n, k), is 1 for n = 0 "
         "and k = 0."},
        {"stirling2", R"({"n": 1, "k": 0})",
         "This calculation finds the Stirling number of the second kind S(n, k) for n = 1 and k = 0: the "
         "number of ways to split a set of n elements into exactly k non-empty blocks, neither the blocks nor "
         "their contents in any order. It fills a table by the recurrence S(n, k) = k S(n − 1, k) + S(n − 1, k "
         "− 1), since element n either joins one of the k blocks of the others or forms a block of its own, "
         "from S(0, 0) = 1. The result is 0. Labelling the k blocks in each of the k! possible ways gives the "
         "number of onto functions from an n-set to a k-set: 0.",
         "The number of ways to split a set of n elements into k non-empty blocks, S(n, k), is 0 for n = 1 "
         "and k = 0."},
        {"stirling2", R"({"n": 4, "k": 2})",
         "This calculation finds the Stirling number of the second kind S(n, k) for n = 4 and k = 2: the "
         "number of ways to split a set of n elements into exactly k non-empty blocks, neither the blocks nor "
         "their contents in any order. It fills a table by the recurrence S(n, k) = k S(n − 1, k) + S(n − 1, k "
         "− 1), since element n either joins one of the k blocks of the others or forms a block of its own, "
         "from S(0, 0) = 1. The result is 7. Labelling the k blocks in each of the k! possible ways gives the "
         "number of onto functions from an n-set to a k-set: 14.",
         "The number of ways to split a set of n elements into k non-empty blocks, S(n, k), is 7 for n = 4 "
         "and k = 2."},
        {"stirling2", R"({"n": 3, "k": 5})",
         "This calculation finds the Stirling number of the second kind S(n, k) for n = 3 and k = 5: the "
         "number of ways to split a set of n elements into exactly k non-empty blocks, neither the blocks nor "
         "their contents in any order. It fills a table by the recurrence S(n, k) = k S(n − 1, k) + S(n − 1, k "
         "− 1), since element n either joins one of the k blocks of the others or forms a block of its own, "
         "from S(0, 0) = 1. The result is 0. Labelling the k blocks in each of the k! possible ways gives the "
         "number of onto functions from an n-set to a k-set: 0.",
         "The number of ways to split a set of n elements into k non-empty blocks, S(n, k), is 0 for n = 3 "
         "and k = 5."},
        {"stirling2", R"({"n": 100, "k": 100})",
         "This calculation finds the Stirling number of the second kind S(n, k) for n = 100 and k = 100: the "
         "number of ways to split a set of n elements into exactly k non-empty blocks, neither the blocks nor "
         "their contents in any order. It fills a table by the recurrence S(n, k) = k S(n − 1, k) + S(n − 1, k "
         "− 1), since element n either joins one of the k blocks of the others or forms a block of its own, "
         "from S(0, 0) = 1. The result is 1. Labelling the k blocks in each of the k! possible ways gives the "
         "number of onto functions from an n-set to a k-set: "
         "93326215443944152681699238856266700490715968264381621468592963895217599993229915608941463976156518286"
         "253697920827223758251185210916864000000000000000000000000.",
         "The number of ways to split a set of n elements into k non-empty blocks, S(n, k), is 1 for n = 100 "
         "and k = 100."},
        // word_arrangements
        {"word_arrangements", R"({"word": "a"})",
         "This calculation counts the different words that rearrange the letters of the word a, upper and "
         "lower case read as the same letter and identical letters as indistinguishable. It counts each "
         "letter, {A: 1}, for a length of n = 1, and then places one letter at a time, in order of first "
         "appearance: a letter that occurs c times takes c of the places filled so far, C(places, c) ways. The "
         "product of these binomial coefficients equals the multinomial coefficient n!/(n1! n2! ···), without "
         "ever forming n!, and is 1.",
         "The number of distinct arrangements of the letters of the word a, of length 1, is 1."},
        {"word_arrangements", R"({"word": "banana"})",
         "This calculation counts the different words that rearrange the letters of the word banana, upper "
         "and lower case read as the same letter and identical letters as indistinguishable. It counts each "
         "letter, {A: 3, B: 1, N: 2}, for a length of n = 6, and then places one letter at a time, in order of "
         "first appearance: a letter that occurs c times takes c of the places filled so far, C(places, c) "
         "ways. The product of these binomial coefficients equals the multinomial coefficient n!/(n1! n2! "
         "···), without ever forming n!, and is 60.",
         "The number of distinct arrangements of the letters of the word banana, of length 6, is 60."},
        {"word_arrangements", R"({"word": "MISSISSIPPI"})",
         "This calculation counts the different words that rearrange the letters of the word MISSISSIPPI, "
         "upper and lower case read as the same letter and identical letters as indistinguishable. It counts "
         "each letter, {I: 4, M: 1, P: 2, S: 4}, for a length of n = 11, and then places one letter at a time, "
         "in order of first appearance: a letter that occurs c times takes c of the places filled so far, "
         "C(places, c) ways. The product of these binomial coefficients equals the multinomial coefficient "
         "n!/(n1! n2! ···), without ever forming n!, and is 34650.",
         "The number of distinct arrangements of the letters of the word MISSISSIPPI, of length 11, is 34650."},
        {"word_arrangements", R"({"word": "straße"})",
         "This calculation counts the different words that rearrange the letters of the word straße, upper "
         "and lower case read as the same letter and identical letters as indistinguishable. It counts each "
         "letter, {A: 1, E: 1, R: 1, S: 3, T: 1}, for a length of n = 7, and then places one letter at a time, "
         "in order of first appearance: a letter that occurs c times takes c of the places filled so far, "
         "C(places, c) ways. The product of these binomial coefficients equals the multinomial coefficient "
         "n!/(n1! n2! ···), without ever forming n!, and is 840.",
         "The number of distinct arrangements of the letters of the word straße, of length 7, is 840."},
    };
    // The long numbers are compared as part of the text, so a single wrong or rounded digit fails
    // the row. How a number is cut into literals has no effect, since the compiler joins the
    // pieces: the Bell number for n = 200 is one literal in the standard text and three in the
    // short one.
    expect_rows(rows);
}

// The graphs are given as edge lists, with "A-B" for an undirected and "A->B" for a directed edge.
// A vertex exists only by being named in an edge, so the smallest graph tried is a single edge
// with two vertices, and a disconnected graph is made from two separate edges such as "A-B, C-D".
// Searches and walks take a directed flag as a further input, while directed_cycle,
// strongly_connected and topological_sort are given the arrows alone.
TEST(Explanations, GraphTheoryReadTrueAtTheEdgeInputs) {
    // Where several answers would be correct, the text fixes one by a rule on names, and the rows
    // depend on it. For "2->10, 1->10, 3->1" the vertices without an incoming edge are 2 and 3, so
    // 2 comes first, then 3, which frees 1, and 10 is last: [2, 3, 1, 10]. The walk counts follow
    // the vector step by step: in the triangle, starting from A, the counts at A, B, C are (1, 0,
    // 0), (0, 1, 1), (2, 1, 1), (2, 3, 3), so 2 walks of length 3 return to A.
    const Row rows[] = {
        // articulation_points
        {"articulation_points", R"({"edges": "A-B"})",
         "This calculation finds the articulation points of the undirected graph: the vertices whose removal, "
         "with their edges, leaves more connected components than before. A depth-first search numbers the "
         "vertices in the order it reaches them and finds for each the lowest number reachable from its "
         "subtree by one edge back; a vertex other than the root of a search is an articulation point when "
         "some child cannot reach above it, and a root is one when it has two or more children. The number of "
         "articulation points is 0, and in ascending order they are [].",
         "The number of articulation points, vertices whose removal leaves more components, is 0: []."},
        {"articulation_points", R"({"edges": "A-B, B-C, C-A, C-D, D-E"})",
         "This calculation finds the articulation points of the undirected graph: the vertices whose removal, "
         "with their edges, leaves more connected components than before. A depth-first search numbers the "
         "vertices in the order it reaches them and finds for each the lowest number reachable from its "
         "subtree by one edge back; a vertex other than the root of a search is an articulation point when "
         "some child cannot reach above it, and a root is one when it has two or more children. The number of "
         "articulation points is 2, and in ascending order they are [C, D].",
         "The number of articulation points, vertices whose removal leaves more components, is 2: [C, D]."},
        {"articulation_points", R"({"edges": "A-B, B-C, C-A"})",
         "This calculation finds the articulation points of the undirected graph: the vertices whose removal, "
         "with their edges, leaves more connected components than before. A depth-first search numbers the "
         "vertices in the order it reaches them and finds for each the lowest number reachable from its "
         "subtree by one edge back; a vertex other than the root of a search is an articulation point when "
         "some child cannot reach above it, and a root is one when it has two or more children. The number of "
         "articulation points is 0, and in ascending order they are [].",
         "The number of articulation points, vertices whose removal leaves more components, is 0: []."},
        // bfs_order
        {"bfs_order", R"({"edges": "A-B", "source": "A"})",
         "This calculation runs a breadth-first search from the vertex A, following edges only in their "
         "direction when the graph is directed. A queue holds the vertices found but not yet expanded; each "
         "vertex taken from it adds its unvisited neighbours in ascending order of their names, numerically "
         "when the names are whole numbers. The vertices come out in the order [A, B], 2 of them in all, and "
         "the distances {A: 0, B: 1} give for each reached vertex the fewest edges on a path from the source. "
         "Vertices that cannot be reached from the source do not appear.",
         "Breadth-first search from A visits the vertices in the order [A, B]; the number reached is 2."},
        {"bfs_order", R"({"edges": "A-B, A-C, B-D, C-D, D-E", "source": "A"})",
         "This calculation runs a breadth-first search from the vertex A, following edges only in their "
         "direction when the graph is directed. A queue holds the vertices found but not yet expanded; each "
         "vertex taken from it adds its unvisited neighbours in ascending order of their names, numerically "
         "when the names are whole numbers. The vertices come out in the order [A, B, C, D, E], 5 of them in "
         "all, and the distances {A: 0, B: 1, C: 1, D: 2, E: 3} give for each reached vertex the fewest edges "
         "on a path from the source. Vertices that cannot be reached from the source do not appear.",
         "Breadth-first search from A visits the vertices in the order [A, B, C, D, E]; the number reached is "
         "5."},
        {"bfs_order", R"({"edges": "A->B", "source": "B", "directed": true})",
         "This calculation runs a breadth-first search from the vertex B, following edges only in their "
         "direction when the graph is directed. A queue holds the vertices found but not yet expanded; each "
         "vertex taken from it adds its unvisited neighbours in ascending order of their names, numerically "
         "when the names are whole numbers. The vertices come out in the order [B], 1 of them in all, and the "
         "distances {B: 0} give for each reached vertex the fewest edges on a path from the source. Vertices "
         "that cannot be reached from the source do not appear.",
         "Breadth-first search from B visits the vertices in the order [B]; the number reached is 1."},
        {"bfs_order", R"({"edges": "1-2, 2-10, 1-9, X-Y", "source": "1", "directed": false})",
         "This calculation runs a breadth-first search from the vertex 1, following edges only in their "
         "direction when the graph is directed. A queue holds the vertices found but not yet expanded; each "
         "vertex taken from it adds its unvisited neighbours in ascending order of their names, numerically "
         "when the names are whole numbers. The vertices come out in the order [1, 2, 9, 10], 4 of them in "
         "all, and the distances {1: 0, 2: 1, 9: 1, 10: 2} give for each reached vertex the fewest edges on a "
         "path from the source. Vertices that cannot be reached from the source do not appear.",
         "Breadth-first search from 1 visits the vertices in the order [1, 2, 9, 10]; the number reached is 4."},
        // bridges
        {"bridges", R"({"edges": "A-B"})",
         "This calculation finds the bridges of the undirected graph: the edges whose removal leaves more "
         "connected components than before, because no other path joins their ends. A depth-first search "
         "numbers the vertices in the order it reaches them and finds for each the lowest number reachable "
         "from its subtree by one edge back; the tree edge from u down to v is a bridge exactly when that "
         "lowest number for v is above the number of u. The number of bridges is 1, and as pairs [u, v] with u "
         "< v, in ascending order, they are [[A, B]].",
         "The number of bridges, edges whose removal leaves more components, is 1: [[A, B]]."},
        {"bridges", R"({"edges": "A-B, B-C, C-A"})",
         "This calculation finds the bridges of the undirected graph: the edges whose removal leaves more "
         "connected components than before, because no other path joins their ends. A depth-first search "
         "numbers the vertices in the order it reaches them and finds for each the lowest number reachable "
         "from its subtree by one edge back; the tree edge from u down to v is a bridge exactly when that "
         "lowest number for v is above the number of u. The number of bridges is 0, and as pairs [u, v] with u "
         "< v, in ascending order, they are [].",
         "The number of bridges, edges whose removal leaves more components, is 0: []."},
        {"bridges", R"({"edges": "A-B, B-C, C-A, C-D, D-E"})",
         "This calculation finds the bridges of the undirected graph: the edges whose removal leaves more "
         "connected components than before, because no other path joins their ends. A depth-first search "
         "numbers the vertices in the order it reaches them and finds for each the lowest number reachable "
         "from its subtree by one edge back; the tree edge from u down to v is a bridge exactly when that "
         "lowest number for v is above the number of u. The number of bridges is 2, and as pairs [u, v] with u "
         "< v, in ascending order, they are [[C, D], [D, E]].",
         "The number of bridges, edges whose removal leaves more components, is 2: [[C, D], [D, E]]."},
        // connected_components
        {"connected_components", R"({"edges": "A-B"})",
         "This calculation finds the connected components of an undirected graph: a graph search from each vertex "
         "not yet reached collects every vertex joined to it by a path, and that set is one component. The number "
         "of components is 1, their sizes in descending order are [2], and their members are [[A, B]], each "
         "component in ascending order and the components ordered by their first member. Is the graph connected, "
         "all in one component? yes.",
         "The number of connected components is 1, of sizes [2]; the graph is connected: yes."},
        {"connected_components", R"({"edges": "A-B, C-D, D-E"})",
         "This calculation finds the connected components of an undirected graph: a graph search from each vertex "
         "not yet reached collects every vertex joined to it by a path, and that set is one component. The number "
         "of components is 2, their sizes in descending order are [3, 2], and their members are [[A, B], [C, D, "
         "E]], each component in ascending order and the components ordered by their first member. Is the graph "
         "connected, all in one component? no.",
         "The number of connected components is 2, of sizes [3, 2]; the graph is connected: no."},
        // cycle_rank
        {"cycle_rank", R"({"edges": "A-B"})",
         "This calculation finds the cyclomatic number of the undirected graph, the number of independent cycles: "
         "the edges minus the vertices plus the connected components. A spanning forest has exactly vertices minus "
         "components edges, and each edge beyond it closes one independent cycle. The cyclomatic number is 0; the "
         "graph has a cycle exactly when it is above 0: no.",
         "The cyclomatic number is 0; the graph contains a cycle: no."},
        {"cycle_rank", R"({"edges": "A-B, B-C, C-A, C-D, D-B"})",
         "This calculation finds the cyclomatic number of the undirected graph, the number of independent cycles: "
         "the edges minus the vertices plus the connected components. A spanning forest has exactly vertices minus "
         "components edges, and each edge beyond it closes one independent cycle. The cyclomatic number is 2; the "
         "graph has a cycle exactly when it is above 0: yes.",
         "The cyclomatic number is 2; the graph contains a cycle: yes."},
        // dfs_order
        {"dfs_order", R"({"edges": "A-B, A-C, B-D, C-D, D-E", "source": "A"})",
         "This calculation runs a depth-first search from the vertex A, following edges only in their "
         "direction when the graph is directed. From each vertex it goes on to its first unvisited neighbour "
         "in ascending order of the names, numerically when the names are whole numbers, and comes back to try "
         "the next one only when everything reachable from there has been visited, as a recursive search "
         "would, here kept on an explicit stack. The vertices in the order they are first visited are [A, B, "
         "D, C, E], 5 of them in all; vertices that cannot be reached from the source do not appear.",
         "Depth-first search from A visits the vertices in the order [A, B, D, C, E]; the number reached is 5."},
        {"dfs_order", R"({"edges": "A->B", "source": "B", "directed": true})",
         "This calculation runs a depth-first search from the vertex B, following edges only in their "
         "direction when the graph is directed. From each vertex it goes on to its first unvisited neighbour "
         "in ascending order of the names, numerically when the names are whole numbers, and comes back to try "
         "the next one only when everything reachable from there has been visited, as a recursive search "
         "would, here kept on an explicit stack. The vertices in the order they are first visited are [B], 1 "
         "of them in all; vertices that cannot be reached from the source do not appear.",
         "Depth-first search from B visits the vertices in the order [B]; the number reached is 1."},
        // directed_cycle
        {"directed_cycle", R"({"edges": "A->B"})",
         "This calculation decides whether the directed graph has a directed cycle by Kahn's algorithm: it "
         "repeatedly removes a vertex without incoming edges, together with its outgoing edges. When every "
         "vertex can be removed in this way the order of removal is a topological order and the graph is "
         "acyclic; when some remain, each of them still has an incoming edge from another remaining vertex, "
         "and following such edges backwards must close a cycle. The answer to whether a directed cycle exists "
         "is no, and to whether the graph is acyclic, a DAG, yes.",
         "The directed graph has a cycle: no; it is acyclic: yes."},
        {"directed_cycle", R"({"edges": "A->B, B->C, C->A"})",
         "This calculation decides whether the directed graph has a directed cycle by Kahn's algorithm: it "
         "repeatedly removes a vertex without incoming edges, together with its outgoing edges. When every "
         "vertex can be removed in this way the order of removal is a topological order and the graph is "
         "acyclic; when some remain, each of them still has an incoming edge from another remaining vertex, "
         "and following such edges backwards must close a cycle. The answer to whether a directed cycle exists "
         "is yes, and to whether the graph is acyclic, a DAG, no.",
         "The directed graph has a cycle: yes; it is acyclic: no."},
        // eulerian
        {"eulerian", R"({"edges": "A-B"})",
         "This calculation decides whether an undirected graph has a trail that uses every edge exactly once. An "
         "Euler circuit, a closed such trail, exists exactly when the graph is connected and every vertex has an "
         "even degree; an Euler path exists exactly when it is connected and has zero or two vertices of odd "
         "degree. This graph has 2 vertices of odd degree and is connected: yes. So it has an Euler circuit: no; "
         "and an Euler path: yes.",
         "The graph has 2 vertices of odd degree; connected: yes; Euler circuit: no; Euler path: yes."},
        {"eulerian", R"({"edges": "A-B, B-C, C-A"})",
         "This calculation decides whether an undirected graph has a trail that uses every edge exactly once. An "
         "Euler circuit, a closed such trail, exists exactly when the graph is connected and every vertex has an "
         "even degree; an Euler path exists exactly when it is connected and has zero or two vertices of odd "
         "degree. This graph has 0 vertices of odd degree and is connected: yes. So it has an Euler circuit: yes; "
         "and an Euler path: yes.",
         "The graph has 0 vertices of odd degree; connected: yes; Euler circuit: yes; Euler path: yes."},
        {"eulerian", R"({"edges": "A-B, C-D"})",
         "This calculation decides whether an undirected graph has a trail that uses every edge exactly once. An "
         "Euler circuit, a closed such trail, exists exactly when the graph is connected and every vertex has an "
         "even degree; an Euler path exists exactly when it is connected and has zero or two vertices of odd "
         "degree. This graph has 4 vertices of odd degree and is connected: no. So it has an Euler circuit: no; "
         "and an Euler path: no.",
         "The graph has 4 vertices of odd degree; connected: no; Euler circuit: no; Euler path: no."},
        // girth: the short text is shown only when the standard one cannot be
        // filled, which happens for a graph without a cycle (girth None)
        {"girth", R"({"edges": "A-B"})",
         nullptr,
         "The girth is the length of a shortest cycle; a breadth-first search from every vertex closed no cycle "
         "here, so this graph is a forest and has no girth."},
        {"girth", R"({"edges": "A-B, B-C, C-A"})",
         "This calculation finds the girth of the graph, the number of edges of its shortest cycle. A "
         "breadth-first search runs from every vertex; each edge that leads back to an already reached vertex, "
         "other than the edge a vertex was reached by, closes a walk of length dist(u) + dist(v) + 1, and the "
         "least of these over all starting vertices is the girth, here 3. A forest has no cycle, and its girth is "
         "none. A direct search for cycles of 3, 4, ... vertices confirms the answer.",
         "The girth is the length of a shortest cycle; a breadth-first search from every vertex closed no cycle "
         "here, so this graph is a forest and has no girth."},
        {"girth", R"({"edges": "1-2, 2-3, 3-4, 4-5, 5-1"})",
         "This calculation finds the girth of the graph, the number of edges of its shortest cycle. A "
         "breadth-first search runs from every vertex; each edge that leads back to an already reached vertex, "
         "other than the edge a vertex was reached by, closes a walk of length dist(u) + dist(v) + 1, and the "
         "least of these over all starting vertices is the girth, here 5. A forest has no cycle, and its girth is "
         "none. A direct search for cycles of 3, 4, ... vertices confirms the answer.",
         "The girth is the length of a shortest cycle; a breadth-first search from every vertex closed no cycle "
         "here, so this graph is a forest and has no girth."},
        // graph_degrees
        {"graph_degrees", R"({"edges": "A-B"})",
         "This calculation finds the degree of each vertex of an undirected simple graph, the number of edges at "
         "it. The degrees are {A: 1, B: 1}, and sorted from largest to smallest they form the degree sequence [1, "
         "1]. The graph's numbers of vertices and of edges are 2 and 1, and by the handshake lemma the degrees "
         "add up to twice the number of edges.",
         "The degrees of the vertices are {A: 1, B: 1}, with a maximum degree of 1 and a minimum degree of 1."},
        {"graph_degrees", R"({"edges": "A-B, A-C, B-C, C-D"})",
         "This calculation finds the degree of each vertex of an undirected simple graph, the number of edges at "
         "it. The degrees are {A: 2, B: 2, C: 3, D: 1}, and sorted from largest to smallest they form the degree "
         "sequence [3, 2, 2, 1]. The graph's numbers of vertices and of edges are 4 and 4, and by the handshake "
         "lemma the degrees add up to twice the number of edges.",
         "The degrees of the vertices are {A: 2, B: 2, C: 3, D: 1}, with a maximum degree of 3 and a minimum "
         "degree of 1."},
        // graph_diameter
        {"graph_diameter", R"({"edges": "A-B"})",
         "A breadth-first search from every vertex gives each vertex its eccentricity, its largest distance to "
         "another vertex, in this connected unweighted graph. The diameter, which is the largest distance between "
         "any two vertices, is found to be 1. The radius, representing the smallest eccentricity among all "
         "vertices, is 1. The center consists of the vertices with this minimum eccentricity, listed as [A, B], "
         "while the periphery includes those with the maximum eccentricity, listed as [A, B].",
         "The graph has a diameter of 1 and a radius of 1."},
        {"graph_diameter", R"({"edges": "A-B, B-C, C-D"})",
         "A breadth-first search from every vertex gives each vertex its eccentricity, its largest distance to "
         "another vertex, in this connected unweighted graph. The diameter, which is the largest distance between "
         "any two vertices, is found to be 3. The radius, representing the smallest eccentricity among all "
         "vertices, is 2. The center consists of the vertices with this minimum eccentricity, listed as [B, C], "
         "while the periphery includes those with the maximum eccentricity, listed as [A, D].",
         "The graph has a diameter of 3 and a radius of 2."},
        // hamiltonian_cycle
        {"hamiltonian_cycle", R"({"edges": "A-B"})",
         "This calculation decides whether the graph has a Hamiltonian cycle, a cycle that passes through "
         "every vertex exactly once and returns to its start. A backtracking search starts at the smallest "
         "vertex and extends the path through neighbours in ascending order, giving up on a path as soon as "
         "some vertex can no longer be reached and left again. The answer is no; for a graph that has such a "
         "cycle, the one shown is the first found, from the smallest vertex back to it. A separate table over "
         "all subsets of vertices decides existence again and confirms the answer.",
         "Does the graph have a cycle through every vertex exactly once? no."},
        {"hamiltonian_cycle", R"({"edges": "A-B, B-C, C-A"})",
         "This calculation decides whether the graph has a Hamiltonian cycle, a cycle that passes through "
         "every vertex exactly once and returns to its start. A backtracking search starts at the smallest "
         "vertex and extends the path through neighbours in ascending order, giving up on a path as soon as "
         "some vertex can no longer be reached and left again. The answer is yes; for a graph that has such a "
         "cycle, the one shown is the first found, from the smallest vertex back to it. A separate table over "
         "all subsets of vertices decides existence again and confirms the answer.",
         "Does the graph have a cycle through every vertex exactly once? yes."},
        {"hamiltonian_cycle", R"({"edges": "A-B, A-C, A-D"})",
         "This calculation decides whether the graph has a Hamiltonian cycle, a cycle that passes through "
         "every vertex exactly once and returns to its start. A backtracking search starts at the smallest "
         "vertex and extends the path through neighbours in ascending order, giving up on a path as soon as "
         "some vertex can no longer be reached and left again. The answer is no; for a graph that has such a "
         "cycle, the one shown is the first found, from the smallest vertex back to it. A separate table over "
         "all subsets of vertices decides existence again and confirms the answer.",
         "Does the graph have a cycle through every vertex exactly once? no."},
        // is_tree
        {"is_tree", R"({"edges": "A-B"})",
         "This calculation decides whether the undirected graph, on the vertices named in its edges, is a "
         "tree: connected and without a cycle. It counts the vertices, 2, and the edges, 1, and checks by a "
         "search whether every vertex can be reached from every other: yes. A connected graph on n vertices "
         "has at least n − 1 edges, and exactly n − 1 when it has no cycle, so the graph is a tree exactly "
         "when it is connected and has one edge fewer than it has vertices. The answer is yes.",
         "The numbers of vertices and edges are 2 and 1; connected: yes; a tree: yes."},
        {"is_tree", R"({"edges": "A-B, B-C, C-A"})",
         "This calculation decides whether the undirected graph, on the vertices named in its edges, is a "
         "tree: connected and without a cycle. It counts the vertices, 3, and the edges, 3, and checks by a "
         "search whether every vertex can be reached from every other: yes. A connected graph on n vertices "
         "has at least n − 1 edges, and exactly n − 1 when it has no cycle, so the graph is a tree exactly "
         "when it is connected and has one edge fewer than it has vertices. The answer is no.",
         "The numbers of vertices and edges are 3 and 3; connected: yes; a tree: no."},
        {"is_tree", R"({"edges": "A-B, C-D"})",
         "This calculation decides whether the undirected graph, on the vertices named in its edges, is a "
         "tree: connected and without a cycle. It counts the vertices, 4, and the edges, 2, and checks by a "
         "search whether every vertex can be reached from every other: no. A connected graph on n vertices has "
         "at least n − 1 edges, and exactly n − 1 when it has no cycle, so the graph is a tree exactly when it "
         "is connected and has one edge fewer than it has vertices. The answer is no.",
         "The numbers of vertices and edges are 4 and 2; connected: no; a tree: no."},
        // strongly_connected
        {"strongly_connected", R"({"edges": "A->B"})",
         "This calculation splits the directed graph into its strongly connected components, the largest sets "
         "of vertices in which every vertex reaches every other along directed edges. Tarjan's algorithm does "
         "this in one depth-first search: it keeps the visited vertices on a stack and closes a component at "
         "each vertex whose part of the search has no edge back to a vertex found earlier that is still on the "
         "stack. The number of components is 2, their sizes in descending order are [1, 1], and the "
         "components, each in ascending order and ordered by their first member, are [[A], [B]].",
         "The number of strongly connected components is 2, of sizes [1, 1]."},
        {"strongly_connected", R"({"edges": "A->B, B->C, C->A, C->D"})",
         "This calculation splits the directed graph into its strongly connected components, the largest sets "
         "of vertices in which every vertex reaches every other along directed edges. Tarjan's algorithm does "
         "this in one depth-first search: it keeps the visited vertices on a stack and closes a component at "
         "each vertex whose part of the search has no edge back to a vertex found earlier that is still on the "
         "stack. The number of components is 2, their sizes in descending order are [3, 1], and the "
         "components, each in ascending order and ordered by their first member, are [[A, B, C], [D]].",
         "The number of strongly connected components is 2, of sizes [3, 1]."},
        // topological_sort
        {"topological_sort", R"({"edges": "A->B"})",
         "This calculation finds the lexicographically smallest topological order of a directed acyclic graph: an "
         "order of its vertices in which every edge leads from an earlier vertex to a later one. Kahn's algorithm "
         "repeatedly takes, among the vertices with no incoming edge left, the one with the smallest name "
         "(numerically when the names are integers), and removes its outgoing edges. The order of the 2 vertices "
         "is [A, B].",
         "The lexicographically smallest topological order is [A, B] for a graph with 2 vertices."},
        {"topological_sort", R"({"edges": "2->10, 1->10, 3->1"})",
         "This calculation finds the lexicographically smallest topological order of a directed acyclic graph: an "
         "order of its vertices in which every edge leads from an earlier vertex to a later one. Kahn's algorithm "
         "repeatedly takes, among the vertices with no incoming edge left, the one with the smallest name "
         "(numerically when the names are integers), and removes its outgoing edges. The order of the 4 vertices "
         "is [2, 3, 1, 10].",
         "The lexicographically smallest topological order is [2, 3, 1, 10] for a graph with 4 vertices."},
        // walks_count
        {"walks_count", R"({"edges": "A-B", "source": "A", "target": "A", "length": 0})",
         "This calculation counts the walks of length k = 0 from A to A, following edges only in their "
         "direction when the graph is directed; a walk may visit a vertex or use an edge more than once. It "
         "starts with the count 1 at A and 0 everywhere else and, for each of the k steps, gives every vertex "
         "the sum of the counts of the vertices with an edge into it, which multiplies the vector by the "
         "adjacency matrix. The count at A is 1. A walk of length 0 stays where it starts, so it counts 1 "
         "exactly when the two vertices are the same.",
         "The number of walks of length 0 from A to A is 1."},
        {"walks_count", R"({"edges": "A-B", "source": "A", "target": "B", "length": 1})",
         "This calculation counts the walks of length k = 1 from A to B, following edges only in their "
         "direction when the graph is directed; a walk may visit a vertex or use an edge more than once. It "
         "starts with the count 1 at A and 0 everywhere else and, for each of the k steps, gives every vertex "
         "the sum of the counts of the vertices with an edge into it, which multiplies the vector by the "
         "adjacency matrix. The count at B is 1. A walk of length 0 stays where it starts, so it counts 1 "
         "exactly when the two vertices are the same.",
         "The number of walks of length 1 from A to B is 1."},
        {"walks_count", R"({"edges": "A-B, B-C, C-A", "source": "A", "target": "A", "length": 3})",
         "This calculation counts the walks of length k = 3 from A to A, following edges only in their "
         "direction when the graph is directed; a walk may visit a vertex or use an edge more than once. It "
         "starts with the count 1 at A and 0 everywhere else and, for each of the k steps, gives every vertex "
         "the sum of the counts of the vertices with an edge into it, which multiplies the vector by the "
         "adjacency matrix. The count at A is 2. A walk of length 0 stays where it starts, so it counts 1 "
         "exactly when the two vertices are the same.",
         "The number of walks of length 3 from A to A is 2."},
        {"walks_count", R"({"edges": "A->B, B->A", "source": "A", "target": "B", "length": 200, "directed": true})",
         "This calculation counts the walks of length k = 200 from A to B, following edges only in their "
         "direction when the graph is directed; a walk may visit a vertex or use an edge more than once. It "
         "starts with the count 1 at A and 0 everywhere else and, for each of the k steps, gives every vertex "
         "the sum of the counts of the vertices with an edge into it, which multiplies the vector by the "
         "adjacency matrix. The count at B is 0. A walk of length 0 stays where it starts, so it counts 1 "
         "exactly when the two vertices are the same.",
         "The number of walks of length 200 from A to B is 0."},
        // bipartite
        {"bipartite", R"({"edges": "A-B"})",
         "This calculation tests whether the graph is bipartite: whether its vertices split into two sets so "
         "that every edge joins a vertex of one set to a vertex of the other. A depth-first search gives each "
         "vertex the colour opposite to the vertex it was reached from, starting a new search in every "
         "component; the graph is bipartite exactly when no edge joins two vertices of the same colour, which "
         "happens exactly when it has no cycle of odd length. The answer is yes, and a breadth-first colouring "
         "confirms it.",
         "The graph is bipartite: yes."},
        {"bipartite", R"({"edges": "A-B, B-C, C-A"})",
         "This calculation tests whether the graph is bipartite: whether its vertices split into two sets so "
         "that every edge joins a vertex of one set to a vertex of the other. A depth-first search gives each "
         "vertex the colour opposite to the vertex it was reached from, starting a new search in every "
         "component; the graph is bipartite exactly when no edge joins two vertices of the same colour, which "
         "happens exactly when it has no cycle of odd length. The answer is no, and a breadth-first colouring "
         "confirms it.",
         "The graph is bipartite: no."},
        // chromatic_number
        {"chromatic_number", R"({"edges": "A-B"})",
         "This calculation finds the chromatic number of the graph: the fewest colours that give adjacent "
         "vertices different colours. For k = 1, 2, ... colours a backtracking search colours the vertices in "
         "ascending name order, each with the smallest colour that lets the rest be coloured, and the first k "
         "that succeeds is the answer, 2, with the colouring {A: 1, B: 2}. A second search, with the vertices "
         "by descending degree, confirms that one colour fewer cannot work.",
         "The graph needs 2 colours; a colouring with that many is {A: 1, B: 2}."},
        {"chromatic_number", R"({"edges": "A-B, B-C, C-A, C-D"})",
         "This calculation finds the chromatic number of the graph: the fewest colours that give adjacent "
         "vertices different colours. For k = 1, 2, ... colours a backtracking search colours the vertices in "
         "ascending name order, each with the smallest colour that lets the rest be coloured, and the first k "
         "that succeeds is the answer, 3, with the colouring {A: 1, B: 2, C: 3, D: 1}. A second search, with "
         "the vertices by descending degree, confirms that one colour fewer cannot work.",
         "The graph needs 3 colours; a colouring with that many is {A: 1, B: 2, C: 3, D: 1}."},
        // clique_number
        {"clique_number", R"({"edges": "A-B"})",
         "This calculation finds the clique number of the graph: the most vertices that are all joined to one "
         "another. A Bron-Kerbosch search with pivoting grows cliques vertex by vertex and cuts every branch "
         "that cannot beat the best clique found, so the largest size is 2; of all largest cliques it shows "
         "the one whose vertices, in ascending order, come first: [A, B]. A second search over the vertices by "
         "descending degree confirms that no larger clique exists.",
         "The largest clique has size 2: [A, B]."},
        {"clique_number", R"({"edges": "A-B, B-C, C-A, C-D"})",
         "This calculation finds the clique number of the graph: the most vertices that are all joined to one "
         "another. A Bron-Kerbosch search with pivoting grows cliques vertex by vertex and cuts every branch "
         "that cannot beat the best clique found, so the largest size is 3; of all largest cliques it shows "
         "the one whose vertices, in ascending order, come first: [A, B, C]. A second search over the vertices "
         "by descending degree confirms that no larger clique exists.",
         "The largest clique has size 3: [A, B, C]."},
        // independence_number
        {"independence_number", R"({"edges": "A-B"})",
         "This calculation finds the independence number of the graph: the most vertices of which no two are "
         "joined by an edge. Such a set is a clique of the complement graph, which joins exactly the pairs "
         "that the graph does not, so a Bron-Kerbosch search there gives the size 1; of all largest sets it "
         "shows the one whose vertices, in ascending order, come first: [A]. A second search over the vertices "
         "by ascending degree confirms that no larger set exists.",
         "The largest independent set has size 1: [A]."},
        {"independence_number", R"({"edges": "A-B, A-C, A-D"})",
         "This calculation finds the independence number of the graph: the most vertices of which no two are "
         "joined by an edge. Such a set is a clique of the complement graph, which joins exactly the pairs "
         "that the graph does not, so a Bron-Kerbosch search there gives the size 3; of all largest sets it "
         "shows the one whose vertices, in ascending order, come first: [B, C, D]. A second search over the "
         "vertices by ascending degree confirms that no larger set exists.",
         "The largest independent set has size 3: [B, C, D]."},
        // graph_triangles
        {"graph_triangles", R"({"edges": "A-B"})",
         "This calculation counts the triangles of the graph, the sets of three vertices that are all joined "
         "to one another. Each edge is taken once and contributes the number of vertices adjacent to both of "
         "its ends; every triangle is so counted once at each of its three edges, so the sum divided by 3 is "
         "the number of triangles, here 0. A recount over every triple of vertices confirms it.",
         "The number of triangles in the graph, sets of three vertices all joined to one another, is 0."},
        {"graph_triangles", R"({"edges": "A-B, B-C, C-A"})",
         "This calculation counts the triangles of the graph, the sets of three vertices that are all joined "
         "to one another. Each edge is taken once and contributes the number of vertices adjacent to both of "
         "its ends; every triangle is so counted once at each of its three edges, so the sum divided by 3 is "
         "the number of triangles, here 1. A recount over every triple of vertices confirms it.",
         "The number of triangles in the graph, sets of three vertices all joined to one another, is 1."},
        // spanning_tree_count
        {"spanning_tree_count", R"({"edges": "A-B"})",
         "This calculation counts the spanning trees of the graph: the sets of edges that join every vertex "
         "without forming a cycle. By Kirchhoff's matrix-tree theorem the count is the determinant of the "
         "Laplacian matrix (degrees on the diagonal, -1 for each pair of adjacent vertices) once the row and "
         "column of one vertex are removed. The determinant is taken exactly over fractions, giving 1, and a "
         "fraction-free integer elimination of the same matrix confirms it. A graph that is not connected "
         "gives 0.",
         "The number of spanning trees of the graph, sets of edges that join every vertex without a cycle, is "
         "1."},
        {"spanning_tree_count", R"({"edges": "A-B, C-D"})",
         "This calculation counts the spanning trees of the graph: the sets of edges that join every vertex "
         "without forming a cycle. By Kirchhoff's matrix-tree theorem the count is the determinant of the "
         "Laplacian matrix (degrees on the diagonal, -1 for each pair of adjacent vertices) once the row and "
         "column of one vertex are removed. The determinant is taken exactly over fractions, giving 0, and a "
         "fraction-free integer elimination of the same matrix confirms it. A graph that is not connected "
         "gives 0.",
         "The number of spanning trees of the graph, sets of edges that join every vertex without a cycle, is "
         "0."},
        {"spanning_tree_count", R"({"edges": "A-B, B-C, C-D, D-A"})",
         "This calculation counts the spanning trees of the graph: the sets of edges that join every vertex "
         "without forming a cycle. By Kirchhoff's matrix-tree theorem the count is the determinant of the "
         "Laplacian matrix (degrees on the diagonal, -1 for each pair of adjacent vertices) once the row and "
         "column of one vertex are removed. The determinant is taken exactly over fractions, giving 4, and a "
         "fraction-free integer elimination of the same matrix confirms it. A graph that is not connected "
         "gives 0.",
         "The number of spanning trees of the graph, sets of edges that join every vertex without a cycle, is "
         "4."},
        // prufer_decode
        {"prufer_decode", R"({"sequence": "1"})",
         "This calculation rebuilds the labelled tree whose Prüfer sequence is 1. The tree has n = length + 2 "
         "vertices, numbered 1 to n, here 3; each vertex starts with degree one more than the times it occurs "
         "in the sequence. Each entry in turn is joined to the smallest vertex that is currently a leaf, which "
         "then leaves the tree, and the last two leaves are joined at the end, giving the edges [[1, 2], [1, "
         "3]]. Encoding this tree again gives back the same sequence, which confirms it.",
         "The Prüfer sequence 1 is the code of the tree on 3 vertices with the edges [[1, 2], [1, 3]]."},
        {"prufer_decode", R"({"sequence": "4, 4, 4, 5"})",
         "This calculation rebuilds the labelled tree whose Prüfer sequence is 4, 4, 4, 5. The tree has n = "
         "length + 2 vertices, numbered 1 to n, here 6; each vertex starts with degree one more than the times "
         "it occurs in the sequence. Each entry in turn is joined to the smallest vertex that is currently a "
         "leaf, which then leaves the tree, and the last two leaves are joined at the end, giving the edges "
         "[[1, 4], [2, 4], [3, 4], [4, 5], [5, 6]]. Encoding this tree again gives back the same sequence, "
         "which confirms it.",
         "The Prüfer sequence 4, 4, 4, 5 is the code of the tree on 6 vertices with the edges [[1, 4], [2, "
         "4], [3, 4], [4, 5], [5, 6]]."},
        // prufer_encode
        {"prufer_encode", R"({"edges": "1-2"})",
         "This calculation writes the Prüfer sequence of a labelled tree whose vertices are numbered 1 to n, "
         "or 0 to n - 1. At every step the leaf with the smallest number is removed and the number of its only "
         "neighbour is written down, until two vertices remain; the tree on 2 vertices gives the sequence [], "
         "of n - 2 entries in the tree's own numbering. Decoding the sequence again rebuilds exactly the edges "
         "given, which confirms it. A graph that is not a tree, or whose numbers are not 1 to n or 0 to "
         "n − 1, is refused.",
         "The tree on 2 vertices has the Prüfer sequence []."},
        {"prufer_encode", R"({"edges": "1-4, 2-4, 3-4, 4-5, 5-6"})",
         "This calculation writes the Prüfer sequence of a labelled tree whose vertices are numbered 1 to n, "
         "or 0 to n - 1. At every step the leaf with the smallest number is removed and the number of its only "
         "neighbour is written down, until two vertices remain; the tree on 6 vertices gives the sequence [4, "
         "4, 4, 5], of n - 2 entries in the tree's own numbering. Decoding the sequence again rebuilds exactly "
         "the edges given, which confirms it. A graph that is not a tree, or whose numbers are not 1 to n or "
         "0 to n − 1, is refused.",
         "The tree on 6 vertices has the Prüfer sequence [4, 4, 4, 5]."},
        // graphical_sequence
        {"graphical_sequence", R"({"degrees": "0"})",
         "This calculation decides whether some simple graph, without loops or repeated edges, has the degree "
         "sequence 0. The Havel-Hakimi reduction repeatedly removes the largest remaining degree d and takes "
         "one from each of the next d largest degrees; the sequence is graphical when this ends with only "
         "zeros, and it is not when a degree would fall below zero or too few other vertices are left to "
         "connect to. The answer is yes, and an independent test of the Erdős-Gallai inequalities, with the "
         "degrees sorted largest first, agrees with it.",
         "Is there a simple graph with the degree sequence 0? yes."},
    };
    // The last row, graphical_sequence with the degrees "0", also stands in the first table, with
    // the literals split at other places but the same joined text. A change to that capability's
    // templates therefore has to be made in both tables.
    expect_rows(rows);
}

// Inputs keep their sign in the text, while results are reduced to the range from 0 to m − 1: the
// inverse of -3 modulo 11 is 7, because the inverse of 3 is 4 and 11 − 4 = 7. Several texts say
// that a request is refused, for instance when moduli conflict or a and m share a factor; such
// requests have no row, as each row must be solved. An unsolvable linear congruence is different:
// it counts as solved with 0 solutions, its smallest solution is none, and so its standard text is
// nullptr.
TEST(Explanations, ModularArithmeticReadTrueAtTheEdgeInputs) {
    // Two rows traced. For crt with residues 1, 3 and moduli 4, 6, gcd(4, 6) = 2 divides 3 − 1,
    // and 1 + 4k ≡ 3 modulo 6 first holds for k = 2, giving 9, unique modulo lcm(4, 6) = 12. For
    // 6x ≡ 4 (mod 10), dividing by the gcd 2 leaves 3x ≡ 2 (mod 5); the inverse of 3 is 2, so x =
    // 4, and with the step 5 the solutions below 10 are 4 and 9, hence the count 2.
    const Row rows[] = {
        // crt
        {"crt", R"({"residues": "2, 3, 2", "moduli": "3, 5, 7"})",
         "This calculation solves the system x ≡ rᵢ (mod mᵢ) for the residues 2, 3, 2 and the moduli 3, 5, 7. "
         "It merges the congruences one at a time into a single one, x ≡ c modulo M: with g = gcd(M, m), the "
         "next congruence can hold as well only when g divides r − c, and then the extended Euclidean "
         "algorithm finds the multiple of M to add to c, leaving one congruence modulo lcm(M, m). A system "
         "that fails this test is inconsistent and refused. The smallest non-negative solution is 23, and "
         "every solution differs from it by a multiple of 105, the least common multiple of the moduli.",
         "The smallest non-negative x congruent to 2, 3, 2 modulo 3, 5, 7 respectively is 23; it is unique "
         "modulo 105."},
        {"crt", R"({"residues": "1, 3", "moduli": "4, 6"})",
         "This calculation solves the system x ≡ rᵢ (mod mᵢ) for the residues 1, 3 and the moduli 4, 6. It "
         "merges the congruences one at a time into a single one, x ≡ c modulo M: with g = gcd(M, m), the next "
         "congruence can hold as well only when g divides r − c, and then the extended Euclidean algorithm "
         "finds the multiple of M to add to c, leaving one congruence modulo lcm(M, m). A system that fails "
         "this test is inconsistent and refused. The smallest non-negative solution is 9, and every solution "
         "differs from it by a multiple of 12, the least common multiple of the moduli.",
         "The smallest non-negative x congruent to 1, 3 modulo 4, 6 respectively is 9; it is unique modulo 12."},
        {"crt", R"({"residues": "0, 0", "moduli": "1, 1"})",
         "This calculation solves the system x ≡ rᵢ (mod mᵢ) for the residues 0, 0 and the moduli 1, 1. It "
         "merges the congruences one at a time into a single one, x ≡ c modulo M: with g = gcd(M, m), the next "
         "congruence can hold as well only when g divides r − c, and then the extended Euclidean algorithm "
         "finds the multiple of M to add to c, leaving one congruence modulo lcm(M, m). A system that fails "
         "this test is inconsistent and refused. The smallest non-negative solution is 0, and every solution "
         "differs from it by a multiple of 1, the least common multiple of the moduli.",
         "The smallest non-negative x congruent to 0, 0 modulo 1, 1 respectively is 0; it is unique modulo 1."},
        // discrete_log
        {"discrete_log", R"({"base": 3, "target": 13, "modulus": 17})",
         "This calculation finds the smallest exponent x ≥ 0 with gˣ ≡ h (mod m) for g = 3, h = 13 and m = 17; "
         "g must be coprime to m. Baby-step giant-step, with s the integer square root of m plus 1, stores gʲ "
         "mod m for j from 0 to s − 1, keeping the smallest j for each value, and then tries h g⁻ˢⁱ for i = 0, "
         "1, ..., s until one of them is stored; the first match gives the smallest x = i s + j. The result is "
         "4, and g to that power leaves h modulo m. When no power of g leaves h, the request is refused.",
         "The smallest exponent x ≥ 0 with gˣ ≡ h (mod m), for g = 3, h = 13 and m = 17, is 4."},
        {"discrete_log", R"({"base": 2, "target": 1, "modulus": 5})",
         "This calculation finds the smallest exponent x ≥ 0 with gˣ ≡ h (mod m) for g = 2, h = 1 and m = 5; g "
         "must be coprime to m. Baby-step giant-step, with s the integer square root of m plus 1, stores gʲ "
         "mod m for j from 0 to s − 1, keeping the smallest j for each value, and then tries h g⁻ˢⁱ for i = 0, "
         "1, ..., s until one of them is stored; the first match gives the smallest x = i s + j. The result is "
         "0, and g to that power leaves h modulo m. When no power of g leaves h, the request is refused.",
         "The smallest exponent x ≥ 0 with gˣ ≡ h (mod m), for g = 2, h = 1 and m = 5, is 0."},
        {"discrete_log", R"({"base": 5, "target": 5, "modulus": 999999999989})",
         "This calculation finds the smallest exponent x ≥ 0 with gˣ ≡ h (mod m) for g = 5, h = 5 and m = "
         "999999999989; g must be coprime to m. Baby-step giant-step, with s the integer square root of m plus "
         "1, stores gʲ mod m for j from 0 to s − 1, keeping the smallest j for each value, and then tries h "
         "g⁻ˢⁱ for i = 0, 1, ..., s until one of them is stored; the first match gives the smallest x = i s + "
         "j. The result is 1, and g to that power leaves h modulo m. When no power of g leaves h, the request "
         "is refused.",
         "The smallest exponent x ≥ 0 with gˣ ≡ h (mod m), for g = 5, h = 5 and m = 999999999989, is 1."},
        // linear_congruence
        {"linear_congruence", R"({"a": 3, "b": 4, "m": 7})",
         "This calculation solves a x ≡ b (mod m) for a = 3, b = 4 and m = 7. With g = gcd(a, m) it is solvable "
         "exactly when g divides b; then dividing a, b and m by g leaves a congruence whose coefficient is "
         "invertible, and multiplying by that inverse modulo m/g gives its one solution. The smallest non-negative "
         "solution is 6, and the solutions are it plus multiples of the step m/g = 7, so their number from 0 to m "
         "− 1 is 1.",
         "Number of solutions of 3x ≡ 4 (mod 7): 1. There are some exactly when gcd(3, 7) "
         "divides 4: gcd(3, 7) of them."},
        {"linear_congruence", R"({"a": 6, "b": 4, "m": 10})",
         "This calculation solves a x ≡ b (mod m) for a = 6, b = 4 and m = 10. With g = gcd(a, m) it is solvable "
         "exactly when g divides b; then dividing a, b and m by g leaves a congruence whose coefficient is "
         "invertible, and multiplying by that inverse modulo m/g gives its one solution. The smallest non-negative "
         "solution is 4, and the solutions are it plus multiples of the step m/g = 5, so their number from 0 to m "
         "− 1 is 2.",
         "Number of solutions of 6x ≡ 4 (mod 10): 2. There are some exactly when gcd(6, 10) "
         "divides 4: gcd(6, 10) of them."},
        {"linear_congruence", R"({"a": 4, "b": 3, "m": 6})",
         nullptr,
         "Number of solutions of 4x ≡ 3 (mod 6): 0. There are some exactly when gcd(4, 6) "
         "divides 3: gcd(4, 6) of them."},
        {"linear_congruence", R"({"a": 0, "b": 0, "m": 1})",
         "This calculation solves a x ≡ b (mod m) for a = 0, b = 0 and m = 1. With g = gcd(a, m) it is solvable "
         "exactly when g divides b; then dividing a, b and m by g leaves a congruence whose coefficient is "
         "invertible, and multiplying by that inverse modulo m/g gives its one solution. The smallest non-negative "
         "solution is 0, and the solutions are it plus multiples of the step m/g = 1, so their number from 0 to m "
         "− 1 is 1.",
         "Number of solutions of 0x ≡ 0 (mod 1): 1. There are some exactly when gcd(0, 1) "
         "divides 0: gcd(0, 1) of them."},
        // mod_inverse
        {"mod_inverse", R"({"a": 3, "m": 11})",
         "This calculation finds the inverse of a = 3 modulo m = 11: the number x from 0 to m − 1 with a x ≡ "
         "1 (mod m). The extended Euclidean algorithm writes gcd(a, m) as u a + v m; when that gcd is 1, u a "
         "leaves the remainder 1 on division by m, so u reduced modulo m is the inverse, and no other number "
         "from 0 to m − 1 is. When a and m share a factor there is no inverse, and the request is refused. The "
         "result is 4, and a times it leaves 1 modulo m.",
         "The inverse of 3 modulo 11, the x from 0 to m − 1 with a x ≡ 1 (mod m), is 4."},
        {"mod_inverse", R"({"a": 1, "m": 2})",
         "This calculation finds the inverse of a = 1 modulo m = 2: the number x from 0 to m − 1 with a x ≡ 1 "
         "(mod m). The extended Euclidean algorithm writes gcd(a, m) as u a + v m; when that gcd is 1, u a "
         "leaves the remainder 1 on division by m, so u reduced modulo m is the inverse, and no other number "
         "from 0 to m − 1 is. When a and m share a factor there is no inverse, and the request is refused. The "
         "result is 1, and a times it leaves 1 modulo m.",
         "The inverse of 1 modulo 2, the x from 0 to m − 1 with a x ≡ 1 (mod m), is 1."},
        {"mod_inverse", R"({"a": -3, "m": 11})",
         "This calculation finds the inverse of a = -3 modulo m = 11: the number x from 0 to m − 1 with a x ≡ "
         "1 (mod m). The extended Euclidean algorithm writes gcd(a, m) as u a + v m; when that gcd is 1, u a "
         "leaves the remainder 1 on division by m, so u reduced modulo m is the inverse, and no other number "
         "from 0 to m − 1 is. When a and m share a factor there is no inverse, and the request is refused. The "
         "result is 7, and a times it leaves 1 modulo m.",
         "The inverse of -3 modulo 11, the x from 0 to m − 1 with a x ≡ 1 (mod m), is 7."},
        // mod_pow
        {"mod_pow", R"({"base": 3, "exponent": 200, "modulus": 13})",
         "This calculation finds the remainder of aᵉ on division by m for a = 3, e = 200 and m = 13. Binary "
         "square-and-multiply reduces the base modulo m and then works through the bits of e from the lowest, "
         "squaring the base at each bit and multiplying it into the result where the bit is 1, with a "
         "reduction modulo m after every product, so the full power is never formed. The result is 9, from 0 "
         "to m − 1; any power with e = 0 leaves 1, except modulo 1, where everything leaves 0.",
         "The modular exponentiation of 3 to the power of 200 modulo 13 yields a result of 9."},
        {"mod_pow", R"({"base": 5, "exponent": 0, "modulus": 1})",
         "This calculation finds the remainder of aᵉ on division by m for a = 5, e = 0 and m = 1. Binary "
         "square-and-multiply reduces the base modulo m and then works through the bits of e from the lowest, "
         "squaring the base at each bit and multiplying it into the result where the bit is 1, with a "
         "reduction modulo m after every product, so the full power is never formed. The result is 0, from 0 "
         "to m − 1; any power with e = 0 leaves 1, except modulo 1, where everything leaves 0.",
         "The modular exponentiation of 5 to the power of 0 modulo 1 yields a result of 0."},
        {"mod_pow", R"({"base": -3, "exponent": 3, "modulus": 7})",
         "This calculation finds the remainder of aᵉ on division by m for a = -3, e = 3 and m = 7. Binary "
         "square-and-multiply reduces the base modulo m and then works through the bits of e from the lowest, "
         "squaring the base at each bit and multiplying it into the result where the bit is 1, with a "
         "reduction modulo m after every product, so the full power is never formed. The result is 1, from 0 "
         "to m − 1; any power with e = 0 leaves 1, except modulo 1, where everything leaves 0.",
         "The modular exponentiation of -3 to the power of 3 modulo 7 yields a result of 1."},
        {"mod_pow", R"({"base": 2, "exponent": 0, "modulus": 5})",
         "This calculation finds the remainder of aᵉ on division by m for a = 2, e = 0 and m = 5. Binary "
         "square-and-multiply reduces the base modulo m and then works through the bits of e from the lowest, "
         "squaring the base at each bit and multiplying it into the result where the bit is 1, with a "
         "reduction modulo m after every product, so the full power is never formed. The result is 1, from 0 "
         "to m − 1; any power with e = 0 leaves 1, except modulo 1, where everything leaves 0.",
         "The modular exponentiation of 2 to the power of 0 modulo 5 yields a result of 1."},
        // mod_reduce
        {"mod_reduce", R"({"a": 17, "m": 5})",
         "This calculation divides a = 17 by m = 5 as Euclidean division: a = q m + r with the remainder r "
         "from 0 to m − 1, also when a is negative. The quotient q is the floor of a/m, the largest whole "
         "number not above it, so for negative a it rounds down, away from zero, and the remainder stays "
         "non-negative. The remainder is 2 and the quotient 3; a is divisible by m exactly when the remainder "
         "is 0.",
         "Dividing 17 by 5 leaves the remainder 2, from 0 to m − 1, with the quotient 3."},
        {"mod_reduce", R"({"a": -17, "m": 5})",
         "This calculation divides a = -17 by m = 5 as Euclidean division: a = q m + r with the remainder r "
         "from 0 to m − 1, also when a is negative. The quotient q is the floor of a/m, the largest whole "
         "number not above it, so for negative a it rounds down, away from zero, and the remainder stays "
         "non-negative. The remainder is 3 and the quotient -4; a is divisible by m exactly when the remainder "
         "is 0.",
         "Dividing -17 by 5 leaves the remainder 3, from 0 to m − 1, with the quotient -4."},
        {"mod_reduce", R"({"a": 0, "m": 1})",
         "This calculation divides a = 0 by m = 1 as Euclidean division: a = q m + r with the remainder r "
         "from 0 to m − 1, also when a is negative. The quotient q is the floor of a/m, the largest whole "
         "number not above it, so for negative a it rounds down, away from zero, and the remainder stays "
         "non-negative. The remainder is 0 and the quotient 0; a is divisible by m exactly when the remainder "
         "is 0.",
         "Dividing 0 by 1 leaves the remainder 0, from 0 to m − 1, with the quotient 0."},
        // multiplicative_order
        {"multiplicative_order", R"({"a": 2, "n": 7})",
         "This calculation finds the smallest k ≥ 1 with aᵏ ≡ 1 (mod n) for a = 2 and n = 7; a must be coprime "
         "to n. It reduces a modulo n and starts from Carmichael's function λ(n), which every such order "
         "divides; for each prime p dividing λ(n) it divides the exponent k by p as long as p divides k and a "
         "to the power k/p is still 1 modulo n. What is left is the order, 3. It divides λ(n) and Euler's "
         "totient φ(n), and equals φ(n) exactly when a is a primitive root modulo n.",
         "The multiplicative order of 2 modulo 7, the smallest k ≥ 1 with aᵏ ≡ 1 (mod n), is 3."},
        {"multiplicative_order", R"({"a": 1, "n": 2})",
         "This calculation finds the smallest k ≥ 1 with aᵏ ≡ 1 (mod n) for a = 1 and n = 2; a must be coprime "
         "to n. It reduces a modulo n and starts from Carmichael's function λ(n), which every such order "
         "divides; for each prime p dividing λ(n) it divides the exponent k by p as long as p divides k and a "
         "to the power k/p is still 1 modulo n. What is left is the order, 1. It divides λ(n) and Euler's "
         "totient φ(n), and equals φ(n) exactly when a is a primitive root modulo n.",
         "The multiplicative order of 1 modulo 2, the smallest k ≥ 1 with aᵏ ≡ 1 (mod n), is 1."},
        {"multiplicative_order", R"({"a": -1, "n": 7})",
         "This calculation finds the smallest k ≥ 1 with aᵏ ≡ 1 (mod n) for a = -1 and n = 7; a must be "
         "coprime to n. It reduces a modulo n and starts from Carmichael's function λ(n), which every such "
         "order divides; for each prime p dividing λ(n) it divides the exponent k by p as long as p divides k "
         "and a to the power k/p is still 1 modulo n. What is left is the order, 2. It divides λ(n) and "
         "Euler's totient φ(n), and equals φ(n) exactly when a is a primitive root modulo n.",
         "The multiplicative order of -1 modulo 7, the smallest k ≥ 1 with aᵏ ≡ 1 (mod n), is 2."},
        {"multiplicative_order", R"({"a": 3, "n": 100})",
         "This calculation finds the smallest k ≥ 1 with aᵏ ≡ 1 (mod n) for a = 3 and n = 100; a must be "
         "coprime to n. It reduces a modulo n and starts from Carmichael's function λ(n), which every such "
         "order divides; for each prime p dividing λ(n) it divides the exponent k by p as long as p divides k "
         "and a to the power k/p is still 1 modulo n. What is left is the order, 20. It divides λ(n) and "
         "Euler's totient φ(n), and equals φ(n) exactly when a is a primitive root modulo n.",
         "The multiplicative order of 3 modulo 100, the smallest k ≥ 1 with aᵏ ≡ 1 (mod n), is 20."},
        // primitive_root
        {"primitive_root", R"({"p": 2})",
         "This calculation finds the smallest primitive root modulo the prime p = 2: a number g whose powers g, "
         "g², ..., gᵖ⁻¹ run through every non-zero residue 1 to p − 1. It factorises p − 1 and tries g = 1, 2, 3, "
         "… in turn; g is a primitive root exactly when g to the power (p − 1)/q is not 1 modulo p for any prime q "
         "dividing p − 1, since its order divides p − 1 and would otherwise divide one of those quotients. The "
         "result is 1. Modulo 2 the only non-zero residue is 1, which is its own primitive root.",
         "The smallest primitive root modulo the prime 2, whose powers give every non-zero residue, is 1."},
        {"primitive_root", R"({"p": 3})",
         "This calculation finds the smallest primitive root modulo the prime p = 3: a number g whose powers g, "
         "g², ..., gᵖ⁻¹ run through every non-zero residue 1 to p − 1. It factorises p − 1 and tries g = 1, 2, 3, "
         "… in turn; g is a primitive root exactly when g to the power (p − 1)/q is not 1 modulo p for any prime q "
         "dividing p − 1, since its order divides p − 1 and would otherwise divide one of those quotients. The "
         "result is 2. Modulo 2 the only non-zero residue is 1, which is its own primitive root.",
         "The smallest primitive root modulo the prime 3, whose powers give every non-zero residue, is 2."},
        {"primitive_root", R"({"p": 409})",
         "This calculation finds the smallest primitive root modulo the prime p = 409: a number g whose powers g, "
         "g², ..., gᵖ⁻¹ run through every non-zero residue 1 to p − 1. It factorises p − 1 and tries g = 1, 2, 3, "
         "… in turn; g is a primitive root exactly when g to the power (p − 1)/q is not 1 modulo p for any prime q "
         "dividing p − 1, since its order divides p − 1 and would otherwise divide one of those quotients. The "
         "result is 21. Modulo 2 the only non-zero residue is 1, which is its own primitive root.",
         "The smallest primitive root modulo the prime 409, whose powers give every non-zero residue, is 21."},
    };
    // The modulus 1 rows are the ones most easily broken by a change: everything leaves the
    // remainder 0 there, so 5 to the power 0 gives 0 and not 1. linear_congruence has a further
    // row in the last table, so new wording for it has to be entered there as well.
    expect_rows(rows);
}

// The number to convert is sent as a string, because digits such as FF are not a JSON number and a
// leading minus sign or the letter case has to survive. The text quotes it as typed, so "z" stays
// in lower case in the sentence while converted digits are written in capitals.
TEST(Explanations, NumberRepresentationsReadTrueAtTheEdgeInputs) {
    // The pattern for -5 in 8 bits can be followed by hand: 5 is 00000101, inverting gives
    // 11111010, adding 1 gives 11111011, and that reads as 251 = 256 − 5. The value 127 is the top
    // of the 8-bit range and -2 the bottom of the 2-bit range, so these rows sit on the limits
    // that the text states. In 64 bits, -1 reads as 2⁶⁴ − 1 = 18446744073709551615, which does not
    // fit a signed 64-bit integer.
    const Row rows[] = {
        // base_convert
        {"base_convert", R"({"digits": "FF", "from_base": 16, "to_base": 10})",
         "This calculation rewrites the number FF from base 16 into base 10, with the digits 0 to 9 followed "
         "by the letters A to Z for 10 to 35. Horner's rule reads the digits from the left, multiplying the "
         "value so far by the source base and adding the next digit, which gives the value 255 in base 10. "
         "Repeated division by the target base then gives the new digits as remainders, from the last digit to "
         "the first: 255, in upper-case digits. A leading minus sign is kept, and the value never changes, "
         "only how it is written.",
         "The number FF in base 16 is written 255 in base 10; its value is 255."},
        {"base_convert", R"({"digits": "0", "from_base": 2, "to_base": 36})",
         "This calculation rewrites the number 0 from base 2 into base 36, with the digits 0 to 9 followed by "
         "the letters A to Z for 10 to 35. Horner's rule reads the digits from the left, multiplying the value "
         "so far by the source base and adding the next digit, which gives the value 0 in base 10. Repeated "
         "division by the target base then gives the new digits as remainders, from the last digit to the "
         "first: 0, in upper-case digits. A leading minus sign is kept, and the value never changes, only how "
         "it is written.",
         "The number 0 in base 2 is written 0 in base 36; its value is 0."},
        {"base_convert", R"({"digits": "-101", "from_base": 2, "to_base": 10})",
         "This calculation rewrites the number -101 from base 2 into base 10, with the digits 0 to 9 followed "
         "by the letters A to Z for 10 to 35. Horner's rule reads the digits from the left, multiplying the "
         "value so far by the source base and adding the next digit, which gives the value -5 in base 10. "
         "Repeated division by the target base then gives the new digits as remainders, from the last digit to "
         "the first: -5, in upper-case digits. A leading minus sign is kept, and the value never changes, only "
         "how it is written.",
         "The number -101 in base 2 is written -5 in base 10; its value is -5."},
        {"base_convert", R"({"digits": "z", "from_base": 36, "to_base": 2})",
         "This calculation rewrites the number z from base 36 into base 2, with the digits 0 to 9 followed by "
         "the letters A to Z for 10 to 35. Horner's rule reads the digits from the left, multiplying the value "
         "so far by the source base and adding the next digit, which gives the value 35 in base 10. Repeated "
         "division by the target base then gives the new digits as remainders, from the last digit to the "
         "first: 100011, in upper-case digits. A leading minus sign is kept, and the value never changes, only "
         "how it is written.",
         "The number z in base 36 is written 100011 in base 2; its value is 35."},
        // twos_complement
        {"twos_complement", R"({"n": -5, "bits": 8})",
         "This calculation writes the integer n = -5 in two's complement with b = 8 bits, which holds the "
         "integers from −2ᵇ⁻¹ to 2ᵇ⁻¹ − 1. A non-negative n is written in binary and padded with zeros on the "
         "left to b bits; a negative one is written as |n| in binary, every bit inverted and 1 added, which is "
         "the same as n + 2ᵇ. The pattern is 11111011, and read as an unsigned number, n modulo 2ᵇ, it is 251. "
         "The leftmost bit is 1 exactly when n is negative.",
         "In 8-bit two's complement, -5 is the bit pattern 11111011, which read as an unsigned number is 251."},
        {"twos_complement", R"({"n": 127, "bits": 8})",
         "This calculation writes the integer n = 127 in two's complement with b = 8 bits, which holds the "
         "integers from −2ᵇ⁻¹ to 2ᵇ⁻¹ − 1. A non-negative n is written in binary and padded with zeros on the "
         "left to b bits; a negative one is written as |n| in binary, every bit inverted and 1 added, which is "
         "the same as n + 2ᵇ. The pattern is 01111111, and read as an unsigned number, n modulo 2ᵇ, it is 127. "
         "The leftmost bit is 1 exactly when n is negative.",
         "In 8-bit two's complement, 127 is the bit pattern 01111111, which read as an unsigned number is 127."},
        {"twos_complement", R"({"n": -1, "bits": 64})",
         "This calculation writes the integer n = -1 in two's complement with b = 64 bits, which holds the "
         "integers from −2ᵇ⁻¹ to 2ᵇ⁻¹ − 1. A non-negative n is written in binary and padded with zeros on the "
         "left to b bits; a negative one is written as |n| in binary, every bit inverted and 1 added, which is "
         "the same as n + 2ᵇ. The pattern is 1111111111111111111111111111111111111111111111111111111111111111, "
         "and read as an unsigned number, n modulo 2ᵇ, it is 18446744073709551615. The leftmost bit is 1 "
         "exactly when n is negative.",
         "In 64-bit two's complement, -1 is the bit pattern "
         "1111111111111111111111111111111111111111111111111111111111111111, which read as an unsigned number "
         "is 18446744073709551615."},
        {"twos_complement", R"({"n": 0, "bits": 2})",
         "This calculation writes the integer n = 0 in two's complement with b = 2 bits, which holds the "
         "integers from −2ᵇ⁻¹ to 2ᵇ⁻¹ − 1. A non-negative n is written in binary and padded with zeros on the "
         "left to b bits; a negative one is written as |n| in binary, every bit inverted and 1 added, which is "
         "the same as n + 2ᵇ. The pattern is 00, and read as an unsigned number, n modulo 2ᵇ, it is 0. The "
         "leftmost bit is 1 exactly when n is negative.",
         "In 2-bit two's complement, 0 is the bit pattern 00, which read as an unsigned number is 0."},
        {"twos_complement", R"({"n": -2, "bits": 2})",
         "This calculation writes the integer n = -2 in two's complement with b = 2 bits, which holds the "
         "integers from −2ᵇ⁻¹ to 2ᵇ⁻¹ − 1. A non-negative n is written in binary and padded with zeros on the "
         "left to b bits; a negative one is written as |n| in binary, every bit inverted and 1 added, which is "
         "the same as n + 2ᵇ. The pattern is 10, and read as an unsigned number, n modulo 2ᵇ, it is 2. The "
         "leftmost bit is 1 exactly when n is negative.",
         "In 2-bit two's complement, -2 is the bit pattern 10, which read as an unsigned number is 2."},
    };
    // The bit patterns are compared as text, so leading zeros count: 0 in 2 bits has to appear as
    // 00 and 127 in 8 bits as 01111111. A pattern printed as a plain number would lose them and
    // fail here.
    expect_rows(rows);
}

// The yes and no cases of each question are paired where the wording depends on them. A tautology
// has no counterexample, a contradiction no witness and an unsatisfiable formula no model, yet
// their standard texts are still filled: the sentences explain when such an assignment is reported
// but do not quote it. Adding its value to a template would make the standard text none in just
// these cases.
TEST(Explanations, LogicReadTrueAtTheEdgeInputs) {
    // Row numbers take the first variable as the most significant bit, so p & q is true on row 3
    // alone and its column reads 0001. In the minterm row 0, 1, 2, 5, 6, 7, the term ~A & ~B
    // covers 0 and 1, B & ~C covers 2 and 6, and A & C covers 5 and 7, so three terms suffice.
    // Both minterm rows without dont_cares expect nullptr for the standard text, since that text
    // quotes the missing input; the row with don't-care 0 merges rows 0, 1 and 3 as far as it
    // helps and gets B.
    const Row rows[] = {
        // logic_contradiction
        {"logic_contradiction", R"({"formula": "p & ~p"})",
         "This calculation evaluates the formula p & ~p on every row of its truth table. A contradiction is "
         "false on every row, so the formula is one exactly when no assignment satisfies it. Here the number "
         "of true rows is 0, and the answer is yes. When some row is true, the one with the smallest row "
         "number is reported as the witness, an assignment of every variable of the formula; for a "
         "contradiction there is none.",
         "Is p & ~p a contradiction, false on every row of its truth table? yes; the number of rows where it "
         "is true is 0."},
        {"logic_contradiction", R"({"formula": "p & q"})",
         "This calculation evaluates the formula p & q on every row of its truth table. A contradiction is "
         "false on every row, so the formula is one exactly when no assignment satisfies it. Here the number "
         "of true rows is 1, and the answer is no. When some row is true, the one with the smallest row number "
         "is reported as the witness, an assignment of every variable of the formula; for a contradiction "
         "there is none.",
         "Is p & q a contradiction, false on every row of its truth table? no; the number of rows where it is "
         "true is 1."},
        // logic_tautology
        {"logic_tautology", R"({"formula": "p | ~p"})",
         "This calculation evaluates the formula p | ~p on every row of its truth table. A tautology is true "
         "on every row, so the formula is one exactly when no row is false. Here the number of false rows is "
         "0, and the answer is yes. When some row is false, the one with the smallest row number is reported "
         "as the counterexample, an assignment of every variable of the formula; when there is none, no "
         "counterexample is given.",
         "Is p | ~p a tautology, true on every row of its truth table? yes; the number of rows where it is "
         "false is 0."},
        {"logic_tautology", R"({"formula": "p -> q"})",
         "This calculation evaluates the formula p -> q on every row of its truth table. A tautology is true "
         "on every row, so the formula is one exactly when no row is false. Here the number of false rows is "
         "1, and the answer is no. When some row is false, the one with the smallest row number is reported as "
         "the counterexample, an assignment of every variable of the formula; when there is none, no "
         "counterexample is given.",
         "Is p -> q a tautology, true on every row of its truth table? no; the number of rows where it is "
         "false is 1."},
        // logic_satisfiable
        {"logic_satisfiable", R"({"formula": "p & ~p"})",
         "This calculation evaluates the formula p & ~p on every row of its truth table and counts the rows "
         "where it is true, its models; their number is 0. The formula is satisfiable when at least one model "
         "exists, so the answer is no. The model with the smallest row number is reported as the first model, "
         "an assignment of every variable of the formula; when there is no model, none is given.",
         "Is p & ~p satisfiable? no; the number of its models, the assignments that make it true, is 0."},
        {"logic_satisfiable", R"({"formula": "p & q"})",
         "This calculation evaluates the formula p & q on every row of its truth table and counts the rows "
         "where it is true, its models; their number is 1. The formula is satisfiable when at least one model "
         "exists, so the answer is yes. The model with the smallest row number is reported as the first model, "
         "an assignment of every variable of the formula; when there is no model, none is given.",
         "Is p & q satisfiable? yes; the number of its models, the assignments that make it true, is 1."},
        // logic_equivalence
        {"logic_equivalence", R"({"formula1": "p -> q", "formula2": "~p | q"})",
         "This calculation tabulates both formulas, p -> q and ~p | q, over the variables that occur in "
         "either of them, so a variable missing from one formula still splits its rows. The two formulas are "
         "equivalent when their values agree on every row. Here the number of rows on which they differ is 0, "
         "and the answer is yes. When some row differs, the one with the smallest number is reported as the "
         "counterexample, an assignment of every variable of both formulas; equivalent formulas have none.",
         "Are p -> q and ~p | q equivalent? yes. The number of assignments on which they differ is 0."},
        {"logic_equivalence", R"({"formula1": "p", "formula2": "q"})",
         "This calculation tabulates both formulas, p and q, over the variables that occur in either of them, "
         "so a variable missing from one formula still splits its rows. The two formulas are equivalent when "
         "their values agree on every row. Here the number of rows on which they differ is 2, and the answer "
         "is no. When some row differs, the one with the smallest number is reported as the counterexample, an "
         "assignment of every variable of both formulas; equivalent formulas have none.",
         "Are p and q equivalent? no. The number of assignments on which they differ is 2."},
        // logic_evaluate
        {"logic_evaluate", R"({"formula": "p -> q", "assignment": "p=1, q=0"})",
         "This calculation reads the formula p -> q and the truth values p=1, q=0, one for each variable of "
         "the formula, and evaluates the formula from its innermost parts outwards: negation first, then and, "
         "exclusive or, or, implication and equivalence. Whether the whole formula is true with these values: "
         "no.",
         "Under the assignment p=1, q=0, is the formula p -> q true? no."},
        // truth_table
        {"truth_table", R"({"formula": "p"})",
         "This calculation reads the formula p and evaluates it on every assignment of truth values to its "
         "variables, taken in ascending order; a constant formula has no variable and the one row 0. Row r gives "
         "the first variable the most significant bit of r, so row 0 makes every variable false and the last row "
         "makes every variable true. Writing 1 for a true row and 0 for a false one gives the column 01; the "
         "number of rows where the formula is true is 1, and their numbers are the minterms [1].",
         "The formula p over the variables [p] has the values 01, true on the rows [1], their number 1."},
        {"truth_table", R"({"formula": "p & q"})",
         "This calculation reads the formula p & q and evaluates it on every assignment of truth values to its "
         "variables, taken in ascending order; a constant formula has no variable and the one row 0. Row r gives "
         "the first variable the most significant bit of r, so row 0 makes every variable false and the last row "
         "makes every variable true. Writing 1 for a true row and 0 for a false one gives the column 0001; the "
         "number of rows where the formula is true is 1, and their numbers are the minterms [3].",
         "The formula p & q over the variables [p, q] has the values 0001, true on the rows [3], their number 1."},
        // minimal_dnf
        {"minimal_dnf", R"({"formula": "p"})",
         "This calculation tabulates the formula p and lists the rows where it is true. Rows that differ in "
         "one variable are merged again and again (Quine-McCluskey) until only prime implicants remain, "
         "products of literals that cannot be shortened without covering a false row. An exact search then "
         "picks the fewest of them that cover every true row, and among such choices the one with the fewest "
         "literals. The result is p, with the term count 1 and the literal count 1 in all.",
         "A minimal sum of products of p is p, with the term count 1 and the literal count 1."},
        {"minimal_dnf", R"({"formula": "p & ~p"})",
         "This calculation tabulates the formula p & ~p and lists the rows where it is true. Rows that differ "
         "in one variable are merged again and again (Quine-McCluskey) until only prime implicants remain, "
         "products of literals that cannot be shortened without covering a false row. An exact search then "
         "picks the fewest of them that cover every true row, and among such choices the one with the fewest "
         "literals. The result is 0, with the term count 0 and the literal count 0 in all.",
         "A minimal sum of products of p & ~p is 0, with the term count 0 and the literal count 0."},
        {"minimal_dnf", R"({"formula": "(p & q) | (p & ~q) | r"})",
         "This calculation tabulates the formula (p & q) | (p & ~q) | r and lists the rows where it is true. "
         "Rows that differ in one variable are merged again and again (Quine-McCluskey) until only prime "
         "implicants remain, products of literals that cannot be shortened without covering a false row. An "
         "exact search then picks the fewest of them that cover every true row, and among such choices the one "
         "with the fewest literals. The result is p | r, with the term count 2 and the literal count 2 in all.",
         "A minimal sum of products of (p & q) | (p & ~q) | r is p | r, with the term count 2 and the literal "
         "count 2."},
        // minimal_cnf
        {"minimal_cnf", R"({"formula": "p | q"})",
         nullptr,
         nullptr},
        // minimal_sop_minterms
        {"minimal_sop_minterms", R"({"minterms": "1", "variables": 1})",
         nullptr,
         "A minimal sum of products over the first 1 of the variables A to F is A, term count 1; no minterm gives "
         "the empty sum 0."},
        {"minimal_sop_minterms", R"({"minterms": "0, 1, 2, 5, 6, 7", "variables": 3})",
         nullptr,
         "A minimal sum of products over the first 3 of the variables A to F is A & C | ~A & ~B | B & ~C, term "
         "count 3; no minterm gives the empty sum 0."},
        {"minimal_sop_minterms", R"({"minterms": "1, 3", "variables": 2, "dont_cares": "0"})",
         "This calculation takes the function of the first n = 2 of the variables A to F, with A as the most "
         "significant bit of a row number, whose true rows are 1, 3 and whose don't-care rows, which may take "
         "either value, are 0; a row listed twice counts once. Rows that differ in one variable are merged "
         "again and again, don't-care rows included, until only prime implicants remain. An exact search then "
         "picks the fewest of them that cover every true row, and among such choices the one with the fewest "
         "literals; without a true row the sum is empty, 0. The result is B, with the term count 1 and the "
         "literal count 1 in all.",
         "A minimal sum of products over the first 2 of the variables A to F is B, term count 1; no minterm gives "
         "the empty sum 0."},
    };
    // Formulas are quoted in the texts as typed, with their spaces and parentheses, so the
    // sentences have to stay readable around any operator. A row whose formula is respaced needs
    // the same change in both of its texts.
    expect_rows(rows);
}

// Messages are quoted as typed, while the results contain the letters only: "AFFINE CIPHER" gives
// twelve letters without a blank. The decrypting rows for the affine and the Vigenère cipher take
// the output of the encrypting row, with blanks put back in and, for Vigenère, the key in lower
// case, and must arrive at the original letters. One template serves both modes, so its text
// describes encryption and decryption together.
TEST(Explanations, CryptographyReadTrueAtTheEdgeInputs) {
    // Some values by hand. Affine with a = 5, b = 8: A = 0 becomes 8 = I, and F = 5 becomes 33
    // modulo 26 = 7 = H. Caesar decryption with the shift -1000000 subtracts a negative number, so
    // it moves forward by 1000000 modulo 26 = 14 and turns abc into OPQ. RSA with 61, 53 and 17: n
    // = 3233, φ = 60 · 52 = 3120, and d = 2753 because 17 · 2753 = 46801 = 15 · 3120 + 1.
    const Row rows[] = {
        // affine_cipher
        {"affine_cipher", R"({"message": "AFFINE CIPHER", "a": 5, "b": 8, "mode": "encrypt"})",
         "This calculation reads the message AFFINE CIPHER as letters A to Z, upper-casing it first and "
         "dropping every other character, and numbers the letters from A = 0 to Z = 25. The multiplier a = 5 "
         "must be coprime to 26, so that the map can be undone. To encrypt, each letter x becomes a x + b "
         "modulo 26 with b = 8; to decrypt, each letter y becomes the inverse of a modulo 26 times y − b, "
         "again modulo 26. The letters that result, in the order of the message, are IHHWVCSWFRCP.",
         "With the affine key a = 5, b = 8 the letters of AFFINE CIPHER become IHHWVCSWFRCP."},
        {"affine_cipher", R"({"message": "IHHWVC SWFRCP", "a": 5, "b": 8, "mode": "decrypt"})",
         "This calculation reads the message IHHWVC SWFRCP as letters A to Z, upper-casing it first and "
         "dropping every other character, and numbers the letters from A = 0 to Z = 25. The multiplier a = 5 "
         "must be coprime to 26, so that the map can be undone. To encrypt, each letter x becomes a x + b "
         "modulo 26 with b = 8; to decrypt, each letter y becomes the inverse of a modulo 26 times y − b, "
         "again modulo 26. The letters that result, in the order of the message, are AFFINECIPHER.",
         "With the affine key a = 5, b = 8 the letters of IHHWVC SWFRCP become AFFINECIPHER."},
        // caesar_cipher
        {"caesar_cipher", R"({"message": "HELLO WORLD", "shift": 3, "mode": "encrypt"})",
         "This calculation reads the message HELLO WORLD as letters A to Z, upper-casing it first and "
         "dropping blanks, digits and punctuation, and numbers the letters from A = 0 to Z = 25. To encrypt, "
         "every letter x becomes x + k modulo 26 with the shift k = 3; to decrypt, the shift is subtracted "
         "instead, so a shift of 26, or of any multiple of 26, leaves the letters as they are. Turning the "
         "numbers back into capitals gives KHOORZRUOG, one letter for each letter of the message, in the same "
         "order.",
         "With the Caesar shift 3 the letters of HELLO WORLD become KHOORZRUOG."},
        {"caesar_cipher", R"({"message": "abc", "shift": -1000000, "mode": "decrypt"})",
         "This calculation reads the message abc as letters A to Z, upper-casing it first and dropping "
         "blanks, digits and punctuation, and numbers the letters from A = 0 to Z = 25. To encrypt, every "
         "letter x becomes x + k modulo 26 with the shift k = -1000000; to decrypt, the shift is subtracted "
         "instead, so a shift of 26, or of any multiple of 26, leaves the letters as they are. Turning the "
         "numbers back into capitals gives OPQ, one letter for each letter of the message, in the same order.",
         "With the Caesar shift -1000000 the letters of abc become OPQ."},
        // vigenere_cipher
        {"vigenere_cipher", R"({"message": "ATTACK AT DAWN", "key": "LEMON", "mode": "encrypt"})",
         "This calculation reads the message ATTACK AT DAWN and the key LEMON as letters A to Z, numbered "
         "from A = 0 to Z = 25; the message is upper-cased and loses its blanks, digits and punctuation, and "
         "the key must consist of letters only. The key is written again and again under the letters of the "
         "message, so non-letters use up no key letter. To encrypt, each message letter is shifted forward by "
         "the key letter under it, modulo 26; to decrypt, it is shifted back. The letters that result are "
         "LXFOPVEFRNHR.",
         "With the Vigenère key LEMON the letters of ATTACK AT DAWN become LXFOPVEFRNHR."},
        {"vigenere_cipher", R"({"message": "LXFOPV EF RNHR", "key": "lemon", "mode": "decrypt"})",
         "This calculation reads the message LXFOPV EF RNHR and the key lemon as letters A to Z, numbered "
         "from A = 0 to Z = 25; the message is upper-cased and loses its blanks, digits and punctuation, and "
         "the key must consist of letters only. The key is written again and again under the letters of the "
         "message, so non-letters use up no key letter. To encrypt, each message letter is shifted forward by "
         "the key letter under it, modulo 26; to decrypt, it is shifted back. The letters that result are "
         "ATTACKATDAWN.",
         "With the Vigenère key lemon the letters of LXFOPV EF RNHR become ATTACKATDAWN."},
        // diffie_hellman
        {"diffie_hellman", R"({"p": 23, "g": 5, "a": 6, "b": 15})",
         "This calculation follows a Diffie-Hellman key exchange modulo the prime p = 23 with the base g = 5. "
         "The first party keeps the exponent a = 6 secret and publishes A = gᵃ mod p = 8; the second keeps b = "
         "15 and publishes B = gᵇ mod p = 19. Each raises the other's public value to its own secret exponent: "
         "Bᵃ and Aᵇ are both gᵃᵇ modulo p, so the two arrive at the same shared secret, 2, while an "
         "eavesdropper who sees only p, g, A and B would have to solve a discrete logarithm.",
         "With p = 23 and g = 5 the public values are A = 8, B = 19, and the shared secret is 2."},
        {"diffie_hellman", R"({"p": 3, "g": 2, "a": 1, "b": 1})",
         "This calculation follows a Diffie-Hellman key exchange modulo the prime p = 3 with the base g = 2. "
         "The first party keeps the exponent a = 1 secret and publishes A = gᵃ mod p = 2; the second keeps b = "
         "1 and publishes B = gᵇ mod p = 2. Each raises the other's public value to its own secret exponent: "
         "Bᵃ and Aᵇ are both gᵃᵇ modulo p, so the two arrive at the same shared secret, 2, while an "
         "eavesdropper who sees only p, g, A and B would have to solve a discrete logarithm.",
         "With p = 3 and g = 2 the public values are A = 2, B = 2, and the shared secret is 2."},
        // elgamal_encrypt
        {"elgamal_encrypt", R"({"p": 467, "g": 2, "x": 127, "k": 213, "m": 100})",
         "This calculation encrypts the message m = 100 with ElGamal modulo the prime p = 467 and the base g = "
         "2. The receiver's private key x = 127 gives the public key h = gˣ mod p = 132. The sender picks the "
         "ephemeral exponent k = 213 and sends two numbers: c1 = gᵏ mod p = 29, and c2 = 375, the message "
         "times hᵏ modulo p. The receiver, who knows x, raises c1 to the power x to recover hᵏ and divides it "
         "out of c2 to read the message again; every power is taken by square-and-multiply modulo p.",
         "ElGamal with p = 467 and g = 2: public key h = 132, ciphertext (c1, c2) = (29, 375)."},
        {"elgamal_encrypt", R"({"p": 3, "g": 2, "x": 1, "k": 1, "m": 1})",
         "This calculation encrypts the message m = 1 with ElGamal modulo the prime p = 3 and the base g = 2. "
         "The receiver's private key x = 1 gives the public key h = gˣ mod p = 2. The sender picks the "
         "ephemeral exponent k = 1 and sends two numbers: c1 = gᵏ mod p = 2, and c2 = 2, the message times hᵏ "
         "modulo p. The receiver, who knows x, raises c1 to the power x to recover hᵏ and divides it out of c2 "
         "to read the message again; every power is taken by square-and-multiply modulo p.",
         "ElGamal with p = 3 and g = 2: public key h = 2, ciphertext (c1, c2) = (2, 2)."},
        // rsa_decrypt
        {"rsa_decrypt", R"({"c": 2790, "d": 2753, "n": 3233})",
         "This calculation decrypts the ciphertext c = 2790, which must be smaller than the modulus n = 3233, "
         "with the private exponent d = 2753. The plaintext is the remainder of c raised to the power d on "
         "division by n, found by square-and-multiply with a reduction modulo n after every product, so the "
         "full power is never formed. When n is an RSA modulus and d the private exponent of the public "
         "exponent that made c, this gives back the original message; the result here is m = 65, a number from "
         "0 to n − 1.",
         "Decrypting c = 2790 with the private key d = 2753, n = 3233 gives the plaintext m = 65."},
        {"rsa_decrypt", R"({"c": 0, "d": 1, "n": 2})",
         "This calculation decrypts the ciphertext c = 0, which must be smaller than the modulus n = 2, with "
         "the private exponent d = 1. The plaintext is the remainder of c raised to the power d on division by "
         "n, found by square-and-multiply with a reduction modulo n after every product, so the full power is "
         "never formed. When n is an RSA modulus and d the private exponent of the public exponent that made "
         "c, this gives back the original message; the result here is m = 0, a number from 0 to n − 1.",
         "Decrypting c = 0 with the private key d = 1, n = 2 gives the plaintext m = 0."},
        // rsa_decrypt_pq
        {"rsa_decrypt_pq", R"({"c": 2790, "p": 61, "q": 53, "e": 17})",
         "This calculation first builds the RSA key of the primes 61 and 53 and the public exponent 17: the "
         "modulus n = 3233 and the private exponent d = 2753. The ciphertext c = 2790 must be smaller than n. "
         "Instead of one power modulo n it computes two smaller ones, c to the power d modulo each prime with "
         "the exponent reduced modulo that prime minus one, and joins the two remainders with Garner's form of "
         "the Chinese remainder theorem into the one number below n that leaves both. The plaintext is m = 65.",
         "From p = 61, q = 53 and e = 17 the ciphertext 2790 decrypts to m = 65."},
        // rsa_encrypt
        {"rsa_encrypt", R"({"m": 65, "e": 17, "n": 3233})",
         "This calculation encrypts the number m = 65, which must be smaller than the modulus n = 3233, with "
         "the public exponent e = 17. The ciphertext is the remainder of m raised to the power e on division "
         "by n. The power is never formed in full: square-and-multiply works through the binary digits of e "
         "and reduces modulo n after every product, so even exponents of fifteen digits take only about fifty "
         "steps. The ciphertext is c = 2790, a number from 0 to n − 1.",
         "Encrypting m = 65 with the public key e = 17, n = 3233 gives the ciphertext c = 2790."},
        {"rsa_encrypt", R"({"m": 0, "e": 1, "n": 2})",
         "This calculation encrypts the number m = 0, which must be smaller than the modulus n = 2, with the "
         "public exponent e = 1. The ciphertext is the remainder of m raised to the power e on division by n. "
         "The power is never formed in full: square-and-multiply works through the binary digits of e and "
         "reduces modulo n after every product, so even exponents of fifteen digits take only about fifty "
         "steps. The ciphertext is c = 0, a number from 0 to n − 1.",
         "Encrypting m = 0 with the public key e = 1, n = 2 gives the ciphertext c = 0."},
        // rsa_keygen
        {"rsa_keygen", R"({"p": 61, "q": 53, "e": 17})",
         "This calculation builds an RSA key from the two distinct primes 61 and 53 and the public exponent "
         "17. The modulus is their product, n = 3233, and Euler's totient of n is the product of the primes "
         "each reduced by one, φ = 3120. The public exponent must lie between 1 and φ and share no factor "
         "with it; the extended Euclidean algorithm then finds the private exponent d = 2753, the number "
         "between 1 and φ whose product with e leaves the remainder 1 when divided by φ. The public key is "
         "(e, n), the private key (d, n).",
         "For p = 61, q = 53 and e = 17 the RSA key is n = 3233, φ = 3120, d = 2753."},
        {"rsa_keygen", R"({"p": 3, "q": 5, "e": 3})",
         "This calculation builds an RSA key from the two distinct primes 3 and 5 and the public exponent 3. "
         "The modulus is their product, n = 15, and Euler's totient of n is the product of the primes each "
         "reduced by one, φ = 8. The public exponent must lie between 1 and φ and share no factor with it; "
         "the extended Euclidean algorithm then finds the private exponent d = 3, the number between 1 and φ "
         "whose product with e leaves the remainder 1 when divided by φ. The public key is (e, n), the "
         "private key (d, n).",
         "For p = 3, q = 5 and e = 3 the RSA key is n = 15, φ = 8, d = 3."},
    };
    // One RSA example runs through four capabilities: rsa_keygen derives n = 3233 and d = 2753,
    // rsa_encrypt turns 65 into 2790, and rsa_decrypt and rsa_decrypt_pq both turn 2790 back into
    // 65. The rows are checked separately, so when the example is changed all four have to be
    // changed together to keep the round trip.
    expect_rows(rows);
}

// Answers without a solution, empty and constant answers: each explanation
// says what this input gives, and why there is no solution when there is
// none. The short template is the one the answer view shows when an output
// that the standard one names is none.
TEST(Explanations, AnswersWithoutASolutionReadTrueAtTheEdgeInputs) {
    // linear_congruence, minimal_sop_minterms, truth_table and girth have rows in earlier tables
    // too. In the diophantine pair, gcd(2, 4) = 2 does not divide 3, so the solution is none and
    // so is the standard text; for 12, 18 and 30 the gcd is 6 and the steps are 18 / 6 = 3 and −12
    // / 6 = −2. The short text keeps its closing sentence in both cases, which is why it is worded
    // as a condition. For the minterms 0, 1, the don't-care rows 2, 3 shorten the result from ~A &
    // ~B to ~A.
    const Row rows[] = {
        {"linear_diophantine", R"({"a": 2, "b": 4, "c": 3})",
         nullptr,
         "Does gcd(2, 4) divide 3, so that 2x + 4y = 3 has integer solutions? no. Without one, x0, y0 and the "
         "steps are none."},
        {"linear_diophantine", R"({"a": 12, "b": 18, "c": 30})",
         "This calculation determines if integer solutions exist for the linear Diophantine equation defined by "
         "coefficients 12 and 18 and constant term 30. It checks if the greatest common divisor of the "
         "coefficients divides the constant. If solvable, it uses the extended Euclidean algorithm to find a "
         "particular solution, then adjusts it to ensure x is the smallest non-negative value possible. The result "
         "shows that x equals 1 and y equals 1, with subsequent solutions stepping by 3 in x and -2 in y.",
         "Does gcd(12, 18) divide 30, so that 12x + 18y = 30 has integer solutions? yes. Without one, x0, y0 and "
         "the steps are none."},
        {"linear_congruence", R"({"a": 2, "b": 1, "m": 4})",
         nullptr,
         "Number of solutions of 2x ≡ 1 (mod 4): 0. There are some exactly when gcd(2, 4) "
         "divides 1: gcd(2, 4) of them."},
        {"minimal_sop_minterms", R"({"minterms": "", "variables": 3})",
         nullptr,
         "A minimal sum of products over the first 3 of the variables A to F is 0, term count 0; no minterm gives "
         "the empty sum 0."},
        {"minimal_sop_minterms", R"({"minterms": "0, 1", "variables": 3, "dont_cares": "2, 3"})",
         "This calculation takes the function of the first n = 3 of the variables A to F, with A as the most "
         "significant bit of a row number, whose true rows are 0, 1 and whose don't-care rows, which may take "
         "either value, are 2, 3; a row listed twice counts once. Rows that differ in one variable are merged "
         "again and again, don't-care rows included, until only prime implicants remain. An exact search then "
         "picks the fewest of them that cover every true row, and among such choices the one with the fewest "
         "literals; without a true row the sum is empty, 0. The result is ~A, with the term count 1 and the "
         "literal count 1 in all.",
         "A minimal sum of products over the first 3 of the variables A to F is ~A, term count 1; no minterm gives "
         "the empty sum 0."},
        {"minimal_sop_minterms", R"({"minterms": "0, 1", "variables": 3})",
         nullptr,
         "A minimal sum of products over the first 3 of the variables A to F is ~A & ~B, term count 1; no minterm "
         "gives the empty sum 0."},
        {"cf_sqrt", R"({"d": 2})",
         "This calculation finds the continued fraction of the square root of the non-square integer 2. Its first "
         "term a₀ = 1 is the integer part of √2; the terms after it repeat in a block, the period [2], which ends "
         "with 2a₀. The period has length 1. The recurrence works on whole numbers only, so no rounding enters.",
         "The square root of 2 expands to the continued fraction with integer part 1 and a repeating period of "
         "length 1."},
        {"truth_table", R"({"formula": "1"})",
         "This calculation reads the formula 1 and evaluates it on every assignment of truth values to its "
         "variables, taken in ascending order; a constant formula has no variable and the one row 0. Row r gives "
         "the first variable the most significant bit of r, so row 0 makes every variable false and the last row "
         "makes every variable true. Writing 1 for a true row and 0 for a false one gives the column 1; the number "
         "of rows where the formula is true is 1, and their numbers are the minterms [0].",
         "The formula 1 over the variables [] has the values 1, true on the rows [0], their number 1."},
        {"girth", R"({"edges": "A-B, B-C"})",
         nullptr,
         "The girth is the length of a shortest cycle; a breadth-first search from every vertex closed no cycle "
         "here, so this graph is a forest and has no girth."},
    };
    // Each request without a solution still has to come back as "SOLVED": "no" is the answer and
    // not a failure, and expect_rows would stop the table at a row where the solver refused it.
    // The rows with nullptr also guard against a standard text that would be filled although the
    // value it names does not exist.
    expect_rows(rows);
}
}  // namespace
}  // namespace dm

