/*
 * Finds which inputs of a request move its answer when changed, and over what range each can be
 * swept. candidate_knobs turns the inputs into knobs; build_knobs cuts them to the sample budget
 * and gives each to probe_knob, which runs the trial values of probes_of through the sampler and
 * compares the readings with the current answer. The first group of trial values that moves
 * something sets the knob's step and flags, and sweep_range reads those same fields to choose the
 * range. The probes share one sample budget, so knobs early in the list can use up what later ones
 * need. Prime inputs step from prime to prime by nearest_primes.
 */
#include "figures/knobs.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <fmt/format.h>

#include "base/numtext.h"
#include "figures/scan.h"
#include "figures/texts.h"
#include "figures/values.h"
#include "solver/coerce.h"

namespace ze {

namespace {

// Caps the list of candidate_knobs; build_knobs may cut it further to suit the samples left.
constexpr size_t kMaxKnobs = 10;

// "+12.5 kg" -> (12.5, "kg"); the number is the longest run of digits and
// points after an optional sign.
std::optional<std::pair<double, std::string>> leading_number(std::string_view raw) {
    // The three-byte sign is rewritten as an ASCII '-' first, so that the sign test below needs to
    // look at one byte only; i skips the sign's other two bytes.
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw.substr(i, 3) == "\xE2\x88\x92") {
            text += '-';
            i += 2;
        } else {
            text += raw[i];
        }
    }
    const std::string_view s = trim_white_space(text);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) ++i;
    const auto x = parse_float_text(s.substr(0, i));
    if (!x) return std::nullopt;
    // The rest is returned trimmed, and callers use it differently: a number input takes it as its
    // written unit, while an integer input with any rest ("12 items") makes no knob.
    return std::make_pair(*x, std::string(trim_white_space(s.substr(i))));
}

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool name_char(char c) { return ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// A text that is one word, perhaps after a sign ("1011", "-FF", "x1"), is a
// numeral or a name that the capability reads as text: base_convert's
// digits "1011" in base 2 are no decimal number 1011, and 1012 is no
// numeral of base 2 at all.
bool one_word(std::string_view text) {
    text = trim_white_space(text);
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), name_char);
}

