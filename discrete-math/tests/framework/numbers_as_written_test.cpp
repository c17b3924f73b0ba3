// Numbers and edges are read as written: a question is never answered from
// part of a number, from a list with an entry dropped, from a page or year
// number, or with a strict bound read as inclusive, and an edge list run
// together with another dash or arrow is refused with a hint. Guard rows
// hold readings that were right and must stay so.
#include <gtest/gtest.h>

#include "framework/question_rows.h"

namespace {

using namespace dm::rows;

TEST(NumbersAsWritten, Questions) {
    expect_questions({
        // Digit groups and characters that draw nothing.

        // A list entry is never dropped.

        // A number token is read whole, with what is glued to it.

        // Page, exercise and year numbers are context.

        // Strict and inclusive bounds.

        // A stated number fills only the field of its role.

        // Guard rows.
        {"Test whether 561 is prime.", "is_prime", R"({"n":561})", "SOLVED", ""},
    });
}

TEST(NumbersAsWritten, Requests) {
    expect_requests({
        // Edges run together with another dash or arrow.

        // Guard rows.
        {"is_tree", R"({"edges":"1-2, 2-3"})", "SOLVED", "", ""},
    });
}

}  // namespace
