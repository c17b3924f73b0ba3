// The regression gate over the model's documented questions: every
// documented question, and every check variant that changes one of its
// value slots, is read as documented. It reads the assembled model pack, so
// each capability that joins the pack joins the gate.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/index.h"
#include "ask/tokens.h"
#include "ask/values.h"
#include "framework/lib.h"
#include "letter_case.h"

namespace {

using ze::json::Value;

struct Case {
    std::string question;
    std::string code;             // the documented outcome
    std::string key;              // empty for a documented refusal
    const Value* inputs = nullptr;  // the documented inputs
};

// The tokens of a question as the reader trims them.
std::vector<ze::QuestionToken> trimmed(const std::string& q) {
    std::vector<ze::QuestionToken> t = ze::tokenize_question(q);
    const auto [start, end] = ze::trim_question(t);
    return {t.begin() + static_cast<ptrdiff_t>(start), t.begin() + static_cast<ptrdiff_t>(end)};
}

// Whether a check changes exactly one token of the form, and a slot holds it.
bool changes_a_slot(const ze::DocumentedForm& form, const std::string& check_q) {
    const std::vector<ze::QuestionToken> t = trimmed(check_q);
    if (t.size() != form.tokens.size()) return false;
    std::vector<size_t> differ;
    for (size_t p = 0; p < t.size(); ++p)
        if (t[p].text != form.tokens[p].text) differ.push_back(p);
    if (differ.size() != 1) return false;
    for (const ze::FormInput& in : form.inputs)
        if (in.value.slot && in.value.slot->position == differ[0]) return true;
    return false;
}

std::vector<Case> documented_cases(size_t* slot_checks = nullptr) {
    const ze::Model& model = dm::get_model();
    const std::shared_ptr<const ze::ReadingIndex> index = ze::reading_index(model);
    // The documented forms, then the page's templates that no form writes.
    static const std::vector<Value> entries = ze::form_entries(model);
    EXPECT_EQ(index->documented_forms.size(), entries.size()) << "every documented question gives a template";
    std::vector<Case> cases;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Value& f = entries[i];
        Case c;
        c.question = f.find("q")->as_string();
        c.code = f.find("outcome")->as_string();
        if (const Value* key = f.find("key"); key != nullptr && c.code == "SOLVED") c.key = key->as_string();
        c.inputs = f.find("inputs");
        cases.push_back(c);
        const Value* checks = f.find("checks");
        if (checks == nullptr || i >= index->documented_forms.size()) continue;
        for (const Value& check : checks->as_array()) {
            if (!changes_a_slot(index->documented_forms[i], check.find("q")->as_string())) continue;
            if (slot_checks != nullptr) ++*slot_checks;
            cases.push_back({check.find("q")->as_string(), "", c.key, check.find("inputs")});
        }
    }
    return cases;
}

TEST(DocumentedQuestions, EachReadsAsDocumented) {
    const ze::Model& model = dm::get_model();
    size_t slot_checks = 0;
    const std::vector<Case> cases = documented_cases(&slot_checks);
    ASSERT_GT(cases.size(), 16u);
    EXPECT_GT(slot_checks, 0u);
    for (const Case& c : cases) {
        const Value out = ze::ask(model, c.question);
        const std::string text = ze::json::write(out);
        ASSERT_NE(out.find("outcome"), nullptr) << c.question;
        EXPECT_EQ(out.find("reading") != nullptr ? out.find("reading")->as_string() : "", "form") << text;
        if (c.key.empty()) {
            EXPECT_EQ(out.find("outcome")->as_string(), c.code) << text;
            // A documented question that needs more inputs opens its
            // capability's form, naming what it needs; any other documented
            // refusal opens none.
            if (c.code == "NEEDS_INPUT")
                EXPECT_FALSE(out.find("needs")->as_array().empty()) << text;
            else
                EXPECT_TRUE(out.find("capability")->is_null()) << text;
            continue;
        }
        ASSERT_TRUE(out.find("capability")->is_string()) << text;
        EXPECT_EQ(out.find("capability")->as_string(), c.key) << text;
        if (!c.code.empty()) {
            EXPECT_EQ(out.find("outcome")->as_string(), c.code) << text;
        }
        const Value& read = *out.find("inputs");
        ASSERT_EQ(read.size(), c.inputs->size()) << text;
        for (const ze::json::Member& m : c.inputs->as_object()) {
            const Value* v = read.find(m.first);
            ASSERT_NE(v, nullptr) << m.first << " in " << text;
            EXPECT_TRUE(ze::values_agree(*v, m.second, false))
                << c.question << ": " << m.first << " read " << ze::json::write(*v) << ", documented "
                << ze::json::write(m.second);
        }
    }
}

