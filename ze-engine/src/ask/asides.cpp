#include "ask/asides.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

#include <fmt/format.h>

#include "solver/coerce.h"

namespace ze {
namespace {

constexpr std::string_view kHeldSentence =
    "the sentence '{}' may change the question, and this reader does not read it: write the question whole";

bool in_list(std::string_view word, std::span<const std::string_view> list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}
bool in_list(std::string_view word, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

bool symbol_is(const QuestionToken& t, std::string_view text) {
    return t.kind == TokenKind::Symbol && t.text == text;
}

bool word_is(const QuestionToken& t, std::span<const std::string_view> list) {
    return t.kind == TokenKind::Word && in_list(t.lower, list);
}
bool word_is(const QuestionToken& t, std::initializer_list<std::string_view> list) {
    return t.kind == TokenKind::Word && in_list(t.lower, list);
}

// Words that lead a number naming a place in a book or a course.
constexpr std::string_view kLeadWords[] = {
    "page",    "pages",   "exercise", "exercises", "question", "problem",  "example",  "chapter",  "section",
    "exam",    "homework", "year",    "lecture",   "lesson",   "quiz",     "assignment", "worksheet", "theorem",
    "lemma",   "figure",  "hw",
};
// Abbreviations that lead a number with their dot: "p. 12", "ex. 4".
constexpr std::string_view kDotted[] = {"p", "pp", "ex", "ch", "sec", "fig", "prob", "q", "no"};
// Words that a year names: "the 2025 exam".
constexpr std::string_view kYearOf[] = {
    "exam", "exams", "homework", "midterm", "quiz", "paper", "olympiad", "contest", "competition", "edition", "test", "final",
};

// Words that count the marks of an exercise: "(2 points)".
constexpr std::string_view kMarkWords[] = {"point", "points", "pt", "pts", "mark", "marks"};

bool year(const QuestionToken& t) {
    return t.kind == TokenKind::Number && t.text.size() == 4 && t.value >= 1900 && t.value <= 2099 &&
           t.value == std::trunc(t.value);
}

// Whether the number at p stands alone: what follows it starts no term of
// an expression ("3x", "3^2", "3 = x") and is no unit of it.
bool stands_alone(const std::vector<QuestionToken>& t, size_t p) {
    if (p + 1 >= t.size()) return true;
    const QuestionToken& next = t[p + 1];
    if (next.kind == TokenKind::Word) return next.after_space;
    if (next.kind != TokenKind::Symbol) return false;
    return in_list(next.text, {":", ".", ",", ")", "]", ";", "?", "!", "-", "\u2013"});
}

// The first token of the words that lead the number at p as context, or p
// when none does.
size_t context_lead(const std::vector<QuestionToken>& t, size_t p) {
    if (p == 0) return p;
    size_t at = p;
    // "Problem #4", "Exercise no. 4", "question number 39".
    if (symbol_is(t[at - 1], "#")) --at;
    if (at >= 2 && symbol_is(t[at - 1], ".") && word_is(t[at - 2], {"no", "nr"})) at -= 2;
    else if (at >= 1 && word_is(t[at - 1], {"number"})) --at;
    if (at == 0) return p;
    const QuestionToken& w = t[at - 1];
    if (w.kind == TokenKind::Word && in_list(w.lower, kLeadWords)) {
        // "for example 12 is abundant" gives an example, not a place.
        if (w.lower == "example" && at >= 2 && word_is(t[at - 2], {"for", "e"})) return p;
        return at - 1;
    }
    // "Q39" is one word; "Q 39:" leads with a capital Q only, so that the
    // RSA prime "q 53" stays a value.
    if (w.kind == TokenKind::Word && w.text == "Q") return at - 1;
    if (at >= 2 && symbol_is(w, ".") && !w.after_space && t[at - 2].kind == TokenKind::Word &&
        in_list(t[at - 2].lower, kDotted) && t[at - 2].lower != "no")
        return at - 2;
    return p;
}

}  // namespace

namespace {

bool clause_end(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && (t.text == "." || t.text == "?" || t.text == "!" || t.text == ":" ||
                                           t.text == ";");
}

// The number at p counts marks, alone in its brackets or clause: "(2
// points)", "2 pts.", "5 marks:".
bool counts_marks(const std::vector<QuestionToken>& t, size_t p) {
    const size_t n = t.size();
    if (p + 1 >= n || !word_is(t[p + 1], kMarkWords)) return false;
    const bool opens = p == 0 || symbol_is(t[p - 1], "(") || symbol_is(t[p - 1], "[") || clause_end(t[p - 1]);
    size_t after = p + 2;
    // "2 pts." may end with the abbreviation's dot before its bracket.
    if (after + 1 < n && symbol_is(t[after], ".") && (symbol_is(t[after + 1], ")") || symbol_is(t[after + 1], "]")))
        ++after;
    const bool closes = after >= n || symbol_is(t[after], ")") || symbol_is(t[after], "]") || clause_end(t[after]);
    return opens && closes;
}

// The tokens to drop: context numbers with their leads, then whole asides
// and clauses that state nothing else.
std::vector<bool> context_tokens(const std::vector<QuestionToken>& t) {
    const size_t n = t.size();
    std::vector<bool> drop(n, false);
    bool any = false;
    for (size_t p = 0; p < n; ++p) {
        if (t[p].kind != TokenKind::Number || !stands_alone(t, p)) continue;
        size_t from = p, to = p;
        if (const size_t lead = context_lead(t, p); lead != p) {
            from = lead;
            // A range of pages, "pages 12-14" or "12 to 14".
            if (p + 2 < n && t[p + 2].kind == TokenKind::Number &&
                (symbol_is(t[p + 1], "-") || symbol_is(t[p + 1], "\u2013") || word_is(t[p + 1], {"to"})))
                to = p + 2;
            // "Problem 7) Is 97 prime?" takes its bracket.
            if (from == 0 && to + 1 < n && symbol_is(t[to + 1], ")")) ++to;
        } else if (year(t[p]) && p + 1 < n && word_is(t[p + 1], kYearOf)) {
            to = p + 1;
        } else if (counts_marks(t, p)) {
            to = p + 1;
        } else if (year(t[p]) && p > 0 && p + 1 < n && symbol_is(t[p - 1], "(") && symbol_is(t[p + 1], ")") &&
                   (p == 1 || clause_end(t[p - 2]))) {
            // "(2019)" after the question, not "phi (2019)".
            from = p - 1;
            to = p + 1;
        } else {
            continue;
        }
        for (size_t i = from; i <= to; ++i) drop[i] = true;
        any = true;
        p = to;
    }
    if (!any) return drop;
    const auto states_nothing_else = [&](size_t from, size_t to) {
        bool context = false, other = false;
        for (size_t i = from; i < to; ++i) {
            if (t[i].kind != TokenKind::Number && t[i].kind != TokenKind::Group) continue;
            (drop[i] ? context : other) = true;
        }
        return context && !other;
    };
    // A bracketed aside whose numbers are all context goes whole:
    // "(see page 124)", "(from the 2025 exam)".
    for (size_t a = 0; a < n; ++a) {
        if (!symbol_is(t[a], "(")) continue;
        size_t b = a + 1;
        while (b < n && !symbol_is(t[b], ")") && !symbol_is(t[b], "(")) ++b;
        if (b >= n || !symbol_is(t[b], ")")) continue;
        if (states_nothing_else(a + 1, b))
            for (size_t i = a; i <= b; ++i) drop[i] = true;
        a = b;
    }
    // So does a short clause: "Question 39:", "See page 45.", "From the 2019
    // exam:"; a longer one holds the question itself.
    for (size_t a = 0; a < n;) {
        size_t b = a;
        while (b < n && !clause_end(t[b])) ++b;
        const size_t end = std::min(b + 1, n);
        const auto kept = static_cast<size_t>(std::count(drop.begin() + static_cast<ptrdiff_t>(a),
                                                         drop.begin() + static_cast<ptrdiff_t>(b), false));
        if (kept <= 3 && states_nothing_else(a, b))
            for (size_t i = a; i < end; ++i) drop[i] = true;
        a = end;
    }
    return drop;
}

}  // namespace

void drop_context_numbers(std::vector<QuestionToken>& tokens) {
    std::vector<bool> drop = context_tokens(tokens);
    // A bracketed group that is no list of numbers, "[p. 301]", goes whole
    // when it holds nothing but context.
    for (size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& g = tokens[i];
        if (g.kind != TokenKind::Group || g.text.size() < 2 || g.text.front() != '[') continue;
        const std::vector<QuestionToken> inner = tokenize_question(std::string_view(g.text).substr(1, g.text.size() - 2));
        const std::vector<bool> inner_drop = context_tokens(inner);
        bool context = false, other = false;
        for (size_t k = 0; k < inner.size(); ++k)
            if (inner[k].kind == TokenKind::Number || inner[k].kind == TokenKind::Group)
                (inner_drop[k] ? context : other) = true;
        if (context && !other) drop[i] = true;
    }
    if (std::find(drop.begin(), drop.end(), true) == drop.end()) return;
    std::vector<QuestionToken> kept;
    kept.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i)
        if (!drop[i]) kept.push_back(std::move(tokens[i]));
    tokens = std::move(kept);
}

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
        const bool starts = out.empty() || (sign.after_space ? !ends_term(out.back()) : leads_number(out.back()));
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
        joined.front().gap = sign.gap;
        joined.front().after_space = sign.after_space;
        for (QuestionToken& t : joined) out.push_back(std::move(t));
        ++i;
    }
    tokens = std::move(out);
}

