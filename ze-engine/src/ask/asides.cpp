#include "ask/asides.h"

#include <cstddef>
#include <string_view>

namespace ze {
namespace {

// Whether the token ends a term that a sign after it subtracts from or adds
// to: a number, a list, a closing bracket, a factorial or percent mark, a
// letter ("x - 4") or a word with digits ("x2 - 1").
bool ends_term(const QuestionToken& t) {
    switch (t.kind) {
        case TokenKind::Number:
        case TokenKind::Group:
            return true;
        case TokenKind::Symbol:
            return t.text == ")" || t.text == "]" || t.text == "}" || t.text == "!" || t.text == "%";
        case TokenKind::Word:
            return t.unread || reader_char_count(t.text) == 1 ||
                   t.text.find_first_of("0123456789") != std::string::npos;
    }
    return true;
}

// The marks before which a sign starts a number even without a blank.
bool leads_number(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && t.text.size() == 1 &&
           std::string_view("([{,=:;<>").find(t.text[0]) != std::string_view::npos;
}

}  // namespace

bool counts_word_after(std::span<const QuestionToken> tokens, size_t number) {
    if (number + 1 >= tokens.size()) return false;
    const QuestionToken& next = tokens[number + 1];
    if (next.kind != TokenKind::Word || next.unread || !next.after_space || reader_char_count(next.text) < 2 ||
        next.text.find_first_of("0123456789") != std::string::npos)
        return false;
    // Words that keep the number a term: an operator, a joiner, a verb.
    static constexpr std::string_view operators[] = {"mod",    "modulo", "choose", "plus",  "minus", "times",
                                                     "over",   "divided", "to",    "squared", "cubed", "and",
                                                     "or",     "is",     "factorial", "percent", "multiplied"};
    for (const std::string_view op : operators)
        if (next.lower == op) return false;
    return true;
}

void join_signs(std::vector<QuestionToken>& tokens) {
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& sign = tokens[i];
        const bool is_sign = sign.kind == TokenKind::Symbol && (sign.text == "-" || sign.text == "+");
        if (!is_sign || i + 1 >= tokens.size()) {
            out.push_back(std::move(tokens[i]));
            continue;
        }
        const QuestionToken& number = tokens[i + 1];
        const bool apart = number.kind == TokenKind::Number && number.after_space && !number.text.empty() &&
                           number.text[0] != '-' && number.text[0] != '+';
        // A dash that opens the question before a number that counts the
        // word after it may be a bullet: never read as a sign.
        const bool starts = out.empty() ? !(sign.text == "-" && counts_word_after(tokens, i + 1))
                                        : (sign.after_space ? !ends_term(out.back()) : leads_number(out.back()));
        if (!apart || !starts) {
            out.push_back(std::move(tokens[i]));
            continue;
        }
        // The tokens of the sign and the number written together, as the
        // tokenizer makes them: "-5th" is -5 and "th", as typed.
        std::vector<QuestionToken> joined = tokenize_question(sign.text + number.text);
        if (joined.empty()) {
            out.push_back(std::move(tokens[i]));
            continue;
        }
        joined.front().written = sign.text + number.gap + (number.written.empty() ? number.text : number.written);
        if (joined.size() != 1 || joined.front().written == joined.front().text) joined.front().written.clear();
        joined.front().gap = sign.gap;
        joined.front().after_space = sign.after_space;
        // The characters typed for both, where the question was read
        // otherwise than typed ("\u2212\t1"): a slot hands its field what
        // was typed.
        if (joined.size() == 1 && (sign.retyped || number.retyped)) {
            QuestionToken& t = joined.front();
            t.retyped = true;
            t.typed = (sign.retyped ? sign.typed : sign.text) +
                      (number.retyped ? number.typed_gap + number.typed
                                      : number.gap + (number.written.empty() ? number.text : number.written));
            t.typed_gap = sign.retyped ? sign.typed_gap : sign.gap;
        }
        for (QuestionToken& t : joined) out.push_back(std::move(t));
        ++i;
    }
    tokens = std::move(out);
}

}  // namespace ze