// "IS 97 PRIME?" and "iS 97 pRiMe?" read as "Is 97 prime?": the same
// capability, inputs and outcome, for every documented question.
TEST(DocumentedQuestions, LetterCaseOfWordsChangesNoReading) {
    const ze::Model& model = dm::get_model();
    size_t changed = 0;
    for (const Case& c : documented_cases()) {
        std::set<std::string> values;
        if (c.inputs != nullptr) dm::collect_value_words(*c.inputs, values);
        const Value original = ze::ask(model, c.question);
        for (dm::CaseStyle style : {dm::CaseStyle::Upper, dm::CaseStyle::Alternating}) {
            const std::string q = dm::recased(c.question, values, style);
            if (q == c.question) continue;
            ++changed;
            const Value out = ze::ask(model, q);
            for (const char* member : {"capability", "outcome", "inputs", "reading"}) {
                const Value* want = original.find(member);
                const Value* got = out.find(member);
                EXPECT_EQ(want != nullptr ? ze::json::write(*want) : "", got != nullptr ? ze::json::write(*got) : "")
                    << member << " of \"" << q << "\" (documented \"" << c.question << "\")";
            }
        }
    }
    EXPECT_GT(changed, 400u);
}

// Questions in capitals, values that keep their letter case, whole numbers.
TEST(DocumentedQuestions, LetterCaseAndWholeNumberExamples) {
    struct Row {
        const char* question;
        const char* capability;
        const char* inputs;
    };
    const Row rows[] = {
        {"IS 97 PRIME?", "is_prime", R"({"n":97})"},
        {"WHAT IS THE GCD OF 84 AND 36?", "gcd_lcm", R"({"numbers":[84,36]})"},
        {"what is the GCD of 84 and 36?", "gcd_lcm", R"({"numbers":[84,36]})"},
        {"Find The Lcm Of 4, 6 And 10.", "gcd_lcm", R"({"numbers":[4,6,10]})"},
        // The cipher text is a value: in lower case it is another message,
        // read as written, never the documented "AFFINE CIPHER".
        {"ENCRYPT \"affine cipher\" WITH THE AFFINE CIPHER a = 5, b = 8.", "affine_cipher",
         R"({"a":5,"b":8,"message":"affine cipher","mode":"encrypt"})"},
        {"ENCRYPT \"AFFINE CIPHER\" WITH THE AFFINE CIPHER a = 5, b = 8.", "affine_cipher",
         R"({"a":5,"b":8,"message":"AFFINE CIPHER","mode":"encrypt"})"},
        // Whole numbers named in the question fill integer inputs as integers.
        {"Make an RSA key with p = 61, q = 53 and e = 17", "rsa_keygen", R"({"p":61,"q":53,"e":17})"},
        {"MAKE AN RSA KEY WITH p = 61, q = 53 AND e = 17.0", "rsa_keygen", R"({"p":61,"q":53,"e":17})"},
        // All in capitals, a letter given a value tells no case (P may be
        // another name than p): no value fills an input by a guess.
        {"MAKE AN RSA KEY WITH P = 61, Q = 53 AND E = 17.0", "rsa_keygen", "{}"},
    };
    for (const Row& r : rows) {
        const Value out = ze::ask(dm::get_model(), r.question);
        const std::string text = ze::json::write(out);
        ASSERT_TRUE(out.find("capability")->is_string()) << text;
        EXPECT_EQ(out.find("capability")->as_string(), r.capability) << text;
        EXPECT_EQ(ze::json::write(*out.find("inputs")), r.inputs) << text;
    }
}

TEST(DocumentedQuestions, NegativeNumberIsTheDocumentedRefusal) {
    const Value out = ze::ask(dm::get_model(), "Is -7 prime?");
    EXPECT_EQ(out.find("outcome")->as_string(), "INVALID_INPUT");
    EXPECT_EQ(out.find("reading")->as_string(), "form");
}