namespace {

bool quote_mark(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && (t.text == "\"" || t.text == "'" || t.text == "\u00AB" || t.text == "\u00BB");
}

// The mark that closes a quotation opened by `open`.
std::string_view closing_of(std::string_view open) { return open == "\u00AB" ? "\u00BB" : open; }

// Whether the quotation mark at i opens a quotation: a blank or the start
// before it, and its text glued after it.
bool opens_quote(std::span<const QuestionToken> t, size_t i) {
    return quote_mark(t[i]) && t[i].text != "\u00BB" && t[i].after_space && i + 1 < t.size() && !t[i + 1].after_space;
}
// Whether it closes one: glued to the text before it.
bool closes_quote(std::span<const QuestionToken> t, size_t i) {
    return quote_mark(t[i]) && t[i].text != "\u00AB" && i > 0 && !t[i].after_space;
}

// Takes out the quotation marks around the whole question: the first token
// opens a quotation that the last closes (before a final ".", "?" or "!"),
// and every quotation between them is closed inside.
bool strip_whole_quotes(std::vector<QuestionToken>& t) {
    if (t.size() < 3 || !opens_quote(t, 0)) return false;
    size_t last = t.size() - 1;
    while (last > 1 && t[last].kind == TokenKind::Symbol &&
           (t[last].text == "." || t[last].text == "?" || t[last].text == "!"))
        --last;
    if (last < 2 || t[last].text != closing_of(t[0].text) || !closes_quote(t, last)) return false;
    size_t depth = 0;
    for (size_t i = 1; i < last; ++i) {
        if (!quote_mark(t[i])) continue;
        if (opens_quote(t, i)) {
            ++depth;
        } else if (closes_quote(t, i) && depth > 0) {
            --depth;
        } else {
            return false;
        }
    }
    if (depth != 0) return false;
    t[1].gap = t[0].gap;
    t[1].after_space = t[0].after_space;
    t.erase(t.begin() + static_cast<ptrdiff_t>(last));
    t.erase(t.begin());
    return true;
}

bool sentence_mark(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && (t.text == "." || t.text == "?" || t.text == "!" || t.text == ";");
}

// The sentences of the question as [first, end) token ranges, each with
// its final marks and the closing quotation marks or brackets glued after
// them. Inside a quotation a mark ends a sentence only where the quotation
// closes right after it: "\"Is 97 prime?\" Thanks!", not "Encrypt \"HI.
// BYE\" with ...".
std::vector<std::pair<size_t, size_t>> sentences_of(std::span<const QuestionToken> t) {
    std::vector<std::pair<size_t, size_t>> out;
    const size_t n = t.size();
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i < n; ++i) {
        if (t[i].kind == TokenKind::Symbol && t[i].text == "\"") quoted = !quoted;
        if (!sentence_mark(t[i])) continue;
        size_t end = i + 1;
        while (end < n && sentence_mark(t[end]) && !t[end].after_space) ++end;
        size_t closers = 0;
        while (end < n && !t[end].after_space &&
               (closes_quote(t, end) ||
                (t[end].kind == TokenKind::Symbol && (t[end].text == ")" || t[end].text == "]")))) {
            if (t[end].text == "\"") ++closers;
            ++end;
        }
        if (end < n && !t[end].after_space) continue;
        if (quoted && closers == 0) continue;
        if (closers % 2 == 1) quoted = !quoted;
        out.emplace_back(start, end);
        start = end;
        i = end - 1;
    }
    if (start < n) out.emplace_back(start, n);
    return out;
}

