#include "ask/asides.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

namespace ze {
namespace {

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

}  // namespace ze
