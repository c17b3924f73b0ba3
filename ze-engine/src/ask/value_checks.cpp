// The checks that a candidate procedure gives what the question asks for:
// the asked output and its qualifiers, words that belong to other
// capabilities, the words that tell apart capabilities with the same
// inputs, and the asked phrase against the procedure's words.
#include <unicode/uchar.h>

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "ask/asked.h"
#include "ask/formula_text.h"
#include "ask/value_steps.h"
#include "ask/words.h"

namespace ze {
namespace {

constexpr std::string_view arithmetic_words[] = {
    "divided",  "divide",   "ratio",    "times",      "plus",       "minus",      "multiplied", "multiply",
    "product",  "squared",  "square",   "root",       "twice",      "double",     "triple",     "half",
    "adding",   "add",      "subtract", "subtracting", "difference", "quotient",  "reciprocal", "inverse",
    "percent",  "percentage", "fraction", "proportion", "total",     "combined",
};
constexpr std::string_view question_words[] = {
    "how",     "what",    "find",    "give",     "which",    "state",     "obtain",
    "compute", "express", "predict", "estimate", "evaluate", "calculate", "determine",
};

constexpr std::string_view yes_no_leads[] = {"is", "are", "does", "do", "can", "could", "will", "would", "has", "have"};

template <size_t N>
bool in_table(const std::string_view (&table)[N], std::string_view word) {
    return std::find(std::begin(table), std::end(table), word) != std::end(table);
}

bool is_upper(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}
bool is_decimal_digit(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

// At least two characters, each an upper-case letter or a decimal digit;
// with `need_letter`, at least one of them a letter.
bool in_capitals(std::string_view text, bool need_letter) {
    size_t chars = 0;
    bool letter = false;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_utf8_char(text, i);
        ++chars;
        if (is_upper(c))
            letter = true;
        else if (!is_decimal_digit(c))
            return false;
    }
    return chars >= 2 && (letter || !need_letter);
}

// Whether a word of at least two characters holds a lower-case letter: a
// question without one is written all in capitals, and there capitals mark
// no acronym ("FIND THE NUMBER OF PARTITIONS OF 20" reads as in lower case).
bool has_lower_case_word(std::span<const QuestionToken> tokens) {
    for (const QuestionToken& t : tokens) {
        if (t.kind != TokenKind::Word || reader_char_count(t.text) < 2) continue;
        for (size_t i = 0; i < t.text.size();) {
            const char32_t c = next_utf8_char(t.text, i);
            if (c < 0x80 ? (c >= 'a' && c <= 'z') : u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE))
                return true;
        }
    }
    return false;
}

size_t capability_position(const ReadingIndex& index, const std::string& key) {
    for (size_t i = 0; i < index.capabilities.size(); ++i)
        if (index.capabilities[i].kind == "procedure" && index.capabilities[i].key == key) return i;
    return index.capabilities.size();
}

void insert_content(WordSet& set, std::string_view text) {
    for (std::string& w : content_words(text)) set.insert(std::move(w));
}

const OutputSpec* output_named(const Procedure& p, const std::string& symbol) {
    for (const OutputSpec& out : p.outputs)
        if (out.symbol == symbol) return &out;
    return nullptr;
}

// The words of the capability's own texts (its name, input and output
// labels, documented questions and checks, templates and listed
// questions), as written and normalised: a word of them is never foreign
// to it.
WordSet make_own_text_words(const ValueReaderState& s) {
    WordSet words;
    if (const auto it = s.index.own_words.find(s.procedure.key); it != s.index.own_words.end())
        words.insert(it->second.begin(), it->second.end());
    const auto add = [&](const std::string& text) {
        for (const QuestionToken& t : tokenize_question(text))
            if (t.kind == TokenKind::Word)
                for (std::string& w : text_word_forms(t.lower)) words.insert(std::move(w));
    };
    for (const std::string& t : s.procedure.templates) add(t);
    for (const std::string& q : s.procedure.questions) add(q);
    return words;
}

// own_text_words, kept in the index for a capability of the index's model:
// they are the same for every question.
std::shared_ptr<const WordSet> own_text_words(const ValueReaderState& s) {
    return kept_word_set(s.index, "own texts", s.procedure, [&] { return make_own_text_words(s); });
}

// focus_words of the procedure's name, kept in the index.
std::shared_ptr<const WordSet> name_focus_words(const ReadingIndex& index, const Procedure& p) {
    return kept_word_set(index, "name focus", p, [&] { return focus_words(p.name); });
}

// Whether the capability's documented questions, templates or listed
// questions write the mark: "x1 + x2 + x3 = 10" writes "+"; or the meaning
// of one of its inputs, as a formula's lists its operators ("~ & ^ | ->").
bool own_texts_write_mark(const ValueReaderState& s, std::string_view mark) {
    const auto writes = [&](std::span<const QuestionToken> tokens) {
        return std::any_of(tokens.begin(), tokens.end(),
                           [&](const QuestionToken& t) { return t.kind == TokenKind::Symbol && t.text == mark; });
    };
    for (const DocumentedForm& form : s.index.documented_forms)
        if (form.key == s.procedure.key && writes(form.tokens)) return true;
    for (const std::vector<std::string>* texts : {&s.procedure.templates, &s.procedure.questions})
        for (const std::string& text : *texts)
            if (writes(tokenize_question(text))) return true;
    for (const InputSpec& in : s.procedure.inputs)
        if (writes(tokenize_question(in.meaning))) return true;
    return false;
}

// Whether the question says the word, or a word of its stem: "equivalent"
// says the "equivalence" of "Logical equivalence".
bool says_word(const WordSet& question, const std::string& w) {
    if (question.contains(w)) return true;
    if (w.size() < 8) return false;
    const std::string_view stem = std::string_view(w).substr(0, w.size() - 2);
    return std::any_of(question.begin(), question.end(), [&](const std::string& q) { return q.starts_with(stem); });
}

bool set_output(const OutputSpec& out) { return out.kind == "list" || out.kind == "dict"; }

NounPhrase meaning_phrase(const OutputSpec& out) {
    const std::vector<QuestionToken> meaning = tokenize_question(out.meaning);
    return noun_phrase(meaning, meaning.size(), 0, meaning.size());
}

// The words written in the singular that name the one thing an output
// gives: the head words of its meaning and the pieces of its symbol. "the
// smallest primitive root modulo p" (root) gives smallest, primitive, root;
// "p(n)" (partitions) gives nothing, the symbol being plural.
WordSet single_words(const OutputSpec& out) {
    WordSet set;
    const auto add = [&](const std::string& w) {
        if (normalize_word(w) == w && reader_char_count(w) >= 3 && !is_stop_word(w) && !is_generic_noun(w))
            set.insert(w);
    };
    for (const std::string& w : meaning_phrase(out).head)
        for (const std::string& piece : hyphen_pieces(w)) add(piece);
    for (const std::string& piece : symbol_pieces(out.symbol, /*as_written=*/true)) add(piece);
    return set;
}

// Whether a number output counts things: a symbol holding "count", or a
// meaning that is a "number of" or a "count".
bool count_output(const OutputSpec& out) {
    if (out.kind != "number") return false;
    for (const std::string& piece : symbol_pieces(out.symbol, /*as_written=*/true))
        if (piece == "count") return true;
    const NounPhrase np = meaning_phrase(out);
    return !np.head.empty() && (np.head.front() == "number" || np.head.front() == "count");
}

// Whether an output counts the things `head` names: "number of roots".
bool counts(const OutputSpec& out, const std::string& head) {
    if (!count_output(out)) return false;
    for (const std::string& w : meaning_phrase(out).of_words)
        for (const std::string& piece : hyphen_pieces(w))
            if (normalize_word(piece) == head) return true;
    for (const std::string& piece : symbol_pieces(out.symbol))
        if (piece == head) return true;
    return false;
}

// Whether an output is the set of the things `head` names: "all square
// roots of a modulo p, ascending".
bool lists(const OutputSpec& out, const std::string& head) {
    if (!set_output(out)) return false;
    for (const std::string& piece : symbol_pieces(out.symbol))
        if (piece == head) return true;
    return content_word_set(out.meaning).contains(head);
}

// The words of the capability's documented questions and their checks,
// lower-cased as written.
WordSet documented_words(const ValueReaderState& s) {
    WordSet words;
    for (const DocumentedForm& form : s.index.documented_forms) {
        if (form.key != s.procedure.key) continue;
        for (const QuestionToken& t : form.tokens)
            if (t.kind == TokenKind::Word) words.insert(without_apostrophes(t.lower));
    }
    return words;
}

// An asked word that the words of another output hold and those of the
// target and the capability's name do not asks for that other result: in
// "How many proper divisors does 100 have?" the count of divisors is not
// the count of the proper ones.
void check_other_output_words(ValueReaderState& s) {
    const OutputSpec* target = s.reading.target ? output_named(s.procedure, *s.reading.target) : nullptr;
    if (target == nullptr) return;
    const auto words_of = [](const OutputSpec& out) {
        WordSet set = content_word_set(out.meaning);
        for (std::string& piece : symbol_pieces(out.symbol)) set.insert(std::move(piece));
        return set;
    };
    const WordSet own = words_of(*target);
    const WordSet name = content_word_set(s.procedure.name);
    for (const size_t p : asked_word_positions(s.tokens))
        for (const std::string& piece : hyphen_pieces(s.tokens[p].lower)) {
            const std::string w = normalize_word(without_apostrophes(piece));
            if (reader_char_count(w) < 3 || is_stop_word(w) || is_generic_noun(w) || own.contains(w) ||
                name.contains(w))
                continue;
            for (const OutputSpec& out : s.procedure.outputs)
                if (&out != target && words_of(out).contains(w)) {
                    s.doubt(fmt::format("the asked '{}' belongs to another result of this capability", w));
                    return;
                }
        }
}

// The asked quantity against the target: "all", "every" or "list" before
// the asked words, or the asked words in the plural where the target is one
// of them, ask for several values; "how many" asks for a count. Where an
// output gives that, it becomes the target ("how many square roots" asks
// for the number of roots); else the reading names the word. A word that
// the capability's documented questions use asks for what they ask for
// ("Find all integer solutions of 12x + 18y = 30.").
void check_quantity(ValueReaderState& s) {
    const OutputSpec* target = s.reading.target ? output_named(s.procedure, *s.reading.target) : nullptr;
    if (target == nullptr) return;
    const WordSet documented = documented_words(s);
    WordSet name;  // the name's words as written: "Bell numbers"
    for (const QuestionToken& t : tokenize_question(s.procedure.name))
        if (t.kind == TokenKind::Word) name.insert(without_apostrophes(t.lower));
    const std::vector<size_t> asked = asked_word_positions(s.tokens);
    const WordSet one = single_words(*target);
    // The asked noun that names what the target gives one of ("primitive
    // roots modulo 13": root), else the last asked word.
    std::optional<std::string> noun;
    std::string plural;  // an asked noun written in the plural
    const auto plural_at = [&](size_t p) {
        const std::string w = without_apostrophes(s.tokens[p].lower);
        return normalize_word(w) != w && !documented.contains(w) && !name.contains(w);
    };
    for (const size_t p : asked) {
        const std::string n = normalize_word(without_apostrophes(s.tokens[p].lower));
        if (!one.contains(n)) continue;
        noun = n;
        if (plural_at(p)) {
            plural = s.tokens[p].text;
            break;
        }
    }
    if (!noun) noun = asked_head(s.tokens);
    if (plural.empty() && !asked.empty() && plural_at(asked.back())) plural = s.tokens[asked.back()].text;
    const auto retarget = [&](bool (*fits)(const OutputSpec&, const std::string&)) {
        if (!noun) return false;
        const OutputSpec* found = nullptr;
        for (const OutputSpec& out : s.procedure.outputs) {
            if (!fits(out, *noun)) continue;
            if (found != nullptr) return false;
            found = &out;
        }
        if (found == nullptr) return false;
        s.reading.target = found->symbol;
        return true;
    };
    if (asks_how_many(s.tokens)) {
        if (count_output(*target)) return check_other_output_words(s);
        // A number that its documented questions ask for with "how many"
        // ("How many colours are needed ...", "In how many ways ..."), and
        // that is not shown to be one of the counted things.
        const bool documented_count = documented.contains("how") && documented.contains("many");
        if (target->kind == "number" && documented_count && !(noun && one.contains(*noun)))
            return check_other_output_words(s);
        if (retarget(counts)) return check_other_output_words(s);
        // Only where no output gives a count is the count unanswered; one
        // count is the one asked for.
        const OutputSpec* count = nullptr;
        size_t count_outputs = 0;
        for (const OutputSpec& out : s.procedure.outputs)
            if (count_output(out)) {
                count = &out;
                ++count_outputs;
            }
        if (count_outputs == 1) s.reading.target = count->symbol;
        if (count_outputs > 0) return check_other_output_words(s);
        s.doubt("'how many' asks for a count, which this capability does not give");
        return;
    }
    if (set_output(*target)) return check_other_output_words(s);
    std::string word;
    for (const size_t p : asked) {
        const std::string w = without_apostrophes(s.tokens[p].lower);
        if ((w == "all" || w == "every" || w == "list") && !documented.contains(w)) {
            word = s.tokens[p].text;
            break;
        }
    }
    if (word.empty()) word = plural;
    if (word.empty() || retarget(lists)) return check_other_output_words(s);
    // An output that gives all of them, as a list or by a rule its meaning
    // states ("the solutions are smallest + k \u00b7 step"), answers 'all'.
    const bool all_given = std::any_of(s.procedure.outputs.begin(), s.procedure.outputs.end(), [&](const OutputSpec& out) {
        if (set_output(out)) return true;
        if (!noun) return false;
        for (const QuestionToken& t : tokenize_question(out.meaning)) {
            if (t.kind != TokenKind::Word) continue;
            const std::string w = without_apostrophes(t.lower);
            if (w != *noun && normalize_word(w) == *noun) return true;
        }
        return false;
    });
    if (all_given) return check_other_output_words(s);
    s.doubt(fmt::format("'{}' asks for several values, and this capability gives one", word));
}

// The words before the asked noun where the target's meaning writes it
// after its head: "k! S(n, k): onto functions from an n-set to a k-set"
// tells surjections from all functions by "onto". Each must be said, or a
// word of the symbol's stem ("surjective"), unless the documented questions
// leave it out.
void check_asked_noun_words(ValueReaderState& s, const OutputSpec& target) {
    const std::optional<std::string> head = asked_head(s.tokens);
    if (!head) return;
    const std::vector<QuestionToken> meaning = tokenize_question(target.meaning);
    for (const std::string& w : meaning_phrase(target).head)
        if (normalize_word(w) == *head) return;
    const WordSet question = question_word_set(s.tokens);
    const WordSet documented = documented_words(s);
    const auto stem_said = [&]() {
        for (const std::string& piece : symbol_pieces(target.symbol, /*as_written=*/true)) {
            if (reader_char_count(piece) < 6) continue;
            for (const std::string& w : question)
                if (w.size() >= 6 && piece.compare(0, 6, w, 0, 6) == 0) return true;
        }
        return false;
    };
    for (size_t i = 0; i < meaning.size(); ++i) {
        if (meaning[i].kind != TokenKind::Word || normalize_word(without_apostrophes(meaning[i].lower)) != *head)
            continue;
        for (size_t k = i; k-- > 0;) {
            if (meaning[k].kind != TokenKind::Word) break;
            const std::string m = without_apostrophes(meaning[k].lower);
            if (is_stop_word(m) || is_generic_noun(m)) break;
            if (question.contains(normalize_word(m)) || !documented.contains(m) || stem_said()) continue;
            s.doubt(fmt::format("the result is the '{}' one, which the question does not say", m));
            return;
        }
        return;
    }
}

// Whether "how many" counts ways: "How many ways are there to ...", "In
// how many ways can ...".
bool counts_ways(std::span<const QuestionToken> tokens) {
    for (size_t i = 0; i + 1 < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::Word && tokens[i].lower == "many" && tokens[i + 1].kind == TokenKind::Word &&
            (tokens[i + 1].lower == "ways" || tokens[i + 1].lower == "way"))
            return true;
    return false;
}

}  // namespace

