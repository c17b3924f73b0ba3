// A message quotes the question as it was typed. The reader reads the
// typographic dashes, minus, curly quotation marks, dot and cross
// operators and "≤" "≥" as their ASCII forms; a message that quoted what it
// read named characters the student never typed ("'36*' is not a number"
// for "36×", "a name does not start with "'" (apostrophe)" for "‘D’").
//
//   Reproducers  such questions, with the piece their message quotes now.
//   Generator    each of those characters put into every documented
//                question and check at seeded places: no message quotes a
//                piece of the read text that the question does not write,
//                and a character a message names stands in the question.
#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "ask/ask.h"
#include "base/utf8.h"
#include "framework/slot_questions.h"
#include "json/json.h"
#include "test_support.h"

namespace {

using ze::json::Value;

// Each character the reader reads as another text, with that text.
const std::vector<std::pair<std::string, std::string>>& read_as() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"\u00b7", "*"}, {"\u00d7", "*"}, {"\u22c5", "*"},   {"\u2212", "-"},  {"\u2013", "-"},   {"\u2014", "-"},
        {"\u2018", "'"}, {"\u2019", "'"}, {"\u201c", "\""},  {"\u201d", "\""}, {"\u2264", "<="}, {"\u2265", ">="},
    };
    return table;
}

std::string as_read(std::string text) {
    for (const auto& [typed, read] : read_as())
        for (size_t at = text.find(typed); at != std::string::npos; at = text.find(typed, at + read.size()))
            text.replace(at, typed.size(), read);
    return text;
}

