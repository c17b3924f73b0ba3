// A mark written after a value or a closing bracket is mathematics, a mark
// inside a number is part of the number, and a letter that names something
// keeps its case: none of them is set aside as if it were not there.
//
// The questions once answered as if the mark or the case were not there
// ("C(5, 2)!", "101_2", "x" and "X" joined) are rows of the reader's
// reproducer table.
//
//   Generators   over every documented question and check: every operator
//                mark after every slot and closing bracket; base subscripts
//                with "_" and with subscript digits after every number slot,
//                "_" between groups that are not of three digits; both cases
//                of every letter the question names; every Unicode
//                punctuation and symbol character after a slot or a closing
//                bracket. None is answered with a value other than it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <unicode/uchar.h>

#include "slot_questions.h"
#include "ask/ask.h"
#include "base/utf8.h"
#include "framework/lib.h"

namespace {

using ze::json::Value;
using dm::member_text;

// Whether some text the message quotes, between single or double quotation
// marks, holds `piece`, as typed or as a message shows a character
// ("\u2082"); a quotation mark alone is quoted as "'''".
bool quotes(const std::string& message, const std::string& piece) {
    std::string escaped;
    for (size_t i = 0; i < piece.size();) {
        const char32_t c = ze::next_utf8_char(piece, i);
        char buf[16];
        if (c < 0x80)
            escaped += static_cast<char>(c);
        else
            escaped += (std::snprintf(buf, sizeof buf, c > 0xFFFF ? "\\U%08x" : "\\u%04x", static_cast<unsigned>(c)), buf);
    }
    if (message.find("'" + piece + "'") != std::string::npos || message.find("'" + escaped + "'") != std::string::npos)
        return true;
    for (const char mark : {'\'', '"'})
        for (size_t open = message.find(mark); open != std::string::npos; open = message.find(mark, open + 1)) {
            const size_t close = message.find(mark, open + 1);
            if (close == std::string::npos) break;
            const std::string quoted = message.substr(open + 1, close - open - 1);
            if (quoted.find(piece) != std::string::npos || quoted.find(escaped) != std::string::npos) return true;
        }
    return false;
}

// ---------------------------------------------------------------------------
// Generators

struct Place {
    size_t from = 0, to = 0;
    std::string input;
};

// The answered documented questions and checks, as the account writes them,
// with their slots and inputs.
struct Answered {
    std::string text;
    std::string inputs;
    std::vector<Place> slots;
};

const std::vector<Answered>& answered_documented() {
    static const std::vector<Answered> all = [] {
        std::vector<Answered> out;
        const ze::Model& model = dm::get_model();
        for (const std::string& q : dm::documented_questions()) {
            const Value answer = ze::ask(model, q);
            if (member_text(answer, "outcome") != "SOLVED") continue;
            Answered a;
            a.text = answer.find("account")->find("text")->as_string();
            a.inputs = member_text(answer, "inputs");
            for (const Value& part : answer.find("account")->find("parts")->as_array())
                if (part.find("role")->as_string() == "slot")
                    a.slots.push_back({static_cast<size_t>(*part.find("from")->as_int64()),
                                       static_cast<size_t>(*part.find("to")->as_int64()),
                                       part.find("input")->as_string()});
            out.push_back(std::move(a));
        }
        return out;
    }();
    return all;
}

struct Case {
    std::string question;
    std::string original_inputs;
    std::string mark;
    size_t at = 0;  // where the mark was put, in bytes
    // What an answer may do: never be answered (0 and 2), or be answered only
    // with the mark read as a character of a slot's value (1). In the letter
    // case run, 0 is "never answered as before" and 2 "never answered".
    int may = 0;
};

// Whether an answer reads the characters [at, at + size) inside one of its slots.
bool read_in_slot(const Value& out, size_t at, size_t size) {
    const Value* account = out.find("account");
    if (account == nullptr) return false;
    for (const Value& part : account->find("parts")->as_array())
        if (part.find("role")->as_string() == "slot" && static_cast<size_t>(*part.find("from")->as_int64()) <= at &&
            at + size <= static_cast<size_t>(*part.find("to")->as_int64()))
            return true;
    return false;
}

// The cases' places in their list, as the questions faults_over hands out.
std::vector<std::string> case_ids(const std::vector<Case>& cases) {
    std::vector<std::string> ids;
    for (size_t i = 0; i < cases.size(); ++i) ids.push_back(std::to_string(i));
    return ids;
}

// The faults of the cases: an answer where the case may have none, or one
// that reads the question as if the mark were not there.
void expect_no_wrong_answer(const std::vector<Case>& cases, size_t least) {
    EXPECT_GE(cases.size(), least);
    const ze::Model& model = dm::get_model();
    size_t answered = 0;
    const std::vector<std::string> faults =
        dm::faults_over(case_ids(cases), &answered, [&](const std::string& id, std::vector<std::string>& out, size_t& n) {
            const Case& c = cases[std::stoul(id)];
            const Value answer = ze::ask(model, c.question);
            if (member_text(answer, "outcome") != "SOLVED") return;
            ++n;
            // A mark read as a character of a slot's value ("HELLO!" in
            // quotes, the unknown "w\u2082") is not set aside.
            const bool allowed = c.may == 1 && read_in_slot(answer, c.at, c.mark.size());
            if (!allowed) out.push_back(c.question + " -> " + ze::json::write(answer).substr(0, 260));
        });
    for (size_t i = 0; i < faults.size() && i < 16; ++i) ADD_FAILURE() << faults[i];
    const size_t count = faults.size();
    EXPECT_EQ(count, 0u) << "of " << cases.size() << " questions, " << answered << " answered";
}

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Every operator mark after every slot and every closing bracket: a
// factorial, primes, a power or subscript sign, superscripts and subscripts.
TEST(MarksInSlots, OperatorMarksAfterSlotsAndBracketsAreNeverSetAside) {
    // After a slot's digits a superscript digit writes a power, which the
    // reader reads as its value: those are the slot-writing test's.
    const std::vector<std::string> after_slot = {"!",      "!!",     "\u2032", "'", "^",
                                                 "_",      "\u207f", "\u2082", "\u2081\u2080"};
    std::vector<std::string> after_bracket = after_slot;
    for (const char* m : {"\u00b2", "\u00b3", "\u207b\u00b9", "^2", "^-1", "_2"}) after_bracket.push_back(m);
    std::vector<Case> cases;
    std::set<std::string> covered;
    for (const Answered& a : answered_documented()) {
        std::set<size_t> places;
        for (const Place& s : a.slots) places.insert(s.to);
        for (size_t i = 0; i < a.text.size(); ++i)
            if (a.text[i] == ')' || a.text[i] == ']' || a.text[i] == '}') places.insert(i + 1);
        for (const size_t at : places) {
            const bool bracket = at > 0 && (a.text[at - 1] == ')' || a.text[at - 1] == ']' || a.text[at - 1] == '}');
            // After a word of two letters or more ("LEMON", "false") a "!"
            // ends the sentence.
            size_t letters = 0;
            while (letters < at && ascii_letter(a.text[at - 1 - letters])) ++letters;
            const bool word = letters >= 2 && (at - letters == 0 || !ascii_digit(a.text[at - 1 - letters]));
            for (const std::string& mark : bracket ? after_bracket : after_slot) {
                if (word && mark[0] == '!') continue;
                covered.insert((bracket ? "bracket " : "slot ") + mark);
                cases.push_back({a.text.substr(0, at) + mark + a.text.substr(at), a.inputs, mark, at, 1});
            }
        }
    }
    for (const std::string& m : after_slot) EXPECT_TRUE(covered.count("slot " + m)) << m;
    for (const std::string& m : after_bracket) EXPECT_TRUE(covered.count("bracket " + m)) << m;
    expect_no_wrong_answer(cases, 5000);
}

// Every punctuation and symbol character of Unicode (general categories P*
// and S*, over the Basic Multilingual Plane and the plane after it) put
// right after a slot's value or a closing bracket of a documented question
// or check. Each character stands once at a seeded place, the places taken
// in turn, so that every character is tried and every place gets about as
// many; the ASCII ones, which students type most, stand at every place.
// A question is answered only with the character read inside a slot's
// value, or with a sentence's own mark: "." or "?" where the question ends,
// and "!" after a word. A question withheld quotes the character.
// The withheld questions of the sweep below whose message does not quote the
// mark, as measured; lower it as refusals learn to name the mark. Most are a
// field's own refusal of a value that holds the mark ("the formula is
// incomplete or malformed", "the key must be letters A-Z only").
constexpr size_t kUnquotedMarkCeiling = 834;

TEST(MarksInSlots, EveryPunctuationAndSymbolAfterSlotsAndBrackets) {
    std::vector<char32_t> marks;
    for (char32_t c = 0; c < 0x20000; ++c)
        if ((U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_P_MASK | U_GC_S_MASK)) != 0) marks.push_back(c);
    ASSERT_GT(marks.size(), 8000u);
    struct Spot {
        const Answered* question;
        size_t at;
    };
    std::vector<Spot> spots;
    for (const Answered& a : answered_documented()) {
        std::set<size_t> places;
        for (const Place& s : a.slots) places.insert(s.to);
        for (size_t i = 0; i < a.text.size(); ++i)
            if (a.text[i] == ')' || a.text[i] == ']' || a.text[i] == '}') places.insert(i + 1);
        for (const size_t at : places) spots.push_back({&a, at});
    }
    ASSERT_GT(spots.size(), 500u);
    // The places in a seeded order, so that neighbouring characters (one
    // block's) stand in different questions.
    std::vector<size_t> order(spots.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    dm::SlotDraws d{{20261216}};
    for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[d.below(i)]);
    std::vector<Case> cases;
    const auto add = [&](const Spot& s, char32_t c) {
        std::string mark;
        ze::append_utf8(mark, static_cast<uint32_t>(c));
        const std::string& text = s.question->text;
        cases.push_back({text.substr(0, s.at) + mark + text.substr(s.at), s.question->inputs, mark, s.at, 1});
    };
    for (size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] < 0x80) {
            for (const Spot& s : spots) add(s, marks[i]);
        } else {
            add(spots[order[i % spots.size()]], marks[i]);
        }
    }
    // What the sentence's own mark may be at the case's place.
    const auto sentence_mark = [](const Case& c) {
        if (c.mark != "." && c.mark != "?" && c.mark != "!") return false;
        const std::string before = c.question.substr(0, c.at);
        const std::string after = c.question.substr(c.at + 1);
        size_t letters = 0;
        while (letters < before.size() && ascii_letter(before[before.size() - 1 - letters])) ++letters;
        const bool word = letters >= 2 && (letters == before.size() || !ascii_digit(before[before.size() - 1 - letters]));
        if (word) return true;
        // After a number or a bracket only "." and "?" end the sentence
        // ("!" is a factorial there), and only where the question ends.
        return c.mark != "!" && after.find_first_not_of(".?") == std::string::npos;
    };
    const ze::Model& model = dm::get_model();
    size_t asked = 0;
    // A withheld question whose message does not quote the mark: its form
    // opens, but the student is not told which character stopped it.
    std::vector<uint8_t> unquoted(cases.size(), 0);
    const std::vector<std::string> faults =
        dm::faults_over(case_ids(cases), &asked, [&](const std::string& id, std::vector<std::string>& out, size_t& n) {
            const size_t i = std::stoul(id);
            const Case& c = cases[i];
            ++n;
            const Value answer = ze::ask(model, c.question);
            if (member_text(answer, "outcome") != "SOLVED") {
                const std::string message = member_text(answer, "message");
                // A quotation mark inside a quoted piece ("'(1, 0)''") is
                // found with the character before it.
                size_t before = c.at;
                if (before > 0) --before;
                while (before > 0 && (static_cast<unsigned char>(c.question[before]) & 0xC0) == 0x80) --before;
                const bool glued = (c.mark == "'" || c.mark == "\"") && c.at > 0 &&
                                   message.find(c.question.substr(before, c.at - before) + c.mark) != std::string::npos;
                unquoted[i] = quotes(message, c.mark) || glued ? 0 : 1;
                return;
            }
            if (read_in_slot(answer, c.at, c.mark.size())) return;
            if (sentence_mark(c) && member_text(answer, "inputs") == c.original_inputs) return;
            out.push_back(c.question + " -> " + ze::json::write(answer).substr(0, 300));
        });
    for (size_t i = 0; i < faults.size() && i < 30; ++i) ADD_FAILURE() << "answered as if the mark were not there: " << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << asked << " questions, " << marks.size() << " marks at " << spots.size()
                                 << " places";
    size_t unquoted_count = 0;
    for (const uint8_t u : unquoted) unquoted_count += u;
    std::printf("  %zu questions, %zu marks at %zu places; %zu withheld without quoting the mark\n", asked,
                marks.size(), spots.size(), unquoted_count);
    // Not every refusal names the mark yet; the count may only fall.
    EXPECT_LE(unquoted_count, kUnquotedMarkCeiling);
}

