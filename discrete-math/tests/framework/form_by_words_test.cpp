// The general pass chooses the form from the words of every sentence and
// never answers. "No capability of this model matches these words" is only
// for a question that holds no word of a capability, each other message
// gives true causes, and the wording it suggests ("it answers '...'") is
// never the question as written.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "ask/index.h"
#include "ask/words.h"
#include "framework/question_rows.h"

namespace {

using namespace dm::rows;

constexpr std::string_view kNoMatch = "No capability of this model matches these words";

// The questions that opened no form, or the wrong one, or named a false
// cause, with the form they open now. The values come from the question
// sentence only, and the general pass reads no formula or edge list, so the
// forms of the first rows open empty.
TEST(FormByWords, Reproducers) {
    expect_questions({
        // A question followed by its formula or edges.
        {"Is the following a tautology? (p \u2227 q) \u2192 p", "logic_tautology", "{}", "NEEDS_INPUT", "!No capability"},
        {"tautology? p | ~p", "logic_tautology", "{}", "NEEDS_INPUT", "!No capability"},
        {"cycle? A->B, B->C, A->C", "directed_cycle", "{}", "NEEDS_INPUT", "!No capability"},
        {"Are these equivalent? p -> q and ~p | q", "logic_equivalence", "{}", "NEEDS_INPUT", "!No capability"},
        // The result named in another sentence: nothing says it is unsaid.
        {"Is 3 a quadratic residue modulo 31? Give the Legendre symbol.", "legendre_symbol", "{}", "NEEDS_INPUT",
         "!does not say"},
        {"Is 3 a quadratic residue modulo 31? Give the Legendre symbol.", "legendre_symbol", "{}", "NEEDS_INPUT",
         "!does not name a result"},
        // One congruence with a coefficient is a linear congruence; its "="
        // is named where the documented question writes "\u2261".
        {"Solve 3x = 4 (mod 7).", "linear_congruence", "{\"a\":3,\"b\":4,\"m\":7}", "NEEDS_INPUT", "!does not name a result"},
        {"Solve 3x = 4 (mod 7).", "linear_congruence", "{\"a\":3,\"b\":4,\"m\":7}", "NEEDS_INPUT",
         "'=' is not in its documented wording 'Solve 3x \u2261 4 (mod 7).'"},
        // A yes-or-no question asks for the primality test's yes or no.
        {"Check if 2027 is prime or not.", "is_prime", "{}", "NEEDS_INPUT", "Primality test"},
        {"Is 2029 a prime?", "is_prime", "{}", "NEEDS_INPUT", "Primality test"},
        // "How many ways" asks for the count the capability gives.
        {"How many ways are there to choose 3 books from 10 books?", "combinations", "{\"n\":10,\"k\":3}",
         "NEEDS_INPUT", "it answers 'How many ways are there to choose 3 books from 10?'"},
        // A documented question behind words the reader keeps: the message
        // names them, and never suggests the question as written.
        {"So, how many partitions of 10 are there?", "integer_partitions", "{\"n\":10}", "NEEDS_INPUT",
         "written with 'So,' beside the documented question"},
        {"So, how many partitions of 10 are there?", "integer_partitions", "{\"n\":10}", "NEEDS_INPUT",
         "!it answers"},
    });
}

// The text of `tokens` as written, with the tokens at the positions of
// `drop` left out.
std::string text_without(const std::vector<ze::QuestionToken>& tokens, const std::set<size_t>& drop) {
    std::string out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (drop.contains(i)) continue;
        out += (out.empty() ? "" : tokens[i].gap) + tokens[i].text;
    }
    return out;
}

// The first word of the text that a capability's texts use, and that is
// no name of a value (one or two characters: "p", "C", "x1") and no word
// that frames any question ("find", "compute", "what"); "" for none.
std::string capability_word(const std::string& text, const ze::ReadingIndex& index) {
    for (const ze::QuestionToken& t : ze::tokenize_question(text)) {
        if (t.kind != ze::TokenKind::Word || ze::reader_char_count(t.text) < 3) continue;
        const std::string w = ze::normalize_word(ze::without_apostrophes(t.lower));
        if (index.framing_words.contains(w) || ze::in_list(w, {"calculate", "evaluate", "obtain", "please"})) continue;
        if (index.capability_words.contains(w)) return t.text;
    }
    return "";
}