void check_target(ValueReaderState& s) {
    s.reading.target = asked_output(s.procedure, s.tokens);
    // "How many ways are there to choose ...?" names no result by its
    // words, and asks for a count: the one count the capability gives, or
    // its one number where its documented questions ask for it with "how
    // many". "How many integers ...?" names what it counts, and is left
    // to the words.
    if (!s.reading.target && asks_how_many(s.tokens) && counts_ways(s.tokens)) {
        const std::vector<OutputSpec>& outputs = s.procedure.outputs;
        const WordSet documented = documented_words(s);
        if (std::count_if(outputs.begin(), outputs.end(), count_output) == 1)
            s.reading.target = std::find_if(outputs.begin(), outputs.end(), count_output)->symbol;
        else if (outputs.size() == 1 && outputs[0].kind == "number" && documented.contains("how") &&
                 documented.contains("many"))
            s.reading.target = outputs[0].symbol;
    }
    // "Is 97, by any chance, prime?" asks yes or no: the capability's own
    // yes or no, where its first result is one.
    if (!s.reading.target && !s.tokens.empty() && s.tokens[0].kind == TokenKind::Word &&
        in_table(yes_no_leads, s.tokens[0].lower))
        for (const OutputSpec& out : s.procedure.outputs)
            if (out.symbol == s.procedure.primary && out.kind == "boolean") s.reading.target = out.symbol;
    // "Solve 3x = 4 (mod 7)." names no result either: a verb of its own
    // ("solve", "factorize", "encrypt"), no framing word, asks for what the
    // documented questions that it leads ask for: their one result, or the
    // whole answer where none of them names one.
    bool led = false;
    if (!s.reading.target) {
        const auto [start, end] = trim_question(s.tokens);
        const QuestionToken* verb = start < end ? &s.tokens[start] : nullptr;
        std::optional<std::string> asked;
        bool agree = true;
        if (verb != nullptr && verb->kind == TokenKind::Word && !is_stop_word(verb->lower) &&
            !s.index.framing_words.contains(verb->lower))
            for (const DocumentedForm& form : s.index.documented_forms) {
                if (form.key != s.procedure.key || form.tokens.empty() || form.tokens.front().kind != TokenKind::Word ||
                    form.tokens.front().lower != verb->lower)
                    continue;
                agree = agree && (!led || asked == form.target);
                led = true;
                asked = form.target;
            }
        if (!agree) led = false;
        if (led && asked) s.reading.target = asked;
    }
    if (!s.reading.target && led) return;
    if (!s.reading.target) {
        s.doubt("the question does not name a result this capability gives");
        return;
    }
    const OutputSpec* out = output_named(s.procedure, *s.reading.target);
    if (out == nullptr) return;
    check_asked_noun_words(s, *out);
    check_quantity(s);
    out = output_named(s.procedure, *s.reading.target);
    // A result named by its own symbol ("the gcd of 462 and 1071") is the
    // one its meaning ("greatest common divisor") qualifies.
    if (question_word_set(s.tokens).contains(normalize_word(lower_text(out->symbol)))) return;
    const std::vector<QuestionToken> meaning = tokenize_question(out->meaning);
    const NounPhrase np = noun_phrase(meaning, meaning.size(), 0, meaning.size());
    if (np.head.size() < 2) return;
    // The question's words are normalised, so the pieces are too: "Euler's"
    // says the "euler" of "Euler's totient".
    std::vector<std::string> pieces;
    for (size_t i = 0; i + 1 < np.head.size(); ++i)
        for (const std::string& piece : hyphen_pieces(np.head[i]))
            pieces.push_back(normalize_word(without_apostrophes(piece)));
    const std::vector<std::string> unsaid = informative_words(std::move(pieces), question_word_set(s.tokens));
    if (!unsaid.empty()) s.doubt(fmt::format("the result is the '{}' one, which the question does not say", unsaid[0]));
}

