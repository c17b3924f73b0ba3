#include "ask/asked.h"

#include <gtest/gtest.h>

#include "ask_model.h"
#include "ask_reader_models.h"

namespace ze {
namespace {

Procedure procedure(std::string name, std::string primary,
                    std::vector<std::pair<std::string, std::string>> outputs) {
    Procedure p;
    p.key = "p";
    p.name = std::move(name);
    p.primary = std::move(primary);
    for (auto& [symbol, meaning] : outputs) {
        OutputSpec o;
        o.symbol = symbol;
        o.meaning = meaning;
        p.outputs.push_back(std::move(o));
    }
    return p;
}

std::string asked(const Procedure& p, std::string_view question) {
    const std::vector<QuestionToken> t = tokenize_question(question);
    return asked_output(p, t).value_or("none");
}

TEST(AskedOutput, Table) {
    const Procedure bridges = procedure("Bridges", "result", {{"result", "number of bridges"},
                                                              {"list", "the bridges, ascending"}});
    const Procedure gcd = procedure("Greatest common divisor and least common multiple", "gcd",
                                    {{"gcd", "greatest common divisor"}, {"lcm", "least common multiple"}});
    const Procedure twins = procedure("Twins", "a", {{"a", "the first count"}, {"b", "the second count"}});
    const Procedure named = procedure("Bell triangle", "result", {{"result", "the partitions of a set"}});
    const Procedure one = procedure("Phi", "phi", {{"phi", "the totient"}});
    const Procedure hyphen = procedure("Degree", "deg", {{"deg", "the in-degree"}, {"out", "the out-degree"}});
    const Procedure stirling = procedure("Stirling numbers of the second kind", "stirling2",
                                         {{"stirling2", "S(n, k)"}, {"table", "the row of the triangle"}});
    const struct {
        const Procedure* p;
        const char* question;
        const char* expected;
    } rows[] = {
        // "bridges" ends the meaning of list, not of "number of bridges".
        {&bridges, "How many bridges does the graph have?", "list"},
        {&gcd, "What is the gcd of 84 and 36?", "gcd"},
        {&gcd, "What is the least common multiple of 4 and 6?", "lcm"},
        {&gcd, "Find the LCM of 4, 6 and 10.", "lcm"},
        // Two outputs whose words hold the head and as many asked words.
        {&twins, "What is the count?", "none"},
        // No output's words hold the head: the name's head picks the primary.
        {&named, "What is the Bell number of 5?", "none"},
        {&named, "What is the triangle of 5?", "result"},
        // Generic nouns leave the name's head as they leave the question's:
        // "Stirling numbers of the second kind" and "the Stirling number"
        // both come to "stirling".
        {&stirling, "What is the Stirling number of the second kind for n = 7?", "stirling2"},
        {&stirling, "What is the Stirling number S(7, 3)?", "stirling2"},
        {&stirling, "What is the Stirling set?", "stirling2"},
        // A one-character head is still the head.
        {&one, "What is x?", "none"},
        {&one, "What is the totient?", "phi"},
        // Only stop words and generic nouns asked: the clause decides.
        {&one, "Is the totient of 10 even?", "phi"},
        {&twins, "Is the first count 3?", "a"},
        {&twins, "Is the count 3?", "none"},
        {&one, "Is 10 even?", "none"},
        // A hyphenated asked word gives its whole and its pieces.
        {&hyphen, "What is the in-degree of vertex 3?", "deg"},
    };
    for (const auto& row : rows) EXPECT_EQ(asked(*row.p, row.question), row.expected) << row.question;
}

TEST(AskedOutput, PackOutputs) {
    const Model& m = reader_model();
    EXPECT_EQ(asked(*m.find_procedure("crt"), "What is the smallest solution of x = 1 mod 4?"), "x");
    EXPECT_EQ(asked(*m.find_procedure("crt"), "What is the modulus?"), "modulus");
    EXPECT_EQ(asked(*m.find_procedure("affine_cipher"), "Decrypt IHHWVC with a = 5 and b = 8."), "none");
}

}  // namespace
}  // namespace ze
