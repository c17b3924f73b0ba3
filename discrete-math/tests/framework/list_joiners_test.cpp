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
// The questions once answered with a list other than they write ("84 and
// 36,5" as [84, 36, 5], "C-A, ...?" as three edges) are rows of the reader's
// reproducer table.
//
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

namespace {

using ze::json::Value;
using dm::member_text;
using dm::Replacement;
using dm::rewritten;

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