// Up to two runs of at most six digits that read as numbers of their own:
// not part of a decimal, nor of a name ("x1", "p2q"), nor a one-word text.
std::vector<SweepKnob> text_knobs(const FigureField& field, const std::string& text) {
    // Scans left to right and stops at the second knob. "x^2 + 15" gives the knobs 2 and 15, since
    // '^' and the blank are no name characters; "x2 + 15" gives only 15.
    std::vector<SweepKnob> out;
    if (one_word(text)) return out;
    for (size_t i = 0; i < text.size() && out.size() < 2;) {
        if (!ascii_digit(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && ascii_digit(text[end])) ++end;
        // In "3.14" the 3 is refused for the decimal after it and the 14 for the point before it.
        // A point that ends a sentence ("take 12.") has no digit after it, so the 12 still counts.
        const bool after_point = i > 0 && text[i - 1] == '.';
        const bool before_decimal = end + 1 < text.size() && text[end] == '.' && ascii_digit(text[end + 1]);
        const bool in_name = (i > 0 && name_char(text[i - 1])) || (end < text.size() && name_char(text[end]));
        // The limit of six digits also keeps std::stoll below from overflowing.
        if (end - i <= 6 && !after_point && !before_decimal && !in_name) {
            SweepKnob k;
            k.input = field.name;
            k.words = field_words(field);
            k.value = static_cast<double>(std::stoll(text.substr(i, end - i)));
            k.integer = true;
            // A run holds digits only; a minus before it stays in the text outside the place, so
            // the knob's own value does not go below zero.
            k.lower = 0.0;
            // The place holds the whole text with the byte range [i, end) of the run, so the
            // offsets are valid for that text only.
            k.place = TextPlace{text, i, end};
            k.label = fmt::format("the number {} in {}", text.substr(i, end - i), field_short_label(field));
            out.push_back(std::move(k));
        }
        // Goes past the whole run even when it was refused; otherwise the tail of a seven-digit
        // run would be read as a six-digit number.
        i = end;
    }
    return out;
}

// One group of trial values that is judged together. The kind says what a success means for the
// knob: 0 a plain sweep, 1 sign_wide, 2 decade, 3 wide_integer; `step` is copied to the knob as it
// is.
struct Probe {
    int kind = 0;
    std::optional<double> step;
    std::vector<double> values;
};

// The order matters, because probe_knob stops at the first group that moves the answer and the
// sweep takes its form from that group. For a real input of 4 the groups are 2.4/5.6, 3.6/4.4,
// 3.96/4.04, then 3.5/4.5 in steps of 0.5, 3/5 in steps of 1, then -4/12 across zero, and last
// 0.4, 40, 1.33 and 12.
std::vector<Probe> probes_of(const SweepKnob& k) {
    const double v = k.value;
    std::vector<Probe> probes;
    const bool whole_input = k.kind == 0 && !k.place;
    if (k.prime) {
        // A prime input tried at its neighbours would only be refused: it
        // is tried at the nearest primes, the nearest pair first.
        const std::vector<double> primes = nearest_primes(k, 6);
        // nearest_primes answers in rising order, so inserting at the front turns the lower side
        // round to nearest first. For 13 the lower side becomes 11, 7, 5, 3, 2 and the first group
        // is 11 and 17; when one side runs out, a group holds a single prime.
        std::vector<double> below, above;
        for (const double p : primes) {
            if (p < v) below.insert(below.begin(), p);
            else if (p > v) above.push_back(p);
        }
        for (size_t i = 0; i < std::max(below.size(), above.size()); ++i) {
            Probe probe{0, std::nullopt, {}};
            if (i < below.size()) probe.values.push_back(below[i]);
            if (i < above.size()) probe.values.push_back(above[i]);
            probes.push_back(std::move(probe));
        }
        return probes;
    }
    if (k.integer) {
        // A wide step comes first, then the close neighbours: 20 is tried at 12 and 28, then at 19
        // and 21, 18 and 22, and so on. The floor of 1 keeps the step from being zero at 0 or 1.
        const double first = std::max(std::round(0.4 * std::fabs(v)), 1.0);
        for (double d : {first, 1.0, 2.0, 3.0, 4.0, 6.0}) probes.push_back({0, std::nullopt, {v - d, v + d}});
        if (std::fabs(v) >= 10 && whole_input) {
            // A last resort for whole inputs of size 10 or more. The list is longer than
            // probe_knob will sample: values outside the input's bounds are passed over there, and
            // the spare ones take their place.
            Probe wide{3, std::nullopt, {}};
            for (int d = 1; d <= 40; ++d) {
                wide.values.push_back(v - d);
                wide.values.push_back(v + d);
            }
            probes.push_back(std::move(wide));
        }
        return probes;
    }
    if (v != 0) {
        for (const auto& [a, b] : {std::pair{0.6, 1.4}, {0.9, 1.1}, {0.99, 1.01}})
            probes.push_back({0, std::nullopt, {a * v, b * v}});
    } else {
        probes.push_back({0, std::nullopt, {-0.5, 0.5}});
        probes.push_back({0, std::nullopt, {-0.05, 0.05}});
    }
    // Twice the value must be whole: 2.5 passes (5), 2.3 does not (4.6). An input that is accepted
    // only at halves or whole numbers refuses 0.6 and 1.4 times its value in many cases, but can
    // still answer here, and the step then stays with the knob.
    if (std::fabs(v) <= 50 && std::floor(2 * v) == 2 * v && whole_input) {
        probes.push_back({0, 0.5, {v - 0.5, v + 0.5}});
        probes.push_back({0, 1.0, {v - 1, v + 1}});
    }
    // Twice the size reaches past zero from either side: 5 is tried at -5 and 15. sweep_range uses
    // the same width for sign_wide, so the two must change together.
    const double w = v == 0 ? 3.0 : 2 * std::fabs(v);
    probes.push_back({1, std::nullopt, {v - w, v + w}});
    // Only for positive values, as sweep_range takes a decade range only when the value is above
    // zero.
    if (v > 0 && !k.place && !k.matrix) probes.push_back({2, std::nullopt, {v / 10, 10 * v, v / 3, 3 * v}});
    return probes;
}

// The numbers and texts of the answer that are watched while probing. A Reading holds its entries
// at the same positions, so the two are compared by index.
struct Tracked {
    std::vector<AnswerRef> values;
    std::vector<std::string> texts;
};

struct Reading {
    std::vector<std::optional<double>> values;
    std::vector<std::optional<std::string>> texts;
};

// An entry missing from the sampled values becomes an empty optional rather than being left out,
// which keeps the positions in line with `tracked`.
Reading read_tracked(const Tracked& tracked, const std::vector<SampleValue>& values) {
    Reading r;
    for (const AnswerRef& ref : tracked.values) r.values.push_back(answer_number(values, ref));
    for (const std::string& name : tracked.texts) {
        const SampleValue* v = find_value(values, name);
        r.texts.push_back(v ? short_value_text(v->value) : std::nullopt);
    }
    return r;
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// When the series points at entries of a list, just those entries are watched; otherwise up to
// twelve finite numbers of the answer. Up to four short texts are added, the request's own text
// answer first, so that probe_knob prefers it when several texts change.
Tracked tracked_of(const FigureContext& ctx) {
    Tracked t;
    if (!ctx.series.empty() && ctx.series[0].index) {
        t.values = ctx.series;
    } else {
        for (const SampleValue& v : ctx.values)
            if (t.values.size() < 12 && finite_number(v.value)) t.values.push_back({v.name, std::nullopt});
    }
    auto add_text = [&](const std::string& name) {
        if (t.texts.size() < 4 && std::find(t.texts.begin(), t.texts.end(), name) == t.texts.end())
            t.texts.push_back(name);
    };
    if (ctx.text_answer) add_text(*ctx.text_answer);
    // Names ending in "_exact" are not added here, but one that is itself the text answer was
    // already taken above.
    for (const SampleValue& v : ctx.values)
        if (short_value_text(v.value) && !ends_with(v.name, "_exact")) add_text(v.name);
    return t;
}

// Probes one knob; false when nothing it tried moved the answer.
bool probe_knob(FigureSampler& sampler, const FigureContext& ctx, const Tracked& tracked, const Reading& current,
                SweepKnob& knob) {
    // candidate_knobs sets no step or decade, so this is the range of a plain sweep: 0 to 40 for
    // an integer of 20.
    const auto [lo, hi] = sweep_range(knob);
    std::vector<double> change(tracked.values.size(), 0.0);
    std::vector<bool> text_changed(tracked.texts.size(), false);
    size_t trials = 0;
    for (const Probe& probe : probes_of(knob)) {
        // Stops while two samples are still left, so that probing does not start a group on the
        // last of the budget.
        if (samples_left(sampler) <= 2 || (probe.kind != 3 && trials >= 14)) break;
        size_t wide_tries = 0;
        for (double x : probe.values) {
            // Integers are tried only inside the range they would be swept over, and not at their
            // present value. Primes are let off the range, since the next one can lie beyond it:
            // after 1327 comes 1361, while the plain range ends at 1347.
            if (knob.integer && probe.kind != 3 && ((!knob.prime && (x < lo || x > hi)) || x == knob.value)) continue;
            if (probe.kind == 3) {
                // At most eight values of the long list are sampled. Those outside the bounds do
                // not count: an input of 20 with a lower bound of 20 is tried at 21 to 28.
                if (wide_tries >= 8) break;
                if (samples_left(sampler) < 3) break;
                if ((knob.lower && x < *knob.lower) || (knob.upper && x > *knob.upper)) continue;
                ++wide_tries;
            }
            ++trials;
            const std::optional<std::vector<SampleValue>> values =
                sample_values(sampler, inputs_with_knob(ctx.inputs, knob, x));
            // A value without an answer says nothing about movement, but it has already been
            // counted as a trial.
            if (!values) continue;
            const Reading r = read_tracked(tracked, *values);
            for (size_t i = 0; i < change.size(); ++i)
                if (r.values[i] && current.values[i]) {
                    const double c = *current.values[i], n = *r.values[i];
                    // The change is relative and lies between 0 and 1: from 10 to 30 it is 20 / 40
                    // = 0.5, and a change of sign gives 1. The tiny addend makes 0 against 0 come
                    // out as 0 instead of a division by zero.
                    change[i] = std::max(change[i], std::fabs(n - c) / (std::fabs(c) + std::fabs(n) + 1e-300));
                }
            for (size_t i = 0; i < text_changed.size(); ++i)
                if (r.texts[i] != current.texts[i]) text_changed[i] = true;
        }
        double score = 0.0;
        for (double c : change) score = std::max(score, c);
        const bool any_text = std::find(text_changed.begin(), text_changed.end(), true) != text_changed.end();
        // Numeric changes reach at most 1, so a knob that changes a text ranks at least level with
        // one that only moves numbers.
        if (any_text) score += 1;
        // Smaller changes are taken as rounding noise, and the next group is tried.
        if (!(score > 1e-9)) continue;

        knob.score = score;
        knob.step = probe.step;
        knob.sign_wide = probe.kind == 1;
        knob.decade = probe.kind == 2;
        knob.wide_integer = probe.kind == 3;
        const bool entry_series = !ctx.series.empty() && ctx.series[0].index;
        bool answer_moved = false;
        std::optional<size_t> largest;
        for (size_t i = 0; i < change.size(); ++i) {
            if (!ctx.series.empty() && tracked.values[i] == ctx.series[0] && change[i] > 1e-9) answer_moved = true;
            if (change[i] > 1e-9 && (!largest || change[i] >= change[*largest])) largest = i;
        }
        // The request's own series is kept if it is made of list entries or if its first value
        // moved. Otherwise the sweep follows the one number that changed most, the later one on a
        // tie, so that the curve is not flat.
        if (entry_series || answer_moved) knob.series = ctx.series;
        else if (largest) knob.series = {tracked.values[*largest]};
        knob.text_answer = ctx.text_answer;
        for (size_t i = 0; i < text_changed.size(); ++i)
            if (text_changed[i]) {
                // The first changed text wins, which is the request's own text answer if that is
                // among them.
                knob.text_answer = tracked.texts[i];
                break;
            }
        return true;
    }
    return false;
}

uint64_t mul_mod(uint64_t a, uint64_t b, uint64_t m) {
    // The product of two 64-bit numbers can need 128 bits; reduced in 64 bits it would wrap and
    // give a wrong remainder. `m` must not be zero.
    return static_cast<uint64_t>(static_cast<unsigned __int128>(a) * b % m);
}

// Squares b once for each bit of e and multiplies in the squares whose bit is set, so a 64-bit
// exponent takes at most 64 rounds. 1 % m makes the result 0 for a modulus of 1.
uint64_t pow_mod(uint64_t b, uint64_t e, uint64_t m) {
    uint64_t r = 1 % m;
    b %= m;
    for (; e != 0; e >>= 1) {
        if (e & 1) r = mul_mod(r, b, m);
        b = mul_mod(b, b, m);
    }
    return r;
}

// A prime's place: the word "prime" after at most an article and one
// qualifier, before at most "modulus" or a one-letter symbol.
std::vector<std::string_view> clause_words(std::string_view meaning) {
    // Only the words before the first punctuation mark count, so an explanation after a comma does
    // not matter. The words are views into `meaning` and live no longer than it does.
    const size_t end = meaning.find_first_of(",(;:");
    std::string_view clause = meaning.substr(0, end);
    std::vector<std::string_view> words;
    while (!clause.empty()) {
        const size_t blank = clause.find(' ');
        // Two blanks in a row give an empty piece, which is not kept as a word.
        if (blank != 0) words.push_back(clause.substr(0, blank));
        if (blank == std::string_view::npos) break;
        clause.remove_prefix(blank + 1);
    }
    return words;
}

}  // namespace

// Returns whether the meaning names a prime and whether that prime must be odd. "an odd prime p,
// the modulus" gives {true, true} and "the second prime" {true, false}; "prime factor" fails on
// its last word. The comparison is case-sensitive.
std::pair<bool, bool> names_prime(std::string_view meaning) {
    const std::vector<std::string_view> words = clause_words(meaning);
    size_t i = 0;
    if (i < words.size() && (words[i] == "a" || words[i] == "an" || words[i] == "the")) ++i;
    bool odd = false;
    if (i < words.size() && (words[i] == "odd" || words[i] == "first" || words[i] == "second")) odd = words[i++] == "odd";
    if (i >= words.size() || words[i] != "prime") return {false, false};
    ++i;
    if (i < words.size()) {
        const std::string_view w = words[i];
        const bool symbol = w.size() == 1 && ((w[0] >= 'a' && w[0] <= 'z') || (w[0] >= 'A' && w[0] <= 'Z'));
        if (w != "modulus" && !symbol) return {false, false};
        ++i;
    }
    // A word left over means that the phrase is about something else, so "prime p of the group" is
    // refused.
    if (i != words.size()) return {false, false};
    return {true, odd};
}

// Small primes are divided out first, then n is put to the strong probable-prime test with fixed
// bases. With 41, n - 1 = 40 = 5 * 2^3, so d = 5 and s = 3; for base 2, 2^5 = 32, and its square
// 1024 leaves 40 = n - 1, so this base finds no proof that 41 is composite.
bool is_prime_u64(uint64_t n) {
    if (n < 2) return false;
    for (const uint64_t p : {2u, 3u, 5u, 7u, 11u, 13u, 17u, 19u, 23u, 29u, 31u, 37u}) {
        // This also settles the small primes themselves. What gets past it is odd and above 37, so
        // n - 1 is even and each base below is smaller than n.
        if (n % p == 0) return n == p;
    }
    uint64_t d = n - 1;
    int s = 0;
    while ((d & 1) == 0) {
        d >>= 1;
        ++s;
    }
    // These twelve bases decide every n below 2^64.
    for (const uint64_t a : {2u, 3u, 5u, 7u, 11u, 13u, 17u, 19u, 23u, 29u, 31u, 37u}) {
        uint64_t x = pow_mod(a, d, n);
        if (x == 1 || x == n - 1) continue;
        bool composite = true;
        for (int r = 1; r < s && composite; ++r) {
            x = mul_mod(x, x, n);
            composite = x != n - 1;
        }
        if (composite) return false;
    }
    return true;
}

// Up to `per_side` primes on each side of the value, in rising order, with the value itself
// between them if it is prime and within the bounds: 10 with two per side gives 5, 7, 11, 13.
std::vector<double> nearest_primes(const SweepKnob& knob, size_t per_side) {
    constexpr double kGap = 5000;
    // Whole numbers up to 2^53 only, so that every double here is exact.
    constexpr double kExact = 9007199254740992.0;
    std::vector<double> below, above, out;
    const double c = std::floor(knob.value);
    const double lo = std::max(knob.lower.value_or(2.0), 2.0), hi = std::min(knob.upper.value_or(kExact), kExact);
    const auto prime_at = [&](double x) {
        return x >= lo && x <= hi && !(knob.odd_prime && x == 2) && is_prime_u64(static_cast<uint64_t>(x));
    };
    // Written as a negation so that NaN, for which every comparison is false, also ends here with
    // an empty list, before any cast to an unsigned integer.
    if (!(c >= 0 && c <= kExact)) return out;
    // `last` moves along with each prime found, so kGap limits the stretch without a prime and not
    // the whole distance walked.
    for (double x = c - 1, last = c; below.size() < per_side && x >= lo && last - x <= kGap; --x)
        if (prime_at(x)) {
            below.push_back(x);
            last = x;
        }
    for (double x = c + 1, last = c; above.size() < per_side && x <= hi && x - last <= kGap; ++x)
        if (prime_at(x)) {
            above.push_back(x);
            last = x;
        }
    out.assign(below.rbegin(), below.rend());
    if (prime_at(c)) out.push_back(c);
    out.insert(out.end(), above.begin(), above.end());
    return out;
}

// The cases are tried in order, so a step, decade or sign_wide found by probing overrides the
// plain range of an integer or real. The input's own bounds are applied last.
std::pair<double, double> sweep_range(const SweepKnob& k) {
    const double c = k.value;
    double lo, hi;
    if (k.step) {
        lo = c - 8 * *k.step;
        hi = c + 8 * *k.step;
    } else if (k.decade && c > 0) {
        lo = c / 10;
        hi = c * 10;
    } else if (k.sign_wide) {
        const double a = c == 0 ? 3.0 : 2 * std::fabs(c);
        lo = c - a;
        hi = c + a;
    } else if (k.integer && c >= 10) {
        lo = c - 20;
        hi = c + 20;
    } else if (k.integer) {
        const double a = std::max(std::ceil(0.75 * std::fabs(c)), 4.0);
        hi = c + a;
        // Small counts do not run below zero: 3 gives a = 4 and the range 0 to 7, while -3 gives
        // -7 to 1.
        lo = c >= 0 && c - a <= 0 ? 0.0 : c - a;
    } else if (c != 0) {
        // For a negative value the two products change places, hence min and max: -4 gives -7 to
        // -1.
        lo = std::min(0.25 * c, 1.75 * c);
        hi = std::max(0.25 * c, 1.75 * c);
    } else {
        lo = -1;
        hi = 1;
    }
    if (k.lower && !std::isnan(*k.lower)) lo = std::max(lo, *k.lower);
    if (k.upper && !std::isnan(*k.upper)) hi = std::min(hi, *k.upper);
    // Bounds can leave nothing to sweep, for example when the lower bound lies at the top of the
    // range; the range is then opened upwards from lo so that it has some width.
    if (!(hi > lo)) hi = lo + (k.integer ? 4 : 1);
    return {lo, hi};
}

std::string element_label(const SweepKnob& k) {
    const std::string& words = k.words.empty() ? k.input : k.words;
    if (k.place) return fmt::format("the number in {}", words);
    if (k.kind == 0) return words;
    if (!k.matrix) return k.label.empty() ? fmt::format("entry {} of {}", k.entry + 1, words) : k.label;
    // Entries are numbered row by row: entry 4 with three columns is row 4 / 3 + 1 = 2, column 4 %
    // 3 + 1 = 2. Zero columns count as one to avoid dividing by zero.
    const size_t cols = k.columns == 0 ? 1 : k.columns;
    return fmt::format("the entry in row {} column {} of {}", k.entry / cols + 1, k.entry % cols + 1, words);
}

namespace {

// An entry of a list named by its place in words, as a reader says it:
// "the first number" when the request has one list, "the second number in
// the weights" when it has more. Knobs come from the first six entries.
std::string entry_label(const FigureContext& ctx, std::string_view list_label, size_t index) {
    static constexpr std::string_view kOrdinals[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
    const std::string number = index < std::size(kOrdinals) ? fmt::format("the {} number", kOrdinals[index])
                                                            : fmt::format("number {}", index + 1);
    size_t lists = 0;
    // Counts the fields of type "vector"; the list needs naming only when there is more than one.
    for (const FigureField& f : ctx.fields) lists += f.type == "vector";
    return lists <= 1 ? number : fmt::format("{} in {}", number, list_label);
}

}  // namespace

// Gathers the knobs in three groups: whole inputs, then numbers in texts and entries of lists,
// then matrix cells. The order is the priority, since build_knobs keeps only the front of the list
// when samples are short.
std::vector<SweepKnob> candidate_knobs(const FigureContext& ctx) {
    std::vector<SweepKnob> whole, texts_and_entries, matrix_entries;
    std::vector<std::string> vertices;
    bool graph = false;
    for (const auto& [name, value] : ctx.inputs) {
        const FigureField* field = ctx.field(name);
        if (field == nullptr) continue;
        SweepKnob base;
        base.input = name;
        base.words = field_words(*field);
        base.lower = field->lower;
        base.upper = field->upper;
        base.label = field->label;
        const std::optional<std::string> text = input_text(value);
        if (field->type == "text") {
            // A text that reads as an assignment or a formula gives no number knobs, nor does one
            // longer than the scan limit.
            if (text && text->size() <= kMaxScanBytes && !read_assignment(*text) && !scan_formula(*text))
                for (SweepKnob& k : text_knobs(*field, *text)) texts_and_entries.push_back(std::move(k));
        } else if (field->type == "integer") {
            const auto number = text ? leading_number(*text) : std::nullopt;
            // Up to 1e15 each whole number is exact in a double, so steps of one stay exact.
            if (number && number->second.empty() && std::isfinite(number->first) && std::fabs(number->first) <= 1e15 &&
                std::floor(number->first) == number->first) {
                base.value = number->first;
                base.integer = true;
                std::tie(base.prime, base.odd_prime) = names_prime(field->meaning);
                whole.push_back(std::move(base));
            }
        } else if (field->type == "number") {
            if (const auto number = text ? leading_number(*text) : std::nullopt) {
                base.value = number->first;
                base.written_unit = number->second;
                // The unit written with the value goes before the field's own: "5 kg" keeps kg
                // whatever unit the field declares.
                base.unit = number->second.empty() ? field->unit : number->second;
                whole.push_back(std::move(base));
            }
        } else if ((field->type == "vector" || field->type == "matrix" || field->type == "edges") &&
                   field->declaration != nullptr) {
            const CoerceAnswer coerced = coerce_input(*field->declaration, value);
            if (coerced.kind != CoerceAnswer::Kind::Value) continue;
            const CoercedInput& c = *coerced.value;
            base.kind = 1;
            base.unit = field->unit;
            if (field->type == "vector" && c.kind() == CoercedKind::Vector) {
                const auto& v = c.as_vector();
                if (v.empty() || v.size() > 64) continue;
                // Each entry's knob carries the whole list besides its own index and value.
                base.entries = v;
                // A list of whole numbers is a list of integers: its entries
                // step over integers, as integer inputs do, rather than
                // trying fractions the capability refuses.
                base.integer = std::all_of(v.begin(), v.end(), [](double e) {
                    return std::isfinite(e) && std::fabs(e) <= 1e15 && std::floor(e) == e;
                });
                for (size_t i = 0; i < v.size() && i < 6; ++i) {
                    SweepKnob k = base;
                    k.entry = i;
                    k.value = v[i];
                    k.label = entry_label(ctx, field_short_label(*field), i);
                    texts_and_entries.push_back(std::move(k));
                }
            } else if (field->type == "matrix" && c.kind() == CoercedKind::Matrix) {
                const auto& m = c.as_matrix();
                size_t cells = 0;
                for (const auto& row : m) cells += row.size();
                if (m.empty() || cells > 400) continue;
                // Only the first four cells of a matrix become knobs, but the entries of all rows
                // are kept, laid end to end. The column count comes from the first row.
                base.matrix = true;
                base.columns = m[0].size();
                for (const auto& row : m) base.entries.insert(base.entries.end(), row.begin(), row.end());
                size_t index = 0;
                for (size_t r = 0; r < m.size() && index < 4; ++r)
                    for (size_t col = 0; col < m[r].size() && index < 4; ++col, ++index) {
                        SweepKnob k = base;
                        k.entry = index;
                        k.value = m[r][col];
                        k.label = fmt::format("{}, row {} column {}", field_short_label(*field), r + 1, col + 1);
                        matrix_entries.push_back(std::move(k));
                    }
            } else if (field->type == "edges" && c.kind() == CoercedKind::Edges) {
                graph = true;
                const auto& edges = c.as_edges();
                auto add = [&](const std::string& v) {
                    if (std::find(vertices.begin(), vertices.end(), v) == vertices.end()) vertices.push_back(v);
                };
                // Collects each vertex once, in order of first appearance, from the first 200
                // edges.
                for (size_t i = 0; i < edges.size() && i < 200; ++i) {
                    add(edges[i].first);
                    add(edges[i].second);
                }
            }
        }
    }
    std::vector<SweepKnob> knobs = std::move(whole);
    if (knobs.size() < kMaxKnobs) {
        // Whole inputs leave room for the second group: three of them allow seven more, none
        // allows eight, and ten or more allow none.
        const size_t extra = std::min<size_t>(kMaxKnobs - knobs.size(), 8);
        for (size_t i = 0; i < texts_and_entries.size() && i < extra; ++i) knobs.push_back(std::move(texts_and_entries[i]));
    }
    if (knobs.size() > kMaxKnobs) knobs.resize(kMaxKnobs);
    // Matrix cells are used only when nothing else can be varied.
    if (knobs.empty())
        for (size_t i = 0; i < matrix_entries.size() && i < kMaxKnobs; ++i) knobs.push_back(std::move(matrix_entries[i]));
    if (graph)
        std::erase_if(knobs, [&](const SweepKnob& k) { return !knob_not_vertex(vertices, ctx.fields, k); });
    return knobs;
}

// Returns the knobs that move the answer, strongest first, when there are samples to probe with.
// `undecided` may be null; otherwise it receives the knobs whose probing was cut short by the
// clock.
std::vector<SweepKnob> build_knobs(FigureSampler& sampler, const FigureContext& ctx,
                                   std::vector<SweepKnob>* undecided) {
    std::vector<SweepKnob> knobs = candidate_knobs(ctx);
    const uint64_t left = samples_left(sampler);
    // Counts on about ten samples a knob, and keeps at least one knob: 35 samples left allow
    // three.
    const size_t keep = static_cast<size_t>(std::max<uint64_t>(1, left / 10));
    if (knobs.size() > keep) knobs.resize(keep);
    if (knobs.empty()) return knobs;

    if (left <= 9) {
        // No room to probe: the first knob stays, perhaps with a few values
        // that fit the budget.
        knobs.resize(1);
        SweepKnob& k = knobs[0];
        k.series = ctx.series;
        k.text_answer = ctx.text_answer;
        const double v = k.value;
        // With one or two samples, fixed fractions of the input are offered. For 16 these are 8,
        // 4, 12, 2, 6, 1 and 14; 16 / 32 rounds to 1 again and is left out as a duplicate. A lower
        // bound of 5 would leave 8, 12, 6 and 14.
        if (k.integer && k.kind == 0 && !k.place && v >= 16 && left <= 2) {
            std::vector<double> values;
            const double floor_value = k.lower.value_or(0.0);
            for (double f : {1.0 / 2, 1.0 / 4, 3.0 / 4, 1.0 / 8, 3.0 / 8, 1.0 / 16, 7.0 / 8, 1.0 / 32}) {
                const double x = std::round(v * f);
                if (x >= floor_value && x < v && std::find(values.begin(), values.end(), x) == values.end())
                    values.push_back(x);
            }
            k.candidates = std::move(values);
            // sweep_range looks at decade before integer, so the range becomes v / 10 to 10 v
            // instead of 20 to either side.
            k.decade = true;
        } else if (!k.integer && v != 0 && left <= 5) {
            k.candidates = std::vector<double>{0.7 * v, 1.3 * v};
        }
        return knobs;
    }

    const Tracked tracked = tracked_of(ctx);
    // The present answer is read from the values already at hand and costs no sample.
    const Reading current = read_tracked(tracked, ctx.values);
    std::vector<SweepKnob> kept;
    for (SweepKnob& k : knobs) {
        // Knobs not reached when fewer than three samples remain are left out of both lists.
        if (samples_left(sampler) < 3) break;
        // Remembered before the probe, so that a rise in the counter shows that the clock stopped
        // a sample of this very knob.
        const uint64_t stops = sampler.clock_stops;
        const bool moves = probe_knob(sampler, ctx, tracked, current, k);
        if (sampler.clock_stops != stops) {
            // What the probe found is what the time let it see, not what
            // the inputs give: the knob is not decided on it.
            if (undecided != nullptr) {
                // The probe may have pointed the knob at another value or text; it is set back to
                // the request's own.
                k.series = ctx.series;
                k.text_answer = ctx.text_answer;
                undecided->push_back(std::move(k));
            }
        } else if (moves) {
            kept.push_back(std::move(k));
        }
    }
    // The sort is stable, so knobs with equal scores keep the priority that candidate_knobs gave
    // them.
    std::stable_sort(kept.begin(), kept.end(), [](const SweepKnob& a, const SweepKnob& b) { return a.score > b.score; });
    return kept;
}

}  // namespace ze
