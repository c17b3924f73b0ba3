// A sign that a documented question writes between blanks before a number
// slot ("x^2 - 61y^2 = 1", "3x - 5y = 7") is the question's own text. A
// question that glues it to the number ("x^2 -61y^2"), doubles the blank
// after it or writes another blank there reads the slot's number without
// it, never its negation; a negative number written after the sign ("x^2 -
// -61y^2") stays negative, never the documented number.
//
// The places are found in the documented questions and their checks, not
// listed: every one whose form writes a sign, a blank and a number slot.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/forms.h"
#include "ask/index.h"
#include "ask/tokens.h"
#include "base/utf8.h"
#include "framework/lib.h"
#include "framework/slot_questions.h"
#include "framework/watchdog.h"
#include "json/json.h"

namespace {

using ze::json::Value;

// One number slot after a sign, in one documented question or check.
struct SignedPlace {
    std::string key;    // the capability
    std::string input;  // the input the slot fills
    double value = 0;   // the value the question states there
    std::vector<ze::QuestionToken> tokens;
    size_t number = 0;  // the slot's number among `tokens`; the sign is the token before it
};

const std::vector<SignedPlace>& signed_places() {
    static const std::vector<SignedPlace> out = [] {
        const ze::Model& model = dm::get_model();
        const std::shared_ptr<const ze::ReadingIndex> index = ze::reading_index(model);
        std::vector<SignedPlace> places;
        for (size_t i = 0; i < model.forms.size(); ++i) {
            const ze::DocumentedForm& f = index->documented_forms[i];
            if (f.key.empty()) continue;
            std::vector<const Value*> entries{&model.forms[i]};
            if (const Value* checks = model.forms[i].find("checks"); checks != nullptr && checks->is_array())
                for (const Value& c : checks->as_array()) entries.push_back(&c);
            for (const ze::FormInput& in : f.inputs) {
                if (!in.value.slot || in.value.slot->kind.type != ze::SlotType::NumberSlot) continue;
                const size_t at = in.value.slot->position;
                if (at == 0 || at >= f.tokens.size()) continue;
                const ze::QuestionToken& sign = f.tokens[at - 1];
                const ze::QuestionToken& number = f.tokens[at];
                if (sign.kind != ze::TokenKind::Symbol || (sign.text != "-" && sign.text != "+") || !sign.after_space ||
                    number.kind != ze::TokenKind::Number || !number.after_space)
                    continue;
                for (const Value* e : entries) {
                    const Value* inputs = e->find("inputs");
                    const Value* v = inputs != nullptr ? inputs->find(in.name) : nullptr;
                    if (v == nullptr || !v->is_number()) continue;
                    std::vector<ze::QuestionToken> tokens = ze::tokenize_question(e->find("q")->as_string());
                    const auto [first, last] = ze::trim_question(tokens);
                    if (last - first != f.tokens.size()) continue;
                    places.push_back({f.key, in.name, v->as_double(), std::move(tokens), first + at});
                }
            }
        }
        return places;
    }();
    return out;
}

// The place's question with the sign written `sign`, the blank after it
// `blank` and the number `number` (as documented where empty).
std::string written(const SignedPlace& p, const std::string& sign, const std::string& blank,
                    const std::string& number = "") {
    std::string out;
    for (size_t i = 0; i < p.tokens.size(); ++i) {
        const ze::QuestionToken& t = p.tokens[i];
        const std::string text = t.written.empty() ? t.text : t.written;
        if (i > 0) out += i == p.number ? blank : t.gap;
        out += i + 1 == p.number ? sign : i == p.number && !number.empty() ? number : text;
    }
    return out;
}

std::string shown(double v) {
    char out[64];
    std::snprintf(out, sizeof out, "%.17g", v);
    return out;
}

// The value the reply's form holds in the place's input, if that form is
// the place's capability's and holds it.
const Value* held(const Value& out, const SignedPlace& p) {
    if (dm::member_text(out, "capability") != p.key) return nullptr;
    const Value* inputs = out.find("inputs");
    return inputs != nullptr && inputs->is_object() ? inputs->find(p.input) : nullptr;
}

// Every Unicode blank (White_Space).
std::vector<std::string> unicode_blanks() {
    std::vector<std::string> out;
    for (UChar32 u = 0; u <= 0x10FFFF; ++u)
        if (u_hasBinaryProperty(u, UCHAR_WHITE_SPACE) != 0) {
            std::string blank;
            ze::append_utf8(blank, static_cast<char32_t>(u));
            out.push_back(blank);
        }
    return out;
}

TEST(SignedSlots, TheSignBeforeASlotIsTheQuestions) {
    const std::vector<SignedPlace>& places = signed_places();
    // Pell's equation, the Diophantine equations with "-" and "+", ...
    ASSERT_GE(places.size(), 3u);
    const std::vector<std::string> blanks = unicode_blanks();
    ASSERT_GE(blanks.size(), 25u);
    std::vector<std::string> ids;
    for (size_t k = 0; k < places.size(); ++k) ids.push_back(std::to_string(k));
    size_t counted = 0;
    const std::vector<std::string> faults =
        dm::faults_over(ids, &counted, [&](const std::string& id, std::vector<std::string>& f, size_t& n) {
            const SignedPlace& p = places[std::stoul(id)];
            const std::string sign = p.tokens[p.number - 1].text;
            const std::string documented = written(p, sign, " ");
            const Value as_documented = ze::ask(dm::get_model(), documented);
            const auto fault = [&](const std::string& q, const Value& out, const std::string& why) {
                f.push_back(dm::watch_detail::shown(q) + " -> " + ze::json::write(out) + ": " + why);
            };
            // The blank after the sign left out or doubled: read as the
            // documented question is; "-" also as the minus sign U+2212.
            std::vector<std::string> same{written(p, sign, ""), written(p, sign, "  ")};
            if (sign == "-") same.push_back(written(p, "\u2212", ""));
            for (const std::string& q : same) {
                const Value out = ze::ask(dm::get_model(), q);
                ++n;
                if (dm::member_text(out, "outcome") != dm::member_text(as_documented, "outcome") ||
                    dm::member_text(out, "inputs") != dm::member_text(as_documented, "inputs"))
                    fault(q, out, "read otherwise than " + ze::json::write(as_documented));
            }
            // Another blank after the sign: the slot holds its number or
            // nothing, never the number with the sign.
            for (const std::string& blank : blanks) {
                const std::string q = written(p, sign, blank);
                const Value out = ze::ask(dm::get_model(), q);
                ++n;
                if (const Value* v = held(out, p); v != nullptr && !(v->is_number() && v->as_double() == p.value))
                    fault(q, out, p.input + " is not " + shown(p.value));
            }
            // A negative number after the sign is the slot's number, minus
            // and all: never the documented value.
            const std::string digits = p.tokens[p.number].written.empty() ? p.tokens[p.number].text
                                                                          : p.tokens[p.number].written;
            for (const std::string minus : {"-", "\u2212"}) {
                const std::string q = written(p, sign, " ", minus + digits);
                const Value out = ze::ask(dm::get_model(), q);
                ++n;
                if (const Value* v = held(out, p); v != nullptr && !(v->is_number() && v->as_double() == -p.value))
                    fault(q, out, p.input + " is not " + shown(-p.value));
            }
        });
    for (size_t k = 0; k < faults.size() && k < 30; ++k) ADD_FAILURE() << faults[k];
    EXPECT_EQ(faults.size(), 0u);
    std::printf("%zu signed places, %zu questions, %zu faults\n", places.size(), counted, faults.size());
}

}  // namespace
