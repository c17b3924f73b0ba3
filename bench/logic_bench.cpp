// The logic procedures at their worst inputs, each a whole request through
// the compute bridge (solve, check, explanation): the longest formula of 12
// variables (4,096 rows), the deepest texts, and the hardest covers of the
// minimisation. The label is the outcome code. Measured on a loaded machine:
//     truth_table, 400 characters, 12 variables            ~12 ms
//     logic_equivalence, the same formula twice            ~12 ms
//     199 nested parentheses / 399 NOTs                    < 0.1 ms
//     minimal_sop_minterms, the hard six-variable cover    ~0.14 ms
//     minimal_dnf / minimal_cnf of six-variable parity     ~0.2 ms
#include <benchmark/benchmark.h>

#include <string>

#include "bench_request.h"

namespace {

// The initialiser does the work: it hands every case to register_request during static
// initialisation, before main starts.
const bool registered = [] {
    // The raw strings need the x delimiter: the nested-parentheses request contains a closing
    // parenthesis followed by a quote, which would end a plain raw string early. In the first two
    // cases the repeated a lengthens the text without adding a variable, so the table stays at
    // 2^12 = 4,096 rows. The two formulas of the equivalence case are the same, so no differing
    // row exists that could end a comparison early. The parentheses and NOT cases have the single
    // variable p, so their weight lies in the depth of the text, not in the rows.
    const struct {
        // The sizes in the names are typed by hand, not computed from the requests, so a change to
        // a formula needs the same change here.
        const char* name;
        // A JSON object whose key picks the procedure and whose inputs carry its arguments. The
        // minterm list holds 48 of the 64 rows: it leaves out 0 and the 15 rows with four ones, so
        // 15 (001111) is absent and 31 (011111) is present. Parity is true on 32 of 64 rows, and
        // no two of those differ in a single variable, so nothing merges: the minimal DNF keeps 32
        // terms of six literals, and the CNF likewise 32 clauses.
        const char* request;
    } cases[] = {
        {"Logic/truth_table/400 chars, 12 variables",
         R"x({"key": "truth_table", "inputs": {"formula": "a|b|c|d|e|f|g|h|i|j|k|l|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a "}})x"},
        {"Logic/logic_equivalence/400 chars, 12 variables twice",
         R"x({"key": "logic_equivalence", "inputs": {"formula1": "a|b|c|d|e|f|g|h|i|j|k|l|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a ", "formula2": "a|b|c|d|e|f|g|h|i|j|k|l|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a "}})x"},
        {"Logic/logic_tautology/199 nested parentheses",
         R"x({"key": "logic_tautology", "inputs": {"formula": "(((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((p)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))"}})x"},
        {"Logic/logic_satisfiable/399 NOTs",
         R"x({"key": "logic_satisfiable", "inputs": {"formula": "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~p"}})x"},
        {"Logic/minimal_sop_minterms/6 variables, rows of 1, 2, 3, 5 or 6 ones",
         R"x({"key": "minimal_sop_minterms", "inputs": {"minterms": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26, 28, 31, 32, 33, 34, 35, 36, 37, 38, 40, 41, 42, 44, 47, 48, 49, 50, 52, 55, 56, 59, 61, 62, 63], "variables": 6}})x"},
        {"Logic/minimal_dnf/6-variable parity",
         R"x({"key": "minimal_dnf", "inputs": {"formula": "a ^ b ^ c ^ d ^ e ^ f"}})x"},
        {"Logic/minimal_cnf/6-variable parity",
         R"x({"key": "minimal_cnf", "inputs": {"formula": "a ^ b ^ c ^ d ^ e ^ f"}})x"},
    };
    // The array is local and gone once the lambda returns, but the pointers passed on refer to
    // string literals, which live as long as the program. Text built at run time would need an
    // owner that outlives the benchmarks.
    for (const auto& c : cases)
        register_request(c.name, c.request, benchmark::kMillisecond);
    // Gives the constant a value to hold; it does not report whether a request succeeds.
    return true;
}();

}  // namespace
