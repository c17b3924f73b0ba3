// Minimal sums of products and products of sums of a Boolean function of
// at most 6 variables, and the checks that read such texts back.
//
//     minimal_sop(4, {0,2,8,10,13,15}, {5,7}, [A,B,C,D])   "B & D | ~B & ~D", 2 terms, 4 literals
//
// An implicant is (value, mask) over the row bits: a set mask bit is a free
// variable; the variable at position i of the list owns bit n - 1 - i.
// Prime implicants come from Quine-McCluskey merging; the cover is an exact
// branch-and-bound search for the fewest terms, then the fewest literals.
// Every choice of the search follows a key that never ties, so the cover
// returned does not depend on the order of the rows given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/py.h"

namespace dm::logic {

inline constexpr int kMinimiseVariableLimit = 6;

struct Implicant {
    uint32_t value = 0;
    uint32_t mask = 0;
    bool operator==(const Implicant&) const = default;
};

// (n, minterms ascending, variables) of a formula; refuses more than 6
// variables after tabulating it.
struct Minterms {
    int n = 0;
    std::vector<uint32_t> minterms;
    std::vector<std::string> variables;
};
ze::PyResultOf<Minterms> formula_minterms(const ze::PyValue& formula);

// Every prime implicant of the rows (each below 2^n).
ze::PyResultOf<std::vector<Implicant>> prime_implicants(int n, uint64_t rows);

// A cover of `must` by the implicants of minimum (terms, literals), in
// ascending term order. `plain_first` orders a literal fixed at 1 before one
// fixed at 0 (sums of products); false the other way (products of sums).
ze::PyResultOf<std::vector<Implicant>> minimum_cover(int n, uint64_t must, const std::vector<Implicant>& implicants,
                                                      bool plain_first);

// {"expression", "terms", "literals"} of the minimal sum of products.
ze::PyResult minimal_sop(int n, const std::vector<uint32_t>& minterms, const std::vector<uint32_t>& dont_cares,
                         const std::vector<std::string>& variables);
// {"expression", "clauses", "literals"} of the minimal product of sums.
ze::PyResult minimal_pos(int n, const std::vector<uint32_t>& minterms, const std::vector<uint32_t>& dont_cares,
                         const std::vector<std::string>& variables);

// Whether the outputs hold an irredundant cover by prime implicants with
// consistent counts (minimality itself is not tested).
ze::PyResult check_sop(int n, const std::vector<uint32_t>& minterms, const std::vector<uint32_t>& dont_cares,
                       const std::vector<std::string>& variables, const ze::PyValue& outputs);
ze::PyResult check_cnf(int n, const std::vector<uint32_t>& minterms, const std::vector<uint32_t>& dont_cares,
                       const std::vector<std::string>& variables, const ze::PyValue& outputs);

}  // namespace dm::logic