// The blanks of a text as single spaces, none at either end.
std::string blanks_as_one(const std::string& text) {
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// "" when the reply holds a true match message and suggests no wording the
// question writes; else what is wrong.
std::string fault_of(const std::string& question, const Value& out, const std::string& word) {
    const std::string message = out.find("message")->as_string();
    if (!word.empty() && message.starts_with(kNoMatch)) return "no capability matches '" + word + "'";
    const std::string head = "it answers '";
    const size_t at = message.find(head);
    if (at == std::string::npos) return "";
    const size_t from = at + head.size();
    const size_t to = message.find("': check the inputs", from);
    if (to == std::string::npos) return "";
    const std::string wording = blanks_as_one(message.substr(from, to - from));
    if (blanks_as_one(question).find(wording) != std::string::npos) return "suggests the question as written";
    return "";
}

// A documented question with a mark, a joiner or a sign put in, which no
// documented question reads: the message names what it holds and the
// documented wording without it. Marks and a token written over the
// form's own fill the form; a joiner, a sign or a mark that changes a
// number leaves the values to the general pass. Before, the messages named
// none of these, and "C\u2074(52, 5)" matched no capability.
TEST(FormByWords, NearDocumentedQuestionsNameWhatTheyHold) {
    dm::rows::expect_questions({
        {"Compute C\u2074(52, 5).", "combinations", R"({"k":5,"n":52})", "NEEDS_INPUT",
         "'\u2074' (superscript four) is not in its documented wording 'Compute C(52, 5).'"},
        {"What is the Bernoulli number B_\u030810?", "bernoulli", R"({"n":10})", "NEEDS_INPUT",
         "(combining diaeresis) is not in its documented wording 'What is the Bernoulli number B_10?'"},
        {"How many 6 and-letter strings can be made from 26 letters with repetition?", "sequences_with_repetition",
         R"({"k":6,"n":26})", "NEEDS_INPUT",
         "'and-letter' is not in its documented wording 'How many 6-letter strings can be made from 26 letters"},
        {"Test whether 561 and is prime.", "is_prime", R"({"n":561})", "NEEDS_INPUT",
         "'and' is not in its documented wording 'Test whether 561 is prime.'"},
        // The documented wording says what is asked.
        {"Test whether 561 and is prime.", "is_prime", R"({"n":561})", "NEEDS_INPUT", "!the question does not say"},
        // A wording without the entry "or 3" the student wrote is quoted
        // nowhere.
        {"How many ways are there to choose 3 or 3 books from 10?", "combinations", R"({"n":10})", "NEEDS_INPUT",
         "!is not in its documented wording"},
        {"Find the sum of the divisors of 945 -.", "divisor_functions", R"({"n":945})", "NEEDS_INPUT",
         "'-' is not in its documented wording 'Find the sum of the divisors of 945.'"},
        // The near documented question is a discrete logarithm's: its
        // wording is not quoted beside another capability's form.
        {"Find the smallest x with -\n3^x \u2261 13 (mod 17).", "linear_congruence", R"({"b":13,"m":17})",
         "NEEDS_INPUT", "!is not in its documented wording"},
        {"Is [4, 4,\u00b3 1, 1] the degree sequence of a simple graph?", "graphical_sequence", "{}", "NEEDS_INPUT",
         "degrees: cannot read the entry '\u00b3 1'"},
        // A wording without the entries after "or" is quoted nowhere.
        {"Find the LCM of 5, 6 and 10 or 5, 6 and 10.", "gcd_lcm", "{}", "AMBIGUOUS",
         "!is not in its documented wording"},
        // A word that begins with the form's, or a word glued to a number,
        // is no token written over the form's: "phi" is no "P", and "4n-bit"
        // is no "4-bit".
        {"Compute phi(100,000).", "euler_phi", "{}", "NEEDS_INPUT", "!documented wording"},
        {"Let n = 2. Write -129 in 4n-bit two's complement.", "twos_complement", R"({"n":-129})", "NEEDS_INPUT",
         "!documented wording"},
        // Every form that reads it refuses a value: the message says which.
        {"What is 3^200\u1d4f mod 13?", "null", "{}", "AMBIGUOUS", "exponent: '200\u1d4f' is not a number"},
        // A point with a mark glued to it is refused whole.
        {"How many lattice paths go from (0, 0) to (5, 3)\u00b9 moving only right and up?", "lattice_paths", "{}",
         "NEEDS_INPUT", "got '(0, 0)' and '(5, 3)\u00b9'"},
        // Guard rows: words left out may change what is asked, and fill nothing.
        {"Is 2^16 + 1 prime?", "is_prime", "{}", "NEEDS_INPUT", "!documented wording"},
        {"What is Euler's totient of 28 squared?", "euler_phi", "{}", "NEEDS_INPUT", "!documented wording"},
        {"Is the following a tautology? (p \u2227 q) \u2192 p", "logic_tautology", "{}", "NEEDS_INPUT",
         "!documented wording"},
    });
}

// The questions that cost the near pass most: long formulas, read many ways
// by every formula form, and long edge lists, each with a joiner or a mark
// put in, up to the reader's length limit. Each reads in tens of
// milliseconds; the bound only catches a pass that runs away.
TEST(NearFormScale, LongQuestionsWithAPieceReadQuickly) {
    std::vector<std::string> questions;
    for (const int terms : {8, 16, 24, 32, 33, 34, 60, 200}) {
        std::string formula = "p0";
        for (int i = 1; i < terms; ++i) formula += (i % 3 == 0 ? " | p" : " & p") + std::to_string(i % 7);
        questions.push_back("Is " + formula + " a tautology or?");
        questions.push_back("Is (" + formula + ") -> p0 and a tautology?");
        questions.push_back("Are " + formula + " and " + formula + " equivalent\u00b2?");
        std::string edges = "1-2";
        for (int i = 2; i < terms; ++i) edges += ", " + std::to_string(i) + "-" + std::to_string(i + 1);
        questions.push_back("Is the graph with edges " + edges + " and a tree?");
        questions.push_back("Does the graph with edges " + edges + " or " + edges + " have a Hamiltonian cycle?");
    }
    for (const std::string& q : questions) {
        const auto start = std::chrono::steady_clock::now();
        const Value out = ze::ask(dm::get_model(), q);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        EXPECT_NE(out.find("outcome")->as_string(), "SOLVED") << q;
        EXPECT_LT(ms, 1000.0) << q.substr(0, 80);
    }
}

// Every documented question with its words kept: its values taken out,
// then followed by a formula or an edge list, and whole followed by one;
// and whole behind each bullet. Each holds a capability's words, so no
// reply says that no capability matches them, and none suggests a wording
// the question writes.
TEST(FormByWords, CapabilityWordsAlwaysNameAForm) {
    const ze::Model& model = dm::get_model();
    const std::shared_ptr<const ze::ReadingIndex> index = ze::reading_index(model);
    const char* const tails[] = {" p | ~p", " A->B, B->C, A->C", " (p \u2227 q) \u2192 p", " 1-2, 2-3, 3-1"};
    const char* const bullets[] = {"\u2022 ", "- ", "* ", "a) ", "(i) "};
    size_t asked = 0, faults = 0;
    const auto check = [&](const std::string& question) {
        const std::string fault = fault_of(question, ze::ask(model, question), capability_word(question, *index));
        ++asked;
        if (!fault.empty() && ++faults <= 20) ADD_FAILURE() << question << ": " << fault;
    };
    for (const Value& entry : ze::form_entries(model)) {
        const std::optional<ze::DocumentedForm> form = ze::index_documented_forms(model, entry);
        const Value* q = entry.find("q");
        if (!form || q == nullptr || !q->is_string()) continue;
        // The form's positions count from the trimmed question, as the
        // reader's suggested wordings place them.
        const std::vector<ze::QuestionToken> tokens = ze::tokenize_question(q->as_string());
        const size_t start = ze::trim_question(tokens).first;
        std::set<size_t> values;
        for (const ze::FormInput& in : form->inputs) {
            if (!in.value.slot) continue;
            for (size_t k = 0; k < in.value.slot->length; ++k) values.insert(start + in.value.slot->position + k);
            for (const size_t p : in.value.slot->also) values.insert(start + p);
        }
        for (const char* tail : tails) {
            if (!values.empty()) check(text_without(tokens, values) + tail);
            check(q->as_string() + tail);
        }
        if (!values.empty()) check(text_without(tokens, values));
        for (const char* bullet : bullets) check(bullet + q->as_string());
    }
    EXPECT_GT(asked, 3000u);
    EXPECT_EQ(faults, 0u) << "of " << asked << " questions";
}

}  // namespace