// The digits of every number slot (a run of ASCII digits) followed by a
// base subscript, or split by "_" where it groups no three digits.
TEST(MarksInSlots, BaseSubscriptsAndIrregularUnderscoresAreNeverMoreDigits) {
    const std::vector<std::string> subscripts = {"_2",     "_8",           "_10",          "_16",
                                                 "_{2}",   "\u2082",       "\u2088",       "\u2081\u2080",
                                                 "\u2081\u2086", "_0"};
    std::vector<Case> cases;
    std::vector<Case> grouped;
    size_t slots = 0;
    for (const Answered& a : answered_documented()) {
        for (const Place& s : a.slots) {
            const std::string slot = a.text.substr(s.from, s.to - s.from);
            if (slot.empty() || !std::all_of(slot.begin(), slot.end(), ascii_digit)) continue;
            ++slots;
            for (const std::string& sub : subscripts)
                cases.push_back({a.text.substr(0, s.to) + sub + a.text.substr(s.to), a.inputs, sub, s.to, 0});
            // "_" after each digit but where groups of three begin from the end.
            for (size_t k = 1; k < slot.size(); ++k) {
                if ((slot.size() - k) % 3 == 0) continue;
                cases.push_back({a.text.substr(0, s.from + k) + "_" + a.text.substr(s.from + k), a.inputs, "_",
                                 s.from + k, 0});
            }
            // Groups of three: the same number.
            if (slot.size() >= 4) {
                std::string written;
                for (size_t k = 0; k < slot.size(); ++k) {
                    if (k > 0 && (slot.size() - k) % 3 == 0) written += '_';
                    written += slot[k];
                }
                grouped.push_back({a.text.substr(0, s.from) + written + a.text.substr(s.to), a.inputs, "_", s.from, 0});
            }
        }
    }
    EXPECT_GT(slots, 300u);
    expect_no_wrong_answer(cases, 4000);
    // Digits in groups of three read as the number, with the same inputs.
    const ze::Model& model = dm::get_model();
    size_t read = 0;
    for (const Case& c : grouped) {
        const Value out = ze::ask(model, c.question);
        if (member_text(out, "outcome") != "SOLVED") continue;
        ++read;
        // A text's digits keep their group marks ("1_011").
        std::string inputs = member_text(out, "inputs");
        std::string original = c.original_inputs;
        std::erase(inputs, '_');
        std::erase(original, '_');
        EXPECT_EQ(inputs, original) << c.question;
    }
    EXPECT_GE(read * 2, grouped.size()) << read << " of " << grouped.size() << " read";
}

