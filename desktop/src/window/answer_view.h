// The answer card of a capability page: a heading by outcome, a tile per
// computed value with a Copy button, the headline, the assumptions and the
// time taken; and the explanation card under it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/data.h"
#include "core/readback.h"
#include "window/theme.h"

namespace velmora {

// "Answer" for SOLVED, "An input cannot be used" for INVALID_INPUT, ...;
// "Not computed" for any code the table does not name.
std::string_view answer_heading(std::string_view code);
// The heading of a result: answer_heading(code), except that a refusal
// stating that valid inputs have no solution (an inconsistent system of
// congruences, no discrete logarithm, a directed cycle in a topological
// sort) is headed "No solution", its message kept under it.
std::string_view answer_heading(std::string_view code, std::string_view message);

// A result as a capability page shows it. A value text or an explanation
// longer than the page shows is kept as shown (shown_value,
// shown_explanation): the page then holds the text of a period of millions
// of terms once, in the value Copy takes, also while the next answer is
// being computed.
// The engine's NEEDS_INPUT message speaks to programs ("combinations needs k
// (number chosen (0..n)). Example: solve('combinations', n=10, k=3).");
// on the page it becomes MISSING_INPUT, headed "A value is missing", with
// the message naming each required field that `request_text` left out by
// its label:
//     Fill in “number chosen (0..n)”, then press Compute.
// Any other result, or one whose missing fields cannot be told, is kept.
ComputeResult page_result(ComputeResult result, const CapabilityForm& form, std::string_view request_text);

// "Computed in 0.50 ms on this computer." (two decimals below 1 ms, one
// below 100 ms, none from there).
std::string elapsed_line(double elapsed_ms);

// The value as a tile shows it: its first 1,500 characters and " …" when
// it is longer, a character beyond U+FFFF written as its escape.
std::string shown_value(std::string_view value_text);

// The explanation as its card shows it: its first 4,000 characters and
// " …" when it is longer, a character beyond U+FFFF written as its escape.
std::string shown_explanation(std::string_view explanation);

// The tooltip over a value: every digit up to 10,000 characters.
void value_tooltip(std::string_view raw_text);

// The line under a tile's value: the output's meaning, its notation written
// as mathematics ("the ciphertext c = mᵉ mod n").
std::string tile_meaning(const ResultRow& row);

// What Copy puts on the clipboard: every digit, and " unit" when there is one.
std::string copy_text(const ResultRow& row);

// One assumption of an answer as the "Assumes:" line shows it: a result's
// assumptions are the capability's conditions, word for word, so the
// condition of the same text lends its formula when the check accepts it;
// any other assumption is shown as its text.
//     "-2^(b-1) <= n < 2^(b-1)"   the formula −2^(b−1) ≤ n < 2^(b−1)
//     "p and q are distinct primes"   the text
struct AssumptionPiece {
    std::string text;
    const ze::json::Value* formula = nullptr;  // into the CapData, which outlives the pieces
};
std::vector<AssumptionPiece> assumption_pieces(const std::vector<std::string>& assumptions, const CapData* cap);

// `cap` (may be null) gives the assumptions their formulas. Every text is
// whole at any width: the card's texts wrap, a formula of the "Assumes:"
// line breaks as inline_formula_lines breaks it, and a tile too narrow for
// its value beside its symbol puts the value under it. Each text drawn is
// recorded (record_card_text) while a CardTextRecord is alive.
void answer_ui(const ComputeResult& result, const Palette& palette, const CapData* cap = nullptr);
void result_row_ui(const ResultRow& row, const Palette& palette);
void explanation_ui(std::string_view explanation);

}  // namespace velmora
