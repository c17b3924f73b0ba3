/*
 * Turns genotype texts among the inputs into at most two figures of the first answer series: a bar
 * chart and a 3 x 3 grid. The inputs are collected first, and nothing is drawn unless at least two
 * of them spell the same genes in the same order. Both charts then work alike: list three
 * genotypes for a gene, write one of them into the text, solve again through the sampler and read
 * the same answer. The user's own combination takes the value already in the context instead of a
 * new solve. The sampler is shared, so its remaining samples are checked before each chart, the
 * bars first.
 */
#include "figures/genotype.h"

#include <cmath>

#include <fmt/format.h>

#include "base/numtext.h"
#include "figures/charts.h"
#include "figures/texts.h"
#include "figures/values.h"
#include "solver/coerce.h"

namespace ze {

namespace {

// Sixteen letters are eight genes, so at most 24 bars, of which 16 need a solve.
constexpr size_t kMaxGenotypeLetters = 16;

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string answer_name(const AnswerRef& ref) {
    // The stored index counts from 0 and the shown one from 1: index 0 of p reads "p[1]".
    return ref.index ? fmt::format("{}[{}]", ref.name, *ref.index + 1) : ref.name;
}

// R's value after the genotype texts are changed, or none.
std::optional<double> sample_answer(FigureSampler& sampler, const RequestInputs& inputs, const AnswerRef& ref) {
    const std::optional<std::vector<SampleValue>> values = sample_values(sampler, inputs);
    if (!values) return std::nullopt;
    return answer_number(*values, ref);
}

}  // namespace

// `next` moves past every input it reads, rejected ones too, so a caller that keeps passing the
// same variable meets each input once and finally gets none.
std::optional<GenotypeInput> next_genotype_input(const FigureContext& ctx, size_t& next) {
    while (next < ctx.inputs.size()) {
        const auto& [name, value] = ctx.inputs[next++];
        const FigureField* field = ctx.field(name);
        if (field == nullptr || field->declaration == nullptr || field->declaration->type != "text") continue;
        const std::optional<std::string> text = input_text(value);
        if (!text) continue;
        const std::string trimmed(trim_white_space(*text));
        // The even length also keeps the read of `trimmed[i + 1]` below inside the text.
        if (trimmed.size() < 2 || trimmed.size() > kMaxGenotypeLetters || trimmed.size() % 2 != 0) continue;
        bool letters = true;
        // Letters are checked before pairs because ascii_lower leaves other characters alone: "11"
        // would otherwise pass as a pair.
        for (const char c : trimmed) letters = letters && ascii_letter(c);
        if (!letters) continue;
        GenotypeInput g{name, trimmed, {}};
        bool pairs = true;
        for (size_t i = 0; i < trimmed.size(); i += 2) {
            pairs = pairs && ascii_lower(trimmed[i]) == ascii_lower(trimmed[i + 1]);
            g.genes.emplace_back(trimmed[i], trimmed[i + 1]);
        }
        if (pairs) return g;
    }
    return std::nullopt;
}

std::vector<std::string> gene_genotypes(char x, char y) {
    // Only `x` sets the letter, so the two must be the same letter in either case.
    const char upper = ascii_upper(x), lower = ascii_lower(x);
    // Exactly one of the three equals the pair as written, which the charts rely on to find the
    // user's own bar or cell. For (a,A) the list is AA, aA, aa; a fixed "Aa" would match nothing.
    return {std::string{upper, upper}, x == y ? std::string{upper, lower} : std::string{x, y},
            std::string{lower, lower}};
}

std::string replace_gene(const std::vector<std::pair<char, char>>& genes, size_t g, std::string_view t) {
    std::string text;
    // An index `g` past the last gene changes nothing.
    for (size_t i = 0; i < genes.size(); ++i) {
        if (i == g) text += t;
        else text += std::string{genes[i].first, genes[i].second};
    }
    return text;
}

std::string gene_letters(const std::vector<std::pair<char, char>>& genes) {
    std::string letters;
    for (const auto& [x, y] : genes) letters += ascii_lower(x);
    return letters;
}

std::vector<FigureContent> genotype_figures(FigureSampler& sampler, const FigureContext& ctx) {
    std::vector<FigureContent> figures;
    if (ctx.series.empty()) return figures;
    const AnswerRef& ref = ctx.series.front();
    std::vector<GenotypeInput> inputs;
    size_t next = 0;
    while (std::optional<GenotypeInput> g = next_genotype_input(ctx, next)) inputs.push_back(std::move(*g));
    // One genotype input alone gives no figure, not even the bars.
    if (inputs.size() < 2) return figures;
    // Order counts: AaBb gives "ab" and BbAa gives "ba", so that pair is refused, and a single
    // differing input drops both figures.
    for (const GenotypeInput& g : inputs)
        if (gene_letters(g.genes) != gene_letters(inputs.front().genes)) return figures;

    const std::optional<double> y0 = answer_number(ctx.values, ref);
    // "= 0.25", as the page's row gives the answer.
    const std::string y0_text =
        y0 ? stated_number(answer_words(ctx.values, ref).value_or(number_words(*y0)), kStatedNumberChars) : std::string();
    const std::string name = answer_name(ref);
    const std::string label = answer_label(ref, ctx.values);
    const std::string about = label_stem(label);
    // Titles are wrapped by the window, not cut.
    const std::string title_about = first_upper(label_stem(answer_label(ref, ctx.values, kWholeText)));

    // Bars over the last genotype input.
    const GenotypeInput& last = inputs.back();
    // Two solves per gene, since one of its three genotypes is the user's own: AaBb needs 4 solves
    // for 6 bars.
    if (samples_left(sampler) >= 2 * last.genes.size()) {
        std::vector<std::string> labels;
        BarSeries series{"", {}};
        std::vector<size_t> highlighted;
        for (size_t g = 0; g < last.genes.size(); ++g) {
            const std::string current{last.genes[g].first, last.genes[g].second};
            for (const std::string& t : gene_genotypes(last.genes[g].first, last.genes[g].second)) {
                if (t == current) {
                    // The size before the label is added is this bar's index. AaBb highlights bars
                    // 1 and 4.
                    highlighted.push_back(labels.size());
                    series.values.push_back(y0);
                } else {
                    // Each text starts from the genes as entered, so changes never add up across
                    // bars. A failed solve leaves an empty value, which keeps values and labels in
                    // step.
                    series.values.push_back(
                        sample_answer(sampler, inputs_with_text(ctx.inputs, last.name, replace_gene(last.genes, g, t)), ref));
                }
                labels.push_back(t);
            }
        }
        size_t present = 0;
        for (const auto& v : series.values) present += v.has_value();
        if (!labels.empty() && present >= 2) {
            FigureContent c;
            std::vector<UnlabelledBar> unlabelled;
            c.body = bar_chart_body(labels, {series}, highlighted, fmt::format("Genotype of one gene of {}", last.name),
                                    label, ctx.answer_line, &unlabelled);
            c.title = fmt::format("{} for each genotype of each gene of {}", title_about, last.name);
            c.caption = fmt::format(
                "Each bar: {0} with one gene of {1} changed to the genotype under it, every other gene and input as you "
                "entered them. Highlighted: your {1} = {2}, which gives {3} {4}.",
                lower_first(about), last.name, last.text, name, y0_text);
            // `unlabelled` is filled while the body is drawn, so this sentence has to come after
            // it.
            c.caption += unlabelled_bars_sentence(unlabelled, [&](const UnlabelledBar& b) { return labels[b.category]; });
            if (!c.body.empty()) figures.push_back(std::move(c));
        }
    }

    // The grid over the first gene of the first two.
    const GenotypeInput& p = inputs[0];
    // With exactly two genotype inputs this is also the one the bars vary.
    const GenotypeInput& q = inputs[1];
    // Nine cells less the user's own.
    if (samples_left(sampler) >= 8) {
        const std::vector<std::string> rows = gene_genotypes(p.genes[0].first, p.genes[0].second);
        const std::vector<std::string> cols = gene_genotypes(q.genes[0].first, q.genes[0].second);
        const std::string p_current{p.genes[0].first, p.genes[0].second};
        const std::string q_current{q.genes[0].first, q.genes[0].second};
        // A cell whose solve gives no number stays NaN.
        Matrix cells(3, std::vector<double>(3, NAN));
        size_t finite = 0;
        for (size_t r = 0; r < 3; ++r)
            for (size_t c = 0; c < 3; ++c) {
                std::optional<double> v;
                // Row and column must both match, which happens in one cell only.
                if (rows[r] == p_current && cols[c] == q_current) {
                    v = y0;
                } else {
                    const RequestInputs changed =
                        inputs_with_text(inputs_with_text(ctx.inputs, p.name, replace_gene(p.genes, 0, rows[r])), q.name,
                                         replace_gene(q.genes, 0, cols[c]));
                    v = sample_answer(sampler, changed, ref);
                }
                if (v) cells[r][c] = *v;
                // Infinite or NaN answers are stored in the cell but don't count towards the four
                // needed for a grid.
                finite += v && std::isfinite(*v);
            }
        if (finite >= 4) {
            std::vector<std::string> row_labels, col_labels;
            for (const std::string& r : rows) row_labels.push_back(fmt::format("{} {}", p.name, r));
            for (const std::string& c : cols) col_labels.push_back(fmt::format("{} {}", q.name, c));
            FigureContent c;
            c.body = cell_grid_body(cells, row_labels, col_labels, ctx.answer_line);
            c.title = fmt::format("{} for every genotype of the first gene of {} and {}", title_about, p.name, q.name);
            c.caption = fmt::format(
                "Each cell: {0} with the first gene of {1} (row) and of {2} (column) as labelled, every other gene and "
                "input as you entered them (your {1} = {3}, {2} = {4}; {5} {6}).",
                lower_first(about), p.name, q.name, p.text, q.text, name, y0_text);
            figures.push_back(std::move(c));
        }
    }
    return figures;
}

}  // namespace ze