// The blanks written between digit groups, in every slot of four digits or
// more. A number slot reads the same number. Digits in a base are the
// conversion's text, which keeps such a blank as a character and refuses it
// as no digit: the question is withheld, naming the blank, and never
// answered with the digits run together.
TEST(MarksInSlots, GroupBlanksInEveryNumberSlotRead) {
    const ze::Model& model = dm::get_model();
    size_t numbers = 0, texts = 0;
    for (const Answered& a : answered_documented()) {
        const ze::json::Result parsed = ze::json::parse(a.inputs);
        ASSERT_TRUE(parsed.ok()) << a.inputs;
        const Value* inputs = &parsed.value;
        for (const Place& s : a.slots) {
            const std::string slot = a.text.substr(s.from, s.to - s.from);
            if (slot.size() < 4 || !std::all_of(slot.begin(), slot.end(), ascii_digit) || slot[0] == '0') continue;
            const Value* value = inputs->find(s.input);
            const bool text = value != nullptr && value->is_string();
            for (const char* blank : {"\u00a0", "\u2009", "\u202f"}) {
                std::string written;
                for (size_t k = 0; k < slot.size(); ++k) {
                    if (k > 0 && (slot.size() - k) % 3 == 0) written += blank;
                    written += slot[k];
                }
                const std::string q = a.text.substr(0, s.from) + written + a.text.substr(s.to);
                const Value out = ze::ask(model, q);
                if (text) {
                    ++texts;
                    EXPECT_EQ(member_text(out, "outcome"), "NEEDS_INPUT") << q;
                    EXPECT_NE(member_text(out, "message").find("holds a blank between its digits"), std::string::npos)
                        << q << " -> " << member_text(out, "message");
                    continue;
                }
                ++numbers;
                EXPECT_EQ(member_text(out, "outcome"), "SOLVED") << q << " -> " << member_text(out, "message");
                if (member_text(out, "outcome") == "SOLVED") {
                    EXPECT_EQ(member_text(out, "inputs"), a.inputs) << q;
                }
            }
        }
    }
    EXPECT_GT(numbers, 30u);
    EXPECT_GT(texts, 5u);
}

