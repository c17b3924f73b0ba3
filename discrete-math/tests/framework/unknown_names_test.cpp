// The unknowns of a documented equation have one identity: two written
// differently that a student cannot tell apart on the page (one confusable
// skeleton, or a difference only in what draws nothing inside a name) open
// the form without the number of unknowns, with the field's refusal naming
// both.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <string>
#include <vector>

#include "slot_questions.h"
#include "base/typed_chars.h"
#include "base/utf8.h"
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
        // Inside a name, what draws nothing is the name's: two names that
        // differ only in it are refused naming both. Before, each was read
        // as one name written twice.
        {"How many non-negative integer solutions does x1 + x\u20631 + x2 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form",
         "variables: the unknowns 'x1' and 'x\\u20631' differ only in '\\u2063' (invisible separator), which draws "
         "nothing, so they cannot be told apart; give each unknown a name that looks different from the others'"},
        {"How many non-negative integer solutions does x1 + x\u200b1 + x2 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form",
         "the unknowns 'x1' and 'x\\u200b1' differ only in '\\u200b' (zero width space), which draws nothing"},
        {"How many non-negative integer solutions does x1 + x\u20601 + x2 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form", "the unknowns 'x1' and 'x\\u20601' differ only in"},
        {"How many non-negative integer solutions does x1 + x\ufeff1 + x2 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form", "the unknowns 'x1' and 'x\\ufeff1' differ only in"},
        {"How many non-negative integer solutions does x1 + x\u00ad1 + x2 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form", "the unknowns 'x1' and 'x\\u00ad1' differ only in"},
        {"How many non-negative integer solutions does x\u200c1 + x1 + x2 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form", "the unknowns 'x\\u200c1' and 'x1' differ only in"},
        {"How many non-negative integer solutions does x1 + x\u200d1 + x2 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form", "the unknowns 'x1' and 'x\\u200d1' differ only in"},
        {"How many positive integer solutions does x + y + y\u180e + w = 12 have?", "stars_and_bars",
         R"({"lower":1,"total":12})", "NEEDS_INPUT", "form", "got 'x + y + y\\u180e + w'"},
        {"How many positive integer solutions does x + y + z\u180ez + w = 12 have?", "stars_and_bars",
         R"({"lower":1,"total":12,"variables":4})", "SOLVED", "form", ""},
        // At a name's start or end it is a blank: the name is written
        // twice, as "x1 + x1 + x2" is, or the unknowns are counted. The
        // message quotes the slot as typed, the mark as its escape.
        {"How many non-negative integer solutions does x1 + x1\u200b + x2 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form", "got 'x1 + x1\\u200b + x2'"},
        {"How many non-negative integer solutions does x1 + \u2060x1 + x2 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form", "got 'x1 + \\u2060x1 + x2'"},
        {"How many non-negative integer solutions does x1\ufeff + \u00adx2 + x3 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10,"variables":3})", "SOLVED", "form", ""},
        {"How many non-negative integer solutions does x1 + x1 + x2 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10})", "NEEDS_INPUT", "form", "got 'x1 + x1 + x2'"},
        // Unknowns of scripts whose letters look alike, though no two share
        // a skeleton: a Greek chi, kappa, omega or tau, a Cyrillic pe or em
        // beside Latin unknowns. Before, answered with every name counted.
        {"How many positive integer solutions does x1 + x2 + x3 + x4 + \u03c74 = 13 have?", "stars_and_bars",
         R"({"lower":1,"total":13})", "NEEDS_INPUT", "form",
         "variables: the unknowns 'x1' and '\u03c74' are written in two scripts, whose letters a student may take "
         "for one another; write every unknown in one script, as in 'x1 + x2 + x3'"},
        {"How many non-negative integer solutions does k + m + n + \u043f = 11 have?", "stars_and_bars",
         R"({"lower":0,"total":11})", "NEEDS_INPUT", "form", "the unknowns 'k' and '\u043f' are written in two scripts"},
        {"How many non-negative integer solutions does k + m + n + t + \u03ba = 30 have?", "stars_and_bars",
         R"({"lower":0,"total":30})", "NEEDS_INPUT", "form", "the unknowns 'k' and '\u03ba' are written in two scripts"},
        {"How many positive integer solutions does u + v + \u03c9 + w = 7 have?", "stars_and_bars",
         R"({"lower":1,"total":7})", "NEEDS_INPUT", "form", "the unknowns 'u' and '\u03c9' are written in two scripts"},
        {"How many non-negative integer solutions does \u043c + k + m + n = 319 have?", "stars_and_bars",
         R"({"lower":0,"total":319})", "NEEDS_INPUT", "form", "the unknowns '\u043c' and 'k' are written in two scripts"},
        {"How many positive integer solutions does k + m + \u03c4 + n + t = 13 have?", "stars_and_bars",
         R"({"lower":1,"total":13})", "NEEDS_INPUT", "form", "the unknowns 'k' and '\u03c4' are written in two scripts"},
        // A script with no letters like Latin's mixes with it.
        {"How many non-negative integer solutions does x + y + \u7532 = 10 have?", "stars_and_bars",
         R"({"lower":0,"total":10,"variables":3})", "SOLVED", "form", ""},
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