enum class SentenceKind { Question, Context, Held, Other };

// Words that make a sentence correct, add to or ask again the question
// beside it: "Actually, use 6 instead of 5.", "Also include 18.", "Oops,
// not 10 but 12.", "Now do it for 11.". Such a sentence is never taken out.
constexpr std::string_view kChangeWords[] = {
    "instead", "meant",  "mean",    "also",    "actually", "oops",     "correction", "correct", "corrected",
    "typo",    "wait",   "change",  "replace", "include",  "including", "plus",      "add",     "added",
    "rather",  "again",  "same",    "now",     "too",      "forget",   "extra",      "else",    "redo",
    "repeat",  "but",    "swap",    "mistake", "wrong",    "another",  "more",       "less",    "remove",
    "drop",    "without", "except", "not",     "nor",      "never",    "dont",       "cannot",  "cant",
};

// Of those, the words that no question of a capability uses to ask: in a
// sentence of the question too they correct or add to it ("Correction: 7
// should be 10.", "Add 12 to the list.").
constexpr std::string_view kCorrectionWords[] = {
    "instead", "meant", "actually", "oops", "correction", "typo", "wait", "change", "replace", "include", "add",
    "also",    "forget",
};

// Pairs of words that ask the question again for another value or correct
// it: "Same question for 12.", "What about 17?", "And for 8?", "Make that 12.".
constexpr std::string_view kAgainPairs[][2] = {
    {"same", "question"}, {"same", "for"}, {"what", "about"}, {"how", "about"}, {"and", "for"},
    {"make", "that"},     {"make", "it"},
};