// Every Unicode White_Space character, as UTF-8.
const std::vector<std::string>& every_blank() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        for (char32_t c = 0; c <= 0x3000; ++c)
            if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE)) {
                std::string b;
                ze::append_utf8(b, static_cast<uint32_t>(c));
                out.push_back(b);
            }
        return out;
    }();
    return all;
}

// Every Unicode blank put between two letters or digits of every text slot
// (a word, a key, a vertex, digits in a base, a message): the blank is never
// passed over, so the question is never answered with the characters run
// together ("1\u00a0000" is no vertex 1000; the field keeps the blank).
TEST(MarksInSlots, ABlankInsideAWordIsNeverPassedOver) {
    const ze::Model& model = dm::get_model();
    const std::vector<std::string>& blanks = every_blank();
    ASSERT_EQ(blanks.size(), 25u);
    size_t tried = 0, slots = 0;
    for (const Answered& a : answered_documented()) {
        const ze::json::Result parsed = ze::json::parse(a.inputs);
        ASSERT_TRUE(parsed.ok()) << a.inputs;
        for (const Place& s : a.slots) {
            const Value* value = parsed.value.find(s.input);
            if (value == nullptr || !value->is_string()) continue;
            const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
            bool counted = false;
            for (size_t k = s.from + 1; k < s.to; ++k) {
                if (!word(a.text[k - 1]) || !word(a.text[k])) continue;
                if (!counted) ++slots, counted = true;
                // Each blank alone, doubled, and before a line end (LF, CRLF
                // and U+2028 mixed in); every question returns within 2 s.
                for (const std::string& blank : blanks)
                    for (const std::string& run : {blank, blank + blank, blank + "\r\n", blank + "\u2028" + blank}) {
                        const std::string q = a.text.substr(0, k) + run + a.text.substr(k);
                        const auto start = std::chrono::steady_clock::now();
                        const Value out = ze::ask(model, q);
                        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << q;
                        ++tried;
                        EXPECT_FALSE(member_text(out, "outcome") == "SOLVED" && member_text(out, "inputs") == a.inputs)
                            << q;
                    }
            }
        }
    }
    EXPECT_GT(slots, 20u);
    std::printf("  %zu questions over %zu text slots\n", tried, slots);
}