// Every default-ignorable code point (ICU's property) inside an unknown of
// the documented equation, and at its start and end, asked whole. Inside,
// one that draws nothing makes a name of its own that cannot be told from
// "x1": the form opens without the number of unknowns, naming both. At a
// name's start or end it is a blank, and the question reads as without it.
// A direction control that reorders what is shown is never counted.
TEST(UnknownNames, EveryCharacterThatDrawsNothing) {
    const ze::Model& model = dm::get_model();
    const std::string ask = "How many non-negative integer solutions does ";
    std::vector<std::string> marks;
    for (UChar32 u = 0; u <= 0x10FFFF; ++u)
        if ((u < 0xD800 || u > 0xDFFF) && u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0) {
            std::string mark;
            ze::append_utf8(mark, static_cast<char32_t>(u));
            marks.push_back(mark);
        }
    ASSERT_GT(marks.size(), 4000u);
    size_t counted = 0;
    const std::vector<std::string> faults =
        dm::faults_over(marks, &counted, [&](const std::string& mark, std::vector<std::string>& f, size_t& n) {
            size_t at = 0;
            const bool silent = ze::is_silent_char(ze::next_utf8_char(mark, at));
            const auto check = [&](const std::string& equation, bool refused, const std::string& says) {
                const std::string q = ask + equation + " = 10 have?";
                const ze::json::Value out = ze::ask(model, q);
                ++n;
                const std::string inputs = dm::member_text(out, "inputs");
                const bool counted_unknowns = inputs.find("\"variables\"") != std::string::npos;
                const bool right = dm::member_text(out, "capability") == "stars_and_bars" &&
                                   (refused ? !counted_unknowns && dm::member_text(out, "message").find(says) !=
                                                                       std::string::npos
                                            : inputs == R"({"lower":0,"total":10,"variables":3})");
                if (!right) f.push_back(q + " -> " + ze::json::write(out));
            };
            if (!silent) {
                check("x1 + x" + mark + "1 + x2", true, "");
                return;
            }
            check("x1 + x" + mark + "1 + x2", true, "variables: the unknowns 'x1' and 'x\\");
            // Quoted as typed, the mark as its escape.
            size_t first = 0;
            const char32_t c = ze::next_utf8_char(mark, first);
            char escape[16];
            std::snprintf(escape, sizeof escape, c > 0xFFFF ? "\\U%08x" : "\\u%04x", static_cast<unsigned>(c));
            check("x1 + x1" + mark + " + x2", true, "got 'x1 + x1" + std::string(escape) + " + x2'");
            check("x1 + " + mark + "x1 + x2", true, "got 'x1 + " + std::string(escape) + "x1 + x2'");
            check("x1" + mark + " + " + mark + "x2 + x3", false, "");
        });
    for (size_t k = 0; k < faults.size() && k < 20; ++k) ADD_FAILURE() << faults[k];
    EXPECT_EQ(faults.size(), 0u);
    EXPECT_GT(counted, 16000u);
}

// One letter with one index, written two ways, is one unknown written
// twice: "x1", "x_1", "x\u2081" and "x01" all read as x with
// the index 1. Every pair of writings of one index is refused naming both
// (before, "x1 + x_1 + x2" and "x1 + x\u2081 + x2" were answered with 3
// unknowns); writings of two indices are two unknowns, as before.
TEST(UnknownNames, OneIndexWrittenTwoWaysIsOneUnknown) {
    const ze::Model& model = dm::get_model();
    const auto writings = [](const std::string& letter, int index) {
        std::string digits = std::to_string(index), sub;
        for (const char c : digits) ze::append_utf8(sub, static_cast<char32_t>(0x2080 + (c - '0')));
        return std::vector<std::string>{letter + digits, letter + "_" + digits, letter + sub, letter + "0" + digits};
    };
    std::vector<std::string> faults;
    size_t asked = 0;
    for (const std::string letter : {"x", "a", "y"})
        for (const std::string& first : writings(letter, 1)) {
            for (const std::string& second : writings(letter, 1)) {
                if (first == second) continue;
                const std::string q =
                    "How many non-negative integer solutions does " + first + " + " + second + " + z = 10 have?";
                const ze::json::Value out = ze::ask(model, q);
                ++asked;
                if (dm::member_text(out, "inputs").find("\"variables\"") != std::string::npos ||
                    dm::member_text(out, "message").find("the unknowns '" + first + "' and '" + second + "'") ==
                        std::string::npos)
                    faults.push_back(q + " -> " + ze::json::write(out));
            }
            for (const std::string& second : writings(letter, 2)) {
                const std::string q =
                    "How many non-negative integer solutions does " + first + " + " + second + " + z = 10 have?";
                const ze::json::Value out = ze::ask(model, q);
                ++asked;
                if (dm::member_text(out, "inputs") != R"({"lower":0,"total":10,"variables":3})")
                    faults.push_back(q + " -> " + ze::json::write(out));
            }
        }
    for (size_t k = 0; k < faults.size() && k < 20; ++k) ADD_FAILURE() << faults[k];
    EXPECT_EQ(faults.size(), 0u);
    EXPECT_EQ(asked, 84u);
}

}  // namespace
