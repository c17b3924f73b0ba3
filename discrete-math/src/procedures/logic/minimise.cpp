// Quine-McCluskey prime implicants, the exact minimum cover and the texts
// of minimal forms; rows are sets held as 64-bit masks (at most 6
// variables, 64 rows).
#include "procedures/logic/minimise.h"

#include <bit>
#include <optional>
#include <string_view>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/logic/formula.h"
#include "runtime/pycompare.h"
#include "runtime/pyfmt.h"

namespace dm::logic {

namespace {

// Goes both ways between sets of rows and minimal texts. minimal_sop and minimal_pos merge the
// required rows and the don't-cares into prime implicants, let minimum_cover pick the cheapest
// ones that reach the required rows, and print them. check_sop and check_cnf parse a text back
// into implicants and meet in check_terms, while the constants "0" and "1" take the shorter way
// through check_constant. The product side works on the rows where the function is 0 and
// complements each literal. The cover search keeps its state in CoverSearch, which minimum_cover
// has to fill before searching.
uint64_t row_bit(uint32_t r) { return uint64_t{1} << r; }

// The mask with every variable free: 15 for n = 4, and 0 for n = 0.
uint32_t full_mask(int n) { return (uint32_t{1} << n) - 1; }

// Compares only the fixed bits, so value must have no bit under mask or nothing matches. With
// value 0 and mask 10 the rows 0, 2, 8 and 10 are covered.
bool covers(const Implicant& p, uint32_t row) { return (row & ~p.mask) == p.value; }

// The rows 0 .. 2^n - 1 an implicant covers.
uint64_t covered_rows(int n, const Implicant& p) {
    uint64_t s = 0;
    // For n = 6 the last row is 63, the highest bit that row_bit can set in 64 bits.
    for (uint32_t r = 0; r < (uint32_t{1} << n); ++r)
        if (covers(p, r)) s |= row_bit(r);
    return s;
}

int literal_count(int n, const Implicant& p) { return n - std::popcount(p.mask); }

uint64_t rows_of(const std::vector<uint32_t>& rows) {
    uint64_t s = 0;
    for (const uint32_t r : rows) s |= row_bit(r);
    return s;
}

// Per variable from the first: 0 plain, 1 negated, 2 absent (for sums of
// products); plain and negated swap for products of sums.
std::vector<int> term_order_key(int n, const Implicant& p, bool plain_first) {
    std::vector<int> key;
    // Runs from the highest bit, which belongs to the first variable. For n = 4 and plain_first,
    // value 5 with mask 10 gives 2,0,2,0 and value 0 with mask 10 gives 2,1,2,1, so B & D sorts
    // before ~B & ~D.
    for (int b = n - 1; b >= 0; --b) {
        const uint32_t bit = uint32_t{1} << b;
        if (p.mask & bit) key.push_back(2);
        else if (((p.value & bit) != 0) == plain_first) key.push_back(0);
        else key.push_back(1);
    }
    return key;
}

// Pairs compare by terms first and by literals only on a tie: (2, 9) is cheaper than (3, 1).
bool cost_le(std::pair<int, int> a, std::pair<int, int> b) { return a <= b; }

// State of the branch-and-bound search. Implicants are named by their index, which is shared by
// implicants, chart, literals and marked. All of these and candidates must be filled before
// order_rows, and order_rows must run before search, because disjoint_bound walks row_order.
struct CoverSearch {
    int n = 0;
    std::vector<Implicant> implicants;
    std::vector<uint64_t> chart;               // rows of `must` each implicant covers
    std::vector<int> literals;
    std::vector<std::vector<std::size_t>> candidates;  // per row: implicants covering it
    std::optional<std::pair<int, int>> best;
    std::vector<std::size_t> best_cover, chosen;
    std::vector<uint8_t> marked;
    std::vector<std::size_t> row_order;  // rows by (candidate count, row): rows with few candidates first

    void order_rows(uint64_t must) {
        for (uint64_t u = must; u != 0; u &= u - 1) {
            const auto m = static_cast<std::size_t>(std::countr_zero(u));
            std::size_t j = row_order.size();
            row_order.push_back(m);
            // The strict comparison keeps equal counts in arrival order, and rows arrive
            // ascending, so the smaller row stays first.
            while (j > 0 && candidates[row_order[j - 1]].size() > candidates[m].size()) {
                row_order[j] = row_order[j - 1];
                --j;
            }
            row_order[j] = m;
        }
    }

