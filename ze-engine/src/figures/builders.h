// Figure kinds that need no sweep: the letter shift of a cipher, the
// answer for growing prefixes of letter texts, the answer for every choice
// of a choice input, a matrix answer as shaded cells, a dictionary answer
// and answers of one unit as bars.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/context.h"
#include "figures/frame.h"
#include "figures/sampler.h"

namespace ze {

// "The greatest common divisor, as computed", "The computed number of partitions of n".
std::string computed_title(std::string_view text);

std::optional<FigureContent> letter_shift_figure(const FigureContext& ctx);
std::optional<FigureContent> each_choice_figure(FigureSampler& sampler, const FigureContext& ctx);
std::optional<FigureContent> matrix_output_figure(const FigureContext& ctx);
std::optional<FigureContent> dict_output_figure(const FigureContext& ctx, size_t minimum);
std::optional<FigureContent> values_side_by_side_figure(const FigureContext& ctx, size_t minimum);
std::optional<FigureContent> prefix_figure(FigureSampler& sampler, const FigureContext& ctx);

// Letter texts: inputs declared "text" whose text has 3 to 400 characters,
// each an ASCII letter, a blank, or an alphabetic character above U+00A9.
std::vector<std::pair<std::string, std::string>> letter_text_inputs(const FigureContext& ctx);
// Up to k increasing prefix lengths of a text of n characters, the last n.
std::vector<size_t> prefix_lengths(size_t n, size_t k);
// The first L characters of the text for each length, cut to their last
// letters: "..efgh".
std::vector<std::string> prefix_labels(std::string_view text, const std::vector<size_t>& lengths);
// "name" or "name[index + 1]".
std::string value_ref_text(const AnswerRef& ref);

}  // namespace ze
