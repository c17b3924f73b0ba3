// Nothing around a question is set aside that holds a number, a number word
// or a change word. A frame, a label, a bullet, a greeting, a sign-off or a
// note in brackets that holds one withholds the question, its message
// quotes it, and no number of it fills a field. A dash after a label is the
// label's only before a sentence; a bullet is never a sign.
//
// The table holds questions that were answered, or opened their form with a
// number they do not write in that role, beside guard rows that stay
// answered. The generator puts such pieces, drawn from every number word and
// change word, around every documented question and check.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "account_check.h"
#include "framework/slot_questions.h"
#include "test_support.h"

namespace {

using ze::json::Value;

struct Row {
    const char* question;
    bool solved;             // SOLVED, or withheld (any other outcome)
    const char* capability;  // "" for any
    const char* inputs;      // the "inputs" member as written; "" for any
    const char* says;        // a piece of the message; "" for any
};

void expect_row(const Row& r) {
    const Value out = ze::ask(dm::get_model(), r.question);
    const std::string text = std::string(r.question) + " -> " + ze::json::write(out);
    if (r.solved)
        EXPECT_EQ(dm::member_text(out, "outcome"), "SOLVED") << text;
    else
        EXPECT_NE(dm::member_text(out, "outcome"), "SOLVED") << text;
    if (*r.capability != '\0') {
        EXPECT_EQ(dm::member_text(out, "capability"), r.capability) << text;
    }
    if (*r.inputs != '\0') {
        EXPECT_EQ(dm::member_text(out, "inputs"), r.inputs) << text;
    }
    EXPECT_NE(dm::member_text(out, "message").find(r.says), std::string::npos) << text;
    EXPECT_EQ(dm::account_fault(r.question, out), "") << text;
}

TEST(CountingAsides, FaultsAndGuards) {
    const Row rows[] = {
        // A frame that holds a number. Before: D(7) = 1,854; the shift 3;
        // the frame taken out with its number after a label or a bullet.
        {"With 9: How many derangements of 7 objects are there?", false, "derangements", R"({"n":7})",
         "'With 9:'"},
        {"With 4: Encrypt \"HELLO WORLD\" with a Caesar shift of 3.", false, "", "", "'With 4:'"},
        {"Q8 - with 8: How many derangements of 7 objects are there?", false, "derangements", R"({"n":7})",
         "'with 8:'"},
        {"Can you help me with this one on 9: How many derangements of 7 objects are there?", false, "derangements",
         R"({"n":7})", "on 9:'"},
        {"Please help me to 9: How many derangements of 7 objects are there?", false, "derangements", R"({"n":7})",
         "to 9:'"},
        {"1) With 5: How many derangements of 7 objects are there?", false, "derangements", R"({"n":7})",
         "'With 5:'"},
        {"\u2022 With 4: How many partitions of 10 are there?", false, "integer_partitions", R"({"n":10})",
         "'With 4:'"},
        {"Part (b) with 200: How many partitions of 10 are there?", false, "integer_partitions", R"({"n":10})",
         "'with 200:'"},
        {"Question 10, same but 12: How many partitions of 10 are there?", false, "", "", "same but 12:'"},
        // A number word, in a frame that has "one" as its pronoun.
        {"Can you help me with one: How many partitions of 10 are there?", false, "integer_partitions",
         R"({"n":10})", "with one:'"},
        // A dash after a label's number before an operand: no label's dash.
        // Before: a = 3.
        {"Q4 - 3 - Find the coefficient of x in (x - 4)^3.", false, "", "", ""},
        // A greeting and a sign-off with a number, after a dash. Before:
        // lower = 42.
        {"Thanks!! - Student 42 How many positive integer solutions does x + y + z + w = 12 have?", false,
         "stars_and_bars", R"({"lower":1,"total":12,"variables":4})", "'Thanks!! - Student 42'"},
        // A note in brackets that bounds the answer. Before: n = 5.
        {"Compute phi(100) (< 5).", false, "euler_phi", R"({"n":100})", "'(< 5).'"},
        {"Compute phi(100) (\u2264 5).", false, "euler_phi", R"({"n":100})", "5).'"},
        // A bullet is never a sign: a dash before a number that counts
        // the word after it is no sign, and may be a bullet or a sign meant,
        // so it withholds; a star is a bullet. Before: items = -100.
        {"- 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?", false,
         "pigeonhole_max", "{}", "'-'"},
        {"\u2013 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?", false,
         "pigeonhole_max", "{}", "'-'"},
        {"* 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?", true,
         "pigeonhole_max", R"({"boxes":9,"items":100})", ""},
        // A plea with a comma before a documented question reads.
        {"Please, how many partitions of 10 are there?", true, "integer_partitions", R"({"n":10})", ""},
        {"Please, How many partitions of 10 are there?", true, "integer_partitions", R"({"n":10})", ""},
        {"Hi Sam, compute C(52, 5).", true, "combinations", R"({"k":5,"n":52})", ""},
        {"Please, the negative one. How many partitions of 10 are there?", false, "", "", "the negative one"},
        // Guards: a label, a bullet, a sign before an operator, and the
        // questions alone.
        {"Q4: Test whether 561 is prime.", true, "is_prime", R"({"n":561})", ""},
        {"\u2022 How many partitions of 10 are there?", true, "integer_partitions", R"({"n":10})", ""},
        {"How many derangements of 7 objects are there?", true, "derangements", R"({"n":7})", ""},
        {"Compute C(52, 5).", true, "combinations", R"({"k":5,"n":52})", ""},
        {"Q3 - How many partitions of 10 are there?", true, "integer_partitions", R"({"n":10})", ""},
        {"Hey, quick one: What is the 10th Catalan number?", true, "catalan", R"({"n":10})", ""},
        {"Ex. 5.3 - 100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?", true,
         "pigeonhole_max", R"({"boxes":9,"items":100})", ""},
        // A letter defined as an expression fills nothing. Before: n = 52.
        {"Let n = 52 mod 7. Compute C(n, 5).", false, "combinations", "{}", "the letter 'n'"},
        {"- 5 mod 3", true, "mod_reduce", R"({"a":-5,"m":3})", ""},
    };
    for (const Row& r : rows) expect_row(r);
    // Two unknowns with coefficients are no sum of two variables: no count
    // of variables is written. Before: stars and bars with variables = 2.
    for (const char* q : {"Find all integer solutions of 12x - 18y = 30.", "How many solutions does 2x + 3y = 12 have?"}) {
        const Value out = ze::ask(dm::get_model(), q);
        EXPECT_NE(dm::member_text(out, "outcome"), "SOLVED") << q;
        EXPECT_EQ(dm::member_text(out, "inputs").find("variables"), std::string::npos) << q << " -> " << ze::json::write(out);
    }
}

// The numbers written in a JSON text: every run of digits.
std::multiset<std::string> numbers_in(const std::string& text) {
    std::multiset<std::string> out;
    static const std::regex digits("[0-9]+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), digits); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

const std::vector<std::string>& number_words() {
    static const std::vector<std::string> words = {
        "one",     "two",     "three",     "four",     "five",    "six",     "seven",
        "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen", "fourteen",
        "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
    return words;
}

// Words that change what is asked, without a number.
const std::vector<std::string>& change_words() {
    static const std::vector<std::string> words = {
        "instead", "rather",  "actually", "double",   "half",  "twice",   "negative", "larger", "smaller",
        "next",    "previous", "except",  "without", "swap",  "replace", "change",   "use",    "correction",
        "sorry",   "typo",    "another", "other",    "more",  "less",    "not",      "but",    "only"};
    return words;
}

// A piece around a question that holds a number or a change, and the text
// it writes that a message must quote.
struct Piece {
    std::string before, after;
    std::string quoted;
    std::string number;  // the digits it writes, or ""
    std::string whole;   // the question with the piece inside it, or ""
};

Piece draw_piece(dm::SlotDraws& d, const std::string& q, int64_t n) {
    const std::string num = std::to_string(n);
    const std::string word = d.pick(number_words());
    const std::string change = d.pick(change_words());
    const std::string held = d.chance(3) ? word : (d.chance(2) ? change : num);
    const std::string digits = held == num ? num : "";
    const bool capital = !q.empty() && q[0] >= 'A' && q[0] <= 'Z';
    switch (d.below(capital ? 9 : 7)) {
        case 0: {  // a frame up to its colon
            static const std::vector<std::string> frames = {"With",  "with", "Can you help me with", "Now do it on",
                                                            "Change it to", "Same question with", "Here is one with",
                                                            "Hi, with"};
            const std::string f = d.pick(frames) + " " + held + ":";
            return {f + " ", "", held + ":", digits, ""};
        }
        case 1: {  // a label, then a frame
            static const std::vector<std::string> labels = {"Q8 -", "1)", "\u2022", "Part (b)", "Question 3:", "(a)"};
            const std::string f = "with " + held + ":";
            return {d.pick(labels) + " " + f + " ", "", held + ":", digits, ""};
        }
        case 2: {  // a label's words holding it
            const std::string f = "Question 10, same but " + held + ":";
            return {f + " ", "", "same but " + held, digits, ""};
        }
        case 3: {  // a sign-off after the question
            static const std::vector<std::string> signoffs = {"Thanks, ", "Cheers, ", "Regards, ", "Thanks, but "};
            const std::string s = d.pick(signoffs) + held + ".";
            return {"", " " + s, held, digits, ""};
        }
        case 4: {  // a greeting before the question
            // In the greeting's sentence: "Thanks! 3." would be a greeting
            // and then a label.
            static const std::vector<std::string> greetings = {"Hi, ", "Thanks, ", "Please, ", "Hello again, "};
            const std::string g = d.pick(greetings) + held + ".";
            return {g + " ", "", held, digits, ""};
        }
        case 5: {  // a note in brackets closing the question
            static const std::vector<std::string> notes = {"(< ", "(use ", "(answer ", "(only "};
            const std::string note = d.pick(notes) + held + ")";
            // Before the question's final mark, or after it.
            if (!q.empty() && (q.back() == '.' || q.back() == '?') && d.chance(2))
                return {"", "", held, digits, q.substr(0, q.size() - 1) + " " + note + q.back()};
            return {"", " " + note, held, digits, ""};
        }
        case 6: {  // a bullet before a piece
            static const std::vector<std::string> bullets = {"\u2022 ", "- ", "* "};
            const std::string f = "Take " + held + ":";
            return {d.pick(bullets) + f + " ", "", held + ":", digits, ""};
        }
        case 7: {  // a dash after a label's number before an operand
            const std::string f = "Q4 - " + (digits.empty() ? num : digits) + " -";
            return {f + " ", "", "", num, ""};
        }
        default: {  // a sign-off with a name's number run into the question
            const std::string f = "Thanks!! - Student " + num;
            return {f + " ", "", f, num, ""};
        }
    }
}

// Every documented question and check behind and before pieces that hold a
// number, a number word or a change word: never answered, the message
// quotes the piece, and its number fills no field that the question alone
// does not fill with it.
TEST(CountingAsides, PiecesThatCountWithholdAndFillNothing) {
    const ze::Model& model = dm::get_model();
    const std::vector<std::string> questions = dm::documented_questions();
    constexpr size_t kDraws = 6;
    size_t asked = 0;
    const std::vector<std::string> faults = dm::faults_over(
        questions, &asked, [&](const std::string& q, std::vector<std::string>& out, size_t& count) {
            const Value alone = ze::ask(model, q);
            const std::multiset<std::string> alone_numbers = numbers_in(dm::member_text(alone, "inputs"));
            const std::multiset<std::string> written = numbers_in(q);
            dm::SlotDraws d{{std::hash<std::string>{}(q) ^ 0x5eedULL}};
            for (size_t k = 0; k < kDraws; ++k) {
                // A number the question does not write.
                int64_t n = d.between(13, 9876);
                while (written.contains(std::to_string(n))) ++n;
                const Piece piece = draw_piece(d, q, n);
                const std::string asked_text = piece.whole.empty() ? piece.before + q + piece.after : piece.whole;
                const Value read = ze::ask(model, asked_text);
                ++count;
                const std::string head = asked_text + " -> " + ze::json::write(read).substr(0, 400);
                if (dm::member_text(read, "outcome") == "SOLVED") {
                    out.push_back("answered: " + head);
                    continue;
                }
                if (!piece.number.empty() && numbers_in(dm::member_text(read, "inputs")).count(piece.number) >
                                                 alone_numbers.count(piece.number))
                    out.push_back("its number fills a field: " + head);
                // A documented question the package does not answer says so
                // whatever stands around it.
                if (!piece.quoted.empty() && dm::member_text(alone, "outcome") == "SOLVED" &&
                    dm::member_text(read, "message").find(piece.quoted) == std::string::npos)
                    out.push_back("not quoted ('" + piece.quoted + "'): " + head);
            }
        });
    for (size_t i = 0; i < faults.size() && i < 12; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << asked;
    EXPECT_GT(asked, 4000u);
}

}  // namespace