    // Rows with pairwise disjoint candidate lists each need a term of their
    // own, with at least their cheapest candidate's literals: a bound that
    // never prunes a completion cheaper than the best cover found.
    std::pair<int, int> disjoint_bound(uint64_t uncovered) {
        std::fill(marked.begin(), marked.end(), uint8_t{0});
        int terms = 0, lits = 0;
        for (const std::size_t m : row_order) {
            if ((uncovered >> m & 1U) == 0) continue;
            bool shared = false;
            for (const std::size_t p : candidates[m]) shared = shared || marked[p];
            // A row that shares a candidate with a counted row might be covered by the same term.
            // Counting it too could overstate the cost and prune the optimum.
            if (shared) continue;
            // Starts above the largest possible literal count, n, so the first candidate always
            // replaces it.
            int cheapest = n + 1;
            for (const std::size_t p : candidates[m]) {
                // Marks all candidates of the counted row, not just the cheapest, since the final
                // cover may use any of them.
                marked[p] = 1;
                cheapest = std::min(cheapest, literals[p]);
            }
            ++terms;
            lits += cheapest;
        }
        return {terms, lits};
    }

    // Depth-first search: some candidate of the selected row has to be in the cover, so trying
    // each of them in turn misses no solution. cost is the price of the terms now in chosen, and a
    // failed status ends the whole search.
    ze::PyStatus search(uint64_t uncovered, std::pair<int, int> cost) {
        PY_TRY(ze::work_tick());
        // Equal cost is cut as well, so the first cover found at the minimum stays. The order in
        // which candidates are tried therefore decides between equally cheap covers.
        if (best && cost_le(*best, cost)) return ze::py_ok();
        if (uncovered == 0) {
            best = cost;
            best_cover = chosen;
            return ze::py_ok();
        }
        // The bound has nothing to be compared with until a first cover exists. If two terms are
        // chosen, the bound asks for two more and the best has four, the literals decide.
        if (best) {
            const auto [t, l] = disjoint_bound(uncovered);
            if (cost_le(*best, {cost.first + t, cost.second + l})) return ze::py_ok();
        }
        // The row with the fewest candidates, the smallest on a tie.
        std::size_t row = 64;
        for (uint64_t u = uncovered; u != 0; u &= u - 1) {
            const auto m = static_cast<std::size_t>(std::countr_zero(u));
            // 64 stands for no row chosen yet, as real rows end at 63. The strict comparison keeps
            // the smaller row on a tie.
            if (row == 64 || candidates[m].size() < candidates[row].size()) row = m;
        }
        // Most uncovered rows covered first, then fewer literals, then the
        // smaller (value, mask); insertion sort on a key that never ties.
        std::vector<std::size_t> order = candidates[row];
        auto before = [&](std::size_t a, std::size_t b) {
            // Counts only rows still uncovered, so the ranking of the same implicants can change
            // from one level to the next.
            const int ca = std::popcount(chart[a] & uncovered), cb = std::popcount(chart[b] & uncovered);
            if (ca != cb) return ca > cb;
            if (literals[a] != literals[b]) return literals[a] < literals[b];
            if (implicants[a].value != implicants[b].value) return implicants[a].value < implicants[b].value;
            return implicants[a].mask < implicants[b].mask;
        };
        for (std::size_t i = 1; i < order.size(); ++i)
            for (std::size_t j = i; j > 0 && before(order[j], order[j - 1]); --j) std::swap(order[j], order[j - 1]);
        for (const std::size_t p : order) {
            chosen.push_back(p);
            // Each candidate covers the selected row, so uncovered shrinks at every level and the
            // recursion ends.
            const ze::PyStatus s = search(uncovered & ~chart[p], {cost.first + 1, cost.second + literals[p]});
            // Undone before the status is looked at, so chosen matches the caller's path again on
            // failure too.
            chosen.pop_back();
            if (!s.ok()) return s;
        }
        return ze::py_ok();
    }
};

ze::PyValue str(std::string_view s) { return ze::py_str_from(s); }
ze::PyValue integer(int64_t v) { return ze::PyValue::small_int(v); }

// Removes any run of the given characters from each end independently; a text made only of them
// becomes empty.
std::string strip(std::string_view s, std::string_view chars = " \t\n\r\f\v") {
    const std::size_t b = s.find_first_not_of(chars);
    if (b == std::string_view::npos) return "";
    const std::size_t e = s.find_last_not_of(chars);
    return std::string(s.substr(b, e - b + 1));
}

// Keeps empty pieces: an empty text gives one empty piece, and k separators give k + 1 pieces. sep
// must not be empty, or the position would never advance.
std::vector<std::string> split(std::string_view s, std::string_view sep) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (true) {
        const std::size_t k = s.find(sep, at);
        if (k == std::string_view::npos) {
            out.emplace_back(s.substr(at));
            return out;
        }
        out.emplace_back(s.substr(at, k - at));
        at = k + sep.size();
    }
}

// A term "A & ~B" read back into an implicant; none when a variable
// stands twice; a Value error for a name that is no variable.
ze::PyResultOf<std::optional<Implicant>> read_term(int n, const std::string& term, const std::vector<std::string>& variables) {
    uint32_t fixed = 0, value = 0;
    for (const std::string& raw : split(term, "&")) {
        const std::string piece = strip(raw);
        const bool negated = !piece.empty() && piece[0] == '~';
        // For an empty piece or one of tildes only, find_first_not_of gives npos; the minimum
        // turns that into the size, so name becomes empty instead of substr throwing.
        const std::string name = piece.substr(std::min(piece.find_first_not_of('~'), piece.size()));
        std::size_t i = 0;
        while (i < variables.size() && variables[i] != name) ++i;
        if (i == variables.size()) return ze::value_error(ze::py_repr(str(name)) + " is not in list");
        PY_TRY(charge_steps(2));  // (n - 1) - i
        const uint32_t bit = uint32_t{1} << (static_cast<std::size_t>(n) - 1 - i);
        // Any second use of a variable ends here, whether the signs agree or not; check_terms
        // turns the empty result into false.
        if (fixed & bit) return std::optional<Implicant>();
        fixed |= bit;
        if (!negated) value |= bit;
    }
    PY_TRY(charge_steps(1));  // (1 << n) - 1
    // The variables not named become the free ones. With A, B, C, D the term "B & ~D" has fixed 5
    // and value 4, which gives mask 10.
    return std::optional<Implicant>(Implicant{value, full_mask(n) & ~fixed});
}

// The cover test: each implicant covers only allowed rows and is prime,
// together they cover `must`, and none is redundant. The set difference of
// the cover test and each subset test of the redundancy test count one step
// of the work budget, as the runtime's set operations do.
ze::PyResultOf<bool> is_irredundant_prime_cover(int n, const std::vector<Implicant>& terms, uint64_t must,
                                                uint64_t allowed) {
    for (const Implicant& p : terms) {
        const uint64_t rows = covered_rows(n, p);
        // A single row outside the required and don't-care rows makes the term wrong.
        if (rows & ~allowed) return false;
        for (int b = 0; b < n; ++b) {
            const uint32_t bit = uint32_t{1} << b;
            if (p.mask & bit) continue;
            const Implicant freed{p.value & ~bit, p.mask | bit};
            // If the term still fits the allowed rows with one literal dropped, it is not prime.
            // Single literals are enough to test, because dropping several covers at least the
            // rows that dropping one of them does.
            if ((covered_rows(n, freed) & ~allowed) == 0) return false;
        }
    }
    uint64_t all = 0;
    for (const Implicant& p : terms) all |= covered_rows(n, p);
    PY_TRY(charge_steps(1));  // set(minterms) - covered
    if ((must & ~all) != 0) return false;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        uint64_t others = 0;
        for (std::size_t j = 0; j < terms.size(); ++j)
            if (j != i) others |= covered_rows(n, terms[j]);
        // Only required rows count, so a term that covers nothing but don't-cares has no rows of
        // its own and is rejected as redundant. Two equal terms make each other redundant in the
        // same way.
        const uint64_t own = covered_rows(n, terms[i]) & must;
        PY_TRY(charge_steps(1));  // own <= others
        if ((own & ~others) == 0) return false;
    }
    return true;
}