bool corrects(std::span<const QuestionToken> t) {
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != TokenKind::Word) continue;
        const std::string w = without_apostrophes(t[i].lower);
        if (in_list(w, kCorrectionWords)) return true;
        if (i + 1 < t.size() && t[i + 1].kind == TokenKind::Word)
            for (const auto& pair : kAgainPairs)
                if (w == pair[0] && t[i + 1].lower == pair[1]) return true;
    }
    return false;
}

bool change_word(const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return false;
    const std::string w = without_apostrophes(t.lower);
    return in_list(w, kChangeWords);
}

// Whether the number at i of a sentence with no word of any capability
// belongs to a word of its own: a unit or noun after it ("19 years", "5 km",
// "1000 veces") or, at the end of the sentence, a name before it ("Student
// 42"). A number alone, or beside a stop word, may be an input of the
// question: "Sorry, 91.", "Thx 4 the help!".
bool owned_number(std::span<const QuestionToken> t, size_t i, size_t first_word) {
    const auto own_word = [&](const QuestionToken& w) {
        return w.kind == TokenKind::Word && !w.unread && !is_stop_word(without_apostrophes(w.lower)) &&
               !change_word(w);
    };
    if (t[i].kind != TokenKind::Number) return false;
    if (i + 1 < t.size() && own_word(t[i + 1])) return true;
    // "Many thanks, 3rd-year student.": the ordinal joined to its noun.
    if (i + 2 < t.size() && !t[i + 1].after_space && t[i + 1].kind == TokenKind::Symbol && t[i + 1].text == "-" &&
        !t[i + 2].after_space && own_word(t[i + 2]))
        return true;
    size_t after = i + 1;
    while (after < t.size() && t[after].kind == TokenKind::Symbol && !t[after].after_space) ++after;
    const bool last = after == t.size();
    if (!last || i == 0 || i - 1 == first_word || !own_word(t[i - 1])) return false;
    const std::string& name = t[i - 1].text;
    return !name.empty() && name[0] >= 'A' && name[0] <= 'Z';
}