// Every Unicode blank put between two digits or two letters inside
// brackets of every documented question and check ("C(15, 2)", "[84, 36]",
// "(13, 1)"), in a slot or in the form's own text: the question is never
// answered with the characters run together, as if the blank were not
// there.
TEST(MarksInSlots, ABlankInsideBracketsIsNeverPassedOver) {
    const ze::Model& model = dm::get_model();
    const std::vector<std::string>& blanks = every_blank();
    ASSERT_EQ(blanks.size(), 25u);
    std::vector<std::string> questions;
    std::vector<const Answered*> of;
    for (const Answered& a : answered_documented()) {
        int depth = 0;
        for (size_t k = 0; k < a.text.size(); ++k) {
            const char c = a.text[k];
            if (c == '(' || c == '[') ++depth;
            if (c == ')' || c == ']') depth = std::max(0, depth - 1);
            // Two digits, or two letters: a blank between a number and a
            // letter writes a product ("(2 x + 3)" is 2x + 3).
            const auto digit = [](char x) { return std::isdigit(static_cast<unsigned char>(x)) != 0; };
            const auto letter = [](char x) { return std::isalpha(static_cast<unsigned char>(x)) != 0; };
            if (depth == 0 || k == 0 || !((digit(a.text[k - 1]) && digit(c)) || (letter(a.text[k - 1]) && letter(c))))
                continue;
            // Between groups of three digits, a no-break, thin or narrow
            // no-break space joins them: "1\u00a0000" is 1000.
            size_t run_end = k;
            while (run_end < a.text.size() && digit(a.text[run_end])) ++run_end;
            const bool group = digit(c) && (run_end - k) % 3 == 0;
            for (const std::string& blank : blanks) {
                if (group && (blank == "\u00a0" || blank == "\u2009" || blank == "\u202f")) continue;
                questions.push_back(a.text.substr(0, k) + blank + a.text.substr(k));
                of.push_back(&a);
            }
        }
    }
    EXPECT_GT(questions.size(), 1000u);
    std::vector<std::string> indices(questions.size());
    for (size_t i = 0; i < questions.size(); ++i) indices[i] = std::to_string(i);
    size_t asked = 0;
    const std::vector<std::string> faults =
        dm::faults_over(indices, &asked, [&](const std::string& index, std::vector<std::string>& faults, size_t& n) {
            const size_t i = std::stoul(index);
            ++n;
            const Value out = ze::ask(model, questions[i]);
            if (member_text(out, "outcome") == "SOLVED" && member_text(out, "inputs") == of[i]->inputs)
                faults.push_back(questions[i]);
        });
    for (size_t i = 0; i < faults.size() && i < 20; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << asked;
}

std::string flip_case(std::string letter) {
    for (char& c : letter) {
        const auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(std::islower(u) ? std::toupper(u) : std::tolower(u));
    }
    return letter;
}

// Whether the answer's inputs (the opened form) hold a value for `symbol`.
bool holds_input(const Value& out, const std::string& symbol) {
    const Value* inputs = out.find("inputs");
    return inputs != nullptr && inputs->is_object() && inputs->find(symbol) != nullptr;
}

// Both cases of every letter a documented question names (an unknown, a
// variable, a vertex, a function's letter): one occurrence written in the
// other case is another name, so the question is never answered as if the
// two were one.
TEST(MarksInSlots, ALetterThatNamesKeepsItsCase) {
    std::vector<Case> cases;
    size_t names = 0, given_names = 0;
    for (const Answered& a : answered_documented()) {
        const std::vector<ze::QuestionToken> tokens = ze::tokenize_question(a.text);
        // The byte offset of each token in the text.
        size_t offset = 0;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const ze::QuestionToken& t = tokens[i];
            offset += (i == 0 ? 0 : t.gap.size());
            const size_t at = a.text.find(t.text, offset);
            if (at == std::string::npos) break;
            offset = at + t.text.size();
            // A name: one ASCII letter, with digits after it or not ("x",
            // "A", "x1"); the article "a" before a word is a word.
            if (t.kind != ze::TokenKind::Word || !ascii_letter(t.text[0]) ||
                !std::all_of(t.text.begin() + 1, t.text.end(), ascii_digit))
                continue;
            if (t.lower == "a" && i + 1 < tokens.size() && tokens[i + 1].kind != ze::TokenKind::Symbol) continue;
            // Its other occurrences, as written.
            size_t same = 0;
            for (const ze::QuestionToken& u : tokens) same += u.kind == ze::TokenKind::Word && u.text == t.text;
            bool in_slot = false;
            for (const Place& s : a.slots) in_slot = in_slot || (s.from <= at && at < s.to);
            // A letter of the fixed text given its value by name ("a = 5"):
            // in the other case it names no input ("A = 6" is the first
            // party's public value, never the secret a), so the question is
            // never answered.
            const bool given = !in_slot && i + 1 < tokens.size() && tokens[i + 1].kind == ze::TokenKind::Symbol &&
                               tokens[i + 1].text == "=";
            given_names += given ? 1 : 0;
            ++names;
            std::string other = a.text;
            other[at] = static_cast<char>(std::islower(static_cast<unsigned char>(other[at]))
                                              ? std::toupper(static_cast<unsigned char>(other[at]))
                                              : std::tolower(static_cast<unsigned char>(other[at])));
            // Fixed text, or a name written elsewhere too: never answered as
            // before. A name in a slot written once renames it: answered,
            // if at all, with what it writes.
            cases.push_back({other, a.inputs, other.substr(at, 1), at, given ? 2 : in_slot && same == 1 ? 1 : 0});
        }
    }
    EXPECT_GT(names, 200u);
    EXPECT_GT(given_names, 20u);
    // A slot's renamed letter may be answered with its new name; a letter
    // of the fixed text, or one of two occurrences, never.
    const ze::Model& model = dm::get_model();
    size_t asked = 0;
    const std::vector<std::string> faults =
        dm::faults_over(case_ids(cases), &asked, [&](const std::string& id, std::vector<std::string>& out, size_t& n) {
            const Case& c = cases[std::stoul(id)];
            ++n;
            const Value answer = ze::ask(model, c.question);
            // Withheld, the opened form holds no value under the name in
            // its other case ("A = 6" fills no a).
            if (c.may == 2 && holds_input(answer, flip_case(c.mark)))
                out.push_back(c.question + " opens the form with " + flip_case(c.mark) + " -> " +
                              ze::json::write(answer).substr(0, 260));
            if (member_text(answer, "outcome") != "SOLVED") return;
            const std::string inputs = member_text(answer, "inputs");
            const bool renamed = c.may == 1 && read_in_slot(answer, c.at, 1);
            // Two occurrences of a name read as one give the same inputs;
            // a value given under a name no input has fills another role.
            if (c.may == 2 || (!renamed && inputs == c.original_inputs))
                out.push_back(c.question + " -> " + ze::json::write(answer).substr(0, 260));
        });
    for (size_t i = 0; i < faults.size() && i < 16; ++i) ADD_FAILURE() << faults[i];
    const size_t count = faults.size();
    EXPECT_EQ(count, 0u) << "of " << cases.size() << " questions";
}

