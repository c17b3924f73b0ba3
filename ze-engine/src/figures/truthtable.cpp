#include "figures/truthtable.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/numtext.h"
#include "figures/texts.h"
#include "figures/values.h"

namespace ze {

namespace {

bool is_truth_or_number(const json::Value& v) { return v.is_bool() || finite_number(v).has_value(); }

// A bool as 1 or 0, a finite number as itself.
std::optional<double> truth_number(const json::Value& v) {
    if (v.is_bool()) return v.as_bool() ? 1.0 : 0.0;
    return finite_number(v);
}

// A text of 0 and 1 digits: the values of a formula on its rows, in order.
bool is_row_digits(const json::Value& v) {
    if (!v.is_string() || v.as_string().empty()) return false;
    return std::all_of(v.as_string().begin(), v.as_string().end(), [](char c) { return c == '0' || c == '1'; });
}

// The answer of one sample, or none when the sample gives nothing usable.
// With `digits`, the answer is a formula's row values and a formula of
// constants has one row: "1" reads 1 and "0" reads 0.
std::optional<double> sampled_answer(FigureSampler& sampler, const RequestInputs& inputs, const std::string& name,
                                     bool digits = false) {
    const std::optional<std::vector<SampleValue>> sampled = sample_values(sampler, inputs);
    if (!sampled) return std::nullopt;
    const std::vector<SampleValue>& values = *sampled;
    const SampleValue* v = find_value(values, name);
    if (v == nullptr) return std::nullopt;
    if (digits) {
        if (!is_row_digits(v->value) || v->value.as_string().size() != 1) return std::nullopt;
        return v->value.as_string() == "1" ? 1.0 : 0.0;
    }
    return truth_number(v->value);
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

bool bit_of(size_t row, size_t n, size_t i) { return (row >> (n - 1 - i)) & 1; }

// Every formula input with its variables replaced by the row's words.
RequestInputs substituted_inputs(const RequestInputs& inputs, const std::vector<const FormulaInput*>& formulas,
                                 const std::vector<std::string>& variables, size_t row, const std::string& t,
                                 const std::string& f) {
    RequestInputs out = inputs;
    for (const FormulaInput* fi : formulas)
        out = inputs_with_text(out, fi->name, substitute_truth_texts(*fi, variables, row, t, f));
    return out;
}

// Whether one sample with every variable replaced by `word` solves.
bool constant_word_works(FigureSampler& sampler, const FigureContext& ctx, const std::vector<FormulaInput>& formulas,
                         const std::string& word) {
    RequestInputs inputs = ctx.inputs;
    for (const FormulaInput& f : formulas) {
        std::string text;
        size_t at = 0;
        for (const VariableOccurrence& o : f.scan.occurrences) {
            text.append(f.text, at, o.start - at);
            text += word;
            at = o.end;
        }
        text.append(f.text, at, std::string::npos);
        inputs = inputs_with_text(inputs, f.name, text);
    }
    return sample_solve(sampler, inputs).has_value();
}

std::optional<TruthTable> sample_formula_table(FigureSampler& sampler, const FigureContext& ctx,
                                               const std::vector<std::pair<std::string, std::string>>& texts) {
    // The answer must be a truth value, or the formula's own value on every
    // row written as digits (a truth table's answer): then each re-run has
    // no variables left and answers with the one digit of its one row.
    const SampleValue* answer = nullptr;
    if (const SampleValue* v = find_value(ctx.values, ctx.focus_name); v && v->value.is_bool()) answer = v;
    for (const SampleValue& v : ctx.values)
        if (!answer && v.value.is_bool()) answer = &v;
    bool row_digits = false;
    if (const SampleValue* v = find_value(ctx.values, ctx.focus_name); !answer && v && is_row_digits(v->value)) {
        answer = v;
        row_digits = true;
    }
    if (!answer) return std::nullopt;

    const std::vector<FormulaInput> formulas = formula_inputs(texts);
    if (formulas.empty()) return std::nullopt;
    std::vector<std::string> variables;
    for (const FormulaInput& f : formulas) variables.insert(variables.end(), f.scan.variables.begin(), f.scan.variables.end());
    std::sort(variables.begin(), variables.end());
    variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
    const size_t n = variables.size();
    if (n > kMaxTableVariables) return std::nullopt;
    const uint64_t rows = uint64_t{1} << n;
    if (row_digits && answer->value.as_string().size() != rows) return std::nullopt;
    // Every sample the table may take is counted before the first, so that
    // what the table shows never depends on how far the budget reaches: two
    // probes of the constant words; per formula two samples that read it
    // through the answer (four when other formulas are held at either
    // constant); then a column per formula read and the answer's column.
    const uint64_t k = formulas.size();
    const uint64_t reading_samples = row_digits ? 0 : 2 * k * (k == 1 ? 1 : 2);
    const uint64_t column_samples = (row_digits || k == 1 ? 1 : k + 1) * rows;
    if (samples_left(sampler) < 2 + reading_samples + column_samples) return std::nullopt;
    // A sample refused or stopped by a limit from here on leaves the table
    // out: a reading missing would draw the answer's column under the
    // formula's title, a cell missing would count fewer true rows than the
    // formula has.
    const uint64_t limited_before = sampler.limited;
    const auto cut_short = [&] { return sampler.limited != limited_before; };

    std::string t = "1", f = "0";
    if (!constant_word_works(sampler, ctx, formulas, "1")) {
        if (cut_short() || !constant_word_works(sampler, ctx, formulas, "true")) return std::nullopt;
        t = "true";
        f = "false";
    }

    // A formula's column holds the formula's own value in each row. The
    // capability answers for the whole request, so a row is read through
    // it: with the other formulas held at one constant, its answers for the
    // formula "1" and the formula "0" tell whether the answer follows the
    // formula (satisfiable, tautology: 1 then 0), opposes it (contradiction:
    // 0 then 1) or neither, and then the rows cannot show the formula's
    // value and the formula gets no column. A truth table's answer is the
    // formula's value already: no column of its own repeats it.
    const double base = row_digits ? 0.0 : *truth_number(answer->value);
    struct Reading {
        const FormulaInput* formula;
        std::string others;  // the constant the other formulas are held at
        bool negated;
    };
    std::vector<Reading> readings;
    for (const FormulaInput& fi : formulas) {
        if (row_digits) break;
        for (const std::string& other : {t, f}) {
            RequestInputs held = ctx.inputs;
            for (const FormulaInput& o : formulas)
                if (&o != &fi) held = inputs_with_text(held, o.name, other);
            const std::optional<double> on = sampled_answer(sampler, inputs_with_text(held, fi.name, t), answer->name);
            const std::optional<double> off = sampled_answer(sampler, inputs_with_text(held, fi.name, f), answer->name);
            if (cut_short()) return std::nullopt;
            if (on && off && ((*on == 1 && *off == 0) || (*on == 0 && *off == 1))) {
                readings.push_back({&fi, other, *on == 0});
                break;
            }
            if (formulas.size() == 1) break;  // no other formula to hold
        }
    }

    TruthTable table;
    table.variables = variables;
    table.answer_name = answer->name;
    table.answer_label = answer->label.empty() ? answer->name : answer->label;
    table.base_answer = base;
    table.formula_values = row_digits;
    for (const FormulaInput& fi : formulas) table.formula_names.push_back(fi.name);
    std::vector<const FormulaInput*> relevant;
    for (const Reading& reading : readings) relevant.push_back(reading.formula);
    const std::vector<std::string> headers = column_headers(relevant);
    for (size_t c = 0; c < readings.size(); ++c) {
        const Reading& reading = readings[c];
        RequestInputs held = ctx.inputs;
        for (const FormulaInput& o : formulas)
            if (&o != reading.formula) held = inputs_with_text(held, o.name, reading.others);
        ValueColumn column{headers[c], std::vector<std::optional<double>>(rows)};
        for (size_t r = 0; r < rows; ++r) {
            column.values[r] = sampled_answer(sampler, substituted_inputs(held, {reading.formula}, variables, r, t, f),
                                              answer->name);
            if (column.values[r] && reading.negated) column.values[r] = 1.0 - *column.values[r];
        }
        table.columns.push_back(std::move(column));
    }
    // One formula read row by row: its column is the table's, and an answer
    // column beside it would only repeat it (or its negation) under the
    // name of the whole answer.
    if (formulas.size() == 1 && readings.size() == 1) {
        table.formula_values = true;
        for (const std::optional<double>& v : table.columns.back().values)
            if (v && *v != 0) ++table.true_count;
    } else {
        std::vector<const FormulaInput*> all;
        for (const FormulaInput& fi : formulas) all.push_back(&fi);
        ValueColumn answers{answer->name, std::vector<std::optional<double>>(rows)};
        for (size_t r = 0; r < rows; ++r) {
            answers.values[r] = sampled_answer(sampler, substituted_inputs(ctx.inputs, all, variables, r, t, f),
                                               answer->name, row_digits);
            if (answers.values[r] && *answers.values[r] != 0) ++table.true_count;
        }
        table.columns.push_back(std::move(answers));
    }
    if (cut_short()) return std::nullopt;

    if (formulas.size() == 1)
        for (const SampleValue& v : ctx.values) {
            if (!v.value.is_object() || v.value.size() < 1 || v.value.size() > n) continue;
            bool fits = true;
            for (const auto& [key, value] : v.value.as_object())
                fits = fits && std::binary_search(variables.begin(), variables.end(), key) && is_truth_or_number(value);
            if (!fits) continue;
            table.ring = ring_row(variables, v.value);
            table.ring_source = output_words(v);
            break;
        }
    return table;
}

std::optional<TruthTable> sample_assignment_table(FigureSampler& sampler, const FigureContext& ctx,
                                                  const SampleValue& answer, const std::string& name,
                                                  const std::string& text,
                                                  const std::vector<AssignmentEntry>& entries) {
    const size_t k = entries.size();
    const uint64_t rows = uint64_t{1} << k;
    // Every row is one sample: all 2^k must fit.
    if (samples_left(sampler) < rows) return std::nullopt;
    const uint64_t limited_before = sampler.limited;

    TruthTable table;
    table.assignment_mode = true;
    table.answer_name = answer.name;
    table.answer_label = answer.label.empty() ? answer.name : answer.label;
    table.base_answer = *truth_number(answer.value);
    const FigureField* field = ctx.field(name);
    table.assignment_input = field != nullptr ? field_words(*field) : name;
    table.assignment_text = text;
    size_t entered = 0;
    for (size_t i = 0; i < k; ++i) {
        table.variables.push_back(entries[i].name);
        const std::string word = text.substr(entries[i].value_start, entries[i].value_end - entries[i].value_start);
        const char c = word.empty() ? '0' : static_cast<char>(word[0] | 0x20);
        if (c == '1' || c == 't') entered |= size_t{1} << (k - 1 - i);
    }
    table.ring = entered;

    ValueColumn answers{answer.name, std::vector<std::optional<double>>(rows)};
    for (size_t r = 0; r < rows; ++r) {
        // Each value keeps the style it was typed in: digits stay digits.
        std::string row_text;
        size_t at = 0;
        for (size_t i = 0; i < k; ++i) {
            const AssignmentEntry& e = entries[i];
            const bool digit = text[e.value_start] == '0' || text[e.value_start] == '1';
            const bool on = bit_of(r, k, i);
            row_text.append(text, at, e.value_start - at);
            row_text += digit ? (on ? "1" : "0") : (on ? "true" : "false");
            at = e.value_end;
        }
        row_text.append(text, at, std::string::npos);
        answers.values[r] = sampled_answer(sampler, inputs_with_text(ctx.inputs, name, row_text), answer.name);
        if (answers.values[r] && *answers.values[r] != 0) ++table.true_count;
    }
    table.columns.push_back(std::move(answers));
    // A row refused or stopped by a limit is no row the inputs leave
    // without an answer: the table is left out rather than drawn without it.
    if (sampler.limited != limited_before) return std::nullopt;
    return table;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> declared_text_inputs(const FigureContext& ctx) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, value] : ctx.inputs) {
        const FigureField* f = ctx.field(name);
        if (f == nullptr || f->type != "text") continue;
        if (const auto t = input_text(value)) out.emplace_back(name, *t);
    }
    return out;
}

std::vector<FormulaInput> formula_inputs(const std::vector<std::pair<std::string, std::string>>& texts) {
    std::vector<FormulaInput> out;
    bool formula = false;
    for (const auto& [name, text] : texts) formula = formula || scan_formula(text).has_value();
    if (!formula) return out;
    // Beside a formula, a lone variable or a constant is a formula too: "p"
    // against "p | (q & ~q)" is tabulated over p and q, both sides shown,
    // as the capability compares them.
    for (const auto& [name, text] : texts)
        if (auto scan = scan_formula_part(text)) out.push_back({name, text, std::move(*scan)});
    return out;
}

std::string substitute_truth_texts(const FormulaInput& f, const std::vector<std::string>& variables, size_t row,
                                   const std::string& true_word, const std::string& false_word) {
    const size_t n = variables.size();
    std::string out;
    size_t at = 0;
    for (const VariableOccurrence& o : f.scan.occurrences) {
        out.append(f.text, at, o.start - at);
        bool on = false;
        for (size_t i = 0; i < n; ++i)
            if (variables[i] == o.name) {
                on = bit_of(row, n, i);
                break;
            }
        out += on ? true_word : false_word;
        at = o.end;
    }
    out.append(f.text, at, std::string::npos);
    return out;
}

std::string ring_text(const std::vector<std::string>& variables, size_t row) {
    std::vector<std::string> pairs;
    for (size_t i = 0; i < variables.size(); ++i)
        pairs.push_back(fmt::format("{} = {}", variables[i], bit_of(row, variables.size(), i) ? 1 : 0));
    return join(pairs, ", ");
}

size_t ring_row(const std::vector<std::string>& variables, const json::Value& object) {
    size_t row = 0;
    const size_t n = variables.size();
    for (size_t i = 0; i < n; ++i) {
        const json::Value* v = object.find(variables[i]);
        if (v == nullptr) continue;
        const std::optional<double> x = truth_number(*v);
        if (x && *x != 0) row |= size_t{1} << (n - 1 - i);
    }
    return row;
}

std::vector<std::string> column_headers(const std::vector<const FormulaInput*>& relevant) {
    std::vector<std::string> out;
    for (const FormulaInput* f : relevant) out.push_back(f->name);
    return out;
}

std::optional<TruthTable> sample_truth_table(FigureSampler& sampler, const FigureContext& ctx) {
    const SampleValue* answer = nullptr;
    if (const SampleValue* v = find_value(ctx.values, ctx.focus_name); v && is_truth_or_number(v->value)) answer = v;
    for (const SampleValue& v : ctx.values)
        if (!answer && is_truth_or_number(v.value)) answer = &v;
    if (!answer) return std::nullopt;

    const auto texts = declared_text_inputs(ctx);
    for (const auto& [name, text] : texts)
        if (const auto entries = read_assignment(text))
            return sample_assignment_table(sampler, ctx, *answer, name, text, *entries);
    return sample_formula_table(sampler, ctx, texts);
}

FigureContent truth_table_content(const TruthTable& table, const FigureContext& ctx) {
    const size_t n = table.variables.size();
    const size_t rows = size_t{1} << n;
    FigureContent content;
    if (n <= 4) {
        truth_table_svg(content.body, table.variables, table.columns, table.ring.has_value(), table.ring.value_or(0),
                        ctx.answer_line);
    } else {
        karnaugh_map_svg(content.body, table.variables, table.columns.back().values, table.ring.has_value(),
                         table.ring.value_or(0), ctx.answer_line);
    }
    const std::string variables = join(table.variables, ", ");
    if (table.assignment_mode) {
        content.title = fmt::format("Truth table: {} for every value of {}", table.answer_name, variables);
        content.caption = fmt::format(
            "{0} for each of the {1} assignments of 0 and 1 to {2}{3}, each computed with that assignment as {4} and "
            "your other inputs as entered; {5} of {1} give a nonzero value. {6}: your {4} ({7}) gives {8} {9}.",
            first_upper(label_stem(table.answer_label)), rows, variables,
            n >= 5 ? " (cells ordered as a Karnaugh map)" : "", table.assignment_input, table.true_count,
            n <= 4 ? "Ringed row" : "Ringed cell", cut_text(table.assignment_text, 40), table.answer_name,
            stated_number(number_words(table.base_answer), kStatedNumberChars));
        return content;
    }
    const std::string formulas = join(table.formula_names, " and ");
    content.title = fmt::format("Truth table of {} over {}", formulas, variables);
    std::vector<std::string> headers;
    for (size_t c = 0; c + 1 < table.columns.size(); ++c) headers.push_back(table.columns[c].name);
    content.caption = fmt::format(
        "Every assignment of true (1) and false (0) to {} ({} {}), each computed with the variables of {} replaced by "
        "those values. ",
        variables, rows, n <= 4 ? "rows" : "cells, ordered as a Karnaugh map", formulas);
    if (table.formula_values) {
        content.caption += fmt::format("Column {}: the formula's value in that row; {} of {} rows make it true.",
                                       table.columns.back().name, table.true_count, rows);
    } else {
        std::string part;
        if (headers.size() == 1 && n <= 4)
            part = fmt::format("Column {}: the formula's value in that row; ", headers[0]);
        else if (!headers.empty() && n <= 4)
            part = fmt::format("Columns {}: each formula's value in that row; ", join(headers, ", "));
        part += fmt::format("column {} ({}): the answer for that row's values alone; {} of {} rows give true.",
                            table.answer_name, lower_first(table.answer_label), table.true_count, rows);
        content.caption += first_upper(part);
    }
    if (table.ring)
        content.caption += fmt::format(" Ringed: {} ({}).", table.ring_source, ring_text(table.variables, *table.ring));
    return content;
}

std::optional<FigureContent> truth_table_figure(FigureSampler& sampler, const FigureContext& ctx) {
    const std::optional<TruthTable> table = sample_truth_table(sampler, ctx);
    if (!table) return std::nullopt;
    return truth_table_content(*table, ctx);
}

}  // namespace ze