namespace {

// The word a note names: its normal form, unless that is no part of the
// word as typed (in lower case), which is named then: "λ", not "lambda";
// "way" of "ways" and "dont" of "don't" are.
std::string named_word(std::string_view typed, const std::string& w) {
    if (typed.find(w) != std::string_view::npos || without_apostrophes(typed).find(w) != std::string::npos) return w;
    return std::string(typed);
}

}  // namespace

void check_other_capabilities(ValueReaderState& s) {
    const size_t self = capability_position(s.index, s.procedure.key);
    const std::shared_ptr<const WordSet> own = own_text_words(s);
    const auto unknown_here = [&](const std::string& w) {
        return !capability_has_word(s.index.capabilities, self, w) && !own->contains(w);
    };
    const auto found = [&](std::string_view shown) {
        s.doubt(fmt::format("the question asks about '{}', which this capability does not mention", shown));
    };
    const bool acronyms = has_lower_case_word(s.tokens);
    for (const QuestionToken& t : s.tokens) {
        if (!acronyms) break;
        if (t.kind != TokenKind::Word || is_unread_number(t) || !in_capitals(t.text, true)) continue;
        const std::string w = normalize_word(t.lower);
        if (s.index.idf.contains(w) && unknown_here(w)) return found(named_word(t.lower, w));
    }
    const auto [start, end] = question_span(s.tokens);
    for (size_t i = start; i < end && i < s.tokens.size(); ++i) {
        const QuestionToken& t = s.tokens[i];
        if (t.kind == TokenKind::Symbol) {
            if (t.text.find_first_of("/+*|") != std::string::npos && !own_texts_write_mark(s, t.text))
                return found(t.text);
            continue;
        }
        if (t.kind != TokenKind::Word || is_unread_number(t) || formula_variable_at(s.procedure, s.tokens, i)) continue;
        const bool capitals = acronyms && in_capitals(t.text, false);
        for (const std::string& piece : hyphen_pieces(t.lower)) {
            const std::string w = normalize_word(without_apostrophes(piece));
            if (is_stop_word(w) || reader_char_count(w) < 2) continue;
            if (unknown_here(w) && (capitals || in_table(arithmetic_words, w) || is_rare_word(s.index, w)))
                return found(named_word(piece, w));
        }
    }
}

