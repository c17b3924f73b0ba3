// Quick lexical readers for text inputs that the truth-table figure can
// vary: propositional formulas and assignments of truth values. They judge
// no precedence and evaluate nothing; the capability judges every
// substituted text when it is re-run.
//
//     scan_formula("p -> q")              variables p, q; occurrences at 0..1 and 5..6
//     scan_formula("p AND NOT q")         variables p, q ("AND", "NOT" are operators)
//     scan_formula("p"), ("0 & 1")        none: no operator / no variable
//     scan_formula_part("((p))")          variable p;  ("1") no variable;  ("") none
//     read_assignment("p = true, q:0")    entries p (value "true"), q (value "0")
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ze {

inline constexpr size_t kMaxScanBytes = 400;
inline constexpr size_t kMaxTableVariables = 6;

struct VariableOccurrence {
    size_t start = 0;  // byte offsets, end exclusive
    size_t end = 0;
    std::string name;
};

struct FormulaScan {
    std::vector<std::string> variables;  // distinct, in byte order; 1 to 6 by scan_formula
    std::vector<VariableOccurrence> occurrences;  // in text order
};

struct AssignmentEntry {
    std::string name;
    size_t value_start = 0;  // the value word's byte span, end exclusive
    size_t value_end = 0;
};

std::optional<FormulaScan> scan_formula(std::string_view text);
// A text that the formula's rules read as a formula part: a lone variable
// ("p", "((p))"), a constant ("1", "true") or a formula, with any number
// of variables. Beside a formula it is the other side of a comparison
// ("p" against "p | (q & ~q)"), which the table must show too, and whose
// variables count among the table's (so a part of seven variables leaves
// no room for a table at all).
std::optional<FormulaScan> scan_formula_part(std::string_view text);
std::optional<std::vector<AssignmentEntry>> read_assignment(std::string_view text);

}  // namespace ze
