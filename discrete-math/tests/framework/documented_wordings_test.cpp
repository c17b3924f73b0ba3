// A documented question is read in every form the documented questions
// allow: "colour" or "color", a comma before the last "and" (or "or") of a
// list, a word or a text between quotation marks, straight or curly. A
// documented question that needs more inputs opens its capability's form
// with what it gives, and a place whose input is computed from the number
// written there (a polygon's sides, "the last k digits", the points of a
// lattice path) reads every number the computation takes, or names the
// numbers it reads.
//
//   Reproducers  questions that were withheld with an untrue message, or
//                answered with the quotation marks in the value, each with
//                what it gets now.
//   Generator    every documented question and check with "colour" and
//                "color" swapped and with a comma before the last joiner of
//                its list, and every documented question with each word,
//                text or formula slot between straight, curly and single
//                quotation marks: each is answered as the documented
//                question is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "account_check.h"
#include "slot_questions.h"
#include "ask/ask.h"
#include "ask/forms.h"
#include "ask/index.h"
#include "ask/tokens.h"
#include "framework/lib.h"

namespace {

using ze::json::Value;
using dm::member_text;

TEST(DocumentedWordings, Reproducers) {
    const std::vector<dm::ReplyRow> rows = {
        // Quotation marks around a word are no part of it. Before: "the word
        // must consist of letters A-Z only", the value '"BANANA"'.
        {"How many anagrams of \"BANANA\" are there?", "word_arrangements", R"({"word":"BANANA"})", "SOLVED", "form",
         ""},
        {"How many anagrams of \u201cBANANA\u201d are there?", "word_arrangements", R"({"word":"BANANA"})", "SOLVED",
         "form", ""},
        {"How many anagrams of 'BANANA' are there?", "word_arrangements", R"({"word":"BANANA"})", "SOLVED", "form", ""},
        // Before: "the key must be letters A-Z only".
        {"Encrypt \"ATTACK AT DAWN\" with the Vigen\u00e8re key \"LEMON\".", "vigenere_cipher",
         R"({"key":"LEMON","message":"ATTACK AT DAWN","mode":"encrypt"})", "SOLVED", "form", ""},
        {"Encrypt \u201cATTACK AT DAWN\u201d with the Vigen\u00e8re key \u201cLEMON\u201d.", "vigenere_cipher",
         R"({"key":"LEMON","message":"ATTACK AT DAWN","mode":"encrypt"})", "SOLVED", "form", ""},
        // A quote inside the quoted text is the text's own. Before: "could
        // not tell what 'say' means".
        {"Encrypt \"say \"hi\"\" with a Caesar shift of 3.", "caesar_cipher",
         R"({"message":"say \"hi\"","mode":"encrypt","shift":3})", "SOLVED", "form", ""},
        // ... where the quotes pair up: two quoted texts in two sentences
        // are not one text.
        {"Encrypt \"HELLO\" with a Caesar shift of 3. Also encrypt \"WORLD\" with a Caesar shift of 3.",
         "caesar_cipher", R"({"message":"HELLO","mode":"encrypt","shift":3})", "NEEDS_INPUT", "form",
         "the sentence 'Also encrypt \"WORLD\" with a Caesar shift of 3.' may change the question"},
        // A quote inside a word is the field's to refuse; unpaired quotes
        // stay in the word.
        {"How many anagrams of \"BAN\"ANA\" are there?", "word_arrangements", R"({"word":"BAN\"ANA"})",
         "INVALID_INPUT", "form", "the word must consist of letters A-Z only"},
        {"How many anagrams of \"BANANA' are there?", "word_arrangements", R"({"word":"\"BANANA'"})", "INVALID_INPUT",
         "form", "the word must consist of letters A-Z only"},
        // A formula between quotation marks. Before: withheld, the "Is"
        // before the quotation taken out as a frame around a quoted question.
        {"Is \"p | ~p\" a tautology?", "logic_tautology", R"({"formula":"p | ~p"})", "SOLVED", "form", ""},
        {"Is \u201cp & ~p\u201d a contradiction?", "logic_contradiction", R"({"formula":"p & ~p"})", "SOLVED", "form",
         ""},
        // ... while a frame before a quoted question is still taken out.
        {"My teacher asked \"Is 97 prime?\"", "is_prime", R"({"n":97})", "SOLVED", "form", ""},
        {"The book says \"Encrypt \"HELLO WORLD\" with a Caesar shift of 3.\"", "caesar_cipher",
         R"({"message":"HELLO WORLD","mode":"encrypt","shift":3})", "SOLVED", "form", ""},
        // "color" is "colour". Before: "this wording is not one it reads".
        {"How many necklaces with 6 beads can be made using 2 colors?", "necklaces", R"({"beads":6,"colours":2})",
         "SOLVED", "form", ""},
        {"How many colors are needed to color the graph with edges 1-2, 2-3, 3-4, 4-5, 5-1?", "chromatic_number",
         R"({"edges":[["1","2"],["2","3"],["3","4"],["4","5"],["5","1"]]})", "SOLVED", "form", ""},
        // A comma before the last "and"; a list of commas only takes "and"
        // before its last entry. Before: "does not name a result this
        // capability gives".
        {"Compute the multinomial coefficient for 2, 3, and 5.", "multinomial", R"({"counts":[2,3,5]})", "SOLVED",
         "form", ""},
        {"Decode the Pr\u00fcfer sequence 6, 5, 10, and 7.", "prufer_decode", R"({"sequence":[6,5,10,7]})",
         "INVALID_INPUT", "form", "every entry must be between 1 and n = 6"},
        {"Decode the Pr\u00fcfer sequence 6, 5, 6, and 1.", "prufer_decode", R"({"sequence":[6,5,6,1]})", "SOLVED",
         "form", ""},
        {"In how many ways can 10 people be split into groups of sizes 2, 3, and 5?", "multinomial",
         R"({"counts":[2,3,5],"total":10})", "SOLVED", "form", ""},
        {"How many integers from 1 to 1000 are divisible by 3, 5, or 7?", "inclusion_exclusion",
         R"({"divisors":[3,5,7],"n":1000})", "SOLVED", "form", ""},
        // "and" between other entries is refused, named.
        {"Decode the Pr\u00fcfer sequence 3 and 3, 3.", "prufer_decode", "{}", "NEEDS_INPUT", "form",
         "sequence: cannot read the entry '3 and 3': it holds the word 'and'"},
        // The steps of a lattice path are the differences of its points.
        // Before: "points written as pairs are read only by a documented
        // form".
        {"How many lattice paths go from (2, 0) to (5, 3) moving only right and up?", "lattice_paths",
         R"({"right":3,"up":3})", "SOLVED", "form", ""},
        {"How many lattice paths go from (2, 1) to (9, 9) moving only right and up?", "lattice_paths",
         R"({"right":7,"up":8})", "SOLVED", "form", ""},
        {"How many lattice paths go from (6, 5) to (2, 7) moving only right and up?", "lattice_paths",
         R"({"right":-4,"up":2})", "INVALID_INPUT", "form", "right: must be at least 0, got -4"},
        {"How many lattice paths go from (2.5, 0) to (5, 3) moving only right and up?", "lattice_paths", "{}",
         "NEEDS_INPUT", "form", "right, up: this question reads points of 2 whole-number coordinates, got '(2.5, 0)'"},
        {"How many lattice paths go from (2, 0, 1) to (5, 3) moving only right and up?", "lattice_paths", "{}",
         "NEEDS_INPUT", "form", "right, up: this question reads points of 2 whole-number coordinates, got '(2, 0, 1)'"},
        // A polygon's sides: n = sides - 2. Before: only 8 and 9 sides read.
        {"How many triangulations of a convex polygon with 12 sides are there?", "catalan", R"({"n":10})", "SOLVED",
         "form", ""},
        {"How many triangulations of a convex polygon with 3 sides are there?", "catalan", R"({"n":1})", "SOLVED",
         "form", ""},
        {"How many triangulations of a convex polygon with 1 sides are there?", "catalan", "{}", "NEEDS_INPUT", "form",
         "n: this place reads a whole number from 2 to 502, got '1'"},
        // The last k digits: modulus = 10^k. Before: only 3 and 4 digits.
        {"Find the last 2 digits of 7^222.", "mod_pow", R"({"base":7,"exponent":222,"modulus":100})", "SOLVED",
         "form", ""},
        {"Find the last 15 digits of 7^222.", "mod_pow", R"({"base":7,"exponent":222,"modulus":1000000000000000})",
         "SOLVED", "form", ""},
        {"Find the last 16 digits of 7^222.", "mod_pow", R"({"base":7,"exponent":222})", "NEEDS_INPUT", "form",
         "modulus: this place reads a whole number from 1 to 15, got '16'"},
        {"Find the last 0 digits of 7^222.", "mod_pow", R"({"base":7,"exponent":222})", "NEEDS_INPUT", "form",
         "modulus: this place reads a whole number from 1 to 15, got '0'"},
        // An exponent with its sign: the field's own message. Before: "could
        // not tell what '1' is for".
        {"What is the coefficient of x^-1 in (2x + 3)^5?", "binomial_term", R"({"a":2,"b":3,"n":5})", "NEEDS_INPUT",
         "form", "k: must be at least 0, got -1"},
        // ... and "17^-1 mod 3120" is still the inverse's, not a power's with
        // exponent -1, which the field refuses.
        {"What is 17^-1 mod 3120?", "mod_inverse", R"({"a":17,"m":3120})", "SOLVED", "form", ""},
        // A documented question that needs more inputs opens the form with
        // what it gives. Before: "This documented question is not answered
        // by the package", and no form.
        {"Find the Diffie-Hellman shared secret for p = 23 and g = 5.", "diffie_hellman", R"({"p":23,"g":5})",
         "NEEDS_INPUT", "form", "it needs: a, b"},
        {"Find the Diffie-Hellman shared secret for p = 29 and g = 2.", "diffie_hellman", R"({"p":29,"g":2})",
         "NEEDS_INPUT", "form", "it needs: a, b"},
        {"Encrypt the message with RSA using e = 17 and n = 3233.", "rsa_encrypt", R"({"e":17,"n":3233})",
         "NEEDS_INPUT", "form", "it needs: m"},
        // A stop word glued to an edge's arrow is a vertex. Before: withheld,
        // "could not tell what 'alice' means".
        {"Is the directed graph with edges alice->to, to->carol acyclic?", "directed_cycle",
         R"({"edges":[["alice","to"],["to","carol"]]})", "SOLVED", "form", ""},
    };
    const ze::Model& model = dm::get_model();
    for (const dm::ReplyRow& r : rows) {
        dm::expect_reply(model, r);
        const Value out = ze::ask(model, r.question);
        EXPECT_EQ(dm::account_fault(r.question, out), "") << r.question << " -> " << ze::json::write(out);
    }
}