// A sentence with a word of some capability is of the question. One with a
// word that is neither a stop word nor a capability's, and that states no
// value by a name or a label ("p = 23", "Degrees: 3, 2"), is context; any
// other (stop words, numbers, marks) is neither. Context that holds a number
// no word of its own owns, or a word that changes the request, is held: it
// stays, and the answer is withheld.
SentenceKind sentence_kind(std::span<const QuestionToken> t, const std::unordered_set<std::string>& words) {
    bool other_word = false, states = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const QuestionToken& x = t[i];
        if (x.kind == TokenKind::Symbol) {
            // A quotation is a text value: "\"MEET ME AT NOON\"".
            if (x.text == "=" || x.text == "<" || x.text == ">" || x.text == "\"") states = true;
            if (x.text == ":" && i + 1 < t.size() && t[i + 1].kind != TokenKind::Symbol) states = true;
            continue;
        }
        if (x.kind != TokenKind::Word || x.unread) continue;
        const std::string w = without_apostrophes(x.lower);
        if (words.contains(normalize_word(w))) return SentenceKind::Question;
        bool piece_word = false;
        if (w.find('-') != std::string::npos) {
            size_t from = 0;
            while (from <= w.size() && !piece_word) {
                const size_t dash = std::min(w.find('-', from), w.size());
                const std::string_view piece = std::string_view(w).substr(from, dash - from);
                piece_word = !piece.empty() && words.contains(normalize_word(piece));
                from = dash + 1;
            }
        }
        if (piece_word) return SentenceKind::Question;
        if (!is_stop_word(w)) other_word = true;
    }
    if (!other_word || states) return SentenceKind::Other;
    size_t first_word = 0;
    while (first_word < t.size() && t[first_word].kind != TokenKind::Word) ++first_word;
    for (size_t i = 0; i < t.size(); ++i) {
        const QuestionToken& x = t[i];
        if (change_word(x)) return SentenceKind::Held;
        const bool number = x.kind == TokenKind::Number || x.kind == TokenKind::Group || x.unread;
        if (number && !owned_number(t, i, first_word)) return SentenceKind::Held;
    }
    return SentenceKind::Context;
}

