// What the reader says of a question near a documented one: "<piece> is
// not in its documented wording '<wording>'". The wording is a documented
// question (or check) of the capability whose form opens, with the
// student's numbers or the form's own, never a number cut short; the piece
// stands in the question as typed; a suggested wording keeps every entry,
// edge and name the student wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/tokens.h"
#include "base/utf8.h"
#include "framework/slot_questions.h"
#include "json/json.h"

namespace {

using ze::json::Value;

constexpr std::string_view kNote = " is not in its documented wording '";

struct NearNote {
    std::vector<std::string> pieces;  // the quoted pieces the note names
    std::string wording;
};

// "\uff15" and "\U0001d427" as the message escapes them, back to UTF-8.
std::string unescaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t digits = text.substr(i).starts_with("\\u") ? 4 : text.substr(i).starts_with("\\U") ? 8 : 0;
        if (digits > 0 && i + 2 + digits <= text.size()) {
            const std::string hex(text.substr(i + 2, digits));
            if (hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
                ze::append_utf8(out, static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
                i += 2 + digits;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// The near notes of a message, with the pieces each names between quotes
// ("'\u2074' (superscript four) and '\u0308' (...)", or "'and D-E'").
std::vector<NearNote> near_notes(const std::string& message) {
    std::vector<NearNote> notes;
    for (size_t at = message.find(kNote); at != std::string::npos; at = message.find(kNote, at + 1)) {
        NearNote note;
        const size_t from = at + kNote.size();
        size_t end = from;
        while (end < message.size() &&
               !(message[end] == '\'' && (end + 1 == message.size() || std::string_view(").;").find(message[end + 1]) !=
                                                                          std::string_view::npos)))
            ++end;
        note.wording = unescaped(message.substr(from, end - from));
        // The piece starts after the "completely (", "; " or "Also: " that
        // leads the note.
        size_t start = 0;
        for (const std::string_view lead : {"completely (", "; ", "Also: "}) {
            const size_t l = message.rfind(lead, at);
            if (l != std::string::npos) start = std::max(start, l + lead.size());
        }
        const std::string piece = message.substr(start, at - start);
        for (size_t q = piece.find('\''); q != std::string::npos;) {
            size_t close = q + 1;
            while (close < piece.size() && !(piece[close] == '\'' && (close + 1 == piece.size() || piece[close + 1] == ' ')))
                ++close;
            if (close >= piece.size()) break;
            note.pieces.push_back(unescaped(piece.substr(q + 1, close - q - 1)));
            q = piece.find('\'', close + 1);
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

// The runs of digits (of any script) of a text, as written: "52", "\uff152".
std::set<std::string> digit_runs(std::string_view text) {
    std::set<std::string> runs;
    std::string run;
    for (size_t i = 0; i <= text.size();) {
        const size_t from = i;
        bool digit = false;
        if (i < text.size()) {
            const char32_t c = ze::next_utf8_char(text, i);
            digit = (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19) || (c >= 0x2070 && c <= 0x2079) ||
                    c == 0xB2 || c == 0xB3 || c == 0xB9 || (c >= 0x2080 && c <= 0x2089);
        } else {
            ++i;
        }
        if (digit) {
            run.append(text.substr(from, i - from));
            continue;
        }
        if (!run.empty()) runs.insert(run);
        run.clear();
    }
    return runs;
}

// The digit runs of every documented question and check of each capability.
const std::map<std::string, std::set<std::string>>& documented_numbers() {
    static const std::map<std::string, std::set<std::string>> numbers = [] {
        std::map<std::string, std::set<std::string>> out;
        for (const Value& f : dm::get_model().forms) {
            const Value* key = f.find("key");
            if (key == nullptr || !key->is_string()) continue;
            std::vector<std::string> qs{f.find("q")->as_string()};
            if (const Value* checks = f.find("checks"))
                for (const Value& c : checks->as_array()) qs.push_back(c.find("q")->as_string());
            for (const std::string& q : qs)
                for (const std::string& r : digit_runs(q)) out[key->as_string()].insert(r);
        }
        return out;
    }();
    return numbers;
}

// Why the near notes of the answer to `question` are false, or "".
std::string near_fault(const std::string& question, const Value& out, size_t& notes_seen) {
    const std::string capability = dm::member_text(out, "capability");
    std::set<std::string> offered{capability};
    if (const Value* alternatives = out.find("alternatives"); alternatives != nullptr && alternatives->is_array())
        for (const Value& a : alternatives->as_array()) offered.insert(dm::member_text(a, "capability"));
    const std::set<std::string> written = digit_runs(question);
    for (const NearNote& note : near_notes(dm::member_text(out, "message"))) {
        ++notes_seen;
        if (note.pieces.empty()) return "names no piece";
        for (const std::string& piece : note.pieces)
            if (question.find(piece) == std::string::npos) return "names '" + piece + "', which the question does not write";
        const Value again = ze::ask(dm::get_model(), note.wording);
        const std::string read_by = dm::member_text(again, "capability");
        // A documented check whose values the capability refuses is read by
        // no capability.
        if (dm::member_text(again, "reading") != "form" || (read_by != "null" && !offered.contains(read_by)))
            return "quotes '" + note.wording + "', read as " + read_by + " by " + dm::member_text(again, "reading");
        const auto own = documented_numbers().find(read_by);
        for (const std::string& n : digit_runs(note.wording))
            if (!written.contains(n) && (own == documented_numbers().end() || !own->second.contains(n)))
                return "quotes the number " + n + ", which neither the question nor the form writes";
    }
    return "";
}

// UTF-8 of one code point.
std::string utf8(uint32_t c) {
    std::string out;
    ze::append_utf8(out, c);
    return out;
}

// One documented question with a piece put in, taken out, or a mark put on
// a character (a superscript, a combining mark, a digit or letter written
// in its full-width or mathematical form), at a seeded place.
std::string edited(const std::string& q, dm::SlotDraws& d, int kind) {
    const std::vector<ze::QuestionToken> tokens = ze::tokenize_question(q);
    if (tokens.size() < 2) return q;
    static const std::vector<std::string> pieces{"and", "or", "or 3", "-", "very", "x", "7", "and D-E", "twice", "or 5, 6"};
    switch (kind) {
        case 0: {
            const size_t at = 1 + d.below(tokens.size() - 1);
            return dm::rewritten(tokens, {{at, 1, d.pick(pieces) + " " + tokens[at].text}});
        }
        case 1: {
            const size_t at = 1 + d.below(tokens.size() - 1);
            return dm::rewritten(tokens, {{at, 1, ""}});
        }
        default: {
            std::vector<size_t> places;  // byte offsets of ASCII letters and digits
            for (size_t i = 0; i < q.size(); ++i)
                if (std::isalnum(static_cast<unsigned char>(q[i])) != 0) places.push_back(i);
            if (places.empty()) return q;
            const size_t at = d.pick(places);
            const char c = q[at];
            std::string mark;
            switch (d.below(3)) {
                case 0: mark = q.substr(at, 1) + d.pick(std::vector<std::string>{"\u2074", "\u0308", "\u0304", "\u00b2"}); break;
                case 1:
                    mark = std::isdigit(static_cast<unsigned char>(c)) != 0 ? utf8(0xFF10 + static_cast<uint32_t>(c - '0'))
                                                                           : utf8(0xFF21 + static_cast<uint32_t>(std::toupper(c) - 'A'));
                    break;
                default:
                    mark = std::isdigit(static_cast<unsigned char>(c)) != 0 ? utf8(0x1D7CE + static_cast<uint32_t>(c - '0'))
                           : std::islower(static_cast<unsigned char>(c)) != 0 ? utf8(0x1D41A + static_cast<uint32_t>(c - 'a'))
                                                                                : utf8(0x1D400 + static_cast<uint32_t>(c - 'A'));
                    break;
            }
            return q.substr(0, at) + mark + q.substr(at + 1);
        }
    }
}

// Property: over every documented question and check, each with a piece put
// in, a token taken out and a mark put on, every near note quotes a
// documented wording of a capability the answer offers, names pieces the
// question writes, and quotes only numbers the question or the capability's
// documented questions write.
TEST(NearWording, EveryNearNoteQuotesADocumentedWordingOfItsCapability) {
    dm::SlotDraws d{{20261216}};
    std::vector<std::string> questions;
    for (const std::string& q : dm::documented_questions())
        for (int kind = 0; kind < 3; ++kind) questions.push_back(edited(q, d, kind));
    size_t notes = 0;
    const std::vector<std::string> faults =
        dm::faults_over(questions, &notes, [](const std::string& q, std::vector<std::string>& out, size_t& n) {
            const Value answer = ze::ask(dm::get_model(), q);
            if (const std::string fault = near_fault(q, answer, n); !fault.empty())
                out.push_back(q + ": " + fault + " -> " + dm::member_text(answer, "message").substr(0, 300));
        });
    for (size_t i = 0; i < faults.size() && i < 12; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << notes << " near notes over " << questions.size() << " questions";
    EXPECT_GE(notes, 200u);
}

// A suggested wording keeps every entry and edge the question writes: a
// list or edge list with one more entry after "and" or "or" is never
// offered the documented wording without it.
TEST(NearWording, SuggestionsKeepEveryEntryWritten) {
    dm::SlotDraws d{{7}};
    size_t asked = 0, quoted = 0;
    std::vector<std::string> faults;
    for (const std::string& q : dm::documented_questions()) {
        // The documented questions that end in an edge list or a list of
        // numbers: "... with edges A-B, B-C, C-A." and "... of 4, 6 and 10?"
        const size_t last = q.size() - 1;
        if (q.size() < 4 || (q[last] != '.' && q[last] != '?')) continue;
        const char end = q[last - 1];
        const bool edges = q.find("edges ") != std::string::npos && q[last - 2] == '-';
        const bool numbers = !edges && q.find(", ") != std::string::npos && std::isdigit(static_cast<unsigned char>(end)) != 0;
        if (!edges && !numbers) continue;
        // An edge from the list's last vertex to a new one, or a new number.
        const std::string extra = edges ? std::string(1, end) + (std::isdigit(static_cast<unsigned char>(end)) != 0 ? "-9" : "-Q")
                                        : std::to_string(d.between(2, 99));
        for (const char* joiner : {" and ", " or "}) {
            const std::string question = q.substr(0, last) + joiner + extra + q.substr(last);
            const Value out = ze::ask(dm::get_model(), question);
            ++asked;
            const std::string message = dm::member_text(out, "message");
            for (const std::string& lead : {std::string("it answers '"), std::string(kNote)}) {
                const size_t at = message.find(lead);
                if (at == std::string::npos) continue;
                ++quoted;
                const size_t from = at + lead.size();
                const std::string wording = message.substr(from, message.find('\'', from) - from);
                if (wording.find(extra) == std::string::npos) faults.push_back(question + " -> " + message.substr(0, 300));
            }
        }
    }
    for (size_t i = 0; i < faults.size() && i < 12; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << asked << " questions, " << quoted << " quoting a wording";
    EXPECT_GE(asked, 40u);
}

// A word glued to a documented word across a mark the form does not write
// there changes the word: "non-hexadecimal" is no "hexadecimal", so the
// form never opens with the documented word's value.
TEST(NearWording, AWordGluedAcrossAMarkIsNoDocumentedWord) {
    // Every word of every documented question and check, with a word glued
    // before or after it across each kind of joining mark.
    static const std::vector<std::string> words{"non", "anti", "un", "semi", "free", "less", "like", "x"};
    static const std::vector<std::string> marks{"-", "\u2010", "\u2011", "\u2013", "/", "_"};
    dm::SlotDraws d{{0x5e7a11}};
    std::vector<std::string> questions;
    for (const std::string& q : dm::documented_questions()) {
        const std::vector<ze::QuestionToken> tokens = ze::tokenize_question(q);
        bool quoted = false;  // a message between quotation marks is a value as written
        for (size_t at = 0; at < tokens.size(); ++at) {
            const std::string& w = tokens[at].text;
            if (w == "\"") quoted = !quoted;
            if (quoted || tokens[at].kind != ze::TokenKind::Word || w.size() < 2 ||
                !std::all_of(w.begin(), w.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }))
                continue;
            const std::string glued = d.chance(2) ? d.pick(words) + d.pick(marks) + w : w + d.pick(marks) + d.pick(words);
            questions.push_back(dm::rewritten(tokens, {{at, 1, glued}}) + "\n" + glued);
        }
    }
    size_t asked = 0;
    const std::vector<std::string> faults =
        dm::faults_over(questions, &asked, [](const std::string& line, std::vector<std::string>& out, size_t& n) {
            const size_t cut = line.rfind('\n');
            const std::string q = line.substr(0, cut), glued = line.substr(cut + 1);
            const Value answer = ze::ask(dm::get_model(), q);
            ++n;
            const std::string message = dm::member_text(answer, "message");
            if (dm::member_text(answer, "outcome") == "SOLVED" ||
                message.find("'" + glued + "'" + std::string(kNote)) != std::string::npos)
                out.push_back(q + " -> " + dm::member_text(answer, "outcome") + ": " + message.substr(0, 300));
        });
    for (size_t i = 0; i < faults.size() && i < 12; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << asked << " questions";
    EXPECT_GE(asked, 1000u);
}

}  // namespace
