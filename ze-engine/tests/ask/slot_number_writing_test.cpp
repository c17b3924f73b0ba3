// A number slot's text, and each residue and modulus of a congruence slot,
// is a writing of its value as the number fields read numbers: over every
// writing of a whole number in digit groups (every Unicode White_Space
// character and every digit-group mark between groups of every size, signs
// glued and set apart), the slot takes a value exactly where the integer
// field reads the same text as that value, and refuses it everywhere else.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ask/forms.h"
#include "ask/slot_writing.h"
#include "ask/tokens.h"
#include "base/utf8.h"
#include "number_writings.h"
#include "json/json.h"
#include "solver/coerce.h"

namespace ze {
namespace {

// The refusal of a number slot whose text is `text`, read as `value`.
std::optional<std::string> number_slot(const std::string& text, int64_t value) {
    QuestionToken form;
    form.kind = TokenKind::Number;
    form.text = "61";
    QuestionToken typed = form;
    typed.written = text;
    const std::vector<QuestionToken> tokens{typed};
    return slot_writing_refusal("n", SlotKind{}, form, InputValue::integer(value), SlotKept{}, tokens, {0, 1});
}

// The refusal of a congruence slot "x ≡ r (mod m)" with `text` written as
// the residue (or as the modulus), read as `value` there.
std::optional<std::string> congruence_slot(const std::string& text, int64_t value, bool modulus) {
    SlotKind kind;
    kind.type = SlotType::CongruenceSlot;
    SlotKept kept;
    kept.unknown = "x";
    json::Value residues = json::Value::array(), moduli = json::Value::array();
    residues.push_back(json::Value::from_int(modulus ? 3 : value));
    moduli.push_back(json::Value::from_int(modulus ? value : 11));
    kept.residues = residues;
    kept.moduli = moduli;
    QuestionToken typed;
    typed.kind = TokenKind::Symbol;
    typed.text = modulus ? "x \u2261 3 (mod " + text + ")" : "x \u2261 " + text + " (mod 11)";
    const std::vector<QuestionToken> tokens{typed};
    return slot_writing_refusal("residues", kind, typed, InputValue::json_container(residues), kept, tokens, {0, 1});
}

// The digits of a writing with its sign, as a number: what a reader that
// passed over every mark would read.
int64_t digits_of(const std::string& text) {
    int64_t n = 0;
    bool negative = false;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_utf8_char(text, i);
        if (c == '-' || c == 0x2212) negative = true;
        if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

TEST(SlotNumberWriting, TheSlotTakesWhatTheFieldReads) {
    const std::vector<std::string> all = number_writings();
    ASSERT_GT(all.size(), 13000u);
    size_t read = 0, refused = 0, faults = 0;
    const auto fault = [&](const std::string& what, const std::string& text) {
        if (++faults <= 20) ADD_FAILURE() << what << ": '" << text << "'";
    };
    for (const std::string& text : all) {
        const std::optional<int64_t> field = whole_field_number(text);
        if (field) {
            ++read;
            if (number_slot(text, *field)) fault("number slot refuses the field's number", text);
            if (!number_slot(text, *field + 1)) fault("number slot takes another number", text);
            if (congruence_slot(text, *field, false)) fault("residue refuses the field's number", text);
            if (!congruence_slot(text, *field + 1, false)) fault("residue takes another number", text);
            if (congruence_slot(text, *field, true)) fault("modulus refuses the field's number", text);
        } else {
            ++refused;
            const int64_t digits = digits_of(text);
            if (!number_slot(text, digits)) fault("number slot takes what the field refuses", text);
            if (!congruence_slot(text, digits, false)) fault("residue takes what the field refuses", text);
            if (!congruence_slot(text, digits, true)) fault("modulus takes what the field refuses", text);
        }
    }
    EXPECT_EQ(faults, 0u) << "of " << all.size() << " writings";
    // Both kinds are well represented.
    EXPECT_GT(read, 500u);
    EXPECT_GT(refused, 1000u);
}

}  // namespace
}  // namespace ze
