#include "ask/value_reader.h"

#include <gtest/gtest.h>

#include "ask/asides.h"
#include "ask/value_roles.h"
#include "ask/value_steps.h"
#include "ask/values.h"
#include "ask_reader_models.h"

namespace ze {
namespace {

// A reading as one line: inputs, needs, unread, doubts, target, read score.
std::string summary(const Reading& r) {
    std::string out;
    for (const auto& [symbol, value] : r.inputs) out += symbol + "=" + json::write(input_value_json(value)) + " ";
    out += "needs[";
    for (const std::string& n : r.needs) out += n + (n == r.needs.back() ? "" : ",");
    out += "] unread " + std::to_string(r.unread);
    for (const std::string& d : r.doubts) out += " | " + d;
    out += " -> " + r.target.value_or("none");
    return out;
}

Reading read(std::string_view key, std::string_view question) {
    const Model& m = reader_model();
    const std::vector<QuestionToken> t = tokenize_question(question);
    return read_values(*reading_index(m), *m.find_procedure(key), t);
}

// The named-value step alone, with the used marks it leaves.
std::string named(std::string_view key, std::string_view question) {
    const Model& m = reader_model();
    const std::vector<QuestionToken> t = tokenize_question(question);
    Reading r;
    ValueReaderState s{*reading_index(m), *m.find_procedure(key), t, r, std::vector<bool>(t.size(), false), {}, {}, {}};
    read_named_values(s);
    std::string out;
    for (const InputSpec& in : s.procedure.inputs)
        if (const auto it = s.filled.find(in.symbol); it != s.filled.end())
            out += in.symbol + "=" + json::write(input_value_json(it->second)) + " ";
    out += "used";
    for (size_t i = 0; i < t.size(); ++i)
        if (s.used[i]) out += " " + std::to_string(i);
    out += " unread " + std::to_string(r.unread);
    for (const std::string& d : r.doubts) out += " | " + d;
    return out;
}

TEST(NamedValues, Table) {
    const struct {
        const char* key;
        const char* question;
        const char* expected;
    } rows[] = {
        // Whole numbers fill integer inputs as integers; six tokens used.
        {"affine_cipher", "Encrypt it with the affine cipher a = 5, b = 8.", "a=5 b=8 used 6 7 8 10 11 12 unread 0"},
        // A is another name than the key a: its value fills nothing.
        {"affine_cipher", "with A = 5 only",
         "used 3 unread 1 | 'A' is not the name of an input: a letter keeps its case, and the input is 'a'"},
        {"affine_cipher", "with a = 5.0 only", "a=5 used 1 2 3 unread 0"},
        {"affine_cipher", "with a = -1e3 only", "a=-1000 used 1 2 3 unread 0"},
        {"affine_cipher", "with a = 9007199254740993 only", "a=9007199254740993 used 1 2 3 unread 0"},
        // No whole number: the solver names the bound or the fraction.
        {"affine_cipher", "with a = 2.5 only", "a=2.5 used 1 2 3 unread 0"},
        {"affine_cipher", "with a = 1e20 only", "a=1e+20 used 1 2 3 unread 0"},
        {"affine_cipher", "with a = 99999999999999999999 only", "a=99999999999999999999 used 1 2 3 unread 0"},
        // A number input stays a float.
        {"interest", "at p = 5 yearly", "p=5.0 used 1 2 3 unread 0"},
        {"affine_cipher", "use mode: Encrypt.", R"(mode="Encrypt" used 1 2 3 unread 0)"},
        {"affine_cipher", "use mode = encrypt and a = 3", R"(a=3 mode="encrypt" used 1 2 3 5 6 7 unread 0)"},
        {"affine_cipher", "use mode = encrypt the text",
         "used unread 0 | mode is written as an expression this reader does not read"},
        {"affine_cipher", "a = 2 and a = 3 and a = 4", "a=4 used 0 1 2 4 5 6 8 9 10 unread 0 | a is given twice | a is given twice"},
        // Another capability's input name: its value is spoken for.
        {"affine_cipher", "numbers = 7 and numbers = [1, 2] with a is 5", "used 2 6 unread 2"},
        {"affine_cipher", "a is 5", "used unread 0"},
        // A percent of a pure number.
        {"interest", "at p = 5 % yearly", "p=0.05 used 1 2 3 4 unread 0"},
        {"interest", "at p = 5 km", "used unread 0 | p is a pure number, but a unit is written after it"},
        {"fence", "with side = 5 m", R"(side="5 m" used 1 2 3 4 unread 0)"},
        {"fence", "with side = 5 and count = 3 s",
         "used unread 0 | side needs a unit of its kind | count is a pure number, but a unit is written after it"},
        {"fence", "with side = 5 kg", "used unread 0 | side needs a unit of its kind"},
        {"gcd_lcm", "numbers = [84, 36] please", "numbers=[84,36] used 0 1 2 unread 0"},
        {"gcd_lcm", "numbers = [a, b] please", "used unread 0"},
        // Two tokens: nothing named.
        {"affine_cipher", "a =", "used unread 0"},
    };
    for (const auto& row : rows) EXPECT_EQ(named(row.key, row.question), row.expected) << row.question;
}

TEST(ValueReader, Table) {
    const struct {
        const char* key;
        const char* question;
        const char* expected;
    } rows[] = {
        // A word in capitals that this capability does not hold; the asked
        // word is no word of it.
        {"affine_cipher", "Decrypt \"IHHWVC\" with the affine cipher a = 5, b = 8.",
         R"(a=5 b=8 mode="decrypt" needs[message] unread 0 | could not tell what 'IHHWVC' means for Affine cipher | the question does not name a result this capability gives | the question asks about 'ihhwvc', which this capability does not mention -> none)"},
        // A word of the capability's own documented questions ("Encrypt",
        // "Decrypt") is never foreign to it.
        {"affine_cipher", "Encrypt or decrypt with the affine cipher a = 5, b = 8.",
         "a=5 b=8 needs[message,mode] unread 0 | several values of mode are written | the question does not "
         "name a result this capability gives -> none"},
        // Lists: a run of three; the only two numbers, joined by "and", are a
        // list for a capability without number inputs; the result named by
        // its symbol needs no qualifier.
        {"gcd_lcm", "What is the greatest common divisor of 84, 36 and 12?",
         "numbers=[84,36,12] needs[] unread 0 -> gcd"},
        {"gcd_lcm", "What is the gcd of 84 and 36?",
         "numbers=[84,36] needs[] unread 0 | the question does not say 'common', which tells this capability from "
         "Sum of a list -> gcd"},
        // 1, 2 and 3, 4: "and" before a number followed by a comma ends the run.
        {"gcd_lcm", "What is the greatest common divisor of 1, 2 and 3, 4?",
         R"(needs[numbers] unread 4 | could not tell what '1' is for -> gcd)"},
        {"list_sum", "What is the sum of 1 2 3?",
         R"(needs[numbers] unread 3 | could not tell what '1' is for -> total)"},
        {"list_sum", "What is the sum of 1, 2, and 3?", "numbers=[1,2,3] needs[] unread 0 -> total"},
        // "product" is an arithmetic word that this capability's words
        // lack; "total", its output's symbol, is one of its own words.
        {"list_sum", "What is the product of 4 and 5?",
         "needs[numbers] unread 0 | could not tell what 'product' means for Sum of a list | the question does not name "
         "a result this capability gives | the question asks about 'product', which this capability does not mention | "
         "the question does not say 'sum', which tells this capability from Greatest common divisor and least common "
         "multiple | the asked 'product' is not a word of this capability -> none"},
        {"list_sum", "What is the total of 4 and 5?",
         "numbers=[4,5] needs[] unread 0 | the question does not say 'sum', which tells this capability from Greatest "
         "common divisor and least common multiple -> total"},
        // Two lists told apart by the words before them; a statement asks
        // for nothing, and its clause words pick the output.
        {"crt", "Use the Chinese remainder theorem with moduli [4, 9] and residues [1, 2].",
         "residues=[1,2] moduli=[4,9] needs[] unread 0 | the question does not say which quantity it asks for -> "
         "modulus"},
        {"crt", "What is the smallest non-negative solution for [1, 2] and [4, 9]?",
         "residues=[1,2] moduli=[4,9] needs[] unread 0 -> x"},
        // One list named, the other not: the names are dropped, the lists go in order.
        {"crt", "What is the smallest non-negative solution with the moduli [4, 9] and [1, 2]?",
         "residues=[4,9] moduli=[1,2] needs[] unread 0 | which list is which is not clear from the words before them "
         "-> x"},
        {"crt", "What is the smallest non-negative solution for (1, 2) and (4, 9)?",
         "residues=[1,2] moduli=[4,9] needs[] unread 0 | points written as pairs are read only by a documented form "
         "| points written as pairs are read only by a documented form -> x"},
        // A list of pairs fits no vector: unread, and the next list takes residues.
        {"crt", "What is the smallest non-negative solution for [[1, 2]] and [4, 9]?",
         R"(needs[residues,moduli] unread 1 -> x)"},
        {"crt", "What is the smallest non-negative solution for [a, b]?",
         "needs[residues,moduli] unread 0 | a list that is not a list of numbers -> x"},
        // crt's x is "the smallest non-negative solution".
        {"crt", "With residues 1, 2, 3 and moduli 4, 9, 5: what is the solution?",
         "residues=[1,2,3] moduli=[4,9,5] needs[] unread 0 | the result is the 'smallest' one, which the question "
         "does not say -> x"},
        {"crt", "With residues 1, 2, 3 and moduli 4, 9, 5: what is the smallest solution?",
         "residues=[1,2,3] moduli=[4,9,5] needs[] unread 0 | the result is the 'non' one, which the question does not "
         "say -> x"},
        // Numbers to number inputs by the words around them.
        // "interest" before 1000 weighs more than the unindexed "principal",
        // but it is the capability's name and 1000 follows "of": what the
        // capability is applied to, not a result. Without "of" the words
        // before a value still make it a result.
        {"interest", "What is the interest on a principal of 1000, at a yearly rate of 0.05 over 3 years?",
         "principal=1000.0 p=0.05 years=3 needs[] unread 0 -> interest"},
        {"interest", "What is the interest on a principal 1000, at a yearly rate of 0.05 over 3 years?",
         "principal=1000.0 p=0.05 years=3 needs[] unread 0 | the words before 1000 describe a result, not principal "
         "-> interest"},
        // A number written as a word counts what the word after it names;
        // elsewhere it stays a word.
        {"interest", "What is the interest on a principal of 1000, at a yearly rate of 0.05 over three years?",
         "principal=1000.0 p=0.05 years=3 needs[] unread 0 -> interest"},
        {"interest", "What is the interest on a principal of 1000, at a yearly rate of 0.05 over 3 years for one?",
         R"(principal=1000.0 p=0.05 years=3 needs[] unread 0 | could not tell what 'one' is for -> interest)"},
        // "yearly" after 1000 outweighs the unindexed "principal" before it.
        {"interest", "What is the interest on a principal of 1000 at a yearly rate of 0.05 over 3 years?",
         R"(p=0.05 years=3 needs[principal] unread 1 | could not tell what '1000' is for -> interest)"},
        {"interest", "What is the interest with principal = 1000, a yearly rate of 4 % and a share of 20 % for 2 years?",
         "principal=1000.0 p=0.04 years=2 share=20.0 needs[] unread 0 -> interest"},
        {"interest", "What is the interest earned with 3 years?",
         "years=3 needs[principal,p] unread 0 | the words before 3 describe a result, not years -> interest"},
        {"interest", "What is the interest with a bank commission?",
         "needs[principal,p,years] unread 0 | the question mentions 'bank' of the optional input fee, which is not "
         "read -> interest"},
        // A phrase that names the result asks for it, whatever input its
        // other words name.
        {"interest", "What is the interest for the amount lent?", "needs[principal,p,years] unread 0 -> interest"},
        // No number fills a field as the one left over that no word names,
        // and the base of a power is no value: 2^3 is not 2.
        {"fence", "What is the fence length, with a side of 5 m and 4?",
         R"(side="5 m" needs[count] unread 1 | could not tell what '4' is for -> total)"},
        {"fence", "What is the fence length with a side of 5 m and 4?",
         R"(side="5 m" needs[count] unread 1 | could not tell what '4' is for -> total)"},
        {"fence", "What is the fence length with a side 5 m and 4?",
         R"(side="5 m" needs[count] unread 1 | the words before 5 describe a result, not side | could not tell what '4' is for -> total)"},
        {"fence", "What is the fence length, with side = 5 m and 2^3?",
         R"(side="5 m" needs[count] unread 1 | '2^3': write 8 -> total)"},
        // An unread number is named, with its power or percentage.
        {"fence", "What is the fence length, with 2^3?", R"(needs[side,count] unread 1 | '2^3': write 8 -> total)"},
        {"fence", "What is the fence length with 2?",
         R"(needs[side,count] unread 1 | could not tell what '2' is for -> total)"},
        {"fence", "What is the fence length, with 2 and 3?",
         R"(needs[side,count] unread 2 | could not tell what '2' is for -> total)"},
        {"fence", "What is the fence length, with 4.5?",
         R"(needs[side,count] unread 1 | could not tell what '4.5' is for -> total)"},
        {"fence", "What is the fence length, with 4 %?",
         R"(needs[side,count] unread 1 | could not tell what '4 %' is for -> total)"},
        // Asked-quantity checks.
        {"list_sum", "LCM: what is the sum of 4, 6 and 10?",
         R"(needs[numbers] unread 0 | could not tell what 'LCM' means for Sum of a list | the question asks about 'lcm', which this capability does not mention -> total)"},
        // An expression is named whole, its mark with it.
        {"list_sum", "What is the sum of 4 + 5 and 6?",
         R"(needs[numbers] unread 3 | '4 + 5' is not read: write the number it stands for | could not tell what '6' is for -> total)"},
        {"gcd_lcm", "What is the remainder of 84, 36 and 12?",
         R"(needs[numbers] unread 0 | could not tell what 'remainder' means for Greatest common divisor and least common multiple | the question does not name a result this capability gives | the question asks about 'remainder', which this capability does not mention | the question does not say 'common', which tells this capability from Sum of a list | the asked 'remainder' is not a word of this capability -> none)"},
        {"gcd_lcm", "What is the greatest common divisor of the apples 84, 36 and 12?",
         R"(needs[numbers] unread 0 | could not tell what 'apples' means for Greatest common divisor and least common multiple | the question asks about a result of 'apple', which this capability does not name -> gcd)"},
        // Of-words are compared in their normal form: "divisors" is "divisor".
        {"gcd_lcm", "What is the greatest common divisor of the divisors 84, 36 and 12?",
         "numbers=[84,36,12] needs[] unread 0 -> gcd"},
        // The accounting of the question: a value whose scale word, suffix,
        // power, bound or neighbouring number word the reading did not apply
        // fills no field, and the reply names the text; a number of a
        // sentence without the capability's words, of a date or of a time
        // fills none either.
        {"gcd_lcm", "What is the greatest common divisor of 84 and 2 thousand?",
         R"(needs[numbers] unread 0 | '2 thousand': write 2000 -> gcd)"},
        {"list_sum", "What is the sum of 4, 6 and 1k?", R"(needs[numbers] unread 0 | '1k': write 1000 -> total)"},
        {"gcd_lcm", "What is the greatest common divisor of 84, 36 and 12%?",
         R"(needs[numbers] unread 0 | '12%' is a percentage, not numbers -> gcd)"},
        {"gcd_lcm", "What is the greatest common divisor of 84, 36 and 2^5?",
         R"(needs[numbers] unread 0 | '2^5': write 32 -> gcd)"},
        {"gcd_lcm", "What is the greatest common divisor of 84, 36 and 2**5?",
         R"(needs[numbers] unread 0 | '2**5': write 32 | the question asks about '*', which this capability does not mention -> gcd)"},
        {"gcd_lcm", "What is the greatest common divisor of 84, 36, 12, five?",
         R"(needs[numbers] unread 0 | could not tell what 'five' is for -> gcd)"},
        {"gcd_lcm", "What is the greatest common divisor of 84, 36, 12 and a dozen?",
         R"(needs[numbers] unread 0 | could not tell what 'a dozen' is for -> gcd)"},
        // A sentence without a word of the capability is context.
        {"list_sum", "Bob is 19 years old. What is the sum of 4, 6 and 10?",
         R"(numbers=[4,6,10] needs[] unread 0 -> total)"},
        {"list_sum", "Bob is 19 years old.What is the sum of 4, 6 and 10?",
         R"(needs[numbers] unread 1 | could not tell what 'Bob' means for Sum of a list | could not tell what '19' is for -> total)"},
        {"interest", "What is the interest on a principal of 1000, at a yearly rate of 0.05 for at least 3 years?",
         R"(principal=1000.0 p=0.05 needs[years] unread 0 | 'at least 3' is a bound; years takes one exact value | the question asks about 'least', which this capability does not mention -> interest)"},
        {"interest", "What is the interest on a principal of 1000, at a yearly rate of 0.05 for 3 or more years?",
         R"(principal=1000.0 p=0.05 needs[years] unread 0 | '3 or more' is a bound; years takes one exact value | the question asks about 'more', which this capability does not mention -> interest)"},
        {"interest", "What is the interest on a principal of 1000, at a yearly rate of 0.05 for 3 thousand years?",
         R"(principal=1000.0 p=0.05 needs[years] unread 0 | '3 thousand': write 3000 -> interest)"},
        {"interest", "On 12/03/2025: what is the interest on a principal of 1000, at a yearly rate of 0.05 for 3 years?",
         R"(principal=1000.0 p=0.05 years=3 needs[] unread 3 | could not tell what '12/03/2025' is for -> interest)"},
        {"interest", "At 10:30 what is the interest on a principal of 1000, at a yearly rate of 0.05 for 3 years?",
         R"(principal=1000.0 p=0.05 years=3 needs[] unread 2 | could not tell what '10:30' is for -> interest)"},
        {"affine_cipher", "Encrypt it with the affine cipher a = 5^2, b = 8.",
         R"(b=8 mode="encrypt" needs[message,a] unread 0 | '5^2': write 25 | the question does not name a result this capability gives -> none)"},
        {"affine_cipher", "Encrypt it with the affine cipher a = 5 hundred, b = 8.",
         R"(b=8 mode="encrypt" needs[message,a] unread 0 | '5 hundred': write 500 | the question does not name a result this capability gives -> none)"},
        // Guards: the same questions without the modifiers read whole.
        {"interest", "What is the interest on a principal of 1000, at a yearly rate of 0.05 for 3 years?",
         R"(principal=1000.0 p=0.05 years=3 needs[] unread 0 -> interest)"},
        {"affine_cipher", "Encrypt it with the affine cipher a = 5, b = 8.",
         "a=5 b=8 mode=\"encrypt\" needs[message] unread 0 | the question does not name a result this capability gives "
         "-> none"},
        {"fence", "What is n?",
         R"(needs[side,count] unread 0 | could not tell what 'n' means for Fence length | the question does not name a result this capability gives | the asked quantity is written as the symbol 'n' -> none)"},
    };
    for (const auto& row : rows) EXPECT_EQ(summary(read(row.key, row.question)), row.expected) << row.question;
}

// The tokens of a question as the reader reads them: signs joined, numbers
// as written.
std::vector<QuestionToken> reader_tokens(std::string_view text) {
    std::vector<QuestionToken> t = tokenize_question(text);
    join_signs(t);
    read_written_numbers(t);
    return t;
}

std::string joint_text(const Joint& j) {
    static constexpr const char* kinds[] = {"none", "number", "letter", "bracket"};
    if (j.term == TermKind::None && j.op.empty()) return "-";
    return "'" + j.op + "' " + kinds[static_cast<int>(j.term)];
}

// How the number written `number` in the text is joined on each side: the
// parts of expressions, and what the reader reads elsewhere as whole
// (edges, dates, ranges, hyphenated words, scales, named values, signs).
TEST(ValueRoles, NumberJoints) {
    struct Row {
        const char* text;
        const char* number;  // the text of the number token looked at
        const char* left;
        const char* right;
    };
    const std::vector<Row> rows = {
        {"derangements of m+1 objects", "1", "'+' letter", "-"},
        {"write n - 2 as", "2", "'-' letter", "-"},
        {"with N/2 beads", "2", "'/' letter", "-"},
        {"of 2^8 - 1 objects", "8", "'^' number", "'-' number"},
        {"of 2^8 - 1 objects", "1", "'-' number", "-"},
        {"is 9.1 \u00d7 10 composite", "9.1", "-", "'*' number"},
        {"of 28 squared?", "28", "-", "'squared' none"},
        {"of 7 times n", "7", "-", "'*' letter"},
        {"of 2**5 objects", "5", "'^' number", "-"},
        {"in y + 2-bit", "2", "'+' letter", "-"},
        {"partitions of 4n", "4", "-", "'' letter"},
        {"partitions of 2 n are there", "2", "-", "'' letter"},
        {"of n\u00b2 + 7 objects", "+7", "'+' letter", "-"},
        {"of 3*(n + 1) objects", "3", "-", "'*' bracket"},
        {"from a - 5-element set", "5", "'-' letter", "-"},
        // Whole values: edges, dates, ranges, fractions and hyphenated
        // words are read elsewhere; a letter that names the next value,
        // the article and its sign, and a scale join nothing.
        {"with edges 1-2, 2-3", "1", "-", "-"},
        {"on 2025-03-12 find", "2025", "-", "-"},
        {"from 1 - 1000 are", "1000", "-", "-"},
        {"of 1/2 please", "1", "-", "-"},
        {"a 5-element set", "5", "-", "-"},
        {"from a + 5-element set", "5", "-", "-"},
        {"from a -5-element set", "-5", "-", "-"},
        {"affine a 17 b 16", "17", "-", "-"},
        {"for p=47 g=5", "47", "-", "-"},
        {"of 1k items", "1", "-", "-"},
        {"Is -7 prime?", "-7", "-", "-"},
    };
    for (const Row& r : rows) {
        const std::vector<QuestionToken> t = reader_tokens(r.text);
        size_t p = 0;
        while (p < t.size() && !(t[p].kind == TokenKind::Number && t[p].text == r.number)) ++p;
        ASSERT_LT(p, t.size()) << r.text;
        const NumberJoints j = number_joints(t, p, false);
        EXPECT_EQ(joint_text(j.left), r.left) << r.text;
        EXPECT_EQ(joint_text(j.right), r.right) << r.text;
    }
}

// The letter a definition before a number names, and where the letter is
// used: an equation's "=" names none, another definition of the letter is
// no use, and the article "a" is no use of a.
TEST(ValueRoles, LetterDefinitions) {
    struct Row {
        const char* text;
        const char* number;
        const char* letter;  // "" for no definition
        size_t uses;
    };
    const std::vector<Row> rows = {
        {"choose n books from 10 (n = 3)", "3", "n", 1},
        {"P(k, 3), where k equals 10", "10", "k", 1},
        {"Letting K be 10: P(K, 4)", "10", "K", 1},
        {"With r set to 12: x1 + x2 = r", "12", "r", 1},
        {"Set K to 4. Of K variables", "4", "K", 1},
        {"k | 4 (2x + k)^5", "4", "k", 1},
        {"Given I = 10: from I digits", "10", "I", 1},
        {"Given k\u2081 = 12: x + y = k\u2081", "12", "k\u2081", 1},
        {"Let b = 3. Let b = 2. of b", "3", "b", 1},
        {"Write 1105 as a sum, where a = 7", "7", "a", 0},
        {"Solve 4x = a mod 6, given a = 3", "3", "a", 1},
        {"does x + y = 9 have", "9", "", 0},
        {"What is 5 choose 2", "5", "", 0},
        {"2n = 10 here", "10", "", 0},
    };
    for (const Row& r : rows) {
        const std::vector<QuestionToken> t = reader_tokens(r.text);
        size_t p = 0;
        while (p < t.size() && !(t[p].kind == TokenKind::Number && t[p].text == r.number)) ++p;
        ASSERT_LT(p, t.size()) << r.text;
        const std::optional<size_t> letter = defined_letter_before(t, p);
        EXPECT_EQ(letter ? t[*letter].text : "", r.letter) << r.text;
        if (letter) {
            EXPECT_EQ(letter_uses(t, *letter).size(), r.uses) << r.text;
        }
    }
}

TEST(ValueReader, ReadScore) {
    // x is crt's primary output, and the asked phrase shares two words with it.
    EXPECT_EQ(read("crt", "What is the smallest solution?").read_score, 3.5f);
    EXPECT_EQ(read("crt", "What is the modulus?").read_score, 1.0f);
    EXPECT_EQ(read("fence", "What is n?").read_score, 0.0f);
    EXPECT_EQ(read("fence", "What is n?").score, 0.0f);
}

}  // namespace
}  // namespace ze