// The shared body of the two checks once the terms are read.
ze::PyResult check_terms(int n, const std::vector<std::string>& term_texts, const std::vector<std::string>& variables,
                         uint64_t must, uint64_t allowed, const ze::PyValue& outputs, std::string_view count_key) {
    // Every term is read before any is tested.
    std::vector<std::optional<Implicant>> read;
    // An unknown name in any term is therefore an error, even if an earlier term repeats a
    // variable and would give false.
    for (const std::string& t : term_texts) read.push_back(PY_TRY(read_term(n, t, variables)));
    std::vector<Implicant> terms;
    int64_t lits = 0;
    for (const std::optional<Implicant>& p : read) {
        if (!p) return ze::PyValue::boolean(false);
        terms.push_back(*p);
        lits += literal_count(n, *p);
    }
    if (!PY_TRY(is_irredundant_prime_cover(n, terms, must, allowed))) return ze::PyValue::boolean(false);
    const ze::PyValue count = PY_TRY(item(outputs, count_key));
    // The count must also pass is_plain_int, whereas the literals below are only compared for
    // equality.
    if (!is_plain_int(count) || !ze::py_deep_equal(count, integer(static_cast<int64_t>(terms.size()))))
        return ze::PyValue::boolean(false);
    const ze::PyValue literals = PY_TRY(item(outputs, "literals"));
    // sum(n - fixed count) over the terms: a subtraction and an addition each.
    PY_TRY(charge_steps(2 * static_cast<uint64_t>(terms.size())));
    return ze::PyValue::boolean(ze::py_deep_equal(literals, integer(lits)));
}

