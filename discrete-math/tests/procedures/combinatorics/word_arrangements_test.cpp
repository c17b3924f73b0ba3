// Distinct arrangements of a word's letters: the cleaning (strip, full
// Unicode upper case), the letter test, the 170-letter limit, the letter
// counts in alphabetical order, and the check on wrong outputs.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <map>
#include <string>

#include "combinatorics_support.h"
#include "runtime/pystrmethods.h"

namespace dm {
namespace {

using ze::PyValue;

// The word goes straight to the procedure and bypasses the pack's length limit, so the procedure's
// own messages can be seen.
ze::ProcedureResult arrange(const std::string& word) {
    return run_procedure("word_arrangements", {{"word", ze::CoercedInput::from_text(word)}});
}

TEST(WordArrangements, CountsDistinctOrderings) {
    // The answer is the factorial of the length divided by the factorial of every letter count:
    // MISSISSIPPI gives 11! / (4! * 1! * 2! * 4!) = 39916800 / 1152 = 34650. Length and counts
    // refer to the cleaned word, so the six characters of "straße" become the seven letters
    // STRASSE, with three S, and 7! / 3! = 840. A null answer means that the full text is not
    // compared in the loop.
    const struct {
        std::string word;
        const char* answer;
    } rows[] = {
        {"MISSISSIPPI", R"(arrangements=34650 length=11 letter_counts={"I":4,"M":1,"P":2,"S":4})"},
        {"BANANA", R"(arrangements=60 length=6 letter_counts={"A":3,"B":1,"N":2})"},
        {"STATISTICS", R"(arrangements=50400 length=10 letter_counts={"A":1,"C":1,"I":2,"S":3,"T":3})"},
        {"  banana \t", R"(arrangements=60 length=6 letter_counts={"A":3,"B":1,"N":2})"},
        {"q", R"(arrangements=1 length=1 letter_counts={"Q":1})"},
        {"stra\u00dfe", R"(arrangements=840 length=7 letter_counts={"A":1,"E":1,"R":1,"S":3,"T":1})"},
        {"\ufb01", R"(arrangements=2 length=2 letter_counts={"F":1,"I":1})"},  // the ligature fi
        {std::string(170, 'z'), R"(arrangements=1 length=170 letter_counts={"Z":170})"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", nullptr},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = arrange(row.word);
        // A refusal has no rows to read, so the kind is asserted before the residual is looked at.
        ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << row.word;
        // The alphabet row skips this comparison but still has its kind and residual tested; its
        // count is compared after the loop.
        if (row.answer != nullptr) {
            EXPECT_EQ(rows_text(r), row.answer) << row.word;
        }
        EXPECT_EQ(r.rows.residual, 0.0) << row.word;
    }
    EXPECT_EQ(row_value(arrange("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), "arrangements"), "403291461126605635584000000");  // 26!
    // Two letters with 85 copies each give 170! / (85! * 85!), which is the binomial coefficient.
    // It exercises the longest allowed word with a large answer, where 170 equal letters give just
    // 1.
    EXPECT_EQ(row_value(arrange(std::string(85, 'A') + std::string(85, 'B')), "arrangements"),
              "91448418451315549893681152591738975450186892788720");  // C(170, 85)
    EXPECT_EQ(solved("word_arrangements", R"({"word": "MISSISSIPPI"})"),
              R"(SOLVED arrangements=34650 length=11 letter_counts={"I":4,"M":1,"P":2,"S":4})");
}

TEST(WordArrangements, RefusesAnythingButLettersAToZ) {
    const char* letters_only = "error: the word must consist of letters A-Z only";
    // The limit applies after cleaning, in both directions: 169 letters and one ß make 171 and are
    // refused, while 170 letters between blanks are accepted. A word that is empty once stripped
    // gets its own message, not the one about letters.
    const struct {
        std::string word;
        const char* answer;
    } rows[] = {
        {"", "error: enter a word of letters A-Z"},
        {"   ", "error: enter a word of letters A-Z"},
        {"NEW YORK", letters_only},
        {"X-RAY", letters_only},
        {"DON'T", letters_only},
        {"R2D2", letters_only},
        {"\u00c9T\u00c9", letters_only},   // É is a letter, but not A-Z
        {"\u0130STANBUL", letters_only},  // İ upper-cases to itself
        {std::string(171, 'A'), "error: at most 170 letters"},
        {std::string(169, 'A') + "\u00df", "error: at most 170 letters"},  // ß counts as SS
        {"  " + std::string(170, 'A') + "  ", nullptr},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = arrange(row.word);
        // The null row is the accepted word of 174 characters; a length of 170 shows that the four
        // blanks were dropped before counting.
        if (row.answer == nullptr) {
            EXPECT_EQ(row_value(r, "length"), "170");
        } else {
            EXPECT_EQ(rows_text(r), row.answer) << row.word;
        }
    }
    // Through the solver the pack's 170 characters are counted before the
    // surrounding blanks are stripped.
    EXPECT_EQ(solved("word_arrangements", "{\"word\": \"" + std::string(171, 'A') + "\"}"),
              "INVALID_INPUT: word: allows at most 170 characters, got 171.");
}

TEST(WordArrangements, CheckJudgesOutputs) {
    // The input is left in lower case, so the check has to clean the word itself before it can
    // agree with counts keyed by capitals. The right count is 6! / (3! * 1! * 2!) = 60.
    const PyValue in = outputs_dict({{"word", ze::py_str_from("banana")}});
    const PyValue counts = outputs_dict({{"A", i(3)}, {"B", i(1)}, {"N", i(2)}});
    const struct {
        const char* what;
        PyValue arrangements, length, letter_counts;
        double residual;
    } rows[] = {
        {"right", i(60), i(6), counts, 0.0},
        {"count off by one", i(61), i(6), counts, 1.0},
        {"count as a float", PyValue(60.0), i(6), counts, 1.0},
        {"count as a bool", PyValue::boolean(true), i(6), counts, 1.0},
        {"length off", i(60), i(5), counts, 1.0},
        {"a letter count off", i(60), i(6), outputs_dict({{"A", i(3)}, {"B", i(1)}, {"N", i(1)}}), 1.0},
        {"a letter missing", i(60), i(6), outputs_dict({{"A", i(3)}, {"N", i(2)}}), 1.0},
        {"lower-case letters", i(60), i(6), outputs_dict({{"a", i(3)}, {"b", i(1)}, {"n", i(2)}}), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(judged("word_arrangements", in,
                         outputs_dict({{"arrangements", row.arrangements},
                                       {"length", row.length},
                                       {"letter_counts", row.letter_counts}})),
                  row.residual)
            << row.what;
}

// The check counts every character of the cleaned word, letters or not,
// and the ASCII and non-ASCII words take different routes to the tally.
TEST(WordArrangements, CheckCountsEveryCharacterOfTheCleanedWord) {
    const auto s = [](const char* text) { return ze::py_str_from(text); };
    // The two values are taken by copy and then moved into the dict, so the shared dicts below can
    // be used in several rows.
    const auto outputs = [](PyValue arrangements, int64_t length, PyValue counts) {
        return outputs_dict({{"arrangements", std::move(arrangements)},
                             {"length", i(length)},
                             {"letter_counts", std::move(counts)}});
    };
    // "b a-b!" cleans to "B A-B!": 6 characters, B twice, 6!/2! = 360.
    const PyValue ascii = outputs_dict({{" ", i(1)}, {"!", i(1)}, {"-", i(1)}, {"A", i(1)}, {"B", i(2)}});
    // "éaé" cleans to "ÉAÉ": 3!/2! = 3.
    const PyValue accented = outputs_dict({{"A", i(1)}, {"É", i(2)}});
    // Some wrong rows are consistent in themselves, so that recomputing the arrangements from the
    // given counts would not catch them: 720 is 6!, which fits six counts of 1, and swapping the
    // counts of "éaé" still gives 3! / 2! = 3. The counts have to be compared with the word.
    const struct {
        const char* what;
        const char* word;
        PyValue out;
        double residual;
    } rows[] = {
        {"punctuation and a space counted", "b a-b!", outputs(i(360), 6, ascii), 0.0},
        {"the space left out", "b a-b!", outputs(i(360), 6, outputs_dict({{"!", i(1)}, {"-", i(1)}, {"A", i(1)},
                                                                          {"B", i(2)}})), 1.0},
        {"a count off", "b a-b!", outputs(i(720), 6, outputs_dict({{" ", i(1)}, {"!", i(1)}, {"-", i(1)},
                                                                  {"A", i(1)}, {"B", i(1)}})), 1.0},
        {"arrangements off", "b a-b!", outputs(i(361), 6, ascii), 1.0},
        {"outer spaces stripped", "  ab  ", outputs(i(2), 2, outputs_dict({{"A", i(1)}, {"B", i(1)}})), 0.0},
        {"the same letter in both cases", "aAa", outputs(i(1), 3, outputs_dict({{"A", i(3)}})), 0.0},
        {"non-ASCII letters", "éaé", outputs(i(3), 3, accented), 0.0},
        {"non-ASCII, a count off", "éaé", outputs(i(3), 3, outputs_dict({{"A", i(2)}, {"É", i(1)}})), 1.0},
        {"non-ASCII, arrangements off", "éaé", outputs(i(6), 3, accented), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(judged("word_arrangements", outputs_dict({{"word", s(row.word)}}), row.out), row.residual)
            << row.what;
}

// Words of ASCII characters are cleaned without the runtime's string
// methods; each of the 128 characters around and inside a word must come
// out as strip() and upper() make it, in the run and in the check.
TEST(WordArrangements, CleansEveryAsciiCharacterAsStripAndUpperDo) {
    // The loop runs on an int because a signed char cannot reach 128 and the condition would never
    // turn false.
    for (int code = 0; code < 128; ++code) {
        const char ch = static_cast<char>(code);
        // The character stands at both ends and once inside, since stripping may remove the outer
        // ones but must leave the inner one. A space gives " ab c ", which cleans to "AB C" and is
        // refused for the space that stays. Building a std::string keeps code 0 as an ordinary
        // character instead of an end mark.
        const std::string word = std::string(1, ch) + "ab" + ch + "c" + ch;
        // The runtime's own string methods supply the reference, so the shortcut for ASCII words
        // is held to their behaviour.
        const PyValue stripped = ze::call_str_method("strip", ze::py_str_from(word), {}).value();
        // The text is copied at once, so nothing refers to the temporary string after this
        // statement.
        const std::string cleaned(ze::call_str_method("upper", stripped, {}).value().str_view());
        bool letters = !cleaned.empty();
        std::map<char, int64_t> counts;
        for (const char c : cleaned) {
            letters = letters && c >= 'A' && c <= 'Z';
            ++counts[c];
        }
        // The expected count is worked out here from the reference text. Each division is exact,
        // because the factorial of a length is divisible by the product of the factorials of its
        // counts. For 'x' the word cleans to XABXCX, giving 6! / 3! = 120; for 'a' it is AABACA,
        // giving 6! / 4! = 30.
        mpz_class arrangements;
        mpz_fac_ui(arrangements.get_mpz_t(), cleaned.size());
        for (const auto& [c, count] : counts) {
            mpz_class f;
            mpz_fac_ui(f.get_mpz_t(), static_cast<unsigned long>(count));
            arrangements /= f;
        }
        const ze::ProcedureResult r = arrange(word);
        if (letters) {
            EXPECT_EQ(row_value(r, "arrangements"), arrangements.get_str()) << "code " << code;
            EXPECT_EQ(row_value(r, "length"), std::to_string(cleaned.size())) << "code " << code;
        } else {
            // The letters a, b and c survive any stripping, so the message for an empty word
            // cannot occur here.
            EXPECT_EQ(rows_text(r), "error: the word must consist of letters A-Z only") << "code " << code;
        }
        // These outputs are built for refused words too, because the check tallies characters that
        // are not letters and must accept a right tally of them. The map is ordered by character,
        // so the pairs come out in ascending order.
        std::vector<std::pair<PyValue, PyValue>> pairs;
        for (const auto& [c, count] : counts) pairs.emplace_back(ze::py_str_from(std::string(1, c)), i(count));
        // The count travels as decimal text into a Python integer, so its size does not matter.
        const PyValue out = outputs_dict({{"arrangements", big(arrangements.get_str())},
                                          {"length", i(static_cast<int64_t>(cleaned.size()))},
                                          {"letter_counts", ze::py_dict_from_vec(std::move(pairs))}});
        EXPECT_EQ(judged("word_arrangements", outputs_dict({{"word", ze::py_str_from(word)}}), out), 0.0)
            << "code " << code;
    }
}

}  // namespace
}  // namespace dm