// Words that number a question at its start, in the languages students
// write them in: "Question 3:", "Part (b):", "Frage 9:", "Esercizio 12.".
constexpr std::string_view kLabelWords[] = {
    "question", "q",         "problem",  "exercise", "ex",       "part",    "task",      "step",   "quiz",
    "homework", "hw",        "example",  "frage",    "aufgabe",  "esercizio", "ejercicio", "pregunta", "vraag",
    "opgave",   "zadanie",   "exercice", "\u00fcbung", "uebung", "tarea",  "domanda",   "problema", "\u0437\u0430\u0434\u0430\u0447\u0430",
};
// Words of a frame around a question, before its colon or quotation: "Can
// you help me with this:", "Homework question:", "My teacher asked:".
constexpr std::string_view kFrameWords[] = {
    "help",   "teacher", "asked",     "asks",      "says",   "said",  "book",     "textbook", "question",
    "exam",   "quiz",    "test",      "homework",  "hi",     "hello", "hey",      "hallo",    "hola",
    "ciao",   "bonjour", "quick",     "one",       "here",   "lecturer", "professor", "tutor", "worksheet",
    "assignment", "sheet", "exercise", "problem",  "task",   "thanks", "need",     "stuck",
};

bool label_word(const QuestionToken& t) {
    return t.kind == TokenKind::Word && in_list(t.lower, kLabelWords);
}

// A word that is a label with its number glued: "Q4", "Q12b", "HW3".
bool glued_label(const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return false;
    const std::string& w = t.lower;
    const size_t head = w.starts_with("hw") ? 2 : (w.starts_with("q") ? 1 : 0);
    if (head == 0 || head >= w.size()) return false;
    size_t i = head;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
    if (i == head) return false;
    return i == w.size() || (i + 1 == w.size() && w[i] >= 'a' && w[i] <= 'z');
}

// The end of a label that starts at i ("Frage 9", "Part (b)", "Problem
// 2.1", "Exercise 3b", "Q4", "#2"), or i when none starts there.
size_t label_end(std::span<const QuestionToken> t, size_t i) {
    const size_t n = t.size();
    if (i < n && glued_label(t[i])) return i + 1;
    size_t k = i;
    if (k < n && label_word(t[k])) ++k;
    if (k < n && symbol_is(t[k], "#") && k + 1 < n && t[k + 1].kind == TokenKind::Number) ++k;
    if (k < n && t[k].kind == TokenKind::Number && t[k].text.find_first_not_of("0123456789.") == std::string::npos) {
        ++k;
        // "3b": a letter glued to the number.
        if (k < n && !t[k].after_space && t[k].kind == TokenKind::Word && reader_char_count(t[k].text) == 1) ++k;
        return k;
    }
    if (k == i) return i;
    // "Part b", "Part (b)".
    if (k < n && t[k].kind == TokenKind::Word && reader_char_count(t[k].text) == 1) return k + 1;
    if (k + 2 < n && symbol_is(t[k], "(") && t[k + 1].kind == TokenKind::Word &&
        reader_char_count(t[k + 1].text) == 1 && symbol_is(t[k + 2], ")"))
        return k + 3;
    return k;  // the label word alone: "Q:"
}