// For the constant texts: the condition, then count and literals.
ze::PyResult check_constant(bool holds, const ze::PyValue& outputs, std::string_view count_key, int64_t count) {
    // A constant that does not fit the function is refused before the outputs are looked up, so a
    // missing key cannot raise an error in that case.
    if (!holds) return ze::PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, count_key)), integer(count))) return ze::PyValue::boolean(false);
    return ze::PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "literals")), integer(0)));
}

// n = 6 is handled apart because row_bit(64) would shift by the full width of the word, which is
// undefined. For n = 4 the result is 2^16 - 1.
uint64_t all_rows(int n) { return n >= 6 ? ~uint64_t{0} : (row_bit(uint32_t{1} << n) - 1); }

}  // namespace

ze::PyResultOf<Minterms> formula_minterms(const ze::PyValue& formula) {
    TruthTable t = PY_TRY(formula_table(formula));
    PY_TRY(ze::work_tick());  // 6 < n
    // Beyond this limit the row numbers would no longer fit the 64-bit row sets used by the other
    // functions.
    if (static_cast<int>(t.variables.size()) > kMinimiseVariableLimit)
        return ze::value_error("at most 6 variables for minimization");
    Minterms m;
    m.n = static_cast<int>(t.variables.size());
    for (uint32_t r = 0; r < t.values.size(); ++r)
        if (t.values[r]) m.minterms.push_back(r);
    // Moved only after the size has been read above.
    m.variables = std::move(t.variables);
    return m;
}

// Merges implicants round by round; whatever finds no partner in its round is prime. For n = 2 and
// rows 0, 1, 3 the first round gives (0, 1) and (1, 2), written as (value, mask); their masks
// differ, so the second round leaves both as primes. No rows give no primes.
ze::PyResultOf<std::vector<Implicant>> prime_implicants(int n, uint64_t rows) {
    std::vector<Implicant> current, primes;
    for (uint64_t u = rows; u != 0; u &= u - 1) current.push_back({static_cast<uint32_t>(std::countr_zero(u)), 0});
    while (!current.empty()) {
        PY_TRY(ze::work_tick());  // current - used
        std::vector<Implicant> next;
        std::vector<uint8_t> used(current.size(), 0);
        for (std::size_t a = 0; a < current.size(); ++a) {
            for (std::size_t b = 0; b < current.size(); ++b) {
                const Implicant& x = current[a];
                const Implicant& y = current[b];
                // Only implicants with the same free variables can join into one larger implicant.
                if (x.mask != y.mask) continue;
                const uint32_t diff = x.value ^ y.value;
                // The pair must differ in exactly one fixed bit, and x must be the one without it.
                // That handles each pair once and keeps merged.value clear of bits under its mask.
                if (std::popcount(diff) != 1 || (x.value & diff) != 0 || diff >= (uint32_t{1} << n)) continue;
                const Implicant merged{x.value, x.mask | diff};
                bool seen = false;
                // The same implicant can arise in several ways: with rows 0 to 3, (0, 3) comes
                // from (0, 1) with (2, 1) and from (0, 2) with (1, 2).
                for (const Implicant& z : next) seen = seen || z == merged;
                if (!seen) next.push_back(merged);
                // Set even when merged was already known; otherwise an implicant contained in a
                // larger one would be reported as prime.
                used[a] = used[b] = 1;
            }
        }
        for (std::size_t a = 0; a < current.size(); ++a)
            if (!used[a]) primes.push_back(current[a]);
        // Each round frees one more variable, so there are at most n + 1 rounds.
        current = std::move(next);
    }
    return primes;
}

