// The question reader and the form read a number with one reader: for every
// writing of a number of a generator, the reader's number token carries
// the value the form's number field reads for the same text, or the reader
// does not read it; never another value. The plain reading of the same
// grammar holds to the field's value as well.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/tokens.h"
#include "number_writings.h"
#include "solver/coerce.h"

namespace ze {
namespace {

struct Tally {
    size_t writings = 0, read = 0, held = 0, parted = 0, read_plainly = 0;
};

// The plain reading of the same grammar, the form's: where it reads the
// whole writing as one number, that is the field's value.
void check_plain_reading(const std::vector<QuestionToken>& tokens, const std::optional<double>& field,
                         const std::string& writing, Tally& tally) {
    std::vector<WrittenPiece> pieces;
    for (const QuestionToken& t : tokens)
        pieces.push_back({t.text, t.gap, t.after_space, static_cast<PieceKind>(static_cast<uint8_t>(t.kind)),
                          t.retyped ? std::string_view(t.typed) : std::string_view()});
    // The number starts after "is" and an opening bracket, and ends before
    // a closing bracket and "prime".
    const size_t first = pieces.size() > 1 && pieces[1].text == "(" ? 2 : 1;
    const size_t last = pieces.size() - (first == 2 ? 2 : 1);
    const NumberAt n = read_number_at(pieces, first, NumberReading::Plain);
    if (n.end != last) return;
    if (n.outcome == NumberAt::Outcome::Read || n.outcome == NumberAt::Outcome::AsWritten) ++tally.read_plainly;
    if (n.outcome == NumberAt::Outcome::Read) {
        ASSERT_TRUE(field.has_value()) << writing << " read plainly as " << n.value << "; the field refuses it";
        EXPECT_EQ(n.value, *field) << writing;
    } else if (n.outcome == NumberAt::Outcome::AsWritten) {
        ASSERT_TRUE(field.has_value()) << writing;
        EXPECT_EQ(tokens[first].value, *field) << writing;
    }
}

// Reads "is <writing> prime" and checks what became of the writing.
void check_writing(const std::string& number, const std::string& writing, Tally& tally) {
    std::vector<QuestionToken> t = tokenize_question("is " + writing + " prime");
    check_plain_reading(t, field_number_value(number), writing, tally);
    read_written_numbers(t);
    ++tally.writings;
    std::vector<const QuestionToken*> numbers;
    bool unread = false;
    for (const QuestionToken& token : t) {
        if (token.kind == TokenKind::Number) numbers.push_back(&token);
        unread = unread || is_unread_number(token);
    }
    const std::optional<double> field = field_number_value(number);
    // A part the reader does not read withholds the question.
    if (numbers.empty() || unread) {
        ++tally.held;
        return;
    }
    if (t.size() == 3 && numbers.size() == 1 && numbers[0] == &t[1]) {
        // One number stands for the whole writing: the field's own value.
        ++tally.read;
        ASSERT_TRUE(field.has_value()) << writing << " read as " << t[1].value << "; the field refuses it";
        EXPECT_EQ(t[1].value, *field) << writing;
        return;
    }
    // The reader reads parts of the writing as numbers of their own (a list
    // "12,34"): the field has no reading of it as one number.
    ++tally.parted;
    EXPECT_FALSE(field.has_value()) << writing << " read in parts; the field reads " << *field;
}

// One to four digit groups of one to four digits each, with every
// separator between them, all alike and mixed, bare, after a sign and in
// round brackets (where one number in brackets is the number) and square
// ones (a list, whose entries the list grammar reads).
TEST(NumberWritings, TheReaderReadsANumberAsTheFieldDoesOrNotAtAll) {
    const std::vector<std::string> marks = number_marks();
    EXPECT_EQ(marks.size(), 30u);
    // The digits of each group: a head, then groups that a thousands mark
    // may join ("000", "500") or not ("5", "5678"), and heads led by a zero.
    const std::vector<std::pair<std::string, std::string>> digit_sets = {
        {"1234", "0000"}, {"9876", "5678"}, {"0123", "5000"}};
    const std::vector<std::pair<std::string, std::string>> wraps = {{"", ""}, {"(", ")"}, {"[", "]"}};
    const std::vector<std::string> signs = {"", "-", "+", "\u2212"};
    Tally tally;
    std::vector<size_t> lengths;
    for (size_t groups = 1; groups <= 4; ++groups) {
        size_t shapes = 1;
        for (size_t g = 0; g < groups; ++g) shapes *= 4;
        for (size_t shape = 0; shape < shapes; ++shape) {
            lengths.clear();
            for (size_t g = 0, s = shape; g < groups; ++g, s /= 4) lengths.push_back(s % 4 + 1);
            for (const auto& [head, rest] : digit_sets) {
                // All gaps alike, then the first gap of one kind and the rest
                // of the next kind.
                for (size_t m = 0; m < marks.size(); ++m) {
                    for (const bool mixed : {false, true}) {
                        if (mixed && groups < 3) continue;
                        if (groups == 1 && m > 0) continue;
                        std::string number = head.substr(0, lengths[0]);
                        for (size_t g = 1; g < groups; ++g)
                            number += (mixed && g > 1 ? marks[(m + 1) % marks.size()] : marks[m]) +
                                      rest.substr(0, lengths[g]);
                        for (const std::string& sign : signs)
                            for (const auto& [open, close] : wraps) {
                                if (!open.empty() && sign == "+") continue;
                                check_writing(sign + number, open + sign + number + close, tally);
                                if (testing::Test::HasFatalFailure()) return;
                            }
                    }
                }
            }
        }
    }
    // Every kind of outcome is met: a number read whole, one held back, and
    // one read as a list.
    EXPECT_GT(tally.read, 1000u);
    EXPECT_GT(tally.held, 1000u);
    EXPECT_GT(tally.parted, 100u);
    EXPECT_GT(tally.read_plainly, tally.read);
    std::printf("%zu writings: %zu read as one number (%zu by the plain reading), %zu held back, %zu read in parts\n",
                tally.writings, tally.read, tally.read_plainly, tally.held, tally.parted);
}

}  // namespace
}  // namespace ze