// The pieces a message quotes: between a pair of the same quotation mark,
// opened after a blank or bracket and closed before one or a stop.
std::vector<std::string> quoted_pieces(const std::string& message) {
    static const std::regex single(R"re((?:^|[ (:,;])'([^']+)'(?=$|[ ):,;.]))re"),
        both(R"re((?:^|[ (:,;])"([^"]+)"(?=$|[ ):,;.]))re");
    std::vector<std::string> out;
    for (const std::regex* r : {&single, &both})
        for (auto it = std::sregex_iterator(message.begin(), message.end(), *r); it != std::sregex_iterator(); ++it)
            out.push_back((*it)[1].str());
    return out;
}

// A piece with the characters a message escapes ("\\u0009") written out.
std::string unescaped(const std::string& piece) {
    static const std::regex escape(R"re(\\u([0-9a-f]{4}))re");
    std::string out;
    size_t last = 0;
    for (auto it = std::sregex_iterator(piece.begin(), piece.end(), escape); it != std::sregex_iterator(); ++it) {
        out += piece.substr(last, static_cast<size_t>(it->position()) - last);
        ze::append_utf8(out, static_cast<uint32_t>(std::stoul((*it)[1].str(), nullptr, 16)));
        last = static_cast<size_t>(it->position() + it->length());
    }
    return out + piece.substr(last);
}

// What is wrong with the message of this question: a quoted piece of the
// read text that the question does not write, or a named character that
// the question does not hold.
std::string quoting_fault(const std::string& question, const std::string& typed_message) {
    const std::string read = as_read(question);
    // Advice names the value meant, never the text typed: "write it as
    // \"A'\"" where the question types "A\u2019" quotes no piece of it.
    static const std::regex advice(R"re(write it as (['"])(.*?)\1)re");
    const std::string message = std::regex_replace(typed_message, advice, "write it as");
    for (const std::string& quoted : quoted_pieces(message)) {
        const std::string piece = unescaped(quoted);
        if (question.find(piece) == std::string::npos && read.find(piece) != std::string::npos)
            return "quotes '" + quoted + "' as read, not as typed";
    }
    static const std::regex named(R"re((['"])([^'"]{1,4})\1 \(([a-z][a-z -]+)\))re");
    for (auto it = std::sregex_iterator(message.begin(), message.end(), named); it != std::sregex_iterator(); ++it) {
        const std::string ch = (*it)[2].str();
        size_t at = 0;
        const char32_t c = ze::next_utf8_char(ch, at);
        if (at != ch.size()) continue;  // not one character
        char name[128] = {};
        UErrorCode status = U_ZERO_ERROR;
        u_charName(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, name, sizeof name, &status);
        std::string lower(name);
        for (char& x : lower) x = static_cast<char>(std::tolower(static_cast<unsigned char>(x)));
        if (lower != (*it)[3].str()) continue;  // a name of another kind
        if (question.find(ch) == std::string::npos && read.find(ch) != std::string::npos)
            return "names '" + ch + "' (" + lower + "), a character the question does not hold";
    }
    return "";
}

TEST(TypedQuotes, MessagesQuoteWhatWasTyped) {
    const struct {
        const char* question;
        const char* says;
    } rows[] = {
        // Before: '36*' is not a number.
        {"What is the gcd of 84 and 36\u00d7?", "'36\u00d7' is not a number"},
        // Before: '5-).'
        {"Compute C(52, 5\u2013).", "'5\u2013).' is not a number of this question"},
        // Before: "97'". The field reads the slot as typed, and quotes it so.
        {"Is 97\u2019 prime?", "cannot read '97\u2019'"},
        // Before: the name "'D'" does not start with "'" (apostrophe). The
        // field reads the slot as typed, and its message quotes it so.
        {"Find the chromatic number of the graph with edges A-B, B\u2013C, C-A, \u2018D\u2019-A.",
         "cannot read the edge '\u2018D\u2019-A': a name does not start with '\u2018' (left single quotation mark)"},
        // Before: '-\u00091' beside the sign '−'.
        {"Find the gcd of \u2212\t1\t2", "cannot read '\u2212\\u00091': a tab parts the sign '\u2212' from its number"},
        // Before: '"A' and '"' (quotation mark).
        {"Is the graph with edges \u201cA-B\u201d, B\u2013C bipartite?",
         "cannot read the edge '\u201cA-B\u201d': a name does not start with '\u201c' (left double quotation mark)"},
    };
    for (const auto& r : rows) {
        const Value out = ze::ask(dm::get_model(), r.question);
        const std::string message = dm::member_text(out, "message");
        EXPECT_NE(message.find(r.says), std::string::npos) << r.question << " -> " << message;
        EXPECT_EQ(quoting_fault(r.question, message), "") << r.question << " -> " << message;
    }
}

// Every character the reader reads as another, put into every documented
// question and check at three seeded places (between two characters, or
// in place of a "-" or a quotation mark it reads as): no message quotes the
// read text.
TEST(TypedQuotes, EveryReadAsCharacterInEveryDocumentedQuestion) {
    dm::SlotDraws d{{20261217}};
    std::vector<std::string> questions;
    for (const std::string& q : dm::documented_questions()) {
        std::vector<size_t> places;
        for (size_t i = 1; i < q.size(); ++i)
            if ((static_cast<unsigned char>(q[i]) & 0xC0) != 0x80) places.push_back(i);
        for (const auto& [typed, read] : read_as()) {
            for (int n = 0; n < 3; ++n) {
                const size_t at = d.pick(places);
                questions.push_back(q.substr(0, at) + typed + q.substr(at));
            }
            // In place of what it reads as, where the question writes that.
            if (const size_t at = q.find(read); at != std::string::npos)
                questions.push_back(q.substr(0, at) + typed + q.substr(at + read.size()));
        }
    }
    size_t asked = 0;
    const std::vector<std::string> faults =
        dm::faults_over(questions, &asked, [](const std::string& q, std::vector<std::string>& out, size_t& n) {
            ++n;
            const Value answer = ze::ask(dm::get_model(), q);
            const std::string message = dm::member_text(answer, "message");
            if (const std::string fault = quoting_fault(q, message); !fault.empty())
                out.push_back(q + "\n    " + fault + ": " + message.substr(0, 300));
        });
    std::printf("  %zu questions\n", asked);
    for (size_t i = 0; i < faults.size() && i < 20; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u) << "of " << asked << " questions";
}

}  // namespace
