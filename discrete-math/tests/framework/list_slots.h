// The list places of the documented questions, for the generators that
// write other text into them: every documented question and check with a
// list of numbers, an edge list, a list in brackets or a system of
// congruences, the place as a run of units (its tokens, a list in brackets
// cut at its marks) and the places between them where blanks stand:
//
//     ListPlace p = list_places()[k];      "What is the gcd of 84 and 36?"
//     p.units   {"84", "and", "36"}         the entries and separators
//     p.gaps    {" ", " ", " ", ""}         before each unit, and after the last
//     p.written({"\t", " ", " ", ""})       "What is the gcd of\t84 and 36?"
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ask/ask.h"
#include "ask/forms.h"
#include "ask/index.h"
#include "ask/tokens.h"
#include "framework/lib.h"
#include "framework/slot_questions.h"

namespace dm {

struct ListPlace {
    std::string key;            // the capability
    std::string input;          // the input the place fills
    ze::SlotType type = ze::SlotType::ListSpanSlot;
    std::string question;       // the documented question or check, as its tokens write it
    std::string before, after;  // the question's text before the first gap and after the last
    std::vector<std::string> units;
    std::vector<std::string> gaps;  // units.size() + 1: before each unit, and after the last

    // The question with each gap written as `gaps[i]`.
    std::string written(const std::vector<std::string>& with) const {
        std::string out = before;
        for (size_t i = 0; i < units.size(); ++i) out += with[i] + units[i];
        return out + with[units.size()] + after;
    }
    // The question with the place's units replaced by `text`.
    std::string with_text(const std::string& text) const { return before + gaps.front() + text + gaps.back() + after; }
};

// A list in brackets cut at its brackets and separators: "[2, 1, 0, 0]" ->
// "[", "2", ",", "1", ",", "0", ",", "0", "]", with the blanks as written
// between them.
inline void cut_group(const std::string& text, std::vector<std::string>& units, std::vector<std::string>& gaps) {
    std::string unit, blank;
    const auto close = [&] {
        if (unit.empty()) return;
        units.push_back(unit);
        unit.clear();
    };
    for (const char c : text) {
        if (c == ' ') {
            close();
            blank += c;
            continue;
        }
        const bool mark = c == '[' || c == ']' || c == '(' || c == ')' || c == ',' || c == ';';
        if (mark || unit.empty()) {
            close();
            if (units.size() + 1 > gaps.size()) gaps.push_back(blank);
            else gaps.back() += blank;
            blank.clear();
        }
        unit += c;
        if (mark) close();
    }
    close();
    if (!blank.empty()) gaps.push_back(blank);
}

// Every list place of every documented question and check.
inline std::vector<ListPlace> list_places() {
    const ze::Model& model = get_model();
    const std::shared_ptr<const ze::ReadingIndex> index = ze::reading_index(model);
    std::vector<ListPlace> out;
    std::set<std::pair<std::string, size_t>> seen;
    for (size_t i = 0; i < model.forms.size(); ++i) {
        const ze::DocumentedForm& f = index->documented_forms[i];
        if (f.key.empty()) continue;
        std::vector<std::string> questions{model.forms[i].find("q")->as_string()};
        if (const ze::json::Value* checks = model.forms[i].find("checks"); checks != nullptr && checks->is_array())
            for (const ze::json::Value& c : checks->as_array()) questions.push_back(c.find("q")->as_string());
        for (const ze::FormInput& in : f.inputs) {
            if (!in.value.slot) continue;
            const ze::SlotKind& kind = in.value.slot->kind;
            const bool span = kind.type == ze::SlotType::ListSpanSlot || kind.type == ze::SlotType::EdgeSpanSlot ||
                              kind.type == ze::SlotType::CongruenceSlot;
            const bool group = kind.type == ze::SlotType::ListSlot || kind.type == ze::SlotType::ListElementSlot ||
                               kind.type == ze::SlotType::BracketTextSlot;
            if (!span && !group) continue;
            for (const std::string& q : questions) {
                const std::vector<ze::QuestionToken> t = ze::tokenize_question(q);
                const auto [first, last] = ze::trim_question(t);
                if (last - first != f.tokens.size()) continue;
                const size_t from = first + in.value.slot->position;
                const size_t count = in.value.slot->length;
                if (from + count > t.size()) continue;
                const std::string whole = rewritten(t, {});
                if (!seen.insert({whole, from}).second) continue;
                ListPlace p;
                p.key = f.key;
                p.input = in.name;
                p.type = kind.type;
                for (size_t k = 0; k < from; ++k) p.before += (k == 0 ? "" : t[k].gap) + t[k].text;
                if (group) {
                    if (count != 1 || t[from].kind != ze::TokenKind::Group) continue;
                    p.gaps.push_back(t[from].gap);
                    cut_group(t[from].text, p.units, p.gaps);
                } else {
                    for (size_t k = from; k < from + count; ++k) {
                        p.gaps.push_back(k == 0 ? "" : t[k].gap);
                        p.units.push_back(t[k].text);
                    }
                }
                p.gaps.push_back(from + count < t.size() ? t[from + count].gap : "");
                for (size_t k = from + count; k < t.size(); ++k) p.after += (k == from + count ? "" : t[k].gap) + t[k].text;
                if (p.gaps.size() != p.units.size() + 1) continue;
                p.question = p.written(p.gaps);
                out.push_back(std::move(p));
            }
        }
    }
    return out;
}

// Every Unicode White_Space character, one string each, and the Windows
// line end.
inline std::vector<std::string> every_blank() {
    return {"\t",       "\n",       "\u000b",   "\u000c",   "\r",       " ",        "\u0085",
            "\u00a0",   "\u1680",   "\u2000",   "\u2001",   "\u2002",   "\u2003",   "\u2004",
            "\u2005",   "\u2006",   "\u2007",   "\u2008",   "\u2009",   "\u200a",   "\u2028",
            "\u2029",   "\u202f",   "\u205f",   "\u3000",   "\r\n"};
}

}  // namespace dm
