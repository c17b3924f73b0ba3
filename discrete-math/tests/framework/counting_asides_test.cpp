// Nothing around a question is set aside that holds a number, a number word
// or a change word. A frame, a label, a bullet, a greeting, a sign-off or a
// note in brackets that holds one withholds the question, its message
// quotes it, and no number of it fills a field. A dash after a label is the
// label's only before a sentence; a bullet is never a sign.
//
// The generator puts such pieces, drawn from every number word and change
// word, around every documented question and check. The questions once
// answered so are rows of the reader's reproducer table.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "framework/slot_questions.h"
#include "test_support.h"

namespace {

using ze::json::Value;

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
