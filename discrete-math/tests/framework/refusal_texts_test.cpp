// The texts of refusals and of the accepted ranges, read at the edge inputs:
// each names the input, says what is accepted and reads as mathematics, not
// as the program's names for things.
#include <gtest/gtest.h>

#include <string>

#include "framework/documents.h"
#include "json/json.h"
#include "solver/pack.h"
#include "test_support.h"

namespace dm {
namespace {

TEST(RefusalTexts, ReadTrueAtTheEdgeInputs) {
    const struct {
        const char* key;
        const char* inputs;
        const char* outcome;
        const char* text;  // the message, or the values of a solved request
    } rows[] = {
        // A list entry beyond its bound is refused as one entry, its bound written as a power.
        {"gcd_lcm", R"({"numbers": "12, 1000000000000001"})", "INVALID_INPUT",
         "Greatest common divisor and least common multiple: each number must be at most 10¹⁵."},
        {"gcd_lcm", R"({"numbers": "12, 0"})", "INVALID_INPUT",
         "Greatest common divisor and least common multiple: each number must be at least 1."},
        {"crt", R"({"residues": "1, -1000000000000001", "moduli": "3, 5"})", "INVALID_INPUT",
         "Chinese remainder theorem: each residue must be at most 10¹⁵ in size."},
        {"inclusion_exclusion", R"({"n": "100", "divisors": "3, 1000000001"})", "INVALID_INPUT",
         "Counting multiples by inclusion-exclusion: each divisor must be at most 10⁹."},
        // A minterm or don't-care outside the table names the rows there are.
        {"minimal_sop_minterms", R"({"minterms": "1, 9", "variables": "3"})", "INVALID_INPUT",
         "Minimal sum of products from minterms (with don't-cares): each minterm is a row number from 0 to 7 "
         "for 3 variables."},
        {"minimal_sop_minterms", R"({"minterms": "1", "variables": "1", "dont_cares": "-1"})", "INVALID_INPUT",
         "Minimal sum of products from minterms (with don't-cares): each don't-care is a row number from 0 to 1 "
         "for 1 variable."},
        // A Prüfer entry below 1 is out of the same range as one above n.
        {"prufer_decode", R"({"sequence": "4, 0, 4"})", "INVALID_INPUT",
         "Tree from a Prüfer code: every entry must be between 1 and n = the length of the sequence + 2."},
        {"prufer_decode", R"({"sequence": "4, 9, 4"})", "INVALID_INPUT",
         "Tree from a Prüfer code: every entry must be between 1 and n = 5."},
        // An empty word asks for a word.
        {"word_arrangements", R"({"word": ""})", "INVALID_INPUT",
         "Distinct arrangements of the letters of a word: enter a word of letters A-Z."},
        {"word_arrangements", R"({"word": "R2D2"})", "INVALID_INPUT",
         "Distinct arrangements of the letters of a word: the word must consist of letters A-Z only."},
        // A blank optional value is a value left out.
        {"stars_and_bars", R"({"total": "10", "variables": "3", "lower": "", "upper": " "})", "SOLVED",
         "solutions=66"},
        {"stars_and_bars", R"({"total": "10", "variables": "3", "lower": "x"})", "INVALID_INPUT",
         "lower: 'x' is not a number."},
        // An unreadable edge is answered with the forms this capability takes.
        {"topological_sort", R"({"edges": "A-B-C"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A-B-C'; write 'A->B' or 'A B'."},
        {"hamiltonian_cycle", R"({"edges": "A-B-C"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A-B-C'; write 'A-B' or 'A B'."},
        // k above n: the coefficient is 0, as the page states.
        {"binomial_term", R"({"a": "2", "b": "3", "n": "3", "k": "4"})", "SOLVED", "coefficient=0"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json(row.key, row.inputs);
        EXPECT_EQ(o.outcome, row.outcome) << row.key << " " << row.inputs << ": " << o.message;
        EXPECT_EQ(o.outcome == "SOLVED" ? values_text(o) : o.message, row.text) << row.key << " " << row.inputs;
    }
    // A list longer than the procedure takes is refused with the procedure's
    // count, however long it is: 65 and 4,097 minterms alike.
    for (const size_t count : {size_t{65}, size_t{4097}}) {
        std::string minterms = "0";
        for (size_t i = 1; i < count; ++i) minterms += ", 0";
        for (const char* list : {"minterms", "dont_cares"}) {
            const std::string inputs = std::string(R"({"variables": "6", "minterms": "1", ")") + list + R"(": ")" +
                                       minterms + R"("})";
            const ze::Outcome o = solve_json("minimal_sop_minterms", inputs.c_str());
            EXPECT_NE(o.message.find("allows at most 64 entries, got " + std::to_string(count)), std::string::npos)
                << list << " " << count << ": " << o.message;
        }
    }
}

TEST(RefusalTexts, PagesStateTheRangesTheyAccept) {
    const struct {
        const char* key;
        std::vector<std::string> assumptions;
    } rows[] = {
        // One range, the accepted one; the method's range stays in the method line.
        {"is_prime", {"0 ≤ n ≤ 10¹⁵"}},
        // k above n is accepted and gives 0; a and b have bounds; a coefficient past 10^300 is refused.
        {"binomial_term",
         {"−10⁶ ≤ a, b ≤ 10⁶, whole numbers", "0 ≤ n, k ≤ 1000; k > n gives 0",
          "refused when the coefficient exceeds 10³⁰⁰"}},
        // The fields are right and up.
        {"lattice_paths",
         {"0 ≤ right, up and right + up ≤ 1000 (the end point is up and to the right)",
          "an a by b grid of squares has C(a + b, a) corner-to-corner paths"}},
    };
    for (const auto& row : rows) {
        const ze::Procedure* p = get_model().find_procedure(row.key);
        ASSERT_NE(p, nullptr) << row.key;
        EXPECT_EQ(p->assumptions, row.assumptions) << row.key;
    }
    // Past the stated bounds the form refuses.
    const ze::Outcome huge = solve_json("binomial_term", R"({"a": "1000000", "b": "1000000", "n": "1000", "k": "500"})");
    EXPECT_EQ(huge.outcome, "INVALID_INPUT");
    EXPECT_NE(huge.message.find("the coefficient exceeds 10"), std::string::npos) << huge.message;
    EXPECT_EQ(solve_json("is_prime", R"({"n": "1000000000000000"})").outcome, "SOLVED");
    EXPECT_EQ(solve_json("is_prime", R"({"n": "1000000000000001"})").outcome, "INVALID_INPUT");
}

// An input's hint shows what the capability takes: no weights where every
// weight is refused, and "(optional)" only once, from the form.
TEST(RefusalTexts, InputMeaningsOfferOnlyWhatIsTaken) {
    size_t refusing = 0;
    for (const ze::Procedure& p : get_model().procedures) {
        for (const ze::InputSpec& in : p.inputs) {
            EXPECT_EQ(in.meaning.find("(optional)"), std::string::npos) << p.key << "." << in.symbol;
            if (in.type != "edges") continue;
            const std::string weighted =
                p.key == "walks_count"                           ? R"({"edges": "A-B 4, B-C 5", "source": "A", "target": "B", "length": "1"})"
                : p.key == "bfs_order" || p.key == "dfs_order" ? R"({"edges": "A-B 4, B-C 5", "source": "A"})"
                                                                 : R"({"edges": "A-B 4, B-C 5"})";
            const ze::Outcome o = solve_json(p.key, weighted);
            if (o.message.find("unweighted graph") != std::string::npos) {
                ++refusing;
                EXPECT_EQ(in.meaning.find("weight"), std::string::npos) << p.key << ": " << in.meaning;
            }
        }
    }
    EXPECT_EQ(refusing, 23u);  // every graph capability reads its edges unweighted
}

}  // namespace
}  // namespace dm