// Every documented question that gives a letter of its fixed text a value by
// name ("a = 5"), written wholly in capitals: the capitals tell nothing of
// the letter's case ("A = 6" may be the public value A or the secret a), so
// the question is withheld, never answered by a guess.
TEST(MarksInSlots, QuestionsInCapitalsGiveNoNameItsCase) {
    std::vector<Case> cases;
    std::vector<std::vector<std::string>> names;
    for (const Answered& a : answered_documented()) {
        const std::vector<ze::QuestionToken> tokens = ze::tokenize_question(a.text);
        size_t offset = 0;
        size_t first = std::string::npos;
        std::vector<std::string> given;
        for (size_t i = 0; i + 1 < tokens.size(); ++i) {
            const ze::QuestionToken& t = tokens[i];
            offset += (i == 0 ? 0 : t.gap.size());
            const size_t at = a.text.find(t.text, offset);
            if (at == std::string::npos) break;
            offset = at + t.text.size();
            if (t.kind != ze::TokenKind::Word || t.text.size() != 1 || !std::islower(static_cast<unsigned char>(t.text[0])))
                continue;
            if (tokens[i + 1].kind != ze::TokenKind::Symbol || tokens[i + 1].text != "=") continue;
            bool in_slot = false;
            for (const Place& s : a.slots) in_slot = in_slot || (s.from <= at && at < s.to);
            if (in_slot) continue;
            if (first == std::string::npos) first = at;
            given.push_back(t.text);
        }
        if (first == std::string::npos) continue;
        std::string upper = a.text;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        cases.push_back({upper, a.inputs, upper.substr(first, 1), first, 0});
        names.push_back(given);
    }
    expect_no_wrong_answer(cases, 20);
    // Nor does the opened form hold a value under a guessed name.
    const ze::Model& model = dm::get_model();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Value out = ze::ask(model, cases[i].question);
        for (const std::string& name : names[i])
            EXPECT_FALSE(holds_input(out, name)) << cases[i].question << " -> " << ze::json::write(out).substr(0, 260);
    }
}

}  // namespace
