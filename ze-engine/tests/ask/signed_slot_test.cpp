// A sign that the documented question writes between blanks before a
// number slot is the question's own text: the question that glues it to
// the number ("x^2 -61y^2") reads the slot's number without it, and a
// negative number after the sign ("x^2 - -61y^2") stays negative.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ask/forms.h"
#include "ask/index.h"
#include "ask_model.h"
#include "form_reading_support.h"

namespace ze {
namespace {

DocumentedForm form_of(std::string_view entry_text) {
    const json::Result entry = json::parse(entry_text);
    EXPECT_TRUE(entry.ok());
    const std::optional<DocumentedForm> f = index_documented_forms(demo_model(), entry.value);
    EXPECT_TRUE(f.has_value());
    return f.value_or(DocumentedForm{});
}

TEST(SignedSlot, AGluedSignIsTheFormsSign) {
    // The minus is the equation's, n is 61.
    static const DocumentedForm pell =
        form_of(R"({"q": "Solve x^2 - 61y^2 = 1 now", "key": "euler_phi", "inputs": {"n": 61}, "outcome": "SOLVED"})");
    // The slot is the term after the minus: n is -4.
    static const DocumentedForm term =
        form_of(R"({"q": "Expand (x - 4)^3 now", "key": "euler_phi", "inputs": {"n": -4}, "outcome": "SOLVED"})");
    struct Row {
        const DocumentedForm* form;
        const char* question;
        const char* read;
    } rows[] = {
        {&pell, "Solve x^2 - 61y^2 = 1 now", "n=61"},
        // Before, none: the form's "-" met the one token "-61".
        {&pell, "Solve x^2 -61y^2 = 1 now", "n=61"},
        {&pell, "Solve x^2 \u221261y^2 = 1 now", "n=61"},
        {&pell, "Solve x^2 -  61y^2 = 1 now", "n=61"},
        {&pell, "Solve x^2-61y^2 = 1 now", "n=61"},
        // A negative number after the sign is the slot's, minus and all.
        {&pell, "Solve x^2 - -61y^2 = 1 now", "n=-61"},
        {&pell, "Solve x^2 - \u221261y^2 = 1 now", "n=-61"},
        // Two signs, or the other sign, are not the form's text.
        {&pell, "Solve x^2 --61y^2 = 1 now", "none"},
        {&pell, "Solve x^2 -+61y^2 = 1 now", "none"},
        {&pell, "Solve x^2 +61y^2 = 1 now", "none"},
        // The term after the minus: "-4" glued is the minus and 4.
        {&term, "Expand (x - 4)^3 now", "n=-4"},
        {&term, "Expand (x -4)^3 now", "n=-4"},
        // A sign after the term's minus is refused, as before.
        {&term, "Expand (x - -4)^3 now",
         "refused n: '-4' holds a second sign after the question's '-'; a number here is digits, with a sign, a point "
         "or digit-group marks"},
    };
    for (const Row& r : rows) EXPECT_EQ(read_or_refuse(*r.form, r.question), r.read) << r.question;
}

}  // namespace
}  // namespace ze
