// Propositional formulas: the reader, evaluation and truth tables shared by
// the logic procedures.
//
//     parse_formula(str("p -> q"))     tree IMP(p, q), variables [p, q]
//     formula_table(str("p -> q"))     values 1101 over [p, q]
//
// Row numbering, shared by every logic procedure: over n variables, row r
// gives the variable at position i the value of bit n - 1 - i of r, so the
// first variable is the most significant bit and row 0 is all false.
//
// The tree is stored flat, children before their parents, so evaluation is
// one pass over the node array and never recurses however deep the nesting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/py.h"

namespace dm::logic {

// The most distinct variables a formula may hold.
inline constexpr int64_t kFormulaVariableLimit = 12;
// The longest formula text, in characters.
inline constexpr int64_t kFormulaLengthLimit = 400;

enum class Op : uint8_t { Const, Var, Not, And, Xor, Or, Imp, Iff };

struct FormulaNode {
    Op op = Op::Const;
    bool value = false;  // Const: the constant
    int32_t var = -1;    // Var: position in ParsedFormula::variables
    int32_t left = -1;   // Not: the child; binary: the left operand
    int32_t right = -1;  // binary: the right operand
};

struct ParsedFormula {
    std::vector<FormulaNode> nodes;      // children before parents
    int32_t root = -1;                   // the last node
    std::vector<std::string> variables;  // distinct names, ascending by code point
};

struct TruthTable {
    std::vector<uint8_t> values;         // 2^n entries, 1 for a true row
    std::vector<std::string> variables;  // the columns, first = most significant bit
};

// Reads the str() of the value; a refused text is a Value error with the
// message the user sees.
ze::PyResultOf<ParsedFormula> parse_formula(const ze::PyValue& formula);

// The value of the formula where the variable at position i of the parsed
// list takes truth[i].
bool eval_formula(const ParsedFormula& f, const std::vector<uint8_t>& truth);

// The table of the formula over its own sorted variables, or over `columns`
// when that is given and not empty. A formula variable missing from the
// columns is the Key error of a missing name (a caller's fault, not the
// user's). Charges 2 * n * 2^n work steps, as the row assignments cost.
ze::PyResultOf<TruthTable> formula_table(const ze::PyValue& formula, const std::vector<std::string>* columns = nullptr);

// The assignment of row r over the variables, as a dict {name: bool} in
// the order of the list. Charges 2 * n work steps.
ze::PyResult row_assignment(uint64_t r, const std::vector<std::string>& variables);

// The runtime list of the names.
ze::PyValue names_list(const std::vector<std::string>& names);

}  // namespace dm::logic
