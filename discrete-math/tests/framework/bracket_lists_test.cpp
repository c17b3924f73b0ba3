// Lists of numbers in a question's brackets: the pair of "C(52, 5)", the
// points of "from (2, 1) to (7, 4)" and a list written "[…]" in a free
// wording are read by the solver's list grammar, as a list field reads the
// same text, with the question reader's strict rules.
//
//   Reproducers   each question whose bracket was read otherwise than the
//                 field reads it, with what it gets now, and guard rows.
//   Writings      every writing of a pair in brackets (every blank at every
//                 gap, every sign, every mark of digit groups, empty entries,
//                 joiners, every bracket pair): where the reader answers, the
//                 field reads the same numbers; where the field refuses the
//                 text, the reader withholds.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ask/ask.h"
#include "base/typed_chars.h"
#include "base/utf8.h"
#include "framework/question_rows.h"
#include "framework/slot_questions.h"
#include "solver/coerce.h"

namespace {

using namespace dm::rows;
using ze::json::Value;

TEST(BracketLists, Reproducers) {
    expect_questions({
        // A zero-led group after a glued comma joins the number before it,
        // as the field reads it. Before: C(52, 5) = 2598960, the group read
        // as the entry 5.
        {"Compute C[52,005].", "combinations", "{}", "NEEDS_INPUT", ""},
        {"Compute C(52,005).", "combinations", "{}", "NEEDS_INPUT", ""},
        // A whole number led by a zero may be meant in octal. Before: 5.
        {"Compute C[52, 05].", "combinations", "{}", "NEEDS_INPUT", ""},
        {"Compute C[052, 5].", "combinations", "{}", "NEEDS_INPUT", ""},
        // The points of a lattice path. Before: up = 3, reading 04 and
        // 7,004 as 4.
        {"How many lattice paths go from (2, 1) to (7, 04) moving only right and up?", "lattice_paths", "{}",
         "NEEDS_INPUT", ""},
        {"How many lattice paths go from [2, 1] to [7,004] moving only right and up?", "lattice_paths", "{}",
         "NEEDS_INPUT", "right, up: this question reads points of 2 whole-number coordinates, got '[2, 1]'"},
        // Every entry as the field reads it: a stop before three zeros
        // may group digits, and only the blanks of a number set a sign
        // apart. Before: C(52, 5) = 2598960; k = -5; up = 3; up = 4.
        {"Compute C(52.000, 5).", "combinations", "{}", "NEEDS_INPUT",
         "the list: cannot read '52.000': it could be 52 or 52000"},
        {"Compute C(52, -\t5).", "combinations", "{}", "NEEDS_INPUT", "a tab parts the sign '-' from its number"},
        {"How many lattice paths go from (2, 1) to (7, 4.000) moving only right and up?", "lattice_paths", "{}",
         "NEEDS_INPUT", ""},
        {"How many lattice paths go from (2, 1) to (7,005) moving only right and up?", "lattice_paths", "{}",
         "NEEDS_INPUT", "right, up: this question reads points of 2 whole-number coordinates"},
        // A list that names an input in a free wording. Before: [3.0, 3.0,
        // 2.0, 2.0, 2.0], reading 3,003 as two entries.
        {"degrees = [3,003, 2, 2, 2]; is it graphical?", "graphical_sequence", R"({"degrees":[3003,2,2,2]})",
         "NEEDS_INPUT", ""},
        // A no-break space between digit groups makes one number, in
        // brackets as bare. Before: withheld as no list of numbers.
        {"Compute C[5\u00a0200, 5].", "combinations", R"({"k":5,"n":5200})", "INVALID_INPUT",
         "n: must be at most 1000, got 5200"},
        // The field's separators. Before: withheld.
        {"Compute C[52; 5].", "combinations", R"({"k":5,"n":52})", "SOLVED", ""},
        // A bracket of digits with two readings is named by the grammar.
        // Before: "1 stated value(s) could not be placed".
        {"Compute the Fibonacci number F(9,999).", "fibonacci", "{}", "NEEDS_INPUT",
         "the list: cannot tell whether '9,999' is one number or a list"},
        {"Compute $\\gcd(274,328)$.", "gcd_lcm", "{}", "NEEDS_INPUT",
         "the list: cannot tell whether '274,328' is one number or a list"},
        // A run of bare numbers in a free wording is read by the same
        // grammar, from its text as typed, where what draws nothing beside a
        // separator is a blank: "12,\u200b18, 30" writes ", " between every
        // two entries, as the form reads it.
        {"greatest common divisor of the numbers 12,\u200b18, 30", "gcd_lcm", R"({"numbers":[12,18,30]})",
         "NEEDS_INPUT", "this wording is not one it reads"},
        {"greatest common divisor of the numbers 12, 18 and 30", "gcd_lcm", R"({"numbers":[12,18,30]})",
         "NEEDS_INPUT", "this wording is not one it reads"},
        // Guard rows.
        {"Compute C(52, 5).", "combinations", R"({"k":5,"n":52})", "SOLVED", ""},
        {"Compute C[52, 5].", "combinations", R"({"k":5,"n":52})", "SOLVED", ""},
        {"Compute C(52,5).", "combinations", R"({"k":5,"n":52})", "SOLVED", ""},
        {"Compute C(52, - 5).", "combinations", R"({"k":-5,"n":52})", "INVALID_INPUT", "k: must be at least 0"},
        {"Compute C[52 or 5].", "combinations", "{}", "NEEDS_INPUT", ""},
        {"Compute C[52 5].", "combinations", "{}", "NEEDS_INPUT", ""},
        {"Is [4, 4, 1, 1] the degree sequence of a simple graph?", "graphical_sequence", R"({"degrees":[4,4,1,1]})",
         "SOLVED", ""},
        {"How many lattice paths go from (2, 1) to (7, 4) moving only right and up?", "lattice_paths",
         R"({"right":5,"up":3})", "SOLVED", ""},
        {"How many lattice paths go from (5, 5) to (2, 7) moving only right and up?", "null", "{}", "INVALID_INPUT",
         "This documented question is not answered by the package"},
        {"Compute the Stirling number of the second kind S(7, 3).", "stirling2", R"({"k":3,"n":7})", "SOLVED", ""},
    });
}

// Every writing of the pair a, b inside a pair of brackets.
std::vector<std::string> pair_writings(const std::string& a, const std::string& b) {
    std::vector<std::string> bodies;
    for (char32_t c = 0; c <= 0x3000; ++c) {
        if (!ze::is_white_space_char(c)) continue;
        const std::string blank = ze::utf8_char(c);
        bodies.push_back(a + "," + blank + b);
        bodies.push_back(a + blank + "," + b);
        bodies.push_back(a + blank + b);
        bodies.push_back(a.substr(0, 1) + blank + a.substr(1) + ", " + b);
        bodies.push_back(blank + a + ", " + b + blank);
        bodies.push_back(a + ", -" + blank + b);
        bodies.push_back(a + ";" + blank + b);
    }
    for (const char* sign : {"+", "-", "\u2212", "\u2010", "\u2011", "\u2012", "\u2013", "\u2014", "\uff0d", "\ufe63"}) {
        bodies.push_back(a + ", " + sign + b);
        bodies.push_back(std::string(sign) + a + ", " + b);
    }
    for (const char* mark : {",", "'", "\u2019", ".", " ", "\u00a0", "\u202f", "\u2009", "_"})
        for (const char* tail : {"000", "00", "005", "0000"}) {
            bodies.push_back(a + ", " + b + mark + tail);
            bodies.push_back(a + mark + tail + ", " + b);
            bodies.push_back(a + mark + tail);
        }
    for (const std::string& other :
         {a + ", , " + b, ", " + a + ", " + b, a + ", " + b + ",", a + ",, " + b, a + " and " + b, a + " or " + b,
          a + ", and " + b, "0" + a + ", " + b, a + ", 0" + b, a + ", " + b + ".0", a + ", " + b + ".5",
          a + ", " + b + "e0", a + ", " + b + ".", a + ", " + b + ", 1", a + "\u200b, " + b, a + ",\u00ad" + b,
          a + ", x" + b, "'" + a + "', " + b})
        bodies.push_back(other);
    std::vector<std::string> out;
    const std::pair<const char*, const char*> pairs[] = {
        {"(", ")"}, {"[", "]"}, {"{", "}"}, {"\uff08", "\uff09"}, {"\uff3b", "\uff3d"}, {"[", ")"}};
    for (const std::string& body : bodies)
        for (const auto& [open, close] : pairs) out.push_back(open + body + close);
    return out;
}

// The numbers a list field reads from `text`, or none where it refuses it.
std::optional<std::vector<double>> field_numbers(const std::string& text) {
    ze::InputSpec spec;
    spec.symbol = "numbers";
    spec.type = "vector";
    const ze::CoerceAnswer a = ze::coerce_input(spec, ze::InputValue::text(text));
    if (!a.value) return std::nullopt;
    return a.value->as_vector();
}

// The number an answer read for `input`, or none.
std::optional<double> read_input(const Value& out, const char* input) {
    const Value* inputs = out.find("inputs");
    const Value* v = inputs != nullptr ? inputs->find(input) : nullptr;
    if (v == nullptr || !v->is_number()) return std::nullopt;
    return v->as_double();
}

TEST(BracketLists, EveryPairWritingReadsAsTheFieldReadsIt) {
    struct Case {
        std::string question, point;  // the bracket whose numbers the answer holds
        bool lattice;
    };
    std::vector<Case> cases;
    for (const std::string& w : pair_writings("52", "5")) cases.push_back({"Compute C" + w + ".", w, false});
    for (const std::string& w : pair_writings("7", "4"))
        cases.push_back({"How many lattice paths go from (2, 1) to " + w + " moving only right and up?", w, true});
    std::vector<std::string> indices(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) indices[i] = std::to_string(i);
    size_t answered = 0;
    const std::vector<std::string> faults =
        dm::faults_over(indices, &answered, [&](const std::string& index, std::vector<std::string>& faults, size_t& n) {
            const Case& c = cases[std::stoul(index)];
            const Value out = ze::ask(dm::get_model(), c.question);
            const std::string outcome = dm::member_text(out, "outcome");
            const std::string context = c.question + " -> " + ze::json::write(out);
            const std::optional<std::vector<double>> field = field_numbers(c.point);
            const bool answers = outcome == "SOLVED" || outcome == "INVALID_INPUT";
            if (!answers) return;
            ++n;
            if (!field) {
                faults.push_back("answered, where the field refuses '" + c.point + "': " + context);
                return;
            }
            const std::optional<double> x = read_input(out, c.lattice ? "right" : "n");
            const std::optional<double> y = read_input(out, c.lattice ? "up" : "k");
            const bool same = field->size() == 2 && x && y &&
                              (c.lattice ? (*x == (*field)[0] - 2 && *y == (*field)[1] - 1)
                                         : (*x == (*field)[0] && *y == (*field)[1]));
            if (!same) faults.push_back("answered otherwise than the field reads '" + c.point + "': " + context);
        });
    for (size_t i = 0; i < faults.size() && i < 12; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << cases.size() << " writings";
    EXPECT_GT(answered, 50u);
    std::printf("  %zu bracket writings, %zu answered\n", cases.size(), answered);
}

}  // namespace
