// A list's joiners and an ellipsis stand only where the documented questions
// write them: "and" or "or" before the last entry, a comma with a blank
// after it between entries, and no "...", "\u2026", "etc." or "and so on"
// after the entries: a list that says it goes on is not the list the
// question gives. A comma glued to digits on both sides is a group mark of
// three digits (withheld as one number or a list), a separator where every
// comma of the list is glued and nothing else separates ("3,3,2,2,2", read
// entry by entry as the form reads it), and withholds in a list that also
// separates entries by ", " or a joiner ("84 and 36,5").
//
//   Reproducers  questions answered with a list other than they write ("84
//                and 36,5" as [84, 36, 5], "C-A, ...?" as three edges), a
//                ";" in a list called a sentence, and writings the form reads
//                that were withheld ("and" inside brackets, each edge in its
//                own brackets), each with what it gets now; guard rows stay
//                answered.
//   Generators   every documented question and check with a list slot,
//                written with a joiner or a glued comma at every position,
//                and wholly with glued commas (read as the form reads it);
//                every documented question and check with a list or an edge
//                slot, with every ellipsis after its slot and in it. No
//                question is answered with a list other than it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "slot_questions.h"
#include "ask/ask.h"
#include "ask/forms.h"
#include "ask/index.h"
#include "ask/tokens.h"
#include "solver/list_text.h"
#include "framework/lib.h"
#include "framework/question_rows.h"

