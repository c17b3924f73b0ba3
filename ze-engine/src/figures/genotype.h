// Genotype figures: answers over the genotypes written as text inputs
// ("AaBb": one letter pair per gene). Bars for each genotype of each gene
// of the last genotype input, and a 3 x 3 grid over the first gene of the
// first two; every bar or cell other than the user's own is a re-solve.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "figures/context.h"
#include "figures/frame.h"
#include "figures/sampler.h"

namespace ze {

struct GenotypeInput {
    std::string name;
    std::string text;                              // trimmed
    std::vector<std::pair<char, char>> genes;      // the letter pairs as written
};

// The next genotype input from `next` on: a "text" input whose trimmed
// text has 2 to 16 ASCII letters in same-letter pairs (" AaBb " yes;
// "AaB", "Ab", "Aa1b" no).
std::optional<GenotypeInput> next_genotype_input(const FigureContext& ctx, size_t& next);
// AA, the heterozygote (Aa, or the pair as written when its letters differ:
// aA), aa.
std::vector<std::string> gene_genotypes(char x, char y);
// The text with gene g written as t: (A,a), (B,b), 1, "BB" -> "AaBB".
std::string replace_gene(const std::vector<std::pair<char, char>>& genes, size_t g, std::string_view t);
// The first letter of each pair, lower-cased: (A,a), (b,B) -> "ab".
std::string gene_letters(const std::vector<std::pair<char, char>>& genes);

std::vector<FigureContent> genotype_figures(FigureSampler& sampler, const FigureContext& ctx);

}  // namespace ze