void check_same_inputs(ValueReaderState& s) {
    InputSignature all = input_signature(s.procedure.inputs, false);
    all.emplace_back("*", "all");
    const InputSignature required = input_signature(s.procedure.inputs, true);
    std::vector<std::string> keys;
    for (const InputSignature* sig : {static_cast<const InputSignature*>(&all), &required}) {
        const auto it = s.index.signatures.find(*sig);
        if (it == s.index.signatures.end()) continue;
        for (const std::string& k : it->second)
            if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    }
    if (keys.size() <= 1 || s.index.model == nullptr) return;
    const WordSet question = question_word_set(s.tokens);
    // A keyword names this capability among those with its inputs: "the
    // gcd of 462 and 1071" asks for the gcd, not for a degree sequence.
    for (const std::string& k : s.procedure.keywords)
        for (const std::string& w : content_words(k))
            if (question.contains(w)) return;
    const std::shared_ptr<const WordSet> own_kept = name_focus_words(s.index, s.procedure);
    const WordSet& own = *own_kept;
    // The name words of its relatives, the capabilities of its topic whose
    // name shares a word with its own and that take its inputs and maybe
    // more ("Partitions into exactly k parts" beside "Partitions into
    // distinct parts"), tell it from none of them: only "distinct" tells
    // those apart.
    WordSet relatives;
    for (const Procedure& other : s.index.model->procedures) {
        if (other.key == s.procedure.key || other.topic != s.procedure.topic) continue;
        const std::shared_ptr<const WordSet> theirs_kept = name_focus_words(s.index, other);
        const WordSet& theirs = *theirs_kept;
        if (overlap_count(own, theirs) == 0) continue;
        const bool takes_inputs = std::all_of(s.procedure.inputs.begin(), s.procedure.inputs.end(),
                                              [&](const InputSpec& in) {
                                                  return std::any_of(other.inputs.begin(), other.inputs.end(),
                                                                     [&](const InputSpec& o) {
                                                                         return o.symbol == in.symbol;
                                                                     });
                                              });
        if (takes_inputs) relatives.insert(theirs.begin(), theirs.end());
    }
    size_t examined = 0;
    for (const std::string& key : keys) {
        if (key == s.procedure.key) continue;
        if (examined++ == 64) break;
        const Procedure* other = s.index.model->find_procedure(key);
        if (other == nullptr) continue;
        const std::shared_ptr<const WordSet> theirs_kept = name_focus_words(s.index, *other);
        const WordSet& theirs = *theirs_kept;
        std::vector<std::string> distinct;
        for (const std::string& w : own)
            if (!theirs.contains(w) && !relatives.contains(w)) distinct.push_back(w);
        if (distinct.empty()) continue;
        std::sort(distinct.begin(), distinct.end());
        if (std::none_of(distinct.begin(), distinct.end(), [&](const std::string& w) { return says_word(question, w); })) {
            s.doubt(fmt::format("the question does not say '{}', which tells this capability from {}", distinct[0],
                                other->name));
            return;
        }
    }
}

