// What a withheld question's form may hold.
//
// A form that opens without an answer is filled only with what the student
// typed in each field's own slot. A value stays in its field only when it is
// the field's reading of one run of the question as typed such that
//   - the run stands in the clause whose wording the form's capability reads
//     (or in a statement that names the field, where no slot writes it);
//   - the run is whole: no digit stands just outside it, parted from it only
//     by blanks, breaks, marks, characters that draw nothing or a glued comma
//     or dot ("32\u2006\u007f33" holds no whole 32; "12,34" no whole 34);
//   - the run was typed: a documented example's value, a value never written
//     and a statement put into another text fill nothing.
// Every other value is taken out and the field is left empty:
//     "Decrypt c = 32\u2006\u007f33 with ... d = 2753, n = 3233."  c empty, d and n kept
//     "Given k = 9, what is 10 choose 1?"                           k empty (written twice)
//     "PS: 99\nHow many positive integer solutions does ..."        nothing from "PS: 99"
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "solver/pack.h"

namespace ze {

// A piece of the question [from, to) in bytes, read apart from the others.
// A statement ("Given k = 9", "Let n = 9.") or a note in brackets
// ("(k = 7)") names one letter and one value; `name` and [value_from,
// value_to) are those, and `note` tells the note from the statement.
struct QuestionClause {
    size_t from = 0;
    size_t to = 0;
    bool statement = false;
    bool note = false;
    std::string name;
    size_t value_from = 0;
    size_t value_to = 0;
};

// The clauses of a question, cut at every joiner that parts every question:
// ";", every line end (LF, CR, U+0085, U+2028, U+2029, VT, FF), a dash
// other than the hyphen-minus between blanks, "also" and "then"; and at the
// joiners `apart` names ([from, to) in bytes, as QuestionsApart gives them):
// a comma or "and" that parts two questions of their own.
// Statements, notes and a label with a number alone ("PS: 99") are clauses
// of their own. Clauses that hold nothing but blanks and joiners are left
// out. A comma and "and" cut nowhere else, nor does a sentence's end (the
// reader reads sentences apart itself): documented
// wordings join their own parts with them ("Is 12 squarefree, and what is
// its Möbius value?").
std::vector<QuestionClause> question_clauses(std::string_view question,
                                             std::span<const std::pair<size_t, size_t>> apart = {});

// The whole runs of digits of a text [from, to) in bytes: each run goes from
// a digit to a digit and takes in every digit parted from it only by blanks,
// breaks, marks, characters that draw nothing, or a comma, dot, apostrophe
// or underscore glued to the digit before it ("32\u2006\u007f33", "12,34",
// "10 000" are one run each).
std::vector<std::pair<size_t, size_t>> whole_digit_runs(std::string_view text, size_t from, size_t to);

// How a text reads alone: the reader's outcome for it (the capability and
// inputs of the form it opens, or its answer).
using ClauseReader = std::function<json::Value(std::string_view)>;

// A question that asks several questions, however they are joined: the
// clauses, each of which reads as a question of its own, answered alone
// ("Compute C(52, 5) and compute phi(100).", "Compute C(10, 3), and what is
// 17 mod 5?"). `clauses` are their bytes without the joiners and the
// joining words ("and", "also", "then"); `readings` how each reads alone;
// `apart` the comma and "and" joiners that part them, for
// question_clauses.
struct QuestionsApart {
    std::vector<std::pair<size_t, size_t>> clauses;
    std::vector<json::Value> readings;
    std::vector<std::pair<size_t, size_t>> apart;
};

// The questions a question asks apart, when it falls into two or more
// clauses that each read as a question of their own, answered; none
// otherwise. A comma or "and" parts clauses only before a word that opens a
// documented question of the model ("what", "compute"). Where several cuts
// do, the longest clauses are kept, so a documented wording's own commas
// and "and" stay inside its clause.
std::optional<QuestionsApart> questions_apart(const Model& model, std::string_view question, const ClauseReader& read);

// The withheld outcome `out` of a question that asks the questions `apart`:
// the form that opens is that of one clause, filled from that clause alone,
// and the message names the other clauses as sentences the reader does not
// read. Where `out` is a clause's form with that clause's values, it is
// returned as it is. Else the clause is the first whose capability `out`
// opens, else the first; where two clauses or more ask its capability, the
// form is filled from none of them, and the message names them.
json::Value open_one_of(const Model& model, std::string_view question, json::Value out, const QuestionsApart& apart);

// The withheld outcome `out` of `question` with every input that breaks the
// rule above taken out (and needed again, when the field needs it). An
// answered outcome is returned as it is. `read` reads one clause alone; it
// is asked only for questions of several clauses or with a statement.
// `apart` are the joiners that part questions of their own (see
// question_clauses).
json::Value typed_fill(const Model& model, std::string_view question, json::Value out, const ClauseReader& read,
                       std::span<const std::pair<size_t, size_t>> apart = {});

}  // namespace ze