// "colour" written "color" and the other way, in the letter case written.
std::string colour_swapped(const std::string& q) {
    std::string out = std::regex_replace(q, std::regex("([Cc]olo)u(r)"), "$1$2");
    if (out != q) return out;
    return std::regex_replace(q, std::regex("([Cc]olo)(r)"), "$1u$2");
}

// The question with a comma before the last "and" or "or" of a list: "2, 3
// and 5" -> "2, 3, and 5". The entries on both sides are alike (numbers,
// edges, letters), so the joiner joins the list and not two phrases
// ("residues 1, 2 and moduli 4, 9"). None when no list ends so.
std::optional<std::string> oxford_comma(const std::string& q) {
    static const std::regex list(", ([^\\s,]+) (and|or) ([^\\s,?.]+)");
    const auto shape = [](const std::string& entry) {
        if (std::regex_match(entry, std::regex("-?[0-9]+"))) return 0;
        if (std::regex_match(entry, std::regex("[A-Za-z0-9]+(-|->)[A-Za-z0-9]+"))) return 1;
        if (std::regex_match(entry, std::regex("[A-Za-z]"))) return 2;
        return 3;
    };
    std::optional<std::string> out;
    for (auto it = std::sregex_iterator(q.begin(), q.end(), list); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (shape(m[1]) == 3 || shape(m[1]) != shape(m[3])) continue;
        const size_t at = static_cast<size_t>(m.position(1) + m.length(1));
        out = q.substr(0, at) + "," + q.substr(at);
    }
    return out;
}