void check_asked_phrase(ValueReaderState& s) {
    const std::span<const QuestionToken> t = s.tokens;
    const auto [start, end] = question_span(t);
    size_t from = start;
    if (start < t.size() && t[start].kind == TokenKind::Word && in_table(question_words, t[start].lower)) ++from;
    NounPhrase phrase;
    if (!asked_words(t, t.size()).empty()) phrase = noun_phrase(t, t.size(), from, end);
    // A question that asks yes or no ("Is the sequence ... graphical?")
    // says its quantity by the yes-or-no output it names.
    const OutputSpec* asked = s.reading.target ? output_named(s.procedure, *s.reading.target) : nullptr;
    const bool yes_or_no = asked != nullptr && asked->kind == "boolean" && !t.empty() &&
                           t[0].kind == TokenKind::Word && in_table(yes_no_leads, t[0].lower);
    if (phrase.head.empty() && !yes_or_no) s.doubt("the question does not say which quantity it asks for");

    WordSet phrase_set;
    for (const std::string& w : phrase.head) add_focus_word(phrase_set, w);
    for (const std::string& w : phrase.of_words) add_focus_word(phrase_set, w);

    const OutputSpec* target = s.reading.target ? output_named(s.procedure, *s.reading.target) : nullptr;
    if (s.reading.target) {
        WordSet target_set;
        if (target != nullptr) insert_content(target_set, target->meaning);
        target_set.insert(normalize_word(lower_text(*s.reading.target)));
        const size_t m = overlap_count(phrase_set, target_set);
        float score = static_cast<float>(m);
        if (*s.reading.target == s.procedure.primary) score = score + 1.5f;
        s.reading.read_score = score;
        // Only a phrase that names nothing of the result may ask for an
        // input: "the coefficient of x^4" names the coefficient it gives.
        for (const InputSpec& in : s.procedure.inputs)
            if (m == 0 && overlap_count(phrase_set, input_words(in)) > m) {
                s.doubt(fmt::format("the asked quantity is the input {}", input_name(in)));
                break;
            }
    }

    // The capability's vocabulary: the words of its name, topic and
    // keywords, and of its documented questions, templates and labels, its
    // own ("encrypt", "solve", "convert", "expansion"), the same for every
    // question; and the words of the asked result.
    const std::shared_ptr<const WordSet> own_vocabulary = kept_word_set(s.index, "vocabulary", s.procedure, [&] {
        WordSet words;
        insert_content(words, s.procedure.name);
        insert_content(words, s.procedure.topic);
        for (const std::string& k : s.procedure.keywords) insert_content(words, k);
        for (const std::string& w : *own_text_words(s)) words.insert(w);
        return words;
    });
    WordSet target_vocabulary;
    if (s.reading.target) {
        if (target != nullptr) insert_content(target_vocabulary, target->meaning);
        for (std::string& piece : symbol_pieces(*s.reading.target)) target_vocabulary.insert(std::move(piece));
        target_vocabulary.insert(normalize_word(lower_text(*s.reading.target)));
    }
    const auto in_vocabulary = [&](const std::string& w) {
        return own_vocabulary->contains(w) || target_vocabulary.contains(w);
    };
    const auto known_piece = [&](const std::string& piece) {
        const std::string w = normalize_word(piece);
        return reader_char_count(w) <= 2 || is_stop_word(w) || is_generic_noun(w) || in_vocabulary(w);
    };
    // The variables of a formula the question writes name no result.
    WordSet variables;
    for (size_t i = 0; i < s.tokens.size(); ++i)
        if (formula_variable_at(s.procedure, s.tokens, i)) variables.insert(normalize_word(s.tokens[i].lower));
    // A symbol the question gives a value ("Decrypt c = 2791 ...") is an
    // input named, not the asked quantity.
    const auto stated = [&](const std::string& head) {
        for (size_t i = 0; i + 1 < t.size(); ++i)
            if (t[i].kind == TokenKind::Word && symbol_is(t[i + 1], "=") && without_apostrophes(t[i].lower) == head)
                return true;
        return false;
    };
    for (const std::string& head : phrase.head) {
        const std::string w = normalize_word(head);
        if (is_stop_word(w) || is_generic_noun(w) || variables.contains(w)) continue;
        if (reader_char_count(w) < 3) {
            if (stated(head)) continue;
            s.doubt(fmt::format("the asked quantity is written as the symbol '{}'", named_word(head, w)));
            break;
        }
        if (in_vocabulary(w)) continue;
        if (w.find('-') != std::string::npos) {
            const std::vector<std::string> pieces = hyphen_pieces(w);
            if (std::all_of(pieces.begin(), pieces.end(), known_piece)) continue;
        }
        s.doubt(fmt::format("the asked '{}' is not a word of this capability", named_word(head, w)));
        break;
    }

    const std::shared_ptr<const WordSet> broad_kept = kept_word_set(s.index, "results", s.procedure, [&] {
        WordSet broad;
        insert_content(broad, s.procedure.name);
        for (const OutputSpec& out : s.procedure.outputs) {
            insert_content(broad, out.meaning);
            broad.insert(normalize_word(lower_text(out.symbol)));
        }
        // An input's symbol is a word of the capability too: "the Bell
        // number for n = 6" asks about no other result.
        for (const InputSpec& in : s.procedure.inputs) {
            insert_content(broad, in.meaning);
            broad.insert(normalize_word(lower_text(in.symbol)));
        }
        for (const std::string& k : s.procedure.keywords) insert_content(broad, k);
        return broad;
    });
    const WordSet& broad = *broad_kept;
    // The vocabulary holds normalised words, so the pieces are normalised
    // too: "derangements" is the word "derangement", "Pell's" is "pell".
    for (const std::string& w : phrase.of_words)
        for (const std::string& piece : hyphen_pieces(w)) {
            const std::string word = normalize_word(without_apostrophes(piece));
            // A number the field refuses ("0x5") is named by its own doubt.
            const bool number = !word.empty() && word[0] >= '0' && word[0] <= '9';
            if (number || is_stop_word(word) || is_generic_noun(word) || broad.contains(word) ||
                variables.contains(word))
                continue;
            s.doubt(fmt::format("the question asks about a result of '{}', which this capability does not name", word));
            return;
        }
}

}  // namespace ze