namespace {

using ze::json::Value;
using dm::member_text;
using dm::Replacement;
using dm::rewritten;

// ---------------------------------------------------------------------------
// Reproducers

TEST(ListJoiners, Reproducers) {
    dm::rows::expect_questions({
        // A comma glued to digits after the joiner is no third entry.
        // Before: SOLVED with [84, 36, 5], [4, 6, 10, 5], [3, 5, 7, 5].
        {"What is the gcd of 84 and 36,5?", "gcd_lcm", "{}", "NEEDS_INPUT",
         "numbers: cannot read '36,5': a comma with no blank after it separates no groups of three digits, so it may "
         "separate entries or begin a fraction; write two entries as '36, 5' or a fraction as '36.5'"},
        {"Find the LCM of 4, 6 and 10,5.", "gcd_lcm", "{}", "NEEDS_INPUT", "cannot read '10,5'"},
        {"How many integers from 1 to 1000 are divisible by 3, 5 or 7,5?", "inclusion_exclusion", R"({"n":1000})",
         "NEEDS_INPUT", "divisors: cannot read '7,5'"},
        {"What is the gcd of 84,36 and 5?", "gcd_lcm", "{}", "NEEDS_INPUT",
         "numbers: cannot read '84,36': a comma with no blank after it"},
        {"What is the gcd of 84, 36,5?", "gcd_lcm", "{}", "NEEDS_INPUT", "write two entries as '36, 5'"},
        {"Find the LCM of 4,6, 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "cannot read '4,6'"},
        {"How many integers from 1 to 1000 are divisible by 3,5 or 7?", "inclusion_exclusion", R"({"n":1000})",
         "NEEDS_INPUT", "divisors: cannot read '3,5': a comma with no blank after it"},
        // A list written wholly with glued commas, and nothing else between
        // its entries, gives each comma one meaning: it reads entry by
        // entry, as the form reads it. Before (with the glued comma always
        // withheld): NEEDS_INPUT.
        {"What is the gcd of 84,36?", "gcd_lcm", R"({"numbers":[84,36]})", "SOLVED", ""},
        {"Is the sequence 3,3,2,2,2 graphical?", "graphical_sequence", R"({"degrees":[3,3,2,2,2]})", "SOLVED", ""},
        {"Decode the Pr\u00fcfer sequence 1,4.", "prufer_decode", R"({"sequence":[1,4]})", "SOLVED", ""},
        {"Find the minimal sum of products of minterms 0,2,8 with 4 variables.", "minimal_sop_minterms",
         R"({"minterms":[0,2,8],"variables":4})", "SOLVED", ""},
        {"Compute the multinomial coefficient for 4,3,2.", "multinomial", R"({"counts":[4,3,2]})", "SOLVED", ""},
        {"Find the greatest common divisor of 4,117,575,6.", "gcd_lcm", R"({"numbers":[4,117,575,6]})", "SOLVED",
         ""},
        // Glued commas between digit groups of three stay a group mark, or
        // withhold: the list could be one number.
        {"What is the gcd of 120,180,300?", "gcd_lcm", "{}", "NEEDS_INPUT", "could be one number or a list"},
        {"What is the gcd of 36,1,000?", "gcd_lcm", "{}", "NEEDS_INPUT", "is one number or a list"},
        // A joiner stands before the last entry only. Before: SOLVED with
        // [84, 36, 5], [4, 6, 10], [3, 2, 5, 7].
        {"What is the gcd of 84 and 36, 5?", "gcd_lcm", "{}", "NEEDS_INPUT",
         "numbers: 'and' in '84 and 36, 5' stands before a number that is not the last; a list here is written as "
         "'2, 3 and 5'"},
        {"Find the LCM of 4 and 6 and 10.", "gcd_lcm", "{}", "NEEDS_INPUT", "stands before a number that is not"},
        {"How many integers from 1 to 1001 are divisible by 3 or 2, 5 or 7?", "inclusion_exclusion", R"({"n":1001})",
         "NEEDS_INPUT", "divisors: 'or' in '3 or 2, 5 or 7' stands before a number that is not the last"},
        // A list that says it goes on. Before: SOLVED with the three edges
        // written (chromatic number 3), or the numbers written.
        {"What is the chromatic number of the graph with edges A-B, B-C, C-A, ...?", "chromatic_number", "{}",
         "NEEDS_INPUT",
         "edges: '...' in 'A-B, B-C, C-A, ...' says that the list goes on, so the question does not give it whole: "
         "write every edge, and nothing after the last"},
        {"What is the chromatic number of the graph with edges A-B, B-C, C-A...?", "chromatic_number", "{}",
         "NEEDS_INPUT", "'...' in 'A-B, B-C, C-A...' says that the list goes on"},
        {"What is the chromatic number of the graph with edges A-B, B-C, C-A, \u2026?", "chromatic_number", "{}",
         "NEEDS_INPUT", "'\u2026' in 'A-B, B-C, C-A, \u2026' says that the list goes on"},
        {"What is the chromatic number of the graph with edges A-B, B-C, C-A, etc.?", "chromatic_number", "{}",
         "NEEDS_INPUT", "'etc' in 'A-B, B-C, C-A, etc' says that the list goes on"},
        {"Is the graph with edges A-B, B-C, C-A, ... bipartite?", "bipartite", "{}", "NEEDS_INPUT",
         "'...' in 'A-B, B-C, C-A, ...' says that the list goes on"},
        {"What is the chromatic number of the graph with edges A-B, B-C, C-A and so on?", "chromatic_number", "{}",
         "NEEDS_INPUT", "'and so on' in 'A-B, B-C, C-A and so on' says that the list goes on"},
        {"What is the gcd of 84, 36, ...?", "gcd_lcm", "{}", "NEEDS_INPUT",
         "numbers: '...' in '84, 36, ...' says that the list goes on, so the question does not give it whole: write "
         "every number"},
        {"Find the LCM of 4, 6, 10 etc.", "gcd_lcm", "{}", "NEEDS_INPUT", "'etc' in '4, 6, 10 etc' says that"},
        {"Find the LCM of 4, 6 and 10 and so on.", "gcd_lcm", "{}", "NEEDS_INPUT", "'and so on' in"},
        // A ";" in a list is named in the list, not called a sentence.
        // Before: the form opened with 84 alone, "the sentence '36?' may
        // change the question".
        {"What is the gcd of 84; 36?", "gcd_lcm", "{}", "NEEDS_INPUT",
         "numbers: ';' in '84; 36' separates numbers where this question writes a list as '2, 3 and 5'"},
        {"What is the gcd of 84; 36?", "gcd_lcm", "{}", "NEEDS_INPUT", "!the sentence"},
        // What the form reads, the question reads: "and" before the last
        // entry inside brackets, each edge in its own brackets. Before:
        // withheld.
        {"Is [2, 1, 0 and 0] the degree sequence of a simple graph?", "graphical_sequence",
         R"({"degrees":[2,1,0,0]})", "SOLVED", ""},
        {"Find the articulation points of the graph with edges (A-B), (B-C), (C-A), (C-D), (D-E).",
         "articulation_points", R"({"edges":[["A","B"],["B","C"],["C","A"],["C","D"],["D","E"]]})", "SOLVED", ""},
        {"What is the chromatic number of the graph with edges [A-B], [B-C], [C-A]?", "chromatic_number",
         R"({"edges":[["A","B"],["B","C"],["C","A"]]})", "SOLVED", ""},

        // Guard rows: answered as before.
        {"What is the gcd of 84 and 36?", "gcd_lcm", R"({"numbers":[84,36]})", "SOLVED", ""},
        {"Find the LCM of 4, 6 and 10.", "gcd_lcm", R"({"numbers":[4,6,10]})", "SOLVED", ""},
        {"Find the LCM of 4, 6, and 10.", "gcd_lcm", R"({"numbers":[4,6,10]})", "SOLVED", ""},
        {"What is the gcd of 1,000 and 36?", "gcd_lcm", "{}", "NEEDS_INPUT", "'1,000' could be one number or a list"},
        {"How many integers from 1 to 1000 are divisible by 3, 5 or 7?", "inclusion_exclusion",
         R"({"divisors":[3,5,7],"n":1000})", "SOLVED", ""},
        {"Find the articulation points of the graph with edges A-B, B-C, C-A, C-D, D-E.", "articulation_points",
         R"({"edges":[["A","B"],["B","C"],["C","A"],["C","D"],["D","E"]]})", "SOLVED", ""},
        {"Is [2, 1, 0, 0] the degree sequence of a simple graph?", "graphical_sequence", R"({"degrees":[2,1,0,0]})",
         "SOLVED", ""},
        {"What is the chromatic number of the graph with edges A-B, B-C, C-A?", "chromatic_number",
         R"({"edges":[["A","B"],["B","C"],["C","A"]]})", "SOLVED", ""},
        {"What is the chromatic number of the graph with edges 915-699,957-699,375-915?", "chromatic_number",
         R"({"edges":[["915","699"],["957","699"],["375","915"]]})", "SOLVED", ""},
    });
}

// ---------------------------------------------------------------------------
// Generators

// A documented question (or a check that writes the same tokens) with a
// list or an edge slot, and where the slot stands in its tokens.
struct ListBase {
    std::string key;
    std::string question;
    std::vector<ze::QuestionToken> tokens;
    const ze::FormInput* input = nullptr;
    size_t from = 0;  // the slot's first question token
    size_t count = 0;
};

std::vector<ListBase> list_bases(bool edges_too) {
    const ze::Model& model = dm::get_model();
    const std::shared_ptr<const ze::ReadingIndex> index = ze::reading_index(model);
    std::vector<ListBase> out;
    for (size_t i = 0; i < model.forms.size(); ++i) {
        const ze::DocumentedForm& f = index->documented_forms[i];
        if (f.key.empty()) continue;
        std::vector<std::string> questions{model.forms[i].find("q")->as_string()};
        if (const Value* checks = model.forms[i].find("checks"); checks != nullptr && checks->is_array())
            for (const Value& c : checks->as_array()) questions.push_back(c.find("q")->as_string());
        for (const ze::FormInput& in : f.inputs) {
            if (!in.value.slot) continue;
            const ze::SlotType type = in.value.slot->kind.type;
            if (type != ze::SlotType::ListSpanSlot && !(edges_too && type == ze::SlotType::EdgeSpanSlot)) continue;
            for (const std::string& q : questions) {
                std::vector<ze::QuestionToken> t = ze::tokenize_question(q);
                const auto [from, to] = ze::trim_question(t);
                if (to - from != f.tokens.size()) continue;
                out.push_back({f.key, q, std::move(t), &in, from + in.value.slot->position, in.value.slot->length});
            }
        }
    }
    return out;
}

// The numbers a list slot writes, as the question's tokens give them.
std::vector<std::string> slot_numbers(const ListBase& b) {
    std::vector<std::string> numbers;
    for (size_t k = b.from; k < b.from + b.count; ++k)
        if (b.tokens[k].kind == ze::TokenKind::Number) numbers.push_back(b.tokens[k].text);
    return numbers;
}

// The list input of an answer, as JSON; "" when the answer holds none.
std::string list_read(const Value& out, const std::string& name) {
    const Value* inputs = out.find("inputs");
    if (inputs == nullptr || !inputs->is_object()) return "";
    const Value* v = inputs->find(name);
    return v == nullptr ? "" : ze::json::write(*v);
}

std::string as_json_list(const std::vector<std::string>& numbers) {
    std::string out = "[";
    for (size_t k = 0; k < numbers.size(); ++k) out += (k == 0 ? "" : ",") + numbers[k];
    return out + "]";
}

// Every documented list written with each separator at each gap between
// its entries: ", ", "," with no blank, " and ", " or ", ", and ", ", or ",
// the other gaps ", " (or the separator before the last entry that the
// documented question writes); and written with "," alone at every gap. A
// list is read only where the joiner stands before the last entry, as the
// documented question writes it, or where every gap is a glued comma, and
// then with exactly the numbers written, the entries the form's list
// reading gives the same text; a glued comma beside another separator, or
// a joiner elsewhere, withholds it.
TEST(ListJoiners, JoinersAtEveryPosition) {
    const std::vector<ListBase> bases = list_bases(false);
    ASSERT_GE(bases.size(), 20u);
    const std::vector<std::string> separators{", ", ",", " and ", " or ", ", and ", ", or "};
    struct Case {
        std::string question;
        std::string name;
        std::string written;  // the numbers written, as JSON
        bool documented_shape = false;
        std::string glued;  // the list text when every gap is ",", else empty
    };
    std::vector<Case> cases;
    for (const ListBase& b : bases) {
        const std::vector<std::string> numbers = slot_numbers(b);
        if (numbers.size() < 2) continue;
        const std::string joiner = b.input->value.slot->kind.joiner.empty() ? "and" : b.input->value.slot->kind.joiner;
        // The list written with one more entry too, so that a two-entry list
        // has a gap that is not its last.
        std::vector<std::vector<std::string>> lists{numbers, numbers};
        lists[1].push_back(numbers.front());
        for (const std::vector<std::string>& list : lists) {
            std::string glued = list[0];
            for (size_t k = 1; k < list.size(); ++k) glued += "," + list[k];
            cases.push_back({rewritten(b.tokens, {{b.from, b.count, glued}}), b.input->name, as_json_list(list), true,
                             glued});
            for (size_t gap = 0; gap + 1 < list.size(); ++gap) {
                for (const std::string& sep : separators) {
                    for (const bool documented_last : {false, true}) {
                        if (documented_last && gap + 2 == list.size()) continue;
                        std::string text = list[0];
                        bool shape = true;
                        for (size_t k = 1; k < list.size(); ++k) {
                            const bool last = k + 1 == list.size();
                            std::string s = ", ";
                            if (k - 1 == gap) s = sep;
                            else if (last && documented_last) s = " " + joiner + " ";
                            // The documented shape: ", " between entries, and
                            // before the last the joiner, with a comma or not.
                            const bool fine = s == ", " || (last && (s == " " + joiner + " " || s == ", " + joiner + " "));
                            shape = shape && fine;
                            text += s + list[k];
                        }
                        // A two-entry list with "," at its one gap is the
                        // wholly glued list, written above.
                        if (list.size() == 2 && sep == ",") continue;
                        cases.push_back({rewritten(b.tokens, {{b.from, b.count, text}}), b.input->name,
                                         as_json_list(list), shape, ""});
                    }
                }
            }
        }
    }
    // The questions are asked on threads, each case by its index; each
    // thread marks only its own cases as read.
    std::vector<std::string> indexed;
    for (size_t k = 0; k < cases.size(); ++k) indexed.push_back(std::to_string(k));
    std::vector<uint8_t> read_flags(cases.size(), 0);
    size_t counted = 0, read = 0, documented = 0, glued = 0, glued_read = 0;
    const std::vector<std::string> faults =
        dm::faults_over(indexed, &counted, [&](const std::string& id, std::vector<std::string>& f, size_t& n) {
            const size_t k = std::stoul(id);
            const Case& c = cases[k];
            ++n;
            const Value out = ze::ask(dm::get_model(), c.question);
            const std::string got = list_read(out, c.name);
            const std::string text = c.question + " -> " + ze::json::write(out);
            if (!got.empty() && !c.documented_shape) f.push_back("read from a list not written so: " + text);
            if (!got.empty() && got != c.written) f.push_back("read as another list: " + text);
            // What the question reads, the form reads: the same entries.
            if (!got.empty() && !c.glued.empty()) {
                const ze::ListText form = ze::read_list_text(c.glued, c.name);
                std::string entries = "[";
                for (size_t e = 0; e < form.entries.size(); ++e) entries += (e == 0 ? "" : ",") + form.entries[e];
                entries += "]";
                if (!form.refusal.empty() || entries != got)
                    f.push_back("read otherwise than the form reads '" + c.glued + "' (" +
                                (form.refusal.empty() ? entries : form.refusal) + "): " + text);
            }
            read_flags[k] = got.empty() ? 0 : 1;
        });
    for (size_t k = 0; k < cases.size(); ++k) {
        documented += cases[k].documented_shape ? 1 : 0;
        read += read_flags[k];
        glued += cases[k].glued.empty() ? 0 : 1;
        glued_read += cases[k].glued.empty() ? 0 : read_flags[k];
    }
    for (size_t k = 0; k < faults.size() && k < 20; ++k) ADD_FAILURE() << faults[k];
    EXPECT_EQ(faults.size(), 0u);
    std::printf("  %zu lists (%zu of the documented shape, %zu wholly with glued commas), %zu read (%zu glued)\n",
                counted, documented, glued, read, glued_read);
    // Most of the lists written as documented are read: the generator is
    // not vacuous.
    EXPECT_GT(read * 10, documented * 7);
    EXPECT_GT(glued_read * 10, glued * 5);
    EXPECT_GT(counted, 1000u);
}

// Every documented list and edge list with every ellipsis after it, with a
// comma before it or not, with a blank before it or glued, and inside it
// before its last entry: none is answered with the entries written, nor
// opens the form with them.
TEST(ListJoiners, EveryEllipsisAfterEveryListAndEdgeSlot) {
    const std::vector<ListBase> bases = list_bases(true);
    ASSERT_GE(bases.size(), 60u);
    const std::vector<std::string> ellipses{"...", "\u2026", "etc.", "etc", "and so on", "....", "\u22ef",
                                            "and so forth", "et cetera"};
    const std::vector<std::string> before{", ", " ", ",", ""};
    struct Case {
        std::string question;
        std::string name;
    };
    std::vector<Case> cases;
    dm::SlotDraws d{{20261219}};
    for (const ListBase& b : bases) {
        const std::string slot = ze::tokens_text(b.tokens, b.from, b.from + b.count - 1);
        for (const std::string& e : ellipses)
            for (const std::string& lead : before) {
                // A word glued to the last entry would be part of it.
                if (lead.empty() && (e[0] >= 'a' && e[0] <= 'z')) continue;
                cases.push_back({rewritten(b.tokens, {{b.from, b.count, slot + lead + e}}), b.input->name});
            }
        // Inside the list, before its last entry: "2, 4, ..., 10".
        const size_t cut = slot.rfind(", ");
        if (cut != std::string::npos)
            cases.push_back({rewritten(b.tokens, {{b.from, b.count,
                                                   slot.substr(0, cut) + ", " + d.pick(ellipses) + slot.substr(cut)}}),
                             b.input->name});
    }
    std::vector<std::string> indexed;
    for (size_t k = 0; k < cases.size(); ++k) indexed.push_back(std::to_string(k));
    size_t counted = 0;
    const std::vector<std::string> faults =
        dm::faults_over(indexed, &counted, [&](const std::string& id, std::vector<std::string>& f, size_t& n) {
            const Case& c = cases[std::stoul(id)];
            ++n;
            const Value out = ze::ask(dm::get_model(), c.question);
            if (!list_read(out, c.name).empty() || member_text(out, "outcome") == "SOLVED")
                f.push_back(c.question + " -> " + ze::json::write(out));
        });
    for (size_t k = 0; k < faults.size() && k < 20; ++k) ADD_FAILURE() << faults[k];
    EXPECT_EQ(faults.size(), 0u);
    std::printf("  %zu lists and edge lists with an ellipsis\n", counted);
    EXPECT_GT(counted, 2000u);
}

}  // namespace