struct Quotes {
    const char* name;
    const char* open;
    const char* close;
};

// Every documented question written in the other forms the documented
// questions allow is answered as the documented question is: the same
// capability, inputs and outcome, read by the documented form, with every
// character in the account.
TEST(DocumentedWordings, EveryDocumentedQuestionInEveryAllowedForm) {
    const ze::Model& model = dm::get_model();
    const std::shared_ptr<const ze::ReadingIndex> index = ze::reading_index(model);
    const std::vector<Value> entries = ze::form_entries(model);
    ASSERT_EQ(index->documented_forms.size(), entries.size());
    static const Quotes kQuotes[] = {
        {"straight", "\"", "\""}, {"curly", "\u201c", "\u201d"}, {"single", "'", "'"}};
    std::map<std::string, size_t> made;
    const auto expect_same = [&](const std::string& kind, const std::string& q, const Value& documented,
                                 const std::string& variant) {
        ++made[kind];
        const Value out = ze::ask(model, variant);
        const std::string text = kind + ": " + variant + " -> " + ze::json::write(out) + "\n  documented: " + q +
                                 " -> " + ze::json::write(documented);
        EXPECT_EQ(member_text(out, "reading"), "form") << text;
        for (const char* member : {"capability", "inputs", "outcome"})
            EXPECT_EQ(member_text(out, member), member_text(documented, member)) << member << " of " << text;
        EXPECT_EQ(dm::account_fault(variant, out), "") << text;
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const ze::DocumentedForm& f = index->documented_forms[i];
        if (f.key.empty()) continue;
        // The documented question and its checks.
        std::vector<std::string> questions{entries[i].find("q")->as_string()};
        if (const Value* checks = entries[i].find("checks"); checks != nullptr && checks->is_array())
            for (const Value& c : checks->as_array()) questions.push_back(c.find("q")->as_string());
        for (const std::string& q : questions) {
            const Value documented = ze::ask(model, q);
            ASSERT_EQ(member_text(documented, "reading"), "form") << q;
            if (const std::string swapped = colour_swapped(q); swapped != q)
                expect_same("colour", q, documented, swapped);
            if (const std::optional<std::string> comma = oxford_comma(q)) expect_same("comma", q, documented, *comma);
        }

        // Quotation marks around the slots of the documented question.
        const std::string& q = questions.front();
        const Value documented = ze::ask(model, q);
        const std::vector<ze::QuestionToken> all = ze::tokenize_question(q);
        const size_t start = ze::trim_question(all).first;
        for (const ze::FormInput& in : f.inputs) {
            if (!in.value.slot) continue;
            const ze::ValueSlot& slot = *in.value.slot;
            const ze::SlotKind& k = slot.kind;
            const bool word = k.type == ze::SlotType::WordSlot;
            const bool text = k.type == ze::SlotType::TextSpanSlot;
            if (!word && !text) continue;
            const size_t from = start + slot.position, to = from + slot.length - 1;
            const std::string written = ze::tokens_text(all, from, to);
            for (const Quotes& quotes : kQuotes) {
                std::vector<dm::Replacement> edits;
                if (k.quoted) {
                    // The documented question quotes the text: its marks
                    // written another way.
                    if (quotes.open == std::string("\"")) continue;
                    edits = {{from - 1, 1, quotes.open}, {to + 1, 1, quotes.close}};
                } else {
                    edits = {{from, slot.length, quotes.open + written + quotes.close}};
                }
                expect_same(std::string(quotes.name) + " quotes", q, documented, dm::rewritten(all, edits));
            }
        }
    }
    for (const auto& [kind, count] : made) std::printf("  %-16s %6zu\n", kind.c_str(), count);
    for (const char* kind : {"colour", "comma", "straight quotes", "curly quotes", "single quotes"})
        EXPECT_GT(made[kind], 0u) << kind;
}