ze::PyResultOf<std::vector<Implicant>> minimum_cover(int n, uint64_t must, const std::vector<Implicant>& implicants,
                                                      bool plain_first) {
    // With nothing to cover the empty cover is already the cheapest.
    if (must == 0) return std::vector<Implicant>();
    CoverSearch s;
    s.n = n;
    s.implicants = implicants;
    s.candidates.resize(64);
    s.marked.resize(implicants.size());
    for (std::size_t p = 0; p < implicants.size(); ++p) {
        // Rows outside must, such as don't-cares, are dropped here, so they earn an implicant
        // nothing in the search.
        s.chart.push_back(covered_rows(n, implicants[p]) & must);
        s.literals.push_back(literal_count(n, implicants[p]));
        for (uint64_t u = s.chart[p]; u != 0; u &= u - 1) s.candidates[static_cast<std::size_t>(std::countr_zero(u))].push_back(p);
    }
    // A required row without any candidate makes a cover impossible. The search would merely find
    // no branch to try and leave best_cover empty, so the error has to be raised here.
    for (uint64_t u = must; u != 0; u &= u - 1)
        if (s.candidates[static_cast<std::size_t>(std::countr_zero(u))].empty()) return ze::type_error("object is not iterable");
    s.order_rows(must);
    PY_TRY(s.search(must, {0, 0}));
    std::vector<Implicant> cover;
    for (const std::size_t p : s.best_cover) cover.push_back(implicants[p]);
    // The search returns terms in the order it chose them; this puts them into the order in which
    // they are printed.
    for (std::size_t i = 1; i < cover.size(); ++i)
        for (std::size_t j = i; j > 0 && term_order_key(n, cover[j], plain_first) < term_order_key(n, cover[j - 1], plain_first); --j)
            std::swap(cover[j], cover[j - 1]);
    return cover;
}

ze::PyResult minimal_sop(int n, const std::vector<uint32_t>& minterms, const std::vector<uint32_t>& dont_cares,
                         const std::vector<std::string>& variables) {
    if (minterms.empty()) return outputs_dict({{"expression", str("0")}, {"terms", integer(0)}, {"literals", integer(0)}});
    const uint64_t ones = rows_of(minterms);
    // The don't-cares help to form larger implicants here, but the cover below is asked for the
    // ones alone.
    const std::vector<Implicant> primes = PY_TRY(prime_implicants(n, ones | rows_of(dont_cares)));
    const std::vector<Implicant> cover = PY_TRY(minimum_cover(n, ones, primes, true));
    std::string text;
    int64_t lits = 0;
    for (const Implicant& p : cover) {
        // An implicant with every variable free has no literal to print, so it becomes the
        // constant, counted as one term. This also serves a true formula without variables, where
        // both masks are 0.
        if (p.mask == full_mask(n)) return outputs_dict({{"expression", str("1")}, {"terms", integer(1)}, {"literals", integer(0)}});
        std::string term;
        for (int i = 0; i < n; ++i) {
            const uint32_t bit = uint32_t{1} << (n - 1 - i);
            if (p.mask & bit) continue;
            term += (term.empty() ? "" : " & ") + std::string((p.value & bit) ? "" : "~") + variables[static_cast<std::size_t>(i)];
            ++lits;
        }
        text += (text.empty() ? "" : " | ") + term;
    }
    return outputs_dict({{"expression", str(text)}, {"terms", integer(static_cast<int64_t>(cover.size()))}, {"literals", integer(lits)}});
}

