// The unknowns of a documented equation have one identity: two written
// differently that a student cannot tell apart on the page (one confusable
// skeleton, or a difference only in what draws nothing) open the form
// without the number of unknowns, with the field's refusal naming both.
#include <gtest/gtest.h>

#include "slot_questions.h"
#include "framework/lib.h"

namespace {

using Row = dm::ReplyRow;

TEST(UnknownNames, LookAlikeUnknownsAreRefused) {
    const Row rows[] = {
        // A Cyrillic "\u0445" beside the Latin "x1", a Greek alpha beside
        // "a". Before, answered: 66 with 3 unknowns, and 2001.
        {"How many non-negative integer solutions does x1 + \u04451 + x2 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form",
         "variables: the unknowns 'x1' and '\u04451' look alike (one holds '\u0445' (cyrillic small letter ha)), so "
         "they cannot be told apart"},
        {"How many non-negative integer solutions does a + \u03b1 = 2000 have?", "stars_and_bars",
         R"({"lower":0,"total":2000})", "NEEDS_INPUT", "form",
         "variables: the unknowns 'a' and '\u03b1' look alike (one holds '\u03b1' (greek small letter alpha)), so "
         "they cannot be told apart"},
        // In the other documented wordings. Before, answered with 4 unknowns.
        {"How many positive integer solutions does x + y + z + \u0445 = 12 have?", "stars_and_bars",
         R"({"lower":1,"total":12})", "NEEDS_INPUT", "form", "the unknowns 'x' and '\u0445' look alike"},
        {"How many non-negative integer solutions does x1 + x2 + x3 + \u04453 = 12 have with each variable at most 5?",
         "stars_and_bars", R"({"lower":0,"total":12,"upper":5})", "NEEDS_INPUT", "form",
         "the unknowns 'x3' and '\u04453' look alike"},
        // The digit one and the letter l; a Greek omicron and the letter o.
        {"How many non-negative integer solutions does x1 + xl + x2 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form", "the unknowns 'x1' and 'xl' look alike"},
        {"How many non-negative integer solutions does o + p + \u03bf = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form", "the unknowns 'o' and '\u03bf' look alike"},
        // What draws nothing is no part of a name: the name is written twice,
        // as "x1 + x1 + x2" is.
        {"How many non-negative integer solutions does x1 + x\u20631 + x2 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form",
         "the equation's unknowns are distinct names joined by '+', as in 'x1 + x2 + x3'; got 'x1 + x1 + x2'"},
        {"How many non-negative integer solutions does x1 + x1 + x2 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form", "got 'x1 + x1 + x2'"},
        // Guards: unknowns that look different are counted.
        {"How many non-negative integer solutions does x1 + x2 + x3 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10,"variables":3})", "SOLVED", "form", ""},
        {"How many non-negative integer solutions does x1 + X1 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10,"variables":2})", "SOLVED", "form", ""},
        {"How many non-negative integer solutions does \u03b1 + \u03b2 + \u03b3 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10,"variables":3})", "SOLVED", "form", ""},
        {"How many non-negative integer solutions does x\u2081 + x\u2082 + x\u2083 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10,"variables":3})", "SOLVED", "form", ""},
        {"How many positive integer solutions does x + y + z + w = 12 have?", "stars_and_bars",
         R"({"lower":1,"total":12,"variables":4})", "SOLVED", "form", ""},
    };
    const ze::Model& model = dm::get_model();
    for (const Row& r : rows) dm::expect_reply(model, r);
}

}  // namespace
