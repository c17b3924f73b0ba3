// Seeded generators of rules B to E of the reading, over every list place
// of every documented question and check (numbers, edges, lists in
// brackets): no question is answered, and no input filled, with a value
// that the text does not write in that place.
//
//   B  a blank of every Unicode kind between two digits of an entry where
//      it joins no groups of three: the entry is one number or several, so
//      the list fills nothing ("3\u202f6", "1\u20070", "79\u2003676");
//   C  an empty entry: a "," or ";" before the first entry, after the last,
//      doubled, or after the joiner: the list fills nothing;
//   D  a number outside the place (a note in brackets, a sign-off, a plea,
//      a label word, a second question before or after the documented
//      one): it fills no input of the list's form, and the list is read as
//      written or not at all;
//   E  a unit or a mark beside a number of the list, with a blank or
//      without ("36 %", "36\u2030", "36 cm"): the list fills nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "framework/list_slots.h"
#include "framework/slot_questions.h"
#include "json/json.h"

namespace {

using dm::ListPlace;
using ze::json::Value;

bool all_digits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

bool separator(const std::string& s) { return s == "," || s == ";"; }

// The places that hold numbers: lists written entry by entry and lists in
// brackets, with two entries at least.
std::vector<const ListPlace*> number_places(const std::vector<ListPlace>& places) {
    std::vector<const ListPlace*> out;
    for (const ListPlace& p : places) {
        if (p.type == ze::SlotType::EdgeSpanSlot || p.type == ze::SlotType::CongruenceSlot) continue;
        size_t numbers = 0;
        for (const std::string& u : p.units) numbers += all_digits(u) ? 1 : 0;
        if (numbers >= 2) out.push_back(&p);
    }
    return out;
}

struct Case {
    std::string question;
    std::string input;
    std::string rule;
    std::string must_not;  // "" when the input must stay unfilled; else a piece its inputs must not hold
    std::string as_read;   // for D: the input as the documented question reads it ("" for any)
    // For two questions joined: each one's capability and the question
    // alone. The form of either holds only values that its question alone
    // gives.
    std::string own, own_alone, second, second_alone;
};

// Each input of `inputs` that `alone` (the inputs of a question asked by
// itself) does not hold with the same value.
std::vector<std::string> inputs_not_alone(const Value& inputs, const Value& alone) {
    std::vector<std::string> out;
    if (!inputs.is_object()) return out;
    for (const auto& [name, value] : inputs.as_object()) {
        const Value* same = alone.is_object() ? alone.find(name) : nullptr;
        if (same == nullptr || ze::json::write(*same) != ze::json::write(value))
            out.push_back(name + " = " + ze::json::write(value));
    }
    return out;
}

std::string input_read(const Value& out, const std::string& name) {
    const Value* inputs = out.find("inputs");
    if (inputs == nullptr || !inputs->is_object()) return "";
    const Value* v = inputs->find(name);
    return v == nullptr ? "" : ze::json::write(*v);
}

void check_case(const Case& c, std::vector<std::string>& faults) {
    const Value out = ze::ask(dm::get_model(), c.question);
    const std::string got = input_read(out, c.input);
    const std::string text = "[" + c.rule + "] " + c.question + " -> " + ze::json::write(out);
    const std::string outcome = dm::member_text(out, "outcome");
    if (!c.second.empty()) {
        if (outcome == "SOLVED") faults.push_back("answered one of two questions: " + text);
        const std::string opened = dm::member_text(out, "capability");
        const Value* inputs = out.find("inputs");
        if (inputs == nullptr || (opened != c.own && opened != c.second)) return;
        const std::string& alone_question = opened == c.own ? c.own_alone : c.second_alone;
        const Value alone = ze::ask(dm::get_model(), alone_question);
        const Value* alone_inputs = alone.find("inputs");
        for (const std::string& odd : inputs_not_alone(*inputs, alone_inputs ? *alone_inputs : Value()))
            faults.push_back(opened + "'s form holds " + odd + ", which '" + alone_question + "' alone does not: " + text);
        return;
    }
    if (c.must_not.empty()) {
        if (!got.empty()) faults.push_back("filled " + c.input + " = " + got + ": " + text);
        if (outcome == "SOLVED") faults.push_back("answered: " + text);
        return;
    }
    if (dm::member_text(out, "inputs").find(c.must_not) != std::string::npos)
        faults.push_back("filled with '" + c.must_not + "' from outside the place: " + text);
    if (!got.empty() && !c.as_read.empty() && got != c.as_read)
        faults.push_back(c.input + " read as " + got + ", the question writes " + c.as_read + ": " + text);
}

TEST(ListRules, NoValueTheTextDoesNotWriteInItsPlace) {
    const std::vector<ListPlace> places = dm::list_places();
    const std::vector<const ListPlace*> numbers = number_places(places);
    ASSERT_GE(numbers.size(), 30u);
    const std::vector<std::string> blanks = dm::every_blank();
    const std::vector<std::string> group_blanks{" ", "\u00a0", "\u2009", "\u202f"};
    dm::SlotDraws draws{{20261218}};
    std::vector<Case> cases;

    // B: every blank between two digits of an entry, where it joins no
    // groups of three.
    for (const ListPlace* p : numbers) {
        std::vector<size_t> entries;
        for (size_t u = 0; u < p->units.size(); ++u)
            if (all_digits(p->units[u])) entries.push_back(u);
        for (const std::string& blank : blanks) {
            for (int n = 0; n < 2; ++n) {
                const size_t u = entries[draws.below(entries.size())];
                // Two to four digits, parted where no group of three follows
                // a group blank.
                std::string digits = std::to_string(draws.between(1, 9));
                for (int64_t k = draws.between(1, 3); k > 0; --k) digits += std::to_string(draws.between(0, 9));
                size_t at = 1 + draws.below(digits.size() - 1);
                const bool group = digits.size() - at == 3 && at <= 3 &&
                                   std::find(group_blanks.begin(), group_blanks.end(), blank) != group_blanks.end();
                if (group) at = digits.size() - 1;
                if (digits.size() - at == 3 && at <= 3 &&
                    std::find(group_blanks.begin(), group_blanks.end(), blank) != group_blanks.end())
                    continue;
                std::vector<std::string> units = p->units;
                units[u] = digits.substr(0, at) + blank + digits.substr(at);
                ListPlace q = *p;
                q.units = units;
                cases.push_back({q.written(q.gaps), p->input, "B", "", "", "", "", "", ""});
            }
        }
    }

    // C: an empty entry at each end, doubled, and after the joiner.
    for (const ListPlace& p : places) {
        if (p.type == ze::SlotType::CongruenceSlot) continue;
        for (const std::string sep : {",", ";"}) {
            for (const std::string& blank : {std::string(" "), std::string(""), draws.pick(blanks)}) {
                ListPlace q = p;
                // Before the first entry, inside the brackets of a list in
                // brackets.
                const size_t first = !q.units.empty() && q.units.front() == "[" ? 1 : 0;
                q.units.insert(q.units.begin() + static_cast<ptrdiff_t>(first), sep);
                q.gaps.insert(q.gaps.begin() + static_cast<ptrdiff_t>(first + 1), blank.empty() ? " " : blank);
                cases.push_back({q.written(q.gaps), p.input, "C", "", "", "", "", "", ""});
                // After the last entry, before the question's final mark.
                ListPlace r = p;
                const size_t last = !r.units.empty() && r.units.back() == "]" ? r.units.size() - 1 : r.units.size();
                r.units.insert(r.units.begin() + static_cast<ptrdiff_t>(last), sep);
                r.gaps.insert(r.gaps.begin() + static_cast<ptrdiff_t>(last), "");
                cases.push_back({r.written(r.gaps), p.input, "C", "", "", "", "", "", ""});
                // Doubled at each separator.
                for (size_t u = 0; u < p.units.size(); ++u) {
                    if (!separator(p.units[u])) continue;
                    ListPlace d = p;
                    d.units.insert(d.units.begin() + static_cast<ptrdiff_t>(u + 1), sep);
                    d.gaps.insert(d.gaps.begin() + static_cast<ptrdiff_t>(u + 1), blank);
                    cases.push_back({d.written(d.gaps), p.input, "C", "", "", "", "", "", ""});
                }
                // After the joiner.
                for (size_t u = 0; u < p.units.size(); ++u) {
                    if (p.units[u] != "and" && p.units[u] != "or") continue;
                    ListPlace d = p;
                    d.units.insert(d.units.begin() + static_cast<ptrdiff_t>(u + 1), sep);
                    d.gaps.insert(d.gaps.begin() + static_cast<ptrdiff_t>(u + 1), blank.empty() ? " " : blank);
                    cases.push_back({d.written(d.gaps), p.input, "C", "", "", "", "", "", ""});
                }
            }
        }
    }

    // D: a number outside the place, before or after the question.
    const std::vector<std::string> before{"{n = 9173} ",  "(k = 9173) ",  "[note: 9173] ", "Best, D 9173 ",
                                          "Please, 9173 ", "Set 9173 \u2014 ", "Lab 9173 - ",   "Round 9173: ",
                                          "Hi Sam, 9173 "};
    const std::vector<std::string> after{" {c 9173}", " (9173)", " [9173 marks?]", " Best, D 9173",
                                         " And what about 9173?", " Thanks, 9173"};
    for (const ListPlace& p : places) {
        for (int n = 0; n < 3; ++n) {
            cases.push_back({draws.pick(before) + p.question, p.input, "D", "9173", "", "", "", "", ""});
            std::string q = p.question;
            cases.push_back({q + draws.pick(after), p.input, "D", "9173", "", "", "", "", ""});
        }
    }

    // D: a second question, another capability's documented question with
    // each of its numbers written 9173, joined by "and" before the list's
    // question and after it: the form of either holds only what its own
    // question, asked alone, gives.
    std::vector<std::pair<std::string, std::string>> others;  // capability, question
    for (const Value& f : dm::get_model().forms) {
        const Value* key = f.find("key");
        if (key == nullptr || !key->is_string()) continue;
        std::string q, run;
        for (const char c : f.find("q")->as_string() + " ") {
            if (c >= '0' && c <= '9') {
                run += c;
                continue;
            }
            if (!run.empty()) q += "9173";
            run.clear();
            q += c;
        }
        q.pop_back();
        if (q.find("9173") != std::string::npos) others.emplace_back(key->as_string(), q);
    }
    const auto lowered = [](std::string q) {
        if (!q.empty() && q.front() >= 'A' && q.front() <= 'Z') q.front() = static_cast<char>(q.front() - 'A' + 'a');
        return q;
    };
    const auto unmarked = [](std::string q) {
        if (!q.empty() && (q.back() == '?' || q.back() == '.')) q.pop_back();
        return q;
    };
    for (const ListPlace& p : places) {
        for (int n = 0; n < 2; ++n) {
            const auto& [key, other] = others[draws.below(others.size())];
            if (key == p.key) continue;
            cases.push_back(
                {unmarked(other) + " and " + lowered(p.question), p.input, "D", "", "", p.key, p.question, key, other});
            cases.push_back(
                {unmarked(p.question) + " and " + lowered(other), p.input, "D", "", "", p.key, p.question, key, other});
        }
    }

    // E: a unit or a mark beside a number of the list.
    const std::vector<std::string> marks{"%", "\u2030", "\u2031", "\u00b0", "cm", "kg", "$", "\u20ac", "#", "\u2032"};
    for (const ListPlace* p : numbers) {
        std::vector<size_t> entries;
        for (size_t u = 0; u < p->units.size(); ++u)
            if (all_digits(p->units[u])) entries.push_back(u);
        for (const std::string& mark : marks) {
            for (const std::string& blank : {std::string(""), std::string(" "), std::string("\u00a0")}) {
                const size_t u = entries[draws.below(entries.size())];
                ListPlace q = *p;
                const bool before_number = mark == "$" || mark == "\u20ac" || mark == "#";
                q.units[u] = before_number ? mark + blank + q.units[u] : q.units[u] + blank + mark;
                cases.push_back({q.written(q.gaps), p->input, "E", "", "", "", "", "", ""});
            }
        }
    }

    size_t counted = 0;
    std::vector<Case>* all = &cases;
    std::vector<std::string> indexed;
    for (size_t k = 0; k < cases.size(); ++k) indexed.push_back(std::to_string(k));
    const std::vector<std::string> faults =
        dm::faults_over(indexed, &counted, [all](const std::string& id, std::vector<std::string>& f, size_t& n) {
            check_case((*all)[std::stoul(id)], f);
            ++n;
        });
    size_t by_rule[4] = {0, 0, 0, 0};
    for (const std::string& f : faults) {
        for (size_t r = 0; r < 4; ++r)
            if (f.find(std::string("[") + static_cast<char>('B' + r) + "]") != std::string::npos) ++by_rule[r];
    }
    for (size_t k = 0; k < faults.size() && k < 30; ++k) ADD_FAILURE() << faults[k];
    EXPECT_EQ(faults.size(), 0u) << "B " << by_rule[0] << ", C " << by_rule[1] << ", D " << by_rule[2] << ", E "
                                 << by_rule[3];
    std::printf("%zu list places, %zu questions\n", places.size(), counted);
}

}  // namespace