// Every place whose input is computed from the number written there reads
// every number the computation takes: the documented question written with
// numbers across that range is read with the computed value, and a number
// beyond it is refused with a message that names the range.
TEST(DocumentedWordings, ComputedPlacesReadEveryNumberTheyTake) {
    const ze::Model& model = dm::get_model();
    const std::shared_ptr<const ze::ReadingIndex> index = ze::reading_index(model);
    const std::vector<Value> entries = ze::form_entries(model);
    ASSERT_EQ(index->documented_forms.size(), entries.size());
    dm::SlotDraws d{{20261216}};
    std::map<std::string, size_t> made;
    const auto expect_read = [&](const std::string& question, const std::map<std::string, int64_t>& want) {
        const Value out = ze::ask(model, question);
        const std::string text = question + " -> " + ze::json::write(out);
        EXPECT_EQ(member_text(out, "reading"), "form") << text;
        const Value& read = *out.find("inputs");
        for (const auto& [name, value] : want) {
            const Value* got = read.find(name);
            EXPECT_TRUE(got != nullptr && got->as_int64() == value) << name << " = " << value << " in " << text;
        }
    };
    const auto expect_refused = [&](const std::string& question, const std::string& piece) {
        const Value out = ze::ask(model, question);
        const std::string text = question + " -> " + ze::json::write(out);
        EXPECT_NE(member_text(out, "outcome"), "SOLVED") << text;
        EXPECT_NE(member_text(out, "message").find(piece), std::string::npos) << piece << " in " << text;
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const ze::DocumentedForm& f = index->documented_forms[i];
        if (f.key.empty()) continue;
        const ze::Procedure* p = ze::find_procedure(model.procedures, f.key);
        ASSERT_NE(p, nullptr);
        const std::string q = entries[i].find("q")->as_string();
        const std::vector<ze::QuestionToken> all = ze::tokenize_question(q);
        const size_t start = ze::trim_question(all).first;
        for (const ze::FormInput& in : f.inputs) {
            if (!in.value.slot) continue;
            const ze::ValueSlot& slot = *in.value.slot;
            const ze::SlotKind& k = slot.kind;
            const auto at = [&](int64_t x) {
                return dm::rewritten(all, {{start + slot.position, 1, std::to_string(x)}});
            };
            if (k.type == ze::SlotType::NumberSlot && (k.computed || k.power_of_ten)) {
                const auto spec = std::find_if(p->inputs.begin(), p->inputs.end(),
                                               [&](const ze::InputSpec& s) { return s.symbol == in.name; });
                ASSERT_NE(spec, p->inputs.end());
                ASSERT_TRUE(spec->min && spec->max) << in.name;
                int64_t from = 1, to = 15;
                if (!k.power_of_ten) {
                    from = std::max<int64_t>(0, static_cast<int64_t>(spec->min->value) - k.shift);
                    to = static_cast<int64_t>(spec->max->value) - k.shift;
                }
                const auto value = [&](int64_t x) {
                    int64_t v = x + k.shift;
                    if (k.power_of_ten)
                        for (v = 1; x > 0; --x) v *= 10;
                    return v;
                };
                for (int64_t x : {from, to, d.between(from, to), d.between(from, to)}) {
                    ++made[k.power_of_ten ? "power of ten" : "shift"];
                    expect_read(at(x), {{in.name, value(x)}});
                }
                const std::string range = fmt::format("{}: this place reads a whole number from {} to {}, got '", in.name,
                                                      from, to);
                if (from > 0) expect_refused(at(from - 1), range + std::to_string(from - 1) + "'");
                expect_refused(at(to + 1), range + std::to_string(to + 1) + "'");
            }
            if (k.type == ze::SlotType::DifferenceSlot) {
                // Points with every entry drawn, the second beyond the first.
                for (int n = 0; n < 6; ++n) {
                    const int64_t a = d.between(-5, 9), b = d.between(-5, 9);
                    const int64_t c = a + d.between(0, 12), e = b + d.between(0, 12);
                    const std::string question = dm::rewritten(
                        all, {{start + k.start, 1, fmt::format("({}, {})", a, b)},
                              {start + slot.position, 1, fmt::format("({}, {})", c, e)}});
                    ++made["difference"];
                    const int64_t want = k.index == 0 ? c - a : e - b;
                    expect_read(question, {{in.name, want}});
                }
            }
        }
    }
    for (const auto& [kind, count] : made) std::printf("  %-16s %6zu\n", kind.c_str(), count);
    for (const char* kind : {"shift", "power of ten", "difference"}) EXPECT_GT(made[kind], 0u) << kind;
}

}  // namespace
