#include "ask/taking_out.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include <fmt/format.h>

#include "ask/asides.h"
#include "ask/letters.h"
#include "ask/slot_writing.h"
#include "ask/value_roles.h"
#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {
namespace {

constexpr std::string_view kHeldSentence =
    "the sentence '{}' may change the question, and this reader does not read it: write the question whole";

bool symbol_in(const QuestionToken& t, std::initializer_list<std::string_view> list) {
    return t.kind == TokenKind::Symbol && std::find(list.begin(), list.end(), t.text) != list.end();
}

bool capability_word(const QuestionToken& t, const std::unordered_set<std::string>& words) {
    if (t.kind != TokenKind::Word || t.unread) return false;
    const std::string w = without_apostrophes(t.lower);
    if (words.contains(normalize_word(w))) return true;
    size_t from = 0;
    while (from < w.size()) {
        const size_t dash = std::min(w.find('-', from), w.size());
        if (dash > from && words.contains(normalize_word(std::string_view(w).substr(from, dash - from)))) return true;
        from = dash + 1;
    }
    return false;
}

bool holds_capability_word(std::span<const QuestionToken> t, const std::unordered_set<std::string>& words) {
    return std::any_of(t.begin(), t.end(), [&](const QuestionToken& x) { return capability_word(x, words); });
}

// A token that writes a number: digits, a list, a word with a digit ("x2",
// "4th"), a numeral the reader does not read ("\uff14"), or a number word
// ("nine", "Twelve").
bool number_like(const QuestionToken& t) {
    if (t.kind == TokenKind::Number || t.kind == TokenKind::Group) return true;
    if (t.kind != TokenKind::Word) return false;
    if (t.unread || t.text.find_first_of("0123456789") != std::string::npos) return true;
    return number_word_value(t.lower).has_value();
}

// ---- label ------------------------------------------------------------

// Words that number a question at its start, in the languages students
// write them in: "Question 3:", "Part (b):", "Frage 9:", "Esercizio 12.".
constexpr std::string_view kLabelWords[] = {
    "question", "problem",  "exercise", "ex",        "part",      "task",     "step",     "quiz",
    "homework", "hw",       "example",  "frage",     "aufgabe",   "esercizio", "ejercicio", "pregunta",
    "vraag",    "opgave",   "zadanie",  "exercice",  "\u00fcbung", "uebung",  "tarea",    "domanda",
    "problema", "\u0437\u0430\u0434\u0430\u0447\u0430", "no", "nr", "number", "section", "exam", "lecture",
    "chapter", "unit", "sheet", "worksheet", "assignment", "midterm", "test", "item",
    "week", "tutorial", "soal", "uppgift", "oppgave", "feladat", "oefening", "teht\u00e4v\u00e4", "pytanie",
    "zadatak", "soru", "b\u00e0i", "cvi\u010den\u00ed", "\u00faloha", "quest\u00e3o", "exerc\u00edcio",
    "probl\u00e8me", "\u03ac\u03c3\u03ba\u03b7\u03c3\u03b7", "\u03b5\u03c1\u03ce\u03c4\u03b7\u03c3\u03b7",
    "\u0432\u043e\u043f\u0440\u043e\u0441", "\u0437\u0430\u0434\u0430\u043d\u0438\u0435",
    "\u0443\u043f\u0440\u0430\u0436\u043d\u0435\u043d\u0438\u0435", "\u554f\u984c", "\u95ee\u9898",
    "\u4e60\u9898", "\ubb38\uc81c",
};

bool label_word(const QuestionToken& t) {
    if (t.kind != TokenKind::Word || t.unread) return false;
    // "Q 39:" leads with a capital Q only, so that the RSA prime "q 53"
    // stays a value.
    return t.text == "Q" || in_list(t.lower, kLabelWords);
}

// A word that is a label with its number glued: "Q4", "Q12b", "HW3", and
// "\u7b2c3\u9898" ("question 3" in Chinese, the number between its words).
bool glued_label(const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return false;
    const std::string& w = t.lower;
    for (const std::string_view tail : {"\u9898", "\u984c", "\u95ee", "\u554f"}) {
        constexpr std::string_view first = "\u7b2c";
        if (w.size() <= first.size() + tail.size() || !w.starts_with(first) || !w.ends_with(tail)) continue;
        const std::string_view digits = std::string_view(w).substr(first.size(), w.size() - first.size() - tail.size());
        if (digits.find_first_not_of("0123456789") == std::string_view::npos) return true;
    }
    const size_t head = w.starts_with("hw") ? 2 : (w.starts_with("q") ? 1 : 0);
    if (head == 0 || head >= w.size()) return false;
    size_t i = head;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
    if (i == head) return false;
    return i == w.size() || (i + 1 == w.size() && w[i] >= 'a' && w[i] <= 'z');
}

bool digits_and_dots(std::string_view s) {
    return !s.empty() && s[0] >= '0' && s[0] <= '9' && s.find_first_not_of("0123456789.") == std::string_view::npos;
}

// A letter or a roman numeral of a part: "a", "B", "iv".
bool part_letters(std::string_view s) {
    if (s.size() == 1) return (s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z');
    return !s.empty() && s.size() <= 4 && s.find_first_not_of("ivx") == std::string_view::npos;
}

// A word that starts with a capital, as a sentence does: "Find", "How".
bool starts_capitalised(const QuestionToken& t) {
    return t.kind == TokenKind::Word && !t.unread && !t.text.empty() && t.text[0] >= 'A' && t.text[0] <= 'Z';
}

// Whether the token at i can open a sentence after a label's dash: a word
// of two letters or more ("Find", "with"), an opening quotation, or a
// number that counts the word after it ("100 letters are ..."). Any other
// number, a letter or a bracket is an operand the dash may subtract from.
bool starts_sentence(std::span<const QuestionToken> t, size_t i) {
    const QuestionToken& x = t[i];
    if (x.kind == TokenKind::Symbol) return x.text == "\"" || x.text == "\u201c" || x.text == "\u00ab";
    if (x.kind == TokenKind::Number) return counts_word_after(t, i);
    return x.kind == TokenKind::Word && !x.unread && reader_char_count(x.text) >= 2 &&
           x.text.find_first_of("0123456789") == std::string::npos;
}

// A part named in square brackets, which the tokens keep as one group:
// "[3]", "[1.2]", "[b]", "[iv]".
bool bracketed_part(const QuestionToken& t) {
    if (t.kind != TokenKind::Group || t.text.size() < 3 || t.text.front() != '[' || t.text.back() != ']') return false;
    const std::string_view inner = std::string_view(t.text).substr(1, t.text.size() - 2);
    if (digits_and_dots(inner) || part_letters(inner)) return true;
    // "[Q3]": a label with its number glued.
    const std::vector<QuestionToken> label = tokenize_question(inner);
    return label.size() == 1 && glued_label(label[0]);
}

// A letter or a small number that names a part: "a", "iv", "2".
bool part_name(const QuestionToken& t) {
    if (t.kind == TokenKind::Number) return digits_and_dots(t.text);
    if (t.kind != TokenKind::Word || t.unread) return false;
    return part_letters(reader_char_count(t.text) == 1 ? std::string_view(t.text) : std::string_view(t.lower));
}

// The end of a designator that starts at k ("3", "1.6.3", "3b", "#5",
// "(a)", "2(a)", "b" after a label word), or k when none starts there.
size_t designator_end(std::span<const QuestionToken> t, size_t k, bool after_word) {
    const size_t n = t.size();
    if (k >= n) return k;
    size_t e = k;
    if (symbol_is(t[k], "#") && k + 1 < n && !t[k + 1].after_space && t[k + 1].kind == TokenKind::Number &&
        digits_and_dots(t[k + 1].text)) {
        e = k + 2;
    } else if (after_word && t[k].kind == TokenKind::Number && !t[k].after_space && t[k].text.size() > 1 &&
               t[k].text[0] == '.' && digits_and_dots(std::string_view(t[k].text).substr(1))) {
        // "Q.7": the abbreviation's dot glued to the number.
        e = k + 1;
    } else if ((t[k].kind == TokenKind::Number || (t[k].kind == TokenKind::Word && t[k].unread)) &&
               digits_and_dots(t[k].text)) {
        e = k + 1;
        // "3b": a letter glued to the number.
        if (e < n && !t[e].after_space && t[e].kind == TokenKind::Word && reader_char_count(t[e].text) == 1) ++e;
    } else if (symbol_is(t[k], "(") && k + 2 < n && part_name(t[k + 1]) && symbol_is(t[k + 2], ")")) {
        return k + 3;
    } else if (bracketed_part(t[k]) && k + 1 < n &&
               (starts_capitalised(t[k + 1]) || (!t[k + 1].after_space && symbol_in(t[k + 1], {":", "."})) ||
                (t[k + 1].kind == TokenKind::Number && !t[k + 1].text.empty() && t[k + 1].text[0] >= '0' &&
                 t[k + 1].text[0] <= '9' && counts_word_after(t, k + 1)))) {
        // "[3] Find ...", "[b]:", "[3] 100 letters are ...": a list "[2] the
        // degree sequence" is none.
        return k + 1;
    } else if (t[k].kind == TokenKind::Word && part_name(t[k]) && k + 1 < n && symbol_is(t[k + 1], ")") &&
               !t[k + 1].after_space) {
        // "a)", "iv)": a part closed by its bracket alone.
        return k + 2;
    } else if (after_word && t[k].kind == TokenKind::Word && reader_char_count(t[k].text) == 1 && part_name(t[k])) {
        return k + 1;
    } else {
        return k;
    }
    // "2(a)": a part glued to the number.
    if (e + 2 < n && !t[e].after_space && symbol_is(t[e], "(") && part_name(t[e + 1]) && symbol_is(t[e + 2], ")"))
        e += 3;
    // "1 of 10": the number of questions after it.
    if (e + 1 < n && t[e].kind == TokenKind::Word && t[e].lower == "of" && t[e + 1].kind == TokenKind::Number &&
        digits_and_dots(t[e + 1].text))
        e += 2;
    return e;
}

// The end of the labels that lead `t` with their closing mark ("Question
// 3:", "HW3 #5:", "Part 2(a):", "1)", "(a)"), or 0 when none leads it.
size_t leading_label_end(std::span<const QuestionToken> t) {
    const size_t n = t.size();
    // "(Exercise 5)": a label in brackets.
    if (n > 3 && symbol_is(t[0], "(") && (label_word(t[1]) || glued_label(t[1]))) {
        const size_t inner = leading_label_end(t.subspan(1));
        if (inner > 0 && symbol_is(t[inner], ")")) return inner + 1;
        if (inner == 0) {
            size_t k = 1;
            bool word = false;
            while (k < n && !symbol_is(t[k], ")")) {
                const bool is_word = label_word(t[k]) || glued_label(t[k]);
                const size_t d = designator_end(t, k, word || is_word);
                if (!is_word && d == k) break;
                word = word || is_word;
                k = is_word ? k + 1 : d;
            }
            if (k < n && symbol_is(t[k], ")") && k + 1 < n && t[k + 1].after_space) return k + 1;
        }
    }
    // Each label component may end the label: the longest that ends with
    // its closing mark, or before the question, is taken.
    const auto end_at = [&](size_t k, bool closed, bool designated) -> size_t {
        if (k >= n) return 0;
        if (symbol_in(t[k], {":", "\uff1a", ")", "."}) && k + 1 < n && t[k + 1].after_space) return k + 1;
        // "Q3 - Find ...": a dash closes a label with its word, never a
        // number alone, which the dash subtracts from ("3 - 17 mod 5"); and
        // only before a sentence, never before an operand it may subtract
        // ("Q4 - 3 - Find ...").
        if (designated && symbol_in(t[k], {"-", "\u2013", "\u2014"}) && t[k].after_space && k + 1 < n &&
            t[k + 1].after_space && starts_sentence(t, k + 1))
            return k + 1;
        // "(a) Is 97 prime?": the bracket closes the label; "Problem 2.1
        // What is ...": a label word and its designator before a capital.
        if (closed && t[k].after_space) return k;
        // A label word with a designator after it goes on the label
        // ("Problem 2 Part 3:"); without one it starts the question ("Ex. 3
        // Test whether 563 is prime.").
        if (designated && t[k].after_space && t[k].kind == TokenKind::Word && !t[k].text.empty() &&
            t[k].text[0] >= 'A' && t[k].text[0] <= 'Z' && (!label_word(t[k]) || designator_end(t, k + 1, true) == k + 1))
            return k;
        return 0;
    };
    size_t k = 0, best = 0;
    bool designated = false;
    while (k < n) {
        size_t e = k;
        bool word = false;
        if (glued_label(t[e]) || label_word(t[e])) {
            word = true;
            ++e;
            // "Ex. 7", "No. 12": the abbreviation's dot before a number.
            // The dot may as well close the label alone ("Problem. 7
            // people ..."): both ends are tried.
            if (e + 1 < n && symbol_is(t[e], ".") && !t[e].after_space && t[e + 1].after_space &&
                t[e + 1].kind == TokenKind::Number && designator_end(t, e + 1, true) > e + 1) {
                best = std::max(best, end_at(e, false, designated || glued_label(t[k])));
                ++e;
            }
        }
        bool designator = false, closed = false;
        while (e < n) {
            const size_t d = designator_end(t, e, word);
            if (d == e) break;
            designator = true;
            closed = symbol_is(t[d - 1], ")") || bracketed_part(t[d - 1]);
            e = d;
            // "(a) 100 letters ...": a designator without a label word is one.
            if (!word) break;
            // "Part 4(c) 100 letters ...": each designator may end the label.
            best = std::max(best, end_at(e, closed, true));
        }
        if (!word && !designator) break;
        // A bare "no" or "number" is no label.
        if (!designator && !glued_label(t[k]) && (t[k].lower == "no" || t[k].lower == "number")) break;
        designated = designated || (word && designator) || glued_label(t[k]);
        k = e;
        best = std::max(best, end_at(k, closed && designator, designated));
        if (k < n && symbol_is(t[k], ",") && k + 1 < n && (label_word(t[k + 1]) || glued_label(t[k + 1]))) ++k;
    }
    return best;
}

// Whether a label that leads `t` up to `end` may stand after a greeting:
// one that starts with its label word ("Q4:", "Problem 2.", "(Exercise
// 5)") or names a part by letters ("a)", "(b)"). A number alone there
// ("Thanks! 4466. Find ...", "Hi! 12) ...") may be a value the student
// meant.
bool label_after_greeting(std::span<const QuestionToken> t, size_t end) {
    const size_t first = !t.empty() && symbol_is(t[0], "(") ? 1 : 0;
    if (first < t.size() && (label_word(t[first]) || glued_label(t[first]))) return true;
    return std::none_of(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(std::min(end, t.size())),
                        [](const QuestionToken& x) { return number_like(x); });
}

// ---- bullet -----------------------------------------------------------

// The end of a bullet that leads `t`, or 0: "\u2022 Is 97 prime?", "- How
// many ...?", "* Find ...". A dash or a star is a bullet only before a
// capitalised word, as a sentence starts, or before a number that counts
// the word after it ("- 100 letters", "* 100 letters"): "- 5 mod 3" is a
// sign.
size_t leading_bullet_end(std::span<const QuestionToken> t) {
    if (t.size() < 2 || !t[1].after_space) return 0;
    if (symbol_in(t[0], {"\u2022", "\u25e6", "\u2023", "\u25aa", "\u25cf", "\u25cb", "\u25a0", "\u25ba"})) return 1;
    const QuestionToken& next = t[1];
    if (symbol_in(t[0], {"-", "*"}) && next.kind == TokenKind::Word && !next.unread && !next.text.empty() &&
        next.text[0] >= 'A' && next.text[0] <= 'Z')
        return 1;
    // "- 100 letters are put into ...", "* 100 letters ...": the number
    // counts the word after it, so the dash is a bullet, never a sign.
    // Only the keyboard's "-" is such a bullet: "\u2013 100 letters" may be
    // a sign meant, and stays, so the question is withheld.
    // A dash alone on its line is a sign set apart ("-\n3"), no bullet.
    const bool line_break = has_line_break(next.gap);
    if (symbol_in(t[0], {"-", "*"}) && !t[0].typographic && !line_break && next.kind == TokenKind::Number &&
        counts_word_after(t, 1))
        return 1;
    return 0;
}

// A pictograph ("\U0001F44D", "\U0001F64F") is written outside the Basic
// Multilingual Plane, where no mark of a question is.
bool pictograph(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && !t.text.empty() && static_cast<unsigned char>(t.text[0]) >= 0xF0;
}

// ---- frame ------------------------------------------------------------

// Words of a frame around a question, before its colon or quotation: "Can
// you help me with this:", "Homework question:", "My teacher asked:".
constexpr std::string_view kFrameWords[] = {
    "help",     "teacher",  "asked",     "asks",      "says",     "said",       "book",      "textbook",
    "question", "exam",     "quiz",      "test",      "homework", "hi",         "hello",     "hey",
    "hallo",    "hola",     "ciao",      "bonjour",   "quick",    "one",        "here",      "lecturer",
    "professor", "tutor",   "worksheet", "assignment", "sheet",   "exercise",   "problem",   "task",
    "thanks",   "need",     "stuck",     "wrote",     "writes",   "states",     "reads",     "goes",
    "can",      "could",    "would",     "you",       "please",   "me",         "with",      "this",
    "the",      "a",        "an",        "my",        "our",      "i",          "we",        "is",
    "it",       "following", "to",       "solve",     "on",       "how",        "do",        "have",
    "got",      "question's", "so",      "just",     "like",       "there",     "teachers",
    "\u043f\u0440\u0438\u0432\u0435\u0442", "\u4f60\u597d", "\u3053\u3093\u306b\u3061\u306f",
};

std::string_view closing_of(std::string_view open) { return open == "\u00AB" ? "\u00BB" : open; }

bool quote_mark(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && (t.text == "\"" || t.text == "'" || t.text == "\u00AB" || t.text == "\u00BB");
}

bool opens_quote(std::span<const QuestionToken> t, size_t i) {
    return quote_mark(t[i]) && t[i].text != "\u00BB" && t[i].after_space && i + 1 < t.size() && !t[i + 1].after_space;
}
bool closes_quote(std::span<const QuestionToken> t, size_t i) {
    return quote_mark(t[i]) && t[i].text != "\u00AB" && i > 0 && !t[i].after_space;
}

// The end of a frame that leads `t` up to its colon, or up to the
// quotation it opens ("My teacher asked \"...\"", "Exam question - \"...\""),
// or 0. Labels may stand in it ("Hallo, Aufgabe 3:").
size_t leading_frame_end(std::span<const QuestionToken> t) {
    const size_t n = t.size();
    size_t i = 0;
    bool frame = false;
    while (i < n) {
        // Commas, and a pictograph after a greeting ("Hello \U0001F44B Q2:").
        if (symbol_in(t[i], {",", "\uff0c"}) || (i > 0 && pictograph(t[i]))) {
            ++i;
            continue;
        }
        const QuestionToken& x = t[i];
        if (x.kind != TokenKind::Word || x.unread) {
            if (i == 0) return 0;
            // A number after the frame's words is what they say ("With 9:",
            // "Can you help me with 37:", "... on 9:"), no label's: the frame
            // holds it, and stays.
            if (x.kind == TokenKind::Number) return 0;
            const size_t label = leading_label_end(t.subspan(i));
            if (label == 0) break;
            // "Hi, #3: ...", "Hey, (a) Find ...": the label ends the frame at
            // its colon or before the question's capital.
            const size_t end = i + label;
            if (!symbol_in(t[end - 1], {":", "\uff1a"}) && !(end < n && starts_capitalised(t[end]))) break;
            return end;
        }
        const std::string w = without_apostrophes(x.lower);
        if (!in_list(w, kFrameWords) && !label_word(x) && !glued_label(x)) break;
        // "one" is a frame's word only as a pronoun after its determiner
        // ("this one", "quick one"); standing alone it counts.
        if (w == "one" && !(i > 0 && t[i - 1].kind == TokenKind::Word && in_list(t[i - 1].lower, {"this", "quick", "a", "the"})))
            return 0;
        if (glued_label(x) || label_word(x)) {
            const size_t label = leading_label_end(t.subspan(i));
            if (label > 0) return frame ? i + label : 0;
        }
        frame = true;
        ++i;
    }
    if (!frame || i == 0 || i + 1 >= n) return 0;
    const QuestionToken& end = t[i];
    if (symbol_in(end, {":", "\uff1a"}) && t[i + 1].after_space) return i + 1;
    // A quotation the sentence goes on after is part of it, and the words
    // before it are the question's own: "Is \"p & ~p\" a contradiction?".
    const auto quotation_ends_sentence = [&](size_t open) {
        size_t depth = 0;
        for (size_t k = open + 1; k < n; ++k) {
            if (opens_quote(t, k)) {
                ++depth;
            } else if (closes_quote(t, k) && depth > 0) {
                --depth;
            } else if (closes_quote(t, k) && t[k].text == closing_of(t[open].text)) {
                return k + 1 == n || t[k + 1].kind == TokenKind::Symbol;
            }
        }
        return true;
    };
    if (symbol_in(end, {"-", "\u2013", "\u2014"}) && end.after_space && t[i + 1].after_space && quote_mark(t[i + 1]))
        return i + 1;
    if (quote_mark(end) && end.after_space && quotation_ends_sentence(i)) return i;
    // A label already taken out leaves its colon: "Q: ...".
    return 0;
}

// ---- quotation --------------------------------------------------------

// The places of the quotation marks around the whole question: the first
// token opens a quotation that the last closes (before a final ".", "?" or
// "!"), and every quotation between them is closed inside.
std::optional<std::pair<size_t, size_t>> whole_quotes(std::span<const QuestionToken> t) {
    if (t.size() < 3 || !opens_quote(t, 0)) return std::nullopt;
    size_t last = t.size() - 1;
    while (last > 1 && symbol_in(t[last], {".", "?", "!"})) --last;
    if (last < 2 || t[last].text != closing_of(t[0].text) || !closes_quote(t, last)) return std::nullopt;
    size_t depth = 0;
    for (size_t i = 1; i < last; ++i) {
        if (!quote_mark(t[i])) continue;
        if (opens_quote(t, i)) {
            ++depth;
        } else if (closes_quote(t, i) && depth > 0) {
            --depth;
        } else {
            return std::nullopt;
        }
    }
    if (depth != 0) return std::nullopt;
    return std::pair{size_t{0}, last};
}

// ---- greeting ---------------------------------------------------------

// The words a greeting, thanks, sign-off or plea is made of. None of them
// asks, counts, corrects or adds anything.
constexpr std::string_view kGreetingWords[] = {
    "hi",        "hello",     "hey",      "hallo",     "hola",      "ciao",      "bonjour",   "dear",
    "greetings", "good",      "morning",  "afternoon", "evening",   "everyone",  "everybody", "folks",
    "guys",      "there",     "thanks",   "thank",     "you",       "thx",       "ty",        "tia",
    "cheers",    "regards",   "best",     "kind",      "warm",      "many",      "much",      "lot",
    "a",         "so",        "very",     "in",        "advance",   "please",    "pls",       "plz",
    "help",      "me",        "i",        "im",        "am",        "stuck",     "lost",      "confused",
    "show",      "your",      "work",     "working",   "steps",     "explain",   "reasoning", "bye",
    "goodbye",   "cya",       "later",    "sincerely", "yours",     "danke",     "gracias",   "merci",
    "grazie",    "appreciate", "appreciated", "it",    "would",     "be",        "great",     "need",
    "can",       "someone",   "anyone",   "somebody",  "all",       "ok",        "okay",      "thankyou",
    "the",       "with",      "this",     "is",        "really",    "for",       "any",       "ahead",
    "obrigado",  "obrigada",  "dank",     "je",        "wel",       "mille",     "dzi\u0119kuj\u0119", "\u0441\u043f\u0430\u0441\u0438\u0431\u043e",
    "sch\u00f6n", "schoen",   "beaucoup", "muchas",    "tack",      "takk",      "kiitos",    "arigato",
    "vielen",    "dankesch\u00f6n", "gruss", "gr\u00fc\u00dfe", "saludos", "salut",  "servus",   "moin",
    "\u043f\u0440\u0438\u0432\u0435\u0442", "\u4f60\u597d", "\u8c22\u8c22", "\u8b1d\u8b1d", "\u591a\u8c22",
    "\u3042\u308a\u304c\u3068\u3046", "\u3053\u3093\u306b\u3061\u306f", "\uac10\uc0ac\ud569\ub2c8\ub2e4",
    "\u03b5\u03c5\u03c7\u03b1\u03c1\u03b9\u03c3\u03c4\u03ce",
};

bool greeting_word(const QuestionToken& t) {
    return t.kind == TokenKind::Word && !t.unread && in_list(without_apostrophes(t.lower), kGreetingWords);
}

// A name that signs or greets: a capitalised word of letters that is no
// number word and no word of a capability ("Sam", "Anna").
bool name_word(const QuestionToken& t, const std::unordered_set<std::string>& words) {
    if (t.kind != TokenKind::Word || t.unread || t.text.empty() || !(t.text[0] >= 'A' && t.text[0] <= 'Z')) return false;
    if (t.text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
        return false;
    return !number_word_value(t.lower) && !capability_word(t, words);
}

// A sentence of greeting words, marks and at most two names at its end
// ("Cheers, Sam", "Hi Bob!"): no number, no digit, no other word. A
// smiley alone is one too.
bool greeting_sentence(std::span<const QuestionToken> t, const std::unordered_set<std::string>& words) {
    // A smiley of its own: ":-)", ";)", ":D".
    if (!t.empty() && std::all_of(t.begin() + 1, t.end(), [](const QuestionToken& x) { return !x.after_space; }) &&
        in_list(tokens_text(t, 0, t.size() - 1), {":)", ":-)", ";)", ";-)", ":D", ":-D", "=)", "^^", "^_^"}))
        return true;
    size_t greeting = 0, names = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const QuestionToken& x = t[i];
        if (x.kind == TokenKind::Symbol) {
            if (!pictograph(x) && !symbol_in(x, {",", ".", "!", "?", ";", ":", "-", "\u2013", "\u2014", "\u2026", "(", ")",
                                                 "\uff01", "\uff0c", "\u3002", "\u3001"}))
                return false;
            continue;
        }
        if (x.kind != TokenKind::Word || x.unread) return false;
        if (greeting_word(x) && names == 0) {
            ++greeting;
            continue;
        }
        if (greeting > 0 && name_word(x, words) && ++names <= 2) continue;
        return false;
    }
    return greeting > 0;
}

// A capitalised word of letters: "Team", "Sam".
bool capitalised(const QuestionToken& t) {
    return t.kind == TokenKind::Word && !t.unread && !t.text.empty() && t.text[0] >= 'A' && t.text[0] <= 'Z' &&
           t.text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
}

// The end of a greeting or sign-off signed with a name and its number that
// runs into the question without a mark ("Regards, Team 4 How many ...?",
// "Thanks, Student 42 Find ..."), or 0 when none starts at `from`: greeting
// words, one or two names, a number, then a capitalised word. It is a
// sentence of its own, so that its number is never the question's.
size_t glued_signoff_end(std::span<const QuestionToken> t, size_t from) {
    const size_t n = t.size();
    size_t i = from, greeting = 0, names = 0;
    while (i < n && (greeting_word(t[i]) || (greeting > 0 && symbol_in(t[i], {",", "!", "-", "\u2013", "\u2014"})))) {
        if (t[i].kind == TokenKind::Word) ++greeting;
        ++i;
    }
    if (greeting == 0) return 0;
    while (i < n && names < 2 && capitalised(t[i]) && t[i].text.size() >= 2 && !greeting_word(t[i])) {
        ++names;
        ++i;
    }
    if (names == 0 || i + 1 >= n || t[i].kind != TokenKind::Number || !t[i].after_space) return 0;
    ++i;
    return t[i].after_space && capitalised(t[i]) ? i : 0;
}

// The end of words that lead a sentence up to a colon and hold a number or
// a number word ("With 9:", "with 8:", "Take base = 14:", "Question 10,
// same but 10:"), or 0 when none starts at `from` or they define a letter
// ("Given n = 1:", read by the definitions): no frame takes them out, and
// they are a sentence of their own, so that their numbers are never the
// question's. The colon is followed by a blank and a word, a
// quotation or a number that counts the word after it, as a sentence
// starts after it; a colon inside brackets or a
// quotation, or after a sentence's mark, ends nothing here.
size_t counting_lead_end(std::span<const QuestionToken> t, size_t from) {
    const size_t n = t.size();
    size_t depth = 0;
    bool number = false;
    for (size_t i = from; i + 1 < n; ++i) {
        const QuestionToken& x = t[i];
        if (symbol_in(x, {".", "?", "!", ";", "\""}) || quote_mark(x)) return 0;
        if (symbol_in(x, {"(", "["})) ++depth;
        if (symbol_in(x, {")", "]"}) && depth > 0) --depth;
        // "Given n = 1:", "Letting K be 10:": a letter's definition, which
        // the definitions read where the letter stands.
        if (x.kind == TokenKind::Number && defined_letter_before(t, i)) return 0;
        number = number || number_like(x);
        if (depth > 0 || !symbol_in(x, {":", "\uff1a"}) || i == from) continue;
        const QuestionToken& next = t[i + 1];
        if (!next.after_space ||
            !(next.kind == TokenKind::Word || quote_mark(next) || (next.kind == TokenKind::Number && counts_word_after(t, i + 1))))
            return 0;
        return number ? i + 1 : 0;
    }
    return 0;
}

// The end of a plea or greeting that leads the question's sentence up to
// a comma ("Please, how many ...", "Hi Sam, find ..."), or 0: it opens with
// a plea or a greeting word, holds only greeting words and names (no digit,
// no number word), and a word follows its comma.
size_t leading_plea_end(std::span<const QuestionToken> t, const std::unordered_set<std::string>& words) {
    const size_t n = t.size();
    if (n < 3 || !greeting_word(t[0]) ||
        !in_list(without_apostrophes(t[0].lower), {"please", "pls", "plz", "hi", "hello", "hey", "hallo", "hola", "ciao",
                                                   "bonjour", "dear", "greetings", "thanks", "thank", "thx", "cheers"}))
        return 0;
    for (size_t i = 1; i + 1 < n; ++i) {
        if (t[i].kind == TokenKind::Word) continue;
        // The question after the comma starts with a word, or with a number
        // that counts the word after it ("Hi Sam, 100 letters are ...").
        const bool counted = t[i + 1].kind == TokenKind::Number && !t[i + 1].text.empty() &&
                             t[i + 1].text[0] >= '0' && t[i + 1].text[0] <= '9' && counts_word_after(t, i + 1);
        if (!symbol_is(t[i], ",") || t[i].after_space || !t[i + 1].after_space ||
            ((t[i + 1].kind != TokenKind::Word || t[i + 1].unread) && !counted))
            return 0;
        // "Thanks, Student 42 How many ...": a sign-off with a number is
        // a sentence of its own, no plea.
        if (!greeting_sentence(t.subspan(0, i + 1), words) || glued_signoff_end(t, 0) > 0) return 0;
        // The question follows in the same sentence: "Cheers, Sam." and
        // "Hey, quick one (no. 8):" lead no question.
        size_t end = i + 1;
        while (end < n && !symbol_in(t[end], {".", "?", "!", ";", ":", "\uff1a"})) ++end;
        return holds_capability_word(t.subspan(i + 1, end - i - 1), words) ? i + 1 : 0;
    }
    return 0;
}

// Where a note in brackets that closes the sentence [from, to) starts, or
// `from` when none does: a word of two letters or more opens it ("How
// many ... have (answer < 10)?", "Compute C(9, 4) (use n = 10).", "(use
// twice)"), or a comparison ("Compute phi(100) (< 5)."). A bracket glued to what is before it ("C(9, 4)"), one
// that opens with a letter ("(x - 4)", "(p -> q)"), "mod" ("(mod 7)") or
// a formula's word and no number ("(not p)") are the question's own.
size_t closing_note_start(std::span<const QuestionToken> t, size_t from, size_t to) {
    size_t close = to;
    while (close > from && (symbol_in(t[close - 1], {".", "?", "!", ";"}) || closes_quote(t, close - 1))) --close;
    if (close < from + 4 || !symbol_is(t[close - 1], ")")) return from;
    size_t open = close - 1;
    while (open > from && !symbol_in(t[open], {"(", "["})) {
        if (symbol_in(t[open - 1], {")", "]"})) return from;
        --open;
    }
    if (open <= from + 1 || !symbol_is(t[open], "(") || !t[open].after_space) return from;
    const QuestionToken& head = t[open + 1];
    // A comparison opens a note too: "Compute phi(100) (< 5)." bounds the
    // answer, and its number is no input.
    const bool comparison = symbol_in(head, {"<", ">", "=", "\u2264", "\u2265", "\u2260", "\u2248", "\u2a7d", "\u2a7e"});
    // So does a letter given a number ("(n = 3)") that the sentence does
    // not use standing alone ("(2x + k)^5 (k = 4)" uses it): the note names
    // a value of no slot, or a second value of an input named before.
    const bool named_value = head.kind == TokenKind::Word && !head.unread && reader_char_count(head.text) == 1 &&
                             close == open + 5 && symbol_is(t[open + 2], "=") && t[open + 3].kind == TokenKind::Number &&
                             std::none_of(t.begin() + static_cast<std::ptrdiff_t>(from),
                                          t.begin() + static_cast<std::ptrdiff_t>(open), [&](const QuestionToken& x) {
                                              const size_t at = static_cast<size_t>(&x - t.data());
                                              return x.kind == TokenKind::Word && x.text == head.text &&
                                                     !(at + 1 < t.size() && symbol_is(t[at + 1], "="));
                                          });
    if (!comparison && !named_value &&
        (head.kind != TokenKind::Word || head.unread || head.lower == "mod" || head.text.size() < 2 ||
         head.text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos))
        return from;
    const bool number = std::any_of(t.begin() + static_cast<std::ptrdiff_t>(open), t.begin() + static_cast<std::ptrdiff_t>(close),
                                    [](const QuestionToken& x) { return number_like(x); });
    // Without a number, a word or a comparison opens a note too ("(use
    // twice)", "(< only)"), but no word of a formula ("(not p)").
    const bool words = !in_list(head.lower, {"not", "and", "or", "xor", "implies", "iff", "nand", "nor"});
    return number || words ? open : from;
}

// ---- marks ------------------------------------------------------------

constexpr std::string_view kMarkWords[] = {"point", "points", "pt", "pts", "mark", "marks", "punkt", "punkte", "pkt"};
constexpr std::string_view kTimeWords[] = {"minute", "minutes", "min", "mins"};

// Whether the tokens are a note of marks: "2 points", "3 marks, 5 minutes".
bool marks_note(std::span<const QuestionToken> t) {
    size_t i = 0;
    bool marks = false;
    while (i < t.size()) {
        if (i > 0) {
            if (!symbol_is(t[i], ",")) return false;
            ++i;
        }
        if (i + 1 >= t.size() || t[i].kind != TokenKind::Number || !digits_and_dots(t[i].text) ||
            t[i + 1].kind != TokenKind::Word)
            return false;
        const std::string& w = t[i + 1].lower;
        if (in_list(w, kMarkWords))
            marks = true;
        else if (!in_list(w, kTimeWords))
            return false;
        i += 2;
        if (i < t.size() && symbol_is(t[i], ".") && !t[i].after_space) ++i;
    }
    return marks;
}

// The token ranges of the bracketed notes of marks.
std::vector<bool> marks_notes(std::span<const QuestionToken> t) {
    std::vector<bool> note(t.size(), false);
    for (size_t a = 0; a < t.size(); ++a) {
        const QuestionToken& x = t[a];
        if (x.kind == TokenKind::Group && x.text.size() > 2 && (x.text.front() == '[' || x.text.front() == '(')) {
            const std::vector<QuestionToken> inner = tokenize_question(std::string_view(x.text).substr(1, x.text.size() - 2));
            if (marks_note(inner)) note[a] = true;
            continue;
        }
        if (!symbol_in(x, {"(", "["})) continue;
        const std::string_view close = x.text == "(" ? ")" : "]";
        size_t b = a + 1;
        while (b < t.size() && !symbol_is(t[b], close) && !symbol_in(t[b], {"(", "["})) ++b;
        if (b >= t.size() || !symbol_is(t[b], close)) continue;
        if (marks_note(t.subspan(a + 1, b - a - 1)))
            for (size_t i = a; i <= b; ++i) note[i] = true;
        a = b;
    }
    return note;
}

void take(TracedTokens& t, Account& account, size_t from, size_t to, std::string_view shape) {
    std::vector<bool> keep(t.tokens.size(), true);
    for (size_t i = from; i < to && i < keep.size(); ++i) {
        keep[i] = false;
        account.set(t.origin[i], TokenRole::TakenOut, std::string(shape));
    }
    const bool first = from == 0;
    t.keep_if(keep);
    if (first && !t.tokens.empty()) {
        t.tokens.front().gap.clear();
        t.tokens.front().after_space = true;
    }
}

}  // namespace

std::vector<std::pair<size_t, size_t>> sentences_of(std::span<const QuestionToken> t) {
    const auto sentence_mark = [](const QuestionToken& x) { return symbol_in(x, {".", "?", "!", ";"}); };
    std::vector<std::pair<size_t, size_t>> out;
    const size_t n = t.size();
    size_t start = 0;
    bool quoted = false;
    size_t depth = 0;  // open brackets: "(8; 5, 2, 2)" is one sentence
    for (size_t i = 0; i < n; ++i) {
        if (i == start && !quoted && depth == 0) {
            size_t lead = glued_signoff_end(t, i);
            if (lead == 0) lead = counting_lead_end(t, i);
            if (lead > 0) {
                out.emplace_back(start, lead);
                start = lead;
                i = lead - 1;
                continue;
            }
        }
        if (symbol_is(t[i], "\"")) quoted = !quoted;
        if (symbol_in(t[i], {"(", "["})) ++depth;
        if (symbol_in(t[i], {")", "]"}) && depth > 0) --depth;
        if (!sentence_mark(t[i]) || depth > 0) continue;
        size_t end = i + 1;
        while (end < n && sentence_mark(t[end]) && !t[end].after_space) ++end;
        size_t closers = 0;
        while (end < n && !t[end].after_space && (closes_quote(t, end) || symbol_in(t[end], {")", "]"}))) {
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
    // A note in brackets that ends a sentence is a sentence of its own.
    std::vector<std::pair<size_t, size_t>> split;
    for (const auto& [from, to] : out) {
        const size_t note = closing_note_start(t, from, to);
        if (note > from) split.emplace_back(from, note);
        split.emplace_back(note, to);
    }
    return split;
}

std::string held_sentence_note(std::span<const QuestionToken> sentence) {
    // Every character as typed, once: a sign joined to its number keeps its
    // blank ("- 100"), as the student wrote it; what draws nothing is shown
    // as its escape.
    return held_text_note(tokens_as_typed(sentence, {0, sentence.size()}));
}

std::string held_text_note(std::string_view typed) {
    return fmt::format(fmt::runtime(kHeldSentence), shown_in_message(typed));
}

std::vector<std::string> held_beside(std::span<const QuestionToken> t, size_t from, size_t to,
                                     const std::vector<std::string>& held) {
    std::vector<std::string> letters;
    for (const std::string& note : held)
        if (const std::optional<LetterNote> named = letter_note(note)) letters.push_back(named->letter);
    std::vector<std::string> notes = held;
    // A sentence that only defines letters that a note names is said by
    // that note: "Let m = 4." beside "the letter 'm' in 'm+1' is not read".
    const auto add_notes = [&](std::span<const QuestionToken> part) {
        size_t run = 0;  // the first sentence not named yet
        for (const auto& [first, end] : sentences_of(part)) {
            const std::vector<std::string> defined = defined_letters(part.subspan(first, end - first));
            const bool said = !defined.empty() && std::all_of(defined.begin(), defined.end(), [&](const std::string& l) {
                return std::find(letters.begin(), letters.end(), l) != letters.end();
            });
            if (!said) continue;
            if (first > run) notes.push_back(held_sentence_note(part.subspan(run, first - run)));
            run = end;
        }
        if (run < part.size()) notes.push_back(held_sentence_note(part.subspan(run)));
    };
    if (from > 0) add_notes(t.subspan(0, std::min(from, t.size())));
    if (to < t.size()) add_notes(t.subspan(to));
    return notes;
}

void take_out_harmless(TracedTokens& t, Account& account, const std::unordered_set<std::string>& words) {
    // Notes of marks, wherever they stand.
    {
        const std::vector<bool> note = marks_notes(t.tokens);
        for (size_t i = 0; i < note.size(); ++i) {
            if (!note[i]) continue;
            size_t j = i;
            while (j < note.size() && note[j]) ++j;
            take(t, account, i, j, "marks");
            return take_out_harmless(t, account, words);
        }
    }
    // "Hi! \"Q4: Is 97 prime?\" Thanks!": each shape may uncover another.
    // After a greeting, a label of a number alone is none: the number
    // ("Thanks! 4466. Find ...") may be a value the student meant, and
    // stays.
    bool greeted = false;
    for (int round = 0; round < 4; ++round) {
        bool changed = false;
        if (const size_t end = leading_bullet_end(t.tokens);
            end > 0 && holds_capability_word(std::span(t.tokens).subspan(end), words)) {
            take(t, account, 0, end, "label");
            changed = true;
        }
        if (const size_t end = leading_label_end(t.tokens);
            end > 0 && end < t.tokens.size() && (!greeted || label_after_greeting(t.tokens, end)) &&
            holds_capability_word(std::span(t.tokens).subspan(end), words)) {
            take(t, account, 0, end, "label");
            changed = true;
        }
        if (const size_t end = leading_frame_end(t.tokens);
            end > 0 && end < t.tokens.size() && holds_capability_word(std::span(t.tokens).subspan(end), words)) {
            take(t, account, 0, end, "frame");
            changed = true;
        }
        if (const size_t end = changed ? 0 : leading_plea_end(t.tokens, words);
            end > 0 && holds_capability_word(std::span(t.tokens).subspan(end), words)) {
            take(t, account, 0, end, "greeting");
            greeted = true;
            changed = true;
        }
        if (const std::optional<std::pair<size_t, size_t>> q = whole_quotes(t.tokens)) {
            account.set(t.origin[q->second], TokenRole::TakenOut, "quotation");
            account.set(t.origin[q->first], TokenRole::TakenOut, "quotation");
            std::vector<bool> keep(t.tokens.size(), true);
            keep[q->first] = keep[q->second] = false;
            t.tokens[1].gap = t.tokens[0].gap;
            t.tokens[1].after_space = t.tokens[0].after_space;
            t.keep_if(keep);
            changed = true;
        }
        const std::vector<std::pair<size_t, size_t>> sentences = sentences_of(t.tokens);
        if (sentences.size() >= 2) {
            const std::span<const QuestionToken> all(t.tokens);
            std::vector<bool> greeting;
            bool question = false;
            for (const auto& [from, to] : sentences) {
                greeting.push_back(greeting_sentence(all.subspan(from, to - from), words));
                question = question || (!greeting.back() && holds_capability_word(all.subspan(from, to - from), words));
            }
            if (question && std::find(greeting.begin(), greeting.end(), true) != greeting.end()) {
                greeted = greeted || greeting.front();
                for (size_t k = sentences.size(); k-- > 0;)
                    if (greeting[k]) take(t, account, sentences[k].first, sentences[k].second, "greeting");
                changed = true;
            }
        }
        if (!changed) break;
    }
}

}  // namespace ze
