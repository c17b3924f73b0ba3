// The truth-table figure: for a formula input (or an assignment of truth
// values), every combination of 0 and 1 is solved again through the
// sampler and the answers are drawn as a table (up to four variables) or a
// Karnaugh-ordered grid (five and six). Each row is a real re-run of the
// capability with the variables replaced by constants.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "figures/context.h"
#include "figures/frame.h"
#include "figures/sampler.h"
#include "figures/scan.h"
#include "figures/truthdraw.h"

namespace ze {

// The request's inputs declared "text" that have a plain text, in order.
std::vector<std::pair<std::string, std::string>> declared_text_inputs(const FigureContext& ctx);

struct FormulaInput {
    std::string name;
    std::string text;
    FormulaScan scan;
};
// The text inputs that hold formulas, in order: none unless one is a
// formula by scan_formula; beside it, any text that scan_formula_part reads
// (a lone variable, a constant) counts as well.
std::vector<FormulaInput> formula_inputs(const std::vector<std::pair<std::string, std::string>>& texts);

// The formula with every variable occurrence replaced by the true or the
// false word, by the variable's bit in the row (the first variable is the
// most significant bit; a name not among the variables counts as false).
std::string substitute_truth_texts(const FormulaInput& f, const std::vector<std::string>& variables, size_t row,
                                   const std::string& true_word, const std::string& false_word);

// The pairs "p = 1, q = 0" of a row.
std::string ring_text(const std::vector<std::string>& variables, size_t row);
// The row of an object of variable values (true or nonzero sets the bit).
size_t ring_row(const std::vector<std::string>& variables, const json::Value& object);
// The headers of the relevant formula inputs: their names.
std::vector<std::string> column_headers(const std::vector<const FormulaInput*>& relevant);

// The sampled table before drawing.
struct TruthTable {
    bool assignment_mode = false;
    std::vector<std::string> variables;
    std::vector<ValueColumn> columns;  // the relevant formula inputs, then the answer
    std::string answer_name;
    std::string answer_label;
    double base_answer = 0.0;
    // The answer is the formula's value on every row (its digits), so the
    // answer column is the formula's own and no formula column repeats it.
    bool formula_values = false;
    size_t true_count = 0;
    std::optional<size_t> ring;
    std::string ring_source;  // the output that gave the ring, as a sentence names it (formula mode)
    std::vector<std::string> formula_names;  // formula mode
    std::string assignment_input;            // assignment mode: the input as a sentence names it
    std::string assignment_text;
};

std::optional<TruthTable> sample_truth_table(FigureSampler& sampler, const FigureContext& ctx);
FigureContent truth_table_content(const TruthTable& table, const FigureContext& ctx);
std::optional<FigureContent> truth_table_figure(FigureSampler& sampler, const FigureContext& ctx);

}  // namespace ze