ze::PyResult minimal_pos(int n, const std::vector<uint32_t>& minterms, const std::vector<uint32_t>& dont_cares,
                         const std::vector<std::string>& variables) {
    const uint64_t dc = rows_of(dont_cares);
    // Everything that is neither a minterm nor a don't-care must be 0; all_rows cuts off the bits
    // beyond 2^n that the complements set.
    const uint64_t zeros = all_rows(n) & ~rows_of(minterms) & ~dc;
    if (zeros == 0) return outputs_dict({{"expression", str("1")}, {"clauses", integer(0)}, {"literals", integer(0)}});
    const std::vector<Implicant> primes = PY_TRY(prime_implicants(n, zeros | dc));
    const std::vector<Implicant> cover = PY_TRY(minimum_cover(n, zeros, primes, false));
    std::string text;
    int64_t lits = 0;
    for (const Implicant& p : cover) {
        if (p.mask == full_mask(n)) return outputs_dict({{"expression", str("0")}, {"clauses", integer(1)}, {"literals", integer(0)}});
        std::vector<std::string> parts;
        for (int i = 0; i < n; ++i) {
            const uint32_t bit = uint32_t{1} << (n - 1 - i);
            if (p.mask & bit) continue;
            // The signs are opposite to those of a sum, as a clause must be false on the rows its
            // implicant covers. For n = 2 and the single zero row 2, where A is 1 and B is 0, the
            // clause is (~A | B).
            parts.push_back(std::string((p.value & bit) ? "~" : "") + variables[static_cast<std::size_t>(i)]);
            ++lits;
        }
        std::string clause;
        for (const std::string& s : parts) clause += (clause.empty() ? "" : " | ") + s;
        // A clause of one literal needs no brackets.
        if (parts.size() > 1) clause = "(" + clause + ")";
        text += (text.empty() ? "" : " & ") + clause;
    }
    return outputs_dict({{"expression", str(text)}, {"clauses", integer(static_cast<int64_t>(cover.size()))}, {"literals", integer(lits)}});
}

ze::PyResult check_sop(int n, const std::vector<uint32_t>& minterms, const std::vector<uint32_t>& dont_cares,
                       const std::vector<std::string>& variables, const ze::PyValue& outputs) {
    const ze::PyValue e = PY_TRY(item(outputs, "expression"));
    const uint64_t ones = rows_of(minterms), allowed = ones | rows_of(dont_cares);
    // "0" fits as soon as no row has to be 1, whatever the don't-cares are; "1" fits when no row
    // has to be 0.
    if (ze::py_deep_equal(e, str("0"))) return check_constant(ones == 0, outputs, "terms", 0);
    if (ze::py_deep_equal(e, str("1"))) return check_constant(allowed == all_rows(n), outputs, "terms", 1);
    const std::string_view text = PY_TRY(ze::arg_str(e));
    return check_terms(n, split(text, " | "), variables, ones, allowed, outputs, "terms");
}

ze::PyResult check_cnf(int n, const std::vector<uint32_t>& minterms, const std::vector<uint32_t>& dont_cares,
                       const std::vector<std::string>& variables, const ze::PyValue& outputs) {
    const ze::PyValue e = PY_TRY(item(outputs, "expression"));
    const uint64_t dc = rows_of(dont_cares);
    const uint64_t zeros = all_rows(n) & ~rows_of(minterms) & ~dc;
    if (ze::py_deep_equal(e, str("1"))) return check_constant(zeros == 0, outputs, "clauses", 0);
    if (ze::py_deep_equal(e, str("0"))) return check_constant((zeros | dc) == all_rows(n), outputs, "clauses", 1);
    const std::string_view text = PY_TRY(ze::arg_str(e));
    std::vector<std::string> terms;
    for (const std::string& clause : split(text, " & ")) {
        std::string term;
        for (const std::string& raw : split(strip(clause, "()"), "|")) {
            const std::string piece = strip(raw);
            // By De Morgan's law the rows where a clause is false form a product of the
            // complemented literals: (~A | B) becomes "A & ~B". The clauses can then be tested as
            // terms that cover the zeros.
            const std::string complement = (!piece.empty() && piece[0] == '~') ? piece.substr(1) : "~" + piece;
            term += (term.empty() ? "" : " & ") + complement;
        }
        terms.push_back(term);
    }
    // The zeros take the place of the ones, so the cover, prime and redundancy tests serve both
    // forms.
    return check_terms(n, terms, variables, zeros, zeros | dc, outputs, "clauses");
}

}  // namespace dm::logic