// Takes out a label or a frame that leads the question up to its colon,
// bracket or quotation: "Q4: ", "Frage 9: ", "Part (b): ", "Hallo, Aufgabe 3:
// ", "Homework question: ", "Can you help me with this: ", "My teacher asked:
// \"...\"", "Exam question - \"...\"". Only stop words, frame words, commas and
// labels stand there; a number stands only in a label. What follows must be
// a question of some capability.
bool drop_lead_clause(std::vector<QuestionToken>& t, const std::unordered_set<std::string>& words) {
    const size_t n = t.size();
    size_t i = 0;
    bool label = false, frame = false;
    while (i < n) {
        if (const size_t end = label_end(t, i); end > i) {
            label = true;
            i = end;
            continue;
        }
        const QuestionToken& x = t[i];
        if (symbol_is(x, ",")) {
            ++i;
            continue;
        }
        if (x.kind != TokenKind::Word || x.unread) break;
        const std::string w = without_apostrophes(x.lower);
        if (!is_stop_word(w) && !in_list(w, kFrameWords)) break;
        if (change_word(x)) return false;
        frame = true;
        ++i;
    }
    if ((!label && !frame) || i == 0 || i + 1 >= n) return false;
    size_t rest = i;
    const QuestionToken& end = t[i];
    if (symbol_is(end, ":") || symbol_is(end, "\uff1a") || (label && (symbol_is(end, ")") || symbol_is(end, ".")))) {
        rest = i + 1;
    } else if (symbol_is(end, "-") && end.after_space && t[i + 1].after_space && quote_mark(t[i + 1])) {
        rest = i + 1;
    } else if (!(frame && quote_mark(end) && end.after_space)) {
        return false;
    }
    if (rest >= n || !t[rest].after_space) return false;
    // The rest holds a word of some capability.
    bool question = false;
    for (size_t k = rest; k < n && !question; ++k)
        question = t[k].kind == TokenKind::Word && words.contains(normalize_word(without_apostrophes(t[k].lower)));
    if (!question) return false;
    t.erase(t.begin(), t.begin() + static_cast<ptrdiff_t>(rest));
    t.front().gap.clear();
    t.front().after_space = true;
    return true;
}

// The note on a sentence held back, which names it.
std::string held_note(std::span<const QuestionToken> t) {
    return fmt::format(fmt::runtime(kHeldSentence), cut_for_message(tokens_text(t, 0, t.size())));
}

bool drop_sentences(std::vector<QuestionToken>& t, const std::unordered_set<std::string>& words,
                    std::vector<std::string>& held) {
    const std::vector<std::pair<size_t, size_t>> sentences = sentences_of(t);
    if (sentences.size() < 2) return false;
    std::vector<SentenceKind> kinds;
    for (const auto& [from, to] : sentences)
        kinds.push_back(sentence_kind(std::span<const QuestionToken>(t).subspan(from, to - from), words));
    if (std::find(kinds.begin(), kinds.end(), SentenceKind::Question) == kinds.end()) return false;
    for (size_t k = 0; k < sentences.size(); ++k) {
        const std::span<const QuestionToken> sentence =
            std::span<const QuestionToken>(t).subspan(sentences[k].first, sentences[k].second - sentences[k].first);
        if (kinds[k] == SentenceKind::Held || (kinds[k] != SentenceKind::Context && corrects(sentence))) {
            const std::string note = held_note(sentence);
            if (std::find(held.begin(), held.end(), note) == held.end()) held.push_back(note);
        }
    }
    // A held sentence is named above and withholds the answer; the rest is
    // read without it, so that the reply speaks of the question as asked
    // and none of the sentence's numbers fills a field.
    const auto out = [](SentenceKind k) { return k == SentenceKind::Context || k == SentenceKind::Held; };
    if (std::none_of(kinds.begin(), kinds.end(), out)) return false;
    std::vector<QuestionToken> kept;
    for (size_t k = 0; k < sentences.size(); ++k) {
        if (out(kinds[k])) continue;
        for (size_t i = sentences[k].first; i < sentences[k].second; ++i) kept.push_back(std::move(t[i]));
    }
    // The question now starts where its first kept sentence starts.
    kept.front().gap.clear();
    kept.front().after_space = true;
    t = std::move(kept);
    return true;
}

}  // namespace

std::vector<std::string> drop_context_sentences(std::vector<QuestionToken>& tokens,
                                                const std::unordered_set<std::string>& capability_words) {
    std::vector<std::string> held;
    // "Hi! \"Is 97 prime?\"": the quotation is whole once the greeting is
    // out, and a quoted question may hold a greeting of its own.
    for (int round = 0; round < 3; ++round) {
        const bool lead = drop_lead_clause(tokens, capability_words);
        const bool quotes = strip_whole_quotes(tokens);
        const bool sentences = drop_sentences(tokens, capability_words, held);
        if (!lead && !quotes && !sentences) break;
    }
    return held;
}

}  // namespace ze