// Every documented question with one of its numbers mistyped as the form's
// field would refuse it ("97l", "97O", "0x97") is never answered: the reply
// names the number (or, for the digits of a base conversion, the digit). Written in digit groups ("9_7") as the field reads it,
// the number reads as documented.
TEST(DocumentedQuestions, MistypedNumbersAreNamedNeverAnswered) {
    const ze::Model& model = dm::get_model();
    size_t mistyped = 0, grouped = 0;
    for (const Case& c : documented_cases()) {
        // A number inside a quoted text is part of a message, not a number.
        if (c.question.find('"') != std::string::npos) continue;
        const std::vector<ze::QuestionToken> tokens = ze::tokenize_question(c.question);
        const Value documented = ze::ask(model, c.question);
        for (size_t k = 0; k < tokens.size(); ++k) {
            // Whole numbers of two digits or more that stand alone, not a
            // coefficient run into its variable ("12x").
            const ze::QuestionToken& t = tokens[k];
            if (t.kind != ze::TokenKind::Number || t.text.size() < 2 ||
                t.text.find_first_not_of("0123456789") != std::string::npos ||
                (k + 1 < tokens.size() && tokens[k + 1].kind == ze::TokenKind::Word && !tokens[k + 1].after_space))
                continue;
            // Where the number stands whole in the text, not inside another.
            size_t at = c.question.find(t.text);
            const auto digit = [&](size_t i) {
                return i < c.question.size() && std::isdigit(static_cast<unsigned char>(c.question[i])) != 0;
            };
            while (at != std::string::npos && ((at > 0 && digit(at - 1)) || digit(at + t.text.size())))
                at = c.question.find(t.text, at + 1);
            if (at == std::string::npos) continue;
            for (const std::string& typed : {t.text + "l", t.text + "O", "0x" + t.text}) {
                std::string q = c.question;
                q.replace(at, t.text.size(), typed);
                const Value out = ze::ask(model, q);
                const std::string text = ze::json::write(out);
                EXPECT_NE(out.find("outcome")->as_string(), "SOLVED") << q << " -> " << text;
                // The digits of a base conversion are a text, which any
                // letters may write: its own refusal names the digit.
                const std::string& message = out.find("message")->as_string();
                EXPECT_TRUE(message.find("'" + typed + "' is not a number") != std::string::npos ||
                            (q.starts_with("Convert") && message.find("is not a digit in base") != std::string::npos))
                    << q << " -> " << text;
                ++mistyped;
            }
            // "_" groups digits only between groups of three: "5_61" is no
            // number, "1_000" is 1000.
            std::string q = c.question;
            const std::string digits = t.text;
            const bool groups = digits.size() >= 4 && digits.find_first_not_of("0123456789") == std::string::npos;
            std::string written = digits.substr(0, 1) + "_" + digits.substr(1);
            if (groups) {
                written.clear();
                for (size_t k = 0; k < digits.size(); ++k)
                    written += (k > 0 && (digits.size() - k) % 3 == 0 ? "_" : "") + digits.substr(k, 1);
            }
            q.replace(at, t.text.size(), written);
            const Value out = ze::ask(model, q);
            if (!groups) {
                EXPECT_NE(out.find("outcome")->as_string(), "SOLVED") << q << " -> " << ze::json::write(out);
                ++grouped;
                continue;
            }
            for (const char* member : {"capability", "outcome", "inputs"}) {
                // Base conversion's digits are a text, kept as typed.
                if (std::string(member) == "inputs" && q.starts_with("Convert")) continue;
                EXPECT_EQ(ze::json::write(*out.find(member)), ze::json::write(*documented.find(member)))
                    << member << " of " << q;
            }
            ++grouped;
        }
    }
    EXPECT_GT(mistyped, 600u);
    EXPECT_GT(grouped, 150u);
}

// Eight threads asking every documented question at once get the answers
// that one thread gets.
struct ThreadWork {
    const std::vector<Case>* cases;
    std::vector<std::string> answers;
};

void* ask_all(void* arg) {
    auto* work = static_cast<ThreadWork*>(arg);
    for (const Case& c : *work->cases) work->answers.push_back(ze::json::write(ze::ask(dm::get_model(), c.question)));
    return nullptr;
}

TEST(DocumentedQuestions, EightThreadsAgree) {
    const std::vector<Case> cases = documented_cases();
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.push_back(ze::json::write(ze::ask(dm::get_model(), c.question)));
    std::vector<ThreadWork> work(8, ThreadWork{&cases, {}});
    std::vector<pthread_t> threads(8);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, size_t{64} << 20);
    for (size_t i = 0; i < 8; ++i) ASSERT_EQ(pthread_create(&threads[i], &attr, ask_all, &work[i]), 0);
    pthread_attr_destroy(&attr);
    for (pthread_t t : threads) pthread_join(t, nullptr);
    for (const ThreadWork& w : work) EXPECT_EQ(w.answers, expected);
}

}  // namespace
